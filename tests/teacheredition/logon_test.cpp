// Log-on, log-off and start-up checks of the teacher edition: "UserZahl", the deciphering at log-on
// and the enciphering at log-off under keys from the log-in password (no key part on the stick, no
// opening under another password), the backup question, the service exit, the first start, the
// information dialog and the USB hint, also as the start-up and close steps run them.
#include <QCheckBox>

#include <filesystem>
#include <string>

#include "platform/gui/dialog_broker.h"
#include "teacher_fixture.h"
#include "teacheredition/dlginfo.h"
#include "teacheredition/registration.h"
#include "tests/core/shell_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

// Compared character for character with the box shown at log-off, so the CR LF pair and the
// punctuation belong to the expected text.
const char* const kBackupQuestion = "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!";

// Shared by the tests below: one shell, handed to log-off, the info check and the start-up steps.
// It is a member, so it is built together with the fixture object, before any SetUp() body runs.
class TeacherLogon : public TeacherTest {
 protected:
  // Log-off without the backup question.
  void logOff() {
    // "Sicherung" = 1 suppresses the backup question, so no reply has to be queued. A failing
    // ASSERT here leaves this helper alone; the calling test goes on after it.
    ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Sicherung", 1));
    BoxScript quiet;
    ABMELDUNG_TSR(&shell_);
  }
  WINSHELL shell_{ShellMode::Teacher};
};

TEST_F(TeacherLogon, LogOffEnciphersAndLogOnDeciphersToTheSameBytes) {
  // A second table with a memo file but no index of its own: its enciphered form is expected as
  // XQA and FPX, without an SDX. The copies are made before the snapshot below, so the round trip
  // has to restore them too.
  fs::copy_file(data_ + "Verbal.dbf", data_ + "Verbal_Original.dbf");
  fs::copy_file(data_ + "Verbal.fpt", data_ + "Verbal_Original.fpt");
  const auto plain = filesIn(data_, true);
  logOff();
  // The default -1 tells a missing entry from a written 0. Log-off must leave 0 and the following
  // log-on 1.
  EXPECT_EQ(iniInt(teacherIni(), "Benutzer", "UserZahl", -1), 0);
  const auto enciphered = filesIn(data_, true);
  // Enciphering renames by kind: DBF becomes XQA, FPT becomes FPX, and the index is kept as SDX.
  // Names are compared in upper case, whatever their case on disk.
  for (const char* f : {"SCHUELER.XQA", "SCHUELER.SDX", "VERBAL.XQA", "VERBAL.FPX", "VERBAL.SDX", "VERBAL_ORIGINAL.XQA",
                        "VERBAL_ORIGINAL.FPX"})
    EXPECT_TRUE(enciphered.count(f)) << f;
  // The plain names must be gone, which shows that the tables were replaced and not merely copied
  // in enciphered form beside the originals.
  for (const char* f : {"SCHUELER.DBF", "VERBAL.DBF", "VERBAL.FPT", "VERBAL_ORIGINAL.DBF"}) EXPECT_FALSE(enciphered.count(f)) << f;
  // The search starts at the edition's folder and not at the data folder, so a plain working copy
  // left elsewhere below it would fail the test as well.
  EXPECT_TRUE(filesHolding(folder_.path(), "Quast").empty()) << "no pupil's name at rest";
  EXPECT_TRUE(filesHolding(folder_.path(), "sorgfältig").empty());
  EXPECT_EQ(enciphered.at("KLASSEN.DBF"), plain.at("KLASSEN.DBF")) << "other tables stay plain";
  // the next run: a new program, the same password
  forgetAtRestKeys();
  BoxScript script;
  EXPECT_TRUE(ANMELDUNG_TSR());
  EXPECT_EQ(iniInt(teacherIni(), "Benutzer", "UserZahl"), 1);
  // Compares the whole map of names and bytes, so a leftover XQA or SDX file fails the test just
  // as a changed table would.
  EXPECT_EQ(filesIn(data_, true), plain);
}

