// Removing the temporary files of the data folder (see temporary_files.h).
#include "datacheck/temporary_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/school_files.h"
#include "datacheck/deletion_list.h"
#include "platform/os/nocase.h"

namespace mv {

void KILLTEMP() {
  workOffDeletionList();
  const std::string canonCopy = inDataFolder(newCanonTable());
  if (!platform::fileExists(canonCopy)) return;
  std::error_code ec;
  std::filesystem::remove(platform::nativePath(canonCopy), ec);
}

}  // namespace mv
