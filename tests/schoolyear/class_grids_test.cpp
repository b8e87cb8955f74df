// The class grids of the setup: grade type per class, tracks with the classes for external candidates,
// class teachers. Each is opened through its shell command over the real class table; what the buttons
// and cells write is read back from the table as another workstation sees it.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_grades.h"
#include "platform/gui/bbrowser.h"
#include "schoolyear/dlgklassen_bgang.h"
#include "schoolyear/dlgklassen_lehrer.h"
#include "schoolyear/dlgklassennotenart.h"
#include "class_setup_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

using ClassGrids = ClassSetupTest;

// Collects one column from top to bottom as the grid displays it. Rows count from 0 and columns
// from 1, so column 1 holds the class names. Trimming drops the padding of the fixed-width fields,
// which would otherwise break the comparison with plain literals.
std::vector<std::string> column(BBROWSER& grid, int col) {
  std::vector<std::string> out;
  for (size_t row = 0; row < grid.shownRecords().size(); ++row)
    out.push_back(grid.cellText(static_cast<int>(row), col).trimmed().toStdString());
  return out;
}

// The look every class grid shares.
void expectClassGridLook(BBROWSER& grid) {
  EXPECT_TRUE(grid.ENABLESELECTOR());
  EXPECT_EQ(grid.CAPTIONHEIGHT(), 30);
  // Rows 0 and 1 must differ in colour, light blue and then white, so the grid needs two rows for
  // this check to mean anything.
  EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
  EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->DATAVIEW().font->FONTNAME(), "Arial");
}

// The ids behind the rows matter here: 2b is class 11, 9z is 13, 10x is 12 and 5a is 31. Cursor
// moves follow the rows, while the table checks go by id.
TEST_F(ClassGrids, GradeTypeButtonsWriteIntoTheClassUnderTheCursor) {
  keepGeometry();
  WINSHELL shell(ShellMode::Admin);
  // The handler is queued before the command is dispatched and runs while the dialog is open. The
  // dispatch below therefore comes later in the text but starts everything in this block.
  boxes().dialog([&](DIALOGWINDOW& d) {
    // The cast to a reference throws when another dialog type was opened, so a wrongly wired
    // command cannot pass unnoticed.
    auto& dlg = dynamic_cast<DLGKLASSENNOTENART&>(d);
    EXPECT_EQ(d.CAPTION(), "Notenart für einzelne Klassen");
    BBROWSER& grid = dlg.BKLASSEN();
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"2b", "9z", "10x", "5a"})) << "order Art_Stufe";
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Klasse");
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Notenart");
    EXPECT_FALSE(grid.EDITABLE());
    // The second column takes whatever width the first leaves, so that together they fill the data
    // area exactly.
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), grid.DATAAREAWIDTH() - grid.GETOPENCOLUMN(1)->WIDTH());
    expectClassGridLook(grid);
    screenshot(d, "notenart_fuer_einzelne_klassen.png");

    // The cursor starts on the first row, so this press must reach class 11. The result is checked
    // three ways: the stored text, the short code GETNOTENTYP derives from it, and the cell on
    // screen.
    dlg.oDCPSHPUNKTE().CLICK();  // 2b
    EXPECT_EQ(classText(11, "NOTENTYP"), "Punkte (G)");
    EXPECT_EQ(GETNOTENTYP(11), "P") << "the grades of points are offered for the class";
    EXPECT_EQ(grid.cellText(0, 2).trimmed(), "Punkte (G)");
    grid.SKIP(1);  // 9z
    // Pressed twice on purpose: repeating the same choice must leave the value as it is. Stored
    // and shown text differ for this type, "Infonoten" in the table and "Info-Noten" in the grid.
    dlg.oDCPSHINFO().CLICK();
    dlg.oDCPSHINFO().CLICK();
    EXPECT_EQ(classText(13, "NOTENTYP"), "Infonoten");
    EXPECT_EQ(grid.cellText(1, 2).trimmed(), "Info-Noten") << "named as its button";
    dlg.oDCPSHGANZE().CLICK();
    EXPECT_EQ(classText(13, "NOTENTYP"), "Ganze Noten");
    EXPECT_EQ(classText(11, "NOTENTYP"), "Punkte (G)") << "the other classes keep theirs";
    EXPECT_EQ(classText(12, "NOTENTYP"), "");

    // A class another workstation holds: the press says so and changes nothing.
    lockElsewhere(classes(), "ID_KLASSE", Usual(int64_t{13}));
    // The answer has to be queued before the press, because the notice box opens inside CLICK.
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHPUNKTE().CLICK();
    releaseOthers();
    EXPECT_EQ(classText(13, "NOTENTYP"), "Ganze Noten");
    dlg.oDCPSHOK().CLICK();
  });
  EXPECT_EQ(shell.dispatch("KLASSEN_NOTENART"), DispatchResult::Command);
  // The dialog itself is entry 0 and the notice about the held class entry 1. A count of two also
  // proves that the successful presses raised no box.
  ASSERT_EQ(boxes().shown().size(), 2u);
  EXPECT_EQ(boxes().shown()[1].caption, "Hinweis");
  EXPECT_TRUE(boxes().shown()[1].text.contains("gesperrt")) << boxes().shown()[1].text.toStdString();
  EXPECT_GT(keptWidth("KlassenNotenartFenster"), 0) << "OK keeps the geometry";

  // Reopened: the values set before, in the same order; Escape on the grid closes it as the close box.
  bool closedByEscape = false;
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSENNOTENART&>(d);
    // The values follow the row order, so the second entry is 9z with its last accepted value. The
    // refused press for points left no trace, and the two untouched classes are still empty.
    EXPECT_EQ(column(dlg.BKLASSEN(), 2), (std::vector<std::string>{"Punkte (G)", "Ganze Noten", "", ""}));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the grid's own widget and not to the dialog, which tests that the grid
    // passes Escape on to its window.
    QApplication::sendEvent(dlg.BKLASSEN().widget(), &esc);
    closedByEscape = !d.isRunning() && d.RESULT() == 0;
    // If Escape did not work, the dialog is closed here by hand, so the failure shows up in the
    // expectation after the dispatch.
    if (d.isRunning()) d.CLOSE();
  });
  shell.dispatch("KLASSEN_NOTENART");
  EXPECT_TRUE(closedByEscape);
}

