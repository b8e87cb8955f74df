// Memo file reads and writes; see fpt_file.h for the layout and the rules of space reuse.
#include "platform/table/fpt_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/table/failure.h"
#include "platform/table/lock_scheme.h"

namespace mv::platform {
namespace {

uint32_t readBe32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void writeBe32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

uint64_t readBe64(const unsigned char* p) { return (uint64_t{readBe32(p)} << 32) | readBe32(p + 4); }
void writeBe64(unsigned char* p, uint64_t v) {
  writeBe32(p, static_cast<uint32_t>(v >> 32));
  writeBe32(p + 4, static_cast<uint32_t>(v));
}

// The check behind a memo's bytes: a mark and a hash (FNV-1a, 64 bits) of the length field and the bytes.
constexpr uint32_t kCheckLen = 12;
constexpr unsigned char kCheckMark[4] = {'M', 'V', 'c', 'k'};
// The first read of a memo: most texts, with header and check, fit.
constexpr uint64_t kFirstRead = 4096;
// How long reads of a text whose check does not fit must agree before the text counts as what the
// file holds (far longer than a rewrite, even of a workstation the system holds up meanwhile).
constexpr int kSettleMs = 500;

uint64_t memoHash(const unsigned char* lengthAndBytes, uint32_t length) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint64_t i = 0; i < 4 + uint64_t{length}; ++i) h = (h ^ lengthAndBytes[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace

Status FptFile::open(const std::string& path, bool readOnly, std::unique_ptr<FptFile>& out) {
  auto memo = std::make_unique<FptFile>();
  int os = 0;
  if (!TableFile::open(path, readOnly ? TableFile::Mode::Read : TableFile::Mode::ReadWrite, memo->file_, &os))
    return Status::error("Die Memodatei " + path + " kann nicht geöffnet werden.", os, kSubMemoMissing);
  memo->path_ = path;
  unsigned char header[8];
  if (!memo->file_.readExact(0, header, sizeof header)) return memo->corrupt("Kopf fehlt");
  uint32_t bs = (uint32_t{header[6]} << 8) | header[7];
  if (bs == 0) return memo->corrupt("Blockgröße 0");
  memo->blockSize_ = bs;
  out = std::move(memo);
  return Status::ok();
}

Status FptFile::initialise(TableFile& file, uint32_t blockSize) {
  std::vector<unsigned char> header(kHeaderSize, 0);
  writeBe32(header.data(), (kHeaderSize + blockSize - 1) / blockSize);
  header[6] = static_cast<unsigned char>(blockSize >> 8);
  header[7] = static_cast<unsigned char>(blockSize);
  if (!file.truncate(0) || !file.writeAll(0, header.data(), header.size()))
    return Status::error("Die Memodatei kann nicht geschrieben werden.", file.lastOsCode(), kSubWrite);
  return Status::ok();
}

Status FptFile::corrupt(const std::string& what) const {
  return Status::error("Die Memodatei " + path_ + " ist beschädigt (" + what + ").", 0, kSubCorrupt);
}

Status FptFile::ioError(const std::string& what) const {
  return Status::error("Die Memodatei " + path_ + " kann nicht " + what + " werden.", file_.lastOsCode(),
                       what == "gelesen" ? kSubRead : kSubWrite);
}

uint64_t FptFile::spanBytes(uint64_t length) const {
  uint64_t total = 8 + length;
  return (total + blockSize_ - 1) / blockSize_ * blockSize_;
}

uint64_t FptFile::ownSpanBytes(uint64_t length) const { return spanBytes(length + kCheckLen); }

Status FptFile::read(uint32_t block, std::string& bytes) const {
  bytes.clear();
  if (block == 0) return Status::ok();
  int64_t size = file_.size();
  if (size < 0) return ioError("gelesen");
  uint64_t offset = uint64_t{block} * blockSize_;
  if (block < firstDataBlock() || offset + 8 > static_cast<uint64_t>(size)) return corrupt("Block außerhalb der Datei");
  const uint64_t available = static_cast<uint64_t>(size) - offset;
  // Block header, bytes and check in one read; a memo longer than the first read is read again whole,
  // header included, so that length and bytes always come from one read.
  std::vector<unsigned char> buf, previous;
  uint64_t want = std::min<uint64_t>(available, std::max<uint64_t>(kFirstRead, blockSize_));
  std::chrono::steady_clock::time_point stableSince{};
  for (int attempt = 0;; ++attempt) {
    buf.resize(want);
    if (!file_.readExact(offset, buf.data(), buf.size())) return ioError("gelesen");
    const uint32_t length = readBe32(buf.data() + 4);
    if (8 + uint64_t{length} > available) return corrupt("Länge über das Dateiende");
    const uint64_t whole = std::min<uint64_t>(available, 8 + uint64_t{length} + kCheckLen);
    if (whole > buf.size()) {
      want = whole;  // longer than read: once more, whole
      continue;
    }
    const unsigned char* check = buf.data() + 8 + length;
    const bool hasCheck = 8 + uint64_t{length} + kCheckLen <= buf.size() && std::memcmp(check, kCheckMark, 4) == 0;
    if (!(hasCheck && readBe64(check + 4) == memoHash(buf.data() + 4, length))) {
      // Without a check (another writer, an older file): whole when two reads in a row agree. A check
      // that does not fit is a rewrite in progress, unless the reads agree for longer than any rewrite
      // takes (a text of the same length written over ours by another program, a write cut off by a
      // crash): then the text is what the file holds.
      buf.resize(8 + length);
      const auto now = std::chrono::steady_clock::now();
      bool settled = false;
      if (buf == previous) {
        if (stableSince == std::chrono::steady_clock::time_point{}) stableSince = now;
        settled = !hasCheck || now - stableSince >= std::chrono::milliseconds(kSettleMs);
      } else {
        stableSince = {};
      }
      if (!settled) {
        if (attempt > 100000) return corrupt("Memo wird ständig umgeschrieben");
        if (attempt > 2) std::this_thread::sleep_for(std::chrono::microseconds(attempt > 20 ? 2000 : 100));
        previous.swap(buf);
        want = std::min<uint64_t>(available, std::max<uint64_t>(want, 8 + uint64_t{length} + kCheckLen));
        continue;
      }
    }
    bytes.assign(reinterpret_cast<const char*>(buf.data()) + 8, length);
    return Status::ok();
  }
}

uint32_t FptFile::inPlace(uint32_t oldBlock, uint64_t length) const {
  if (oldBlock == 0 || oldBlock < firstDataBlock()) return 0;
  unsigned char head[8];
  int64_t size = file_.size();
  uint64_t offset = uint64_t{oldBlock} * blockSize_;
  if (size < 0 || offset + 8 > static_cast<uint64_t>(size) || !file_.readExact(offset, head, 8)) return 0;
  const uint32_t oldLength = readBe32(head + 4);
  if (offset + 8 + oldLength > static_cast<uint64_t>(size)) return 0;
  // The blocks the old text surely occupies: with its check behind it, as this engine gave them out;
  // without, as any writer would.
  unsigned char mark[4];
  const bool checked = offset + 8 + oldLength + kCheckLen <= static_cast<uint64_t>(size) &&
                       file_.readExact(offset + 8 + oldLength, mark, 4) && std::memcmp(mark, kCheckMark, 4) == 0;
  const uint64_t oldSpan = checked ? ownSpanBytes(oldLength) : spanBytes(oldLength);
  return ownSpanBytes(length) <= oldSpan ? oldBlock : 0;
}

Status FptFile::reserve(std::vector<Write>& writes) {
  cancel();
  uint64_t newBlocks = 0;
  for (Write& w : writes) {
    w.block = 0;
    if (w.bytes.empty()) continue;
    if (w.bytes.size() > 0x7FFFFFF0u) return corrupt("Memo zu lang");
    w.block = inPlace(w.oldBlock, w.bytes.size());
    if (w.block == 0) newBlocks += ownSpanBytes(w.bytes.size()) / blockSize_;
  }
  if (newBlocks == 0) return Status::ok();
  // New space at the end: under the memo file's space lock, so two processes never take the same blocks.
  if (!file_.lockBriefly(lockscheme::kMemoSpaceOffset, 1, TableFile::LockKind::Exclusive, lockscheme::kBriefWaitMs))
    return Status::error("Die Memodatei " + path_ + " ist von einer anderen Arbeitsstation gesperrt.", kOsLockViolation,
                         kSubLockFailed);
  spaceLocked_ = true;
  auto refuse = [this](Status s) {
    cancel();
    return s;
  };
  unsigned char header[4];
  if (!file_.readExact(0, header, 4)) return refuse(ioError("gelesen"));
  uint32_t next = readBe32(header);
  int64_t size = file_.size();
  if (size < 0) return refuse(ioError("gelesen"));
  // A next-free pointer behind the real end (a foreign writer's crash) is moved to the end of the file;
  // one beyond it is damage: following it would grow the file by whatever the pointer says.
  uint64_t endBlock = (static_cast<uint64_t>(size) + blockSize_ - 1) / blockSize_;
  if (next > std::max<uint64_t>(endBlock, firstDataBlock()))
    return refuse(corrupt("der nächste freie Block liegt hinter dem Dateiende"));
  if (next < firstDataBlock() || next < endBlock)
    next = static_cast<uint32_t>(std::max<uint64_t>(endBlock, firstDataBlock()));
  if (uint64_t{next} + newBlocks > 0xFFFFFFFFu) return refuse(corrupt("Memodatei voll"));
  for (Write& w : writes) {
    if (w.bytes.empty() || w.block != 0) continue;
    w.block = next;
    next += static_cast<uint32_t>(ownSpanBytes(w.bytes.size()) / blockSize_);
  }
  reservedNext_ = next;
  return Status::ok();
}

Status FptFile::commit(const std::vector<Write>& writes) {
  struct Unlock {
    FptFile& f;
    ~Unlock() { f.cancel(); }
  } unlock{*this};
  std::vector<unsigned char> buf;
  for (const Write& w : writes) {
    if (w.block == 0) continue;
    const uint32_t length = static_cast<uint32_t>(w.bytes.size());
    // in place: header, bytes and check only; new space: the blocks whole
    buf.assign(w.block == w.oldBlock ? 8 + length + kCheckLen : ownSpanBytes(length), 0);
    writeBe32(buf.data(), 1);
    writeBe32(buf.data() + 4, length);
    std::memcpy(buf.data() + 8, w.bytes.data(), length);
    std::memcpy(buf.data() + 8 + length, kCheckMark, 4);
    writeBe64(buf.data() + 12 + length, memoHash(buf.data() + 4, length));
    if (!file_.writeAll(uint64_t{w.block} * blockSize_, buf.data(), buf.size())) return ioError("geschrieben");
  }
  if (!spaceLocked_) return Status::ok();
  unsigned char header[4];
  writeBe32(header, reservedNext_);
  if (!file_.writeAll(0, header, 4)) return ioError("geschrieben");
  return Status::ok();
}

void FptFile::cancel() {
  if (spaceLocked_) file_.unlock(lockscheme::kMemoSpaceOffset, 1);
  spaceLocked_ = false;
}

Status FptFile::write(uint32_t oldBlock, std::string_view bytes, uint32_t* newBlock) {
  *newBlock = 0;
  std::vector<Write> writes(1);
  writes[0].oldBlock = oldBlock;
  writes[0].bytes.assign(bytes);
  Status s = reserve(writes);
  if (s) s = commit(writes);
  if (s) *newBlock = writes[0].block;
  return s;
}

Status FptFile::zap() {
  Status s = initialise(file_, blockSize_);
  return s.isOk() ? s : ioError("geschrieben");
}

}  // namespace mv::platform
