// The administrator's start-up look-ups (CHECKUPDATESTART, CHECKUPDATEFORMULARESTART), the forms update
// INETUPDATEFORMULARE of the menu, and the install of a downloaded set at the next start, against a
// server of the test on 127.0.0.1, through the commands and start-up steps as the program registers
// them. The process start of the updater is recorded through its seam. Screenshots of both questions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>

#include "core/common/utilities.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/sequencer.h"
#include "core/startup/startup.h"
#include "core/startup/update_install.h"
#include "internet/dlginetupdate.h"
#include "internet/registration.h"
#include "internet/startup_checks.h"
#include "platform/net/http_client.h"
#include "platform/net/update_set.h"
#include "platform/os/files.h"
#include "tests/internet/update_server_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;
using mv::testing::readFile;
using mv::testing::writeFile;

// Written in the form that boxes() returns, with the caption "Abfrage" in front of the text, so it
// can be compared directly with an entry of that vector.
const std::string kBackup = "Abfrage: Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp: empfehlenswert!";
// Holds the text without a caption, because the program step and the forms step show it under
// different captions; the test of broken sets puts the matching one in front.
const std::string kDownloadNotGenuine =
    "Das heruntergeladene Update ist unvollständig oder nicht echt und wird nicht installiert. Bitte laden Sie es "
    "erneut herunter.";

using mv::testing::click;

// Fixture that drives the look-ups, the menu update and the start-up steps against the test server
// and collects their effects: boxes through BoxScript, updater starts in starts_, and what the
// wizard was opened with in the wizard members. Table tests run many cases in one fixture, so each
// case has to reset the folder, log and records it depends on.
class UpdateChecksTest : public mv::testing::UpdateServerTest {
 public:  // the cases of a table reach the fixture through a reference
  // The base set-up must run first, because forms_ is derived from folder_. The version is stored
  // with trailing blanks on purpose: the tests later expect "3.0.009" without them in the wizard,
  // the boxes and the updater's arguments.
  void SetUp() override {
    UpdateServerTest::SetUp();
    forms_ = folder_.withSep() + "Formulare/";
    SETGLOBAL(key::CFORMPFAD, forms_);
    SETGLOBAL(key::CFORMULARVERSION, "3.0.009   ");  // as the padded field of the form-version table gives it
    SETGLOBAL(key::ADMIN, true);
    // Stands in for the real process start and reports success, so the step behaves as if the
    // updater were running. Program and arguments are joined into one vector, program first, which
    // is the layout expectedStart() builds.
    setUpdaterStarterForTesting([this](const std::string& program, const std::vector<std::string>& arguments) {
      std::vector<std::string> call = {program};
      call.insert(call.end(), arguments.begin(), arguments.end());
      starts_.push_back(call);
      return platform::Status::ok();
    });
  }
  // The recorder captures this fixture by pointer, so it is taken out before the fixture goes
  // away; left in place, a later start would write into a destroyed object.
  void TearDown() override {
    setUpdaterStarterForTesting({});
    UpdateServerTest::TearDown();
  }
  std::filesystem::path served(const char* folder) const { return servedFolder(folder); }
  // The message boxes and dialogs shown, as "caption: text" and "dialog <name>".
  static std::vector<std::string> boxes(const BoxScript& script) {
    // The records keep the order in which they were shown, so comparing the whole vector checks
    // number, order, caption and text at once. A dialog adds its name only, for example "dialog
    // dlgInetUpdate_vo".
    std::vector<std::string> out;
    for (const ShownRecord& r : script.shown()) {
      if (r.kind == ShownKind::MessageBox) out.push_back(r.caption.toStdString() + ": " + r.text.toStdString());
      else out.push_back("dialog " + r.dialogName);
    }
    return out;
  }
  // The plan's step of the sequence, run as the program runs it.
  StepOutcome runStep(Sequence sequence, std::string_view name) {
    // Looks the step up by name in the sequence's plan, so a step that is missing from that
    // sequence fails the test instead of being skipped.
    for (const StepPlan& plan : sequencePlan(sequence)) {
      if (plan.name != name) continue;
      StepContext context;
      context.shell = &shell_;
      // A function registered with the StepRegistry takes precedence over the plan's own builtIn;
      // the built-in runs when nothing was provided for the name.
      const StepFunction* provided = StepRegistry::instance().provided(name);
      return provided ? (*provided)(context) : plan.builtIn(context);
    }
    // ADD_FAILURE records the failure but does not leave the function, so a value still has to be
    // returned.
    ADD_FAILURE() << "no step " << name;
    return StepOutcome::End;
  }
  // The wizard's work: its caption, address and version noted, then cancelled before it starts.
  std::function<void(DIALOGWINDOW&)> noteAndCancel() {
    // The returned handler writes into the fixture and must not outlive it. The cast is to a
    // reference, so any other dialog in this place throws std::bad_cast rather than being taken
    // for the wizard. Old notes stay until the next wizard, which is why the table tests clear
    // wizardCaption_ before each case.
    return [this](DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGINETUPDATE&>(d);
      wizardCaption_ = w.CAPTION().toStdString();
      wizardUrl_ = w.CURL;
      wizardVersion_ = w.CVERSION;
      click(w.oDCPSHCANCEL());
    };
  }
  // The arguments the updater gets for a package of the kind, written out.
  std::vector<std::string> expectedStart(const char* kind, const char* package, const char* installed) const {
    // The whole vector is compared, so the order of the arguments counts as well as their values:
    // the program path and then eight pairs of switch and value, 17 entries in all. Program and
    // school folder are the same folder in this fixture.
    return {folder_.withSep() + "merovista-update", "--art", kind, "--paket", update_ + package, "--update", update_,
            "--programm", folder_.withSep(), "--schule", folder_.withSep(), "--daten", data_, "--formulare", forms_,
            "--vorversion", installed};
  }

  // Ends with a slash and is handed to the updater in exactly this form after "--formulare".
  std::string forms_;
  WINSHELL shell_{ShellMode::Admin};
  // One entry for each updater start, program path first. It grows over the whole test, so a table
  // case clears it before its step runs.
  std::vector<std::vector<std::string>> starts_;
  std::string wizardCaption_, wizardUrl_, wizardVersion_;
};

