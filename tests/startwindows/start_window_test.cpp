// The start window in both modes: every button ends it with its code and exactly one command runs
// (TESSARONKOMPLETT with 0); the teacher module's end button closes only the window; the user's end
// button asks and "Nein" brings the window back; Escape runs nothing; the window reset works again and
// again with its box; a choice not built gives the notice and the window comes back in its mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include "core/shell/teacher_module.h"
#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "startwindows/dlgstart.h"
#include "startwindows/registration.h"
#include "tests/startwindows/startwindows_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;

// These are the commands expected by the button table below. A button whose command is missing
// here would not be recorded, and its case would fail.
const char* const kCommands[] = {"ZEUGNIS",       "NOTENLISTESTART", "ZEUGNISDRUCKSTART", "TESSARONKOMPLETT",
                                 "FILEEXIT",      "EINLESENSTART",   "HELPINDEX",         "BEIBLATTDRUCK",
                                 "DECKBLATTDRUCK", "NOTENKKSTART",   "FORMULIERUNGEN",    "ALLGEMEINE_BEURTEILUNG"};

class StartWindowTest : public mv::testing::StartWindowsTest {
 protected:
  // Every command of the start window records its name (and argument) instead of running.
  void recordCommands() {
    for (const char* name : kCommands) {
      // The handler keeps the fixture's address, so it may run only while the test lives; name
      // points to a string literal and stays valid.
      CommandRegistry::instance().registerCommand(name, [this, name](WINSHELL&, const Usual& argument) {
        // A missing argument and an argument of 0 are told apart: the first gives "ZEUGNIS", the
        // second "TESSARONKOMPLETT:0".
        ran_.push_back(std::string(name) + (argument.isNil() ? "" : ":" + std::to_string(argument.asInteger())));
        return Usual();
      });
    }
  }
  static void press(DIALOGWINDOW& d, const char* button) {
    auto* b = dynamic_cast<PUSHBUTTON*>(d.controlByName(button));
    // A failed ASSERT leaves press() but not the calling test, which goes on with the window still
    // open.
    ASSERT_NE(b, nullptr) << button;
    b->CLICK();
  }
  static void escape(DIALOGWINDOW& d) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the caller can read the window's result on
    // the next line.
    QApplication::sendEvent(d.dialog(), &press);
  }
  std::vector<std::string> ran_;
};

TEST_F(StartWindowTest, EachButtonEndsTheWindowWithItsCodeAndRunsOneCommand) {
  recordCommands();
  struct Case {
    const char* button;
    int code;
    const char* command;
  };
  const Case cases[] = {
      {"PSHZEUGNISEINGABE", 1, "ZEUGNIS"},         {"PSHNOTENLISTE", 2, "NOTENLISTESTART"},
      {"PSHZEUGNISDRUCK", 3, "ZEUGNISDRUCKSTART"}, {"PSHTESSARON", 4, "TESSARONKOMPLETT:0"},
      {"PSHENDE", 5, "FILEEXIT"},                  {"PSHZEUGNISEINLESEN", 6, "EINLESENSTART"},
      {"PSHHELP", 7, "HELPINDEX"},                 {"PSHBEIBLATTDRUCK", 8, "BEIBLATTDRUCK"},
      {"PSHDECKBLATTDRUCK", 9, "DECKBLATTDRUCK"},  {"PSHNKKDRUCK", 10, "NOTENKKSTART"},
      {"PSHFORMULIERUNGDRUCK", 11, "FORMULIERUNGEN"}, {"PSHBEURTEILUNG", 12, "ALLGEMEINE_BEURTEILUNG"},
  };
  WINSHELL shell(ShellMode::User);
  for (const Case& c : cases) {
    // The list is emptied for each button, so the comparison below also catches a command that ran
    // twice or a second one beside it.
    ran_.clear();
    // No button has the code -1, so a window that did not come up cannot pass for a right result.
    int code = -1;
    QString caption;
    BoxScript script;
    // The script answers the windows in the order they come. The first handler presses the button;
    // the window then returns after the command, and Escape has to end the loop or
    // ZEIGESTARTFENSTER() would want a third answer.
    script
        .dialog([&](DIALOGWINDOW& d) {
          caption = d.CAPTION();
          press(d, c.button);
          // The result is read inside the handler, while the window still exists.
          code = d.RESULT();
        })
        .dialog([](DIALOGWINDOW& d) { escape(d); });  // back: the recorded command opened no window
    shell.ZEIGESTARTFENSTER();
    EXPECT_EQ(code, c.code) << c.button;
    EXPECT_EQ(ran_, std::vector<std::string>{c.command}) << c.button;
    EXPECT_EQ(caption, "Startfenster");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[0].dialogName, "dlgStart_vo");
    EXPECT_EQ(script.shown()[1].dialogName, "dlgStart_vo");
  }
}

