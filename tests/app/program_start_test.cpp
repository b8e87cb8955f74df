// The program as scripts/run.sh starts it: the demo installation with its passwords, every subsystem
// registered. After the login the ordinary user's start ends on the start window; the
// administrator's start shows no start window, and the menu item "Einrichten" > "Zeugnisabschnitt"
// opens the setup checklist; the last one out enciphers the data, the next one in deciphers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <regex>
#include <sstream>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "app/updater/installer.h"
#include "app/updater/update_window.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/update_install.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "datacheck/delivered_files.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/window/dtazeugnis.h"
#include "internet/dlginetupdate.h"
#include "startwindows/dlgstart.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "tests/core/startup_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/http_test_server.h"
#include "tests/support/update_fixture.h"
#include "tests/support/update_package.h"
#include "users/dlgpasswort.h"
#include "users/user_registration.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class ProgramStart : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    mv::testing::StartupTest::SetUp();
    ASSERT_TRUE(writeDemoInstallationSettings(prog_));  // its passwords, as scripts/run.sh gives them
    registerSubsystems();
  }
  // The login, answered with a password.
  static std::function<void(DIALOGWINDOW&)> logIn(const char* password) {
    return [password](DIALOGWINDOW& d) {
      auto& login = dynamic_cast<DLGPASSWORT&>(d);
      login.SLEPASSWORT().lineEdit()->insert(QString::fromUtf8(password));
      login.oDCPSHOK().CLICK();
    };
  }
  void TearDown() override {
    dropLiveRegistration();
    platform::DBSERVER::closeAll();
    mv::testing::StartupTest::TearDown();
  }
  std::function<platform::Status()> furnish() const override { return furnishDemoSchool; }
  // The program started as the ordinary user, the start window's first choice, and on the entry
  // window's text page the text-entry dialog in its word-processing form, handed to work.
  void inTextEntryDialog(const std::function<void(DLGTEXTEINGABE&)>& work) {
    DTAZEUGNIS* entry = nullptr;
    keepEntryWindow(entry);
    BoxScript script;
    bool asked = false;
    StepRegistry::instance().provide("EXEC", [&](StepContext& c) {
      if (!entry || !c.shell || asked) return StepOutcome::Continue;
      asked = true;
      EXPECT_TRUE(iniWriteInt(editionIniFile(), "Setup", "Editor", 1));
      entry->TABCONTROL1().tabWidget()->setCurrentIndex(1);
      script.reply(BOXREPLYOKAY);  // no dictionary here
      script.dialog([&work](DIALOGWINDOW& d) { work(dynamic_cast<DLGTEXTEINGABE&>(d)); });
      entry->page2().oDCPSHEINGABE().CLICK();
      return StepOutcome::Continue;
    });
    script.dialog(logIn("lehrer")).dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGSTART&>(d).PSHZEUGNISEINGABE(); });
    EXPECT_EQ(start("merovista", {}), 0);
    EXPECT_NE(entry, nullptr);
    EXPECT_TRUE(asked);
  }
  // The entry window as the shell makes it, kept in entry to look at while the program runs.
  static void keepEntryWindow(DTAZEUGNIS*& entry) {
    CommandRegistry::instance().registerWindowClass("DTAZEUGNIS", [&entry](WINSHELL& owner, const platform::Usual&) {
      auto w = std::make_unique<DTAZEUGNIS>(&owner);
      entry = w.get();
      return w;
    });
  }
};

TEST_F(ProgramStart, TheUserOpensOnTheStartWindow) {
  BoxScript script;
  script.dialog(logIn("lehrer")).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start("merovista", {}), 0);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].dialogName, "DLGPASSWORT");
  EXPECT_EQ(script.shown()[1].dialogName, "dlgStart_vo");
  EXPECT_EQ(script.shown()[1].caption, "Startfenster");
}

