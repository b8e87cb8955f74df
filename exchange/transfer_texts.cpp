// The text kinds of a transfer text table (see transfer_texts.h).
#include "exchange/transfer_texts.h"

#include <set>

#include "data/lookups_canon.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"

namespace mv {

// Collects the ids in a std::set, which drops duplicates and sorts them: records with 7, 3, 7 give
// the line for 3, then the line for 7. GETFACH runs only after the table is closed, once per
// distinct id. GETFAECHER wraps the same list in an array.
std::vector<std::string> transferTextKinds(const std::string& folder) {
  const std::string file = folder + std::string(transferTextTable());
  std::vector<std::string> kinds;
  if (!platform::fileExists(file)) return kinds;
  std::set<int64_t> ids;
  {
    platform::DBSERVER table(file, true, true);
    if (!table.USED()) return kinds;
    // Looked up once before the walk; without the field the list stays empty.
    const int field = table.FIELDPOS("ID_FACH");
    if (field <= 0) return kinds;
    for (bool more = table.GOTOP(); more && !table.EOF(); more = table.SKIP(1))
      if (!table.DELETED()) ids.insert(table.FIELDGET(field).asInteger());
    table.CLOSE();
  }
  for (int64_t id : ids) kinds.push_back("  - " + GETFACH(id));
  return kinds;
}

platform::Usual GETFAECHER(WINSHELL&) {
  platform::Usual result = platform::Usual::makeArray();
  platform::ArrayRef items = result.asArray();
  for (const std::string& kind : transferTextKinds(dataFolder())) items->push_back(platform::Usual(kind));
  return result;
}

}  // namespace mv
