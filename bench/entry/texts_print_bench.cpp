// "Texte drucken" of the entry window on the real print services: a class of 30 pupils with six
// texts each, its print table built and filled, listed by the delivered text report and exported as
// PDF from the preview.
#include <benchmark/benchmark.h>

#include <QTabWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/scratch_folder.h"
#include "bench/support/headless_app.h"
#include "core/settings/globals.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/filecheck.h"
#include "entry/printing/entry_print.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/dialog_broker.h"
#include "platform/report/report_preview.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "printing/runs/entry_print_services.h"
#include "schoolyear/class_cache.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::Usual;

// Measures the whole way from the print button to a finished PDF. makeSchool lays out the folders,
// tables and texts, then the print services are provided and the window is opened on its texts
// page. In the loop the dialog broker stands in for the user: the answers are queued first, and
// PSHPRINT then uses them up while it runs. These two counts set the size of the job, 30 * 6 = 180
// texts.
constexpr int kPupils = 30;
constexpr int kTexts = 6;

// A school with one Gymnasium class "10b" (id 700, track 5, level 10) of kPupils pupils, kTexts verbal
// subjects and a text of about 400 characters per pupil and subject; made once per run.
void makeSchool(const fs::path& root) {
  const std::string data = (root / "MRVDaten").string() + "/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::SETGLOBAL(mv::key::CPRGPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CREPPFAD, Usual((root / "Report").string() + "/"));
  mv::SETGLOBAL(mv::key::CFORMPFAD, Usual((root / "Formulare").string() + "/"));
  mv::SETGLOBAL(mv::key::ADMIN, true);
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);
  // The school is built from nothing on each call. The copy below needs this as well, because
  // copy_file without options fails when the target already exists.
  fs::remove_all(root);
  for (const char* sub : {"MRVDaten", "Report", "Formulare"}) fs::create_directories(root / sub);
  fs::copy_file(MEROVISTA_SOURCE_DIR "/forms/delivered/Report/VERBAL_GY.RPT", root / "Report" / "VERBAL_GY.RPT");
  // The tables opened below are not created in this function, so this call must come before them
  // and after the folders are made.
  mv::FILECHECK();
  {
    mv::DBKLASSEN_VO t{Usual(mv::classTablePath())};
    t.APPEND();
    t.ID_KLASSE(700);
    t.KLASSE("10b");
    t.ES_KLASSE("10b");
    t.ID_BILD(5);
    t.STUFE(10);
    t.ART("5");
    t.NOTENTYP("Ganze Noten");
    t.CLOSE();
  }
  {
    mv::DBFAECHERKANON_VO t{Usual(mv::canonTablePath())};
    for (int n = 1; n <= kTexts; ++n) {
      t.APPEND();
      t.ID_FACH(n);
      t.ID_BILD(5);
      t.STUFE(10);
      t.TYP("V");
      t.AUSWAHL(true);
      t.KURZ("T" + std::to_string(n));
      // The first subject's title is the caption the benchmark later expects to find selected on
      // the texts page.
      t.BEZEICH(n == 1 ? "Allgemeine Beurteilung" : "Bericht " + std::to_string(n));
      t.FACH_NR(n);
    }
    t.CLOSE();
  }
  // The umlauts are RTF escapes in code page 1252: fc is ü, e4 is ä and df is ß. The names further
  // down are UTF-8 bytes instead.
  const std::string sentence = "Sie arbeitet im Unterricht gr\\'fcndlich und zuverl\\'e4ssig mit und \\'e4u\\'dfert sich "
                               "zu den Themen sachkundig. ";
  mv::DBSCHUELER_VO pupils{Usual(mv::pupilTablePath())};
  mv::DBGESAMTVERBAL_VO texts(Usual(data + "Verbal.dbf"));
  for (int p = 1; p <= kPupils; ++p) {
    // Pupil 1 becomes "0000001". The same string goes into the pupil record and into the six text
    // records, which is what ties them together.
    const std::string barcode = mv::platform::STRZERO(Usual(static_cast<int64_t>(p)), 7);
    pupils.APPEND();
    pupils.BARCODE(barcode);
    pupils.ID_KLASSE(700);
    pupils.ZUNAME_S("M\xC3\xBCller " + std::to_string(p));
    pupils.VORNAME_S(p % 2 ? "J\xC3\xB6rg" : "L\xC3\xA4titia");
    pupils.GESCHLECHT(p % 2 ? "m" : "w");
    for (int n = 1; n <= kTexts; ++n) {
      texts.APPEND();
      texts.FIELDPUT("BARCODE", Usual(barcode));
      texts.FIELDPUT("ID_FACH", Usual(static_cast<int64_t>(n)));
      texts.FIELDPUT("INHALT", Usual("{\\rtf1\\ansi\\ansicpg1252 " + sentence + sentence + sentence + "\\par}"));
    }
  }
  pupils.CLOSE();
  texts.CLOSE();
  // Read only now, when the class record is written and its table closed.
  mv::HOLEKLASSEN();
}

