// The copy target dialog "Textvorschläge kopieren / verschieben" over real tables: its state at opening,
// the kind and area lists in record order, the values of the chosen area, and OK only for an area whose
// values were found.
#include <gtest/gtest.h>

#include <QDialog>

#include "platform/gui/testing.h"
#include "texts/dlgkopietext.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class CopyTarget : public WordingTest {
 protected:
  void SetUp() override {
    WordingTest::SetUp();
    // Kinds and areas out of their numeric and sorter order: the lists follow the records.
    addKinds({{2, "Verbal 1"}, {1, "Bemerkungen"}, {12, "Lernentwicklungsbericht"}, {5, "Verhalten 1"}});
    addAreas({{1, 2, "Schreiben", "002"},
              {2, 2, "Lesen", "001"},
              {3, 5, "Ordnung", "001"},
              {4, 2, "Lesen und Schreiben", "003"},
              {5, 2, "Ohne Texte", "004"},
              {6, 2, "Nur Rang null", "005"}});
    std::vector<Wording> w;
    for (int r = 1; r <= 7; ++r) w.push_back({2, "04", twoDigits(r), "002", "Schreiben"});
    w.push_back({2, "03", "01", "001", "Lesen"});
    w.push_back({2, "03", "02", "001", "Lesen"});
    w.push_back({2, "07", "01", "003", "Lesen und Schreiben"});
    w.push_back({2, "07", "02", "003", "Lesen und Schreiben"});
    w.push_back({2, "07", "03", "003", "Lesen und Schreiben"});
    w.push_back({5, "01", "04", "001", "Ordnung"});
    // An area whose last wording in the order "Rang" has rank value 0: the one before counts.
    w.push_back({2, "08", "05", "005", "Nur Rang null"});
    w.push_back({2, "09", "00", "006", "Nur Rang null"});
    addWordings(w);
  }
};

TEST_F(CopyTarget, OpensWithCopyAndCurrentWordingAndCancelGivesTwo) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  std::unique_ptr<DLGKOPIETEXT> dlg = createWindow<DLGKOPIETEXT>(&shell);
  script.dialog([&](DIALOGWINDOW& d) {
    EXPECT_EQ(d.CAPTION(), "Textvorschläge kopieren / verschieben");
    EXPECT_FALSE(d.dialog()->windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
    EXPECT_FALSE(d.dialog()->windowFlags() & Qt::WindowSystemMenuHint) << "no system menu";
    EXPECT_TRUE(dlg->RDBKOPIEREN().PRESSED());
    EXPECT_FALSE(dlg->RDBVERSCHIEBEN().PRESSED());
    EXPECT_TRUE(dlg->RDBSATZ().PRESSED());
    EXPECT_FALSE(dlg->RDBBEREICH().PRESSED());
    EXPECT_EQ(dlg->CBTEXTE().CURRENTITEMNO(), 0);
    EXPECT_FALSE(dlg->CBBEREICH().ISENABLED());
    EXPECT_EQ(dlg->CBBEREICH().ITEMCOUNT(), 0);
    EXPECT_FALSE(dlg->oDCPSHOK().ISENABLED());
    EXPECT_FALSE(dlg->oDCLASTRANG().ISVISIBLE());
    EXPECT_FALSE(dlg->oDCID_TEXT().ISVISIBLE());
    EXPECT_FALSE(dlg->oDCBEREICHNR().ISVISIBLE());
    choose(dlg->CBTEXTE(), 1);
    choose(dlg->CBBEREICH(), 1);
    screenshot(d, "textvorschlaege_kopieren_verschieben.png");
    dlg->oDCPSHCANCEL().CLICK();
  });
  dlg->SHOW();
  EXPECT_EQ(dlg->RESULT(), 2);
  EXPECT_EQ(dlg->ART(), 0);
  EXPECT_EQ(dlg->WAS(), 0);
}

