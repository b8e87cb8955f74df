// Report form editing "Zeugnisformular bearbeiten" through the shell command ZEUGNISEDIT, and the class
// choice "Neues Zeugnisformular" through ZEUGNISNEU, over real tables with a recording designer: the
// three ways, the proposals from a class's form, the file-name checks, the copy before the row, the
// row of a new form only after the designer saved it, the assignment, and the designer's arguments.
#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "core/shell/shell_menus.h"
#include "entry/window/dlggmszeugnis.h"
#include "forms/dlgeditformular.h"
#include "forms/dlgzeugnisneu.h"
#include "forms/editing_commands.h"
#include "forms/form_catalogue.h"
#include "forms_fixture.h"
#include "platform/os/nocase.h"
#include "tests/core/shell_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Each test scripts a dialog through run() and afterwards compares two records: the lines the
// recording services put into calls, and the rows read back from the real tables. Checks inside
// the scripted part see the dialog while its command is still running; checks after run() see what
// the finished command left behind.
class FormEditing : public FormsTest {
 protected:
  // The work is queued before the dispatch, because the command opens the dialog itself. When
  // run() returns, the steps after the dialog, such as the designer and the row of a new form, are
  // done too, so results that depend on them are checked after it.
  void run(const std::function<void(DLGEDITFORMULAR&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    boxes().dialog([&](DIALOGWINDOW& d) {
      // The cast to a reference throws when the command shows a different window, so a wrong
      // dialog cannot pass unnoticed.
      auto& dlg = dynamic_cast<DLGEDITFORMULAR&>(d);
      work(dlg);
      // Work that merely looks at the dialog leaves it open without a result; cancelling ends it
      // here. After a successful PSHOK the result is set and nothing is cancelled.
      if (dlg.ISVISIBLE() && !dlg.RESULT()) dlg.PSHCANCEL();
    });
    shell.dispatch("ZEUGNISEDIT");
  }
  // The live catalogue row of that file name (any case) as "field=value" texts; "" when none.
  std::string rowOf(const std::string& file) const {
    // The text has the order id, description, file, SCHULART, ID_BILD, VON-BIS, font name, font
    // size. The first match wins. Description, file and font are trimmed, so an empty font leaves
    // two blanks in a row, as in "1-4  0".
    for (const Values& v : readLive(forms())) {
      if (platform::UPPER(platform::ALLTRIM(v.at("DATEINAME").asString())) != platform::UPPER(file)) continue;
      std::ostringstream out;
      out << v.at("ID_FORM").asInteger() << " " << platform::ALLTRIM(v.at("BESCHREIB").asString()) << " "
          << platform::ALLTRIM(v.at("DATEINAME").asString()) << " " << v.at("SCHULART").asString() << " "
          << v.at("ID_BILD").asInteger() << " " << v.at("VON").asInteger() << "-" << v.at("BIS").asInteger() << " "
          << platform::ALLTRIM(v.at("FONTNAME").asString()) << " " << v.at("FONTSIZE").asFloat();
      return out.str();
    }
    return "";
  }
  // The fixture's catalogue starts with 15 rows: six from kFormRows and nine fixed
  // community-school forms. Its highest id is 80004, and the new forms in these tests get 80006.
  size_t rowCount() const { return readLive(forms()).size(); }
  // Needs at least one box shown before, since back() of an empty list is undefined.
  QString lastText() { return boxes().shown().back().text; }
};

TEST_F(FormEditing, AtFirstOnlyTheWaysCountAndEachWayEnablesItsControls) {
  run([&](DLGEDITFORMULAR& d) {
    EXPECT_EQ(d.CAPTION(), "Zeugnisformular bearbeiten");
    EXPECT_EQ(d.EDITART(), 0);
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    EXPECT_TRUE(d.oDCPSHCANCEL().ISENABLED());
    EXPECT_EQ(d.oDCPSHOK().TOOLTIPTEXT(), "Formular-Designer aufrufen");
    EXPECT_EQ(d.CMBKLASSE1().ITEMCOUNT(), 7);
    // Positions count from 1 and follow the order of the class cache, not that of kClassRows,
    // where 10/r stands first.
    EXPECT_EQ(d.CMBKLASSE2().GETITEM(1), "5a   (5a)");
    // The order must match the columns of the table "enabled" below: the three class lists, the
    // two assignment boxes, description, file name, two-column box.
    std::vector<CONTROL*> controls = {&d.CMBKLASSE1(), &d.CMBKLASSE2(), &d.CMBKLASSE3(), &d.CHKZUORD1(),
                                      &d.CHKZUORD2(), &d.SLEBESCHREIBUNG(), &d.SLEDATEI(), &d.CHKSPALTEN()};
    for (CONTROL* c : controls) EXPECT_FALSE(c->ISENABLED());
    screenshot(d, "zeugnisformular_bearbeiten.png");
    // Way 2 leaves the two-column box off because the template's extension decides that. Way 3
    // opens an existing form, so even its name and description cannot be edited.
    const std::map<int, std::vector<bool>> enabled = {{1, {true, false, false, true, false, true, true, true}},
                                                      {2, {false, true, false, false, true, true, true, false}},
                                                      {3, {false, false, true, false, false, false, false, false}}};
    // The empty first entry lets the way number itself, 1 to 3, serve as index.
    RADIOBUTTON* ways[] = {nullptr, &d.RBD1(), &d.RBD2(), &d.RBD3()};
    // Going 2, 1, 3 moves both down and up, so the controls of the way just left must be switched
    // off again, not merely those of the new way switched on.
    for (int way : {2, 1, 3}) {
      ways[way]->CLICK();
      EXPECT_EQ(d.EDITART(), way);
      for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->ISENABLED(), enabled.at(way)[i]) << way << " " << i;
    }
    // Way 1: the button follows the edits and list 1; a class choice empties both edits.
    d.RBD1().CLICK();
    type(d.SLEBESCHREIBUNG(), "Neu");
    type(d.SLEDATEI(), "ABC");
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    // The edits are filled before the class on purpose: the choice empties them. Hence the other
    // way 1 tests choose the class first and type afterwards.
    choose(d.CMBKLASSE1(), 1);
    EXPECT_EQ(d.KLASSENID(), 11);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    type(d.SLEBESCHREIBUNG(), "Neu");
    type(d.SLEDATEI(), "ABC");
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    // Way 2 after way 1: list 2 decides.
    d.RBD2().CLICK();
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
  });
  // No button was pressed and run() cancelled the dialog, so the command must not have built a
  // print table or opened the designer.
  EXPECT_TRUE(calls.empty());
}

