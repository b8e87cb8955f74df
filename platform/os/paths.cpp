// Path rules: separators, drive letters and UNC shares mapped to native paths (see paths.h).
// The drive table is process-wide and guarded by a mutex; environment variables are read at each look-up
// so that a test or a start script can set them before the first use.
#include "platform/os/paths.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/os/drives.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// The mutex and the table below live in function-local statics, so they are created at first use,
// whatever order other static objects are initialised in.
std::mutex& driveMutex() {
  static std::mutex m;
  return m;
}
std::map<char, fs::path>& driveTable() {
  static std::map<char, fs::path> table;
  return table;
}

// The cast matters: std::isalpha is undefined for negative values, which a plain char above 127
// may give.
bool isDriveLetterPath(std::string_view p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

bool sameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// "rest" with separators made native, appended below base; a trailing separator is kept.
fs::path appendRest(fs::path base, std::string_view rest) {
  // Leading separators must go before the join, because fs::path's "/" operator drops the base
  // when the right side is absolute. With base "/mnt/d" and rest "\Daten\a.txt", r becomes
  // "/Daten/a.txt", then "Daten/a.txt", and the result is "/mnt/d/Daten/a.txt".
  std::string r = normalizeSeparators(rest);
  while (!r.empty() && r.front() == kPathSeparator) r.erase(r.begin());
  // Joining an empty text would add a separator to base, so a bare root is returned as it is
  // configured.
  if (r.empty()) return base;
  return base / r;
}

fs::path uncToNative(std::string_view p) {
  // p begins with two separators: server, share, rest.
  std::string_view body = p.substr(2);
  size_t s1 = body.find_first_of("\\/");
  // Without a further separator s1 is npos, and substr then takes the whole body as the server
  // name.
  std::string server(body.substr(0, s1));
  std::string share;
  std::string_view rest;
  if (s1 != std::string_view::npos) {
    std::string_view afterServer = body.substr(s1 + 1);
    size_t s2 = afterServer.find_first_of("\\/");
    share = std::string(afterServer.substr(0, s2));
    if (s2 != std::string_view::npos) rest = afterServer.substr(s2);
  }
  // A path such as "\\" or "\\\x" names no server and maps to the empty path.
  if (server.empty()) return {};
  for (const MountEntry& m : currentMounts()) {
    if (!isNetworkFileSystem(m.fsType)) continue;
    std::string src = normalizeSeparators(m.source);
    // Both sides are brought to the same separators before the comparison, which ignores letter
    // case.
    std::string want = normalizeSeparators("//" + server + "/" + share);
    if (sameTextNoCase(src, want)) return appendRest(m.mountPoint, rest);
  }
  // No mounted share matched, so the path is built below the UNC root; a variable that is set but
  // empty counts as not set. By default "\\srv\data\x\y.dbf" becomes "/net/srv/data/x/y.dbf".
  const char* env = std::getenv("MEROVISTA_UNC_ROOT");
  fs::path base = (env && *env) ? fs::path(env) : fs::path("/net");
  base /= server;
  if (!share.empty()) base /= share;
  return appendRest(base, rest);
}

}  // namespace

bool endsWithSeparator(std::string_view path) { return !path.empty() && isPathSeparator(path.back()); }

std::string normalizeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (isPathSeparator(c)) c = kPathSeparator;
  }
  return out;
}

std::string withTrailingSeparator(std::string_view path) {
  std::string out(path);
  if (!endsWithSeparator(out)) out.push_back(kPathSeparator);
  return out;
}

std::string parentFolder(std::string_view path) {
  if (path.empty()) return {};
  // Leaving out the last character keeps a trailing separator from being found as the last one.
  // "C:\" is cut to "C:", holds no separator any more and gives the empty text.
  std::string_view cut = path.substr(0, path.size() - 1);
  size_t pos = cut.find_last_of("\\/");
  if (pos == std::string_view::npos) return {};
  return std::string(cut.substr(0, pos + 1));
}

