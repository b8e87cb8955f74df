// What the imports of outside files share: the private work folder of a run in the data folder, locked
// while the run lives, and the quiet answer to table-engine failures while outside tables are read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/os/files.h"
#include "platform/table/failure.h"

namespace mv {

// Makes "<prefix>XXXXXX" (mkdtemp) in dataFolder (with its separator) and takes the exclusive lock of
// its ".lock" into lock. The folder with one closing separator; "" when it cannot be made (a folder
// made without its lock is removed again).
std::string makeLockedWorkFolder(const std::string& dataFolder, std::string_view prefix,
                                 std::optional<platform::FileLock>& lock);
// The lock file's name inside a work folder.
inline constexpr std::string_view kWorkFolderLock = ".lock";

// Table-engine failures while outside tables are read are kept and answered quietly: a damaged
// delivery gets the import's own message instead of the error dialog.
class QuietFailures {
 public:
  QuietFailures()
      : handler_([this](const platform::Failure& f) {
          if (first_.empty()) first_ = f.description;
          return platform::FailureAnswer::Fail;
        }) {}
  const std::string& first() const { return first_; }

 private:
  std::string first_;
  platform::ScopedErrorHandler handler_;
};

}  // namespace mv
