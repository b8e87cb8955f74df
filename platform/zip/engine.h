// The zip engine: adds files to an archive, deletes entries, tests entries and extracts them, on
// libzip. The zip classes (utility/zip) and the backup commands call it through the two parameter
// records below, one call per run; the engine reports progress and messages through a callback while
// it runs, on the calling thread, and returns the count of entries it processed and how the run ended.
//
// What the engine guarantees:
//  - Adding: names or wildcard patterns of files and folders (relative ones from rootDir, the current
//    folder when that is empty), recursion into folders, paths stored or dropped, separate folder
//    entries, freshen (only entries that exist, from newer files) and update (new files and newer
//    ones), compression level 0 (stored) to 9 (deflated), DOS date and time of each file (local
//    time), zip64 records wherever a size, an offset or the entry count does not fit the classic ones.
//    Hidden files (names beginning with ".") are taken through a pattern or a recursion only with
//    `system`; a named file is always taken. Links to folders are not followed.
//  - Names: stored with "/" separators; a name beyond ASCII is written as UTF-8 with bit 11.
//  - Passwords: new entries are encrypted with WinZip AES-256; traditional PKWARE encryption is read,
//    never written. A password of more than 256 characters is refused.
//  - Every change of an archive is written to a temporary file first and replaces the archive only
//    when the whole run succeeded (libzip writes beside the archive; with tempDir the archive is worked
//    on in a copy there). A failed or cancelled run leaves the archive as it was, and every temporary
//    file is removed on every path. Before it changes anything the run checks that a temporary file
//    can be made (TempFile otherwise). `move` deletes the sources only after the archive was written.
//  - Extracting: into targetFolder, never into the current folder, which the engine never changes.
//    Every chosen entry is checked first: a name with "..", an absolute path, a drive letter or a UNC
//    root, and a link entry refuse the whole run. Files are written to a staging folder inside the
//    target and moved into place only when every entry was read and checked (CRC, password), so a
//    failure or a cancel leaves the target as it was. `test` reads and checks without writing.
//  - A wrong password writes nothing and ends the run with WrongPassword.
//  - An extraction keeps to its limits (UnzipParams: entries, depth, name length, bytes against the
//    archive's size and the room), refuses an entry named twice and one with general-purpose flag bits
//    the engine does not know, each with a message of its own naming the entry and the limit.
//
// The callback's answer true asks the engine to stop; the run then ends as Cancelled with nothing
// changed. The records are typed C++ structs; the numbers in the comments are the offsets of the
// fields in the parameter records of the engines this one stands in for, which the option mapping
// of the zip classes follows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/zip/names.h"

struct zip;  // libzip's archive (zip_t)

