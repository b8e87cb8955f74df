// The program as scripts/run.sh starts it: the demo installation with its passwords, every subsystem
// registered. After the login the ordinary user's start ends on the start window; the
// administrator's start shows no start window, and the menu item "Einrichten" > "Zeugnisabschnitt"
// opens the setup checklist; the last one out enciphers the data, the next one in deciphers them.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <regex>
#include <sstream>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "datacheck/delivered_files.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/window/dtazeugnis.h"
#include "startwindows/dlgstart.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/app.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "tests/core/startup_fixture.h"
#include "tests/support/env_guard.h"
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
