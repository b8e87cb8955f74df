// The helper's start as main() runs it: the school of "/S:", the school root with and without
// "MerovistaStart.ini", the data folder named or not, the backup password, the caption, the menu and
// its accelerators, the background, the help and remote-support commands and the users window.
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>

#include "controls/painting/setpaint.h"
#include "core/settings/globals.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/testing.h"
#include "tests/tools/maintenance/helper_fixture.h"
#include "users/users_window.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// The table fixes both outcomes of the parsing. A usable number is padded to three digits, so 7
// becomes "007" and 12 becomes "012". Letters, zero, a negative number or a text without the
// switch give school "001" with valid false.
TEST(SchoolSwitch, TheNumberAfterTheSwitchInThreeDigits) {
  struct Case {
    const char* parameters;
    const char* school;
    bool valid;
    // The text that counts as the parameter: from "-x /S:003 weiter" only "/S:003" is kept, while
    // a text without the switch, such as "Schule", is kept whole. It is filled for valid and
    // invalid input alike.
    const char* given;
  } cases[] = {
      {"/S:7", "007", true, "/S:7"},
      {"/S:001", "001", true, "/S:001"},
      {"/S:050", "050", true, "/S:050"},
      {"/s:12", "012", true, "/s:12"},
      {"-x /S:003 weiter", "003", true, "/S:003"},
      {"/S:abc", "001", false, "/S:abc"},
      {"/S:000", "001", false, "/S:000"},
      {"/S:-5", "001", false, "/S:-5"},
      {"Schule", "001", false, "Schule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    const SchoolSwitch s = readSchoolSwitch(c.parameters);
    EXPECT_EQ(s.school, c.school);
    EXPECT_EQ(s.valid, c.valid);
    EXPECT_EQ(s.given, c.given);
  }
}

class HelperStart : public HelperTest {};

TEST_F(HelperStart, WithTheStartFileTheSchoolRootAndDataFolderComeFromTheSettings) {
  // This call decides which way the start goes: with it MEROVISTASTARTDA comes out true and both
  // folders are the school's. The next test leaves it out and gets false and the folder below the
  // application data.
  pointAtSchool();
  BoxScript script;
  // The inner expectations run while the shell is open, because the globals and the window are
  // read in their running state. The outer one checks the exit code that run() hands back after
  // the end.
  EXPECT_EQ(run({"/S:001"}, [&](STANDARDSHELLWINDOW& shell) {
              EXPECT_EQ(shell.CAPTION(), QString::fromUtf8("Merovista-User 9.0.001 - Hilfsprogramm für Merovista 9   (001)"));
              EXPECT_EQ(globalString(key::CSCHULE), "001");
              EXPECT_TRUE(globalLogic(key::MEROVISTASTARTDA));
              EXPECT_EQ(globalString(key::CINIPFAD), root_);
              EXPECT_EQ(globalString(key::CDATPFAD), data_);
              EXPECT_EQ(globalString(key::ZIPPW), kHelperZipPassword);
              EXPECT_EQ(globalString(key::XQVERSION), "9.0.001");
              EXPECT_TRUE(shell.mainWindow()->isVisible());
              ASSERT_NE(shell.statusBar().statusBar(), nullptr);
              // Only the length is compared, as the time itself changes from run to run.
              EXPECT_EQ(shell.statusBar().TEXT(1).size(), 8) << "HH:MM:SS";
              EXPECT_TRUE(saveScreenshot(shell.mainWindow(), "maintenance_shell"));
            }),
            0);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(HelperStart, WithoutTheStartFileTheSchoolLiesInTheCommonApplicationData) {
  // No argument and an unusable argument both lead to school "001". The flag tells them apart:
  // silence is right for the first, a warning for the second.
  struct Case {
    std::vector<std::string> arguments;
    const char* school;
    bool warned;
  } cases[] = {
      {{}, "001", false},
      {{"/S:7"}, "007", false},
      {{"/S:abc"}, "001", true},
      {{"/S:000"}, "001", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.school);
    BoxScript script;
    // A reply is queued only where a box is due, and the count of boxes after the run confirms
    // that no other case showed one.
    if (c.warned) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(run(c.arguments, [&](STANDARDSHELLWINDOW& shell) {
                EXPECT_EQ(shell.CAPTION(), QString::fromUtf8("Merovista-User 9.0.001 - Hilfsprogramm für Merovista 9   (") +
                                               c.school + ")");
                EXPECT_EQ(globalString(key::CSCHULE), c.school);
                EXPECT_FALSE(globalLogic(key::MEROVISTASTARTDA));
                EXPECT_EQ(globalString(key::CINIPFAD), appData_ + "/Halvoris/Merovista/" + c.school + "/");
                EXPECT_EQ(globalString(key::CDATPFAD), "") << "no Merovista.ini there: no data folder";
              }),
              0);
    ASSERT_EQ(script.shown().size(), c.warned ? 1u : 0u);
    // The guard also protects the text check below, which reads c.arguments[0]: the first case has
    // no arguments, so that index would be out of range there.
    if (c.warned) {
      EXPECT_EQ(script.shown()[0].caption, "Hinweis");
      EXPECT_EQ(script.shown()[0].text.toStdString(),
                "Sie haben folgenden Parameter an MerovistaUser übergeben:\r\n\r\n" + c.arguments[0] +
                    "\r\n\r\nDieser Parameter ist ungültig!\r\nMerovistaUser wird KEINEN Parameter berücksichtigen!\r\n\r\n"
                    "Beispiel für einen korrekten Parameter: /S:001 (Schule 1)");
    }
  }
}

TEST_F(HelperStart, ABlankDataFolderSettingLeavesTheDataFolderUnset) {
  pointAtSchool();
  // The key stays present with three blanks as its value. The start has to treat such a value as
  // empty, otherwise the blanks would pass for a folder and the restore would go on with them.
  ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis", "   "));
  BoxScript script;
  // One box reply and no dialog script: the single entry expected in shown() is the refusal, so a
  // restore dialog opened before it would make the count wrong.
  script.reply(gui::BOXREPLYOKAY);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    EXPECT_EQ(globalString(key::CDATPFAD), "");
    // The restore refuses without a data folder, before any dialog.
    shell.menu().choose(11502);
  });
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Für diese Schule ist kein Datenverzeichnis eingetragen."));
}

