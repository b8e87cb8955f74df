// CdxFile: the open handle of an index file with positioned reads and writes. Reads never go past the
// end of the file: a short read is reported as a damaged file. Not copyable; moving hands the handle over.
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
};

}  // namespace mv::platform
