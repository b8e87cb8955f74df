// The archive object's volumes: disk prompts and disk checks, and the byte layer that fills volume
// after volume while a set is written and moves from volume to volume while one is joined (see
// qorzipfile.h). The drives are those of the drive layer (qorzipdrives.h).
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/gui/boxes.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "utility/qorformatdialog.h"
#include "utility/qorsprintf.h"
#include "utility/zip/qorzipdrives.h"
#include "utility/zip/qorzipfile.h"
#include "utility/zip/qorzipvolumes.h"

namespace mv {

namespace {

constexpr int kFixed = 3;
constexpr int kRemote = 4;
// Data is copied in pieces of at most this size, which bounds the buffer and lets _WRITESPLIT see
// abortFlag_ between pieces.
constexpr int64_t kPiece = 8192;

// The Yes/No/Cancel question of the volume writer: question icon, No the default button.
int askYesNoCancel(const std::string& text, const std::string& caption) {
  platform::gui::TEXTBOX box(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                             platform::gui::BUTTONYESNOCANCEL | platform::gui::BOXICONQUESTIONMARK |
                                 platform::gui::BOXDEFAULTBUTTON2);
  return box.SHOW();
}

// The DOS date and time of a named file; 0 when it cannot be opened.
uint32_t fileDateTime(const std::string& file) {
  QORFILEBIN f(file);
  if (f.OPEN(0) < 0) return 0;
  return f._GETDATETIME();
}

}  // namespace

// Callers count on this never returning: the code after a failed check uses the values as if the
// check had passed.
void raiseZip(QORZIPFILE* zip, const char* operation, int32_t number, const platform::Usual& argument) {
  QORZIPFILEERROR(zip, number, argument, operation).RAISE();
  // RAISE leaves by an exception; it never comes back.
  throw std::logic_error("RAISE returned");
}

// A count of 0 succeeds without touching the file, as for an entry without a name. After a short
// read out still has count bytes, so only the return value tells whether they are valid.
bool readZipBytes(QORFILEBIN& file, std::string& out, uint32_t count) {
  out.assign(count, '\0');
  return count == 0 || file.READBLOCK(out.data(), count) == count;
}

// Decides between the two forms of a set. On these drives each volume is a file with a number in
// its name and no one is asked for a disk; elsewhere each disk holds a file of the same name and
// is told apart by its label.
bool isPartFileDrive(int driveType) { return driveType == kFixed || driveType == kRemote; }

// Pads with zeros to at least three digits: 7 gives "007". The buffer has room for any 64-bit
// number with its sign.
std::string threeDigits(int64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%03lld", static_cast<long long>(number));
  return text;
}

// The separator stays in the result, so a name can be put straight behind it: "C:\out\set.zip"
// gives "C:\out\", "A:set.zip" gives "A:", and a bare name gives "".
std::string volumeFolderPart(std::string_view path) {
  const size_t at = path.find_last_of("\\/:");
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

// Cuts at the last dot only: "a.b.zip" gives "a.b". A path ending in a separator gives "", by
// which _READSPAN recognises a mere folder.
std::string volumeBaseName(std::string_view path) {
  const size_t at = path.find_last_of("\\/:");
  std::string name(at == std::string_view::npos ? path : path.substr(at + 1));
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

// Disk numbers count from 0 and file names from 1: "C:\out\set.zip" with disk 0 becomes
// "C:\out\set001.zip".
std::string partFileName(std::string_view file, int32_t disk) {
  return volumeFolderPart(file) + volumeBaseName(file) + threeDigits(disk + 1) + QORFILEEXTENSION(file);
}

// Returns the drive type once a disk can be used and raises when the user cancels. Callers set
// currentDisk_ first, since the prompt names it, and newDiskNeeded_ when the disk in the drive
// must be changed even though one is present.
int32_t QORZIPFILE::_CHECKFORDISK() {
  // Let the screen catch up before a prompt.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  const int type = zipDriveLayer().driveType(zipDriveRoot_);
  int reply = platform::gui::BOXREPLYOKAY;
  int style = platform::gui::BUTTONOKAYCANCEL;
  // _ISDISKPRESENT is also called for what it stores: label, size and free space of the disk.
  // After each prompt answered with OK it runs again, so these values belong to the new disk. Any
  // other answer ends the loop, because newDiskNeeded_ is cleared after the box.
  while ((reply == platform::gui::BOXREPLYOKAY && !_ISDISKPRESENT()) || newDiskNeeded_) {
    if (isPartFileDrive(type)) {
      newDiskNeeded_ = false;
      break;
    }
    if (unattended_) raiseZip(this, "__CHECKFORDISK", kZipUnattendedSpan);
    std::string text;
    if (currentDisk_ < 0) {
      text = _LOADZIPSTR(kZipInsertLastDisk, "Please insert last disk in set");
      style |= platform::gui::BOXICONHAND;
    } else if (zipBusy_ && !unzBusy_) {
      // The smaller of the disk's size and the volume limit. It is 0 when the disk's size is
      // unknown, and the prompt then gives no total.
      int64_t size = diskSize_;
      if (maxVolumeSize_ != 0 && maxVolumeSize_ < size) size = maxVolumeSize_;
      lastDisk_ = currentDisk_;
      if (size > 0) {
        // The estimate of the last volume: the archive, its signature and the room kept free on the
        // first volume, in volumes of this size.
        const int64_t estimate = (endPosition_ + 4 + keepFreeOnDisk1_) / size;
        // Whole division gives the last volume's number counted from 0: 2,500,004 bytes in volumes
        // of 1,000,000 give 2, shown as "of 3". Starting from currentDisk_ keeps the total from
        // falling below the volume being asked for.
        if (lastDisk_ < estimate) lastDisk_ = static_cast<int32_t>(estimate);
        text = QORSPRINTF(_LOADZIPSTR(kZipInsertDisk, "Please insert disk volume %d of %d"),
                          platform::UsualArray{currentDisk_ + 1, lastDisk_ + 1});
      } else {
        text = QORSPRINTF(_LOADZIPSTR(kZipInsertDiskNumber, "Please insert disk volume %d"),
                          platform::UsualArray{currentDisk_ + 1});
      }
    } else {
      text = QORSPRINTF(_LOADZIPSTR(kZipInsertDisk, "Please insert disk volume %d of %d"),
                        platform::UsualArray{currentDisk_ + 1, lastDisk_ + 1});
    }
    text += "\r\n";
    text += QORSPRINTF(_LOADZIPSTR(kZipInDrive, "\\nin drive: %s"), platform::UsualArray{zipDriveRoot_});
    platform::gui::TEXTBOX box(nullptr, QString::fromStdString(messageCaption_), QString::fromStdString(text), style);
    reply = box.SHOW();
    newDiskNeeded_ = false;
  }
  // The box returned no answer at all, which is reported apart from a cancel.
  if (reply == 0) raiseZip(this, "__CHECKFORDISK", kZipNoMemoryForBox);
  if (reply != platform::gui::BOXREPLYOKAY) raiseZip(this, "__CHECKFORDISK", kZipCancelled, false);
  return type;
}

bool QORZIPFILE::_ISDISKPRESENT() {
  if (zipDriveRoot_.empty()) return false;
  // Cleared before any test, so that no label or size of the previous disk remains when this one
  // can't be read.
  volumeLabel_.clear();
  diskSize_ = 0;
  diskFree_ = 0;
  volumeSerial_ = 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(zipDriveRoot_[0])));
  // A share root (and a native path outside every drive) is always there.
  if (letter == '\\' || letter == '/') return true;
  if (letter < 'A' || letter > 'Z') raiseZip(this, "__ISDISKPRESENT", kZipUnknownDrive, zipDriveRoot_);
  const std::vector<char> letters = zipDriveLayer().driveLetters();
  if (std::find(letters.begin(), letters.end(), letter) == letters.end()) {
    raiseZip(this, "__ISDISKPRESENT", kZipDriveMissing, zipDriveRoot_);
  }
  const std::string root = std::string(1, letter) + ":\\";
  uint32_t lastError = 0;
  // A missing size counts as 0, which the prompt in _CHECKFORDISK treats as unknown.
  if (const std::optional<ZipVolumeInformation> info = zipDriveLayer().volumeInformation(root, lastError)) {
    volumeLabel_ = info->label;
    volumeSerial_ = info->serial;
    diskSize_ = static_cast<int64_t>(QORDISKSIZE(zipDriveRoot_).value_or(0));
    diskFree_ = static_cast<int64_t>(zipDriveLayer().freeBytes(root));
    return true;
  }
  // An unformatted disk is there when the writer is to format it.
  return lastError == kDiskGeneralFailure && ADDOPTIONS.DISKSPANERASE();
}

// Leaves inFile_ open at the start of the given volume, or raises. The old file is closed first so
// that its disk can be taken out. inFile_ is replaced by a new object, so no pointer or reference
// to the old one may be kept across this call.
QORZIPFILE& QORZIPFILE::_GETNEWDISK(int32_t volume) {
  if (inFile_) inFile_->CLOSE();
  currentDisk_ = volume;
  for (;;) {
    int type = 0;
    do {
      newDiskNeeded_ = true;
      type = _CHECKFORDISK();
    } while (!_ISRIGHTDISK(type));
    inFile_ = std::make_unique<QORFILEBIN64>(inFileName_);
    inFile_->OPEN(0x20);
    if (inFile_->ISOPEN()) return *this;
    // A missing part file can't be supplied by changing disks, so asking again would loop without
    // end; on a removable drive the user gets the message and another try.
    if (isPartFileDrive(type)) raiseZip(this, "__GETNEWDISK", kZipFileNotFound, true);
    _SHOWZIPMESSAGE(kZipFileNotFound);
  }
}

// For part files this doesn't test but sets the name: with currentDisk_ 0, "set003.zip" becomes
// "set001.zip", and the OPEN that follows shows whether it exists. For a disk the label must carry
// the wanted number, as openNextVolume wrote it.
bool QORZIPFILE::_ISRIGHTDISK(int32_t driveType) {
  if (isPartFileDrive(driveType)) {
    const std::string extension = QORFILEEXTENSION(inFileName_);
    std::string stem = inFileName_.substr(0, inFileName_.size() - extension.size());
    // The old number is taken to be the last three characters; the min keeps a shorter stem from
    // making the position wrap around.
    stem.erase(stem.size() - std::min<size_t>(3, stem.size()));
    inFileName_ = stem + threeDigits(currentDisk_ + 1) + extension;
    return true;
  }
  return volumeLabel_ == kSpanLabelPrefix + threeDigits(currentDisk_ + 1);
}

// Bit 1 asks for the free space, bit 2 for the total size; a value not asked for stays as it was.
QORZIPFILE& QORZIPFILE::_DISKFREEANDSIZE(uint16_t what) {
  if (what & 1) diskFree_ = static_cast<int64_t>(zipDriveLayer().freeBytes(zipDriveRoot_));
  if (what & 2) diskSize_ = static_cast<int64_t>(zipDriveLayer().totalBytes(zipDriveRoot_).value_or(0));
  return *this;
}

// zipDriveNumber_ must be set before the call, with 0 for drive A. The dialog's return code tells
// the caller of an error or a cancel.
int32_t QORZIPFILE::_ZIPFORMAT() {
  QORFORMATDIALOG dialog(nullptr, platform::Usual(std::string(1, static_cast<char>('A' + zipDriveNumber_))));
  dialog.SHOW();
  return dialog.LASTRETURNCODE();
}

void QORZIPFILE::closeVolume() {
  if (!outFile_ || !outFile_->ISOPEN()) return;
  // The date has to be set while the file is open. openNextVolume later uses it to recognise a
  // disk of this set. The object is kept after closing, so its name can still be read for a
  // removal.
  outFile_->_SETDATETIME(inFileDateTime_);
  outFile_->CLOSE();
}

// Opens the file for volume currentDisk_ and sets diskFree_ to what may be written to it. False
// means that this disk was turned down and the caller should try again with another; cancelling
// raises instead.
bool QORZIPFILE::openNextVolume() {
  const int type = _CHECKFORDISK();
  std::string file = outFileName_;
  if (isPartFileDrive(type)) {
    file = partFileName(outFileName_, currentDisk_);
    if (ADDOPTIONS.DISKSPANERASE() && currentDisk_ == 0) {
      // Erasing a disk is for removable disks; a drive of part files is never formatted, and the
      // format dialog refuses it here ("cannot format"), so nothing is written.
      zipDriveNumber_ = std::toupper(static_cast<unsigned char>(zipDriveRoot_.empty() ? 'A' : zipDriveRoot_[0])) - 'A';
      const int32_t formatted = _ZIPFORMAT();
      raiseZip(this, "__WRITESPLIT", kZipCancelled, formatted != kFormatCancelled);
    }
  } else if (ADDOPTIONS.DISKSPANERASE()) {
    zipDriveNumber_ = std::toupper(static_cast<unsigned char>(zipDriveRoot_[0])) - 'A';
    volumeLabel_ = kSpanLabelPrefix + threeDigits(currentDisk_ + 1);
    const int32_t formatted = _ZIPFORMAT();
    if (formatted == kFormatError) raiseZip(this, "__WRITESPLIT", kZipCancelled, true);
    if (formatted == kFormatCancelled) raiseZip(this, "__WRITESPLIT", kZipCancelled, false);
  }
  if (platform::fileExists(file)) {
    // The number is read from the three label characters after the first eight; a shorter label or
    // one without a number counts as 1.
    const int64_t found =
        std::max<int64_t>(1, volumeLabel_.size() > 8 ? platform::VAL(volumeLabel_.substr(8, 3)).asInteger() : 0);
    if (unattended_) raiseZip(this, "__WRITESPLIT", kZipUnattendedSpan);
    std::string question;
    // The source's date together with a lower number marks a disk filled earlier in this run and
    // left in the drive. With currentDisk_ 1 and a label number of 1, the question names disk 1
    // instead of the file.
    if (fileDateTime(file) == inFileDateTime_ && found - 1 < currentDisk_) {
      question = QORSPRINTF(_LOADZIPSTR(kZipDiskInUse, "Overwrite previous disk no %d"), platform::UsualArray{found});
    } else {
      question = QORSPRINTF(_LOADZIPSTR(kZipFileExists, "Overwrite previous file %s"), platform::UsualArray{file});
    }
    const int reply = askYesNoCancel(question, messageCaption_);
    if (reply == platform::gui::BOXREPLYNO && !isPartFileDrive(type)) {
      volumeBytes_ = 0;
      newDiskNeeded_ = true;
      return false;
    }
    // No other part file can be offered on a fixed or network drive: No ends the run like Cancel.
    if (reply != platform::gui::BOXREPLYYES) raiseZip(this, "__WRITESPLIT", kZipCancelled, false);
  }
  outFile_ = std::make_unique<QORFILEBIN64>(file);
  outFile_->CREATE();
  if (!outFile_->ISOPEN()) raiseZip(this, "__WRITESPLIT", kZipCannotCreate);
  // Remembered as soon as it is created, so that _WRITESPAN can remove it after a failure. Disks
  // share one name, which is entered once.
  if (std::find(spanVolumeFiles_.begin(), spanVolumeFiles_.end(), file) == spanVolumeFiles_.end()) {
    spanVolumeFiles_.push_back(file);
  }
  _DISKFREEANDSIZE(1);
  // From here diskFree_ is the budget of this volume rather than the real free space: with a limit
  // of 1,000,000 and 100,000 kept free, volume 0 takes 900,000 bytes and later ones up to
  // 1,000,000.
  if (maxVolumeSize_ > 0 && maxVolumeSize_ < diskFree_) diskFree_ = maxVolumeSize_;
  if (currentDisk_ == 0) diskFree_ -= keepFreeOnDisk1_;
  // A volume without room for a single byte is too small whatever the minimum says.
  if (diskFree_ < static_cast<int64_t>(minFreeVolumeSize_) || diskFree_ <= 0) {
    // The file just created is empty; it is deleted and struck from the list before the user is
    // asked. currentDisk_ stays, so a retry is for the same volume number.
    outFile_->CLOSE();
    std::error_code ec;
    std::filesystem::remove(platform::nativePath(file), ec);
    spanVolumeFiles_.erase(std::remove(spanVolumeFiles_.begin(), spanVolumeFiles_.end(), file), spanVolumeFiles_.end());
    if (unattended_) raiseZip(this, "__WRITESPLIT", kZipUnattendedSpan);
    if (!QORMESSAGERETRYCANCEL(_LOADZIPSTR(kZipNoRoom, "This disk has not enough free space available"),
                               messageCaption_)) {
      raiseZip(this, "__WRITESPLIT", kZipCancelled, false);
    }
    volumeBytes_ = 0;
    newDiskNeeded_ = true;
    return false;
  }
  if (!isPartFileDrive(type)) {
    // The label is what _ISRIGHTDISK compares when the set is joined, so a disk that can't be
    // labelled ends the run.
    volumeLabel_ = kSpanLabelPrefix + threeDigits(currentDisk_ + 1);
    if (!zipDriveLayer().setVolumeLabel(zipDriveRoot_, volumeLabel_)) raiseZip(this, "__WRITESPLIT", kZipLabelFailed);
  }
  return true;
}

// Writes length bytes, going on to further volumes as each fills up. minimum is the room that must
// be free before the first byte: with less, the volume is closed and the next one begun, which
// keeps headers whole. A length of 0 with a minimum only makes that change.
QORZIPFILE& QORZIPFILE::_WRITESPLIT(const void* data, int64_t length, int64_t minimum) {
  if (abortFlag_) raiseZip(this, "__WRITESPLIT", kZipCancelled, false);
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (;;) {
    if (!outFile_ || !outFile_->ISOPEN()) {
      if (!openNextVolume()) continue;
    }
    if (minimum > 0 && minimum > diskFree_) {
      closeVolume();
      volumeBytes_ = 0;
      newDiskNeeded_ = true;
      ++currentDisk_;
      continue;
    }
    // With 8192 bytes to write and 3000 free, 3000 go here and 5192 to the next volume.
    const int64_t piece = std::max<int64_t>(0, std::min(length, diskFree_));
    const uint32_t written = piece > 0 ? outFile_->WRITEBLOCK(bytes, static_cast<uint32_t>(piece)) : 0;
    if (spanWriting_ && piece > 0) sendProgress("UPDATE", {}, piece);
    if (written < piece) raiseZip(this, "__WRITESPLIT", kZipWriteError);
    volumeBytes_ += written;
    diskFree_ -= piece;
    // Returns with the volume open even when it is exactly full, so currentDisk_ and volumeBytes_
    // still describe the bytes just written, as _WRITESPAN needs for its offsets. The next call
    // makes the change.
    if (piece == length) return *this;
    // The volume is full: the rest goes to the next one.
    closeVolume();
    diskFree_ = 0;
    volumeBytes_ = 0;
    // Raised before the next round, because openNextVolume takes the part file's name and the
    // label from it.
    ++currentDisk_;
    newDiskNeeded_ = true;
    bytes += piece;
    length -= piece;
  }
}

QORZIPFILE& QORZIPFILE::_RWSPLITDATA(std::vector<unsigned char>& buffer, int64_t length, int32_t error) {
  buffer.resize(std::max<size_t>(buffer.size(), kPiece));
  while (length > 0) {
    const auto piece = static_cast<uint32_t>(std::min(kPiece, length));
    // The source is a single file here, so a short read is an error and not the end of a volume.
    if (inFile_->READBLOCK(buffer.data(), piece) != piece) raiseZip(this, "__RWSPLITDATA", error);
    _WRITESPLIT(buffer.data(), piece, 0);
    length -= piece;
  }
  return *this;
}

QORZIPFILE& QORZIPFILE::_WRITEJOIN(const void* data, int64_t length, int32_t error) {
  if (length > 0 && outFile_->WRITEBLOCK(data, static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
    raiseZip(this, "__WRITEJOIN", error);
  }
  // Reports progress for every part written while the entries are copied; the caller switches it
  // off before the directory.
  if (spanWriting_) sendProgress("UPDATE", {}, length);
  return *this;
}

QORZIPFILE& QORZIPFILE::_RWJOINDATA(std::vector<unsigned char>& buffer, int64_t length, int32_t error) {
  buffer.resize(std::max<size_t>(buffer.size(), kPiece));
  while (length > 0) {
    const auto piece = static_cast<uint32_t>(std::min(kPiece, length));
    const uint32_t got = inFile_->READBLOCK(buffer.data(), piece);
    if (got < piece) {
      // A short read is allowed only at the very end of a volume; anywhere else the data is
      // damaged or unreadable.
      if (inFile_->SEEK(0, 1) != inFile_->SIZE()) raiseZip(this, "__RWJOINDATA", error);
      _GETNEWDISK(currentDisk_ + 1);
    }
    // The bytes read before the change are still in the buffer and are written now. If 8192 were
    // wanted and the old volume gave 3000, 5192 remain for the next rounds; a volume ending
    // exactly at a piece simply gives 0 first.
    _WRITEJOIN(buffer.data(), got, error);
    length -= got;
  }
  return *this;
}

}  // namespace mv
