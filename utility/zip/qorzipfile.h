// QORZIPFILE: the zip archive object. It names one archive file, keeps its directory as a list of
// entries (CONTENTS), carries the settings of every operation on it, and adds, deletes and extracts
// files through the zip engine (platform/zip/engine.h). The directory is read by the object itself,
// from the archive's bytes; it reports to its owner (QORZIPOWNER) with the events ONQORZIPDIRUPDATE,
// ONQORZIPMESSAGE and ONQORZIPPROGRESS, and shows its messages in a stop box unless UNATTENDED.
//
// Messages: every message the object issues sets ERRCODE and MESSAGE, shows a box with MESSAGECAPTION
// unless UNATTENDED, and goes to the owner's ONQORZIPMESSAGE with the number 0; engine messages reach
// the owner only, with the engine's number. Operations return a logic; failures deep inside one are
// raised as QORZIPFILEERROR and caught at its end, which always cleans up and clears the busy flag.
//
// Reading the directory (UPDATECONTENTS): the end record is the last 22 bytes, else found by a
// backward search through the last 65557 bytes; a file shorter than 22 bytes holds none. zip64 end
// records and entry fields are read, so archives over 4 GiB and with more than 65535 entries list
// completely. Every buffer is sized from the header it belongs to and every read is checked: a
// truncated or crafted archive ends in a zip error (the object then forgets the archive's name), never
// in a read past a buffer. Data in front of the archive shows in ZIPDATAOFFSET; a central directory
// that lies elsewhere than recorded gives message 10203 and DIRMISPLACED, and is read where it is.
//
// Adding, deleting, extracting: the names or patterns in FILESARG (emptied after each run) go to the
// engine with the options of ADDOPTIONS or EXTRACTOPTIONS. ADD refuses with 11027 when no temporary
// file can be made where the engine writes (TEMPDIR, else the archive's folder). Relative names are
// taken from ROOTDIR (the current folder when empty) and stored relative to it. EXTRACT takes its
// target from EXTRACTDIR, which must be an existing folder (10504 otherwise; a test needs none), never
// changes the current folder, and writes nothing when an entry is unsafe (10505), a password is wrong
// (10104) or missing (10151), or anything else fails (10501 with the engine's reason).
//
// Multi-volume archives: ADD with DISKSPAN spreads the engine's archive over volumes (_WRITESPAN);
// EXTRACT of a set joins it into a temporary archive first (_READSPAN). The drives are reached through
// the drive layer of qorzipdrives.h.
//
// Names with two leading underscores in the old interface (__RWCENTRALDIR ...) have one here.
#pragma once

#include <QCursor>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/runtime/xbase_names.h"
#include "platform/zip/engine.h"
#include "utility/qorarray.h"
#include "utility/qorfilebin64.h"
#include "utility/zip/qorzipdirentry.h"
#include "utility/zip/qorzipmessages.h"
#include "utility/zip/qorzipoptions.h"
#include "utility/zip/qorzipowner.h"

namespace mv {

// The 22 bytes of an end-of-central-directory record.
using ZipEndRecord = std::array<unsigned char, 22>;

class QORZIPFILE {
 public:
  // INIT: the archive's name (program form; empty for none) and the owner; reads the directory.
  explicit QORZIPFILE(const std::string& archive = {}, QORZIPOWNER* owner = nullptr);
  virtual ~QORZIPFILE();
  QORZIPFILE(const QORZIPFILE&) = delete;
  QORZIPFILE& operator=(const QORZIPFILE&) = delete;

  QORADDOPTIONS ADDOPTIONS;
  QOREXTRACTOPTIONS EXTRACTOPTIONS;
  QORSFXOPTIONS SFXOPTIONS;