// ---- the program look-up ----

TEST_F(UpdateChecksTest, ProgramLookUpOffersANewerVersionOnly) {
  // One row is one answer of the server together with the user's reply. The rows expect a question
  // just for a complete description with a version above the installed 9.2.006.
  struct Case {
    const char* what;
    std::string served;  // "version.inf" of the server ("" for none)
    const char* rule;    // the server's misbehaviour for it
    // Zero doubles as the sign that no box may appear; the loop then scripts no reply and expects
    // an empty list of boxes.
    int answer;          // to the question, 0 when none is expected
    std::string question;
  };
  const std::string q = "Abfrage: Es wurde eine neuere Version 9.2.007 im Internet gefunden!\r\n\r\nWollen Sie jetzt "
                        "gleich das Update herunterladen?";
  // The versions are compared part by part as numbers: 10.0.0 beats 9.2.006 although "1" sorts
  // before "9" as text, and 9.1.999 loses because the second part, 1 against 2, decides before the
  // 999 is looked at.
  const Case cases[] = {
      {"newer, No", mv::testing::versionInf("9.2.007"), "", BOXREPLYNO, q},
      {"newer, Yes", mv::testing::versionInf("9.2.007"), "", BOXREPLYYES, q},
      {"first part newer", mv::testing::versionInf("10.0.0"), "", BOXREPLYNO,
       "Abfrage: Es wurde eine neuere Version 10.0.0 im Internet gefunden!\r\n\r\nWollen Sie jetzt gleich das Update "
       "herunterladen?"},
      {"equal", mv::testing::versionInf("9.2.006"), "", 0, ""},
      {"older", mv::testing::versionInf("9.1.999"), "", 0, ""},
      {"no ThisVersion", "[VERSIONINFO]\r\nMinRequired=9.0.000\r\n", "", 0, ""},
      {"error page", "<html>Wartung</html>", "", 0, ""},
      {"404", mv::testing::versionInf("9.2.007"), "status 404", 0, ""},
      {"500", mv::testing::versionInf("9.2.007"), "status 500", 0, ""},
      {"cut off", mv::testing::versionInf("9.2.007"), "cut 20", 0, ""},
      {"no file", "", "", 0, ""},
  };
  for (const Case& c : cases) {
    // Removing the served folder first makes the "no file" row real; otherwise the description of
    // the row before would still be there.
    std::filesystem::remove_all(served("merovista9"));
    if (!c.served.empty()) writeFile(served("merovista9") / "version.inf", c.served);
    server_.rule("/updates/merovista9/version.inf", c.rule);
    // Empties the request log so that requests()[0] below belongs to this case.
    server_.clearLog();
    // An earlier start's copy names a newer version: it never stands in for this download.
    writeFile(update_ + "CheckUpdate.inf", mv::testing::versionInf("9.9.9"));
    // Set to true beforehand, so the rows that expect false prove that the command itself resets
    // the flag and does not just leave it alone.
    SETGLOBAL(key::LUPDATEFOUND, true);
    wizardCaption_.clear();
    BoxScript script;
    if (c.answer) script.reply(c.answer);
    // A Yes leads on to two more windows, and the script has to list them in the order they come:
    // the backup question, answered No, and then the wizard, which is noted and cancelled.
    if (c.answer == BOXREPLYYES) script.reply(BOXREPLYNO).dialog(noteAndCancel());
    EXPECT_EQ(shell_.dispatch("CHECKUPDATESTART"), DispatchResult::Command) << c.what;
    std::vector<std::string> expected;
    if (c.answer) expected.push_back(c.question);
    if (c.answer == BOXREPLYYES) expected.insert(expected.end(), {kBackup, "dialog dlgInetUpdate_vo"});
    EXPECT_EQ(boxes(script), expected) << c.what;
    if (c.answer) {
      EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYYES) << c.what;
      EXPECT_EQ(script.shown()[0].icon, BoxIcon::Question) << c.what;
    }
    // This flag is what makes the sequencer skip the forms look-up, so it may be true after an
    // accepted offer and in no other row.
    EXPECT_EQ(globalLogic(key::LUPDATEFOUND), c.answer == BOXREPLYYES) << c.what;
    EXPECT_EQ(wizardCaption_, c.answer == BOXREPLYYES ? "Programm-Update" : "") << c.what;
    // True when the server had a file and no rule disturbed its delivery. It says nothing about
    // the content: the error page and the file without ThisVersion arrive whole, so they are kept
    // as downloaded although they lead to no question.
    const bool whole = !c.served.empty() && !*c.rule;
    // The 9.9.9 copy written above must be gone in each row. With "status 404", whole is false and
    // no file may exist; with "equal" the file exists and holds the served 9.2.006; after a Yes it
    // has been removed again.
    EXPECT_EQ(std::filesystem::exists(update_ + "CheckUpdate.inf"), whole && c.answer != BOXREPLYYES) << c.what;
    if (whole && c.answer != BOXREPLYYES) {
      EXPECT_EQ(readFile(update_ + "CheckUpdate.inf"), c.served) << c.what;
    }
    // Stops the test here when nothing was requested, because indexing an empty log below would be
    // undefined.
    ASSERT_FALSE(server_.requests().empty()) << c.what;
    EXPECT_EQ(server_.requests()[0].target, "/updates/merovista9/version.inf") << c.what;
    EXPECT_EQ(server_.requests()[0].userAgent, "Internetupdate") << c.what;
    // The rule belongs to the path and not to the case, so it is taken back before the next round.
    server_.rule("/updates/merovista9/version.inf", "");
  }
}

