// The rubric maintenance window over the real catalogue, opened from its menu item: the grid (columns,
// record order, colours, no close box), adding, changing and deleting statements through the edit
// dialog, the two-digit check, the number edits, texts cut by the fields, and what renumbering does to
// the ticks stored for a statement.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "assessment/dlgeditbeurteilung.h"
#include "assessment/dtabeurteilung.h"
#include "assessment/dtabeurteilung_text.h"
#include "assessment_fixture.h"
#include "platform/gui/app.h"
#include "platform/gui/testing.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// A catalogue record as read back.
struct Statement {
  // The text members hold values without their padding, and anyCheck is true as soon as one of the
  // record's four check fields is set.
  int64_t bgang;
  std::string rid, rubrik, rang, text;
  bool anyCheck;
  friend bool operator==(const Statement&, const Statement&) = default;
};

// The tests open the window through the menu, as a user does, and compare three views: the grid's
// cells, the dialog's edits and the records read back from the file.
class RubricWindowTest : public AssessmentTest {
 protected:
  void SetUp() override {
    AssessmentTest::SetUp();
    // The records are deliberately not in number order (01/01, 02/01, 01/02), so a grid sorted by
    // number would differ from one in record order.
    addStatement("01", "01", "Arbeitsverhalten", "Arbeitet sorgfältig");
    addStatement("02", "01", "Sozialverhalten", "Hilft anderen");
    addStatement("01", "02", "Arbeitsverhalten", "Arbeitet zügig");
    // The factory hands ownership to its caller and keeps a plain pointer, which is how the tests
    // reach a window that the menu command creates.
    CommandRegistry::instance().registerWindowClass("DTABEURTEILUNG_TEXT", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DTABEURTEILUNG_TEXT>(&owner);
      window_ = w.get();
      return w;
    });
  }

  DTABEURTEILUNG_TEXT& openFromMenu(WINSHELL& shell) {
    shell.SHOW();
    const int id = shell.menu().idOf(Symbol("BEURTEILUNG_VERWALTEN"));
    EXPECT_EQ(id, 4941);
    EXPECT_EQ(shell.menu().CAPTION(id), "Beurteilungs-Sätze");
    // The command runs inside trigger(), so window_ is already set on the next line.
    shell.menu().action(id)->trigger();
    EXPECT_NE(window_, nullptr);
    return *window_;
  }

  // Reads through a table object of its own, so it sees what is in the file and not what the
  // window holds. Deleted records appear just while the platform's hiding of them is switched off.
  std::vector<Statement> catalogue() const {
    std::vector<Statement> out;
    DBBEURTEILUNG_VO t(Usual(cataloguePath()), Usual(true), Usual(true));
    EXPECT_TRUE(t.USED());
    // Order 0 means no index order: the records come in the order they have in the file.
    t.SETORDER(0);
    for (t.GOTOP(); t.USED() && !t.EOF(); t.SKIP())
      out.push_back({t.BGANG_ID(), platform::RTRIM(t.R_ID()), platform::RTRIM(t.RUBRIK()), platform::RTRIM(t.RANG()),
                     platform::RTRIM(t.RTEXT()), t.CHECK1() || t.CHECK2() || t.CHECK3() || t.CHECK4()});
    return out;
  }
  // Columns count from 1, rows from 0: column(1) is "Rubrik-Nr" and column(4) "Aussage".
  std::vector<std::string> column(int c) const {
    std::vector<std::string> out;
    BBROWSER& grid = window_->BBROWSER1();
    for (size_t r = 0; r < grid.shownRecords().size(); ++r)
      out.push_back(grid.cellText(static_cast<int>(r), c).toStdString());
    return out;
  }

  // Works the edit dialog: checks its caption and opening texts, types the four values and presses OK
  // (or Abbrechen).
  static void edit(BoxScript& script, const char* caption, AssessmentEntry opening, AssessmentEntry typed,
                   bool ok = true) {
    // This just queues the handler, which runs when a later click opens the dialog, so edit() has
    // to come before that click. The capture is by value because the parameters are gone by then.
    script.dialog([=](DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGEDITBEURTEILUNG&>(d);
      EXPECT_EQ(dialog.CAPTION().toStdString(), caption);
      EXPECT_EQ(dialog.SLERUBRIKNR().TEXTVALUE().toStdString(), opening[0]);
      EXPECT_EQ(dialog.SLERUBRIK().TEXTVALUE().toStdString(), opening[1]);
      EXPECT_EQ(dialog.SLERANG().TEXTVALUE().toStdString(), opening[2]);
      EXPECT_EQ(dialog.SLEAUSSAGE().TEXTVALUE().toStdString(), opening[3]);
      // Stays 3 even after a fourth statement was added: the dialog gets the list the window read
      // on opening.
      EXPECT_EQ(dialog.rubrics().size(), 3u) << "handed over, kept";
      dialog.SLERUBRIKNR().TEXTVALUE(QString::fromStdString(typed[0]));
      dialog.SLERUBRIK().TEXTVALUE(QString::fromStdString(typed[1]));
      dialog.SLERANG().TEXTVALUE(QString::fromStdString(typed[2]));
      dialog.SLEAUSSAGE().TEXTVALUE(QString::fromStdString(typed[3]));
      if (ok) {
        dialog.oDCPSHOK().CLICK();
      } else {
        dialog.oDCPSHCANCEL().CLICK();
      }
    });
  }

  // Not owned; null until the menu command has created the window.
  DTABEURTEILUNG_TEXT* window_ = nullptr;
};