  // ---- properties (an assign gives the value after it; a refused value leaves the old one)
  // The archive's full path; "" when the object names none.
  std::string FILENAME() const;
  // A new archive name; UPDATECONTENTS runs.
  std::string FILENAME(const std::string& archive);
  uint32_t ZIPDLLVERSION() const;
  uint32_t UNZIPDLLVERSION() const;
  size_t FILESCOUNT() const { return contents_.size(); }
  // The entries in central-directory order (not limited to 65535, unlike QORARRAY).
  const std::vector<QORZIPDIRENTRY>& CONTENTS() const { return contents_; }
  bool PROCESSING() const { return zipBusy_ || unzBusy_; }
  bool ZIPBUSY() const { return zipBusy_; }
  bool UNZBUSY() const { return unzBusy_; }
  bool TRACE() const { return trace_; }
  bool TRACE(bool on) { return trace_ = on; }
  bool VERBOSE() const { return verbose_; }
  bool VERBOSE(bool on) { return verbose_ = on; }
  QORZIPOWNER* OWNER() const { return owner_; }
  QORZIPOWNER* OWNER(QORZIPOWNER* owner) { return owner_ = owner; }
  QORARRAY& FILESARG() { return filesArg_; }
  // Takes the other container's elements (shared).
  QORARRAY& FILESARG(const QORARRAY& names);
  std::string LASTWRITTENFILE() const { return outFile_ ? outFile_->FILESPEC() : std::string(); }
  bool UNATTENDED() const { return unattended_; }
  bool UNATTENDED(bool on) { return unattended_ = on; }
  const std::string& TEMPDIR() const { return tempDir_; }
  const std::string& TEMPDIR(const std::string& folder) { return tempDir_ = folder; }
  int32_t KEEPFREEONDISK1() const { return keepFreeOnDisk1_; }
  int32_t KEEPFREEONDISK1(int32_t bytes) { return keepFreeOnDisk1_ = bytes; }
  uint32_t MINFREEVOLUMESIZE() const { return minFreeVolumeSize_; }
  uint32_t MINFREEVOLUMESIZE(uint32_t bytes) { return minFreeVolumeSize_ = bytes; }
  uint32_t MAXVOLUMESIZE() const { return maxVolumeSize_; }
  uint32_t MAXVOLUMESIZE(uint32_t bytes) { return maxVolumeSize_ = bytes; }
  uint16_t COMPRESSIONLEVEL() const { return compressionLevel_; }
  // Numbers only: below 0 becomes 0, above 9 becomes 9.
  uint16_t COMPRESSIONLEVEL(const platform::Usual& level);
  uint8_t HOSTVERSIONNO() const { return hostVersionNo_; }
  uint8_t MADEBYVERSION() const { return madeByVersion_; }
  const std::string& MESSAGE() const { return message_; }
  int32_t ERRCODE() const { return errCode_; }
  // The stored archive comment through the code-page rule.
  std::string ZIPCOMMENT() const;
  platform::Symbol CODEPAGE() const { return codePage_; }
  // The symbols #AUTO, #NONE and #OEM only.
  platform::Symbol CODEPAGE(const platform::Usual& rule);
  const std::string& SFXFULLPATH() const { return sfxFullPath_; }
  // A string naming an existing file only.
  const std::string& SFXFULLPATH(const std::string& path);
  bool SUCCESS() const { return filesOperated_ > 0; }
  const std::string& EXTRACTDIR() const { return extractDir_; }
  const std::string& EXTRACTDIR(const std::string& folder) { return extractDir_ = folder; }
  // The folder relative names of ADD start from and stored paths are relative to; "" is the current
  // folder (an addition: the old object always used the current folder).
  const std::string& ROOTDIR() const { return rootDir_; }
  const std::string& ROOTDIR(const std::string& folder) { return rootDir_ = folder; }
  uint32_t FILESOPERATED() const { return filesOperated_; }
  const std::string& PASSWORD() const { return password_; }
  // Passwords of more than 256 characters are refused.
  const std::string& PASSWORD(const std::string& password);
  bool DELETECANUNDO() const { return deleteCanUndo_; }
  bool DELETECANUNDO(bool on) { return deleteCanUndo_ = on; }
  const std::string& MESSAGECAPTION() const { return messageCaption_; }
  // What the last directory read found.
  int32_t ZIPDATAOFFSET() const { return zipDataOffset_; }
  bool DIRMISPLACED() const { return dirMisplaced_; }
  bool ISSPANNED() const { return isSpanned_; }
  int32_t LASTDISK() const { return lastDisk_; }
  int64_t CENTRALDIRPOS() const { return centralDirPos_; }
  int64_t ENDRECORDPOS() const { return endRecordPos_; }
  int64_t ENDPOSITION() const { return endPosition_; }

