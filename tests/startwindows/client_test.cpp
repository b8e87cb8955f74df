// The client setup: the hint box before each file manager window on the shortcut creator, the client
// package opened with the system's action or reported missing, and the dialog open until "Schließen".
#include <gtest/gtest.h>

#include "platform/gui/controls.h"
#include "platform/os/launcher.h"
#include "startwindows/dlgclient.h"
#include "tests/startwindows/startwindows_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Notes every hand-over instead of reaching the desktop.
class RecordingLauncher : public platform::Launcher {
 public:
  RecordingLauncher() { platform::setLauncher(this); }
  ~RecordingLauncher() override { platform::setLauncher(nullptr); }
  platform::Status showSelected(std::string_view file) override {
    calls.push_back("zeigen " + std::string(file));
    boxesBefore.push_back(DialogBroker::instance().shown().size());
    return platform::Status::ok();
  }
  platform::Status openWithDefault(std::string_view file) override {
    calls.push_back("öffnen " + std::string(file));
    return platform::Status::ok();
  }
  std::vector<std::string> calls;
  std::vector<size_t> boxesBefore;  // for each file manager window: boxes and dialogs shown before it
};

using ClientSetupTest = mv::testing::StartWindowsTest;

const char* const kLinkHint =
    "Klicken Sie im nachfolgend sich öffnenden Explorer die Datei MerovistaLink.exe mit der rechten Maustaste "
    "an und wählen die Option 'Als Administrator ausführen'.\r\n\r\nDas Programm wird dann die gewünschten "
    "Verknüpfungen anlegen.";

TEST_F(ClientSetupTest, ShortcutsAndClientPackage) {
  RecordingLauncher desktop;
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  const std::string program = folder_.withSep();
  std::vector<bool> runningAfter;
  int result = -1;
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    auto& client = static_cast<DLGCLIENT&>(d);
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "client_einrichten"));
    client.oDCPSHLIB().CLICK();  // no package in the program folder
    runningAfter.push_back(d.isRunning());
    mv::testing::writeFile(folder_.path() / "XQTextControlSetup" / "XQLibZeugClient.msi", "msi");
    client.oDCPSHLIB().CLICK();
    client.oDCPSHLINK().CLICK();
    client.oDCPSHLINK().CLICK();
    runningAfter.push_back(d.isRunning());
    client.oDCPSHCLOSE().CLICK();
    result = d.RESULT();
  });
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  EXPECT_EQ(shell.dispatch("VERKNUEPFUNG"), DispatchResult::Command);  // the menu item "Client einrichten"
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].dialogName, "dlgClient_vo");
  EXPECT_EQ(shown[0].caption, "Client einrichten");
  EXPECT_EQ(shown[1].text, "Die Datei XQLibZeugClient.msi wurde nicht gefunden.");
  EXPECT_EQ(shown[1].caption, "Hinweis");
  for (int i : {2, 3}) {
    EXPECT_EQ(shown[i].text, QString::fromUtf8(kLinkHint));
    EXPECT_EQ(shown[i].caption, "Bitte beachten");
  }
  // Each press a further file manager window; the shortcut creator itself is never started.
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"öffnen " + program + "XQTextControlSetup/XQLibZeugClient.msi",
                                                      "zeigen " + program + "merovistalink",
                                                      "zeigen " + program + "merovistalink"}));
  EXPECT_EQ(desktop.boxesBefore, (std::vector<size_t>{3, 4}));  // the hint box first
  EXPECT_EQ(runningAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace mv::testing