void BM_TextsPrintOfAClassOf30WithSixTextsEachIntoPdf(benchmark::State& state) {
  mv::bench::headlessApp("bench_entry");
  const fs::path root = ::mv::bench::scratchFolder("bench_entry_") / "texts";
  makeSchool(root);
  mv::provideEntryPrinting();
  mv::provideEntryPrintServices();
  auto window = std::make_unique<mv::DTAZEUGNIS>(nullptr);
  window->SHOW();
  window->TABCONTROL1().tabWidget()->setCurrentIndex(1);
  mv::TABCONTROL1_PAGE2& page = window->page2();
  page.TABCONTROLTEXTE().tabWidget()->setCurrentIndex(0);
  // 5 is the ID_BILD given to the class. If the page shows something else, the error keeps the
  // loop from running, while the clean-up below still takes place.
  if (page.SCHULART() != 5 || page.selectedCaption() != "Allgemeine Beurteilung")
    state.SkipWithError("the texts page does not show the class's general assessment");
  const QString pdf = QString::fromStdString((root / "texte.pdf").string());
  int64_t bytes = 0;
  // The preview answered as a user would: exported as PDF, then closed.
  mv::platform::gui::DialogBroker& broker = mv::platform::gui::DialogBroker::instance();
  // A message reported by the broker marks the benchmark as failed with that text.
  broker.setTestMode([&state](const std::string& message) { state.SkipWithError(message.c_str()); });
  for (auto _ : state) {
    bool exported = false;
    // Queued anew in each pass, before PSHPRINT opens the dialog. It holds a reference to the flag
    // of this pass, which outlives the PSHPRINT call.
    broker.queueDialog([&exported](mv::platform::gui::DIALOGWINDOW& d) {
      if (auto* preview = dynamic_cast<mv::platform::report::ReportPreview*>(&d)) {
        preview->PSHEXPORT();
        exported = preview->lastOutput().isOk();
      }
      // Ends whichever dialog came up. If it was not the preview, the flag stays false and the
      // pass is reported as an error.
      d.ENDDIALOG(0);
    });
    // The answer to the file question of the export, so it has to be waiting before printing
    // starts.
    broker.queueFiles({pdf});
    page.PSHPRINT();
    if (!exported) state.SkipWithError("the preview was not exported");
    std::error_code ec;
    // With an error code file_size does not throw; for a file that is not there it returns the
    // largest unsigned value, which becomes -1 here.
    bytes = static_cast<int64_t>(fs::file_size(pdf.toStdString(), ec));
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  broker.clearTestMode();
  window->PSHCLOSE();
  // The services are held globally, so they are emptied once the window that used them is closed.
  mv::entryPrintServices() = {};
}
BENCHMARK(BM_TextsPrintOfAClassOf30WithSixTextsEachIntoPdf)->Unit(benchmark::kMillisecond);

}  // namespace
