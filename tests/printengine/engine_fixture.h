// Fixture of the print engine layer's tests: the school tree and the small school of the print-table
// tests, the shell with its job (the recording job unless a test installs another), the print
// engine's steps and commands registered, the table engine's default folder on the data folder (so
// the error log is written there), and helpers for the class "10/1" with its print table, one pupil
// record, the form catalogue and the settings the declarations read.
#pragma once

#include <QString>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "core/startup/sequencer.h"
#include "data/school_files.h"
#include "platform/report/engine_job.h"
#include "platform/report/recording_job.h"
#include "platform/table/table_settings.h"
#include "printengine/designer_commands.h"
#include "printengine/registration.h"
#include "printengine/report_data.h"
#include "printengine/report_engine.h"
#include "tests/printing/print_fixture.h"

namespace mv::testing {

using platform::report::Declared;
using platform::report::RecordingReportJob;

// One expected declaration.
struct Decl {
  std::string name;
  std::string value;
  uint32_t type;
  friend bool operator==(const Decl&, const Decl&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const Decl& d) {
  return out << d.name << " = \"" << d.value << "\" (" << std::hex << d.type << std::dec << ")";
}
inline std::vector<Decl> decls(const std::vector<Declared>& list) {
  std::vector<Decl> out;
  for (const Declared& d : list) out.push_back({d.name.toStdString(), d.value.toStdString(), d.type});
  return out;
}

inline constexpr uint32_t T = platform::report::kTypeText;
inline constexpr uint32_t N = platform::report::kTypeNumber;
inline constexpr uint32_t D = platform::report::kTypeDate;
inline constexpr uint32_t L = platform::report::kTypeLogic;

// The recording job that also notes how many tables were open when the designer was opened.
class ProbeJob : public RecordingReportJob {
 public:
  int design(platform::gui::WINDOW* parent, const QString& title, int type, const QString& project) override {
    openAtDesign = platform::DBSERVER::openCount();
    return RecordingReportJob::design(parent, title, type, project);
  }
  size_t openAtDesign = 0;
};

// The printing job with every run written to one PDF file instead of the preview or the printer.
class PdfReportJob : public platform::report::ReportEngineJob {
 public:
  explicit PdfReportJob(QString pdf) { setExportFile(pdf); }
  int startPrint(int type, const QString& project, int, int boxStyle, platform::gui::WINDOW* parent,
                 const QString& title) override {
    return ReportEngineJob::startPrint(type, project, platform::report::kToFile, boxStyle, parent, title);
  }
};

// The printing job with run n written to <folder><stem><n>.pdf, so each run can be read on its own.
class NumberedPdfJob : public platform::report::ReportEngineJob {
 public:
  NumberedPdfJob(std::string folder, std::string stem) : folder_(std::move(folder)), stem_(std::move(stem)) {}
  int startPrint(int type, const QString& project, int, int boxStyle, platform::gui::WINDOW* parent,
                 const QString& title) override {
    setExportFile(QString::fromStdString(folder_ + stem_ + std::to_string(++runs_) + ".pdf"));
    return ReportEngineJob::startPrint(type, project, platform::report::kToFile, boxStyle, parent, title);
  }

 private:
  std::string folder_;
  std::string stem_;
  int runs_ = 0;
};

class EngineTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerPrintEngineCommands();
    setDataFolder(dir("001/MRVDaten"));
    previousFactory_ = setReportJobFactory([this] {
      auto job = std::make_unique<ProbeJob>();
      recording_ = job.get();
      return job;
    });
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    ASSERT_TRUE(openShellJob(*shell_));
  }
  void TearDown() override {
    if (shell_) closeShellJob(*shell_);
    shell_.reset();
    setReportJobFactory(previousFactory_);
    setDesignDeclarations({});
    CommandRegistry::instance().clear();
    StepRegistry::instance().clear();
    platform::DBSERVER::closeAll();
    setDefaultFolder("");
    PrintTest::TearDown();
  }

  WINSHELL& shell() { return *shell_; }
  ProbeJob& job() { return *recording_; }

  // The class table: {id, name, level, ID_FORM}, track 590, teacher "Lämpel", centred, no crest.
  struct Klasse {
    int64_t id;
    const char* name;
    int64_t level;
    int64_t form = 0;
  };
  void classTable(const std::vector<Klasse>& list) {
    std::vector<Row> rows;
    for (const Klasse& k : list)
      rows.push_back({{"ID_KLASSE", Usual(k.id)}, {"KLASSE", Usual(k.name)}, {"STUFE", Usual(k.level)},
                      {"ID_BILD", Usual(int64_t(590))}, {"ART", Usual("3")}, {"KUERZEL1", Usual("  Lämpel ")},
                      {"ZENTRIERT", Usual(true)}, {"WAPPEN", Usual(false)}, {"NOTENTYP", Usual("Ganze Noten")},
                      {"ID_FORM", Usual(k.form)}, {"Z_DATUM", Usual(ymd(2024, 7, 24))}});
    declared("DBKLASSEN", klassen(), rows);
  }
  // The form catalogue: {id, file, font, size, print setting}.
  struct Form {
    int64_t id;
    const char* file;
    const char* font = "";
    double size = 0;
    int64_t ausdruck = 0;
  };
  void forms(const std::vector<Form>& list) {
    std::vector<Row> rows;
    for (const Form& f : list)
      rows.push_back({{"ID_FORM", Usual(f.id)}, {"DATEINAME", Usual(f.file)}, {"FONTNAME", Usual(f.font)},
                      {"FONTSIZE", Usual(f.size)}, {"AUSDRUCK", Usual(f.ausdruck)}, {"J_ZEUGNIS", Usual(true)}});
    declared("DBFORMULARE", formsTablePath(), rows);
  }

