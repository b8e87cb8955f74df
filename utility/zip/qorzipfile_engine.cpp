// The archive object's engine runs: adding, deleting and extracting through the zip engine, and the
// parameter records those runs hand it (see qorzipfile.h).
#include <filesystem>
#include <system_error>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "utility/path_helpers.h"
#include "utility/zip/qorzipfile.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

// The names and patterns of FILESARG, in order.
std::vector<std::string> namesOf(QORARRAY& names) {
  // The array counts from 1. Elements that are not strings are passed over without a message.
  std::vector<std::string> out;
  for (size_t i = 1; i <= names.SIZE(); ++i) {
    const platform::Usual name = names.GET(static_cast<int64_t>(i));
    if (name.isString()) out.push_back(name.asString());
  }
  return out;
}

// The folder where the engine writes the new archive: TEMPDIR, else the archive's own folder.
std::string workFolder(const std::string& tempDir, const std::string& archive) {
  return tempDir.empty() ? platform::parentFolder(archive) : tempDir;
}

// Whether a temporary file can be made in folder (it is removed again at once).
bool tempFilePossible(const std::string& folder) {
  std::string name;
  // The attempt itself is the test, so a folder that is missing or cannot be written to shows up
  // before the engine starts.
  if (!MAKETEMPFILENAME(name, "zip", folder)) return false;
  std::error_code ec;
  fs::remove(platform::nativePath(name), ec);
  return true;
}

// The text on a line of its own, behind a message.
std::string onNewLine(const std::string& text) {
  std::string out = "\n";
  out += text;
  return out;
}

void removeFile(const std::string& name) {
  // An empty name is ignored, so callers can pass a temporary name they never filled. Errors in
  // removing are ignored too.
  if (name.empty()) return;
  std::error_code ec;
  fs::remove(platform::nativePath(name), ec);
}

// Clears the busy flag and FILESARG when an engine run ends, whichever way it ends.
class EngineRun {
 public:
  // The abort flag is cleared at the start, so a cancel left from before does not stop the new
  // run. The object keeps references and must not outlive the archive object's fields.
  EngineRun(bool& busy, bool& abort, QORARRAY& names) : busy_(busy), abort_(abort), names_(names) {
    busy_ = true;
    abort_ = false;
  }
  ~EngineRun() {
    // FILESARG is emptied after each run and has to be filled again for the next. Calls that
    // return before an EngineRun exists leave it as it was.
    names_.CLEAR();
    abort_ = false;
    busy_ = false;
  }
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

 private:
  bool& busy_;
  bool& abort_;
  QORARRAY& names_;
};

}  // namespace

// Fills the record from ADDOPTIONS and the object's settings. It leaves tempDir and fileNames to
// the caller, and DELETE overwrites several switches afterwards, so it has to be called first.
QORZIPFILE& QORZIPFILE::_SETZIPPARAMS(platform::zip::ZipParams& record, const std::string& archive) {
  record.ownerHandle = owner_ ? owner_->ZIPHANDLE() : 0;
  record.version = 154;
  record.callback = &QORZCALLBACK;
  record.trace = trace_;
  record.password = password_;
  // Encryption follows from the password alone: an empty one means none.
  record.encrypt = !password_.empty();
  record.system = ADDOPTIONS.SYSTEM();
  record.noDirEntries = !ADDOPTIONS.SEPARATEDIRS();
  record.verbose = verbose_ || trace_;
  record.quiet = true;
  record.level = compressionLevel_;
  record.junkDirNames = !ADDOPTIONS.DIRNAMES();
  record.recurse = ADDOPTIONS.RECURSEDIRS();
  record.grow = true;
  record.forceDos = ADDOPTIONS.FORCEDOS();
  record.move = ADDOPTIONS.MOVE();
  record.deleteEntries = false;
  record.update = ADDOPTIONS.UPDATE();
  // Update wins over freshen when both options are set, so the engine never gets the two together.
  record.freshen = ADDOPTIONS.FRESHEN() && !ADDOPTIONS.UPDATE();
  record.latestTime = ADDOPTIONS.ZIPTIME();
  record.archiveName = archive;
  record.rootDir = rootDir_;
  record.nameRule = nameRule();
  return *this;
}

