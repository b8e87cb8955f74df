// DbfFile: one open DBF table file (with its memo file) below the table server. It reads and checks
// the header and field descriptors, reads and writes whole record images, appends, packs and zaps,
// and takes the locks of the scheme in lock_scheme.h.
//
// Invariants:
//  - Every header value is checked before use: header length, record length, field descriptors and
//    record count against the file's size; a damaged file does not open (sub-code corrupt).
//  - A record is written with one write of its whole image. An append writes the record (with the end
//    marker behind it) before the header's record count, so the count never names a record that is not
//    on disk. On a shared table the count is written with every append (it reserves the record number
//    for this workstation); on an exclusive one, which nobody else reads meanwhile, once for a run of
//    appends: at touchHeader (COMMIT, CLOSE), before pack and zap and when the file closes. The count
//    on disk is then never higher than the records on disk, so no reader takes the table for cut off.
//  - In shared mode the record count is re-read from the header on refreshRecordCount(); nothing else
//    is cached across calls except the layout, which no writer changes while the table is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/file_io.h"
#include "platform/table/fpt_file.h"

namespace mv::platform {

class DbfFile {
 public:
  // Exclusive appends gathered before one write.
  static constexpr size_t kGatherBytes = 256 * 1024;
  ~DbfFile();
  // Opens the table at path (an existing file's exact name). shared false takes the table for this
  // handle alone. A failed Status carries OS code and sub-code: 2/1001 missing, 32/1001 in use,
  // 0/1012 damaged, 2/2035 memo file missing.
  static Status open(const std::string& path, bool shared, bool readOnly, std::unique_ptr<DbfFile>& out);
  // Writes a new empty table at path (and its memo file when a field is M), replacing a file of that
  // name unless another handle has it open (then 32). Field rows are checked (names, types, lengths).
  // path is used as given; the caller settles its spelling.
  static Status create(const std::string& path, const DbStruct& fields);

  const DbfLayout& layout() const { return layout_; }
  const std::string& path() const { return path_; }
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }
  uint16_t headerLength() const { return headerLength_; }
  FptFile* memo() const { return memo_.get(); }

  // Record count as last read.
  uint32_t recordCount() const { return count_; }
  // Re-reads the record count from the header (shared tables: another process may have appended);
  // nothing to do on an exclusive table.
  Status refreshRecordCount();

  // Reads record recno (1 .. recordCount()) into image (recordLength bytes).
  Status readRecord(uint32_t recno, char* image) const;
  // Reads count records from first on into images (count * recordLength bytes).
  Status readRecords(uint32_t first, uint32_t count, char* images) const;
  // Writes the whole image of record recno in one write.
  Status writeRecord(uint32_t recno, const char* image);
  // Adds image as record recordCount() + 1 and returns its number. On a shared table the caller holds
  // the header lock and has refreshed the record count under it, and the record is written at once. On
  // an exclusive table, which nobody else reads meanwhile, appended records are gathered and written
  // in large writes (with the end marker behind the last): when 256 KB are gathered, and before any read
  // of the table, any other write of it, a lock change (flushAppends) and at close; the header count
  // follows them (see settleCount), so the count never names a record that is not on disk.
  Status appendRecord(const char* image, uint32_t* recno);
  // Writes the gathered exclusive appends. A failure (disk full) drops them: the count goes back to the
  // records on disk. Nothing gathered (every shared table): nothing to do, inline, as every read and
  // write of a record asks.
  Status flushAppends() const { return gathered_.empty() ? Status::ok() : writeGathered(); }
  // Writes today's date into the header when this handle changed the table or its memo file since it
  // was opened (with the record count when appends still owe it); a table only read keeps its header
  // bytes (and other tools see no change).
  Status touchHeader();
  // Notes a change that reached the files without a record write (a memo rewritten in place).
  void noteChange() { changed_ = true; }
  // Flushes the table and memo file to the disk.
  Status sync();
  // Sets or clears the header's flag (byte 28, bit 0) that says a production index (structural .cdx)
  // belongs to the table; nothing happens when it already says so or the table is read-only.
  Status setProductionFlag(bool present);

  // Exclusive use only. pack keeps the records that are not marked deleted, in order, writing a new
  // file beside the old one and putting it in its place only when it is complete. zap removes every
  // record (and every memo).
  Status pack();
  Status zap();

  // Locks (see lock_scheme.h). try* fail at once when another handle holds the lock.
  bool tryLockRecord(uint32_t recno);
  // The record lock for one write, waited for briefly (see lock_scheme.h).
  bool lockRecordBriefly(uint32_t recno);
  void unlockRecord(uint32_t recno);
  bool tryLockFile();
  void unlockFile();
  bool lockHeaderBriefly();
  void unlockHeader();

  int lastOsCode() const { return file_.lastOsCode(); }

 private:
  Status readHeader();
  Status writeGathered() const;
  Status ioError(const char* what) const;
  Status writeCount(uint32_t count);
  // Writes the record count that exclusive appends still owe the header.
  Status settleCount();

  TableFile file_;
  std::unique_ptr<FptFile> memo_;
  DbfLayout layout_;
  std::string path_;
  bool shared_ = true;
  bool readOnly_ = false;
  bool changed_ = false;  // this handle wrote records, the count or memo text
  bool countOwed_ = false;  // exclusive appends since the count was last written
  mutable std::vector<char> gathered_;  // exclusive appends not written yet, images back to back
  mutable uint32_t gatheredFirst_ = 0;  // the record number of the first of them
  uint16_t headerLength_ = 0;
  uint32_t count_ = 0;
};

// The memo file path of a table path: an existing .fpt of any spelling, else the table's own base name
// with ".fpt" (".FPT" when the table's extension is upper case).
std::string memoPathFor(const std::string& tablePath);

}  // namespace mv::platform
