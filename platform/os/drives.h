// Drives: the volumes the program can offer for exports, backups and transfer files. On Windows these are
// the logical drives. On Linux they are: C: (the folder that C: maps to, see paths.h), every letter set
// with setDriveRoot or MEROVISTA_DRIVE_<X>, and the mounted removable media (below /media/<user>,
// /run/media/<user> and /media) and network shares, which get the lowest free letter from D: on when
// they are first listed and keep it while they stay mounted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::platform {

// The drive type codes of the Windows drive functions.
enum class DriveType : int {
  Unknown = 0,
  NoRootDir = 1,
  Removable = 2,
  Fixed = 3,
  Remote = 4,
  CdRom = 5,
  RamDisk = 6,
};

struct DriveInfo {
  std::string root;                   // "C:\" (always with a backslash, upper-case letter)
  char letter = 0;
  std::filesystem::path mountPoint;   // native folder of the drive
  DriveType type = DriveType::Unknown;
  std::string label;                  // volume label; the folder name of removable media on Linux
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;             // free for the user (0 when unknown)
};

// One line of the mount table.
struct MountEntry {
  std::string source;
  std::filesystem::path mountPoint;
  std::string fsType;
};

// Parses text in the format of /proc/self/mounts (octal escapes such as "\040" decoded). Lines with
// fewer than three fields are skipped.
std::vector<MountEntry> parseMountTable(std::string_view text);
// The mount table of this process (empty where there is none).
std::vector<MountEntry> currentMounts();
bool isNetworkFileSystem(std::string_view fsType);

// Classifies a mount: removable when below one of mediaFolders, remote for network file systems,
// CD-ROM for iso9660/udf, RAM disk for tmpfs/ramfs, fixed otherwise.
DriveType classifyMount(const MountEntry& m, const std::vector<std::filesystem::path>& mediaFolders);

// The user's media folders (/media/<user>, /run/media/<user>, /media), or those set for a test.
std::vector<std::filesystem::path> mediaFolders();
void setMediaFoldersForTesting(std::vector<std::filesystem::path> folders);
// Replaces the mount table read by currentMounts (empty text: the real one again).
void setMountTableForTesting(std::string text);

// All drives in letter order, with type, label and space filled in.
std::vector<DriveInfo> listDrives();
// The letter of the listed drive whose folder holds the native path (the longest match), if any.
std::optional<char> driveOfPath(const std::filesystem::path& native);
// True when the drive's folder is the root of the file system ("/"), as the implicit C: is: a place
// for paths that settings store, never a medium to save onto.
bool isFileSystemRoot(const DriveInfo& drive);
// Type of the drive of a root such as "E:\" or "E:"; NoRootDir when the letter has no folder or the folder
// does not exist.
DriveType driveType(std::string_view root);
// Free bytes for the user on the volume of a program-form path; 0 when it cannot be read.
uint64_t freeSpace(std::string_view path);
// LAUFWERKFREI: the free bytes of the drive whose root is given (letter + ":\"), as a 64-bit number,
// so media above 4 GB are measured in full; 0 when the drive cannot be queried (no folder for the
// letter, a missing folder).
uint64_t LAUFWERKFREI(std::string_view root);

}  // namespace mv::platform
