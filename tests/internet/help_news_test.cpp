// The news check against a news file served on 127.0.0.1, and the help menu's commands with the
// launcher fake: their exact questions, preselected answers and addresses, the missing programs, and
// the service exit (its password in the ordinary user's menu, the refused and the allowed close).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/sequencer.h"
#include "internet/news.h"
#include "internet/registration.h"
#include "internet/web_links.h"
#include "platform/gui/dialog_broker.h"
#include "tests/support/command_fixture.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/http_test_server.h"
#include "tests/support/start_step.h"
#include "tests/support/typing.h"
#include "users/dlgpasswort.h"
#include "users/password_store.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::gui;
using platform::gui::testing::BoxScript;
using mv::testing::writeFile;

class HelpNewsTest : public mv::testing::CommandTest {
 protected:
  // The base set-up runs first, because folder_, which the paths below are built on, is not
  // declared in this class. The installation file comes last, since its UpdateServer value needs
  // the address of the started server.
  void SetUp() override {
    CommandTest::SetUp();
    registerInternetCommands();
    ASSERT_TRUE(server_.started());
    // The path ends in a separator, so the tests can append a file name to it directly.
    update_ = folder_.withSep() + "Update/";
    fs::create_directories(update_);
    SETGLOBAL(key::CUPDATEPFAD, update_);
    SETGLOBAL(key::LTESSARON, false);
    installation("[Installation]\r\nUpdateServer=" + server_.base() +
                 "\r\nWebserver=https://www.hersteller.example\r\nFamilienseite=http://familie.example:8080/\r\n");
  }
  // The installation settings are held outside the fixture object. Reading them from a folder that
  // the fixture never fills keeps this test's server address from reaching the next test.
  void TearDown() override {
    readInstallationSettings(folder_.withSep() + "keine/");
    CommandTest::TearDown();
  }
  // Replaces the whole file and reads it again at once, so a key left out of the text is missing
  // afterwards and its default applies.
  void installation(const std::string& text) {
    writeFile(folder_.path() / "prog/Installation.ini", text);
    readInstallationSettings(folder_.withSep() + "prog/");
  }
  // The path below root_ mirrors the request target /updates/xqnachrichten/XQNachrichten.inf that
  // the news check asks for.
  void serve(const std::string& text) {
    writeFile(root_.path() / "updates/xqnachrichten/XQNachrichten.inf", text);
  }
  // Only the path is built here; the file need not exist. It is where the ordinary edition keeps
  // the ID of the last opened message.
  std::string schoolIni() const { return folder_.withSep() + "Merovista.ini"; }

  // Must stay declared before server_, whose initializer takes its path. Members are destroyed in
  // reverse order, so the server also goes before its folder does.
  mv::testing::TempFolder root_;
  mv::testing::HttpTestServer server_{root_.path()};
  // Records calls as text: "open " and a path for a file, "address " and a URL for a web page.
  mv::testing::FakeLauncher launcher_;
  std::string update_;
};

// The Webserver value from SetUp followed by the path of the news page; it has to change together
// with that value.
const char* const kNewsPage = "address https://www.hersteller.example/category/aktuelles/";