// With MEROVISTA_STARTTRACE=1 the real start writes to stderr every step that runs, as it ends, in the
// plan's order, with when it began and how long it took, and every window as it is first shown: the
// splash, the main window, the table check's wait window and the start window, each during its step
// (the login is answered by the test's script before it shows). Without the variable nothing.
TEST_F(ProgramStart, TheStartTraceWritesEveryStepAndEveryFirstShownWindowWithItsTimes) {
  std::string trace;
  {
    mv::testing::EnvGuard on("MEROVISTA_STARTTRACE", "1");
    BoxScript script;
    script.dialog(logIn("lehrer")).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(start("merovista", {}), 0);
    trace = ::testing::internal::GetCapturedStderr();
  }
  const std::regex stepLine(R"re(step (\d+\.\d) (\d+\.\d) (\S+))re");
  const std::regex windowLine(R"re(window (\d+\.\d) (\S+) (\S+) "(.*)")re");
  std::vector<std::string> steps, windows, shown;
  double stepsEnd = 0, shownAt = -1;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, stepLine)) {
      const double began = std::stod(m[1]), took = std::stod(m[2]);
      EXPECT_GE(began + 0.2, stepsEnd) << line;  // one step after the other (times rounded to 0.1 ms)
      if (shownAt >= 0) {
        EXPECT_GE(began + took + 0.2, shownAt) << line;  // the window shown within it
      }
      for (std::string& w : shown) windows.push_back(w + " during " + std::string(m[3]));
      shown.clear();
      shownAt = -1;
      stepsEnd = began + took;
      steps.push_back(m[3]);
    } else if (std::regex_match(line, m, windowLine)) {
      const std::string caption = m[4];
      // the main window's caption names the school and the report period of the day
      shown.push_back(std::string(m[2]) + (m[2] == "QMainWindow" ? "" : " \"" + caption + "\""));
      shownAt = std::stod(m[1]);
    }
  }
  EXPECT_EQ(steps, (std::vector<std::string>{
                       "SPLASHSCREEN", "LAUFZEIT", "OSVERSION", "KOMMANDOZEILE", "VERZEICHNISSE",
                       "WIEDERHERSTELLEN", "SCHULEANLEGEN", "FREIGABE", "FESTWERTE", "INIDATEI", "WINSHELL",
                       "GETFORMULARVERSION", "DBCHECK_FORMULARVERSION", "GETFORMULARVERSION_2", "PROGRAMMUPDATE",
                       "FORMULARUPDATE", "EINZELSTART", "PASSWORT", "LOGIN", "ZUGANG", "ANMELDUNG", "ZUTRITT",
                       "TESSARONEINLESEN", "SHOW", "STARTWARTUNG", "GETFORMULARVERSION_3", "HOLEKLASSEN", "CLEANRELUNTER",
                       "CHECKWRS", "CHECKNOTENWORTE", "CHECK_NEUDBFS", "CHECK_DEFBEREICHE", "HJOB",
                       "CHECKDEFBEREICHE", "ZEIGESTARTFENSTER", "EXEC"}))
      << trace;
  const auto has = [&](const std::string& w) { return std::find(windows.begin(), windows.end(), w) != windows.end(); };
  EXPECT_TRUE(has("QDialog \"Programm-Start\" during SPLASHSCREEN")) << trace;
  EXPECT_TRUE(has("QMainWindow during SHOW")) << trace;
  EXPECT_TRUE(has("QDialog \"Datenbanken prüfen\" during STARTWARTUNG")) << trace;
  EXPECT_TRUE(has("QDialog \"Startfenster\" during ZEIGESTARTFENSTER")) << trace;

  BoxScript quiet;
  quiet.dialog(logIn("lehrer"));
  quiet.reply(BOXREPLYOKAY);  // the first start ended without its shut-down: the note of that
  quiet.dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  mv::testing::EnvGuard off("MEROVISTA_STARTTRACE", std::nullopt);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(start("merovista", {}), 0);
  const std::string none = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(none.find("step "), std::string::npos) << none;
  EXPECT_EQ(none.find("window "), std::string::npos) << none;
}

