// "Kopieren" of the wording library: the target dialog and the question with its default No, the
// window without input for the length of the command, copies and moves as a table of cases (into the
// own area, an area of three behind rank 07, into another kind, an area into itself, the pages without
// areas), the refusals (a kind without a page, a target without area number, a source held
// elsewhere, an empty page, user mode) and a move whose second copy cannot be appended.
#include <map>

#include "library_fixture.h"
#include "platform/table/failure.h"
#include "texts/dlgkopietext.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The live wordings by record number.
std::map<int64_t, Wording> live() {
  DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
  t.SETORDER(0);
  std::map<int64_t, Wording> out;
  for (t.GOTOP(); !t.EOF(); t.SKIP())
    out[t.RECNO()] = {t.TEXTE_ID(),          platform::RTRIM(t.BEREICHNR()), platform::RTRIM(t.RANG()),
                      platform::RTRIM(t.SORTER()), platform::RTRIM(t.BEREICH()),   platform::RTRIM(t.TEXTE()),
                      platform::RTRIM(t.NOTE())};
  return out;
}

// The texts of a page's rows as the grid shows them.
std::vector<std::string> rowsOf(WordingPage& p) {
  std::vector<std::string> out;
  for (int64_t r : p.BROWSER().shownRecords()) out.push_back(stored(r).text);
  return out;
}

class Copying : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    addKinds({{1, "Bemerkungen"}, {2, "Verbal 1"}, {3, "Verbal 2"}, {4, "AGs / EBAs"}, {7, "Arbeiten 1"}});
    addAreas({{1, 2, "Arbeitsverhalten", "001"},
              {2, 2, "Sozialverhalten", "002"},
              {3, 3, "Sozialverhalten", "002"},
              {4, 3, "Leer", "003"}});
    // Kind 7: an area of three, appended out of rank order; kind 3: "Sozialverhalten" up to rank 07.
    three_ = addWordings({{7, "01", "03", "001", "Drei", "D3", "2"},
                          {7, "01", "01", "001", "Drei", "D1", "4"},
                          {7, "01", "02", "001", "Drei", "D2"},
                          {7, "02", "01", "002", "Danach", "N1"},
                          {3, "02", "07", "002", "Sozialverhalten", "S7"},
                          {3, "02", "01", "002", "Sozialverhalten", "S1"}});
  }
  int64_t d(int n) const { return three_[static_cast<size_t>(n == 3 ? 0 : n)]; }  // D1, D2, D3
  std::vector<int64_t> three_;
};

