// "Lernstandsbericht bearbeiten" through the shell command LERNSTANDSBERICHT over real class, pupil and
// form tables, with the recording report job: the three kinds, the proposals from a class's layout,
// the file-name checks, the copy before the row, the assignment, the designer's project, two processes
// drawing form ids at once, and the menu item.
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <set>

#include "assessment/dlgeditlstbericht.h"
#include "assessment/registration.h"
#include "core/shell/shell_menus.h"
#include "platform/os/nocase.h"
#include "platform/report/recording_job.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"
#include "tests/forms/forms_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::DBSERVER;
using platform::report::RecordingReportJob;

// Drives the layout dialog through run(), which opens a shell with a recording job, plays a test's
// steps inside the dialog that the command brings up, and keeps what the job logged before closing
// it. The job comes from a factory that SetUp swaps in and TearDown swaps back. Tests usually
// prepare catalogue, class and pupil rows, call run(), then read the tables again and compare
// designs_ and fields_, which a new run() refills. Replies to message boxes have to be queued
// before the step that raises the box. The two-process test builds the dialog itself, without
// run().
class LayoutEditing : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    registerAssessmentCommands();
    previous_ = setReportJobFactory([this]() -> std::unique_ptr<platform::report::ReportJob> {
      // Ownership of the job goes to whoever called the factory; recording_ keeps a bare pointer
      // to it for reading the log.
      auto job = std::make_unique<RecordingReportJob>();
      recording_ = job.get();
      return job;
    });
    // The print table the recording builder names for 5a, 5b and 5c: a text and a memo column.
    for (const char* name : {"5a", "5b", "5c"}) {
      const std::string file = data(std::string(name) + ".dbf");
      ASSERT_TRUE(DBSERVER::DBCREATE(file, {{"ZUNAME_S", 'C', 20, 0, ""}, {"BEMERK", 'M', 10, 0, ""}}));
      DBSERVER t(file, true, false);
      // This single record is what the kind 1 test later finds in fields_, as ZUNAME_S with
      // "Muster" and MeinText with "Text".
      ASSERT_TRUE(t.APPEND());
      t.FIELDPUT(1, Usual("Muster"));
      t.FIELDPUT(2, Usual("Text"));
    }
  }
  void TearDown() override {
    // The installed lambda captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    setReportJobFactory(previous_);
    FormsTest::TearDown();
  }

  // Opens and closes a shell of its own, so one test can call it several times. A failed ASSERT in
  // here returns from run() alone: the calling test goes on, with designs_ and fields_ not
  // refilled.
  void run(const std::function<void(DLGEDITLSTBERICHT&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    ASSERT_TRUE(openShellJob(shell));
    // Registered before the dispatch, because the dialog is opened and finished inside that call.
    boxes().dialog([&](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGEDITLSTBERICHT&>(d);
      work(dlg);
      // Steps that end without a successful OK leave RESULT at 0; the dialog is then cancelled
      // here, so a test of refusals can stop after its last check.
      if (dlg.ISVISIBLE() && !dlg.RESULT()) dlg.PSHCANCEL();
    });
    shell.dispatch("LERNSTANDSBERICHT");
    // The log is turned into strings while the shell job is still open: recording_ does not own
    // the job and must not be read after closeShellJob.
    designs_.clear();
    for (const RecordingReportJob::Call& c : recording_->calls())
      if (c.op == "design") designs_.push_back(c.args.join("|").toStdString());
    fields_.clear();
    for (const RecordingReportJob::Call& c : recording_->calls())
      if (c.op == "defineField") fields_.push_back(c.args.join("|").toStdString());
    closeShellJob(shell);
  }
  // Sets the form on the class row alone. The forms its pupils carry stay as they are, which lets
  // a test make the two differ. Records count from 1, and KLASSE is trimmed because a fixed-width
  // field comes back padded.
  void classForm(const char* klasse, int64_t formId) {
    DBSERVER k(data("Klassen.dbf"), true);
    for (int64_t r = 1; r <= k.LASTREC(); ++r) {
      k.GOTO(r);
      if (platform::ALLTRIM(k.FIELDGET("KLASSE").asString()) == klasse) k.FIELDPUT("ID_FORM", Usual(formId));
    }
  }
  // The live catalogue row of that file name as "id description file kind track from-to font size".
  std::string rowOf(const std::string& file) const {
    for (const Values& v : readLive(forms())) {
      // The comparison is exact in case, so a test also proves the spelling stored in the
      // catalogue. No match ends in the empty string.
      if (platform::ALLTRIM(v.at("DATEINAME").asString()) != file) continue;
      std::ostringstream out;
      // A stream prints a float without trailing zeros, so a font size of 10.0 reads "10" in the
      // expected rows.
      out << v.at("ID_FORM").asInteger() << " " << platform::ALLTRIM(v.at("BESCHREIB").asString()) << " "
          << platform::ALLTRIM(v.at("DATEINAME").asString()) << " " << v.at("SCHULART").asString() << " "
          << v.at("ID_BILD").asInteger() << " " << v.at("VON").asInteger() << "-" << v.at("BIS").asInteger() << " "
          << platform::ALLTRIM(v.at("FONTNAME").asString()) << " " << v.at("FONTSIZE").asFloat() << " "
          << (v.at("SYSTEM").asLogic() ? "T" : "F");
      return out.str();
    }
    return "";
  }
  size_t rowCount() const { return readLive(forms()).size(); }
  // Needs at least one box to have been shown, since back() on an empty list is undefined.
  QString lastText() { return boxes().shown().back().text; }
  // Matches an entry of designs_: the joined arguments of a design call without the op name, the
  // project path last.
  std::string design(const std::string& file) const { return "parent|Designer|2|" + forms(file); }
  // The layout rows of "Lernstand" forms the tests add to the catalogue: 300 a list form, 301 a
  // two-up form, 302 a delivered list form.
  void writeLayouts() {
    writeForms({{{{"ID_FORM", Usual(int64_t{300})}, {"BESCHREIB", Usual("Lernstand 5")}, {"DATEINAME", Usual("LEB.lst")},
                  {"VON", Usual(int64_t{5})}, {"BIS", Usual(int64_t{6})}, {"FONTNAME", Usual("Verdana")},
                  {"FONTSIZE", Usual(11.0)}}},
                {{{"ID_FORM", Usual(int64_t{301})}, {"BESCHREIB", Usual("Zwei auf einem Blatt")},
                  {"DATEINAME", Usual("Zwei.lbl")}}},
                {{{"ID_FORM", Usual(int64_t{302})}, {"BESCHREIB", Usual("Ausgeliefert")}, {"DATEINAME", Usual("S.lst")},
                  {"SYSTEM", Usual(true)}}}});
    // Forms 301 and 302 get a row but no project file here, so of the three only 300 can serve as
    // a template to copy.
    writeProject("LEB.lst", "Vorlage LEB");
  }

  // Null until the first job is made, then the job made last; valid as long as that job lives.
  RecordingReportJob* recording_ = nullptr;
  ReportJobFactory previous_;
  std::vector<std::string> designs_;
  std::vector<std::string> fields_;
};