TEST_F(HelpNewsTest, NewsOfferedUntilOpened) {
  serve("[XQNachrichten]\r\nID=5\r\nDatum=01.12.2026\r\nThema=Neue Zeugnisformulare\r\n");
  const std::string question =
      "Es wurde eine neue Benachrichtigung gefunden:\r\n\r\nThema: Neue Zeugnisformulare\r\nDatum: 01.12.2026\r\n\r\n"
      "Wollen Sie jetzt gleich die Benachrichtigung anzeigen?";
  {  // No: nothing kept, nothing opened; the server was asked in its news folder
    BoxScript script;
    script.reply(BOXREPLYNO);
    // The result is true although the answer is No: it tells that the server could be asked, not
    // what the user chose.
    EXPECT_TRUE(checkNews());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), question);
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYYES);
    // A missing ID counts as 0, which still differs from the served 5, and that is why the next
    // check asks again.
    EXPECT_FALSE(iniHasKey(schoolIni(), "XQNachrichten", "ID"));
    EXPECT_TRUE(launcher_.calls.empty());
    EXPECT_EQ(server_.targets().back(), "/updates/xqnachrichten/XQNachrichten.inf");
  }
  {  // the next start asks again; Yes keeps the ID and opens the news page
    BoxScript script;
    script.reply(BOXREPLYYES);
    EXPECT_TRUE(checkNews());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), question);
    EXPECT_EQ(iniInt(schoolIni(), "XQNachrichten", "ID"), 5);
    EXPECT_EQ(launcher_.calls, std::vector<std::string>{kNewsPage});
  }
  {  // the same message is not offered again
    BoxScript script;
    // The stored ID 5 now equals the served one, so no reply is scripted.
    EXPECT_TRUE(checkNews());
    EXPECT_TRUE(script.shown().empty());
  }
  // A lower ID is offered too; a file without ID counts 0, which is offered only after another ID.
  struct Case {
    const char* file;
    // The ID written to the school's file before the round. The message is offered exactly when
    // the served ID differs from it, not just when it is higher: 3 against 5 asks, 0 against 0
    // does not, 0 against 4 does. The unreadable "abc" counts as 0 like a missing ID.
    int64_t stored;
    bool offered;
  };
  const Case cases[] = {
      {"[XQNachrichten]\r\nID=3\r\nThema=Alt\r\n", 5, true},
      {"[XQNachrichten]\r\nThema=Ohne Nummer\r\n", 0, false},
      {"[XQNachrichten]\r\nID=abc\r\nThema=Unlesbar\r\n", 0, false},
      {"[XQNachrichten]\r\nThema=Ohne Nummer\r\n", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    serve(c.file);
    // Written anew in each round, so no case depends on the one before it.
    ASSERT_TRUE(iniWriteInt(schoolIni(), "XQNachrichten", "ID", c.stored));
    BoxScript script;
    // The answer is No, so a round neither changes the stored ID nor opens a page.
    if (c.offered) script.reply(BOXREPLYNO);
    EXPECT_TRUE(checkNews());
    EXPECT_EQ(script.shown().size(), c.offered ? 1u : 0u);
  }
}

TEST_F(HelpNewsTest, NoNewsWithoutAFile) {
  // A missing file, an error page and a cut file leave no copy and ask nothing; an older copy goes.
  for (const char* rule : {"status 404", "status 500", "cut 10"}) {
    SCOPED_TRACE(rule);
    serve("[XQNachrichten]\r\nID=9\r\nThema=Fehlerseite\r\n");
    // The file served above is a good one whose ID 9 would be offered, as no ID is stored. Only
    // the rule on the answer can therefore keep the question away.
    server_.rule("/updates/xqnachrichten/XQNachrichten.inf", rule);
    // The older copy has an ID that would be offered too, so a check falling back on it would show
    // a box.
    writeFile(update_ + "XQNachrichten.inf", "[XQNachrichten]\r\nID=8\r\n");
    BoxScript script;
    // A server that answers with an error still counts as reached; false is kept for the case
    // without a connection below.
    EXPECT_TRUE(checkNews());
    EXPECT_TRUE(script.shown().empty());
    EXPECT_FALSE(fs::exists(update_ + "XQNachrichten.inf"));
  }
  // No server: false, without a word.
  installation("[Installation]\r\nUpdateServer=http://127.0.0.1:1\r\n");
  BoxScript script;
  EXPECT_FALSE(checkNews());
  EXPECT_TRUE(script.shown().empty());
  WINSHELL shell(ShellMode::Admin);
  // The command passes on the result of the check. The type is tested first, so asLogic is only
  // called on a logical value.
  const platform::Usual answer = shell.send("CHECKXQNACHRICHTEN");
  EXPECT_TRUE(answer.isLogic() && !answer.asLogic());
}

TEST_F(HelpNewsTest, ServerTextsArePlainAndShort) {
  const std::string longSubject(250, 'x');
  // The control characters 0x01 and 0x1b are dropped, while the visible rest of the sequence,
  // "[31m", stays. The tags stay as well and must appear as plain text. The subject of 250
  // characters is cut to 200.
  serve("[XQNachrichten]\r\nID=2\r\nDatum=\x01<b>heute</b>\x1b[31m\r\nThema=" + longSubject + "\r\n");
  BoxScript script;
  script.reply(BOXREPLYNO);
  EXPECT_TRUE(checkNews());
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Es wurde eine neue Benachrichtigung gefunden:\r\n\r\nThema: " + std::string(200, 'x') +
                "\r\nDatum: <b>heute</b>[31m\r\n\r\nWollen Sie jetzt gleich die Benachrichtigung anzeigen?");
  // The literal is split before the d because d is a hex digit and would otherwise be read as part
  // of the \x7f escape.
  EXPECT_EQ(newsText("a\tb\r\nc\x7f" "d"), "abcd");
  // The limit counts characters, not bytes: 199 y and the two-byte ä make 200 characters in 201
  // bytes, and the ö is dropped. A cut at 200 bytes would split the ä.
  EXPECT_EQ(newsText(std::string(199, 'y') + "\xc3\xa4\xc3\xb6"), std::string(199, 'y') + "\xc3\xa4");
}

TEST_F(HelpNewsTest, TeacherEditionKeepsTheIdInItsOwnFile) {
  SETGLOBAL(key::LTESSARON, true);
  serve("[XQNachrichten]\r\nID=7\r\nDatum=1.1.2027\r\nThema=Tessaron\r\n");
  BoxScript script;
  script.reply(BOXREPLYYES);
  EXPECT_TRUE(checkNews());
  EXPECT_EQ(iniInt(folder_.withSep() + "Tessaron.ini", "XQNachrichten", "ID"), 7);
  // The school's file must not even be created, so the two editions cannot mark each other's
  // message as seen.
  EXPECT_FALSE(fs::exists(schoolIni()));
  EXPECT_EQ(launcher_.calls, std::vector<std::string>{kNewsPage});
}

TEST_F(HelpNewsTest, StartUpRunsTheCheckOnlyWhereTheSettingsSaySo) {
  // Finds the step by name in the plan of a sequence and returns its condition. A step without a
  // condition yields one that is true, as it runs at each start. If the step is missing the test
  // is marked failed, and the empty function returned then throws when called.
  const auto condition = [](Sequence sequence) -> std::function<bool(StepContext&)> {
    for (const StepPlan& plan : sequencePlan(sequence))
      if (plan.name == "CHECKXQNACHRICHTEN") return plan.when ? plan.when : [](StepContext&) { return true; };
    ADD_FAILURE() << "no step";
    return nullptr;
  };
  StepContext context;
  EXPECT_FALSE(condition(Sequence::Merovista)(context)) << "CheckRSS absent";
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "CheckRSS", "1"));
  EXPECT_TRUE(condition(Sequence::Merovista)(context));
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "CheckRSS", "0"));
  EXPECT_FALSE(condition(Sequence::Merovista)(context));
  // CheckRSS is still "0" from the lines above, so this also shows that the teacher edition does
  // not heed the setting.
  EXPECT_TRUE(condition(Sequence::Tessaron)(context)) << "the teacher edition checks at every start";
  // The provided step is the check: with a message waiting it asks (and the start goes on).
  serve("[XQNachrichten]\r\nID=1\r\nThema=Start\r\n");
  int boxes = 0;
  // No BoxScript is set up in this test; the number of boxes shown comes back through the pointer.
  // The outcome must be Continue even though a question came up.
  EXPECT_EQ(mv::testing::runStartupStep(Sequence::Tessaron, "CHECKXQNACHRICHTEN", &boxes), StepOutcome::Continue);
  EXPECT_EQ(boxes, 1);
}

