// The archive object's own reading of the central directory: the end record, the directory's
// entries, copying the directory with moved offsets, and finding a span record by name (see
// qorzipfile.h).
#include <algorithm>
#include <filesystem>
#include <exception>
#include <limits>
#include <vector>

#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "utility/zip/qorzipdrives.h"
#include "utility/zip/qorzipfile.h"
#include "utility/zip/qorzipvolumes.h"

namespace mv {

namespace {

// Signatures are compared as little-endian numbers, so 0x06054B50 stands in the file as the bytes
// P, K, 5, 6, the form the backward search in _CHECKIFLASTDISK tests byte by byte.
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
// A comment length is a 16-bit field, so the record starts at most 65535 + 22 = 65557 bytes before
// its end.
constexpr int64_t kSearchLength = 65557;  // the longest archive comment and the end record

// What the end records say: the classic one, with the zip64 one's values where that exists.
struct Directory {
  uint32_t thisDisk = 0;
  uint32_t directoryDisk = 0;
  uint64_t entries = 0;
  uint64_t size = 0;
  // The offset as recorded. readDirectory works out where the directory really lies and compares
  // the two.
  uint64_t offset = 0;
  uint16_t commentLength = 0;
  int64_t zip64Record = -1;  // file position of the zip64 end record, -1 without one
};

// The zip64 fields of a central header's extra block in place of its full classic fields.
void applyZip64(QORZIPDIRENTRY& entry, std::string_view extra) {
  // The zip64 field holds values only for classic fields that are filled with ones, in the fixed
  // order uncompressed size, compressed size, offset, disk. The flags therefore decide what each
  // position means: if only the offset is full, the first 8 bytes are the offset.
  const bool fullUncompressed = entry.UNCOMPRESSEDSIZE() == 0xFFFFFFFF;
  const bool fullCompressed = entry.COMPRESSEDSIZE() == 0xFFFFFFFF;
  const bool fullOffset = entry.localHeaderOffset() == 0xFFFFFFFF;
  const bool fullDisk = entry.STARTONDISK() == 0xFFFF;
  if (!fullUncompressed && !fullCompressed && !fullOffset && !fullDisk) return;
  const std::optional<std::string_view> field = platform::zip::extraField(extra, 0x0001);
  if (!field) return;
  const auto* p = reinterpret_cast<const unsigned char*>(field->data());
  size_t at = 0;
  auto take64 = [&](bool full, uint64_t classic) {
    // A field that is not full, or a block too short for 8 more bytes, keeps the classic value and
    // does not move the read position.
    if (!full || at + 8 > field->size()) return classic;
    const uint64_t value = zipLong64(p + at);
    at += 8;
    return value;
  };
  const uint64_t uncompressed = take64(fullUncompressed, entry.UNCOMPRESSEDSIZE());
  const uint64_t compressed = take64(fullCompressed, entry.COMPRESSEDSIZE());
  const uint64_t offset = take64(fullOffset, entry.localHeaderOffset());
  uint32_t disk = entry.STARTONDISK();
  if (fullDisk && at + 4 <= field->size()) disk = zipLong(p + at);
  entry.setZip64(uncompressed, compressed, offset, disk);
}


}  // namespace

// Rereads the archive named by zipSpec_ into contents_ and the position fields. _CHECKIFLASTDISK
// has to run before readDirectory, because it opens inFile_, fills the end record and sets
// endRecordPos_ and endPosition_. While PROCESSING() holds, nothing is touched.
QORZIPFILE& QORZIPFILE::UPDATECONTENTS() {
  if (PROCESSING()) return *this;
  contents_.clear();
  archiveSize_ = 0;
  centralDirPos_ = 0;
  zipDataOffset_ = 0;
  zipComment_.clear();
  isSpanned_ = false;
  // In program form, so that the volumes of a removable drive are the files on the disk in it.
  inFileName_ = zipProgramPath(zipSpec_);
  std::error_code ec;
  // A missing or empty file is no error: the contents stay empty, but zipSpec_ is kept, so ADD can
  // still create an archive under that name. A failed read below clears zipSpec_ instead.
  if (zipSpec_.empty() || !std::filesystem::is_regular_file(zipSpec_, ec) ||
      std::filesystem::file_size(zipSpec_, ec) == 0 || ec) {
    notifyDirUpdate();
    return *this;
  }

  ZipEndRecord endRecord{};
  bool zipError = false;
  std::unique_ptr<QORERROR> raised;
  {
    ZipWaitCursor wait;
    try {
      // Errors arrive on two ways: those raised through raiseZip come back as the result of
      // QORRECOVER, and standard exceptions reach the catch. Both end in zipError, so the closing
      // and the notification below run in either case.
      raised = QORRECOVER([&] {
        inFile_ = std::make_unique<QORFILEBIN64>(inFileName_);
        zipDriveRoot_ = zipDriveRootOf(zipSpec_) + "\\";
        if (!_ISDISKPRESENT()) raiseZip(this, "UPDATECONTENTS", kZipDriveMissing, zipDriveRoot_);
        _CHECKIFLASTDISK(endRecord, true);
        readDirectory(endRecord);
      });
    } catch (const std::exception&) {
      _SHOWZIPMESSAGE(kZipListError);
      zipError = true;
    }
  }
  if (raised) {
    if (const auto* error = dynamic_cast<const QORZIPFILEERROR*>(raised.get())) {
      _SHOWEXCEPTIONERROR(*error);
    } else {
      _SHOWZIPMESSAGE(kZipListError);
    }
    zipError = true;
  }
  if (inFile_) inFile_->CLOSE();
  if (zipError) {
    zipSpec_.clear();
    zipDataOffset_ = 0;
  }
  notifyDirUpdate();
  return *this;
}

// Reads the directory the end record describes and appends one entry to contents_ per central
// header. Failures are raised, for UPDATECONTENTS to report. Entries read before a failure remain
// in contents_.
void QORZIPFILE::readDirectory(ZipEndRecord& endRecord) {
  const unsigned char* e = endRecord.data();
  Directory dir;
  dir.thisDisk = zipWord(e + 4);
  dir.directoryDisk = zipWord(e + 6);
  dir.entries = zipWord(e + 10);
  dir.size = zipLong(e + 12);
  dir.offset = zipLong(e + 16);
  dir.commentLength = zipWord(e + 20);

  // A zip64 locator right in front of the end record leads to the zip64 end record, which holds the
  // values that do not fit the classic one. It is looked for where it lies (the locator's offset may
  // not count data in front of the archive), then where the locator says.
  std::string block;
  // The locator is 20 bytes long and the fixed part of the zip64 end record 56. With the classic
  // record at 1000, the locator is looked for at 980 and the record first at 924.
  if (endRecordPos_ >= 20 && inFile_->SEEK(endRecordPos_ - 20, 0) >= 0 && readZipBytes(*inFile_, block, 20) &&
      zipLong(reinterpret_cast<const unsigned char*>(block.data())) == kZip64LocatorSignature) {
    const uint64_t recorded = zipLong64(reinterpret_cast<const unsigned char*>(block.data()) + 8);
    std::string record;
    int64_t found = -1;
    for (const int64_t at : {endRecordPos_ - 20 - 56, static_cast<int64_t>(std::min<uint64_t>(recorded, INT64_MAX))}) {
      // The record must end no later than the classic end record begins, which rejects a recorded
      // offset pointing past it.
      if (at >= 0 && at <= endRecordPos_ - 56 && inFile_->SEEK(at, 0) >= 0 && readZipBytes(*inFile_, record, 56) &&
          zipLong(reinterpret_cast<const unsigned char*>(record.data())) == kZip64EndSignature) {
        found = at;
        break;
      }
    }
    // A locator without its record is an error, as the classic values may then be mere fill
    // values.
    if (found < 0) raiseZip(this, "UPDATECONTENTS", kZipEndRecordRead);
    const auto* r = reinterpret_cast<const unsigned char*>(record.data());
    dir.thisDisk = zipLong(r + 16);
    dir.directoryDisk = zipLong(r + 20);
    dir.entries = zipLong64(r + 32);
    dir.size = zipLong64(r + 40);
    dir.offset = zipLong64(r + 48);
    dir.zip64Record = found;
  }

  lastDisk_ = static_cast<int32_t>(dir.thisDisk);
  if (lastDisk_ != 0) isSpanned_ = true;
  int64_t position = 0;
  if (dir.thisDisk == dir.directoryDisk) {
    currentDisk_ = lastDisk_;
    // The directory is located backwards from what follows it, not from its recorded offset, so
    // data in front of the archive does no harm. With endPosition_ 1000, a 10-byte comment and a
    // 200-byte directory, it ends at 968 and starts at 768.
    const int64_t after = dir.zip64Record >= 0 ? dir.zip64Record : endPosition_ - 22 - dir.commentLength;
    // A directory larger than what lies in front of the end record is a seek before the file.
    position = after >= 0 && dir.size <= static_cast<uint64_t>(after) ? after - static_cast<int64_t>(dir.size) : -1;
  } else {
    // The directory starts on an earlier volume, where no end record is at hand to count back
    // from, so the recorded offset is used as it is.
    _GETNEWDISK(static_cast<int32_t>(dir.directoryDisk));
    endPosition_ = inFile_->SEEK(0, 2);
    position = static_cast<int64_t>(std::min<uint64_t>(dir.offset, INT64_MAX));
  }
  if (position < 0) raiseZip(this, "UPDATECONTENTS", kZipSeekError);
  centralDirPos_ = position;
  int64_t dataOffset = endPosition_;
  // ADD reads this flag too: it takes the stub off an existing self-extractor only when the
  // recorded offset matches the real position.
  dirMisplaced_ = static_cast<uint64_t>(position) != dir.offset;
  if (dirMisplaced_) _SHOWZIPMESSAGE(kZipStructureWarning);
  if (inFile_->SEEK(position, 0) < 0) raiseZip(this, "UPDATECONTENTS", kZipSeekError);

  // Never more entries than central headers fit into the file.
  contents_.reserve(static_cast<size_t>(std::min<uint64_t>(dir.entries, static_cast<uint64_t>(inFile_->SIZE()) / 46)));
  std::string header, name, extra, comment;
  const platform::zip::NameRule rule = nameRule();
  for (uint64_t i = 0; i < dir.entries; ++i) {
    // A directory may run over several volumes. A failed header read moves on to the next volume
    // and tries again, and is an error only on the last one.
    while (!readZipBytes(*inFile_, header, 46)) {
      if (currentDisk_ >= lastDisk_) raiseZip(this, "UPDATECONTENTS", kZipCentralRead);
      _GETNEWDISK(currentDisk_ + 1);
    }
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    if (zipLong(h) != kCentralSignature) raiseZip(this, "UPDATECONTENTS", kZipCentralSignature);
    // The order of the reads follows the file: behind the 46 fixed bytes come name, extra block
    // and comment, with their lengths at 28, 30 and 32. Each read starts where the previous one
    // stopped, so none can be left out.
    if (!readZipBytes(*inFile_, name, zipWord(h + 28))) raiseZip(this, "UPDATECONTENTS", kZipCentralName);
    madeByVersion_ = h[4];
    hostVersionNo_ = h[5];
    if (!readZipBytes(*inFile_, extra, zipWord(h + 30))) raiseZip(this, "UPDATECONTENTS", kZipCentralExtra);
    if (!readZipBytes(*inFile_, comment, zipWord(h + 32))) raiseZip(this, "UPDATECONTENTS", kZipFileComment);
    const bool utf8 = (zipWord(h + 8) & platform::zip::kFlagUtf8) != 0;
    std::string text;
    // A Unicode path in the extra block takes precedence over the header's own name, which is
    // otherwise decoded by the UTF-8 flag, the name rule and the host and version bytes.
    if (std::optional<std::string> unicode = platform::zip::unicodePathField(extra, name)) {
      text = std::move(*unicode);
    } else {
      text = platform::zip::decodeEntryText(name, utf8, rule, hostVersionNo_, madeByVersion_);
    }
    QORZIPDIRENTRY entry(h + 4, QORREPLACEFORWARDSLASH(std::move(text)),
                         platform::zip::decodeEntryText(comment, utf8, rule, hostVersionNo_, madeByVersion_));
    applyZip64(entry, extra);
    // Offsets are capped at INT64_MAX before the cast, so a huge recorded value cannot turn
    // negative and win the minimum.
    dataOffset = std::min<int64_t>(dataOffset, static_cast<int64_t>(std::min<uint64_t>(entry.localHeaderOffset(), INT64_MAX)));
    contents_.push_back(std::move(entry));
  }
  lastDisk_ = static_cast<int32_t>(dir.thisDisk);
  // The position of the first local header: the data in front of the archive shows as the distance
  // between where the directory lies and where it is recorded.
  dataOffset += centralDirPos_ - static_cast<int64_t>(std::min<uint64_t>(dir.offset, INT64_MAX));
  zipDataOffset_ = static_cast<int32_t>(std::clamp<int64_t>(dataOffset, INT32_MIN, INT32_MAX));
}

// Opens the file and looks for the end record, first at the very end, then backwards through the
// last kSearchLength bytes. On success it returns true with endRecord, endRecordPos_, endPosition_
// and zipComment_ set. Otherwise showErrors decides between raising an error and returning false.
bool QORZIPFILE::_CHECKIFLASTDISK(ZipEndRecord& endRecord, bool showErrors) {
  zipComment_.clear();
  bool firstVolume = false;
  int32_t labelNumber = 0;
  endRecordPos_ = 0;
  inFile_ = std::make_unique<QORFILEBIN64>(inFileName_);
  if (inFile_->OPEN(0) < 0) {
    if (showErrors) {
      raiseZip(this, "__CHECKIFLASTDISK", kZipFileNotFound, true);
    } else {
      _SHOWZIPMESSAGE(kZipCannotOpen);
    }
    return false;
  }
  // The three characters behind the prefix are the volume's number: "PKBACK# 003" gives 3. It only
  // serves to choose the error at the end.
  if (volumeLabel_.starts_with("PKBACK# ")) labelNumber = static_cast<int32_t>(platform::VAL(volumeLabel_.substr(8, 3)).asInteger());
  std::string head;
  // The span signature counts only with a local header right behind it.
  if (readZipBytes(*inFile_, head, 4) && zipLong(reinterpret_cast<const unsigned char*>(head.data())) == kSpanSignature &&
      readZipBytes(*inFile_, head, 4) && zipLong(reinterpret_cast<const unsigned char*>(head.data())) == kLocalSignature) {
    firstVolume = true;
    isSpanned_ = true;
  }

  const int64_t size = inFile_->SIZE();
  // A file shorter than an end record holds none.
  if (size >= 22) {
    // The two start equal, but endPosition_ drops to the end of the archive when other data
    // follows, while archiveSize_ keeps the full file size.
    endPosition_ = size;
    archiveSize_ = size;
    if (inFile_->SEEK(size - 22, 0) >= 0 && inFile_->READBLOCK(endRecord.data(), 22) == 22 &&
        zipLong(endRecord.data()) == kEndSignature) {
      endRecordPos_ = size - 22;
      // Nothing follows the record, so it has no comment whatever its length field says.
      endRecord[20] = endRecord[21] = 0;
      return true;
    }

    bool searchFailed = false;
    std::unique_ptr<QORERROR> raised = QORRECOVER([&] {
      const int64_t length = std::min<int64_t>(kSearchLength, endPosition_);
      std::vector<unsigned char> buffer(static_cast<size_t>(length) + 1);
      if (inFile_->SEEK(endPosition_ - length, 0) < 0) raiseZip(this, "__CHECKIFLASTDISK", kZipInputSeek);
      if (inFile_->READBLOCK(buffer.data(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
        raiseZip(this, "__CHECKIFLASTDISK", kZipEndRecordRead);
      }
      // The record at exactly 22 bytes from the end was tried above, so the search starts one byte
      // further forward. Going backwards, it takes the last signature in the file.
      for (int64_t i = length - 23; i >= 0; --i) {
        const unsigned char* p = buffer.data() + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        endRecordPos_ = endPosition_ - length + i;
        std::copy(p, p + 22, endRecord.begin());
        // A comment that would run past the end of the file is as long as what is there.
        const int64_t available = length - (i + 22);
        int64_t commentLength = zipWord(p + 20);
        if (commentLength > available) {
          commentLength = available;
          endRecord[20] = static_cast<unsigned char>(commentLength & 0xFF);
          endRecord[21] = static_cast<unsigned char>(commentLength >> 8);
        }
        const int64_t end = i + 22 + commentLength;
        if (end != length) {
          endPosition_ = endPosition_ + end - length;
          const bool zeros = std::all_of(buffer.begin() + end, buffer.begin() + length, [](unsigned char c) { return c == 0; });
          // Zeros that fill the file up to a 512-byte boundary pass without a message: an archive
          // ending at 1000 in a file of 1024 bytes, for example. Other trailing data is reported,
          // but the archive is still read.
          if (!(archiveSize_ - endPosition_ < 512 && archiveSize_ % 512 == 0 && zeros)) _SHOWZIPMESSAGE(kZipTrailingData);
        }
        zipComment_.assign(reinterpret_cast<const char*>(p + 22), static_cast<size_t>(commentLength));
        return;
      }
      searchFailed = true;
    });
    if (raised) {
      if (showErrors) {
        raised->RAISE();
        return false;
      }
    } else if (!searchFailed) {
      return true;
    }
  }

  if (showErrors) {
    // Without an end record the message depends on what the file looks like: a numbered volume
    // names its number, a first volume has its own two messages, and anything else is no archive.
    if (!firstVolume && labelNumber != 0) {
      raiseZip(this, "__CHECKIFLASTDISK", kZipDiskNumber, labelNumber);
    } else if (firstVolume) {
      raiseZip(this, "__CHECKIFLASTDISK", labelNumber == 1 ? kZipFirstDisk : kZipFirstFile, true);
    } else {
      raiseZip(this, "__CHECKIFLASTDISK", kZipNotAnArchive, true);
    }
  }
  return false;
}

// Copies the directory, end record and comment from inFile_ to target with shift added to the
// offsets. inFile_ must already stand on the first central header, as nothing here seeks to it.
// The shift may be negative. The result is 0, or -2 after an error.
int32_t QORZIPFILE::_RWCENTRALDIR(QORFILEBIN& target, ZipEndRecord& endRecord, int64_t shift) {
  std::unique_ptr<QORERROR> raised = QORRECOVER([&] {
    const uint16_t entries = zipWord(endRecord.data() + 10);
    unsigned char header[46];
    for (uint16_t i = 0; i < entries; ++i) {
      if (inFile_->READBLOCK(header, 46) != 46) raiseZip(this, "__RWCENTRALDIR", kZipCentralRead);
      if (zipLong(header) != kCentralSignature) raiseZip(this, "__RWCENTRALDIR", kZipCentralSignature);
      // Offset 42 holds the position of the entry's local header. With a shift of 1000, an entry
      // at 0 is written as 1000.
      putZipLong(header + 42, static_cast<uint32_t>(static_cast<int64_t>(zipLong(header + 42)) + shift));
      if (target.WRITEBLOCK(header, 46) != 46) raiseZip(this, "__RWCENTRALDIR", kZipWriteCentral);
      const uint32_t rest = zipWord(header + 28) + zipWord(header + 30) + zipWord(header + 32);
      if (target.COPYFROM(*inFile_, rest) != rest) raiseZip(this, "__RWCENTRALDIR", kZipCopyName);
    }
    // The source's own end record is stepped over, because the caller's copy is written instead,
    // with its directory offset moved. The source then stands on the comment.
    if (inFile_->SEEK(22, 1) < 0) raiseZip(this, "__RWCENTRALDIR", kZipSkipEnd);
    putZipLong(endRecord.data() + 16, static_cast<uint32_t>(static_cast<int64_t>(zipLong(endRecord.data() + 16)) + shift));
    if (target.WRITEBLOCK(endRecord.data(), 22) != 22) raiseZip(this, "__RWCENTRALDIR", kZipWriteEnd);
    const uint32_t comment = zipWord(endRecord.data() + 20);
    if (target.COPYFROM(*inFile_, comment) != comment) raiseZip(this, "__RWCENTRALDIR", kZipCopyComment);
  });
  return raised ? -2 : 0;
}

// Compares names without regard to case among the first count span records. The result is 1-based,
// and spanEntry_ is left on the match. A name that is not found raises an error.
size_t QORZIPFILE::_FINDZIPENTRY(size_t count, const std::string& name) {
  const std::string wanted = platform::UPPER(name);
  const size_t last = std::min(count, spanEntries_.size());
  for (size_t i = 0; i < last; ++i) {
    spanEntry_ = i + 1;
    if (platform::UPPER(spanEntries_[i].name) == wanted) return i + 1;
  }
  raiseZip(this, "__FINDZIPENTRY", kZipLocalHeaderMissing);
  return 0;
}

}  // namespace mv
