// Self-extracting archives: the stub program, a 256-byte header with the settings of SFXOPTIONS, then
// the zip data. Both conversions copy the archive's bytes and rewrite only the central directory, with
// every local-header offset moved by what was put in front or taken away.
//
// The result is always written under a temporary name in the target's folder and takes the target's
// name only when it is complete and its size checked: a failure keeps the old archive and any file of
// the target's name as they were.
//
// On Linux the stub is any file found on the search path; the program ships a small shell script
// that extracts itself with unzip, which reads archives with data in front of them.
#include <filesystem>
#include <system_error>

#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/trash.h"
#include "platform/runtime/strings.h"
#include "utility/path_helpers.h"
#include "utility/zip/qorzipfile.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kStubName = "ZIPSFX.BIN";
constexpr int64_t kHeaderSize = 256;

// The path with its extension (from the last dot of the last name) replaced by extension.
std::string withExtension(const std::string& path, const std::string& extension) {
  const std::string current = QORFILEEXTENSION(path);
  return path.substr(0, path.size() - current.size()) + extension;
}

// A free temporary name beside target; "" when the folder takes none.
std::string tempBeside(const std::string& target) {
  std::string name;
  const std::string folder = fs::path(target).parent_path().string();
  if (!MAKETEMPFILENAME(name, "sfx", folder)) return {};
  return platform::nativePath(name).string();
}

void removeQuietly(const std::string& name) {
  std::error_code ec;
  if (!name.empty()) fs::remove(name, ec);
}

}  // namespace

std::array<unsigned char, 256> QORZIPFILE::sfxHeader() const {
  std::array<unsigned char, 256> header{};
  header[0] = 'M';
  header[1] = 'P';
  header[2] = 'U';
  header[3] = SFXOPTIONS.headerFlags();
  const std::string* texts[] = {&SFXOPTIONS.CAPTION(), &SFXOPTIONS.DEFAULTDIR(), &SFXOPTIONS.COMMANDLINE()};
  size_t at = 7;
  for (size_t i = 0; i < 3; ++i) {
    header[4 + i] = static_cast<unsigned char>(texts[i]->size());
    for (char c : *texts[i]) header[at++] = static_cast<unsigned char>(c);
  }
  return header;
}

bool QORZIPFILE::_SEARCHSFX() {
  if (!sfxFullPath_.empty() && platform::fileExists(sfxFullPath_)) return true;
  // The Windows folder, the system folder (the program's own folder here) and the current folder.
  const fs::path candidates[] = {platform::windowsFolder() / kStubName,
                                 platform::executablePath().parent_path() / kStubName,
                                 fs::current_path() / kStubName};
  for (const fs::path& candidate : candidates) {
    if (platform::fileExists(candidate.string())) {
      sfxFullPath_ = candidate.string();
      return true;
    }
  }
  return false;
}

int32_t QORZIPFILE::_ERASEFILE(const std::string& file, bool toTrash) {
  if (file.empty() || !platform::fileExists(file)) return -1;
  const fs::path native = platform::nativePath(file);
  if (toTrash) {
    auto moved = platform::moveToTrash(native);
    return moved ? 0 : (moved.status().osCode() != 0 ? moved.status().osCode() : 1);
  }
  std::error_code ec;
  return fs::remove(native, ec) ? 0 : (ec.value() != 0 ? ec.value() : 1);
}

int32_t QORZIPFILE::copyArchive(QORFILEBIN& out, int64_t from, int64_t shift, int64_t& expectedSize) {
  int32_t result = -2;
  inFileName_ = zipSpec_;
  ZipEndRecord end{};
  std::unique_ptr<QORERROR> raised = QORRECOVER([&] {
    _CHECKIFLASTDISK(end, true);
    if (inFile_->SEEK(from, 0) < 0) return;
    if (dirMisplaced_) {
      const int64_t size = inFile_->SIZE();
      result = out.COPYFROM(*inFile_, static_cast<uint32_t>(size)) == size - from ? 0 : -2;
      expectedSize = archiveSize_;
    } else {
      // The local headers and data, then the directory with moved offsets.
      const int64_t dataLength = static_cast<int64_t>(zipLong(end.data() + 16)) - from;
      result = dataLength >= 0 && out.COPYFROM(*inFile_, static_cast<uint32_t>(dataLength)) == dataLength ? 0 : -2;
      if (result == 0) result = _RWCENTRALDIR(out, end, shift);
      expectedSize = endPosition_;
    }
  });
  if (raised) {
    if (const auto* error = dynamic_cast<const QORZIPFILEERROR*>(raised.get())) _SHOWEXCEPTIONERROR(*error);
    result = -3;
  }
  if (inFile_ && inFile_->ISOPEN()) inFile_->CLOSE();
  return result;
}

bool QORZIPFILE::finishConversion(int32_t result, const std::string& work, const std::string& target) {
  if (result == 0) {
    // Any file of the target's name goes only now that the new one is complete.
    if (platform::fileExists(target)) _ERASEFILE(target, deleteCanUndo_);
    std::error_code ec;
    fs::rename(work, target, ec);
    if (ec) result = -1;
  }
  if (result != 0) {
    removeQuietly(work);
    return false;
  }
  _ERASEFILE(zipSpec_, deleteCanUndo_);
  FILENAME(target);
  return true;
}

