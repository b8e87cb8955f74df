// Reading teacher entries at the school through the program's registration: return sets made by our
// table engine in the layout the teacher edition writes (its pupil table, its text table with the
// class id) and sealed with the transfer cipher on drive E; the grades and texts of one class and of
// several, what is kept, the hostile sets, a second workstation holding a record, runs killed at
// each step and finished at the next start, and the teacher's import choice.
#include <signal.h>
#include <sodium.h>
#include <unistd.h>

#include <QLineEdit>
#include <QListWidget>
#include <thread>

#include "core/settings/installation.h"
#include "core/startup/sequencer.h"
#include "exchange/dlgeinlesenstart.h"
#include "exchange/dlgklasseimport.h"
#include "exchange/dlgnotenimport.h"
#include "exchange/dlgtransferpasswort.h"
#include "exchange/staged_import.h"
#include "exchange/teacher_entries.h"
#include "exchange/transfer_cipher.h"
#include "exchange_fixture.h"
#include "data/school_files.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/runtime/codepage.h"
#include "tests/support/child_process.h"
#include "tests/support/kill_trials.h"
#include "tests/exchange/entries_kill.h"
#include "tests/support/outside_tool.h"
#include "tests/support/typing.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// Used for sealing and for typing unless a test gives another, so a set can be opened by default.
constexpr const char* kEntriesPassword = "Klasse5a";
// The explanation is compared word for word, line breaks included. run() takes this text as the
// expected first box unless a test passes another one.
constexpr const char* kGradesQuestion =
    "Über diesen Menüpunkt können Sie die Noten einer Klasse,welche in TESSARON 9 erfasst wurden, einlesen, damit..."
    "\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen Notenkarteikarte in "
    "MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene Noten-Eingaben der "
    "einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!\r\n\r\nDie Texte werden in "
    "MEROVISTA beibehalten.\r\n\r\nWollen Sie Noten einlesen?";
// The counterpart for the texts: it promises that the grades stay, which the text tests check
// against the pupil table.
constexpr const char* kTextsQuestion =
    "Über diesen Menüpunkt können Sie Texte einer Klasse (verbale Beurteilungen, etc.), welche in TESSARON 9 (oder "
    "höher) erfasst wurden, in MEROVISTA einlesen.\r\n\r\nBITTE BEACHTEN: \r\nBereits vorhandene Text-Eingaben der "
    "einzulesenden Klasse in MEROVISTA werden durch die Texte aus TESSARON überschrieben!\r\n\r\nDie Noten werden in "
    "MEROVISTA beibehalten.\r\n\r\nWollen Sie die Texte einlesen?";
// The whole message for a refused password while tries are left. After the third try the name of
// the first file and kNothing are added.
constexpr const char* kWrong = "Die Daten können mit diesem Passwort nicht gelesen werden.";
constexpr const char* kNothing = "\r\nEs wurde nichts eingelesen.";
// A fixed stamp makes the file names predictable. The report and the kept return set carry it as
// it stands; the dated copy of the texts writes the same moment as 20_07_2026__10_15_30.
constexpr const char* kEntriesStamp = "20260720_10_15_30";

// One pupil and one text of a return set.
struct SetPupil {
  // The class is the one the teacher edition recorded, which may differ from the pupil's class at
  // school; several tests rely on that difference.
  std::string barcode;
  int64_t classId;
  std::string surname, note01;
};
struct SetText {
  std::string barcode;
  int64_t subject;
  std::string text;
  // Texts belong to class 5a unless a test says otherwise.
  int64_t classId = 100;
};