// Separates two kinds of failure by the return value: no connection gives false and leaves the
// folder untouched, while a server that accepts and then stalls gives true and the old copies are
// cleared away.
TEST_F(UpdateChecksTest, UnreachableOrStalledServersEndTheLookUpsSilently) {
  // Longer than the 100 bytes a stalling server sends before it stops.
  const std::string notes = std::string(300, 'n') + "\r\n";
  // Both descriptions name newer versions than the installed ones, so a missing question is due to
  // the failed transfer and not to the comparison of versions.
  writeFile(served("merovista9") / "version.inf", mv::testing::versionInf("9.2.007") + notes);
  writeFile(served("zformulare9") / "Formularversion.inf", mv::testing::versionInf("3.0.010") + notes);
  // No server on the port: false at once, nothing written or erased, nothing shown.
  installation("http://127.0.0.1:" + std::to_string(mv::testing::closedPort()), key_.publicHex);
  // The content "alt" is a marker: reading it back later shows that the file was neither erased
  // nor rewritten.
  writeFile(update_ + "CheckUpdate.inf", "alt");
  writeFile(update_ + "FormularCheckUpdate.inf", "alt");
  {
    BoxScript script;
    // The look-ups are called directly here because their return value matters; dispatch() reports
    // just that a command was found.
    const platform::Usual program = CHECKUPDATESTART(shell_);
    const platform::Usual forms = CHECKUPDATEFORMULARESTART(shell_);
    // The type is checked before the value, since the result is a variant and asLogic() is
    // meaningful for a logical value.
    EXPECT_TRUE(program.isLogic() && !program.asLogic());
    EXPECT_TRUE(forms.isLogic() && !forms.asLogic());
    EXPECT_TRUE(boxes(script).empty());
  }
  EXPECT_EQ(readFile(update_ + "CheckUpdate.inf"), "alt");
  EXPECT_EQ(readFile(update_ + "FormularCheckUpdate.inf"), "alt");
  EXPECT_FALSE(globalLogic(key::LUPDATEFOUND));
  // A server that answers and then sends nothing: the low-speed cut-off ends the download; the
  // program look-up offers nothing, the forms look-up says that no version came.
  installation(server_.base(), key_.publicHex);
  server_.rule("/updates/merovista9/version.inf", "stall 30");
  server_.rule("/updates/zformulare9/Formularversion.inf", "stall 30");
  BoxScript script;
  // A single reply is enough for both look-ups: the program look-up ends without a box, and the
  // forms look-up shows its information box.
  script.reply(BOXREPLYOKAY);
  EXPECT_TRUE(CHECKUPDATESTART(shell_).asLogic());
  EXPECT_TRUE(CHECKUPDATEFORMULARESTART(shell_).asLogic());
  EXPECT_EQ(boxes(script), std::vector<std::string>{"Info: Es wurden keine Versionsangaben zu den Formularen gefunden!"});
  // The two "alt" files are gone now, and no part of the stalled downloads was left in their
  // place.
  EXPECT_EQ(updateFiles(), std::vector<std::string>{});
  EXPECT_FALSE(globalLogic(key::LUPDATEFOUND));
}

// The command must stay registered, so that dispatch() finds it, yet it may neither show a box nor
// contact the server.
TEST_F(UpdateChecksTest, CheckUpdateDoesNothing) {
  BoxScript script;
  EXPECT_EQ(shell_.dispatch("CHECKUPDATE"), DispatchResult::Command);
  EXPECT_TRUE(boxes(script).empty());
  EXPECT_TRUE(server_.requests().empty());
}

// ---- the forms look-up ----

TEST_F(UpdateChecksTest, FormsLookUpOffersNewerFormsAndSaysWhenNoneCame) {
  // Unlike the program table, a row lists the complete boxes, because the forms look-up also
  // speaks up when the download fails. A file that arrives whole but lacks ThisVersion still
  // passes without a word.
  struct Case {
    const char* what;
    std::string served;
    const char* rule;
    int answer;                      // to the question; 0 when none is expected
    std::vector<std::string> boxes;  // what is shown
  };
  const std::string q = "Abfrage: Es wurde eine neuere Version 3.0.010 der Zeugnisformulare im Internet gefunden!"
                        "\r\n\r\nWollen Sie jetzt gleich das Update der Zeugnisformulare herunterladen?";
  const std::string none = "Info: Es wurden keine Versionsangaben zu den Formularen gefunden!";
  const Case cases[] = {
      {"newer, No", mv::testing::versionInf("3.0.010"), "", BOXREPLYNO, {q}},
      {"newer, Yes", mv::testing::versionInf("3.0.010"), "", BOXREPLYYES, {q, kBackup, "dialog dlgInetUpdate_vo"}},
      {"equal", mv::testing::versionInf("3.0.009"), "", 0, {}},
      {"no ThisVersion", "[VERSIONINFO]\r\nMinRequired=3.0.000\r\n", "", 0, {}},
      {"404", mv::testing::versionInf("3.0.010"), "status 404", 0, {none}},
      {"cut off", mv::testing::versionInf("3.0.010"), "cut 20", 0, {none}},
      {"no file", "", "", 0, {none}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(served("zformulare9"));
    if (!c.served.empty()) writeFile(served("zformulare9") / "Formularversion.inf", c.served);
    server_.rule("/updates/zformulare9/Formularversion.inf", c.rule);
    server_.clearLog();
    // Both leftovers name versions above the installed ones. If either were read in place of the
    // download, a question would appear in the rows that expect none.
    writeFile(update_ + "FormularCheckUpdate.inf", mv::testing::versionInf("3.9.9"));
    writeFile(update_ + "CheckUpdate.inf", mv::testing::versionInf("9.9.9"));
    wizardCaption_.clear();
    BoxScript script;
    // The first reply goes to the question when one is expected; otherwise a row with exactly one
    // box shows the information, which needs an OK.
    if (c.answer) script.reply(c.answer);
    else if (c.boxes.size() == 1) script.reply(BOXREPLYOKAY);
    if (c.answer == BOXREPLYYES) script.reply(BOXREPLYNO).dialog(noteAndCancel());
    EXPECT_EQ(shell_.dispatch("CHECKUPDATEFORMULARESTART"), DispatchResult::Command) << c.what;
    EXPECT_EQ(boxes(script), c.boxes) << c.what;
    if (c.answer) {
      EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYYES) << c.what;
    }
    // The forms look-up also removes the program look-up's file, whatever the server answered and
    // whatever the user replied.
    EXPECT_FALSE(std::filesystem::exists(update_ + "CheckUpdate.inf")) << c.what;
    // Here the reply is part of the condition. "equal" gives true and its download stays; "newer,
    // Yes" gives false because accepting removes the file; "cut off" gives false because nothing
    // complete arrived.
    const bool whole = !c.served.empty() && !*c.rule && c.answer != BOXREPLYYES;
    EXPECT_EQ(std::filesystem::exists(update_ + "FormularCheckUpdate.inf"), whole) << c.what;
    if (c.answer == BOXREPLYYES) {
      // The same wizard serves both kinds of update, so caption, address and version together show
      // that it was opened for the forms. The version is the padded global value without its
      // blanks.
      EXPECT_EQ(wizardCaption_, "Formular-Update");
      EXPECT_EQ(wizardUrl_, server_.base() + "/updates/zformulare9/");
      EXPECT_EQ(wizardVersion_, "3.0.009");
    }
    ASSERT_FALSE(server_.requests().empty()) << c.what;
    EXPECT_EQ(server_.requests()[0].target, "/updates/zformulare9/Formularversion.inf") << c.what;
    server_.rule("/updates/zformulare9/Formularversion.inf", "");
  }
}

