// Backup and restore of the teacher edition on drive "E" with the clock at Monday 12.01.2026
// 14:05:09: the weekday set and its marker, the announced folders, the sealed tables, the settings,
// the refusals, too little room, failures at each step that keep the old set and the settings, the
// restore's weekday dialog and question, backup then restore byte for byte, and the restores that a
// wrong password, a flipped byte or "&Abbruch" end with the data folder as it was.
#include <QListWidget>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/dialog_broker.h"
#include "teacher_fixture.h"
#include "teacheredition/dlgtag_tsr.h"
#include "tests/core/shell_fixture.h"
#include "users/backup_dialogs.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

// The files of a set as the drive holds them, by upper-case name.
std::vector<std::string> setNames(const std::map<std::string, std::string>& files) {
  // The map hands its keys over sorted by byte, so callers can compare with a fixed list: CDX
  // comes before DBF, and "__BACKUP.TSR" stands last because '_' (0x5F) sorts behind the capitals
  // (up to 0x5A).
  std::vector<std::string> out;
  for (const auto& [k, v] : files) out.push_back(k);
  return out;
}

// The helpers queue every answer first and make the blocking call last, since the boxes are
// answered from the script while the command runs. Answers are used in the order queued, so a
// helper's queue must follow the order in which the command shows its boxes.
class TeacherBackup : public TeacherTest {
 protected:
  // The weekday dialog answered with a result (1-7, 0 "&Abbruch") through its button.
  static void chooseDay(BoxScript& script, int tag) {
    // The ASSERT leaves just this lambda, not the test; after a wrong dialog type no button is
    // pressed and the test goes on.
    script.dialog([tag](gui::DIALOGWINDOW& d) {
      auto* dialog = dynamic_cast<DLGTAG_TSR*>(&d);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(d.CAPTION().toStdString(), "Backup-Info");
      // The position in the array is the dialog's result: 0 is PSHCANCEL, 1 PSHMONTAG, 7
      // PSHSONNTAG. The order must therefore stay as it is, and tag must lie in 0 to 7.
      const char* buttons[] = {"PSHCANCEL", "PSHMONTAG", "PSHDIENSTAG", "PSHMITTWOCH", "PSHDONNERSTAG",
                               "PSHFREITAG", "PSHSAMSTAG", "PSHSONNTAG"};
      dynamic_cast<gui::PUSHBUTTON*>(d.controlByName(buttons[tag]))->CLICK();
    });
  }
  // A backup to E by the work command; the boxes it shows answered with OK.
  bool backupToE(BoxScript& script, int boxes) {
    // On an empty drive boxes is 4: three notices for the new folders and the closing box. Once
    // the folders are there the notices fall away, and a failing backup shows 1.
    for (int i = 0; i < boxes; ++i) script.reply(gui::BOXREPLYOKAY);
    return BACKUP_ZIP_TSR(shell_, "E");
  }
  // A restore of Monday's set from E, confirmed; the boxes after the confirmation answered with OK.
  bool restoreMonday(BoxScript& script, int boxesAfter) {
    // In script.shown() the weekday dialog is then entry 0, the question entry 1, and the box
    // after the confirmation entry 2.
    chooseDay(script, 1);
    script.reply(gui::BOXREPLYYES);
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    return RESTORE_ZIP_TSR(shell_, "E");
  }

  WINSHELL shell_{ShellMode::Teacher};
};