// A test builds a plain set in plain_, seals it into set_ on the stick, queues the answers in a
// BoxScript and starts the command with run(). The results are then read from the school's tables,
// never from the program's memory.
class TeacherEntries : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    registerUsersCommands();
    // Sealing and opening derive the key with libsodium's interactive limits during the tests. The
    // worker of the killed runs is a process of its own and has to set the same cost again.
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    setStagedImportStampForTesting(kEntriesStamp);
    // The set lies two folders deep because drives other than A are searched there and not in
    // their root.
    stick_ = folder_.path() / "stick";
    set_ = stick_ / "XQ-Export" / "TessaronTransfer";
    fs::create_directories(set_);
    plain_ = folder_.withSep() + "rueckgabe/";
    fs::create_directories(plain_);
    platform::setDriveRoot('E', stick_);
    // A fixed mount table with just the root file system keeps the list of drives independent of
    // the machine that runs the tests.
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    // A pupil added at school since the package was built, and the subject names of the texts.
    {
      // Pupil 1003 is in class 5a but in none of the sets, and has grade 5. Grades that are still
      // 5 afterwards show that a pupil missing from the set is left alone.
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      ASSERT_TRUE(s.APPEND());
      s.BARCODE("1003");
      s.ID_KLASSE(100);
      s.ZUNAME_S("Neu");
      s.VORNAME_S("Vor1003");
      ASSERT_TRUE(s.FIELDPUT("NOTE01", Usual("5")));
      s.CLOSE();
    }
    // The two kinds of text used in the sets; the messages list them by these names.
    writeCanon({{1, "Verbale Beurteilung"}, {2, "Arbeitsverhalten"}});
  }
  void TearDown() override {
    // Hooks, stamp, drive, mount table and cost are settings of the whole process, so each goes
    // back to its empty value before the next test.
    setStagedImportHookForTesting({});
    setStagedImportStampForTesting("");
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    setTransferCostForTesting(std::nullopt);
    ExchangeTest::TearDown();
  }

  // The plain return set in plain_: the pupil table in the school's layout (changed by alterPupils),
  // the text table in the school's layout with the class id, as the teacher edition writes them.
  void writePlainSet(const std::vector<SetPupil>& pupils, const std::vector<SetText>& texts,
                     const std::function<void(platform::DbStruct&)>& alterPupils = {}) {
    // Files of an earlier set are removed first, because some tests build more than one set in the
    // same folder.
    for (const char* f : {"Schueler_Trans.dbf", "Verbal_Trans.dbf", "Verbal_Trans.fpt"}) fs::remove(plain_ + f);
    platform::DbStruct pupilFields, textFields;
    {
      // The layouts are read from the school's own tables, so the sets follow the fixture when its
      // fields change.
      DBSERVER s(data("Schueler.dbf"), true, true);
      pupilFields = s.DBSTRUCT();
      DBSERVER v(data("Verbal.dbf"), true, true);
      textFields = v.DBSTRUCT();
    }
    // Changes the pupil layout only, after it has been read and before the table exists, so a test
    // can shorten or drop a field.
    if (alterPupils) alterPupils(pupilFields);
    // Appended as the last field, so the fields before it keep their places. The test with the
    // broken memo pointer counts on BARCODE, ID_FACH and INHALT coming first.
    textFields.push_back({"ID_KLASSE", 'N', 8, 0, ""});
    std::vector<std::map<std::string, Usual>> rows;
    // NOTE02 gets "T" for every pupil of the set, so a test can tell whether fields besides NOTE01
    // were taken over.
    for (const SetPupil& p : pupils) {
      std::map<std::string, Usual> r = {{"BARCODE", Usual(p.barcode)}, {"ZUNAME_S", Usual(p.surname)},
                                        {"VORNAME_S", Usual("Vor" + p.barcode)}, {"NOTE01", Usual(p.note01)},
                                        {"NOTE02", Usual(std::string("T"))}};
      // The value is set only if the layout still has the field, because the test without
      // ID_KLASSE removes it.
      if (std::any_of(pupilFields.begin(), pupilFields.end(), [](const auto& f) { return f.name == "ID_KLASSE"; }))
        r["ID_KLASSE"] = Usual(p.classId);
      rows.push_back(r);
    }
    makeTable(plain_ + "Schueler_Trans.dbf", pupilFields, rows);
    rows.clear();
    for (const SetText& t : texts)
      rows.push_back({{"BARCODE", Usual(t.barcode)}, {"ID_FACH", Usual(t.subject)}, {"INHALT", Usual(t.text)},
                      {"ID_KLASSE", Usual(t.classId)}});
    makeTable(plain_ + "Verbal_Trans.dbf", textFields, rows);
  }
  // The plain set sealed under password and put on the stick under the names the teacher edition writes.
  void sealSet(const std::string& password = kEntriesPassword) {
    // Each row names the plain file, its kind for the cipher, the sealed file in plain_ and its
    // name on the stick. Both tables become EX1 files and the memo file becomes EX3; the
    // extensions are in lower case on the stick.
    for (const auto& [plain, ext, sealed, onStick] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
             {"Schueler_Trans.dbf", ".DBF", "Schueler_Trans.EX1", "Schueler_Trans.ex1"},
             {"Verbal_Trans.dbf", ".DBF", "Verbal_Trans.EX1", "Verbal_Trans.ex1"},
             {"Verbal_Trans.fpt", ".FPT", "Verbal_Trans.EX3", "Verbal_Trans.ex3"}}) {
      ASSERT_TRUE(ZUMACH_BACKUP_TSR(plain, 1, ext, password, plain_)) << plain;
      // copy_file throws when its target exists, so a set already on the stick has to go first.
      fs::remove(set_ / onStick);
      fs::copy_file(plain_ + sealed, set_ / onStick);
    }
  }
  void deliver(const std::vector<SetPupil>& pupils, const std::vector<SetText>& texts) {
    writePlainSet(pupils, texts);
    sealSet();
  }

  // The question answered Yes, drive E chosen, the password typed (tries: one entry per dialog, "" cancels).
  static void startScript(BoxScript& script, const std::vector<std::string>& tries = {kEntriesPassword},
                          const char* drive = "E:\\") {
    // The order is that of the program: explanation, choice of the drive, password. The box
    // replies a test adds afterwards belong to what follows the password.
    script.reply(gui::BOXREPLYYES);
    script.dialog([drive](gui::DIALOGWINDOW& d) {
      auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
      ASSERT_NE(chooser, nullptr);
      const int e = chooser->LSTDRIVES().FINDITEM(drive);
      // Positions in the list start at 1, so a result of 0 means that the drive is not offered.
      ASSERT_GT(e, 0);
      chooser->LSTDRIVES().SELECTITEM(e);
      chooser->oDCPSHOK().CLICK();
    });
    // The password is captured by value: the handler runs later, during run(), when the vector
    // passed as an argument may be gone.
    for (const std::string& password : tries) script.dialog([password](gui::DIALOGWINDOW& d) { typePassword(d, password); });
  }
  static void typePassword(gui::DIALOGWINDOW& d, const std::string& password) {
    auto* dialog = dynamic_cast<DLGTRANSFERPASSWORT*>(&d);
    ASSERT_NE(dialog, nullptr);
    // An empty entry stands for the user who cancels, since an empty password could not be
    // confirmed.
    if (password.empty()) {
      dialog->oDCPSHCANCEL().CLICK();
      return;
    }
    // Typed into the field and not set directly, so the dialog's own rule enables "&OK".
    typeInto(dialog->SLEPASSWORT(), password);
    dialog->oDCPSHOK().CLICK();
  }

  // Runs a command through the registration; the texts of the boxes after the explanation question.
  std::vector<std::string> run(const char* command, const char* question = kGradesQuestion) {
    // A new shell for each command. The test must have set boxes_ to its script before, because
    // the texts shown are read from there.
    WINSHELL shell(ShellMode::Admin);
    EXPECT_EQ(shell.dispatch(command), DispatchResult::Command);
    std::vector<std::string> shown = boxes_ ? texts(*boxes_) : std::vector<std::string>{};
    EXPECT_FALSE(shown.empty());
    if (!shown.empty()) {
      // The explanation is checked here once for all tests and then removed, so they list just the
      // boxes that depend on their set.
      EXPECT_EQ(shown[0], question);
      shown.erase(shown.begin());
    }
    return shown;
  }

  // The names in the data folder (staging folders would show here).
  std::set<std::string> dataNames() const {
    // A set of names, so two states of the folder can be compared as a whole.
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(data_)) out.insert(e.path().filename().string());
    return out;
  }
  // Pupil barcode -> NOTE01 of the live pupils.
  std::map<std::string, std::string> grades() {
    // Keyed by barcode, so a pupil stored twice would look like one. Tests that must exclude this
    // compare the BARCODE column as well.
    std::map<std::string, std::string> out;
    for (const Row& r : rows(data("Schueler.dbf")))
      out[r.at("BARCODE")] = r.count("NOTE01") ? r.at("NOTE01") : "";
    return out;
  }
  // "barcode/subject" -> text of the live texts.
  std::map<std::string, std::string> liveTexts() {
    // Keyed by pupil and subject, for example "1001/2". A second copy of a text would be hidden
    // here too, so it is checked through the BARCODE column.
    std::map<std::string, std::string> out;
    for (const Row& r : rows(data("Verbal.dbf")))
      out[r.at("BARCODE") + "/" + r.at("ID_FACH")] = r.count("INHALT") ? r.at("INHALT") : "";
    return out;
  }

  // stick_ is the root of drive E and set_ the transfer folder on it, where the sealed files lie.
  fs::path stick_, set_;
  // The unsealed set, outside the stick, so the import can never find the plain tables. The path
  // ends in a separator.
  std::string plain_;
  // Points to the script of the running test and does not own it. A test with several scripts sets
  // it again before each run().
  BoxScript* boxes_ = nullptr;
};

// ---- grades ----

TEST_F(TeacherEntries, GradesOfOneClassAreWrittenInPlaceAndWhatCannotBeTakenIsNamedAndKept) {
  // 1001 and 1002 of 5a with new grades; 2001 is in 6b at school; 9001 is unknown there. 1003 was added
  // at school after the package: the set lacks it.
  deliver({{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}, {"2001", 100, "Weg", "6"}, {"9001", 100, "Fremd", "2"}},
          {});
  // Kept for the grade of 2001, whose value before the import is compared below.
  const auto before = grades();
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYYES);   // the class question
  script.reply(gui::BOXREPLYOKAY);  // the closing box
  const std::vector<std::string> shown = run("IMPORT_TESSARONNOTEN");
  // Both names follow from the fixed stamp: the report lies in the program folder, the kept return
  // set in the data folder.
  const std::string report = folder_.withSep() + "Tessaron_Einlesen_" + kEntriesStamp + ".txt";
  const std::string kept = data_ + "Tessaron_Rueckgabe_" + kEntriesStamp + "/";
  // Two of the four pupils are taken. 2001 is named with the class it is in now, 9001 as unknown,
  // and 1003, which only the school has, is not mentioned.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Sollen die Noten der Klasse 5a eingelesen werden?",
                       "Die Noten der Klasse 5a wurden eingelesen.\r\n\r\nNicht übernommen wurden:\r\n"
                       "Schüler Weg, Vor2001 (Barcode 2001): jetzt in der Klasse 6b\r\n"
                       "Schüler Fremd, Vor9001 (Barcode 9001): an der Schule unbekannt\r\n\r\n"
                       "Die Liste steht in " + report + ",\r\ndie Rückgabe ist in " + kept + " aufbewahrt."}));
  // 2001 keeps its 2 although the set holds a 6: the class at school decides, not the class in the
  // set.
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "3"}, {"2001", "2"}, {"1003", "5"}}));
  EXPECT_EQ(before.at("2001"), "2");
  // NOTE02 becomes "T" for the two pupils that were written. 2001 keeps its own "1" and 1003 its
  // empty field.
  EXPECT_EQ(column(data("Schueler.dbf"), "NOTE02"), (std::vector<std::string>{"T", "T", "1", ""}))
      << "every field of the set by name, the pupils of other classes and those the set lacks untouched";
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "2001", "1003"}))
      << "written in place: no record deleted or appended";
  // The report lists the same pupils as the closing box, in Windows-1252 and without the box's
  // last sentence about the files.
  EXPECT_EQ(platform::cp1252ToUtf8(readFile(report)),
            std::string("Einlesen der Noten der Klasse 5a aus Tessaron (") + kEntriesStamp + ")\r\n\r\nNicht übernommen:\r\n"
            "Schüler Weg, Vor2001 (Barcode 2001): jetzt in der Klasse 6b\r\n"
            "Schüler Fremd, Vor9001 (Barcode 9001): an der Schule unbekannt\r\n");
  // The return set is kept as it came, still sealed: the copies equal the files on the stick byte
  // for byte.
  for (const char* f : {"Schueler_Trans.ex1", "Verbal_Trans.ex1", "Verbal_Trans.ex3"})
    EXPECT_EQ(readFile(kept + f), readFile((set_ / f).string())) << f;
  EXPECT_TRUE(platform::fileExists(data("Schueler_alt.dbf"))) << "SAVENOTEN first";
  // Nothing of the work may remain: no staging folder, recognised by the start of its name, and no
  // deciphered table, searched for in upper case so that every spelling counts.
  for (const std::string& name : dataNames()) {
    EXPECT_EQ(name.rfind(".mvtessaron-", 0), std::string::npos) << name;
    EXPECT_EQ(platform::UPPER(name).find("_TRANS"), std::string::npos) << name << ": no working file in the data folder";
  }
}

