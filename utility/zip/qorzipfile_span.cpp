// The span writer and reader of the archive object: a single-file archive copied entry by entry onto
// volumes in the multi-volume form (spanning signature first, every header whole on one volume, the
// central directory and the end record with volume numbers and per-volume offsets), and such a set
// joined back into one ordinary archive (see qorzipfile.h).
#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "utility/path_helpers.h"
#include "utility/zip/qorzipdrives.h"
#include "utility/zip/qorzipfile.h"
#include "utility/zip/qorzipvolumes.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

// The four bytes "PK", 3, 4 read as one little-endian number. A mismatch with this value or the
// next shows that the sequential reading has lost its place in the archive.
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
// With this flag bit a local header is followed, after the data, by a descriptor that repeats
// checksum and sizes. Both directions copy it as 16 bytes.
constexpr uint16_t kFlagDescriptor = 0x0008;

// The text names 65534 because 65535 (0xFFFF) in the entry count is the marker for a zip64 value.
// The closing throw keeps the promise of noreturn, since the compiler can't know that RAISE leaves
// by an exception.
[[noreturn]] void tooLarge(QORZIPFILE* zip) {
  QORZIPFILEERROR error(zip, kZipSpanError, true, "__WRITESPAN");
  error.DESCRIPTION += "\nArchive mit mehr als 65534 Einträgen oder Dateien ab 4 GB können nicht verteilt werden.";
  error.RAISE();
  throw std::logic_error("RAISE returned");
}

// Zip fields are stored low byte first whatever the machine's byte order: 0x1234 becomes 0x34,
// 0x12.
void putZipWord(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void removeFile(const std::string& file) {
  if (file.empty()) return;
  std::error_code ec;
  fs::remove(platform::nativePath(file), ec);
}

// The central headers and the end record of a span run: what a central header says about sizes.
uint64_t centralTail(const unsigned char* header) {
  // Length of the extra field (at 30) plus that of the comment (at 32), the two parts that follow
  // the name. Two 16-bit lengths can add up to 131070, so the sum is made in a wider type.
  return static_cast<uint64_t>(zipWord(header + 30)) + zipWord(header + 32);
}

// The outcome of a span run that raised or failed: a zip error is shown as raised (-7), any other
// failure with the span message (-9); result as it stands when nothing went wrong.
int32_t spanFailure(QORZIPFILE& zip, const QORERROR* raised, bool otherError, int32_t result) {
  if (raised) {
    if (const auto* error = dynamic_cast<const QORZIPFILEERROR*>(raised)) {
      zip._SHOWEXCEPTIONERROR(*error);
      return -7;
    }
    // A raised error that is no zip error has no zip message of its own, so it falls through to
    // the general one.
    otherError = true;
  }
  if (otherError) {
    zip._SHOWZIPMESSAGE(kZipSpanError);
    return -9;
  }
  return result;
}

}  // namespace

// Without an owner the progress is dropped and the run goes on as usual.
void QORZIPFILE::sendProgress(const char* kind, const std::string& text, int64_t number) {
  if (owner_) owner_->ONQORZIPPROGRESS(platform::Symbol(kind), text, number);
}

// One blank record per directory entry. Entry numbers count from 1 while the vector counts from 0,
// hence the "- 1" at each access. A negative count gives an empty table.
QORZIPFILE& QORZIPFILE::_ALLOCSPANMEM(int32_t count) {
  spanEntries_.assign(static_cast<size_t>(std::max(count, 0)), SpanEntry{});
  spanEntry_ = 0;
  return *this;
}

QORZIPFILE& QORZIPFILE::_DELETESPANMEM() {
  spanEntries_.clear();
  spanEntry_ = 0;
  return *this;
}

