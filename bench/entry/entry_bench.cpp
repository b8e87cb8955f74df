// The grade grid of the report-card entry window: building the grid of a class of 40 pupils with 50
// grade columns (conduct, cooperation and 48 subjects) among 40,000 pupils, and a class of 100,000
// pupils paged to its end and back to its start.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/events.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "tests/entry/big_class.h"
#include "bench/support/headless_app.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Usual;

// Times the entry window's grade grid on generated schools. Each benchmark starts the application,
// lets makeSchool point the global settings at a school folder, opens a window on it and then
// repeats one grid action. Settings, tables and class cache must be ready before the window opens.
// The schools stay on disk, so benchmarks that give the same name share one.
QApplication& app() { return mv::bench::headlessApp("bench_entry"); }

// A school whose data folder holds the pupils (classes of classSize), one class (id classId, whole
// grades, level 8, track 1) and its subjects; made once per name and run.
void makeSchool(const std::string& name, int64_t pupils, int64_t classSize, int64_t classId, int subjects) {
  const fs::path root = ::mv::bench::scratchFolder("bench_entry_") / name;
  const std::string data = (root / "MRVDaten").string() + "/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::SETGLOBAL(mv::key::CPRGPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::ADMIN, true);
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  // The settings above are set on each call, since another benchmark may have pointed them at its
  // own school. An existing pupil table ends the work here, whatever sizes were passed, so calls
  // with the same name must pass the same sizes. The class list is still read again for this
  // school.
  if (fs::exists(root / "MRVDaten" / "Schueler.dbf")) {
    mv::HOLEKLASSEN();
    return;
  }
  fs::create_directories(root / "MRVDaten");
  for (const char* table : {"DBKLASSEN", "DBFAECHERKANON", "DBNOTENWORTE"}) {
    const mv::TableClassEntry* entry = mv::findTableClass(mv::platform::Symbol(table));
    mv::createDeclaredTable(*entry->info, mv::tablePathOf(*entry->info));
  }
  mv::testing::writeBigPupilTable(mv::pupilTablePath(), pupils, classSize);
  {
    mv::DBKLASSEN_VO t(Usual(mv::classTablePath()), Usual(true));
    t.APPEND();
    t.ID_KLASSE(static_cast<int32_t>(classId));
    t.KLASSE("8x");
    t.ID_BILD(1);
    t.STUFE(8);
    t.ART("1");
    t.NOTENTYP("Ganze Noten");
    t.COMMIT();
  }
  {
    mv::DBFAECHERKANON_VO t(Usual(mv::canonTablePath()), Usual(true));
    for (int n = 1; n <= subjects; ++n) {
      t.APPEND();
      // Subject n gets n as its id, grade number and subject number. Picture 1 and level 8 repeat
      // the values of the class record above.
      t.ID_FACH(n);
      t.ID_BILD(1);
      t.STUFE(8);
      t.TYP("N");
      t.AUSWAHL(true);
      t.KURZ("F" + std::to_string(n));
      t.NOTE_NR(n);
      t.FACH_NR(n);
    }
    t.COMMIT();
  }
  // Comes after both tables are committed and closed by their blocks, so that the new class is
  // read.
  mv::HOLEKLASSEN();
}

std::unique_ptr<mv::DTAZEUGNIS> openWindow() {
  auto window = std::make_unique<mv::DTAZEUGNIS>(nullptr);
  window->SHOW();
  window->widget()->resize(1200, 1000);
  // Lets Qt deliver the pending show and resize events first, so that the grid is recalculated for
  // its final size.
  QApplication::processEvents();
  window->page1().BROWSER().RECALCULATE();
  return window;
}

void BM_BuildGridOfAClassOf40With50GradeColumns(benchmark::State& state) {
  app();
  makeSchool("grid", 40000, 40, 500, 48);
  auto window = openWindow();
  // 48 subjects plus conduct and cooperation make 50. After an error set here the loop runs no
  // pass, but the window is still closed below.
  if (window->columnPlan().columns.size() != 50) state.SkipWithError("the class does not have 50 grade columns");
  for (auto _ : state) window->NOTENBROWSERANLEGEN(500);
  state.counters["rows_shown"] = static_cast<double>(window->page1().BROWSER().shownRecords().size());
  // A plain counter is not divided by the number of passes, so it shows the total the server has
  // reached.
  state.counters["records_looked_at"] =
      benchmark::Counter(static_cast<double>(window->OSCHUELERDB()->recordsLookedAt()));
  window->PSHCLOSE();
}
BENCHMARK(BM_BuildGridOfAClassOf40With50GradeColumns)->Unit(benchmark::kMillisecond);

void BM_ClassOf100000PupilsToTheEndAndBack(benchmark::State& state) {
  app();
  // Class size equals pupil count, so all 100,000 pupils fall into class 1.
  makeSchool("paging", 100000, 100000, 1, 10);
  auto window = openWindow();
  mv::platform::gui::BBROWSER& grid = window->page1().BROWSER();
  const mv::platform::gui::Modifiers ctrl{false, true, false};
  for (auto _ : state) {
    grid.pressKey(mv::platform::gui::VK_END, ctrl);
    // Going back to the start gives each pass the same starting point.
    grid.pressKey(mv::platform::gui::VK_HOME, ctrl);
  }
  state.counters["rows_read"] = static_cast<double>(grid.rowsRead());
  window->PSHCLOSE();
}
BENCHMARK(BM_ClassOf100000PupilsToTheEndAndBack)->Unit(benchmark::kMillisecond);

void BM_ClassOf100000PupilsPageDown(benchmark::State& state) {
  app();
  // Same name and sizes as in the benchmark before, so its tables are used again if they exist.
  makeSchool("paging", 100000, 100000, 1, 10);
  auto window = openWindow();
  mv::platform::gui::BBROWSER& grid = window->page1().BROWSER();
  for (auto _ : state) {
    grid.pressKey(mv::platform::gui::VK_NEXT);
    // At the end of the class the grid returns to the top, or later key presses would have nothing
    // left to page through. This jump is part of the measured time.
    if (window->SCHUELERSERVER()->EOF()) grid.GOTOP();
  }
  window->PSHCLOSE();
}
BENCHMARK(BM_ClassOf100000PupilsPageDown)->Unit(benchmark::kMicrosecond);

}  // namespace
