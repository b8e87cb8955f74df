// FptFile: the memo file of a table (FoxPro ".fpt"). A 512-byte header holds the next free block
// (big-endian) and the block size; each memo starts at a block with an 8-byte block header (type,
// length, big-endian) followed by its bytes. Text memos are type 1.
//
// Invariants: a memo of this engine is written in place when its new length fits the blocks it already has,
// otherwise at the next free block (another writer's memo always goes to new blocks), and the header's
// next-free pointer moves only after the memo's bytes are on disk, so a crash loses at most unused space.
// Each memo carries a check behind its bytes (in the unused rest of its blocks, which other dBASE tools do
// not read: "MVck" and a 64-bit hash of length and bytes). New blocks are written whole in one write before
// any record points there. A rewrite in place at the same length is one write of bytes and check; one of
// another length first marks the block header's type as being rewritten (not needed when it is shorter by
// the check at least: the old check then stays where the old header says), then writes bytes and check,
// then the real block header, so the new length never shows before its bytes and check. A reader reads
// header, bytes and check in one read and takes the text when the check holds (behind a marked header: the
// old text's, or the new one's once written); a marked header or a wrong check otherwise is a rewrite under
// way: it reads again. A text without a check (other writers, older files) is taken when two reads in a row
// agree and its block header, read once more after them, is unchanged. So a reader without a lock never
// sees half of the old and half of the new text. New space is taken under a short lock on the memo file, so
// two processes never hand out the same blocks; the caller holds the record's lock for the memo it
// replaces. Every block number and length read from the file is checked against the file's size: a memo
// that runs past the end is damage (in shared use after reading it again), and so is a next-free pointer
// beyond the end (a write then refuses to take space rather than grow the file to where the pointer says).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  // length that runs past its end, gives a failed Status (sub-code corrupt; *beyondEnd, when given, is
  // set then); in shared use only after it was read again a few times.
  Status read(uint32_t block, std::string& bytes, bool* beyondEnd = nullptr) const;
  // One memo text to store: oldBlock is the memo the field held (0 = none); reserve() sets block to
  // where the memo will live (oldBlock when rewritten in place, 0 for empty bytes).
  struct Write {
    uint32_t oldBlock = 0;
    std::string bytes;
    uint32_t block = 0;
    // Set by reserve() for a rewrite in place: the old text's length, and whether its block header is a
    // plain text header (not one left marked by a rewrite that a crash cut off).
    uint32_t oldLength = 0;
    bool oldHeaderPlain = false;
  };
  // Stores memo texts in two steps, so that a write refused for a lock or for room changes nothing:
  // reserve() decides where each text goes and takes what new space needs (the memo file's space lock,
  // held until commit or cancel, and room within the file's block numbers), writing nothing; a failure
  // (lock: sub-code 1023, OS code 33; damage; a full file) leaves nothing taken. commit() writes the
  // texts, then the next-free pointer, and gives the lock back; cancel() only gives it back.
  Status reserve(std::vector<Write>& writes);
  Status commit(const std::vector<Write>& writes);
  void cancel();
  // reserve and commit of one text; *newBlock receives where it lives.
  Status write(uint32_t oldBlock, std::string_view bytes, uint32_t* newBlock);
  // Empties the memo file (header only). The caller has the table to itself.
  Status zap();
  // Whether other processes may write the file (shared use): then a block or length beyond the
  // file's end is read again before it counts as damage.
  void setShared(bool shared) { shared_ = shared; }
  // The file, for locks and syncing.
  TableFile& file() { return file_; }

 private:
  Status corrupt(const std::string& what) const;
  Status ioError(const std::string& what) const;
  uint32_t firstDataBlock() const { return (kHeaderSize + blockSize_ - 1) / blockSize_; }
  // Capacity in bytes of the blocks a memo of length bytes occupies (block header included).
  uint64_t spanBytes(uint64_t length) const;
  // Blocks of a memo as this engine writes it (block header, bytes, check).
  uint64_t ownSpanBytes(uint64_t length) const;
  // Where w's text goes in place (w.oldBlock), else 0; sets w.oldLength and w.oldHeaderPlain.
  uint32_t inPlace(Write& w) const;
  // A rewrite in place whose bytes and check are written while its block header is still marked (the
  // header comes next, or a crash came between): the new text within the blocks of the old one of
  // oldLength at offset, when its check holds.
  bool findRewrittenText(uint64_t offset, uint32_t oldLength, uint64_t available, std::string& bytes) const;

  TableFile file_;
  std::string path_;
  uint32_t blockSize_ = kDefaultBlockSize;
  bool spaceLocked_ = false;     // between reserve and commit/cancel, when new space was taken
  uint32_t reservedNext_ = 0;    // the next-free pointer once the reserved texts are written
  bool shared_ = false;          // other processes may write the file while it is read
};

}  // namespace mv::platform
