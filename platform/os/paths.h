// Path rules of the system. Stored settings and program code write paths the Windows way ("C:\Daten\",
// "\\server\share\x", "NKK\NKK_Noten.dbf"); the program runs on Linux and Windows. Every file operation
// therefore takes a path in "program form" and maps it with toNativePath:
//  - "\" and "/" are both separators on input; helpers that build paths write the platform separator
//    (kPathSeparator: "/" on Linux, "\" on Windows).
//  - On Linux a drive letter maps to a configured folder: C: to "/" unless set otherwise, any letter X to
//    the folder in the environment variable MEROVISTA_DRIVE_X, or to what setDriveRoot gave; removable
//    and network volumes get their letters when the drive list is taken (drives.h). A path on a drive
//    without a folder maps to the empty path, on which every file operation fails.
//  - A UNC path "\\server\share\rest" maps to the mount point of that share when it is mounted (CIFS),
//    else to <MEROVISTA_UNC_ROOT or "/net">/server/share/rest.
//  - Any other path is taken as it is, with separators made native; a trailing separator is kept.
// On Windows the program form is already native.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mv::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

inline bool isPathSeparator(char c) { return c == '/' || c == '\\'; }

// True when the text ends with "\" or "/".
bool endsWithSeparator(std::string_view path);
// The path with every "\" and "/" turned into kPathSeparator.
std::string normalizeSeparators(std::string_view path);
// The path with exactly one trailing separator appended when it ends in none (kept as it is otherwise).
std::string withTrailingSeparator(std::string_view path);
// The parent folder: drops the last character, then keeps the text up to and including the last
// separator that remains; "C:\a\b\" and "C:\a\b" both give "C:\a\". Empty when no separator remains.
std::string parentFolder(std::string_view path);
// RFC 2396 escaping of an absolute native path for a "file:" address or a trash entry: unreserved
// characters and "/" stay, every other byte becomes %XX.
std::string escapeUriPath(std::string_view path);
// "C:" (upper case) for a path of at least three characters with ":" second; "\\server\share" (as
// written, without a trailing separator) for a path that begins with two separators; else "".
std::string pathRoot(std::string_view path);

// A path taken apart into its parts: drive "C:" (empty without), folder from the
// first separator up to and including the last one, file name without extension, extension with its
// dot (from the last "." of the file name on).
struct PathParts {
  std::string drive;
  std::string folder;
  std::string name;
  std::string extension;
};
PathParts splitPath(std::string_view path);

// Drive letters on Linux (upper or lower case letter). An empty folder removes the mapping.
void setDriveRoot(char letter, const std::filesystem::path& folder);
// The folder of a drive letter, if any (set, from the environment, or C: = "/").
std::optional<std::filesystem::path> driveRoot(char letter);
// The letter whose folder is exactly this one, if any.
std::optional<char> driveLetterOf(const std::filesystem::path& folder);

// The native path of a program-form path (rules above). Does not touch the file system except to find
// the mount point of a UNC share. Does not resolve letter case: see nativePath in nocase.h.
std::filesystem::path toNativePath(std::string_view programPath);

}  // namespace mv::platform
