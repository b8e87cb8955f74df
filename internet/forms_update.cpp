// The forms update over the internet (see forms_update.h).
#include "internet/forms_update.h"

#include <filesystem>
#include <system_error>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "internet/program_update.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

platform::Usual INETUPDATEFORMULARE(WINSHELL& shell) {
  // Without the installed version every set would count as newer.
  if (const platform::Status readable = formsVersionReadable(); !readable) {
    SHOWATTENTION(readable.message(), "Formular-Update");
    return platform::Usual(false);
  }
  prepareUpdateFolder(false);
  // The form-version table keeps the version in a padded field.
  runUpdateWizard(&shell, "Formular-Update", "/updates/zformulare9/",
                  platform::ALLTRIM(globalString(key::CFORMULARVERSION)));
  const std::string folder = CHECKPATH(globalString(key::CUPDATEPFAD));
  if (platform::fileExists(folder + "version.inf")) {
    std::error_code ec;
    std::filesystem::rename(platform::nativePath(folder + "version.inf"),
                            platform::nativePath(folder + "Formularversion.inf"), ec);
  }
  return platform::Usual(false);
}

}  // namespace mv