TEST_F(StartWindowTest, TheTeacherModulesEndButtonClosesOnlyTheWindow) {
  recordCommands();
  // The global and the shell's mode are set together, before the window is made.
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  shell.SHOW();
  QString caption, endText;
  int code = -1;
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    caption = d.CAPTION();
    // The cast is unchecked and relies on the start window being the first dialog to come up.
    endText = static_cast<DLGSTART&>(d).oDCPSHENDE().CAPTION();
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "startfenster_lehrkraeftemodul"));
    press(d, "PSHENDE");
    code = d.RESULT();
  });
  EXPECT_EQ(shell.dispatch("ZEIGESTARTFENSTERADMIN"), DispatchResult::Command);  // the menu item
  EXPECT_EQ(caption, QString::fromUtf8("Lehrkräftemodul : Startfenster"));
  EXPECT_EQ(endText, QString::fromUtf8("Lehrkräfte-Modul schließen"));
  // The same button gives 5 in the user's mode, where FILEEXIT follows; here 99 ends the window
  // and no command is recorded.
  EXPECT_EQ(code, 99);
  EXPECT_TRUE(ran_.empty());
  APP::pumpPendingEvents();
  EXPECT_TRUE(shell.ISVISIBLE());  // no question, the program runs on
  EXPECT_EQ(script.shown().size(), 1u);
}

// The commands are not replaced by recorders here, so the end button reaches the real question
// box.
TEST_F(StartWindowTest, TheUsersEndButtonAsksNoBringsTheWindowBackAndEscapeRunsNothing) {
  WINSHELL shell(ShellMode::User);
  shell.SHOW();
  int showings = 0;
  // It starts as true so that the check for a missing close box fails if the first handler did not
  // run.
  bool closeBox = true;
  BoxScript script;
  script
      .dialog([&](DIALOGWINDOW& d) {
        ++showings;
        closeBox = d.dialog()->windowFlags().testFlag(Qt::WindowCloseButtonHint);
        EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "startfenster"));
        press(d, "PSHENDE");
      })
      .reply(BOXREPLYNO)
      .dialog([&](DIALOGWINDOW& d) {
        ++showings;
        escape(d);
        // Escape leaves the result 0, which is none of the buttons' codes, and so the loop ends
        // without a command.
        EXPECT_EQ(d.RESULT(), 0);
      });
  shell.ZEIGESTARTFENSTER();
  EXPECT_EQ(showings, 2);  // the start window's loop brings it back once "Nein" was answered
  // A window posted for later would come up here, so the second count shows that the loop alone
  // brought it back.
  APP::pumpPendingEvents();
  EXPECT_EQ(showings, 2);  // and only once
  EXPECT_FALSE(closeBox);
  // The order is window, question, window, so the question is at index 1.
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].text, "Programm wirklich beenden?");
  EXPECT_EQ(script.shown()[1].defaultButton, BOXREPLYNO);
  EXPECT_TRUE(shell.ISVISIBLE());
}

