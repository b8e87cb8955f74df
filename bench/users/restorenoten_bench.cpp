// Speed of bringing the grades back after an import: RESTORENOTEN over a pupil table of 1,500 pupils
// with the declared grade columns, every pupil matched in the copy SAVENOTEN made.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/settings/globals.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "users/moving.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Usual;

// Builds a fresh pupil table with the same grade in all fifty note columns. Barcodes depend only
// on the row number, so two calls with the same count give tables whose pupils match one to one
// and differ only in the grade.
void writePupils(const std::string& file, int count, const char* grade) {
  platform::DbStruct rows = {{"BARCODE", 'C', 8, 0}, {"ZUNAME_S", 'C', 50, 0}};
  for (int i = 1; i <= 50; ++i) rows.push_back({"NOTE" + std::string(i < 10 ? "0" : "") + std::to_string(i), 'C', 4, 0});
  rows.push_back({"GESPRAECH", 'L', 1, 0});
  rows.push_back({"ID_FORM", 'N', 8, 0});
  DBSERVER::DBCREATE(file, rows);
  DBSERVER t(file, false);
  for (int p = 0; p < count; ++p) {
    t.APPEND();
    // Eight digits fill the C 8 field exactly: 10000000 for the first pupil, 10001499 for the last
    // of 1,500.
    t.FIELDPUT("BARCODE", Usual(std::to_string(10000000 + p)));
    // Field positions count from 1 and two fields come first, so NOTE01 is position 3 and NOTE50
    // is position 52.
    for (int i = 1; i <= 50; ++i) t.FIELDPUT(i + 2, Usual(std::string(grade)));
    t.FIELDPUT("ID_FORM", Usual(int64_t{p % 7}));
  }
  t.ORDCREATE("", "BARCODE", "BARCODE");
  t.CLOSE();
}

void BM_RestoreNoten1500(benchmark::State& state) {
  platform::setExclusiveDefault(false);
  const fs::path folder = fs::temp_directory_path() / ("mv_bench_restorenoten_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string data = folder.string() + "/";
  SETGLOBAL(key::CDATPFAD, data);
  SETGLOBAL(key::CINIPFAD, data);
  writePupils(data + "Schueler.dbf", 1500, "2");
  // Must run while the table still holds "2"; the loop then replaces the table with one full of
  // "6".
  SAVENOTEN();
  for (auto _ : state) {
    // Each pass needs a table with the other grades again, so the rebuild happens with the clock
    // stopped. Tables are closed before their files are deleted.
    state.PauseTiming();
    DBSERVER::closeAll();
    fs::remove(data + "Schueler.dbf");
    fs::remove(data + "Schueler.cdx");
    writePupils(data + "Schueler.dbf", 1500, "6");
    state.ResumeTiming();
    benchmark::DoNotOptimize(RESTORENOTEN().isOk());
  }
  DBSERVER::closeAll();
  fs::remove_all(folder);
}
BENCHMARK(BM_RestoreNoten1500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv
