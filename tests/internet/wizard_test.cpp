// The update wizard against a server of the test on 127.0.0.1 holding "/updates/merovista9/", opened
// through the command INETUPDATE as the program registers it: the preparation of the update folder,
// a full run with its protocol, and every way a step fails (no connection, no version file, an update
// that does not fit, a file that is missing, cut or changed, a manifest under another key, a name with
// path parts, cancel during a transfer and during step 1). Screenshots of the four pages.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "core/settings/installation.h"
#include "internet/dlginetupdate.h"
#include "internet/program_update.h"
#include "internet/registration.h"
#include "platform/net/http_client.h"
#include "platform/net/update_set.h"
#include "tests/internet/update_server_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;
using mv::testing::readFile;
using mv::testing::writeFile;

// Text of the box for a failed signature, checksum or listed file. The tests put "Fehler: " before
// it because boxTexts() joins caption and text.
const char* kWizardNotGenuine = "Das Update ist unvollständig oder nicht echt und wurde nicht übernommen.";

using mv::testing::click;

// Publishes a signed update and drives the dialog by a script. Commands run modally, so a test
// acts on the wizard inside the callback it gives to run() and afterwards checks the copies in
// shown_, protocol_, counter_ and result_.
class WizardTest : public mv::testing::UpdateServerTest {
 public:  // the cases of a table reach the fixture through a reference
  std::filesystem::path served() const { return servedFolder("merovista9"); }
  // Signs with the key that the fixture wrote into the installation, so the set is genuine until a
  // test changes a served file afterwards. The default 9.2.007 fits the installed 9.2.006.
  void publish(const std::vector<std::pair<std::string, std::string>>& files, const std::string& version = "9.2.007") {
    mv::testing::writeSignedUpdate(served(), key_, mv::testing::versionInf(version), files);
  }
  // Runs INETUPDATE: No to the backup question, then work on the wizard, then the boxes answered OK.
  int run(const std::function<void(DLGINETUPDATE&)>& work, int boxes = 0) {
    // Replies are queued in the order the windows open: the backup question, the wizard, then the
    // boxes. Those boxes open while work is still clicking inside the wizard, so their number has
    // to be known beforehand.
    BoxScript script;
    script.reply(BOXREPLYNO);
    script.dialog([&](DIALOGWINDOW& d) {
      // The cast to a reference throws if the command opened some other dialog, so the test cannot
      // go on with the wrong window.
      auto& w = dynamic_cast<DLGINETUPDATE&>(d);
      wizard_ = &w;
      work(w);
      // Read after work has returned, when the wizard may already have closed itself, but still
      // inside the callback that holds the reference to it.
      protocol_ = w.protocol();
      counter_ = w.counterLines();
      result_ = w.RESULT();
      wizard_ = nullptr;
    });
    for (int i = 0; i < boxes; ++i) script.reply(BOXREPLYOKAY);
    EXPECT_EQ(shell_.dispatch("INETUPDATE"), DispatchResult::Command);
    shown_ = script.shown();
    return result_;
  }
  // Clicks next until the wizard has closed.
  static void throughAll(DLGINETUPDATE& w) {
    // Three clicks make a full run: Start does step 1, Weiter the transfer, Beenden closes. A
    // failure ends the loop sooner because the wizard is no longer running or its button is
    // disabled.
    for (int i = 0; i < 3 && w.isRunning() && w.oDCPSHNEXT().ISENABLED(); ++i) click(w.oDCPSHNEXT());
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    // Records 0 and 1 are the backup question and the wizard itself, so the message boxes begin at
    // 2. With fewer records the result is empty.
    for (size_t i = 2; i < shown_.size(); ++i) out.push_back(shown_[i].caption.toStdString() + ": " + shown_[i].text.toStdString());
    return out;
  }
  WINSHELL shell_{ShellMode::Admin};
  DLGINETUPDATE* wizard_ = nullptr;
  std::vector<std::string> protocol_, counter_;
  std::vector<ShownRecord> shown_;
  // Starts as neither 0, the result of a cancelled or failed run, nor 1, that of a finished one.
  // It keeps the last run's value until the next wizard has been worked through.
  int result_ = -1;
};

TEST_F(WizardTest, PreparationAsksForABackupAndEmptiesTheUpdateFolder) {
  // Of these five names only XQNachrichten.inf outlives the preparation; the other description
  // files go just like the old DLL.
  for (const char* name : {"XQNachrichten.inf", "Version.inf", "FormularVersion.inf", "alt.dll", "CheckUpdate.inf"})
    writeFile(update_ + name, "x");
  std::string caption;
  std::vector<std::string> files;
  run([&](DLGINETUPDATE& w) {
    caption = w.CAPTION().toStdString();
    EXPECT_EQ(w.CURL, server_.base() + "/updates/merovista9/");
    EXPECT_EQ(w.CUPDATEPATH, update_);
    EXPECT_EQ(w.CVERSION, "9.2.006");
    EXPECT_EQ(w.CPRGPFAD, folder_.withSep());
    EXPECT_EQ(w.CUPDATEKEY, key_.publicHex);
    // Listed before the click on cancel, which shows that the folder is emptied on opening and not
    // by closing the wizard.
    files = updateFiles();
    click(w.oDCPSHCANCEL());
  });
  EXPECT_EQ(caption, "Programm-Update");
  EXPECT_EQ(files, std::vector<std::string>{"XQNachrichten.inf"});
  ASSERT_GE(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "Abfrage");
  EXPECT_EQ(shown_[0].text, "Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp: empfehlenswert!");
  EXPECT_EQ(shown_[0].defaultButton, BOXREPLYYES);
  EXPECT_EQ(result_, 0);
  // Opening and cancelling contacts no server; the first request belongs to the Start button.
  EXPECT_TRUE(server_.requests().empty());
  // A missing update folder is made.
  std::filesystem::remove_all(update_);
  run([&](DLGINETUPDATE& w) { click(w.oDCPSHCANCEL()); });
  EXPECT_TRUE(std::filesystem::is_directory(update_));
}

TEST_F(WizardTest, TeacherEditionKeepsTheFolderAndAsksItsOwnFolder) {
  writeFile(update_ + "alt.dll", "x");
  writeFile(update_ + "Version.inf", "x");
  std::string caption, url;
  // Scripted by hand because run() dispatches INETUPDATE. This command removes the old Version.inf
  // but leaves alt.dll, where INETUPDATE would have deleted both.
  BoxScript script;
  script.reply(BOXREPLYNO);
  script.dialog([&](DIALOGWINDOW& d) {
    auto& w = dynamic_cast<DLGINETUPDATE&>(d);
    caption = w.CAPTION().toStdString();
    url = w.CURL;
    click(w.oDCPSHCANCEL());
  });
  EXPECT_EQ(shell_.dispatch("INETUPDATE_TSR"), DispatchResult::Command);
  EXPECT_EQ(caption, "Update");
  EXPECT_EQ(url, server_.base() + "/updates/tessaron9/");
  EXPECT_EQ(updateFiles(), std::vector<std::string>{"alt.dll"});
}

TEST_F(WizardTest, UpdateServerSetting) {
  installation("", key_.publicHex);
  EXPECT_EQ(updateServer(), "https://updates.halvoris.de");
  // Blanks round the address and its final slash are dropped. The wizard's address is this value
  // plus "/updates/...", so a slash left at the end would be doubled.
  installation("  http://127.0.0.1:1/ ", key_.publicHex);
  EXPECT_EQ(updateServer(), "http://127.0.0.1:1");
}

