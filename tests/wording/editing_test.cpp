// The page answers and the editing commands of the wording library: the wording key, the current text
// and area, the double click; edit, delete and the rank moves with their questions and refusals; the
// text dialog; appending a wording.
#include <QPlainTextEdit>

#include "library_fixture.h"
#include "wording/dlgedit.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

TEST_F(LibraryTest, PageAnswersAboutTheCurrentWording) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(5));
  EXPECT_EQ(p.GETARRAY(), (WordingKey{2, "03", "05", "Lernen", "003"}));
  EXPECT_EQ(p.GETTEXT(), "C5 mit  Abstand");
  EXPECT_EQ(p.GETBEREICH(), "Lernen");
  EXPECT_EQ(p.GETRECNO(), rec(5));
  EXPECT_EQ(w->currentPage(), &p);
  // A click or a double click shows the row's area as stored; the area display is not typed into.
  BBROWSER& g = p.BROWSER();
  g.clickCell(2, 4, /*doubleClick=*/true);
  EXPECT_EQ(p.GETRECNO(), rec(3));
  EXPECT_EQ(shownArea(p), platform::PADR("Sozialverhalten", 30));
  g.clickCell(5, 2);
  EXPECT_EQ(shownArea(p), platform::PADR(" Lernen", 30));
  EXPECT_TRUE(p.areaDisplay()->READONLY());
  // Pages without areas: no area display, and a double click runs nothing of the page.
  WordingPage& first = at(*w, 1, rec(9));
  CellEvent event{&first.BROWSER(), 1, rec(9)};
  EXPECT_FALSE(first.CELLDOUBLECLICK(event));
  EXPECT_EQ(first.areaDisplay(), nullptr);
}

TEST_F(LibraryTest, EditWritesTheTrimmedTextAndTheAreaBack) {
  struct Case {
    int page;
    int64_t record;
    const char* typed;  // nullptr: "&Abbruch"
    Wording after;
  };
  const std::vector<Case> cases = {
      {2, 5, "  neu  und  fertig ", {2, "03", "05", "003", "Lernen", "neu  und  fertig"}},
      {2, 6, "   ", {2, "03", "01", "003", "Lernen", ""}},
      {2, 7, nullptr, {2, "03", "12", "003", " Lernen", "C12"}},
      {1, 9, "Bem2", {1, "01", "02", "001", " Bemerkungen", "Bem2"}},  // page 1: the area stays as stored
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    WordingPage& p = at(*w, c.page, rec(static_cast<int>(c.record)));
    BoxScript script;
    std::string opened;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& edit = dynamic_cast<DLGEDIT&>(d);
      opened = edit.MLETEXTE().TEXTVALUE().toStdString();
      EXPECT_EQ(d.CAPTION(), "Text bearbeiten");
      if (c.typed) {
        edit.MLETEXTE().TEXTVALUE(QString::fromUtf8(c.typed));
        edit.PSHOK();
      } else {
        edit.PSHCANCEL();
      }
    });
    const std::string before = p.GETTEXT();
    w->PSHEDIT();
    EXPECT_EQ(opened, before);
    ASSERT_EQ(script.shown().size(), 1u);  // the dialog, no message
    EXPECT_EQ(script.shown()[0].dialogName, "dlgEdit_vo");
    Wording expected = c.after;
    expected.grade = "";
    EXPECT_EQ(stored(rec(static_cast<int>(c.record))), expected) << c.record;
    EXPECT_EQ(p.GETRECNO(), rec(static_cast<int>(c.record)));
  }
}

TEST_F(LibraryTest, TheTextDialogTakesAtMostFiveHundredCharacters) {
  DLGEDIT dialog(nullptr, false, std::string(499, 'a'));
  QPlainTextEdit* edit = dialog.MLETEXTE().textEdit();
  edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(edit, "bcd");
  EXPECT_EQ(dialog.TEXTE(), std::string(499, 'a') + "b");
  edit->moveCursor(QTextCursor::Start);
  edit->insertPlainText("xyz");  // pasted in front: what does not fit is dropped
  EXPECT_EQ(dialog.TEXTE().size(), 500u);
  EXPECT_EQ(dialog.TEXTE().substr(0, 3), "aaa");
  EXPECT_EQ(dialog.MLETEXTE().BACKGROUND().color(), COLOR(255, 255, 187));
  DLGEDIT longer(nullptr, false, std::string(600, 'z'));
  EXPECT_EQ(longer.TEXTE().size(), 500u);
}