TEST_F(RubricWindowTest, ListsTheCatalogueInRecordOrder) {
  WINSHELL shell(ShellMode::Admin);
  DTABEURTEILUNG_TEXT& w = openFromMenu(shell);
  EXPECT_EQ(w.CAPTION(), "Beurteilungs-Sätze");
  // Windows that take input set this flag; here it stays false, and the menu item for the
  // assessments stays enabled beside the open window.
  EXPECT_FALSE(globalLogic(key::FENSTEROFFEN)) << "no input window";
  EXPECT_TRUE(shell.menu().ISENABLED(shell.menu().idOf(Symbol("ALLGEMEINE_BEURTEILUNG"))));
  QWidget* frame = w.widget()->parentWidget();
  ASSERT_NE(qobject_cast<QMdiSubWindow*>(frame), nullptr);
  // Without the frame's close box, the window is closed with its own button, as at the end of this
  // test.
  EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint);
  BBROWSER& grid = w.BBROWSER1();
  std::vector<std::string> captions;
  for (BDATACOLUMN* c : grid.COLUMNOPENLIST()) captions.push_back(c->CAPTION().toStdString());
  EXPECT_EQ(captions, (std::vector<std::string>{"Rubrik-Nr", "Rubrik", "Aussage-Nr", "Aussage"}));
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 80);
  EXPECT_EQ(grid.GETOPENCOLUMN(3)->WIDTH(), 80);
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->DATAVIEW().alignment, ALIGNCENTER);
  EXPECT_TRUE(grid.ENABLESELECTOR());
  EXPECT_FALSE(grid.EDITABLE());
  EXPECT_EQ(column(1), (std::vector<std::string>{"01", "02", "01"}));
  EXPECT_EQ(column(4), (std::vector<std::string>{"Arbeitet sorgfältig", "Hilft anderen", "Arbeitet zügig"}));
  // Row colours alternate: the first row is tinted, the second has the palette's base colour.
  EXPECT_EQ(grid.cellBackground(0, 2), QColor(158, 211, 253));
  EXPECT_EQ(grid.cellBackground(1, 2), grid.widget()->palette().color(QPalette::Base));
  // One pair per record, so rubric 01 is there twice. The titles keep the padding of their
  // 50-character field: 16 + 34 and 15 + 35.
  EXPECT_EQ(w.rubrics(), (AssessmentPairs{{"01", "Arbeitsverhalten" + std::string(34, ' ')},
                                          {"02", "Sozialverhalten" + std::string(35, ' ')},
                                          {"01", "Arbeitsverhalten" + std::string(34, ' ')}}));
  EXPECT_EQ(w.statements().size(), 3u);
  // The second record is 02/01, so the "01" shows that this list is keyed by the statement number
  // and not by the rubric number.
  EXPECT_EQ(w.statements()[1].first, "01");
  QApplication::processEvents();
  screenshot(frame, "beurteilungs_saetze.png");
  w.oDCPSHCLOSE().CLICK();
  EXPECT_FALSE(w.ISVISIBLE());
}

