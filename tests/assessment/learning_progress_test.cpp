// The learning-progress reports' declaration and designer call over a real class print table with the
// recording job: the texts and types per column kind, memo columns as "MeinText" list fields, the
// designer's option, prohibitions and project path, a class without form, names that leave the forms
// folder, and the real designer saving a new layout that opens again.
#include <QFile>

#include <filesystem>

#include "assessment/learning_progress.h"
#include "assessment_fixture.h"
#include "controls/inifile.h"
#include "platform/gui/testing.h"
#include "platform/report/designer.h"
#include "platform/report/engine_job.h"
#include "platform/report/recording_job.h"
#include "platform/report/report_codes.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"
#include "printing/print_layout.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Date;
using platform::DBSERVER;
using platform::gui::testing::BoxScript;
using platform::report::RecordingReportJob;

// Checks how a class print table is declared to a report job and how the designer is called on it,
// mostly by comparing the job's log line by line. printTable() writes the table, shell() opens a
// shell with its job on first use, and calls() turns the log into strings. The factory reads
// realJob_ when the job is made, so a test that wants the real engine must set it before the first
// shell(). A test that reads the log needs shell() first as well, because recording_ is null until
// then.
class LearningProgressTest : public AssessmentTest {
 protected:
  void SetUp() override {
    AssessmentTest::SetUp();
    previous_ = setReportJobFactory([this]() -> std::unique_ptr<platform::report::ReportJob> {
      if (realJob_) return std::make_unique<platform::report::ReportEngineJob>();
      auto job = std::make_unique<RecordingReportJob>();
      recording_ = job.get();
      return job;
    });
  }
  void TearDown() override {
    // The shell job is closed while this factory and the base class's data are still in place.
    if (shell_) closeShellJob(*shell_);
    shell_.reset();
    setReportJobFactory(previous_);
    AssessmentTest::TearDown();
  }
  // Opened once and kept for the whole test, so later calls share one job and its log. EXPECT is
  // used because ASSERT cannot return from a function with a result.
  WINSHELL& shell() {
    if (!shell_) {
      shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
      EXPECT_TRUE(openShellJob(*shell_));
    }
    return *shell_;
  }

  // The print table of class "5/a": N, D, L, C and two M columns, with rows as given.
  struct Row {
    double schnitt;
    Date datum;
    bool lob;
    const char* name;
    const char* text1;
    const char* text2;
  };
  // The class name "5/a" becomes the file "5_a.dbf", since a slash cannot stand in a file name.
  // Values are put by position, so Row, the structure and the FIELDPUT numbers must stay in the
  // same order.
  void printTable(const std::vector<Row>& rows) {
    const std::string file = data_ + "5_a.dbf";
    ASSERT_TRUE(DBSERVER::DBCREATE(file, {{"SCHNITT", 'N', 5, 2, ""},
                                          {"Z_DATUM", 'D', 8, 0, ""},
                                          {"LOB", 'L', 1, 0, ""},
                                          {"ZUNAME_S", 'C', 20, 0, ""},
                                          {"BEMERK1", 'M', 10, 0, ""},
                                          {"BEMERK2", 'M', 10, 0, ""}}));
    DBSERVER t(file, true, false);
    ASSERT_TRUE(t.USED());
    for (const Row& r : rows) {
      ASSERT_TRUE(t.APPEND());
      t.FIELDPUT(1, Usual(r.schnitt));
      t.FIELDPUT(2, Usual(r.datum));
      t.FIELDPUT(3, Usual(r.lob));
      t.FIELDPUT(4, Usual(r.name));
      t.FIELDPUT(5, Usual(r.text1));
      t.FIELDPUT(6, Usual(r.text2));
    }
    // Closed here so that the code under test opens the table itself and the open counts in the
    // tests start from zero.
    t.CLOSE();
  }
  // The recorded calls as "op|arg|arg".
  std::vector<std::string> calls(const std::string& from = "setOption") const {
    std::vector<std::string> out;
    bool on = false;
    for (const RecordingReportJob::Call& c : recording_->calls()) {
      on = on || c.op.rfind(from, 0) == 0;
      if (on) out.push_back((QString::fromStdString(c.op) + "|" + c.args.join("|")).toStdString());
    }
    return out;
  }
  // The value stays in the school's ini file for the rest of the test.
  void freeDesigner(const char* value) const {
    ASSERT_TRUE(INIFILE(schoolIniFile()).WRITESTRING("Setup", "FreeDesigner", value));
  }
  // Ends with a separator, as the tests append file names directly.
  std::string forms() const { return GETGLOBAL(key::CFORMPFAD).asString(); }