TEST_F(ProgramStart, TheAdministratorReachesTheChecklistThroughTheMenu) {
  bool chosen = false;
  StepRegistry::instance().provide("EXEC", [&chosen](StepContext& c) {
    if (c.shell) chosen = c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("EINRICHTEN")));
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog(logIn("admin")).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(chosen);
  ASSERT_EQ(script.shown().size(), 2u);  // the login, and no start window before the checklist
  EXPECT_EQ(script.shown()[1].dialogName, "dlgStartEinrichten_vo");
  EXPECT_EQ(script.shown()[1].caption, "Zeugnisabschnitt einrichten");
}

// A program update leaves its marker in the school root: the administrator's next start brings the
// data up to the new version through the start-up step main() registers, writes the protocol and gives
// the marker its dated name; the start after it runs nothing of it.
TEST_F(ProgramStart, TheAdministratorsStartAfterAProgramUpdateRunsTheDataUpdateOnce) {
  const std::string root = inst_ + "/001/";
  ASSERT_TRUE(iniWriteString(root + "MRV_6_7_8_Update.ini", "Update", "Vorversion", "9.0.0"));
  BoxScript script;
  script.dialog(logIn("admin"));
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  ASSERT_EQ(script.shown().size(), 1u);  // the login, and no box of the data update
  EXPECT_FALSE(platform::fileExists(std::string_view(root + "MRV_6_7_8_Update.ini")));
  const std::string protocol = mv::testing::readFile(root + "Protokoll_Update_9.txt");
  EXPECT_NE(protocol.find("Update Merovista 9 beendet"), std::string::npos) << protocol;
  size_t dated = 0;
  for (const auto& e : std::filesystem::directory_iterator(root))
    dated += e.path().filename().string().ends_with("_MRV_6_7_8_Update.ini");
  EXPECT_EQ(dated, 1u);

  BoxScript again;
  again.dialog(logIn("admin"));
  again.reply(BOXREPLYOKAY);  // the first start ended without its shut-down: the note of that
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_EQ(mv::testing::readFile(root + "Protokoll_Update_9.txt"), protocol) << "a further start runs no data update";
}

// The whole chain of a program update, through the program's own registration and a server of the test
// on 127.0.0.1 that holds the signed set: the administrator downloads it with the wizard of the help
// menu; the next start finds it genuine, says so and hands it to merovista-update, which installs it
// (program folder, delivery folder, the school's backups and the marker) and starts the program again;
// the data update waits for the administrator's start and writes its protocol; a further start runs
// none of it.
class ProgramUpdateChain : public ProgramStart {
 protected:
  void SetUp() override {
    ProgramStart::SetUp();
    ASSERT_TRUE(server_.started());
    const std::string installation = prog_ + "/Installation.ini";
    ASSERT_TRUE(iniWriteString(installation, "Installation", "UpdateServer", server_.base()));
    ASSERT_TRUE(iniWriteString(installation, "Installation", "UpdateSchluessel", key_.publicHex));
    // Common application data, where the delivery and template folders lie, for the updater and the
    // data update alike: the folder the starts are given.
    platform::setSpecialFolder(35, folder_.withSep() + "appdata");
    setUpdaterStarterForTesting([this](const std::string& program, const std::vector<std::string>& arguments) {
      updaterStarts_.push_back({program, arguments});
      return platform::Status::ok();
    });
    updater::setRestartForTesting([this](const std::string& program, const std::vector<std::string>& arguments) {
      restarts_.push_back({program, arguments});
      return platform::Status::ok();
    });
  }
  void TearDown() override {
    updater::setRestartForTesting({});
    setUpdaterStarterForTesting({});
    platform::setSpecialFolder(35, {});
    ProgramStart::TearDown();
  }
  // How many markers of a finished data update (their dated names) the folder holds.
  static size_t datedMarkers(const std::string& root) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(root))
      n += e.path().filename().string().ends_with("_MRV_6_7_8_Update.ini");
    return n;
  }

  mv::testing::TempFolder served_;
  mv::testing::HttpTestServer server_{served_.path()};
  mv::testing::UpdateKey key_ = mv::testing::makeUpdateKey();
  using Start = std::pair<std::string, std::vector<std::string>>;
  std::vector<Start> updaterStarts_, restarts_;
};