TEST_F(UpdateChecksTest, AWaitingFormsDescriptionGoesOntoVersionInfUnlessAProgramUpdateWaits) {
  // Equal to the installed forms version, so the look-up asks nothing and the test sees just the
  // handling of the waiting description.
  writeFile(served("zformulare9") / "Formularversion.inf", mv::testing::versionInf("3.0.009"));
  const std::string forms = mv::testing::versionInf("3.0.010");
  struct Case {
    const char* what;
    std::string before;  // "version.inf" of the update folder ("" for none)
    std::string after;
  };
  // What counts is whether the version.inf already there is newer than the installed program
  // 9.2.006. A file naming 9.2.006 is overwritten with the forms description, one naming 9.2.007
  // is a waiting program update and stays.
  const Case cases[] = {
      {"none there", "", forms},
      {"an older description", mv::testing::versionInf("9.2.006"), forms},
      {"a waiting program update", mv::testing::versionInf("9.2.007"), mv::testing::versionInf("9.2.007")},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(update_);
    writeFile(update_ + "Formularversion.inf", forms);
    if (!c.before.empty()) writeFile(update_ + "version.inf", c.before);
    BoxScript script;  // the server's forms are not newer: no box
    EXPECT_TRUE(CHECKUPDATEFORMULARESTART(shell_).asLogic()) << c.what;
    EXPECT_TRUE(boxes(script).empty()) << c.what;
    EXPECT_EQ(readFile(update_ + "version.inf"), c.after) << c.what;
    // The description is copied and not moved: Formularversion.inf must still be there with the
    // same content.
    EXPECT_EQ(readFile(update_ + "Formularversion.inf"), forms) << c.what;
  }
}

// ---- the sequencer: the forms look-up follows only when no program update was accepted ----

TEST_F(UpdateChecksTest, TheFormsLookUpIsSkippedAfterAnAcceptedProgramUpdate) {
  // The program version on the server is newer while the forms version equals the installed one,
  // so a forms look-up that does run shows no box and needs no reply in the script.
  writeFile(served("merovista9") / "version.inf", mv::testing::versionInf("9.2.007"));
  writeFile(served("zformulare9") / "Formularversion.inf", mv::testing::versionInf("3.0.009"));
  // The sequence runs the two look-ups when this entry is 1 and the administrator's mode is on;
  // the last two runs below switch off one condition at a time.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "CheckUpdate", "1"));
  // Runs the whole sequence with the given replies and returns the names of the steps of interest
  // in the order they ran.
  const auto runStart = [this](const std::function<void(BoxScript&)>& answers) {
    // Every other step stands still, so the run shows what the two look-ups do.
    for (const StepPlan& plan : sequencePlan(Sequence::Merovista)) {
      if (plan.name == "CHECKUPDATESTART" || plan.name == "CHECKUPDATEFORMULARESTART") continue;
      // A provided function replaces the built-in one, so these steps still appear in the trace
      // but have no effect. HJOB and CHECKDEFBEREICHE are among them and serve as markers before
      // and after the look-ups.
      StepRegistry::instance().provide(plan.name, [](StepContext&) { return StepOutcome::Continue; });
    }
    // The registry is a single shared instance, so the trace would otherwise still contain the
    // steps of the previous run.
    StepRegistry::instance().trace().clear();
    BoxScript script;
    answers(script);
    StepContext context;
    context.shell = &shell_;
    EXPECT_EQ(runSequence(Sequence::Merovista, context), StepOutcome::Continue);
    std::vector<std::string> ran;
    // rfind with position 0 tests for a prefix. CHECKDEFBEREICHE does not begin with CHECKUPDATE
    // and therefore has to be named separately.
    for (const std::string& n : StepRegistry::instance().traceNames())
      if (n.rfind("CHECKUPDATE", 0) == 0 || n == "HJOB" || n == "CHECKDEFBEREICHE") ran.push_back(n);
    return ran;
  };
  EXPECT_EQ(runStart([](BoxScript& s) { s.reply(BOXREPLYNO); }),
            (std::vector<std::string>{"HJOB", "CHECKUPDATESTART", "CHECKUPDATEFORMULARESTART", "CHECKDEFBEREICHE"}));
  EXPECT_FALSE(globalLogic(key::LUPDATEFOUND));
  // The Yes sets LUPDATEFOUND even though the wizard is then cancelled; accepting the offer is
  // what suppresses the forms look-up, not a finished download.
  EXPECT_EQ(runStart([this](BoxScript& s) { s.reply(BOXREPLYYES).reply(BOXREPLYNO).dialog(noteAndCancel()); }),
            (std::vector<std::string>{"HJOB", "CHECKUPDATESTART", "CHECKDEFBEREICHE"}));
  EXPECT_TRUE(globalLogic(key::LUPDATEFOUND));
  EXPECT_EQ(wizardCaption_, "Programm-Update");
  // Without the administrator's mode, or with "CheckUpdate" other than 1, neither runs.
  SETGLOBAL(key::ADMIN, false);
  // CHECKUPDATESTART is missing here too, which shows that the mode is tested before the first
  // look-up and that the flag left from the run before is not the cause.
  EXPECT_EQ(runStart([](BoxScript&) {}), (std::vector<std::string>{"HJOB", "CHECKDEFBEREICHE"}));
  SETGLOBAL(key::ADMIN, true);
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "CheckUpdate", "2"));
  EXPECT_EQ(runStart([](BoxScript&) {}), (std::vector<std::string>{"HJOB", "CHECKDEFBEREICHE"}));
}