TEST_F(Copying, TheQuestionNamesTargetAndWayAndEnterAnswersNo) {
  struct Case {
    bool area;
    bool move;
    const char* question;
    const char* caption;
  };
  const std::vector<Case> cases = {
      {false, true, "Soll der aktuelle Satz in den Text 'Verbal 2' / Bereich 'Sozialverhalten' verschoben werden?",
       "Satz verschieben"},
      {false, false, "Soll der aktuelle Satz in den Text 'Verbal 2' / Bereich 'Sozialverhalten' kopiert werden?",
       "Satz kopieren"},
      {true, false, "Soll der aktuelle Bereich in den Text 'Verbal 2' / Bereich 'Sozialverhalten' kopiert werden?",
       "Bereich kopieren"},
      {true, true, "Soll der aktuelle Bereich in den Text 'Verbal 2' / Bereich 'Sozialverhalten' verschoben werden?",
       "Bereich verschieben"},
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    at(*w, 2, rec(3));
    BoxScript script;
    bool inputOff = false;
    script.dialog([&](DIALOGWINDOW& dialog) {
      auto& dlg = dynamic_cast<DLGKOPIETEXT&>(dialog);
      inputOff = !w->widget()->isEnabled();
      EXPECT_TRUE(dialog.dialog()->isEnabled());
      if (c.move) dlg.RDBVERSCHIEBEN().PRESSED(true);
      if (c.area) dlg.RDBBEREICH().PRESSED(true);
      pick(dlg.CBTEXTE(), "Verbal 2");
      pick(dlg.CBBEREICH(), "Sozialverhalten");
      ASSERT_TRUE(dlg.oDCPSHOK().ISENABLED());
      dlg.PSHOK();
    });
    script.reply(BOXREPLYNO);  // what Enter gives: the default button
    w->PSHKOPIE();
    EXPECT_TRUE(inputOff);
    EXPECT_TRUE(w->widget()->isEnabled());
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].dialogName, "dlgKopieText_vo");
    const ShownRecord& q = script.shown()[1];
    EXPECT_EQ(q.text, QString::fromUtf8(c.question));
    EXPECT_EQ(q.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(q.icon, BoxIcon::Question);
    EXPECT_EQ(q.buttons, (std::vector<int>{BOXREPLYYES, BOXREPLYNO}));
    EXPECT_EQ(q.defaultButton, BOXREPLYNO);
  }
  {
    // Cancelled in the dialog: nothing is asked, and the window takes input again.
    BoxScript script;
    script.dialog([](DIALOGWINDOW& dialog) { dynamic_cast<DLGKOPIETEXT&>(dialog).PSHCANCEL(); });
    w->PSHKOPIE();
    EXPECT_EQ(script.shown().size(), 1u);
    EXPECT_TRUE(w->widget()->isEnabled());
  }
  EXPECT_EQ(wordings(), before);
  // Yes copies and says so.
  BoxScript script;
  script.dialog([](DIALOGWINDOW& dialog) {
    auto& dlg = dynamic_cast<DLGKOPIETEXT&>(dialog);
    pick(dlg.CBTEXTE(), "Verbal 2");
    pick(dlg.CBBEREICH(), "Sozialverhalten");
    dlg.PSHOK();
  });
  script.reply(BOXREPLYYES);
  script.reply(BOXREPLYOKAY);
  w->PSHKOPIE();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[2].text, "Kopie wurde angelegt.");
  EXPECT_EQ(script.shown()[2].caption, "Info");
  EXPECT_TRUE(w->widget()->isEnabled());
  EXPECT_EQ(wordings().back(), (Wording{3, "02", "99", "002", "Sozialverhalten", "B1", ""}));
}

