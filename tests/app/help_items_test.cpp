// Every item of the help menus of both editions, through the registration as main() builds it, on the
// help the build delivers beside the program: "Inhalt" and F1 show the program's own help window,
// "Handbuch" the PDF the build made from it, "Programmänderungen" the delivered change list, and a web
// item on a computer without a browser says so with the address. Every help topic a window passes has
// its chapter. Leaves a screenshot of each in testwork/artefacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QShortcut>
#include <QScrollBar>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/merovista/registration.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/app.h"
#include "platform/gui/help_display.h"
#include "startwindows/dlgshowpatches.h"
#include "startwindows/dtwfreebrowser.h"
#include "teacheredition/selection_dialogs.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/command_fixture.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/outside_tool.h"
#include "wording/dtaformulierung.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using namespace platform::gui;
using platform::gui::testing::BoxScript;

const char* const kDelivered[] = {"merovista.html", "tessaron.html", "xqadmin.html", "merovista.pdf",
                                  "tessaron.pdf",   "BitteLesen.txt", "BitteLesenFormulare.txt"};

class HelpItems : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    CommandRegistry::instance().clear();
    registerSubsystems();
    for (const char* file : kDelivered)
      fs::copy_file(fs::path(MEROVISTA_BINARY_DIR "/app") / file, folder_.path() / file, fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    if (QTextBrowser* b = platform::gui::helpBrowser()) delete b->window();
    CommandRegistry::instance().clear();
    CommandTest::TearDown();
  }
  static void shoot(QWidget* w, const std::string& name) { EXPECT_TRUE(mv::testing::saveScreenshot(w, name)) << name; }
};

TEST_F(HelpItems, EveryHelpTopicHasItsChapter) {
  std::vector<std::string> school = {"Formulierungshilfen", "Vernetzung", "Passwort", "XQ-User-Benutzerinfo",
                                     "Programm-Einstellungen", "Tessaron-Passwort", "Zeugnisformular festlegen",
                                     "Merovista-User", std::string(kWordingHelpTopic), kFreeBrowserHelpTopic};
  std::vector<std::string> teacher = {"Passwort", "Programm-Einstellungen", DLGSELEKTION::kHelpTopic};
  for (std::string_view t : kEntryHelpTopics) {
    school.emplace_back(t);
    teacher.emplace_back(t);
  }
  const struct {
    const char* document;
    std::vector<std::string> topics;
  } documents[] = {{"merovista.html", school}, {"tessaron.html", teacher}, {"xqadmin.html", {"Index"}}};
  for (const auto& d : documents) {
    const std::vector<std::string> anchors = platform::gui::helpAnchors(folder_.withSep() + d.document);
    const std::set<std::string> have(anchors.begin(), anchors.end());
    for (const std::string& topic : d.topics) EXPECT_TRUE(have.count(topic)) << d.document << ": " << topic;
  }
  // The help file names the windows pass find their HTML document, in any letter case.
  EXPECT_EQ(platform::gui::helpDocumentFor(folder_.withSep() + "Merovista.chm"), folder_.withSep() + "Merovista.html");
  EXPECT_EQ(platform::gui::helpDocumentFor(folder_.withSep() + "xqadmin.chm"), folder_.withSep() + "xqadmin.html");
  // On the stick the help file itself is the HTML document.
  const fs::path stick = folder_.path() / "Stick";
  fs::create_directories(stick);
  fs::copy_file(folder_.path() / "tessaron.html", stick / "Tessaron.chm");
  EXPECT_EQ(platform::gui::helpDocumentFor((stick / "Tessaron.chm").string()), (stick / "Tessaron.chm").string());
  mv::testing::writeFile(stick / "alt.chm", "ITSF binary");
  EXPECT_EQ(platform::gui::helpDocumentFor((stick / "alt.chm").string()), "");
}