// Goes through the shell's command instead of backupToE, so that the drive chooser, the folder
// notices, the set and the recorded settings are covered in one run.
TEST_F(TeacherBackup, MondayBackupWritesTheSetTheMarkerAndTheSettings) {
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {  // the drive chooser: E
    auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
    ASSERT_NE(chooser, nullptr);
    // Positions in the list count from 1 and 0 means not found, so the check is for greater than
    // 0.
    const int e = chooser->LSTDRIVES().FINDITEM("E:\\");
    ASSERT_GT(e, 0);
    chooser->LSTDRIVES().SELECTITEM(e);
    chooser->oDCPSHOK().CLICK();
  });
  // Four boxes need a reply, but shown() also records the chooser as entry 0. That makes five
  // entries, with the folder notices at 1 to 3 and the closing box at 4.
  for (int i = 0; i < 4; ++i) script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(shell_.dispatch("BACKUP_TSR"), DispatchResult::Command);  // menu item 17923 "Schreiben"
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[1].text.toStdString(), "Verzeichnis XQ-BACKUPS wird angelegt!");
  EXPECT_EQ(shown[2].text.toStdString(), "Verzeichnis XQ-BACKUPS\\TESSARON wird angelegt!");
  EXPECT_EQ(shown[3].text.toStdString(), "Verzeichnis MONTAG.TSR wird angelegt!");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(shown[i].caption, "Hinweis");
  EXPECT_EQ(shown[4].text.toStdString(), "Backup erfolgreich beendet!\r\nLaufwerk E:\\");
  EXPECT_TRUE(globalLogic(key::ISBACKUP));

  const auto files = filesIn(set());
  // The list is compared as a whole, so an extra file fails the test just as a lacking one does.
  // The endings stand for the parts of a table: EX1 for the dbf, EX2 for the cdx, EX3 for the fpt.
  // The pupil table has no fpt and so no EX3.
  EXPECT_EQ(setNames(files), (std::vector<std::string>{"FAECHERKANON.CDX", "FAECHERKANON.DBF", "KLASSEN.CDX", "KLASSEN.DBF",
                                                    "NOTEN.CDX", "NOTEN.DBF", "NOTENWORTE.CDX",
                                                    "NOTENWORTE.DBF", "NOTIZEN.TXT", "SCHUELER.EX1", "SCHUELER.EX2",
                                                    "VERBAL.EX1", "VERBAL.EX2", "VERBAL.EX3", "__BACKUP.TSR"}))
      << "the set holds every data file, the pupil and text tables only sealed";
  // The marker is date, time and drive letter run together without separators: 10 + 8 + 1 = 19
  // characters. The restore's question shows this date and time.
  EXPECT_EQ(files.at("__BACKUP.TSR"), "12.01.202614:05:09E");
  EXPECT_EQ(files.at("NOTIZEN.TXT"), "Notizen der Lehrkraft");
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Datum"), "12.01.2026");
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Uhrzeit"), "14:05:09");
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Laufwerk"), "E");
  EXPECT_TRUE(filesHolding(stick_, "Quast").empty()) << "no pupil's name lies plain on the drive";
  EXPECT_TRUE(filesHolding(stick_, "sorgfältig").empty());
  // nothing is left beside the set
  std::vector<std::string> tessaron;
  // Looks in the folder above the set, where a staging folder or journal left behind would show up
  // as a second entry.
  for (const auto& e : fs::directory_iterator(set().parent_path())) tessaron.push_back(e.path().filename().string());
  EXPECT_EQ(tessaron, std::vector<std::string>{"Montag.TSR"});
}

// The drive choice of the backup says what it is for and preselects the drive the edition runs from,
// here F, although E comes first in the list.
TEST_F(TeacherBackup, TheDriveChoicePreselectsTheDriveTheEditionRunsFrom) {
  // F is laid over the folder the edition lies in, so the edition now runs from a drive that comes
  // after E in the list. That separates preselecting its own drive from simply taking the first
  // entry.
  platform::setDriveRoot('F', folder_.path());
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    // The cast to a reference throws when another dialog appears, so no null check is needed here.
    auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
    EXPECT_EQ(chooser.LSTDRIVES().GETITEM(1).toStdString(), "E:\\");
    EXPECT_EQ(chooser.LSTDRIVES().FINDITEM("C:\\"), 0) << "the root of the file system is no drive to save onto";
    EXPECT_EQ(chooser.LSTDRIVES().CURRENTITEM().toStdString(), "F:\\");
    EXPECT_EQ(chooser.TXTZWECK().CAPTION().toStdString(), "Laufwerk für die Sicherheitskopie von Tessaron");
    chooser.oDCPSHCANCEL().CLICK();
  });
  script.reply(gui::BOXREPLYOKAY);  // "Vorgang durch Anwender abgebrochen."
  EXPECT_EQ(shell_.dispatch("BACKUP_TSR"), DispatchResult::Command);
  // The drive table is not part of the fixture object; F is taken out again so that it does not
  // show up in the drive lists of later tests.
  platform::setDriveRoot('F', {});
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Backups"));
}