TEST_F(ProgramUpdateChain, ServedDownloadedInstalledAndTheAdministratorsStartUpdatesTheDataOnce) {
  namespace fs = std::filesystem;
  using mv::testing::readFile;
  const std::string root = inst_ + "/001/";
  // The data folder the school's settings name (the report period's folder).
  const std::string data = iniString(root + "Merovista.INI", "Setup", "Datenverzeichnis");
  ASSERT_EQ(data.rfind(root, 0), 0u) << data;
  const std::string update = root + "Update/";
  const std::string delivery = folder_.withSep() + "appdata/Halvoris/Merovista/001/";
  const std::string marker = root + "MRV_6_7_8_Update.ini";
  const std::vector<std::string> set = {"version.inf", "filelist.inf", "mrvupdate.exe", "Update.sha256",
                                        "Update.sha256.sig"};
  // The school's subject canon, and the delivered one: the same layout without the school's entries.
  const std::string canon = readFile(data + "FaecherKanon.dbf");
  ASSERT_FALSE(canon.empty());
  std::string deliveredCanon;
  {
    platform::DBSERVER school(data + "FaecherKanon.dbf", true, true);
    ASSERT_TRUE(school.USED());
    ASSERT_GT(school.RECCOUNT(), 0);
    const std::string made = folder_.withSep() + "Faecherkanon.dbf";
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(made, school.DBSTRUCT()));
    deliveredCanon = readFile(made);
  }
  mv::testing::writeSignedUpdate(
      served_.path() / "updates/merovista9", key_, mv::testing::versionInf("9.2.007"),
      {{"mrvupdate.exe", mv::testing::pythonZip(folder_.path(), {{"Programm/BitteLesen.txt", "Merovista 9.2.007\r\n"},
                                                                 {"Lieferung/MRVDaten/Faecherkanon.dbf", deliveredCanon},
                                                                 {"Lieferung/Update/BitteLesen.txt", "Neu in 9.2.007\r\n"}})}});

  // The administrator's start: "Programm-Updates" of the help menu, the wizard through its pages.
  bool menuChosen = false, firstExec = true;
  StepRegistry::instance().provide("EXEC", [&](StepContext& c) {
    if (c.shell && firstExec) menuChosen = c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("INETUPDATE")));
    firstExec = false;
    return StepOutcome::Continue;
  });
  int downloaded = -1;
  {
    BoxScript script;
    script.dialog(logIn("admin"));
    script.reply(BOXREPLYNO);  // no backup before the download
    script.dialog([&downloaded](DIALOGWINDOW& d) {
      auto& wizard = dynamic_cast<DLGINETUPDATE&>(d);
      for (int page = 0; page < 3 && wizard.isRunning(); ++page) wizard.oDCPSHNEXT().button()->click();
      downloaded = wizard.RESULT();
    });
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  }
  EXPECT_TRUE(menuChosen);
  EXPECT_EQ(downloaded, 1);
  for (const std::string& name : set) EXPECT_TRUE(fs::is_regular_file(update + name)) << name;
  EXPECT_TRUE(updaterStarts_.empty());

  // The next start: the set is genuine, the box says so, the updater of the program folder is started
  // with the school's folders and the installed version, and the program ends.
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    start("merovista", {"/Admin"});
    ASSERT_EQ(script.shown().size(), 1u);  // no login: the program ended before it
    EXPECT_EQ(script.shown()[0].caption, "Hinweis zur Programmversion");
    EXPECT_EQ(script.shown()[0].text, "Installierte Version: 9.2.006\r\nGefundene Version: 9.2.007\r\n\r\nDas Programm "
                                      "wird jetzt beendet und das Update automatisch gestartet.");
  }
  ASSERT_EQ(updaterStarts_.size(), 1u);
  const auto [updaterProgram, arguments] = updaterStarts_[0];
  EXPECT_EQ(updaterProgram, prog_ + "/merovista-update");
  EXPECT_EQ(arguments, (std::vector<std::string>{"--art", "programm", "--paket", update + "mrvupdate.exe", "--update", update,
                                                 "--programm", prog_ + "/", "--schule", root, "--daten", data,
                                                 "--formulare", root + "Formulare/", "--vorversion", "9.2.006",
                                                 "--neustart", "/Admin"}));

  // merovista-update as its main() runs it from the program folder, the single-instance lock where the
  // program's starts keep theirs.
  updater::Options options;
  options.keyFolder = fs::path(updaterProgram).parent_path().string() + "/";
  options.lockFolder = folder_.withSep();
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(updater::runUpdater(arguments, options), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Das Update wurde installiert.");
  }
  // The program starts again as it was started: as the administrator.
  EXPECT_EQ(restarts_, (std::vector<Start>{{prog_ + "/merovista", {"/Admin"}}}));
  EXPECT_EQ(readFile(prog_ + "/BitteLesen.txt"), "Merovista 9.2.007\r\n");
  EXPECT_EQ(readFile(delivery + "MRVDaten/Faecherkanon.dbf"), deliveredCanon);
  EXPECT_EQ(readFile(data + "MRV_Bkp_Faecherkanon.dbf"), canon);
  EXPECT_EQ(readFile(marker), "[Update]\r\nVorversion=9.2.006\r\n");
  for (const std::string& name : set) EXPECT_FALSE(fs::exists(update + name)) << name;

  // An ordinary user's start runs no data update. The starts before ended without their shut-down, so
  // each start after a login has the note of that.
  {
    BoxScript script;
    script.dialog(logIn("lehrer")).reply(BOXREPLYOKAY).dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
    EXPECT_EQ(start("merovista", {}), 0);
  }
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(root + "Protokoll_Update_9.txt"));

  // The program started again as the updater starts it, the administrator's start: the administrator's
  // password is taken, and the data update runs without a box of its own.
  {
    BoxScript script;
    script.dialog(logIn("admin")).reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", restarts_[0].second), 0);
    EXPECT_EQ(script.shown().size(), 2u);
  }
  const std::string protocol = readFile(root + "Protokoll_Update_9.txt");
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = protocol.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(protocol.substr(at, end - at));
  const auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Update von Version 92")) << protocol;
  EXPECT_TRUE(has(delivery + "MRVDaten/Faecherkanon.dbf nach " + data + "Faecherkanon.dbf kopiert")) << protocol;
  EXPECT_TRUE(has("Benutzer-Eingaben in Faecherkanon.dbf eingelesen ")) << protocol;
  EXPECT_TRUE(has(delivery + "Update/BitteLesen.txt nach " + update + "BitteLesen.txt kopiert")) << protocol;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "Update Merovista 9 beendet");
  EXPECT_EQ(lines[lines.size() - 3], "");
  EXPECT_EQ(lines[lines.size() - 2], std::string(80, '='));
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("Dauer der Updateroutine: \\d\\d:\\d\\d:\\d\\d"))) << lines.back();
  EXPECT_EQ(readFile(data + "FaecherKanon.dbf"), canon) << "the school's own canon back";
  std::vector<std::string> canons, keptBackups;  // the canon's names in any case; the dated backup
  for (const auto& e : fs::directory_iterator(data)) {
    const std::string name = e.path().filename().string();
    if (platform::sameFileName(name, "Faecherkanon.dbf")) canons.push_back(name);
    if (std::regex_match(name, std::regex(R"(MRV_Bkp_Faecherkanon_\d\d\.\d\d\.\d{4}\.dbf)")))
      keptBackups.push_back(readFile(e.path()));
  }
  EXPECT_EQ(canons, std::vector<std::string>{"FaecherKanon.dbf"}) << "no second canon of another letter case";
  EXPECT_EQ(keptBackups, std::vector<std::string>{canon});
  EXPECT_EQ(readFile(update + "BitteLesen.txt"), "Neu in 9.2.007\r\n");
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_EQ(datedMarkers(root), 1u);

  // A further start runs none of it: no updater, no data update.
  {
    BoxScript script;
    script.dialog(logIn("admin")).reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    EXPECT_EQ(script.shown().size(), 2u);
  }
  EXPECT_EQ(updaterStarts_.size(), 1u);
  EXPECT_EQ(restarts_.size(), 1u);
  EXPECT_EQ(readFile(root + "Protokoll_Update_9.txt"), protocol);
  EXPECT_EQ(datedMarkers(root), 1u);
}