TEST_F(RubricWindowTest, AddingChecksTheTwoDigitsAndListsTheNewStatementLast) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG_TEXT& w = openFromMenu(shell);
  // Ten characters more than the fields for title (50) and text (150) hold.
  const std::string title(60, 'T'), text(160, 'A');
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGEDITBEURTEILUNG&>(d);
    EXPECT_EQ(dialog.CAPTION(), "Definition hinzufügen");
    for (SLESTANDARD* e : {&dialog.SLERUBRIKNR(), &dialog.SLERUBRIK(), &dialog.SLERANG(), &dialog.SLEAUSSAGE()})
      EXPECT_TRUE(e->TEXTVALUE().isEmpty());
    screenshot(d.dialog(), "definition_hinzufuegen.png");
    // "1" and "12": too short, the dialog stays open with the entries.
    dialog.SLERUBRIKNR().TEXTVALUE("1");
    dialog.SLERANG().TEXTVALUE("12");
    // One short number is enough to be refused: "12" would pass, "1" does not.
    dialog.oDCPSHOK().CLICK();
    EXPECT_TRUE(dialog.isRunning());
    EXPECT_EQ(dialog.SLERUBRIKNR().TEXTVALUE(), "1");
    // "01" and "01" again (a pair already in the catalogue), title and text longer than their fields.
    dialog.SLERUBRIKNR().TEXTVALUE("01");
    dialog.SLERANG().TEXTVALUE("01");
    dialog.SLERUBRIK().TEXTVALUE(QString::fromStdString(title));
    dialog.SLEAUSSAGE().TEXTVALUE(QString::fromStdString(text));
    dialog.oDCPSHOK().CLICK();
  });
  // Answers the message box that the first OK raises inside the dialog. It must be queued before
  // the click, which returns after the dialog has ended.
  script.reply(BOXREPLYOKAY);
  w.oDCPSHADD().CLICK();
  // The dialog itself is entry 0, the message box entry 1.
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, "Bitte die Rubrik-Nummer bzw. den Rang jeweils 2-stellig eingeben.");
  EXPECT_EQ(script.shown()[1].caption, "Info");
  const std::vector<Statement> rows = catalogue();
  ASSERT_EQ(rows.size(), 4u);
  // A new record gets 0 as BGANG_ID and no checks; title and text are cut to 50 and 150 characters
  // without a message.
  EXPECT_EQ(rows[3], (Statement{0, "01", std::string(50, 'T'), "01", std::string(150, 'A'), false}));
  EXPECT_EQ(column(1), (std::vector<std::string>{"01", "02", "01", "01"})) << "listed last, the pair twice";

  // Abbrechen writes nothing.
  edit(script, "Definition hinzufügen", {"", "", "", ""}, {"05", "Neu", "05", "Neu"}, /*ok=*/false);
  w.oDCPSHADD().CLICK();
  EXPECT_EQ(catalogue().size(), 4u);
  // Both numbers with title and text empty are accepted.
  edit(script, "Definition hinzufügen", {"", "", "", ""}, {"07", "", "08", ""});
  w.oDCPSHADD().CLICK();
  EXPECT_EQ(catalogue().back(), (Statement{0, "07", "", "08", "", false}));
}