TEST_F(WizardTest, FullRunFetchesAndChecksEveryFile) {
  publish({{"a.dll", std::string(1000, 'a')}, {"mrvupdate.exe", std::string(6000, 'u')}, {"daten.pck", "paket"}});
  std::string notes, notesPage, endCaption, nextCaption;
  bool cancelEnabled = true;
  run([&](DLGINETUPDATE& w) {
    EXPECT_EQ(w.oDCPSHNEXT().CAPTION(), "&Start");
    EXPECT_EQ(w.CUSTITEL().caption(), "Willkommen zum Update-Assistenten");
    EXPECT_FALSE(w.PGBPROGRESS().ISVISIBLE());
    EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), "wizard_1_start"));
    // The click returns when step 1 is done, so step() can be checked at once without waiting. The
    // same holds for the next click, which fetches the three files and comes back on the end page.
    click(w.oDCPSHNEXT());
    EXPECT_EQ(w.step(), 2);
    EXPECT_EQ(w.oDCPSHNEXT().CAPTION(), "&Weiter");
    notes = w.MLEVERSINFO().TEXTVALUE().toStdString();
    notesPage = w.CUSTITEL().text().toStdString();
    EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), "wizard_2_notes"));
    click(w.oDCPSHNEXT());
    endCaption = w.CUSTITEL().caption().toStdString();
    nextCaption = w.oDCPSHNEXT().CAPTION().toStdString();
    cancelEnabled = w.oDCPSHCANCEL().ISENABLED();
    // The listed files alone count: 1000 + 6000 + 5 bytes for "paket". The version file, the list,
    // the manifest and the signature are not in the sum.
    EXPECT_EQ(w.byteTotal(), 7005u);
    EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), "wizard_4_end"));
    click(w.oDCPSHNEXT());
  });
  EXPECT_EQ(result_, 1);
  // VERSIONREADME ends its lines with \r\n, while the text field hands them back with a plain \n.
  EXPECT_EQ(notes, "Neu in dieser Version\n");
  // The size is cut, not rounded, and counted in units of 1024: 7005 / 1024 is 6.8 and appears as
  // 6.
  EXPECT_EQ(notesPage,
            "Der Assistent hat die Version 9.2.007 gefunden und kann die bei Ihnen derzeit installierte Version 9.2.006 "
            "auf diese neue Version aktualisieren. Das Update umfasst 3 Dateien mit einer Gesamtgröße von ca. 6 kByte. "
            "Wenn Sie jetzt mit dem Download des Updates beginnen möchten, betätigen Sie bitte die Schaltfläche WEITER.");
  EXPECT_EQ(endCaption, "Übertragung abgeschlossen");
  EXPECT_EQ(nextCaption, "&Beenden");
  EXPECT_FALSE(cancelEnabled);
  const std::vector<std::string> expected = {
      "Verbindung hergestellt",
      "Aktuelles Verzeichnis ist /updates/merovista9/",
      "Versionsinformationen werden gelesen",
      "Versionsinformationen gelesen",
      "Lesen der Liste der zu übertragenden Dateien",
      "Dateiliste gelesen",
      "Datei a.dll wird übertragen",
      "Datei a.dll gelesen",
      "Datei mrvupdate.exe wird übertragen",
      "Datei mrvupdate.exe gelesen",
      "Datei daten.pck wird übertragen",
      "Datei daten.pck gelesen",
  };
  // Compared as a whole, so order matters and no extra line may appear. The manifest and its
  // signature are fetched as well, but on success they leave no line here.
  EXPECT_EQ(protocol_, expected);
  EXPECT_EQ(counter_, (std::vector<std::string>{"Übertrage Datei 1 von 3", "Übertrage Datei 2 von 3",
                                                "Übertrage Datei 3 von 3"}));
  EXPECT_EQ(shown_.size(), 2u);  // the backup question and the wizard
  EXPECT_EQ(updateFiles(), (std::vector<std::string>{"Update.sha256", "Update.sha256.sig", "a.dll", "filelist.inf",
                                                     "mrvupdate.exe", "version.inf"}));
  EXPECT_EQ(readFile(update_ + "mrvupdate.exe"), std::string(6000, 'u'));
  // The next start finds a genuine set with its updater.
  EXPECT_TRUE(net::verifyUpdateSet(update_, key_.publicHex, "version.inf", "mrvupdate.exe").ok);
  for (const auto& r : server_.requests()) EXPECT_EQ(r.userAgent, "Internetupdate") << r.target;
}

TEST_F(WizardTest, EmptyListEndsAtOnce) {
  // An update without files is valid: step 1 accepts it, the second click reaches the end page
  // with nothing to transfer, and the result is 1 as after a full run.
  publish({});
  std::string text, caption;
  run([&](DLGINETUPDATE& w) {
    click(w.oDCPSHNEXT());
    text = w.CUSTITEL().text().toStdString();
    click(w.oDCPSHNEXT());
    caption = w.CUSTITEL().caption().toStdString();
    click(w.oDCPSHNEXT());
  });
  EXPECT_NE(text.find("Das Update umfasst 0 Dateien mit einer Gesamtgröße von ca. 0 kByte."), std::string::npos);
  EXPECT_EQ(caption, "Übertragung abgeschlossen");
  EXPECT_EQ(result_, 1);
}