// A file where the backup's folder must go: refused before anything is written.
TEST_F(TeacherBackup, AFolderThatCannotBeWrittenIsRefusedWithNothingWritten) {
  // An ordinary file under the folder's name stops the folder from being made for any user, root
  // included, which a mere lack of write permission would not do.
  writeFile(stick_ / "XQ-Backups", "eine Datei im Weg");
  // Collects names into a set because a directory iterator promises no order. It does not compare
  // contents; the bytes of the one file are checked separately below.
  const auto tree = [this] {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(stick_)) names.insert(e.path().lexically_relative(stick_).string());
    return names;
  };
  const auto before = tree();
  BoxScript script;
  // One reply is enough: the refusal must come before the folder notices, otherwise shown() would
  // hold more than one entry.
  EXPECT_FALSE(backupToE(script, 1));
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "In den Ordner E:\\XQ-Backups\\Tessaron\\Montag.TSR\\ kann nicht geschrieben werden!\r\nEs wurde nichts "
            "gesichert.");
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(readFile(stick_ / "XQ-Backups"), "eine Datei im Weg");
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Datum"), "");
}

TEST_F(TeacherBackup, TheSealedTablesOpenWithThePasswordOnlyAndGiveTheDataBack) {
  BoxScript script;
  ASSERT_TRUE(backupToE(script, 4));
  const fs::path work = folder_.path() / "offen";
  fs::create_directories(work);
  // The set is listed by upper-case names while the drive may spell them otherwise, so each source
  // is looked up without regard to case. The copies get the upper-case names that the calls below
  // use.
  for (const char* f : {"SCHUELER.EX1", "SCHUELER.EX2", "VERBAL.EX1", "VERBAL.EX2", "VERBAL.EX3"}) fs::copy(platform::resolveNoCase(set() / f), work / f);
  const std::string w = work.string() + "/";
  // The wrong password must be tried first: after a successful opening SCHUELER.DBF would lie in
  // the work folder, and the next check could no longer show that the failed try left nothing. The
  // argument 2 selects opening.
  EXPECT_FALSE(ZUMACH_BACKUP_TSR("SCHUELER.EX1", 2, ".EX1", "Geheim13", w)) << "another password opens nothing";
  EXPECT_FALSE(fs::exists(work / "SCHUELER.DBF"));
  struct Case {
    const char* sealed;
    const char* extension;
    const char* plain;
  } cases[] = {{"SCHUELER.EX1", ".EX1", "Schueler.dbf"}, {"SCHUELER.EX2", ".EX2", "Schueler.cdx"},
               {"VERBAL.EX1", ".EX1", "Verbal.dbf"},     {"VERBAL.EX2", ".EX2", "Verbal.cdx"},
               {"VERBAL.EX3", ".EX3", "Verbal.fpt"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ZUMACH_BACKUP_TSR(c.sealed, 2, c.extension, kTeacherPassword, w)) << c.sealed;
    // Takes off the four characters of the ending and puts the plain one in their place:
    // "SCHUELER.EX1" has 12 characters, the first 8 give "SCHUELER", and the ending for opening
    // .EX1 follows.
    const std::string opened = std::string(c.sealed).substr(0, std::string(c.sealed).size() - 4) +
                               transferTargetExtension(2, c.extension);
    EXPECT_EQ(readFile(work / opened), readFile(data_ + c.plain)) << c.sealed;
  }
}

TEST_F(TeacherBackup, TheDiskettePathAsksAndDriveAIsNotThere) {
  // This setting sends BACKUP_TSR down the diskette path, whose question comes in place of the
  // drive chooser. The two scripts stand in blocks of their own so that each counts its boxes from
  // 0.
  ASSERT_TRUE(iniWriteString(teacherIni(), "Sicherheitskopie", "Diskette", "ja"));
  {
    BoxScript script;
    script.reply(gui::BOXREPLYNO);
    BACKUP_TSR(shell_);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Eine Sicherung auf Diskette ist zwar je nach Datenmenge\r\nmöglich, jedoch nicht mehr empfehlenswert.\r\n\r\n"
              "Eine Sicherung auf einen USB-Stick o.ä. ist besser!\r\n\r\nWollen Sie trotzdem auf Diskette sichern?");
    EXPECT_EQ(script.shown()[0].caption, "Abfrage");
    EXPECT_EQ(script.shown()[0].defaultButton, gui::BOXREPLYNO);
  }
  {
    BoxScript script;
    script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    BACKUP_TSR(shell_);
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text.toStdString(), "Laufwerk A:\\ nicht gefunden!");
    EXPECT_EQ(script.shown()[1].caption, "Fehler");
  }
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Backups"));
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Datum"), "");
}