TEST_F(FormEditing, WayOneStoresItsRowAndAssignmentOnlyWhenTheDesignerSaved) {
  const size_t before = rowCount();
  run([&](DLGEDITFORMULAR& d) {
    d.RBD1().CLICK();
    choose(d.CMBKLASSE1(), 1);  // 5a
    type(d.SLEBESCHREIBUNG(), "Neu");
    type(d.SLEDATEI(), "ABC");
    // The two-column box makes this a label form: the project gets the extension LBL instead of
    // CRD, and the designer is told "T" for label.
    d.CHKSPALTEN().CLICK();
    d.CHKZUORD1().CLICK();
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.DATEINAME(), "ABC");
    EXPECT_TRUE(d.SPALTEN());
    EXPECT_EQ(d.PROJEKTDATEI(), "ABC.LBL");
    EXPECT_EQ(rowCount(), before);  // nothing yet: the designer comes first
  });
  // The design line reads class name, bound to a class, class id, file, label, way, font, size. A
  // new form in way 1 is handed on unbound and with class id 0, although the print table was built
  // for class 11.
  EXPECT_EQ(calls, (std::vector<std::string>{"create 11", "fill 5a 11 5a", "design 5a F 0 ABC.LBL T 1 Trebuchet MS 10"}));
  // Track 592 and the range 5-5 come from the chosen class: 5a has level 5, so VON and BIS are
  // both 5. Way 2 takes the range from the template instead.
  EXPECT_EQ(rowOf("ABC.LBL"), "80006 Neu ABC.LBL 2 592 5-5 Trebuchet MS 10");
  EXPECT_EQ(classField("ID_FORM")["5a"], "80006");
  EXPECT_EQ(classField("FORMULAR")["5a"], "Neu");
  // Pupil 0000002 belongs to 5a and gets the new form with the class; 0000004 sits in 5b and must
  // stay at 0.
  EXPECT_EQ(pupilForms()["0000002"], 80006);
  EXPECT_EQ(pupilForms()["0000004"], 0);
}