// Each case starts from a good set, spoils one thing and clicks Start once. Result 0 with step()
// still 1 shows that step 1 failed; the last protocol line and the box tell where it stopped.
TEST_F(WizardTest, StepOneFailures) {
  struct Case {
    const char* what;
    std::function<void(WizardTest&)> arrange;
    const char* lastLine;
    std::string box;  // "" for none
  };
  const std::string notGenuine = std::string("Fehler: ") + kWizardNotGenuine;
  // Shared by the missing and the stalled version file. In both the protocol ends with
  // "Versionsinformationen gelesen", so that line marks the end of the attempt and does not prove
  // that the file arrived.
  const std::string noVersionFile =
      "Fehler: Versionsinformationen konnten nicht gelesen werden!\r\n\r\nEventuell im SETUP die Proxy-Einstell "
      "überprüfen!\r\nInternet-Zugang überprüfen!";
  // Held outside the table because the first case's lambda keeps a reference to it, and because
  // the setting and the expected box must name the same address.
  const std::string closed = "http://127.0.0.1:" + std::to_string(mv::testing::closedPort());
  const Case cases[] = {
      // The user chose the update: an unreachable server is said, naming it, and the wizard closes.
      {"no server", [&closed](WizardTest& t) { t.installation(closed, t.key_.publicHex); },
       "Verbindung konnte nicht hergestellt werden",
       "Fehler: Die Verbindung zum Update-Server " + closed +
           " konnte nicht hergestellt werden.\r\n\r\nEventuell im SETUP die Proxy-Einstell überprüfen!\r\n"
           "Internet-Zugang überprüfen!"},
      // A server that answers and then sends nothing: cut off after the low-speed time-out (2 s here).
      {"stalled server", [](WizardTest& t) {
         // Longer than the 100 bytes a stalling server sends before it stops.
         writeFile(t.served() / "version.inf", mv::testing::versionInf("9.2.007") + std::string(300, 'n') + "\r\n");
         t.server_.rule("/updates/merovista9/version.inf", "stall 30");
       },
       "Versionsinformationen gelesen", noVersionFile},
      {"no version file", [](WizardTest& t) { std::filesystem::remove(t.served() / "version.inf"); },
       "Versionsinformationen gelesen", noVersionFile},
      {"no file list", [](WizardTest& t) { std::filesystem::remove(t.served() / "filelist.inf"); },
       nullptr, ""},
      {"not fitting", [](WizardTest& t) { t.publish({{"a.dll", "A"}}, "9.2.006"); }, "Dateiliste gelesen",
       "Hinweis: Die bei Ihnen installierte Version 9.2.006 kann mit dem vorliegenden Update nicht aktualisiert "
       "werden.\r\nEntweder ist Ihre Version bereits aktuell oder das Update erfordert eine höhere Version der "
       "Software.\r\n\r\nDas Update trägt die Versionsnummer 9.2.006 und erfordert mind. eine Version 9.0.000"},
      {"error page as version file", [](WizardTest& t) {
         // The page is signed like a real version file, so signature and checksum hold. What fails
         // is the missing [VERSIONINFO] header, hence the different box.
         mv::testing::writeSignedUpdate(t.served(), t.key_, "<html>Wartung</html>", {{"a.dll", "A"}});
       }, "Keine Versionsinformationen gefunden.",
       "Fehler: Es konnte kein Update gefunden werden.\r\n\r\nEventuell im SETUP Einstellung zu LUMO-PC "
       "überprüfen!\r\nInternet-Zugang überprüfen!"},
      {"another key", [](WizardTest& t) { t.installation(t.server_.base(), mv::testing::makeUpdateKey().publicHex); },
       "Datei Update.sha256 ist beschädigt oder nicht echt.", notGenuine},
      {"changed version file", [](WizardTest& t) {
         // The manifest and its signature are untouched and still match each other, but the
         // checksum for version.inf no longer fits. The message therefore names version.inf, while
         // a wrong key or a missing signature is blamed on Update.sha256.
         writeFile(t.served() / "version.inf", mv::testing::versionInf("9.2.099"));
       }, "Datei version.inf ist beschädigt oder nicht echt.", notGenuine},
      {"no signature", [](WizardTest& t) { std::filesystem::remove(t.served() / "Update.sha256.sig"); },
       "Datei Update.sha256 ist beschädigt oder nicht echt.", notGenuine},
  };
  for (const Case& c : cases) {
    // Earlier cases delete served files or change the address and key, so each turn builds the set
    // and the settings anew before it spoils them. The server's stall rule is lifted at the end of
    // the turn.
    std::filesystem::remove_all(served());
    publish({{"a.dll", "A"}});
    installation(server_.base(), key_.publicHex);
    c.arrange(*this);
    const bool box = !c.box.empty();
    int step = 0;
    run([&](DLGINETUPDATE& w) {
      click(w.oDCPSHNEXT());
      step = w.step();
    }, box ? 1 : 0);
    EXPECT_EQ(result_, 0) << c.what;
    EXPECT_EQ(step, 1) << c.what;
    ASSERT_FALSE(protocol_.empty()) << c.what;
    // The case without a file list has nullptr here because its message contains the update
    // folder, which is known only at run time. It is also the case that expects no box.
    const std::string last = c.lastLine ? c.lastLine : "Datei " + update_ + "filelist.inf nicht gefunden.";
    EXPECT_EQ(protocol_.back(), last) << c.what;
    EXPECT_EQ(boxTexts(), box ? std::vector<std::string>{c.box} : std::vector<std::string>{}) << c.what;
    if (c.box == notGenuine) {
      // Nothing that failed its check stays for the next start.
      EXPECT_FALSE(std::filesystem::exists(update_ + "version.inf")) << c.what;
    }
    server_.rule("/updates/merovista9/version.inf", "");
  }
}

