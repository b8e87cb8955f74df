// The operating system's version text (see osversion.h).
#include "startwindows/osversion.h"

#include <cstdlib>

namespace mv {

namespace {

// The system's answer: the NT family at version 0.0 (a version the table does not name) and a
// remote session when one of the remote-login variables is set.
class SystemVersionProvider : public VersionProvider {
 public:
  VersionRecord query() override {
    VersionRecord r;
    r.platform = 2;
    // A variable that is set but empty counts as not set.
    const auto set = [](const char* name) {
      const char* value = std::getenv(name);
      return value && *value;
    };
    r.remoteSession = set("SSH_CONNECTION") || set("XRDP_SESSION");
    return r;
  }
};

// Not owned: whoever sets it keeps it alive until it is replaced or cleared.
VersionProvider* g_replacement = nullptr;

}  // namespace

VersionProvider& versionProvider() {
  // Built on the first call. The replacement is tested on each call, so a change takes effect at
  // the next query; an OSVERSION already filled keeps its values until REFRESH.
  static SystemVersionProvider system;
  return g_replacement ? *g_replacement : system;
}

void setVersionProvider(VersionProvider* replacement) { g_replacement = replacement; }

// Chooses by platform, then major, then minor. Platform 1 ignores major, and majors 3 and 4 ignore
// minor. Examples: 2, 6, 1 gives "Windows 7"; 2, 6, 3 and 2, 10, 0 match no row and give an empty
// text.
std::string windowsName(uint32_t platform, uint32_t major, uint32_t minor, const std::string& servicePack,
                        uint8_t productType) {
  if (platform == 0) return "Win32S  Version on Windows 3.1 ";
  if (platform == 1) {
    switch (minor) {
      case 0: return "Windows 95";
      // The letter is expected in second place, as in " A"; the size test keeps a shorter text
      // from being indexed past its end.
      case 10: return servicePack.size() >= 2 && servicePack[1] == 'A' ? "Windows 98 Second Edition" : "Windows 98";
      case 90: return "Windows ME";
      default: return "";
    }
  }
  if (platform != 2) return "";
  if (major == 3) return "Windows NT 3.51";
  if (major == 4) return "Windows NT4";
  if (major == 5) {
    switch (minor) {
      case 0: return "Windows 2000";
      case 1: return "Windows XP";
      case 2: return "Windows Server 2003";
      default: return "";
    }
  }
  if (major == 6) {
    switch (minor) {
      case 0: return productType == 1 ? "Windows Vista" : "Windows Server Longhorn";
      case 1: return "Windows 7";
      case 2: return "Windows 8";
      default: return "";
    }
  }
  return "";
}

OSVERSION::OSVERSION() { REFRESH(); }

void OSVERSION::REFRESH() {
  const VersionRecord r = versionProvider().query();
  if (!r.succeeded) {
    DWMAJORVERSION = DWMINORVERSION = DWBUILDNUMBER = DWPLATFORMID = 0;
    SOSNAME = "Error in Getting Windows Version";
    return;
  }
  DWMAJORVERSION = r.major;
  DWMINORVERSION = r.minor;
  DWBUILDNUMBER = r.build;
  DWPLATFORMID = r.platform;
  // substr accepts a text shorter than 127 characters and keeps it whole.
  SZCSDVERSION = r.servicePack.substr(0, 127);
  WSERVICEPACKMAJOR = r.servicePackMajor;
  WSERVICEPACKMINOR = r.servicePackMinor;
  WSUITEMASK = r.suiteMask;
  WPRODUCTTYPE = r.productType;
  std::string name = windowsName(DWPLATFORMID, DWMAJORVERSION, DWMINORVERSION, SZCSDVERSION, WPRODUCTTYPE);
  // Both notes can follow one name. They are added even to an empty name, so the text may consist
  // of a note with its leading blanks.
  if (r.remoteControl) name += "       Terminal Services currently Running";
  if (r.remoteSession) name += "       App running on a Remote Session";
  SOSNAME = name;
}

}  // namespace mv
