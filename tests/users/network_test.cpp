// The network setup and the schools dialog in a temporary installation: page 1 onto an enciphered
// data folder of another installation (deciphered, this user moved there, the settings written),
// page 2 copying the installation to drive "E" (whole, or with no setting changed), the refusals
// (UNC path, another workstation at work), and the schools dialog's list, new school, title,
// deletion and path information.
#include <sodium.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>

#include "core/common/utilities.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/file_recovery.h"
#include "core/startup/schools.h"
#include "core/startup/update_install.h"
#include "data/all_declarations.h"
#include "data/user_count.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/paths.h"
#include "platform/table/dbserver.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/update_fixture.h"
#include "users/dlgschulen.h"
#include "users/enciphering.h"
#include "users/network.h"
#include "users/registration.h"
#include "platform/os/tree_copy.h"
#include "users_commands_fixture.h"
#include "worker.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::DBSERVER;
using platform::Usual;

// Drives the network setup and the schools dialog through the menu commands a user would choose,
// then checks what is left on disk. A test prepares folders and tables, queues a dialog handler
// and box answers in a BoxScript, and calls dispatch, which runs the handler while the dialog is
// open. Afterwards it compares the boxes shown with the globals, settings files, tables and
// folders. Two fixtures build on the same base and share its root, data and program folders. Hooks
// for copying, drives and the updater are process-wide, so they are set before the dispatch and
// cleared afterwards.
struct Registration {
  std::string user;
  bool in;
  std::string folder;
  bool operator==(const Registration&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints user|in|folder
// instead of raw bytes.
void PrintTo(const Registration& r, std::ostream* os) { *os << r.user << "|" << r.in << "|" << r.folder; }

// Reads the table row by row, so comparing with a one-element vector also proves that no second
// registration was left behind. The root must end with a separator, because the file name is
// appended directly. Character fields are padded to their fixed width and are trimmed before the
// comparison.
std::vector<Registration> registrations(const std::string& root) {
  std::vector<Registration> out;
  DBMEROVISTAUSER_VO t(Usual(root + "MerovistaUser.dbf"), Usual(true), Usual(true));
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
    out.push_back({platform::ALLTRIM(t.USER()), t.CHECKED_IN(), platform::ALLTRIM(t.PFAD())});
  return out;
}

// Writes a period table with one active row. It can be called again for the same root, because
// DBCREATE starts the table afresh and the row appended here is then the only one. A failed ASSERT
// leaves only this helper, not the calling test.
void period(const std::string& root, const std::string& folder) {
  ASSERT_TRUE(DBSERVER::DBCREATE(root + "Zeitabschnitt.dbf", {{"AKTIV", 'L', 1, 0}, {"PFAD", 'C', 100, 0}}));
  DBSERVER t(root + "Zeitabschnitt.dbf", false);
  ASSERT_TRUE(t.APPEND());
  ASSERT_TRUE(t.FIELDPUT("AKTIV", Usual(true)));
  ASSERT_TRUE(t.FIELDPUT("PFAD", Usual(folder)));
  t.CLOSE();
}

class Network : public UsersCommandTest {
 protected:
  // The order matters: the base class supplies the folders, then data_ is turned to the period
  // folder and made known as a global and in the settings, and only then does the user register.
  // The registration row therefore carries the period folder, which the first dialog test expects
  // to find in the old installation afterwards.
  void SetUp() override {
    UsersCommandTest::SetUp();
    inst_ = folder_.withSep();
    // The school works on its period folder; the first data folder is the fixture's.
    data_ = root_ + "2025_26-2/";
    fs::create_directories(data_);
    SETGLOBAL(key::CDATPFAD, data_);
    makeTables(data_);
    // The table holds the bare folder name, while data_ holds the full path with a trailing
    // separator. ZEUGNISABSCHNITT joins root and name, so both must describe the same folder.
    period(root_, "2025_26-2");
    ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis", data_));
    // Lies outside the school's own folder, so finding it at the target proves that page 2 copies
    // more than school 001.
    writeFile(inst_ + "000/MRVDaten/Vorlage.txt", "Vorlage");
    ASSERT_TRUE(DBSERVER::DBCREATE(inst_ + "MerovistaSchulen.dbf", {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}}));
    stick_ = folder_.path() / "server";
    fs::create_directories(stick_);
    // From here on a path such as E:\DATEN resolves to server/DATEN inside the temporary folder.
    platform::setDriveRoot('E', stick_);
    BoxScript quiet;
    ASSERT_TRUE(ANMELDUNG());
  }
  // Both settings outlive the test object. Clearing them here also covers a test that an ASSERT
  // ended early, whose failing copy hook would otherwise reach the next test.
  void TearDown() override {
    platform::setTreeCopyHookForTesting({});
    platform::setDriveRoot('E', {});
    UsersCommandTest::TearDown();
  }
  // SetUp does not write this file, so its absence after a failed copy shows that the start
  // settings were not touched.
  std::string startIni() const { return prog_ + "MerovistaStart.ini"; }

  std::string inst_;
  fs::path stick_;
};

TEST_F(Network, WithoutTheSchoolListTheDialogDoesNotOpen) {
  fs::remove(inst_ + "MerovistaSchulen.dbf");
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  // Command is returned although the function refuses: the result tells that the menu entry was
  // found and run, not that it succeeded.
  EXPECT_EQ(shell.dispatch("NETZWERK"), DispatchResult::Command);
  EXPECT_EQ(boxLines(script), std::vector<std::string>{"Info: Datei MerovistaSchulen.dbf fehlt. Aufruf Netzwerkfunktionen nicht möglich!"});
}

TEST_F(Network, PageOneOntoAnEncipheredFolderDeciphersItAndMovesThisUserThere) {
  // Another installation on the network: its data lie enciphered, nobody works there.
  const std::string root2 = inst_ + "Netz/001/";
  const std::string w = root2 + "2025_26-2/";
  fs::create_directories(w);
  makeTables(w);
  // Taken before enciphering, as the reference for the bytes after deciphering. The map is keyed
  // by upper-case file names, hence SCHUELER.DBF for Schueler.dbf.
  const auto plain = folderBytes(w);
  // The asserts below make sure that the folder really starts out enciphered; otherwise the later
  // comparison with the plain bytes would pass without any deciphering.
  ASSERT_TRUE(ZU_SWITCH(kEncipher, w));
  ASSERT_TRUE(fs::exists(w + "Schueler.XQA"));
  ASSERT_FALSE(fs::exists(w + "Schueler.dbf"));

  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    // The cast to a reference throws if another dialog was opened, so the handler cannot go on
    // working the wrong window.
    auto& netz = dynamic_cast<NETZ&>(d);
    EXPECT_EQ(netz.page1().DATENPFAD(), data_);
    saveScreenshot(d.widget(), "network_netz_page1");
    netz.NETZTABCONTROL().SELECTTAB(platform::Symbol("NETZTABCONTROL_PAGE2"));
    saveScreenshot(d.widget(), "network_netz_page2");
    // A UNC path is refused; one without its trailing separator is taken with one.
    netz.page1().PFADNETZ("//server/schule/");
    netz.oDCPSHOK().CLICK();
    // The refusal must leave the dialog open, since the second path is entered into the same
    // window.
    EXPECT_FALSE(d.widget()->isHidden());
    // Drops only the last character: .../001/2025_26-2/ is entered as .../001/2025_26-2, and the
    // final box and the global must show the separator again.
    netz.page1().PFADNETZ(w.substr(0, w.size() - 1));
    netz.oDCPSHOK().CLICK();
  });
  // One answer for the UNC refusal and one for the closing message, in the order in which the two
  // OK clicks raise them.
  script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
  shell.dispatch("NETZWERK");
  const auto texts = boxLines(script);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("Hinweis: Merovista hat festgestellt, dass als Datenpfad", 0), 0u);
  EXPECT_EQ(texts[1], "ACHTUNG: Das neue Datenverzeichnis:\r\n" + w + "\r\nwurde eingerichtet.");

  // The three levels follow from the chosen folder: Netz/001/2025_26-2/ is the data folder,
  // Netz/001/ above it holds the school's settings and reports, and Netz/ above that is what the
  // start settings record as IniPfad.
  EXPECT_EQ(globalString(key::CDATPFAD), w);
  EXPECT_EQ(globalString(key::CINIPFAD), root2);
  EXPECT_EQ(globalString(key::CREPPFAD), root2 + "Report/");
  EXPECT_EQ(folderBytes(w).count("SCHUELER.XQA"), 0u);
  EXPECT_EQ(folderBytes(w)["SCHUELER.DBF"], plain.at("SCHUELER.DBF"));
  EXPECT_EQ(registrations(root2), (std::vector<Registration>{{"Lehrer1", true, w}}));
  // The old row is not removed. It stays with its former folder and is only marked as no longer
  // checked in.
  EXPECT_EQ(registrations(root_), (std::vector<Registration>{{"Lehrer1", false, data_}}));
  EXPECT_TRUE(fs::exists(data_ + "Schueler.XQA"));  // the last one out of the old folder enciphered it
  EXPECT_EQ(iniString(root2 + "Merovista.ini", "Setup", "Datenverzeichnis"), w);
  EXPECT_EQ(iniString(startIni(), "Setup", "IniPfad"), inst_ + "Netz/");
}