// Walks through the enabling rules in one dialog, without pressing OK. The order of the steps
// matters, since later checks rely on the choices and texts left by earlier ones.
TEST_F(LayoutEditing, AtFirstOnlyTheKindsCountAndEachKindEnablesItsControls) {
  run([&](DLGEDITLSTBERICHT& d) {
    EXPECT_EQ(d.CAPTION(), "Lernstandsbericht bearbeiten");
    EXPECT_EQ(d.EDITART(), 0);
    EXPECT_EQ(d.KLASSENID(), 0);
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    EXPECT_TRUE(d.oDCPSHCANCEL().ISENABLED());
    EXPECT_EQ(d.oDCPSHOK().TOOLTIPTEXT(), "Formular-Designer aufrufen");
    EXPECT_EQ(d.oDCPSHCANCEL().TOOLTIPTEXT(), "Bearbeitung abbrechen");
    EXPECT_EQ(d.RBD2().CAPTION(), "mit einem vorhandenen Lernstandsbericht als Vorlage erstellen");
    EXPECT_EQ(d.CMBKLASSE3().ITEMCOUNT(), 7);
    EXPECT_EQ(d.CMBKLASSE1().GETITEM(1), "5a   (5a)");
    std::vector<CONTROL*> controls = {&d.CMBKLASSE1(), &d.CMBKLASSE2(),      &d.CMBKLASSE3(),
                                      &d.CHKZUORD1(),  &d.CHKZUORD2(),       &d.SLEBESCHREIBUNG(),
                                      &d.SLEDATEI(),   &d.TXTBESCHREIBUNG(), &d.TXTVORLAGE2()};
    for (CONTROL* c : controls) EXPECT_FALSE(c->ISENABLED());
    screenshot(d, "lernstandsbericht_bearbeiten.png");
    // The flags follow the order of controls above: lists 1 to 3, the two check boxes, the two
    // edits, then the two labels. Kind 3, for example, enables list 3 and nothing else.
    const std::map<int, std::vector<bool>> enabled = {
        {1, {true, false, false, true, false, true, true, true, false}},
        {2, {false, true, false, false, true, true, true, true, true}},
        {3, {false, false, true, false, false, false, false, false, false}}};
    // The null entry at index 0 lets the kind number serve as the index.
    RADIOBUTTON* kinds[] = {nullptr, &d.RBD1(), &d.RBD2(), &d.RBD3()};
    // Kind 1 comes last because the steps after the loop work in kind 1. Switching from 2 to 3 to
    // 1 also shows that a change of kind disables what the previous one had enabled.
    for (int kind : {2, 3, 1}) {
      kinds[kind]->CLICK();
      EXPECT_EQ(d.EDITART(), kind);
      for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->ISENABLED(), enabled.at(kind)[i]) << kind << " " << i;
    }
    // Kind 1: the button follows the edits and list 1; a class choice empties both edits.
    type(d.SLEBESCHREIBUNG(), "Neu");
    type(d.SLEDATEI(), "Neu");
    // Both edits are filled, but no class is chosen yet.
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    choose(d.CMBKLASSE1(), 2);
    EXPECT_EQ(d.KLASSENID(), 12);
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "");
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    type(d.SLEBESCHREIBUNG(), "Neu");
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    type(d.SLEDATEI(), "Neu");
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    // Kind 2 after kind 1: list 2 decides, the edits stay; kind 3 leaves the button as it was.
    d.RBD2().CLICK();
    // List 2 has no choice yet, so the filled edits are not enough here. Going back to kind 1
    // enables the button again, because list 1 kept its choice.
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "Neu");
    d.RBD1().CLICK();
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    d.RBD3().CLICK();
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
  });
  // run() cancelled the dialog, so neither the designer nor the print table work was reached.
  EXPECT_TRUE(designs_.empty());
  EXPECT_TRUE(calls.empty());
}