TEST_F(Copying, CopiesAndMovesAsATableOfCases) {
  struct Case {
    const char* what;
    int page;
    int64_t current;
    int area;  // 1 the current wording, 2 its area
    int how;   // 1 copy, 2 move
    int kind;
    const char* name;
    const char* number;
    const char* sorter;
    std::vector<Wording> added;    // in this order, behind every record there was
    std::vector<int64_t> removed;  // sources gone afterwards
    const char* closing;
    int targetPage;
    std::vector<std::string> targetRows;  // the target page's rows afterwards ({}: not checked)
    int64_t currentAfter;                 // the source page's current wording afterwards (-1: not checked)
  };
  const char* copied = "Kopie wurde angelegt.";
  const char* moved = "Der Text wurde verschoben.";
  std::vector<Case> cases = {
      {"a wording into its own area, without its grade", 2, rec(3), 1, 1, 2, "Sozialverhalten", "02", "002",
       {{2, "02", "99", "002", "Sozialverhalten", "B1", ""}}, {}, copied, 2,
       {"A1", "A2", "B1", "B2", "B1", "C1", "  C5 mit  Abstand", "C12"}, rec(3)},
      {"an area of three behind rank 07, in the order of its ranks", 7, d(2), 2, 1, 3, "Sozialverhalten", "02", "002",
       {{3, "02", "99", "002", "Sozialverhalten", "D1", ""},
        {3, "02", "99", "002", "Sozialverhalten", "D2", ""},
        {3, "02", "99", "002", "Sozialverhalten", "D3", ""}},
       {}, copied, 3, {"X1", "S1", "S7", "D1", "D2", "D3"}, d(2)},
      {"a wording into another kind", 2, rec(7), 1, 2, 3, "Sozialverhalten", "02", "002",
       {{3, "02", "99", "002", "Sozialverhalten", "C12", ""}}, {rec(7)}, moved, 2,
       {"A1", "A2", "B1", "B2", "B1", "C1", "  C5 mit  Abstand"}, rec(5)},
      {"an area into itself", 2, rec(5), 2, 2, 2, "Lernen", "03", "003",
       {{2, "03", "99", "003", "Lernen", "C1", ""}, {2, "03", "99", "003", "Lernen", "  C5 mit  Abstand", ""}},
       {rec(6), rec(5)}, moved, 2, {"A1", "A2", "B1", "B2", "B1", "C1", "  C5 mit  Abstand"}, -1},
      {"a remark into the working groups", 1, rec(9), 1, 2, 4, "AGs", "01", "001",
       {{4, "01", "99", "001", "AGs", "Bem2", ""}}, {rec(9)}, moved, 4, {"AG1", "Bem2"}, rec(8)},
      {"the working groups' area into the remarks", 4, rec(10), 2, 1, 1, "Bemerkungen", "01", "001",
       {{1, "01", "99", "001", "Bemerkungen", "AG1", ""}, {1, "01", "99", "001", "Bemerkungen", "Bem2", ""}}, {},
       copied, 1, {"Bem1", "AG1", "Bem2"}, -1},
      {"the last page's area into another of its areas", 12, rec(15), 2, 2, 12, "Entwicklung", "01", "001",
       {{12, "01", "99", "001", "Entwicklung", "L2", ""}, {12, "01", "99", "001", "Entwicklung", "L5", ""}},
       {rec(15), rec(16)}, moved, 12, {"L1", "L2", "L5"}, -1},
  };
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordingPage& p = at(*w, c.page, c.current);
    std::map<int64_t, Wording> expected = live();
    const int64_t last = expected.rbegin()->first;
    for (int64_t r : c.removed) expected.erase(r);
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(c.area, c.how, c.kind, c.name, c.number, c.sorter);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.closing));
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Information);
    const std::map<int64_t, Wording> after = live();
    std::vector<Wording> added;
    for (const auto& [recno, wording] : after)
      if (recno > last) added.push_back(wording);
    EXPECT_EQ(added, c.added);
    for (const auto& [recno, wording] : expected) {
      ASSERT_TRUE(after.count(recno)) << "lost: " << wording;
      EXPECT_EQ(after.at(recno), wording);
    }
    EXPECT_EQ(after.size(), expected.size() + c.added.size());
    // The pages show it through their own servers, the target behind its other wordings.
    selectTab(*w, c.targetPage);
    w->page(c.targetPage)->BROWSER().REFRESH();
    EXPECT_EQ(rowsOf(*w->page(c.targetPage)), c.targetRows);
    if (c.currentAfter >= 0) {
      EXPECT_EQ(p.GETRECNO(), c.currentAfter);
    }
    EXPECT_FALSE(p.SERVER()->DELETED());
  }
}

TEST_F(Copying, RefusalsWriteNothing) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::vector<Wording> before = wordings();
  struct Case {
    int kind;
    const char* number;
    const char* sorter;
    const char* message;
  };
  const std::vector<Case> cases = {
      {13, "02", "002", "Die Textart 13 gibt es in den Formulierungshilfen nicht; es wurde nichts kopiert."},
      {0, "02", "002", "Die Textart 0 gibt es in den Formulierungshilfen nicht; es wurde nichts kopiert."},
      {3, "", "002", "Der Zielbereich 'Sozialverhalten' hat noch keine Bereichsnummer; es wurde nichts kopiert."},
      {3, "02", " ", "Der Zielbereich 'Sozialverhalten' hat noch keine Bereichsnummer; es wurde nichts kopiert."},
  };
  for (const Case& c : cases) {
    at(*w, 2, rec(3));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(1, 2, c.kind, "Sozialverhalten", c.number, c.sorter);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(script.shown()[0].caption, "Info");
  }
  {
    // A source held at another workstation stops a move of its area before anything is copied.
    WordingPage& p = at(*w, 7, d(1));
    platform::DBSERVER other(wordingTablePath(), true);
    ASSERT_TRUE(other.RLOCK(d(2)));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(2, 2, 3, "Sozialverhalten", "02", "002");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text,
              "Der Textvorschlag wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie es gleich "
              "noch einmal.");
    EXPECT_EQ(p.GETRECNO(), d(1));
    EXPECT_TRUE(p.SERVER()->LOCKLIST().empty());
  }
  EXPECT_EQ(wordings(), before);
  // On a page without wordings and in user mode the commands do nothing and ask nothing.
  BoxScript script;
  selectTab(*w, 8);
  w->PSHKOPIE();
  w->COPYMOVE(1, 1, 3, "Sozialverhalten", "02", "002");
  SETGLOBAL(key::ADMIN, false);
  at(*w, 2, rec(3));
  w->PSHKOPIE();
  w->COPYMOVE(1, 1, 3, "Sozialverhalten", "02", "002");
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(wordings(), before);
}

