// Area navigation and the jump field of the wording pages: the area steps in both directions with
// their wrap and stop, and the jump field as the user types, pastes and deletes, the grid moving once,
// to the target only.
#include <QPushButton>

#include "library_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Notes the record the server stands on at every notification the grids hear.
class Seen : public platform::ServerObserver {
 public:
  explicit Seen(platform::DBSERVER& server) : server_(server) { server_.attach(this); }
  ~Seen() override { server_.detach(this); }
  void notify(platform::DBSERVER& server, platform::Notification) override { recnos.push_back(server.RECNO()); }
  std::vector<int64_t> recnos;

 private:
  platform::DBSERVER& server_;
};

// The grids heard of the target and of nothing else.
::testing::AssertionResult onlyAt(const Seen& seen, int64_t target) {
  if (seen.recnos.empty()) return ::testing::AssertionFailure() << "no notification";
  for (int64_t r : seen.recnos)
    if (r != target) return ::testing::AssertionFailure() << "a notification on record " << r;
  return ::testing::AssertionSuccess();
}

TEST_F(LibraryTest, AreaStepsForwardWrapAndBackwardStop) {
  // Page 2: area 01 = A1 A2, 02 = B1 B2, 03 = C1 C5 C12 (records 6, 5, 7).
  struct Case {
    int page;
    int from;
    bool next;
    int to;
  };
  const std::vector<Case> cases = {
      {2, 3, true, 6},    // from inside 02: the first of 03
      {2, 4, true, 6},
      {2, 7, true, 1},    // from the last area: the first of the page
      {2, 5, false, 4},   // from inside 03: the last of 02, not its first
      {2, 3, false, 2},
      {2, 2, false, 1},   // from the first area: the first of the page
      {6, 13, true, 12},  // one area: both go to the first wording
      {6, 13, false, 12},
      {12, 14, true, 15},  // page 12 alike
      {12, 16, true, 14},
      {12, 16, false, 14},
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    WordingPage& p = at(*w, c.page, rec(c.from));
    Seen seen(*p.SERVER());
    if (c.next) {
      p.PSHNEXT();
    } else {
      p.PSHPREVIOUS();
    }
    EXPECT_EQ(p.GETRECNO(), rec(c.to)) << c.page << " from " << c.from;
    EXPECT_TRUE(onlyAt(seen, rec(c.to))) << c.page << " from " << c.from;
    EXPECT_EQ(platform::RTRIM(shownArea(p)), platform::RTRIM(p.SERVER()->BEREICH()));
  }
  // The buttons run the steps and give up the default style of the click.
  WordingPage& p = at(*w, 2, rec(1));
  auto* next = dynamic_cast<PUSHBUTTON*>(p.window().controlByName("PSHNEXT"));
  ASSERT_NE(next, nullptr);
  next->ADDSTYLE(BS_DEFPUSHBUTTON);
  next->button()->click();
  EXPECT_EQ(p.GETRECNO(), rec(3));
  EXPECT_FALSE(next->HASSTYLE(BS_DEFPUSHBUTTON));
  EXPECT_TRUE(next->ISENABLED());
  EXPECT_EQ(next->TOOLTIPTEXT(), "zum nächsten Bereich springen");
}

TEST_F(LibraryTest, AreaStepsTellAreasApartByTheirTrimmedNamesWithCase) {
  // Kind 7: "Fleiß", "Fleiß  " (one area once trimmed), "fleiß" (another), "Ende".
  const std::vector<int64_t> r = addWordings({{7, "01", "01", "001", "Fleiß", "1"},
                                              {7, "02", "01", "002", " Fleiß  ", "2"},
                                              {7, "03", "01", "003", "fleiß", "3"},
                                              {7, "04", "01", "004", "Ende", "4"}});
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 7, r[0]);
  p.PSHNEXT();
  EXPECT_EQ(p.GETRECNO(), r[2]);
  p.PSHNEXT();
  EXPECT_EQ(p.GETRECNO(), r[3]);
  at(*w, 7, r[3]);
  p.PSHPREVIOUS();
  EXPECT_EQ(p.GETRECNO(), r[2]);
  p.PSHPREVIOUS();
  EXPECT_EQ(p.GETRECNO(), r[1]);  // the last of the area "Fleiß", which "fleiß" is not
}

