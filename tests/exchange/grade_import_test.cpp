// The grade import from the grade programs through the program's registration: deliveries made by our
// table engine and sealed with the transfer container on drive E, the grade-book archives made with
// Python's zipfile and stand-in importers written here under the importer's name; the grade lines,
// the messages of the command, the dialog and what it writes into the pupil table; hostile archives,
// a second workstation holding a pupil's record, and a run killed mid-way.
#include <signal.h>
#include <sodium.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <thread>
#include <QListWidget>

#include "core/settings/installation.h"
#include "exchange/dlgnotenimport.h"
#include "exchange/grade_import.h"
#include "exchange/transfer_cipher.h"
#include "exchange_fixture.h"
#include "platform/gui/bbrowser.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/support/child_process.h"
#include "tests/support/kill_trials.h"
#include "tests/support/start_step.h"
#include "tests/support/table_orders.h"
#include "tests/support/outside_tool.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// The command's first box. run() checks it and removes it, so the box lists expected in the tests
// begin with whatever follows the question. These constants are compared byte for byte, "\r\n"
// included.
constexpr const char* kSubjectGradesQuestion =
    "Über diesen Menüpunkt können Sie Fachnoten,welche aus \r\nXQNV oder Tavimor (Notenverwaltungsprogramme) exportiert "
    "wurden, einlesen.\r\n\r\nWollen Sie Fachnoten einlesen?";
// Expected wherever the work table exists but has no rows: right after CREATE_ZEUG_EXP, and when
// no importer program is there to fill the table.
constexpr const char* kEmptyPool =
    "Es befinden sich noch keine Noten im Export-Pool\r\nDiese werden bei aktivierter Klassendatei über den\r\n"
    "Menüpunkt AUSGABE - ZEUGNIS / HALBJAHRESINFO\r\nerzeugt.";
// The closing box when nothing was left out. The worker of the kill test also takes this text as
// its sign of success.
constexpr const char* kGradesDone = "Die Noten wurden eingelesen!";
// The closing box depends on how many grades were written: this one when none was, the next one
// when some were written and at least one pupil was skipped.
constexpr const char* kNone = "Es wurden KEINE Noten eingelesen!";
constexpr const char* kGradesNotAll = "Es konnten nicht alle Noten eingelesen werden!";
// deliverSealed() seals with this password by default and SetUp enters the same one in
// Installation.ini. A case that wants the opening to fail changes the setting and leaves the seal
// as it is.
constexpr const char* kGradesPassword = "Noten-2026";

// One record of a delivered work table.
struct Delivered {
  // Aggregate order matters, as the tests fill this struct by position. info is the text grade
  // with its tendency, such as "2-", and is what an "Infonote" row brings into the pupil table.
  std::string klasse, surname, first, fach, info;
  // The number an import of "Ganze Note" rows writes: a row with info "2-" and whole 2 puts "2"
  // into the column. A 0 counts as no grade delivered, and the pupil's old grade is kept.
  int whole;
  std::string zeitpunkt;
};

