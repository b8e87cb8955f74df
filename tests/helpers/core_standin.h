// The core's services for the helper tests: a recording stand-in. Settings are a map; copies go
// through the platform's file operations (a copy whose source contains a name in failCopies fails);
// the medium check answers diskOkAnswer; a drive is writable when its mapped folder carries a write
// permission bit (so a read-only target is read-only for root too); every call is recorded as one line.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "helpers/core_services.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/shell_files.h"

namespace mv::testing {

class CoreStandIn {
 public:
  CoreStandIn() {
    CoreServices s;
    s.getGlobal = [this](platform::Symbol key) {
      auto it = globals.find(key.name());
      return it == globals.end() ? platform::Usual() : platform::Usual(it->second);
    };
    s.diskOk = [this](std::string_view drive, std::string_view mode) {
      calls.push_back("DISK_OK " + std::string(drive) + " " + std::string(mode));
      return diskOkAnswer;
    };
    s.driveIsWritable = [this](std::string_view drive) {
      calls.push_back("DRIVEISWRITABLE " + std::string(drive));
      std::optional<std::filesystem::path> folder;
      if (!drive.empty()) folder = platform::driveRoot(drive[0]);
      std::error_code ec;
      if (!folder || !std::filesystem::is_directory(*folder, ec)) return false;
      using std::filesystem::perms;
      return (std::filesystem::status(*folder, ec).permissions() & perms::owner_write) != perms::none;
    };
    s.copyFile = [this](std::string_view source, std::string_view target) {
      calls.push_back("COPY " + std::string(source) + " -> " + std::string(target));
      for (const std::string& bad : failCopies) {
        if (std::string(source).find(bad) != std::string::npos) return false;
      }
      platform::FileOpOptions options;
      options.filesOnly = true;
      platform::FileOpResult r = platform::copyFiles({std::string(source)}, target, options);
      return r.status.isOk() && !r.anyAborted;
    };
    s.getRoot = [](std::string_view path) { return platform::parentFolder(path); };
    s.dirExists = [](std::string_view path) { return platform::folderExists(path); };
    s.showInfo = [this](std::string_view text, std::string_view caption) {
      calls.push_back("SHOWINFO " + std::string(caption) + ": " + std::string(text));
      return 1;
    };
    s.writeLog = [this](std::string_view text) { logs.emplace_back(text); };
    s.errorText = [](int genCode) { return genCode == 21 ? std::string("Fehler beim Öffnen") : "Code " + std::to_string(genCode); };
    s.typeName = [](int typeCode) { return typeCode == 2 ? std::string("STRING") : "TYP " + std::to_string(typeCode); };
    previous_ = setCoreServices(std::move(s));
  }
  ~CoreStandIn() { setCoreServices(std::move(previous_)); }
  CoreStandIn(const CoreStandIn&) = delete;
  CoreStandIn& operator=(const CoreStandIn&) = delete;

  // The recorded calls of one kind ("COPY", "SHOWINFO" ...).
  std::vector<std::string> callsOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind(kind + " ", 0) == 0) out.push_back(c);
    }
    return out;
  }

  std::map<std::string, std::string> globals;  // key name -> text value
  bool diskOkAnswer = true;
  std::set<std::string> failCopies;
  std::vector<std::string> calls;
  std::vector<std::string> logs;

 private:
  CoreServices previous_;
};

}  // namespace mv::testing