  // ---- operations
  QORZIPFILE& UPDATECONTENTS();
  bool ADD();
  bool DELETE();
  // Copies the archive file to target; does not look at the busy flags nor read the directory.
  bool COPY(const std::string& target);
  // Self-extracting archives (qorzipfile_sfx.cpp): a logic when the conversion ran, the number -9
  // (CONVERT2SFX) or -3/-9 (CONVERT2ZIP) when it was refused before anything was written.
  platform::Usual CONVERT2SFX();
  platform::Usual CONVERT2ZIP();
  bool EXTRACT();

  // ---- hidden operations
  // Finds the end record of INFILENAME (opening INFILE) and copies it into endRecord; raises the zip
  // errors (showErrors) or answers false.
  bool _CHECKIFLASTDISK(ZipEndRecord& endRecord, bool showErrors);
  // Finds the stub file: SFXFULLPATH, then ZIPSFX.BIN in the Windows folder, the program's folder (the
  // system folder here) and the current folder; a stub found there goes into SFXFULLPATH.
  bool _SEARCHSFX();
  // -1 when no such file exists; else 0 when it was deleted (to the trash with toTrash), or the
  // system's error number.
  int32_t _ERASEFILE(const std::string& file, bool toTrash);
  // The 256-byte header behind the stub, from SFXOPTIONS.
  std::array<unsigned char, 256> sfxHeader() const;
  // The text through the code-page rule (with the version bytes of the last entry read).
  std::string _CONVERTCODEPAGE(std::string_view text) const;
  // Copies the central directory and the end record from INFILE (at the first central header) to
  // target, every local-header offset and the directory's offset moved by shift; 0, or -2 on failure.
  int32_t _RWCENTRALDIR(QORFILEBIN& target, ZipEndRecord& endRecord, int64_t shift);
  // The index (from 1) of the first of the first count span records whose name equals name without
  // regard to case; raises 11026 when none does.
  size_t _FINDZIPENTRY(size_t count, const std::string& name);
  std::string _LOADZIPSTR(uint32_t number, const std::string& fallback) const;
  QORZIPFILE& _SHOWZIPMESSAGE(uint32_t number, const std::string& extra = {});
  QORZIPFILE& _SHOWEXCEPTIONERROR(const QORZIPFILEERROR& error);
  QORZIPFILE& _SETZIPPARAMS(platform::zip::ZipParams& record, const std::string& archive);
  QORZIPFILE& _SETUNZIPPARAMS(platform::zip::UnzipParams& record, const std::string& archive);

