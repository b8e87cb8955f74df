// The program update over the internet (see program_update.h).
#include "internet/program_update.h"

#include <filesystem>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/shell/winshell.h"
#include "internet/dlginetupdate.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "users/backup.h"

namespace mv {

std::string updateServer() {
  std::string base = platform::ALLTRIM(installationSettings().updateServer);
  if (base.empty()) base = kDefaultUpdateServer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

int runUpdateWizard(platform::gui::WINDOW* owner, const std::string& caption, const std::string& serverFolder,
                    const std::string& installedVersion) {
  DLGINETUPDATE wizard(owner);
  if (!caption.empty()) wizard.CAPTION(QString::fromStdString(caption));
  wizard.CUPDATEPATH = CHECKPATH(globalString(key::CUPDATEPFAD));
  wizard.CPRGPFAD = CHECKPATH(globalString(key::CINIPFAD));
  wizard.CURL = updateServer() + serverFolder;
  wizard.CVERSION = installedVersion;
  wizard.SHOW();
  return wizard.RESULT();
}

void prepareUpdateFolder(bool teacherEdition) {
  const std::string folder = CHECKPATH(globalString(key::CUPDATEPFAD));
  if (ASKCHOICE("Wollen Sie eine Sicherheitskopie vor\r\ndem Updaten anlegen?\r\nTipp: empfehlenswert!", "Abfrage", 1))
    BACKUP();
  // The folder is looked at by its path; the current directory stays as it is. A missing folder is
  // made under the name CUPDATEPFAD gives, so that the downloads land where the next start looks.
  std::error_code ec;
  if (DIREXISTS(folder)) {
    if (!teacherEdition) UPDATEVERZLEEREN(folder);
  } else {
    std::filesystem::create_directories(platform::nativePath(folder), ec);
  }
  for (const char* name : {"Version.inf", "FormularVersion.inf"})
    if (platform::fileExists(folder + name)) std::filesystem::remove(platform::nativePath(folder + name), ec);
}

platform::Usual INETUPDATE(WINSHELL& shell) {
  prepareUpdateFolder(false);
  runUpdateWizard(&shell, "Programm-Update", "/updates/merovista9/", globalString(key::XQVERSION));
  return platform::Usual(false);
}

}  // namespace mv