TEST_F(Network, PageTwoCopiesTheInstallationWholeOrChangesNoSetting) {
  writeFile(root_ + "Formulare/Zeugnis.crd", "Formular");
  // Kept as raw bytes, so that even a rewrite of the settings with the same meaning would be
  // noticed after the failed copy.
  const auto settingsBefore = readFile(root_ + "Merovista.ini");
  WINSHELL shell(ShellMode::Admin);
  // Runs the dialog once with the given answers. After a refusal the window is still visible and
  // has to be cancelled, or the dispatch would not return; after a success it is already hidden
  // and Cancel is not clicked.
  const auto run = [&](BoxScript& script, std::vector<int> replies) {
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto& netz = dynamic_cast<NETZ&>(d);
      netz.page2().PFADSERVER("E:\\DATEN");
      netz.oDCPSHOK().CLICK();
      if (!d.widget()->isHidden()) netz.oDCPSHCANCEL().CLICK();
    });
    for (int r : replies) script.reply(r);
    shell.dispatch("NETZWERK");
  };
  // Returning false makes the copy of that one file fail. The hook sees paths relative to the tree
  // being copied, here the school folder, so the name carries no leading 001/.
  platform::setTreeCopyHookForTesting([](const std::string& relative) { return relative != "Formulare/Zeugnis.crd"; });
  {
    BoxScript script;
    run(script, {gui::BOXREPLYOKAY, gui::BOXREPLYOKAY});  // the failure, then "keine Einstellungen"

    const auto texts = boxLines(script);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("Hinweis: Die Daten konnten nicht vollständig in das neue Verzeichnis kopiert werden.", 0), 0u) << texts[0];
  }
  EXPECT_EQ(globalString(key::CDATPFAD), data_);
  EXPECT_FALSE(fs::exists(startIni()));
  EXPECT_EQ(readFile(root_ + "Merovista.ini"), settingsBefore);
  // The target comes into being through the replacement: a failed copy leaves no folder, nor any
  // staging on the drive, nor the drive noted for the next start's recovery.
  EXPECT_FALSE(fs::exists(stick_ / "DATEN"));
  EXPECT_TRUE(fs::is_empty(stick_));
  {
    BoxScript quiet;
    RECOVERREPLACEMENTS();
  }
  EXPECT_FALSE(fs::exists(prog_ + ".mvorte"));

  // An existing folder is asked for before it is used.
  fs::create_directories(stick_ / "DATEN");
  platform::setTreeCopyHookForTesting({});
  {
    BoxScript script;
    // Needs one answer more than the failed run, because the question about the existing folder
    // comes first.
    run(script, {gui::BOXREPLYYES, gui::BOXREPLYOKAY, gui::BOXREPLYOKAY});  // the folder exists: use it

    EXPECT_EQ(boxLines(script).back().rfind("ACHTUNG: Das neue Datenverzeichnis:", 0), 0u) << ::testing::PrintToString(boxLines(script));
  }
  const std::string target = (stick_ / "DATEN").string() + "/";
  const std::string c = target + "001/2025_26-2/";
  EXPECT_EQ(readFile(target + "000/MRVDaten/Vorlage.txt"), "Vorlage");
  EXPECT_EQ(readFile(target + "001/Formulare/Zeugnis.crd"), "Formular");
  // The program may spell the folder by its drive, whereas c is the real path behind it, so both
  // sides are normalised before they are compared.
  EXPECT_EQ(comparableFolder(globalString(key::CDATPFAD)), comparableFolder(c));
  EXPECT_EQ(registrations(target + "001/"), (std::vector<Registration>{{"Lehrer1", true, globalString(key::CDATPFAD)}}));
  EXPECT_EQ(iniString(startIni(), "Setup", "IniPfad"), target);
  EXPECT_EQ(iniString(target + "001/Merovista.ini", "Setup", "Datenverzeichnis"), globalString(key::CDATPFAD));
  // This user is now registered in the copy, so its tables must lie there in plain form.
  EXPECT_TRUE(fs::exists(c + "Schueler.dbf"));
}