// Reads the source strictly from front to back: all local entries, then the directory, then the
// end record. The local headers must therefore follow each other without gaps from byte 0, or the
// signature check raises. Where each header landed is noted in spanEntries_ and patched into the
// directory afterwards. Returns 0, or the negative code from spanFailure.
int32_t QORZIPFILE::_WRITESPAN(const std::string& source, const std::string& target) {
  int32_t result = 0;
  std::vector<unsigned char> buffer(8192);
  zipBusy_ = true;
  zipDriveRoot_ = zipDriveRootOf(target) + "\\";
  // Volumes count from 0 here; names, labels and prompts show the number plus 1. With
  // newDiskNeeded_ set and no output file, the first _WRITESPLIT opens volume 0 and, on a
  // removable drive, asks for its disk first.
  currentDisk_ = 0;
  diskFree_ = 0;
  newDiskNeeded_ = true;
  volumeBytes_ = 0;
  inFileName_ = source;
  inFile_ = std::make_unique<QORFILEBIN64>(source);
  outFile_.reset();
  // In program form, so that a removable drive's file is the one on the disk in the drive.
  outFileName_ = zipProgramPath(target);
  spanWriting_ = false;
  spanVolumeFiles_.clear();
  ZipWaitCursor wait;
  if (verbose_) sendMessage(0, "Now creating spanning chunks from " + source + " to " + target);

  // QORRECOVER hands back a raised QORERROR, while the catch below takes other exceptions. Either
  // way control reaches the cleanup after the try block.
  std::unique_ptr<QORERROR> raised;
  bool otherError = false;
  try {
    raised = QORRECOVER([&] {
      if (!platform::fileExists(source)) raiseZip(this, "__WRITESPAN", kZipFileNotFound, true);
      ZipEndRecord end{};
      _CHECKIFLASTDISK(end, true);
      // The source's date becomes the mark of the set: closeVolume stamps it on every volume, and
      // openNextVolume compares it to recognise a disk this run has already filled.
      inFileDateTime_ = inFile_->_GETDATETIME();
      if (inFile_->GOTOP() < 0) raiseZip(this, "__WRITESPAN", kZipInputSeek);
      const uint16_t entries = zipWord(end.data() + 10);
      // The volumes carry the classic fields only: an archive that needs zip64 ones cannot be spread.
      if (entries == 0xFFFF || zipLong(end.data() + 12) == 0xFFFFFFFF || zipLong(end.data() + 16) == 0xFFFFFFFF) {
        // This check also keeps the 16-bit loops below finite: with 65535 entries, i <= entries
        // would hold for every value of i.
        tooLarge(this);
      }
      _ALLOCSPANMEM(entries);
      unsigned char signature[4];
      putZipLong(signature, kSpanSignature);
      // Written while spanWriting_ is still false, so these 4 bytes aren't reported as progress;
      // the total sent below is the source's size and doesn't contain them.
      _WRITESPLIT(signature, 4, 0);
      spanWriting_ = true;
      sendProgress("TOTALFILES", {}, entries);
      sendProgress("TOTALSIZE", {}, endPosition_);
      const std::string copying = _LOADZIPSTR(kZipCopyingFrom, "Copying: ");

      unsigned char local[30];
      std::string name;
      for (uint16_t i = 1; i <= entries; ++i) {
        if (inFile_->READBLOCK(local, 30) != 30) raiseZip(this, "__WRITESPAN", kZipLocalRead);
        if (zipLong(local) != kLocalSignature) raiseZip(this, "__WRITESPAN", kZipLocalSignature);
        const uint16_t nameLength = zipWord(local + 26);
        const uint16_t extraLength = zipWord(local + 28);
        if (!readZipBytes(*inFile_, name, nameLength)) raiseZip(this, "__WRITESPAN", kZipLocalName);
        // Records are filled in the order of the local headers, which need not be that of the
        // directory; the second loop therefore looks them up by name.
        SpanEntry& record = spanEntries_[i - 1];
        spanEntry_ = i;
        record.name = name;
        const bool descriptor = (zipWord(local + 6) & kFlagDescriptor) != 0;
        const uint32_t compressed = zipLong(local + 18);
        if (compressed == 0xFFFFFFFF) tooLarge(this);
        sendMessage(0, copying + QORREPLACEFORWARDSLASH(name));
        sendProgress("NEW", name, 30 + nameLength + extraLength + static_cast<int64_t>(compressed) + (descriptor ? 16 : 0));
        // Header, name and extra field lie on one volume.
        _WRITESPLIT(local, 30, 30 + nameLength + extraLength);
        // Taken only after the write, because _WRITESPLIT may have moved to a new volume to keep
        // the header whole. The offset counts from the start of that volume: the first entry
        // follows the 4-byte signature, so volumeBytes_ is 34 here and the offset 4.
        record.disk = static_cast<uint32_t>(currentDisk_);
        record.offset = volumeBytes_ - 30;
        // A minimum of 0 allows a split, but the header's call has already made sure that name and
        // extra field still fit. Only the compressed data and what follows it may really run over
        // the end of a volume.
        _WRITESPLIT(name.data(), nameLength, 0);
        _RWSPLITDATA(buffer, extraLength, kZipLocalExtra);
        _RWSPLITDATA(buffer, compressed, kZipDataRead);
        if (descriptor) _RWSPLITDATA(buffer, 16, kZipDescriptor);
      }

      const uint32_t directorySize = zipLong(end.data() + 12);
      const uint16_t commentLength = zipWord(end.data() + 20);
      sendMessage(0, copying + "Central directory");
      sendProgress("NEW", "Central directory", static_cast<int64_t>(directorySize) + 22 + commentLength);
      unsigned char central[46];
      std::string tail;
      uint32_t directoryDisk = 0;
      uint32_t directoryOffset = 0;
      for (uint16_t i = 1; i <= entries; ++i) {
        if (inFile_->READBLOCK(central, 46) != 46) raiseZip(this, "__WRITESPAN", kZipCentralRead);
        if (zipLong(central) != kCentralSignature) raiseZip(this, "__WRITESPAN", kZipCentralSignature);
        const uint16_t nameLength = zipWord(central + 28);
        if (!readZipBytes(*inFile_, name, nameLength)) raiseZip(this, "__WRITESPAN", kZipCentralName);
        const SpanEntry& record = spanEntries_[_FINDZIPENTRY(entries, name) - 1];
        // The two fields that change in a central header: the volume on which the local header
        // starts, and its offset within that volume.
        putZipWord(central + 34, static_cast<uint16_t>(record.disk));
        putZipLong(central + 42, static_cast<uint32_t>(record.offset));
        // The minimum covers the fixed part, name, extra field and comment, so a central header is
        // not divided between volumes.
        _WRITESPLIT(central, 46, 46 + nameLength + static_cast<int64_t>(centralTail(central)));
        // The directory starts where its first header landed, known only after the write because
        // that call may have changed the volume. The end record needs both values.
        if (i == 1) {
          directoryDisk = static_cast<uint32_t>(currentDisk_);
          directoryOffset = volumeBytes_ - 46;
        }
        _WRITESPLIT(name.data(), nameLength, 0);
        _RWSPLITDATA(buffer, zipWord(central + 30), kZipCentralExtra);
        _RWSPLITDATA(buffer, zipWord(central + 32), kZipFileComment);
      }

      // The end record names the volume it lies on: the volume change happens before it is written.
      _WRITESPLIT(end.data(), 0, 22 + commentLength);
      // Own volume first, then the volume where the directory starts; the offset at 16 counts from
      // the start of the latter. The room was reserved by the empty write above, so the next call
      // can't change the volume and make the first number wrong.
      putZipWord(end.data() + 4, static_cast<uint16_t>(currentDisk_));
      putZipWord(end.data() + 6, static_cast<uint16_t>(directoryDisk));
      putZipLong(end.data() + 16, directoryOffset);
      _WRITESPLIT(end.data(), 22, 22 + commentLength);
      // Skips the source's own end record, whose patched copy has just been written, so that the
      // input stands at the archive comment.
      if (inFile_->SEEK(22, 1) < 0) raiseZip(this, "__WRITESPAN", kZipInputSeek);
      _RWSPLITDATA(buffer, commentLength, kZipArchiveComment);
      spanWriting_ = false;
    });
  } catch (const std::exception&) {
    otherError = true;
  }
  result = spanFailure(*this, raised.get(), otherError, result);
  spanWriting_ = false;
  sendProgress("END", {}, 0);
  _DELETESPANMEM();
  // Closes the last volume and gives it the source's date. It has to come before the removal
  // below, which works on closed files.
  closeVolume();
  if (inFile_) inFile_->CLOSE();
  // A set that was not finished must not pass for one: the volume files of this run go again.
  if (result != 0) {
    // Part files have a name each and all go. Disks share one file name, which is listed once, so
    // only the file on the disk now in the drive is removed.
    for (const std::string& file : spanVolumeFiles_) removeFile(file);
  }
  spanVolumeFiles_.clear();
  zipBusy_ = false;
  return result;
}