// The questions of the help menu, their preselected answers, and what each opens on Yes.
TEST_F(HelpNewsTest, HelpMenuQuestionsAndAddresses) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  struct Case {
    const char* command;
    const char* question;  // "" without a question
    // Read only for commands with a question, so the 0 of the other rows has no meaning.
    int preselected;
    // A file stands here without its folder, which is known only at run time and added in the
    // loop; an address is compared as it stands.
    const char* opened;
  };
  const std::string prog = folder_.withSep();
  // Both manuals exist, so which one opens depends on the edition setting and not on which file is
  // found.
  writeFile(prog + "merovista.pdf", "%PDF");
  writeFile(prog + "tessaron.pdf", "%PDF");
  const Case cases[] = {
      {"XQHANDBUCH",
       "Zur Anzeige des MEROVISTA-Handbuchs muss der Acrobat-Reader auf Ihrem PC installiert sein.\r\n\r\nWollen Sie "
       "das Handbuch anzeigen?",
       BOXREPLYYES, "open merovista.pdf"},
      {"XQINTERNET", "Hiermit können Sie die WEB-Site der Firma Halvoris aufrufen.\r\n\r\nSoll dies geschehen?",
       BOXREPLYNO, "address https://www.hersteller.example"},
      {"INTERNETFORUM",
       "Im XQ-Forum können sich Schulen gegenseitig helfen.\r\nEs ist möglich, Fragen zu stellen und zu beantworten."
       "\r\n\r\nSoll das XQ-Forum aufgerufen werden?",
       BOXREPLYNO, "address https://www.hersteller.example/phpBB2/index.php"},
      {"INTERNETHELPDESK",
       "Im XQ-HelpDesk werden nur Anfragen von Schulen angenommen und\r\nbearbeitet, welche KEINEN Hotline-Vertrag mit "
       "der Fa. Tormalind\r\nabgeschlossen haben.\r\n\r\nSoll das XQ-HelpDesk aufgerufen werden?",
       BOXREPLYNO, "address https://www.hersteller.example/xqhelpdesk"},
      {"INTERNETHOTLINE", "", 0, "address http://familie.example:8080/hotline/"},
      {"GETXQFEEDS", "", 0, kNewsPage + 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const bool asks = *c.question != 0;
    std::string opened = c.opened;
    // rfind with position 0 tests for a prefix. "open merovista.pdf" becomes "open ", the test
    // folder and "merovista.pdf"; entries starting with "address " are left alone.
    if (opened.rfind("open ", 0) == 0) opened = "open " + prog + opened.substr(5);
    if (asks) {  // the preselected answer (Enter), then Yes
      launcher_.calls.clear();
      BoxScript script;
      script.reply(c.preselected);
      EXPECT_EQ(shell.dispatch(c.command), DispatchResult::Command);
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text.toStdString(), c.question);
      EXPECT_EQ(script.shown()[0].caption, "Abfrage");
      EXPECT_EQ(script.shown()[0].defaultButton, c.preselected);
      // Where No is preselected, pressing Enter must leave the launcher untouched.
      EXPECT_EQ(launcher_.calls, c.preselected == BOXREPLYYES ? std::vector<std::string>{opened}
                                                              : std::vector<std::string>{});
    }
    // The manual was already opened once by its preselected Yes, so the list is emptied before the
    // second run.
    launcher_.calls.clear();
    BoxScript script;
    if (asks) script.reply(BOXREPLYYES);
    shell.dispatch(c.command);
    EXPECT_EQ(script.shown().size(), asks ? 1u : 0u);
    EXPECT_EQ(launcher_.calls, std::vector<std::string>{opened});
  }
  // The teacher edition's manual.
  SETGLOBAL(key::LTESSARON, true);
  launcher_.calls.clear();
  {
    BoxScript script;
    script.reply(BOXREPLYYES);
    shell.dispatch("XQHANDBUCH");
    EXPECT_EQ(launcher_.calls, std::vector<std::string>{"open " + prog + "tessaron.pdf"});
  }
  // A missing manual is said as a missing help file is.
  fs::remove(prog + "tessaron.pdf");
  launcher_.calls.clear();
  BoxScript script;
  // The question comes before the search for the file, hence a Yes for it and an Okay for the
  // message that follows.
  script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
  shell.dispatch("XQHANDBUCH");
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text.toStdString(), "Das Handbuch\r\n" + prog + "tessaron.pdf\r\nwurde nicht gefunden.");
  EXPECT_EQ(script.shown()[1].caption, "Hilfe");
  EXPECT_TRUE(launcher_.calls.empty());
}