// A small school with a folder acting as drive E. Drive root, mount table, transfer cost and
// installation settings belong to the process and not to the test object, so TearDown has to put
// back what SetUp changes, or a following test in the same process would run with it.
class GradeImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    // run() reaches the import by its command name through WINSHELL, so the commands have to be
    // registered before a test dispatches.
    registerUsersCommands();
    // libsodium's interactive limits keep the key derivation short, as a test may seal and open
    // several deliveries. Sealing and opening happen under the same setting here; the kill worker,
    // a process of its own, has to set it again.
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    // Differs from kGradesPassword, so an import that used this global in place of the password
    // from Installation.ini could not open the deliveries made here.
    SETGLOBAL(key::ZIPPWEXPORT, std::string("Export2026"));
    stick_ = folder_.path() / "stick";
    fs::create_directories(stick_ / "XQ-Export" / "XQNV-Noten");
    platform::setDriveRoot('E', stick_);
    // A fixed mount table with just the root entry keeps whatever is mounted on the machine
    // running the tests out of the result.
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    settings(kGradesPassword, "");
    writeGradeSchool();
  }
  void TearDown() override {
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    setTransferCostForTesting(std::nullopt);
    // Reads from a folder these tests do not create, so the password and time limit of this test
    // do not stay loaded. It has to come before the base TearDown, because the path is built from
    // folder_.
    readInstallationSettings(folder_.withSep() + "keine/");
    ExchangeTest::TearDown();
  }

  // [Installation] of the program folder: the grade-export password and the importer's time limit.
  void settings(const std::string& password, const std::string& seconds) {
    const std::string file = root(std::string(kInstallationIni));
    // The file is built anew on each call, so an empty argument means that the key is absent.
    // Without the removal, a password or a limit from the previous case of a loop would still
    // stand in it.
    fs::remove(file);
    if (!password.empty()) {
      ASSERT_TRUE(iniWriteString(file, "Installation", "Notenexportpasswort", password));
    }
    if (!seconds.empty()) {
      ASSERT_TRUE(iniWriteString(file, "Installation", "Notenimportsekunden", seconds));
    }
    // Writing the file is not enough: the program works with the settings it has read, so they are
    // read again after each change.
    readInstallationSettings(folder_.withSep());
  }

  // Classes 5a (100, track 592, level 5), 6b (200, track 592, level 6) and Kl'5"x (300, track 592,
  // level 5); pupils of 5a: Muster Max twice, Huber Anna, Klein Lisa, and Öztürk Eda with a surname
  // of the full 20 characters; Huber Anna also in 6b. Every pupil has "4" in Note03 and Note10.
  // The canon: grade subjects of track 592 level 5 (NOTE_NR 1, 8, 49), one text subject, and one
  // grade subject of level 6.
  void writeGradeSchool() {
    // This also runs in the middle of a test, once per case, when tables may still be open. They
    // are closed before their files are removed, so that no open handle goes on working with a
    // deleted file.
    platform::DBSERVER::closeAll();
    for (const char* t : {"Schueler.dbf", "Schueler.cdx", "Klassen.dbf", "Klassen.cdx", "FaecherKanon.dbf",
                          "FaecherKanon.cdx"})
      fs::remove(data(t));
    // The tables were just deleted and are opened again below, so FILECHECK has to lay them out
    // empty first.
    FILECHECK();
    {
      DBKLASSEN_VO k(Usual(data("Klassen.dbf")));
      ASSERT_TRUE(k.USED());
      for (const auto& [id, name, level] : std::vector<std::tuple<int, std::string, int>>{
               {100, "5a", 5}, {200, "6b", 6}, {300, "Kl'5\"x", 5}}) {
        ASSERT_TRUE(k.APPEND());
        k.ID_KLASSE(id);
        k.KLASSE(name);
        k.ES_KLASSE(name);
        k.ID_BILD(592);
        k.ID_BASIS(7);
        k.STUFE(level);
        k.ART("2");
      }
      k.CLOSE();
    }
    {
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      ASSERT_TRUE(s.USED());
      // The order of these rows is part of the tests: it gives the record numbers 1 to 7. The
      // expected grade columns list the pupils in this order, and the lock test holds record 3,
      // which is Huber Anna.
      for (const auto& [code, cls, surname, first] : std::vector<std::tuple<std::string, int, std::string, std::string>>{
               {"1001", 100, "Muster", "Max"},
               {"1002", 100, "Muster", "Max"},
               {"1003", 100, "Huber", "Anna"},
               {"1004", 100, "Klein", "Lisa"},
               {"1005", 100, "Öztürk-Abendroth-Lin", "Eda"},
               {"2001", 200, "Huber", "Anna"},
               {"3001", 300, "Quote", "Q"}}) {
        ASSERT_TRUE(s.APPEND());
        s.BARCODE(code);
        s.ID_KLASSE(cls);
        s.ZUNAME_S(surname);
        s.VORNAME_S(first);
        // No delivery in these tests brings a 4, so a "4" read back means the record was left
        // alone and another value means it was written.
        ASSERT_TRUE(s.FIELDPUT("NOTE03", Usual("4")));
        ASSERT_TRUE(s.FIELDPUT("NOTE10", Usual("4")));
      }
      s.CLOSE();
    }
    {
      DBFAECHERKANON_VO c(Usual(data("FaecherKanon.dbf")), Usual(false));
      ASSERT_TRUE(c.USED());
      // The last number decides the column: 1 leads to Note03, 8 to Note10, and 49 has none. VB is
      // left out of the dialog's grid by its type V and E by its level 6, so D, M and X remain for
      // class 5a.
      for (const auto& [nr, kurz, name, typ, level, note] :
           std::vector<std::tuple<int, std::string, std::string, std::string, int, int>>{
               {1, "D", "Deutsch", "N", 5, 1},
               {2, "M", "Mathematik", "N", 5, 8},
               {3, "X", "Ohne Spalte", "N", 5, 49},
               {4, "VB", "Verhalten", "V", 5, 2},
               {5, "E", "Englisch", "N", 6, 3}}) {
        ASSERT_TRUE(c.APPEND());
        c.FACH_NR(nr);
        c.KURZ(kurz);
        c.BEZEICH(name);
        c.TYP(typ);
        c.STUFE(level);
        c.ID_BILD(592);
        c.NOTE_NR(note);
      }
      c.CLOSE();
    }
    HOLEKLASSEN();
  }

  // Each row gets the same barcode, which belongs to no pupil of the school. A grade can therefore
  // reach its pupil just through the names, looked up in the class chosen in the dialog.
  static void writeWorkTable(const std::string& file, const std::vector<Delivered>& rows) {
    std::vector<std::map<std::string, Usual>> records;
    for (const Delivered& d : rows)
      records.push_back({{"KLASSE", Usual(d.klasse)},   {"ZUNAME_S", Usual(d.surname)}, {"VORNAME_S", Usual(d.first)},
                         {"FACH", Usual(d.fach)},       {"INFO", Usual(d.info)},
                         {"ZEUGNIS", Usual(int64_t{d.whole})}, {"ZEITPUNKT", Usual(d.zeitpunkt)},
                         {"BARCODE", Usual("0000001")}});
    // The layout comes from the program's own field list, so these tables pass
    // checkGradeWorkTable(). Tests of a wrong layout build their tables by hand.
    makeTable(file, gradeWorkTableFields(), records);
  }

  // The grade-management delivery: the work table sealed under password on drive E.
  void deliverSealed(const std::vector<Delivered>& rows, const std::string& password = kGradesPassword) {
    // The plain table is made and sealed away from the drive. Left on the drive, a bare
    // ZEUG_EXP.DBF would count as an old delivery and lead to another message.
    const fs::path made = folder_.path() / "made";
    fs::create_directories(made);
    writeWorkTable((made / "ZEUG_EXP.DBF").string(), rows);
    ASSERT_TRUE(ZUMACH_BACKUP_TSR("ZEUG_EXP.DBF", 1, ".DBF", password, (made / "").string()));
    // The target folder has to exist: a test that clears stick_ creates it again before calling
    // this. Both places lie under folder_, so a plain rename is enough, and an earlier delivery of
    // that name is replaced.
    fs::rename(made / "ZEUG_EXP.EX1", stick_ / "XQ-Export" / "XQNV-Noten" / "ZEUG_EXP.EX1");
  }

  // Four rows that make two grade lines, one for whole and one for information grades. The whole
  // rows carry both a number and a differing text (2 and "2-"), and the information rows have 0 as
  // number, so the value found in the pupil table tells which of the two fields was taken.
  static std::vector<Delivered> usualSet() {
    return {{"5a", "Muster", "Max", "Deutsch", "2-", 2, "Ganze Note"},
            {"5a", "Huber", "Anna", "Deutsch", "3+", 3, "Ganze Note"},
            {"5a", "Muster", "Max", "Deutsch", "2 ", 0, "Infonote"},
            {"5a", "Huber", "Anna", "Deutsch", "1-", 0, "Infonote"}};
  }

  // The entries of the data folder that a run of the import may have made: work folders, the
  // delivery, the work table, the archive and its data file.
  std::vector<std::string> strangers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data_)) {
      const std::string name = e.path().filename().string();
      const std::string upper = platform::UPPER(name);
      // Work folders are recognised by how the name begins, the other files by a part of the
      // upper-cased name, so that both "ZEUG_EXP.DBF" and "Zeug_Exp.dbf" count.
      if (name.rfind(".mv", 0) == 0 || upper.find("ZEUG_EXP") != std::string::npos ||
          upper.find("XQNV") != std::string::npos || upper.find("ARCHIV") != std::string::npos)
        out.push_back(name);
    }
    // A directory iterator promises no order; sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Answers the question Yes and chooses the drive (E unless told).
  static void startScript(BoxScript& script, const char* drive = "E:\\") {
    // The script is consumed in the order it is filled: the question, then the drive dialog.
    // Callers add what comes later after this call.
    script.reply(gui::BOXREPLYYES);
    // The handler runs later, inside run(), and holds just the pointer, so the drive text must
    // live until then. A failing ASSERT in a handler leaves the handler and not the test.
    script.dialog([drive](gui::DIALOGWINDOW& d) {
      auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
      ASSERT_NE(chooser, nullptr);
      // List positions count from 1, so 0 means that the drive is not offered.
      const int e = chooser->LSTDRIVES().FINDITEM(drive);
      ASSERT_GT(e, 0);
      chooser->LSTDRIVES().SELECTITEM(e);
      chooser->oDCPSHOK().CLICK();
    });
  }

  // Runs the command through the registration; the texts of the boxes after the question.
  std::vector<std::string> run(BoxScript& script) {
    // dispatch() returns when the command has ended, with its boxes and dialogs already answered
    // by the script. Whatever the command needs must therefore be queued before this call.
    WINSHELL shell(ShellMode::Teacher);
    EXPECT_EQ(shell.dispatch("EINLESEN_XQNV"), DispatchResult::Command);
    std::vector<std::string> shown = texts(script);
    // EXPECT and not ASSERT, because a GoogleTest ASSERT cannot be used in a function that returns
    // a value. The test for empty below keeps the access to shown[0] valid.
    EXPECT_FALSE(shown.empty());
    if (!shown.empty()) {
      EXPECT_EQ(shown[0], kSubjectGradesQuestion);
      shown.erase(shown.begin());
    }
    return shown;
  }

  // The grade column of every pupil, in record order.
  std::vector<std::string> gradeColumn(const char* field) { return column(data("Schueler.dbf"), field); }

  fs::path stick_;
};