TEST_F(FormEditing, WayOneLeavesNothingWhenTheDesignerDidNotSave) {
  // The project a new label form starts from. Its content matters to the second case below, where
  // the designer leaves exactly the same text.
  writeProject("Vorlage_fuer_2_Spalten.lbl", "Vorlage");
  struct Case { bool label; std::string writes; const char* project; };
  // In the first case the designer writes no file at all. In the second the file exists but still
  // equals the two-column template, which also counts as not saved; the file must then be gone
  // again.
  for (const Case& c : {Case{false, "", "LEER.CRD"}, Case{true, "Vorlage", "LEER.LBL"}}) {
    designerWrites = c.writes;
    calls.clear();
    const size_t before = rowCount();
    run([&](DLGEDITFORMULAR& d) {
      d.RBD1().CLICK();
      choose(d.CMBKLASSE1(), 2);
      type(d.SLEBESCHREIBUNG(), "Leer");
      type(d.SLEDATEI(), "leer");
      if (c.label) d.CHKSPALTEN().CLICK();
      d.CHKZUORD1().CLICK();
      // Queued here although the box appears only after the dialog has closed and the designer has
      // returned; by then the test has no other chance to answer.
      boxes().reply(BOXREPLYOKAY);
      d.PSHOK();
    });
    EXPECT_EQ(lastText(), QString::fromUtf8("Das neue Formular ") + c.project +
                              QString::fromUtf8(" wurde im Designer nicht gespeichert.\r\nEs wurde deshalb nicht in den "
                                                "Formularkatalog aufgenommen."));
    EXPECT_EQ(rowCount(), before) << c.project;
    EXPECT_FALSE(platform::fileExists(std::string_view(forms(c.project)))) << c.project;
    // The assignment was ticked, but without a catalogue row the class must not point to a form
    // id.
    EXPECT_EQ(classField("ID_FORM")["5b"], "0");
  }
}

TEST_F(FormEditing, TypedExtensionsGoAndOnlyBareNewNamesAreTaken) {
  // A project file without a catalogue row. The later entry "MYFORM" differs from it in case and
  // must still be refused, since the names are compared without regard to case.
  writeProject("MyForm.crd");
  const size_t before = rowCount();
  run([&](DLGEDITFORMULAR& d) {
    d.RBD1().CLICK();
    choose(d.CMBKLASSE1(), 1);
    type(d.SLEBESCHREIBUNG(), "Neu");
    // One dialog takes all the names in turn: a refusal leaves RESULT at 0 and the dialog open, so
    // the next name can be typed straight away.
    for (const char* bad : {"..\\x", "a/b", "C:x", "..", "x*y"}) {
      type(d.SLEDATEI(), QString::fromUtf8(bad));
      boxes().reply(BOXREPLYOKAY);
      d.PSHOK();
      EXPECT_EQ(lastText(), QString::fromUtf8("Der Dateiname \"") + bad +
                                QString::fromUtf8("\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Formularverzeichnis, "
                                                  "ohne Ordner, ohne Laufwerk und ohne \"..\"."));
      EXPECT_EQ(boxes().shown().back().caption, "Info");
      EXPECT_EQ(d.RESULT(), 0) << bad;
    }
    type(d.SLEDATEI(), "MYFORM");
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
    EXPECT_EQ(lastText(), QString::fromUtf8("Die Formulardatei MYFORM.CRD existiert bereits und kann nicht überschreiben "
                                            "werden.\r\nÄndern Sie den Dateinamen ab."));
    EXPECT_EQ(d.RESULT(), 0);
    // The typed extension is dropped and the form kind adds its own. "abc.crd" becomes "abc" and
    // then ABC.CRD; without the first step it would be ABC.CRD.CRD, which is ruled out below.
    type(d.SLEDATEI(), "abc.crd");
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.DATEINAME(), "abc");
  });
  EXPECT_EQ(rowCount(), before + 1);
  EXPECT_EQ(rowOf("ABC.CRD"), "80006 Neu ABC.CRD 2 592 5-5 Trebuchet MS 10");
  EXPECT_EQ(rowOf("ABC.CRD.CRD"), "");
}

