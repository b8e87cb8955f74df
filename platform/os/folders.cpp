// Special folders on XDG locations, temporary files, computer and user name (see folders.h).
#include "platform/os/folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/win_errors.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// Works out folders, temporary names and the machine and user identity from the environment, the
// passwd database and /proc. The folder getters look for an override under this mutex first and
// compute the default after releasing it, so reading files or creating folders does not hold up
// other callers. specialFolder falls back to defaultFolder, which builds on xdg and userDir, and
// both of those rest on homeFolder. An empty path stands for "not set" throughout, so passing one
// to a setter brings the default back.
std::mutex& overrideMutex() {
  static std::mutex m;
  return m;
}
std::map<int, fs::path>& overrides() {
  static std::map<int, fs::path> o;
  return o;
}
fs::path& tempOverride() {
  static fs::path p;
  return p;
}
fs::path& windowsOverride() {
  static fs::path p;
  return p;
}

// HOME wins over the passwd entry, so a changed environment moves the defaults below it too. /tmp
// is the last resort when neither names a folder.
fs::path homeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return h;
  struct passwd* pw = ::getpwuid(::getuid());
  return (pw && pw->pw_dir) ? fs::path(pw->pw_dir) : fs::path("/tmp");
}

fs::path xdg(const char* var, const char* fallbackBelowHome) {
  const char* v = std::getenv(var);
  // A relative value is ignored, as the XDG rules demand; otherwise the result would depend on the
  // current folder.
  if (v && *v && v[0] == '/') return v;
  return homeFolder() / fallbackBelowHome;
}

// A folder from ~/.config/user-dirs.dirs (XDG_DOCUMENTS_DIR="$HOME/Dokumente"), or the fallback.
fs::path userDir(const std::string& key, const char* fallback) {
  std::ifstream in(xdg("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    // The key must start the line and be followed directly by "=", so commented-out entries do not
    // match.
    if (line.rfind(key + "=", 0) != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // Cuts the 6 characters of "$HOME/", so "$HOME/Dokumente" leaves "Dokumente". With the slash
    // kept, the rest would be absolute and replace the home folder when joined. A bare "$HOME" has
    // 5 characters, hence the min; substr would throw beyond the end.
    if (v.rfind("$HOME", 0) == 0) return homeFolder() / v.substr(std::min<size_t>(v.size(), 6));
    if (!v.empty() && v[0] == '/') return v;
  }
  return homeFolder() / fallback;
}

fs::path defaultFolder(int csidl) {
  switch (csidl) {
    case kCsidlDesktop:
      return homeFolder();
    case kCsidlCommonAppData: {
      const char* v = std::getenv("MEROVISTA_COMMON_APPDATA");
      if (v && *v) return v;
      return xdg("XDG_DATA_HOME", ".local/share");
    }
    case kCsidlLocalAppData:
      return xdg("XDG_DATA_HOME", ".local/share");
    case kCsidlAppData:
      return xdg("XDG_CONFIG_HOME", ".config");
    case kCsidlPersonal:
      return userDir("XDG_DOCUMENTS_DIR", "Documents");
    case kCsidlDesktopDirectory:
    case kCsidlCommonDesktopDirectory:
      return userDir("XDG_DESKTOP_DIR", "Desktop");
    case kCsidlPrograms:
    case kCsidlStartMenu:
    case kCsidlCommonStartMenu:
    case kCsidlCommonPrograms:
      return xdg("XDG_DATA_HOME", ".local/share") / "applications";
    case kCsidlProgramFilesCommon:
      return executablePath().parent_path();
    default:
      // An unknown id yields an empty path, which specialFolder turns into an empty string without
      // creating anything.
      return {};
  }
}

std::string withoutTrailingSeparator(std::string s) {
  while (s.size() > 1 && isPathSeparator(s.back())) s.pop_back();
  return s;
}

}  // namespace

std::string specialFolder(int csidl, bool create) {
  fs::path folder;
  {
    std::lock_guard<std::mutex> lock(overrideMutex());
    auto it = overrides().find(csidl);
    if (it != overrides().end()) folder = it->second;
  }
  if (folder.empty()) folder = defaultFolder(csidl);
  if (folder.empty()) return {};
  if (create) {
    std::error_code ec;
    // An error is dropped on purpose of the signature: the path is returned even if it could not
    // be created, so callers must expect that opening files there may fail.
    fs::create_directories(folder, ec);
  }
  return withoutTrailingSeparator(folder.string());
}

void setSpecialFolder(int csidl, const fs::path& folder) {
  std::lock_guard<std::mutex> lock(overrideMutex());
  if (folder.empty()) {
    overrides().erase(csidl);
  } else {
    overrides()[csidl] = folder;
  }
}

// Neither creates nor checks the folder; makeTempFile does the check before it uses it.
std::string tempFolder() {
  fs::path p;
  {
    std::lock_guard<std::mutex> lock(overrideMutex());
    p = tempOverride();
  }
  if (p.empty()) {
    const char* t = std::getenv("TMPDIR");
    p = (t && *t) ? fs::path(t) : fs::path("/tmp");
  }
  return withTrailingSeparator(p.string());
}

void setTempFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(overrideMutex());
  tempOverride() = folder;
}

