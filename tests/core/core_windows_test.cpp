// The wait window, the message helpers added for the shell, the drive choice and drive checks, the
// demo installation and the registry itself.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <filesystem>
#include <fstream>

#include "core/startup/demo_installation.h"
#include "core/messages/dlganzeige.h"
#include "core/common/drive_choice.h"
#include "core/settings/inifiles.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "shell_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;
using CoreWindowsTest = mv::testing::ShellTest;

// ANZEIGE replaces the single line of text and returns false while the window is up. Once
// ENDDIALOG has run it returns true and drops the new text, so "danach" never replaces the line
// shown last.
TEST_F(CoreWindowsTest, WaitWindowShowsLinesUntilEnded) {
  DLGANZEIGE wait;
  wait.CAPTION(QString::fromUtf8("Bitte warten..."));
  wait.SHOW();
  EXPECT_EQ(wait.text(), "Bearbeitung im Gange...");
  EXPECT_FALSE(wait.ISMODAL());
  EXPECT_TRUE(wait.ISVISIBLE());
  EXPECT_FALSE(wait.ANZEIGE("Schule 002 wird neu angelegt."));
  EXPECT_EQ(wait.text(), "Schule 002 wird neu angelegt.");
  // CLOSE is tried with cancelling enabled, so the window staying visible proves that CLOSE is
  // refused even then, not just while cancelling is off.
  wait.ENABLECANCEL(true);
  wait.CLOSE();  // the user cannot close it
  EXPECT_TRUE(wait.ISVISIBLE());
  wait.ENDDIALOG();
  EXPECT_FALSE(wait.ISVISIBLE());
  EXPECT_TRUE(wait.ANZEIGE("danach"));
  EXPECT_EQ(wait.text(), "Schule 002 wird neu angelegt.");
}

TEST_F(CoreWindowsTest, InfoBoxOfAnyValueAndCentring) {
  // The box takes a value of any type and formats it itself: 2.5 comes out as "2,50" with a
  // decimal comma and two places, true as ".T." and an unset value as "NIL".
  struct Case { Usual value; const char* text; };
  const Case cases[] = {
      {Usual(std::string("Hallo")), "Hallo"}, {Usual(int64_t(42)), "42"}, {Usual(2.5), "2,50"},
      {Usual(true), ".T."},                   {Usual(), "NIL"},
  };
  for (const Case& c : cases) {
    // A fresh script for each case keeps the count honest: shown() holds the boxes of this value
    // only, so exactly one is expected and index 0 is the right one.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(__INFO(c.value), BOXREPLYOKAY);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(script.shown()[0].icon, BoxIcon::Information);
  }
  WINSHELL shell(ShellMode::User);
  shell.SIZE({400, 300});
  shell.SHOW();
  CENTERONDESKTOP(&shell);
  const QRect desk = QGuiApplication::primaryScreen()->geometry();
  const Point o = shell.ORIGIN();
  const Dimension s = shell.SIZE();
  // One pixel of tolerance absorbs integer halving. On a screen 1920 wide, QRect::center() gives
  // (0 + 1919) / 2 = 959, while a window 400 wide placed at 760 has its middle at 760 + 200 = 960.
  EXPECT_LE(std::abs(o.x + s.width / 2 - desk.center().x()), 1);
  EXPECT_LE(std::abs(o.y + s.height / 2 - desk.center().y()), 1);
  // Neither a null window nor the beep leaves anything to compare; the test asks only that both
  // calls return.
  CENTERONDESKTOP(nullptr);
  ERRORBEEP();
}

// The list of boxes does double duty: it holds the expected texts in order, and its size says how
// many replies the script must have ready.
struct DriveCase {
  const char* drive;
  const char* mode;
  bool ok;
  std::vector<const char*> boxes;
};

TEST_F(CoreWindowsTest, DiskCheckAsksTwiceThenFails) {
  mv::testing::TempFolder folder;
  // The three letters play different parts: R is a folder that can be read and written, P can be
  // read but not written, and Q is the drive on which reading fails.
  platform::setDriveRoot('R', folder.path());
  platform::setDriveRoot('P', "/proc");  // a folder nobody can create files in
  platform::setDriveRoot('Q', "");
  const DriveCase cases[] = {
      {"r:", "read", true, {}},
      {" R:\\ ", "Write", true, {}},
      {"Q:", "read", false,
       {"Bitte Klassendiskette in Laufwerk Q einlegen", "Bitte Klassendiskette in Laufwerk Q einlegen",
        "Zugriff auf Diskette NICHT möglich !"}},
      {"P", "write", false,
       {"Bitte Schreibschutz entfernen", "Bitte Schreibschutz entfernen", "Schreiben auf Diskette NICHT möglich !"}},
      {"P", "read", true, {}},
      {"  ", "read", false, {"Es wurde kein Laufwerk angegeben."}},
  };
  for (const DriveCase& c : cases) {
    BoxScript script;
    for (size_t i = 0; i < c.boxes.size(); ++i) script.reply(BOXREPLYOKAY);
    EXPECT_EQ(DISK_OK(c.drive, c.mode), c.ok) << c.drive << " " << c.mode;
    // This must stop the case when the counts differ, because the loop below indexes shown() by
    // the expected number of boxes.
    ASSERT_EQ(script.shown().size(), c.boxes.size()) << c.drive;
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(script.shown()[i].text, QString::fromUtf8(c.boxes[i]));
      EXPECT_EQ(script.shown()[i].caption, QString::fromUtf8("Diskettenprüfung"));
    }
  }
  // The drive roots are not tied to any object of this test, so R would go on pointing at the
  // test's own folder if it were not reset here.
  platform::setDriveRoot('R', "");
  platform::setDriveRoot('P', "");
}