TEST_F(Network, AnotherWorkstationAtWorkStopsPageTwo) {
  const std::string ready = folder_.withSep() + "bereit";
  // A second process registers as Lehrer2 in the same installation and stays. The guard has to
  // outlive the dispatch, because the refusal depends on that registration.
  WorkerGuard other(startWorker({"stay", prog_, root_, data_, "Lehrer2", folder_.withSep() + "bericht.txt", ready}));
  // Waits for the worker to report its login; without this the dialog could look for other users
  // before the row is written.
  ASSERT_EQ(waitUntilReady(ready), "angemeldet");
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& netz = dynamic_cast<NETZ&>(d);
    netz.page2().PFADSERVER("E:\\DATEN");
    netz.oDCPSHOK().CLICK();
    // Clicked without looking at the window first, unlike in the copy test: the refusal is
    // expected to leave the dialog open.
    netz.oDCPSHCANCEL().CLICK();
  });
  script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
  shell.dispatch("NETZWERK");
  EXPECT_EQ(boxLines(script).front().rfind("Hinweis: Es sind noch weitere Anwender in MEROVISTA angemeldet.", 0), 0u);
  EXPECT_FALSE(fs::exists(stick_ / "DATEN"));
  other.kill();
}

// Covers three outcomes: a plain name gives root, name and separator; a name that could lead
// elsewhere gives an empty string; and a root without a period table gives the root itself. C:x
// contains no slash and is still refused, so the drive colon counts too.
TEST_F(Network, ZeugnisabschnittTakesOnlyAPlainFolderName) {
  EXPECT_EQ(NETZ::ZEUGNISABSCHNITT(root_), data_);
  for (const char* bad : {"..", "../../etc", "a/b", "C:x"}) {
    period(root_, bad);
    EXPECT_EQ(NETZ::ZEUGNISABSCHNITT(root_), "") << bad;
  }
  fs::remove(root_ + "Zeitabschnitt.dbf");
  EXPECT_EQ(NETZ::ZEUGNISABSCHNITT(root_), root_);
  EXPECT_TRUE(isUncPath("\\\\server\\x"));
  // Leading blanks are skipped and forward slashes count like backslashes, but a single leading
  // slash is an ordinary path.
  EXPECT_TRUE(isUncPath("  //server/x"));
  EXPECT_FALSE(isUncPath("/srv/x"));
}

