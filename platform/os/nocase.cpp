// Case-insensitive resolution of paths, one folder listing per component that is not found as spelled;
// within a NoCaseScope each folder is listed once and its names are looked up in memory.
// Invariant: the result names an existing entry for every component that exists in some spelling.
#include "platform/os/nocase.h"
#include "platform/os/nocase_scope.h"

#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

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

// The names of one folder as read once: exact spellings, and per upper-cased name the smallest spelling.
struct Listing {
  bool readable = false;
  std::unordered_set<std::string> exact;
  std::unordered_map<std::string, std::string> byUpper;

  void add(const std::string& name) {
    exact.insert(name);
    auto [it, added] = byUpper.emplace(UPPER(name), name);
    if (!added && name < it->second) it->second = name;
  }
  void remove(const std::string& name) {
    if (exact.erase(name) == 0) return;
    const std::string upper = UPPER(name);
    auto it = byUpper.find(upper);
    if (it == byUpper.end() || it->second != name) return;
    byUpper.erase(it);
    for (const std::string& other : exact)  // another spelling of the name takes its place
      if (UPPER(other) == upper) add(other);
  }
};

struct Cache {
  std::unordered_map<std::string, Listing> folders;
  uint64_t reads = 0;

  Listing& listing(const fs::path& folder) {
    const fs::path key = folder.empty() ? fs::path(".") : folder;
    auto [it, added] = folders.try_emplace(key.native());
    if (!added) return it->second;
    ++reads;
    std::error_code ec;
    fs::directory_iterator dir(key, ec);
    if (ec) return it->second;
    it->second.readable = true;
    for (; dir != fs::directory_iterator(); dir.increment(ec)) {
      if (ec) break;
      it->second.add(dir->path().filename().string());
    }
    return it->second;
  }
};

thread_local Cache* current = nullptr;

// One component below a resolved folder: the existing spelling, or empty when there is none.
std::string findBelow(const fs::path& folder, const std::string& part) {
  if (current) {
    Listing& l = current->listing(folder);
    if (l.readable) {
      if (l.exact.count(part)) return part;
      auto it = l.byUpper.find(UPPER(part));
      return it == l.byUpper.end() ? std::string() : it->second;
    }
  }
  if (entryExists(folder / part)) return part;
  return findInFolder(folder, part);
}

// Appends the components of rel to out, resolving them while they exist.
fs::path resolveInto(fs::path out, const fs::path& rel) {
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
    std::string found = findBelow(out, part);
    if (found.empty()) {
      resolving = false;
      out /= part;
    } else {
      out /= found;
    }
  }
  if (trailing) out /= "";
  return out;
}

}  // namespace

bool sameFileName(std::string_view a, std::string_view b) { return a == b || UPPER(a) == UPPER(b); }

fs::path resolveNoCase(const fs::path& native) {
  if (native.empty()) return native;
  return resolveInto(native.root_path(), native.relative_path());
}

fs::path resolveNoCaseBelow(const fs::path& folder, const fs::path& relative) {
  if (relative.empty()) return folder;
  return resolveInto(folder, relative);
}

NoCaseScope::NoCaseScope() : outer_(current == nullptr) {
  if (outer_) current = new Cache();
}

NoCaseScope::~NoCaseScope() {
  if (!outer_) return;
  delete current;
  current = nullptr;
}

void NoCaseScope::noteMade(const fs::path& entry, bool folder) {
  if (!current) return;
  const fs::path parent = entry.parent_path();
  auto it = current->folders.find((parent.empty() ? fs::path(".") : parent).native());
  if (it != current->folders.end() && it->second.readable) it->second.add(entry.filename().string());
  if (folder) {
    Listing& made = current->folders[entry.native()];
    made = Listing();
    made.readable = true;
  }
}

void NoCaseScope::noteRemoved(const fs::path& entry) {
  if (!current) return;
  const fs::path parent = entry.parent_path();
  auto it = current->folders.find((parent.empty() ? fs::path(".") : parent).native());
  if (it != current->folders.end()) it->second.remove(entry.filename().string());
  current->folders.erase(entry.native());
}

uint64_t NoCaseScope::foldersRead() { return current ? current->reads : 0; }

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
