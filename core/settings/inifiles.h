// The core's reads and writes of settings files, in UTF-8. One place through which the core reaches
// the settings-file engine, so that every core module reads a file the same way: a missing file,
// section or key reads as "" (strings) or the given default (numbers), values come without surrounding
// blanks, and section and key names ignore letter case. Paths are program-form paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// The names of the settings files the core knows.
inline constexpr std::string_view kMerovistaIni = "Merovista.ini";
inline constexpr std::string_view kMerovistaUserIni = "MerovistaUser.INI";
inline constexpr std::string_view kMerovistaStartIni = "MerovistaStart.ini";
inline constexpr std::string_view kTessaronIni = "Tessaron.ini";
inline constexpr std::string_view kInstallationIni = "Installation.ini";

std::string iniString(std::string_view file, std::string_view section, std::string_view key);
// A whole number; defaultValue when the key is missing, 0 when its value starts with no number.
// Negative values are read as such ("-900" → -900).
int64_t iniInt(std::string_view file, std::string_view section, std::string_view key,
               int64_t defaultValue = 0);
// True when the key exists (even with an empty value).
bool iniHasKey(std::string_view file, std::string_view section, std::string_view key);
platform::Status iniWriteString(std::string_view file, std::string_view section, std::string_view key,
                                std::string_view value);
platform::Status iniWriteInt(std::string_view file, std::string_view section, std::string_view key,
                             int64_t value);
platform::Status iniDeleteSection(std::string_view file, std::string_view section);
// True when the file exists (name without regard to case).
bool iniFileExists(std::string_view file);

// One section of a settings file read at once, for a caller that takes many of its keys at one moment:
// value(key) is what iniString(file, section, key) read when the section was read.
class IniSection {
 public:
  IniSection(std::string_view file, std::string_view section);
  std::string value(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, std::string>> keys_;  // names and values as on disk
};

}  // namespace mv