// Unlike way 1, the row does not wait for a save in the designer: the copied project already
// exists when the designer opens.
TEST_F(FormEditing, WayTwoCopiesTheTemplateFirstAndWritesTheRowWithItsValues) {
  writeProject("A.crd", "Vorlage A");
  designerWrites = "";  // the copy is what the designer opens
  // The class row itself keeps form id 0; the proposals come from the form its pupil carries.
  carry({{"0000004", 101}});  // 5b on "A Jahreszeugnis"
  run([&](DLGEDITFORMULAR& d) {
    d.RBD2().CLICK();
    choose(d.CMBKLASSE2(), 2);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "A_Kopie_1");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "Kopie von A Jahreszeugnis");
    EXPECT_EQ(d.templateValues().VON, 5);
    EXPECT_EQ(d.templateValues().BIS, 10);
    // The text comes back filled with blanks to 20 characters, 5 letters and 15 blanks. The row
    // and the designer's arguments further down show it trimmed.
    EXPECT_EQ(d.templateValues().FONTNAME, "Arial" + std::string(15, ' '));  // untrimmed
    EXPECT_EQ(d.templateValues().FONTSIZE, 10.5);
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    d.CHKZUORD2().CLICK();
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_FALSE(d.SPALTEN());
  });
  EXPECT_EQ(contentOf(forms("A_KOPIE_1.CRD")), "Vorlage A");
  // The range 5-10 and Arial 10.5 are form A's values. Taken from class 5b they would be 5-5, and
  // a new form would get Trebuchet MS.
  EXPECT_EQ(rowOf("A_KOPIE_1.CRD"), "80006 Kopie von A Jahreszeugnis A_KOPIE_1.CRD 2 592 5-10 Arial 10.5");
  EXPECT_EQ(classField("ID_FORM")["5b"], "80006");
  EXPECT_EQ(pupilForms()["0000004"], 80006);
  EXPECT_EQ(calls.back(), "design 5b T 12 A_KOPIE_1.CRD F 2 Arial 10.5");
}

TEST_F(FormEditing, AFailedCopyLeavesNoRowAndALabelTemplateMakesALabelForm) {
  // This form has neither a track nor a font, which shows below what a copy takes from its
  // template and what from the class.
  writeForms({{{{"ID_FORM", Usual(int64_t{400})}, {"BESCHREIB", Usual("Zwei auf einem Blatt")},
                {"DATEINAME", Usual("Zwei.lbl")}, {"VON", Usual(int64_t{1})}, {"BIS", Usual(int64_t{4})}}}});
  writeProject("Zwei.lbl", "Zwei");
  designerWrites = "";
  carry({{"0000004", 103}, {"0000005", 400}});  // 5b on "C veraltet" (no project file), 5c on the label form
  const size_t before = rowCount();
  run([&](DLGEDITFORMULAR& d) {
    d.RBD2().CLICK();
    choose(d.CMBKLASSE2(), 2);
    // The proposal needs only the catalogue row. The missing project file comes to light on
    // confirming, when it has to be copied.
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "C_Kopie_1");
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
    EXPECT_EQ(lastText(), QString::fromUtf8("Die Vorlage C.crd ist im Formularverzeichnis nicht vorhanden."));
    EXPECT_EQ(d.RESULT(), 0);
    EXPECT_EQ(rowCount(), before);
    choose(d.CMBKLASSE2(), 3);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "Zwei_Kopie_1");
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    // The two-column box is disabled in way 2; the template's extension .lbl alone makes the copy
    // a label form.
    EXPECT_TRUE(d.SPALTEN());
  });
  EXPECT_EQ(rowCount(), before + 1);
  // The range 1-4, the empty font and size 0 come from the template; track 9268 can only be that
  // of class 5c, because the template has none.
  EXPECT_EQ(rowOf("ZWEI_KOPIE_1.LBL"), "80006 Kopie von Zwei auf einem Blatt ZWEI_KOPIE_1.LBL 2 9268 1-4  0");
  EXPECT_EQ(contentOf(forms("ZWEI_KOPIE_1.LBL")), "Zwei");
  EXPECT_EQ(calls.back(), "design 5c T 13 ZWEI_KOPIE_1.LBL T 2  0");
}

