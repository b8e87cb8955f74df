// The teacher edition's print commands through their menu events as the program registers them, on
// the recording job over a school tree whose settings file is "Tessaron.ini": the report cards of the
// first class with one form (no question) and two forms (the choice, "Abbruch" silent), every refusal
// in its order before any print table is made, no start window afterwards; the grade-list start with
// "AllowDesigner" absent, 0, 2 and 1 (Yes prints, No designs). With pdftotext: the printed cards and
// grade list of a class show its pupils and their grades.
#include <gtest/gtest.h>

#include <QListWidget>

#include "platform/report/project_file.h"
#include "printengine/choice_dialogs.h"
#include "printing/runs/registration.h"
#include "printing/runs/teacher_print_runs.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "tests/core/shell_fixture.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;
using platform::gui::DIALOGWINDOW;

// Dispatches the teacher edition's print commands by name and checks what they leave behind: the
// job's log, the boxes shown and the print table on disk. SetUp registers the commands and
// prepares settings, subjects and form files; each test then adds classes and pupils and queues
// its answers before it dispatches, because boxes and dialogs are answered while the command runs.
// The two derived fixtures call their parent's SetUp first and build on its school. The first adds
// what the grade list needs, the second replaces the recording job by one that writes PDF files.
class TeacherPrint : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    registerReportPrintCommands();
    SETGLOBAL(key::ADMIN, Usual(false));
    SETGLOBAL(key::LTESSARON, Usual(true));
    // These settings go into the edition's own file, not into the school's settings file that the
    // other print tests fill.
    schoolSettings(editionIniFile());
    canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10}});
    // Forms 11 and 12 are in the catalogue but get no file below, and 12 also has a folder part.
    // They feed the refusals for an absent form file.
    forms({{3, "A.crd"}, {7, "B.crd"}, {9, "LEB.lst"}, {11, "Fehlt.crd"}, {12, "../A.crd"}});
    for (const char* f : {"A.crd", "B.crd", "LEB.lst"}) writeFile(dir("001/Formulare") + f, "{}");
  }
  // Pupils {surname, form id} of the class id, grades "2" in German and "3" in maths.
  void classPupils(const std::vector<std::pair<const char*, int64_t>>& list, int64_t classId = 101) {
    std::vector<Row> rows;
    int n = 0;
    for (const auto& [name, form] : list)
      rows.push_back({{"BARCODE", Usual(std::to_string(++n))}, {"ZUNAME_S", Usual(name)}, {"VORNAME_S", Usual("Kim")},
                      {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(classId)}, {"ID_FORM", Usual(form)},
                      {"NOTE03", Usual("2")}, {"NOTE04", Usual("3")}});
    pupils(rows);
  }
  // Looks at each recorded entry whatever its operation, and adds a name for each one that
  // declares a surname.
  std::vector<std::string> printedNames() {
    std::vector<std::string> out;
    for (const auto& p : job().printed())
      for (const Declared& d : p.variables)
        if (d.name == QStringLiteral("Schuelerdaten.ZUNAME_S")) out.push_back(d.value.toStdString());
    return out;
  }
  // A start window that is asked for but not registered leaves such a line in the registry's log,
  // so a count of 0 means that the command did not try to open one.
  int startWindows() {
    int n = 0;
    for (const std::string& line : CommandRegistry::instance().logLines())
      n += line.starts_with("Startfenster") && line.ends_with("ist nicht registriert");
    return n;
  }
  // Pass the number of boxes shown so far as the start to get only those of the current step.
  // Dialogs are left out, and each box is given as its caption, a colon and its text.
  std::vector<std::string> boxTexts(size_t from = 0) {
    std::vector<std::string> out;
    const auto& shown = boxes().shown();
    for (size_t i = from; i < shown.size(); ++i)
      if (shown[i].kind == platform::gui::ShownKind::MessageBox)
        out.push_back(shown[i].caption.toStdString() + ": " + shown[i].text.toStdString());
    return out;
  }
};

