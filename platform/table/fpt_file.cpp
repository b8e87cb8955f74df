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
// The block header's type of a text, and the type an in-place rewrite of a different length gives the
// text while its bytes change: "MVw" and the text's 1. A read that meets a type ending in 1 with any of
// the three bytes before it set (the whole mark or part of it) is a rewrite under way.
constexpr uint32_t kTypeText = 1;
constexpr uint32_t kTypeRewriting = 0x4D567701u;
bool rewriting(uint32_t type) { return type != kTypeText && (type & 0xFFu) == kTypeText; }
// The first read of a memo: most texts, with header and check, fit.
constexpr uint64_t kFirstRead = 4096;
// How long reads of a text that is marked as being rewritten, or whose check is wrong, must agree
// before the text counts as what the file holds (far longer than a rewrite, even of a workstation the
// system holds up meanwhile): a rewrite cut off by a crash, a text of the same length another program
// wrote over ours.
constexpr int kSettleMs = 500;
// How often a block or length beyond the file's end is read again in shared use before it counts as
// damage (the file may have grown meanwhile, a block header may have been met while it was written).
constexpr int kBeyondEndReads = 20;

uint64_t memoHash(const unsigned char* lengthField, const unsigned char* bytes, uint32_t length) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int i = 0; i < 4; ++i) h = (h ^ lengthField[i]) * 0x100000001b3ull;
  for (uint64_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

// Whether the check behind the length bytes at text is there and right (lengthField: the block
// header's length, big-endian).
bool checkHolds(const unsigned char* lengthField, const unsigned char* text, uint32_t length) {
  const unsigned char* check = text + length;
  return std::memcmp(check, kCheckMark, 4) == 0 && readBe64(check + 4) == memoHash(lengthField, text, length);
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

Status FptFile::read(uint32_t block, std::string& bytes, bool* beyondEnd) const {
  bytes.clear();
  if (beyondEnd) *beyondEnd = false;
  if (block == 0) return Status::ok();
  const uint64_t offset = uint64_t{block} * blockSize_;
  // Block header, bytes and check in one read; a memo longer than the first read is read again whole,
  // header included, so that length and bytes always come from one read.
  std::vector<unsigned char> buf, previous;
  uint64_t want = std::max<uint64_t>(kFirstRead, blockSize_);
  std::chrono::steady_clock::time_point stableSince{};
  int beyondEndReads = 0;
  auto beyond = [&](const char* what) {
    if (beyondEnd) *beyondEnd = true;
    return corrupt(what);
  };
  for (int attempt = 0;; ++attempt) {
    if (attempt > 2) std::this_thread::sleep_for(std::chrono::microseconds(attempt > 20 ? 2000 : 100));
    const int64_t size = file_.size();
    if (size < 0) return ioError("gelesen");
    if (block < firstDataBlock() || offset + 8 > static_cast<uint64_t>(size)) {
      if (!shared_ || ++beyondEndReads > kBeyondEndReads) return beyond("Block außerhalb der Datei");
      continue;
    }
    const uint64_t available = static_cast<uint64_t>(size) - offset;
    buf.resize(std::min(available, want));
    if (!file_.readExact(offset, buf.data(), buf.size())) return ioError("gelesen");
    const uint32_t type = readBe32(buf.data());
    const uint32_t length = readBe32(buf.data() + 4);
    if (8 + uint64_t{length} > available) {
      if (!shared_ || ++beyondEndReads > kBeyondEndReads) return beyond("Länge über das Dateiende");
      continue;
    }
    const uint64_t whole = std::min<uint64_t>(available, 8 + uint64_t{length} + kCheckLen);
    if (whole > buf.size()) {
      want = whole;  // longer than read: once more, whole
      --attempt;
      continue;
    }
    const bool fits = 8 + uint64_t{length} + kCheckLen <= buf.size();
    const bool marked = fits && std::memcmp(buf.data() + 8 + length, kCheckMark, 4) == 0;
    if (marked && checkHolds(buf.data() + 4, buf.data() + 8, length)) {
      // whole: the text as written (also while a rewrite has only marked its block header)
      bytes.assign(reinterpret_cast<const char*>(buf.data()) + 8, length);
      return Status::ok();
    }
    buf.resize(8 + length);
    const auto now = std::chrono::steady_clock::now();
    if (buf != previous) stableSince = now;
    bool take = false;
    if (rewriting(type) || marked) {
      // A block header marked as being rewritten, or a check that is there but wrong: a rewrite of
      // another workstation under way. A new text already whole behind the marked header (its bytes and
      // check written, its header not yet, or never when a crash came between) is taken; otherwise read
      // again until the rewrite is done. Only what stays so far longer than any rewrite takes counts as
      // what the file holds: a rewrite cut off by a crash, a text of the same length another program
      // wrote over ours.
      if (rewriting(type) && findRewrittenText(offset, length, available, bytes)) return Status::ok();
      take = now - stableSince >= std::chrono::milliseconds(kSettleMs);
    } else if (buf == previous) {
      // Without a check: another program's text, or one of ours met while a rewrite of another length
      // was under way. Whole when two reads in a row agree and the block header, read once more after
      // them, is still the same (a rewrite marks its header before it changes a byte of the text).
      unsigned char head[8];
      if (!file_.readExact(offset, head, sizeof head)) return ioError("gelesen");
      take = std::memcmp(head, buf.data(), sizeof head) == 0;
    }
    if (take) {
      bytes.assign(reinterpret_cast<const char*>(buf.data()) + 8, length);
      return Status::ok();
    }
    if (attempt > 100000) return corrupt("Memo wird ständig umgeschrieben");
    previous.swap(buf);
    want = std::min<uint64_t>(available, std::max<uint64_t>(want, 8 + uint64_t{length} + kCheckLen));
  }
}

bool FptFile::findRewrittenText(uint64_t offset, uint32_t oldLength, uint64_t available, std::string& bytes) const {
  // The new text lies within the blocks of the old one (it was rewritten in place): the first place
  // behind which its check holds.
  std::vector<unsigned char> span(std::min<uint64_t>(available, ownSpanBytes(oldLength)));
  if (span.size() < 8 + kCheckLen || !file_.readExact(offset, span.data(), span.size())) return false;
  for (uint64_t at = 8; at + kCheckLen <= span.size(); ++at) {
    if (std::memcmp(span.data() + at, kCheckMark, 4) != 0) continue;
    const uint32_t length = static_cast<uint32_t>(at - 8);
    unsigned char field[4];
    writeBe32(field, length);
    if (!checkHolds(field, span.data() + 8, length)) continue;
    bytes.assign(reinterpret_cast<const char*>(span.data()) + 8, length);
    return true;
  }
  return false;
}

uint32_t FptFile::inPlace(Write& w) const {
  w.oldLength = 0;
  w.oldHeaderPlain = false;
  if (w.oldBlock == 0 || w.oldBlock < firstDataBlock()) return 0;
  const int64_t size = file_.size();
  const uint64_t offset = uint64_t{w.oldBlock} * blockSize_;
  if (size < 0 || offset + 8 > static_cast<uint64_t>(size)) return 0;
  // header and (for most texts) the check behind the old text in one read
  unsigned char head[kFirstRead];
  const size_t got = static_cast<size_t>(std::min<uint64_t>(sizeof head, static_cast<uint64_t>(size) - offset));
  if (!file_.readExact(offset, head, got)) return 0;
  const uint32_t oldType = readBe32(head);
  const uint32_t oldLength = readBe32(head + 4);
  const uint64_t checkAt = 8 + uint64_t{oldLength};
  if (offset + checkAt + kCheckLen > static_cast<uint64_t>(size)) return 0;
  // Only a text of this engine is rewritten in place: one with its check behind it, or one whose
  // rewrite a crash cut off (its header still marked). Its blocks are known (as this engine gave them
  // out), and a reader without a lock that finds no check there knows a rewrite is under way. Other
  // writers' texts go to new blocks.
  unsigned char mark[4];
  const bool marked = checkAt + 4 <= got ? std::memcmp(head + checkAt, kCheckMark, 4) == 0
                                         : file_.readExact(offset + checkAt, mark, 4) && std::memcmp(mark, kCheckMark, 4) == 0;
  const bool ours = rewriting(oldType) || (oldType == kTypeText && marked);
  if (!ours || ownSpanBytes(w.bytes.size()) > ownSpanBytes(oldLength)) return 0;
  w.oldLength = oldLength;
  w.oldHeaderPlain = oldType == kTypeText;
  return w.oldBlock;
}

Status FptFile::reserve(std::vector<Write>& writes) {
  cancel();
  uint64_t newBlocks = 0;
  for (Write& w : writes) {
    w.block = 0;
    w.oldLength = 0;
    w.oldHeaderPlain = false;
    if (w.bytes.empty()) continue;
    if (w.bytes.size() > 0x7FFFFFF0u) return corrupt("Memo zu lang");
    w.block = inPlace(w);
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
    const uint64_t at = uint64_t{w.block} * blockSize_;
    unsigned char header[8];
    writeBe32(header, kTypeText);
    writeBe32(header + 4, length);
    if (w.block != w.oldBlock) {
      // new space: the blocks whole, in one write; no record points there yet
      buf.assign(ownSpanBytes(length), 0);
      std::memcpy(buf.data(), header, 8);
      std::memcpy(buf.data() + 8, w.bytes.data(), length);
      std::memcpy(buf.data() + 8 + length, kCheckMark, 4);
      writeBe64(buf.data() + 12 + length, memoHash(header + 4, buf.data() + 8, length));
      if (!file_.writeAll(at, buf.data(), buf.size())) return ioError("geschrieben");
      continue;
    }
    // In place: bytes and check in one write. A text of another length gets its real block header
    // after them, so that a reader never takes the new length before the bytes and check behind it. It
    // first marks the header as being rewritten, unless it is shorter by the check at least: then the
    // old check stays where the old header says, and a reader that meets the old header over changing
    // bytes finds it wrong.
    buf.resize(length + kCheckLen);
    std::memcpy(buf.data(), w.bytes.data(), length);
    std::memcpy(buf.data() + length, kCheckMark, 4);
    writeBe64(buf.data() + length + 4, memoHash(header + 4, buf.data(), length));
    const bool sameLength = w.oldHeaderPlain && w.oldLength == length;
    const bool oldCheckStays = w.oldHeaderPlain && uint64_t{length} + kCheckLen <= w.oldLength;
    unsigned char busy[4];
    writeBe32(busy, kTypeRewriting);
    if (!sameLength && !oldCheckStays && !file_.writeAll(at, busy, 4)) return ioError("geschrieben");
    if (!file_.writeAll(at + 8, buf.data(), buf.size())) return ioError("geschrieben");
    if (!sameLength && !file_.writeAll(at, header, 8)) return ioError("geschrieben");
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