// Follows one successful OK through everything it writes: the catalogue row, the class row, the
// pupils' forms, the print table calls and the designer call.
TEST_F(LayoutEditing, KindOneCataloguesTheLayoutInCapitalsAssignsItAndOpensTheDesignerOnIt) {
  carry({{"0000001", 101}});  // Muster carried another form before
  const size_t before = rowCount();
  run([&](DLGEDITLSTBERICHT& d) {
    d.RBD1().CLICK();
    choose(d.CMBKLASSE1(), 1);  // 5a
    // The blanks around both texts are there to be trimmed: " lernstand5a " gives DATEINAME
    // "lernstand5a", and the project file is that name in capitals plus ".LST".
    type(d.SLEBESCHREIBUNG(), "  Lernstand 5a  ");
    type(d.SLEDATEI(), " lernstand5a ");
    d.CHKZUORD1().CLICK();
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.DATEINAME(), "lernstand5a");
    EXPECT_EQ(d.PROJEKTDATEI(), "LERNSTAND5A.LST");
    // The new id is one above the highest in the catalogue, which the fixture leaves at 80005.
    EXPECT_EQ(d.FORMID(), 80006);
  });
  EXPECT_EQ(rowCount(), before + 1);
  EXPECT_EQ(rowOf("LERNSTAND5A.LST"), "80006 Lernstand 5a LERNSTAND5A.LST 2 592 5-5 Trebuchet MS 10 F");
  EXPECT_EQ(classField("ID_FORM")["5a"], "80006");
  EXPECT_EQ(classField("FORMULAR")["5a"], "Lernstand 5a");
  // All three pupils of 5a get the new form, including the one that carried 101. The pupils of 5b
  // and 5c stay without one.
  EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{
                              {"0000001", 80006}, {"0000002", 80006}, {"0000003", 80006}, {"0000004", 0}, {"0000005", 0}}));
  EXPECT_EQ(calls, (std::vector<std::string>{"create 11", "fill 5a 11 5a"}));
  EXPECT_EQ(designs_, (std::vector<std::string>{design("LERNSTAND5A.LST")}));
  // The memo column BEMERK reaches the designer under the name MeinText, not under its own.
  EXPECT_EQ(fields_, (std::vector<std::string>{"ZUNAME_S|Muster|0x10000000", "MeinText|Text|0x10000000"}));
  EXPECT_EQ(DBSERVER::openCount(), 0u);
}