TEST_F(LibraryTest, AreaStepsOnAnEmptyPageStayAtTheEnd) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  selectTab(*w, 8);
  WordingPage& p = *w->page(8);
  p.PSHNEXT();
  EXPECT_TRUE(p.SERVER()->EOF());
  p.PSHPREVIOUS();
  EXPECT_TRUE(p.SERVER()->EOF());
  EXPECT_EQ(shownArea(p), "");
  type(p, "03");
  EXPECT_EQ(jumpText(p), "03-");
  EXPECT_TRUE(p.SERVER()->EOF());
}

TEST_F(LibraryTest, TheJumpFieldAsTheUserTypes) {
  // Page 2 starts on A2 (record 2) each time; area 03 in page order is C1 (6), C5 (5), C12 (7).
  struct Case {
    const char* keys;  // "\b" is a backspace
    const char* field;
    int current;
    int caret;  // -1: not checked
  };
  const std::vector<Case> cases = {
      {"0", "0", 2, -1},          // one character: nothing
      {"03", "03-", 6, 3},        // completed at once, the area found, the caret at the end
      {"031", "03-1", 6, -1},     // four characters: nothing further
      {"0312", "03-12", 7, -1},   // area and rank
      {"03123", "03-12", 7, -1},  // no sixth character
      {"3-", "3", 2, 1},          // the dash after one digit is taken back
      {"0399", "03-99", 6, -1},   // no rank 99: the wording of before the search stays
      {"07", "07-", 2, -1},       // no area 07
      {" 03", "03-", 6, -1},      // leading blanks do not count
      {"3", "3", 2, -1},          // a single digit never matches
      {"ab", "ab-", 2, -1},       // letters are taken like digits
      {"02", "02-", 3, -1},
  };

  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    WordingPage& p = at(*w, 2, rec(2));
    p.ZEIGBEREICH();
    p.jumpField()->lineEdit()->clear();
    type(p, c.keys);
    EXPECT_EQ(jumpText(p), c.field);
    EXPECT_EQ(p.GETRECNO(), rec(c.current));
    EXPECT_EQ(platform::RTRIM(shownArea(p)), platform::RTRIM(p.SERVER()->BEREICH()));
    if (c.caret >= 0) {
      EXPECT_EQ(p.jumpField()->lineEdit()->cursorPosition(), c.caret);
    }
  }
}

TEST_F(LibraryTest, TheJumpFieldOnBackspacePasteAndAreaDisplayChanges) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(2));
  type(p, "03");
  ASSERT_EQ(p.GETRECNO(), rec(6));
  // Backspace on "03-" leaves "03", which is completed again and searched again.
  p.BROWSER().GOTO(rec(1));
  type(p, "\b");
  EXPECT_EQ(jumpText(p), "03-");
  EXPECT_EQ(p.GETRECNO(), rec(6));
  // Five characters pasted at once: the third is not compared.
  {
    Seen seen(*p.SERVER());
    p.jumpField()->typedText("03.12", 5);
    EXPECT_EQ(p.GETRECNO(), rec(7));
    EXPECT_TRUE(onlyAt(seen, rec(7)));  // the grid moves once, to the target only
  }
  // The jump stays in the field across steps and tabs.
  p.PSHNEXT();
  selectTab(*w, 3);
  selectTab(*w, 2);
  EXPECT_EQ(jumpText(p), "03.12");
  // A change of the area display moves nothing.
  const int64_t here = p.GETRECNO();
  p.areaDisplay()->typedText("Irgendwas", 9);
  EXPECT_EQ(p.GETRECNO(), here);
}

TEST_F(LibraryTest, PageTwelveJumpsLikeTheOthers) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 12, rec(14));
  type(p, "02");
  EXPECT_EQ(jumpText(p), "02-");
  EXPECT_EQ(p.GETRECNO(), rec(15));
  type(p, "05");
  EXPECT_EQ(p.GETRECNO(), rec(16));
  EXPECT_EQ(platform::RTRIM(shownArea(p)), "Ziele");
}

}  // namespace
}  // namespace mv::testing
