// What case-insensitive look-ups (nocase.h) have read of folders, kept for one operation: while a
// NoCaseScope lives on a thread, resolveNoCase and resolveNoCaseBelow read each folder at most once.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/os/nocase.h"

namespace mv::platform {

// resolveNoCase of the relative part below folder, a path resolveNoCase gave already (or one the caller
// made): only the components of relative are looked up, so walking down a deep path one level at a time
// costs one look-up per level.
std::filesystem::path resolveNoCaseBelow(const std::filesystem::path& folder, const std::filesystem::path& relative);

// What resolveNoCase has read of folders, kept for one operation (an unpack, a copy of a tree) on this
// thread: while a scope lives, each folder is listed at most once, so resolving many names in one folder
// or a deep path level by level costs one folder read per folder instead of one per name. The operation
// must tell the scope of the entries it makes or removes in folders it resolves names in (noteMade,
// noteRemoved); changes by others while the scope lives are not seen. A scope opened while another lives
// on the thread shares the outer one. Not to be shared between threads.
class NoCaseScope {
 public:
  NoCaseScope();
  ~NoCaseScope();
  NoCaseScope(const NoCaseScope&) = delete;
  NoCaseScope& operator=(const NoCaseScope&) = delete;

  // The entry (a resolved path) now exists; folder true when it is a new, empty folder.
  static void noteMade(const std::filesystem::path& entry, bool folder = false);
  // The entry (a resolved path) no longer exists.
  static void noteRemoved(const std::filesystem::path& entry);
  // Folder reads since the outermost scope opened (benchmarks and tests); 0 without a scope.
  static uint64_t foldersRead();

 private:
  bool outer_;
};

}  // namespace mv::platform
