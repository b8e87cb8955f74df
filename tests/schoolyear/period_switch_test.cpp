// Report periods with the real user registration: a school in the installation's data folder, this
// program logged in on its first data folder; with the clock on 17.12.2026 the periods "2026_27" and
// "2027_28" are created and activated one after the other, the registration and the enciphering move
// with them, and a second workstation started afterwards works on the new period.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "data/user_count.h"
#include "platform/gui/testing.h"
#include "platform/os/folders.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "period_worker.h"
#include "schoolyear/dlgneuzeit.h"
#include "schoolyear/dlgzeugnisabschnitte.h"
#include "schoolyear/registration.h"
#include "schoolyear/report_periods.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/users/users_fixture.h"
#include "users/enciphering.h"
#include "users/registration.h"
#include "users/user_registration.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Usual;
using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;
using platform::gui::testing::BoxScript;

// Builds a school on disk with one active period, logs in, and opens a shell whose windows the
// test drives through a script. Registration, clock, globals and commands belong to the process,
// not to the object, so SetUp installs them before the login and TearDown takes them back for the
// next test.
class PeriodSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    CommandRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerSchoolYearCommands();
    // The real switch is installed here, so activating a period moves an actual user record and
    // enciphers actual tables instead of only being recorded.
    provideRegistrationSwitch(switchRegistrationFolders);
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    appData_ = folder_.withSep() + "appdata/";
    // The second workstation resolves school "001" below the same application-data folder, so this
    // layout has to match what that lookup expects.
    root_ = appData_ + "Halvoris/Merovista/001/";
    data_ = root_ + "MRVDaten/";
    prog_ = folder_.withSep() + "Programm/";
    for (const std::string& f : {data_, root_ + "Formulare/", root_ + "NKK/", prog_}) fs::create_directories(f);
    for (const auto& [k, v] : testInstallation()) ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", k, v));
    // The settings are read from the file written just above, so the order of these two lines
    // matters.
    readInstallationSettings(prog_);
    platform::setSpecialFolder(platform::kCsidlCommonAppData, appData_);
    SETGLOBAL(key::CPRGPFAD, prog_);
    SETGLOBAL(key::CINIPFAD, root_);
    SETGLOBAL(key::CDATPFAD, data_);
    SETGLOBAL(key::CFORMPFAD, root_ + "Formulare/");
    SETGLOBAL(key::CUSERNAME, std::string("Lehrer1"));
    SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
    SETGLOBAL(key::GLUPDATERAUS, false);
    SETGLOBAL(key::ADMIN, true);
    setPeriodClock([] { return platform::Date::fromYmd(2026, 12, 17); });
    // Classes 5a and 6b go into the first data folder only; the worker's list at the end must
    // start with 7c instead.
    declared("DBKLASSEN", data_ + "Klassen.dbf", {"5a", "6b"});
    declared("DBSCHUELER", data_ + "Schueler.dbf", {});
    declared("DBGESAMTVERBAL", data_ + "Verbal.dbf", {});
    declared("DBZEITABSCHNITT", root_ + "Zeitabschnitt.dbf", {});
    {
      // The inner block ends this server's lifetime before the login and the period window work
      // with the table.
      DBSERVER t(root_ + "Zeitabschnitt.dbf", false, false);
      ASSERT_TRUE(t.APPEND());
      for (const auto& [f, v] : std::vector<std::pair<const char*, Usual>>{
               {"SCHULJAHR", Usual("2025_26")}, {"ABSCHNITT", Usual("2. Halbjahr")}, {"F_KANON", Usual(int64_t{2})},
               {"PFAD", Usual("MRVDaten")}, {"AKTIV", Usual(true)}, {"NOTENTYP", Usual("Ganze Noten")}})
        ASSERT_TRUE(t.FIELDPUT(f, v));
    }
    ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis", data_));
    // The login comes after the globals and tables, since it needs the user name and folders to
    // register Lehrer1.
    ASSERT_TRUE(ANMELDUNG());
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
  }
  void TearDown() override {
    // The shell is destroyed first and the globals are reset last, so the steps between still run
    // with the paths from SetUp.
    shell_.reset();
    dropLiveRegistration();
    provideRegistrationSwitch({});
    setPeriodClock({});
    platform::setSpecialFolder(platform::kCsidlCommonAppData, {});
    DBSERVER::closeAll();
    CommandRegistry::instance().clear();
    AXITGLOBAL();
  }
  // A declared table with one record per class name given (KLASSE), or none.
  static void declared(const char* cls, const std::string& path, const std::vector<std::string>& classes) {
    // cls has to name a known table class. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol(cls))->info, path)) << path;
    DBSERVER t(path, false, false);
    // An empty list leaves the table without records.
    for (const std::string& c : classes) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("KLASSE", Usual(c)));
    }
  }
  // Creates a period through "Neu" in the window w.
  static void create(BoxScript& script, const char* year) {
    // This only queues the answers: the lambda runs later, when the window's "Neu" button opens
    // the dialog, and the reply then answers the message that follows. Calls must therefore stand
    // in the order in which the dialogs will appear.
    script.dialog([year](DIALOGWINDOW& d) {
      auto& n = static_cast<DLGNEUZEIT&>(d);
      n.CBSCHULJAHR().SELECTITEM(n.CBSCHULJAHR().FINDITEM(year));
      n.RDB1().PRESSED(true);
      n.RBGANZE().PRESSED(true);
      n.SLEZEUGNISDATUM().TEXTVALUE("29.01.2027");
      n.oDCPSHOK().CLICK();
    });
    script.reply(BOXREPLYOKAY);
  }
  // Activates the period of that folder in the window; the fresh window comes next.
  static void activate(DLGZEUGNISABSCHNITTE& w, const std::string& folder) {
    // Walks the window's own server and hands the record number to the grid, because the button
    // acts on the selected row. PFAD is trimmed because table fields are padded with blanks. If no
    // record matches, the ASSERT returns before the click, so no other period gets activated.
    DBZEITABSCHNITT_VO& t = *w.periods();
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (platform::ALLTRIM(t.PFAD()) == folder) break;
    ASSERT_FALSE(t.EOF()) << folder;
    w.BZEUGNISABSCHNITTE().GOTO(t.RECNO());
    w.oDCPSHAKTIV().CLICK();
  }
  // Reads the first user record, which is that of Lehrer1 as long as nobody else has registered.
  // The table lies in the school's root, not in a period folder, so it stays in place across a
  // switch.
  std::string userRecordFolder() {
    DBSERVER users(root_ + "MerovistaUser.dbf", true, true);
    users.GOTOP();
    return platform::ALLTRIM(users.FIELDGET("PFAD").asString());
  }

  TempFolder folder_;
  std::string appData_, root_, data_, prog_;
  std::unique_ptr<WINSHELL> shell_;
};