TEST_F(HelpItems, ContentsManualAndChangeListOfBothEditions) {
  for (const bool teacher : {false, true}) {
    SCOPED_TRACE(teacher ? "Lehrkräfte-Ausgabe" : "Schulausgabe");
    const std::string edition = teacher ? "tessaron" : "merovista";
    SETGLOBAL(key::LTESSARON, teacher);
    SETGLOBAL(key::ADMIN, !teacher);
    WINSHELL shell(teacher ? ShellMode::Teacher : ShellMode::Admin);
    shell.SHOW();
    mv::testing::FakeLauncher desktop;
    // "Inhalt": the help window at the start of the edition's help.
    {
      BoxScript noBox;
      EXPECT_EQ(shell.dispatch("HELPINDEX"), DispatchResult::Command);
      QTextBrowser* browser = platform::gui::helpBrowser();
      ASSERT_NE(browser, nullptr);
      EXPECT_TRUE(browser->window()->isVisible());
      EXPECT_EQ(browser->documentTitle(), QString::fromUtf8(teacher ? "TESSARON – Hilfe" : "MEROVISTA – Hilfe"));
      EXPECT_TRUE(browser->toPlainText().contains(QString::fromUtf8(teacher ? "Die Eingaben an die Schule zurückgeben"
                                                                             : "Tessaron: das Paket für die Lehrkräfte")));
      APP::pumpPendingEvents();
      shoot(browser->window(), "help_inhalt_" + edition);
      delete browser->window();
    }
    // F1 on the shell window does the same.
    {
      BoxScript noBox;
      QShortcut* f1 = nullptr;
      for (QShortcut* sc : shell.widget()->findChildren<QShortcut*>())
        if (sc->key() == QKeySequence(QKeySequence::HelpContents)) f1 = sc;
      ASSERT_NE(f1, nullptr);
      QMetaObject::invokeMethod(f1, "activated");
      ASSERT_NE(platform::gui::helpBrowser(), nullptr);
      delete platform::gui::helpBrowser()->window();
    }
    // A window's topic: the window is scrolled to its chapter.
    {
      BoxScript noBox;
      ASSERT_TRUE(HELPDISPLAY(folder_.withSep() + (teacher ? "Tessaron.chm" : "Merovista.chm")).SHOW("Sonderfälle"));
      QTextBrowser* browser = platform::gui::helpBrowser();
      ASSERT_NE(browser, nullptr);
      APP::pumpPendingEvents();
      EXPECT_GT(browser->verticalScrollBar()->value(), 0);
      shoot(browser->window(), "help_thema_" + edition);
      delete browser->window();
    }
    // "Handbuch": the manual the build made from the help, a PDF with the help's chapters.
    {
      BoxScript script;
      script.reply(BOXREPLYYES);
      shell.dispatch("XQHANDBUCH");
      EXPECT_EQ(desktop.calls, std::vector<std::string>{"open " + folder_.withSep() + edition + ".pdf"});
      desktop.calls.clear();
      if (!mv::testing::programOnPath("pdftotext").empty()) {
        const std::string text = mv::testing::pdfText(folder_.withSep() + edition + ".pdf");
        EXPECT_NE(text.find(teacher ? "Klassen einlesen" : "Datensicherung"), std::string::npos) << text.substr(0, 400);
        EXPECT_NE(text.find("Seite 1 von"), std::string::npos);
      }
      const std::string artefacts = MEROVISTA_BINARY_DIR "/testwork/artefacts/";
      fs::create_directories(artefacts);
      if (!mv::testing::programOnPath("pdftoppm").empty())
        mv::testing::commandOutput("pdftoppm -r 50 -f 1 -singlefile -png '" + folder_.withSep() + edition + ".pdf' '" +
                                   artefacts + "help_handbuch_" + edition + "' 2>/dev/null");
    }
    // "Programmänderungen": the change list delivered beside the program.
    {
      BoxScript script;
      script.dialog([&](DIALOGWINDOW& d) {
        auto& viewer = dynamic_cast<DLGSHOWPATCHES&>(d);
        EXPECT_TRUE(viewer.MLTEXT().TEXTVALUE().startsWith(QString::fromUtf8("MEROVISTA 9 - Programmänderungen")))
            << viewer.MLTEXT().TEXTVALUE().left(80).toStdString();
        shoot(d.widget(), "help_programmaenderungen_" + edition);
        d.ENDDIALOG(1);
      });
      shell.dispatch("SHOWPATCHES");
    }
  }
}

// Waits (bounded) until the broker has recorded n boxes.
bool boxesShown(const BoxScript& script, size_t n) {
  QElapsedTimer t;
  t.start();
  while (script.shown().size() < n && t.elapsed() < 30000) {
    APP::pumpPendingEvents();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return script.shown().size() >= n;
}

// A computer without a browser: "xdg-open" ends with its "no method" code 3, or is not there at all.
TEST_F(HelpItems, AWebItemWithoutABrowserShowsItsAddress) {
  const fs::path bin = folder_.path() / "bin";
  fs::create_directories(bin);
  mv::testing::writeFile(bin / "xdg-open", "#!/bin/sh\nexit 3\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct Case {
    bool teacher;
    const char* command;
    bool opener;  // a failing xdg-open on PATH, else none
  };
  const Case cases[] = {{false, "GETXQFEEDS", true}, {false, "INTERNETHOTLINE", false}, {true, "FAQ", true},
                        {true, "GETXQFEEDS", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    setenv("PATH", (c.opener ? bin.string() : (folder_.path() / "leer").string()).c_str(), 1);
    SETGLOBAL(key::LTESSARON, c.teacher);
    SETGLOBAL(key::ADMIN, !c.teacher);
    WINSHELL shell(c.teacher ? ShellMode::Teacher : ShellMode::Admin);
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch(c.command);
    ASSERT_TRUE(boxesShown(script, 1));
    EXPECT_EQ(script.shown()[0].caption, "Internet");
    EXPECT_TRUE(script.shown()[0].text.contains(QString::fromUtf8("kein Webbrowser eingerichtet")));
    EXPECT_TRUE(script.shown()[0].text.contains(QStringLiteral("https://"))) << script.shown()[0].text.toStdString();
  }
  setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace mv