TEST_F(HelperStart, TheMenuItsAcceleratorsAndTheBackground) {
  pointAtSchool();
  BoxScript script;
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    EMPTYSHELLMENU& menu = shell.menu();
    struct Item {
      int id;
      const char* event;
      const char* caption;
    } items[] = {
        {11500, "XQUSERINFO", "Benutzeranzahl / Zugang"}, {11502, "RESTORE_ZIP", "Sicherheitskopie einlesen"},
        {11503, "FREIERZUGRIFF", "Freier Datenzugriff"},  {11505, "FILEEXIT", "Beenden"},
        {11507, "HELPINDEX", "Inhalt"},                   {11508, "FERNWARTUNG", "Fernwartung"},
    };
    // Each item is followed along its whole chain: the id finds the label, the label's NAMESYM
    // names the event, and the shell must have a handler for that event. A misspelt event name
    // would leave a visible item that does nothing.
    for (const Item& i : items) {
      SCOPED_TRACE(i.id);
      ASSERT_NE(menu.HYPERLABEL(i.id), nullptr);
      EXPECT_EQ(menu.HYPERLABEL(i.id)->NAMESYM, platform::Symbol(i.event));
      EXPECT_EQ(menu.CAPTION(i.id), QString::fromUtf8(i.caption));
      EXPECT_TRUE(shell.hasHandler(platform::Symbol(i.event))) << "every item reaches its command";
    }
    EXPECT_EQ(menu.SHORTCUTTEXT(11505), "Alt+F4");
    EXPECT_EQ(menu.SHORTCUTTEXT(11507), "F1");
    EXPECT_EQ(menu.HYPERLABEL(11505)->DESCRIPTION, QString::fromUtf8("Programm beenden"));
    WINPAINT* paint = OWINPAINT(shell);
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->MODE, WINPAINT::TILED);
    // An assertion that stops here, because the lines below index both texts.
    ASSERT_EQ(paint->ATEXTS.size(), 2u);
    EXPECT_EQ(paint->ATEXTS[0]->CTEXT, "Merovista-User 9");
    EXPECT_EQ(paint->ATEXTS[1]->CTEXT, "Halvoris GmbH");
    EXPECT_EQ(paint->ATEXTS[1]->DWFORMAT, 0x2Au);
  });
}