// ---- the schools dialog ----

class Schools : public UsersCommandTest {
 protected:
  // Neither writes the school list nor registers a user. Tests that need the list create it
  // themselves, so the first one can watch the dialog make it.
  void SetUp() override {
    UsersCommandTest::SetUp();
    inst_ = folder_.withSep();
    writeFile(inst_ + "000/MRVDaten/Vorlage.txt", "Vorlage");
  }
  // Reads the table from disk after the dialog has ended, giving number and path for each entry.
  // The school name is left out, so the tests check it through the boxes and the title setting.
  std::vector<std::pair<std::string, std::string>> list() const {
    std::vector<std::pair<std::string, std::string>> out;
    DBSERVER t(inst_ + "MerovistaSchulen.dbf", true, true);
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      out.emplace_back(platform::ALLTRIM(t.FIELDGET("VERZ").asString()), platform::ALLTRIM(t.FIELDGET("PFAD").asString()));
    return out;
  }
  std::string inst_;
};

TEST_F(Schools, TheListIsMadeWhenMissingAndANewSchoolGetsOneEntry) {
  // Together with the running school 001 these take the numbers up to 004, which is why the dialog
  // offers 005.
  for (const char* n : {"002", "003", "004"}) fs::create_directories(inst_ + n);
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
    EXPECT_EQ(d.CAPTION(), "Merovista 9: Schulen verwalten");
    ASSERT_NE(dlg.list(), nullptr);
    EXPECT_EQ(dlg.SCHULBROWSER().GETOPENCOLUMN(1)->CAPTION(), "Schul-Verzeichnis");
    EXPECT_EQ(dlg.SCHULBROWSER().GETOPENCOLUMN(2)->CAPTION(), "Schulname");
    EXPECT_FALSE(dlg.SCHULBROWSER().GETOPENCOLUMN(1)->EDITABLE());
    EXPECT_TRUE(dlg.SCHULBROWSER().GETOPENCOLUMN(2)->EDITABLE());
    // Leaves the list standing on the new entry, so the name, title and path steps that follow act
    // on 005 without moving the record.
    dlg.oDCPSHNEU().CLICK();
    // The name typed into the grid, with blanks around it, becomes the title without them.
    ASSERT_TRUE(dlg.list()->FIELDPUT("SCHULE", Usual(std::string("  Grundschule Nord  "))));
    ASSERT_TRUE(dlg.list()->COMMIT());
    dlg.oDCPSHTITEL().CLICK();
    dlg.oDCPSHPFAD().CLICK();
    saveScreenshot(d.widget(), "schools_dlgschulen");
    // Moves from the new entry to the first one, so that the deletion hits 001 and not the school
    // just created.
    dlg.list()->GOTOP();
    dlg.oDCPSHKILL().CLICK();
    dlg.oDCPSHOK().CLICK();
  });
  // The answers are used up in click order, six in all, matching the six boxes counted below.
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // new school
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // title
  script.reply(gui::BOXREPLYOKAY);                          // path info
  script.reply(gui::BOXREPLYYES);                           // delete
  EXPECT_EQ(shell.dispatch("SCHULEN"), DispatchResult::Command);
  const auto texts = boxLines(script);
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "Abfrage: Hiermit kann das Verzeichnis 005 für eine neue\r\nSchule angelegt werden.\r\n\r\nSoll das Verzeichnis 005 angelegt werden?");
  EXPECT_EQ(texts[1], "Info: Schule 005 wurde angelegt!\r\nDen Schulnamen können Sie direkt in der Tabelle eintragen.");
  EXPECT_EQ(texts[3], "Info: Eintrag erfolgte.");
  EXPECT_EQ(texts[4], "Information: Die Schule Grundschule Nord (005) liegt im Verzeichnis\r\n" + inst_ + "005/");
  EXPECT_EQ(iniString(inst_ + "005/Merovista.INI", "Setup", "Zusatztitel"), "Grundschule Nord");
  EXPECT_EQ(readFile(inst_ + "005/MRVDaten/Vorlage.txt"), "Vorlage");
  // "001" (made with the list, the running school's root) was deleted; 005 has its one entry.
  EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{{"005", inst_ + "005/"}}));
}

