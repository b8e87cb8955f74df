// The file-backed registry store (see registry.h). Each call loads the root's tree from its file, works on
// it in memory and, when it changed something, writes the whole tree back atomically under the root's
// lock. Invariant: children of a node are kept sorted by their upper-cased names, and no two children
// or two values of one node have names that are equal without regard to case.
#include "platform/os/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/os/files.h"
#include "platform/runtime/strings.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

struct Value {
  std::string name;
  uint32_t type = 0;
  std::string data;
};

struct Node {
  std::string name;
  std::string className;
  int64_t lastWrite = 0;  // nanoseconds since the epoch
  std::vector<Value> values;
  std::vector<std::unique_ptr<Node>> children;
};

constexpr const char* kHeader = "MEROVISTA-REGISTRY 1";

std::mutex& folderMutex() {
  static std::mutex m;
  return m;
}
fs::path& folderOverride() {
  static fs::path p;
  return p;
}

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool validRoot(uint32_t root) { return root >= kHkeyClassesRoot && root <= kHkeyUsers; }

std::vector<std::string> splitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t bs = path.find('\\', pos);
    std::string_view part = path.substr(pos, bs == std::string_view::npos ? std::string_view::npos : bs - pos);
    if (!part.empty()) parts.emplace_back(part);
    if (bs == std::string_view::npos) break;
    pos = bs + 1;
  }
  return parts;
}

Node* findChild(Node& n, std::string_view name) {
  std::string want = UPPER(name);
  for (auto& c : n.children) {
    if (UPPER(c->name) == want) return c.get();
  }
  return nullptr;
}

Value* findValue(Node& n, std::string_view name) {
  std::string want = UPPER(name);
  for (Value& v : n.values) {
    if (UPPER(v.name) == want) return &v;
  }
  return nullptr;
}

Node* addChild(Node& n, std::unique_ptr<Node> child) {
  std::string key = UPPER(child->name);
  auto at = std::find_if(n.children.begin(), n.children.end(),
                         [&](const std::unique_ptr<Node>& c) { return UPPER(c->name) > key; });
  return n.children.insert(at, std::move(child))->get();
}

Node* findPath(Node& root, std::string_view path) {
  Node* n = &root;
  for (const std::string& part : splitKeyPath(path)) {
    n = findChild(*n, part);
    if (!n) return nullptr;
  }
  return n;
}

// Escapes "%", tabs, line ends and other control bytes as %XX.
std::string escape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out.push_back(s[i]);
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    int h = hexDigit(s[i + 1]);
    int l = hexDigit(s[i + 2]);
    if (h < 0 || l < 0) return std::nullopt;
    out.push_back(static_cast<char>(h * 16 + l));
    i += 2;
  }
  return out;
}

