// CdxFile: the open handle of an index file with positioned reads and writes. Reads never go past the
// end of the file: a short read is reported as a damaged file. Not copyable; moving hands the handle over.
//
// The first bytes of the file header can also be read without a system call (readHead): where the
// file lies on a local file system (ext2/3/4, xfs, btrfs, tmpfs, f2fs, overlayfs over those), every
// process on the machine, a file server exporting the folder included, reads and writes the file
// through one page cache, so a shared read-only mapping of the first page shows each write of another
// process as soon as its write call has returned. Any other file system (SMB/CIFS, NFS, FUSE ...) may
// cache on each client, and readHead reads through the handle as readAt does. A file cut below the
// mapped bytes meanwhile is read through the handle as well (the fault of the mapping is caught), so
// the caller sees what readAt reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/status.h"

namespace mv::platform {

class CdxFile {
 public:
#ifdef _WIN32
  using Native = void*;
#else
  using Native = int;
#endif

  CdxFile() = default;
  ~CdxFile();
  CdxFile(CdxFile&& other) noexcept;
  CdxFile& operator=(CdxFile&& other) noexcept;
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  // Opens an existing file for reading and writing (readOnly: reading only).
  static Result<CdxFile> open(const std::string& path, bool readOnly);
  // Creates the file, or empties an existing one.
  static Result<CdxFile> create(const std::string& path);

  bool isOpen() const;
  const std::string& path() const { return path_; }
  bool readOnly() const { return readOnly_; }
  Native native() const { return handle_; }

  // Reads exactly n bytes at offset; a failure when the file holds fewer.
  Status readAt(uint64_t offset, void* buffer, size_t n) const;
  // Reads the first n bytes (n <= kHeadMapped) as readAt(0, ...) would, from the shared mapping of
  // the first page where the file system gives one coherent page cache (see the top), else through
  // the handle. The mapping is made at the first call, once the file holds n bytes.
  static constexpr size_t kHeadMapped = 512;
  Status readHead(void* buffer, size_t n) const;
  // Writes n bytes at offset, extending the file when needed.
  Status writeAt(uint64_t offset, const void* buffer, size_t n);
  // The current size of the file as the system reports it.
  Result<uint64_t> size() const;
  Status truncate(uint64_t length);
  void close();
#ifdef _WIN32
  // Takes over an open handle (used by open and create).
  void adoptNative(Native handle, const std::string& path, bool readOnly);
#endif

 private:
#ifdef _WIN32
  Native handle_ = nullptr;
#else
  Native handle_ = -1;
#endif
  std::string path_;
  bool readOnly_ = false;
  // the shared read-only mapping of the first page, once made (POSIX, local file systems)
  mutable const unsigned char* head_ = nullptr;
  mutable size_t headLength_ = 0;
  mutable bool headTried_ = false;  // a mapping was refused for good (not a local file system)
  void unmapHead() const;
};

// Tests: false makes readHead read through the handle as on a file system without one page cache
// for all processes (SMB, NFS); true (the default) maps where that is sound. Affects files whose
// first readHead comes after the call.
void setIndexHeadMapping(bool allowed);

}  // namespace mv::platform