// Both kinds go through the same refusals in one open dialog each, then through a name of exactly
// the allowed length.
TEST_F(LayoutEditing, OnlyBareShortNewNamesAreTakenInEitherKind) {
  writeLayouts();
  writeProject("MyLayout.lst");
  carry({{"0000004", 300}});  // 5b on the list form
  const size_t before = rowCount();
  const QString refused = QString::fromUtf8("\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Formularverzeichnis, "
                                            "ohne Ordner, ohne Laufwerk und ohne \"..\".");
  struct Case {
    const char* typed;
    QString message;
  };
  // One character over the limit of 46. The string has to outlive cases, which holds a pointer
  // into it.
  const std::string longName(47, 'x');
  const std::vector<Case> cases = {
      {"..\\x", QString::fromUtf8("Der Dateiname \"..\\x") + refused},
      {"a/b", QString::fromUtf8("Der Dateiname \"a/b") + refused},
      {"C:x", QString::fromUtf8("Der Dateiname \"C:x") + refused},
      {longName.c_str(), QString::fromUtf8("Der Dateiname \"") + QString::fromStdString(longName) +
                             QString::fromUtf8("\" ist zu lang.\r\nErlaubt sind höchstens 46 Zeichen.")},
  };
  for (int kind : {1, 2}) {
    run([&](DLGEDITLSTBERICHT& d) {
      (kind == 1 ? d.RBD1() : d.RBD2()).CLICK();
      choose(kind == 1 ? d.CMBKLASSE1() : d.CMBKLASSE2(), 2);
      // Typed after the class is chosen, because choosing a class changes the edits.
      type(d.SLEBESCHREIBUNG(), "Neu");
      for (const Case& c : cases) {
        type(d.SLEDATEI(), QString::fromUtf8(c.typed));
        boxes().reply(BOXREPLYOKAY);
        d.PSHOK();
        EXPECT_EQ(lastText(), c.message) << kind;
        EXPECT_EQ(boxes().shown().back().caption, "Info");
        // A refusal leaves RESULT at 0 and the dialog usable, so the next name can be tried in the
        // same run.
        EXPECT_EQ(d.RESULT(), 0) << c.typed;
      }
      // "MyLayout.lst" on disk blocks "MYLAYOUT" in any case; the two kinds break the text differently.
      type(d.SLEDATEI(), "MYLAYOUT");
      boxes().reply(BOXREPLYOKAY);
      d.PSHOK();
      EXPECT_EQ(lastText(), kind == 1 ? QString::fromUtf8("Die Formulardatei MYLAYOUT.LST existiert bereits und kann nicht "
                                                          "überschreiben werden.\r\nÄndern Sie den Dateinamen ab.")
                                      : QString::fromUtf8("Die Formulardatei MYLAYOUT.LST existiert bereits\r\nund kann nicht "
                                                          "überschreiben werden.\r\n\r\nÄndern Sie den Dateinamen ab."));
      EXPECT_EQ(d.RESULT(), 0);
      // 46 characters fit.
      type(d.SLEDATEI(), QString::fromStdString(std::string(46, 'y')));
      d.PSHOK();
      EXPECT_EQ(d.RESULT(), 1);
    });
    // Kind 1 writes a row but no file, as the recording job does not save a project. Kind 2 has
    // already copied its template to that name.
    EXPECT_EQ(platform::fileExists(std::string_view(forms(std::string(46, 'Y') + ".LST"))), kind == 2);
    if (kind == 1) {
      EXPECT_EQ(rowCount(), before + 1);
      // The row of kind 1 made the name taken for kind 2 as well, so it goes.
      DBSERVER t(forms(), true);
      // The row was appended by the run just finished, so it is the last record.
      t.GOTO(t.LASTREC());
      ASSERT_TRUE(t.DELETE());
    }
  }
  // The refused name left the existing project as it was, in its own spelling.
  EXPECT_EQ(contentOf(forms("MyLayout.lst")), "Projekt");
}

