// Finding files and folders without regard to letter case, so that "MEROVISTA.INI", "Merovista.ini" and
// "merovista.INI" name one file on a case-sensitive file system as they do on Windows. Names compare
// after upper-casing ASCII and the letters of code page 1252 (ä = Ä, é = É). Every file operation of the
// system resolves its path here first; a file that is created takes the spelling of an existing entry
// where there is one, so a second spelling of the same name is never made.
#pragma once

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

// toNativePath (paths.h) followed by resolveNoCase: the path to hand to the operating system for a
// program-form path.
std::filesystem::path nativePath(std::string_view programPath);

// Existence tests on program-form paths, case-insensitive.
bool fileExists(std::string_view programPath);    // an existing file (not a folder)
bool folderExists(std::string_view programPath);  // an existing folder

}  // namespace mv::platform