void serializeNode(const Node& n, const std::string& path, std::string& out) {
  out += "K\t" + escape(path) + "\t" + escape(n.className) + "\t" + std::to_string(n.lastWrite) + "\n";
  static const char* kHex = "0123456789ABCDEF";
  for (const Value& v : n.values) {
    out += "V\t" + escape(v.name) + "\t" + std::to_string(v.type) + "\t";
    for (char ch : v.data) {
      auto c = static_cast<unsigned char>(ch);
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
    out += "\n";
  }
  for (const auto& c : n.children) serializeNode(*c, path.empty() ? c->name : path + "\\" + c->name, out);
}

std::string serialize(const Node& n) {
  std::string out = std::string(kHeader) + "\n";
  serializeNode(n, "", out);
  return out;
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> f;
  size_t pos = 0;
  for (;;) {
    size_t t = line.find('\t', pos);
    f.push_back(line.substr(pos, t == std::string_view::npos ? std::string_view::npos : t - pos));
    if (t == std::string_view::npos) break;
    pos = t + 1;
  }
  return f;
}

bool parseNumber(std::string_view s, int64_t* out) {
  if (s.empty() || s.size() > 20) return false;
  int64_t v = 0;
  size_t i = 0;
  bool neg = s[0] == '-';
  if (neg) i = 1;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = neg ? -v : v;
  return true;
}

// Parses a tree; nothing on any damage (unknown header, a key before its parent, bad numbers or hex).
std::unique_ptr<Node> parse(std::string_view text) {
  auto root = std::make_unique<Node>();
  size_t nl = text.find('\n');
  if (nl == std::string_view::npos || text.substr(0, nl) != kHeader) return nullptr;
  Node* current = nullptr;
  size_t pos = nl + 1;
  while (pos < text.size()) {
    nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return nullptr;  // every line ends with LF; a cut file is damaged
    std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    std::vector<std::string_view> f = splitTabs(line);
    if (f.size() == 4 && f[0] == "K") {
      std::optional<std::string> path = unescape(f[1]);
      std::optional<std::string> cls = unescape(f[2]);
      int64_t t = 0;
      if (!path || !cls || !parseNumber(f[3], &t)) return nullptr;
      if (path->empty()) {
        if (current) return nullptr;  // the root comes first, once
        current = root.get();
      } else {
        if (!current) return nullptr;
        size_t bs = path->rfind('\\');
        Node* parent = bs == std::string::npos ? root.get() : findPath(*root, path->substr(0, bs));
        std::string name = bs == std::string::npos ? *path : path->substr(bs + 1);
        if (!parent || name.empty() || findChild(*parent, name)) return nullptr;
        auto child = std::make_unique<Node>();
        child->name = name;
        current = addChild(*parent, std::move(child));
      }
      current->className = *cls;
      current->lastWrite = t;
    } else if (f.size() == 4 && f[0] == "V" && current) {
      std::optional<std::string> name = unescape(f[1]);
      int64_t type = 0;
      if (!name || !parseNumber(f[2], &type) || type < 0 || type > 0xFFFFFFFFll || f[3].size() % 2 != 0) {
        return nullptr;
      }
      Value v;
      v.name = *name;
      v.type = static_cast<uint32_t>(type);
      for (size_t i = 0; i < f[3].size(); i += 2) {
        int h = hexDigit(f[3][i]);
        int l = hexDigit(f[3][i + 1]);
        if (h < 0 || l < 0) return nullptr;
        v.data.push_back(static_cast<char>(h * 16 + l));
      }
      if (findValue(*current, v.name)) return nullptr;
      current->values.push_back(std::move(v));
    } else {
      return nullptr;
    }
  }
  if (!current) return nullptr;
  return root;
}

fs::path rootFile(uint32_t root) { return registryFolder() / (regRootName(root) + ".mvreg"); }

// Loads the root's tree, runs f(tree, changed) and saves when f changed it and answered kRegOk.
template <typename F>
uint32_t withTree(uint32_t root, bool write, F f) {
  if (!validRoot(root)) return kRegInvalidHandle;
  fs::path file = rootFile(root);
  std::error_code ec;
  if (write) fs::create_directories(file.parent_path(), ec);
  std::optional<FileLock> lock;
  if (fs::is_directory(file.parent_path(), ec)) {
    Result<FileLock> l = FileLock::acquire(lockFileFor(file), write);
    if (!l) return write ? kRegCantWrite : kRegBadDb;
    lock.emplace(std::move(*l));
  } else if (write) {
    return kRegCantWrite;
  }
  std::unique_ptr<Node> tree;
  Result<std::string> bytes = readFileBytes(file);
  if (bytes) {
    tree = parse(*bytes);
    if (!tree) return kRegBadDb;
  } else if (bytes.status().osCode() == ENOENT) {
    tree = std::make_unique<Node>();
  } else {
    return kRegBadDb;
  }
  bool changed = false;
  uint32_t rc = f(*tree, changed);
  if (write && changed && rc == kRegOk) {
    if (!writeFileAtomic(file, serialize(*tree))) return kRegCantWrite;
  }
  return rc;
}

// The node a handle names, checking that the handle is open and carries the access bits.
uint32_t nodeOf(Node& tree, const RegKey& key, uint32_t needed, Node** out) {
  if (!key.open || !validRoot(key.root)) return kRegInvalidHandle;
  if ((key.access & needed) != needed) return kRegAccessDenied;
  *out = findPath(tree, key.path);
  return *out ? kRegOk : kRegKeyDeleted;
}

std::string joinKeyPath(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "\\") + p;
  return out;
}

}  // namespace

void setRegistryFolder(const fs::path& folder) {
  std::lock_guard<std::mutex> lock(folderMutex());
  folderOverride() = folder;
}