TEST_F(TeacherBackup, TooLittleRoomLeavesTheFoldersAndNothingElse) {
  // Pretends that 1000 bytes are free. The room is checked after the folders are made, so the
  // three notices still appear and the refusal is the fourth box.
  setTeacherBackupFreeRoomForTesting([](std::string_view) { return uint64_t(1000); });
  BoxScript script;
  EXPECT_FALSE(backupToE(script, 4));
  EXPECT_EQ(script.shown().back().text.toStdString(), "Nicht genügend Platz auf Laufwerk E:\\ vorhanden!");
  EXPECT_EQ(script.shown().back().caption, "Hinweis");
  EXPECT_TRUE(fs::is_directory(set()));
  EXPECT_TRUE(filesIn(set()).empty());
  std::vector<std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(stick_)) entries.push_back(e.path().lexically_relative(stick_).string());
  // The recursive walk counts files and folders alike: XQ-Backups, Tessaron below it and
  // Montag.TSR below that make 3, so a single file left behind would make 4.
  EXPECT_EQ(entries.size(), 3u) << "the three folders, nothing in them";
  EXPECT_EQ(iniString(teacherIni(), "Sicherheitskopie", "Datum"), "");
}

// A second backup over last Monday's set, failed at each step: the old set, the settings and the data
// folder stay byte for byte, the box names the cause, no success box.
TEST_F(TeacherBackup, AFailureAtAnyStepKeepsTheOldSetAndTheSettings) {
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  // The clock stands at 14:05:09 for both backups, so settings written by mistake would look like
  // the old ones. With 08:00:00 in the file such a write shows up in the comparison with oldIni.
  ASSERT_TRUE(iniWriteString(teacherIni(), "Sicherheitskopie", "Uhrzeit", "08:00:00"));  // told apart from the next
  // The changed note makes a new set differ from the old one; without it a set replaced by mistake
  // could pass as the kept one.
  writeFile(data_ + "Notizen.txt", "neue Notizen");
  const auto oldSet = filesIn(set());
  const std::string oldIni = readFile(teacherIni());
  const auto data = filesIn(data_);
  // The steps run from the first copies of the data files through the sealing and the copying of
  // sealed files to the marker, so the backup is stopped early, midway and late.
  const std::vector<std::string> steps = {"kopiert FAECHERKANON.DBF", "kopiert Notizen.txt", "versiegelt Schueler.dbf",
                                          "versiegelt Verbal.fpt", "kopiert SCHUELER.EX1", "kopiert VERBAL.EX3", "Marke"};
  for (const std::string& step : steps) {
    SCOPED_TRACE(step);
    bool hit = false;
    // Returning false makes the backup fail at that step. hit stays true afterwards, so later
    // calls are refused as well.
    setTeacherBackupStepHookForTesting([&](std::string_view at) {
      // Compared in upper case because a step carries a file name, whose spelling may differ from
      // the list.
      if (platform::UPPER(std::string(at)) == platform::UPPER(step)) hit = true;
      return !hit;
    });
    BoxScript script;
    EXPECT_FALSE(backupToE(script, 1));
    // Shows that the named step was really reached. Without it a backup that failed earlier for
    // another reason would count as a pass.
    EXPECT_TRUE(hit);
    ASSERT_EQ(script.shown().size(), 1u);
    const std::string text = script.shown()[0].text.toStdString();
    EXPECT_TRUE(text.starts_with("Die Sicherheitskopie konnte nicht angelegt werden.")) << text;
    EXPECT_NE(text.find("Die bisherige Sicherung dieses Wochentags bleibt erhalten."), std::string::npos);
    EXPECT_EQ(filesIn(set()), oldSet);
    EXPECT_EQ(readFile(teacherIni()), oldIni);
    EXPECT_EQ(filesIn(data_), data);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(set().parent_path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Montag.TSR"});
    for (const auto& e : fs::directory_iterator(root_))
      EXPECT_FALSE(e.path().filename().string().starts_with(".mvstage-")) << "the private folder is gone";
  }
  // The step hook has to go before the copy hook is set, so that the next failure can come from
  // the refused copy alone.
  setTeacherBackupStepHookForTesting({});
  // a copy the drive refuses (a full or write-protected stick): named with its file
  platform::setTreeCopyHookForTesting([](const std::string& name) { return name.find("KLASSEN.DBF") == std::string::npos &&
                                                                 name.find("Klassen.dbf") == std::string::npos; });
  BoxScript script;
  EXPECT_FALSE(backupToE(script, 1));
  EXPECT_NE(script.shown()[0].text.toStdString().find("Klassen"), std::string::npos) << script.shown()[0].text.toStdString();
  EXPECT_EQ(filesIn(set()), oldSet);
  EXPECT_EQ(readFile(teacherIni()), oldIni);
}

TEST_F(TeacherBackup, NoPlainTableLiesOnTheDriveAtAnyStep) {
  std::vector<std::string> seen;
  // Looks at the whole drive twice over, by name and by content: a pupil or text table may be
  // there under a sealed ending only, and no file may hold the pupil's name. The names are matched
  // with their dot, so VERBAL_ORIGINAL needs a check of its own.
  const auto look = [&](const std::string& at) {
    for (const auto& e : fs::recursive_directory_iterator(stick_)) {
      const std::string name = platform::UPPER(e.path().filename().string());
      if (name.starts_with("SCHUELER.") || name.starts_with("VERBAL.") || name.starts_with("VERBAL_ORIGINAL.")) {
        EXPECT_TRUE(name.ends_with(".EX1") || name.ends_with(".EX2") || name.ends_with(".EX3")) << at << ": " << name;
      }
    }
    EXPECT_TRUE(filesHolding(stick_, "Quast").empty()) << at;
    seen.push_back(at);
  };
  // Adds a second copy of the text table without its cdx, so the set must gain VERBAL_ORIGINAL.EX1
  // and .EX3.
  fs::copy_file(data_ + "Verbal.dbf", data_ + "Verbal_Original.dbf");
  fs::copy_file(data_ + "Verbal.fpt", data_ + "Verbal_Original.fpt");
  // Both hooks look and then return true, so the backup runs on unhindered. Together they catch
  // the moments between its steps and those at the copying of single files.
  setTeacherBackupStepHookForTesting([&](std::string_view at) {
    look(std::string(at));
    return true;
  });
  platform::setTreeCopyHookForTesting([&](const std::string& name) {
    look("Kopie " + name);
    return true;
  });
  gui::testing::BoxScript script;
  ASSERT_TRUE(backupToE(script, 4));
  look("Ende");
  // Guards against an empty pass: if the hooks were no longer called, the look at the end alone
  // would give 1 entry and find nothing wrong.
  EXPECT_GT(seen.size(), 20u);
  EXPECT_TRUE(filesIn(set()).count("VERBAL_ORIGINAL.EX1")) << "the kept copy of the texts is sealed too";
  EXPECT_TRUE(filesIn(set()).count("VERBAL_ORIGINAL.EX3"));
}

TEST_F(TeacherBackup, BackupThenRestoreGivesTheDataFolderBackByteForByte) {
  // With true the live files are left out. MerovistaUser.INI changes below and must keep that
  // change through the restore, so a full listing could never equal this one afterwards.
  const auto before = filesIn(data_, true);
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  // the teacher goes on working: a pupil's name, a text, a new file, a lost file
  {
    platform::DBSERVER pupils(data_ + "Schueler.dbf", false);
    ASSERT_TRUE(pupils.FIELDPUT("ZUNAME_S", platform::Usual(std::string("Falsch"))));
    pupils.CLOSE();
  }
  writeFile(data_ + "Notizen.txt", "überschrieben");
  fs::remove(data_ + "NotenWorte.cdx");
  const std::string userIni = readFile(data_ + "MerovistaUser.INI") + "[Benutzer]\r\nZugang=Ja\r\n";
  writeFile(data_ + "MerovistaUser.INI", userIni);
  std::map<std::string, std::string> swapped;
  // Takes the picture of the data folder once the set is in and before the reorganisation, which
  // rewrites the tables. A comparison after the restore has returned would fail on the packed
  // pupil table. If the step never came, swapped would stay empty and the comparison would fail.
  setTeacherBackupStepHookForTesting([&](std::string_view at) {
    if (at == "eingelesen") swapped = filesIn(data_, true);
    return true;
  });
  BoxScript script;
  ASSERT_TRUE(restoreMonday(script, 1));
  const auto& shown = script.shown();
  ASSERT_GE(shown.size(), 3u);
  // Time and drive in the settings match the set's marker, which is why the text calls it the
  // current backup.
  EXPECT_EQ(shown[1].text.toStdString(),
            "Diese Sicherheitskopie ist vom:\r\n12.01.2026  -  14:05:09\r\n(Montag)\r\n\r\nLetzte registrierte Sicherheitskopie:\r\n"
            "12.01.2026  -  14:05:09\r\n(Montag)\r\nLaufwerk E:\\\r\n\r\nDies ist die aktuelle Sicherheitskopie!\r\n\r\n"
            "Diese Sicherheitskopie tatsächlich einlesen?");
  EXPECT_EQ(shown[1].caption, "Abfrage");
  EXPECT_EQ(shown[1].defaultButton, gui::BOXREPLYNO);
  EXPECT_EQ(shown[2].text.toStdString(), "Restore erfolgreich beendet!");
  EXPECT_EQ(swapped, before) << "the data folder as the backup found it";
  EXPECT_EQ(readFile(data_ + "MerovistaUser.INI"), userIni) << "the workstation's own settings stay";
  // The short prefix covers both the staging folders (.mvstage-) and the journals (.mvjournal-) of
  // the replacement.
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_FALSE(e.path().filename().string().starts_with(".mv")) << e.path();
  // the reorganisation ran after it: the deleted pupil is gone
  platform::DBSERVER pupils(data_ + "Schueler.dbf", true, true);
  // RECCOUNT also counts records that are merely marked as deleted, so 2 shows that the table was
  // packed and not just filtered.
  EXPECT_EQ(pupils.RECCOUNT(), 2u);
}

// The data folder spells a table otherwise than the opened set does: the restored table takes the
// folder's spelling, and no second file of the name in other case appears.
TEST_F(TeacherBackup, ARestoredTableKeepsTheSpellingOfTheDataFolder) {
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  fs::rename(data_ + "Schueler.dbf", data_ + "SCHUELER.DBF");
  // These bytes are no table at all, so opening the file further down can succeed only if its
  // content came from the set.
  writeFile(data_ + "SCHUELER.DBF", "später geändert");
  BoxScript script;
  ASSERT_TRUE(restoreMonday(script, 1));
  // Compares the spelling exactly as on disk; on a file system that tells case apart both names
  // could stand side by side.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(data_)) names.insert(e.path().filename().string());
  EXPECT_TRUE(names.count("SCHUELER.DBF"));
  EXPECT_FALSE(names.count("Schueler.dbf"));
  // the set's table under the folder's name (the reorganisation after it took out the deleted pupil)
  platform::DBSERVER back(data_ + "SCHUELER.DBF", true, true);
  EXPECT_EQ(back.RECCOUNT(), 2u);
}

TEST_F(TeacherBackup, AnOlderSetIsNotTheCurrentOneAndADayWithoutSetAsksAgain) {
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  // Just the settings are changed; the set's marker still says 14:05:09 and E. The two no longer
  // agree, so the question must drop the line about the current backup and name 16:00:00 and F as
  // the last one recorded.
  ASSERT_TRUE(iniWriteString(teacherIni(), "Sicherheitskopie", "Uhrzeit", "16:00:00"));
  ASSERT_TRUE(iniWriteString(teacherIni(), "Sicherheitskopie", "Laufwerk", "F"));
  const auto data = filesIn(data_);
  BoxScript script;
  // The boxes come as dialog, warning, dialog again, question, which makes the four entries
  // checked below. A day without a set leads back to the choice instead of ending the restore.
  chooseDay(script, 2);  // Dienstag: no set
  script.reply(gui::BOXREPLYOKAY);
  chooseDay(script, 1);
  script.reply(gui::BOXREPLYNO);
  EXPECT_FALSE(RESTORE_ZIP_TSR(shell_, "E"));
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].text.toStdString(), "Kein Dienstag-Backup von Tessaron\r\nauf Laufwerk E vorhanden!")
      << "the warning names the drive searched";
  EXPECT_EQ(shown[1].caption, "Hinweis");
  EXPECT_EQ(shown[3].text.toStdString().find("Dies ist die aktuelle Sicherheitskopie!"), std::string::npos);
  EXPECT_NE(shown[3].text.toStdString().find("12.01.2026  -  16:00:00\r\n(Montag)\r\nLaufwerk F:\\"), std::string::npos);
  EXPECT_EQ(filesIn(data_), data);
}

