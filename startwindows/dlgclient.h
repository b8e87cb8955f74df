// DLGCLIENT: the client setup "Client einrichten" of a further workstation. "Verknüpfungen anlegen"
// says how to run the shortcut creator and then shows the shortcut creator "merovistalink" of the program folder
// selected in a new window of the file manager (the dialog never starts the shortcut creator itself);
// "MerovistaLib installieren" opens "XQTextControlSetup\XQLibZeugClient.msi" of the program folder
// with the system's action for it, or says that it is missing. Neither waits for what it started;
// the dialog stays open until "Schließen" (result 1) or the close box.
#pragma once

#include "startwindows/dlgclient_vo.h"

namespace mv {

class DLGCLIENT : public DLGCLIENT_VO {
 public:
  explicit DLGCLIENT(platform::gui::WINDOW* owner);

  void PSHLINK();
  void PSHLIB();
  void PSHCLOSE();
};

}  // namespace mv
