// WINSHELL:INETUPDATE_TSR, "Updates über Internet" of the teacher edition (menu item 17939, toolbar
// button 6): the backup question "Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp:
// empfehlenswert!" ("Abfrage", Yes preset), whose Yes runs the teacher's own backup BACKUP_TSR (the
// school's backup knows nothing of the teacher's drive) and goes on whatever it reported; the update
// folder CUPDATEPFAD made when missing (its path is used, the current directory stays as it is; a
// folder that cannot be made does not stop the wizard), a version file of an earlier download removed
// from it; then the update wizard (program_update.h) on "/updates/tessaron9/" of the update server for
// XQVERSION, which downloads into that folder. The next start installs only an update set whose
// signature it has verified. Returns false.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

platform::Usual INETUPDATE_TSR(WINSHELL& shell);

}  // namespace mv