// The counterpart for extracting. The target folder and the names are set by EXTRACT, and update
// again takes precedence over freshen.
QORZIPFILE& QORZIPFILE::_SETUNZIPPARAMS(platform::zip::UnzipParams& record, const std::string& archive) {
  record.ownerHandle = owner_ ? owner_->ZIPHANDLE() : 0;
  record.version = 152;
  record.callback = &QORZCALLBACK;
  record.trace = trace_;
  record.password = password_;
  record.test = EXTRACTOPTIONS.TEST();
  record.quiet = true;
  record.verbose = verbose_ || trace_;
  record.update = EXTRACTOPTIONS.UPDATE();
  record.freshen = EXTRACTOPTIONS.FRESHEN() && !EXTRACTOPTIONS.UPDATE();
  record.directories = EXTRACTOPTIONS.DIRNAMES();
  record.overwrite = EXTRACTOPTIONS.OVERWRITE();
  record.archiveName = archive;
  record.nameRule = nameRule();
  return *this;
}

// Turns the engine's outcome into a message. Finished and cancelled runs stay silent, and outcomes
// without a case of their own get the general message for zipping or unzipping, chosen by
// extracting.
void QORZIPFILE::reportOutcome(const platform::zip::ExecResult& result, bool extracting) {
  using platform::zip::Outcome;
  const std::string detail = result.detail.empty() ? std::string() : onNewLine(result.detail);
  switch (result.outcome) {
    case Outcome::Done:
    case Outcome::Cancelled:
      return;
    case Outcome::TempFile: _SHOWZIPMESSAGE(kZipNoTempFile, detail); return;
    case Outcome::WrongPassword:
    case Outcome::PasswordTooLong: _SHOWZIPMESSAGE(kZipWrongPassword); return;
    case Outcome::NoPassword: _SHOWZIPMESSAGE(kZipNoPasswordExtract); return;
    case Outcome::UnsafeEntry: _SHOWZIPMESSAGE(kZipUnsafeEntry, detail); return;
    case Outcome::NoTarget: _SHOWZIPMESSAGE(kZipNoTargetFolder, onNewLine(extractDir_)); return;
    case Outcome::NoArchive: _SHOWZIPMESSAGE(kZipNoArchive); return;
    default: _SHOWZIPMESSAGE(extracting ? kZipFatalUnzip : kZipFatalZip, detail); return;
  }
}