class DriveChoiceStandIn : public DIALOGWINDOW, public DriveChoiceContract {
 public:
  explicit DriveChoiceStandIn(WINDOW* owner) : DIALOGWINDOW(owner, mv::testing::standInResource(), true) {}
  std::string ZIELDISK() const override { return "E:\\"; }
};

TEST_F(CoreWindowsTest, CopyTargetFromTheDriveChoice) {
  WINSHELL shell(ShellMode::User);
  mv::testing::TempFolder sticks;
  // The made-up mount table lists nothing but the root file system, so media plugged into the
  // machine that runs the test cannot change the list of drives.
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  {  // C: is the root of the file system, no medium: with nothing else there is nowhere to save
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(GETKOPIERZIEL(), "");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Es sind keine entfernbaren Speichermedien\r\n(Diskette, USB-Sticks, etc.) vorhanden.\r\n"
              "Abspeichern ist deshalb nicht möglich!");
  }
  std::filesystem::create_directories(sticks.path() / "E");
  std::filesystem::create_directories(sticks.path() / "F");
  platform::setDriveRoot('E', sticks.path() / "E");
  platform::setDriveRoot('F', sticks.path() / "F");
  {  // the dialog is not built: the notice
    BoxScript script;
    // No window class is registered for the choice yet, so this reply answers the notice that
    // comes instead. The drive list and the purpose are set even so and can be read after the
    // call.
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(GETKOPIERZIEL("Laufwerk für die Sicherheitskopie"), "");
    EXPECT_EQ(kopierzielDrives(), (std::vector<std::string>{"E:\\", "F:\\"})) << "C:\\ is not offered";
    EXPECT_EQ(kopierzielPurpose(), "Laufwerk für die Sicherheitskopie");
  }
  // From here on the choice can be built by name. The factory receives the calling shell and makes
  // it the owner of the dialog.
  CommandRegistry::instance().registerWindowClass("DLGKOPIERZIEL", [](WINSHELL& s, const Usual&) {
    return std::make_unique<DriveChoiceStandIn>(&s);
  });
  struct Case { int result; const char* letter; };
  for (const Case c : {Case{1, "E"}, Case{2, ""}, Case{0, ""}}) {
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) { d.ENDDIALOG(c.result); });
    EXPECT_EQ(GETKOPIERZIEL(), c.letter) << c.result;
  }
  mv::testing::TempFolder folder;
  SETGLOBAL(key::CPRGPFAD, folder.withSep());
  // The record holds a bare "F" while the list holds "F:\", so the lookup has to match the two
  // forms. It stays without effect until ISBACKUP is set, which is why the first expectation below
  // is still "E:\".
  ASSERT_TRUE(iniWriteString(folder.withSep() + "VELMARK.INI", "Sicherheitskopie", "Laufwerk", "F"));
  const std::vector<std::string> listed = {"E:\\", "F:\\"};
  EXPECT_EQ(preselectedDrive(listed), "E:\\") << "the first of the list";
  EXPECT_EQ(preselectedDrive({}), "");
  SETGLOBAL(key::ISBACKUP, true);
  EXPECT_EQ(preselectedDrive(listed), "F:\\") << "the recorded backup drive";
  EXPECT_EQ(preselectedDrive({"E:\\"}), "E:\\") << "a recorded drive the list lacks is not taken";
  SETGLOBAL(key::ISBACKUP, false);
  // The teacher edition preselects the drive it runs from.
  SETGLOBAL(key::LTESSARON, true);
  // The program folder now lies below the root of F, so the path has to be traced back to that
  // drive. ISBACKUP is off again, so the backup record cannot be what selects "F:\".
  SETGLOBAL(key::CPRGPFAD, (sticks.path() / "F" / "Tessaron").string() + "/");
  EXPECT_EQ(preselectedDrive(listed), "F:\\");
  SETGLOBAL(key::LTESSARON, false);
  platform::setDriveRoot('E', "");
  platform::setDriveRoot('F', "");
  platform::setMountTableForTesting("");
}