TEST_F(ProgramStart, TheLastOneOutEnciphersTheDataAndTheNextOneInDeciphersThem) {
  std::string data;
  StepRegistry::instance().provide("EXEC", [&data](StepContext& c) {
    data = globalString(key::CDATPFAD);
    runSequence(Sequence::ShutdownMerovista, c);  // the administrator closes the program
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog(logIn("admin"));
  script.reply(BOXREPLYNO);  // the last one out is offered the backup
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  ASSERT_EQ(script.shown().size(), 2u);  // no other box on the way out
  EXPECT_EQ(script.shown()[1].text.toStdString(), "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!");
  ASSERT_FALSE(data.empty());
  EXPECT_TRUE(platform::fileExists(std::string_view(data + "Schueler.XQA")));
  EXPECT_FALSE(platform::fileExists(std::string_view(data + "Schueler.dbf")));

  StepRegistry::instance().provide("EXEC", [](StepContext&) { return StepOutcome::Continue; });
  BoxScript again;
  again.dialog(logIn("admin"));
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  EXPECT_TRUE(platform::fileExists(std::string_view(data + "Schueler.dbf")));
  EXPECT_FALSE(platform::fileExists(std::string_view(data + "Schueler.XQA")));
}

TEST_F(ProgramStart, TheStartWindowsFirstChoiceOpensTheEntryWindowOnTheDemoClass) {
  DTAZEUGNIS* entry = nullptr;
  keepEntryWindow(entry);
  std::vector<std::string> captions, grades;
  StepRegistry::instance().provide("EXEC", [&](StepContext& c) {
    if (!entry || !c.shell) return StepOutcome::Continue;
    QWidget* frame = platform::gui::windowFrame(*entry);
    frame->resize(900, 420);
    APP::pumpPendingEvents();
    BBROWSER& grid = entry->page1().BROWSER();
    for (BDATACOLUMN* col : grid.COLUMNOPENLIST())
      if (col->WIDTH() > 0) captions.push_back(col->CAPTION().toStdString());
    for (int row = 0; row < static_cast<int>(grid.shownRecords().size()); ++row)
      grades.push_back(grid.cellText(row, 1).trimmed().toStdString() + " " + grid.cellText(row, 5).trimmed().toStdString());
    EXPECT_TRUE(frame->grab().toImage().save(QDir::current().absoluteFilePath("dtazeugnis_demo.png")));
    return StepOutcome::Continue;
  });
  BoxScript script;
  script.dialog(logIn("lehrer")).dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGSTART&>(d).PSHZEUGNISEINGABE(); });
  EXPECT_EQ(start("merovista", {}), 0);
  ASSERT_NE(entry, nullptr);
  // Class 3a: the subjects of its level in subject order (conduct and cooperation hidden below level
  // 7), boys first; Emre's "5" in German.
  EXPECT_EQ(captions, (std::vector<std::string>{"Zuname", "Vorname", "D", "M", "SU", "E", "MU", "KU", "SP", "REL"}));
  EXPECT_EQ(grades, (std::vector<std::string>{"Özdemir 5", "Mustermann 2", "Schäfer 1"}));
}