TEST_F(UpdateChecksTest, ScreenshotsOfBothQuestions) {
  writeFile(served("merovista9") / "version.inf", mv::testing::versionInf("9.2.007"));
  writeFile(served("zformulare9") / "Formularversion.inf", mv::testing::versionInf("3.0.010"));
  // Leaves the scripted mode, as this test works with BoxPicture instead of a BoxScript. The
  // picture's text is compared without the caption, unlike the strings from boxes().
  DialogBroker::instance().clearTestMode();
  {
    BoxPicture picture("update_question_program");
    EXPECT_TRUE(CHECKUPDATESTART(shell_).asLogic());
    EXPECT_TRUE(picture.saved());
    EXPECT_EQ(picture.text(), "Es wurde eine neuere Version 9.2.007 im Internet gefunden!\r\n\r\nWollen Sie jetzt gleich "
                              "das Update herunterladen?");
  }
  // The look-up returned true, yet the flag is false: the question was shown but not accepted, so
  // no wizard follows.
  EXPECT_FALSE(globalLogic(key::LUPDATEFOUND));
  {
    BoxPicture picture("update_question_forms");
    EXPECT_TRUE(CHECKUPDATEFORMULARESTART(shell_).asLogic());
    EXPECT_TRUE(picture.saved());
    EXPECT_EQ(picture.text(), "Es wurde eine neuere Version 3.0.010 der Zeugnisformulare im Internet gefunden!\r\n\r\n"
                              "Wollen Sie jetzt gleich das Update der Zeugnisformulare herunterladen?");
  }
}

// ---- the forms update of the menu and the install at the next start ----

// A form-version table that is there but does not read: neither the menu's forms update nor the start's
// look-up goes on (every set would count as newer), each says why; nothing is asked of the server.
TEST_F(UpdateChecksTest, AnUnreadableFormsVersionTableRefusesTheFormsUpdate) {
  // CFORMULARVERSION still holds the readable "3.0.009" from SetUp, so a refusal can come from the
  // damaged file alone and not from the global value.
  writeFile(CHECKPATH(globalString(key::CINIPFAD)) + "FormularVersion.dbf", "kaputt");
  writeFile(served("zformulare9") / "Formularversion.inf", mv::testing::versionInf("3.0.010"));
  const std::string refused =
      "Formular-Update: Die installierte Formularversion kann nicht gelesen werden (FormularVersion.dbf).\r\n"
      "Das Formular-Update wird deshalb nicht ausgeführt.";
  for (const char* command : {"INETUPDATEFORMULARE", "CHECKUPDATEFORMULARESTART"}) {
    server_.clearLog();
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(shell_.dispatch(command), DispatchResult::Command) << command;
    const std::vector<std::string> shown = boxes(script);
    ASSERT_EQ(shown.size(), 1u) << command << ::testing::PrintToString(shown);
    // Compares the beginning of the message, so further text after these two sentences does not
    // fail the test.
    EXPECT_EQ(shown[0].rfind(refused, 0), 0u) << shown[0];
    EXPECT_TRUE(server_.requests().empty()) << command;
  }
  EXPECT_TRUE(starts_.empty());
}

// Follows one forms set all the way: signed on the server, fetched by the wizard, found by the
// start-up step and handed to the updater. The second half relies on the files the first half left
// in the update folder.
TEST_F(UpdateChecksTest, FormsUpdateDownloadsASetTheNextStartHandsToTheUpdater) {
  mv::testing::writeSignedUpdate(served("zformulare9"), key_, mv::testing::versionInf("3.0.010", "3.0.000"),
                                 {{"Formulare.zip", std::string(4000, 'f')}, {"mrvformulareupdate.exe", "paket"}});
  // Two leftovers with opposite fates: alt.dll belongs to no set and must be gone after the
  // download, while XQNachrichten.inf has to survive it.
  writeFile(update_ + "alt.dll", "x");
  writeFile(update_ + "XQNachrichten.inf", "[XQ]\r\nID=4\r\n");
  // Starts at a value the test does not accept, so a wizard that never opened also fails the check
  // for 1.
  int result = -1;
  {
    BoxScript script;
    script.reply(BOXREPLYNO).dialog([&](DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGINETUPDATE&>(d);
      EXPECT_EQ(w.CAPTION().toStdString(), "Formular-Update");
      EXPECT_EQ(w.CVERSION, "3.0.009");
      // Clicks on while the wizard is running and Next is enabled. The limit of three keeps a
      // wizard that does not advance from holding the test in an endless loop.
      for (int i = 0; i < 3 && w.isRunning() && w.oDCPSHNEXT().ISENABLED(); ++i) click(w.oDCPSHNEXT());
      result = w.RESULT();
    });
    EXPECT_EQ(shell_.dispatch("INETUPDATEFORMULARE"), DispatchResult::Command);
    EXPECT_EQ(boxes(script), (std::vector<std::string>{kBackup, "dialog dlgInetUpdate_vo"}));
  }
  EXPECT_EQ(result, 1);
  // The description is stored as Formularversion.inf and there is no version.inf, which is why the
  // PROGRAMMUPDATE step below finds nothing and continues.
  EXPECT_EQ(updateFiles(), (std::vector<std::string>{"Formulare.zip", "Formularversion.inf", "Update.sha256",
                                                     "Update.sha256.sig", "XQNachrichten.inf", "filelist.inf",
                                                     "mrvformulareupdate.exe"}));
  EXPECT_EQ(readFile(update_ + "Formularversion.inf"), mv::testing::versionInf("3.0.010", "3.0.000"));
  // The next start: no program update waits, the forms update is checked, announced and handed over.
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(runStep(Sequence::Merovista, "PROGRAMMUPDATE"), StepOutcome::Continue);
  // End tells the sequence to stop, because the program has to quit before the updater can work on
  // its files.
  EXPECT_EQ(runStep(Sequence::Merovista, "FORMULARUPDATE"), StepOutcome::End);
  EXPECT_EQ(boxes(script), (std::vector<std::string>{
                               "Hinweis zu den Formularen: Installierte Formularversion: 3.0.009\r\nNeue "
                               "Formularversion: 3.0.010\r\n\r\nDas Programm wird jetzt beendet. Das Formular-Update "
                               "wird dann automatisch gestartet."}));
  // Exactly one start although two steps ran, so the program step did not touch the forms set.
  EXPECT_EQ(starts_, (std::vector<std::vector<std::string>>{
                         expectedStart("formulare", "mrvformulareupdate.exe", "3.0.009")}));
}