TEST_F(StartWindowTest, TheWindowResetWorksEachTimeWithItsBoxAndTheWindowStaysOpen) {
  recordCommands();
  const std::string ini = folder_.withSep() + "Merovista.ini";
  // Used before each of the two resets; it writes one key into each of two windows' sections, to
  // show that the reset is not limited to one window.
  auto storePositions = [&] {
    ASSERT_TRUE(iniWriteString(ini, fensterSection("EingabeFenster"), "Width", "800"));
    ASSERT_TRUE(iniWriteString(ini, fensterSection("Notenkarteikarte"), "Pos_x", "12"));
  };
  storePositions();
  // Written once and left out of storePositions, because this section must come through both
  // resets untouched.
  ASSERT_TRUE(iniWriteString(ini, "ANDERERPC_EingabeFenster", "Width", "640"));
  WINSHELL shell(ShellMode::User);
  BoxScript script;
  std::vector<bool> running;
  script
      .dialog([&](DIALOGWINDOW& d) {
        press(d, "PSHRESTOREFENSTER");
        // Noted right after the press: the reset button must leave the window running, unlike the
        // buttons that end it with a code.
        running.push_back(d.isRunning());
        EXPECT_FALSE(iniHasKey(ini, fensterSection("EingabeFenster"), "Width"));
        EXPECT_FALSE(iniHasKey(ini, fensterSection("Notenkarteikarte"), "Pos_x"));
        // The positions are written again so that the second reset has something to remove;
        // otherwise its check would pass even if the button did nothing.
        storePositions();
        press(d, "PSHRESTOREFENSTER");
        running.push_back(d.isRunning());
        EXPECT_FALSE(iniHasKey(ini, fensterSection("EingabeFenster"), "Width"));
        // An ordinary button after two resets shows that the window still works, and it ends the
        // window so that the loop goes on.
        press(d, "PSHZEUGNISEINGABE");
      })
      .reply(BOXREPLYOKAY)
      .reply(BOXREPLYOKAY)
      .dialog([](DIALOGWINDOW& d) { escape(d); });  // back: the recorded command opened no window
  shell.ZEIGESTARTFENSTER();
  EXPECT_EQ(running, (std::vector<bool>{true, true}));
  // Window, two boxes, window: the boxes are at 1 and 2, and the second window is the one closed
  // by Escape.
  ASSERT_EQ(script.shown().size(), 4u);
  for (int i : {1, 2}) {
    EXPECT_EQ(script.shown()[i].text, QString::fromUtf8("Größe und Position der Fenster wurde zurückgesetzt."));
    EXPECT_EQ(script.shown()[i].caption, "Info");
  }
  // The resets leave no entry of their own; the one command comes from the last button.
  EXPECT_EQ(ran_, std::vector<std::string>{"ZEUGNIS"});
  EXPECT_EQ(iniString(ini, "ANDERERPC_EingabeFenster", "Width"), "640");  // another computer's stays
}

TEST_F(StartWindowTest, AChoiceNotBuiltGivesTheNoticeAndTheWindowComesBackInItsMode) {
  // ALLGEMEINE_BEURTEILUNG is a command whose window is not built; NOTENLISTESTART no command at all.
  CommandRegistry::instance().registerCommand("ALLGEMEINE_BEURTEILUNG", windowOpener("DTABEURTEILUNG"));
  // Each mode runs the same round: window, notice, window, notice, window. That makes five
  // entries, with the notices at 1 and 3, and three captions which must all be those of the mode.
  for (bool teacherModule : {false, true}) {
    SETGLOBAL(key::ADMIN, teacherModule);
    WINSHELL shell(teacherModule ? ShellMode::Admin : ShellMode::User);
    std::vector<QString> captions;
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) { captions.push_back(d.CAPTION()); press(d, "PSHNOTENLISTE"); })
        .reply(BOXREPLYOKAY)
        .dialog([&](DIALOGWINDOW& d) { captions.push_back(d.CAPTION()); press(d, "PSHBEURTEILUNG"); })
        .reply(BOXREPLYOKAY)
        .dialog([&](DIALOGWINDOW& d) {
          captions.push_back(d.CAPTION());
          // Each mode needs its own quiet way out: the teacher module's end button closes without
          // a question, while the user's would ask, so there Escape is used.
          if (teacherModule) press(d, "PSHENDE"); else escape(d);
        });
    // The two modes are entered by different calls, and each must bring the window back after a
    // notice without changing its mode.
    if (teacherModule) enterTeacherModule(shell); else shell.ZEIGESTARTFENSTER();
    const QString expected = teacherModule ? QString::fromUtf8("Lehrkräftemodul : Startfenster") : "Startfenster";
    EXPECT_EQ(captions, (std::vector<QString>{expected, expected, expected})) << teacherModule;
    ASSERT_EQ(script.shown().size(), 5u);
    for (int i : {1, 3}) EXPECT_EQ(script.shown()[i].text, QString::fromUtf8(kNotBuiltText.data()));
  }
}

}  // namespace
}  // namespace mv::testing