// Chooses the class at that combo position as the user would.
void chooseClass(DLGNOTENIMPORT& d, const std::string& klasse) {
  // The entry joins two names, as in "5a   (5a)". In this school both are the same, so one
  // argument is enough.
  const int position = d.CMBKLASSE().FINDITEM(QString::fromStdString(klasse + "   (" + klasse + ")"));
  ASSERT_GT(position, 0) << klasse;
  QComboBox* combo = d.CMBKLASSE().comboBox();
  // FINDITEM counts from 1 and QComboBox from 0, hence the minus 1.
  combo->setCurrentIndex(position - 1);
  // Qt sends activated() for a user's choice and not for setCurrentIndex(), so it is emitted by
  // hand. Without it the dialog would not learn that a class was chosen.
  emit combo->activated(position - 1);
}
// Chooses the grade line at that list position as the user would.
void chooseLine(DLGNOTENIMPORT& d, int position) { d.LBNOTEN().listWidget()->setCurrentRow(position - 1); }
// Makes the subject with that short name the grid's current row.
void chooseSubject(DLGNOTENIMPORT& d, const std::string& kurz) {
  // Works on the dialog's own subject table, which is empty until a class is chosen, so
  // chooseClass() has to come first.
  DBFAECHERKANON_VO* s = d.subjects();
  ASSERT_NE(s, nullptr);
  // Returning from inside the loop leaves the table's record pointer on the subject found, and
  // that row is the choice. KURZ is trimmed because table fields are padded with blanks.
  for (bool more = s->GOTOP(); more && !s->EOF(); more = s->SKIP(1))
    if (platform::ALLTRIM(s->KURZ()) == kurz) return;
  FAIL() << "no subject " << kurz;
}

// ---- grade lines, columns and the work table ----

TEST(GradeLines, ColumnsOfTheLineAndTheirCut) {
  // The widths are 14 for the class, 25 for the subject and 11 for the kind of grade, with two
  // blanks between them: 14 + 2 + 25 + 2 + 11 = 54. The second case fills the first two columns to
  // the full; the third has the class name within the subject, which a cut by searching instead of
  // by position would get wrong.
  struct Case {
    const char* klasse;
    const char* fach;
    const char* zeit;
    const char* line;
  } cases[] = {
      {"5a", "Deutsch", "Infonote", "5a              Deutsch                    Infonote   "},
      {"Klasse-Größe14", "Bildende Kunst und Ästhet", "Ganze Note ",
       "Klasse-Größe14  Bildende Kunst und Ästhet  Ganze Note "},
      {"5a", "Mathe 5a", "Ganze Note", "5a              Mathe 5a                   Ganze Note "},
  };
  for (const Case& c : cases) {
    const std::string line = gradeLine(c.klasse, c.fach, c.zeit);
    EXPECT_EQ(line, c.line);
    // LEN has to count characters: ö, ß and Ä take two bytes each in UTF-8, so the byte length of
    // the second line is greater than 54.
    EXPECT_EQ(platform::LEN(line), 54u);
    const GradeLineParts parts = cutGradeLine(line);
    // The parts keep their padding, so whoever compares them with a plain name has to pad or trim
    // first.
    EXPECT_EQ(parts.klasse, platform::PADR(c.klasse, 14));
    EXPECT_EQ(parts.fach, platform::PADR(c.fach, 25));
    EXPECT_EQ(parts.zeitpunkt, platform::PADR(c.zeit, 11));
  }
}

TEST(GradeLines, TheGradeColumnOfASubject) {
  struct Case {
    // The column is the number plus 2, written with two digits: 8 gives Note10 and 48 gives
    // Note50, the last one. 49 and -2 fall outside and give an empty name, which the dialog
    // answers with a message instead of writing.
    int64_t noteNr;
    const char* column;
  } cases[] = {{1, "Note03"}, {7, "Note09"}, {8, "Note10"}, {48, "Note50"}, {49, ""}, {0, "Note02"}, {-2, ""}};
  for (const Case& c : cases) EXPECT_EQ(DLGNOTENIMPORT::gradeColumn(c.noteNr), c.column) << c.noteNr;
}

