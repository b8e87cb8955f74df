// File, folder, drive and system helpers of the application core, on the platform's file operations
// (platform/os). Paths are program-form paths, found without regard to case. None of them shows a
// message of its own; where the operating system's shell would ask a question (replace a file?), the
// process-wide question hook answers (setReplaceQuestion; the window library installs a box).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// Asked before _SHCOPY, COPYDIR or the wildcard copies replace an existing file; true replaces. Without a
// hook (no window library, tests) the file is replaced. Returns the previous hook.
using ReplaceQuestion = std::function<bool(const std::string& target)>;
ReplaceQuestion setReplaceQuestion(ReplaceQuestion question);

// Copies a file (or the files of a wildcard source) to the target file or folder; may ask before it
// replaces a file. True when everything was copied.
bool _SHCOPY(std::string_view source, std::string_view target);
// The same without any question: an existing target is replaced.
bool _SHCOPY2(std::string_view source, std::string_view target);
// The same as _SHCOPY2 (no progress window either way).
bool _SHCOPY3(std::string_view source, std::string_view target);
bool FCOPYX(std::string_view source, std::string_view target);
// Copies files and folders with their content (source a folder + "*.*" or a path) into the target folder,
// making missing folders; COPYDIR may ask before replacing, COPYDIR2 replaces without asking.
bool COPYDIR(std::string_view source, std::string_view target);
bool COPYDIR2(std::string_view source, std::string_view target);
// Moves a folder or file to the new name, replacing an existing target. True on success.
bool RENAME_DIRECTORY(std::string_view oldPath, std::string_view newPath);

// True when the path exists and is a folder.
bool DIREXISTS(std::string_view path);
// True when the file "1112" can be created in the folder; the file is closed and deleted at once.
bool CHECKXQPFAD(std::string_view folder);
// Makes every missing folder of the path (by copying an empty "Test" file from CINIPFAD into it, as the
// shell copy makes missing folders); the test files are deleted again. True when the copy succeeded.
bool DIRMAKESPECIAL(std::string_view folderPath);
// Deletes every file in the folder except "XQNachrichten.inf" (any case) and the files of keep (the
// same files, by any path); folders are left alone.
void UPDATEVERZLEEREN(std::string_view folder, const std::vector<std::filesystem::path>& keep = {});
// Deletes every file in CINIPFAD + "Import". True.
bool KILLIMPORTDATEIEN();

// The path of a special folder (by Windows number: 35 common application data, 43 common program
// files, 16 desktop, ...) without trailing separator; "" when the number has none. create makes it.
std::string GETSPECIALFOLDERPATH(int csidl, bool create = false);
// The temporary folder into folder and true; false and folder unchanged when it cannot be read or is
// 260 characters or longer.
bool GETTEMPDIR(std::string& folder);
// Roots of all drives ("C:\", upper case) in the order the system gives them.
std::vector<std::string> GETALLDISKS();
// The volume label of the drive named by the first character; false for "" or a drive without folder.
bool GETVOLUMELABEL(std::string_view drive, std::string& label);
// True when a temporary file can be made (and is deleted again) in the root of the drive named by the
// text's first letter; false for "".
bool DRIVEISWRITABLE(std::string_view drive);

// True when the edition's program updater ("mrvupdate.exe", "tsrupdate.exe" in the teacher edition) /
// the forms updater "mrvformulareupdate.exe" lies in CUPDATEPFAD.
bool CHECKEXE();
bool CHECKEXE2();
// True when "MRV_6_7_8_Update.ini" exists in CINIPFAD.
bool ISVOLLUPDATE();

// The outside components the original program needed are part of this program. CHECKCSLIB and
// CHECKNETFRAMEWORK: the zip component of the backup and exchange archives is usable (its library
// writes and reads AES-256 archives and reads traditional encryption). The rich-text editor is built
// in, so CHECKXQTEXTCONTROL is true.
bool CHECKCSLIB();
bool CHECKNETFRAMEWORK();
bool CHECKXQTEXTCONTROL();

// Creates or replaces a shortcut: for the locations DESKTOP, COMMONDESKTOP, START, COMMONSTART, PROGRAMS
// and COMMONPROGRAMS the link lies in special folder 16, 25, 11, 22, 2 or 23 (made when create; a
// missing folder is a failure otherwise), other locations take linkName as the path. On Linux the link
// is a desktop entry (".lnk" becomes ".desktop") written whole (temporary file, renamed), executable on
// the desktop; target (Exec, one argument), working folder (Path), description (Comment), icon and hot
// key (X-Merovista-Hotkey) are written only when not empty, escaped so that a desktop reading the
// entry gets them back as given (Exec quoted, "%" doubled, blanks and
// line breaks as "\s" and "\n"). False when the link cannot be written.
bool CREATESHORTCUT(std::string_view location, std::string_view linkName, std::string_view target,
                    std::string_view workingFolder, std::string_view description, std::string_view icon,
                    std::string_view hotKey, bool create);

// CREATESHORTCUT with the cause of a failure ("Der Ordner … fehlt.", the system's error).
platform::Status createShortcut(std::string_view location, std::string_view linkName, std::string_view target,
                                std::string_view workingFolder, std::string_view description, std::string_view icon,
                                std::string_view hotKey, bool create);
// A string value of a desktop entry: backslash, line breaks and tab escaped, a leading blank as "\s".
std::string desktopEntryString(std::string_view text);
// The Exec value that starts program without arguments: the path quoted as one argument ('"', '`', '$'
// and '\' escaped, '%' doubled), then escaped as a string value (every backslash doubled).
std::string desktopEntryExec(std::string_view program);

// Starts the program named by the first part of the command line, by exactly that path, and waits
// without time limit for its end. True when it could be started (false: no wait).
bool QORWINEXECPAUSE3(std::string_view commandLine);

// The computer name / the user name of the running process.
std::string SYSINFO_GETCOMPUTERNAME();
std::string SYSINFO_GETUSERNAME();
// The running program's file name without folder and extension / its folder with trailing separator.
// Both come from how the program was started (setProgramPath), else from the executable itself.
std::string SYSINFO_GETEXENAME();
std::string SYSINFO_GETEXEPATH();
// Start-up records argv[0] here, so that a program started under another name (the teacher edition's
// link) is seen under that name. A relative path is made absolute against the folder current at the
// first call, so SYSINFO_GETEXEPATH is always an absolute folder; "" forgets it (the executable's own
// path then).
void setProgramPath(std::string_view argv0);
// True when the process runs with administrator rights.
bool ISUSERANADMIN();

}  // namespace mv