fs::path registryFolder() {
  {
    std::lock_guard<std::mutex> lock(folderMutex());
    if (!folderOverride().empty()) return folderOverride();
  }
  const char* x = std::getenv("XDG_CONFIG_HOME");
  fs::path base = (x && *x) ? fs::path(x) : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") / ".config";
  return base / "merovista" / "registry";
}

std::string regRootName(uint32_t root) {
  switch (root) {
    case kHkeyClassesRoot: return "HKEY_CLASSES_ROOT";
    case kHkeyCurrentUser: return "HKEY_CURRENT_USER";
    case kHkeyLocalMachine: return "HKEY_LOCAL_MACHINE";
    case kHkeyUsers: return "HKEY_USERS";
    default: return {};
  }
}

uint32_t regOpenKey(uint32_t root, std::string_view path, uint32_t access, RegKey* out) {
  return withTree(root, false, [&](Node& tree, bool&) {
    std::vector<std::string> spelled;
    Node* n = &tree;
    for (const std::string& part : splitKeyPath(path)) {
      n = findChild(*n, part);
      if (!n) return kRegNotFound;
      spelled.push_back(n->name);
    }
    *out = RegKey{root, joinKeyPath(spelled), access, true};
    return kRegOk;
  });
}

uint32_t regCreateKey(uint32_t root, std::string_view path, std::string_view className, uint32_t access,
                      RegKey* out, bool* created) {
  if (created) *created = false;
  std::vector<std::string> parts = splitKeyPath(path);
  for (const std::string& p : parts) {
    if (p.size() > 255) return kRegInvalidParameter;
  }
  return withTree(root, true, [&](Node& tree, bool& changed) {
    std::vector<std::string> spelled;
    Node* n = &tree;
    for (const std::string& part : parts) {
      Node* c = findChild(*n, part);
      if (!c) {
        auto child = std::make_unique<Node>();
        child->name = part;
        child->className = std::string(className);
        child->lastWrite = nowNs();
        n->lastWrite = child->lastWrite;
        c = addChild(*n, std::move(child));
        changed = true;
        if (created) *created = true;
      }
      spelled.push_back(c->name);
      n = c;
    }
    *out = RegKey{root, joinKeyPath(spelled), access, true};
    return kRegOk;
  });
}

uint32_t regCloseKey(RegKey& key) {
  if (!key.open) return kRegInvalidHandle;
  key.open = false;
  return kRegOk;
}

uint32_t regQueryValue(const RegKey& key, std::string_view name, uint32_t* type, void* data, uint32_t* size) {
  return withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeyQueryValue, &n); rc != kRegOk) return rc;
    Value* v = findValue(*n, name);
    if (!v) return kRegNotFound;
    if (type) *type = v->type;
    auto needed = static_cast<uint32_t>(v->data.size());
    if (!size) return data ? kRegInvalidParameter : kRegOk;
    uint32_t room = *size;
    *size = needed;
    if (!data) return kRegOk;
    if (room < needed) return kRegMoreData;
    if (needed) std::memcpy(data, v->data.data(), needed);
    return kRegOk;
  });
}

uint32_t regSetValue(const RegKey& key, std::string_view name, uint32_t type, const void* data, uint32_t size) {
  if (size && !data) return kRegInvalidParameter;
  return withTree(key.root, true, [&](Node& tree, bool& changed) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeySetValue, &n); rc != kRegOk) return rc;
    std::string bytes(static_cast<const char*>(data), size);
    if (Value* v = findValue(*n, name)) {
      v->type = type;
      v->data = std::move(bytes);
    } else {
      n->values.push_back(Value{std::string(name), type, std::move(bytes)});
    }
    n->lastWrite = nowNs();
    changed = true;
    return kRegOk;
  });
}

uint32_t regDeleteValue(const RegKey& key, std::string_view name) {
  return withTree(key.root, true, [&](Node& tree, bool& changed) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeySetValue, &n); rc != kRegOk) return rc;
    Value* v = findValue(*n, name);
    if (!v) return kRegNotFound;
    n->values.erase(n->values.begin() + (v - n->values.data()));
    n->lastWrite = nowNs();
    changed = true;
    return kRegOk;
  });
}