TEST_F(Schools, ANewSchoolIsRefusedWhenItsNumberOrTheTemplateIsMissing) {
  // Leaves a gap on purpose: with 001 and 003 present the dialog arrives at 003, neither the free
  // 002 nor 004, and finds that folder taken.
  fs::create_directories(inst_ + "003");
  WINSHELL shell(ShellMode::Admin);
  // The run with the template has to come first, because the other one deletes folder 000 and does
  // not restore it.
  for (bool withTemplate : {true, false}) {
    if (!withTemplate) fs::remove_all(inst_ + "000");
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
      dlg.oDCPSHNEU().CLICK();
      dlg.oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("SCHULEN");
    EXPECT_EQ(boxLines(script), std::vector<std::string>{withTemplate
                                                             ? "INFO: Das Schulverzeichnis 003 ist bereits vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!"
                                                             : "INFO: Das Quellverzeichnis 000 ist nicht vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!"});
  }
}

// The school list with school 001 at the running school's root, as "Schulen verwalten" finds it.
void schoolList(const std::string& inst, const std::string& root) {
  ASSERT_TRUE(DBSERVER::DBCREATE(inst + "MerovistaSchulen.dbf", {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}}));
  DBSERVER list(inst + "MerovistaSchulen.dbf", false);
  ASSERT_TRUE(list.APPEND());
  ASSERT_TRUE(list.FIELDPUT("VERZ", Usual(std::string("001"))));
  ASSERT_TRUE(list.FIELDPUT("PFAD", Usual(root)));
  // The close is asserted as well, so a table that was not finished properly fails here and not
  // later as an odd entry in the dialog.
  ASSERT_TRUE(list.CLOSE());
}