TEST_F(TeacherLogon, TheDataAtRestDoNotOpenUnderAnotherPasswordAndTheStickHoldsNoKeyPart) {
  logOff();
  const auto enciphered = filesIn(data_, true);
  // the installation holds no key settings at all: the keys came from the password alone
  EXPECT_TRUE(installationSettings().keyText.empty());
  // Kept in a variable because the test overwrites the entry further down and needs the exact
  // value back: with another salt the same password would not give the same keys.
  const std::string salt = iniString(teacherIni(), "Datenschutz", "Salz");
  EXPECT_EQ(salt.size(), 32u);
  // Each candidate is padded to ten characters, the form in which the right password is set later
  // on: "Geheim1" becomes "Geheim1" plus three blanks. The keys are forgotten first, otherwise
  // those still in memory from the log-off could open the data.
  for (const std::string& password : {std::string("Geheim13"), std::string("geheim12"), std::string("Geheim1")}) {
    forgetAtRestKeys();
    SETGLOBAL(key::CWP, platform::PADR(password, 10));
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_FALSE(ANMELDUNG_TSR()) << password;
    const std::string text = script.shown()[0].text.toStdString();
    EXPECT_TRUE(text.starts_with("Die Daten können nicht entschlüsselt werden:")) << text;
    EXPECT_NE(text.find("Das Programm wird beendet."), std::string::npos);
    // A refused log-on must not touch a byte. Every pass therefore starts from the same enciphered
    // files, and the right password can still open them at the end.
    EXPECT_EQ(filesIn(data_, true), enciphered) << password;
  }
  // a damaged salt is never replaced: the data could not be read any more
  ASSERT_TRUE(iniWriteString(teacherIni(), "Datenschutz", "Salz", "xyz"));
  // With the right password back in place, the damaged salt is the one remaining reason for the
  // log-on to fail.
  SETGLOBAL(key::CWP, platform::PADR(kTeacherPassword, 10));
  forgetAtRestKeys();
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_FALSE(ANMELDUNG_TSR());
    EXPECT_NE(script.shown()[0].text.toStdString().find("[Datenschutz] \"Salz\""), std::string::npos);
  }
  EXPECT_EQ(iniString(teacherIni(), "Datenschutz", "Salz"), "xyz");
  // Putting the old salt back must be enough to log on, which also shows that the failed attempts
  // above did the data no harm.
  ASSERT_TRUE(iniWriteString(teacherIni(), "Datenschutz", "Salz", salt));
  BoxScript script;
  EXPECT_TRUE(ANMELDUNG_TSR());
  // no file of the edition's folder holds the keys (their hex form) or the password
  auto keys = teacherAtRestKeys();
  ASSERT_TRUE(keys);
  // Searched after a successful log-on, when the keys are in use: neither they nor the password
  // may have been written to the ini file or any other file of the folder.
  EXPECT_TRUE(filesHolding(folder_.path(), keys.value().fileKey()).empty());
  EXPECT_TRUE(filesHolding(folder_.path(), keys.value().memoKey()).empty());
  EXPECT_TRUE(filesHolding(folder_.path(), kTeacherPassword).empty());
}

TEST_F(TeacherLogon, TheBackupQuestionFollowsTheSetting) {
  // The missing entry has to be the first case, because the loop writes the entry but does not
  // remove it. Missing and "0" both ask; "1" and "2" both keep quiet.
  struct Case {
    const char* sicherung;  // nullptr: missing
    bool asked;
  } cases[] = {{nullptr, true}, {"0", true}, {"1", false}, {"2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sicherung ? c.sicherung : "fehlt");
    // Each pass ends with enciphered data, so the next one has to decipher before it can log off
    // again. On the first pass the tables are still plain.
    ZU(kDecipher);
    if (c.sicherung) {
      ASSERT_TRUE(iniWriteString(teacherIni(), "Setup", "Sicherung", c.sicherung));
    }
    BoxScript script;
    // A reply is queued just for the cases that ask. The count checked after the log-off then
    // catches a missing question as well as an unexpected one.
    if (c.asked) script.reply(gui::BOXREPLYNO);
    ABMELDUNG_TSR(&shell_);
    ASSERT_EQ(script.shown().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(script.shown()[0].text.toStdString(), kBackupQuestion);
      EXPECT_EQ(script.shown()[0].caption, "Abfrage");
      EXPECT_EQ(script.shown()[0].icon, gui::BoxIcon::Question);
    }
    // Holds for all four cases: declining the backup, or not being asked, does not skip the
    // enciphering.
    EXPECT_TRUE(dataEnciphered(data_));
  }
}

TEST_F(TeacherLogon, YesToTheQuestionBacksUpBeforeTheEnciphering) {
  BoxScript script;
  script.reply(gui::BOXREPLYYES);
  // Yes leads into the backup, whose first dialog is ended here without a drive. The log-off must
  // still go on to encipher the data.
  script.dialog([](gui::DIALOGWINDOW& d) { d.ENDDIALOG(2); });  // the drive chooser, cancelled
  ABMELDUNG_TSR(&shell_);
  EXPECT_TRUE(globalLogic(key::ISBACKUP)) << "BACKUP_TSR ran";
  EXPECT_TRUE(dataEnciphered(data_));
}

TEST_F(TeacherLogon, TheServiceExitLeavesTheDataPlainAndTheNextLogOnDeciphersNothing) {
  // With this flag set, log-off skips the enciphering. The following log-on then meets plain
  // tables and must accept them unchanged instead of trying to decipher them.
  SETGLOBAL(key::GLUPDATERAUS, true);
  const auto plain = filesIn(data_, true);
  logOff();
  EXPECT_EQ(filesIn(data_, true), plain);
  BoxScript script;
  EXPECT_TRUE(ANMELDUNG_TSR());
  EXPECT_EQ(filesIn(data_, true), plain);
}

TEST_F(TeacherLogon, AFailedEncipheringIsToldAndTheProgramStillEnds) {
  // The backup question is switched off so that the single queued reply goes to the error box.
  ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Sicherung", 1));
  // Without a password no keys can be derived, which makes the enciphering fail. ABMELDUNG_TSR
  // must report this and return, with the pupil table still there under its plain name.
  SETGLOBAL(key::CWP, std::string());
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  ABMELDUNG_TSR(&shell_);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.toStdString().starts_with("Die Daten konnten nicht verschlüsselt werden:"));
  EXPECT_FALSE(dataEnciphered(data_));
  EXPECT_TRUE(fs::exists(data_ + "Schueler.dbf"));
}

