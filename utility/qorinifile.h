// QORINIFILE: the configuration store on a private INI file, used among others for the size and position of
// every window. Texts are UTF-8 here and code page 1252 on disk; the file is found without regard to case.
//
// Reading a missing entry creates it with the default read (so the file documents every setting the
// program asks for). An entry that exists is not written back by a read: a read never replaces what another
// workstation has just written, and never shortens a value longer than the read limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "utility/qorconfigfile.h"

namespace mv {

class QORINIFILE : public QORCONFIGFILE {
 public:
  static constexpr size_t kValueBuffer = 2048;  // values are read cut to 2047 characters
  static constexpr size_t kListBuffer = 2048;   // name lists: whole names that fit into 2048 bytes

  // A store without a file: reads give their defaults, writes fail.
  QORINIFILE() = default;
  // The store on the INI file at path (program form).
  explicit QORINIFILE(std::string_view path);

  // The stored text without trailing blanks; a missing entry gives the default (one blank, read as "") and
  // is created with it.
  std::string GETSTRING(std::string_view section, std::string_view entry,
                        std::optional<std::string_view> defaultValue = std::nullopt) override;
  // The stored number as a signed 32-bit number; a missing entry gives the default and is created with it.
  virtual int64_t GETINT(std::string_view section, std::string_view entry, int64_t defaultValue = 0);
  platform::Status WRITESTRING(std::string_view section, std::string_view entry, std::string_view value) override;
  // The number as decimal text.
  virtual platform::Status WRITEINT(std::string_view section, std::string_view entry, int64_t number);
  platform::Status SETINT(std::string_view section, std::string_view entry, int64_t number) {
    return WRITEINT(section, entry, number);
  }

  // Section names of the file / entry names of a section, in file order.
  virtual std::vector<std::string> GETSECTIONS();
  virtual std::vector<std::string> GETENTRIES(std::string_view section);
  // {entry name, value} for each entry of the section, in file order.
  std::vector<std::pair<std::string, std::string>> GETSECTION(std::string_view section);
  virtual platform::Status DELETESECTION(std::string_view section);
  virtual platform::Status DELETEENTRY(std::string_view section, std::string_view entry);

  const std::string& FULLPATH() const { return fullPath_; }
  // The file name with its extension, without the folder.
  std::string FILENAME() const;

 protected:
  // The value as stored (UTF-8), or nothing when the file, section or entry is missing.
  std::optional<std::string> readValue(std::string_view section, std::string_view entry) const;
  platform::Status writeValue(std::string_view section, std::string_view entry, std::string_view value) const;
  std::string fullPath_;
};

}  // namespace mv
