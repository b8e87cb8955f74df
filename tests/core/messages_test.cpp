// Message helpers and the checks that end in a box, answered through the dialog broker.
#include "core/messages/messages.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "platform/gui/testing.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Drives the message functions without a user: a BoxScript holds the replies in the order the
// boxes will ask for them and records what each box showed. The tests then compare return values
// with the replies, and captions, icons and preselected buttons with the record. The later tests
// add the checks that open a box only on a finding, and the wait cursor.
TEST(MessagesTest, BoxesCaptionsIconsAndAnswers) {
  BoxScript script;
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYYES).reply(BOXREPLYNO);
  SHOWINFO("Text");
  SHOWATTENTION("Achtung", "Bitte beachten");
  EXPECT_TRUE(ASKCHOICE("Weiter?"));
  EXPECT_FALSE(ASKCHOICE("Programm wirklich beenden?", "Merovista", 2));
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].caption, "Information");
  EXPECT_EQ(shown[0].icon, BoxIcon::Information);
  EXPECT_EQ(shown[1].caption, "Bitte beachten");
  EXPECT_EQ(shown[1].icon, BoxIcon::Exclamation);
  // The caption used when the caller passes none.
  EXPECT_EQ(shown[2].caption, "Choose");
  EXPECT_EQ(shown[2].icon, BoxIcon::Question);
  EXPECT_EQ(shown[2].defaultButton, BOXREPLYYES);
  // The third argument, 2, preselects the second button, No; without it Yes is preselected.
  EXPECT_EQ(shown[3].defaultButton, BOXREPLYNO);
}

TEST(MessagesTest, YesNoCancelGivesSixThreeTwoAndPreselectsTheDefault) {
  // The return value follows the reply, not the preselection: default 3 with reply Yes gives 6
  // although Cancel was preselected. A default outside 1 to 3, such as 7, preselects Yes.
  struct Case { int defaultButton; int reply; int expected; int preselected; };
  const Case cases[] = {
      {1, BOXREPLYYES, 6, BOXREPLYYES},       {2, BOXREPLYNO, 3, BOXREPLYNO},
      {3, BOXREPLYCANCEL, 2, BOXREPLYCANCEL}, {3, BOXREPLYYES, 6, BOXREPLYCANCEL},
      {7, BOXREPLYNO, 3, BOXREPLYYES},
  };
  for (const Case& c : cases) {
    // A new script for each case starts an empty record, so exactly one box is expected.
    BoxScript script;
    script.reply(c.reply);
    EXPECT_EQ(ASKYESNOCANCEL("Eintragen?", "Abfrage", c.defaultButton), c.expected) << c.defaultButton;
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Question);  // a question, not an error
    EXPECT_EQ(script.shown()[0].buttons, (std::vector<int>{BOXREPLYYES, BOXREPLYNO, BOXREPLYCANCEL}));
    EXPECT_EQ(script.shown()[0].defaultButton, c.preselected) << c.defaultButton;
  }
  BoxScript script;
  script.reply(BOXREPLYCANCEL);
  EXPECT_EQ(ASKYESNOCANCEL(), kAskCancel);
  EXPECT_EQ(script.shown()[0].caption, "Choose");
  EXPECT_EQ(script.shown()[0].text, "");
}

TEST(MessagesTest, CheckVorgabenAndSonderzeichen) {
  AXITGLOBAL();
  mv::testing::TempFolder folder;
  // The data folder is a subfolder, while the settings file is written one level above it, where
  // CHECKVORGABEN reads it.
  setDataFolder(folder.withSep() + "MRVDaten");
  mv::testing::writeFile(folder.path() / "Merovista.ini", "[Setup]\r\nZeugnisdatum=20.07.2024\r\n");
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    // The date is present and the school name is not, so the box may list just the one missing
    // entry.
    EXPECT_FALSE(CHECKVORGABEN());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Hinweis");
    EXPECT_EQ(script.shown()[0].text,
              QString::fromUtf8("Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nSchulname\r\n"));
  }
  mv::testing::writeFile(folder.path() / "Merovista.ini",
                         "[Setup]\r\nSchulname_Zeile1=GS\r\nZeugnisdatum=20.07.2024\r\n");
  {
    BoxScript script;  // no box expected
    EXPECT_TRUE(CHECKVORGABEN());
  }
  struct Case { const char* text; bool blanks; const char* message; };
  const Case cases[] = {
      {"4a", false, nullptr},
      {"4/a", false, "Das Zeichen / darf nicht in der Eingabe vorkommen."},
      {"4 a", true, "Es darf kein Leerzeichen in der Eingabe vorkommen."},
      {" 4a ", true, nullptr},
  };
  for (const Case& c : cases) {
    // True means that a forbidden character was found. A blank inside the text counts when the
    // second argument is true, blanks at the ends do not: "4 a" is reported, " 4a " passes.
    BoxScript script;
    if (c.message) script.reply(BOXREPLYOKAY);
    EXPECT_EQ(CHECKSONDERZEICHEN(c.text, c.blanks), c.message != nullptr) << c.text;
    if (c.message) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].caption, "Wichtiger Hinweis");
      EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.message));
    }
  }
  setDefaultFolder("");
  AXITGLOBAL();
}

TEST(MessagesTest, WaitCursorFollowsTheLastCall) {
  struct Step { int mode; bool waiting; };
  // Qt keeps override cursors on a stack, so two plain calls with 0 would need two restores. Here
  // a single 1 after two 0s must end the waiting, a further 1 must do no harm, and another value
  // such as 5 ends it too.
  const Step steps[] = {{0, true}, {0, true}, {1, false}, {1, false}, {0, true}, {5, false}};
  for (const Step& s : steps) {
    SANDUHR(s.mode);
    EXPECT_EQ(QGuiApplication::overrideCursor() != nullptr, s.waiting) << s.mode;
  }
  EXPECT_GT(GETSCREENX(), 0);
}

}  // namespace
}  // namespace mv::testing
