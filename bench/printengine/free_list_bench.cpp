// The free list of a 5,000-record table (L, D, N, C and M columns) written to PDF: the counting pass
// and the drawing of every page.
#include <benchmark/benchmark.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/support/headless_app.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"
#include "printengine/drawn_lists.h"

namespace {

using mv::platform::DBSERVER;
using mv::platform::Date;
using mv::platform::Usual;
namespace fs = std::filesystem;

// The process id in the name keeps simultaneous runs apart. Repeated calls give the same folder,
// so the table, the PDF and the clean-up at the end all meet there.
fs::path benchFolder() {
  const fs::path dir = fs::temp_directory_path() / ("mv_bench_freelist_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return dir;
}

// Gives the caller an open, filled table, or null when the file cannot be created; the caller must
// test for null before using it.
std::unique_ptr<DBSERVER> table(int records) {
  const std::string file = (benchFolder() / "liste.dbf").string();
  if (!DBSERVER::DBCREATE(file, {{"AKTIV", 'L', 1, 0}, {"DATUM", 'D', 8, 0}, {"ZAHL", 'N', 6, 2},
                                 {"NAME", 'C', 30, 0}, {"NOTIZ", 'M', 10, 0}})
           .isOk())
    return nullptr;
  auto t = std::make_unique<DBSERVER>(file, false);
  const Date first = Date::fromYmd(2024, 1, 1);
  for (int i = 1; i <= records; ++i) {
    t->APPEND();
    t->FIELDPUT("AKTIV", Usual(i % 2 == 1));
    // The remainder keeps the dates within 2024: record 1 gets 2 January, record 364 gets 30
    // December and record 365 starts again at 1 January.
    t->FIELDPUT("DATUM", Usual(first.addDays(i % 365)));
    t->FIELDPUT("ZAHL", Usual(i % 1000 * 1.25));
    t->FIELDPUT("NAME", Usual("Eintrag " + std::to_string(i)));
    t->FIELDPUT("NOTIZ", Usual(" Notiz zum Eintrag " + std::to_string(i) + " "));
  }
  t->COMMIT();
  return t;
}

void BM_FreeListToPdf(benchmark::State& state) {
  // Fonts and painting in Qt need the application object, so it comes before any list is made.
  mv::bench::headlessApp("bench_printengine");
  const std::unique_ptr<DBSERVER> t = table(static_cast<int>(state.range(0)));
  if (!t) {
    state.SkipWithError("table not created");
    return;
  }
  const QString pdf = QString::fromStdString((benchFolder() / "liste.pdf").string());
  // The second entry of each column must be a field name from the DBCREATE call above.
  const std::vector<mv::FreeListColumn> columns = {{"Aktiv", "AKTIV", 60}, {"Datum", "DATUM", 90},
                                                   {"Zahl", "ZAHL", 60}, {"Name", "NAME", 160},
                                                   {"Notiz", "NOTIZ", 220}};
  int pages = 0;
  for (auto _ : state) {
    // List and device are new in each run, so the counting pass is measured every time. The device
    // holds a pointer to the list, so the list is declared first and destroyed last.
    mv::drawnlists::RPTFREIELISTEN list(*t, columns, "Freie Liste", false);
    mv::drawnlists::RPPRINTER device(nullptr, &list);
    list.prepare(device);
    if (!device.exportPdf(pdf).isOk()) {
      state.SkipWithError("PDF not written");
      return;
    }
    pages = list.pageCount();
  }
  state.counters["pages"] = pages;
  // kIsRate divides the total by the measured time: three runs of 5,000 records give 15,000
  // records over the elapsed seconds.
  state.counters["records/s"] = benchmark::Counter(double(state.range(0)) * state.iterations(), benchmark::Counter::kIsRate);
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing after the measurement is done.
  fs::remove_all(benchFolder(), ec);
}
BENCHMARK(BM_FreeListToPdf)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