  std::unique_ptr<WINSHELL> shell_;
  RecordingReportJob* recording_ = nullptr;
  bool realJob_ = false;
  ReportJobFactory previous_;
};

// Declares three records twice each, as variables and as fields. The rows cover trailing blanks,
// umlauts, a zero, an empty date and empty texts.
TEST_F(LearningProgressTest, ColumnsAsVariablesAndAsListFields) {
  printTable({{2.5, Date::fromYmd(1998, 12, 11), true, "Müller  ", "  erster Text  ", "zweiter"},
              {1.0, Date::fromYmd(2000, 1, 1), false, "Öztürk", "", ""},
              {0, Date(), false, "", "", ""}});
  auto table = openPrintTable("5/a");
  ASSERT_TRUE(table);
  // The cast throws if the factory made some other kind of job.
  RecordingReportJob& job = dynamic_cast<RecordingReportJob&>(*shellJob(shell()));
  const TableStructure s = structureOf(*table);
  struct Case {
    bool asList;
    std::vector<std::string> expected;
  };
  // Numbers keep the column's two decimals, so 0 gives "0.00". Dates go as a day count in which 1
  // January 2000 is 2451544, and an empty date as an empty text. Character values lose their
  // trailing blanks: "Müller  " becomes "Müller".
  const std::vector<std::vector<std::string>> perRecord = {
      {"SCHNITT|2.50|0x08000000", "Z_DATUM|2451158|0x04000000", "LOB|TRUE|0x02000000", "ZUNAME_S|Müller|0x10000000"},
      {"SCHNITT|1.00|0x08000000", "Z_DATUM|2451544|0x04000000", "LOB|FALSE|0x02000000", "ZUNAME_S|Öztürk|0x10000000"},
      {"SCHNITT|0.00|0x08000000", "Z_DATUM||0x04000000", "LOB|FALSE|0x02000000", "ZUNAME_S||0x10000000"}};
  // Memo texts keep their blanks at both ends, unlike the character column.
  const std::vector<std::vector<std::string>> memos = {{"  erster Text  ", "zweiter"}, {"", ""}, {"", ""}};
  int record = 0;
  for (table->GOTOP(); !table->EOF(); table->SKIP(), ++record) {
    for (bool asList : {false, true}) {
      // The same job is used for all passes, so the log is emptied before each declaration.
      job.clearLog();
      ASSERT_TRUE(LLDEFINEDATA_LERNSTAND(job, asList, s, *table));
      const std::string op = asList ? "defineField|" : "defineVariable|";
      std::vector<std::string> expected;
      for (const std::string& e : perRecord[record]) expected.push_back(op + e);
      // As list fields both memo columns share the name MeinText, and their order alone tells them
      // apart; as variables they keep their column names.
      expected.push_back(op + (asList ? "MeinText|" : "BEMERK1|") + memos[record][0] + "|0x10000000");
      expected.push_back(op + (asList ? "MeinText|" : "BEMERK2|") + memos[record][1] + "|0x10000000");
      EXPECT_EQ(calls("define"), expected) << "record " << record << (asList ? " fields" : " variables");
    }
  }
}

