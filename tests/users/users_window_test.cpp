// The users windows over the registrations of the data folder in use: "Info Benutzer" with its lines
// and the count it writes, the users window's grid (only this folder's registrations, stale ones
// marked), signing off and on, removing, the data lock written at "Schließen", and the refusal to
// sign off or remove a registration whose program is running.
#include <cerrno>

#include "core/shell/winshell.h"
#include "data/all_declarations.h"
#include "data/user_count.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/files.h"
#include "tests/core/shell_fixture.h"
#include "users/registration.h"
#include "users/users_window.h"
#include "users_commands_fixture.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::Usual;

class UsersWindow : public UsersCommandTest {
 protected:
  void SetUp() override {
    UsersCommandTest::SetUp();
    makeTables(data_);
    {
      BoxScript quiet;
      ASSERT_TRUE(ANMELDUNG());  // Lehrer1, this program
    }
    add("Lehrer2", data_, true);                    // runs (its live lock below)
    add("Lehrer3", data_, true);                    // stale: logged in, program gone
    add("Lehrer4", data_, false);                   // logged out
    add("Lehrer5", root_ + "2024_25-1/", true);     // another report period
    std::string lower = platform::LOWER(data_) + "   ";
    add("Lehrer6", lower, false);                   // this folder, other spelling
    other_ = std::move(LiveRegistration::take("Lehrer2", data_)).value();
  }
  void TearDown() override {
    other_.reset();
    UsersCommandTest::TearDown();
  }
  void add(const std::string& user, const std::string& folder, bool in) {
    DBMEROVISTAUSER_VO t(Usual(root_ + "MerovistaUser.dbf"), Usual(true), Usual(false));
    ASSERT_TRUE(t.APPEND());
    t.USER(user);
    t.CHECKED_IN(in);
    t.PFAD(folder);
    ASSERT_TRUE(t.COMMIT());
  }
  bool checkedIn(const std::string& user) {
    DBMEROVISTAUSER_VO t(Usual(root_ + "MerovistaUser.dbf"), Usual(true), Usual(true));
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      if (platform::ALLTRIM(t.USER()) == user) return t.CHECKED_IN();
    return false;
  }
  bool present(const std::string& user) {
    DBMEROVISTAUSER_VO t(Usual(root_ + "MerovistaUser.dbf"), Usual(true), Usual(true));
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      if (platform::ALLTRIM(t.USER()) == user) return true;
    return false;
  }
  // Puts the window's grid on the user's record.
  static void select(BENUTZERINFO& w, const std::string& user) {
    DBMEROVISTAUSER_VO& t = *w.users();
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      if (platform::ALLTRIM(t.USER()) == user) return;
    ADD_FAILURE() << user << " not in the grid";
  }
  int64_t userZahl() const { return iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl", -1); }
  std::string zugang() const { return iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"); }

  std::unique_ptr<LiveRegistration> other_;
};

TEST_F(UsersWindow, InfoBenutzerListsThisFoldersRegistrationsAndWritesTheCount) {
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  std::string text, caption;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& w = dynamic_cast<BENUTZERZAHL&>(d);
    text = w.MLBENUTZER().TEXTVALUE().toStdString();
    caption = d.CAPTION().toStdString();
    saveScreenshot(d.widget(), "users_benutzerzahl");
    w.oDCPSHCLOSE().CLICK();
  });
  EXPECT_EQ(shell.dispatch("BENUTZER"), DispatchResult::Command);
  EXPECT_EQ(caption, "Lehrer1");
  // One line each (the control shows the window's line breaks as its own).
  EXPECT_EQ(text, "Angemeldet:\tLehrer1\nAngemeldet:\tLehrer2\nAngemeldet:\tLehrer3\nNicht angemeldet:\tLehrer4\nNicht angemeldet:\tLehrer6\n");
  EXPECT_EQ(userZahl(), 3);  // the logged-in lines, as the window shows them
}

