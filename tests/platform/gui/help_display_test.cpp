/*
 * Sends a help request along both of its ways out: a viewer callback, which receives file, topic
 * and HTML flag, and the desktop launcher, which takes over once the callback is removed. Both
 * hooks are set through free functions rather than on the help object, so the test installs and
 * removes them in turn. A file that cannot be found, or an object without a file name, must fail
 * without reaching the viewer.
 */
#include "platform/gui/help_display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "platform/os/launcher.h"
#include "tests/support/temp_folder.h"

namespace {

using mv::platform::Status;
using mv::platform::gui::HELPDISPLAY;
using mv::platform::gui::HelpRequest;

class RecordingLauncher : public mv::platform::Launcher {
 public:
  Status showSelected(std::string_view) override { return Status::ok(); }
  Status openWithDefault(std::string_view file) override {
    opened = std::string(file);
    return Status::ok();
  }
  std::string opened;
};

TEST(HelpDisplayTest, ShowsAnExistingFileFoundWithoutRegardToCaseAndRefusesAMissingOne) {
  const mv::testing::TempFolder folder;
  const std::string dir = folder.path().string() + "/";
  std::ofstream(dir + "merovista.chm") << "help";

  std::optional<HelpRequest> seen;
  mv::platform::gui::setHelpViewer([&](const HelpRequest& r) {
    seen = r;
    return Status::ok();
  });
  HELPDISPLAY help(dir + "Merovista.chm");
  help.ENABLEHTMLHELP(true);
  ASSERT_TRUE(help.SHOW("Formulierungshilfen").isOk());
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->file, dir + "Merovista.chm");
  EXPECT_EQ(seen->topic, "Formulierungshilfen");
  EXPECT_TRUE(seen->html);

  // Emptied here so that the last check on it proves that neither refused call reached the viewer.
  seen.reset();
  const Status missing = HELPDISPLAY(dir + "Tessaron.chm").SHOW();
  EXPECT_FALSE(missing.isOk());
  EXPECT_EQ(missing.message(), "Die Hilfedatei \"" + dir + "Tessaron.chm\" wurde nicht gefunden.");
  EXPECT_FALSE(HELPDISPLAY().SHOW().isOk());
  EXPECT_FALSE(seen);

  // Without a viewer of its own the file goes to the desktop's default action, as it lies on disk.
  mv::platform::gui::setHelpViewer(nullptr);
  RecordingLauncher desktop;
  mv::platform::setLauncher(&desktop);
  EXPECT_TRUE(help.SHOW().isOk());
  EXPECT_EQ(desktop.opened, dir + "merovista.chm");
  // The launcher was registered by address and dies with this test, so it is unhooked first.
  mv::platform::setLauncher(nullptr);
}

}  // namespace