TEST_F(UpdateChecksTest, AGenuineSetIsAnnouncedAndHandedToTheProgramsUpdater) {
  struct Case {
    const char* what;
    Sequence sequence;
    const char* step;
    bool teacher;
    const char* info;
    const char* package;
    const char* kind;
    const char* installed;
    const char* box;
  };
  // The rows differ in sequence, description file, package and kind. The forms row is announced as
  // version 9.2.007 because the loop writes the same description for each row; against the
  // installed forms 3.0.009 it counts as newer.
  const Case cases[] = {
      {"program", Sequence::Merovista, "PROGRAMMUPDATE", false, "version.inf", "mrvupdate.exe", "programm",
       "9.2.006",
       "Hinweis zur Programmversion: Installierte Version: 9.2.006\r\nGefundene Version: 9.2.007\r\n\r\nDas Programm "
       "wird jetzt beendet und das Update automatisch gestartet."},
      {"teacher edition", Sequence::Tessaron, "PROGRAMMUPDATE", true, "version.inf", "tsrupdate.exe", "tessaron",
       "9.2.006",
       "Hinweis zur Programmversion: Installierte Version: 9.2.006\r\nGefundene Version: 9.2.007\r\n\r\nDas Programm "
       "wird jetzt beendet und das Update automatisch gestartet."},
      {"forms", Sequence::Merovista, "FORMULARUPDATE", false, "Formularversion.inf", "mrvformulareupdate.exe",
       "formulare", "3.0.009",
       "Hinweis zu den Formularen: Installierte Formularversion: 3.0.009\r\nNeue Formularversion: 9.2.007\r\n\r\nDas "
       "Programm wird jetzt beendet. Das Formular-Update wird dann automatisch gestartet."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(update_);
    SETGLOBAL(key::LTESSARON, c.teacher);
    mv::testing::writeSignedUpdate(update_, key_, mv::testing::versionInf("9.2.007"),
                                   {{"a.dll", "AAAA"}, {c.package, "paket"}});
    // The set is written with version.inf, while the forms step looks for Formularversion.inf. The
    // content is unchanged by the renaming, and the set must still pass its check under the new
    // name.
    if (std::string(c.info) != "version.inf") std::filesystem::rename(update_ + "version.inf", update_ + c.info);
    starts_.clear();
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(runStep(c.sequence, c.step), StepOutcome::End) << c.what;
    EXPECT_EQ(boxes(script), std::vector<std::string>{c.box}) << c.what;
    EXPECT_EQ(starts_, (std::vector<std::vector<std::string>>{expectedStart(c.kind, c.package, c.installed)})) << c.what;
    // The package is data: nothing made it executable.
    EXPECT_EQ(std::filesystem::status(update_ + c.package).permissions() & std::filesystem::perms::owner_exec,
              std::filesystem::perms::none)
        << c.what;
  }
  SETGLOBAL(key::LTESSARON, false);
  // An updater that cannot be started says so once: the set is taken out of the update folder, the
  // start-up goes on, and the next start says nothing more.
  setUpdaterStarterForTesting({});
  // With the recorder removed, the step looks for the real updater in the program folder, where
  // the test has placed none.
  std::filesystem::remove_all(update_);
  mv::testing::writeSignedUpdate(update_, key_, mv::testing::versionInf("9.2.007"), {{"mrvupdate.exe", "paket"}});
  {
    BoxScript script;
    // Two boxes are expected: the announcement that the program will close, and after it the
    // message that the start failed.
    script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    // Continue and not End: as no updater was started, the program must not quit.
    EXPECT_EQ(runStep(Sequence::Merovista, "PROGRAMMUPDATE"), StepOutcome::Continue);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, "Hinweis zur Programmversion");
    EXPECT_EQ(script.shown()[1].text.toStdString(),
              "Das Update konnte nicht gestartet werden:\r\nDas Programm " + folder_.withSep() +
                  "merovista-update wurde nicht gefunden.\r\nDas heruntergeladene Update wurde aus dem Update-Ordner "
                  "entfernt. Bitte laden Sie es erneut herunter, sobald das Update-Programm vorhanden ist.");
  }
  EXPECT_FALSE(std::filesystem::exists(update_ + "version.inf"));
  EXPECT_FALSE(std::filesystem::exists(update_ + "mrvupdate.exe"));
  // No reply is scripted and no box may come. Without the removal of the set, each start would
  // announce the same update and fail again.
  BoxScript again;
  EXPECT_EQ(runStep(Sequence::Merovista, "PROGRAMMUPDATE"), StepOutcome::Continue);
  EXPECT_TRUE(again.shown().empty());
}

