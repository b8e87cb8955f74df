// Deleting school data in bulk: a class with its pupils and their verbal texts (KILLKLASSE), the grade
// and/or text entries of the pupils of one class or of every class (KILLEINGABEN), the verbal texts of
// one pupil (KILLVERBAL) and every pupil record (KILLALL). Deleting marks records as deleted; they
// vanish from view at once and from the files with the next pack of the reorganisation.
//
// Invariants:
//  - Nothing is changed in a table this workstation does not hold: the class deletion holds the pupil,
//    verbal and class tables exclusively (the reorganisation packs them right after); the entry
//    deletion holds the pupil table exclusively and the verbal table under its file lock; KILLVERBAL and
//    KILLALL hold their table under its file lock. A table held elsewhere is refused before the first
//    change, so a text another teacher is editing is never deleted under him.
//  - Every change is noted as it is made. When a write fails midway, the changes made so far are taken
//    back (deleted records recalled, blanked grades written back) and the user is told whether that
//    worked; a deletion is whole or not at all, as far as the disk lets it be undone.
//  - An empty or blank pupil key deletes no verbal text; texts are matched on the whole key.
//  - The entry deletion reaches every class only when the user ticked "all classes"; a missing class
//    choice deletes nothing.
// Texts are UTF-8. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// What the class chooser offers the class deletion (implemented by the chooser's class, opened by its
// window-class name "DLGKLASSE"): the text of the chosen entry and the class id at the entry's position
// in the class cache, 0 when no entry is chosen.
class ClassChoiceContract {
 public:
  virtual ~ClassChoiceContract() = default;
  virtual std::string KLASSE() const = 0;
  virtual int64_t IDKLASSE() const = 0;
};

// What the entry-deletion dialog offers (window class "DLGKILLNOTEN"): the two kinds of entries, the
// chosen class as above, and whether the user asked for every class.
class EntryDeletionContract : public ClassChoiceContract {
 public:
  virtual bool NOTEN() const = 0;
  virtual bool TEXTE() const = 0;
  virtual bool ALLEKLASSEN() const = 0;
};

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

enum class DeletionOutcome {
  Deleted,     // all that was asked for is deleted
  Cancelled,   // cancelled or answered No: nothing changed
  Refused,     // other users registered, a table held elsewhere, no class chosen: nothing changed
  RolledBack,  // a write failed midway; everything changed before it was taken back
  Incomplete,  // a write failed midway and not everything could be taken back
};

// The shell command "Klasse löschen": refuses while more than one user is registered on the data folder
// ("Löschen nicht möglich, da noch andere\r\nAnwender angemeldet sind.", "Hinweis"), otherwise shows
// the class chooser captioned "Klasse löschen" and, after OK, runs deleteClass. Without a registered
// chooser the shell's notice is shown. Returns true when the class was deleted.
platform::Usual KILLKLASSE(WINSHELL& shell);

// The shell command "Eingaben löschen": shows the entry-deletion dialog and, after OK, runs
// deleteEntries. Returns true when the entries were deleted.
platform::Usual KILLEINGABEN(WINSHELL& shell);

// The class deletion after the choice: refuses a choice without class; takes "Schueler.dbf",
// "Verbal.dbf" and "Klassen.dbf" of the data folder exclusively ("Im Moment kein Zugriff auf die
// Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!" when one is held elsewhere; a
// verbal or class table that does not exist is no hindrance); asks "Klasse <entry> tatsächlich
// löschen?" ("Abfrage", No the default); on Yes shows the wait window "Löschen" and deletes the pupils
// of the class, their verbal texts and the first class record of that id. Then shell (when given)
// receives REORGANISATION and HOLEKLASSEN, and the box "Klasse <entry> wurde gelöscht!" follows. No
// other table is touched.
DeletionOutcome deleteClass(WINSHELL* shell, const ClassChoice& choice);

// The entry deletion after the choice: refuses a choice without class unless every class was asked for;
// asks with the list of the choice ("Getroffene Auswahl: ...", "Abfrage", No the default); on Yes takes
// "Schueler.dbf" exclusively and, for texts, "Verbal.dbf" under its file lock ("Zugriff auf Datei im
// Moment nicht möglich!" when either is held elsewhere), blanks NOTE01 to NOTE50 and/or deletes the
// verbal texts of the chosen pupils, and reports "Gewünschte Auswahl wurde gelöscht!". The pupils and
// the class table stay.
DeletionOutcome deleteEntries(const EntryChoice& choice);

// Deletes every verbal text whose trimmed BARCODE equals the trimmed barcode. False, with nothing
// deleted, for an empty or blank barcode, when the verbal table is held elsewhere or does not open, or
// when a write failed (what was deleted is recalled). True when the table does not exist. Shows nothing.
bool KILLVERBAL(std::string_view barcode);

// Marks every pupil record as deleted (the imports that replace all pupils send it). False, with
// nothing deleted, when the pupil table is held elsewhere, does not open or a write failed; true for a
// table that does not exist or is empty. Shows nothing; the caller reports and stops its import.
bool KILLALL();

// Asked before each change of a record (the table's file name, the record number, and whether the change
// takes an earlier one back); false makes the change fail as a failing disk would. For tests. Returns
// the hook installed before.
using DeletionFaultHook = std::function<bool(std::string_view table, int64_t recno, bool undoing)>;
DeletionFaultHook setDeletionFaultHook(DeletionFaultHook hook);

}  // namespace mv
