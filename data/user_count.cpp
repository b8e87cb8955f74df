// The number of workstations registered on the data folder (see user_count.h).
#include "data/user_count.h"

#include <algorithm>
#include <string>

#include "data/lookup_tables.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"

namespace mv {

using platform::DBSERVER;

namespace {

// Trimmed, upper case, one kind of separator: a folder stored by a Windows workstation as
// "F:\SCHULE\001\MRVDATEN\" matches the same folder written with forward slashes.
std::string comparableFolder(std::string_view folder) {
  std::string text = platform::UPPER(platform::ALLTRIM(folder));
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

int64_t GETUSERANZAHL() {
  auto users = openIfExists(inSchoolRoot(userTable()), true);
  if (!users) return 0;
  const std::string dataFolder = comparableFolder(mv::dataFolder());
  int64_t count = 0;
  forEachRecord(*users, [&](DBSERVER& t) {
    if (fieldLogic(t, "CHECKED_IN") && comparableFolder(fieldText(t, "PFAD")) == dataFolder) ++count;
    return true;
  });
  return count;
}

}  // namespace mv
