// The zip component: FolderZip, FolderUnZip and FolderTest on the zip engine (see folder_zip.h).
#include "platform/zip/folder_zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

#include "platform/os/drives.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/zip/run.h"

namespace mv::platform::zip {

namespace fs = std::filesystem;

namespace {

// FILE_ATTRIBUTE_REPARSE_POINT of the DOS attributes: a link written on Windows.
constexpr uint32_t kDosReparsePoint = 0x400;

// Function-local static holding the one replaceable probe; the returned reference lets
// setFreeRoomForTesting assign to it. Reads and the assignment share it without a lock, so set it
// while no unpack runs.
std::function<uint64_t(const fs::path&)>& freeRoomProbe() {
  static std::function<uint64_t(const fs::path&)> probe;
  return probe;
}

// An empty probe falls through to the volume's real free space. FolderUnZip asks twice: once for
// the engine's byte limit, once in checkArchive for the declared sizes.
uint64_t freeRoom(const fs::path& folder) {
  if (freeRoomProbe()) return freeRoomProbe()(folder);
  return platform::freeSpace(folder.string());
}

// The operation the engine's callback reports to: one at a time on the calling thread.
class Operation {
 public:
  // Makes this object the one callback reports to on this thread and remembers the one before, so
  // a nested operation hands back correctly. progress is kept by reference and must outlive the
  // object.
  explicit Operation(const FolderProgress& progress) : progress_(progress), previous_(current_) { current_ = this; }
  // Restoring previous_ is right only when operations end in reverse order of their start, as
  // local variables do. Copies are deleted because current_ holds the object's address.
  ~Operation() { current_ = previous_; }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  // Static, since the engine gets a plain function and finds the object through current_. With no
  // operation on the calling thread the report is dropped and the answer is false, which means go
  // on.
  static bool callback(const CallbackRecord& record) { return current_ ? current_->receive(record) : false; }

  std::vector<EntryResult>& entries() { return entries_; }

 private:
  // The answer true asks the engine to stop; only progress_ can give it. Messages are recorded and
  // answered with false.
  bool receive(const CallbackRecord& record) {
    switch (record.action) {
      case kActionTotalSize: total_ = static_cast<uint64_t>(record.number); return ask("");
      // Each entry starts as Done and is marked later if a message arrives, so the last element is
      // the entry being handled.
      case kActionNewFile:
        entries_.push_back({record.text, Outcome::Done, {}});
        return ask(record.text);
      // The number is an increment, not a running sum: reports of 100 and 50 give progress_ a
      // done_ of 150.
      case kActionBytesDone: done_ += static_cast<uint64_t>(record.number); return ask("");
      case kActionMessage: noteFailure(record); return false;
      default: return false;
    }
  }

  // An engine message about the entry being handled marks it.
  void noteFailure(const CallbackRecord& record) {
    // Left unset on purpose: each listed message assigns it, and any other message returns before
    // it is read.
    Outcome outcome;
    switch (record.messageNumber) {
      case kMsgWrongPassword: outcome = Outcome::WrongPassword; break;
      case kMsgNoPassword: outcome = Outcome::NoPassword; break;
      case kMsgReadError: outcome = Outcome::ReadFailed; break;
      case kMsgWriteError: outcome = Outcome::WriteFailed; break;
      case kMsgCancelled: outcome = Outcome::Cancelled; break;
      default: return;
    }
    // The first failure of an entry stays; later messages do not overwrite it. A message before
    // the first entry has nothing to mark and shows up only in the engine's own result.
    if (entries_.empty() || entries_.back().outcome != Outcome::Done) return;
    entries_.back().outcome = outcome;
    entries_.back().detail = record.text;
  }

  bool ask(const std::string& entry) { return progress_ ? progress_(entry, done_, total_) : false; }