// The box of an unreachable server as the user sees it.
TEST_F(WizardTest, ScreenshotOfTheUnreachableServerBox) {
  const std::string closed = "http://127.0.0.1:" + std::to_string(mv::testing::closedPort());
  // Built without the command, so the fields that INETUPDATE would fill are set by hand.
  DLGINETUPDATE w(&shell_);
  w.CURL = closed + "/updates/merovista9/";
  w.CUPDATEPATH = update_;
  w.CVERSION = "9.2.006";
  w.CPRGPFAD = folder_.withSep();
  // BoxPicture looks for a real QMessageBox as the active modal widget, so the box must not be
  // answered by the test script.
  platform::gui::DialogBroker::instance().clearTestMode();
  // Must exist before STEP1(), which blocks while its box is open. The timer then fires in the
  // box's own event loop, saves the picture and closes the box; created later, it would come too
  // late to let STEP1() return.
  mv::testing::BoxPicture picture("wizard_no_server");
  EXPECT_FALSE(w.STEP1());
  EXPECT_TRUE(picture.saved());
  EXPECT_EQ(picture.text(), "Die Verbindung zum Update-Server " + closed +
                                " konnte nicht hergestellt werden.\r\n\r\nEventuell im SETUP die Proxy-Einstell "
                                "überprüfen!\r\nInternet-Zugang überprüfen!");
}

TEST_F(WizardTest, AListedFileThatIsNotWholeOrGenuineFailsTheDownload) {
  struct Case {
    const char* what;
    const char* rule;
    std::string served;  // what the server holds as b.dll after signing
    const char* line;
  };
  // An empty served column leaves b.dll as signed. The changed file has 4999 + 1 bytes, the listed
  // 5000, so only its checksum gives it away and the line says damaged or not genuine. With 5001
  // bytes the transfer itself fails, as it does for 404 and a cut answer. The box is the same for
  // the four.
  const Case cases[] = {
      {"404", "status 404", "", "Datei b.dll konnte nicht gelesen werden"},
      {"cut short", "cut 2000", "", "Datei b.dll konnte nicht gelesen werden"},
      {"changed byte", "", std::string(4999, 'b') + "X", "Datei b.dll ist beschädigt oder nicht echt."},
      {"longer", "", std::string(5001, 'b'), "Datei b.dll konnte nicht gelesen werden"},
  };
  for (const Case& c : cases) {
    publish({{"a.dll", "AAAA"}, {"b.dll", std::string(5000, 'b')}, {"c.dll", "CCCC"}});
    if (!c.served.empty()) writeFile(served() / "b.dll", c.served);
    server_.rule("/updates/merovista9/b.dll", c.rule);
    // Keeps the requests of the turn before out of the check that c.dll was not asked for.
    server_.clearLog();
    run([&](DLGINETUPDATE& w) { throughAll(w); }, 1);
    EXPECT_EQ(result_, 0) << c.what;
    EXPECT_EQ(protocol_.back(), c.line) << c.what;
    EXPECT_EQ(boxTexts(), std::vector<std::string>{std::string("Fehler: ") + kWizardNotGenuine}) << c.what;
    // A failed download keeps the files completed before it, unlike a confirmed cancel, which
    // removes them too. Neither b.dll nor its partial file may remain, and the transfer stops
    // before c.dll.
    EXPECT_TRUE(std::filesystem::exists(update_ + "a.dll")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(update_ + "b.dll")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(update_ + "b.dll.part")) << c.what;
    EXPECT_FALSE(std::filesystem::exists(update_ + "c.dll")) << c.what;
    for (const std::string& t : server_.targets()) EXPECT_NE(t, "/updates/merovista9/c.dll") << c.what;
    // With b.dll and c.dll missing the folder does not pass as an update set, even though a.dll is
    // in place.
    EXPECT_FALSE(net::verifyUpdateSet(update_, key_.publicHex).ok) << c.what;
    server_.rule("/updates/merovista9/b.dll", "");
  }
}

