// UPDATEINFO: reads the two description files of an update, "version.inf" (version, minimum version,
// notes) and "filelist.inf" (the files with their sizes), checks downloaded files against the list and
// decides whether the update fits the installed version. Protocol lines go to the owner
// (ADDPROTOKOLL), the update wizard. Files are read as ANSI (code page 1252) text, 1 MB at most; the
// texts here are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv {

// What UPDATEINFO needs of its owner.
class ProtocolOwner {
 public:
  virtual ~ProtocolOwner() = default;
  virtual void ADDPROTOKOLL(const std::string& line) = 0;
};

class UPDATEINFO {
 public:
  // The owner receives the protocol lines (none when null).
  explicit UPDATEINFO(ProtocolOwner* owner = nullptr) : owner_(owner) {}

  // Reads a version file: the first line must be "[VERSIONINFO]" (blanks around it and the case do
  // not matter); a line whose first 11 characters are "THISVERSION" / "MINREQUIRED" in any case gives
  // AKTVERSION / NEEDVERSION (what follows the first "=", unchanged; the whole line without "="), every
  // other line goes with CR LF into VERSIONREADME. False with "Datei <path> nicht gefunden." or "Keine
  // Versionsinformationen gefunden.".
  bool READUPDATEINFO(std::string_view path);
  // Appends the entries (name, size text) of a file list to FILES and sets FILECOUNT and TOTALFILESIZE
  // for this list (a size that is no number counts 0). False with "Datei <path> nicht gefunden.".
  bool READFILELIST(std::string_view path);
  // True when every listed file lies in directory (ending in a separator) with its listed size; else
  // "Datei <name> nicht gefunden." / "Datei <name> hat nicht die korrekte Größe." and false.
  bool CHECKFILES(std::string_view directory);
  // True when the update read last is newer than installed within the same major version and
  // installed is not below NEEDVERSION (none when blank). A missing or non-numeric part counts 0.
  bool CHECKVERSION(std::string_view installed) const;
  const std::vector<std::pair<std::string, std::string>>& FILES() const { return files_; }

  std::string AKTVERSION;
  std::string NEEDVERSION;
  std::string VERSIONREADME;
  uint32_t FILECOUNT = 0;
  uint32_t TOTALFILESIZE = 0;

 private:
  void protocol(const std::string& line);
  ProtocolOwner* owner_;
  std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace mv