  // ---- multi-volume archives
  // Volumes (qorzipfile_volumes.cpp). A volume is a removable disk holding a file of the archive's own
  // name and labelled "PKBACK# 001" ..., or, on fixed and network drives, a part file beside the
  // archive (base001.zip, base002.zip ...). The drives are those of zipDriveLayer() (qorzipdrives.h).
  // Prompts until a disk is present and no new one is wanted (none on fixed and network drives);
  // answers the drive type. Cancel raises 11007 without display.
  int32_t _CHECKFORDISK();
  // Refreshes VOLUMELABEL, VOLUMESERIAL, DISKSIZE and DISKFREE of ZIPDRIVEROOT.
  virtual bool _ISDISKPRESENT();
  // Makes volume (from 0) the open INFILE, asking for disks until the right one is in the drive.
  virtual QORZIPFILE& _GETNEWDISK(int32_t volume);
  // Fixed and network drives: INFILENAME becomes the part file of CURRENTDISK (true). Removable: true
  // when the label is that of CURRENTDISK.
  bool _ISRIGHTDISK(int32_t driveType);
  // Bit 0: DISKFREE, bit 1: DISKSIZE from the drive.
  QORZIPFILE& _DISKFREEANDSIZE(uint16_t what);
  // The format dialog for the drive ZIPDRIVENUMBER; its return code.
  int32_t _ZIPFORMAT();
  // Writes length bytes across the volumes; a minimum above 0 keeps that many bytes on one volume.
  QORZIPFILE& _WRITESPLIT(const void* data, int64_t length, int64_t minimum);
  // Copies length bytes from INFILE onto the volumes; a short read raises error.
  QORZIPFILE& _RWSPLITDATA(std::vector<unsigned char>& buffer, int64_t length, int32_t error);
  // Writes length bytes to OUTFILE; a short write raises error.
  QORZIPFILE& _WRITEJOIN(const void* data, int64_t length, int32_t error);
  // Copies length bytes from INFILE, moving on to the next volume at the end of one, to OUTFILE.
  QORZIPFILE& _RWJOINDATA(std::vector<unsigned char>& buffer, int64_t length, int32_t error);
  // The span writer and reader (qorzipfile_span.cpp): 0 when done, -7 after a zip error, -9 after any
  // other error (both shown). A failed or cancelled run leaves no volume file of its own behind
  // (_WRITESPAN) and no joined file (_READSPAN: target is emptied then).
  virtual int32_t _READSPAN(const std::string& source, std::string& target);
  virtual int32_t _WRITESPAN(const std::string& source, const std::string& target);
  QORZIPFILE& _ALLOCSPANMEM(int32_t count);
  QORZIPFILE& _DELETESPANMEM();

  // What the volume code last found or did.
  int32_t CURRENTDISK() const { return currentDisk_; }
  const std::string& VOLUMELABEL() const { return volumeLabel_; }
  uint32_t VOLUMESERIAL() const { return volumeSerial_; }
  int64_t DISKSIZE() const { return diskSize_; }
  int64_t DISKFREE() const { return diskFree_; }
  const std::string& ZIPDRIVEROOT() const { return zipDriveRoot_; }
  const std::string& INFILENAME() const { return inFileName_; }
  bool ABORTFLAG() const { return abortFlag_; }
  bool ABORTFLAG(bool on) { return abortFlag_ = on; }

  // A span entry record as the multi-volume code keeps it: the entry's name (sized from its header),
  // then where its local header lies and its compressed size.
  struct SpanEntry {
    std::string name;
    uint64_t compressedSize = 0;
    uint32_t disk = 0;
    uint64_t offset = 0;
  };
  std::vector<SpanEntry>& SPANENTRIES() { return spanEntries_; }

 protected:
  // Sends an event to the owner when it has one.
  void notifyDirUpdate();
  void sendMessage(int32_t number, const std::string& text);
  // The engine's outcome as the object's message (none for a cancel or a normal end).
  void reportOutcome(const platform::zip::ExecResult& result, bool extracting);
  platform::zip::NameRule nameRule() const;
  void sendProgress(const char* kind, const std::string& text, int64_t number);
  // The volume writer's next volume: prompts, names, checks and creates its file; false when the
  // volume was refused and another is to be tried.
  bool openNextVolume();
  // Gives the open volume file the source's date and time and closes it.
  void closeVolume();
  // The directory read of UPDATECONTENTS, inside its guarded block.
  void readDirectory(ZipEndRecord& endRecord);
  // The conversions' copy of the archive from byte from on into out, the directory's offsets moved by
  // shift; 0, -2 for a short copy, -3 for a raised error, else _RWCENTRALDIR's result.
  int32_t copyArchive(QORFILEBIN& out, int64_t from, int64_t shift, int64_t& expectedSize);
  // The archive without the data in front of it (ZIPDATAOFFSET bytes) into the file work, offsets
  // moved back; copyArchive's results, -1 when work cannot be made, -9 for a wrong size.
  int32_t copyWithoutPrefix(const std::string& work);
  // For ADD to an existing self-extractor: keeps its stub and header in sfxKeptPrefix_ and writes its
  // archive without them into work; false (nothing kept) on failure.
  bool stripPrefix(const std::string& work);
  // Gives the finished work file the target's name and forgets the old archive (result 0), else
  // removes the work file; true on success.
  bool finishConversion(int32_t result, const std::string& work, const std::string& target);

