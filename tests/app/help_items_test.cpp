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
#include <QSysInfo>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/merovista/registration.h"
#include "core/common/fileutils.h"
#include "core/shell/registry.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/table/dbserver.h"
#include "core/shell/winshell.h"
#include "entry/window/dtazeugnis.h"
#include "platform/gui/app.h"
#include "platform/gui/help_display.h"
#include "startwindows/dlgshowpatches.h"
#include "startwindows/dlgsysinfo.h"
#include "startwindows/dtwfreebrowser.h"
#include "teacheredition/selection_dialogs.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/command_fixture.h"
#include "tests/support/env_guard.h"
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

// A computer without a PDF viewer: "Handbuch" - "Ja" says so, names the manual's file and shows the
// same help in the program's window. The desktop's own "xdg-open" with empty desktop settings, a
// stand-in that ends as it does ("no method", code 3), and no "xdg-open" at all.
TEST_F(HelpItems, TheManualWithoutAPdfViewerIsSaidWithItsFile) {
  const fs::path bin = folder_.path() / "bin";
  fs::create_directories(bin);
  mv::testing::writeFile(bin / "xdg-open", "#!/bin/sh\nexit 3\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const fs::path empty = folder_.path() / "leer";
  fs::create_directories(empty);
  const std::string xdgData = (empty / "daten").string(), xdgConfig = (empty / "konfig").string();
  // The desktop's xdg-open, where no other generic opener could step in.
  // The generic openers that xdg-open falls back to are only asked to be absent: none is used, none installed.
  const auto absent = [](const std::string& program) { return mv::testing::programOnPath(program).empty(); };
  const bool realOpener = !mv::testing::programOnPath("xdg-open").empty() && absent("mimeopen") && absent("run-mailcap");
  const char* const systemPath = "/usr/bin:/bin";
  struct Case {
    const char* what;
    std::string path;
    bool run;
  } cases[] = {{"xdg-open ohne Programm für PDF", systemPath, realOpener},
               {"xdg-open endet mit 3", bin.string(), true},
               {"kein xdg-open", empty.string(), true}};
  using mv::testing::EnvGuard;
  EnvGuard noDisplay("DISPLAY", std::nullopt), noWayland("WAYLAND_DISPLAY", std::nullopt), noBrowser("BROWSER", std::nullopt),
      noDesktop("XDG_CURRENT_DESKTOP", std::nullopt), data("XDG_DATA_HOME", xdgData), dataDirs("XDG_DATA_DIRS", xdgData),
      config("XDG_CONFIG_HOME", xdgConfig), configDirs("XDG_CONFIG_DIRS", xdgConfig), home("HOME", empty.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.run) continue;
    EnvGuard path("PATH", c.path);
    for (const bool teacher : {false, true}) {
      SETGLOBAL(key::LTESSARON, teacher);
      SETGLOBAL(key::ADMIN, !teacher);
      WINSHELL shell(teacher ? ShellMode::Teacher : ShellMode::Admin);
      shell.SHOW();
      BoxScript script;
      script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
      shell.dispatch("XQHANDBUCH");
      ASSERT_TRUE(boxesShown(script, 2));
      const std::string manual = folder_.withSep() + (teacher ? "tessaron.pdf" : "merovista.pdf");
      EXPECT_EQ(script.shown()[1].caption, "Hilfe");
      EXPECT_EQ(script.shown()[1].text.toStdString(),
                "Zum Anzeigen der PDF-Datei ist auf diesem Rechner kein Programm eingerichtet.\r\nDas Handbuch liegt unter\r\n" +
                    manual + "\r\n\r\nSein Inhalt wird jetzt im Hilfefenster gezeigt.");
      QTextBrowser* browser = platform::gui::helpBrowser();
      ASSERT_NE(browser, nullptr);
      EXPECT_TRUE(browser->window()->isVisible());
      if (c.path == bin.string() && !teacher) shoot(browser->window(), "help_handbuch_ohne_pdf_programm");
      delete browser->window();
    }
  }
}

