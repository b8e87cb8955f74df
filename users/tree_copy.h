// Copies of whole folder trees that are checked file by file, for the network setup, the schools
// dialog and the moving of a school. A copy either arrives whole or leaves its target as it was:
//  - copyTreeChecked writes into a target folder that it creates and that must not exist yet (a
//    staging folder); every file is read back and compared with its source. On any failure the
//    staging folder is removed again and the failure returned.
//  - replaceEntries moves the entries of a complete staging folder into their place: each entry of
//    the same name is moved aside first and put back when a later move fails.
// Links are not followed: a symbolic link in the source is refused (it could lead the copy outside
// the tree). Names are compared without regard to case when skipping.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// Answers true for an entry (its path relative to the source root, "/"-separated) that is not copied.
using SkipEntry = std::function<bool(const std::string& relative, bool isFolder)>;

platform::Status copyTreeChecked(const std::filesystem::path& source, const std::filesystem::path& target,
                                 const SkipEntry& skip = {});

// Moves every entry of staged into target (created when missing); an existing entry of the same name
// goes to aside first (aside must not exist; it is created). On a failure every move is undone. On
// success aside holds what was replaced; the caller removes it.
platform::Status replaceEntries(const std::filesystem::path& staged, const std::filesystem::path& target,
                                const std::filesystem::path& aside);

// Copies one file over target: written under target + ".tmp", compared with the source, then renamed.
// A failure leaves target as it was.
platform::Status copyFileChecked(const std::filesystem::path& source, const std::filesystem::path& target);
// True when both files hold the same bytes.
bool sameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// A fresh, empty folder named prefix + random letters inside parent; empty on failure.
std::filesystem::path makeStagingFolder(const std::filesystem::path& parent, const std::string& prefix);

// Test seam: called before each file is copied with its relative path (copyFileChecked: the target's
// name); false fails that file.
void setTreeCopyHookForTesting(std::function<bool(const std::string& relative)> hook);

}  // namespace mv