TEST_F(UsersWindow, TheGridShowsThisFolderMarksStaleRegistrationsAndRefusesLiveOnes) {
  ASSERT_TRUE(iniWriteString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang", "Ja"));
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& w = dynamic_cast<BENUTZERINFO&>(d);
    EXPECT_EQ(d.CAPTION(), "Merovista");
    EXPECT_EQ(w.TXTANZAHL().CAPTION(), "2");  // Lehrer1 and Lehrer2 run; Lehrer3's program is gone
    EXPECT_TRUE(w.RBD1().PRESSED());
    EXPECT_FALSE(w.RBD2().PRESSED());
    EXPECT_EQ(w.TXTPFAD().CAPTION().toStdString(), data_);
    gui::BBROWSER& grid = w.BBROWSER1();
    ASSERT_EQ(grid.OPENCOLUMNCOUNT(), 3);
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Benutzer-Name");
    EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Angemeldet");
    std::vector<std::pair<std::string, std::string>> rows;
    DBMEROVISTAUSER_VO& t = *w.users();
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      rows.emplace_back(platform::ALLTRIM(t.USER()), grid.GETOPENCOLUMN(3)->value(t).asString());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"Lehrer1", "aktiv"}, {"Lehrer2", "aktiv"}, {"Lehrer3", "veraltet"}, {"Lehrer4", ""}, {"Lehrer6", ""}}));
    saveScreenshot(d.widget(), "users_benutzerinfo");

    // A running workstation is neither signed off nor removed (this one included).
    for (const char* user : {"Lehrer2", "Lehrer1"}) {
      select(w, user);
      w.oDCPSHABMELDEN().CLICK();
    }
    select(w, "Lehrer3");  // stale: may go
    w.oDCPSHABMELDEN().CLICK();
    EXPECT_EQ(w.TXTANZAHL().CAPTION(), "2");
    w.oDCPSHKILL().CLICK();
    select(w, "Lehrer4");
    w.oDCPSHANMELDEN().CLICK();
    w.oDCPSHKILL().CLICK();  // logged in now: refused
    w.RBD2().PRESSED(true);
    w.oDCPSHCLOSE().CLICK();
  });
  for (int i = 0; i < 4; ++i) script.reply(gui::BOXREPLYOKAY);
  shell.dispatch("XQUSERINFO");
  const std::vector<std::string> texts = boxTexts(script);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].rfind("Der Benutzer Lehrer2 arbeitet gerade mit Merovista", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("Der Benutzer Lehrer1 arbeitet gerade mit Merovista", 0), 0u) << texts[1];
  EXPECT_EQ(texts[2], "Ein angemeldeter Benutzer kann nicht gelöscht werden!");
  EXPECT_EQ(texts[3], "Eventuelle Änderungen wurden gespeichert!");
  EXPECT_TRUE(checkedIn("Lehrer1"));
  EXPECT_TRUE(checkedIn("Lehrer2"));
  EXPECT_FALSE(present("Lehrer3"));
  EXPECT_TRUE(checkedIn("Lehrer4"));
  EXPECT_TRUE(checkedIn("Lehrer5"));  // another period: untouched
  EXPECT_EQ(userZahl(), 2);           // Lehrer4's registration is not live
  EXPECT_EQ(zugang(), "Nein");
}

TEST_F(UsersWindow, ZugangOfAnotherValueSelectsNeitherAndStaysAsItWas) {
  ASSERT_TRUE(iniWriteString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang", "Vielleicht"));
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& w = dynamic_cast<BENUTZERINFO&>(d);
    EXPECT_FALSE(w.RBD1().PRESSED());
    EXPECT_FALSE(w.RBD2().PRESSED());
    w.oDCPSHCLOSE().CLICK();
  });
  script.reply(gui::BOXREPLYOKAY);
  shell.dispatch("XQUSERINFO");
  EXPECT_EQ(zugang(), "Vielleicht");
  EXPECT_EQ(GETBENUTZERZAHL(), 2);
}

}  // namespace
// The data access that cannot be stored: the box says so, "Eventuelle Änderungen wurden gespeichert!"
// does not follow, and the access stays as it was.
TEST_F(UsersWindow, AnAccessThatCannotBeStoredIsNotCalledSaved) {
  ASSERT_TRUE(iniWriteString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang", "Ja"));
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& w = dynamic_cast<BENUTZERINFO&>(d);
    w.RBD2().PRESSED(true);
    platform::failNextWritesForTesting(ENOSPC, 2);  // the count, then the access
    w.oDCPSHCLOSE().CLICK();
    platform::failNextWritesForTesting(0, 0);
  });
  script.reply(gui::BOXREPLYOKAY);
  shell.dispatch("XQUSERINFO");
  const std::vector<std::string> texts = boxTexts(script);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Der Datenzugang konnte nicht gespeichert werden.\r\n", 0), 0u) << texts[0];
  EXPECT_EQ(zugang(), "Ja");
}

}  // namespace mv::testing