TEST_F(TeacherEntries, SeveralClassesAreChosenOneAfterTheOtherAndEveryClassIsOfferedAgain) {
  // 6b comes first in the set, so the order 5a, 6b in the dialog can only come from sorting.
  deliver({{"2001", 200, "Weg", "4"}, {"1001", 100, "Alt", "1"}}, {});
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  std::vector<std::vector<std::string>> offered;
  // Queues one class dialog for the script. The position is captured by value, because the handler
  // runs after choose() has returned; the list of offers is shared by reference.
  auto choose = [&](int position, bool cancel) {
    script.dialog([&, position, cancel](gui::DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGKLASSEIMPORT&>(w);
      EXPECT_EQ(d.CAPTION(), QStringLiteral("Klasse für Import festlegen"));
      std::vector<std::string> items;
      // Entries count from 1 and carry blanks at the end, which are removed before the comparison.
      for (int i = 1; i <= d.LSTKLASSE().ITEMCOUNT(); ++i) items.push_back(platform::ALLTRIM(d.LSTKLASSE().GETITEM(i).toStdString()));
      offered.push_back(items);
      EXPECT_EQ(d.POSITION(), 1) << "the first class is selected";
      if (offered.size() == 1) saveScreenshot(d.widget(), "exchange_dlgklasseimport");
      if (cancel) return d.oDCPSHCANCEL().CLICK();
      d.LSTKLASSE().SELECTITEM(position);
      EXPECT_EQ(platform::ALLTRIM(d.KLASSE()), items[position - 1]);
      // A double click on the entry acts as "&OK".
      QListWidget* list = d.LSTKLASSE().listWidget();
      // Sends Qt's own signal for a double click instead of using the button. The Qt list counts
      // from 0, hence position - 1.
      emit list->itemDoubleClicked(list->item(position - 1));
    });
  };
  choose(2, false);
  // Three answers for each class: yes to reading it, OK to the result, and yes or no to another
  // class. The "no" after the second class ends the loop.
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYYES);  // 6b, another class
  choose(1, false);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYNO);  // 5a, no other class
  const std::vector<std::string> shown = run("IMPORT_TESSARONNOTEN");
  // 6b is offered again although it was just read, so a class can be repeated.
  EXPECT_EQ(offered, (std::vector<std::vector<std::string>>{{"5a", "6b"}, {"5a", "6b"}})) << "ascending ids";
  EXPECT_EQ(shown, (std::vector<std::string>{"Sollen die Noten der Klasse 6b eingelesen werden?",
                                             "Die Noten der Klasse 6b wurden eingelesen.",
                                             "Wollen Sie Noten einer weiteren Klasse einlesen?",
                                             "Sollen die Noten der Klasse 5a eingelesen werden?",
                                             "Die Noten der Klasse 5a wurden eingelesen.",
                                             "Wollen Sie Noten einer weiteren Klasse einlesen?"}));
  // 2001 gets 4 and 1001 gets 1, each from its own round. 1002 and 1003 are not in the set and
  // keep 2 and 5.
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "4"}, {"1003", "5"}}));
  // The class names stay in a global array after the import, one for each class of the set.
  const auto names = GETGLOBAL(key::AKLASSENIMPORT);
  ASSERT_TRUE(names.isArray());
  EXPECT_EQ(names.asArray()->size(), 2u);
  // "&Abbruch" ends at once and writes nothing.
  resetSchool();
  // Taken after the reset, so the comparison below covers the cancelled run alone.
  const auto tables = liveTables();
  BoxScript again;
  boxes_ = &again;
  startScript(again);
  again.dialog([](gui::DIALOGWINDOW& w) { dynamic_cast<DLGKLASSEIMPORT&>(w).oDCPSHCANCEL().CLICK(); });
  // Cancelling the choice ends the command without a further box, not even the question about
  // another class.
  EXPECT_TRUE(run("IMPORT_TESSARONNOTEN").empty());
  EXPECT_EQ(liveTables(), tables);
  EXPECT_EQ(dataNames().count("Schueler_Trans_Original.dbf"), 0u);
}

