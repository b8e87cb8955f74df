// The deletion commands of the school-year setup (see deletion_commands.h).
#include "schoolyear/deletion_commands.h"

#include <memory>
#include <string_view>
#include <utility>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/user_count.h"
#include "datacheck/reorganisation.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

constexpr std::string_view kNoClassChosen = "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!";

// The function-local static is created on first use, and the returned reference lets the setter
// and the class deletion work on the same object. An empty function stands for the normal
// reorganisation.
ClassDeletionFollowUp& followUp() {
  static ClassDeletionFollowUp f;
  return f;
}

// Tells the user what the data hold after a write failed midway.
DeletionOutcome reportFailure(DeletionResult result, std::string_view what) {
  // Any result other than RolledBack is reported as a partial deletion. Callers therefore have to
  // sort out Done, a held table and a missing class before they come here, or the user would be
  // told of a half-finished deletion that never began.
  if (result == DeletionResult::RolledBack) {
    SHOWATTENTION("Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht.", "Hinweis");
    return DeletionOutcome::RolledBack;
  }
  SHOWATTENTION("Beim Löschen ist ein Fehler aufgetreten.\r\n" + std::string(what) +
                    " wurde nur zum Teil gelöscht.\r\nBitte wiederholen Sie das Löschen.",
                "Hinweis");
  return DeletionOutcome::Incomplete;
}

// Shows the dialog of the window class name modally (under caption when given). Returns the dialog
// when it offers Contract and ended with OK, with contract pointing into it; null after Abbruch or the
// close box, and after the shell's notice when no such dialog is registered.
template <class Contract>
std::unique_ptr<platform::gui::WINDOW> choiceMadeIn(WINSHELL& shell, const char* name, const char* caption,
                                                    Contract*& contract) {
  auto window = shell.createWindowClass(platform::Symbol(name));
  // dynamic_cast of a null pointer yields null, so a window that was not created and one that
  // lacks the contract or is not a dialog all end in the same notice.
  contract = dynamic_cast<Contract*>(window.get());
  auto* dialog = dynamic_cast<platform::gui::DIALOGWINDOW*>(window.get());
  if (!contract || !dialog) {
    shell.showNotBuiltNotice();
    return nullptr;
  }
  if (caption) dialog->CAPTION(QString::fromUtf8(caption));
  dialog->SHOW();
  // Returning null destroys the window here, while contract keeps its old address. Callers must
  // therefore test the returned window, not the contract pointer, before they read the choice.
  if (dialog->RESULT() != 1) return nullptr;
  return window;
}

}  // namespace

// After the swap f holds the function installed before, so a caller can put it back by passing the
// returned value in again.
ClassDeletionFollowUp setClassDeletionFollowUp(ClassDeletionFollowUp f) {
  std::swap(followUp(), f);
  return f;
}

// ---- the class ----

DeletionOutcome confirmAndDeleteClass(WINSHELL* shell, const ClassChoice& choice) {
  // The tables are requested before the question is asked, so the user learns that a table is in
  // use before having to decide. The same object is later handed to deleteClass.
  ClassTables tables = holdClassTables(choice);
  // This state has to be tested before the general test for Ready, which would otherwise report a
  // missing choice as a database that cannot be accessed.
  if (tables.state() == DeletionResult::NoClassChosen) {
    SHOWINFO(kNoClassChosen, "Hinweis");
    return DeletionOutcome::Refused;
  }
  if (tables.state() != DeletionResult::Ready) {
    SHOWINFO("Im Moment kein Zugriff auf die Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!",
             "Hinweis");
    return DeletionOutcome::Refused;
  }
  const std::string entry = ALLTRIM(choice.entry);
  if (!ASKCHOICE("Klasse " + entry + " tatsächlich löschen?", "Abfrage", 2)) {
    SHOWINFO("Klasse " + entry + " wurde NICHT gelöscht!", "Hinweis");
    return DeletionOutcome::Cancelled;
  }
  DeletionResult result;
  {
    // The wait window lives only in this block and is ended before any result box appears, so no
    // message has to be answered while it still stands.
    DLGANZEIGE wait(shell);
    wait.CAPTION(QString::fromUtf8("Löschen"));
    wait.SHOW();
    wait.ANZEIGE("Klasse " + choice.entry + " wird gelöscht...");
    result = deleteClass(tables);  // gives the tables back
    wait.ENDDIALOG();
  }
  if (result != DeletionResult::Done) return reportFailure(result, "Die Klasse " + entry);
  // This part is reached only after a complete deletion. The reorganisation comes first, so that
  // HOLEKLASSEN loads the class lists from the data as they stand afterwards. Without a shell both
  // steps are left out and the deletion still counts as Deleted.
  if (shell) {
    if (followUp()) followUp()(*shell);
    else REORGANISATION(shell);
    HOLEKLASSEN();
  }
  SHOWINFO("Klasse " + entry + " wurde gelöscht!", "Hinweis");
  return DeletionOutcome::Deleted;
}