TEST_F(LibraryTest, DeleteAsksAndLeavesTheNeighbourCurrent) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  {
    // "Nein" (the default) keeps the wording.
    WordingPage& p = at(*w, 2, rec(4));
    BoxScript script;
    script.reply(BOXREPLYNO);
    w->PSHKILL();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(script.shown()[0].text, "Soll der markierte Text tatsächlich\r\ngelöscht werden?");
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Question);
    EXPECT_EQ(script.shown()[0].buttons, (std::vector<int>{BOXREPLYYES, BOXREPLYNO}));
    EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_FALSE(isDeleted(rec(4)));
    EXPECT_EQ(p.GETRECNO(), rec(4));
  }
  struct Case {
    int page;
    int record;
    int64_t current;  // 0: the page is empty afterwards
    const char* area;
  };
  const std::vector<Case> cases = {
      {2, 4, 3, "Sozialverhalten"},  // the previous wording
      {2, 1, 2, "Arbeitsverhalten"}, // the first: the next one
      {2, 6, 3, "Sozialverhalten"},  // the first of an area: the last of the area before
      {4, 10, 0, nullptr},           // the only one: nothing current
      {12, 16, 15, "Ziele"},
  };
  for (const Case& c : cases) {
    WordingPage& p = at(*w, c.page, rec(c.record));
    BoxScript script;
    script.reply(BOXREPLYYES);
    w->PSHKILL();
    EXPECT_TRUE(isDeleted(rec(c.record))) << c.record;
    if (c.current) {
      EXPECT_EQ(p.GETRECNO(), rec(static_cast<int>(c.current))) << c.record;
    } else {
      EXPECT_FALSE(p.hasWording());
      EXPECT_TRUE(p.BROWSER().shownRecords().empty());
    }
    if (c.area) {
      EXPECT_EQ(platform::RTRIM(shownArea(p)), c.area) << c.record;
    }
  }
  // The other ranks keep their gap.
  EXPECT_EQ(stored(rec(2)).rank, "02");
  EXPECT_EQ(stored(rec(3)).rank, "01");
}

TEST_F(LibraryTest, EditAndDeleteDoNothingOnAnEmptyPageOrOutsideAdministratorMode) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  // Each command asks nothing, shows nothing and writes nothing.
  auto tryAll = [w] {
    BoxScript script;
    w->PSHEDIT();
    w->PSHKILL();
    w->PSHHOCH();
    w->PSHRUNTER();
    EXPECT_TRUE(script.shown().empty());
  };
  selectTab(*w, 5);  // no wordings
  tryAll();
  SETGLOBAL(key::ADMIN, false);
  at(*w, 2, rec(5));
  tryAll();
  EXPECT_EQ(wordings(), before);
}

TEST_F(LibraryTest, RankMovesChangeOnlyTheMovedWording) {
  struct Case {
    const char* rank;
    bool up;
    const char* after;
  };
  const std::vector<Case> cases = {{"05", true, "04"},  {"10", true, "09"},  {"12", true, "11"},
                                   {"01", true, "01"},  {"", true, ""},      {"ab", true, "ab"},
                                   {"09", false, "10"}, {"99", false, "99"}, {"01", false, "02"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rank) + (c.up ? " up" : " down"));
    const int64_t moved = addWordings({{9, "01", c.rank, "001", "Neun", "bewegt"}})[0];
    const int64_t other = addWordings({{9, "01", c.after, "001", "Neun", "andere"}})[0];
    SETGLOBAL(key::FORMULIERUNGSFENSTER, false);
    DTAFORMULIERUNG* w = open();
    ASSERT_NE(w, nullptr);
    WordingPage& p = at(*w, 9, moved);
    BoxScript script;
    if (c.up) {
      w->PSHHOCH();
    } else {
      w->PSHRUNTER();
    }
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(stored(moved).rank, c.after);
    EXPECT_EQ(stored(other).rank, c.after);  // a wording of the new rank keeps it
    EXPECT_EQ(p.GETRECNO(), moved);          // the moved wording stays current
    w->PSHCLOSE();
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
    for (int64_t r : {moved, other}) {
      t.GOTO(r);
      t.DELETE();
    }
    t.COMMIT();
  }
}

TEST_F(LibraryTest, AnAppendedWordingCarriesItsKeyAndNoGrade) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(2));
  WordingKey key = p.GETARRAY();
  key.rank = "03";
  ASSERT_TRUE(p.WRITENEUTEXT("Neu im Bereich", key));
  const int64_t added = p.GETRECNO();
  EXPECT_GT(added, rec(16));
  EXPECT_EQ(stored(added), (Wording{2, "01", "03", "001", "Arbeitsverhalten", "Neu im Bereich", ""}));
  EXPECT_EQ(p.BROWSER().shownRecords()[2], added);
}

TEST_F(LibraryTest, AWordingHeldElsewhereIsNotWritten) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(5));
  platform::DBSERVER other(wordingTablePath(), true);
  ASSERT_TRUE(other.RLOCK(rec(5)));
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      auto& edit = dynamic_cast<DLGEDIT&>(d);
      edit.MLETEXTE().TEXTVALUE("geändert");
      edit.PSHOK();
    });
    script.reply(BOXREPLYOKAY);
    w->PSHEDIT();
    ASSERT_EQ(script.shown().size(), 2u);  // the dialog, then the message
    EXPECT_EQ(script.shown()[1].text,
              "Der Textvorschlag wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie es gleich "
              "noch einmal.");
  }
  EXPECT_EQ(stored(rec(5)).text, "  C5 mit  Abstand");
  other.UNLOCK();
  // Deleted at another workstation in the meantime: the edit is refused rather than lost unseen.
  other.GOTO(rec(5));
  ASSERT_TRUE(other.DELETE());
  ASSERT_TRUE(other.COMMIT());
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGEDIT&>(d).PSHOK(); });
  script.reply(BOXREPLYOKAY);
  w->PSHEDIT();
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, "Der Textvorschlag wurde inzwischen an einem anderen Arbeitsplatz gelöscht.");
  EXPECT_TRUE(p.SERVER()->DELETED());
}

}  // namespace
}  // namespace mv::testing