// In both cases the command has to end with a message and leave the tables as they were, but only
// the unknown class leads to a question, a report and a kept return set.
TEST_F(TeacherEntries, AnUnknownClassAndAnEmptySetWriteNothing) {
  struct Case {
    const char* what;
    std::vector<SetPupil> pupils;
    std::vector<std::string> boxes;
  } cases[] = {
      {"a class the school does not know", {{"7001", 700, "Gast", "1"}},
       {"Sollen die Noten der Klasse  eingelesen werden?",
        "Die Klasse mit der Nummer 700 ist an der Schule unbekannt; ihre Noten wurden nicht eingelesen.\r\n\r\n"
        "Nicht übernommen wurden:\r\nKlasse mit der Nummer 700: an der Schule unbekannt, keine Noten eingelesen\r\n\r\n"
        "Die Liste steht in " + folder_.withSep() + "Tessaron_Einlesen_" + kEntriesStamp + ".txt,\r\ndie Rückgabe ist in " +
            data_ + "Tessaron_Rueckgabe_" + kEntriesStamp + "/ aufbewahrt."}},
      {"no pupil", {}, {"Es wurden keine Klassen zum Einlesen gefunden."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetSchool();
    // The stamp is the same in each round, so the folder kept by the round before would have the
    // same name.
    fs::remove_all(data_ + "Tessaron_Rueckgabe_" + kEntriesStamp);
    deliver(c.pupils, {});
    const auto tables = liveTables();
    BoxScript script;
    boxes_ = &script;
    startScript(script);
    // The unknown class is first confirmed with yes and its message closed with OK. The empty set
    // shows just one box, so the count of OK answers starts at 0 there and at 1 otherwise.
    if (!c.pupils.empty()) script.reply(gui::BOXREPLYYES);
    for (size_t i = c.pupils.empty() ? 0 : 1; i < c.boxes.size(); ++i) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(run("IMPORT_TESSARONNOTEN"), c.boxes);
    EXPECT_EQ(liveTables(), tables);
  }
}

// Covers both folders on both kinds of drive. A set in the wrong folder has to be treated like a
// missing one.
TEST_F(TeacherEntries, DriveAIsSearchedOnlyInItsRootOtherDrivesOnlyInTheTransferFolder) {
  const fs::path diskette = folder_.path() / "diskette";
  platform::setDriveRoot('A', diskette);
  writePlainSet({{"1001", 100, "Alt", "1"}}, {});
  sealSet();
  const fs::path sealedSet = folder_.path() / "versiegelt";
  // The set is sealed once and moved aside; each case then copies the same files to its own place.
  fs::rename(set_, sealedSet);
  struct Case {
    const char* what;
    const char* drive;
    fs::path place;
    bool found;
  } cases[] = {
      {"A in its root", "A:\\", diskette, true},
      {"A in the transfer folder", "A:\\", diskette / "XQ-Export" / "TessaronTransfer", false},
      {"E in the transfer folder", "E:\\", set_, true},
      {"E in its root", "E:\\", stick_, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetSchool();
    // Both possible places are emptied first, or a set left from the case before could be found
    // instead.
    fs::remove_all(diskette);
    fs::remove_all(set_);
    fs::create_directories(c.place);
    for (const auto& e : fs::directory_iterator(sealedSet)) fs::copy_file(e.path(), c.place / e.path().filename());
    const auto tables = liveTables();
    BoxScript script;
    boxes_ = &script;
    // If nothing is found, no password is asked for, so no password dialog may be queued.
    startScript(script, c.found ? std::vector<std::string>{kEntriesPassword} : std::vector<std::string>{}, c.drive);
    if (c.found) script.reply(gui::BOXREPLYYES);
    script.reply(gui::BOXREPLYOKAY);
    const std::vector<std::string> shown = run("IMPORT_TESSARONNOTEN");
    if (c.found) {
      EXPECT_EQ(shown.back(), "Die Noten der Klasse 5a wurden eingelesen.");
      EXPECT_EQ(grades().at("1001"), "1");
    } else {
      EXPECT_EQ(shown, std::vector<std::string>{"Es konnten nicht alle notwendigen Dateien kopiert werden!"});
      // The caption sets this box apart as an abort and not as the result of an import.
      EXPECT_EQ(script.shown().back().caption, QStringLiteral("Abbruch"));
      EXPECT_EQ(liveTables(), tables);
    }
  }
  // The shared TearDown resets drive E only, so drive A is taken back here.
  platform::setDriveRoot('A', {});
}

// ---- texts ----

TEST_F(TeacherEntries, TextsReplaceTheTransferredKindsKeepTheOthersAndAnEmptyTextReplacesTheSchoolsToo) {
  // At school: 1001, 1002, 2001 with a text of kind 1 each; 1001 has a second copy of it.
  {
    // A second text with the same pupil and kind lets the test show that an import leaves one of
    // them.
    DBGESAMTVERBAL_VO v(Usual(data("Verbal.dbf")));
    ASSERT_TRUE(v.APPEND());
    v.BARCODE("1001");
    v.ID_FACH(1);
    v.INHALT("{\\rtf1 Zweite Kopie}");
    v.CLOSE();
  }
  // The set covers each case once: 1001 has a text to replace and a new one, 1002 an emptied text,
  // and 2001 a text of a class that is not chosen.
  deliver({{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}, {"2001", 200, "Weg", "2"}},
          {{"1001", 1, "{\\rtf1 Neu 1001}"}, {"1001", 2, "{\\rtf1 Arbeit 1001}"}, {"1002", 1, "{\\rtf1 }"},
           {"2001", 2, "{\\rtf1 Anderer Klasse}", 200}});
  const auto gradesBefore = grades();
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  // The set has pupils of two classes, so the class dialog appears; position 1 is 5a.
  script.dialog([](gui::DIALOGWINDOW& w) {
    auto& d = dynamic_cast<DLGKLASSEIMPORT&>(w);
    d.LSTKLASSE().SELECTITEM(1);
    d.oDCPSHOK().CLICK();
  });
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYNO);
  const std::vector<std::string> shown = run("IMPORT_TESSARONTEXTE", kTextsQuestion);
  // As GETFAECHER lists them: the subject name with the blanks of its field (50 wide).
  const std::string kinds = "  - " + platform::PADR("Verbale Beurteilung", 50) + "\r\n  - " +
                            platform::PADR("Arbeitsverhalten", 50) + "\r\n";
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "Sollen die Texte \r\n\r\n" + kinds + "\r\nder Klasse 5a eingelesen werden?");
  // The teacher cleared the text of 1002: the empty text replaces the school's.
  EXPECT_EQ(shown[1], "Die Texte\r\n\r\n" + kinds + "\r\nder Klasse 5a wurden eingelesen.");
  EXPECT_EQ(shown[2], "Wollen Sie Texte einer weiteren Klasse einlesen?");
  // 1001/1 and 1002/1 are replaced and 1001/2 is new. 2001 keeps its text of kind 1 and gets none
  // of kind 2, because 6b was not chosen.
  EXPECT_EQ(liveTexts(), (std::map<std::string, std::string>{{"1001/1", "{\\rtf1 Neu 1001}"},
                                                             {"1001/2", "{\\rtf1 Arbeit 1001}"},
                                                             {"1002/1", "{\\rtf1 }"},
                                                             {"2001/1", "{\\rtf1 Text 2001}"}}));
  EXPECT_EQ(column(data("Verbal.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "2001", "1001"}))
      << "the second copy is marked deleted, the new kind appended";
  EXPECT_EQ(grades(), gradesBefore) << "the grades stay";
  // The copy needs both the table and its memo file, since the texts themselves are in the memo
  // file.
  for (const char* ext : {".dbf", ".fpt"})
    EXPECT_TRUE(platform::fileExists(data_ + "Verbal_20_07_2026__10_15_30" + ext)) << "the dated copy first";
}

TEST_F(TeacherEntries, NoTextsOfTheClass) {
  // Pupils without texts: the text command has to notice this before it asks about a class, so a
  // single OK is enough.
  deliver({{"1001", 100, "Alt", "1"}}, {});
  const auto tables = liveTables();
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(run("IMPORT_TESSARONTEXTE", kTextsQuestion),
            (std::vector<std::string>{"Es sind keine einzulesenden Texte vorhanden."}));
  EXPECT_EQ(liveTables(), tables);
}

// ---- hostile sets ----

TEST_F(TeacherEntries, HostileSetsAreRefusedWithTheirMessageAndChangeNothing) {
  // The message for a file that fails to open, here the memo file. The tests build the other
  // messages from the same parts.
  const std::string cut = "Die Datei Verbal_Trans.ex3 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt.";
  const std::string firstFile =
      "Die Datei Schueler_Trans.ex1 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt.";
  const std::string layout = "Die Datei Schueler_Trans.dbf der Rückgabe hat nicht den erwarteten Aufbau: das Feld ";
  const std::vector<SetPupil> pupils = {{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}};
  const std::vector<SetText> textsOf = {{"1001", 1, "{\\rtf1 Neu}"}};
  // make builds the set on the stick, tries are the passwords typed in turn, and boxes the
  // messages expected after the explanation. An empty tries means that the set is refused before
  // the password is asked for.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> tries;
    std::vector<std::string> boxes;
  };
  // Changes one bit at a distance from the end of the file, where 1 is the last byte. The length
  // stays the same, so only a check of the content can notice it.
  auto flip = [](const fs::path& file, int64_t from_end) {
    std::string bytes = readFile(file);
    bytes[bytes.size() - from_end] ^= 0x01;
    writeFile(file.string(), bytes);
  };
  // A damaged first file cannot be told from a wrong password, so it leads to three tries. When
  // the first file opens and a later one fails, the password was right and the import stops after
  // one try.
  const std::vector<Case> cases = {
      {"wrong password", [&] { deliver(pupils, textsOf); }, {"falsch1", "falsch2", "falsch3"},
       {kWrong, kWrong, std::string(kWrong) + "\r\n" + firstFile + kNothing}},
      {"a byte flipped", [&] { deliver(pupils, textsOf); flip(set_ / "Verbal_Trans.ex1", 30); }, {kEntriesPassword},
       {"Die Datei Verbal_Trans.ex1 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt." +
        std::string(kNothing)}},
      {"a file cut",
       [&] {
         deliver(pupils, textsOf);
         // The last ten bytes are cut off. The two files before this one are intact, so the
         // password is accepted and the message names the cut file.
         const std::string bytes = readFile(set_ / "Verbal_Trans.ex3");
         writeFile((set_ / "Verbal_Trans.ex3").string(), bytes.substr(0, bytes.size() - 10));
       },
       {kEntriesPassword}, {cut + kNothing}},
      {"files swapped",
       [&] {
         // Both files are intact and sealed with the right password but carry each other's name.
         // The test expects them to be refused all the same, so a sealed file is tied to its name.
         deliver(pupils, textsOf);
         fs::rename(set_ / "Verbal_Trans.ex1", set_ / "x");
         fs::rename(set_ / "Schueler_Trans.ex1", set_ / "Verbal_Trans.ex1");
         fs::rename(set_ / "x", set_ / "Schueler_Trans.ex1");
       },
       {kEntriesPassword, kEntriesPassword, kEntriesPassword}, {kWrong, kWrong, std::string(kWrong) + "\r\n" + firstFile + kNothing}},
      {"BARCODE C7",
       [&] {
         // BARCODE is the first field of the pupil layout. The set is sealed properly afterwards,
         // so it opens and fails only at the check of the fields.
         writePlainSet(pupils, textsOf, [](platform::DbStruct& f) { f[0].length = 7; });
         sealSet();
       },
       {kEntriesPassword}, {layout + "BARCODE ist C7 statt C8." + kNothing}},
      {"no ID_KLASSE",
       [&] {
         // Removes the field from the layout; writePlainSet() then leaves the value out of the
         // rows as well.
         writePlainSet(pupils, textsOf, [](platform::DbStruct& f) {
           f.erase(std::remove_if(f.begin(), f.end(), [](const auto& x) { return x.name == "ID_KLASSE"; }), f.end());
         });
         sealSet();
       },
       {kEntriesPassword}, {layout + "ID_KLASSE fehlt." + kNothing}},
      {"a memo pointer past the end",
       [&] {
         // The damage is done before sealing, so the cipher finds nothing wrong and the check of
         // the tables has to find the bad pointer.
         writePlainSet(pupils, textsOf);
         // The text's block number (the last ten bytes of the record before the class id) points far beyond the memo file.
         std::string dbf = readFile(plain_ + "Verbal_Trans.dbf");
         // Bytes 8 and 9 of a DBF file hold the length of its header, low byte first; the first
         // record begins there.
         const uint16_t header = static_cast<uint8_t>(dbf[8]) | static_cast<uint8_t>(dbf[9]) << 8;
         // Skips the deletion mark (1), BARCODE (8) and ID_FACH (8) to reach the memo pointer, 17
         // bytes into the record. The new value has ten characters as well, so the later bytes
         // keep their places.
         dbf.replace(header + 1 + 8 + 8, 10, "    999999");
         writeFile(plain_ + "Verbal_Trans.dbf", dbf);
         sealSet();
       },
       {kEntriesPassword}, {"Der Text in Satz 1 der Datei Verbal_Trans.dbf der Rückgabe kann nicht gelesen werden." + std::string(kNothing)}},
      {"a pupil twice",
       [&] { deliver({{"1001", 100, "Alt", "1"}, {"1001", 100, "Alt", "2"}}, textsOf); }, {kEntriesPassword},
       {"In der Datei Schueler_Trans.dbf der Rückgabe kommt der Schüler mit dem Barcode 1001 zweimal vor." +
        std::string(kNothing)}},
      {"a text twice", [&] { deliver(pupils, {{"1001", 1, "a"}, {"1001", 1, "b"}}); }, {kEntriesPassword},
       {"In der Datei Verbal_Trans.dbf der Rückgabe kommt der Text 1 des Schülers mit dem Barcode 1001 zweimal vor." +
        std::string(kNothing)}},
      {"a text of a pupil not transferred", [&] { deliver(pupils, {{"5555", 1, "a"}}); }, {kEntriesPassword},
       {"In der Datei Verbal_Trans.dbf der Rückgabe gehört ein Text zum Barcode 5555, dessen Schüler nicht übertragen "
        "wurde." + std::string(kNothing)}},
      {"a symlink",
       [&] {
         // The link leads to an intact sealed file, so the refusal comes from the link itself. It
         // comes before the password, as the empty list of tries shows.
         deliver(pupils, textsOf);
         fs::rename(set_ / "Schueler_Trans.ex1", stick_ / "echt.ex1");
         fs::create_symlink(stick_ / "echt.ex1", set_ / "Schueler_Trans.ex1");
       },
       {}, {"Die Datei Schueler_Trans.ex1 ist keine gewöhnliche Datei und wird nicht eingelesen." + std::string(kNothing)}},
      {"a 2 GB file",
       [&] {
         deliver(pupils, textsOf);
         // 2 shifted by 30 is 2,147,483,648 bytes, twice the limit; the cast is needed because the
         // value does not fit an int. On common file systems the added part takes no space on the
         // disk.
         fs::resize_file(set_ / "Verbal_Trans.ex3", uint64_t(2) << 30);
       },
       {}, {"Die Datei Verbal_Trans.ex3 ist größer als 1 GB und wird nicht eingelesen." + std::string(kNothing)}},
      {"a file of another return set under the same password",
       [&] {
         deliver(pupils, textsOf);
         const std::string earlier = readFile(set_ / "Verbal_Trans.ex1");
         // Starts a new set, so the files sealed next belong together but not with the one saved
         // before. Putting the old file back gives three files under one password from two sets.
         beginTransferSet();
         deliver(pupils, textsOf);
         writeFile((set_ / "Verbal_Trans.ex1").string(), earlier);
       },
       {}, {"Die Dateien auf dem Laufwerk gehören nicht zu einem Paket. Es wurde nichts geändert."}},
      {"two files of three",
       [&] {
         // The two remaining files are intact; the missing third one alone stops the import.
         deliver(pupils, textsOf);
         fs::remove(set_ / "Verbal_Trans.ex3");
       },
       {}, {"Es konnten nicht alle notwendigen Dateien kopiert werden!"}},
      {"the password dialog cancelled", [&] { deliver(pupils, textsOf); }, {""}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // Both states are taken after the set is made, so whatever differs later was done by the
    // command.
    const auto tables = liveTables();
    const auto names = dataNames();
    BoxScript script;
    boxes_ = &script;
    // Each refused password shows its box before the next try.
    startScript(script, {});
    // Dialogs and boxes have to be queued in the order they appear. With three wrong passwords
    // this gives dialog, OK, dialog, OK, dialog, and the loop below adds the last OK. With one try
    // it gives a dialog and one OK.
    size_t answered = 0;
    for (size_t i = 0; i < c.tries.size(); ++i) {
      const std::string password = c.tries[i];
      script.dialog([password](gui::DIALOGWINDOW& d) { typePassword(d, password); });
      if (i + 1 < c.tries.size() && answered < c.boxes.size()) script.reply(gui::BOXREPLYOKAY), ++answered;
    }
    for (; answered < c.boxes.size(); ++answered) script.reply(gui::BOXREPLYOKAY);
    const std::vector<std::string> shown = run("IMPORT_TESSARONNOTEN");
    EXPECT_EQ(shown, c.boxes);
    EXPECT_EQ(liveTables(), tables);
    EXPECT_EQ(dataNames(), names) << "nothing new in the data folder";
    // Empties the transfer folder, so a link or an oversized file does not reach the next case.
    fs::remove_all(set_);
    fs::create_directories(set_);
  }
}

// ---- another workstation ----

TEST_F(TeacherEntries, ARecordHeldByAnotherWorkstationRefusesTheClassAndNothingIsWritten) {
  // Both pupils of the set would be written, but the other process holds the record of 1002. The
  // class has to be refused as a whole, 1001 included.
  deliver({{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}}, {});
  const std::string release = folder_.withSep() + "frei";
  // Record locks of one process do not stop that same process, so the lock is held by a second
  // one, started from this same program. Its operation receives the last two arguments: the table
  // and the file that ends it.
  const pid_t other = startSelf("--kill-worker", {"tessaron_satzsperre", folder_.withSep() + "sperre.txt", "-",
                                                  data("Schueler.dbf"), release});
  // Waits until the other process reports that it holds the lock, for at most 600 times 50 ms,
  // which is 30 seconds. Starting earlier could let the import run before the lock is there.
  for (int i = 0; i < 600 && readFile(folder_.withSep() + "sperre.txt").find("bereit") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto tables = liveTables();
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  const std::vector<std::string> shown = run("IMPORT_TESSARONNOTEN");
  // Lets the other process go only after the import has ended, so the record was held for the
  // whole run.
  writeFile(release, "x");
  // A result of 0 also proves that the lock had been obtained, since the worker returns 2
  // otherwise.
  EXPECT_EQ(waitChild(other), 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Sollen die Noten der Klasse 5a eingelesen werden?",
                                             "Die Daten der Klasse 5a werden gerade an einem anderen Arbeitsplatz "
                                             "bearbeitet.\r\nEs wurde nichts eingelesen."}));
  EXPECT_EQ(liveTables(), tables);
  EXPECT_FALSE(platform::fileExists(data("Schueler_alt.dbf"))) << "refused before the safety copy";
}

// The other workstation: holds the lock of record 2 (pupil 1002) until the file appears.
const RegisterKillOperation kEntriesHolder("tessaron_satzsperre", [](const std::vector<std::string>& a) {
  // Opened for shared use like at a second workstation, so the import can still open the table and
  // meets the lock on the record alone.
  platform::DBSERVER t(a[0], true);
  if (!t.USED() || !t.RLOCK(2)) return 2;
  // Reported after the lock is taken, because the test goes on as soon as it sees this.
  killWorkerReady();
  // Ends after 60 seconds at the latest, so a failed test does not leave the process behind for
  // good.
  for (int i = 0; i < 1200 && !fs::exists(a[1]); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
});

// ---- killed runs ----

// The worker of a killed run: the school copy in a[0], the kind in a[1] ("N" grades, "T" texts). The
// set is fetched from a[0]/set/ and written for class 100; the import's steps are kill points.
const RegisterKillOperation kKilledImport("tessaron_einlesen", [](const std::vector<std::string>& a) {
  // The settings of the test process do not reach this one, so the folder, the cost and the stamp
  // are set anew before the import begins.
  useSchoolCopy(a[0], true);
  setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
  setStagedImportStampForTesting(kEntriesStamp);
  // Set before the import object is created, so its first steps can be kill points as well.
  killAtImportSteps();
  killWorkerReady();
  auto set = StagedImport::create(dataFolder());
  int copied = 0;
  // The calls depend on each other in this order: copy the files, decipher them, check the tables.
  // The first failure ends the chain. Result 4 means that the set could not be prepared, 5 that
  // writing failed.
  if (!set || !set->fetch(a[0] + "/set/", copied).isOk() || copied != 3 || !set->open(kEntriesPassword).isOk() ||
      !set->check().isOk())
    return 4;
  // Any kind other than "T" is read as grades. The class is fixed to 100, so the worker needs no
  // dialog.
  const ClassImportOutcome done = set->write(a[1] == "T" ? TeacherEntryKind::Texts : TeacherEntryKind::Grades, 100);
  return done.status.isOk() ? 0 : 5;
});

// In the CTest group "exchange_kill": every step of the import and of its safety copies, the
// recovery killed twice at each of its steps, 40 random kills; after the next start the tables hold
// their records as before or as an uninterrupted run left them, the dated copy of the texts is whole
// or absent, the orders are sound and nothing of ours is left.
class KilledTeacherEntries : public TeacherEntries {
 protected:
  // The shared set-up runs first, because the stick and the fixture's folders must exist before a
  // set can be delivered.
  void SetUp() override {
    TeacherEntries::SetUp();
    MV_KILL_TRIALS_ONLY();
    MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
    // The set includes the unknown pupil 9001, so the import also has something to report, and
    // texts that are partly replacements and partly new.
    deliver({{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}, {"9001", 100, "Fremd", "2"}},
            {{"1001", 1, "{\\rtf1 Neu 1001}"}, {"1001", 2, "{\\rtf1 Arbeit 1001}"}, {"1002", 2, "{\\rtf1 Arbeit 1002}"}});
  }
  void TearDown() override {
    // The trials point the program's settings to their copies of the school. They are turned back
    // before the shared TearDown, which works on the fixture's folder.
    useSchoolCopy(folder_.path(), true);  // the tests' own globals again
    TeacherEntries::TearDown();
  }
  // Describes one import for the trial runner, which repeats it with a kill at different points.
  // Grades and texts differ only in the letter handed to the worker.
  void runTrials(const std::string& kind) {
    KillScenario s;
    s.operation = "tessaron_einlesen";
    s.arguments = [kind](const fs::path& dir) { return std::vector<std::string>{dir.string(), kind}; };
    // Each trial gets its own copy of the school and of the sealed set, so it starts from the same
    // state whatever the trial before it did.
    s.arrange = [this](const fs::path& dir) {
      copySchool(folder_.path(), dir);
      fs::copy(set_, dir / "set");
    };
    // Plays the next start of the program after a kill, which has to finish or undo the
    // interrupted import before the state is compared.
    s.start = nextImportStart;
    s.state = [](const fs::path& dir) { return importState(dir, "Tessaron_Einlesen_"); };
    // The expected name of the dated copy is passed in, so the check can tell a whole copy from a
    // partial one.
    s.check = [this](const fs::path& dir) { return importChecks(dir, folder_.path(), "Verbal_20_07_2026__10_15_30"); };
    s.recoveryFolders = importRecoveryFolders;
    s.recoveryOperation = "einlesen_abschliessen";
    s.recoveryAfterKinds = {"Einlesen:Journal", "Einlesen:Satz"};
    // The trial folders are made inside the fixture's folder.
    runKillTrials(s, folder_.path() / "versuche");
  }
};

// The worker compares the kind with "T" alone, so "N" selects the grades by not matching.
TEST_F(KilledTeacherEntries, GradesAreAsBeforeOrAsAfterAndNothingIsLeft) { runTrials("N"); }

TEST_F(KilledTeacherEntries, TextsAreAsBeforeOrAsAfterWithTheirCopyWholeOrAbsent) { runTrials("T"); }

// ---- the teacher's import choice ----

TEST_F(TeacherEntries, ImportChoiceByReleaseChoiceAndMode) {
  struct Expect {
    const char* first;  // the first box after the dialog
  };
  const char* xqnvQuestion =
      "Über diesen Menüpunkt können Sie Fachnoten,welche aus \r\nXQNV oder Tavimor (Notenverwaltungsprogramme) "
      "exportiert wurden, einlesen.\r\n\r\nWollen Sie Fachnoten einlesen?";
  int shots = 0;
  // Runs through four settings, four choices and two modes, 32 combinations in all. The empty
  // setting stands for an ini file without the entry.
  for (const char* release : {"", "0", "1", "2"}) {
    for (int choice = 0; choice <= 3; ++choice) {  // 0: "Abbrechen"
      for (bool admin : {false, true}) {
        SCOPED_TRACE(std::string("Einlesen=") + release + " choice " + std::to_string(choice) + (admin ? " admin" : " teacher"));
        // The file is written anew each time, so an entry from the combination before cannot
        // remain.
        fs::remove(root("Merovista.ini"));
        ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Zeugnisdatum", "20.07.2026"));
        if (*release) {
          ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Einlesen", release));
        }
        SETGLOBAL(key::ADMIN, admin);
        std::vector<std::string> starts;
        // Replaces the start window by a simple dialog under the same name, so the test can count
        // how often it is opened without building the real one.
        CommandRegistry::instance().registerWindowClass("DLGSTART", [](WINSHELL& s, const Usual&) {
          return std::make_unique<gui::DIALOGWINDOW>(&s, standInResource(), true);
        });
        BoxScript script;
        script.dialog([&, choice](gui::DIALOGWINDOW& w) {
          auto& d = dynamic_cast<DLGEINLESENSTART&>(w);
          EXPECT_TRUE(d.rbXQNV().PRESSED()) << "the first is pressed at opening";
          EXPECT_EQ(d.ERGEBNIS(), 1);
          // The counter rises in every round, so the picture is taken only in the first of the 32.
          if (shots++ == 0) saveScreenshot(d.widget(), "exchange_dlgeinlesenstart");
          // Leaves the handler after cancelling; choices 1 to 3 go on to set their button and
          // confirm. Choice 1 needs no click, because its button is pressed at opening.
          if (choice == 0) return d.oDCPSHCANCEL().CLICK();
          if (choice == 2) d.rbNoten().PRESSED(true);
          if (choice == 3) d.rbTexte().PRESSED(true);
          EXPECT_EQ(d.ERGEBNIS(), choice);
          d.oDCPSHOK().CLICK();
        });
        // The setting affects only the grades and texts from Tessaron: they need exactly "1", and
        // "2" is refused like "0" or a missing entry. The import of subject grades is open in all
        // four.
        std::string expected;
        if (choice == 0) expected = "Abbruch durch Anwender";
        else if (choice == 1) expected = xqnvQuestion;
        else if (std::string(release) != "1") expected = "Funktion vom Merovista-Admin nicht freigegeben.";
        else expected = choice == 2 ? kGradesQuestion : kTextsQuestion;
        // Notices are closed with OK. The questions are answered with no, so the test sees which
        // command was reached without reading in anything.
        script.reply(choice == 0 || (choice > 1 && std::string(release) != "1") ? gui::BOXREPLYOKAY : gui::BOXREPLYNO);
        // In the teacher's mode the start window opens again after the box. Its handler ends it at
        // once, since the command would otherwise wait for it.
        if (!admin) {
          script.dialog([&](gui::DIALOGWINDOW& w) {
            starts.push_back(w.CAPTION().toStdString());
            w.ENDDIALOG(0);
          });
        }
        // The mode of the shell and the ADMIN setting above are set to match, as both describe who
        // is using the program.
        WINSHELL shell(admin ? ShellMode::Admin : ShellMode::Teacher);
        EXPECT_EQ(shell.dispatch("EINLESENSTART"), DispatchResult::Command);
        const std::vector<std::string> shown = texts(script);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], expected);
        if (admin) {
          // Run from the administrator's menu: the administrator's window stays, no start window.
          EXPECT_TRUE(starts.empty());
          continue;
        }
        ASSERT_EQ(starts.size(), 1u) << "the start window of the mode again";
        EXPECT_NE(starts[0], "Lehrkräftemodul : Startfenster");
      }
    }
  }
}

TEST_F(TeacherEntries, PasswordDialog) {
  DLGTRANSFERPASSWORT dialog(nullptr);
  EXPECT_EQ(dialog.CAPTION(), QStringLiteral("Passwort der Lehrkräfte-Ausgabe"));
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED());
  EXPECT_EQ(dialog.SLEPASSWORT().lineEdit()->echoMode(), QLineEdit::Password);
  // Three blanks do not make a password. The letters typed next are added behind them, and the two
  // are enough: this dialog does not ask for four characters, since it only opens what was sealed
  // elsewhere.
  typeInto(dialog.SLEPASSWORT(), "   ");
  EXPECT_FALSE(dialog.oDCPSHOK().ISENABLED()) << "blanks only";
  typeInto(dialog.SLEPASSWORT(), "ab");
  EXPECT_TRUE(dialog.oDCPSHOK().ISENABLED());
  saveScreenshot(dialog.widget(), "exchange_dlgtransferpasswort");
  EXPECT_EQ(DLGKLASSEIMPORT_VO::RESOURCE().name, "dlgKlasseImport_vo");
  // The caption stored in the resource. The running dialog shows "Klasse für Import festlegen"
  // instead, so it sets its own caption.
  EXPECT_EQ(DLGKLASSEIMPORT_VO::RESOURCE().caption, "Klasse für Import wählen");
  EXPECT_EQ(DLGEINLESENSTART_VO::RESOURCE().name, "dlgEinlesenStart_vo");
  EXPECT_EQ(DLGEINLESENSTART_VO::RESOURCE().caption, "Zeugniseingaben einlesen");
  struct Control {
    int id;
    const char* name;
    const char* text;
  };
  // Reduces a resource to id, name and text in the order of its controls. The comparison therefore
  // also fails if a control is added, missing or moved.
  auto controls = [](const gui::DialogResource& r) {
    std::vector<std::tuple<int, std::string, std::string>> out;
    for (const auto& c : r.controls) out.emplace_back(c.id, c.name, c.text);
    return out;
  };
  EXPECT_EQ(controls(DLGKLASSEIMPORT_VO::RESOURCE()),
            (std::vector<std::tuple<int, std::string, std::string>>{
                {100, "LSTKLASSE", ""}, {101, "PSHOK", "&OK"}, {102, "PSHCANCEL", "&Abbruch"}}));
  EXPECT_EQ(controls(DLGEINLESENSTART_VO::RESOURCE()),
            (std::vector<std::tuple<int, std::string, std::string>>{
                {100, "RADIOBUTTONGROUP1", "Was wollen Sie einlesen?"},
                {101, "rbXQNV", "Fachnoten aus Notenverwaltung (XQNV / Tavimor)"},
                {102, "rbNoten", "Noten aus Tessaron"},
                {103, "rbTexte", "Texte aus Tessaron"},
                {104, "PSHOK", "OK"},
                {105, "PSHCANCEL", "Abbrechen"}}));
}

// ---- the earlier commands, reached by their event names only ----

constexpr const char* kTextsQuestion6 =
    "Über diesen Menüpunkt können Sie Texte einer Klasse (verbale Beurteilungen, etc.), welche in TESSARON 6 (oder "
    "höher) erfasst wurden, in MEROVISTA einlesen.\r\n\r\nBITTE BEACHTEN: \r\nBereits vorhandene Text-Eingaben der "
    "einzulesenden Klasse in MEROVISTA werden durch die Texte aus TESSARON überschrieben!\r\n\r\nDie Noten werden in "
    "MEROVISTA beibehalten.\r\n\r\nWollen Sie die Texte einlesen?";
// Differs from kGradesQuestion in the number after TESSARON alone, which shows that the earlier
// command was started and not the present one.
constexpr const char* kGradesQuestion6 =
    "Über diesen Menüpunkt können Sie die Noten einer Klasse,welche in TESSARON 6 erfasst wurden, einlesen, damit..."
    "\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen Notenkarteikarte in "
    "MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene Noten-Eingaben der "
    "einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!\r\n\r\nDie Texte werden in "
    "MEROVISTA beibehalten.\r\n\r\nWollen Sie Noten einlesen?";
// The question of the earlier command for grades and texts together; unlike the separate questions
// it does not promise that one kind is kept.
constexpr const char* kXq7Question =
    "Über diesen Menüpunkt können Sie Zeugnisdaten einer Klasse,welche in TESSARON 6 (oder höher) erfasst wurden, "
    "einlesen, damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen "
    "Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene Eingaben "
    "der einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!\r\n\r\nWollen Sie Daten "
    "einlesen?";
// Shown by IMPORT_TESSARON after the grade question, so that command asks two questions before it
// touches the drive.
constexpr const char* kBothQuestion =
    "Über diesen Menüpunkt können Sie Zeugnisdaten (Noten und Texte) einer Klasse,welche in TESSARON 9 (oder höher) "
    "erfasst wurden, einlesen, damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf "
    "der zentralen Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits "
    "vorhandene Eingaben der einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!\r\n"
    "\r\nWollen Sie Daten einlesen?";

TEST_F(TeacherEntries, EarlierGradesOfTwoClassesLeaveEveryBarcodeOnce) {
  // The set holds two classes, with the pupil of 6b between those of 5a. The earlier command is
  // expected to write them all without a class dialog.
  deliver({{"1001", 100, "Alt", "1"}, {"2001", 200, "Weg", "6"}, {"1002", 100, "Bleibt", "3"}}, {});
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  // The boxes name 5a only, the class of the first pupil in the set, although 2001 of 6b is
  // written as well.
  EXPECT_EQ(run("IMPORT_TESSARONNOTEN_XQ7", kGradesQuestion6),
            (std::vector<std::string>{"Sollen die Noten der Klasse 5a eingelesen werden?",
                                      "Die Noten der Klasse 5a wurden eingelesen."}));
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "3"}, {"2001", "6"}, {"1003", "5"}}))
      << "the pupils of both classes, the pupil the school added kept";
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "2001", "1003"}))
      << "every BARCODE once, nothing appended";
}