TEST_F(FormEditing, SeveralFormsAreChosenAndAClassWithoutFormIsRefused) {
  carry({{"0000001", 101}, {"0000002", 102}});  // 5a: A, B, and Berger without a form
  run([&](DLGEDITFORMULAR& d) {
    d.RBD2().CLICK();
    // {2, 0} acts as a cancelled form choice; {1, 2} further down takes the second form offered,
    // 102.
    chooseAnswer = {2, 0};
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE2(), 1);
    EXPECT_EQ(boxes().shown().back().text, QString::fromUtf8("Bei 1 Schülern ist noch kein Zeugnisformular eingetragen."));
    EXPECT_EQ(boxes().shown().back().caption, "Bitte nachtragen");
    // Only forms that pupils carry are offered. Berger without a form is reported in a box and
    // adds no entry.
    EXPECT_EQ(calls.back(), "choose 101:A.crd 102:B.crd");
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");  // cancelled: nothing further
    EXPECT_EQ(d.KLASSENID(), 11);
    chooseAnswer = {1, 2};
    boxes().reply(BOXREPLYOKAY);
    // choose() emits the activation itself, so picking the entry that is already current runs the
    // whole selection again.
    choose(d.CMBKLASSE2(), 1);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "B_Kopie_1");
    EXPECT_EQ(d.FORMID(), 102);
    // 5c: its pupil carries no form.
    boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE2(), 3);
    EXPECT_EQ(lastText(), QString::fromUtf8("Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
                                            "Siehe Menü Daten - Einrichten - Zeugnisformular"));
    EXPECT_EQ(boxes().shown().back().caption, "Info");
    EXPECT_EQ(d.CMBKLASSE2().CURRENTITEMNO(), 0);
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
  });
}

TEST_F(FormEditing, WayThreeEditsOwnFormsDirectlyAndWritesNothing) {
  writeForms({{{{"ID_FORM", Usual(int64_t{400})}, {"BESCHREIB", Usual("Zwei auf einem Blatt")},
                {"DATEINAME", Usual("Zwei.lbl")}}},
              {{{"ID_FORM", Usual(int64_t{401})}, {"BESCHREIB", Usual("Ausgeliefert")}, {"DATEINAME", Usual("S.crd")},
                {"SYSTEM", Usual(true)}}}});
  carry({{"0000004", 400}, {"0000005", 401}});
  const size_t before = rowCount();
  run([&](DLGEDITFORMULAR& d) {
    d.RBD3().CLICK();
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE3(), 3);  // 5c: a delivered form, protected while "FreeDesigner" is 0
    EXPECT_EQ(lastText(), QString::fromUtf8("Es können nur selbst erstellte Formulare DIREKT bearbeitet werden.\r\n"
                                            "Verwenden Sie bitte die Option 2, mit einem vorhanden Formular als "
                                            "Vorlage zu beginnen."));
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");
    // Written while the dialog is open: the next choice of the same class already passes, so the
    // setting is read at the choice and not when the dialog opens.
    iniWriteInt(ini(), "Setup", "FreeDesigner", 1);
    choose(d.CMBKLASSE3(), 3);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "S");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "Ausgeliefert");
    choose(d.CMBKLASSE3(), 2);  // 5b: a label form keeps its extension
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "Zwei.lbl");
    d.PSHOK();
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.DATEINAME(), "Zwei.lbl");
  });
  EXPECT_EQ(rowCount(), before);
  // A class choice looks its form up once and the confirmed start once more: 401 was chosen twice,
  // 400 chosen once and then started. Form 400 has no font, so the designer gets Trebuchet MS 9.
  EXPECT_EQ(calls, (std::vector<std::string>{"formOf 401", "formOf 401", "formOf 400", "formOf 400", "create 12", "fill 5b 12 5b",
                                             "design 5b T 12 Zwei.lbl T 3 Trebuchet MS 9"}));
}