fs::path windowsFolder() {
  fs::path p;
  {
    std::lock_guard<std::mutex> lock(overrideMutex());
    p = windowsOverride();
  }
  if (p.empty()) {
    p = xdg("XDG_CONFIG_HOME", ".config") / "merovista" / "windows";
    std::error_code ec;
    // Only the default is created here. A folder set with setWindowsFolder is returned as it is.
    fs::create_directories(p, ec);
  }
  return p;
}

void setWindowsFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(overrideMutex());
  windowsOverride() = folder;
}

Result<fs::path> makeTempFile(std::string_view folder, std::string_view prefix) {
  static std::atomic<unsigned> counter{static_cast<unsigned>(::getpid()) * 7919u + static_cast<unsigned>(::time(nullptr))};
  // The string from tempFolder() lives until the end of this statement, so the view into it is
  // valid for this call but must not be kept.
  fs::path dir = nativePath(folder.empty() ? std::string_view(tempFolder()) : folder);
  std::string pre(prefix.substr(0, std::min<size_t>(3, prefix.size())));
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) {
    return Status::error("Der Ordner \"" + std::string(folder) + "\" für temporäre Dateien fehlt.", ENOENT);
  }
  // 65535 attempts equal the number of possible suffixes: the remainder runs from 0 to 65534, the
  // suffix from 1 to FFFF.
  for (int attempt = 0; attempt < 65535; ++attempt) {
    unsigned n = (counter.fetch_add(1) % 0xFFFFu) + 1u;  // four hex digits, never 0
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", n);
    fs::path candidate = dir / (pre + hex + ".tmp");
    // O_EXCL makes the check and the creation one step. The empty file stays behind to reserve the
    // name, and removing it is left to the caller.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    if (errno != EEXIST) {
      return Status::error("Im Ordner \"" + dir.string() + "\" kann keine temporäre Datei angelegt werden: " +
                               systemErrorText(errno), errno);
    }
  }
  return Status::error("Im Ordner \"" + dir.string() + "\" ist kein Name für eine temporäre Datei frei.", EEXIST);
}

std::string computerName() {
  // The zeroed buffer and the length less one guarantee a terminator even if the name is cut. Only
  // the part before the first dot is kept, so "host.domain" becomes "host".
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

// Asks for the effective user and falls back to USER when there is no passwd entry. mediaFolders
// builds its per-user paths from this and leaves them out when it is empty.
std::string userName() {
  struct passwd* pw = ::getpwuid(::geteuid());
  if (pw && pw->pw_name) return pw->pw_name;
  const char* u = std::getenv("USER");
  return u ? u : "";
}

bool isUserAdmin() { return ::geteuid() == 0; }

// Empty when the link cannot be read; the common program files folder, derived from it, is then
// empty too.
fs::path executablePath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

}  // namespace mv::platform