  QORZIPOWNER* owner_ = nullptr;
  std::string zipSpec_;  // the archive's full path (program form); "" for none
  std::vector<QORZIPDIRENTRY> contents_;
  QORARRAY filesArg_;
  bool zipBusy_ = false;
  bool unzBusy_ = false;
  bool abortFlag_ = false;
  uint32_t filesOperated_ = 0;
  uint16_t compressionLevel_ = 9;
  std::string extractDir_;
  int32_t zipDataOffset_ = 0;
  std::string sfxFullPath_;
  bool trace_ = false;
  bool verbose_ = false;
  std::string password_;
  platform::Symbol codePage_;
  uint8_t madeByVersion_ = 0;
  uint8_t hostVersionNo_ = 0;
  bool deleteCanUndo_ = false;
  std::string zipDriveRoot_;
  int32_t zipDriveNumber_ = 0;
  std::string volumeLabel_;
  int64_t diskSize_ = 0;
  uint32_t volumeSerial_ = 0;
  int32_t errCode_ = 0;
  std::string message_;
  bool sfxForAdd_ = false;
  std::string sfxAddTarget_;  // the self-extractor ADD writes
  std::string sfxKeptPrefix_;  // the stub and header of an existing self-extractor ADD adds to
  int32_t currentDisk_ = 0;
  int32_t lastDisk_ = 0;
  bool newDiskNeeded_ = false;
  int64_t endPosition_ = 0;
  int64_t archiveSize_ = 0;
  bool dirMisplaced_ = false;
  std::unique_ptr<QORFILEBIN64> inFile_;
  std::string inFileName_;
  std::unique_ptr<QORFILEBIN> outFile_;
  std::string outFileName_;
  uint32_t inFileDateTime_ = 0;
  std::string tempDir_;
  std::string rootDir_;
  bool spanWriting_ = false;
  bool unattended_ = false;
  bool isSpanned_ = false;
  int64_t diskFree_ = 0;
  uint32_t volumeBytes_ = 0;
  int32_t keepFreeOnDisk1_ = 0;
  uint32_t maxVolumeSize_ = 0;
  uint32_t minFreeVolumeSize_ = 65536;
  int64_t endRecordPos_ = 0;
  int64_t centralDirPos_ = 0;
  std::string zipComment_;  // the stored bytes
  std::vector<SpanEntry> spanEntries_;
  std::vector<std::string> spanVolumeFiles_;  // the volume files the running span writer created
  size_t spanEntry_ = 0;  // index (from 1) of the record last looked at
  std::string messageCaption_ = "QorZipFile";
};

// Sets the hourglass over all windows of the program (an override cursor, undone by
// QGuiApplication::restoreOverrideCursor) and answers the override cursor in force before, if any.
// Does nothing without an application object.
std::optional<QCursor> QORCURSORWAIT();

// The hourglass for the life of a scope: QORCURSORWAIT on construction, the former cursor back on
// destruction; nothing without an application object.
class ZipWaitCursor {
 public:
  ZipWaitCursor();
  ~ZipWaitCursor();
  ZipWaitCursor(const ZipWaitCursor&) = delete;
  ZipWaitCursor& operator=(const ZipWaitCursor&) = delete;

 private:
  bool set_;
};

// The extension of a path with its dot: from the last "." on, "" when a "\", "/" or ":" comes after it
// or there is none.
std::string QORFILEEXTENSION(std::string_view path);

}  // namespace mv