TEST_F(GradeImport, DistinctLinesTheEmptyPoolTheLayoutAndTheVersionCheck) {
  const std::string folder = folder_.withSep() + "pool/";
  fs::create_directories(folder);
  // Five rows with three different combinations of class, subject and kind, so two of them must
  // not make a line of their own.
  writeWorkTable(folder + "ZEUG_EXP.DBF", {{"5a", "A", "a", "Deutsch", "", 1, "Infonote"},
                                           {"5a", "B", "b", "Mathematik", "", 1, "Infonote"},
                                           {"5a", "C", "c", "Deutsch", "", 1, "Infonote"},
                                           {"5a", "D", "d", "Deutsch", "", 1, "Ganze Note"},
                                           {"5a", "E", "e", "Deutsch", "", 1, "Ganze Note"}});
  {
    BoxScript script;
    // The lines come in the order of their first row, Mathematik before the whole grades of
    // Deutsch. The dialog's list is sorted, so there the whole grades stand first.
    EXPECT_EQ(NOTEN_TO_IMPORT(folder), (std::vector<std::string>{gradeLine("5a", "Deutsch", "Infonote"),
                                                                  gradeLine("5a", "Mathematik", "Infonote"),
                                                                  gradeLine("5a", "Deutsch", "Ganze Note")}));
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_TRUE(checkGradeWorkTable(folder));
  EXPECT_TRUE(CHECKVERSIONXQNV(folder + "ZEUG_EXP.DBF"));
  // Replaces the filled table by an empty one under another spelling. On a case-sensitive file
  // system these are two files, so the old one has to go or both would lie side by side.
  ASSERT_TRUE(CREATE_ZEUG_EXP(folder));
  EXPECT_TRUE(fs::exists(folder + "Zeug_Exp.dbf"));
  EXPECT_FALSE(fs::exists(folder + "ZEUG_EXP.DBF")) << "the old spelling is gone";
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_TRUE(NOTEN_TO_IMPORT(folder).empty());
    EXPECT_EQ(texts(script), (std::vector<std::string>{kEmptyPool}));
    EXPECT_EQ(script.shown()[0].caption, "Info");
  }
  // Tables of another layout.
  struct Case {
    platform::DbStruct fields;
    const char* message;  // "" passes
    // The two checks differ on purpose in the second case: a KLASSE field of the wrong width fails
    // the version check, but a table without that field passes it and is caught by the layout
    // check alone.
    bool version;
  } cases[] = {
      {{{"KLASSE", 'C', 10, 0, ""}, {"FACH", 'C', 25, 0, ""}},
       "Die Notendatei ZEUG_EXP.DBF hat nicht den erwarteten Aufbau: das Feld KLASSE ist C10 statt C14.", false},
      {{{"FACH", 'C', 25, 0, ""}}, "Die Notendatei ZEUG_EXP.DBF hat nicht den erwarteten Aufbau: das Feld KLASSE fehlt.",
       true},
  };
  for (const Case& c : cases) {
    // Clears the empty table left by CREATE_ZEUG_EXP, so that the folder holds just the table of
    // this case.
    fs::remove(folder + "Zeug_Exp.dbf");
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(folder + "ZEUG_EXP.DBF", c.fields));
    EXPECT_EQ(checkGradeWorkTable(folder).message(), c.message);
    EXPECT_EQ(CHECKVERSIONXQNV(folder + "ZEUG_EXP.DBF"), c.version);
    fs::remove(folder + "ZEUG_EXP.DBF");
  }
}

// ---- the command's messages ----

TEST_F(GradeImport, WhatTheDriveHoldsDecidesTheMessage) {
  // The three flags say what is put on the drive before the command runs. The delivery itself is
  // sealed with the same password in each case; the password column changes the installation's
  // setting, which is how the wrong and the missing password come about.
  struct Case {
    const char* what;
    bool sealed;
    bool archive;
    bool oldTable;
    const char* password;  // the installation's setting
    const char* text;
    const char* caption;
    const char* drive = "E:\\";
  } cases[] = {
      {"the diskette drive", true, false, false, kGradesPassword, "Diskette wird nicht unterstützt!", "Hinweis", "A:\\"},
      {"both sources", true, true, false, kGradesPassword,
       "Es sind sowohl Daten von XQNV als auch XQNV_Free zu finden. Bitte sorgen Sie dafür, dass eindeutig einzulesende "
       "Daten gefunden werden.",
       "Hinweis"},
      {"old delivery", false, false, true, kGradesPassword,
       "Es können nur Noten eingelesen werden, die\r\nvon XQNV ab Version 4.5 erzeugt wurden!\r\nDies ist bei den "
       "vorliegenden Daten nicht der Fall!",
       "Bitte beachten!"},
      {"nothing", false, false, false, kGradesPassword, "Auf dem Speichermedium E befinden sich keine Daten aus XQNV!", "Hinweis"},
      {"no password set", true, false, false, "",
       "Für die Noten aus XQNV ist kein Notenexportpasswort eingerichtet.\r\nBitte tragen Sie es in der Datei "
       "Installation.ini (Abschnitt [Installation], Schlüssel \"Notenexportpasswort\") ein.\r\n\r\nEinlesen der Noten "
       "nicht möglich.",
       "Hinweis"},
      {"wrong password set", true, false, false, "Falsch-2026",
       "Die Datei ZEUG_EXP.EX1 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt.\r\n\r\nEinlesen der "
       "Noten nicht möglich.",
       "Hinweis"},
  };
  // Drive A gets a real folder so that it appears in the list of drives; startScript() fails if it
  // cannot find the drive. The refusal then comes from the command, although a good delivery lies
  // on E.
  const fs::path diskette = folder_.path() / "diskette";
  fs::create_directories(diskette);
  platform::setDriveRoot('A', diskette);
  // A snapshot of the school's tables, compared after each case: a refused import must not have
  // changed a single one.
  const auto school = liveTables();
  for (const Case& c : cases) {
    // Empties the whole drive, since a file left from the previous case would turn the next one
    // into "both sources".
    fs::remove_all(stick_);
    fs::create_directories(stick_ / "XQ-Export" / "XQNV-Noten");
    if (c.sealed) deliverSealed(usualSet());
    // Two bytes are enough here: in the one case that uses it, the archive's presence beside the
    // sealed file leads to the refusal before its content matters.
    if (c.archive) writeFile(stick_ / "XQNV_Free_Export.zip", "PK");
    if (c.oldTable) writeWorkTable((stick_ / "ZEUG_EXP.DBF").string(), usualSet());
    settings(c.password, "");
    BoxScript script;
    startScript(script, c.drive);
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(run(script), (std::vector<std::string>{c.text})) << c.what;
    EXPECT_EQ(script.shown().back().caption, QString::fromUtf8(c.caption)) << c.what;
    EXPECT_EQ(liveTables(), school) << c.what;
    EXPECT_EQ(strangers(), std::vector<std::string>{}) << c.what;
  }
  // TearDown resets drive E and not A, so this test takes its own drive back.
  platform::setDriveRoot('A', {});
}

// ---- the dialog over a sealed delivery ----