// Restores that must change nothing: "&Abbruch", a wrong password, a flipped byte in each sealed
// file, a plain pupil table put into the set, a failure after the staging.
TEST_F(TeacherBackup, RestoresThatFailLeaveTheDataFolderAsItWas) {
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  // Taken after the backup, so the settings compared already hold its date, time and drive, and
  // any difference comes from a restore.
  const auto data = filesIn(data_);
  const auto setBytes = filesIn(set());
  const std::string ini = readFile(teacherIni());
  const auto unchanged = [&](const std::string& what) {
    EXPECT_EQ(filesIn(data_), data) << what;
    EXPECT_EQ(readFile(teacherIni()), ini) << what;
    for (const auto& e : fs::directory_iterator(root_))
      EXPECT_FALSE(e.path().filename().string().starts_with(".mv")) << what << ": " << e.path();
  };
  {
    BoxScript script;
    chooseDay(script, 0);
    EXPECT_FALSE(RESTORE_ZIP_TSR(shell_, "E"));
    unchanged("Abbruch");
  }
  {
    // The password is kept padded to 10 characters, hence 8 letters and digits and 2 blanks. It is
    // put back at the end of the block; otherwise the damaged files below would be refused for the
    // password and prove nothing.
    SETGLOBAL(key::CWP, std::string("Geheim13  "));
    BoxScript script;
    EXPECT_FALSE(restoreMonday(script, 1));
    const std::string text = script.shown().back().text.toStdString();
    EXPECT_TRUE(text.starts_with("Die Sicherheitskopie kann nicht eingelesen werden.")) << text;
    EXPECT_NE(text.find("kann mit diesem Passwort nicht gelesen werden oder ist beschädigt"), std::string::npos) << text;
    EXPECT_NE(text.find("Es wurde nichts verändert."), std::string::npos);
    unchanged("wrong password");
    SETGLOBAL(key::CWP, platform::PADR(kTeacherPassword, 10));
  }
  for (const char* sealed : {"SCHUELER.EX1", "SCHUELER.EX2", "VERBAL.EX1", "VERBAL.EX2", "VERBAL.EX3"}) {
    std::string bytes = setBytes.at(sealed);
    // Flips one bit in the middle of the file. The length stays the same, so the damage can be
    // noticed by the content alone.
    bytes[bytes.size() / 2] ^= 0x20;
    const fs::path file = platform::resolveNoCase(set() / sealed);
    writeFile(file, bytes);
    BoxScript script;
    EXPECT_FALSE(restoreMonday(script, 1)) << sealed;
    unchanged(sealed);
    // Puts the true bytes back so that each round has exactly one damaged file.
    writeFile(file, setBytes.at(sealed));
  }
  {
    // Stops the restore when the new files lie ready but the swap has not begun, so clearing away
    // the staging is all there is to do.
    setTeacherBackupStepHookForTesting([](std::string_view at) { return at != "bereitgestellt"; });
    BoxScript script;
    EXPECT_FALSE(restoreMonday(script, 1));
    unchanged("failure after staging");
    setTeacherBackupStepHookForTesting({});
  }
  {
    // Refuses the single step "Zug" with number 3 and lets the others pass. The swap is under way
    // by then, so the data folder has to be brought back, not merely left alone.
    platform::setReplacementHookForTesting([](std::string_view step, int n) { return !(step == "Zug" && n == 3); });
    BoxScript script;
    EXPECT_FALSE(restoreMonday(script, 1));
    unchanged("failure in the swap");
    platform::setReplacementHookForTesting({});
  }
  // The failed restores must not have touched the set on the drive either.
  EXPECT_EQ(filesIn(set()), setBytes);
}

