// Benchmark of the assessment grid's change of pupil over a tick table of 1,000 pupils with 60
// statements each (60,000 records): the pupil left is saved (the old records replaced under the
// table's lock, then the table packed, which rewrites it and its index) and the next pupil's ticks
// are read.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/scratch_folder.h"
#include "assessment/assessment_store.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "data/order_port.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Usual;

constexpr int kPupils = 1000;
constexpr int kStatements = 60;

std::string barcodeOf(int n) {
  std::string s = std::to_string(n);
  return std::string(7 - s.size(), '0') + s;
}
std::string twoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

std::vector<mv::AssessmentTick> rowsFor(int pupil) {
  std::vector<mv::AssessmentTick> rows;
  for (int s = 0; s < kStatements; ++s) {
    mv::AssessmentTick t;
    t.R_ID = twoDigits(s / 10 + 1);
    t.RANG = twoDigits(s % 10 + 1);
    t.CHECK[static_cast<size_t>((pupil + s) % 4)] = true;
    rows.push_back(t);
  }
  return rows;
}

// The data folder with the tick table of every pupil.
void makeSheet() {
  const fs::path data = ::mv::bench::scratchFolder("bench_assessment_") / "001" / "MRVDaten";
  fs::remove_all(data.parent_path());
  fs::create_directories(data);
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(data.parent_path().string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data.string() + "/"));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  const std::string path = (data / "Beurteilung_S.dbf").string();
  mv::createDeclaredTable(mv::DBBEURTEILUNG_S_VO::declaration(), path);
  mv::DBBEURTEILUNG_S_VO t(Usual(path), Usual(false), Usual(false));
  for (int p = 1; p <= kPupils; ++p) {
    for (const mv::AssessmentTick& row : rowsFor(p)) {
      t.APPEND();
      t.BARCODE(barcodeOf(p));
      t.ZUNAME_S("Schüler " + std::to_string(p));
      t.VORNAME_S("Vorname");
      t.KLASSE("5a");
      t.R_ID(row.R_ID);
      t.RANG(row.RANG);
      t.CHECK1(row.CHECK[0]);
      t.CHECK2(row.CHECK[1]);
      t.CHECK3(row.CHECK[2]);
      t.CHECK4(row.CHECK[3]);
    }
  }
  t.CLOSE();
}

void BM_ChangePupil(benchmark::State& state) {
  makeSheet();
  int pupil = 1;
  for (auto _ : state) {
    const mv::TickSaveResult saved =
        mv::saveTicks({barcodeOf(pupil), "Schüler", "Vorname", "5a"}, rowsFor(pupil + 1));
    if (!saved.status || !saved.packed) state.SkipWithError("the save did not pack");
    pupil = pupil % kPupils + 1;
    benchmark::DoNotOptimize(mv::readTicks(barcodeOf(pupil)));
  }
  mv::platform::DBSERVER::closeAll();
}
BENCHMARK(BM_ChangePupil)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