TEST_F(GradeImport, WholeAndInformationGradesGoIntoTheChosenSubjectsColumn) {
  deliverSealed(usualSet());
  BoxScript script;
  startScript(script);
  std::vector<std::string> inside;
  script.dialog([&](gui::DIALOGWINDOW& w) {
    // The cast to a reference throws if another dialog opens, so a wrong dialog cannot pass
    // unnoticed.
    auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
    EXPECT_EQ(d.CAPTION(), QStringLiteral("Notenimport"));
    ASSERT_EQ(d.LBNOTEN().ITEMCOUNT(), 2);
    EXPECT_EQ(d.LBNOTEN().GETITEM(1).toStdString(), gradeLine("5a", "Deutsch", "Ganze Note")) << "sorted";
    EXPECT_EQ(d.ERGEBNIS(), gradeLine("5a", "Deutsch", "Ganze Note")) << "the first line is chosen";
    EXPECT_EQ(d.CMBKLASSE().CURRENTITEMNO(), 0);
    EXPECT_TRUE(d.subjects()->EOF()) << "no subject before a class is chosen";
    EXPECT_FALSE(d.oDCPSHIMPORT().ISENABLED());
    // The class of the delivery, 5a, already leads to the id 100 although the combo box shows no
    // choice yet.
    EXPECT_EQ(d.targetClassId(), 100);
    chooseClass(d, "5a");
    std::vector<std::string> shownSubjects;
    for (bool more = d.subjects()->GOTOP(); more && !d.subjects()->EOF(); more = d.subjects()->SKIP(1))
      shownSubjects.push_back(platform::ALLTRIM(d.subjects()->KURZ()));
    EXPECT_EQ(shownSubjects, (std::vector<std::string>{"D", "M", "X"})) << "grade subjects of track 592, level 5";
    chooseSubject(d, "M");
    // chooseSubject() moves the record pointer of the table without the grid's knowledge. The
    // refresh brings grid and import button up to date.
    d.FAECHERBROWSER().REFRESH();
    EXPECT_TRUE(d.oDCPSHIMPORT().ISENABLED());
    saveScreenshot(d.widget(), "exchange_dlgnotenimport");
    // The click returns after the whole import: the confirmation and the closing box open within
    // it and are answered by the replies queued further down.
    d.oDCPSHIMPORT().CLICK();  // whole grades into Note10
    EXPECT_EQ(d.CMBKLASSE().CURRENTITEMNO(), 0) << "step 2 again after a complete import";
    EXPECT_TRUE(d.subjects()->EOF());
    EXPECT_FALSE(d.oDCPSHIMPORT().ISENABLED());
    chooseLine(d, 2);  // the information grades
    // A complete import takes the dialog back to the choice of the class, so class and subject
    // have to be chosen again for the second line.
    chooseClass(d, "5a");
    chooseSubject(d, "D");
    d.oDCPSHIMPORT().CLICK();  // into Note03
    d.oDCPSHCLOSE().CLICK();
    // Read while the command is still running, which shows that the grades are in the table by
    // then and not written at the end of the command.
    inside = gradeColumn("NOTE10");
  });
  // Queued after the dialog although used during it: the script goes by the order in which windows
  // open, and these boxes open from inside the dialog's handler.
  script.reply(gui::BOXREPLYYES);   // the confirmation of the whole grades
  script.reply(gui::BOXREPLYOKAY);  // done
  script.reply(gui::BOXREPLYYES);   // the confirmation of the information grades
  script.reply(gui::BOXREPLYOKAY);  // done
  const std::vector<std::string> shown = run(script);
  // Source and target subject are independent: grades delivered for Deutsch go into Mathematik's
  // column first and into Deutsch's own column second.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Quelle: XQNV\r\nKlasse: 5a    Fach: Deutsch\r\n\r\nZiel:  Merovista\r\nKlasse: 5a   (5a)    Fach  "
                       "M (Mathematik)\r\n\r\nSollen die Noten eingelesen werden?",
                       kGradesDone,
                       "Quelle: XQNV\r\nKlasse: 5a    Fach: Deutsch\r\n\r\nZiel:  Merovista\r\nKlasse: 5a   (5a)    Fach  "
                       "D (Deutsch)\r\n\r\nSollen die Noten eingelesen werden?",
                       kGradesDone}));
  // Muster Max twice: the first in record order takes the grade.
  EXPECT_EQ(inside, (std::vector<std::string>{"2", "4", "3", "4", "4", "4", "4"}));
  EXPECT_EQ(gradeColumn("NOTE03"), (std::vector<std::string>{"2", "4", "1-", "4", "4", "4", "4"}));
  {
    DBSCHUELER_VO s(Usual(data("Schueler.dbf")), Usual(true), Usual(true));
    ASSERT_TRUE(s.GOTO(1));
    EXPECT_EQ(s.FIELDGET("NOTE03").asString(), "2   ") << "the three delivered characters, blanks included";
  }
  EXPECT_EQ(strangers(), std::vector<std::string>{}) << "the work folder is gone";
}

TEST_F(GradeImport, NamesThatMatchAndNamesThatDoNot) {
  struct Case {
    const char* what;
    std::vector<Delivered> set;
    const char* target;  // the class chosen
    // The boxes name each pupil left out and end with the summary. With one of two pupils written
    // that is kGradesNotAll, with none written kNone.
    std::vector<std::string> boxes;    // after the confirmation
    std::vector<std::string> note10;   // afterwards, in record order
  } cases[] = {
      {"a quote in class and subject names",
       {{"Kl'5\"x", "Quote", "Q", "Ma'the \"neu\"", "", 1, "Ganze Note"}},
       "Kl'5\"x",
       {kGradesDone},
       {"4", "4", "4", "4", "4", "4", "1"}},
      {"full-width names and a name differing in case",
       {{"Klasse-Größe14", "Öztürk-Abendroth-Lin", "Eda", "Bildende Kunst und Ästhet", "", 5, "Ganze Note"},
        {"Klasse-Größe14", "klein", "Lisa", "Bildende Kunst und Ästhet", "", 5, "Ganze Note"}},
       "5a",
       {"Schüler klein, Lisa wurde in der Klasse Klasse-Größe14 nicht gefunden!", kGradesNotAll},
       {"4", "4", "4", "4", "5", "4", "4"}},
      {"nobody found, inner blanks differ",
       {{"5a", "Hu ber", "Anna", "Deutsch", "", 1, "Ganze Note"}},
       "5a",
       {"Schüler Hu ber, Anna wurde in der Klasse 5a nicht gefunden!", kNone},
       {"4", "4", "4", "4", "4", "4", "4"}},
      {"an empty whole grade keeps the old one",
       {{"5a", "Huber", "Anna", "Deutsch", "", 0, "Ganze Note"}, {"5a", "Klein", "Lisa", "Deutsch", "", 6, "Ganze Note"}},
       "5a",
       {"Für Schüler Huber, Anna wurde keine ganze Note geliefert.\r\nDie bisherige Note bleibt erhalten.", kGradesNotAll},
       {"4", "4", "4", "6", "4", "4", "4"}},
  };
  for (const Case& c : cases) {
    // The school is written anew for each case, as the expected columns start from "4" for
    // everybody and the previous case has changed some.
    writeGradeSchool();
    fs::remove(stick_ / "XQ-Export" / "XQNV-Noten" / "ZEUG_EXP.EX1");
    deliverSealed(c.set);
    BoxScript script;
    startScript(script);
    script.dialog([&](gui::DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
      // Rows of one case share class, subject and kind, so they make a single line, and that line
      // is already chosen when the dialog opens.
      ASSERT_EQ(d.LBNOTEN().ITEMCOUNT(), 1);
      const GradeLineParts parts = cutGradeLine(d.ERGEBNIS());
      EXPECT_EQ(parts.klasse, platform::PADR(c.set[0].klasse, 14)) << c.what;
      EXPECT_EQ(parts.fach, platform::PADR(c.set[0].fach, 25)) << c.what;
      chooseClass(d, c.target);
      chooseSubject(d, "M");
      d.oDCPSHIMPORT().CLICK();
      d.oDCPSHCLOSE().CLICK();
    });
    script.reply(gui::BOXREPLYYES);
    // One OK for each expected box. The confirmation has its own Yes before them and is taken off
    // the list before the comparison.
    for (size_t i = 0; i < c.boxes.size(); ++i) script.reply(gui::BOXREPLYOKAY);
    std::vector<std::string> shown = run(script);
    // Checked before the erase, which needs at least one element.
    ASSERT_FALSE(shown.empty()) << c.what;
    shown.erase(shown.begin());  // the confirmation
    EXPECT_EQ(shown, c.boxes) << c.what;
    EXPECT_EQ(gradeColumn("NOTE10"), c.note10) << c.what;
  }
}

