// Benchmarks of the grade index card: stepping through a class of 30 pupils in the card window over a
// grade table of 20,000 records (each step reads the pupil's rows and fills the grid), and the grade
// transfer of 1,000 pupils into a card that already holds one record per pupil of the period (each
// pupil's record replaced).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "indexcard/dtankk.h"
#include "indexcard/grade_transfer.h"
#include "platform/gui/window.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "bench/support/headless_app.h"
#include "bench/support/declared_table.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Date;
using mv::platform::Symbol;
using mv::platform::Usual;

QApplication& app() { return mv::bench::headlessApp("bench_indexcard"); }

// Left-pads the number with zeros to seven characters, so 42 becomes "0000042". The number must
// have at most seven digits, because the unsigned pad length 7 - s.size() would wrap round for a
// longer one.
std::string barcodeOf(int n) {
  std::string s = std::to_string(n);
  return std::string(7 - s.size(), '0') + s;
}

// A school in the current folder: classes, pupils (the first `classPupils` in class 1, the rest in
// class 2), 48 card subjects, and `records` card records spread over the pupils and 20 periods.
void makeSchool(int pupils, int classPupils, int records) {
  // Each call clears the folder and builds the school anew, so records left by an earlier
  // benchmark or run do not add to the new ones.
  const fs::path root = ::mv::bench::scratchFolder("bench_indexcard_") / "001";
  fs::remove_all(root);
  fs::create_directories(root / "MRVDaten");
  fs::create_directories(root / "NKK");
  // The paths end in a slash because file names are appended to them directly.
  const std::string school = root.string() + "/", data = school + "MRVDaten/", nkk = school + "NKK/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(school));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  mv::bench::declared("DBKLASSEN", data + "Klassen.dbf");
  mv::bench::declared("DBSCHUELER", data + "Schueler.dbf");
  mv::bench::declared("DBZEITABSCHNITT", school + "Zeitabschnitt.dbf");
  mv::bench::declared("DBNKK_FAECHER", nkk + "NKK_Faecher.dbf");
  mv::bench::declared("DBNKK_NOTEN", nkk + "NKK_Noten.dbf");
  {
    // Each table object lives in its own block, so it is destroyed before the next table is filled
    // and before HOLEKLASSEN is called.
    mv::DBKLASSEN_VO t(Usual(data + "Klassen.dbf"), Usual(false));
    for (int id : {1, 2}) {
      t.APPEND();
      t.ID_KLASSE(id);
      t.KLASSE(std::to_string(id + 6) + "a");
      t.ID_BILD(594);
      t.STUFE(7);
      t.Z_DATUM(Date::fromYmd(2020, 2, 1));
    }
  }
  {
    mv::DBZEITABSCHNITT_VO t(Usual(school + "Zeitabschnitt.dbf"), Usual(false));
    t.APPEND();
    // The same text stands in ZEITABSCHN of the first `pupils` card records and in the call of
    // transferGrades; the three must stay equal.
    t.PFAD("2019_2020_1");
    t.AKTIV(true);
  }
  {
    mv::DBSCHUELER_VO t(Usual(data + "Schueler.dbf"), Usual(false));
    // The position of NOTE01 is looked up once and the grades go in by position, which needs the
    // 50 grade fields to follow one another in the table.
    const int first = t.FIELDPOS("NOTE01");
    for (int p = 1; p <= pupils; ++p) {
      t.APPEND();
      t.BARCODE(barcodeOf(p));
      t.ID_KLASSE(p <= classPupils ? 1 : 2);
      t.ZUNAME_S("Name" + std::to_string(p));
      t.VORNAME_S("Vorname");
      // Grades run from 1 to 6 and shift by one per pupil: pupil 1 gets 2 in the first field and 1
      // in the sixth.
      for (int k = 0; k < 50; ++k) t.FIELDPUT(first + k, Usual(std::to_string(1 + (p + k) % 6)));
    }
  }
  {
    mv::DBNKK_FAECHER_VO t(Usual(nkk + "NKK_Faecher.dbf"), Usual(false));
    for (int s = 1; s <= 48; ++s) {
      t.APPEND();
      t.ID_BILD(594);
      t.KURZ("F" + std::to_string(s));
      t.NOTE_NR(s);
      t.FACH_NR(s);
      t.BILD_NEU(true);
    }
  }
  {
    mv::DBNKK_NOTEN_VO t(Usual(nkk + "NKK_Noten.dbf"), Usual(false));
    const int first = t.FIELDPOS("NOTE01");
    for (int r = 0; r < records; ++r) {
      t.APPEND();
      // Records go round the pupils, one period per round. With 1,000 pupils, record 0 is pupil 1
      // in "2019_2020_1", record 1000 is pupil 1 again in "Abschnitt1", and record 19999 is pupil
      // 1000 in "Abschnitt19". With only 1,000 records each pupil has just the first period.
      const int pupil = 1 + r % pupils;
      t.BARCODE(barcodeOf(pupil));
      t.ID_BILD(594);
      t.ZEITABSCHN(r / pupils == 0 ? "2019_2020_1" : "Abschnitt" + std::to_string(r / pupils));
      t.DATUM(Date::fromYmd(2000 + r / pupils, 2, 1));
      t.KLASSE("7a");
      for (int k = 0; k < 50; ++k) t.FIELDPUT(first + k, Usual(std::to_string(1 + (r + k) % 6)));
    }
  }
  mv::HOLEKLASSEN();
}

void BM_StepThroughClass(benchmark::State& state) {
  // Qt needs the application object before a window is created.
  app();
  makeSchool(1000, 30, 20000);
  auto window = mv::platform::gui::createWindow<mv::DTANKK>(nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    // Runs inside the timed loop, so its cost counts, but its rows are not added to the sum.
    window->GOTOPDRUCK();
    // Starts at 1 because 30 pupils need 29 steps; the divisor of the counter below uses the same
    // 29.
    for (int i = 1; i < 30; ++i) {
      window->PSHFORWARD();
      rows += static_cast<int64_t>(window->rows().size());
    }
  }
  state.counters["rows per pupil"] = static_cast<double>(rows) / (29.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StepThroughClass)->Unit(benchmark::kMillisecond);

void BM_Transfer1000Pupils(benchmark::State& state) {
  app();
  makeSchool(1000, 30, 1000);
  int64_t transferred = 0;
  // The school is built once, so the second and third runs work on the table as the run before
  // left it.
  for (auto _ : state) {
    const mv::GradeTransferOutcome outcome =
        mv::transferGrades({"2019_2020_1", Date::fromYmd(2020, 2, 1), false});
    // Overwritten, not summed: the counter shows the pupils of the last run.
    transferred = outcome.transferred;
  }
  state.counters["pupils"] = static_cast<double>(transferred);
}
BENCHMARK(BM_Transfer1000Pupils)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