TEST_F(CopyTarget, KindsAndAreasInRecordOrderAndTheChosenAreasValues) {
  auto dlg = createWindow<DLGKOPIETEXT>(nullptr);
  EXPECT_EQ(items(dlg->CBTEXTE()),
            (std::vector<std::string>{"Verbal 1", "Bemerkungen", "Lernentwicklungsbericht", "Verhalten 1"}));
  choose(dlg->CBTEXTE(), 1);
  EXPECT_EQ(dlg->ID_TEXT(), 2);
  EXPECT_EQ(dlg->CTEXT(), "Verbal 1");
  EXPECT_TRUE(dlg->CBBEREICH().ISENABLED());
  EXPECT_EQ(items(dlg->CBBEREICH()),
            (std::vector<std::string>{"Schreiben", "Lesen", "Lesen und Schreiben", "Ohne Texte", "Nur Rang null"}));
  EXPECT_EQ(dlg->CBBEREICH().CURRENTITEMNO(), 0);
  EXPECT_FALSE(dlg->oDCPSHOK().ISENABLED());

  // The area, its last rank, its number and its sorter; "Lesen" is not taken for the longer name that
  // begins with it.
  const struct {
    int position;
    const char* area;
    const char* lastRank;
    const char* number;
    const char* sorter;
    bool ok;
  } cases[] = {
      {1, "Schreiben", "07", "04", "002", true},
      {2, "Lesen", "02", "03", "001", true},
      {3, "Lesen und Schreiben", "03", "07", "003", true},
      {4, "Ohne Texte", "", "", "", false},  // no wording carries it: no values to copy into
      {5, "Nur Rang null", "05", "08", "005", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    choose(dlg->CBBEREICH(), c.position);
    EXPECT_EQ(dlg->BEREICH(), c.area);
    EXPECT_EQ(dlg->CBEREICH(), c.area);
    EXPECT_EQ(platform::RTRIM(dlg->LASTRANG()), c.lastRank);
    EXPECT_EQ(platform::RTRIM(dlg->BEREICHNR()), c.number);
    EXPECT_EQ(platform::RTRIM(dlg->SORTER()), c.sorter);
    EXPECT_EQ(dlg->oDCPSHOK().ISENABLED(), c.ok);
  }

  // Another kind: its areas, none chosen, the values cleared, OK off again.
  choose(dlg->CBBEREICH(), 1);
  ASSERT_TRUE(dlg->oDCPSHOK().ISENABLED());
  choose(dlg->CBTEXTE(), 4);
  EXPECT_EQ(dlg->ID_TEXT(), 5);
  EXPECT_EQ(items(dlg->CBBEREICH()), std::vector<std::string>{"Ordnung"});
  EXPECT_EQ(dlg->CBBEREICH().CURRENTITEMNO(), 0);
  EXPECT_EQ(dlg->LASTRANG(), "");
  EXPECT_EQ(dlg->BEREICHNR(), "");
  EXPECT_EQ(dlg->SORTER(), "");
  EXPECT_FALSE(dlg->oDCPSHOK().ISENABLED());

  // A kind without areas keeps OK off.
  choose(dlg->CBTEXTE(), 3);
  EXPECT_EQ(dlg->CBBEREICH().ITEMCOUNT(), 0);
  EXPECT_FALSE(dlg->oDCPSHOK().ISENABLED());
}

TEST_F(CopyTarget, OkRecordsTheRadioButtons) {
  const struct {
    bool move;
    bool area;
    int art;
    int was;
  } cases[] = {{false, false, 1, 1}, {true, true, 2, 2}, {true, false, 2, 1}, {false, true, 1, 2}};
  for (const auto& c : cases) {
    auto dlg = createWindow<DLGKOPIETEXT>(nullptr);
    BoxScript script;
    script.dialog([&](DIALOGWINDOW&) {
      if (c.move) dlg->RDBVERSCHIEBEN().CLICK();
      if (c.area) dlg->RDBBEREICH().CLICK();
      choose(dlg->CBTEXTE(), 4);
      choose(dlg->CBBEREICH(), 1);
      dlg->oDCPSHOK().CLICK();
    });
    dlg->SHOW();
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->ART(), c.art);
    EXPECT_EQ(dlg->WAS(), c.was);
    EXPECT_EQ(dlg->ID_TEXT(), 5);
    EXPECT_EQ(dlg->CTEXT(), "Verhalten 1");
    EXPECT_EQ(dlg->BEREICH(), "Ordnung");
    EXPECT_EQ(dlg->LASTRANG(), "04");
    EXPECT_EQ(dlg->BEREICHNR(), "01");
    EXPECT_EQ(dlg->SORTER(), "001");
  }
}

TEST_F(CopyTarget, TheDialogWritesNothing) {
  const auto before = std::make_pair(wordings(), areas());
  auto dlg = createWindow<DLGKOPIETEXT>(nullptr);
  choose(dlg->CBTEXTE(), 1);
  choose(dlg->CBBEREICH(), 2);
  dlg->PSHOK();
  EXPECT_EQ(dlg->RESULT(), 1);
  EXPECT_EQ(std::make_pair(wordings(), areas()), before);
}

}  // namespace
}  // namespace mv::testing