TEST_F(TeacherBackup, BackupInfoShowsTheLastBackup) {
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell_.dispatch("BACKUPDATUM_TSR"), DispatchResult::Command);
    // With no backup recorded the values are empty but the layout stays: one blank after the colon
    // and four behind the value make the five blanks after "Datum:".
    EXPECT_EQ(script.shown()[0].text.toStdString(), "Datum:     \r\nWochentag:     \r\nUhrzeit: \r\nLaufwerk: ");
  }
  {
    BoxScript script;
    ASSERT_TRUE(backupToE(script, 4));
  }
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(shell_.dispatch("BACKUPDATUM_TSR"), DispatchResult::Command);  // menu item 17926 "Backup-Info"
  EXPECT_EQ(script.shown()[0].caption, "Letztes Backup:");
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Datum: 12.01.2026    \r\nWochentag: Montag    \r\nUhrzeit: 14:05:09\r\nLaufwerk: E");
}

TEST_F(TeacherBackup, TheRestoreMenuItemGreysTheMenuWhileTheDriveIsChosen) {
  BoxScript script;
  script.dialog([this](gui::DIALOGWINDOW& d) {
    // Checked inside the dialog, since this is the moment at which the toolbar has to be hidden.
    EXPECT_FALSE(shell_.TOOLBAR().ISVISIBLE());
    d.ENDDIALOG(2);  // cancelled
  });
  // Shown before the command runs, so that finding it hidden in the dialog is the command's doing
  // and not its state from the start.
  shell_.TOOLBAR().SHOW();
  EXPECT_EQ(shell_.dispatch("RESTORE_TSR"), DispatchResult::Command);  // menu item 17924 "Lesen"
  // The flag is set even though the choice was cancelled, so it does not tell that a restore took
  // place.
  EXPECT_TRUE(globalLogic(key::ISBACKUP));
}

