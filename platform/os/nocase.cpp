// Case-insensitive resolution of paths, one folder listing per component that is not found as spelled.
// Invariant: the result names an existing entry for every component that exists in some spelling.
#include "platform/os/nocase.h"

#include <system_error>

#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

bool entryExists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of folder whose name equals wanted without regard to case, or empty.
std::string findInFolder(const fs::path& folder, const std::string& wanted) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return {};
  std::string want = UPPER(wanted);
  std::string best;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = it->path().filename().string();
    if (UPPER(name) == want && (best.empty() || name < best)) best = name;
  }
  return best;
}

}  // namespace

bool sameFileName(std::string_view a, std::string_view b) { return a == b || UPPER(a) == UPPER(b); }

fs::path resolveNoCase(const fs::path& native) {
  if (native.empty()) return native;
  fs::path out = native.root_path();
  fs::path rel = native.relative_path();
  bool resolving = true;
  bool trailing = false;
  for (auto it = rel.begin(); it != rel.end(); ++it) {
    std::string part = it->string();
    if (part.empty()) {  // a trailing separator shows up as an empty last element
      trailing = true;
      continue;
    }
    if (!resolving || part == "." || part == "..") {
      out /= part;
      continue;
    }
    fs::path candidate = out / part;
    if (entryExists(candidate)) {
      out = candidate;
      continue;
    }
    std::string found = findInFolder(out, part);
    if (found.empty()) {
      resolving = false;
      out = candidate;
    } else {
      out /= found;
    }
  }
  if (trailing) out /= "";
  return out;
}

fs::path nativePath(std::string_view programPath) { return resolveNoCase(toNativePath(programPath)); }

bool fileExists(std::string_view programPath) {
  std::error_code ec;
  fs::path p = nativePath(programPath);
  return !p.empty() && fs::is_regular_file(p, ec);
}

bool folderExists(std::string_view programPath) {
  std::error_code ec;
  fs::path p = nativePath(programPath);
  return !p.empty() && fs::is_directory(p, ec);
}

}  // namespace mv::platform
