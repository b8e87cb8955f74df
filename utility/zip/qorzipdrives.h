// The drives of multi-volume archives: the one layer through which the zip classes ask what a drive is
// (type, label, serial number, size, free room), set a volume label, and find which drive letter a path
// lies on. The program's layer answers from platform/os/drives.h; a test puts a layer of its own in
// its place (setZipDriveLayerForTesting), for instance removable disks that are swapped in a folder.
//
// On Linux volume labels cannot be written and disks are not swapped in a drive: the program's layer
// reports every drive that is not a network share as fixed (type 3), so a set is written as numbered
// part files (base001.zip, base002.zip ...) on every drive, removable media and RAM disks included. Labelled disks
// ("PKBACK# 001" ...) exist only on a layer a test provides.
//
// QORDISKSIZE and QORMESSAGERETRYCANCEL are the library's free functions for the disk prompts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The system error of a volume that cannot be read because it is not formatted.
inline constexpr uint32_t kDiskGeneralFailure = 31;

struct ZipVolumeInformation {
  std::string label;
  uint32_t serial = 0;
};

class ZipDriveLayer {
 public:
  virtual ~ZipDriveLayer() = default;
  // The Windows drive type of a root "A:\" or "\\server\share\": 2 removable, 3 fixed, 4 network.
  virtual int driveType(const std::string& root);
  // The letters of the logical drives (upper case).
  virtual std::vector<char> driveLetters();
  // Label and serial number of the medium in the drive "A:\"; nothing when it cannot be read, with the
  // system's error number in lastError.
  virtual std::optional<ZipVolumeInformation> volumeInformation(const std::string& root, uint32_t& lastError);
  // Total size in bytes; nothing when the system cannot report it.
  virtual std::optional<uint64_t> totalBytes(const std::string& root);
  // Free bytes for the user; 0 when unknown.
  virtual uint64_t freeBytes(const std::string& root);
  // Gives the medium in the drive a new label; false when that fails.
  virtual bool setVolumeLabel(const std::string& root, const std::string& label);
};

// The layer in force.
ZipDriveLayer& zipDriveLayer();
// Puts layer in place of the program's (nullptr: the program's again); answers the former test layer.
ZipDriveLayer* setZipDriveLayerForTesting(ZipDriveLayer* layer);

// The root of the drive a path lies on, without separator: "E:" for "E:\x" or a native path inside the
// folder that E: maps to (the letter with the longest such folder), "\\server\share" for a UNC path;
// "" when no drive holds it.
std::string zipDriveRootOf(std::string_view path);
// A native path inside the folder of a drive letter in program form on that letter ("E:\x\a.zip"),
// so that it follows the letter when the medium behind it changes; any other path as it is.
std::string zipProgramPath(std::string_view path);

// The total size of the drive whose letter is drive's first character; nothing when unknown.
std::optional<uint64_t> QORDISKSIZE(std::string_view drive);

// A Retry/Cancel box with the stop icon through the dialog broker; true when Retry was chosen.
bool QORMESSAGERETRYCANCEL(const std::string& text = {}, const std::string& caption = "Confirm", int defaultButton = 1);

}  // namespace mv
