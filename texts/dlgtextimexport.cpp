// The import and export choice (see dlgtextimexport.h).
#include "texts/dlgtextimexport.h"

#include "core/messages/messages.h"
#include "data/school_files.h"
#include "platform/os/launcher.h"
#include "platform/os/nocase.h"

namespace mv {

// Asks whether wordings are to be imported or exported, with import pressed at the start; the
// button handlers end the dialog with a result, and the caller then reads the choice through
// ERGEBNIS.
DLGTEXTIMEXPORT::DLGTEXTIMEXPORT(platform::gui::WINDOW* owner) : DLGTEXTIMEXPORT_VO(owner) {
  handle("PSHOK", &DLGTEXTIMEXPORT::PSHOK);
  handle("PSHCANCEL", &DLGTEXTIMEXPORT::PSHCANCEL);
  handle("PSHHINWEISTEXT", &DLGTEXTIMEXPORT::PSHHINWEISTEXT);
  RDBIMPORT().PRESSED(true);
}

void DLGTEXTIMEXPORT::PSHOK() { ENDDIALOG(1); }
void DLGTEXTIMEXPORT::PSHCANCEL() { ENDDIALOG(2); }

int DLGTEXTIMEXPORT::ERGEBNIS() const { return RDBIMPORT().PRESSED() ? 1 : 2; }

void DLGTEXTIMEXPORT::PSHHINWEISTEXT() {
  const std::string notes = wordingImportNotesPath();
  if (!platform::fileExists(notes)) {
    SHOWINFO("Die Datei mit den Hinweisen ist nicht vorhanden!", "Info");
    return;
  }
  // A failed start of the registered program is shown with the launcher's own message; the dialog
  // stays open either way.
  const platform::Status opened = platform::launcher().openWithDefault(notes);
  if (!opened) SHOWATTENTION(opened.message(), "Hinweis");
}

}  // namespace mv
