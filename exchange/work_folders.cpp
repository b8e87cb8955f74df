// The work folders of the imports (see work_folders.h).
#include "exchange/work_folders.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/os/nocase.h"

namespace mv {

namespace fs = std::filesystem;

// Creates the folder before the lock, because the lock file lives inside it. The caller's lock is
// filled only on success and then belongs to the caller.
std::string makeLockedWorkFolder(const std::string& dataFolder, std::string_view prefix,
                                 std::optional<platform::FileLock>& lock) {
  if (dataFolder.empty()) return std::string();
  const fs::path parent = platform::nativePath(dataFolder);
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the XXXXXX inside pattern itself, so from here on pattern holds the real
  // path.
  if (!::mkdtemp(pattern.data())) return std::string();
  auto taken = platform::FileLock::acquire(fs::path(pattern) / std::string(kWorkFolderLock), true);
  if (!taken) {
    std::error_code ec;
    fs::remove_all(fs::path(pattern), ec);
    return std::string();
  }
  lock.emplace(std::move(taken).value());
  return pattern + "/";
}

}  // namespace mv