// "Kopieren" of school 001 into a folder: the copy arrives; when the list's new path or the settings'
// data folder cannot be written, the box says what still points at the old folder and "Die Daten
// wurden in das neue Verzeichnis kopiert!" does not follow.
TEST_F(Schools, ACopyWhoseEntriesCannotBeWrittenIsNotCalledDone) {
  // The school's copy takes this table along; in the whole case the new data folder must end in
  // the name given here.
  period(root_, "2025_26-2");
  struct Case {
    const char* what;
    bool listHeldElsewhere;  // another workstation opens the list while the school is copied
    bool settingsAFolder;    // "Merovista.ini" of the school cannot be written
    std::string told;        // the box after the copy
  };
  const fs::path stick = folder_.path() / "stick";
  // The user picks only the stick folder; the dialog adds the school's number, so the copy lands
  // in stick/001/.
  const std::string target = (stick / "001").string() + "/";
  const Case cases[] = {
      {"list", true, false,
       "Hinweis: Die Daten wurden nach " + target + " kopiert, aber der neue Pfad konnte nicht in die Schulliste "
       "eingetragen werden.\r\nDie Schulliste MerovistaSchulen.dbf wird an einem anderen Arbeitsplatz benutzt."},
      {"settings", false, true,
       "Hinweis: Die Daten wurden nach " + target + " kopiert, aber das Datenverzeichnis konnte nicht in die "
       "Einstellungen (Merovista.ini) eingetragen werden.\r\n"},
      {"whole", false, false, "Hinweis: Die Daten wurden in das neue Verzeichnis kopiert!"},
  };
  // Each case rebuilds target, list and settings, because the one before may have changed the path
  // in the list or left a folder where the settings file belongs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(stick);
    fs::create_directories(stick);
    fs::remove(inst_ + "MerovistaSchulen.dbf");
    schoolList(inst_, root_);
    fs::remove_all(root_ + "Merovista.ini");
    if (c.settingsAFolder) {
      // A directory of that name cannot be opened as a file for writing, so the settings fail
      // whatever rights the test runs with.
      fs::create_directories(root_ + "Merovista.ini");
    } else {
      ASSERT_TRUE(iniWriteString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis", data_));
    }
    // Declared outside the hook so that the second opening lasts beyond the copy, up to the moment
    // when the dialog wants to enter the new path.
    std::optional<DBSERVER> other;
    if (c.listHeldElsewhere)
      platform::setTreeCopyHookForTesting([&](const std::string&) {
        // Opens the list at the first copied file, when the dialog already has it in use, and only
        // once however many files follow. Returning true lets the copy itself go on.
        if (!other) other.emplace(inst_ + "MerovistaSchulen.dbf", true);
        return true;
      });
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
      gui::DialogBroker& broker = gui::DialogBroker::instance();
      // Queued in the order the dialog asks: the question, the folder choice, then the closing
      // box.
      broker.queueReply(gui::BOXREPLYYES);  // copy the school?
      broker.queueFiles({QString::fromStdString(stick.string())});
      broker.queueReply(gui::BOXREPLYOKAY);  // copied, or why not
      ASSERT_NE(dlg.list(), nullptr);
      dlg.list()->GOTOP();
      dlg.oDCPSHNETZ().CLICK();
      if (c.listHeldElsewhere) saveScreenshot(d.widget(), "schools_copy_not_entered");
      dlg.oDCPSHOK().CLICK();
    });
    shell.dispatch("SCHULEN");
    // The hook refers to locals of this pass of the loop and must be gone before they are.
    platform::setTreeCopyHookForTesting({});
    // Proves that the list really was held open during the copy; otherwise the case would not have
    // tested the conflict.
    if (c.listHeldElsewhere) ASSERT_TRUE(other && other->USED());
    other.reset();
    const auto texts = boxLines(script);
    ASSERT_EQ(texts.size(), 2u);
    // Compared as a beginning only, so the settings case can leave open the cause that follows its
    // line break.
    EXPECT_EQ(texts[1].rfind(c.told, 0), 0u) << texts[1];
    EXPECT_TRUE(fs::exists(target + "Zeitabschnitt.dbf"));  // the copy itself arrived
    // Only the held list keeps the old path. When just the settings fail, the list already names
    // the new folder.
    EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{{"001", c.listHeldElsewhere ? root_ : target}}));
    // In the settings case there is no file to read. When the list could not be written, the data
    // folder must still be the old one, so list and settings keep pointing to the same place.
    if (!c.settingsAFolder)
      EXPECT_EQ(iniString(root_ + "Merovista.ini", "Setup", "Datenverzeichnis"),
                c.listHeldElsewhere ? data_ : target + "2025_26-2/");
  }
}

