// Drive list on Linux from the mount table (see drives.h). Letters given to removable and network volumes
// are remembered in the drive table of paths.cpp, so a letter keeps naming the same volume for the
// program's run while it stays mounted.
#include "platform/os/drives.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "platform/os/folders.h"
#include "platform/os/paths.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// Turns mount entries into lettered drives with a type, a label and sizes. listDrives first hands
// letters to removable, optical and network volumes that have none, then walks A to Z and asks
// driveType about each root that is set. driveType reads the mounts again and picks the longest
// mount point that holds the folder. driveOfPath goes the other way, from a native path to a
// letter, by searching that list. The mutex guards two optional test values, which replace the
// real table and media folders while they are set.
std::mutex& testMutex() {
  static std::mutex m;
  return m;
}
std::optional<std::string>& testMountTable() {
  static std::optional<std::string> t;
  return t;
}
std::optional<std::vector<fs::path>>& testMediaFolders() {
  static std::optional<std::vector<fs::path>> f;
  return f;
}

// The table is split at blanks, so a blank inside a field arrives as \040 and may be decoded only
// after the split: 0*64 + 4*8 + 0 = 32, the code of a space. A backslash without three octal
// digits behind it is copied as it stands.
std::string decodeOctal(std::string_view s) {
  auto isOct = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && isOct(s[i + 1]) && isOct(s[i + 2]) && isOct(s[i + 3])) {
      out.push_back(static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0')));
      i += 3;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

// Compares whole path components without touching the disk, so /media2 is not below /media: its
// relative path starts with "..". The folder itself gives "." and does not count. An empty result
// means that no relative path exists, as between an absolute and a relative path.
bool isBelow(const fs::path& p, const fs::path& folder) {
  auto pn = p.lexically_normal();
  auto fn = folder.lexically_normal();
  auto rel = pn.lexically_relative(fn);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// driveType passes over mounts of these types when it looks for the one that holds a folder. The
// comparison is exact, so a fuse type that is not listed still counts.
bool isPseudoFileSystem(std::string_view t) {
  static const char* kPseudo[] = {"proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs",
                                  "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs",
                                  "bpf", "autofs", "binfmt_misc", "overlay", "squashfs", "nsfs", "efivarfs",
                                  "rpc_pipefs", "selinuxfs", "fuse.portal", "fuse.gvfsd-fuse"};
  for (const char* k : kPseudo) {
    if (t == k) return true;
  }
  return false;
}

// f_bavail counts the blocks an unprivileged user may take, in units of f_frsize. It is widened to
// 64 bits before the multiplication so that the product is formed in full. An empty path or a
// failed call gives 0, which looks the same as a full volume.
uint64_t freeBytesOf(const fs::path& p) {
  struct statvfs st {};
  if (p.empty() || ::statvfs(p.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

uint64_t totalBytesOf(const fs::path& p) {
  struct statvfs st {};
  if (p.empty() || ::statvfs(p.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::vector<MountEntry> parseMountTable(std::string_view text) {
  std::vector<MountEntry> out;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string src, mp, type;
    if (!(fields >> src >> mp >> type)) continue;
    out.push_back({decodeOctal(src), fs::path(decodeOctal(mp)), type});
  }
  return out;
}

std::vector<MountEntry> currentMounts() {
  {
    std::lock_guard<std::mutex> lock(testMutex());
    // Parsed while the lock is held, because the parser reads the stored text in place and a
    // setter could replace it meanwhile.
    if (testMountTable()) return parseMountTable(*testMountTable());
  }
  std::ifstream in("/proc/self/mounts");
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return parseMountTable(ss.str());
}

bool isNetworkFileSystem(std::string_view t) {
  return t == "cifs" || t == "smb3" || t == "smbfs" || t == "nfs" || t == "nfs4" || t == "fuse.sshfs" ||
         t == "9p" || t == "afs" || t == "ncpfs";
}

DriveType classifyMount(const MountEntry& m, const std::vector<fs::path>& media) {
  // The order decides mounts that fit several rules: a cifs share below /media is Remote, not
  // Removable, and a tmpfs there is Removable, not RamDisk.
  if (isNetworkFileSystem(m.fsType)) return DriveType::Remote;
  if (m.fsType == "iso9660" || m.fsType == "udf") return DriveType::CdRom;
  for (const fs::path& f : media) {
    if (isBelow(m.mountPoint, f)) return DriveType::Removable;
  }
  if (m.fsType == "tmpfs" || m.fsType == "ramfs") return DriveType::RamDisk;
  return DriveType::Fixed;
}

std::vector<fs::path> mediaFolders() {
  {
    std::lock_guard<std::mutex> lock(testMutex());
    if (testMediaFolders()) return *testMediaFolders();
  }
  std::string user = userName();
  std::vector<fs::path> out;
  if (!user.empty()) {
    out.push_back(fs::path("/media") / user);
    out.push_back(fs::path("/run/media") / user);
  }
  out.push_back("/media");
  return out;
}

void setMediaFoldersForTesting(std::vector<fs::path> folders) {
  std::lock_guard<std::mutex> lock(testMutex());
  if (folders.empty()) {
    testMediaFolders().reset();
  } else {
    testMediaFolders() = std::move(folders);
  }
}

void setMountTableForTesting(std::string text) {
  std::lock_guard<std::mutex> lock(testMutex());
  if (text.empty()) {
    testMountTable().reset();
  } else {
    testMountTable() = std::move(text);
  }
}

std::vector<DriveInfo> listDrives() {
  std::vector<fs::path> media = mediaFolders();
  std::vector<MountEntry> mounts = currentMounts();
  // Removable and network volumes get a letter (kept when they already have one).
  for (const MountEntry& m : mounts) {
    DriveType t = classifyMount(m, media);
    if (t != DriveType::Removable && t != DriveType::Remote && t != DriveType::CdRom) continue;
    if (driveLetterOf(m.mountPoint)) continue;
    // Takes the lowest free letter. When D to Z are all taken, the volume gets none and the loop
    // goes on with the next mount.
    for (char l = 'D'; l <= 'Z'; ++l) {
      if (!driveRoot(l)) {
        setDriveRoot(l, m.mountPoint);
        break;
      }
    }
  }
  std::vector<DriveInfo> out;
  for (char l = 'A'; l <= 'Z'; ++l) {
    std::optional<fs::path> root = driveRoot(l);
    if (!root) continue;
    DriveInfo d;
    d.letter = l;
    d.root = std::string(1, l) + ":\\";
    d.mountPoint = *root;
    d.type = driveType(d.root);
    // Drops a letter whose folder is gone, such as that of a stick no longer mounted, although the
    // drive table still names it.
    if (d.type == DriveType::NoRootDir) continue;
    // The label of a removable medium is its mount folder's name, as the desktop shows it.
    if (d.type == DriveType::Removable || d.type == DriveType::CdRom) d.label = root->filename().string();
    d.totalBytes = totalBytesOf(*root);
    d.freeBytes = freeBytesOf(*root);
    out.push_back(std::move(d));
  }
  return out;
}

std::optional<char> driveOfPath(const fs::path& native) {
  const std::string path = native.lexically_normal().string();
  std::optional<char> best;
  size_t bestLength = 0;
  for (const DriveInfo& d : listDrives()) {
    if (d.mountPoint.empty()) continue;
    std::string mount = d.mountPoint.lexically_normal().string();
    if (mount.size() > 1 && mount.back() == '/') mount.pop_back();
    // The added slash keeps /media/u/AB from matching a drive at /media/u/A. The root mount is
    // itself a slash and gets no second one.
    const bool inside = path == mount || path.starts_with(mount == "/" ? mount : mount + "/");
    // A file on a stick at /media/u/A matches both "/" (length 1) and the stick (length 10), so
    // the stick wins. Between equal lengths the earlier letter stays.
    if (inside && (!best || mount.size() > bestLength)) {
      best = d.letter;
      bestLength = mount.size();
    }
  }
  return best;
}

bool isFileSystemRoot(const DriveInfo& drive) {
  return !drive.mountPoint.empty() && drive.mountPoint.lexically_normal() == fs::path("/");
}

// Looks at the first character of root alone, so "e", "E:" and "E:\" ask about the same drive.
DriveType driveType(std::string_view root) {
  if (root.empty()) return DriveType::NoRootDir;
  std::optional<fs::path> folder = driveRoot(upper(root[0]));
  std::error_code ec;
  if (!folder || !fs::is_directory(*folder, ec)) return DriveType::NoRootDir;
  // The mount that holds the folder: the longest mount point it lies in.
  const MountEntry* best = nullptr;
  // best points into this vector, so it must stay unchanged until classifyMount has run.
  std::vector<MountEntry> mounts = currentMounts();
  for (const MountEntry& m : mounts) {
    if (isPseudoFileSystem(m.fsType)) continue;
    fs::path f = folder->lexically_normal();
    if (m.mountPoint == f || isBelow(f, m.mountPoint) || m.mountPoint == "/") {
      if (!best || m.mountPoint.string().size() > best->mountPoint.string().size()) best = &m;
    }
  }
  // Reached when just pseudo mounts hold the folder, such as an overlay root in a container.
  if (!best) return DriveType::Fixed;
  DriveType t = classifyMount(*best, mediaFolders());
  return t == DriveType::RamDisk && upper(root[0]) == 'C' ? DriveType::Fixed : t;
}

uint64_t freeSpace(std::string_view path) { return freeBytesOf(toNativePath(path)); }

uint64_t LAUFWERKFREI(std::string_view root) { return root.empty() ? 0 : freeSpace(root); }

}  // namespace mv::platform
