// INIFILE: the settings-file class through which every part of the program reads and writes its INI
// files ("Merovista.ini", "MerovistaUser.INI", "MerovistaStart.ini", "Tessaron.ini" ...). An instance holds
// only the file name; each call reads or writes the file by itself through the private-profile engine
// (platform/os/profile.h), so nothing is cached and a change by another workstation is seen at the next
// read. Texts are UTF-8 here and code page 1252 on disk. The file is found without regard to case.
//
// Writes return a Status: a write that cannot be carried out (missing folder, read-only file, full disk,
// a value that cannot be stored) is reported to the caller and leaves the file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

class INIFILE {
 public:
  // Read limits of the profile reads: a value is cut to 4095 characters, a key list to what fits in
  // 8192 bytes (whole names only).
  static constexpr size_t kValueBuffer = 4096;
  static constexpr size_t kSectionBuffer = 8192;

  // Completes the name and keeps it; touches no file. A name without any "." gets ".INI"; a bare file name
  // (no drive, no folder) is put into the current folder. A name with a drive or a folder is kept as given.
  explicit INIFILE(std::string_view fileName);
  virtual ~INIFILE() = default;

  // The whole name, drive to extension; the assign replaces it as given.
  const std::string& FULLPATH() const { return fullPath_; }
  void FULLPATH(std::string fullPath) { fullPath_ = std::move(fullPath); }
  // "C:" or "" / the folder part with its separators ("\Daten\") or "".
  std::string DRIVE() const;
  std::string PATH() const;

  // The key's value; "" when the file, the section or the key is missing.
  std::string GETSTRING(std::string_view section, std::string_view key) const;
  std::string GETSTRINGUPPER(std::string_view section, std::string_view key) const;
  // First letter of each word upper case, the other letters lower case.
  std::string GETSTRINGPROPER(std::string_view section, std::string_view key) const;
  // The value stored in the OEM code page (850).
  std::string GETSTRINGOEM(std::string_view section, std::string_view key) const;
  // The value stored scrambled by WRITESTRINGCRYPT, unscrambled.
  std::string GETSTRINGCRYPT(std::string_view section, std::string_view key) const;
  // The value read as an unsigned 32-bit number (0 when missing or not a number; "-1" gives 4294967295).
  int64_t GETINT(std::string_view section, std::string_view key) const;
  // USUAL2LOGIC of the value.
  bool GETLOGIC(std::string_view section, std::string_view key) const;
  // The value upper-cased with a trailing "\" ("/" when the value uses only "/"); "\" when missing.
  std::string GETPATH(std::string_view section, std::string_view key) const;
  // The key names of the section in file order; empty when the section is missing or empty.
  std::vector<std::string> GETSECTION(std::string_view section) const;

  // Writes the key, creating file and section as needed; an empty value writes "key=". Blanks and tabs
  // at either end are not stored, so GETSTRING gives the value back trimmed; a value enclosed in a pair
  // of quotes is stored in double quotes, so that GETSTRING gives its quotes back (the read drops one
  // pair).
  platform::Status WRITESTRING(std::string_view section, std::string_view key, std::string_view value) const;
  platform::Status WRITESTRINGUPPER(std::string_view section, std::string_view key, std::string_view value) const;
  platform::Status WRITESTRINGPROPER(std::string_view section, std::string_view key, std::string_view value) const;
  platform::Status WRITESTRINGOEM(std::string_view section, std::string_view key, std::string_view value) const;
  // Stores the value scrambled (each character's code shifted by its position). This hides a value from a
  // casual look only; it is no encryption. Refused: values over 255 characters (the shift no longer
  // round-trips) and values whose scrambled form a profile read cannot give back (a line break, a blank or
  // tab at either end, enclosing quotes).
  platform::Status WRITESTRINGCRYPT(std::string_view section, std::string_view key, std::string_view value) const;
  platform::Status WRITEINT(std::string_view section, std::string_view key, int64_t number) const;
  // "TRUE" or "FALSE".
  platform::Status WRITELOGIC(std::string_view section, std::string_view key, bool value) const;
  platform::Status DELETEENTRY(std::string_view section, std::string_view key) const;
  platform::Status DELETESECTION(std::string_view section) const;

 private:
  std::string raw(std::string_view section, std::string_view key) const;
  platform::Status writeRaw(std::string_view section, std::string_view key, std::string_view bytes) const;
  std::string fullPath_;
};

// INIFILE on "win.ini" of the folder that stands for the Windows directory (platform/os/folders.h).
class WININIFILE : public INIFILE {
 public:
  WININIFILE();
};

// A logic value as it is; a number: not zero; a string: one of "ein", "on", "ja", "yes", "true", "j",
// "y", "1" in any case; anything else false.
bool USUAL2LOGIC(const platform::Usual& value);
// The strings of a buffer of zero-terminated strings, up to the first empty one.
std::vector<std::string> PSZ2ARRAY(std::string_view buffer);
// Scrambling of code-page-1252 bytes: byte i (from 1) with code c is stored as c + i, less 255 when
// that exceeds 255 (scramble); DECRYPT is its exact inverse.
std::string scramble(std::string_view bytes);
std::string DECRYPT(std::string_view bytes);

}  // namespace mv