// Both classes have pupils' form 3 as their form, but only the first class has pupils and only
// that one is printed, in a single run.
TEST_F(TeacherPrint, OneFormForTheClassPrintsItsPupilsWithoutAQuestion) {
  classTable({{101, "10/1", 10, 3}, {102, "10/2", 10, 3}});
  classPupils({{"Abel", 3}, {"Bach", 3}});
  job().clearLog();
  EXPECT_EQ(shell().dispatch("ZEUGNISDRUCKSTART_TSR"), DispatchResult::Command);
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(opCount("startPrint"), 1);
  EXPECT_NE(job().log().toStdString().find(dir("001/Formulare") + "A.crd"), std::string::npos);
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Bach"}));
  // The last value declared: the stored grade "2" reaches the form as its word.
  EXPECT_EQ(variable("Noten.D"), "gut");
  EXPECT_EQ(variable("Sonstiges.Schulname_Zeile1"), "Grundschule Musterstadt") << "the school lines of Tessaron.ini";
  EXPECT_EQ(startWindows(), 0) << "no start window after the print";
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

// The three pupils have forms 3, 7 and 3, so two different forms are in use although the class
// itself names only form 3.
TEST_F(TeacherPrint, TwoFormsAreChosenAndAbbruchEndsWithoutPrintAndWithoutMessage) {
  classTable({{101, "10/1", 10, 3}});
  classPupils({{"Abel", 3}, {"Bach", 7}, {"Cramer", 3}});
  boxes().dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGMULTIFORMULAR&>(d).oDCPSHCANCEL().CLICK(); });
  job().clearLog();
  shell().dispatch("ZEUGNISDRUCKSTART_TSR");
  EXPECT_EQ(opCount("startPrint"), 0);
  EXPECT_TRUE(boxTexts().empty());
  // Class 10/1 has its print table in 10_1.dbf. This has to be checked before the second half of
  // the test, which does print.
  EXPECT_FALSE(std::filesystem::exists(data("10_1.dbf")));

  boxes().dialog([](DIALOGWINDOW& d) {
    auto& choice = dynamic_cast<DLGMULTIFORMULAR&>(d);
    EXPECT_EQ(choice.LBFORMULARE().listWidget()->count(), 2);
    // Entries count from 1, so 2 is the second and last one, B.crd.
    choice.LBFORMULARE().SELECTITEM(2);
    choice.oDCPSHOK().CLICK();
  });
  job().clearLog();
  shell().dispatch("ZEUGNISDRUCKSTART_TSR");
  // Choosing a form also selects the pupils: Bach alone has form 7, so Abel and Cramer are left
  // out.
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Bach"}));
  EXPECT_NE(job().log().toStdString().find(dir("001/Formulare") + "B.crd"), std::string::npos);
  EXPECT_EQ(startWindows(), 0);
}