// "Löschen" of an entry whose deletion cannot be stored (the file may not grow past its first byte, as
// on a full disk): the box says so and the entry stays.
TEST_F(Schools, ADeletionThatCannotBeStoredIsSaidAndTheEntryStays) {
  schoolList(inst_, root_);
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
    ASSERT_NE(dlg.list(), nullptr);
    dlg.list()->GOTOP();
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // returns an error instead, which the dialog can report.
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The limit applies to each file this process writes, so it surrounds just this click and is
    // lifted before the dialog is closed.
    dlg.oDCPSHKILL().CLICK();
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, ignored);
    dlg.oDCPSHOK().CLICK();
  });
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  shell.dispatch("SCHULEN");
  const auto texts = boxLines(script);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].rfind("Hinweis: Der Eintrag konnte nicht gelöscht werden.\r\n", 0), 0u) << texts[1];
  EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{{"001", root_}}));
}

// "Formular-Update" while the installed form version does not read: refused with a box, nothing starts.
TEST_F(Schools, AFormsUpdateWithAnUnreadableVersionTableIsRefused) {
  schoolList(inst_, root_);
  ASSERT_TRUE(iniWriteString(root_ + "Formularversion.inf", "VersionInfo", "ThisVersion", "3.0.010"));
  // Six bytes are shorter than a dBase file header, so the table cannot be opened and the
  // installed version stays unknown.
  writeFile(root_ + "FormularVersion.dbf", "kaputt");
  bool started = false;
  setUpdaterStarterForTesting([&](const std::string&, const std::vector<std::string>&) {
    started = true;
    return platform::Status::ok();
  });
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
    dlg.oDCPSHFORMULAR().CLICK();
    dlg.oDCPSHOK().CLICK();
  });
  script.reply(gui::BOXREPLYOKAY);
  shell.dispatch("SCHULEN");
  // The starter writes to the local flag and is removed before that goes out of scope.
  setUpdaterStarterForTesting({});
  const auto texts = boxLines(script);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("Hinweis zu den Formularen: Die installierte Formularversion kann nicht gelesen werden "
                           "(FormularVersion.dbf).\r\nDas Formular-Update wird deshalb nicht ausgeführt.", 0),
            0u)
      << texts[0];
  EXPECT_FALSE(started);
}

