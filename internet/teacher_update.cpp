// The teacher edition's program update over the internet (see teacher_update.h).
#include "internet/teacher_update.h"

#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "internet/program_update.h"
#include "platform/os/nocase.h"
#include "teacheredition/backup.h"

namespace mv {

// Takes the teacher through the backup question, the readying of the update folder and the wizard,
// in that order, so that BACKUP_TSR has returned before the folder is touched. The wizard's result
// is dropped: the caller gets false whether or not the files arrived.
platform::Usual INETUPDATE_TSR(WINSHELL& shell) {
  if (ASKCHOICE("Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp: empfehlenswert!", "Abfrage", 1))
    BACKUP_TSR(shell);
  const std::string folder = CHECKPATH(globalString(key::CUPDATEPFAD));
  std::error_code ec;
  if (!DIREXISTS(folder)) std::filesystem::create_directories(platform::nativePath(folder), ec);
  // Unlike prepareUpdateFolder, only this one file goes.
  if (platform::fileExists(folder + "Version.inf")) std::filesystem::remove(platform::nativePath(folder + "Version.inf"), ec);
  runUpdateWizard(&shell, "", "/updates/tessaron9/", globalString(key::XQVERSION));
  return platform::Usual(false);
}

}  // namespace mv
