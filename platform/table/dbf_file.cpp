// Reading, checking and writing DBF files; see dbf_file.h.
#include "platform/table/dbf_file.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/table/failure.h"
#include "platform/table/lock_scheme.h"

namespace mv::platform {
namespace {

// Opens, creates, reads, appends to, empties and packs DBF tables, with record locks and an
// optional memo file beside them. Opening takes the open markers first, then checks the header and
// derives the field layout; afterwards records are addressed by number through headerLength_ and
// the record length. count_ is this handle's view of the record count. In a shared table each
// append writes record and count at once, while an exclusive table gathers appended records in
// memory and owes the header its count. Reads and writes of records therefore flush gathered
// records first, and touchHeader, sync, pack and the destructor settle the owed count.
constexpr unsigned char kTerminator = 0x0D;
constexpr unsigned char kEndOfFile = 0x1A;
constexpr unsigned char kCodePage1252 = 0x03;

uint32_t le32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void putLe32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void putLe16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Writes three bytes: years since 1900, month and day. 2024 becomes 124; the clamp keeps years
// outside 1900 to 2155 from wrapping in the one byte.
void putToday(unsigned char* p) {
  Date d = Date::today();
  p[0] = static_cast<unsigned char>(std::clamp(d.year() - 1900, 0, 255));
  p[1] = static_cast<unsigned char>(d.month());
  p[2] = static_cast<unsigned char>(d.day());
}

// strchr also finds the terminating zero of the list, so a zero type byte has to be excluded
// separately.
bool knownType(char t) { return std::strchr("CNDLMFIBYTVGPQW0@+", t) != nullptr && t != '\0'; }

Status damaged(const std::string& path, const std::string& what) {
  return Status::error("Die Tabelle " + path + " ist beschädigt: " + what + ".", 0, kSubCorrupt);
}

// Ten characters at most, so that the 11-byte name area of a field description always keeps a
// closing zero.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  if (!((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

// The memo extension follows the case of the table's: .DBF gives .FPT, while .dbf, .Dbf or no
// extension give .fpt.
std::string memoPathFor(const std::string& tablePath) {
  std::string ext = fileExtension(tablePath);
  bool upper = !ext.empty() && std::all_of(ext.begin() + 1, ext.end(), [](char c) { return !(c >= 'a' && c <= 'z'); });
  return resolvePath(withExtension(tablePath, upper ? ".FPT" : ".fpt"));
}

// The sub-code hangs on the text itself: exactly "gelesen" reports a read failure, every other
// word a write failure.
Status DbfFile::ioError(const char* what) const {
  return Status::error(std::string("Die Tabelle ") + path_ + " kann nicht " + what + " werden.", file_.lastOsCode(),
                       std::strcmp(what, "gelesen") == 0 ? kSubRead : kSubWrite);
}

// out is set only after every step has succeeded; on a failure the caller's pointer stays as it
// was.
Status DbfFile::open(const std::string& path, bool shared, bool readOnly, std::unique_ptr<DbfFile>& out) {
  auto dbf = std::make_unique<DbfFile>();
  dbf->path_ = path;
  dbf->shared_ = shared;
  dbf->readOnly_ = readOnly;
  int os = 0;
  // An exclusive opener needs a writable handle for the exclusive open marker, even when it only reads.
  bool wantWrite = !readOnly || !shared;
  if (!TableFile::open(path, wantWrite ? TableFile::Mode::ReadWrite : TableFile::Mode::Read, dbf->file_, &os)) {
    // A reader who asked for exclusive use but may not write the file falls back to a read handle.
    // Its marker is then a shared one, as the choice below depends on writable().
    if (!(readOnly && wantWrite && os == kOsAccessDenied) ||
        !TableFile::open(path, TableFile::Mode::Read, dbf->file_, &os))
      return Status::error("Die Tabelle " + path + " kann nicht geöffnet werden.", os, kSubOpen);
  }
  TableFile::LockKind marker =
      shared || !dbf->file_.writable() ? TableFile::LockKind::Shared : TableFile::LockKind::Exclusive;
  // the open marker for this engine's workstations, the whole-file lock for other engines'
  if (!dbf->file_.tryLock(lockscheme::kOpenMarkerOffset, 1, marker) || !dbf->file_.tryWholeFileLock(marker))
    return Status::error("Die Tabelle " + path + " wird von einem anderen Programm benutzt.", kOsSharingViolation,
                         kSubOpen);
  Status s = dbf->readHeader();
  if (!s) return s;
  if (dbf->layout_.hasMemo()) {
    std::string memoPath = memoPathFor(path);
    if (!exactFileExists(memoPath))
      return Status::error("Die Memodatei " + memoPath + " der Tabelle " + path + " fehlt.", kOsFileNotFound,
                           kSubMemoMissing);
    // The memo file follows the access the table really got, not only the one asked for.
    s = FptFile::open(memoPath, readOnly || !dbf->file_.writable(), dbf->memo_);
    if (!s) return s;
    dbf->memo_->setShared(shared);
  }
  out = std::move(dbf);
  return Status::ok();
}

// Checks the header against itself and the file size, and sets layout_, headerLength_ and count_
// only at the end, so a failed check leaves them unchanged.
Status DbfFile::readHeader() {
  int64_t size = file_.size();
  if (size < 0) return ioError("gelesen");
  unsigned char head[32];
  if (size < 32 || !file_.readExact(0, head, 32)) return damaged(path_, "Dateikopf zu kurz");
  uint32_t count = le32(head + 4);
  uint16_t headerLength = le16(head + 8);
  uint16_t recordLength = le16(head + 10);
  // The smallest header is 65 bytes: the 32-byte head, one field description of 32 bytes and the
  // terminator.
  if (headerLength < 32 + 32 + 1 || headerLength > size) return damaged(path_, "falsche Kopflänge");
  if (recordLength < 2) return damaged(path_, "falsche Satzlänge");

  std::vector<unsigned char> area(headerLength - 32u);
  if (!file_.readExact(32, area.data(), area.size())) return ioError("gelesen");
  std::vector<DbfField> fields;
  DbfField nullFlags;
  bool haveNullFlags = false;
  // Byte 0 of a record is the deletion mark, so the first field starts at offset 1. Offsets are
  // summed from the lengths; the ones stored in the field descriptions are not used.
  uint32_t offset = 1;
  size_t pos = 0;
  bool terminated = false;
  std::set<std::string> names;
  while (pos < area.size()) {
    // The terminator is looked for only where a description would start, so the same byte value
    // inside a description does not end the list.
    if (area[pos] == kTerminator) {
      terminated = true;
      break;
    }
    if (pos + 32 > area.size()) break;
    const unsigned char* d = area.data() + pos;
    DbfField f;
    // A name may fill all 11 bytes without a closing zero, hence the bound.
    size_t nameLen = 0;
    while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
    f.name.assign(reinterpret_cast<const char*>(d), nameLen);
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    f.type = static_cast<char>(d[11] >= 'a' && d[11] <= 'z' ? d[11] - 32 : d[11]);
    f.length = d[16];
    f.decimals = d[17];
    f.flags = d[18];
    if (f.type == 'C') {  // long character fields keep the high byte of the length in the decimals byte
      // A length of 300 is stored as 0x2C in the length byte and 0x01 in the decimals byte.
      f.length = static_cast<uint16_t>(d[16] | (d[17] << 8));
      f.decimals = 0;
    }
    bool nameOk = !f.name.empty() &&
                  std::all_of(f.name.begin(), f.name.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
    if (!nameOk || !knownType(f.type) || f.length == 0)
      return damaged(path_, "ungültige Feldbeschreibung Nr. " + std::to_string(fields.size() + 1));
    f.offset = offset;
    offset += f.length;
    if (offset > recordLength) return damaged(path_, "Felder länger als der Datensatz");
    // The offset has already moved past a system column, so the fields after it stay in the right
    // place although the column itself is not listed.
    if (f.flags & 0x01) {  // system column (_NullFlags): not a field of the program
      if (f.type == '0') {
        nullFlags = f;
        haveNullFlags = true;
      }
    } else {
      if (!names.insert(foldName(f.name)).second) return damaged(path_, "Feldname doppelt: " + f.name);
      fields.push_back(std::move(f));
    }
    pos += 32;
  }
  if (!terminated) return damaged(path_, "falsche Kopflänge");
  if (fields.empty()) return damaged(path_, "keine Felder");
  // Calculated in 64 bits, since count times record length can exceed 32 bits. Bytes beyond the
  // last record, such as the end-of-file mark, are allowed.
  if (uint64_t{headerLength} + uint64_t{count} * recordLength > static_cast<uint64_t>(size)) {
    // Another workstation may have appended between taking the size and reading the count (it writes
    // the record before the count), so the size is taken again before the file counts as cut off.
    size = file_.size();
    if (size < 0) return ioError("gelesen");
    if (uint64_t{headerLength} + uint64_t{count} * recordLength > static_cast<uint64_t>(size))
      return damaged(path_, "Datei abgeschnitten");
  }
  layout_.assign(std::move(fields), recordLength, haveNullFlags ? &nullFlags : nullptr);
  headerLength_ = headerLength;
  count_ = count;
  return Status::ok();
}

// A failure to write the owed count goes unreported here; a caller who needs to know it calls sync
// or touchHeader before.
DbfFile::~DbfFile() { settleCount(); }

// Brings count_ up to date with the appends of other workstations. A smaller count is taken as it
// stands, for instance after the table was emptied.
Status DbfFile::refreshRecordCount() {
  if (!shared_) return Status::ok();  // nobody else writes the table
  unsigned char b[4];
  if (!file_.readExact(4, b, 4)) return ioError("gelesen");
  uint32_t count = le32(b);
  if (count > count_) {
    // Trust only records that are on disk (a foreign writer may raise the count first).
    int64_t size = file_.size();
    if (size < 0) return ioError("gelesen");
    // The division drops the end-of-file mark and any partial record: with header 97, record
    // length 20 and size 298, 201 / 20 gives 10 records, even if the header already says 11.
    uint64_t onDisk = (static_cast<uint64_t>(size) - headerLength_) / layout_.recordLength();
    count = static_cast<uint32_t>(std::min<uint64_t>(count, onDisk));
  }
  count_ = count;
  return Status::ok();
}

Status DbfFile::readRecord(uint32_t recno, char* image) const { return readRecords(recno, 1, image); }

// images must have room for count * recordLength() bytes. Gathered records are flushed first
// because they are already counted but not yet in the file.
Status DbfFile::readRecords(uint32_t first, uint32_t count, char* images) const {
  if (Status s = flushAppends(); !s) return s;
  if (first == 0 || uint64_t{first} + count - 1 > count_)
    return Status::error("Datensatz " + std::to_string(first) + " gibt es in " + path_ + " nicht.", 0, kSubRead);
  // Record numbers start at 1: with header 97 and record length 20, record 3 lies at 97 + 2 * 20 =
  // 137.
  uint64_t offset = headerLength_ + uint64_t{first - 1} * layout_.recordLength();
  if (!file_.readExact(offset, images, size_t{count} * layout_.recordLength())) return ioError("gelesen");
  return Status::ok();
}

// Replaces an existing record only; new ones go through appendRecord. The header date is not
// written here: changed_ makes a later touchHeader do it.
Status DbfFile::writeRecord(uint32_t recno, const char* image) {
  if (readOnly_) return Status::error("Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.", kOsAccessDenied, kSubReadOnly);
  if (recno == 0 || recno > count_)
    return Status::error("Datensatz " + std::to_string(recno) + " gibt es in " + path_ + " nicht.", 0, kSubWrite);
  if (Status s = flushAppends(); !s) return s;
  uint64_t offset = headerLength_ + uint64_t{recno - 1} * layout_.recordLength();
  if (!file_.writeAll(offset, image, layout_.recordLength())) return ioError("geschrieben");
  changed_ = true;
  return Status::ok();
}

// Writes date and count in one go, as they lie side by side in bytes 1 to 7. count_ is left alone,
// so the callers have to keep it in step.
Status DbfFile::writeCount(uint32_t count) {
  if (Status s = flushAppends(); !s) return s;  // the count never names a record that is not on disk
  unsigned char b[7];
  putToday(b);
  putLe32(b + 3, count);
  if (!file_.writeAll(1, b, sizeof b)) return ioError("geschrieben");
  changed_ = true;
  return Status::ok();
}

// The new record goes behind record count_. In a shared table the caller must therefore have a
// current count_ and keep other writers from appending meanwhile, or their record would be
// overwritten; neither is ensured here.
Status DbfFile::appendRecord(const char* image, uint32_t* recno) {
  if (readOnly_) return Status::error("Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.", kOsAccessDenied, kSubReadOnly);
  if (count_ >= lockscheme::kMaxRecords) return Status::error("Die Tabelle " + path_ + " ist voll.", 0, kSubWrite);
  const uint16_t len = layout_.recordLength();
  if (!shared_) {
    // nobody else reads an exclusive table: the records go out in large writes, the count follows
    // once for the whole run of appends
    if (gathered_.empty()) gathered_.reserve(DbfFile::kGatherBytes + len);
    // Taken before count_ is raised, so it is the number of the first record in the buffer. The
    // space reserved above just suffices: at most kGatherBytes - 1 bytes before the last append,
    // one record, and the end-of-file mark.
    if (gathered_.empty()) gatheredFirst_ = count_ + 1;
    gathered_.insert(gathered_.end(), image, image + len);
    changed_ = true;
    countOwed_ = true;
    *recno = ++count_;
    // If this flush fails, the number just handed out in recno is void again, because
    // writeGathered takes count_ back.
    return gathered_.size() >= DbfFile::kGatherBytes ? flushAppends() : Status::ok();
  }
  // Record and end-of-file mark go out in one write, whose start overwrites the old mark.
  std::vector<char> buf(len + 1u);
  std::memcpy(buf.data(), image, len);
  buf[len] = static_cast<char>(kEndOfFile);
  uint64_t offset = headerLength_ + uint64_t{count_} * len;
  if (!file_.writeAll(offset, buf.data(), buf.size())) return ioError("geschrieben");
  changed_ = true;
  // The count follows the record, so a reader never finds a count that includes a record still to
  // be written. If it fails, count_ stays and the next append uses the same place.
  Status s = writeCount(count_ + 1);
  if (!s) return s;
  *recno = ++count_;
  return Status::ok();
}

// Writes all gathered records with one end-of-file mark behind them. The buffer is emptied even on
// failure, so the same records are not tried again.
Status DbfFile::writeGathered() const {
  gathered_.push_back(static_cast<char>(kEndOfFile));
  const uint64_t offset = headerLength_ + uint64_t{gatheredFirst_ - 1} * layout_.recordLength();
  // the handle is the table's own; const readers (a read of a record) flush what this handle gathered
  const bool written = const_cast<TableFile&>(file_).writeAll(offset, gathered_.data(), gathered_.size());
  gathered_.clear();
  if (written) return Status::ok();
  // Takes back the records that were lost: with gatheredFirst_ 101 and 50 records gathered, count_
  // falls from 150 to 100. countOwed_ stays set, so the header later gets the lowered count.
  const_cast<DbfFile*>(this)->count_ = gatheredFirst_ - 1;
  return ioError("geschrieben");
}

// On failure countOwed_ remains set and the next call tries again.
Status DbfFile::settleCount() {
  if (!countOwed_) return Status::ok();
  Status s = writeCount(count_);
  if (s) countOwed_ = false;
  return s;
}

// Brings the date of the last change up to date, but only if this handle has changed something.
Status DbfFile::touchHeader() {
  if (readOnly_ || !changed_) return Status::ok();
  if (countOwed_) return settleCount();  // the date goes with the count
  unsigned char b[3];
  putToday(b);
  if (!file_.writeAll(1, b, 3)) return ioError("geschrieben");
  return Status::ok();
}

// The count is settled before the sync, since settling may itself still write gathered records.
Status DbfFile::sync() {
  if (readOnly_) return Status::ok();
  if (Status s = settleCount(); !s) return s;
  if (!file_.sync()) return ioError("geschrieben");
  if (memo_ && !memo_->file().sync()) return ioError("geschrieben");
  return Status::ok();
}

Status DbfFile::zap() {
  if (readOnly_) return Status::error("Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.", kOsAccessDenied, kSubReadOnly);
  // Must come before writeCount, which would otherwise flush the gathered records into the table
  // being emptied.
  countOwed_ = false;
  gathered_.clear();
  Status s = writeCount(0);  // the count first: a crash then leaves an empty table with spare bytes
  if (!s) return s;
  count_ = 0;
  unsigned char eof = kEndOfFile;
  if (!file_.truncate(headerLength_) || !file_.writeAll(headerLength_, &eof, 1)) return ioError("geschrieben");
  if (memo_) return memo_->zap();
  return Status::ok();
}

// Copies the records not marked as deleted into a work file that then takes the table's place.
// Records move up: when record 2 of 3 is deleted, record 3 becomes record 2, so whatever refers to
// record numbers no longer fits afterwards. The memo file is not touched.
Status DbfFile::pack() {
  if (readOnly_) return Status::error("Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.", kOsAccessDenied, kSubReadOnly);
  Status settled = settleCount();  // a failed pack leaves the table with every record counted
  if (!settled) return settled;
  std::string tempPath = path_ + ".pack~";
  removeFile(tempPath);
  TableFile temp;
  int os = 0;
  if (!TableFile::createNew(tempPath, temp, &os))
    return Status::error("Die Arbeitsdatei " + tempPath + " kann nicht angelegt werden.", os, kSubCreate);
  temp.tryLock(lockscheme::kOpenMarkerOffset, 1, TableFile::LockKind::Exclusive);
  temp.tryWholeFileLock(TableFile::LockKind::Exclusive);
  // The status is built before the work file is closed and removed, so that it carries the system
  // code of the step that failed.
  auto fail = [&](const char* what) {
    Status s = Status::error(std::string("Die Tabelle ") + path_ + " kann nicht gepackt werden (" + what + ").",
                             temp.lastOsCode() ? temp.lastOsCode() : file_.lastOsCode(), kSubWrite);
    temp.close();
    removeFile(tempPath);
    return s;
  };
  // The header is copied byte for byte, field descriptions and flags included; only date and count
  // are replaced at the end.
  std::vector<char> header(headerLength_);
  if (!file_.readExact(0, header.data(), header.size())) return fail("Kopf lesen");
  if (!temp.writeAll(0, header.data(), header.size())) return fail("Kopf schreiben");

  const uint16_t len = layout_.recordLength();
  // Works in blocks of about 1 MB: with record length 200 that is 5242 records a block.
  const uint32_t chunk = std::max<uint32_t>(1, (1u << 20) / len);
  std::vector<char> in(size_t{chunk} * len), out;
  out.reserve(in.size());
  uint64_t writePos = headerLength_;
  uint32_t kept = 0;
  for (uint32_t first = 1; first <= count_; first += chunk) {
    uint32_t n = std::min(chunk, count_ - first + 1);
    if (!readRecords(first, n, in.data()).isOk()) return fail("Datensätze lesen");
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
      const char* rec = in.data() + size_t{i} * len;
      if (rec[0] == '*') continue;
      out.insert(out.end(), rec, rec + len);
      ++kept;
    }
    if (!out.empty() && !temp.writeAll(writePos, out.data(), out.size())) return fail("Datensätze schreiben");
    writePos += out.size();
  }
  // One buffer serves twice: first its first byte as end-of-file mark, then all seven bytes as
  // date and count.
  unsigned char tail[7];
  tail[0] = kEndOfFile;
  if (!temp.writeAll(writePos, tail, 1)) return fail("Dateiende schreiben");
  putToday(tail);
  putLe32(tail + 3, kept);
  // Synced before the rename, so the table's name does not pass to a file whose contents are still
  // waiting to be written.
  if (!temp.writeAll(1, tail, 7) || !temp.sync()) return fail("Kopf schreiben");

#ifdef _WIN32
  // Windows does not replace an open file: close ours, move, and take the table again at once.
  file_.close();
  temp.close();
  if (!replaceFile(tempPath, path_)) return fail("umbenennen");
  if (!TableFile::open(path_, TableFile::Mode::ReadWrite, file_, &os) ||
      !file_.tryLock(lockscheme::kOpenMarkerOffset, 1, TableFile::LockKind::Exclusive) ||
      !file_.tryWholeFileLock(TableFile::LockKind::Exclusive))
    return Status::error("Die Tabelle " + path_ + " kann nach dem Packen nicht wieder geöffnet werden.", os, kSubOpen);
#else
  // The new file carries our exclusive open marker already, so no other process gets in between.
  if (!replaceFile(tempPath, path_)) return fail("umbenennen");
  file_ = std::move(temp);
#endif
  // layout_ and headerLength_ remain valid because the header was copied unchanged; only the count
  // differs.
  count_ = kept;
  return Status::ok();
}

// Sets or clears bit 0 of header byte 28 and keeps the other bits. Without write access it does
// nothing and still reports success.
Status DbfFile::setProductionFlag(bool present) {
  if (readOnly_ || !file_.writable()) return Status::ok();
  unsigned char flags = 0;
  if (!file_.readExact(28, &flags, 1)) return ioError("gelesen");
  const unsigned char wanted = present ? (flags | 0x01) : (flags & ~0x01);
  if (wanted == flags) return Status::ok();
  return file_.writeAll(28, &wanted, 1) ? Status::ok() : ioError("geschrieben");
}

// Tries once and returns at once, whereas lockRecordBriefly keeps trying for up to kBriefWaitMs.
// Both lock the same single byte, which unlockRecord releases.
bool DbfFile::tryLockRecord(uint32_t recno) {
  return file_.tryLock(lockscheme::recordOffset(recno), 1, TableFile::LockKind::Exclusive);
}
bool DbfFile::lockRecordBriefly(uint32_t recno) {
  return file_.lockBriefly(lockscheme::recordOffset(recno), 1, TableFile::LockKind::Exclusive, lockscheme::kBriefWaitMs);
}
void DbfFile::unlockRecord(uint32_t recno) { file_.unlock(lockscheme::recordOffset(recno), 1); }
// Locks one range of its own, which unlockFile must name with the same offset and length.
bool DbfFile::tryLockFile() {
  return file_.tryLock(lockscheme::kFileLockOffset, lockscheme::kFileLockLength, TableFile::LockKind::Exclusive);
}
void DbfFile::unlockFile() { file_.unlock(lockscheme::kFileLockOffset, lockscheme::kFileLockLength); }
bool DbfFile::lockHeaderBriefly() {
  return file_.lockBriefly(lockscheme::kHeaderOffset, 1, TableFile::LockKind::Exclusive, lockscheme::kBriefWaitMs);
}
void DbfFile::unlockHeader() { file_.unlock(lockscheme::kHeaderOffset, 1); }

Status DbfFile::create(const std::string& path, const DbStruct& rows) {
  // The upper limit also keeps the header length within its 16 bits: 2000 fields make 32 + 64000 +
  // 1 = 64033 bytes.
  if (rows.empty() || rows.size() > 2000)
    return Status::error("Die Tabelle " + path + " braucht mindestens ein Feld.", 0, kSubCreate);
  // Filled with zeros, which also closes the field names and covers the bytes not set below.
  std::vector<unsigned char> header(32 + 32 * rows.size() + 1, 0);
  uint32_t recordLength = 1;
  bool memo = false;
  std::set<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    const FieldStruct& r = rows[i];
    std::string name = foldName(r.name);
    char type = static_cast<char>(r.type >= 'a' && r.type <= 'z' ? r.type - 32 : r.type);
    int len = r.length, dec = r.decimals;
    auto bad = [&](const std::string& why) {
      return Status::error("Feld " + r.name + " der Tabelle " + path + ": " + why + ".", 0, kSubCreate);
    };
    if (!validName(name)) return bad("ungültiger Feldname");
    if (!names.insert(name).second) return bad("Feldname doppelt");
    switch (type) {
      case 'C':
        // A single field of 65535 passes here but fails the record check below, since the deletion
        // mark takes one byte more; 65534 is the real maximum.
        if (len < 1 || len > 65535) return bad("ungültige Länge");
        dec = 0;
        break;
      case 'N':
      case 'F':
        // Decimals need room for the point and one digit before it: length 4 with 2 decimals is
        // accepted, length 3 is not.
        if (len < 1 || len > 20 || dec < 0 || dec > 15 || (dec > 0 && len < dec + 2)) return bad("ungültige Länge");
        break;
      // From here on the type fixes the length and whatever the caller gave is ignored; only B
      // keeps the caller's decimals.
      case 'D': len = 8; dec = 0; break;
      case 'L': len = 1; dec = 0; break;
      case 'M': len = 10; dec = 0; memo = true; break;
      case 'I': len = 4; dec = 0; break;
      case 'B': len = 8; break;
      case 'Y': len = 8; dec = 4; break;
      case 'T': len = 8; dec = 0; break;
      default: return bad("unbekannter Feldtyp");
    }
    unsigned char* d = header.data() + 32 + 32 * i;
    std::memcpy(d, name.data(), name.size());
    d[11] = static_cast<unsigned char>(type);
    putLe32(d + 12, recordLength);
    d[16] = static_cast<unsigned char>(len & 0xFF);
    d[17] = static_cast<unsigned char>(type == 'C' ? (len >> 8) : dec);
    recordLength += static_cast<uint32_t>(len);
    // Checked after each field, so the sum stays small and the later cast to 16 bits loses
    // nothing.
    if (recordLength > 65535) return bad("Datensatz länger als 65535 Zeichen");
  }
  header[0] = memo ? 0xF5 : 0x03;
  putToday(header.data() + 1);
  putLe32(header.data() + 4, 0);
  // Taken before the end-of-file mark is added, because the header length ends with the
  // terminator: two fields give 32 + 64 + 1 = 97, and the file starts out with 98 bytes.
  putLe16(header.data() + 8, static_cast<uint16_t>(header.size()));
  putLe16(header.data() + 10, static_cast<uint16_t>(recordLength));
  header[28] = 0;
  header[29] = kCodePage1252;
  header.back() = kTerminator;
  header.push_back(kEndOfFile);

