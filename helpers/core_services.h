// The services of the application core that the helper classes call. The core lies above the helper
// library, so it hands them over once at start-up with setCoreServices (as it hands the controls the
// settings reader); tests install a recording stand-in. Until a service is installed its stand-in
// answers neutrally: no settings (NIL), no medium, no copy, no box, no log line, so a helper that runs
// without the core fails instead of touching the disk on a guess.
//
// What each service does is the core's business (core/common, core/messages, core/errors):
//  getGlobal        GETGLOBAL: the value of a key of the global settings store, NIL when absent
//  diskOk           DISK_OK: the medium in the drive is ready (and writable for mode "write"); asks
//                   the user with its own boxes
//  driveIsWritable  DRIVEISWRITABLE: a file can be made in the drive's root; shows nothing
//  copyFile         _SHCOPY2 / FCOPYX: copies a file, replacing an existing target without asking
//  getRoot          GETROOT: the parent folder of a folder path, with its trailing separator
//  dirExists        DIREXISTS: the path is an existing folder
//  showInfo         SHOWINFO: the information box with text and caption
//  writeLog         a note for the program's error log (one text of CR LF separated lines)
//  errorText        the runtime's message for a general error code
//  typeName         the runtime's name of a value-type number
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv {

struct CoreServices {
  std::function<platform::Usual(platform::Symbol key)> getGlobal;
  std::function<bool(std::string_view drive, std::string_view mode)> diskOk;
  std::function<bool(std::string_view drive)> driveIsWritable;
  std::function<bool(std::string_view source, std::string_view target)> copyFile;
  std::function<std::string(std::string_view path)> getRoot;
  std::function<bool(std::string_view path)> dirExists;
  std::function<int(std::string_view text, std::string_view caption)> showInfo;
  std::function<void(std::string_view text)> writeLog;
  std::function<std::string(int genCode)> errorText;
  std::function<std::string(int typeCode)> typeName;
};

// Installs the services (a default-constructed set removes them). Returns the previous set.
CoreServices setCoreServices(CoreServices services);

// The installed services, each with the neutral answer when it is not installed.
namespace core_services {
platform::Usual getGlobal(platform::Symbol key);
// The value of a key as text: "" when it holds no string.
std::string globalString(platform::Symbol key);
bool diskOk(std::string_view drive, std::string_view mode);
bool driveIsWritable(std::string_view drive);
bool copyFile(std::string_view source, std::string_view target);
std::string getRoot(std::string_view path);
bool dirExists(std::string_view path);
int showInfo(std::string_view text, std::string_view caption);
void writeLog(std::string_view text);
std::string errorText(int genCode);
std::string typeName(int typeCode);
}  // namespace core_services

}  // namespace mv
