// Checked copies of files and of whole folder trees, for every copy of a school's files (the network
// setup, the schools dialog, the moving of a school, the exchange with the teacher edition, the
// updates and the administration tool). A copy either arrives whole or leaves its target as it was:
//  - copyTreeChecked writes into a target folder that it creates and that must not exist yet (a
//    staging folder); every file is read back and compared with its source. On any failure the
//    staging folder is removed again and the failure returned.
//  - replaceFromStaging puts the entries of a complete staging folder in their place through the one
//    journaled replacement (platform/os/replacement.h), so a kill leaves the target as it was or
//    as the copy made it.
// Links are not followed: a symbolic link in the source is refused (it could lead the copy outside
// the tree). Names are compared without regard to case when skipping.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/replacement.h"
#include "platform/runtime/status.h"

namespace mv::platform {

// Answers true for an entry (its path relative to the source root, "/"-separated) that is not copied.
using SkipEntry = std::function<bool(const std::string& relative, bool isFolder)>;

platform::Status copyTreeChecked(const std::filesystem::path& source, const std::filesystem::path& target,
                                 const SkipEntry& skip = {});

// Every entry of staging's "neu" takes the place of the entry of that name in target (created when
// missing), in one journaled replacement whose journal lies in the staging folder's parent; more may
// add moves to it. On a failure every move is undone. The staging folder goes with the replacement.
platform::Status replaceFromStaging(platform::StagingFolder& staging, const std::filesystem::path& target,
                                    const std::function<void(platform::Replacement&)>& more = {});

// Copies one file over target: written to a temporary file of ours beside it (platform::openTempBeside),
// compared with the source, then renamed.
// A failure leaves target as it was.
platform::Status copyFileChecked(const std::filesystem::path& source, const std::filesystem::path& target);
// True when both files hold the same bytes.
bool sameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// Test seam: called before each file is copied with its relative path (copyFileChecked: the target's
// name); false fails that file.
void setTreeCopyHookForTesting(std::function<bool(const std::string& relative)> hook);

}  // namespace mv::platform
