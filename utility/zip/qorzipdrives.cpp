// The drive layer of multi-volume archives (see qorzipdrives.h).
#include "utility/zip/qorzipdrives.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "platform/gui/boxes.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

ZipDriveLayer*& testLayer() {
  static ZipDriveLayer* layer = nullptr;
  return layer;
}

char letterOf(const std::string& root) {
  return root.size() >= 2 && root[1] == ':' ? static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))) : 0;
}

// The folder behind a drive letter, when it exists. Only this drive is looked at: no other mount is
// touched, so a share that does not answer cannot hold up the archive's drive.
std::optional<fs::path> folderOf(const std::string& root) {
  const char letter = letterOf(root);
  if (letter == 0) return std::nullopt;
  const std::optional<fs::path> folder = platform::driveRoot(letter);
  std::error_code ec;
  if (!folder || folder->empty() || !fs::is_directory(*folder, ec)) return std::nullopt;
  return folder;
}

}  // namespace

int ZipDriveLayer::driveType(const std::string& root) {
  if (root.starts_with("\\\\") || root.starts_with("//")) return static_cast<int>(platform::DriveType::Remote);
  const platform::DriveType type = platform::driveType(root);
  // No label can be written and no disk swapped here: every drive the program can write to takes
  // part files, removable media and RAM disks included.
  if (type == platform::DriveType::Remote || type == platform::DriveType::Unknown || type == platform::DriveType::NoRootDir) {
    return static_cast<int>(type);
  }
  return static_cast<int>(platform::DriveType::Fixed);
}

std::vector<char> ZipDriveLayer::driveLetters() {
  std::vector<char> letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (folderOf(std::string(1, letter) + ":\\")) letters.push_back(letter);
  }
  return letters;
}

std::optional<ZipVolumeInformation> ZipDriveLayer::volumeInformation(const std::string& root, uint32_t& lastError) {
  if (!folderOf(root)) {
    lastError = 3;  // the path was not found
    return std::nullopt;
  }
  lastError = 0;
  // No labels here (they cannot be written either), no serial numbers.
  return ZipVolumeInformation{};
}

std::optional<uint64_t> ZipDriveLayer::totalBytes(const std::string& root) {
  const std::optional<fs::path> folder = folderOf(root);
  if (!folder) return std::nullopt;
  std::error_code ec;
  const fs::space_info space = fs::space(*folder, ec);
  if (ec || space.capacity == static_cast<uintmax_t>(-1)) return std::nullopt;
  return space.capacity;
}

uint64_t ZipDriveLayer::freeBytes(const std::string& root) { return platform::LAUFWERKFREI(root); }

bool ZipDriveLayer::setVolumeLabel(const std::string&, const std::string&) { return false; }

ZipDriveLayer& zipDriveLayer() {
  static ZipDriveLayer program;
  return testLayer() ? *testLayer() : program;
}

ZipDriveLayer* setZipDriveLayerForTesting(ZipDriveLayer* layer) {
  ZipDriveLayer* former = testLayer();
  testLayer() = layer;
  return former;
}

namespace {

// The letter whose folder holds the native path (the innermost one when several do) and the path
// relative to that folder.
std::optional<std::pair<char, fs::path>> letterHolding(std::string_view path) {
  const fs::path native = fs::path(std::string(path)).lexically_normal();
  if (!native.is_absolute()) return std::nullopt;
  std::optional<std::pair<char, fs::path>> best;
  size_t bestLength = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::optional<fs::path> folder = platform::driveRoot(letter);
    if (!folder || folder->empty()) continue;
    const fs::path normal = folder->lexically_normal();
    const fs::path relative = native.lexically_relative(normal);
    if (relative.empty() || *relative.begin() == "..") continue;
    const size_t length = normal.string().size();
    if (!best || length > bestLength) {
      best = std::make_pair(letter, relative);
      bestLength = length;
    }
  }
  return best;
}

}  // namespace

std::string zipDriveRootOf(std::string_view path) {
  const std::string root = platform::pathRoot(path);
  if (!root.empty() || path.empty()) return root;
  const auto held = letterHolding(path);
  return held ? std::string(1, held->first) + ":" : std::string();
}

std::string zipProgramPath(std::string_view path) {
  if (!platform::pathRoot(path).empty()) return std::string(path);
  const auto held = letterHolding(path);
  if (!held) return std::string(path);
  std::string out = std::string(1, held->first) + ":\\";
  if (held->second != ".") {
    std::string rest = held->second.string();
    for (char& c : rest) {
      if (c == '/') c = '\\';
    }
    out += rest;
  }
  return out;
}

std::optional<uint64_t> QORDISKSIZE(std::string_view drive) {
  if (drive.empty()) return std::nullopt;
  return zipDriveLayer().totalBytes(std::string(1, drive[0]) + ":\\");
}

bool QORMESSAGERETRYCANCEL(const std::string& text, const std::string& caption, int defaultButton) {
  platform::gui::TEXTBOX box(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                             (platform::gui::BUTTONRETRYCANCEL | platform::gui::BOXICONHAND) + (defaultButton - 1) * 256);
  return box.SHOW() == platform::gui::BOXREPLYRETRY;
}

}  // namespace mv