// Each row damages a complete set in one way and expects the same result: one box, no updater
// start, the set gone from the folder and the start-up continuing.
TEST_F(UpdateChecksTest, ABrokenSetStartsNothingLeavesNothingAndIsSaidOnce) {
  struct Case {
    const char* what;
    const char* step;
    const char* info;
    const char* package;
    // Receives the fixture by reference and is called from outside the class, which is why the
    // members it needs have to be public.
    std::function<void(UpdateChecksTest&)> breakIt;
  };
  // Builds a function that overwrites one file. It runs later, in the loop, so name and content
  // are captured by value.
  const auto inFolder = [](const char* name, std::string content) {
    return [name, content](UpdateChecksTest& t) { writeFile(t.update_ + name, content); };
  };
  // The rows reach different checks. "cut file" shortens a.dll from four bytes to three, which its
  // size gives away; "changed byte" keeps the five bytes of "paket" and alters one letter, so the
  // size still fits and the content has to be checked.
  const Case cases[] = {
      {"missing package", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) { std::filesystem::remove(t.update_ + "mrvupdate.exe"); }},
      {"missing file", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) { std::filesystem::remove(t.update_ + "a.dll"); }},
      {"cut file", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe", inFolder("a.dll", "AAA")},
      {"changed byte", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe", inFolder("mrvupdate.exe", "pakez")},
      {"extra file in the list", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) {
         // The added line agrees with the added file, name and size of three bytes alike. What no
         // longer fits is the list itself, which was changed after the set was signed.
         writeFile(t.update_ + "filelist.inf", readFile(t.update_ + "filelist.inf") + "neu.dll;3\r\n");
         writeFile(t.update_ + "neu.dll", "neu");
       }},
      {"other key", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) { t.installation(t.server_.base(), mv::testing::makeUpdateKey().publicHex); }},
      {"no key", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) { t.installation(t.server_.base(), ""); }},
      {"unsigned", "PROGRAMMUPDATE", "version.inf", "mrvupdate.exe",
       [](UpdateChecksTest& t) { std::filesystem::remove(t.update_ + "Update.sha256.sig"); }},
      {"forms: changed byte", "FORMULARUPDATE", "Formularversion.inf", "mrvformulareupdate.exe",
       inFolder("mrvformulareupdate.exe", "pakez")},
      {"forms: unsigned", "FORMULARUPDATE", "Formularversion.inf", "mrvformulareupdate.exe",
       [](UpdateChecksTest& t) { std::filesystem::remove(t.update_ + "Update.sha256.sig"); }},
      {"forms: changed description", "FORMULARUPDATE", "Formularversion.inf", "mrvformulareupdate.exe",
       inFolder("Formularversion.inf", mv::testing::versionInf("9.2.008"))},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(update_);
    // Two of the rows change the installed key, so it is restored here before the next set is
    // written with key_.
    installation(server_.base(), key_.publicHex);
    mv::testing::writeSignedUpdate(update_, key_, mv::testing::versionInf("9.2.007"),
                                   {{"a.dll", "AAAA"}, {c.package, "paket"}});
    if (std::string(c.info) != "version.inf") std::filesystem::rename(update_ + "version.inf", update_ + c.info);
    writeFile(update_ + "XQNachrichten.inf", "[XQ]\r\nID=4\r\n");
    // The damage comes last, after signing and renaming; done earlier it would be signed along
    // with the set or overwritten.
    c.breakIt(*this);
    starts_.clear();
    const std::string caption =
        std::string(c.step) == "FORMULARUPDATE" ? "Hinweis zu den Formularen" : "Hinweis zur Programmversion";
    {
      BoxScript script;
      script.reply(BOXREPLYOKAY);
      EXPECT_EQ(runStep(Sequence::Merovista, c.step), StepOutcome::Continue) << c.what;
      EXPECT_EQ(boxes(script), std::vector<std::string>{caption + ": " + kDownloadNotGenuine}) << c.what;
    }
    EXPECT_TRUE(starts_.empty()) << c.what;
    // The removal covers the intact files of the set as well as the damaged one, and also neu.dll
    // from the extended list, but not the news file.
    EXPECT_EQ(updateFiles(), std::vector<std::string>{"XQNachrichten.inf"}) << c.what;
    // The next start finds nothing and says nothing.
    BoxScript again;
    EXPECT_EQ(runStep(Sequence::Merovista, c.step), StepOutcome::Continue) << c.what;
    EXPECT_TRUE(boxes(again).empty()) << c.what;
  }
}