// Takes the table's header lock from another handle once the first copy is appended, and gives it
// back when the append after it has failed, so that exactly the second copy cannot be appended.
class SecondAppendFails : public platform::ServerObserver {
 public:
  explicit SecondAppendFails(platform::DBSERVER& target)
      : target_(target), holder_(wordingTablePath(), true),
        handler_([this](const platform::Failure& f) {
          if (f.operation == "APPEND" && held_) {
            holder_.dbfFile()->unlockHeader();
            held_ = false;
            ++failed;
          }
          return platform::FailureAnswer::Fail;
        }) {
    target_.attach(this);
  }
  ~SecondAppendFails() override {
    target_.detach(this);
    if (held_) holder_.dbfFile()->unlockHeader();
  }
  void notify(platform::DBSERVER&, platform::Notification what) override {
    if (what != platform::Notification::RecordAppended || ++appended_ != 1) return;
    held_ = holder_.dbfFile()->lockHeaderBriefly();
  }
  int failed = 0;

 private:
  platform::DBSERVER& target_;
  platform::DBSERVER holder_;
  platform::ScopedErrorHandler handler_;
  int appended_ = 0;
  bool held_ = false;
};

TEST_F(Copying, AMoveWhoseSecondCopyFailsKeepsThatSource) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 7, d(1));
  const std::map<int64_t, Wording> before = live();
  const int64_t last = before.rbegin()->first;
  {
    SecondAppendFails failing(*w->GETSERVER(3));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(2, 2, 3, "Sozialverhalten", "02", "002");
    EXPECT_EQ(failing.failed, 1);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].text, "Kopieren im Moment nicht möglich!");
    EXPECT_EQ(script.shown()[0].caption, "Info");
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Exclamation);
    EXPECT_EQ(script.shown()[1].text,
              "1 von 3 Textvorschlägen wurde nicht verschoben und steht weiter an seiner Stelle.");
    EXPECT_EQ(script.shown()[1].icon, BoxIcon::Exclamation);
  }
  // D1 and D3 moved, D2 where it was with its grade and rank.
  const std::map<int64_t, Wording> after = live();
  EXPECT_FALSE(after.count(d(1)));
  EXPECT_FALSE(after.count(d(3)));
  ASSERT_TRUE(after.count(d(2)));
  EXPECT_EQ(after.at(d(2)), before.at(d(2)));
  std::vector<std::string> added;
  for (const auto& [recno, wording] : after)
    if (recno > last) added.push_back(wording.text);
  EXPECT_EQ(added, (std::vector<std::string>{"D1", "D3"}));
  EXPECT_EQ(p.GETRECNO(), d(2));
  EXPECT_TRUE(p.SERVER()->LOCKLIST().empty());
  EXPECT_TRUE(w->GETSERVER(3)->LOCKLIST().empty());
}

TEST_F(Copying, AreaTextsAndRecordNumbersBelongTogether) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(DTAFORMULIERUNG::GETALLRECNOS(7, "01"), (std::vector<int64_t>{d(1), d(2), d(3)}));
  const std::vector<std::string> texts = DTAFORMULIERUNG::GETALLTEXTE(7, "01");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], platform::PADR("D1", 500));  // as stored
  EXPECT_TRUE(DTAFORMULIERUNG::GETALLTEXTE(7, "1").empty());
  for (int n : {0, 13, -1}) EXPECT_EQ(w->GETSERVER(n), nullptr);
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(w->GETSERVER(n), w->page(n)->SERVER());
  // The window's answers are those of the selected page.
  WordingPage& p = at(*w, 7, d(3));
  EXPECT_EQ(w->GETTEXT(), "D3");
  EXPECT_EQ(w->GETRECNO(), d(3));
  EXPECT_EQ(w->GETARRAY(), p.GETARRAY());
}

}  // namespace
}  // namespace mv::testing