TEST_F(TeacherLogon, CheckNeustartCountsTheUndeletedPupils) {
  EXPECT_EQ(CHECKNEUSTART_TSR(), 2);
  // Table and index go together, as in a folder that has had no pupils yet. A missing table has to
  // count as 0 pupils and not as an error.
  fs::remove(data_ + "Schueler.dbf");
  fs::remove(data_ + "Schueler.cdx");
  EXPECT_EQ(CHECKNEUSTART_TSR(), 0);
}

TEST_F(TeacherLogon, TheFirstStartReadsThePackageAndOpensTheEntry) {
  fs::remove(data_ + "Schueler.dbf");
  fs::remove(data_ + "Schueler.cdx");
  {
    // An empty function stands for no package reading at all. The second file check then creates
    // an empty pupil table, and the first-start step, finding no pupils and no way to read any,
    // stays silent.
    setClassPackageImport({});  // without a package reading the first start has nothing to tell
    BoxScript script;
    // provided() returns a pointer that is null for an unregistered step, so it is checked before
    // the call below dereferences it.
    ASSERT_NE(StepRegistry::instance().provided("FILECHECK_TSR_2"), nullptr);
    StepContext context{nullptr, &shell_, platform::Usual()};
    (*StepRegistry::instance().provided("FILECHECK_TSR_2"))(context);
    EXPECT_TRUE(fs::exists(data_ + "Schueler.dbf")) << "the check ran again without a pupil table";
    (*StepRegistry::instance().provided("NEUSTART_TSR"))(context);
    EXPECT_TRUE(script.shown().empty());
  }
  int imports = 0;
  // Plays the package reading by adding one pupil to the empty table made above. The count goes
  // from 0 to 1, and that lets the step show its message and open the entry. ASSERT works inside
  // the lambda because it returns void; a failure leaves just the lambda.
  setClassPackageImport([&](WINSHELL&, bool first) {
    ++imports;
    EXPECT_TRUE(first);
    platform::DBSERVER pupils(data_ + "Schueler.dbf", false);
    ASSERT_TRUE(pupils.APPEND());
    ASSERT_TRUE(pupils.FIELDPUT("ZUNAME_S", platform::Usual(std::string("Neu"))));
    pupils.CLOSE();
  });
  int entries = 0;  // the report-card entry, a stand-in here
  // Registered under the command name that the step dispatches, so the counter shows that the
  // entry was opened exactly once.
  CommandRegistry::instance().registerCommand("ZEUGNIS", [&](WINSHELL&, const platform::Usual&) {
    ++entries;
    return platform::Usual();
  });
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  StepContext context{nullptr, &shell_, platform::Usual()};
  (*StepRegistry::instance().provided("NEUSTART_TSR"))(context);
  EXPECT_EQ(imports, 1);
  EXPECT_EQ(entries, 1);
  ASSERT_GE(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(), "Sie können nun mit der Noteneingabe beginnen.");
  EXPECT_EQ(script.shown()[0].caption, "Info");
}