TEST_F(PeriodSwitchTest, TwoPeriodsCreatedAndActivatedInDecemberAndASecondWorkstationFollows) {
  const std::string first = root_ + "2026_27-1. Halbjahr/", second = root_ + "2027_28-1. Halbjahr/";
  BoxScript script;
  // The script is used up in order: this window, the two creations with their replies, the reply
  // to the first activation, the fresh window, the reply to the second activation, and the last
  // window. Moving one entry would hand an answer to the wrong box.
  script.dialog([&](DIALOGWINDOW& d) {
    auto& w = static_cast<DLGZEUGNISABSCHNITTE&>(d);
    w.oDCPSHNEU().CLICK();
    w.oDCPSHNEU().CLICK();
    activate(w, "2026_27-1. Halbjahr");
  });
  create(script, "2026_27");
  create(script, "2027_28");
  script.reply(BOXREPLYOKAY);  // activated
  script.dialog([&](DIALOGWINDOW& d) {
    auto& w = static_cast<DLGZEUGNISABSCHNITTE&>(d);
    // On the first new period: the registration moved, the first data folder left enciphered.
    EXPECT_EQ(dataFolder(), first);
    EXPECT_EQ(userRecordFolder(), first);
    EXPECT_TRUE(dataEnciphered(data_));
    EXPECT_FALSE(dataEnciphered(first));
    // The count has moved with the user: 1 in the new folder, 0 in the old one. The default of -1
    // keeps a missing entry from passing as 0.
    EXPECT_EQ(iniInt(first + "MerovistaUser.INI", "Benutzer", "UserZahl", -1), 1);
    EXPECT_EQ(iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl", -1), 0);
    activate(w, "2027_28-1. Halbjahr");
  });
  script.reply(BOXREPLYOKAY);  // activated
  // The second activation brings up another fresh window; closing it lets the dispatch below
  // return.
  script.dialog([](DIALOGWINDOW& d) { static_cast<DLGZEUGNISABSCHNITTE&>(d).oDCPSHOK().CLICK(); });
  shell_->dispatch("ZEUGNISABSCHNITTE");

  EXPECT_EQ(dataFolder(), second);
  EXPECT_EQ(userRecordFolder(), second);
  // The middle period was plain while active and is enciphered once it has been left.
  EXPECT_TRUE(dataEnciphered(first));
  EXPECT_FALSE(dataEnciphered(second));
  EXPECT_TRUE(holdsLiveRegistration());
  EXPECT_EQ(GETUSERANZAHLPFAD(second), 1);
  // The two entries differ in form: this one holds the full path with its trailing slash, the next
  // one only the folder's name.
  EXPECT_EQ(iniString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis"), second);
  EXPECT_EQ(iniString(root_ + "Merovista.ini", "Setup", "Zeitabschnitt"), "2027_28-1. Halbjahr");
  // A box with any other caption fails here, and its text goes into the failure message.
  for (const auto& m : script.shown())
    if (m.kind == platform::gui::ShownKind::MessageBox) {
      EXPECT_EQ(m.caption.toStdString(), "Info") << m.text.toStdString();
    }

  // A class of the new period, and a workstation that starts now.
  {
    // Only the second folder receives 7c, so a worker that reports it must have read the new
    // period's table.
    DBSERVER classes(second + "Klassen.dbf", true, false);
    ASSERT_TRUE(classes.APPEND());
    ASSERT_TRUE(classes.FIELDPUT("KLASSE", Usual("7c")));
  }
  const std::string report = folder_.withSep() + "worker.txt";
  // The folder is passed without its trailing slash. Exit code 0 means that the worker's own
  // assertions held as well.
  ASSERT_EQ(runPeriodWorkerProcess(prog_, appData_.substr(0, appData_.size() - 1), "Lehrer2", report), 0);
  const std::string seen = readFile(report);
  EXPECT_EQ(seen.substr(0, seen.find("classes")), "data " + second + "\nplain\n");
  EXPECT_NE(seen.find("classes 7c"), std::string::npos) << seen;
  // "done\n" is five characters long and is written after the logout, so it shows that the worker
  // ran to its end.
  EXPECT_EQ(seen.substr(seen.size() - 5), "done\n") << seen;
}

}  // namespace
}  // namespace mv::testing
