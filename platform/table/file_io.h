// TableFile: one open handle of a table, memo or index file, with positioned reads and writes and
// byte-range locks that fail at once when another handle holds them.
//
// Locks are open-file-description locks on Linux (F_OFD_SETLK): they belong to this handle, so closing
// another handle of the same file in this process never drops them, and two handles of one file in one
// process exclude each other just as two workstations do. Windows uses LockFileEx with the same
// semantics. Where neither exists, POSIX process locks (F_SETLK) are the fallback.
//
// Paths: a '\' in a path is taken as the separator on every platform. File names are found without
// regard to case (ASCII and the Latin-1 letters of code page 1252) with resolveNoCase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {

class TableFile {
 public:
  enum class Mode { Read, ReadWrite };
  TableFile() = default;
  ~TableFile();
  TableFile(TableFile&& other) noexcept;
  TableFile& operator=(TableFile&& other) noexcept;
  TableFile(const TableFile&) = delete;
  TableFile& operator=(const TableFile&) = delete;

  // Opens an existing file. *osCode (when given) receives the Windows-style code of a failure
  // (2 not found, 5 access denied, ...).
  static bool open(const std::string& path, Mode mode, TableFile& out, int* osCode = nullptr);
  // Creates the file, or opens and keeps an existing one (not truncated).
  static bool openOrCreate(const std::string& path, TableFile& out, int* osCode = nullptr);
  // Creates a new file that must not exist yet.
  static bool createNew(const std::string& path, TableFile& out, int* osCode = nullptr);

  bool isOpen() const;
  bool writable() const { return writable_; }
  void close();

  // Reads exactly n bytes at offset; false on an error or a short read (past the end).
  bool readExact(uint64_t offset, void* buffer, size_t n) const;
  // Reads up to n bytes; returns the count read, or -1 on an error.
  int64_t readSome(uint64_t offset, void* buffer, size_t n) const;
  // Writes all n bytes at offset in one call where the system allows it.
  bool writeAll(uint64_t offset, const void* buffer, size_t n);
  // Size of the file, -1 on an error.
  int64_t size() const;
  bool truncate(uint64_t size);
  bool sync();

  enum class LockKind { Shared, Exclusive };
  // Takes the lock on [offset, offset + length) at once or not at all. A range this handle already
  // holds is changed to the new kind. Returns false when another handle holds a conflicting lock.
  bool tryLock(uint64_t offset, uint64_t length, LockKind kind);
  // tryLock repeated for up to waitMs milliseconds: for the short internal locks (append, memo space)
  // that another process holds only for the length of one write.
  bool lockBriefly(uint64_t offset, uint64_t length, LockKind kind, int waitMs);
  void unlock(uint64_t offset, uint64_t length);
  // The whole-file lock other xBase engines take on Linux to open a table shared (flock LOCK_SH) or
  // exclusively (LOCK_EX), at once or not at all; held until the handle closes. Always true on Windows.
  bool tryWholeFileLock(LockKind kind);

  // Windows-style code of the last failed call on this handle.
  int lastOsCode() const { return lastOsCode_; }

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool writable_ = false;
  mutable int lastOsCode_ = 0;
};

// System calls made by the table engine's file handles in this process (table, memo and index files):
// every read, write, size query and lock call counts, locks also in tableLockCalls. For the tests and
// benchmarks that check what an operation costs.
uint64_t tableSystemCalls();
uint64_t tableLockCalls();
// Counts one call (lock: a byte-range or whole-file lock call).
void noteTableSystemCall(bool lock = false);

// The native form of a program-form path: '\\' separators, drive letters and UNC names mapped by the
// operating-system layer's path rules.
std::string programToNative(std::string_view path);
// programToNative, then every component matched against its folder without regard to case (an exact
// match first); components that do not exist are kept as given.
std::string resolvePath(std::string_view path);
// A regular file at exactly this path (letter case as given; see platform/os/nocase.h for the
// case-free test that school files need).
bool exactFileExists(const std::string& path);
bool removeFile(const std::string& path);
// Moves from over to (replacing it); false on failure.
bool replaceFile(const std::string& from, const std::string& to);
// Extension (with the dot, as written) of the last component, "" when there is none.
std::string fileExtension(std::string_view path);
// The last component without its extension.
std::string fileBaseName(std::string_view path);
// path with its extension replaced by ext (ext with the dot).
std::string withExtension(std::string_view path, std::string_view ext);
// Case-folded form of a name for comparisons: ASCII and Latin-1 letters in UTF-8 to upper case.
std::string foldName(std::string_view name);

}  // namespace mv::platform