// As registered, the first start without pupils offers the class package's reading: its question,
// answered No, reads nothing.
TEST_F(TeacherLogon, AsRegisteredTheFirstStartOffersThePackage) {
  registerTeacherEditionCommands();
  fs::remove(data_ + "Schueler.dbf");
  fs::remove(data_ + "Schueler.cdx");
  BoxScript script;
  script.reply(gui::BOXREPLYNO);
  StepContext context{nullptr, &shell_, platform::Usual()};
  (*StepRegistry::instance().provided("NEUSTART_TSR"))(context);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_TRUE(script.shown()[0].text.toStdString().starts_with("Tessaron hat festgestellt, dass noch keine Schülerdaten"));
  EXPECT_EQ(script.shown()[0].caption, "Abfrage");
  // The file check is not run in this test, so the table removed above stays missing unless the
  // reading itself creates it; after No it must not.
  EXPECT_FALSE(fs::exists(data_ + "Schueler.dbf"));
}

class InfoDialog : public TeacherLogon {
 protected:
  // This setting lives in the program folder's ini file, not in the one teacherIni() names.
  std::string infoIni() const { return prog_ + "Tessaron.ini"; }
};

TEST_F(InfoDialog, TickAndAnswerAsATable) {
  // The tick is stored just when a button ends the dialog: ticked with Ja or Nein writes 1, ticked
  // but closed by the frame writes nothing. The page opens on Ja, whether ticked or not.
  struct Case {
    const char* button;  // nullptr: closed by its frame
    bool ticked;
    int infoAnzeige;  // afterwards; -1 not written
    bool opened;
  } cases[] = {{"PSHNEIN", true, 1, false}, {"PSHNEIN", false, -1, false}, {"PSHJA", true, 1, true},
               {"PSHJA", false, -1, true},  {nullptr, true, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button ? c.button : "Rahmen") + (c.ticked ? " angekreuzt" : ""));
    // Every case starts without the entry. A 1 left by the case before would keep the dialog from
    // showing at all.
    fs::remove(infoIni());
    std::vector<std::string> opened;
    // Records the address instead of starting a browser.
    setWebPageOpener([&](const std::string& page) { opened.push_back(page); });
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) {
      auto* info = dynamic_cast<DLGINFO*>(&d);
      ASSERT_NE(info, nullptr);
      info->CHKANZEIGE().CHECKED(c.ticked);
      if (c.button)
        dynamic_cast<gui::PUSHBUTTON*>(d.controlByName(c.button))->CLICK();
      else
        d.CLOSE();
    });
    // A stored tick brings a second box that needs an answer; the other cases must get by without
    // one.
    if (c.infoAnzeige == 1 && c.button) script.reply(gui::BOXREPLYOKAY);
    CHECKINFO(shell_);
    EXPECT_EQ(iniInt(infoIni(), "System", "InfoAnzeige", -1), c.infoAnzeige);
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{"https://www.merovista.de/tessaron/infos"} : std::vector<std::string>{});
    if (c.infoAnzeige == 1) {
      // The dialog itself counts as the first item shown, so the notice stands at index 1.
      ASSERT_EQ(script.shown().size(), 2u);
      EXPECT_TRUE(script.shown()[1].text.toStdString().starts_with("Sie haben die Anzeige dieser Info ausgeschaltet"));
      EXPECT_EQ(script.shown()[1].caption, "Hinweis");
    }
  }
  // switched off: nothing shows
  ASSERT_TRUE(iniWriteInt(infoIni(), "System", "InfoAnzeige", 1));
  BoxScript script;
  CHECKINFO(shell_);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(InfoDialog, TheAddressIsAnInstallationSettingAndTheDialogIsAsDeclared) {
  // Set before the dialog is built, because the address becomes part of its second text. The same
  // setting must also decide which page Ja opens, checked at the end.
  ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", "TessaronInfoseite", "https://schule.example/tsr"));
  // Built directly and not shown, so that its controls can be inspected without a script to answer
  // it.
  DLGINFO dialog(&shell_);
  EXPECT_EQ(dialog.CAPTION().toStdString(), "Infos zu Tessaron");
  struct Row {
    int id;
    const char* name;
    const char* text;
  } rows[] = {{100, "FIXEDTEXT1", "Im Internet finden Sie Antworten auf die häufigsten Fragen und viele Tipps zu Tessaron."},
              {101, "FIXEDTEXT2", "Diese Infos können Sie jederzeit im Internet unter https://schule.example/tsr abrufen."},
              {102, "FIXEDTEXT3", "Sollen diese Infos jetzt angezeigt werden?"},
              {103, "CHKANZEIGE", "Diese Meldung nicht mehr zeigen"},
              {104, "PSHJA", "Ja"},
              {105, "PSHNEIN", "Nein"},
              {106, "FIXEDTEXT4", "(Internetzugang erforderlich!)"}};
  for (const Row& r : rows) {
    gui::CONTROL* c = dialog.controlByName(r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->ID(), r.id);
    EXPECT_EQ(c->CAPTION().toStdString(), r.text);
  }
  EXPECT_EQ(dialog.DEFAULTBUTTON(), nullptr) << "neither button is the default";
  const QFont first = dialog.FIXEDTEXT1().widget()->font();
  EXPECT_EQ(first.pointSize(), 10);
  EXPECT_TRUE(dialog.FIXEDTEXT4().widget()->font().italic());
  EXPECT_EQ(dialog.FIXEDTEXT1().widget()->palette().color(dialog.FIXEDTEXT1().widget()->backgroundRole()),
            QColor(255, 255, 168));
  std::vector<std::string> opened;
  setWebPageOpener([&](const std::string& page) { opened.push_back(page); });
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    // The picture has to be taken before the click, while the dialog is still open.
    EXPECT_TRUE(saveScreenshot(d.widget(), "teacheredition_dlginfo"));
    dynamic_cast<gui::PUSHBUTTON*>(d.controlByName("PSHJA"))->CLICK();
  });
  CHECKINFO(shell_);
  EXPECT_EQ(opened, std::vector<std::string>{"https://schule.example/tsr"});
}

