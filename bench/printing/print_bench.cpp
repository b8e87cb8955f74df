// Benchmark of the report-card print table: build and fill the table of a class of 30 pupils with all
// 50 grade fields set (conduct, participation and 48 graded subjects) and a verbal text of about
// 1,500 bytes for each of 8 verbal subjects, as the print command does before every report-card run;
// and the whole report-card print of that class into a PDF file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "platform/report/engine_job.h"
#include "platform/report/project_file.h"
#include "printengine/report_engine.h"
#include "printing/print_fill.h"
#include "printing/runs/report_card_command.h"
#include "printing/print_table.h"
#include "bench/support/headless_app.h"
#include "bench/support/declared_table.h"
#include "bench/printing/grade_words.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::DBSERVER;
using mv::platform::Symbol;
using mv::platform::Usual;

constexpr int kPupils = 30;
// Also the offset of the verbal subjects: IDs 1 to 48 are graded and 49 to 56 verbal, in the canon
// as well as in the text records.
constexpr int kGraded = 48;
constexpr int kVerbal = 8;

QApplication& app() { return mv::bench::headlessApp("bench_printing"); }

// A data folder in the current folder with one class, its canon, grade words, pupils and texts.
void makeSchool() {
  // The folder is emptied on each call, so a repeated benchmark does not pile up records.
  // BM_CardRunToPdf asks for the same prefix again and relies on getting this same folder.
  const fs::path root = ::mv::bench::scratchFolder("bench_printing_") / "001";
  const fs::path dataDir = root / "MRVDaten";
  fs::remove_all(root);
  fs::create_directories(dataDir);
  const std::string data = dataDir.string() + "/";
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(root.string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(data));
  mv::platform::setExclusiveDefault(false);
  mv::platform::setDeletedHidden(true);

  mv::bench::declared("DBKLASSEN", data + "Klassen.dbf");
  {
    DBSERVER t(data + "Klassen.dbf", true);
    t.APPEND();
    // The class ID 71 links this record to the pupils, to CREATEZEUGDBF(71) and to the print
    // choice. ID_BILD 590 and STUFE 7 recur in every canon record below, so change them together.
    t.FIELDPUT("ID_KLASSE", Usual(71));
    t.FIELDPUT("KLASSE", Usual("7a"));
    t.FIELDPUT("STUFE", Usual(7));
    t.FIELDPUT("ID_BILD", Usual(590));
    t.FIELDPUT("NOTENTYP", Usual("Ganze Noten"));
  }
  mv::bench::declared("DBFAECHERKANON", data + "FaecherKanon.dbf");
  {
    DBSERVER t(data + "FaecherKanon.dbf", true);
    // One loop makes both kinds of subject: number 48 becomes "F48" with TYP "N" and NOTE_NR 48,
    // number 49 becomes "V49" with TYP "V" and NOTE_NR 0, as it has no grade field.
    for (int s = 1; s <= kGraded + kVerbal; ++s) {
      const bool verbal = s > kGraded;
      t.APPEND();
      t.FIELDPUT("ID_FACH", Usual(s));
      t.FIELDPUT("FACH_NR", Usual(s));
      t.FIELDPUT("KURZ", Usual((verbal ? "V" : "F") + std::to_string(s)));
      t.FIELDPUT("TYP", Usual(verbal ? "V" : "N"));
      t.FIELDPUT("BEZEICH", Usual("Fach " + std::to_string(s)));
      t.FIELDPUT("NOTE_NR", Usual(verbal ? 0 : s));
      t.FIELDPUT("ID_BILD", Usual(590));
      t.FIELDPUT("STUFE", Usual(7));
    }
  }
  mv::bench::gradeWordsTable(data + "NotenWorte.dbf");
  mv::bench::declared("DBSCHUELER", data + "Schueler.dbf");
  mv::bench::declared("DBGESAMTVERBAL", data + "Verbal.dbf");
  {
    DBSERVER pupils(data + "Schueler.dbf", true);
    DBSERVER texts(data + "Verbal.dbf", true);
    const std::string body(1500, 'x');
    for (int p = 1; p <= kPupils; ++p) {
      // Starting from 1000000 gives seven digits without padding, 1000001 to 1000030. The same
      // barcode goes into the pupil and the text records and ties them together.
      const std::string barcode = std::to_string(1000000 + p);
      pupils.APPEND();
      pupils.FIELDPUT("BARCODE", Usual(barcode));
      pupils.FIELDPUT("ID_KLASSE", Usual(71));
      pupils.FIELDPUT("ZUNAME_S", Usual("Name" + std::to_string(p)));
      pupils.FIELDPUT("VORNAME_S", Usual("Vorname"));
      pupils.FIELDPUT("GESCHLECHT", Usual(p % 2 ? "m" : "w"));
      for (int n = 1; n <= 50; ++n) {
        // Field names carry two digits, so 9 gives "NOTE09" and 10 gives "NOTE10".
        const std::string field = "NOTE" + std::string(n < 10 ? "0" : "") + std::to_string(n);
        // Every third field gets a "G" before its digit: for pupil 1, field 1 holds "3" and field
        // 3 holds "G5". The digit stays between 1 and 6.
        pupils.FIELDPUT(field, Usual((n % 3 == 0 ? "G" : "") + std::to_string(1 + (p + n) % 6)));
      }
      for (int v = 1; v <= kVerbal; ++v) {
        texts.APPEND();
        texts.FIELDPUT("BARCODE", Usual(barcode));
        // Gives 49 to 56, the IDs of the verbal subjects in the canon above.
        texts.FIELDPUT("ID_FACH", Usual(kGraded + v));
        texts.FIELDPUT("FACH_NR", Usual(v));
        // The text is wrapped as a small RTF document, so the stored field is somewhat longer than
        // the 1,500 bytes of the body.
        texts.FIELDPUT("INHALT", Usual("{\\rtf1\\ansi\\deff0 " + body + "\\par}"));
        texts.FIELDPUT("NOTE", Usual("2"));
      }
    }
  }
}