uint32_t regDeleteKey(const RegKey& key, std::string_view subKey) {
  std::vector<std::string> parts = splitKeyPath(subKey);
  if (parts.empty()) return kRegInvalidParameter;
  return withTree(key.root, true, [&](Node& tree, bool& changed) {
    if (!key.open) return kRegInvalidHandle;
    Node* base = findPath(tree, key.path);
    if (!base) return kRegKeyDeleted;
    Node* parent = base;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      parent = findChild(*parent, parts[i]);
      if (!parent) return kRegNotFound;
    }
    Node* victim = findChild(*parent, parts.back());
    if (!victim) return kRegNotFound;
    if (!victim->children.empty()) return kRegAccessDenied;
    std::erase_if(parent->children, [&](const std::unique_ptr<Node>& c) { return c.get() == victim; });
    parent->lastWrite = nowNs();
    changed = true;
    return kRegOk;
  });
}

uint32_t regEnumKey(const RegKey& key, uint32_t index, std::string* name, uint32_t bufferChars) {
  return withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeyEnumerateSubKeys, &n); rc != kRegOk) return rc;
    if (index >= n->children.size()) return kRegNoMoreItems;
    const std::string& s = n->children[index]->name;
    if (LEN(s) + 1 > bufferChars) return kRegMoreData;
    *name = s;
    return kRegOk;
  });
}

uint32_t regEnumValue(const RegKey& key, uint32_t index, std::string* name, uint32_t bufferChars) {
  return withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeyQueryValue, &n); rc != kRegOk) return rc;
    if (index >= n->values.size()) return kRegNoMoreItems;
    const std::string& s = n->values[index].name;
    if (LEN(s) + 1 > bufferChars) return kRegMoreData;
    *name = s;
    return kRegOk;
  });
}

uint32_t regQueryInfoKey(const RegKey& key, RegKeyInfo* info) {
  return withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, kKeyQueryValue, &n); rc != kRegOk) return rc;
    RegKeyInfo r;
    r.className = n->className;
    r.subKeys = static_cast<uint32_t>(n->children.size());
    for (const auto& c : n->children) r.maxSubKeyLen = std::max(r.maxSubKeyLen, static_cast<uint32_t>(LEN(c->name)));
    r.values = static_cast<uint32_t>(n->values.size());
    for (const Value& v : n->values) {
      r.maxValueNameLen = std::max(r.maxValueNameLen, static_cast<uint32_t>(LEN(v.name)));
      r.maxValueLen = std::max(r.maxValueLen, static_cast<uint32_t>(v.data.size()));
    }
    r.lastWrite = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(n->lastWrite)));
    *info = std::move(r);
    return kRegOk;
  });
}

uint32_t regSaveKey(const RegKey& key, const fs::path& file) {
  std::error_code ec;
  if (fs::exists(file, ec)) return kRegAlreadyExists;
  return withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, 0, &n); rc != kRegOk) return rc;
    return writeFileAtomic(file, serialize(*n)) ? kRegOk : kRegCantWrite;
  });
}

uint32_t regRestoreKey(const RegKey& key, const fs::path& file) {
  Result<std::string> bytes = readFileBytes(file);
  if (!bytes) return bytes.status().osCode() == ENOENT ? kRegNotFound : kRegBadDb;
  std::unique_ptr<Node> hive = parse(*bytes);
  if (!hive) return kRegBadDb;
  return withTree(key.root, true, [&](Node& tree, bool& changed) {
    Node* n = nullptr;
    if (uint32_t rc = nodeOf(tree, key, 0, &n); rc != kRegOk) return rc;
    n->values = std::move(hive->values);
    n->children = std::move(hive->children);
    n->className = hive->className;
    n->lastWrite = nowNs();
    changed = true;
    return kRegOk;
  });
}

uint32_t regReplaceKey(const RegKey& key, const fs::path& newFile, const fs::path& backupFile) {
  Result<std::string> bytes = readFileBytes(newFile);
  if (!bytes) return bytes.status().osCode() == ENOENT ? kRegNotFound : kRegBadDb;
  if (!parse(*bytes)) return kRegBadDb;
  uint32_t rc = withTree(key.root, false, [&](Node& tree, bool&) {
    Node* n = nullptr;
    if (uint32_t r = nodeOf(tree, key, 0, &n); r != kRegOk) return r;
    return writeFileAtomic(backupFile, serialize(*n)) ? kRegOk : kRegCantWrite;
  });
  if (rc != kRegOk) return rc;
  return regRestoreKey(key, newFile);
}

}  // namespace mv::platform