// A folder the user cannot write is known before anything is written: a file standing where a folder
// must go, or a folder without the right to write (as root, a folder on a read-only mount).
TEST_F(CoreWindowsTest, AFolderIsWritableOnlyWhereAFileCanBeMade) {
  mv::testing::TempFolder folder;
  EXPECT_TRUE(folderWritable(folder.withSep() + "XQ-Backups/Tessaron/Montag.TSR/")) << "missing folders can be made";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the next check. Creating it works only because the check above left no folder of this name
  // behind.
  std::ofstream(folder.path() / "XQ-Backups") << "a file in the way";
  EXPECT_FALSE(folderWritable(folder.withSep() + "XQ-Backups/Tessaron/"));
  EXPECT_FALSE(folderWritable(folder.withSep() + "XQ-Backups/")) << "the file itself where the folder must be";
  EXPECT_FALSE(folderWritable(folder.withSep() + "XQ-Backups"));
  // The one entry is the blocking file itself; a leftover probe file or a created folder would
  // raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "nothing was written";
  EXPECT_FALSE(folderWritable(""));
}

TEST_F(CoreWindowsTest, DemoInstallationIsLaidOutOnce) {
  mv::testing::TempFolder folder;
  const std::string root = folder.withSep() + "inst";
  ASSERT_TRUE(layOutDemoInstallation(root));
  const auto base = folder.path() / "inst";
  for (const char* p : {"000/MRVDaten", "000/Formulare", "000/Report", "000/Formulierungen", "000/NKK",
                        "001/MRVDaten", "001/Update", "001/Formulare"}) {
    EXPECT_TRUE(std::filesystem::is_directory(base / p)) << p;
  }
  const std::string ini = root + "/001/Merovista.INI";
  EXPECT_EQ(iniString(ini, "Setup", "Datenverzeichnis"), root + "/001/MRVDaten/");
  EXPECT_EQ(iniString(ini, "Setup", "Freigabe"), "1");
  EXPECT_EQ(iniString(ini, "Setup", "Maximized"), "1");
  EXPECT_TRUE(iniHasKey(ini, "Sicherheitskopie", "Datum"));
  EXPECT_TRUE(iniFileExists(root + "/001/MRVDaten/MerovistaUser.INI"));
  {
    // The inner block ends the life of this table object before the installation is laid out a
    // second time over the same root.
    platform::DBSERVER list(root + "/MerovistaSchulen.dbf", true, true);
    ASSERT_EQ(list.RECCOUNT(), 1);
    list.GOTOP();
    EXPECT_EQ(list.FIELDGET("VERZ").asString(), "001");
    // Character fields of a DBF table are padded with blanks to their full width, hence the
    // trimming. VERZ is compared untrimmed, so "001" has to fill its field exactly.
    EXPECT_EQ(platform::ALLTRIM(list.FIELDGET("PFAD").asString()), root + "/001/");
  }
  // A second call leaves the installation as it is (no second school-list entry).
  ASSERT_TRUE(iniWriteString(ini, "Setup", "Zusatztitel", "Geändert"));
  // The changed title serves as a marker: it would be lost if the second call wrote the settings
  // file anew.
  ASSERT_TRUE(layOutDemoInstallation(root));
  EXPECT_EQ(iniString(ini, "Setup", "Zusatztitel"), "Geändert");
  platform::DBSERVER list(root + "/MerovistaSchulen.dbf", true, true);
  EXPECT_EQ(list.RECCOUNT(), 1);
  EXPECT_TRUE(globalString(key::CINIPFAD).empty());  // the store's keys are as before
  // The program finds its schools below the root.
  ASSERT_TRUE(pointProgramAt(folder.withSep(), root));
  EXPECT_EQ(iniString(folder.withSep() + "MerovistaStart.ini", "Setup", "IniPfad"), root);
}

TEST_F(CoreWindowsTest, RegistryReplacesAndForgets) {
  CommandRegistry& r = CommandRegistry::instance();
  int which = 0;
  // Both lambdas write to the local variable through a reference, so they must not stay in the
  // shared registry after the test; clear() below removes them. "X" and "x" count as one name, and
  // the later registration wins, which is why 2 is expected.
  r.registerCommand("X", [&](WINSHELL&, const Usual&) { which = 1; return Usual(); });
  r.registerCommand("x", [&](WINSHELL&, const Usual&) { which = 2; return Usual(); });
  WINSHELL shell(ShellMode::User);
  EXPECT_TRUE(shell.canSend("X"));
  shell.send("X");
  EXPECT_EQ(which, 2);
  // Sending an unknown name is no error; it gives back a nil value.
  EXPECT_TRUE(shell.send("FEHLT").isNil());
  // Clearing empties the names known to the registry too, FILEEXIT among them, so nothing after
  // this point may count on a registered command.
  r.clear();
  EXPECT_FALSE(shell.canSend("X"));
  EXPECT_FALSE(r.isKnownName(platform::Symbol("FILEEXIT")));
}

}  // namespace
}  // namespace mv::testing