  const FolderProgress& progress_;
  Operation* previous_;
  std::vector<EntryResult> entries_;
  uint64_t done_ = 0;
  uint64_t total_ = 0;
  // One pointer per thread, so operations on different threads do not mix their entries and byte
  // counts. The engine has to call back on the thread that started it.
  static thread_local Operation* current_;
};

thread_local Operation* Operation::current_ = nullptr;

std::string archiveText(std::string_view archive) { return "Archiv " + std::string(archive); }

FolderResult failed(Outcome outcome, std::string detail) {
  FolderResult r;
  r.outcome = outcome;
  r.detail = std::move(detail);
  return r;
}

// Moves the entries out of op, so call it once and only after the engine has returned. detail
// stays empty for Done, as FolderResult promises.
FolderResult resultOf(const ExecResult& e, std::string_view archive, Operation& op) {
  FolderResult r;
  r.outcome = e.outcome;
  r.count = e.count;
  r.entries = std::move(op.entries());
  if (e.outcome != Outcome::Done) r.detail = archiveText(archive) + ": " + e.detail;
  return r;
}

// The bytes of an archive without entries: the end record alone.
std::string emptyArchive() {
  // 4 signature bytes and 18 zero bytes make the 22 bytes of an end record: no entries, no
  // directory, no comment.
  std::string bytes("PK\x05\x06", 4);
  bytes.append(18, '\0');
  return bytes;
}

bool writeWhole(const fs::path& file, const std::string& bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A short write counts as a failure; there is no retry for the rest.
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close comes first in the expression so that it runs even after a failed write; with ok in
  // front, the descriptor would stay open. Its result counts because some file systems report
  // write errors only here.
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// Opening for reading is enough: fsync flushes the file's data whichever descriptor wrote them.
bool flushFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Compares path components without touching the disk, so the archive need not exist yet. For the
// folder /a/b, /a/b/c.zip gives "c.zip" and is under it; /a/bc/c.zip gives "../bc/c.zip" and is
// not. The folder itself gives "." and counts as under it.
bool isUnder(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The archive opened with libzip's consistency check; else the archive is discarded and refused says
// why, with the archive's name (run.h).
detail::Archive openChecked(const fs::path& archive, std::string_view archiveName, FolderResult& refused) {
  Outcome outcome = Outcome::Done;
  std::string why;
  detail::Archive za = detail::openForReading(archive, NameRule::Auto, outcome, why);
  if (za) return za;
  refused = failed(outcome, archiveText(archiveName) + ": " + why);
  return za;
}

// What makes an entry one that must not be unpacked; "" when it may be.
std::string refusal(const detail::EntryInfo& info) {
  // Tested first, because checkArchive dereferences safeRelativePath's result whenever this
  // function returns "".
  if (!safeRelativePath(info.name)) return "Pfad außerhalb des Zielordners";
  // The upper 16 bits hold the Unix mode: attributes 0xA1FF0000 give 0xA1FF, octal 120777, a
  // symbolic link. They are read this way only for a Unix host; a mode without type bits passes.
  const auto mode = static_cast<mode_t>(info.attributes >> 16);
  if (info.host == kHostUnix && (mode & S_IFMT) != 0) {
    if (S_ISLNK(mode)) return "Verknüpfung";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "Gerätedatei";
    if (S_ISFIFO(mode) || S_ISSOCK(mode)) return "keine gewöhnliche Datei";
  }
  if ((info.host == kHostDos || info.host == kHostNtfs) && (info.attributes & kDosReparsePoint)) return "Verknüpfung";
  return {};
}

// The checks of the whole archive before anything is unpacked; Done when it may be unpacked.
FolderResult checkArchive(zip_t* za, std::string_view archive, const fs::path& folder, bool flat) {
  // Holds the upper-cased target paths of the entries seen so far; a key that is already present
  // means two entries would land on the same file.
  std::set<std::string> names;
  uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const detail::EntryInfo info = detail::entryInfo(za, static_cast<zip_uint64_t>(i), NameRule::Auto);
    const std::string why = refusal(info);
    const bool folderEntry = info.name.ends_with('/') || info.name.ends_with('\\');
    std::string key;
    if (why.empty()) {
      const std::vector<std::string> parts = *safeRelativePath(info.name);
      // A flat unpack creates no stored folders, so their entries take part neither in the name
      // comparison nor in the sum of sizes.
      if (flat && folderEntry) continue;
      // The key is the path the entry will get. "Vorlagen/Zeugnis.crd" becomes
      // "VORLAGEN/ZEUGNIS.CRD", but only "ZEUGNIS.CRD" when flat, so a/x.txt and b/X.TXT collide
      // there and not otherwise.
      for (size_t p = flat ? parts.size() - 1 : 0; p < parts.size(); ++p) key += (key.empty() ? "" : "/") + parts[p];
      key = UPPER(key);
    }
    std::string detail = why;
    // Runs only for an entry that refusal let through; a refused one has an empty key, which must
    // not enter the set.
    if (detail.empty() && !names.insert(key).second) detail = "ein zweiter Eintrag gleichen Namens (ohne Rücksicht auf Groß- und Kleinschreibung)";
    // The first bad entry ends the check, and it is the only one listed in the result.
    if (!detail.empty()) {
      FolderResult r = failed(Outcome::UnsafeEntry,
                              archiveText(archive) + ": Eintrag abgelehnt (" + detail + "): " + detail::shownName(info.name) +
                                  "\r\nEs wurde nichts entpackt.");
      r.entries.push_back({info.name, Outcome::UnsafeEntry, detail});
      return r;
    }
    total += info.size;
  }
  const uint64_t room = freeRoom(folder);
  if (total > room) {
    return failed(Outcome::NoRoom, archiveText(archive) + ": Nicht genügend Platz zum Entpacken (benötigt " +
                                       std::to_string(total) + " Bytes, frei " + std::to_string(room) +
                                       " Bytes).\r\nEs wurde nichts entpackt.");
  }
  return {};
}

}  // namespace

// The parameter's trailing underscore keeps the helper archiveText callable; the same name would
// hide it.
FolderResult FolderZip(std::string_view folderText, std::string_view archiveText_, std::string_view password,
                       const FolderProgress& progress) {
  const fs::path folder = detail::absoluteNative(folderText);
  const fs::path archive = detail::absoluteNative(archiveText_);
  std::error_code ec;
  if (folderText.empty() || !fs::is_directory(folder, ec)) {
    return failed(Outcome::NoTarget, archiveText(archiveText_) + ": Der Ordner zum Packen existiert nicht: " + std::string(folderText));
  }
  if (archiveText_.empty() || !fs::is_directory(archive.parent_path(), ec)) {
    return failed(Outcome::NoArchive, archiveText(archiveText_) + ": Der Ordner des Archivs existiert nicht.");
  }
  // The staging folder is made beside the archive, so with an archive inside the folder the
  // recursive "*" would also meet the file being written.
  if (isUnder(archive, folder)) {
    return failed(Outcome::WriteFailed, archiveText(archiveText_) + ": Das Archiv darf nicht im gepackten Ordner liegen.");
  }
  // A staging folder of ours, locked while the archive is written: one a kill left behind is removed by
  // the next recovery that looks in this folder.
  const std::unique_ptr<StagingFolder> staging = StagingFolder::create(archive.parent_path());
  if (!staging) {
    return failed(Outcome::TempFile, archiveText(archiveText_) + ": Kann keinen temporären Ordner anlegen (" +
                                         std::strerror(errno) + ")");
  }
  // Lies below the archive's own folder, so moving it into place stays on one volume.
  const fs::path work = staging->path() / archive.filename();

  // Must exist before zipExec and live until resultOf has taken its entries, since the callback
  // reaches it through current_.
  Operation op(progress);
  ZipParams params;
  params.callback = &Operation::callback;
  params.ownerHandle = 1;
  params.archiveName = work.string();
  params.rootDir = folder.string();
  params.fileNames = {"*"};
  params.recurse = true;
  params.system = true;
  params.level = kFolderZipLevel;
  params.password = std::string(password);
  params.encrypt = !password.empty();
  params.tempDir = {};
  const ExecResult e = engine().zipExec(params);
  FolderResult r = resultOf(e, archiveText_, op);
  // Leaves before replaceFile, so an archive already at the target keeps its content.
  if (!r.ok()) return r;
  // A successful run that produced no file had nothing to pack; the bare end record then stands as
  // the archive.
  if (!fs::exists(work, ec) && !writeWhole(work, emptyArchive())) {
    return failed(Outcome::WriteFailed, archiveText(archiveText_) + ": Das Archiv kann nicht geschrieben werden (" +
                                            std::strerror(errno) + ")");
  }
  // Flush first, then replace: in the other order a power failure could leave the target's name on
  // incomplete data, with the old archive gone.
  if (!flushFile(work) || !detail::replaceFile(work, archive)) {
    return failed(Outcome::WriteFailed, archiveText(archiveText_) + ": Das Archiv kann nicht an seinen Platz gebracht werden (" +
                                            std::strerror(errno) + ")");
  }
  return r;
}

FolderResult FolderUnZip(std::string_view archiveText_, std::string_view folderText, std::string_view password,
                         bool flat, const FolderProgress& progress, const UnpackLimits& limits) {
  const std::optional<fs::path> archive = detail::existingArchive(std::string(archiveText_));
  if (!archive) return failed(Outcome::NoArchive, archiveText(archiveText_) + ": Die Archivdatei ist nicht vorhanden.");
  const fs::path folder = detail::absoluteNative(folderText);
  std::error_code ec;
  if (folderText.empty() || !fs::is_directory(folder, ec)) {
    return failed(Outcome::NoTarget, archiveText(archiveText_) + ": Der Zielordner existiert nicht: " + std::string(folderText));
  }
  Operation op(progress);
  UnzipParams params;
  params.callback = &Operation::callback;
  params.ownerHandle = 1;
  params.archiveName = archive->string();
  params.targetFolder = folder.string();
  params.fileNames = {"*"};
  // The same flat goes to checkArchive; both must agree, or the names compared there would not be
  // the paths written.
  params.directories = !flat;
  params.overwrite = true;
  params.password = std::string(password);
  params.maxEntries = limits.maxEntries;
  params.maxRatio = limits.maxRatio;
  // Caps the bytes the engine may unpack at the room measured now; checkArchive holds the declared
  // sizes against a fresh measurement.
  params.maxBytes = freeRoom(folder);
  // The whole archive is checked on the engine's own opening of it, before any entry is read.
  FolderResult checked;
  // checked starts as Done and stays so if the engine fails before calling this, in which case its
  // own result counts. The engine receives only outcome and detail; the refused entry stays in
  // checked.
  params.inspect = [&](zip_t* za) {
    checked = checkArchive(za, archiveText_, folder, flat);
    ExecResult e;
    e.outcome = checked.outcome;
    e.detail = checked.detail;
    return e;
  };
  const ExecResult e = engine().unzExec(params);
  // Returned as it is: its text already names the archive and says that nothing was unpacked, and
  // resultOf would add the name again and lose the refused entry.
  if (!checked.ok()) return checked;
  FolderResult r = resultOf(e, archiveText_, op);
  // Only refusals by the engine itself get here, and their text still lacks this sentence.
  if (r.outcome == Outcome::Limit || r.outcome == Outcome::NoRoom || r.outcome == Outcome::UnsafeEntry) {
    r.detail += "\r\nEs wurde nichts entpackt.";
  }
  return r;
}

FolderResult FolderTest(std::string_view archiveText_, std::string_view password, const FolderProgress& progress) {
  const std::optional<fs::path> archive = detail::existingArchive(std::string(archiveText_));
  if (!archive) return failed(Outcome::NoArchive, archiveText(archiveText_) + ": Die Archivdatei ist nicht vorhanden.");
  Operation op(progress);
  UnzipParams params;
  params.callback = &Operation::callback;
  params.ownerHandle = 1;
  params.archiveName = archive->string();
  params.fileNames = {"*"};
  params.directories = true;
  // Test mode needs no target folder, so none is set.
  params.test = true;
  params.password = std::string(password);
  // op goes in by reference, and its entries are read in resultOf's body, after unzExec has
  // finished.
  return resultOf(engine().unzExec(params), archiveText_, op);
}

FolderResult FolderProtected(std::string_view archiveText_, std::string_view password) {
  const std::optional<fs::path> archive = detail::existingArchive(std::string(archiveText_));
  if (!archive) return failed(Outcome::NoArchive, archiveText(archiveText_) + ": Die Archivdatei ist nicht vorhanden.");
  FolderResult refused;
  detail::Archive za = openChecked(*archive, archiveText_, refused);
  if (!za) return refused;
  // Supplies the raw flag bits, matched to libzip's entries by position.
  const std::vector<detail::CentralEntry> central = detail::centralEntries(*archive);
  const std::string pw(password);
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const detail::EntryInfo info = detail::entryInfo(za.get(), index, NameRule::Auto);
    // Hides the outer refused, which matters only when opening fails; this one builds the answer
    // for the current entry.
    auto refused = [&](Outcome outcome, const std::string& why) {
      FolderResult r = failed(outcome, archiveText(archiveText_) + ": " + why + ": " + detail::shownName(info.name));
      r.entries.push_back({info.name, outcome, why});
      return r;
    };
    // Only an empty folder entry is passed over; a name ending in a slash with declared bytes is
    // checked like a file.
    if ((info.name.ends_with('/') || info.name.ends_with('\\')) && info.size == 0) continue;
    if (index < central.size() && (central[index].flags & ~detail::kKnownFlags) != 0) {
      return refused(Outcome::UnsafeEntry, "Eintrag abgelehnt (" + detail::unknownFlagsText(central[index].flags) + ")");
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // encryption_method means something only when its valid bit is set, so a missing bit counts as
    // unreadable.
    if (zip_stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_ENCRYPTION_METHOD)) {
      return refused(Outcome::Damaged, "Eintrag nicht lesbar");
    }
    const uint16_t method = st.encryption_method;
    if (method != ZIP_EM_AES_128 && method != ZIP_EM_AES_192 && method != ZIP_EM_AES_256 && method != ZIP_EM_TRAD_PKWARE) {
      return refused(Outcome::NoPassword, "Eintrag ohne Verschlüsselung");
    }
    // Comes after the method test, so an unencrypted entry yields NoPassword even when the
    // password is empty.
    if (pw.empty()) return refused(Outcome::WrongPassword, "kein Passwort für den verschlüsselten Eintrag");
    // Opening checks the password against the encryption header; no data are read.
    zip_file_t* zf = zip_fopen_index_encrypted(za.get(), index, ZIP_FL_COMPRESSED, pw.c_str());
    if (!zf) {
      const int code = zip_error_code_zip(zip_get_error(za.get()));
      // Only libzip's wrong-password code blames the password; any other failure to open counts as
      // Damaged.
      if (code == ZIP_ER_WRONGPASSWD) return refused(Outcome::WrongPassword, "Falsches Passwort");
      return refused(Outcome::Damaged, detail::zipErrorText(zip_get_error(za.get())));
    }
    zip_fclose(zf);
  }
  // Reached when no entry was refused, which includes an archive without entries.
  return {};
}

// Adds up declared sizes without reading data or asking for a consistency check. 0 can mean a
// missing or unreadable archive as well as an empty one; entries without a known size add nothing.
uint64_t unpackedSize(std::string_view archiveText_) {
  const std::optional<fs::path> archive = detail::existingArchive(std::string(archiveText_));
  if (!archive) return 0;
  int openError = 0;
  detail::Archive za(zip_open(archive->c_str(), ZIP_RDONLY, &openError));
  if (!za) return 0;
  uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
  }
  return total;
}

// The second argument asks for writing with 1 and for reading with 0. Traditional encryption is
// asked for reading only, because FolderZip writes AES.
bool componentAvailable() {
  return zip_encryption_method_supported(ZIP_EM_AES_256, 1) && zip_encryption_method_supported(ZIP_EM_AES_256, 0) &&
         zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 0) && zip_compression_method_supported(ZIP_CM_DEFLATE, 1);
}

// Applies to the whole process until set again; an empty function brings back the volume's real
// room.
void setFreeRoomForTesting(std::function<uint64_t(const fs::path& folder)> room) { freeRoomProbe() = std::move(room); }

}  // namespace mv::platform::zip