TEST_F(HelpNewsTest, OnlyServerAddressesAreOpened) {
  struct Case {
    const char* setting;
    const char* base;  // "" refused
  };
  const Case cases[] = {
      {"https://www.halvoris.de", "https://www.halvoris.de"},
      {"  HTTP://Www.Halvoris.de/  ", "http://www.halvoris.de"},
      {"https://127.0.0.1:8443", "https://127.0.0.1:8443"},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"www.halvoris.de", ""},
      {"https://user:pw@www.halvoris.de", ""},
      {"https://www.halvoris.de/pfad", ""},
      {"https://www.halvoris.de?x=1", ""},
      {"https://www.halvoris.de#x", ""},
      {"https://www.halvoris.de --new-window", ""},
      {"-https://www.halvoris.de", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(serverBase(c.setting), c.base) << c.setting;
  // A refused setting is said and nothing opened; a blank one takes the default host.
  installation("[Installation]\r\nWebserver=file:///etc\r\n");
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_FALSE(openWebPage(WebHost::MakersServer, kForumPath));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Bitte beachten!");
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Die Internetadresse in der Datei \"Installation.ini\" (Schlüssel \"Webserver\") ist keine http- oder "
              "https-Adresse eines Servers.\r\nDie Seite wird nicht aufgerufen.");
    EXPECT_TRUE(launcher_.calls.empty());
  }
  // Neither host key is present now, so the family site falls back to its default address.
  installation("[Installation]\r\n");
  EXPECT_TRUE(openWebPage(WebHost::FamilySite, kHotlinePath));
  EXPECT_EQ(launcher_.calls, std::vector<std::string>{"address https://www.merovista.de/hotline/"});
}