TEST_F(LearningProgressTest, DesignerOptionProhibitionsAndProjectPath) {
  printTable({{2.5, Date::fromYmd(1998, 12, 12), true, "Müller", "Text", "mehr"}});
  struct Case {
    const char* freeDesigner;  // nullptr: the key is missing
    bool prohibited;
  };
  // The missing key has to come first, because once a value is written the key exists. Missing and
  // "0" both prohibit; "1" does not.
  for (const Case& c : {Case{nullptr, true}, Case{"0", true}, Case{"1", false}}) {
    if (c.freeDesigner) freeDesigner(c.freeDesigner);
    // Makes sure the job exists before recording_ is used.
    shell();
    recording_->clearLog();
    // With false and 0 the name in the last argument decides the project: it is trimmed and gets
    // ".lst".
    const DesignResult r = LLDESIGNLIST_LERNSTAND(shell(), "5/a", false, 0, "  Lernstand5  ");
    EXPECT_EQ(r.outcome, DesignOutcome::Designed);
    std::vector<std::string> expected = {"setOption|20|1", "beginFields|",
                                         "defineField|SCHNITT|2.50|0x08000000",
                                         "defineField|Z_DATUM|2451159|0x04000000",
                                         "defineField|LOB|TRUE|0x02000000",
                                         "defineField|ZUNAME_S|Müller|0x10000000",
                                         "defineField|MeinText|Text|0x10000000",
                                         "defineField|MeinText|mehr|0x10000000"};
    // The prohibitions come after the fields and before the design call, so a free designer's log
    // differs by these five entries alone.
    if (c.prohibited)
      for (const char* a : {"515", "524", "519", "726", "990"}) expected.push_back(std::string("prohibitAction|") + a);
    expected.push_back("design|parent|Designer|2|" + forms() + "Lernstand5.lst");
    EXPECT_EQ(calls(), expected) << (c.freeDesigner ? c.freeDesigner : "missing");
    EXPECT_EQ(DBSERVER::openCount(), 0u);
  }
}

// Covers the edges of the designer call: no records, no form, and names with a folder or drive in
// them. The last two must end before the job is touched.
TEST_F(LearningProgressTest, EmptyTableClassWithoutFormAndNamesOutsideTheFormsFolder) {
  printTable({});
  shell();
  recording_->clearLog();
  // A name that already ends in ".lst" does not get a second one.
  EXPECT_EQ(LLDESIGNLIST_LERNSTAND(shell(), "5/a", false, 0, "Leer.lst").outcome, DesignOutcome::Designed);
  std::vector<std::string> c = calls();
  // One option, the start of the fields, six fields, five prohibitions and the design call.
  // FreeDesigner is not set in this test, so the prohibitions apply.
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[2], "defineField|SCHNITT|0.00|0x08000000");  // the blank record past the end
  EXPECT_EQ(c[3], "defineField|Z_DATUM||0x04000000");
  EXPECT_EQ(c.back(), "design|parent|Designer|2|" + forms() + "Leer.lst");

  // Class 7 without a form: the information, no designer, the table closed.
  addClass(7, "5/a", "");
  {
    BoxScript script;
    script.reply(1);
    recording_->clearLog();
    // With true the layout is looked up through class 7, whose form was just left empty, so the
    // name argument is not needed.
    EXPECT_EQ(LLDESIGNLIST_LERNSTAND(shell(), "5/a", true, 7, "").outcome, DesignOutcome::NoForm);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Bei der gewählten Klasse ist kein Zeugnisformular hinterlegt.\r\nOrdnen Sie der Klasse zuerst ein "
              "Formular zu.\r\nMenü Daten - Einrichten - Zeugnisformular");
    // Not even the option was set: the check for a form comes before any work on the job.
    EXPECT_TRUE(recording_->calls().empty());
    EXPECT_EQ(DBSERVER::openCount(), 0u);
  }
  for (const char* bad : {"..\\x", "../x", "a/b", "C:x"}) {
    BoxScript script;
    script.reply(1);
    recording_->clearLog();
    // Each name is refused with one box, and the print table is closed again as well.
    EXPECT_EQ(LLDESIGNLIST_LERNSTAND(shell(), "5/a", false, 0, bad).outcome, DesignOutcome::BadName) << bad;
    EXPECT_EQ(script.shown().size(), 1u) << bad;
    EXPECT_TRUE(recording_->calls().empty()) << bad;
    EXPECT_EQ(DBSERVER::openCount(), 0u);
  }
}

// The first pass saves a layout that does not exist yet; the second opens the same file without
// saving. Both go through one shell and one real job.
TEST_F(LearningProgressTest, RealDesignerSavesANewLayoutThatOpensAgain) {
  // Set before the first shell(), which makes the job.
  realJob_ = true;
  freeDesigner("1");
  printTable({{2.5, Date::fromYmd(1998, 12, 11), true, "Müller", "Text", ""}});
  const std::string project = forms() + "Neu.lst";
  for (int pass = 0; pass < 2; ++pass) {
    BoxScript script;
    bool opened = false;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& designer = dynamic_cast<platform::report::ReportDesigner&>(d);
      opened = true;
      if (pass == 0) {
        // Opening the designer on a new name does not create the file; save() does.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(project)));
        designer.save();
      }
      // Ends the dialog, so that the designer call returns.
      d.dialog()->close();
    });
    const DesignResult r = LLDESIGNLIST_LERNSTAND(shell(), "5/a", false, 0, "Neu");
    EXPECT_EQ(r.outcome, DesignOutcome::Designed);
    // The checks in the callback count for nothing if the dialog never came up, which opened rules
    // out.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(project))) << "pass " << pass;
  }
}