platform::Usual QORZIPFILE::CONVERT2SFX() {
  int64_t stubSize = -1;
  int64_t expectedSize = -1;
  int64_t writtenSize = -1;
  if (!sfxForAdd_ && (zipSpec_.empty() || !platform::fileExists(zipSpec_))) {
    _SHOWZIPMESSAGE(kZipNoArchive);
    return platform::Usual(-9);
  }
  // ADD keeps the leading data of an existing self-extractor as it was.
  const bool keptPrefix = sfxForAdd_ && sfxKeptPrefix_.size() >= kHeaderSize;
  if (!keptPrefix) {
    const size_t textLength = SFXOPTIONS.CAPTION().size() + SFXOPTIONS.DEFAULTDIR().size() + SFXOPTIONS.COMMANDLINE().size();
    // The limit is 248 bytes (the header's room), though the message names 245.
    if (textLength >= 249) {
      _SHOWZIPMESSAGE(kZipSfxTexts, "\r\nSFXCaption + SFXDefaultDir + SFXCommandLine = " + std::to_string(textLength));
      return platform::Usual(-9);
    }
    if (!_SEARCHSFX()) {
      _SHOWZIPMESSAGE(kZipSfxStubMissing);
      return platform::Usual(-9);
    }
  }
  ZipWaitCursor cursor;
  const std::array<unsigned char, 256> header = sfxHeader();
  // For ADD the engine's new archive (zipSpec_ for the while) goes behind the stub under sfxAddTarget_.
  std::string target = sfxForAdd_ ? sfxAddTarget_ : zipSpec_;
  if (!sfxForAdd_) {
    if (platform::UPPER(QORFILEEXTENSION(zipSpec_)) != ".ZIP") {
      _SHOWZIPMESSAGE(kZipSfxNotZip);
      return platform::Usual(-9);
    }
    target = withExtension(zipSpec_, ".EXE");
  }
  int32_t result = -1;
  const std::string work = tempBeside(target);
  QORFILEBIN out(work);
  if (!work.empty() && out.CREATE() >= 0 && out.ISOPEN()) {
    QORFILEBIN stub(sfxFullPath_);
    if (keptPrefix) {
      const auto size = static_cast<uint32_t>(sfxKeptPrefix_.size());
      result = out.WRITEBLOCK(sfxKeptPrefix_.data(), size) == size ? 0 : -2;
      stubSize = static_cast<int64_t>(size) - kHeaderSize;
    } else if (stub.OPEN(0x20) >= 0 && stub.ISOPEN()) {
      const uint32_t copied = out.COPYFROM(stub, static_cast<uint32_t>(stub.SIZE()));
      stubSize = stub.SEEK(0, 2);
      stub.CLOSE();
      result = copied == stubSize ? 0 : -2;
    } else {
      result = -3;
    }
    if (result == 0 && !keptPrefix && out.WRITEBLOCK(header.data(), 256) != 256) result = -2;
    if (result == 0) result = copyArchive(out, 0, stubSize + kHeaderSize, expectedSize);
    writtenSize = out.SIZE();
    out.CLOSE();
  }
  if (result == 0 && (stubSize < 0 || expectedSize < 0 || writtenSize < 0 || stubSize + expectedSize + kHeaderSize != writtenSize)) {
    result = -9;
  }
  return finishConversion(result, work, platform::nativePath(target).string());
}

platform::Usual QORZIPFILE::CONVERT2ZIP() {
  if (zipSpec_.empty() || !platform::fileExists(zipSpec_)) {
    _SHOWZIPMESSAGE(kZipSfxNoExe);
    return platform::Usual(-3);
  }
  // Case-sensitive: a name ending in ".exe" is refused.
  if (QORFILEEXTENSION(zipSpec_) != ".EXE") {
    _SHOWZIPMESSAGE(kZipSfxNotExe);
    return platform::Usual(-3);
  }
  if (zipDataOffset_ == 0) {
    _SHOWZIPMESSAGE(kZipSfxUnknown);
    return platform::Usual(-9);
  }
  ZipWaitCursor cursor;
  const std::string target = platform::nativePath(withExtension(zipSpec_, ".ZIP")).string();
  const std::string work = tempBeside(target);
  const int32_t result = copyWithoutPrefix(work);
  return finishConversion(result, work, target);
}

int32_t QORZIPFILE::copyWithoutPrefix(const std::string& work) {
  int64_t expectedSize = -1;
  int64_t writtenSize = -1;
  const int64_t offset = zipDataOffset_;
  QORFILEBIN out(work);
  if (work.empty() || out.CREATE() < 0 || !out.ISOPEN()) return -1;
  int32_t result = copyArchive(out, offset, -offset, expectedSize);
  writtenSize = out.SIZE();
  out.CLOSE();
  if (result == 0 && (expectedSize < 0 || writtenSize < 0 || expectedSize - offset != writtenSize)) result = -9;
  return result;
}

bool QORZIPFILE::stripPrefix(const std::string& work) {
  QORFILEBIN exe(zipSpec_);
  if (exe.OPEN(0x20) < 0 || !exe.ISOPEN()) return false;
  sfxKeptPrefix_.assign(static_cast<size_t>(zipDataOffset_), '\0');
  const bool read = exe.READBLOCK(sfxKeptPrefix_.data(), static_cast<uint32_t>(zipDataOffset_)) == static_cast<uint32_t>(zipDataOffset_);
  exe.CLOSE();
  if (!read || copyWithoutPrefix(platform::nativePath(work).string()) != 0) {
    sfxKeptPrefix_.clear();
    return false;
  }
  return true;
}

}  // namespace mv