TEST_F(ClassGrids, WithoutClassesTheButtonsWriteNothing) {
  // The table is replaced by one without records, so both dialogs open with no class under the
  // cursor and a press has nothing to write to.
  fs::remove(classes());
  writeDeclared("DBKLASSEN", classes(), {});
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSENNOTENART&>(d);
    EXPECT_TRUE(dlg.BKLASSEN().shownRecords().empty());
    dlg.oDCPSHPUNKTE().CLICK();
    dlg.oDCPSHOK().CLICK();
  });
  shell.dispatch("KLASSEN_NOTENART");
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSEN_BGANG&>(d);
    dlg.oDCPSHRS().CLICK();
    dlg.oDCPSHOK().CLICK();
  });
  shell.dispatch("KLASSEN_BGANG");
  EXPECT_EQ(recordCount(classes()), 0) << "no record appeared";
  EXPECT_EQ(boxes().shown().size(), 2u) << "the two dialogs, no box";
}

// What one track button must show and write: its control name, its caption, then the values
// expected in BILDGANG, ID_BILD and ART. Caption and stored name are kept apart because they often
// differ, as with "HS/WRS" and "Hauptschule".
struct TrackCase {
  const char* button;
  const char* caption;
  const char* name;
  int64_t id;
  const char* art;
};
// ART is coarser than the track: Hauptschule and Werkrealschule share "2", both Gymnasium forms
// "5" and both Gemeinschaftsschule levels "7". ID_BILD is what tells them apart.
const TrackCase kTrackCases[] = {
    {"PSHGS", "Grundschule", "Grundschule", 590, "1"},
    {"PSHHS", "HS/WRS", "Hauptschule", 592, "2"},
    {"PSHWRS", "Werkrealschule", "Werkrealschule", 9268, "2"},
    {"PSHRS", "Realschule", "Realschule", 594, "3"},
    {"PSHSO", "Förderschule", "Förderschule", 41, "4"},
    {"PSHGY8", "Gymnaisum (8-jährig)", "Gymnasium, 8-jährig", 597, "5"},
    {"PSHGY9", "Gymnaisum (9-jährig)", "Gymnasium, 9-jährig", 596, "5"},
    {"PSHGMS1", "Gemeinschaftsschule Primar", "Gemeinschaftsschule Primarstufe", 9290, "7"},
    {"PSHGMS2", "Gemeinschaftsschule Sekundar", "Gemeinschaftsschule Sekundarstufe", 9291, "7"},
};