TEST_F(HelperStart, HelpAndRemoteSupportSayWhatIsMissing) {
  pointAtSchool();
  BoxScript script;
  // The replies are used up in the order of the boxes: OK for the missing help, OK for the missing
  // remote-support program, then No to the question whether to start it. Changing the order of the
  // commands below means changing this line too.
  script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYNO);
  run({}, [&](STANDARDSHELLWINDOW& shell) {
    EXPECT_TRUE(shell.menu().pressKey(gui::VK_F1, gui::Modifiers()));  // no help file here
    shell.menu().choose(11508);                                         // no nvstart.exe
    // The file is made while the helper is already running. The second choice of the same item
    // must therefore look for it anew, and a result remembered from the first choice or from the
    // start would fail the test.
    writeFile(prog_ + "nvstart.exe", "#!/bin/sh\nexit 0\n");
    shell.menu().choose(11508);                                         // asked, "Nein"
  });
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[0].caption, "Hilfe");
  EXPECT_NE(script.shown()[0].text.indexOf("merovista.chm"), -1) << script.shown()[0].text.toStdString();
  EXPECT_EQ(script.shown()[1].caption, "Info");
  EXPECT_NE(script.shown()[1].text.indexOf("nvstart.exe"), -1);
  EXPECT_EQ(script.shown()[2].caption, "Abfrage");
  // The preset button is No, so pressing Enter without reading does not start the remote support.
  EXPECT_EQ(script.shown()[2].defaultButton, gui::BOXREPLYNO);
}

TEST_F(HelperStart, TheFirstItemOpensTheProgramsUsersWindow) {
  pointAtSchool();
  BoxScript script;
  // The cast proves which window class opened. ENDDIALOG then closes it from inside the script, so
  // that the menu command can come back and the run can end.
  script.dialog([](gui::DIALOGWINDOW& d) {
    EXPECT_NE(dynamic_cast<BENUTZERINFO*>(&d), nullptr);
    EXPECT_EQ(d.CAPTION(), "Merovista");
    d.ENDDIALOG(0);
  });
  run({}, [&](STANDARDSHELLWINDOW& shell) { shell.menu().choose(11500); });
  // A dialog counts as an entry of shown() just like a message box, so one entry means the users
  // window alone and no box before or after it.
  ASSERT_EQ(script.shown().size(), 1u);
}

TEST_F(HelperStart, AltF4EndsTheProgram) {
  pointAtSchool();
  BoxScript script;
  bool closed = false;
  // This test goes through the start function itself and not through run(). The hook does nothing
  // but press the key, so the return of the start shows that Alt+F4 was enough to end it.
  setHelperShellHookForTesting([&](STANDARDSHELLWINDOW& shell) {
    EXPECT_TRUE(shell.menu().pressKey(gui::VK_F4, gui::Modifiers{false, false, true}));
    // The state is copied out inside the hook, while the shell reference is still valid, and
    // checked after the start has returned.
    closed = shell.ISCLOSED();
  });
  std::string program = prog_ + "merovistauser";
  // The array points into the buffer of the string above, which must outlive the call, and ends
  // with a null pointer as main() would receive it.
  char* argv[] = {program.data(), nullptr};
  int argc = 1;
  EXPECT_EQ(MEROVISTAUSER_START(argc, argv), 0);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace mv::testing
