// The pupil list of the class form assignment over a pupil table of 3,000 pupils of one class: paging
// down with the computed column (each shown row's form description sought in the catalogue), and
// opening pupil mode (the list built on the class's pupils).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "forms/dlgklassenformular.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "schoolyear/class_cache.h"
#include "bench/support/headless_app.h"
#include "bench/support/declared_table.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::DBSERVER;
using mv::platform::Symbol;
using mv::platform::Usual;

// Drives the real dialog offscreen, with its list on the pupils of one class. makeSchool sets the
// path globals, writes the class, form and pupil tables and loads the class cache, all before a
// dialog is created. Both benchmarks share this school and only read it through the dialog. One
// measures paging in a list already open, the other the call that builds the list.
constexpr int kPupils = 3000;

QApplication& app() { return mv::bench::headlessApp("bench_forms"); }

// One class with its form, 3,000 pupils in it carrying 20 different forms, a catalogue of 40 forms.
void makeSchool() {
  // The library calls a benchmark function several times while it looks for a fitting number of
  // passes, and two benchmarks use the school; only the first call builds it.
  static bool made = false;
  if (made) return;
  made = true;
  const fs::path root = ::mv::bench::scratchFolder("bench_forms_") / "001";
  fs::remove_all(root);
  fs::create_directories(root / "MRVDaten");
  fs::create_directories(root / "Formulare");
  // Both end in a slash, since file names are appended directly here and the same strings become
  // the path globals.
  const std::string data = (root / "MRVDaten").string() + "/", forms = (root / "Formulare").string() + "/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::SETGLOBAL(mv::key::CFORMPFAD, Usual(forms));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  mv::bench::declared("DBKLASSEN", data + "Klassen.dbf");
  {
    DBSERVER t(data + "Klassen.dbf", false);
    t.APPEND();
    // The only class. The pupils carry this id, and BM_PupilModeOpen3000 passes it as a literal,
    // so the three places must agree.
    t.FIELDPUT("ID_KLASSE", Usual(int64_t{71}));
    t.FIELDPUT("KLASSE", Usual("7a"));
    t.FIELDPUT("STUFE", Usual(int64_t{7}));
    t.FIELDPUT("ID_BILD", Usual(int64_t{592}));
    t.FIELDPUT("ID_FORM", Usual(int64_t{1001}));
  }
  mv::bench::declared("DBFORMULARE", forms + "Formulare.dbf");
  {
    DBSERVER t(forms + "Formulare.dbf", false);
    for (int i = 0; i < 40; ++i) {
      t.APPEND();
      // Form ids run from 1001 to 1040. All have the ID_BILD of the class, and their range 5 to 10
      // includes its STUFE 7.
      t.FIELDPUT("ID_FORM", Usual(int64_t{1001 + i}));
      t.FIELDPUT("BESCHREIB", Usual("Zeugnis Nummer " + std::to_string(i)));
      t.FIELDPUT("ID_BILD", Usual(int64_t{592}));
      t.FIELDPUT("AKTUELL", Usual(true));
      t.FIELDPUT("VON", Usual(int64_t{5}));
      t.FIELDPUT("BIS", Usual(int64_t{10}));
    }
  }
  mv::bench::declared("DBSCHUELER", data + "Schueler.dbf");
  {
    DBSERVER t(data + "Schueler.dbf", false);
    for (int i = 0; i < kPupils; ++i) {
      t.APPEND();
      t.FIELDPUT("BARCODE", Usual(std::to_string(1000000 + i)));
      t.FIELDPUT("ID_KLASSE", Usual(int64_t{71}));
      t.FIELDPUT("ZUNAME_S", Usual("Name" + std::to_string(i)));
      t.FIELDPUT("VORNAME_S", Usual("Vorname"));
      t.FIELDPUT("GESCHLECHT", Usual(i % 2 ? "m" : "w"));
      // Uses the first 20 forms of the catalogue in turn, so neighbouring rows need different
      // descriptions: pupil 25 has form 1006, "Zeugnis Nummer 5".
      t.FIELDPUT("ID_FORM", Usual(int64_t{1001 + i % 20}));
    }
  }
  // Runs after the blocks above have ended and their table objects are gone.
  mv::HOLEKLASSEN();
}

void BM_PupilListPageDown3000(benchmark::State& state) {
  app();
  makeSchool();
  auto dialog = mv::platform::gui::createWindow<mv::DLGKLASSENFORMULAR>(nullptr, false);
  dialog->SHOW();
  QApplication::processEvents();
  dialog->CHKSCHUELER().CLICK();  // pupil mode on the class
  auto& list = dialog->BKLASSEN();
  for (auto _ : state) {
    list.pressKey(mv::platform::gui::VK_NEXT);
    // From record 2900 on the list returns to the top, so the key goes on finding rows to page to.
    // The jump is inside the timing, but happens only once in many pages.
    if (dialog->pupilTable()->RECNO() >= kPupils - 100) list.GOTOP();
  }
  // Lets the time of a page be related to the number of rows it shows.
  state.counters["rows_shown"] = static_cast<double>(list.visibleRowCount());
}
BENCHMARK(BM_PupilListPageDown3000);

void BM_PupilModeOpen3000(benchmark::State& state) {
  app();
  makeSchool();
  auto dialog = mv::platform::gui::createWindow<mv::DLGKLASSENFORMULAR>(nullptr, false);
  dialog->SHOW();
  QApplication::processEvents();
  // Creating and showing the dialog stays outside the loop; each pass repeats the call on the same
  // dialog.
  for (auto _ : state) dialog->SCHUELERBROWSER(71, 0);
}
BENCHMARK(BM_PupilModeOpen3000);

}  // namespace