TEST_F(GradeImport, ASubjectWithoutGradeColumnAndAnEmptyGridWriteNothing) {
  deliverSealed(usualSet());
  const auto school = liveTables();
  BoxScript script;
  startScript(script);
  script.dialog([&](gui::DIALOGWINDOW& w) {
    auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
    // Called directly, because the button is disabled as long as no subject row is current and a
    // click would not get this far.
    d.PSHIMPORT();  // no subject row: nothing, no box
    chooseClass(d, "5a");
    chooseSubject(d, "X");  // NOTE_NR 49
    d.oDCPSHIMPORT().CLICK();
    d.oDCPSHCLOSE().CLICK();
  });
  // A single reply for the whole dialog: the missing column is reported before the confirmation,
  // and the direct call above opens no box.
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(run(script), (std::vector<std::string>{"Für dieses Fach gibt es keine Notenspalte."}));
  EXPECT_EQ(liveTables(), school);
}

// A second workstation holding one pupil's record: that pupil is named, the others are written.
TEST_F(GradeImport, ARecordHeldByAnotherWorkstationIsNamedAndTheOthersWritten) {
  deliverSealed(usualSet());
  const std::string report = folder_.withSep() + "gehalten.txt";
  const std::string release = folder_.withSep() + "los.txt";
  // The other workstation: a process of its own that locks record 3 (Huber Anna) until told.
  const pid_t other = startSelf("--kill-worker", {"satzsperre", report, "-", data("Schueler.dbf"), release});
  // Waits up to 60 seconds (1200 times 50 ms) for the worker to report that the lock is held.
  // Starting the import earlier could let it write record 3 before the lock is there.
  for (int i = 0; i < 1200 && readFile(report).find("bereit") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(readFile(report).find("bereit"), std::string::npos);
  BoxScript script;
  startScript(script);
  script.dialog([&](gui::DIALOGWINDOW& w) {
    auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
    chooseClass(d, "5a");
    chooseSubject(d, "M");
    d.oDCPSHIMPORT().CLICK();
    d.oDCPSHCLOSE().CLICK();
  });
  // Three boxes: the confirmation, the one naming the held pupil, and the closing one.
  script.reply(gui::BOXREPLYYES);
  script.reply(gui::BOXREPLYOKAY);
  script.reply(gui::BOXREPLYOKAY);
  std::vector<std::string> shown = run(script);
  // Lets the worker go before waiting for it; otherwise waitChild() would sit until the worker's
  // own time limit ran out.
  writeFile(release, "x");
  EXPECT_EQ(waitChild(other), 0);
  ASSERT_FALSE(shown.empty());
  shown.erase(shown.begin());
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Schüler Huber, Anna wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\nDie Note wurde nicht "
                       "eingelesen!",
                       kGradesNotAll}));
  // Record 1 has its new 2, while record 3, whose delivered grade was 3, still shows 4.
  EXPECT_EQ(gradeColumn("NOTE10"), (std::vector<std::string>{"2", "4", "4", "4", "4", "4", "4"}));
}

// The other workstation of that test: holds the lock of record 3 of the table until the file appears.
const RegisterKillOperation kGradesHolder("satzsperre", [](const std::vector<std::string>& a) {
  platform::DBSERVER t(a[0], true);
  if (!t.USED() || !t.RLOCK(3)) return 2;
  // Reported after the lock is taken, as the test goes on as soon as it sees this.
  killWorkerReady();
  // The wait is limited to 60 seconds, so the worker ends by itself if the test stops without
  // creating the file.
  for (int i = 0; i < 1200 && !fs::exists(a[1]); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return 0;
});

// ---- the grade-book delivery ----

class GradeBookImport : public GradeImport {
 protected:
  void SetUp() override {
    GradeImport::SetUp();
    MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import zipfile'"), "python3");
    // Kept beside the data folder and not in it, where strangers() would count it as something
    // left by the import.
    fixture_ = folder_.withSep() + "fixture.dbf";
    writeWorkTable(fixture_, usualSet());
  }

  // An archive on drive E made with Python's zipfile; entries: name, kind ("file", "link", "zeros"),
  // text (file content, link target or megabytes of zeros).
  void archive(const std::vector<std::tuple<std::string, std::string, std::string>>& entries) {
    // Builds a short Python program, one group of statements per entry, and runs it with the
    // archive's path as argument. Python is used because it writes names such as "../x" and link
    // entries just as they are given.
    std::string script =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, kind, text] : entries) {
      script += "i = zipfile.ZipInfo(" + pyString(name) + ")\n";
      if (kind == "link") {
        // A symbolic link in a zip is an ordinary entry marked as made on Unix (3), with the file
        // mode in the upper 16 bits of the attributes: 0o120000 for a link plus the permissions
        // 0o777. Its content is the link's target.
        script += "i.create_system = 3\ni.external_attr = 0o120777 << 16\n";
        script += "z.writestr(i, " + pyString(text) + ")\n";
      } else if (kind == "zeros") {
        // writestr() takes the compression from the ZipInfo, which starts as uncompressed; the
        // archive's own setting does not apply to such an entry.
        script += "i.compress_type = zipfile.ZIP_DEFLATED\n";
        // bytes(n) makes n zero bytes, so "60" gives 62,914,560 of them. Deflate shrinks these
        // about a thousandfold, far beyond the factor of 200 that the refusal names.
        script += "z.writestr(i, bytes(" + text + " * 1024 * 1024))\n";
      } else {
        script += "i.compress_type = zipfile.ZIP_DEFLATED\n";
        script += "z.writestr(i, " + pyString(text) + ")\n";
      }
    }
    script += "z.close()\n";
    const std::string file = folder_.withSep() + "mach_zip.py";
    writeFile(file, script);
    fs::remove(stick_ / "XQNV_Free_Export.zip");
    ASSERT_TRUE(commandSucceeds(systemPython() + " '" + file + "' '" + (stick_ / "XQNV_Free_Export.zip").string() + "'"));
  }
  static std::string pyString(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
      // Quotes and backslashes are the characters that would end or change a single-quoted Python
      // literal on one line. The entries used here contain no line breaks, which are not handled.
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out + "'";
  }

  // The stand-in importer in the program folder, a shell script; "$1" is the folder it is given.
  void importer(const std::string& body) {
    // The name ends in .exe, but Linux goes by the "#!" line and the execute bit, so a shell
    // script can take the program's place.
    const std::string file = root("Merovista_SQL_Import.exe");
    writeFile(file, "#!/bin/sh\n" + body + "\n");
    ::chmod(file.c_str(), 0755);
  }

  std::string fixture_;
};

