// The process-wide table settings (atomic, read on every navigation step).
#include "platform/table/table_settings.h"

#include <atomic>
#include <mutex>

namespace mv::platform {
namespace {
// Keeps the table settings that the whole process shares. The two flags and the collation are
// independent atomics, so they are read without a lock. The folder is a string and sits behind a
// mutex; its getter returns a copy, and inTableDefaultFolder builds the path from that copy after
// the lock is gone.
std::atomic<bool> gExclusive{false};
std::atomic<bool> gDeletedHidden{false};
std::atomic<CdxCollation> gCollation{CdxCollation::Machine};

struct DefaultFolder {
  std::mutex mutex;
  std::string folder;
};
DefaultFolder& defaultFolderState() {
  static DefaultFolder* d = new DefaultFolder;  // never destroyed: used until the process ends
  return *d;
}
}  // namespace

void setExclusiveDefault(bool exclusive) { gExclusive = exclusive; }
bool exclusiveDefault() { return gExclusive; }
void setDeletedHidden(bool hidden) { gDeletedHidden = hidden; }
bool deletedHidden() { return gDeletedHidden; }
void setKeyCollation(CdxCollation collation) { gCollation = collation; }
CdxCollation keyCollation() { return gCollation; }

void setTableDefaultFolder(std::string_view folder) {
  DefaultFolder& d = defaultFolderState();
  std::lock_guard lock(d.mutex);
  d.folder = std::string(folder);
}

std::string tableDefaultFolder() {
  DefaultFolder& d = defaultFolderState();
  std::lock_guard lock(d.mutex);
  return d.folder;
}

std::string inTableDefaultFolder(std::string_view name) {
  if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos) return std::string(name);
  std::string folder = tableDefaultFolder();
  if (folder.empty()) return std::string(name);
  // A separator is added only when the folder lacks one: "DATA" and "A.DBF" give "DATA\A.DBF",
  // while "DATA/" gives "DATA/A.DBF".
  if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder + std::string(name);
}

}  // namespace mv::platform