  // An existing file is replaced only when nobody has it open: its exclusive open marker is taken first.
  TableFile file;
  int os = 0;
  if (!TableFile::openOrCreate(path, file, &os))
    return Status::error("Die Tabelle " + path + " kann nicht angelegt werden.", os, kSubCreate);
  if (!file.tryLock(lockscheme::kOpenMarkerOffset, 1, TableFile::LockKind::Exclusive) ||
      !file.tryWholeFileLock(TableFile::LockKind::Exclusive))
    return Status::error("Die Tabelle " + path + " wird von einem anderen Programm benutzt.", kOsSharingViolation,
                         kSubCreate);
  // The memo file is locked and set up before the table is emptied, so a failure here returns with
  // the table's contents untouched.
  if (memo) {
    TableFile memoFile;
    std::string memoPath = memoPathFor(path);
    if (!TableFile::openOrCreate(memoPath, memoFile, &os))
      return Status::error("Die Memodatei " + memoPath + " kann nicht angelegt werden.", os, kSubCreate);
    if (!memoFile.tryLock(lockscheme::kOpenMarkerOffset, 1, TableFile::LockKind::Exclusive))
      return Status::error("Die Memodatei " + memoPath + " wird von einem anderen Programm benutzt.",
                           kOsSharingViolation, kSubCreate);
    Status s = FptFile::initialise(memoFile);
    if (!s) return s;
  }
  // Only now is the old content dropped, with both exclusive locks on the table held.
  if (!file.truncate(0) || !file.writeAll(0, header.data(), header.size()))
    return Status::error("Die Tabelle " + path + " kann nicht geschrieben werden.", file.lastOsCode(), kSubCreate);
  return Status::ok();
}

}  // namespace mv::platform
