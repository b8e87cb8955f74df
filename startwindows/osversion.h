// OSVERSION: the operating system's version and a short English name for it ("Windows 7"), with notes
// appended for a terminal-server or remote session. The start-up makes one (step OSVERSION) and keeps
// SOSNAME under MYOS; the system information window shows it.
// The numbers come from a version provider, so that the name table holds wherever the program runs:
// on Linux the provider answers the NT platform (2) with version 0.0, which the table names with an
// empty text, and a remote session when SSH_CONNECTION or XRDP_SESSION is set. Tests put a provider
// with their own records in place.
#pragma once

#include <cstdint>
#include <string>

namespace mv {

// What a version query answers: the extended version record without its size field and reserved
// byte, and the two session flags.
struct VersionRecord {
  bool succeeded = true;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platform = 0;
  std::string servicePack;  // at most 127 characters are kept (a 128-byte zero-terminated field)
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint16_t suiteMask = 0;
  uint8_t productType = 0;
  bool remoteControl = false;  // terminal services are running (remote control)
  bool remoteSession = false;  // the program runs in a remote session
};

class VersionProvider {
 public:
  virtual ~VersionProvider() = default;
  virtual VersionRecord query() = 0;
};
// The provider in force: the system's, or the one a test set (nullptr goes back; it must outlive its
// use).
VersionProvider& versionProvider();
void setVersionProvider(VersionProvider* replacement);

// The name of the table for those numbers ("" when no row matches).
std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, const std::string& servicePack,
                        uint8_t productType);

class OSVERSION {
 public:
  // INIT: every field empty or 0, then REFRESH.
  OSVERSION();
  // Queries the provider again and rebuilds every field. A failed query gives "Error in Getting
  // Windows Version" and zero version numbers (the other fields keep their values) and no notes.
  void REFRESH();

  std::string SOSNAME;
  uint32_t DWMAJORVERSION = 0;
  uint32_t DWMINORVERSION = 0;
  uint32_t DWBUILDNUMBER = 0;
  uint32_t DWPLATFORMID = 0;
  std::string SZCSDVERSION;
  uint16_t WSERVICEPACKMAJOR = 0;
  uint16_t WSERVICEPACKMINOR = 0;
  uint16_t WSUITEMASK = 0;
  uint8_t WPRODUCTTYPE = 0;
};

}  // namespace mv