namespace mv::platform::zip {

// Action codes of the callback record.
enum Action : int32_t {
  kActionNewFile = 1,     // text: the entry name; number: its size
  kActionBytesDone = 2,   // number: the bytes of the entry processed since the last report
  kActionEnd = 3,         // the run has ended
  kActionMessage = 4,     // messageNumber, text: a message of the engine
  kActionTotalFiles = 5,  // number: how many entries the run will process
  kActionTotalSize = 6,   // number: their bytes in all
};

// Numbers of the engine's messages (action 4).
enum EngineMessage : int32_t {
  kMsgInfo = 0,          // verbose and trace lines
  kMsgNotFound = 1,      // a named file or folder does not exist
  kMsgSkipped = 2,       // a file exists in the target and is not overwritten
  kMsgUnsafeName = 3,    // an entry whose name leaves the target
  kMsgLinkEntry = 4,     // a link entry
  kMsgWrongPassword = 5,
  kMsgNoPassword = 6,
  kMsgReadError = 7,     // an entry or a source file cannot be read, or its check sum is wrong
  kMsgWriteError = 8,
  kMsgArchiveError = 9,  // the archive cannot be opened or written
  kMsgTempFile = 10,
  kMsgCancelled = 11,
  kMsgConflict = 12,     // a target path is taken by something that cannot be replaced
  kMsgLimit = 13,        // a limit of the extraction (UnzipParams), the room included
};

struct CallbackRecord {
  uintptr_t ownerHandle = 0;   // 4: the handle the parameter record carried
  int32_t action = 0;          // 16
  int32_t messageNumber = 0;   // 20 (action 4)
  int64_t number = 0;          // 24 (actions 1, 2, 5, 6)
  std::string text;            // 28 (actions 1 and 4)
};

// Answers true to ask the engine to stop.
using Callback = bool (*)(const CallbackRecord& record);

// One add or delete run.
struct ZipParams {
  uintptr_t ownerHandle = 0;  // 4
  int32_t version = 154;      // 8
  Callback callback = nullptr;  // 12
  bool trace = false;         // 16
  std::string password;       // 20: empty for none
  bool encrypt = false;       // 28: encrypt the new entries with the password
  bool system = false;        // 32: take hidden files through patterns and recursion
  bool noDirEntries = false;  // 44: no entries of their own for folders
  bool verbose = false;       // 52: a message for every entry
  bool quiet = true;          // 56
  int32_t level = 9;          // 60: 0 stores, 1-9 deflate
  bool junkDirNames = false;  // 72: store the file names without their folders
  bool recurse = false;       // 76
  bool grow = true;           // 80: add to an existing archive
  bool forceDos = false;      // 84: store names in the DOS 8.3 form
  bool move = false;          // 88: delete the sources once the archive is written
  bool deleteEntries = false;  // 92: delete the entries named instead of adding
  bool update = false;        // 96
  bool freshen = false;       // 100
  bool latestTime = false;    // 108: the archive gets the time of its newest entry
  std::vector<std::string> fileNames;  // 120, 132 or 140: names or patterns (program form)
  std::string archiveName;    // 124 (program form)
  std::string tempDir;        // 128: where the archive is worked on; empty: beside the archive
  std::string rootDir;        // where relative names start and what stored paths are relative to
  NameRule nameRule = NameRule::Auto;  // how existing entry names are read (freshen, update, delete)
};

// The default limits of an extraction (UnzipParams).
inline constexpr uint64_t kDefaultMaxEntries = 100000;
inline constexpr uint32_t kDefaultMaxDepth = 64;
inline constexpr uint32_t kDefaultMaxNamePart = 255;
inline constexpr uint32_t kDefaultMaxRatio = 200;

// One extract or test run.
struct ExecResult;

struct UnzipParams {
  uintptr_t ownerHandle = 0;  // 4
  int32_t version = 152;      // 8
  Callback callback = nullptr;  // 12
  bool trace = false;         // 16
  std::string password;       // 24: empty for none
  bool test = false;          // 28: read and check only
  bool quiet = true;          // 40
  bool verbose = false;       // 44
  bool update = false;        // 48: new files and files older than their entry
  bool freshen = false;       // 52: only files that exist and are older than their entry
  bool directories = false;   // 56: restore the stored folders
  bool overwrite = false;     // 60: replace existing files (without it they are kept)
  std::vector<std::string> fileNames;  // 64, 72 or 76: entry names or patterns
  std::string archiveName;    // 68 (program form)
  std::string targetFolder;   // the folder to extract to (program form); must exist unless test
  NameRule nameRule = NameRule::Auto;
  // Limits of an extraction (not of a test), so an archive from outside cannot make the run endless or
  // fill the disk; a run beyond one ends as Limit (maxBytes: NoRoom) before anything is moved into the
  // target. The sizes are checked from the declared sizes first and again on the bytes really written.
  uint64_t maxEntries = kDefaultMaxEntries;  // entries in the archive
  uint32_t maxDepth = kDefaultMaxDepth;      // components of an entry's path
  uint32_t maxNamePart = kDefaultMaxNamePart;  // bytes of one component
  uint32_t maxRatio = kDefaultMaxRatio;      // bytes unpacked per byte of the archive file; 0: none
  uint64_t maxBytes = UINT64_MAX;            // bytes unpacked in all (the free room of the target)
  // Called once with the opened archive before any entry is looked at, so a caller's checks of the
  // whole archive need no second opening (FolderUnZip's); a result other than Done ends the run with
  // its outcome and detail, nothing written. Empty: no such check.
  std::function<ExecResult(::zip* archive)> inspect;
};

enum class Outcome {
  Done,             // the run ended normally; the count says what it did (0 included)
  Cancelled,        // the callback asked to stop; nothing was changed
  NoArchive,        // the archive does not exist, or no name was given
  Damaged,          // the archive cannot be read as a zip archive
  TempFile,         // no temporary file could be made
  WrongPassword,    // nothing was written
  NoPassword,       // an encrypted entry and no password; nothing was written
  PasswordTooLong,  // more than 256 characters
  UnsafeEntry,      // extraction refused: a name that leaves the target, or a link
  NoTarget,         // the target folder does not exist
  ReadFailed,       // a source file or an entry could not be read or failed its check
  WriteFailed,      // the archive or an extracted file could not be written
  NoRoom,           // the entries need more room than the target has (maxBytes); nothing was written
  Limit,            // the archive passes a limit of the extraction (UnzipParams); nothing was written
};

struct ExecResult {
  uint32_t count = 0;  // entries processed (added, replaced, deleted, extracted or tested)
  Outcome outcome = Outcome::Done;
  std::string detail;  // German text of what went wrong; empty for Done
};

// The longest password the engine takes, in characters.
inline constexpr size_t kMaxPassword = 256;
// The version number the engine reports; from 151 (zip) and 152 (unzip) on the records have no limit
// on the number of names.
inline constexpr uint32_t kEngineVersion = 190;

ExecResult ZipDllExec(const ZipParams& params);
ExecResult UnzDllExec(const UnzipParams& params);
uint32_t GetZipDllVersion();
uint32_t GetUnzDllVersion();
// The libzip version the engine runs on.
std::string libzipVersion();

// The functions the zip classes call: the engine above, or what a test puts in its place.
struct EngineFunctions {
  std::function<ExecResult(const ZipParams&)> zipExec;
  std::function<ExecResult(const UnzipParams&)> unzExec;
  std::function<uint32_t()> zipVersion;
  std::function<uint32_t()> unzVersion;
};
const EngineFunctions& engine();

// Puts other engine functions in place for its lifetime (tests); empty members keep the real ones.
class ScopedEngineForTesting {
 public:
  explicit ScopedEngineForTesting(EngineFunctions replacement);
  ~ScopedEngineForTesting();
  ScopedEngineForTesting(const ScopedEngineForTesting&) = delete;
  ScopedEngineForTesting& operator=(const ScopedEngineForTesting&) = delete;

 private:
  EngineFunctions previous_;
};

}  // namespace mv::platform::zip