Usual KILLKLASSE(WINSHELL& shell) {
  // The user's own registration counts as one, so 1 passes and 2 is refused. The test comes before
  // the chooser opens, so nobody picks a class in vain.
  if (GETUSERANZAHL() > 1) {
    SHOWINFO("Löschen nicht möglich, da noch andere\r\nAnwender angemeldet sind.", "Hinweis");
    return Usual(false);
  }
  ClassChoiceContract* chooser = nullptr;
  auto window = choiceMadeIn(shell, "DLGKLASSE", "Klasse löschen", chooser);
  if (!window) return Usual(false);
  // The entry and the id are copied out before the window is reset, because chooser points into
  // that window and must not be used afterwards. The reset also removes the chooser before the
  // question appears.
  const ClassChoice choice{chooser->KLASSE(), chooser->IDKLASSE()};
  window.reset();
  // Only Deleted becomes true. False does not prove that the data are unchanged, since Incomplete
  // also ends here.
  return Usual(confirmAndDeleteClass(&shell, choice) == DeletionOutcome::Deleted);
}

// ---- the entries ----

DeletionOutcome confirmAndDeleteEntries(const EntryChoice& choice) {
  // With neither kind of entry selected there is nothing to ask, so the command ends without a
  // box.
  if (!choice.grades && !choice.texts) return DeletionOutcome::Cancelled;
  if (!choice.allClasses && choice.chosen.classId == 0) {
    SHOWINFO(kNoClassChosen, "Hinweis");
    return DeletionOutcome::Refused;
  }
  std::string question = "Getroffene Auswahl:\r\n\r\n";
  // Grades only, for the entry "7a", gives the heading, then "Klasse: 7a", then "ALLE
  // Noteneingaben löschen", a blank line and the question. With allClasses set, the chosen class
  // is not mentioned at all.
  question += choice.allClasses ? "ALLE Klassen\r\n" : "Klasse: " + choice.chosen.entry + "\r\n";
  if (choice.grades) question += "ALLE Noteneingaben löschen\r\n";
  if (choice.texts) question += "ALLE Texteingaben löschen\r\n";
  question += "\r\nTatsächlich LÖSCHEN?";
  if (!ASKCHOICE(question, "Abfrage", 2)) {
    SHOWINFO("Es wird nichts gelöscht!", "Hinweis");
    return DeletionOutcome::Cancelled;
  }
  // Unlike the class deletion, this one learns of a table held elsewhere only after the user has
  // answered Yes.
  const DeletionResult result = deleteEntries(choice);
  if (result == DeletionResult::TablesHeld) {
    SHOWINFO("Zugriff auf Datei im Moment nicht möglich!", "Hinweis");
    return DeletionOutcome::Refused;
  }
  if (result != DeletionResult::Done) return reportFailure(result, "Die Auswahl");
  SHOWINFO("Gewünschte Auswahl wurde gelöscht!", "Hinweis");
  return DeletionOutcome::Deleted;
}

Usual KILLEINGABEN(WINSHELL& shell) {
  EntryDeletionContract* entries = nullptr;
  auto window = choiceMadeIn(shell, "DLGKILLNOTEN", nullptr, entries);
  if (!window) return Usual(false);
  // As in KILLKLASSE, all values are copied while the dialog still exists, because entries points
  // into the window that is reset next.
  const EntryChoice choice{entries->NOTEN(), entries->TEXTE(), entries->ALLEKLASSEN(),
                           ClassChoice{entries->KLASSE(), entries->IDKLASSE()}};
  window.reset();
  return Usual(confirmAndDeleteEntries(choice) == DeletionOutcome::Deleted);
}

}  // namespace mv