std::string escapeUriPath(std::string_view path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Reading the bytes as unsigned keeps both kHex indexes within 0 to 15. A blank (0x20) becomes
  // "%20", and the UTF-8 bytes C3 A4 become "%C3%A4".
  for (unsigned char c : path) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
    if (keep) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::string pathRoot(std::string_view path) {
  // Two characters are not enough here: "c:\x" gives "C:", but "c:" alone falls through to the
  // empty result.
  if (path.size() >= 3 && path[1] == ':') {
    std::string r(path.substr(0, 2));
    r[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(r[0])));
    return r;
  }
  if (path.size() >= 2 && isPathSeparator(path[0]) && isPathSeparator(path[1])) {
    size_t server = path.find_first_of("\\/", 2);
    if (server == std::string_view::npos) return std::string(path);
    // If nothing follows the share name, share is npos and the whole text is the root;
    // "\\srv\data\x" is cut to "\\srv\data".
    size_t share = path.find_first_of("\\/", server + 1);
    return std::string(path.substr(0, share));
  }
  return {};
}

// The parts joined in order give the input again, since nothing is normalised, not even the case
// of the drive letter. "C:\Daten\a.tar.gz" splits into "C:", "\Daten\", "a.tar" and ".gz".
PathParts splitPath(std::string_view path) {
  PathParts parts;
  std::string_view rest = path;
  if (isDriveLetterPath(rest)) {
    parts.drive = std::string(rest.substr(0, 2));
    rest.remove_prefix(2);
  }
  size_t last = rest.find_last_of("\\/");
  std::string_view file = rest;
  if (last != std::string_view::npos) {
    parts.folder = std::string(rest.substr(0, last + 1));
    file = rest.substr(last + 1);
  }
  // The dot is searched in the file name only, so the one in "C:\v1.2\readme" starts no extension.
  // A name that begins with its only dot, such as ".cfg", gives an empty name and the extension
  // ".cfg".
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) {
    parts.name = std::string(file);
  } else {
    parts.name = std::string(file.substr(0, dot));
    parts.extension = std::string(file.substr(dot));
  }
  return parts;
}

void setDriveRoot(char letter, const fs::path& folder) {
  // Keys are stored in upper case, the form in which driveRoot looks them up.
  char l = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::lock_guard<std::mutex> lock(driveMutex());
  if (folder.empty()) {
    driveTable().erase(l);
  } else {
    driveTable()[l] = folder;
  }
}

// A folder given to setDriveRoot wins over the environment variable, and that wins over the
// built-in root of C. The folder is returned as a copy, so a later change of the table does not
// affect the caller.
std::optional<fs::path> driveRoot(char letter) {
  char l = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (l < 'A' || l > 'Z') return std::nullopt;
  {
    // The block limits the lock to the table look-up; the environment is read after it is
    // released.
    std::lock_guard<std::mutex> lock(driveMutex());
    auto it = driveTable().find(l);
    if (it != driveTable().end()) return it->second;
  }
  std::string var = std::string("MEROVISTA_DRIVE_") + l;
  const char* env = std::getenv(var.c_str());
  if (env && *env) return fs::path(env);
  if (l == 'C') return fs::path("/");
  return std::nullopt;
}

// Letters are tried from A to Z, so the first one wins when two share a folder. driveRoot locks
// the mutex at each call, so this must not be called with driveMutex held.
std::optional<char> driveLetterOf(const fs::path& folder) {
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::optional<fs::path> root = driveRoot(l);
    // The comparison is on the normalised text, without touching the disk: "/mnt/./d" equals
    // "/mnt/d", but symbolic links are not followed.
    if (root && root->lexically_normal() == folder.lexically_normal()) return l;
  }
  return std::nullopt;
}

fs::path toNativePath(std::string_view p) {
#ifdef _WIN32
  return fs::u8path(std::string(p));
#else
  if (p.empty()) return {};
  // This test must come before the one for a single leading separator, which would also match a
  // UNC path and place it below "/".
  if (p.size() >= 2 && isPathSeparator(p[0]) && isPathSeparator(p[1])) return uncToNative(p);
  if (isDriveLetterPath(p)) {
    std::optional<fs::path> root = driveRoot(p[0]);
    if (!root) return {};
    // Everything after the colon is placed below the drive's folder, with or without a separator,
    // so "D:a.txt" and "D:\a.txt" give the same path.
    return appendRest(*root, p.substr(2));
  }
  if (isPathSeparator(p[0])) return appendRest(fs::path("/"), p);
  return fs::path(normalizeSeparators(p));
#endif
}

}  // namespace mv::platform
