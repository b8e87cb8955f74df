// The report-card print command after its print choice, on the recording job over a real school: the
// pupils' forms and the form choice, the refusals with their boxes, the builders and runs of the three
// kinds, and when the start window comes back. Leaves no table open and prints at most one run.
#include <gtest/gtest.h>

#include <QListWidget>

#include "printengine/choice_dialogs.h"
#include "printing/print_forms.h"
#include "printing/runs/report_card_command.h"
#include "tests/core/shell_fixture.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;

// Drives printReportCards on one class, 101 "10/1", and reads the outcome from the job's log, the
// shown boxes and the registry log. A test fills the class with classPupils, queues its answers in
// boxes() and then calls the command; the answers must be queued first because the command runs to
// its end within that call.
class CardCommand : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SETGLOBAL(key::ADMIN, Usual(false));
    classTable({{101, "10/1", 10, 3}});
    canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10}});
    // Forms 3 and 7 differ in file, font and size, so a mix-up between them shows in the printed
    // variables. Form 9 is the learning-development form that the command refuses.
    forms({{3, "A.crd", "Arial", 11, 1}, {7, "B.crd", "Verdana", 12, 2}, {9, "leb.lst"}});
    schoolSettings(schoolIniFile());
  }
  // Pupils {surname, form id}, grades "2" in German and "3" in maths.
  void classPupils(const std::vector<std::pair<const char*, int64_t>>& list) {
    std::vector<Row> rows;
    // Barcodes count up from "1" in list order, so the second pupil given is "2". A form id of 0
    // means that no form is entered for the pupil.
    int n = 0;
    for (const auto& [name, form] : list)
      rows.push_back({{"BARCODE", Usual(std::to_string(++n))}, {"ZUNAME_S", Usual(name)}, {"VORNAME_S", Usual("Kim")},
                      {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(int64_t(101))}, {"ID_FORM", Usual(form)},
                      {"NOTE03", Usual("2")}, {"NOTE04", Usual("3")}});
    pupils(rows);
  }
  // The class name carries trailing blanks. All five eindruck flags are on for kind 2 and off for
  // the others; a test that needs a single flag overwrites the vector.
  ReportCardChoice choice(int art) {
    ReportCardChoice c;
    c.art = art;
    c.klasse = "10/1          ";
    c.klassenId = 101;
    c.formular = "A.crd";
    c.eindruck = std::vector<bool>(5, art == 2);
    return c;
  }
  // One entry for each printed record that carries the surname variable. An empty surname stays in
  // as "", so the length still tells how many pupils were printed.
  std::vector<std::string> printedNames() {
    std::vector<std::string> out;
    for (const auto& p : job().printed())
      for (const Declared& d : p.variables)
        if (d.name == QStringLiteral("Schuelerdaten.ZUNAME_S")) out.push_back(d.value.toStdString());
    return out;
  }
  // The start window is not registered here, so each attempt to open it leaves this line in the
  // registry's log. The count runs on through a test; a loop has to compare it with the value
  // before its pass.
  int startWindows() {
    int n = 0;
    for (const std::string& line : CommandRegistry::instance().logLines()) n += line == "Startfenster DLGSTART ist nicht registriert";
    return n;
  }
  int starts() { return opCount("startPrint"); }
  // Dialogs are also in shown() but are left out here. The list grows over the whole test, each
  // entry as "caption: text".
  std::vector<std::string> boxTexts() {
    std::vector<std::string> out;
    for (const auto& b : boxes().shown())
      if (b.kind == platform::gui::ShownKind::MessageBox) out.push_back(b.caption.toStdString() + ": " + b.text.toStdString());
    return out;
  }
};

// Of five pupils two have form 0, which gives the notice about 2 pupils; the other three spread
// over forms 3 and 7, which brings up the chooser. Choosing form 7 leaves only Bach, although the
// choice passed in names "A.crd".
TEST_F(CardCommand, SeveralFormsAreChosenAndOnlyThePupilsOfTheChosenFormPrintWithItsFont) {
  classPupils({{"Abel", 3}, {"Bach", 7}, {"Cramer", 3}, {"Dorn", 0}, {"Ernst", 0}});
  job().clearLog();
  boxes().reply(BOXREPLYOKAY);
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& choice = dynamic_cast<DLGMULTIFORMULAR&>(d);
    EXPECT_EQ(choice.LBFORMULARE().listWidget()->count(), 2) << "forms 3 and 7, no form 0";
    EXPECT_TRUE(saveScreenshot(choice.dialog(), "printing_formularwahl_klasse"));
    // The list counts from 1, so item 2 is form 7 with "B.crd".
    choice.LBFORMULARE().SELECTITEM(2);
    choice.oDCPSHOK().CLICK();
  });
  printReportCards(shell(), choice(1));
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Bitte nachtragen: Bei 2 Schülern ist noch kein Zeugnisformular eingetragen."}));
  EXPECT_EQ(starts(), 1);
  EXPECT_NE(job().log().toStdString().find(dir("001/Formulare") + "B.crd"), std::string::npos);
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Bach"}));
  EXPECT_EQ(variable("Sonstiges.Fontname"), "Verdana") << "the chosen form's, not the last one looked up";
  EXPECT_EQ(variable("Sonstiges.Ausdruck"), "2");
  // The stored grade "2" is printed as its word.
  EXPECT_EQ(variable("Noten.D"), "gut");
  // [TEMP] for outside tools describes the chosen form too.
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Fontname"), "Verdana");
  EXPECT_EQ(startWindows(), 1);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(CardCommand, ADismissedFormChoiceIsACancel) {
  classPupils({{"Abel", 3}, {"Bach", 7}});
  // The first pass presses the cancel button, the second closes the dialog as its close box would;
  // both have to end the same way.
  for (bool closeBox : {false, true}) {
    job().clearLog();
    boxes().dialog([closeBox](DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGMULTIFORMULAR&>(d);
      if (closeBox) {
        choice.onReject();
      } else {
        choice.oDCPSHCANCEL().CLICK();
      }
    });
    printReportCards(shell(), choice(1));
    EXPECT_EQ(starts(), 0) << closeBox;
  }
  EXPECT_EQ(startWindows(), 0) << "the command ends without the start window";
}