TEST_F(Schools, AnUpdateHandsOnlyAGenuineSetToTheProgramsUpdater) {
  const UpdateKey key = makeUpdateKey();
  auto settings = testInstallation();
  // The installation knows only the public half of a key pair made for this test, so a set counts
  // as genuine when it was signed with the matching secret half.
  settings["UpdateSchluessel"] = key.publicHex;
  installation(settings);
  SETGLOBAL(key::XQVERSION, std::string("9.2.006"));
  const std::string folder = root_ + "Update/";
  SETGLOBAL(key::CUPDATEPFAD, folder);
  // Version 9.3.0 on disk against the running 9.2.006 is what makes an update due for the
  // maintenance button.
  ASSERT_TRUE(iniWriteString(root_ + "version.inf", "VersionInfo", "ThisVersion", "9.3.0"));
  ASSERT_TRUE(DBSERVER::DBCREATE(inst_ + "MerovistaSchulen.dbf", {{"VERZ", 'C', 3, 0}, {"SCHULE", 'C', 50, 0}, {"PFAD", 'C', 100, 0}}));
  {
    DBSERVER list(inst_ + "MerovistaSchulen.dbf", false);
    ASSERT_TRUE(list.APPEND());
    ASSERT_TRUE(list.FIELDPUT("VERZ", Usual(std::string("002"))));
  }
  std::vector<std::vector<std::string>> starts;
  // Records the call instead of starting a process: element 0 is the program, its arguments follow
  // from 1. Reporting success lets the dialog go on to end the program.
  setUpdaterStarterForTesting([&](const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> call = {program};
    call.insert(call.end(), arguments.begin(), arguments.end());
    starts.push_back(call);
    return platform::Status::ok();
  });
  bool ended = false;
  // Ending the program becomes a flag here, so the test process survives the handover and can
  // check it.
  setSchoolsUpdateExitForTesting([&] { ended = true; });
  WINSHELL shell(ShellMode::Admin);
  // A refused update leaves the dialog open and OK closes it; after a handover the window is
  // already hidden.
  const auto update = [&](BoxScript& script, int replies) {
    script.dialog([](gui::DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGSCHULEN&>(d);
      dlg.oDCPSHWARTUNG().CLICK();
      if (!d.widget()->isHidden()) dlg.oDCPSHOK().CLICK();
    });
    for (int i = 0; i < replies; ++i) script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("SCHULEN");
  };
  // A changed package: the set is emptied from the folder, said once, and nothing starts.
  writeSignedUpdate(folder, key, versionInf("9.3.0"), {{"mrvupdate.exe", "paket"}});
  // Changes one letter after signing, paket to pakez. The length stays at five bytes, so only a
  // check of the contents can notice it.
  writeFile(folder + "mrvupdate.exe", "pakez");
  {
    BoxScript script;
    update(script, 1);
    EXPECT_EQ(boxLines(script), std::vector<std::string>{
                                    "Hinweis zur Programmversion: Das heruntergeladene Update ist unvollständig oder "
                                    "nicht echt und wird nicht installiert. Bitte laden Sie es erneut herunter."});
  }
  EXPECT_FALSE(ended);
  EXPECT_TRUE(starts.empty());
  EXPECT_TRUE(fs::is_empty(folder));
  // The genuine set: announced, handed to the updater with the school's number, the program ends.
  writeSignedUpdate(folder, key, versionInf("9.3.0"), {{"mrvupdate.exe", "paket"}});
  {
    BoxScript script;
    update(script, 1);
    ASSERT_EQ(boxLines(script).size(), 1u);
    EXPECT_EQ(boxLines(script)[0].rfind("Hinweis zur Programmversion: Ihr MEROVISTA hat die Version 9.2.006.", 0), 0u);
  }
  EXPECT_TRUE(ended);
  ASSERT_EQ(starts.size(), 1u);
  // The program and 18 arguments. The first six and the last two are compared below; the ten
  // between them are covered only by this count.
  ASSERT_EQ(starts[0].size(), 19u);
  EXPECT_EQ(starts[0][0], CHECKPATH(globalString(key::CPRGPFAD)) + "merovista-update");
  EXPECT_EQ(std::vector<std::string>(starts[0].begin() + 1, starts[0].begin() + 7),
            (std::vector<std::string>{"--art", "programm", "--paket", folder + "mrvupdate.exe", "--update", folder}));
  // The number comes from the VERZ field of the list's only entry, not from the running school's
  // folder.
  EXPECT_EQ(std::vector<std::string>(starts[0].end() - 2, starts[0].end()),
            (std::vector<std::string>{"--schulnummer", "002"}));
  // Both hooks refer to locals of this test, so they are cleared before it returns.
  setSchoolsUpdateExitForTesting({});
  setUpdaterStarterForTesting({});
}

}  // namespace
}  // namespace mv::testing