TEST_F(ClassGrids, TrackButtonsWriteNameIdAndSchoolType) {
  keepGeometry();
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSEN_BGANG&>(d);
    EXPECT_EQ(d.CAPTION(), "Klassen: Bildungsgang");
    BBROWSER& grid = dlg.BKLASSEN();
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Bildungsgang");
    expectClassGridLook(grid);
    EXPECT_EQ(dlg.oDCPSHHS().TOOLTIPTEXT(), "'alte' Hauptschule bzw. Haupt- mit Werkrealschule");
    EXPECT_EQ(dlg.oDCPSHWRS().TOOLTIPTEXT(), "'neue' Werkrealschule");
    screenshot(d, "klassen_bildungsgang.png");
    // 2b is current; the track changes its place in the order, the class stays current.
    for (const TrackCase& c : kTrackCases) {
      SCOPED_TRACE(c.button);
      // Looked up by name so that one loop can serve all the buttons; the pointer is null if the
      // control is missing or is no push button.
      auto* button = dynamic_cast<PUSHBUTTON*>(d.controlByName(c.button));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->CAPTION(), QString::fromUtf8(c.caption));
      button->CLICK();
      EXPECT_EQ(classText(11, "BILDGANG"), c.name);
      EXPECT_EQ(classField(11, "ID_BILD").asInteger(), c.id);
      EXPECT_EQ(classText(11, "ART"), c.art);
      // The presses run one after another on the same class. If the cursor stayed at the old row
      // position instead of following class 11, the next press would write into a different class.
      EXPECT_EQ(dlg.classes()->ID_KLASSE(), 11);
    }
    dlg.oDCPSHOK().CLICK();
  });
  shell.dispatch("KLASSEN_BGANG");
  EXPECT_EQ(boxes().shown().size(), 1u);
  EXPECT_GT(keptWidth("KlassenBildGangFenster"), 0);
}