  // Class "10/1" (id 101, level 10, form 5) with graded D and M and verbal Bem: the 40-field table.
  std::optional<PrintTable> classTenOne(std::vector<Subject> subjects = {
                                            {11, "D", "N", "Deutsch", 1, 590, 10},
                                            {12, "M", "N", "Mathematik", 2, 590, 10},
                                            {13, "Bem", "V", "Bemerkungen", 3, 590, 10}}) {
    classTable({{101, "10/1", 10, 5}});
    canon(subjects);
    return CREATEZEUGDBF(101);
  }
  // Appends one pupil record to the print table with the given values (field name → value).
  // Opened shared: the build's hold keeps the table open.
  void record(const std::string& table, const Row& values) {
    platform::DBSERVER t(table, true);
    ASSERT_TRUE(t.USED()) << table;
    ASSERT_TRUE(t.APPEND());
    for (const auto& [name, value] : values) ASSERT_TRUE(t.FIELDPUT(name, value)) << name;
    ASSERT_TRUE(t.COMMIT());
  }
  // The pupil of the main case.
  Row erika() const {
    return {{"BARCODE", Usual("4711")},         {"ZUNAME_S", Usual("Mustermann")},
            {"VORNAME_S", Usual("Erika")},       {"GESCHLECHT", Usual("w")},
            {"GEB_DATUM", Usual(ymd(1998, 12, 11))}, {"GEBURTSORT", Usual("Testhausen")},
            {"RELUNTER", Usual("ev")},           {"SCHNITT", Usual(2.35)},
            {"LOB", Usual(true)},                {"PREIS", Usual(false)},
            {"ETHIK", Usual(false)},             {"VERHALTEN", Usual("gut")},
            {"MITARBEIT", Usual("sehr gut")},    {"SPRACHE1", Usual("Englisch")},
            {"GESPRAECH", Usual(true)},          {"PROJEKTDEZ", Usual(1.5)},
            {"SCHNITT_HS", Usual(2.0)},          {"RELU_ART", Usual(int64_t(1))},
            {"SF_PAR16", Usual(false)},          {"PRAESDEZ", Usual(0.0)},
            {"NIVEAU", Usual("G")},              {"NOTE", Usual("2")},
            {"RELIGION_U", Usual("evangelisch")}, {"GMS_ELT_N", Usual(int64_t(0))},
            {"Z_DATUM", Usual(ymd(2000, 1, 1))},  {"VORNAMEN_S", Usual("Erika Maria")}};
  }
  // The school's settings the fixed variables read.
  void schoolSettings(const std::string& ini) {
    for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Schulname_Zeile1", "Grundschule Musterstadt"}, {"Schulname_Zeile2", "Am Markt 1"},
             {"Schulleiter", "R. Rektorin"},             {"Zeugnisdatum", "20.07.2024"},
             {"Schuljahr", "2023/24"},                   {"OrtDatum_LEB", "Musterstadt, den"}}) {
      ASSERT_TRUE(iniWriteString(ini, "Setup", key, value));
    }
    ASSERT_TRUE(iniWriteString(ini, "Sprachniveau", "HS_F2", "A2"));
    ASSERT_TRUE(iniWriteString(ini, "Sprachniveau", "WR_E1", "B1"));
  }

  // The declared variables and fields of the job, as expected values.
  std::vector<Decl> variables() { return decls(job().declarations().list(platform::report::DeclKind::Variable)); }
  std::vector<Decl> fields() { return decls(job().declarations().list(platform::report::DeclKind::Field)); }
  // The value of one declared variable; "<none>" when it is not declared.
  std::string variable(const char* name) {
    const Declared* d = job().declarations().find(platform::report::DeclKind::Variable, QString::fromUtf8(name));
    return d ? d->value.toStdString() : std::string("<none>");
  }
  // The calls of the job as text, one per entry, leaving out the definitions.
  std::vector<std::string> protocol() {
    std::vector<std::string> out;
    for (const RecordingReportJob::Call& c : job().calls()) {
      if (c.op == "defineVariable" || c.op == "defineField") continue;
      out.push_back(c.text().toStdString());
    }
    return out;
  }
  // How many calls of op the job has logged; the text of the first one ("<none>" when none).
  int opCount(const char* op) {
    const std::vector<std::string> ops = job().ops();
    return static_cast<int>(std::count(ops.begin(), ops.end(), op));
  }
  std::string callText(const char* op) {
    for (const RecordingReportJob::Call& c : job().calls())
      if (c.op == op) return c.text().toStdString();
    return "<none>";
  }
  // The progress percents set, each with the text expected.
  std::vector<int> percents(const QString& text) {
    std::vector<int> out;
    for (const auto& [shown, percent] : job().progress()) {
      EXPECT_EQ(shown, text);
      out.push_back(percent);
    }
    return out;
  }
  // The text of the last box shown ("" when none).
  std::string lastBoxText() { return boxes().shown().empty() ? "" : boxes().shown().back().text.toStdString(); }
  // Puts a printing job that writes every run to pdf in the shell's HJOB.
  void printToPdf(const std::string& pdf) {
    closeShellJob(shell());
    setReportJobFactory([pdf] { return std::make_unique<PdfReportJob>(QString::fromStdString(pdf)); });
    ASSERT_TRUE(openShellJob(shell()));
  }
  // The text of the error log of the data folder.
  std::string errorLog() { return platform::cp1252ToUtf8(readFile(dir("001/MRVDaten") + "VOERROR.LOG")); }

  std::unique_ptr<WINSHELL> shell_;
  ProbeJob* recording_ = nullptr;
  ReportJobFactory previousFactory_;
};

}  // namespace mv::testing
