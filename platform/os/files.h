// Whole-file reads, atomic rewrites and the lock between processes that settings files and the registry
// store use. Paths here are native (see nocase.h for the mapping of program-form paths).
//
// writeFileAtomic writes a temporary file in the target's folder, flushes it to the disk and renames it over
// the target, so a reader sees either the old or the new file, never half of one, and a crash leaves the
// old file in place. A read-only target (no write permission bits, the Windows read-only attribute) is
// refused as Windows refuses it, also for a process that could override the bits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {

// The bytes of a file. Fails (with a German message and errno as OS code) when it cannot be read or is
// larger than maxBytes; a missing file fails with osCode ENOENT.
Result<std::string> readFileBytes(const std::filesystem::path& file, uint64_t maxBytes = 64u << 20);

// Name start of the temporary files our writes make beside their targets
// (".mvtmp-<name>.<random>.tmp"): a recovery that looks in the folder removes those a killed write left.
inline constexpr std::string_view kTempPrefix = ".mvtmp-";
// A new temporary file of ours beside target (in its folder), created with mode (less the umask), open
// for writing and locked while the descriptor is open, so that no recovery takes it from a running
// write. -1 (errno set) when it cannot be made; *temp is its path.
int openTempBeside(const std::filesystem::path& target, unsigned mode, std::filesystem::path* temp);
// Whether a file can be made in folder. Where the file system offers a file without a name, that is
// the probe: a kill meanwhile leaves nothing behind. Elsewhere (e.g. a FAT stick) a temporary file of
// ours (openTempBeside), which a recovery removes should a kill leave it. No named file is touched.
bool canCreateFileIn(const std::filesystem::path& folder);
// Removes the temporary files of ours in folder (not below it) that no running write holds. The
// number removed.
int removeStaleTemporaries(const std::filesystem::path& folder);

// Test seam: called when a temporary file of ours is written whole, right before it is renamed onto
// its target (writeFileAtomic and the other writes through openTempBeside), with the temporary's path.
// An empty function removes it.
void setTemporaryWrittenHookForTesting(std::function<void(const std::filesystem::path& temp)> hook);
// Calls that hook: for the writes through openTempBeside.
void temporaryWritten(const std::filesystem::path& temp);

// Replaces (or creates) the file with the bytes, atomically (see above). The permissions of an existing
// file are kept; a new file gets 0666 less the umask. The target's folder must exist.
Status writeFileAtomic(const std::filesystem::path& file, std::string_view bytes);

// True when the file exists and carries no write permission bit.
bool isReadOnlyFile(const std::filesystem::path& file);
// Writes all bytes to an open descriptor, again after an interrupted call; false on an error.
bool writeAllBytes(int fd, std::string_view bytes);

// A lock between processes (and between threads of one process) on a lock file, taken with
// open-file-description locks so that closing another handle of the same file never drops it.
// The lock file is created when missing and left in place afterwards. Not copyable; movable.
class FileLock {
 public:
  // Waits until the lock is granted. exclusive=false takes a shared lock.
  static Result<FileLock> acquire(const std::filesystem::path& lockFile, bool exclusive);
  // Takes the exclusive lock only when it is free now; fails with EWOULDBLOCK as OS code while another
  // holder has it.
  static Result<FileLock> tryAcquire(const std::filesystem::path& lockFile);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The lock file that guards a file: ".<name>.lock" in the same folder.
std::filesystem::path lockFileFor(const std::filesystem::path& file);

// The bytes of a file as they were read once, held in a sealed memory file that no process can change
// (not even through /proc): every later read, by this object or by a reader that opens path(), sees
// exactly the bytes of that one read. For checks whose subject must be what is used afterwards.
class SealedCopy {
 public:
  // Reads file once (at most maxBytes; a link or a folder is refused) into a new sealed copy.
  static Result<SealedCopy> of(const std::filesystem::path& file, uint64_t maxBytes);
  SealedCopy(SealedCopy&& other) noexcept;
  SealedCopy& operator=(SealedCopy&& other) noexcept;
  SealedCopy(const SealedCopy&) = delete;
  SealedCopy& operator=(const SealedCopy&) = delete;
  ~SealedCopy();
  uint64_t size() const { return size_; }
  // All bytes (a copy).
  std::string bytes() const;
  // Reads the bytes in pieces from the start; false when a read fails.
  bool read(const std::function<void(std::string_view piece)>& piece) const;
  // A path that opens this copy ("/proc/self/fd/<n>"), for readers that take a file name.
  std::string path() const;

 private:
  SealedCopy(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_ = -1;
  uint64_t size_ = 0;
};

// Test hook: the next writeFileAtomic calls fail with this errno (ENOSPC for a full disk) after writing
// part of the temporary file. count 0 switches it off.
void failNextWritesForTesting(int errnoValue, int count = 1);

}  // namespace mv::platform