TEST_F(GradeBookImport, StandInImportersFillTheListRunTooLongOrFail) {
  struct Case {
    const char* what;
    // The scripts write "$1" directly before the file name, so the folder handed over has to end
    // with a separator. The first body also exits with 4 if the archive's data file was not
    // unpacked there before the importer started.
    std::string body;
    const char* seconds;
    std::vector<std::string> boxes;  // after the question
    // 0 and -1 are different results: with no importer program the dialog still opens, over an
    // empty list and after the box about the empty pool; after a failed, cancelled or overlong run
    // it does not open.
    int lines;                       // of the dialog's list; -1: no dialog
    bool cancel = false;             // the progress box's "&Abbruch" is clicked while it runs
  } cases[] = {
      {"copies the fixture", "test -f \"$1XQNV_Free_Export.rsd\" || exit 4\ncp '" + fixture_ + "' \"$1Zeug_Exp.dbf\"", "",
       {}, 2},
      {"sleeps past the limit", "sleep 30", "1",
       {"Das Einleseprogramm Merovista_SQL_Import.exe hat nach 1 Sekunden noch nicht geendet und wurde abgebrochen.\r\n"
        "Es wurden keine Noten übernommen."},
       -1},
      {"exits with 3", "exit 3", "",
       {"Das Einleseprogramm Merovista_SQL_Import.exe hat mit dem Fehlercode 3 geendet.\r\nEs wurden keine Noten "
        "übernommen."},
       -1},
      {"missing", "", "", {kEmptyPool}, 0},
      {"cancelled", "sleep 30", "",
       {"Das Einleseprogramm Merovista_SQL_Import.exe wurde abgebrochen.\r\nEs wurden keine Noten übernommen."}, -1,
       true},
  };
  // Made once for all cases, which works because the import reads the drive and leaves the archive
  // there; the last check of the loop makes sure of that.
  archive({{"XQNV_Free_Export.rsd", "file", "Notensatz"}});
  for (const Case& c : cases) {
    // Takes away the importer of the previous case; the case with an empty body depends on there
    // being none.
    fs::remove(root("Merovista_SQL_Import.exe"));
    if (!c.body.empty()) importer(c.body);
    settings(kGradesPassword, c.seconds);
    BoxScript script;
    startScript(script);
    for (size_t i = 0; i < c.boxes.size(); ++i) script.reply(gui::BOXREPLYOKAY);
    int lines = -1;
    // The handler is queued just for cases that expect the dialog. In the others lines stays -1.
    if (c.lines >= 0) {
      script.dialog([&](gui::DIALOGWINDOW& w) {
        auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
        lines = d.LBNOTEN().ITEMCOUNT();
        d.oDCPSHCLOSE().CLICK();
      });
    }
    // The user's click on the progress box's cancel button while the importer runs: looked for until
    // the box is there, however long the steps before the importer take on a busy machine.
    QTimer canceller;
    // The timer works while run() is busy because the wait for the importer lets Qt events
    // through. It looks again every 100 ms.
    if (c.cancel) {
      canceller.setInterval(100);
      QObject::connect(&canceller, &QTimer::timeout, [&canceller] {
        for (QWidget* w : QApplication::allWidgets()) {
          auto* button = qobject_cast<QPushButton*>(w);
          // allWidgets() also lists hidden widgets, hence the test for visibility. The text of a
          // Qt button keeps the "&" of its shortcut.
          if (button && button->isVisible() && button->text() == QStringLiteral("&Abbruch")) {
            // Stopped before the click, so that no later tick presses the button again. The return
            // after the click avoids going on through a list of widgets that the click may have
            // closed.
            canceller.stop();
            button->click();
            return;
          }
        }
      });
      canceller.start();
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(script), c.boxes) << c.what;
    // The limit lies below the 30 seconds the scripts sleep, so passing means that the importer
    // was ended and not waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(strangers(), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(fs::exists(stick_ / "XQNV_Free_Export.zip")) << "the drive is only read";
  }
}

TEST_F(GradeBookImport, HostileArchivesAreRefusedOrTheirExtraEntryLeftOut) {
  // An importer that would succeed, so a refusal can come just from the archive.
  importer("cp '" + fixture_ + "' \"$1Zeug_Exp.dbf\"");
  const auto school = liveTables();
  struct Case {
    const char* what;
    std::vector<std::tuple<std::string, std::string, std::string>> entries;
    // The refusal is compared in part: the entry's name or the reason has to appear, followed by
    // the general sentence checked below.
    std::string words;  // part of the refusal; "" when the import goes on
  } cases[] = {
      {"parent", {{"XQNV_Free_Export.rsd", "file", "x"}, {"../x", "file", "x"}}, "../x"},
      {"absolute", {{"XQNV_Free_Export.rsd", "file", "x"}, {"/x", "file", "x"}}, "/x"},
      {"link", {{"XQNV_Free_Export.rsd", "link", "/etc/passwd"}}, "Verknüpfung"},
      {"bomb", {{"XQNV_Free_Export.rsd", "zeros", "60"}}, "200-fachen"},
      {"extra Schueler.dbf", {{"XQNV_Free_Export.rsd", "file", "x"}, {"Schueler.dbf", "file", "fremd"}}, ""},
  };
  for (const Case& c : cases) {
    archive(c.entries);
    BoxScript script;
    startScript(script);
    bool opened = false;
    if (c.words.empty()) {
      script.dialog([&](gui::DIALOGWINDOW& w) {
        opened = true;
        dynamic_cast<DLGNOTENIMPORT&>(w).oDCPSHCLOSE().CLICK();
      });
    } else {
      script.reply(gui::BOXREPLYOKAY);
    }
    const std::vector<std::string> shown = run(script);
    if (c.words.empty()) {
      EXPECT_TRUE(opened) << c.what;
      EXPECT_TRUE(shown.empty()) << c.what;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.what;
      EXPECT_NE(shown[0].find(c.words), std::string::npos) << c.what << ": " << shown[0];
      EXPECT_NE(shown[0].find("Einlesen der Noten nicht möglich."), std::string::npos) << c.what;
    }
    EXPECT_EQ(liveTables(), school) << c.what;
    EXPECT_EQ(strangers(), std::vector<std::string>{}) << c.what;
    EXPECT_FALSE(fs::exists(folder_.path() / "x")) << c.what;
  }
}