TEST_F(TeacherEntries, EarlierTextsOfTheWholeTransferAtOnce) {
  // One text of the same kind in each class, so the result shows whether the class limits the
  // import.
  deliver({{"1001", 100, "Alt", "1"}, {"2001", 200, "Weg", "6"}},
          {{"1001", 2, "{\\rtf1 Arbeit 1001}"}, {"2001", 2, "{\\rtf1 Arbeit 2001}", 200}});
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  const std::string kinds = "  - " + platform::PADR("Arbeitsverhalten", 50) + "\r\n";
  EXPECT_EQ(run("IMPORT_TESSARONTEXTE_MRV_7", kTextsQuestion6),
            (std::vector<std::string>{"Sollen die Texte \r\n\r\n" + kinds + "\r\nder Klasse 5a eingelesen werden?",
                                      "Die Texte\r\n\r\n" + kinds + "\r\nder Klasse 5a wurden eingelesen."}));
  // Both new texts are there, 2001/2 included, although the boxes speak of 5a. The texts of kind 1
  // stay, because the transfer has none of that kind.
  EXPECT_EQ(liveTexts(), (std::map<std::string, std::string>{{"1001/1", "{\\rtf1 Text 1001}"},
                                                             {"1001/2", "{\\rtf1 Arbeit 1001}"},
                                                             {"1002/1", "{\\rtf1 Text 1002}"},
                                                             {"2001/1", "{\\rtf1 Text 2001}"},
                                                             {"2001/2", "{\\rtf1 Arbeit 2001}"}}))
      << "the texts of both classes; the kinds the transfer lacks stay";
}

