// FptFile: the memo file of a table (FoxPro ".fpt"). A 512-byte header holds the next free block
// (big-endian) and the block size; each memo starts at a block with an 8-byte block header (type,
// length, big-endian) followed by its bytes. Text memos are type 1.
//
// Invariants: a memo is written in place when its new length fits the blocks it already has, otherwise
// at the next free block, and the header's next-free pointer moves only after the memo's bytes are on
// disk, so a crash loses at most unused space. New space is taken under a short lock on the memo file,
// so two processes never hand out the same blocks; the caller holds the record's lock for the memo it
// replaces. Every block number and length read from the file is checked against the file's size: a memo
// that runs past the end is damage, and so is a next-free pointer beyond the end (a write then refuses
// to take space rather than grow the file to where the pointer says).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"
#include "platform/table/file_io.h"

namespace mv::platform {

class FptFile {
 public:
  static constexpr uint32_t kDefaultBlockSize = 64;
  static constexpr uint32_t kHeaderSize = 512;

  // Opens path (the exact file name). A failed Status carries the OS code (2 when missing).
  static Status open(const std::string& path, bool readOnly, std::unique_ptr<FptFile>& out);
  // Writes a fresh memo file (header only) to an open, writable handle.
  static Status initialise(TableFile& file, uint32_t blockSize = kDefaultBlockSize);

  uint32_t blockSize() const { return blockSize_; }
  const std::string& path() const { return path_; }

  // Bytes of the memo that starts at block (0 = no memo gives ""). A block outside the file, or a
  // length that runs past its end, gives a failed Status (sub-code corrupt).
  Status read(uint32_t block, std::string& bytes) const;
  // Stores bytes as a text memo. oldBlock is the memo the field held (0 = none); *newBlock receives
  // where the memo now lives (oldBlock when rewritten in place, 0 for empty bytes).
  Status write(uint32_t oldBlock, std::string_view bytes, uint32_t* newBlock);
  // Empties the memo file (header only). The caller has the table to itself.
  Status zap();
  // The file, for locks and syncing.
  TableFile& file() { return file_; }

 private:
  Status corrupt(const std::string& what) const;
  Status ioError(const std::string& what) const;
  uint32_t firstDataBlock() const { return (kHeaderSize + blockSize_ - 1) / blockSize_; }
  // Capacity in bytes of the blocks a memo of length bytes occupies (block header included).
  uint64_t spanBytes(uint64_t length) const;

  TableFile file_;
  std::string path_;
  uint32_t blockSize_ = kDefaultBlockSize;
};

}  // namespace mv::platform