// The delivered learning-progress list "LEB.lst" printed for a class of three into a PDF file, each row
// declared as the designer declares it: pdftotext finds the title and every pupil's name, birth date,
// birth place and first foreign language.
TEST_F(LearningProgressTest, TheDeliveredLayoutPrintsTheClassIntoAPdf) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  const std::string layout = forms() + "LEB.lst";
  // copy_file throws if the source is missing or the target already exists, so the test cannot go
  // on with another layout.
  std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Formulare/LEB.lst", layout);
  // The memo column goes between the fixed head and tail columns of a print table.
  platform::DbStruct fields = printTableHead();
  fields.push_back({"Bemerkung", 'M', 10, 0});
  for (const platform::FieldStruct& f : printTableTail()) fields.push_back(f);
  const std::string file = data_ + "4b.dbf";
  ASSERT_TRUE(DBSERVER::DBCREATE(file, fields));
  struct Pupil {
    const char* surname;
    const char* firstName;
    Date born;
    const char* place;
    const char* language;
  };
  // Deliberately not in alphabetical order. Berger has neither a birth date nor a language, so
  // empty values are printed too.
  const std::vector<Pupil> pupils = {{"Albers", "Anna", Date::fromYmd(2015, 3, 9), "Ulm", "Englisch"},
                                     {"Öztürk", "Deniz", Date::fromYmd(2014, 11, 30), "Köln", "Französisch"},
                                     {"Berger", "Bernd", Date(), "Stuttgart", ""}};
  {
    // The block closes the table before openPrintTable opens it for reading.
    DBSERVER t(file, true, false);
    ASSERT_TRUE(t.USED());
    for (const Pupil& p : pupils) {
      ASSERT_TRUE(t.APPEND());
      t.FIELDPUT("ZUNAME_S", Usual(p.surname));
      t.FIELDPUT("VORNAME_S", Usual(p.firstName));
      t.FIELDPUT("GEB_DATUM", Usual(p.born));
      t.FIELDPUT("GEBURTSORT", Usual(p.place));
      t.FIELDPUT("SPRACHE1", Usual(p.language));
      t.FIELDPUT("BEMERKUNG", Usual("Merkt sich viel."));
    }
  }
  const std::string pdf = data_ + "lernstand.pdf";
  // A job of its own, made without the factory or a shell. The export file is set before the job
  // is opened.
  platform::report::ReportEngineJob job;
  job.setExportFile(QString::fromStdString(pdf));
  ASSERT_GT(job.open(), 0);
  auto table = openPrintTable("4b");
  ASSERT_TRUE(table);
  const TableStructure structure = structureOf(*table);
  PrintRun run;
  run.projectType = platform::report::kProjectList;
  run.project = QString::fromStdString(layout);
  run.destination = platform::report::kToFile;
  // The callback declares the table's current record as fields; tableRecords supplies it record by
  // record to the list print.
  const PrintOutcome outcome = runListPrint(job, run, tableRecords(*table, [&](platform::report::ReportJob& j) {
                                              LLDEFINEDATA_LERNSTAND(j, true, structure, *table);
                                            }));
  // Table and job are closed before the first check on the outcome, so a failed ASSERT leaves
  // neither open.
  table->CLOSE();
  job.close();
  ASSERT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.printed, 3);
  const std::string text = pdfText(pdf);
  ASSERT_FALSE(text.empty());
  // Names are joined as "Albers, Anna" and dates printed as day, month and year, so these texts
  // also prove the layout's own formatting.
  for (const char* expected : {"Lernstandsbericht", "Name", "Geboren am", "Albers, Anna", "09.03.2015", "Ulm",
                               "Englisch", "Öztürk, Deniz", "30.11.2014", "Köln", "Französisch", "Berger, Bernd",
                               "Stuttgart", "Seite 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_LT(text.find("Albers"), text.find("Öztürk"));
  // Öztürk before Berger is the order of the table; sorting by name would turn the two round.
  EXPECT_LT(text.find("Öztürk"), text.find("Berger"));
}

}  // namespace
}  // namespace mv::testing