// The start gate, program and forms: a genuine set that is not newer than the installed version starts
// nothing, is emptied and said once with the gate's text; the next start says nothing.
TEST_F(UpdateChecksTest, ASetThatIsNotNewerIsRefusedAtTheStart) {
  struct Case {
    const char* step;
    const char* info;
    const char* package;
    const char* version;
    const char* box;
  };
  // Raised from the 3.0.009 of SetUp, so that the forms set 3.0.009 below is older than what is
  // installed.
  SETGLOBAL(key::CFORMULARVERSION, "3.0.010");
  // Covers an older and an equal program version, 8.0.000 and 9.2.006 against the installed
  // 9.2.006: equality is refused too, so the same update is not installed twice.
  const Case cases[] = {
      {"PROGRAMMUPDATE", "version.inf", "mrvupdate.exe", "8.0.000",
       "Hinweis zur Programmversion: Das Update (Version 8.0.000) ist nicht neuer als die installierte Version "
       "9.2.006 und wird nicht übernommen."},
      {"PROGRAMMUPDATE", "version.inf", "mrvupdate.exe", "9.2.006",
       "Hinweis zur Programmversion: Das Update (Version 9.2.006) ist nicht neuer als die installierte Version "
       "9.2.006 und wird nicht übernommen."},
      {"FORMULARUPDATE", "Formularversion.inf", "mrvformulareupdate.exe", "3.0.009",
       "Hinweis zu den Formularen: Das Update (Version 3.0.009) ist nicht neuer als die installierte Version "
       "3.0.010 und wird nicht übernommen."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(update_);
    // The set is properly signed and its minimum of 1.0.000 lies below the installed versions,
    // which leaves the version comparison as the reason for the refusal.
    mv::testing::writeSignedUpdate(update_, key_, mv::testing::versionInf(c.version, "1.0.000"),
                                   {{"a.dll", "AAAA"}, {c.package, "paket"}});
    if (std::string(c.info) != "version.inf") std::filesystem::rename(update_ + "version.inf", update_ + c.info);
    writeFile(update_ + "XQNachrichten.inf", "[XQ]\r\nID=4\r\n");
    starts_.clear();
    {
      BoxScript script;
      script.reply(BOXREPLYOKAY);
      EXPECT_EQ(runStep(Sequence::Merovista, c.step), StepOutcome::Continue) << c.version;
      EXPECT_EQ(boxes(script), std::vector<std::string>{c.box}) << c.version;
    }
    EXPECT_TRUE(starts_.empty()) << c.version;
    EXPECT_EQ(updateFiles(), std::vector<std::string>{"XQNachrichten.inf"}) << c.version;
    BoxScript again;
    EXPECT_EQ(runStep(Sequence::Merovista, c.step), StepOutcome::Continue) << c.version;
    EXPECT_TRUE(boxes(again).empty()) << c.version;
  }
}

// A download that the user cancels during the slow transfer, program or forms, with the button, Escape
// or the close box: the question comes, the transfer stops, the update folder holds no set and the next
// start installs nothing and says nothing.
TEST_F(UpdateChecksTest, ADownloadCancelledDuringTheTransferIsNotInstalled) {
  // Each command is combined with three ways to cancel, which makes six complete downloads, each
  // with its own folder content and transfer.
  struct Case {
    const char* command;
    const char* folder;
    const char* package;
    const char* version;
    const char* minimum;
  };
  const Case cases[] = {
      {"INETUPDATE", "merovista9", "mrvupdate.exe", "9.2.007", "9.0.000"},
      {"INETUPDATEFORMULARE", "zformulare9", "mrvformulareupdate.exe", "3.0.010", "3.0.000"},
  };
  enum class How { Button, Escape, CloseBox };
  for (const Case& c : cases) {
    for (How how : {How::Button, How::Escape, How::CloseBox}) {
      const std::string what = std::string(c.command) + (how == How::Button ? " button" : how == How::Escape ? " Escape" : " close box");
      std::filesystem::remove_all(update_);
      std::filesystem::create_directories(update_);
      writeFile(update_ + "XQNachrichten.inf", "[XQ]\r\nID=4\r\n");
      // The package comes first and whole; the file after it comes slowly, and the cancel falls into it.
      mv::testing::writeSignedUpdate(served(c.folder), key_, mv::testing::versionInf(c.version, c.minimum),
                                     {{c.package, "paket"}, {"gross.dll", std::string(20000, 'g')}});
      server_.rule(std::string("/updates/") + c.folder + "/gross.dll", "slow 0.2");
      // Declared outside the block because they are filled while wizard and script exist but
      // checked after both are gone.
      std::vector<std::string> protocol;
      std::vector<ShownRecord> shown;
      {
        BoxScript script;
        // The replies follow the order of the windows: No to the backup, then the wizard, and last
        // the Yes to the question that opens while the wizard is still running.
        script.reply(BOXREPLYNO).dialog([&](DIALOGWINDOW& d) {
          auto& w = dynamic_cast<DLGINETUPDATE&>(d);
          click(w.oDCPSHNEXT());  // step 1: the description and the list
          // The cancel once the slow file has begun to arrive, however long the package took.
          auto* poll = new QTimer(w.widget());
          // The slow file's body arrives in a temporary file of ours beside it.
          QObject::connect(poll, &QTimer::timeout, [&w, poll, how, folder = update_] {
            // Looks for the temporary file of gross.dll in the update folder. While there is none
            // the function returns and the timer tries again, so the cancel does not depend on a
            // fixed waiting time.
            bool arriving = false;
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
              arriving = arriving || e.path().filename().string().starts_with(std::string(platform::kTempPrefix) + "gross.dll.");
            if (!arriving) return;
            // Stopped before the cancel, because the question runs its own event loop; a timer
            // still ticking there would cancel a second time.
            poll->stop();
            // The button is clicked at once, whereas Escape and closing are queued and take effect
            // when the event loop handles them. Qt takes ownership of the posted key event and
            // deletes it.
            if (how == How::Button) click(w.oDCPSHCANCEL());
            else if (how == How::Escape)
              QApplication::postEvent(w.dialog(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else QMetaObject::invokeMethod(w.dialog(), "close", Qt::QueuedConnection);
          });
          // Must be running before the next click, which starts the transfer and comes back after
          // it has ended.
          poll->start(20);
          click(w.oDCPSHNEXT());  // step 2: the transfer, cancelled half way
          // Copied while the wizard still exists; the handler's reference to it is not valid after
          // the dialog has closed.
          protocol = w.protocol();
        });
        script.reply(BOXREPLYYES);  // "Möchten Sie die Übertragung der Dateien jetzt wirklich abbrechen ?"
        EXPECT_EQ(shell_.dispatch(c.command), DispatchResult::Command) << what;
        shown = script.shown();
      }
      // Backup question, wizard and cancel question, in this order. The test stops here on any
      // other number, since shown[2] is read next.
      ASSERT_EQ(shown.size(), 3u) << what;
      EXPECT_EQ(shown[2].caption, "Frage") << what;
      EXPECT_EQ(shown[2].text, "Möchten Sie die Übertragung der Dateien jetzt wirklich abbrechen ?") << what;
      ASSERT_FALSE(protocol.empty()) << what;
      EXPECT_EQ(protocol.back(), "Transfer wurde abgebrochen.") << what;
      // Nothing of the set stays, the news file does.
      EXPECT_EQ(updateFiles(), std::vector<std::string>{"XQNachrichten.inf"}) << what;
      // The next start.
      starts_.clear();
      BoxScript script;
      // Both steps are run for both commands, so a leftover that the other kind of update would
      // pick up is noticed as well.
      EXPECT_EQ(runStep(Sequence::Merovista, "PROGRAMMUPDATE"), StepOutcome::Continue) << what;
      EXPECT_EQ(runStep(Sequence::Merovista, "FORMULARUPDATE"), StepOutcome::Continue) << what;
      EXPECT_TRUE(boxes(script).empty()) << what;
      EXPECT_TRUE(starts_.empty()) << what;
      // Takes the slow delivery back for this path; the next round sets it again for its own
      // folder.
      server_.rule(std::string("/updates/") + c.folder + "/gross.dll", "");
    }
  }
}

}  // namespace
}  // namespace mv::testing
