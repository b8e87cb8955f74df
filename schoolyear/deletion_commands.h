// The shell commands "Klasse löschen" (KILLKLASSE) and "Eingaben löschen" (KILLEINGABEN): the class
// chooser or the entry-deletion dialog, the question, the wait window, the deletion itself (the
// box-free operations of datacheck/deletions.h), the reorganisation and reloaded class lists after a
// class deletion, and every message on the way. The way of "Klasse löschen" is menu → shell →
// KILLKLASSE → holdClassTables / deleteClass (datacheck) → table engine, then REORGANISATION
// (datacheck) and HOLEKLASSEN (here); nothing calls back up.
// Texts are UTF-8. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "datacheck/deletions.h"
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

enum class DeletionOutcome {
  Deleted,     // all that was asked for is deleted
  Cancelled,   // cancelled or answered No: nothing changed
  Refused,     // other users registered, a table held elsewhere, no class chosen: nothing changed
  RolledBack,  // a write failed midway; everything changed before it was taken back
  Incomplete,  // a write failed midway and not everything could be taken back
};

// "Klasse löschen": refuses while more than one user is registered on the data folder ("Löschen nicht
// möglich, da noch andere\r\nAnwender angemeldet sind.", "Hinweis"), otherwise shows the class chooser
// captioned "Klasse löschen" and, after OK, runs confirmAndDeleteClass. Without a registered chooser the
// shell's notice is shown. Returns true when the class was deleted.
platform::Usual KILLKLASSE(WINSHELL& shell);

// "Eingaben löschen": shows the entry-deletion dialog and, after OK, runs confirmAndDeleteEntries.
// Returns true when the entries were deleted.
platform::Usual KILLEINGABEN(WINSHELL& shell);

// The class deletion after the choice: a choice without class is refused ("Es wurde keine Klasse
// ausgewählt.\r\nEs wird nichts gelöscht!"); a table held elsewhere too ("Im Moment kein Zugriff auf die
// Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!"); then "Klasse <entry> tatsächlich
// löschen?" ("Abfrage", No the default); on Yes the wait window "Löschen" stands while deleteClass runs.
// After the deletion the shell (when given) reorganises the data and the class lists are reloaded
// (HOLEKLASSEN), and the box "Klasse <entry> wurde gelöscht!" follows. All boxes are captioned
// "Hinweis" except the question.
DeletionOutcome confirmAndDeleteClass(WINSHELL* shell, const ClassChoice& choice);

// The entry deletion after the choice: refuses a choice without class unless every class was asked for;
// asks with the list of the choice ("Getroffene Auswahl: ...", "Abfrage", No the default); on Yes runs
// deleteEntries ("Zugriff auf Datei im Moment nicht möglich!" when a table is held elsewhere) and
// reports "Gewünschte Auswahl wurde gelöscht!".
DeletionOutcome confirmAndDeleteEntries(const EntryChoice& choice);

// What runs after a class deletion in place of the reorganisation (REORGANISATION with the shell as
// owner); for tests. Returns the function installed before (empty: the reorganisation).
using ClassDeletionFollowUp = std::function<void(WINSHELL& shell)>;
ClassDeletionFollowUp setClassDeletionFollowUp(ClassDeletionFollowUp followUp);

}  // namespace mv
