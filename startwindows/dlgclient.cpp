// The client setup (see dlgclient.h).
#include "startwindows/dlgclient.h"

#include <QLabel>

#include "core/messages/messages.h"
#include "data/school_files.h"
#include "platform/os/launcher.h"
#include "platform/os/nocase.h"

namespace mv {

// Wires the three buttons of the client setup to their handlers and lets the long label text wrap.
// The two task handlers pass a path to the platform launcher and turn a failed launch into a
// message. Neither ends the dialog; the close button does that with 1.
DLGCLIENT::DLGCLIENT(platform::gui::WINDOW* owner) : DLGCLIENT_VO(owner) {
  handle("PSHLINK", &DLGCLIENT::PSHLINK);
  handle("PSHLIB", &DLGCLIENT::PSHLIB);
  handle("PSHCLOSE", &DLGCLIENT::PSHCLOSE);
  if (QLabel* text = FIXEDTEXT2().label()) text->setWordWrap(true);
}

void DLGCLIENT::PSHLINK() {
  SHOWINFO("Klicken Sie im nachfolgend sich öffnenden Explorer die Datei MerovistaLink.exe mit der rechten "
           "Maustaste an und wählen die Option 'Als Administrator ausführen'.\r\n\r\nDas Programm wird dann die "
           "gewünschten Verknüpfungen anlegen.",
           "Bitte beachten");
  // Comes after the instructions, because the user has to carry them out in the window that opens
  // here.
  const platform::Status shown = platform::launcher().showSelected(shortcutCreatorPath());
  if (!shown) SHOWATTENTION(shown.message(), "Hinweis");
}

void DLGCLIENT::PSHLIB() {
  const std::string package = clientPackagePath();
  // Tested first so that a missing package gets its own message and the launcher is not called at
  // all.
  if (!platform::fileExists(std::string_view(package))) {  // found without regard to case
    SHOWINFO("Die Datei XQLibZeugClient.msi wurde nicht gefunden.", "Hinweis");
    return;
  }
  const platform::Status opened = platform::launcher().openWithDefault(package);
  if (!opened) SHOWATTENTION(opened.message(), "Hinweis");
}

void DLGCLIENT::PSHCLOSE() { ENDDIALOG(1); }

}  // namespace mv