TEST_F(TeacherEntries, TheEarlierTextCommandRemovesTheClassesOtherKindsTheLiveOneKeepsThem) {
  // At school every pupil has a text of kind 1; the transfer brings kind 2 for 1001 only.
  const std::vector<SetPupil> pupils = {{"1001", 100, "Alt", "1"}, {"1002", 100, "Bleibt", "3"}};
  // 1002 is in the set without any text. That pupil shows the difference best: one command deletes
  // the text at school, the other leaves it.
  const std::vector<SetText> transfer = {{"1001", 2, "{\\rtf1 Arbeit 1001}"}};
  const std::string kinds = "  - " + platform::PADR("Arbeitsverhalten", 50) + "\r\n";
  const std::string report = folder_.withSep() + "Tessaron_Einlesen_" + kEntriesStamp + ".txt";
  // Each row gives a command, its explanation, the closing box and the texts left at school, all
  // for the same set. The earlier command removes 1001/1 and 1002/1 but not 2001/1, whose pupil
  // was not transferred.
  const struct {
    const char* command;
    const char* question;
    bool chooseClass;  // the live command's class dialog (one class: none)
    std::string done;
    std::map<std::string, std::string> texts;
  } cases[] = {
      {"IMPORT_TESSARONGMSTEXTE", kTextsQuestion6, false,
       "Die Texte der Klasse 5a wurden eingelesen.\r\n\r\nEntfernt wurden (sie stehen in der Sicherungskopie der "
       "Texte):\r\nText Verbale Beurteilung von Alt, Vor1001 (Barcode 1001)\r\nText Verbale Beurteilung von Bleibt, "
       "Vor1002 (Barcode 1002)\r\n\r\nDie Liste steht in " + report + ".",
       {{"1001/2", "{\\rtf1 Arbeit 1001}"}, {"2001/1", "{\\rtf1 Text 2001}"}}},
      {"IMPORT_TESSARONTEXTE", kTextsQuestion, false,
       "Die Texte\r\n\r\n" + kinds + "\r\nder Klasse 5a wurden eingelesen.",
       {{"1001/1", "{\\rtf1 Text 1001}"}, {"1001/2", "{\\rtf1 Arbeit 1001}"}, {"1002/1", "{\\rtf1 Text 1002}"},
        {"2001/1", "{\\rtf1 Text 2001}"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    resetSchool();
    // The fixed stamp gives both rounds the same report name. Without removing it, the second
    // round would find the report of the first.
    fs::remove(report);
    deliver(pupils, transfer);
    BoxScript script;
    boxes_ = &script;
    startScript(script);
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(run(c.command, c.question),
              (std::vector<std::string>{"Sollen die Texte \r\n\r\n" + kinds + "\r\nder Klasse 5a eingelesen werden?", c.done}));
    EXPECT_EQ(liveTexts(), c.texts);
    // Only the earlier command has something to report here. What it removed must be recoverable,
    // so the report and the copy are both checked.
    if (std::string(c.command) == "IMPORT_TESSARONGMSTEXTE") {
      // The removed texts are named in the report and are in the dated copy made first.
      EXPECT_EQ(platform::cp1252ToUtf8(readFile(report)),
                std::string("Einlesen der Texte der übertragenen Schüler (Klasse 5a) aus Tessaron (") + kEntriesStamp +
                    ")\r\n\r\nEntfernt (in der Sicherungskopie der Texte enthalten):\r\n"
                    "Text Verbale Beurteilung von Alt, Vor1001 (Barcode 1001)\r\n"
                    "Text Verbale Beurteilung von Bleibt, Vor1002 (Barcode 1002)\r\n");
      // The copy still has the texts of all three pupils, so it was made before the first one was
      // removed.
      EXPECT_EQ(column(data_ + "Verbal_20_07_2026__10_15_30.dbf", "BARCODE"),
                (std::vector<std::string>{"1001", "1002", "2001"}));
    } else {
      EXPECT_FALSE(fs::exists(report)) << "the live command names nothing here";
    }
  }
}

TEST_F(TeacherEntries, EarlierCombinedCommandReadsTheWholeTransferOrNothing) {
  // One pupil and one text in each class: the text of 1001 is new, that of 2001 replaces one at
  // school.
  const std::vector<SetPupil> pupils = {{"1001", 100, "Alt", "1"}, {"2001", 200, "Weg", "6"}};
  const std::vector<SetText> transfer = {{"1001", 2, "{\\rtf1 Arbeit 1001}"}, {"2001", 1, "{\\rtf1 Neu 2001}", 200}};
  // No to the class question: nothing changes and nothing of the set stays in the data folder.
  deliver(pupils, transfer);
  // The state before the refused run, for the tables and for the names in the folder; the second
  // would show a staging folder left behind.
  const auto tables = liveTables();
  const auto names = dataNames();
  {
    BoxScript script;
    boxes_ = &script;
    startScript(script);
    // By now the set has been fetched and opened for the question, so "no" has to clear away what
    // is already there.
    script.reply(gui::BOXREPLYNO);
    EXPECT_EQ(run("IMPORT_TESSARON_XQ7", kXq7Question),
              std::vector<std::string>{"Sollen die Daten der Klasse 5a eingelesen werden?"});
    EXPECT_EQ(liveTables(), tables);
    EXPECT_EQ(dataNames(), names);
  }
  // The second run uses the same files on the stick, which the refused run must have left usable.
  BoxScript script;
  boxes_ = &script;
  startScript(script);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(run("IMPORT_TESSARON_XQ7", kXq7Question),
            (std::vector<std::string>{"Sollen die Daten der Klasse 5a eingelesen werden?",
                                      "Die Daten der Klasse 5a wurden eingelesen."}));
  // 2001 gets its grade although the boxes name 5a only: this command takes the whole transfer.
  // 1002 and 1003 are not in it and keep their grades.
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "6"}, {"1003", "5"}}));
  EXPECT_EQ(liveTexts(), (std::map<std::string, std::string>{{"1001/1", "{\\rtf1 Text 1001}"},
                                                             {"1001/2", "{\\rtf1 Arbeit 1001}"},
                                                             {"1002/1", "{\\rtf1 Text 1002}"},
                                                             {"2001/1", "{\\rtf1 Neu 2001}"}}));
  for (const std::string& name : dataNames())
    EXPECT_EQ(platform::UPPER(name).find("_TRANS"), std::string::npos) << name << ": no deciphered table in the data folder";
  // Fewer than three files on the drive: the warning before anything changes.
  resetSchool();
  const auto school = liveTables();
  fs::remove(set_ / "Verbal_Trans.ex3");
  BoxScript missing;
  boxes_ = &missing;
  // Queued by hand without a password dialog, because the missing file is noticed right after the
  // drive is chosen.
  missing.reply(gui::BOXREPLYYES);
  missing.dialog([](gui::DIALOGWINDOW& d) {
    auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
    chooser.LSTDRIVES().SELECTITEM(chooser.LSTDRIVES().FINDITEM("E:\\"));
    chooser.oDCPSHOK().CLICK();
  });
  missing.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(run("IMPORT_TESSARON_XQ7", kXq7Question),
            std::vector<std::string>{"Es konnten nicht alle notwendigen Dateien kopiert werden!"});
  EXPECT_EQ(liveTables(), school);
}