TEST_F(TeacherLogon, TheUsbHintDependsOnTheEditionsDrive) {
  const std::string hint =
      "Falls Sie TESSARON von einem USB-Stick aus einsetzen:\r\n\r\nZiehen Sie den Stick nicht einfach ab, sondern melden ihn\r\n"
      "ordnungsgemäß vom System ab.\r\n\r\nSie vermeiden dadurch Datenverlust!";
  {
    // Each part has its own block so that its script ends before the next one begins.
    BoxScript script;  // the program folder lies on no drive of its own: drive C
    USBHINWEIS();
    EXPECT_TRUE(script.shown().empty());
    EXPECT_EQ(programDrive(), "C");
  }
  {
    // Maps the edition's folder to a drive letter other than C, which is what brings up the hint.
    // The fixed mount table keeps the test independent of the machine's own mounts.
    platform::setDriveRoot('F', folder_.path());  // the edition's folder on drive F
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    EXPECT_EQ(programDrive(), "F");
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    USBHINWEIS();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), hint);
    EXPECT_EQ(script.shown()[0].caption, "Bitte beachten!");
    platform::setDriveRoot('F', {});
  }
  // Replaces the way the drive is found: with C reported, the hint must stay away again.
  setProgramDriveSource([] { return std::string("C"); });
  BoxScript script;
  USBHINWEIS();
  EXPECT_TRUE(script.shown().empty());
}

// The steps as the start-up and close sequences run them, through the real registration.
TEST_F(TeacherLogon, TheStepsOfTheSequencesAreProvided) {
  // The sequences find their steps by these names, so a misspelt or forgotten registration shows
  // up here as a null pointer.
  for (const char* step : {"ANMELDUNG_TSR", "FILECHECK_TSR", "REORGANISATIONSTART_TSR", "FILECHECK_TSR_2", "NEUSTART_TSR",
                           "CHECKINFO", "ABMELDUNG_TSR", "USBHINWEIS"})
    EXPECT_NE(StepRegistry::instance().provided(step), nullptr) << step;
  const auto plain = filesIn(data_, true);
  ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Sicherung", 1));
  StepContext context{nullptr, &shell_, platform::Usual()};
  {
    BoxScript script;
    // Continue lets the sequence go on to its next step; the step must return it after doing the
    // real log-off work.
    EXPECT_EQ((*StepRegistry::instance().provided("ABMELDUNG_TSR"))(context), StepOutcome::Continue);
  }
  EXPECT_TRUE(dataEnciphered(data_));
  forgetAtRestKeys();
  BoxScript script;
  EXPECT_EQ((*StepRegistry::instance().provided("ANMELDUNG_TSR"))(context), StepOutcome::Continue);
  // With the keys forgotten in between, the log-on step has to derive them anew, as after a
  // program start, and give back the same bytes.
  EXPECT_EQ(filesIn(data_, true), plain);
}

}  // namespace
}  // namespace mv::testing