TEST_F(TeacherBackup, TheWeekdayDialogAndItsScreenshot) {
  DLGTAG_TSR dialog(&shell_);
  // The ids run from 100 to 112 without a gap. The & marks each button's access key, and the eight
  // keys M, D, i, o, F, S, t and A differ, so each one reaches a single button.
  struct Row {
    int id;
    const char* name;
    const char* text;
  } rows[] = {{100, "TXTBACKUPDATUM", "---"}, {101, "TXTBACKUPWOCHENTAG", "---"}, {102, "GROUPBOX1", "Letzte Sicherung ist vom:"},
              {103, "TXTANZEIGE", "Fester Text"}, {104, "FRM1", ""}, {105, "PSHMONTAG", "&Montag"},
              {106, "PSHDIENSTAG", "&Dienstag"}, {107, "PSHMITTWOCH", "M&ittwoch"}, {108, "PSHDONNERSTAG", "D&onnerstag"},
              {109, "PSHFREITAG", "&Freitag"}, {110, "PSHSAMSTAG", "&Samstag"}, {111, "PSHSONNTAG", "Sonn&tag"},
              {112, "PSHCANCEL", "&Abbruch"}};
  for (const Row& r : rows) {
    gui::CONTROL* c = dialog.controlByName(r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->ID(), r.id) << r.name;
    EXPECT_EQ(c->CAPTION().toStdString(), r.text) << r.name;
  }
  EXPECT_EQ(dialog.CAPTION().toStdString(), "Dialogtitel");
  // Fills in the texts before the picture is taken, because until then the dialog carries just its
  // placeholders. "Backup-Info" is also the title that chooseDay expects during a restore.
  dialog.CAPTION(QStringLiteral("Backup-Info"));
  dialog.ANZEIGE("Bitte gewünschter Tag auswählen:");
  dialog.BACKUPDATUM("12.01.2026");
  dialog.BACKUPWOCHENTAG("Montag");
  BoxScript script;
  script.dialog([](gui::DIALOGWINDOW& d) {
    EXPECT_TRUE(saveScreenshot(d.widget(), "teacheredition_dlgtag_tsr"));
    d.CLOSE();  // the title bar's close counts as "&Abbruch"
  });
  dialog.SHOW();
  // 0 is the result of PSHCANCEL, so closing the window cannot be taken for the choice of a
  // weekday.
  EXPECT_EQ(dialog.RESULT(), 0);
}

}  // namespace
}  // namespace mv::testing