TEST_F(HelpNewsTest, RemoteSupportAndTextControls) {
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  const std::string prog = folder_.withSep();
  {  // missing programs are said
    BoxScript script;
    // The replies are used in order: one Okay for each remote support command, then Yes to the
    // installation question and Okay to the message that the file is missing. That question is
    // thus asked before the file is looked for.
    script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    shell.dispatch("FERNWARTUNG");
    shell.dispatch("FERNWARTUNG_TSR");
    shell.dispatch("TEXTCONTROLS");
    ASSERT_EQ(script.shown().size(), 4u);
    for (int i : {0, 1}) {
      EXPECT_EQ(script.shown()[i].text.toStdString(), "Das Programm zum Aufrufen von Remotara fehlt!");
      EXPECT_EQ(script.shown()[i].caption, "Info");
    }
    EXPECT_EQ(script.shown()[2].text.toStdString(),
              "Mit der Installation der XQTextControls auf diesem PC stehen Ihnen bei der Texteingabe\r\nzusätzliche "
              "Leistungsmerkmale wie Rechtschreibprüfung und Toolbarleiste zur Verfügung.\r\n\r\nSollen die "
              "XQTextControls installiert werden?");
    EXPECT_EQ(script.shown()[2].defaultButton, BOXREPLYNO);
    EXPECT_EQ(script.shown()[3].text.toStdString(),
              "Die Installationsdatei zu XQTextControl ist nicht vorhanden!\r\nInstallation nicht möglich.");
    EXPECT_EQ(script.shown()[3].caption, "Bitte beachten!");
    EXPECT_TRUE(launcher_.calls.empty());
  }
  // The contents do not matter, as the launcher fake only records what it would start.
  writeFile(prog + "nvstart.exe", "MZ");
  writeFile(prog + "XQLibZeugClient.msi", "MSI");
  BoxScript script;
  // The remote support asks nothing when its program exists, so both replies go to the two
  // TEXTCONTROLS calls.
  script.reply(BOXREPLYNO).reply(BOXREPLYYES);
  shell.dispatch("FERNWARTUNG");
  shell.dispatch("TEXTCONTROLS");  // No: nothing
  shell.dispatch("TEXTCONTROLS");
  EXPECT_EQ(launcher_.calls, (std::vector<std::string>{"open " + prog + "nvstart.exe", "open " + prog + "XQLibZeugClient.msi"}));
  // Ctrl+F of the user's menu sends the remote support.
  WINSHELL user(ShellMode::User);
  launcher_.calls.clear();
  Modifiers ctrl;
  ctrl.ctrl = true;
  // Looks the key up in the menu's own accelerator table, where 0 means no command. Choosing the
  // found entry then tests the way through the menu, not a direct dispatch.
  const int id = user.menu().accelerator().commandOf('F', ctrl);
  ASSERT_NE(id, 0);
  user.menu().choose(id);
  EXPECT_EQ(launcher_.calls, std::vector<std::string>{"open " + prog + "nvstart.exe"});
}

// The change lists open their viewer's window class, modal over the shell.
TEST_F(HelpNewsTest, ChangeListsOpenTheirViewer) {
  WINSHELL shell(ShellMode::Admin);
  std::vector<std::string> opened;
  CommandRegistry::instance().registerWindowClass(
      "DLGSHOWPATCHES", [&](WINSHELL&, WINDOW& owner, const platform::Usual&) {
        // Compares addresses: the owner has to be this very shell, not just some window.
        opened.push_back(&owner == &shell ? "shell" : "other");
        return std::make_unique<DIALOGWINDOW>(&owner, mv::testing::standInResource(), true);
      });
  BoxScript script;
  // Ends the modal dialog from inside, so that the dispatch below can return.
  script.dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(); });
  EXPECT_EQ(shell.dispatch("SHOWPATCHES"), DispatchResult::Command);
  EXPECT_EQ(opened, std::vector<std::string>{"shell"});
  // Dialogs are recorded in the same list as message boxes.
  EXPECT_EQ(script.shown().size(), 1u);
}