// The first OK fails on a missing template and the second succeeds in the same dialog, so the row
// count shows that exactly one of them reached the catalogue.
TEST_F(LayoutEditing, KindTwoCopiesTheTemplateFirstAndAFailedCopyLeavesNoRow) {
  writeLayouts();
  carry({{"0000004", 300}, {"0000005", 103}});  // 5b on the list form, 5c on "C veraltet" (no file)
  const size_t before = rowCount();
  run([&](DLGEDITLSTBERICHT& d) {
    d.RBD2().CLICK();
    choose(d.CMBKLASSE2(), 3);  // 5c: its template file is missing
    // The proposal drops ".crd" from "C.crd" before adding "_Kopie_1", whereas a list project
    // keeps its extension, as the next choice shows.
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "C_Kopie_1");
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
    EXPECT_EQ(lastText(), QString::fromUtf8("Die Vorlage C.crd ist im Formularverzeichnis nicht vorhanden."));
    EXPECT_EQ(d.RESULT(), 0);
    EXPECT_EQ(rowCount(), before);
    choose(d.CMBKLASSE2(), 2);  // 5b: a list project keeps ".lst" before "_Kopie_1"
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "LEB.lst_Kopie_1");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "Kopie von Lernstand 5");
    // VON and BIS come from the template's row, 5 to 6, and not from the chosen class.
    EXPECT_EQ(d.templateValues().VON, 5);
    EXPECT_EQ(d.templateValues().BIS, 6);
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    d.CHKZUORD2().CLICK();
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.KLASSENID(), 12);
  });
  EXPECT_EQ(rowCount(), before + 1);
  // The proposed "LEB.lst_Kopie_1" goes through the same capitals and ".LST" as a typed name,
  // which gives the double extension. The content proves the copy.
  EXPECT_EQ(contentOf(forms("LEB.LST_KOPIE_1.LST")), "Vorlage LEB");
  // Range and font are the template's, 5-6 and Verdana 11, where a kind 1 layout for 5a gets 5-5
  // and Trebuchet MS 10.
  EXPECT_EQ(rowOf("LEB.LST_KOPIE_1.LST"), "80006 Kopie von Lernstand 5 LEB.LST_KOPIE_1.LST 2 592 5-6 Verdana 11 F");
  EXPECT_EQ(classField("ID_FORM")["5b"], "80006");
  // Kind 2 stores the description with ".lst" in the class row; kind 1 stores it bare.
  EXPECT_EQ(classField("FORMULAR")["5b"], "Kopie von Lernstand 5.lst");
  EXPECT_EQ(pupilForms()["0000004"], 80006);
  EXPECT_EQ(pupilForms()["0000005"], 103);
  EXPECT_EQ(designs_, (std::vector<std::string>{design("LEB.LST_KOPIE_1.LST")}));
}