TEST_F(RubricWindowTest, ChangingKeepsThePlaceAndDeletingAsksFirst) {
  {
    DBBEURTEILUNG_VO t{Usual(cataloguePath())};
    ASSERT_TRUE(t.GOTO(2));
    // Gives the second record a BGANG_ID that the dialog has no edit for, so the test can tell
    // whether a change leaves it alone.
    t.BGANG_ID(592);
    t.CLOSE();
  }
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG_TEXT& w = openFromMenu(shell);
  // Makes the second row current; the edit button works on the current row.
  w.BBROWSER1().clickCell(1, 2);
  // The dialog opens with the padded field values: 15 + 35 characters make 50, 13 + 137 make 150.
  edit(script, "Definition bearbeiten", {"02", "Sozialverhalten" + std::string(35, ' '), "01", "Hilft anderen" + std::string(137, ' ')},
       {"04", "Sozial", "03", "Hilft gern"});
  w.oDCPSHEDIT().CLICK();
  // Still the second record, and 592 has survived: the change writes into the existing record
  // instead of adding a new one.
  EXPECT_EQ(catalogue()[1], (Statement{592, "04", "Sozial", "03", "Hilft gern", false}));
  EXPECT_EQ(column(4), (std::vector<std::string>{"Arbeitet sorgfältig", "Hilft gern", "Arbeitet zügig"}));
  edit(script, "Definition bearbeiten", {"04", "Sozial" + std::string(44, ' '), "03", "Hilft gern" + std::string(140, ' ')},
       {"09", "Weg", "09", "Weg"}, /*ok=*/false);
  w.oDCPSHEDIT().CLICK();
  EXPECT_EQ(catalogue()[1].rid, "04");

  // No keeps the statement; Yes marks it deleted and goes to the first row.
  w.BBROWSER1().clickCell(2, 2);
  script.reply(BOXREPLYNO);
  // The edit dialogs above are counted in shown() too, so the check uses the difference.
  const size_t before = script.shown().size();
  w.oDCPSHDELETE().CLICK();
  ASSERT_EQ(script.shown().size(), before + 1);
  EXPECT_EQ(script.shown().back().text, "Den aktuellen Datensatz wirklich löschen?");
  EXPECT_EQ(script.shown().back().caption, "Abfrage");
  EXPECT_EQ(script.shown().back().defaultButton, BOXREPLYNO);
  EXPECT_EQ(column(1).size(), 3u);
  script.reply(BOXREPLYYES);
  w.oDCPSHDELETE().CLICK();
  EXPECT_EQ(column(4), (std::vector<std::string>{"Arbeitet sorgfältig", "Hilft gern"}));
  EXPECT_EQ(w.BBROWSER1().currentRow(), 0);
  EXPECT_EQ(readStatements().size(), 2u) << "hidden from every reader before the pack";
  // The setting applies to the whole process, not to one table, so it is switched back below;
  // otherwise later reads would include deleted records.
  platform::setDeletedHidden(false);
  EXPECT_EQ(catalogue().size(), 3u) << "still in the file";
  platform::setDeletedHidden(true);
}

TEST_F(RubricWindowTest, TheNumberEditsTakeTwoDigitsAtMost) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG_TEXT& w = openFromMenu(shell);
  script.dialog([](DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGEDITBEURTEILUNG&>(d);
    for (SLESTANDARD* e : {&dialog.SLERUBRIKNR(), &dialog.SLERANG()}) {
      EXPECT_EQ(e->TEXTLIMIT(), 2);
      e->lineEdit()->setFocus();
      e->lineEdit()->setCursorPosition(0);
      // Of "a1b23" the letters are refused, 1 and 2 are taken, and 3 exceeds the limit of two
      // characters.
      QTest::keyClicks(e->lineEdit(), "a1b23");
      EXPECT_EQ(e->TEXTVALUE().trimmed(), "12");
    }
    dialog.oDCPSHOK().CLICK();
  });
  w.oDCPSHADD().CLICK();
  EXPECT_EQ(catalogue().back().rid, "12");
  EXPECT_EQ(catalogue().back().rang, "12");
}

// Renumbering a statement detaches the ticks stored under its old numbers: the grid shows it unticked.
TEST_F(RubricWindowTest, RenumberingDetachesTheStoredTicks) {
  addClass(31, "5a", "R5a");
  addPupil("0000001", 31, "Zimmer", "Anna");
  // The tick is stored under the numbers 02/01, with no link to the catalogue record itself.
  addTick("0000001", "02", "01", {true, false, false, false});
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  DTABEURTEILUNG_TEXT& w = openFromMenu(shell);
  w.BBROWSER1().clickCell(1, 2);
  // Just the statement number changes, from 01 to 05; title and text stay the same, so a lost tick
  // can come from the number alone.
  edit(script, "Definition bearbeiten", {"02", "Sozialverhalten" + std::string(35, ' '), "01", "Hilft anderen" + std::string(137, ' ')},
       {"02", "Sozialverhalten", "05", "Hilft anderen"});
  w.oDCPSHEDIT().CLICK();
  w.oDCPSHCLOSE().CLICK();
  DTABEURTEILUNG* grid = nullptr;
  CommandRegistry::instance().registerWindowClass("DTABEURTEILUNG", [&grid](WINSHELL& owner, const Usual&) {
    auto g = std::make_unique<DTABEURTEILUNG>(&owner);
    grid = g.get();
    return g;
  });
  shell.dispatch("ALLGEMEINE_BEURTEILUNG");
  ASSERT_NE(grid, nullptr);
  // The grid now looks for ticks under 02/05 and finds none, while the stored record still says
  // 02/01.
  EXPECT_FALSE(grid->BBROWSER1().cellChecked(1, 1));
  EXPECT_EQ(ticksOf("0000001"), std::vector<std::string>{"02/01:x..."}) << "the old record stays until a save";
}

}  // namespace
}  // namespace mv::testing