// Prepares the target, runs the engine and finishes the archive, along one of three ways: directly
// into zipSpec_, through a temporary archive that _WRITESPAN spreads, or through one that
// CONVERT2SFX puts behind a stub. The result true only says that the engine run was reached;
// filesOperated_ tells whether anything was added.
bool QORZIPFILE::ADD() {
  filesOperated_ = 0;
  if (filesArg_.SIZE() == 0) {
    _SHOWZIPMESSAGE(kZipNothingToAdd);
    return false;
  }
  if (PROCESSING() || !owner_) return false;
  if (zipSpec_.empty()) {
    _SHOWZIPMESSAGE(kZipNoArchive);
    return false;
  }
  std::error_code ec;
  // A file of zero bytes is removed, so that the name counts as new below, also for the .EXE
  // check.
  if (fs::is_regular_file(zipSpec_, ec) && fs::file_size(zipSpec_, ec) == 0) fs::remove(zipSpec_, ec);
  const bool spanning = ADDOPTIONS.DISKSPAN() || ADDOPTIONS.DISKSPANERASE();
  std::string target = zipSpec_;
  if (spanning) {
    if (ADDOPTIONS.FRESHEN() || ADDOPTIONS.UPDATE()) {
      _SHOWZIPMESSAGE(kZipSpanFreshen);
      return false;
    }
    if (platform::UPPER(QORFILEEXTENSION(zipSpec_)) == ".EXE") {
      _SHOWZIPMESSAGE(kZipSpanExe);
      return false;
    }
    // The engine writes a single archive under a temporary name that the span writer spreads.
    if (!MAKETEMPFILENAME(target, "zip", tempDir_)) {
      _SHOWZIPMESSAGE(kZipNoTempFile);
      return false;
    }
    // Only the name is wanted here. The file made with it is removed, so that the engine starts
    // without one.
    removeFile(target);
    if (verbose_) sendMessage(0, "Temporary ZipFile: " + target);
  }
  if (!tempFilePossible(workFolder(tempDir_, target))) {
    _SHOWZIPMESSAGE(kZipNoTempFile, onNewLine(workFolder(tempDir_, target)));
    return false;
  }
  // A new self-extractor: the engine writes a plain archive under a temporary name, which then goes
  // behind the stub and its header (the engine rewrites whole files, so a stub written first would be
  // dropped). Without a stub the archive is written as it is, under the .EXE name.
  bool newSfx = false;
  sfxKeptPrefix_.clear();
  // These values come from the last UPDATECONTENTS. At least 256 bytes must lie in front of the
  // first local header, and the recorded directory offset must match its position.
  if (!spanning && platform::UPPER(QORFILEEXTENSION(zipSpec_)) == ".EXE" && zipDataOffset_ >= 256 &&
      !dirMisplaced_ && platform::fileExists(zipSpec_)) {
    // An existing self-extractor: the engine works on its archive without the stub and header, which
    // are put in front again afterwards (the engine would drop them).
    std::string temporary;
    if (!MAKETEMPFILENAME(temporary, "zip", workFolder(tempDir_, zipSpec_))) {
      _SHOWZIPMESSAGE(kZipNoTempFile);
      return false;
    }
    if (!stripPrefix(temporary)) {
      removeFile(temporary);
      _SHOWZIPMESSAGE(kZipSfxHeaderCopy);
      return false;
    }
    target = temporary;
    // From here on the flag means that target is a temporary archive to be converted at the end,
    // whether the .EXE is new or already existed.
    newSfx = true;
  } else if (!spanning && platform::UPPER(QORFILEEXTENSION(zipSpec_)) == ".EXE" && zipDataOffset_ == 0 &&
      !platform::fileExists(zipSpec_)) {
    // Without a stub only the message appears: target stays zipSpec_ and the run goes on.
    if (!_SEARCHSFX()) {
      _SHOWZIPMESSAGE(kZipSfxStubMissing);
    } else if (std::string temporary; MAKETEMPFILENAME(temporary, "zip", workFolder(tempDir_, zipSpec_))) {
      removeFile(temporary);
      // The temporary name gets the extension .zip in place of its own: "ab12.tmp" becomes
      // "ab12.zip".
      target = temporary.substr(0, temporary.size() - QORFILEEXTENSION(temporary).size()) + ".zip";
      newSfx = true;
    } else {
      _SHOWZIPMESSAGE(kZipNoTempFile);
      return false;
    }
  }
  {
    // The block ends the run, so the busy flag is down and FILESARG is empty before CONVERT2SFX
    // and UPDATECONTENTS are called.
    EngineRun run(zipBusy_, abortFlag_, filesArg_);
    platform::zip::ExecResult result;
    bool failed = false;
    try {
      platform::zip::ZipParams record;
      _SETZIPPARAMS(record, target);
      record.tempDir = tempDir_;
      record.fileNames = namesOf(filesArg_);
      result = platform::zip::engine().zipExec(record);
      filesOperated_ = result.count;
      // If the span writer reports an error, nothing counts as added, and the directory is not
      // read again.
      if (filesOperated_ != 0 && spanning && _WRITESPAN(target, zipSpec_) != 0) filesOperated_ = 0;
    } catch (...) {
      // The exception is only noted here, so that the temporary span archive is removed on both
      // ways before a message appears.
      failed = true;
    }
    if (spanning) removeFile(target);
    if (failed) {
      _SHOWZIPMESSAGE(kZipFatalZip);
    } else {
      reportOutcome(result, false);
    }
  }
  if (newSfx && filesOperated_ > 0) {
    const std::string exe = zipSpec_;
    const bool undo = deleteCanUndo_;
    // CONVERT2SFX works on zipSpec_, so the temporary archive takes that place for the call and
    // the .EXE name goes into sfxAddTarget_.
    zipSpec_ = target;
    sfxAddTarget_ = exe;
    sfxForAdd_ = true;
    deleteCanUndo_ = false;  // the engine's temporary archive goes for good
    const platform::Usual made = CONVERT2SFX();
    sfxForAdd_ = false;
    deleteCanUndo_ = undo;
    sfxKeptPrefix_.clear();
    // Anything but a logical true counts as failure. The .EXE name is then put back and the count
    // set to 0, which also skips the reread.
    if (!(made.isLogic() && made.asLogic())) {
      filesOperated_ = 0;
      zipSpec_ = exe;
      _SHOWZIPMESSAGE(kZipSfxHeaderCopy);
    }
    removeFile(target);
  } else if (newSfx) {
    sfxKeptPrefix_.clear();
    removeFile(target);
  }
  if (filesOperated_ > 0) UPDATECONTENTS();
  return true;
}