// Way 2 with "das bearbeitete Formular der Klasse zuordnen" while another workstation holds the second
// pupil of the class: the user is told who is held, the class and all its pupils keep their former form,
// the new form is in the catalogue and the designer opens on it. Released, the class takes it whole.
TEST_F(FormEditing, AnAssignmentWithAPupilHeldElsewhereWritesNoneAndNamesHim) {
  writeProject("A.crd", "Vorlage A");
  designerWrites = "";
  carry({{"0000001", 101}, {"0000002", 101}, {"0000003", 101}});  // 5a on "A Jahreszeugnis"
  // A second handle on the same table plays the other workstation; its lock on record 2 keeps the
  // assignment from taking that record.
  platform::DBSERVER other(data("Schueler.dbf"), true);  // the other workstation
  ASSERT_TRUE(other.RLOCK(2));                            // Albers, Anna
  run([&](DLGEDITFORMULAR& d) {
    d.RBD2().CLICK();
    choose(d.CMBKLASSE2(), 1);
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "A_Kopie_1");
    d.CHKZUORD2().CLICK();
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
    EXPECT_EQ(lastText(), QString::fromUtf8("Der Schüler Albers, Anna wird an einem anderen Arbeitsplatz bearbeitet.\r\n"
                                            "Das Formular wurde deshalb keinem Schüler der Klasse zugeordnet. Bitte "
                                            "versuchen Sie es später noch einmal."));
    // The failed assignment does not stop the editing: the copy and its row exist by then, and the
    // dialog ends as confirmed.
    EXPECT_EQ(d.RESULT(), 1);
  });
  EXPECT_EQ(classField("ID_FORM")["5a"], "0");
  // Pupil 0000001 stands before the locked record and still has 101, so nothing may be written
  // until every pupil of the class can be held.
  EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 101}, {"0000002", 101}, {"0000003", 101},
                                                          {"0000004", 0}, {"0000005", 0}}));
  EXPECT_EQ(rowOf("A_KOPIE_1.CRD"), "80006 Kopie von A Jahreszeugnis A_KOPIE_1.CRD 2 592 5-10 Arial 10.5");
  EXPECT_EQ(calls.back(), "design 5a T 11 A_KOPIE_1.CRD F 2 Arial 10.5");
  other.UNLOCK();
  ASSERT_TRUE(assignFormToClass(11, 80006, "Kopie von A Jahreszeugnis"));
  EXPECT_EQ(classField("ID_FORM")["5a"], "80006");
  EXPECT_EQ(pupilForms(), (std::map<std::string, int64_t>{{"0000001", 80006}, {"0000002", 80006}, {"0000003", 80006},
                                                          {"0000004", 0}, {"0000005", 0}}));
}

// Way 3: after a class with its own form, a class whose form is protected empties the edits and the
// start, so that the first class's form cannot be opened on the other class's data.
TEST_F(FormEditing, WayThreeEmptiesTheEditsAndTheStartForAProtectedForm) {
  writeForms({{{{"ID_FORM", Usual(int64_t{400})}, {"BESCHREIB", Usual("Eigenes Zeugnis")}, {"DATEINAME", Usual("Eigen.crd")}}},
              {{{"ID_FORM", Usual(int64_t{401})}, {"BESCHREIB", Usual("Ausgeliefert")}, {"DATEINAME", Usual("S.crd")},
                {"SYSTEM", Usual(true)}}}});
  carry({{"0000004", 400}, {"0000005", 401}});
  run([&](DLGEDITFORMULAR& d) {
    d.RBD3().CLICK();
    choose(d.CMBKLASSE3(), 2);  // 5b: its own form
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "Eigen");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "Eigenes Zeugnis");
    EXPECT_TRUE(d.oDCPSHOK().ISENABLED());
    boxes().reply(BOXREPLYOKAY);
    choose(d.CMBKLASSE3(), 3);  // 5c: a delivered form
    EXPECT_EQ(boxes().shown().back().caption, "Hinweis");
    EXPECT_EQ(d.SLEDATEI().TEXTVALUE(), "");
    EXPECT_EQ(d.SLEBESCHREIBUNG().TEXTVALUE(), "");
    EXPECT_EQ(d.CMBKLASSE3().CURRENTITEMNO(), 0);
    EXPECT_FALSE(d.oDCPSHOK().ISENABLED());
    EXPECT_TRUE(saveScreenshot(d.widget(), "zeugnisformular_bearbeiten_geschuetzt"));
    // Calls the method directly, past the disabled button.
    d.PSHOK();  // even when reached: nothing starts
    EXPECT_EQ(d.RESULT(), 0);
  });
  // The form lookups are recorded too, so calls is not empty here; only entries beginning with
  // "design" would show a start.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("design", 0) == 0; }), 0);
}

