// The program's windows walked through as a user walks them, on the demo school with every subsystem
// registered as main() registers them: the sequence that once freed the wording library's tab style
// twice, open/close sequences over the windows the start window and the menus open (each window three
// times, in different orders and by different ways of closing), every start-window button and every
// menu item of the administrator's and the ordinary user's menu clicked once. After each click the user
// has a window to go on from; afterwards only the shell (and a start window) is shown. Run under the
// sanitizers, a window object and its Qt widgets outliving each other shows as a fault here.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <set>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/shell/shell_menus.h"
#include "core/startup/sequencer.h"
#include "startwindows/splashscreen.h"
#include "tests/app/not_built_yet.h"
#include "tests/app/window_walk_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Symbol;
using platform::gui::testing::BoxScript;

using Walk = mv::testing::WindowWalk;

constexpr const char* kLibrary = "Formulierungs-Hilfen";
constexpr const char* kCard = "Notenkarteikarte";
constexpr const char* kRubrics = "Allgemeine Beurteilung / Kompetenzraster";
constexpr const char* kEntry = "Zeugnisse bearbeiten / drucken";

TEST_F(Walk, TheLibraryClosedTheCardAndTheRubricsLeaveNoEmptyFrameBehind) {
  BoxScript script;
  script.dialog(logIn("lehrer"));
  walk();
  press({"PSHFORMULIERUNGDRUCK"});
  inExec([&](WINSHELL& shell) {
    QPointer<QMdiSubWindow> library = frameTitled(shell, kLibrary);
    EXPECT_NE(library, nullptr) << "the start window's button opens the library";
    // "Schließen": the start window comes back; its "Notenkarteikarte" passes the reminder.
    press({"PSHNKKDRUCK"});
    EXPECT_TRUE(clickClose(library));
    settle();
    EXPECT_TRUE(!library || !library->isVisible()) << "no empty frame stays behind";
    EXPECT_EQ(shownFrames(shell), (std::vector<std::string>{kCard})) << "the card window opens after the reminder";
    // The frame's close box, had it stayed; then help from the menu and the rubric window.
    if (library) library->close();
    settle();
    QPointer<QMdiSubWindow> card = frameTitled(shell, kCard);
    press({"PSHHELP", "PSHBEURTEILUNG"});
    EXPECT_TRUE(clickClose(card));
    settle();
    EXPECT_TRUE(!card || !card->isVisible());
    EXPECT_EQ(shownFrames(shell), (std::vector<std::string>{kRubrics}));
    closeAll(shell);
    settle();
    EXPECT_EQ(shell.ownedWindowCount(), 0u);
  });
  EXPECT_EQ(start("merovista", {}), 0);
  EXPECT_TRUE(ran_);
  EXPECT_TRUE(presses_.empty()) << "every start-window button was pressed";
  EXPECT_EQ(unregisteredWindows(), std::vector<std::string>{});
}

// Opening and closing the windows of the menus in different orders, each window three times: by its
// own "Schließen", by its frame's close, and left open while others come and go.
TEST_F(Walk, OpenCloseSequencesOverTheMenusWindowsEndWithOnlyTheShell) {
  struct Step {
    char action;  // 'o' open by its menu event, 'c' its "Schließen", 'f' its frame closed
    const char* event;
    const char* caption;
  };
  const std::vector<std::vector<Step>> sequences = {
      {{'o', "ZEUGNIS", kEntry}, {'c', "", kEntry}, {'o', "FORMULIERUNGEN", kLibrary}, {'o', "NOTENKARTEIKARTE", kCard},
       {'c', "", kLibrary}, {'o', "ALLGEMEINE_BEURTEILUNG", kRubrics}, {'c', "", kCard}, {'f', "", kRubrics}},
      {{'o', "ALLGEMEINE_BEURTEILUNG", kRubrics}, {'o', "FORMULIERUNGEN", kLibrary}, {'f', "", kLibrary},
       {'c', "", kRubrics}, {'o', "NOTENKARTEIKARTE", kCard}, {'f', "", kCard}, {'o', "ZEUGNIS", kEntry},
       {'f', "", kEntry}},
      {{'o', "FORMULIERUNGEN", kLibrary}, {'o', "ALLGEMEINE_BEURTEILUNG", kRubrics}, {'c', "", kRubrics},
       {'o', "NOTENKARTEIKARTE", kCard}, {'c', "", kCard}, {'c', "", kLibrary}, {'o', "ZEUGNIS", kEntry},
       {'c', "", kEntry}},
  };
  BoxScript script;
  script.dialog(logIn("admin"));
  walk();
  inExec([&](WINSHELL& shell) {
    // The start's splash stays up for its three seconds of its own; its time is over before the walk.
    if (SPLASHSCREEN* splash = currentSplashScreen()) splash->TIMER();
    settle();
    for (size_t s = 0; s < sequences.size(); ++s) {
      for (const Step& step : sequences[s]) {
        if (step.action == 'o') {
          shell.dispatch(step.event);
          settle();
          EXPECT_NE(frameTitled(shell, step.caption), nullptr) << s << ": " << step.event;
          continue;
        }
        QPointer<QMdiSubWindow> frame = frameTitled(shell, step.caption);
        ASSERT_NE(frame, nullptr) << s << ": " << step.caption;
        if (step.action == 'c') {
          EXPECT_TRUE(clickClose(frame)) << step.caption;
        } else {
          frame->close();
        }
        settle();
        EXPECT_FALSE(frame && frame->isVisible()) << s << ": " << step.caption << " stays shown";
      }
      EXPECT_EQ(shownFrames(shell), std::vector<std::string>{}) << "sequence " << s;
      EXPECT_EQ(shownTopLevels(shell), std::vector<std::string>{}) << "sequence " << s;
      EXPECT_EQ(shell.ownedWindowCount(), 0u) << "sequence " << s;
      EXPECT_FALSE(globalLogic(key::FENSTEROFFEN)) << "sequence " << s;
    }
  });
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(ran_);
  EXPECT_EQ(unregisteredWindows(), std::vector<std::string>{});
}