void BM_BuildAndFillClass(benchmark::State& state) {
  app();
  makeSchool();
  int64_t pupils = 0;
  for (auto _ : state) {
    // An empty result means that the table could not be built; the benchmark then reports an error
    // instead of a time.
    std::optional<mv::PrintTable> table = mv::CREATEZEUGDBF(71);
    if (!table) {
      state.SkipWithError("Drucktabelle nicht gebaut");
      break;
    }
    pupils = mv::FILLZEUGNISDBF(*table).pupils;
    // Released inside the loop, so each run builds its own table and the release is part of the
    // measured time.
    table->release();
  }
  state.counters["pupils"] = static_cast<double>(pupils);
}
BENCHMARK(BM_BuildAndFillClass)->Unit(benchmark::kMillisecond);

// The report-card print of that class on one card form, from the command after its print choice to
// the PDF file: the pupils' form looked up, the table built and filled, 30 cards declared and printed
// on a plain card project and written as PDF.
class PdfJob : public mv::platform::report::ReportEngineJob {
 public:
  explicit PdfJob(const QString& pdf) { setExportFile(pdf); }
  // Passes everything on unchanged except the target, whose parameter is left unnamed: whatever
  // the print command asks for, the output goes to the export file set in the constructor.
  int startPrint(int type, const QString& project, int, int boxStyle, mv::platform::gui::WINDOW* parent,
                 const QString& title) override {
    return ReportEngineJob::startPrint(type, project, mv::platform::report::kToFile, boxStyle, parent, title);
  }
};

void BM_CardRunToPdf(benchmark::State& state) {
  app();
  makeSchool();
  const fs::path root = ::mv::bench::scratchFolder("bench_printing_") / "001";
  const std::string forms = (root / "Formulare").string() + "/";
  // makeSchool creates only the data folder, so the forms folder is added here before the form
  // table and the card project are written into it.
  fs::create_directories(forms);
  mv::SETGLOBAL(mv::key::CFORMPFAD, Usual(forms));
  mv::SETGLOBAL(mv::key::ADMIN, Usual(false));
  mv::iniWriteString(mv::schoolIniFile(), "Setup", "Schulname_Zeile1", "Grundschule Musterstadt");
  mv::iniWriteString(mv::schoolIniFile(), "Setup", "Zeugnisdatum", "20.07.2024");
  mv::bench::declared("DBFORMULARE", forms + "Formulare.dbf");
  {
    DBSERVER t(forms + "Formulare.dbf", true);
    t.APPEND();
    t.FIELDPUT("ID_FORM", Usual(5));
    // Must match the name under which the card project is saved below.
    t.FIELDPUT("DATEINAME", Usual("Zeugnis.crd"));
    DBSERVER pupils((root / "MRVDaten" / "Schueler.dbf").string(), true);
    // makeSchool leaves ID_FORM unset, so each pupil is given form 5 here, the ID of the one form
    // record just added. Both tables go out of scope before the print starts.
    for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP(1)) pupils.FIELDPUT("ID_FORM", Usual(5));
  }
  mv::platform::report::ReportProject card;
  mv::platform::report::saveProject(QString::fromStdString(forms + "Zeugnis.crd"), card);
  const QString pdf = QString::fromStdString((root / "zeugnisse.pdf").string());
  // The path is captured by value because the factory is handed over and may be called after this
  // function's variables are gone. It is set before openShellJob, so the PDF job is already in
  // place when the shell opens its job.
  mv::setReportJobFactory([pdf] { return std::make_unique<PdfJob>(pdf); });
  mv::WINSHELL shell(mv::ShellMode::Admin);
  // Opened once outside the timed loop; all runs share this shell, and closeShellJob at the end is
  // its counterpart.
  if (!mv::openShellJob(shell)) {
    state.SkipWithError("Druckauftrag nicht geöffnet");
    return;
  }
  mv::ReportCardChoice choice;
  choice.art = 1;
  // Name and ID must both fit the class record written by makeSchool, "7a" and 71.
  choice.klasse = "7a";
  choice.klassenId = 71;
  // Every run writes to the same PDF path, so the size taken below is that of the file as it
  // stands after the last run.
  for (auto _ : state) mv::printReportCards(shell, choice);
  state.counters["pdf_kb"] = static_cast<double>(fs::file_size(pdf.toStdString())) / 1024;
  mv::closeShellJob(shell);
}
// With no fixed number of iterations the library may call the function several times to settle on
// one, and each call builds the school again outside the timed loop.
BENCHMARK(BM_CardRunToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