TEST_F(FormEditing, TheCommandRefusesClassIdZeroAndAsksForCommunitySchoolClasses) {
  {
    platform::DBSERVER k(data("Klassen.dbf"), false);
    ASSERT_TRUE(k.APPEND());
    k.FIELDPUT("ID_KLASSE", Usual(int64_t{0}));
    k.FIELDPUT("KLASSE", Usual("0x"));
    k.FIELDPUT("ES_KLASSE", Usual("0x"));
    k.FIELDPUT("ART", Usual("2"));
    k.FIELDPUT("STUFE", Usual(int64_t{5}));
  }
  ASSERT_TRUE(HOLEKLASSEN());
  const size_t before = rowCount();
  run([&](DLGEDITFORMULAR& d) {
    d.RBD1().CLICK();
    // The added class has level 5 and comes ahead of 5a, so position 1 is now the class with id 0.
    choose(d.CMBKLASSE1(), 1);
    EXPECT_EQ(d.KLASSENID(), 0);
    type(d.SLEBESCHREIBUNG(), "Null");
    type(d.SLEDATEI(), "Null");
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
  });
  EXPECT_EQ(lastText(), QString::fromUtf8("Die gewählte Klasse hat die ID Null. Das darf nicht sein."));
  EXPECT_EQ(boxes().shown().back().caption, "Bitte beachten");
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(rowCount(), before);

  carry({{"0000001", 200}});
  {
    platform::DBSERVER p(data("Schueler.dbf"), true);
    p.GOTO(1);
    p.FIELDPUT("ID_KLASSE", Usual(int64_t{21}));  // Muster moves to 9g
  }
  // Answer 1 builds the ordinary print table, answer 2 the "_gms" one. The designer's arguments
  // are the same for both.
  for (int answer : {1, 2}) {
    gmsAnswer = answer;
    calls.clear();
    run([&](DLGEDITFORMULAR& d) {
      d.RBD3().CLICK();
      // Position 7 instead of 6, because the class "0x" added above moved the others down by one.
      choose(d.CMBKLASSE3(), 7);  // 9g
      d.PSHOK();
    });
    const std::string kind = answer == 1 ? "" : "_gms";
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 200", "formOf 200", "gmskind", "create" + kind + " 21",
                                               "fill" + kind + " 9g 21 9g", "design 9g T 21 G.crd F 3 Arial 10.5"}));
  }
}

// The same question through the window class DLGGMSZEUGNIS as this folder registers it: the option
// the user presses decides, whether "OK" or the close box ends the dialog.
TEST_F(FormEditing, ACommunitySchoolClassIsAskedThroughTheRegisteredReportKindDialog) {
  // The recorders are copied first, then the reset brings back the registered services and the
  // real question is taken from them. Afterwards the recorders return with that one exchanged, so
  // the designer and print tables stay recorded.
  const FormServices recording = formServices();
  resetFormServices();
  const auto question = formServices().communitySchoolKind;
  formServices() = recording;
  formServices().communitySchoolKind = question;
  carry({{"0000001", 200}});
  {
    platform::DBSERVER p(data("Schueler.dbf"), true);
    p.GOTO(1);
    p.FIELDPUT("ID_KLASSE", Usual(int64_t{21}));  // Muster moves to 9g
  }
  struct Case {
    bool second;    // the user presses "Notenzeugnis"
    bool closeBox;  // and ends with the close box instead of "OK"
    const char* kind;
  };
  const Case cases[] = {{false, false, ""}, {true, false, "_gms"}, {true, true, "_gms"}, {false, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second ? "second" : "first") + (c.closeBox ? ", close box" : ", OK"));
    calls.clear();
    int asked = 0;
    run([&](DLGEDITFORMULAR& d) {
      d.RBD3().CLICK();
      choose(d.CMBKLASSE3(), d.CMBKLASSE3().FINDITEM("9g   (9g)"));
      // Queued inside the outer dialog's work, because the question appears only after PSHOK has
      // confirmed that dialog.
      boxes().dialog([&](DIALOGWINDOW& w) {
        auto& kind = dynamic_cast<DLGGMSZEUGNIS&>(w);
        ++asked;
        EXPECT_EQ(kind.CAPTION(), "Zeugniswahl");
        EXPECT_TRUE(kind.RBLEB().PRESSED());
        if (c.second) kind.RBNOTEN().CLICK();
        if (c.closeBox) kind.CLOSE();
        else kind.oDCPSHOK().CLICK();
      });
      d.PSHOK();
    });
    // Proves that the handler ran; otherwise its checks would be skipped silently.
    EXPECT_EQ(asked, 1);
    const std::string kind = c.kind;
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 200", "formOf 200", "create" + kind + " 21",
                                               "fill" + kind + " 9g 21 9g", "design 9g T 21 G.crd F 3 Arial 10.5"}));
  }
}

