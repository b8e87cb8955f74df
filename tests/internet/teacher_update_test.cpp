// The teacher edition's update command through its menu event as the program registers it, against a
// server of the test on 127.0.0.1 holding "/updates/tessaron9/": No to the backup question makes no
// backup and the wizard fills the update folder (made when missing, the current directory unchanged);
// Yes runs the teacher's own backup (its drive setting of "Tessaron.ini"), and the wizard follows
// whatever the backup did.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>

#include "core/settings/inifiles.h"
#include "internet/dlginetupdate.h"
#include "internet/registration.h"
#include "teacheredition/registration.h"
#include "tests/internet/update_server_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class TeacherUpdate : public UpdateServerTest {
 protected:
  void SetUp() override {
    UpdateServerTest::SetUp();
    registerTeacherEditionCommands();
    SETGLOBAL(key::LTESSARON, true);
    writeSignedUpdate(servedFolder("tessaron9"), key_, versionInf("9.2.007"),
                      {{"Tessaron.exe", std::string(3000, 't')}, {"tsrupdate.exe", std::string(2000, 'u')}});
  }
  // The wizard worked through to its end; its address, folders and version kept.
  void throughTheWizard(BoxScript& script) {
    script.dialog([&](DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGINETUPDATE&>(d);
      url_ = w.CURL;
      folder_seen_ = w.CUPDATEPATH;
      settings_ = w.CPRGPFAD;
      version_ = w.CVERSION;
      for (int i = 0; i < 3 && w.isRunning() && w.oDCPSHNEXT().ISENABLED(); ++i) w.oDCPSHNEXT().button()->click();
    });
  }
  std::string url_, folder_seen_, settings_, version_;
  WINSHELL shell_{ShellMode::Teacher};
};

TEST_F(TeacherUpdate, NoToTheBackupMakesNoneAndTheWizardFillsTheNewUpdateFolder) {
  std::filesystem::remove_all(update_);
  const std::filesystem::path current = std::filesystem::current_path();
  BoxScript script;
  script.reply(BOXREPLYNO);
  throughTheWizard(script);
  EXPECT_EQ(shell_.dispatch("INETUPDATE_TSR"), DispatchResult::Command);
  ASSERT_GE(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Abfrage");
  EXPECT_EQ(script.shown()[0].text, "Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp: empfehlenswert!");
  EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYYES);
  EXPECT_EQ(std::filesystem::current_path(), current);
  EXPECT_EQ(url_, server_.base() + "/updates/tessaron9/");
  EXPECT_EQ(folder_seen_, update_);
  EXPECT_EQ(settings_, folder_.withSep());
  EXPECT_EQ(version_, "9.2.006");
  EXPECT_EQ(updateFiles(), (std::vector<std::string>{"Tessaron.exe", "Update.sha256", "Update.sha256.sig", "filelist.inf",
                                                     "tsrupdate.exe", "version.inf"}));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "XQ-Backups"));
}

TEST_F(TeacherUpdate, YesRunsTheTeachersBackupAndTheWizardFollows) {
  // The teacher's backup goes to the diskette drive of its own settings file; the floppy question
  // tells it is the teacher's (the school's backup reads "Merovista.ini", which has no such key).
  ASSERT_TRUE(iniWriteString(folder_.withSep() + "Tessaron.ini", "Sicherheitskopie", "Diskette", "Ja"));
  BoxScript script;
  script.reply(BOXREPLYYES).reply(BOXREPLYNO);
  throughTheWizard(script);
  shell_.dispatch("INETUPDATE_TSR");
  ASSERT_GE(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text.toStdString(),
            "Eine Sicherung auf Diskette ist zwar je nach Datenmenge\r\nmöglich, jedoch nicht mehr empfehlenswert.\r\n\r\n"
            "Eine Sicherung auf einen USB-Stick o.ä. ist besser!\r\n\r\nWollen Sie trotzdem auf Diskette sichern?");
  EXPECT_EQ(url_, server_.base() + "/updates/tessaron9/") << "the wizard after the backup";
  EXPECT_TRUE(std::filesystem::exists(update_ + "tsrupdate.exe"));
}

}  // namespace
}  // namespace mv::testing