TEST_F(TeacherEntries, TheEarlierCombinedImportRunsItsClassLoopTwice) {
  // Both pupils bring a grade and a text of kind 2, so each pass of the loop has to write into
  // both tables.
  deliver({{"1001", 100, "Alt", "1"}, {"2001", 200, "Weg", "6"}},
          {{"1001", 2, "{\\rtf1 Arbeit 1001}"}, {"2001", 2, "{\\rtf1 Arbeit 2001}", 200}});
  BoxScript script;
  boxes_ = &script;
  // This command asks two questions, and startScript() answers just one. The extra answer has to
  // be queued first to keep the order.
  script.reply(gui::BOXREPLYYES);  // the grade question; the combined one follows in startScript
  startScript(script);
  // The position is captured by value because the handler runs later, during run().
  auto choose = [&](int position) {
    script.dialog([position](gui::DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGKLASSEIMPORT&>(w);
      d.LSTKLASSE().SELECTITEM(position);
      d.oDCPSHOK().CLICK();
    });
  };
  // The second class is taken first, so the two passes do not simply follow the order of the list.
  choose(2);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYYES);
  choose(1);
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYNO);
  // run() has already removed the grade question, so the list begins with the combined one. The
  // three boxes of each pass follow.
  EXPECT_EQ(run("IMPORT_TESSARON"), (std::vector<std::string>{kBothQuestion,
                                                              "Sollen die Daten der Klasse 6b eingelesen werden?",
                                                              "Die Daten der Klasse 6b wurden eingelesen.",
                                                              "Wollen Sie eine weitere Klasse einlesen?",
                                                              "Sollen die Daten der Klasse 5a eingelesen werden?",
                                                              "Die Daten der Klasse 5a wurden eingelesen.",
                                                              "Wollen Sie eine weitere Klasse einlesen?"}));
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "6"}, {"1003", "5"}}));
  // Two new texts of kind 2, one from each pass. The school's texts of kind 1 stay, as the
  // transfer brings none of that kind.
  EXPECT_EQ(liveTexts(), (std::map<std::string, std::string>{{"1001/1", "{\\rtf1 Text 1001}"},
                                                             {"1001/2", "{\\rtf1 Arbeit 1001}"},
                                                             {"1002/1", "{\\rtf1 Text 1002}"},
                                                             {"2001/1", "{\\rtf1 Text 2001}"},
                                                             {"2001/2", "{\\rtf1 Arbeit 2001}"}}));
}

}  // namespace
}  // namespace mv::testing
