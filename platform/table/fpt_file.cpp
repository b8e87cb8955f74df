// Memo file reads and writes; see fpt_file.h for the layout and the rules of space reuse.
#include "platform/table/fpt_file.h"

#include <cstring>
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

Status FptFile::read(uint32_t block, std::string& bytes) const {
  bytes.clear();
  if (block == 0) return Status::ok();
  int64_t size = file_.size();
  if (size < 0) return ioError("gelesen");
  uint64_t offset = uint64_t{block} * blockSize_;
  if (block < firstDataBlock() || offset + 8 > static_cast<uint64_t>(size)) return corrupt("Block außerhalb der Datei");
  unsigned char head[8];
  if (!file_.readExact(offset, head, 8)) return ioError("gelesen");
  uint32_t length = readBe32(head + 4);
  if (offset + 8 + length > static_cast<uint64_t>(size)) return corrupt("Länge über das Dateiende");
  bytes.resize(length);
  if (length > 0 && !file_.readExact(offset + 8, bytes.data(), length)) return ioError("gelesen");
  return Status::ok();
}

Status FptFile::write(uint32_t oldBlock, std::string_view bytes, uint32_t* newBlock) {
  *newBlock = 0;
  if (bytes.empty()) return Status::ok();
  if (bytes.size() > 0x7FFFFFF0u) return corrupt("Memo zu lang");
  std::vector<unsigned char> buf(8 + bytes.size());
  writeBe32(buf.data(), 1);
  writeBe32(buf.data() + 4, static_cast<uint32_t>(bytes.size()));
  std::memcpy(buf.data() + 8, bytes.data(), bytes.size());

  if (oldBlock != 0) {
    // In place when the new text fits the blocks the old one occupies.
    std::string old;
    unsigned char head[8];
    int64_t size = file_.size();
    uint64_t offset = uint64_t{oldBlock} * blockSize_;
    if (oldBlock >= firstDataBlock() && size >= 0 && offset + 8 <= static_cast<uint64_t>(size) &&
        file_.readExact(offset, head, 8)) {
      uint64_t oldSpan = spanBytes(readBe32(head + 4));
      if (offset + 8 + readBe32(head + 4) <= static_cast<uint64_t>(size) && spanBytes(bytes.size()) <= oldSpan) {
        if (!file_.writeAll(offset, buf.data(), buf.size())) return ioError("geschrieben");
        *newBlock = oldBlock;
        return Status::ok();
      }
    }
  }

  // New space at the end: under the memo file's space lock, so two processes never take the same blocks.
  if (!file_.lockBriefly(lockscheme::kMemoSpaceOffset, 1, TableFile::LockKind::Exclusive, lockscheme::kBriefWaitMs))
    return Status::error("Die Memodatei " + path_ + " ist gesperrt.", kOsLockViolation, kSubLockFailed);
  struct Unlock {
    TableFile& f;
    ~Unlock() { f.unlock(lockscheme::kMemoSpaceOffset, 1); }
  } unlock{file_};
  unsigned char header[8];
  if (!file_.readExact(0, header, 8)) return ioError("gelesen");
  uint32_t next = readBe32(header);
  int64_t size = file_.size();
  if (size < 0) return ioError("gelesen");
  // A next-free pointer behind the real end (a foreign writer's crash) is moved to the end of the file;
  // one beyond it is damage: following it would grow the file by whatever the pointer says.
  uint64_t endBlock = (static_cast<uint64_t>(size) + blockSize_ - 1) / blockSize_;
  if (next > std::max<uint64_t>(endBlock, firstDataBlock()))
    return corrupt("der nächste freie Block liegt hinter dem Dateiende");
  if (next < firstDataBlock() || next < endBlock) next = static_cast<uint32_t>(std::max<uint64_t>(endBlock, firstDataBlock()));
  uint64_t span = spanBytes(bytes.size());
  buf.resize(span, 0);
  if (uint64_t{next} + span / blockSize_ > 0xFFFFFFFFu) return corrupt("Memodatei voll");
  if (!file_.writeAll(uint64_t{next} * blockSize_, buf.data(), buf.size())) return ioError("geschrieben");
  writeBe32(header, next + static_cast<uint32_t>(span / blockSize_));
  if (!file_.writeAll(0, header, 4)) return ioError("geschrieben");
  *newBlock = next;
  return Status::ok();
}

Status FptFile::zap() {
  Status s = initialise(file_, blockSize_);
  return s.isOk() ? s : ioError("geschrieben");
}

}  // namespace mv::platform