TEST_F(WizardTest, ANameWithPathPartsIsNeverFetched) {
  // Supplies version.inf and a.dll; the list, the manifest and the signature are then replaced
  // below. They must be written to match, or step 1 would already fail and the name would not be
  // reached.
  publish({{"a.dll", "AAAA"}});
  // The list names a file outside the folder; the manifest cannot name it, so it stays unsigned.
  const std::string list = "a.dll;4\r\n../../boese.sh;3\r\n";
  writeFile(served() / "filelist.inf", list);
  // One line per file: the checksum in hex, two spaces, the name and \n. The checksum of the list
  // is taken from the new list, so filelist.inf itself passes.
  const std::string manifest = mv::testing::sha256Hex(mv::testing::versionInf("9.2.007")) + "  version.inf\n" +
                               mv::testing::sha256Hex(list) + "  filelist.inf\n" + mv::testing::sha256Hex("AAAA") +
                               "  a.dll\n";
  writeFile(served() / "Update.sha256", manifest);
  // The signature covers exactly the bytes of the manifest, so any change to that text needs a new
  // signature.
  writeFile(served() / "Update.sha256.sig", mv::testing::signBytes(key_, manifest));
  run([&](DLGINETUPDATE& w) { throughAll(w); }, 1);
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(protocol_.back(), "Datei ../../boese.sh konnte nicht gelesen werden");
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "boese.sh"));
  // The name is refused before a request is made: no target the server saw contains it.
  for (const std::string& t : server_.targets()) EXPECT_EQ(t.find("boese"), std::string::npos) << t;
}

// A wizard that presses cancel itself at a chosen moment, as the user would while the GUI runs.
class CancellingWizard : public DLGINETUPDATE {
 public:
  using DLGINETUPDATE::DLGINETUPDATE;
  std::function<void(CancellingWizard&)> onBlock;
  std::function<void(CancellingWizard&, const std::string&)> onLine;
  int blocks = 0;  // of the listed files in step 2
  // The base runs first, so its counter already includes the block when onBlock is called.
  // Downloads of step 1 come through here too and are left out, so blocks is 1 at the first block
  // of the first listed file.
  void BYTECOUNTER(uint64_t bytes) override {
    DLGINETUPDATE::BYTECOUNTER(bytes);
    if (step() != 2) return;
    ++blocks;
    if (onBlock) onBlock(*this);
  }
  // The line is already in the protocol when onLine sees it, so a test that cancels there can
  // expect it to be the last one.
  void ADDPROTOKOLL(const std::string& line) override {
    DLGINETUPDATE::ADDPROTOKOLL(line);
    if (onLine) onLine(*this, line);
  }
};

class WizardCancelTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The total is 3000 + 10000 + 4 = 13004 bytes. The first two files are large enough for a test
    // to step in between blocks.
    publish({{"a.dll", std::string(3000, 'a')}, {"b.dll", std::string(10000, 'b')}, {"c.dll", "CCCC"}});
  }
  // The wizard over the shell with the fields INETUPDATE gives it, worked through by work.
  void runOwn(CancellingWizard& w, std::vector<int> replies) {
    w.CURL = server_.base() + "/updates/merovista9/";
    w.CUPDATEPATH = update_;
    w.CVERSION = "9.2.006";
    w.CPRGPFAD = folder_.withSep();
    BoxScript script;
    script.dialog([&](DIALOGWINDOW&) { WizardTest::throughAll(w); });
    for (int r : replies) script.reply(r);
    w.SHOW();
    shown_ = script.shown();
  }
};

