// Finding files and folders without regard to letter case, so that "MEROVISTA.INI", "Merovista.ini" and
// "merovista.INI" name one file on a case-sensitive file system as they do on Windows. Names compare
// after upper-casing ASCII and the letters of code page 1252 (ä = Ä, é = É). Every file operation of the
// system resolves its path here first; a file that is created takes the spelling of an existing entry
// where there is one, so a second spelling of the same name is never made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace mv::platform {

// True when two file names are equal without regard to case (rules above).
bool sameFileName(std::string_view a, std::string_view b);

// Resolves each component of a native path against its folder: an existing entry of exactly that spelling
// is kept, else an entry that differs only in case is taken (the smallest of several by byte order);
// from the first component that does not exist on, the rest is kept as given. "." and ".." are kept.
// A trailing separator is kept. Reads folders only; never creates anything.
std::filesystem::path resolveNoCase(const std::filesystem::path& native);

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

// toNativePath (paths.h) followed by resolveNoCase: the path to hand to the operating system for a
// program-form path.
std::filesystem::path nativePath(std::string_view programPath);

// Existence tests on program-form paths, case-insensitive.
bool fileExists(std::string_view programPath);    // an existing file (not a folder)
bool folderExists(std::string_view programPath);  // an existing folder

}  // namespace mv::platform