// The worker of the kill test of the work folder: a run's work folder with the copied delivery and the
// empty work table, then it waits to be killed.
const RegisterKillOperation kHalfRun("notenimport", [](const std::vector<std::string>& a) {
  removeLeftOverGradeWorkFolders(a[0]);
  std::unique_ptr<GradeWorkFolder> work = GradeWorkFolder::create(a[0]);
  if (!work) return 2;
  writeFile(work->folder() + "ZEUG_EXP.EX1", "versiegelt");
  if (!CREATE_ZEUG_EXP(work->folder())) return 3;
  killWorkerReady();
  // The kill arrives during this sleep. SIGKILL runs no destructors, so the folder held by work
  // stays on the disk, which is the state the test needs.
  std::this_thread::sleep_for(std::chrono::seconds(60));
  return 0;
});

TEST_F(GradeImport, AKilledRunsWorkFolderGoesAtTheNextRunAnotherRunsStays) {
  const std::string report = folder_.withSep() + "bericht.txt";
  const auto [code, lines] = runKillWorkerOnce(report, "notenimport", "-", {data_}, 0);
  // A process ended by a signal is reported as 128 plus the signal's number, here 128 + 9 = 137.
  EXPECT_EQ(code, 128 + SIGKILL);
  ASSERT_EQ(strangers().size(), 1u) << "the killed run left its folder";
  EXPECT_EQ(strangers()[0].rfind(platform::kStagingPrefix, 0), 0u);
  // A run of another workstation that is still going on keeps its folder.
  std::unique_ptr<GradeWorkFolder> live = GradeWorkFolder::create(data_);
  ASSERT_NE(live, nullptr);
  deliverSealed(usualSet());
  BoxScript script;
  startScript(script);
  script.dialog([](gui::DIALOGWINDOW& w) { dynamic_cast<DLGNOTENIMPORT&>(w).oDCPSHCLOSE().CLICK(); });
  run(script);
  // Three folders were in play: the killed run's, the new run's own and this one, and just this
  // one may remain. folder() ends with a separator, so parent_path() first drops the empty last
  // part and filename() then gives the folder's name.
  EXPECT_EQ(strangers(), (std::vector<std::string>{fs::path(live->folder()).parent_path().filename().string()}));
  live.reset();
  EXPECT_EQ(strangers(), std::vector<std::string>{});
}

// ---- killed runs ----

// In the CTest group "exchange_kill": the whole grades of 5a in Deutsch written into Mathematik's
// column, killed after each pupil's grade, after each temporary file written whole (the delivery
// opened in the work folder) and at 40 random moments. Each pupil's record is as before or as after
// (the dialog writes record by record, as colleagues work on other records meanwhile), the orders
// are sound, and after the next start nothing of ours is left (the work folder with the plain
// delivery neither).
class KilledGradeImport : public GradeImport {
 public:
  // The worker: the school copy in a[0], its delivery on a[0]/stick as drive E.
  static int work(const std::vector<std::string>& a) {
    const fs::path dir = a.at(0);
    useSchoolCopy(dir, false);
    registerUsersCommands();
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    readInstallationSettings((dir / "").string());
    platform::setDriveRoot('E', dir / "stick");
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    HOLEKLASSEN();
    // The import calls the hook with a step and a number; each call becomes a point, named
    // "Noten:" and the step, at which the worker can be killed.
    setGradeImportHookForTesting([](std::string_view step, int n) { killWorkerStep("Noten:" + std::string(step), n); });
    killAtTemporaries();  // the delivery copied and opened in the work folder
    killWorkerReady();
    BoxScript script;
    startScript(script);
    script.dialog([](gui::DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGNOTENIMPORT&>(w);
      chooseClass(d, "5a");
      chooseSubject(d, "M");
      d.oDCPSHIMPORT().CLICK();
      d.oDCPSHCLOSE().CLICK();
    });
    script.reply(gui::BOXREPLYYES);   // the confirmation
    script.reply(gui::BOXREPLYOKAY);  // done
    WINSHELL shell(ShellMode::Teacher);
    shell.dispatch("EINLESEN_XQNV");
    platform::DBSERVER::closeAll();
    const std::vector<std::string> shown = texts(script);
    // 0 when the last box reports the complete import, 5 otherwise, so a run that ended early with
    // some other message does not pass as finished.
    return !shown.empty() && shown.back() == kGradesDone ? 0 : 5;
  }

 protected:
  void SetUp() override {
    GradeImport::SetUp();
    MV_KILL_TRIALS_ONLY();
    deliverSealed(usualSet());
    // The trials work on copies of this folder, so the tables are closed first and the copies
    // start from complete files.
    platform::DBSERVER::closeAll();
  }
  void TearDown() override {
    // The scenario's start step switches the program to a trial's copy. It is pointed back to the
    // fixture's own school before the inherited TearDown goes on.
    useSchoolCopy(folder_.path(), false);
    GradeImport::TearDown();
  }
};

const RegisterKillOperation kGradeRun("notenimport_ganz", KilledGradeImport::work);

TEST_F(KilledGradeImport, EveryPupilsRecordIsAsBeforeOrAsAfterAndNothingIsLeft) {
  KillScenario s;
  s.operation = "notenimport_ganz";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  // Copies the prepared school with its stick folder, as the worker looks for the delivery in
  // "stick" below the copy.
  s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
  // Plays the next start of the program after a kill: the recovery step runs on the copy, and the
  // tables are closed so that the state is read from the files.
  s.start = [](const fs::path& dir) {
    useSchoolCopy(dir, false);
    runStartupStep(Sequence::Merovista, "WIEDERHERSTELLEN");
    platform::DBSERVER::closeAll();
  };
  // One entry per pupil record, keyed "Satz 1", "Satz 2" and so on, with the fields joined as
  // "name=value;". A change in some other field of a record therefore shows up as well.
  s.state = [](const fs::path& dir) {
    TreeState out;
    int n = 0;
    for (const Row& r : rows((dir / "MRVDaten" / "Schueler.dbf").string())) {
      std::string& record = out["Satz " + std::to_string(++n)];
      for (const auto& [field, value] : r) record += field + "=" + value + ";";
    }
    return out;
  };
  s.check = [](const fs::path& dir) { return ordersReachEveryRecord(dir / "MRVDaten" / "Schueler.dbf"); };
  // Compares record by record. A run killed after its first grade leaves record 1 new and record 3
  // old, which as a whole is neither the state before nor the state after, although each record by
  // itself is sound.
  s.entryWise = true;
  runKillTrials(s, folder_.path() / "versuche");
}

}  // namespace
}  // namespace mv::testing