// The service exit: declined, refused by an open input window, and confirmed; in the user's menu after
// the administrator's password.
TEST_F(HelpNewsTest, ServiceExit) {
  const std::string text =
      "Diesen Menüpunkt darf nur zu Servicezwecken genutzt werden.\r\nDas Programm wird dann an dieser Stelle beendet."
      "\r\n\r\nWollen Sie dies tun?";
  SETGLOBAL(key::ADMIN, true);
  {
    WINSHELL shell(ShellMode::Admin);
    {  // declined
      BoxScript script;
      script.reply(BOXREPLYNO);
      // Set beforehand, so the false expected below proves that the command itself cleared the
      // flag.
      SETGLOBAL(key::GLUPDATERAUS, true);
      shell.dispatch("UPDATERAUS");
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].text.toStdString(), text);
      EXPECT_EQ(script.shown()[0].caption, "Service-Ausstieg");
      EXPECT_EQ(script.shown()[0].icon, BoxIcon::Exclamation);
      EXPECT_EQ(script.shown()[0].buttons, (std::vector<int>{BOXREPLYYES, BOXREPLYNO}));
      EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
      EXPECT_FALSE(globalLogic(key::GLUPDATERAUS));
    }
    {  // an input window is open: the close is refused, the flag is false again
      SETGLOBAL(key::FENSTEROFFEN, true);
      BoxScript script;
      script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
      shell.dispatch("UPDATERAUS");
      ASSERT_EQ(script.shown().size(), 2u);
      EXPECT_EQ(script.shown()[1].text.toStdString(),
                "Bitte vor dem Beenden des Programmes zuerst das Eingabefenster schließen.");
      EXPECT_FALSE(globalLogic(key::GLUPDATERAUS));
      // Has to be taken back, or the confirmed exit in the next block would be refused as well.
      SETGLOBAL(key::FENSTEROFFEN, false);
    }
    {  // confirmed: the close question, then the data stay deciphered and the program ends
      BoxScript script;
      // One reply each for the service question, the usual close question and the closing message.
      script.reply(BOXREPLYYES).reply(BOXREPLYYES).reply(BOXREPLYOKAY);
      shell.dispatch("UPDATERAUS");
      ASSERT_EQ(script.shown().size(), 3u);
      EXPECT_EQ(script.shown()[1].text.toStdString(), "Programm wirklich beenden?");
      EXPECT_EQ(script.shown()[2].text.toStdString(), "Programm wird nun beendet.\r\nDaten sind NICHT verschlüsselt!");
      EXPECT_EQ(script.shown()[2].caption, "MEROVISTA");
      EXPECT_TRUE(globalLogic(key::GLUPDATERAUS));
      EXPECT_TRUE(shell.QUERYCLOSE()) << "closed: a further close asks nothing";
    }
  }
  // The ordinary user's menu: the administrator's password first; three wrong tries end it.
  SETGLOBAL(key::ADMIN, false);
  // The confirmed exit above left the flag true. Without this reset the check after the wrong
  // passwords could not tell whether the command had set it.
  SETGLOBAL(key::GLUPDATERAUS, false);
  ASSERT_TRUE(storePassword(PasswordKind::Administrator, "geheim"));
  // Stored so that "lehrer" is a valid password of the wrong kind; the first entry below shows
  // that it does not open the administrator's way.
  ASSERT_TRUE(storePassword(PasswordKind::Teacher, "lehrer"));
  SETGLOBAL(key::CUSERNAME, "Sekretariat");
  WINSHELL shell(ShellMode::User);
  // Builds a dialog handler that tries the entries one after the other. The list is captured by
  // value, because the handler runs after the argument of this call is gone. The cast to a
  // reference throws if another dialog than the password window appears.
  const auto enter = [](const std::vector<std::string>& entries) {
    return [entries](DIALOGWINDOW& d) {
      auto& p = dynamic_cast<DLGPASSWORT&>(d);
      EXPECT_EQ(p.CAPTION(), "ADMINISTRATOR");
      for (const std::string& e : entries) {
        // Emptied before each try, since typing would otherwise add to the previous entry.
        p.SLEPASSWORT().TEXTVALUE("");
        mv::testing::typeInto(p.SLEPASSWORT(), e);
        p.oDCPSHOK().CLICK();
        // The window closes after a right password or the last allowed try; its controls must not
        // be used after that.
        if (!p.isRunning()) return;
      }
    };
  };
  {
    BoxScript script;
    // Three wrong entries, with one Okay queued for each.
    script.dialog(enter({"lehrer", "falsch", "nochmal"})).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    shell.dispatch("UPDATERAUS");
    for (const ShownRecord& r : script.shown()) EXPECT_NE(r.caption, "Service-Ausstieg") << "asked without the password";
    EXPECT_FALSE(globalLogic(key::GLUPDATERAUS));
  }
  BoxScript script;
  // The right password ends the dialog at the first try, and the No then declines the service
  // question, so exactly two records are expected in this order.
  script.dialog(enter({"geheim"})).reply(BOXREPLYNO);
  shell.dispatch("UPDATERAUS");
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].kind, ShownKind::Dialog);
  EXPECT_EQ(script.shown()[1].caption, "Service-Ausstieg");
}

}  // namespace
}  // namespace mv::testing