// The demo's classes have the verbal subject "Bemerkungen", so the entry window's text page has a tab.
using ProgramStartWithText = ProgramStart;

TEST_F(ProgramStartWithText, TextBearbeitenOpensTheWordProcessingDialog) {
  std::string caption;
  inTextEntryDialog([&caption](DLGTEXTEINGABE& dlg) {
    caption = dlg.CAPTION().toStdString();
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("texteingabe_demo.png")));
    dlg.PSHCANCEL();
  });
  EXPECT_EQ(caption, "Texteingabe: Bemerkungen");
}

// The demo as the program lays it out, with the delivered files in its template: the school's first
// start merges the delivered wordings, and the text-entry dialog's suggestions offer them in every
// text kind, the first wording of each kind at the top.
class ProgramStartDelivered : public ProgramStart {
 protected:
  std::function<platform::Status(const std::string&)> furnishTemplate() const override {
    return [](const std::string& templ) { return layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", templ); };
  }
};

TEST_F(ProgramStartDelivered, TextSuggestionsOfferTheDeliveredWordingsInEveryTextKind) {
  std::vector<std::string> kinds;
  inTextEntryDialog([&kinds](DLGTEXTEINGABE& dlg) {
    for (int kind = 1; kind <= 12; ++kind) {
      dlg.CMBTEXTE().SELECTITEM(kind);
      ControlEvent select{&dlg.CMBTEXTE()};
      dlg.LISTBOXSELECT(select);
      const std::string first = platform::RTRIM(dlg.selectedWording());
      int count = 0;
      if (platform::DBSERVER* server = dlg.BBROWSERTEXT().SERVER()) {
        for (server->GOTOP(); !server->EOF(); server->SKIP(1)) ++count;
        server->GOTOP();
      }
      kinds.push_back(std::to_string(kind) + " " + std::to_string(count) + " " + first);
    }
    dlg.CMBTEXTE().SELECTITEM(2);
    ControlEvent select{&dlg.CMBTEXTE()};
    dlg.LISTBOXSELECT(select);
    dlg.dialog()->resize(900, 640);
    APP::pumpPendingEvents();
    EXPECT_TRUE(dlg.dialog()->grab().toImage().save(QDir::current().absoluteFilePath("textvorschlaege_demo.png")));
    dlg.PSHCANCEL();
  });
  EXPECT_EQ(kinds, (std::vector<std::string>{
                       "1 16 hat regelmäßig und pünktlich am Unterricht teilgenommen.",
                       "2 18 arbeitet im Unterricht stets konzentriert und ausdauernd mit.",
                       "3 18 liest flüssig und sinngestaltend vor und schreibt seine Texte fantasievoll und nahezu fehlerfrei.",
                       "4 16 hat mit Erfolg an der Arbeitsgemeinschaft Schach teilgenommen.",
                       "5 18 verhält sich in der Klasse stets vorbildlich.",
                       "6 18 verhält sich auch auf dem Schulhof und im Schulhaus stets vorbildlich.",
                       "7 18 arbeitet stets zügig, selbstständig und zielstrebig.",
                       "8 18 führt seine Hefte und Mappen stets sauber und übersichtlich.",
                       "9 18 ist sehr wissbegierig und lernt mit großer Freude.",
                       "10 18 hat die Lernziele in allen Bereichen sicher erreicht.",
                       "11 18 hat sein Projekt eigenständig geplant, zielstrebig umgesetzt und überzeugend präsentiert.",
                       "12 18 arbeitet sehr selbstständig und plant seine Lernschritte eigenständig.",
                   }));
}

}  // namespace
}  // namespace mv::testing