TEST_F(FormEditing, NewFormClassChoiceGivesTheLastClassAndTheCommandRefusesNone) {
  // Unlike run(), this helper does not cancel a dialog left open, so each piece of work has to end
  // it with PSHOK or PSHCANCEL.
  auto runNew = [&](const std::function<void(DLGZEUGNISNEU&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    boxes().dialog([&](DIALOGWINDOW& d) { work(dynamic_cast<DLGZEUGNISNEU&>(d)); });
    shell.dispatch("ZEUGNISNEU");
  };
  runNew([&](DLGZEUGNISNEU& d) {
    EXPECT_EQ(d.CAPTION(), "Neues Zeugnisformular");
    EXPECT_EQ(d.LBKLASSEN().ITEMCOUNT(), 7);
    EXPECT_EQ(d.LBKLASSEN().GETITEM(4), "10/r   (10/r)");
    screenshot(d, "neues_zeugnisformular.png");
    d.RBA5().CLICK();
    boxes().reply(BOXREPLYOKAY);
    d.PSHOK();
    // The dialog itself accepts a confirmation without a class and hands on 0; it is the command
    // that refuses it.
    EXPECT_EQ(d.RESULT(), 1);
    EXPECT_EQ(d.ERGEBNIS(), 0);
  });
  EXPECT_EQ(lastText(), QString::fromUtf8("Die gewählte Klasse hat die ID Null. Das darf nicht sein."));
  EXPECT_TRUE(calls.empty());
  runNew([&](DLGZEUGNISNEU& d) {
    // Rows of the list widget count from 0, unlike the positions of GETITEM. Each selection
    // replaces the result, so the last one, 13, is what the command uses.
    d.LBKLASSEN().listWidget()->setCurrentRow(0);
    EXPECT_EQ(d.ERGEBNIS(), 11);
    d.LBKLASSEN().listWidget()->setCurrentRow(2);  // the third cached class: 5c
    EXPECT_EQ(d.ERGEBNIS(), 13);
    d.PSHOK();
  });
  // The file name is empty, hence the two blanks after "F 0". The recording designer therefore
  // writes no project either.
  EXPECT_EQ(calls, (std::vector<std::string>{"create 13", "fill 5c 13 5c", "design 5c F 0  F 0 Trebuchet MS 9"}));
  runNew([&](DLGZEUGNISNEU& d) {
    d.LBKLASSEN().listWidget()->setCurrentRow(0);
    d.PSHCANCEL();
  });
  // Still the three lines of the run before: calls was not cleared, and cancelling added none.
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(FormEditing, TheMenuItemsReachTheFormCommands) {
  const auto events = shellMenuEvents(ShellMode::Admin);
  for (const char* e : {"ZEUGNISEDIT", "ZEUGNISVERWALTEN", "ZEUGNISNEU"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), std::string(e)), events.end()) << e;
    EXPECT_NE(CommandRegistry::instance().command(platform::Symbol(e)), nullptr) << e;
  }
}

}  // namespace
}  // namespace mv::testing
