// The program update over the internet: WINSHELL:INETUPDATE of the help menu ("Programm-Updates") and
// of the start-up's offer (the teacher edition's INETUPDATE_TSR is teacher_update.h). Each asks for a backup, prepares
// the local update folder (CUPDATEPFAD) and opens the update wizard on its folder of the update server
// (the base address is "UpdateServer" of "Installation.ini"). The forms update opens the same wizard
// through runUpdateWizard with its own caption, folder and version.
#pragma once

#include <string>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;
namespace platform::gui {
class WINDOW;
}

// The base address of the update server: "UpdateServer" of the installation, without trailing "/";
// kDefaultUpdateServer when it is blank.
inline constexpr const char* kDefaultUpdateServer = "https://updates.halvoris.de";
std::string updateServer();

// The wizard over owner with the fields the openers set: caption, the server folder
// ("/updates/merovista9/"), the installed version; the update folder is CUPDATEPFAD (with separator)
// and the proxy file is looked for in CINIPFAD. Returns the wizard's result (1 = all files there).
int runUpdateWizard(platform::gui::WINDOW* owner, const std::string& caption, const std::string& serverFolder,
                    const std::string& installedVersion);

// The backup question (Yes runs WINSHELL:BACKUP) and the update folder made ready: school edition:
// every file but "XQNachrichten.inf" erased, the folder made when missing; teacher edition: the folder
// made when missing, nothing erased. Then "Version.inf" and "FormularVersion.inf" are gone.
void prepareUpdateFolder(bool teacherEdition);

// WINSHELL:INETUPDATE: preparation, then the wizard "Programm-Update" on "/updates/merovista9/" for
// XQVERSION. Returns false.
platform::Usual INETUPDATE(WINSHELL& shell);

}  // namespace mv