// The help window is a window of the one that opened it (its transient parent), so a window manager
// keeps it above that window. "Hilfe aufrufen" of the teacher module's start window: the help belongs
// to the shell and the start window does not come back over it. The user's start window: it comes
// back at once and the help opens above it; when the start window ends, the help stays, as a window of
// the shell.
TEST_F(HelpItems, TheHelpWindowBelongsToTheWindowThatOpenedIt) {
  SETGLOBAL(key::LTESSARON, false);
  const auto transientParentOf = [](QWidget* w) -> QWindow* {
    return w && w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
  };
  {
    SCOPED_TRACE("Lehrkräftemodul");
    SETGLOBAL(key::ADMIN, true);
    WINSHELL shell(ShellMode::Admin);
    shell.SHOW();
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      EXPECT_EQ(d.CAPTION(), QString::fromUtf8("Lehrkräftemodul : Startfenster"));
      dynamic_cast<PUSHBUTTON*>(d.controlByName("PSHHELP"))->CLICK();
    });
    EXPECT_EQ(shell.dispatch("ZEIGESTARTFENSTERADMIN"), DispatchResult::Command);
    APP::pumpPendingEvents();
    QTextBrowser* browser = platform::gui::helpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->window()->isVisible());
    EXPECT_EQ(browser->window()->parentWidget(), shell.widget());
    EXPECT_EQ(transientParentOf(browser->window()), shell.widget()->windowHandle());
    size_t dialogs = 0;
    for (const ShownRecord& r : script.shown()) dialogs += r.kind == ShownKind::Dialog ? 1 : 0;
    EXPECT_EQ(dialogs, 1u) << "no start window over the help";
    shoot(browser->window(), "help_lehrkraeftemodul");
    delete browser->window();
  }
  {
    SCOPED_TRACE("Startfenster");
    SETGLOBAL(key::ADMIN, false);
    WINSHELL shell(ShellMode::User);
    shell.SHOW();
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) { dynamic_cast<PUSHBUTTON*>(d.controlByName("PSHHELP"))->CLICK(); });
    bool seen = false;
    script.dialog([&](DIALOGWINDOW& d) {
      // The start window again, the help above it.
      QTextBrowser* browser = platform::gui::helpBrowser();
      seen = browser != nullptr;
      if (browser) {
        EXPECT_TRUE(browser->window()->isVisible());
        EXPECT_EQ(browser->window()->parentWidget(), d.widget());
        EXPECT_EQ(transientParentOf(browser->window()), d.widget()->windowHandle());
      }
      d.ENDDIALOG(0);
    });
    EXPECT_EQ(shell.dispatch("ZEIGESTARTFENSTER"), DispatchResult::Command);
    APP::pumpPendingEvents();
    EXPECT_TRUE(seen);
    QTextBrowser* browser = platform::gui::helpBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->window()->isVisible()) << "the help stays when the start window ends";
    EXPECT_EQ(browser->window()->parentWidget(), shell.widget());
    EXPECT_EQ(transientParentOf(browser->window()), shell.widget()->windowHandle());
    delete browser->window();
  }
}

// The edition folder the build lays out for the stick: its "BitteLesen.txt" is the program's change
// list, and that is what the teacher edition's "Programmänderungen" shows.
TEST_F(HelpItems, TheTeacherEditionsChangeListOnTheStickIsAChangeList) {
  const fs::path edition = fs::path(MEROVISTA_BINARY_DIR) / "app" / "Tessaron";
  if (!fs::exists(edition / "BitteLesen.txt")) GTEST_SKIP() << "the edition folder is not laid out in this tree";
  const fs::path stick = folder_.path() / "Stick" / "Tessaron";
  fs::create_directories(stick);
  fs::copy_file(edition / "BitteLesen.txt", stick / "BitteLesen.txt");
  SETGLOBAL(key::CPRGPFAD, stick.string() + "/");
  SETGLOBAL(key::LTESSARON, true);
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::Teacher);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    auto& viewer = dynamic_cast<DLGSHOWPATCHES&>(d);
    const QString text = viewer.MLTEXT().TEXTVALUE();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("MEROVISTA 9 - Programmänderungen"))) << text.left(80).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Start unter Linux"))) << "not the stick's start notes";
    shoot(d.widget(), "help_programmaenderungen_stick");
    d.ENDDIALOG(1);
  });
  shell.dispatch("SHOWPATCHES");
  EXPECT_EQ(script.shown().size(), 1u);
}