// Joins in three passes: the directory on the last volumes gives names and sizes, then the entries
// are copied from volume 0 onwards, then the directory is read again and written with new offsets.
// On success target holds the name of the file really written; on failure it is empty.
int32_t QORZIPFILE::_READSPAN(const std::string& source, std::string& target) {
  int32_t result = 0;
  std::vector<unsigned char> buffer(8192);
  unzBusy_ = true;
  zipDriveRoot_ = zipDriveRootOf(source) + "\\";
  // A negative number makes _CHECKFORDISK ask for the last disk. As newDiskNeeded_ is false, it
  // asks only when the drive holds no disk yet.
  currentDisk_ = -1;
  newDiskNeeded_ = false;
  spanWriting_ = false;
  inFileName_ = zipProgramPath(source);
  inFile_ = std::make_unique<QORFILEBIN64>(inFileName_);
  outFile_.reset();
  inFileDateTime_ = 0;
  ZipWaitCursor wait;

  std::unique_ptr<QORERROR> raised;
  bool otherError = false;
  try {
    raised = QORRECOVER([&] {
      // A target that is only a folder, such as "C:\out\", has no base name and gets a temporary
      // one. The temporary file itself is deleted, because only its name is used, with the
      // extension ".zip".
      if (!volumeBaseName(target).empty()) {
        _ERASEFILE(target, deleteCanUndo_);
      } else {
        std::string temporary;
        if (!MAKETEMPFILENAME(temporary, "zip", target)) raiseZip(this, "__READSPAN", kZipNoTempFile);
        removeFile(temporary);
        target = temporary;
      }
      const std::string extension = QORFILEEXTENSION(target);
      target = target.substr(0, target.size() - extension.size()) + ".zip";
      outFile_ = std::make_unique<QORFILEBIN64>(target);
      target = outFile_->FILESPEC();
      outFile_->CREATE();
      if (!outFile_->ISOPEN()) raiseZip(this, "__READSPAN", kZipCannotCreate);

      // The last volume first: it holds the end record.
      ZipEndRecord end{};
      // Starting as removable lets the first round pass the test below. On a fixed or network
      // drive a second round means that the named file was not the last volume, and since nobody
      // can change a disk there, it raises: "set002.zip" reports number 2, "set001.zip" the
      // first-disk message. On a removable drive the loop asks for another disk.
      int type = kRemovableDrive;
      for (;;) {
        if (isPartFileDrive(type)) {
          const std::string ext = QORFILEEXTENSION(inFileName_);
          const std::string stem = inFileName_.substr(0, inFileName_.size() - ext.size());
          const int64_t number = platform::VAL(stem.substr(stem.size() - std::min<size_t>(3, stem.size()))).asInteger();
          if (number == 1) raiseZip(this, "__READSPAN", kZipFirstDisk, true);
          raiseZip(this, "__READSPAN", kZipDiskNumber, number);
        }
        type = _CHECKFORDISK();
        newDiskNeeded_ = true;
        if (_CHECKIFLASTDISK(end, false)) break;
      }
      inFileDateTime_ = inFile_->_GETDATETIME();
      const uint16_t thisDisk = zipWord(end.data() + 4);
      const uint16_t directoryDisk = zipWord(end.data() + 6);
      // From here on lastDisk_ is the true number of the last volume, the limit for readHeader and
      // the total shown in prompts.
      lastDisk_ = thisDisk;
      // A long directory can start on an earlier volume than the end record. _GETNEWDISK sets
      // currentDisk_ itself; in the other case it is still -1 and must be set here.
      if (directoryDisk != thisDisk) {
        _GETNEWDISK(directoryDisk);
      } else {
        currentDisk_ = thisDisk;
      }
      if (inFile_->SEEK(zipLong(end.data() + 16), 0) < 0) raiseZip(this, "__READSPAN", kZipInputSeek);
      const uint16_t entries = zipWord(end.data() + 10);
      _ALLOCSPANMEM(entries);

      // Reads count bytes of a header, moving on to the next volume at the end of one.
      auto readHeader = [&](unsigned char* header, uint32_t count, int32_t error) {
        // The retry reads the whole header again from the new volume, which is right because
        // headers are kept whole on one volume. A short read away from the volume's end, or on the
        // last volume, is an error.
        while (inFile_->READBLOCK(header, count) != count) {
          if (inFile_->SEEK(0, 1) != inFile_->SIZE() || currentDisk_ >= lastDisk_) raiseZip(this, "__READSPAN", error);
          _GETNEWDISK(currentDisk_ + 1);
        }
      };
      unsigned char central[46];
      std::string name;
      int64_t totalSize = 0;
      for (uint16_t i = 1; i <= entries; ++i) {
        readHeader(central, 46, kZipCentralRead);
        if (zipLong(central) != kCentralSignature) raiseZip(this, "__READSPAN", kZipCentralSignature);
        const uint16_t nameLength = zipWord(central + 28);
        if (!readZipBytes(*inFile_, name, nameLength)) raiseZip(this, "__READSPAN", kZipCentralName);
        SpanEntry& record = spanEntries_[i - 1];
        spanEntry_ = i;
        record.name = name;
        // Kept for the copying pass, where the local header may give 0 because the size was only
        // known after packing.
        record.compressedSize = zipLong(central + 20);
        totalSize += static_cast<int64_t>(record.compressedSize) + nameLength + static_cast<int64_t>(centralTail(central));
        if (inFile_->SEEK(static_cast<int64_t>(centralTail(central)), 1) < 0) raiseZip(this, "__READSPAN", kZipInputSeek);
      }

      // Back to the first volume, opened afresh and read from its start.
      _GETNEWDISK(0);
      spanWriting_ = true;
      sendProgress("TOTALFILES", {}, entries);
      sendProgress("TOTALSIZE", {}, totalSize);
      unsigned char signature[4];
      // The signature belongs to the multi-volume form alone: it is checked but not copied, so the
      // first local header lands at offset 0 of the joined archive.
      if (inFile_->READBLOCK(signature, 4) != 4 || zipLong(signature) != kSpanSignature) {
        raiseZip(this, "__READSPAN", kZipSpanSignatureRead);
      }
      const std::string copying = _LOADZIPSTR(kZipCopyingFrom, "Copying: ");
      unsigned char local[30];
      for (uint16_t i = 1; i <= entries; ++i) {
        readHeader(local, 30, kZipLocalRead);
        if (zipLong(local) != kLocalSignature) raiseZip(this, "__READSPAN", kZipLocalSignature);
        const uint16_t nameLength = zipWord(local + 26);
        const uint16_t extraLength = zipWord(local + 28);
        if (!readZipBytes(*inFile_, name, nameLength)) raiseZip(this, "__READSPAN", kZipLocalName);
        SpanEntry& record = spanEntries_[_FINDZIPENTRY(entries, name) - 1];
        record.disk = 0;
        // The output position before the header is written is the entry's new offset, which the
        // last pass puts into the directory.
        record.offset = static_cast<uint64_t>(outFile_->SEEK(0, 1));
        const bool descriptor = (zipWord(local + 6) & kFlagDescriptor) != 0;
        uint64_t compressed = zipLong(local + 18);
        if (compressed == 0) compressed = record.compressedSize;
        sendMessage(0, copying + QORREPLACEFORWARDSLASH(name));
        sendProgress("NEW", name, 30 + nameLength + extraLength + static_cast<int64_t>(compressed) + (descriptor ? 16 : 0));
        _WRITEJOIN(local, 30, kZipWriteLocal);
        _WRITEJOIN(name.data(), nameLength, kZipWriteLocal);
        _RWJOINDATA(buffer, extraLength, kZipLocalExtra);
        _RWJOINDATA(buffer, static_cast<int64_t>(compressed), kZipDataRead);
        if (descriptor) _RWJOINDATA(buffer, 16, kZipDescriptor);
      }
      // The directory is copied without progress messages, as _WRITEJOIN sends them only while
      // this is set.
      spanWriting_ = false;

      for (uint16_t i = 1; i <= entries; ++i) {
        readHeader(central, 46, kZipCentralRead);
        if (zipLong(central) != kCentralSignature) raiseZip(this, "__READSPAN", kZipCentralSignature);
        const uint16_t nameLength = zipWord(central + 28);
        if (!readZipBytes(*inFile_, name, nameLength)) raiseZip(this, "__READSPAN", kZipCentralName);
        // Read before the first central header is written, so it is the start of the directory in
        // the joined file. The input needs no seek: the directory follows the last entry's data.
        if (i == 1) putZipLong(end.data() + 16, static_cast<uint32_t>(outFile_->SEEK(0, 1)));
        const SpanEntry& record = spanEntries_[_FINDZIPENTRY(entries, name) - 1];
        putZipLong(central + 42, static_cast<uint32_t>(record.offset));
        putZipWord(central + 34, 0);
        _WRITEJOIN(central, 46, kZipWriteCentral);
        _WRITEJOIN(name.data(), nameLength, kZipWriteCentral);
        _RWJOINDATA(buffer, zipWord(central + 30), kZipCentralExtra);
        _RWJOINDATA(buffer, zipWord(central + 32), kZipFileComment);
      }
      // One file is volume 0 throughout, so both volume numbers go back to 0.
      putZipWord(end.data() + 4, 0);
      putZipWord(end.data() + 6, 0);
      _WRITEJOIN(end.data(), 22, kZipWriteEnd);
      // The source's end record may start the next volume (it is kept whole on one).
      unsigned char skipped[22];
      // Read only to move the input past it, through readHeader because that can change the
      // volume. The bytes are dropped, as end already holds the record.
      readHeader(skipped, 22, kZipInputSeek);
      _RWJOINDATA(buffer, zipWord(end.data() + 20), kZipArchiveComment);
    });
  } catch (const std::exception&) {
    otherError = true;
  }
  result = spanFailure(*this, raised.get(), otherError, result);
  spanWriting_ = false;
  sendProgress("END", {}, 0);
  _DELETESPANMEM();
  if (inFile_) inFile_->CLOSE();
  // Gives the joined archive the date of the set's last volume, then closes it, so that a failed
  // result can be removed below.
  closeVolume();
  if (result != 0) {
    if (outFile_) removeFile(outFile_->FILESPEC());
    target.clear();
  }
  unzBusy_ = false;
  return result;
}

}  // namespace mv