// Each start-window button of the ordinary user: the user is left with a window (the one the button
// opens, or the start window again).
TEST_F(Walk, EveryStartWindowButtonLeavesTheUserAWindow) {
  const char* const buttons[] = {"PSHZEUGNISEINGABE", "PSHNOTENLISTE",      "PSHZEUGNISDRUCK", "PSHTESSARON",
                                 "PSHENDE",           "PSHZEUGNISEINLESEN", "PSHHELP",         "PSHBEIBLATTDRUCK",
                                 "PSHDECKBLATTDRUCK", "PSHNKKDRUCK",        "PSHFORMULIERUNGDRUCK",
                                 "PSHBEURTEILUNG",    "PSHRESTOREFENSTER"};
  BoxScript script;
  script.dialog(logIn("lehrer"));
  walk();
  inExec([&](WINSHELL& shell) {
    for (const char* button : buttons) {
      const int before = startWindows_;
      const int stayed = startStayed_;
      press({button});
      shell.ZEIGESTARTFENSTER();
      settle();
      const bool windowOpen = shell.ownedWindowCount() > 0 || !shownFrames(shell).empty();
      for (QMdiSubWindow* sub : shell.mdiArea()->subWindowList())
        if (sub->isVisible()) {
          EXPECT_TRUE(mv::testing::saveScreenshot(sub, std::string("walk_") + button)) << button;
        }
      EXPECT_TRUE(windowOpen || startWindows_ > before + 1 || startStayed_ > stayed) << button << " leaves no window";
      EXPECT_TRUE(shell.ISVISIBLE()) << button;
      closeAll(shell);
      settle();
      EXPECT_EQ(shownFrames(shell), std::vector<std::string>{}) << button;
      EXPECT_EQ(shownTopLevels(shell), std::vector<std::string>{}) << button;
    }
  });
  EXPECT_EQ(start("merovista", {}), 0);
  EXPECT_TRUE(ran_);
  size_t notBuilt = 0;  // the buttons of the work not built yet meet the notice, no other
  for (int code = 1; code <= 12; ++code) notBuilt += mv::testing::kNotBuiltYet.count(std::string(startWindowEvent(code)));
  EXPECT_EQ(mv::testing::noticesIn(script.shown(), 0), notBuilt);
  EXPECT_EQ(unregisteredWindows(), std::vector<std::string>{});
}

TEST_F(Walk, EveryItemOfTheAdministratorsMenuLeavesAWindowAndTellsOnlyWhatIsNotBuilt) {
  clickThroughMenu(ShellMode::Admin, "admin", {"/Admin"}, "merovista");
}

TEST_F(Walk, EveryItemOfTheUsersMenuLeavesAWindowAndTellsOnlyWhatIsNotBuilt) {
  clickThroughMenu(ShellMode::User, "lehrer", {}, "merovista");
}

TEST_F(Walk, EveryItemOfTheTeacherEditionsMenuLeavesAWindowAndTellsOnlyWhatIsNotBuilt) {
  clickThroughMenu(ShellMode::Teacher, "lehrer", {}, "tessaron");
}

TEST_F(Walk, EnterInThePasswordFieldLogsIn) {
  BoxScript script;
  script.dialog(logIn("lehrer", /*enter=*/true));
  walk();
  EXPECT_EQ(start("merovista", {}), 0);
  ASSERT_GE(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].dialogName, "DLGPASSWORT");
  EXPECT_EQ(script.shown()[1].dialogName, "dlgStart_vo") << "the start window follows the login";
  EXPECT_EQ(startWindows_, 1);
}

}  // namespace
}  // namespace mv::testing