// The help says what the dialogs do: the teacher edition's password has four characters at the least
// (the password dialog's rule), and the teacher's spell check comes with the word-processing text
// entry, that is with the school's option "Lehrkräfte dürfen Schriftgröße und Schriftart selbst wählen".
TEST_F(HelpItems, TheHelpSaysWhatTheDialogsDo) {
  const auto chapter = [this](const char* document, const char* anchor) {
    const std::string html = mv::testing::readFile(folder_.path() / document);
    const size_t from = html.find("<a name=\"" + std::string(anchor) + "\">");
    if (from == std::string::npos) return std::string();
    return html.substr(from, html.find("<h2>", from) - from);
  };
  const std::string password = chapter("merovista.html", "Tessaron-Passwort");
  EXPECT_NE(password.find("mindestens vier"), std::string::npos) << password;
  EXPECT_EQ(password.find("acht"), std::string::npos) << password;
  const struct {
    const char* document;
    const char* anchor;
  } spellCheck[] = {{"tessaron.html", "Texteingaben"}, {"merovista.html", "Programm-Einstellungen"}};
  for (const auto& c : spellCheck) {
    const std::string text = chapter(c.document, c.anchor);
    SCOPED_TRACE(c.document);
    EXPECT_NE(text.find("Rechtschreibprüfung"), std::string::npos) << text;
    EXPECT_NE(text.find("„Lehrkräfte dürfen Schriftgröße und Schriftart selbst wählen“"), std::string::npos) << text;
  }
  const std::string start = chapter("tessaron.html", "Start");
  EXPECT_NE(start.find("sh /media/&lt;Benutzer&gt;/&lt;Stick&gt;/Tessaron/Tessaron.sh"), std::string::npos) << start;
}

// "Systeminfo" right after the start, before any entry window: the half-year of the active report
// period, the system's own name where the Windows table has none, and the program's absolute folder
// also for the teacher edition started from its folder as the stick's start script starts it.
TEST_F(HelpItems, TheSystemInformationIsCompleteFromTheStart) {
  const TableClassEntry* periods = findTableClass(platform::Symbol("DBZEITABSCHNITT"));
  ASSERT_NE(periods, nullptr);
  ASSERT_TRUE(createDeclaredTable(*periods->info, periodTablePath()));
  {
    platform::DBSERVER t(periodTablePath(), false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("AKTIV", platform::Usual(true)));
    ASSERT_TRUE(t.FIELDPUT("F_KANON", platform::Usual(int64_t{2})));
    ASSERT_TRUE(t.FIELDPUT("ABSCHNITT", platform::Usual(std::string("2. Halbjahr"))));
    t.CLOSE();
  }
  const fs::path stick = folder_.path() / "Stick" / "Tessaron";
  fs::create_directories(stick);
  SETGLOBAL(key::MYOS, "");
  const std::string system = QSysInfo::prettyProductName().toStdString();
  for (const bool teacher : {false, true}) {
    SCOPED_TRACE(teacher ? "Lehrkräfte-Ausgabe" : "Schulausgabe");
    SETGLOBAL(key::NHALBJAHR, int64_t{0});
    SETGLOBAL(key::LTESSARON, teacher);
    SETGLOBAL(key::ADMIN, !teacher);
    if (teacher) {
      fs::current_path(stick);
      setProgramPath("./Tessaron.EXE");
    }
    WINSHELL shell(teacher ? ShellMode::Teacher : ShellMode::Admin);
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGSYSINFO&>(d);
      const std::string text = w.infoText();
      EXPECT_NE(text.find("Betriebssystem: \t\t" + system + "    ("), std::string::npos) << text;
      EXPECT_FALSE(system.empty());
      if (teacher) {
        EXPECT_NE(text.find("Programm-Pfad: \t\t" + stick.string() + "/\r\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Aktuelles Halbjahr"), std::string::npos);
      } else {
        EXPECT_TRUE(text.ends_with("\r\nAktuelles Halbjahr: \t\t2")) << text;
        const std::string folder = text.substr(text.find("Programm-Pfad: \t\t") + 17, 1);
        EXPECT_EQ(folder, "/") << "an absolute folder";
        shoot(d.widget(), "help_systeminfo_vom_start");
      }
      d.ENDDIALOG(1);
    });
    EXPECT_EQ(shell.dispatch("SYSTEMINFO"), DispatchResult::Command);
    EXPECT_EQ(script.shown().size(), 1u);
    if (teacher) setProgramPath("");
  }
}

}  // namespace
}  // namespace mv
