// Special folders, the temporary folder, unique temporary files and who and where the program is.
// Special folders are named by the Windows folder numbers (CSIDL) the program uses; on Linux they map to
// the XDG locations:
//   CSIDL_DESKTOP (0), the root of the shell's namespace  -> the home folder
//   CSIDL_COMMON_APPDATA (35), CSIDL_LOCAL_APPDATA (28) -> $XDG_DATA_HOME (~/.local/share)
//   CSIDL_APPDATA (26)                                 -> $XDG_CONFIG_HOME (~/.config)
//   CSIDL_PERSONAL (5)                                 -> XDG_DOCUMENTS_DIR of user-dirs.dirs (~/Documents)
//   CSIDL_DESKTOPDIRECTORY (16), CSIDL_COMMON_DESKTOPDIRECTORY (25) -> XDG_DESKTOP_DIR (~/Desktop)
//   CSIDL_PROGRAMS (2), CSIDL_STARTMENU (11), CSIDL_COMMON_STARTMENU (22), CSIDL_COMMON_PROGRAMS (23)
//                                                      -> $XDG_DATA_HOME/applications
//   CSIDL_PROGRAM_FILES_COMMON (43)                    -> the folder of the running program
// CSIDL_PRINTERS (4) is no folder of the file system and has no mapping.
// An installation shared by several users points the common folders elsewhere with
// MEROVISTA_COMMON_APPDATA (35) or setSpecialFolder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {

enum Csidl : int {
  kCsidlDesktop = 0,
  kCsidlPrograms = 2,
  kCsidlPrinters = 4,
  kCsidlPersonal = 5,
  kCsidlStartMenu = 11,
  kCsidlDesktopDirectory = 16,
  kCsidlCommonStartMenu = 22,
  kCsidlCommonPrograms = 23,
  kCsidlCommonDesktopDirectory = 25,
  kCsidlAppData = 26,
  kCsidlLocalAppData = 28,
  kCsidlCommonAppData = 35,
  kCsidlProgramFilesCommon = 43,
};

// The folder of a special folder number, without a trailing separator; "" for a number without mapping.
// create=true makes the folder (with its parents) when it is missing.
std::string specialFolder(int csidl, bool create = false);
// Overrides the folder of a number for this process (an empty path removes the override).
void setSpecialFolder(int csidl, const std::filesystem::path& folder);

// The temporary folder: the override, else $TMPDIR, else /tmp. Always with a trailing separator, as the
// Windows temporary-path call gives it.
std::string tempFolder();
void setTempFolder(const std::filesystem::path& folder);

// The folder that stands for the Windows directory (where WIN.INI lies): the override, else
// $XDG_CONFIG_HOME/merovista/windows (created on first use).
std::filesystem::path windowsFolder();
void setWindowsFolder(const std::filesystem::path& folder);

// Creates a new empty file named <first three characters of prefix><hex number>.tmp in the folder
// (program form; empty means tempFolder()) and gives its full native path. Fails when the folder is
// missing or not writable, or no free name is found.
Result<std::filesystem::path> makeTempFile(std::string_view folder, std::string_view prefix);

// The computer name (host name without domain) and the user name of the running process.
std::string computerName();
std::string userName();
// True when the process runs with administrator rights (effective user id 0 on Linux).
bool isUserAdmin();
// The running program's file.
std::filesystem::path executablePath();

}  // namespace mv::platform