TEST_F(TeacherPrint, TheChecksStopInTheirOrderBeforeAPrintTableIsMade) {
  const std::string noForm =
      "Hinweis: Der Klasse 10/1 wurde noch kein Zeugnisformular zugeordnet!\r\nDeshalb ist ein Zeugnisausdruck nicht "
      "möglich!\r\n\r\nLösung: In MEROVISTA der Klasse ein Zeugnisformular zuordnen und dann die Daten noch einmal nach "
      "TESSARON exportieren.";
  const std::string absent = "Hinweis: Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nZeugnisdruck nicht möglich!";
  // The boxes are the full list expected for a case, in the order shown, so an extra message fails
  // the case as much as a missing one.
  struct Case {
    const char* what;
    bool withClass;
    int64_t classId;
    int64_t form;
    bool schoolName;
    std::vector<std::string> boxes;
  };
  // A form id of 0 means that no form is assigned, and this is the one case that shows two boxes.
  // The case with two faults at once fixes the order of the checks: the form file is tested before
  // the school name, so only the first is reported.
  const Case cases[] = {
      {"no class read", false, 101, 3, true, {"Info: Es wurden noch keine Klassen eingelesen!"}},
      {"no pupil has a form", true, 101, 0, true,
       {"Bitte nachtragen: Bei 2 Schülern ist noch kein Zeugnisformular eingetragen.", noForm}},
      {"learning-development form in other letter case", true, 101, 9, true,
       {"Info: Lernentwicklungsberichte können nur aus dem Eingabefenster heraus ausgedruckt werden."}},
      {"form file absent", true, 101, 11, true, {absent}},
      {"form file with a folder part", true, 101, 12, true, {absent}},
      {"form file absent and school name missing: the form first", true, 101, 11, false, {absent}},
      {"school name missing", true, 101, 3, false, {"Hinweis: Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nSchulname\r\n"}},
      {"class id 0", true, 0, 3, true, {"Bitte beachten: Die gewählte Klasse hat die ID Null. Das darf nicht sein."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.withClass) {
      classTable({{c.classId, "10/1", 10, c.form}});
    } else {
      classTable({});
    }
    // The pupils are written even when there is no class, so that refusal depends on the class
    // table alone.
    classPupils({{"Abel", c.form}, {"Bach", c.form}}, c.classId);
    for (const char* line : {"Schulname_Zeile1", "Schulname_Zeile2", "Schulname_Zeile3"})
      ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", line, c.schoolName && std::string(line).ends_with('1') ? "Grundschule" : ""));
    job().clearLog();
    const size_t before = boxes().shown().size();
    // One answer is queued for each box expected.
    for (size_t i = 0; i < c.boxes.size(); ++i) boxes().reply(BOXREPLYOKAY);
    shell().dispatch("ZEUGNISDRUCKSTART_TSR");
    EXPECT_EQ(boxTexts(before), c.boxes);
    EXPECT_EQ(opCount("startPrint"), 0);
    // No case may create the table, so a file left by an earlier case would be noticed here as
    // well.
    EXPECT_FALSE(std::filesystem::exists(data("10_1.dbf")));
    EXPECT_EQ(startWindows(), 0);
  }
}

// Adds the table of grade words, a grade-list form and a single pupil. The class is entered
// without a form id, as the list takes its form from Notenliste.lst and not from the class.
class TeacherGradeList : public TeacherPrint {
 protected:
  void SetUp() override {
    TeacherPrint::SetUp();
    classTable({{101, "10/1", 10}});
    std::vector<Row> words;
    const char* names[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft"};
    // Grade 3, for example, becomes number 3, text "3", word "befriedigend" and value 3.0.
    for (int64_t g = 1; g <= 5; ++g)
      words.push_back({{"NR", Usual(g)}, {"NOTE", Usual(std::to_string(g))}, {"NOTENWORT", Usual(names[g - 1])},
                       {"NOTENWERT", Usual(double(g))}, {"NOTENTYP", Usual("G")}});
    declared("DBNOTENWORTE", data("NotenWorte.dbf"), words);
    writeFile(dir("001/Formulare") + "Notenliste.lst", "{}");
    classPupils({{"Abel", 3}});
  }
  // Only queues the handler, so it must be called before each dispatch that opens the class
  // dialog. The cast is unchecked: the next dialog has to be the grade list's.
  void chooseFirstClass() {
    boxes().dialog([](DIALOGWINDOW& d) {
      auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
      k.LSTKLASSE().listWidget()->item(0)->setSelected(true);
      k.oDCPSHOK().CLICK();
    });
  }
};

// Just the value 1 leads to the question; 2 is not taken as a yes. The school's file is given the
// opposite setting each time, so reading the wrong file would ask in the first case and stay
// silent in the last two.
TEST_F(TeacherGradeList, OnlyAllowDesignerOneAsksAndNoOpensTheDesigner) {
  // The classes are read here, after SetUp has written the class table and before the dialog is to
  // offer them.
  ASSERT_TRUE(HOLEKLASSEN());
  struct Case {
    const char* allowDesigner;  // nullptr: no key
    int answer;                 // 0: no question expected
    int designs;
    int prints;
  };
  const Case cases[] = {{nullptr, 0, 0, 1}, {"0", 0, 0, 1}, {"2", 0, 0, 1}, {"1", BOXREPLYYES, 0, 1}, {"1", BOXREPLYNO, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowDesigner ? c.allowDesigner : "none");
    if (c.allowDesigner) {
      ASSERT_TRUE(iniWriteString(editionIniFile(), "Setup", "AllowDesigner", c.allowDesigner));
    } else {
      // Deleting the section is how the key goes away, but it takes the school lines with it, so
      // they are written back at once.
      ASSERT_TRUE(iniDeleteSection(editionIniFile(), "Setup"));
      schoolSettings(editionIniFile());
    }
    // The school's own key says nothing to the teacher edition.
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", c.allowDesigner ? "0" : "1"));
    const size_t before = boxes().shown().size();
    // No answer is queued when no question is expected.
    if (c.answer) boxes().reply(c.answer);
    chooseFirstClass();
    job().clearLog();
    EXPECT_EQ(shell().dispatch("NOTENLISTESTART_TSR"), DispatchResult::Command);
    const std::vector<std::string> shown = boxTexts(before);
    if (c.answer) {
      EXPECT_EQ(shown, std::vector<std::string>{"Abfrage: Liste drucken?\r\nNein -> Designer"});
      // The entry at this index is the first one added by this case, so the question must come
      // before anything else that is recorded.
      EXPECT_EQ(boxes().shown()[before].defaultButton, BOXREPLYYES);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(opCount("design"), c.designs);
    EXPECT_EQ(opCount("startPrint"), c.prints);
    EXPECT_EQ(startWindows(), 0);
  }
}

// Puts real forms in place of the empty ones and gives three pupils grades whose averages are
// whole numbers. The shell's job is exchanged last, once the school is complete.
class TeacherPrintPdf : public TeacherGradeList {
 protected:
  void SetUp() override {
    TeacherGradeList::SetUp();
    MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
    platform::report::ReportProject card;
    card.type = platform::report::kProjectCard;
    ASSERT_TRUE(platform::report::saveProject(QString::fromStdString(dir("001/Formulare") + "A.crd"), card).isOk());
    // The parent's SetUp has already written a placeholder under this name, and copy_file would
    // fail on an existing file without the overwrite option.
    std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/tests/printing/runs/fixtures/Notenliste.lst",
                               dir("001/Formulare") + "Notenliste.lst", std::filesystem::copy_options::overwrite_existing);
    classTable({{101, "10/1", 10, 3}});
    std::vector<Row> rows;
    const char* names[] = {"Abendroth", "Brettschneider", "Czerny"};
    const char* d[] = {"1", "2", "3"};
    const char* m[] = {"3", "4", "5"};
    for (int i = 0; i < 3; ++i)
      rows.push_back({{"BARCODE", Usual(std::to_string(1000 + i))}, {"ZUNAME_S", Usual(names[i])},
                      {"VORNAME_S", Usual("Kim")}, {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(101))},
                      {"ID_FORM", Usual(int64_t(3))}, {"NOTE03", Usual(d[i])}, {"NOTE04", Usual(m[i])}});
    pupils(rows);
    std::vector<Row> canonRows;
    int64_t nr = 0;
    // Both subjects get weight 1, so a pupil's average is the plain mean of the two grades. D
    // becomes subject 11 with number 1, M subject 12 with number 2.
    for (const char* kurz : {"D", "M"}) {
      ++nr;
      canonRows.push_back({{"ID_FACH", Usual(nr + 10)}, {"FACH_NR", Usual(nr)}, {"KURZ", Usual(kurz)}, {"TYP", Usual("N")},
                           {"NOTE_NR", Usual(nr)}, {"ID_BILD", Usual(int64_t(590))}, {"STUFE", Usual(int64_t(10))},
                           {"GEWICHTUNG", Usual(int64_t(1))}});
    }
    declared("DBFAECHERKANON", data("FaecherKanon.dbf"), canonRows);
    // The order matters: the old job is closed, the factory replaced, and only then is a job
    // opened again, so that the shell gets it from the new factory.
    closeShellJob(shell());
    const std::string folder = dir("001");
    // The folder is captured by value because the factory is kept beyond the end of SetUp.
    setReportJobFactory([folder] { return std::make_unique<NumberedPdfJob>(folder, "druck"); });
    ASSERT_TRUE(openShellJob(shell()));
  }
};

// The two prints share one job that numbers its files, so the cards land in druck1.pdf and the
// list in druck2.pdf. Swapping the prints would swap the files.
TEST_F(TeacherPrintPdf, TheCardsAndTheGradeListShowThePupilsAndTheirGrades) {
  shell().dispatch("ZEUGNISDRUCKSTART_TSR");
  const std::string cards = pdfText(dir("001") + "druck1.pdf");
  ASSERT_FALSE(cards.empty());
  struct Pupil {
    const char* name;
    const char* german;
    const char* maths;
  };
  const Pupil pupils[] = {{"Abendroth", "sehr gut", "befriedigend"},
                          {"Brettschneider", "gut", "ausreichend"},
                          {"Czerny", "befriedigend", "mangelhaft"}};
  for (const Pupil& p : pupils) {
    const size_t at = cards.find(p.name);
    ASSERT_NE(at, std::string::npos) << p.name;
    const size_t pageEnd = cards.find('\f', at);
    // Only the text from the name to the end of that page is searched, so the grades must follow
    // the name and cannot come from the next pupil's page. On a last page without a form feed the
    // rest of the text is taken.
    const std::string page = cards.substr(at, pageEnd == std::string::npos ? std::string::npos : pageEnd - at);
    EXPECT_NE(page.find(std::string("Noten.D: ") + p.german), std::string::npos) << page;
    EXPECT_NE(page.find(std::string("Noten.M: ") + p.maths), std::string::npos) << page;
  }

  ASSERT_TRUE(HOLEKLASSEN());
  chooseFirstClass();
  shell().dispatch("NOTENLISTESTART_TSR");
  const std::string list = pdfText(dir("001") + "druck2.pdf");
  ASSERT_FALSE(list.empty());
  EXPECT_NE(list.find("Notenliste der Klasse 10/1"), std::string::npos) << list;
  // The means of the grades set up above: (1 + 3) / 2, (2 + 4) / 2 and (3 + 5) / 2, printed with
  // two decimals.
  const char* averages[] = {"2.00", "3.00", "4.00"};
  for (int i = 0; i < 3; ++i) {
    const size_t at = list.find(std::string(pupils[i].name) + ", Kim");
    ASSERT_NE(at, std::string::npos) << pupils[i].name;
    // The average must stand on the pupil's own line, so the search stops at the line break.
    const std::string line = list.substr(at, list.find('\n', at) - at);
    EXPECT_NE(line.find(std::string("Schn. ") + averages[i]), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace mv::testing
