// The grade range dialog "Note zuordnen": its lists, the checks of "OK" with their two warnings and the
// question, and "Abbrechen".
#include <gtest/gtest.h>


#include "platform/gui/testing.h"
#include "texts/dlgnotezuordnen.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The position of text in the list, 0 for "" (nothing chosen).
int at(const COMBOBOX& list, const char* text) { return *text ? list.FINDITEM(QString::fromUtf8(text)) : 0; }

const char* const kRangeMissing = "Der Rang von-bis muss angegeben werden.";
const char* const kReversed = "Der zweite Rangwert darf nicht unter dem ersten liegen.";
const char* const kClearGrades =
    "Falls Sie keine Note angeben, bedeutet dies, dass die vorhandenen Noteneinträge im angegebenen Bereich "
    "gelöscht werden.\r\n\r\nWollen Sie die Noten im angegebenen Bereich löschen?";

TEST(GradeRange, ListsAndTheAreaName) {
  DLGNOTEZUORDNEN dlg(nullptr, "Arbeitsverhalten", {"03", "01", "10", "02"});
  EXPECT_EQ(dlg.CAPTION(), "Note zuordnen");
  EXPECT_EQ(dlg.TXTBEREICH().CAPTION(), "Arbeitsverhalten");
  EXPECT_TRUE(dlg.TXTBEREICH().widget()->font().bold());
  EXPECT_EQ(items(dlg.CBRANG1()), (std::vector<std::string>{"01", "02", "03", "10"}));
  EXPECT_EQ(items(dlg.CBRANG2()), (std::vector<std::string>{"01", "02", "03", "10"}));
  EXPECT_EQ(items(dlg.CBNOTE()), (std::vector<std::string>{" ", "1", "2", "3", "4", "5", "6"}));
  for (COMBOBOX* list : {&dlg.CBRANG1(), &dlg.CBRANG2(), &dlg.CBNOTE()}) EXPECT_EQ(list->CURRENTITEMNO(), 0);
  EXPECT_EQ(dlg.RANG1(), "");
  EXPECT_EQ(dlg.RANG2(), "");
  EXPECT_EQ(dlg.NOTE(), "");
}

TEST(GradeRange, OkChecksTheChoices) {
  const struct {
    const char* name;
    std::vector<std::string> ranks;
    const char* from;
    const char* to;
    const char* grade;
    int reply;            // answer to the question, 0 when none is asked
    const char* warning;  // nullptr: none
    int result;           // 0: the dialog stays open
  } cases[] = {
      {"area without wordings", {}, "", "", "2", 0, kRangeMissing, 0},
      {"no rank", {"01", "02"}, "", "", "2", 0, kRangeMissing, 0},
      {"from-rank only", {"01", "02"}, "01", "", "2", 0, kRangeMissing, 0},
      {"to-rank only", {"01", "02"}, "", "02", "2", 0, kRangeMissing, 0},
      {"reversed", {"03", "05"}, "05", "03", "2", 0, kReversed, 0},
      {"equal ranks", {"03", "05"}, "03", "03", "2", 0, nullptr, 1},
      {"range and grade", {"01", "02", "03"}, "01", "03", "6", 0, nullptr, 1},
      {"no grade, No", {"01", "02"}, "01", "02", "", BOXREPLYNO, nullptr, 0},
      {"blank grade, No", {"01", "02"}, "01", "02", " ", BOXREPLYNO, nullptr, 0},
      {"no grade, Yes", {"01", "02"}, "01", "02", "", BOXREPLYYES, nullptr, 1},
      {"blank grade, Yes", {"01", "02"}, "01", "02", " ", BOXREPLYYES, nullptr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DLGNOTEZUORDNEN dlg(nullptr, "Lesen", c.ranks);
    dlg.CBRANG1().SELECTITEM(at(dlg.CBRANG1(), c.from));
    dlg.CBRANG2().SELECTITEM(at(dlg.CBRANG2(), c.to));
    dlg.CBNOTE().SELECTITEM(at(dlg.CBNOTE(), c.grade));
    BoxScript script;
    if (c.warning) script.reply(BOXREPLYOKAY);
    if (c.reply) script.reply(c.reply);
    dlg.PSHOK();
    if (c.warning) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, c.warning);
      EXPECT_EQ(script.shown()[0].caption, "Info");
      EXPECT_EQ(script.shown()[0].icon, BoxIcon::Exclamation);
    } else if (c.reply) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text, kClearGrades);
      EXPECT_EQ(script.shown()[0].caption, "Abfrage");
      EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYYES);
    } else {
      EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(dlg.RESULT(), c.result);
    // The choices stay as they were, whether the dialog ended or not.
    EXPECT_EQ(dlg.RANG1(), c.from);
    EXPECT_EQ(dlg.RANG2(), c.to);
    EXPECT_EQ(dlg.NOTE(), c.grade);
  }
}

TEST(GradeRange, CancelGivesTwoWhateverWasChosen) {
  DLGNOTEZUORDNEN dlg(nullptr, "Lesen", {"01", "02"});
  BoxScript script;
  script.dialog([&](DIALOGWINDOW&) {
    dlg.CBRANG1().SELECTITEM(1);
    dlg.CBRANG2().SELECTITEM(2);
    dlg.CBNOTE().SELECTITEM(3);
    dlg.oDCPSHCANCEL().CLICK();
  });
  dlg.SHOW();
  EXPECT_EQ(dlg.RESULT(), 2);
  ASSERT_EQ(script.shown().size(), 1u);  // the dialog, no box
}

// Through the shell's window class, as the text-entry dialogs below this folder reach it.
TEST_F(WordingTest, GradeRangeWindowClassTakesAreaAndRanks) {
  WINSHELL shell(ShellMode::Admin);
  auto window = shell.createWindowClass(
      platform::Symbol("DLGNOTEZUORDNEN"),
      platform::Usual::makeArray({platform::Usual("Lesen"), platform::Usual::makeArray({platform::Usual("02"), platform::Usual("01")})}));
  auto* dlg = dynamic_cast<DLGNOTEZUORDNEN*>(window.get());
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->TXTBEREICH().CAPTION(), "Lesen");
  EXPECT_EQ(items(dlg->CBRANG1()), (std::vector<std::string>{"01", "02"}));
}

}  // namespace
}  // namespace mv::testing