// Deleting uses the same engine call as ADD with deleteEntries set. As in ADD, true means that the
// run was reached, and filesOperated_ holds the number of entries removed.
bool QORZIPFILE::DELETE() {
  filesOperated_ = 0;
  if (filesArg_.SIZE() == 0) {
    _SHOWZIPMESSAGE(kZipNothingToDelete);
    return false;
  }
  if (PROCESSING() || !owner_) return false;
  std::error_code ec;
  if (zipSpec_.empty() || !fs::is_regular_file(zipSpec_, ec)) {
    _SHOWZIPMESSAGE(kZipNoArchive);
    return false;
  }
  if (!tempFilePossible(workFolder(tempDir_, zipSpec_))) {
    _SHOWZIPMESSAGE(kZipNoTempFile, onNewLine(workFolder(tempDir_, zipSpec_)));
    return false;
  }
  {
    EngineRun run(zipBusy_, abortFlag_, filesArg_);
    try {
      platform::zip::ZipParams record;
      _SETZIPPARAMS(record, zipSpec_);
      // _SETZIPPARAMS has just copied ADDOPTIONS into the record. The switches that belong to
      // adding are turned off here, so that options left from an ADD, such as moving files, have
      // no effect on a deletion.
      record.deleteEntries = true;
      record.encrypt = false;
      record.junkDirNames = false;
      record.recurse = false;
      record.grow = false;
      record.move = false;
      record.update = false;
      record.freshen = false;
      record.tempDir = tempDir_;
      record.fileNames = namesOf(filesArg_);
      const platform::zip::ExecResult result = platform::zip::engine().zipExec(record);
      filesOperated_ = result.count;
      reportOutcome(result, false);
    } catch (...) {
      _SHOWZIPMESSAGE(kZipFatalZip);
    }
  }
  // Outside the block, so the busy flag is already cleared when the directory is read again.
  if (filesOperated_ > 0) UPDATECONTENTS();
  return true;
}

// Extracts or tests the entries named in FILESARG. The archive is not changed, so its directory is
// not read again. Once the engine has run the result is true, even if a message reported a
// failure.
bool QORZIPFILE::EXTRACT() {
  filesOperated_ = 0;
  if (filesArg_.SIZE() == 0 || PROCESSING() || !owner_) return false;
  std::error_code ec;
  if (zipSpec_.empty() || !fs::is_regular_file(zipSpec_, ec)) {
    _SHOWZIPMESSAGE(kZipNoArchive);
    return false;
  }
  // The target is named explicitly; the current folder is never the target nor changed.
  if (!EXTRACTOPTIONS.TEST() && (extractDir_.empty() || !platform::folderExists(extractDir_))) {
    _SHOWZIPMESSAGE(kZipNoTargetFolder, extractDir_.empty() ? std::string() : onNewLine(extractDir_));
    return false;
  }
  // Created before the volumes are joined, so that the early return after _READSPAN also clears
  // the busy flag and FILESARG.
  EngineRun run(zipBusy_, abortFlag_, filesArg_);
  std::string archive = zipSpec_;
  std::string joined;
  // A last disk number other than 0 means several volumes. joined goes into _READSPAN as a folder
  // with a trailing separator and is used afterwards as the name of the archive to extract.
  if (lastDisk_ != 0) {
    joined = platform::withTrailingSeparator(tempDir_.empty() ? fs::temp_directory_path().string() : tempDir_);
    if (_READSPAN(zipSpec_, joined) != 0) return false;
    archive = joined;
  }
  try {
    platform::zip::UnzipParams record;
    _SETUNZIPPARAMS(record, archive);
    record.targetFolder = extractDir_;
    record.fileNames = namesOf(filesArg_);
    const platform::zip::ExecResult result = platform::zip::engine().unzExec(record);
    filesOperated_ = result.count;
    // For a single-volume archive joined is empty and nothing is removed, so zipSpec_ itself is
    // never deleted here.
    removeFile(joined);
    reportOutcome(result, true);
  } catch (...) {
    removeFile(joined);
    _SHOWZIPMESSAGE(kZipFatalUnzip);
  }
  return true;
}

}  // namespace mv
