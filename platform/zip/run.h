// Internals of the zip engine shared by its add, delete and extract runs: the callback of one run,
// libzip's errors in German, temporary files, DOS times and the archive handle.
#pragma once

#include <zip.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/engine.h"

namespace mv::platform::zip::detail {

// The callback side of one run. A true answer of the callback is kept as the request to stop.
class Run {
 public:
  Run(uintptr_t ownerHandle, Callback callback, bool verbose);
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void send(int32_t action, int32_t messageNumber, int64_t number, std::string text);
  void newFile(const std::string& name, uint64_t size);
  void bytesDone(uint64_t bytes);
  void message(int32_t number, const std::string& text);
  // A message for every entry, only when verbose (or trace) was asked for.
  void info(const std::string& text);
  void totals(uint64_t files, uint64_t bytes);
  // Sends the end of the run once and gives the result back.
  ExecResult end(ExecResult result);
  // The result of a failed run: the message goes to the callback, the count is 0.
  ExecResult fail(Outcome outcome, int32_t messageNumber, const std::string& detail);
  bool cancelled() const { return cancelled_; }

 private:
  uintptr_t handle_;
  Callback callback_;
  bool verbose_;
  bool cancelled_ = false;
  bool ended_ = false;
};

// German text of a libzip error code (with the system's text for the codes that carry one).
std::string zipErrorText(int zipError, int systemError = 0);
std::string zipErrorText(zip_error_t* error);

// DOS date (high word) and time (low word) of a local time; 0 outside 1980-2107.
uint32_t dosStamp(time_t t);

// The archive a run reads: its absolute native path, or nothing when no such file exists.
std::optional<std::filesystem::path> existingArchive(const std::string& programPath);

// A native path of a program-form path, absolute (relative ones from the current folder).
std::filesystem::path absoluteNative(std::string_view programPath);
size_t utf8Length(std::string_view text);

// A new empty file "zipXXXXXX" in folder; the empty path when none can be made.
std::filesystem::path makeTempFile(const std::filesystem::path& folder);

// Removes its file (or folder tree) when it goes out of scope unless released.
class TempPath {
 public:
  TempPath() = default;
  explicit TempPath(std::filesystem::path path) : path_(std::move(path)) {}
  ~TempPath();
  TempPath(const TempPath&) = delete;
  TempPath& operator=(const TempPath&) = delete;
  TempPath& operator=(TempPath&& other) noexcept;
  const std::filesystem::path& path() const { return path_; }
  void release() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

// Moves a file over target: a rename, or across file systems a copy beside the target that is then
// renamed over it. The source is gone afterwards either way; false (and errno) on failure.
bool replaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

// An open libzip archive that is discarded unless closed.
class Archive {
 public:
  Archive() = default;
  explicit Archive(zip_t* za) : za_(za) {}
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  Archive(Archive&& other) noexcept : za_(other.za_) { other.za_ = nullptr; }
  zip_t* get() const { return za_; }
  explicit operator bool() const { return za_ != nullptr; }
  // zip_close; on failure the error's text in *error and the archive discarded. Either way released.
  bool close(std::string* error, int* code);

 private:
  zip_t* za_ = nullptr;
};

// What the engine reads of one existing entry.
struct EntryInfo {
  std::string name;        // the decoded name, "/" separators as stored
  uint64_t size = 0;
  time_t mtime = 0;
  uint8_t host = 0;
  uint32_t attributes = 0;  // external attributes
  bool encrypted = false;
};
EntryInfo entryInfo(zip_t* za, zip_uint64_t index, NameRule rule);

// What the engine reads of an entry's central header itself, where libzip does not tell it.
struct CentralEntry {
  uint16_t flags = 0;       // the general-purpose flags
  uint16_t aesVersion = 0;  // of the WinZip AES field: 1 (AE-1, with CRC), 2 (AE-2); 0 without the field
};
// The central headers' entries in the order of the central directory (libzip's indexes), read from the
// archive's own end record and central headers; fewer (none) where these cannot be read.
std::vector<CentralEntry> centralEntries(const std::filesystem::path& archive);
// The flag bits the engine reads: encryption, the compression options, the data descriptor, UTF-8.
inline constexpr uint16_t kKnownFlags = 0x080F;

// "unbekannte Kennbits 0x00F7": the refusal of an entry whose flags hold bits beyond kKnownFlags.
std::string unknownFlagsText(uint16_t flags);

// The first name that two entries of the archive share exactly; "" when there is none (libzip refuses
// to open such an archive with its consistency check).
std::string duplicateName(const std::filesystem::path& archive, NameRule rule);

// The archive opened for reading with libzip's consistency check. When it cannot be: an empty archive,
// and in outcome and detail why: a name stored twice (UnsafeEntry, "Eintrag abgelehnt (steht zweimal im
// Archiv): <name>") or an archive that cannot be read (Damaged).
Archive openForReading(const std::filesystem::path& archive, NameRule rule, Outcome& outcome, std::string& detail);

// An entry's name for a message: at most 120 characters, "..." where it was cut.
std::string shownName(const std::string& name);

// The three runs of the engine.
ExecResult addRun(const ZipParams& params);
ExecResult deleteRun(const ZipParams& params);
ExecResult extractRun(const UnzipParams& params);

}  // namespace mv::platform::zip::detail
