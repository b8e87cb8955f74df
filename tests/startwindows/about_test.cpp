// The about box: "Über" of all three menus opens it, filled from the settings store and the fixed
// texts, with the form version read anew (a school without "FormularVersion.DBF" gets it and shows
// "3.0.001"); the teacher edition's name under the same caption; one "&" for a doubled one.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "platform/gui/controls.h"
#include "startwindows/dlghelpabout.h"
#include "tests/startwindows/startwindows_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;
namespace fs = std::filesystem;

// Checks the about box end to end: the fixture stores the version and creation date in the
// settings and registers the start window commands, then the test builds one shell per mode and
// chooses the menu item. The checks on the box run from a script while it is open; those on its
// name and the table file follow once the menu call has returned.
class AboutTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    registerStartWindowCommands();
    SETGLOBAL(key::XQVERSION, "9.2.006");
    SETGLOBAL(key::ERSTELLUNGSDATUM, "16.05.2023");
  }
  static QString text(DIALOGWINDOW& d, const char* control) { return d.controlByName(control)->CAPTION(); }
};

TEST_F(AboutTest, UeberOfEveryMenuOpensTheFilledAboutBox) {
  // An empty screenshot name means no picture is saved, as in the Admin row.
  struct Case {
    ShellMode mode;
    const char* program;
    const char* screenshot;
  } const cases[] = {{ShellMode::User, "Merovista", "ueber_merovista"},
                     {ShellMode::Admin, "Merovista", ""},
                     {ShellMode::Teacher, "Tessaron", "ueber_merovista_tessaron"}};
  for (const Case& c : cases) {
    // Clears the table left by the round before; otherwise the existence check at the end would
    // pass on that old file.
    fs::remove(folder_.path() / "FormularVersion.dbf");
    SETGLOBAL(key::LTESSARON, c.mode == ShellMode::Teacher);
    SETGLOBAL(key::ADMIN, c.mode == ShellMode::Admin);
    SETGLOBAL(key::XQPRGNAME, c.program);
    // A stale value, so "3.0.001" in the box proves that the version was read anew.
    SETGLOBAL(key::CFORMULARVERSION, "alt");
    WINSHELL shell(c.mode);
    const int item = shell.menu().idOf(platform::Symbol("HELPABOUTDIALOG"));
    ASSERT_NE(item, 0) << c.program;
    BoxScript script;
    // Only queued here; it runs inside choose() below. A failed ASSERT in it leaves just this
    // lambda, before the OK click.
    script.dialog([&](DIALOGWINDOW& d) {
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8("Über MEROVISTA"));
      EXPECT_EQ(text(d, "FTAPPLICATION"), c.program);
      EXPECT_EQ(text(d, "FTVERSION"), "9.2.006");
      EXPECT_EQ(text(d, "CERSTELLUNG"), "16.05.2023");
      EXPECT_EQ(text(d, "FTFORMULARVERSION"), "3.0.001");
      EXPECT_EQ(text(d, "FTCOPYRIGHT"), aboutCopyrightLine());
      EXPECT_TRUE(text(d, "LL_COPYRIGHT").startsWith("Report-/Druckmodul Merovista Report & Druck, Version 1"))
          << text(d, "LL_COPYRIGHT").toStdString();
      // The cast gives null for a missing control and for one of another type.
      auto* banner = dynamic_cast<FIXEDBITMAP*>(d.controlById(101));
      ASSERT_NE(banner, nullptr);
      EXPECT_EQ(banner->IMAGE().size(), QSize(440, 100));
      if (*c.screenshot) {
        EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), c.screenshot));
      }
      dynamic_cast<DLGHELPABOUT&>(d).oDCPSHOK().CLICK();
    });
    EXPECT_TRUE(shell.menu().choose(item)) << c.program;
    ASSERT_EQ(script.shown().size(), 1u) << c.program;
    EXPECT_EQ(script.shown()[0].dialogName, "dlgHelpAbout_vo");
    // File names are case-sensitive on Linux, so either spelling counts.
    EXPECT_TRUE(fs::exists(folder_.path() / "FormularVersion.dbf") || fs::exists(folder_.path() / "FormularVersion.DBF"))
        << "the refresh made the form-version table";
  }
}

}  // namespace
}  // namespace mv::testing