TEST_F(ClassGrids, ExternalCandidateClassesComeWithTheirPlaceholderPupil) {
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSEN_BGANG&>(d);
    BBROWSER& grid = dlg.BKLASSEN();
    // Declining takes one answer, since no confirmation follows. The table already holds 5 records
    // although the grid shows four classes, so the count is compared with 5 here and with 7 at the
    // end.
    boxes().reply(BOXREPLYNO);
    dlg.oDCPSHSF_HS().CLICK();
    EXPECT_EQ(recordCount(classes()), 5) << "declined: nothing made";

    // Two answers are needed: yes to the question, then OK to the message that the class was made.
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg.oDCPSHSF_HS().CLICK();
    EXPECT_EQ(dlg.classes()->ID_KLASSE(), 9999998) << "the grid stands on the new class";
    // Rows count from 0, so 4 is the fifth row. The new class has the letter "h" in ART, which
    // sorts behind the digits of the others.
    EXPECT_EQ(grid.currentRow(), 4) << "after the classes with digit codes";
    EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"2b", "9z", "10x", "5a", "SF_HS"}));

    // Its track cannot be changed.
    boxes().reply(BOXREPLYOKAY);
    dlg.oDCPSHRS().CLICK();
    EXPECT_EQ(classText(9999998, "BILDGANG"), "Schulfremde (HS)");

    // One class of a kind; another kind is made.
    boxes().reply(BOXREPLYOKAY);
    // A single answer is queued because the refusal comes at once, without asking first whether
    // the class should be made.
    dlg.oDCPSHSF_HS().CLICK();
    boxes().reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg.oDCPSHSF_RS().CLICK();
    dlg.oDCPSHOK().CLICK();
  });
  shell.dispatch("KLASSEN_BGANG");

  const auto& shown = boxes().shown();
  // In order: 0 the dialog, 1 the declined question, 2 the accepted one, 3 its confirmation, 4 the
  // refused track change, 5 the refused second class, 6 the question for the Realschule and 7 its
  // confirmation.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[1].caption, "Abfrage");
  EXPECT_EQ(shown[1].text.toStdString(),
            "Hiermit können Sie eine Klasse zur Erstellung des Abschluss-Zeugnisses\r\nfür Schulfremde an der "
            "HAUPTSCHULE erstellen.\r\n\r\nWollen Sie eine solche Klasse anlegen?");
  // No is the default, so confirming the box without choosing makes no class.
  EXPECT_EQ(shown[1].defaultButton, BOXREPLYNO);
  EXPECT_EQ(shown[3].caption, "Info");
  EXPECT_EQ(shown[3].text.toStdString(),
            "Es wurde eine Klasse für Schulfremde (HS) angelegt, das zugehörige Zeugnisformular zugeordnet und ein "
            "Schüler in der Klasse angelegt.\r\n\r\nIm Zeugniseingabe-Fenster können Sie nun diesen Schüler "
            "bearbeiten und weitere Schüler dieser Klasse hinzufügen.");
  EXPECT_EQ(shown[4].caption, "Bitte beachten");
  EXPECT_EQ(shown[4].text.toStdString(), "Bei einer Schulfremden-Klasse kann der Bildungsgang nicht geändert werden.");
  EXPECT_EQ(shown[5].caption, "Info");
  EXPECT_EQ(shown[5].text.toStdString(),
            "Es ist bereits eine Klasse für Schulfremde (HS) vorhanden.\r\nEine zweite solche Klasse kann nicht "
            "angelegt werden!");
  EXPECT_EQ(shown[6].text.toStdString(),
            "Hiermit können Sie eine Klasse zur Erstellung des Abschluss-Zeugnisses\r\nfür Schulfremde an der "
            "REALSCHULE erstellen.\r\n\r\nWollen Sie eine solche Klasse anlegen?");

  // The classes as the table holds them.
  struct Want {
    int64_t id;
    const char* name;
    const char* track;
    // These are compared with ID_BILD, ID_BASIS, STUFE and ID_FORM, in this order.
    int64_t trackId, baseId, level, formId;
    const char* art;
    const char* form;
  };
  // Each kind has a fixed id at the top of the range, which lets the test look the classes up
  // directly; the kind "WRS" uses 9999997 in the next test.
  const Want want[] = {
      {9999998, "SF_HS", "Schulfremde (HS)", 36820, 1886, 9, 10091, "h",
       "Abschlusszeugnis Hauptschule Schulfremde, ganze A4 Seite, ab 19/20"},
      {9999999, "SF_RS", "Schulfremde (RS)", 36810, 1890, 10, 10443, "r",
       "Abschlusszeugnis Realschule Schulfremde, ganze A4 Seite, BP2016"},
  };
  for (const Want& w : want) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(classText(w.id, "KLASSE"), w.name);
    EXPECT_EQ(classText(w.id, "ES_KLASSE"), w.name);
    EXPECT_EQ(classText(w.id, "BILDGANG"), w.track);
    EXPECT_EQ(classText(w.id, "NOTENTYP"), "Ganze Noten");
    EXPECT_EQ(classField(w.id, "ID_BILD").asInteger(), w.trackId);
    EXPECT_EQ(classField(w.id, "ID_BASIS").asInteger(), w.baseId);
    EXPECT_EQ(classField(w.id, "STUFE").asInteger(), w.level);
    EXPECT_EQ(classField(w.id, "ID_FORM").asInteger(), w.formId);
    EXPECT_EQ(classText(w.id, "ART"), w.art);
    EXPECT_EQ(classText(w.id, "FORMULAR"), w.form);
    EXPECT_TRUE(classField(w.id, "WAPPEN").asLogic());
    EXPECT_EQ(classText(w.id, "KUERZEL1"), "") << "every other field stays empty";
  }
  // Five records before plus one for each of the two accepted questions; the declined and refused
  // presses added nothing.
  EXPECT_EQ(recordCount(classes()), 7);
  // One placeholder each, numbered after the highest barcode.
  EXPECT_EQ(live(pupils(), "BARCODE"), (std::vector<std::string>{"0000001", "0000002", "0000003", "0000004",
                                                                  "0000005", "0000006"}));
  EXPECT_EQ(live(pupils(), "ZUNAME_S").back(), "Schulfremder_RS");
  EXPECT_EQ(pupilField("0000005", "ID_KLASSE").asInteger(), 9999998);
  EXPECT_EQ(pupilText("0000005", "ZUNAME_S"), "Schulfremder_HS");
  EXPECT_EQ(pupilText("0000005", "VORNAME_S"), "Max");
  EXPECT_EQ(pupilText("0000005", "GESCHLECHT"), "m");
  EXPECT_EQ(pupilText("0000005", "SPRACHE1"), "Englisch");
  // The pupil carries the same form id as its class, 10091 for HS and 10443 for RS.
  EXPECT_EQ(pupilField("0000005", "ID_FORM").asInteger(), 10091);
  EXPECT_EQ(pupilField("0000006", "ID_FORM").asInteger(), 10443);
}

