// Copy, move and delete of files and folder trees with the results of the Windows shell file operation:
// sources are program-form paths whose last component may hold the wildcards "*" and "?" (matched
// without regard to case), folders are taken with their whole tree, missing target folders are made.
// Where the shell would ask before replacing a file, the optional confirm callback answers; "no" skips
// that file and marks the operation as partly aborted.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

struct FileOpOptions {
  bool filesOnly = false;          // a wildcard takes files only, no folders
  bool renameOnCollision = false;  // an existing target keeps its name; the copy gets "<name> - Kopie"
  bool toTrash = false;            // delete: into the desktop's trash (trash.h) instead of for good
  // Asked before an existing target file is replaced; null replaces without asking.
  std::function<bool(const std::string& target)> confirmReplace;
};

struct FileOpResult {
  Status status;        // failed when a source was missing or a file could not be copied/moved/deleted
  bool anyAborted = false;
  size_t count = 0;     // files and folders handled
};

// Copies the sources into the target folder; with a single source that is no wildcard and a target that
// is no existing folder, the target is the new name.
FileOpResult copyFiles(const std::vector<std::string>& sources, std::string_view target,
                       const FileOpOptions& options = {});
// Moves as copyFiles (a rename where possible, else copy and delete).
FileOpResult moveFiles(const std::vector<std::string>& sources, std::string_view target,
                       const FileOpOptions& options = {});
// Deletes files and folder trees, or moves them into the trash with toTrash.
FileOpResult deleteFiles(const std::vector<std::string>& sources, const FileOpOptions& options = {});

}  // namespace mv::platform
