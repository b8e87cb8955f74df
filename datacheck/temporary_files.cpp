// Removing the temporary files of the data folder (see temporary_files.h).
#include "datacheck/temporary_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace {

void removeFile(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(platform::nativePath(file), ec);
}

// A plain file name of the data folder: one with a folder part would reach files elsewhere on the disk.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

void KILLTEMP() {
  const std::string data = dataFolder();
  const std::string list = inDataFolder(deletionListTable());
  if (platform::fileExists(list)) {
    platform::DBSERVER table(list, /*shared=*/false);
    if (table.USED()) {
      const int field = table.FIELDPOS("DATEI");
      for (bool ok = field > 0 && table.GOTOP(); ok && !table.EOF(); ok = table.SKIP(1)) {
        const std::string name = platform::ALLTRIM(table.fieldGetString(field));
        if (plainName(name) && platform::fileExists(data + name)) removeFile(data + name);
      }
      table.ZAP();
      table.CLOSE();
    }
  }
  const std::string canonCopy = inDataFolder(newCanonTable());
  if (platform::fileExists(canonCopy)) removeFile(canonCopy);
}

}  // namespace mv
