// The page family: page 12 ("Lernentwicklungsbericht", its controls made in another order) passes the
// cases of page 2 on the same wordings (area steps, jumps, clicks, rank moves with the record number
// kept, a grade range, a copy into the own area, a deletion), and the window's record number is the
// selected page's.
#include "library_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Kind 12 gets the wordings of kind 2 (records 1 to 7) in place of its own.
class PageFamily : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    {
      DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
      for (int r : {14, 15, 16}) {
        t.GOTO(rec(r));
        ASSERT_TRUE(t.DELETE());
      }
      ASSERT_TRUE(t.COMMIT());
    }
    std::vector<Wording> mirror;
    for (int r = 1; r <= 7; ++r) {
      Wording w = stored(rec(r));
      w.kind = 12;
      mirror.push_back(w);
    }
    twelve_ = addWordings(mirror);
  }
  // Record n (1 to 7) of kind 2, or its twin on page 12.
  int64_t on(int page, int n) const { return page == 2 ? rec(n) : twelve_[static_cast<size_t>(n - 1)]; }
  std::vector<int64_t> twelve_;
};

TEST_F(PageFamily, PageTwelvePassesTheCasesOfPageTwo) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (int page : {2, 12}) {
    SCOPED_TRACE(page);
    // Area steps: {from, next?, to} on records 1 to 7 (areas 01 = 1 2, 02 = 3 4, 03 = 6 5 7).
    const std::vector<std::tuple<int, bool, int>> steps = {{3, true, 6}, {7, true, 1}, {5, false, 4}, {2, false, 1}};
    for (const auto& [from, next, to] : steps) {
      WordingPage& p = at(*w, page, on(page, from));
      next ? p.PSHNEXT() : p.PSHPREVIOUS();
      EXPECT_EQ(p.GETRECNO(), on(page, to)) << from;
      EXPECT_EQ(platform::RTRIM(shownArea(p)), platform::RTRIM(p.SERVER()->BEREICH()));
    }
    // The jump field: {typed, field, current}, each from record 2.
    const std::vector<std::tuple<const char*, const char*, int>> jumps = {
        {"03", "03-", 6}, {"0312", "03-12", 7}, {"0399", "03-99", 6}, {"07", "07-", 2}, {"3-", "3", 2}};
    for (const auto& [keys, field, current] : jumps) {
      WordingPage& p = at(*w, page, on(page, 2));
      p.jumpField()->lineEdit()->clear();
      type(p, keys);
      EXPECT_EQ(jumpText(p), field) << keys;
      EXPECT_EQ(p.GETRECNO(), on(page, current)) << keys;
    }
    // A click or double click shows the row's area; a double click opens nothing.
    {
      WordingPage& p = at(*w, page, on(page, 1));
      p.ZEIGBEREICH();
      BoxScript script;
      p.BROWSER().clickCell(2, 4);
      EXPECT_EQ(platform::RTRIM(shownArea(p)), "Sozialverhalten");
      p.BROWSER().clickCell(3, 4);
      EXPECT_EQ(platform::RTRIM(shownArea(p)), "Sozialverhalten");
      p.BROWSER().clickCell(5, 2, /*doubleClick=*/true);
      EXPECT_EQ(platform::RTRIM(shownArea(p)), " Lernen");
      EXPECT_TRUE(script.shown().empty());
    }
    // Rank moves keep the record number: the wording stays the same record, in the window too.
    {
      WordingPage& p = at(*w, page, on(page, 5));
      w->PSHHOCH();
      EXPECT_EQ(stored(on(page, 5)).rank, "04");
      EXPECT_EQ(p.GETRECNO(), on(page, 5));
      EXPECT_EQ(w->GETRECNO(), on(page, 5));
      w->PSHRUNTER();
      w->PSHRUNTER();
      EXPECT_EQ(stored(on(page, 5)).rank, "06");
      EXPECT_EQ(w->GETRECNO(), on(page, 5));
      at(*w, page, on(page, 6));
      w->PSHHOCH();  // rank 01 stays
      EXPECT_EQ(stored(on(page, 6)).rank, "01");
    }
    // A grade for ranks 01 to 02 of area 01.
    {
      at(*w, page, on(page, 2));
      BoxScript script;
      script.dialog(gradeRange("01", "02", "3"));
      w->PSHNOTE();
      EXPECT_EQ(stored(on(page, 1)).grade, "3");
      EXPECT_EQ(stored(on(page, 2)).grade, "3");
      EXPECT_EQ(stored(on(page, 3)).grade, "6");
      EXPECT_EQ(w->GETRECNO(), on(page, 2));
    }
    // A copy into the own area, then the deletion of the original.
    {
      WordingPage& p = at(*w, page, on(page, 4));
      BoxScript script;
      script.reply(BOXREPLYOKAY);
      w->COPYMOVE(1, 1, page, "Sozialverhalten", "02", "002");
      EXPECT_EQ(p.GETRECNO(), on(page, 4));
      p.BROWSER().REFRESH();
      const int64_t copy = p.BROWSER().shownRecords()[4];
      EXPECT_EQ(stored(copy), (Wording{page, "02", "99", "002", "Sozialverhalten", "B2", ""}));
      script.reply(BOXREPLYYES);
      w->PSHKILL();
      EXPECT_TRUE(isDeleted(on(page, 4)));
      EXPECT_EQ(p.GETRECNO(), on(page, 3));
      EXPECT_EQ(platform::RTRIM(shownArea(p)), "Sozialverhalten");
    }
  }
  // Pages 1 and 4 answer the record number like the others.
  at(*w, 1, rec(9));
  EXPECT_EQ(w->GETRECNO(), rec(9));
  at(*w, 4, rec(10));
  EXPECT_EQ(w->GETRECNO(), rec(10));
}

}  // namespace
}  // namespace mv::testing
