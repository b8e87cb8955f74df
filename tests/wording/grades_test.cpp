// "N&ote" of the wording library: the pages without grades, the dialog with the area's ranks, the
// grade written into a range of one area as a table of cases, cancelling, and the page left on its
// wording with its filter.
#include "library_fixture.h"
#include "texts/dlgnotezuordnen.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Kind 5, area "01" ("Ordnung") with the ranks 01, 02, 02, 03, 05; area "02" with a rank 02.
class Grading : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    area_ = addWordings({{5, "01", "03", "001", "Ordnung", "O3"},
                         {5, "01", "01", "001", "Ordnung", "O1", "1"},
                         {5, "01", "02", "001", "Ordnung", "O2a", "6"},
                         {5, "01", "05", "001", "Ordnung", "O5"},
                         {5, "01", "02", "001", "Ordnung", "O2b"},
                         {5, "02", "02", "002", "Fleiß", "F2", "5"}});
  }
  std::vector<std::string> grades() const {
    std::vector<std::string> out;
    for (int64_t r : area_) out.push_back(stored(r).grade);
    return out;
  }
  std::vector<int64_t> area_;
};

TEST_F(Grading, PagesWithoutGradesOnlySaySo) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  for (int page : {1, 4}) {
    at(*w, page, page == 1 ? rec(8) : rec(10));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->PSHNOTE();
    ASSERT_EQ(script.shown().size(), 1u) << page;
    EXPECT_EQ(script.shown()[0].text, "Bei Bemerkungen bzw. AGs/EBAs sind keine Noten möglich");
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Information);
  }
  EXPECT_EQ(wordings(), before);
}

TEST_F(Grading, AGradeForARangeOfTheCurrentArea) {
  struct Case {
    const char* from;
    const char* to;
    const char* grade;  // as the list shows it: " " is the blank entry
    bool confirm;       // the question before grades are cleared
    std::vector<std::string> after;
  };
  const std::vector<Case> cases = {
      // 02 to 03: the three wordings of ranks 02, 02 and 03; area 02's rank 02 keeps its grade.
      {"02", "03", "4", false, {"4", "1", "4", "", "4", "5"}},
      {"01", "05", "2", false, {"2", "2", "2", "2", "2", "5"}},
      {"05", "05", "6", false, {"", "1", "6", "6", "", "5"}},
      // The blank grade clears the range, after the question.
      {"01", "02", " ", true, {"", "", "", "", "", "5"}},
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to + " '" + c.grade + "'");
    // Each case on the grades as they were at first.
    {
      DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
      const char* first[] = {"", "1", "6", "", "", "5"};
      for (size_t i = 0; i < area_.size(); ++i) {
        t.GOTO(area_[i]);
        t.NOTE(first[i]);
      }
      ASSERT_TRUE(t.COMMIT());
    }
    WordingPage& p = at(*w, 5, area_[3]);
    p.BROWSER().REFRESH();
    BoxScript script;
    std::vector<std::string> offered;
    std::string areaShown;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGNOTEZUORDNEN&>(d);
      offered = items(dlg.CBRANG1());
      areaShown = dlg.TXTBEREICH().CAPTION().toStdString();
      pick(dlg.CBRANG1(), c.from);
      pick(dlg.CBRANG2(), c.to);
      pick(dlg.CBNOTE(), c.grade);
      dlg.PSHOK();
    });
    if (c.confirm) script.reply(BOXREPLYYES);
    w->PSHNOTE();
    EXPECT_EQ(offered, (std::vector<std::string>{"01", "02", "02", "03", "05"}));
    EXPECT_EQ(areaShown, platform::PADR("Ordnung", 30));  // the area name as stored
    EXPECT_EQ(grades(), c.after);
    // The page stays on its wording and its kind; the grid shows it in its grade's colour.
    EXPECT_EQ(p.GETRECNO(), area_[3]);
    EXPECT_EQ(p.SERVER()->DBFILTER(), "Texte_ID=5");
    EXPECT_EQ(p.BROWSER().shownRecords().size(), 6u);
    const int row = 4;  // O5 in the order "Rang": O1, O2a, O2b, O3, O5, F2
    ASSERT_EQ(p.BROWSER().shownRecords()[row], area_[3]);
    const std::string grade = platform::ALLTRIM(c.after[3]);
    EXPECT_EQ(p.BROWSER().cellBackground(row, 3) == QColor(255, 0, 0), grade == "6");
  }
}

TEST_F(Grading, CancellingChangesNothingAndEmptyPagesAskNothing) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  at(*w, 5, area_[0]);
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGNOTEZUORDNEN&>(d).PSHCANCEL(); });
    w->PSHNOTE();
    EXPECT_EQ(script.shown().size(), 1u);
  }
  {
    // No from-rank: the dialog refuses and stays open; then it is cancelled.
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGNOTEZUORDNEN&>(d);
      dlg.PSHOK();
      dlg.PSHCANCEL();
    });
    script.reply(BOXREPLYOKAY);
    w->PSHNOTE();
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, "Der Rang von-bis muss angegeben werden.");
  }
  EXPECT_EQ(wordings(), before);
  // A page without wordings and the user mode: nothing is asked.
  BoxScript script;
  selectTab(*w, 7);
  w->PSHNOTE();
  SETGLOBAL(key::ADMIN, false);
  at(*w, 5, area_[0]);
  w->PSHNOTE();
  EXPECT_TRUE(script.shown().empty());
}

}  // namespace
}  // namespace mv::testing