TEST_F(CardCommand, TheRefusalsStopBeforeAnythingIsBuilt) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int64_t>> pupils;
    int64_t classId;
    const char* zeugnisdatum;
    // The beginnings of the expected boxes, in order; the rest of a longer text is not compared.
    std::vector<std::string> boxes;
    // How many times this case alone asks for the start window: 1 for the first two refusals, 0
    // for the last two.
    int startWindows;
  };
  const Case cases[] = {
      {"no pupil has a form", {{"Abel", 0}, {"Bach", 0}}, 101, "20.07.2024",
       {"Bitte nachtragen: Bei 2 Schülern ist noch kein Zeugnisformular eingetragen."}, 1},
      {"class id 0", {{"Abel", 3}}, 0, "20.07.2024",
       {"Bitte beachten: Die gewählte Klasse hat die ID Null. Das darf nicht sein."}, 1},
      {"learning-development form", {{"Abel", 9}}, 101, "20.07.2024",
       {"Info: Lernentwicklungsberichte können nur aus dem Eingabefenster heraus ausgedruckt werden."}, 0},
      {"no report date", {{"Abel", 3}}, 101, "",
       {"Hinweis: Folgende Vorgaben fehlen für den Zeugnisdruck:"}, 0},
  };
  for (const Case& c : cases) {
    classPupils(c.pupils);
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeugnisdatum", c.zeugnisdatum));
    const int windowsBefore = startWindows();
    job().clearLog();
    // This counts shown windows of every kind, while boxTexts lists message boxes only. Both agree
    // as long as no case opens a dialog.
    const size_t before = boxes().shown().size();
    for (size_t i = 0; i < c.boxes.size(); ++i) boxes().reply(BOXREPLYOKAY);
    ReportCardChoice k = choice(1);
    k.klassenId = static_cast<double>(c.classId);
    printReportCards(shell(), k);
    std::vector<std::string> shown = boxTexts();
    // Drops the boxes of earlier cases, so that index 0 is the first box of this one.
    shown.erase(shown.begin(), shown.begin() + static_cast<long>(std::min(before, shown.size())));
    ASSERT_EQ(shown.size(), c.boxes.size()) << c.what;
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].substr(0, c.boxes[i].size()), c.boxes[i]) << c.what;
    EXPECT_EQ(starts(), 0) << c.what;
    // The class's print table must not exist after any refusal. No earlier case may build it
    // either, since nothing deletes it between passes.
    EXPECT_FALSE(std::filesystem::exists(data("10_1.dbf"))) << c.what;
    EXPECT_EQ(startWindows() - windowsBefore, c.startWindows) << c.what;
  }
}

TEST_F(CardCommand, ABlankReportPrintsEveryPupilOfTheFormWithoutDataOrGrades) {
  classPupils({{"Abel", 3}, {"Bach", 3}});
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeugnisdatum", ""));  // no settings check for kind 3
  job().clearLog();
  printReportCards(shell(), choice(3));
  EXPECT_EQ(starts(), 1);
  // Two empty names, not an empty list: both pupils get their sheet, with the data left blank.
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(variable("Noten.D"), "");
  EXPECT_EQ(variable("Sonstiges.Schulname_Zeile1"), "");
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "");
  // The print table still holds a row for each pupil with the barcode; only the printed values are
  // blank.
  EXPECT_EQ(texts(data("10_1.dbf"), "BARCODE"), (std::vector<std::string>{"1", "2"}));
  // Kind 2 with the pupil data: names print, grades do not.
  job().clearLog();
  ReportCardChoice k = choice(2);
  // Only the flag at index 3, the pupil data, is on.
  k.eindruck = {false, false, false, true, false};
  printReportCards(shell(), k);
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Bach"}));
  EXPECT_EQ(variable("Noten.D"), "");
  EXPECT_EQ(variable("Kopfnoten.VERHALTEN"), "");
}

TEST_F(CardCommand, TheFormLookUpsOfTheCatalogue) {
  declared("DBFORMULARE", formsTablePath(),
           {{{"ID_FORM", Usual(int64_t(4))}, {"SYSTEM", Usual(true)}, {"VON", Usual(int64_t(5))},
             {"BIS", Usual(int64_t(10))}, {"FONTNAME", Usual("Arial")}, {"FONTSIZE", Usual(9.5)}}});
  EXPECT_TRUE(GETFORMULARSTATUS(4));
  EXPECT_FALSE(GETFORMULARSTATUS(99));
  // The font name comes back at the field's full width: 5 letters and 15 blanks make 20
  // characters.
  EXPECT_EQ(GETFORMULARINFOS(4), (FormInfos{5, 10, std::string("Arial") + std::string(15, ' '), 9.5}));
  // An unknown form id yields the default values rather than an error.
  EXPECT_EQ(GETFORMULARINFOS(99), FormInfos{});
  // Form 4 is still a system form; the same call now answers differently, so the setting is read
  // at each call.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "FreeDesigner", "1"));
  EXPECT_FALSE(GETFORMULARSTATUS(4)) << "free design: every form may be changed";
}

}  // namespace
}  // namespace mv::testing