TEST_F(WizardCancelTest, CancelConfirmedDuringTheSecondFile) {
  CancellingWizard w(&shell_);
  bool asked = false;
  w.onBlock = [&](CancellingWizard& self) {
    // Block 3 is the first of b.dll, so a.dll is complete, b.dll is under way and c.dll has not
    // begun. The flag keeps the question to one, matching the single reply in the script.
    if (!asked && self.info().FILES().size() == 3 && self.blocks == 3) {  // a.dll gave two blocks
      asked = true;
      self.PSHCANCEL();
      // The answer Yes is noted in CANCEL() while the transfer is still inside this callback; the
      // transfer itself ends after the callback has returned.
      EXPECT_TRUE(self.CANCEL());
    }
  };
  runOwn(w, {BOXREPLYYES});
  EXPECT_EQ(w.RESULT(), 0);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1].caption, "Frage");
  EXPECT_EQ(shown_[1].text, "Möchten Sie die Übertragung der Dateien jetzt wirklich abbrechen ?");
  EXPECT_EQ(w.protocol().back(), "Transfer wurde abgebrochen.");
  // Nothing the download wrote stays, the file completed before neither.
  for (const char* name : {"a.dll", "version.inf", "filelist.inf", "Update.sha256", "Update.sha256.sig"})
    EXPECT_FALSE(std::filesystem::exists(update_ + name)) << name;
  EXPECT_FALSE(std::filesystem::exists(update_ + "b.dll"));
  EXPECT_FALSE(std::filesystem::exists(update_ + "b.dll.part"));
  for (const std::string& t : server_.targets()) EXPECT_NE(t, "/updates/merovista9/c.dll");
  EXPECT_FALSE(net::verifyUpdateSet(update_, key_.publicHex).ok);
}

TEST_F(WizardCancelTest, CancelAnsweredNoGoesOn) {
  CancellingWizard w(&shell_);
  w.onBlock = [](CancellingWizard& self) {
    // The counter passes 3 once, so the question comes once and no flag is needed.
    if (self.blocks == 3) self.PSHCANCEL();
  };
  runOwn(w, {BOXREPLYNO});
  EXPECT_EQ(w.RESULT(), 1);
  // The full total shows that the transfer went on after the question without losing or repeating
  // a block.
  EXPECT_EQ(w.byteTotal(), 13004u);
  EXPECT_TRUE(std::filesystem::exists(update_ + "c.dll"));
}

TEST_F(WizardCancelTest, TransferPageScreenshot) {
  CancellingWizard w(&shell_);
  bool taken = false;
  w.onBlock = [&](CancellingWizard& self) {
    // The transfer page exists only while the second click is still at work, so the picture has to
    // be taken from inside the byte counter.
    if (!taken && self.blocks == 3) taken = mv::testing::saveScreenshot(self.widget(), "wizard_3_transfer");
  };
  runOwn(w, {});
  EXPECT_TRUE(taken);
  EXPECT_EQ(w.RESULT(), 1);
}

TEST_F(WizardCancelTest, CancelWhileStepOneRunsClosesAfterTheStep) {
  CancellingWizard w(&shell_);
  w.onLine = [](CancellingWizard& self, const std::string& line) {
    // Presses cancel in the middle of step 1. The script has no reply ready, because the question
    // belongs to a running transfer of the listed files.
    if (line == "Versionsinformationen werden gelesen") self.PSHCANCEL();
  };
  runOwn(w, {});
  EXPECT_EQ(w.RESULT(), 0);
  EXPECT_EQ(shown_.size(), 1u);  // no question and no box: no transfer was running
  // The matching line "Versionsinformationen gelesen" must not follow: the step gives up at this
  // point, and no version.inf stays behind.
  EXPECT_EQ(w.protocol().back(), "Versionsinformationen werden gelesen");
  EXPECT_FALSE(std::filesystem::exists(update_ + "version.inf"));
}

}  // namespace
}  // namespace mv::testing
