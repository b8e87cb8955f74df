// "&Einfügen" of the wording library: the empty dialog "Text einfügen" (kept as a screenshot), the new
// wording one rank after the current row (08 → 09, 09 → 10, 10 → 11, 99 held at 99) with the row's kind,
// area and sorter, trimmed; a taken rank shared and shown after its holder; blanks only, cancel, an
// empty page and user mode write nothing.
#include "library_fixture.h"
#include "wording/dlgedit.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class Inserting : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ranks_ = addWordings({{6, "01", "08", "001", "Eins", "E8"},
                          {6, "01", "09", "001", "Eins", "E9"},
                          {6, "01", "10", "001", "Eins", "E10"},
                          {6, "01", "99", "001", "Eins", "E99"}});
  }
  // Answers the dialog by typing text and "&OK" (nullptr: "&Abbruch").
  static DialogBroker::DialogWork typed(const char* text, bool picture = false) {
    return [text, picture](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGEDIT&>(d);
      EXPECT_EQ(d.CAPTION(), "Text einfügen");
      EXPECT_EQ(dlg.MLETEXTE().TEXTVALUE(), QString());
      if (!text) {
        dlg.PSHCANCEL();
        return;
      }
      dlg.MLETEXTE().TEXTVALUE(QString::fromUtf8(text));
      if (picture) screenshot(d, "wording_insert.png");
      dlg.PSHOK();
    };
  }
  std::vector<int64_t> ranks_;
};

TEST_F(Inserting, TheNewWordingTakesTheNextRankOfTheRowsArea) {
  struct Case {
    int64_t recno;
    const char* text;
    const char* rank;
    const char* stored;
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Case> cases = {
      {ranks_[0], "  Neu nach acht  ", "09", "Neu nach acht"},
      {ranks_[1], "nach neun", "10", "nach neun"},
      {ranks_[2], "nach zehn", "11", "nach zehn"},
      {ranks_[3], "nach 99", "99", "nach 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Wording> expected = wordings();
    at(*w, 6, c.recno);
    BoxScript script;
    script.dialog(typed(c.text, c.recno == ranks_[0]));
    w->PSHINSERT();
    ASSERT_EQ(script.shown().size(), 1u);  // no message
    EXPECT_EQ(script.shown()[0].dialogName, "dlgEdit_vo");
    expected.push_back({6, "01", c.rank, "001", "Eins", c.stored, ""});
    EXPECT_EQ(wordings(), expected);
  }
}

TEST_F(Inserting, ATakenRankIsSharedAndShownAfterItsHolder) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 6, rec(12));  // rank 01; "E2" holds rank 02
  BoxScript script;
  script.dialog(typed("Zweite Zwei"));
  w->PSHINSERT();
  const std::vector<int64_t> shown = p.BROWSER().shownRecords();
  std::vector<std::string> texts;
  for (int64_t r : shown) texts.push_back(stored(r).text);
  EXPECT_EQ(texts, (std::vector<std::string>{"E1", "E2", "Zweite Zwei", "E8", "E9", "E10", "E99"}));
  EXPECT_EQ(stored(rec(13)).rank, "02");
  EXPECT_EQ(stored(shown[2]).rank, "02");
}

TEST_F(Inserting, NothingIsWrittenWithoutATextARowOrTheRight) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  at(*w, 2, rec(5));
  for (const char* text : {"    ", static_cast<const char*>(nullptr)}) {
    BoxScript script;
    script.dialog(typed(text));
    w->PSHINSERT();
    EXPECT_EQ(script.shown().size(), 1u);
  }
  {
    BoxScript script;
    selectTab(*w, 5);  // no wordings of kind 5
    w->PSHINSERT();
    selectTab(*w, 2);
    SETGLOBAL(key::ADMIN, false);
    w->PSHINSERT();
    SETGLOBAL(key::ADMIN, true);
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_EQ(wordings(), before);
}

}  // namespace
}  // namespace mv::testing
