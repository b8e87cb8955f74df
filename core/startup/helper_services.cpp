// Hands the helper classes the core's services (helpers/core_services.h); the start-up installs them
// with the runtime conventions, before any helper can be used.
#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/errors/errorhandler.h"
#include "core/errors/errorlog.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "helpers/core_services.h"

namespace mv {

void installHelperServices() {
  CoreServices s;
  s.getGlobal = [](platform::Symbol key) { return GETGLOBAL(key); };
  s.diskOk = [](std::string_view drive, std::string_view mode) { return DISK_OK(drive, mode); };
  s.driveIsWritable = [](std::string_view drive) { return DRIVEISWRITABLE(drive); };
  s.copyFile = [](std::string_view source, std::string_view target) { return _SHCOPY2(source, target); };
  s.getRoot = [](std::string_view path) { return GETROOT(path); };
  s.dirExists = [](std::string_view path) { return DIREXISTS(path); };
  s.showInfo = [](std::string_view text, std::string_view caption) { return SHOWINFO(text, caption); };
  // A note is an entry of the error log of its own: its header row, then the note's lines.
  s.writeLog = [](std::string_view text) {
    if (auto log = OPENERRORLOG()) WRITEERRORLOG(*log, "\r\n" + std::string(text) + "\r\n");
  };
  s.errorText = [](int genCode) { return standardErrorText(genCode); };
  s.typeName = [](int typeCode) { return typeName(typeCode); };
  setCoreServices(std::move(s));
}

}  // namespace mv