TEST_F(ClassGrids, ExternalClassIsTakenBackWhenItsPupilCannotBeMade) {
  // The pupil table is held exclusively elsewhere: the class must not stay without its pupil.
  DBSERVER exclusive(pupils(), false, false);
  // Without this hold the pupil could be made and the failure path would not be reached, so the
  // test stops here if the table did not open.
  ASSERT_TRUE(exclusive.USED());
  // Called directly, without a dialog, so the outcome and its message can be checked on the
  // returned value.
  const ExternalClassResult made = createExternalClass("WRS");
  EXPECT_EQ(made.outcome, ExternalClassOutcome::Failed);
  EXPECT_FALSE(made.status.message().empty());
  EXPECT_EQ(scanClasses([](const ClassRecord& r) { return r.ID_KLASSE == 9999997; }), std::nullopt);
  // The hold has to end before the check, which then must find no leftover class of this kind in
  // the way.
  exclusive.CLOSE();
  EXPECT_TRUE(CHECKSCHULFREMDE("WRS")) << "it can be made later";
}

TEST_F(ClassGrids, TeacherCellsAreStoredWhenLeftOrWhenTheDialogEnds) {
  keepGeometry();
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGKLASSEN_LEHRER&>(d);
    EXPECT_EQ(d.CAPTION(), "Klassen: Klassenlehrer");
    BBROWSER& grid = dlg.BKLASSEN();
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Klasse");
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Lehrer/in");
    expectClassGridLook(grid);
    screenshot(d, "klassen_klassenlehrer.png");

    grid.CURRENTCOLUMN(1);
    EXPECT_FALSE(grid.EDIT()) << "the class names cannot be changed";
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    grid.EDITCONTROL()->TEXTVALUE("Frau Berger");
    // Closing the cell is enough to store it: the table is read while the dialog is still open.
    ASSERT_TRUE(grid.EDITCLOSE());
    EXPECT_EQ(classText(11, "KUERZEL1"), "Frau Berger");

    grid.SKIP(1);
    ASSERT_TRUE(grid.EDIT());
    // Forty characters are typed and the cell stays open, so OK has to store it and cut it to the
    // 30 expected below.
    grid.EDITCONTROL()->TEXTVALUE(QString(40, 'x'));
    dlg.oDCPSHOK().CLICK();  // the open cell is stored first
  });
  shell.dispatch("KLASSEN_LEHRER");
  EXPECT_EQ(classText(13, "KUERZEL1"), std::string(30, 'x')) << "at most 30 characters";
  EXPECT_GT(keptWidth("KlassenLehrerFenster"), 0);

  // Cleared and closed by the close box: stored as well.
  boxes().dialog([&](DIALOGWINDOW& d) {
    // A new dialog starts on the first row again, so it is 2b whose "Frau Berger" is cleared; the
    // teacher of 9z must survive this.
    BBROWSER& grid = dynamic_cast<DLGKLASSEN_LEHRER&>(d).BKLASSEN();
    grid.CURRENTCOLUMN(2);
    ASSERT_TRUE(grid.EDIT());
    grid.EDITCONTROL()->TEXTVALUE("");
    d.CLOSE();
  });
  shell.dispatch("KLASSEN_LEHRER");
  EXPECT_EQ(classText(11, "KUERZEL1"), "");
  EXPECT_EQ(GETKLASSENLEHRER("9z"), std::string(30, 'x'));
}

// Every command of the class setup has its item under "Bearbeiten" - "Klassen" and opens its window.
TEST_F(ClassGrids, EachCommandHasAMenuItemAndOpensItsWindow) {
  WINSHELL shell(ShellMode::Admin);
  const std::pair<const char*, const char*> commands[] = {
      {"KLASSEN_NOTENART", "Notenart für einzelne Klassen"},
      {"KLASSEN_BGANG", "Klassen: Bildungsgang"},
      {"KLASSEN_LEHRER", "Klassen: Klassenlehrer"},
      {"KLASSEN_SPRACHEN", "Klassenweise Eingabe"},
      {"ZEUGNISDATUM", "Zeugnisdatum festlegen/ändern"},
  };
  for (const auto& [command, caption] : commands) {
    SCOPED_TRACE(command);
    // An id of 0 means that the menu has no item for the command.
    EXPECT_NE(shell.menu().idOf(Symbol(command)), 0);
    boxes().dialog([caption = caption](DIALOGWINDOW& d) {
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8(caption));
      // The handler has to close the window itself so that the dispatch can return and the loop
      // reach the next command.
      d.CLOSE();
    });
    EXPECT_EQ(shell.dispatch(command), DispatchResult::Command);
  }
}

}  // namespace
}  // namespace mv::testing