// Class 5b is set up so that its pupils carry 301 while the class row names 300. The edits then
// show the first and the designer opens the second.
TEST_F(LayoutEditing, KindThreeOpensTheClassLayoutAndRefusesDeliveredOnes) {
  writeLayouts();
  carry({{"0000004", 301}, {"0000005", 302}});
  classForm("5b", 300);  // the designer opens the class's own form
  const size_t before = rowCount();
  run([&](DLGEDITLSTBERICHT& d) {
    d.RBD3().CLICK();
    // Queued before the choice, because the refusal comes while the class is being chosen and not
    // at OK.
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE3(), 3);  // 5c: a delivered form while "FreeDesigner" is 0
    EXPECT_EQ(lastText(), QString::fromUtf8("Es können nur selbst erstellte Formulare DIREKT bearbeitet werden.\r\n"
                                            "Verwenden Sie bitte die Option 2, mit einem vorhanden Formular als "
                                            "Vorlage zu beginnen."));
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");
    choose(d.CMBKLASSE3(), 2);  // 5b: its pupils' two-up form keeps ".lbl"
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "Zwei.lbl");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "Zwei auf einem Blatt");
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.EDITART(), 3);
  });
  EXPECT_EQ(rowCount(), before);
  // The project is opened under its catalogue spelling; kind 3 neither turns it into capitals nor
  // adds a row.
  EXPECT_EQ(designs_, (std::vector<std::string>{design("LEB.lst")}));
}

TEST_F(LayoutEditing, SeveralFormsAreChosenAndAClassWithoutFormIsRefused) {
  carry({{"0000001", 101}, {"0000002", 102}});  // 5a: A, B, and Berger without a form
  run([&](DLGEDITLSTBERICHT& d) {
    d.RBD2().CLICK();
    // The first value is how the form choice ends, 2 for cancel and 1 for accept; the second is
    // the position in the list offered. So {1, 2} further down picks 102.
    chooseAnswer = {2, 0};
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE2(), 1);
    EXPECT_EQ(calls.back(), "choose 101:A.crd 102:B.crd");
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");  // cancelled: nothing else, but the class is taken
    EXPECT_EQ(d.KLASSENID(), 11);
    EXPECT_EQ(d.FORMID(), 0);
    chooseAnswer = {1, 2};
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE2(), 1);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "B_Kopie_1");
    EXPECT_EQ(d.FORMID(), 102);
    boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE2(), 3);  // 5c: its pupil carries no form
    EXPECT_EQ(lastText(), QString::fromUtf8("Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
                                            "Siehe Menü Daten - Einrichten - Zeugnisformular"));
    // The refused class is taken back out of the list, and without a choice the button is off
    // again.
    EXPECT_EQ(d.CMBKLASSE2().CURRENTITEMNO(), 0);
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
  });
}

