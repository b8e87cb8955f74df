// Deleting school data in bulk, as operations that ask and tell nothing: a class with its pupils and
// their verbal texts, the grade and/or text entries of the pupils of one class or of every class, the
// verbal texts of one pupil (KILLVERBAL) and every pupil record (KILLALL). Each returns what it did;
// the school-year setup (schoolyear/deletion_commands.h) asks the user and reports. Deleting marks
// records as deleted; they vanish from view at once and from the files with the next pack of the
// reorganisation.
//
// Invariants:
//  - Nothing is changed in a table this workstation does not hold: the class deletion holds the pupil,
//    verbal and class tables exclusively (the reorganisation packs them right after); the entry
//    deletion holds the pupil table exclusively and the verbal table under its file lock; KILLVERBAL and
//    KILLALL hold their table under its file lock. A table held elsewhere is refused before the first
//    change, so a text another teacher is editing is never deleted under him.
//  - Every change is noted as it is made. When a write fails midway, the changes made so far are taken
//    back (deleted records recalled, blanked grades written back); the result says whether that
//    worked: a deletion is whole or not at all, as far as the disk lets it be undone.
//  - An empty or blank pupil key deletes no verbal text; texts are matched on the whole key.
//  - The entry deletion reaches every class only when every class was asked for; a missing class
//    choice deletes nothing.
// Texts are UTF-8. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/table/dbserver.h"

namespace mv {

class DBSCHUELER_VO;
class DBGESAMTVERBAL_VO;
class DBKLASSEN_VO;

// A class as the user chose it: the entry text of the class list and the class id (0: none).
struct ClassChoice {
  std::string entry;
  int64_t classId = 0;
};

// What the entry deletion is to remove.
struct EntryChoice {
  bool grades = false;      // NOTE01 to NOTE50 blanked
  bool texts = false;       // the pupils' verbal texts deleted
  bool allClasses = false;  // every pupil, whatever the class; only when the user asked for it
  ClassChoice chosen;       // the class otherwise
};

// What a deletion found or did.
enum class DeletionResult {
  Ready,          // the class deletion holds its tables and may run
  Done,           // all that was asked for is deleted
  NoClassChosen,  // nothing changed
  TablesHeld,     // a table is held elsewhere (or does not open): nothing changed
  RolledBack,     // a write failed midway; everything changed before it was taken back
  Incomplete,     // a write failed midway and not everything could be taken back
};

// The tables of one class deletion, held exclusively while the object lives, so that the caller can
// ask the user between taking them and deleting.
class ClassTables {
 public:
  ClassTables(ClassTables&&) noexcept;
  ClassTables& operator=(ClassTables&&) noexcept;
  ~ClassTables();
  // Ready, NoClassChosen or TablesHeld; after deleteClass the result of the deletion.
  DeletionResult state() const { return state_; }

 private:
  ClassTables() = default;
  friend ClassTables holdClassTables(const ClassChoice& choice);
  friend DeletionResult deleteClass(ClassTables& tables);
  ClassChoice choice_;
  DeletionResult state_ = DeletionResult::NoClassChosen;
  std::unique_ptr<DBSCHUELER_VO> pupils_;
  std::unique_ptr<DBGESAMTVERBAL_VO> verbal_;
  std::unique_ptr<DBKLASSEN_VO> classes_;
};

// Takes "Schueler.dbf", "Verbal.dbf" and "Klassen.dbf" of the data folder exclusively for the deletion
// of the chosen class. NoClassChosen for a choice without class (nothing is opened); TablesHeld when
// one of them exists and cannot be had (a verbal or class table that does not exist is no hindrance).
ClassTables holdClassTables(const ClassChoice& choice);

// Deletes the pupils of the class, their verbal texts and the first class record of that id from
// tables that are Ready, then gives the tables back: Done, RolledBack or Incomplete. Tables in any
// other state are left as they are and their state is returned. No other table is touched.
DeletionResult deleteClass(ClassTables& tables);

// Blanks NOTE01 to NOTE50 and/or deletes the verbal texts of the chosen pupils, holding "Schueler.dbf"
// exclusively and, for texts, "Verbal.dbf" under its file lock. NoClassChosen for a choice without
// class unless every class was asked for; TablesHeld when either table is held elsewhere; otherwise
// Done, RolledBack or Incomplete. The pupils and the class table stay.
DeletionResult deleteEntries(const EntryChoice& choice);

// Deletes every verbal text whose trimmed BARCODE equals the trimmed barcode. False, with nothing
// deleted, for an empty or blank barcode, when the verbal table is held elsewhere or does not open, or
// when a write failed (what was deleted is recalled). True when the table does not exist.
bool KILLVERBAL(std::string_view barcode);

// Marks every pupil record as deleted (the imports that replace all pupils call it). False, with
// nothing deleted, when the pupil table is held elsewhere, does not open or a write failed; true for a
// table that does not exist or is empty. The caller reports and stops its import.
bool KILLALL();

// Asked before each change of a record (the table's file name, the record number, and whether the change
// takes an earlier one back); false makes the change fail as a failing disk would. For tests. Returns
// the hook installed before.
using DeletionFaultHook = std::function<bool(std::string_view table, int64_t recno, bool undoing)>;
DeletionFaultHook setDeletionFaultHook(DeletionFaultHook hook);

}  // namespace mv