TEST_F(LayoutEditing, ClassIdZeroIsRefusedAndAnEmptyCatalogueGivesIdOne) {
  // With no rows there is no highest id to count from, so the next id has to start at 1.
  writeDeclared("DBFORMULARE", forms(), {});
  {
    DBSERVER k(data("Klassen.dbf"), false);
    ASSERT_TRUE(k.APPEND());
    k.FIELDPUT("ID_KLASSE", Usual(int64_t{0}));
    k.FIELDPUT("KLASSE", Usual("0x"));
    k.FIELDPUT("ES_KLASSE", Usual("0x"));
    k.FIELDPUT("ART", Usual("2"));
  }
  // The class list is read again after the new row is written and its table closed; the dialog
  // would not offer "0x" otherwise.
  ASSERT_TRUE(HOLEKLASSEN());
  run([&](DLGEDITLSTBERICHT& d) {
    d.RBD1().CLICK();
    // The added class "0x" comes first in the list, so position 1 is no longer 5a.
    choose(d.CMBKLASSE1(), 1);
    EXPECT_EQ(d.KLASSENID(), 0);
    type(d.SLEBESCHREIBUNG(), "Null");
    type(d.SLEDATEI(), "Null");
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
  });
  EXPECT_EQ(lastText(), QString::fromUtf8("Die gewählte Klasse hat die ID Null. Das darf nicht sein."));
  EXPECT_EQ(boxes().shown().back().caption, "Bitte beachten");
  // The refusal comes after the catalogue row is written but before the print table and the
  // designer, so the row stays.
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(designs_.empty());
  // The row of that OK was the catalogue's first.
  EXPECT_EQ(rowOf("NULL.LST"), "1 Null NULL.LST 2 0 0-0 Trebuchet MS 10 F");
}

// Two children catalogue six layouts each against the same tables. The parent waits for both and
// checks that no id was given twice and none was skipped.
TEST_F(LayoutEditing, TwoProcessesMakingLayoutsAtOnceGetDifferentIds) {
  constexpr int kEach = 6;
  // Installed before the fork so that both children inherit it: a failure is answered with Fail
  // instead of waiting for a reply.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  const size_t before = rowCount();
  pid_t pids[2];
  for (int who = 0; who < 2; ++who) {
    pids[who] = fork();
    if (pids[who] == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        DLGEDITLSTBERICHT d(nullptr);
        d.RBD1().CLICK();
        choose(d.CMBKLASSE1(), 1);
        d.SLEBESCHREIBUNG().TEXTVALUE(QString::fromStdString("Prozess " + std::to_string(who)));
        // The names run from P0_0 to P1_5, all different, so no OK can be refused for a name
        // already taken.
        d.SLEDATEI().TEXTVALUE(QString::fromStdString("P" + std::to_string(who) + "_" + std::to_string(i)));
        d.PSHOK();
        if (d.RESULT() != 1) ++failed;
      }
      // _exit ends the child without running the fixture's TearDown or the remaining tests. The
      // count of failures is at most 6 and fits an exit status.
      _exit(failed);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    // False when a child was ended by a signal, in which case its exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::set<int64_t> ids;
  for (const Values& v : readLive(forms())) ids.insert(v.at("ID_FORM").asInteger());
  EXPECT_EQ(rowCount(), before + 2 * kEach);
  // The set drops duplicates, so equal sizes mean that every row has an id of its own.
  EXPECT_EQ(ids.size(), rowCount());
  // Twelve new rows above 80005 end at 80017 when the ids have no gaps.
  EXPECT_EQ(*ids.rbegin(), 80005 + 2 * kEach);
}

TEST_F(LayoutEditing, TheMenuItemUnderFormsSendsTheCommand) {
  const auto events = shellMenuEvents(ShellMode::Admin);
  // The first check covers the menu that sends the command, the second the registration that
  // answers it. Either could be lost without the other.
  EXPECT_NE(std::find(events.begin(), events.end(), std::string("LERNSTANDSBERICHT")), events.end());
  EXPECT_NE(CommandRegistry::instance().command(platform::Symbol("LERNSTANDSBERICHT")), nullptr);
}

}  // namespace
}  // namespace mv::testing
