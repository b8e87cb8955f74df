// The add and delete runs of the zip engine (see engine.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/zip/run.h"

namespace mv::platform::zip::detail {

namespace fs = std::filesystem;

namespace {

// One file or folder to go into the archive.
struct Item {
  fs::path path;
  std::string entryName;  // "/" separators; a folder's ends with "/"
  bool folder = false;
  uint64_t size = 0;
  time_t mtime = 0;
  mode_t mode = 0;
};

// The DOS 8.3 form of one name component: upper case, characters DOS refuses as "_", eight
// characters of name and three of extension.
std::string dosComponent(const std::string& part) {
  std::string name = part, extension;
  // The last dot splits name and extension, and dots left in the name are dropped:
  // "Jahres.bericht.html" gives "JAHRESBE.HTM". A dot in first place starts no extension, so
  // ".profile" gives "PROFILE".
  const size_t dot = part.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name = part.substr(0, dot);
    extension = part.substr(dot + 1);
  }
  auto clean = [](std::string s, size_t most) {
    std::string out;
    for (char c : s) {
      if (out.size() == most) break;
      if (c == '.' || c == ' ') continue;
      if (std::string_view("\"*+,/:;<=>?[\\]|").find(c) != std::string_view::npos) c = '_';
      out += c;
    }
    return UPPER(out);
  };
  std::string out = clean(name, 8);
  // A name made only of dots and blanks would leave nothing, and an entry name needs some text in
  // each component.
  if (out.empty()) out = "_";
  const std::string ext = clean(extension, 3);
  return ext.empty() ? out : out + "." + ext;
}

// Finds the files and folders that the names of one add run stand for.
class Collector {
 public:
  Collector(const ZipParams& params, fs::path root, const fs::path& archive, Run& run)
      : params_(params), root_(std::move(root)), run_(run) {
    // Device and inode identify the archive whatever path or link leads to it. If it does not
    // exist yet, archiveId_ stays empty and addItem has nothing to exclude.
    struct stat st {};
    if (::stat(archive.c_str(), &st) == 0) archiveId_ = {st.st_dev, st.st_ino};
  }

  // Resolves one name from the parameters into items: a wildcard in the last component lists its
  // folder, a plain name is looked up directly. Relative names start at the root and are matched
  // without regard to case.
  void collect(const std::string& name) {
    if (name.empty()) return;
    fs::path native = nativePath(name);
    if (native.is_relative()) native = resolveNoCase(root_ / native);
    // Removes "." and ".." steps, because entryNameOf later compares the path with the root purely
    // as text.
    native = native.lexically_normal();
    const size_t before = items_.size();
    const std::string last = native.filename().string();
    if (hasWildcard(last)) {
      const fs::path folder = native.parent_path();
      std::error_code ec;
      if (fs::is_directory(folder, ec)) walk(folder, last, params_.recurse);
    } else {
      struct stat st {};
      // stat follows links, so a link named directly is taken as its target, even when that is a
      // folder; walk is stricter with the links it meets.
      if (::stat(native.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) {
          addItem(native, st, false);
        } else if (S_ISDIR(st.st_mode)) {
          if (!params_.noDirEntries && !params_.junkDirNames) addItem(native, st, true);
          if (params_.recurse) walk(native, {}, true);
          // A folder that was found returns here, so an empty one, or one whose own entry is
          // switched off, is not reported as not found.
          return;
        }
      }
    }
    if (items_.size() == before) run_.message(kMsgNotFound, "Nicht gefunden: " + name);
  }

  std::vector<Item>& items() { return items_; }

 private:
  // The entries of folder: every one (pattern empty) or those matching pattern, descending into
  // subfolders when recurse. Links to folders are not followed.
  void walk(const fs::path& folder, const std::string& pattern, bool recurse) {
    std::error_code ec;
    // The listing is gathered and sorted first, which makes the order of the entries independent
    // of the order the file system returns. A listing error ends the gathering, and what was read
    // until then is still used.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    // "*.*" counts as everything, so it also takes names without a dot, as DOS did.
    const bool everything = pattern.empty() || pattern == "*" || pattern == "*.*";
    for (const fs::path& entry : entries) {
      const std::string name = entry.filename().string();
      if (name.starts_with(".") && !params_.system) continue;
      struct stat st {};
      // lstat shows the link itself. Only links to regular files go on, with the target's data in
      // st; following links to folders could lead into an endless cycle.
      if (::lstat(entry.c_str(), &st) != 0) continue;
      if (S_ISLNK(st.st_mode)) {
        if (::stat(entry.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      }
      if (S_ISDIR(st.st_mode)) {
        if (!recurse) continue;
        // A folder gets its own entry only when everything is taken. With a pattern such as
        // "*.txt" the subfolders are searched, but only the matching files become items.
        if (everything && !params_.noDirEntries && !params_.junkDirNames) addItem(entry, st, true);
        walk(entry, pattern, true);
      } else if (S_ISREG(st.st_mode) && (everything || matchesPattern(pattern, name))) {
        addItem(entry, st, false);
      }
    }
  }

  void addItem(const fs::path& path, const struct stat& st, bool folder) {
    // Without this check an archive lying in a folder being packed would be added to itself.
    if (!folder && archiveId_ && archiveId_->first == st.st_dev && archiveId_->second == st.st_ino) return;
    std::string entryName = entryNameOf(path, folder);
    if (entryName.empty() || entryName == "/") return;
    // Entry names are unique without regard to case and the first one wins. With junkDirNames,
    // "a/x.txt" and "b/X.TXT" both become "X.TXT" here, so only the first is kept.
    if (!seen_.insert(UPPER(entryName)).second) return;
    Item item;
    item.path = path;
    item.entryName = std::move(entryName);
    item.folder = folder;
    item.size = folder ? 0 : static_cast<uint64_t>(st.st_size);
    item.mtime = st.st_mtime;
    item.mode = st.st_mode;
    items_.push_back(std::move(item));
  }

  // Relative to the root when the path lies below it, else the absolute path without its root.
  std::string entryNameOf(const fs::path& path, bool folder) const {
    // With root /data, /data/a/b.txt gives "a/b.txt". /srv/c.txt gives "../srv/c.txt", which
    // starts with "..", so the absolute path is used and becomes "srv/c.txt". The root itself
    // gives ".", hence an empty name, which addItem drops.
    fs::path relative = path.lexically_relative(root_);
    if (relative.empty() || *relative.begin() == "..") relative = path.relative_path();
    if (params_.junkDirNames) relative = relative.filename();
    std::string name;
    for (const fs::path& part : relative) {
      const std::string text = part.string();
      if (text.empty() || text == ".") continue;
      if (!name.empty()) name += '/';
      name += params_.forceDos ? dosComponent(text) : text;
    }
    if (folder && !name.empty()) name += '/';
    return name;
  }

  // Held by reference, as is run_, so both must outlive the collector.
  const ZipParams& params_;
  fs::path root_;
  Run& run_;
  std::optional<std::pair<dev_t, ino_t>> archiveId_;
  std::vector<Item> items_;
  // Upper-case entry names already taken, the key for dropping duplicates in addItem.
  std::set<std::string> seen_;
};

// A libzip source that reads one file and tells the run about it: the new entry when it is opened,
// the bytes as they are read; it stops the run's write when the callback asked to stop.
struct FileSource {
  fs::path path;
  std::string entryName;
  uint64_t size = 0;
  time_t mtime = 0;
  // Not owned. libzip calls back while the archive is being written, so the run must live until
  // the close is over.
  Run* run = nullptr;
  int fd = -1;
  // The last error of this source. A failing command fills it and returns -1, and libzip then
  // fetches it with ZIP_SOURCE_ERROR.
  zip_error_t error;

  // libzip drives the source through this one function: open, repeated reads, close, and finally
  // free. Files are opened only when their turn comes during the close of the archive, so a large
  // run does not hold a descriptor for each file.
  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<FileSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->fd = ::open(self->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (self->fd < 0) {
          zip_error_set(&self->error, ZIP_ER_OPEN, errno);
          self->run->message(kMsgReadError, "Datei kann nicht gelesen werden: " + self->path.string());
          return -1;
        }
        self->run->newFile(self->entryName, self->size);
        return 0;
      case ZIP_SOURCE_READ: {
        // Asked before each block, so a large file can be stopped in the middle and not only
        // between entries.
        if (self->run->cancelled()) {
          zip_error_set(&self->error, ZIP_ER_CANCELLED, 0);
          return -1;
        }
        ssize_t n;
        // A signal may interrupt the read before any byte arrives; that is no failure, so the call
        // is repeated.
        do {
          n = ::read(self->fd, data, length);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
          zip_error_set(&self->error, ZIP_ER_READ, errno);
          self->run->message(kMsgReadError, "Lesefehler in " + self->path.string());
          return -1;
        }
        // A result of 0 is the end of the file and is returned to libzip without a progress
        // report.
        if (n > 0) self->run->bytesDone(static_cast<uint64_t>(n));
        return n;
      }
      case ZIP_SOURCE_CLOSE:
        if (self->fd >= 0) ::close(self->fd);
        self->fd = -1;
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = self->size;
        st->mtime = self->mtime;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(*st);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_FREE:
        // The descriptor is still open here if libzip frees the source without closing it first.
        // This is the last command, and self must not be used after the delete.
        if (self->fd >= 0) ::close(self->fd);
        zip_error_fini(&self->error);
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // The list must end with -1. No seek command is offered, so libzip reads the source from
        // front to back.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }
};

// Once the source exists it owns the state, and ZIP_SOURCE_FREE deletes it. If libzip cannot make
// the source, that command never comes, so the state is deleted here and null is returned.
zip_source_t* fileSource(zip_t* za, const Item& item, Run& run) {
  auto* state = new FileSource;
  state->path = item.path;
  state->entryName = item.entryName;
  state->size = item.size;
  state->mtime = item.mtime;
  state->run = &run;
  zip_error_init(&state->error);
  zip_source_t* source = zip_source_function(za, &FileSource::callback, state);
  if (!source) {
    zip_error_fini(&state->error);
    delete state;
  }
  return source;
}

// libzip asks this during the close; a value other than 0 makes it give up the write.
int cancelCallback(zip_t*, void* state) { return static_cast<Run*>(state)->cancelled() ? 1 : 0; }

// Read and open errors are those FileSource sets for an input file, so they are told apart from
// trouble with writing the archive. Codes not listed count as a write failure.
Outcome outcomeOfClose(int code) {
  switch (code) {
    case ZIP_ER_TMPOPEN: return Outcome::TempFile;
    case ZIP_ER_READ:
    case ZIP_ER_OPEN: return Outcome::ReadFailed;
    default: return Outcome::WriteFailed;
  }
}

// The archive a run works on: the archive itself, or with a temporary folder a copy there that
// replaces the archive at the end.
class WorkFile {
 public:
  // False (and the run's failure in *failure) when no temporary file can be made or the copy fails.
  bool prepare(const fs::path& archive, const std::string& tempDir, Run& run, ExecResult* failure) {
    archive_ = archive;
    const fs::path folder = tempDir.empty() ? archive.parent_path() : absoluteNative(tempDir);
    // Before anything changes: a temporary file must be possible where the new archive is written.
    TempPath probe(makeTempFile(folder));
    // An empty path means that no temporary file could be made.
    if (probe.path().empty()) {
      *failure = run.fail(Outcome::TempFile, kMsgTempFile, "Kann keine temporäre Datei anlegen in " + folder.string());
      return false;
    }
    // Without a temporary folder the file was only a test, and work_ stays empty, which makes
    // path() return the archive itself.
    if (tempDir.empty()) return true;
    std::error_code ec;
    if (fs::exists(archive, ec)) {
      fs::copy_file(archive, probe.path(), fs::copy_options::overwrite_existing, ec);
      if (ec) {
        *failure = run.fail(Outcome::TempFile, kMsgTempFile,
                            "Das Archiv kann nicht in den temporären Ordner kopiert werden: " + ec.message());
        return false;
      }
    } else {
      fs::remove(probe.path(), ec);  // libzip makes the archive anew
    }
    // Set only after the copy succeeded, because a filled work_ is what tells path() and commit()
    // that a copy is in use.
    work_ = std::move(probe);
    return true;
  }

  fs::path path() const { return work_.path().empty() ? archive_ : work_.path(); }

  // Puts the written copy in the archive's place; an archive libzip removed (no entries left) goes too.
  bool commit() {
    // libzip worked on the archive itself, so its close has already put the result in place.
    if (work_.path().empty()) return true;
    std::error_code ec;
    if (!fs::exists(work_.path(), ec)) {
      work_.release();
      fs::remove(archive_, ec);
      return true;
    }
    if (!replaceFile(work_.path(), archive_)) return false;
    work_.release();
    return true;
  }

 private:
  fs::path archive_;
  TempPath work_;
};

// Writes the archive and puts it in place; the run's failure when that does not succeed (the
// archive is then as it was).
std::optional<ExecResult> writeArchive(Archive& za, WorkFile& work, const fs::path& archive, Run& run) {
  // Must be registered before the close, since that is when libzip compresses and writes.
  zip_register_cancel_callback_with_state(za.get(), &cancelCallback, nullptr, &run);
  std::string error;
  int code = 0;
  if (!za.close(&error, &code)) {
    // Cancelling is checked first, so a stop by the user is not reported as a write error,
    // whatever code libzip returns for it.
    if (run.cancelled() || code == ZIP_ER_CANCELLED) {
      return run.fail(Outcome::Cancelled, kMsgCancelled, "Abbruch der Operation durch den Benutzer");
    }
    return run.fail(outcomeOfClose(code), code == ZIP_ER_TMPOPEN ? kMsgTempFile : kMsgArchiveError,
                    "Das Archiv kann nicht geschrieben werden: " + error);
  }
  if (!work.commit()) {
    return run.fail(Outcome::WriteFailed, kMsgArchiveError,
                    "Das Archiv kann nicht ersetzt werden: " + archive.string() + " (" + std::strerror(errno) + ")");
  }
  return std::nullopt;
}

// The key for comparing entry names: "Docs/" and "DOCS" both give "DOCS", so case and a folder's
// final slash do not matter.
std::string upperName(std::string name) {
  if (name.ends_with('/')) name.pop_back();
  return UPPER(name);
}

void setTime(const fs::path& file, time_t mtime) {
  // The first element is the access time, the second the modification time; both get the same
  // value in whole seconds.
  struct timespec times[2];
  times[0].tv_sec = mtime;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

}  // namespace

ExecResult addRun(const ZipParams& params) {
  Run run(params.ownerHandle, params.callback, params.verbose || params.trace);
  if (params.archiveName.empty()) return run.fail(Outcome::NoArchive, kMsgArchiveError, "Keine Archivdatei angegeben");
  if (utf8Length(params.password) > kMaxPassword) {
    return run.fail(Outcome::PasswordTooLong, kMsgWrongPassword, "Das Passwort ist länger als 256 Zeichen");
  }
  const fs::path archive = absoluteNative(params.archiveName);
  if (params.trace) run.message(kMsgInfo, "Zip-Engine (libzip " + libzipVersion() + "): " + archive.string());
  const fs::path root = params.rootDir.empty() ? fs::current_path() : absoluteNative(params.rootDir);
  Collector collector(params, root, archive, run);
  // The names are resolved before the archive is opened, so a stop during the search ends the run
  // before anything is prepared.
  for (const std::string& name : params.fileNames) collector.collect(name);
  if (run.cancelled()) return run.fail(Outcome::Cancelled, kMsgCancelled, "Abbruch der Operation durch den Benutzer");

  WorkFile work;
  ExecResult failure;
  if (!work.prepare(archive, params.tempDir, run, &failure)) return failure;
  int openError = 0;
  Archive za(zip_open(work.path().c_str(), ZIP_CREATE, &openError));
  if (!za) {
    return run.fail(Outcome::Damaged, kMsgArchiveError,
                    "Das Archiv kann nicht geöffnet werden: " + zipErrorText(openError, errno));
  }

  std::map<std::string, zip_uint64_t> existing;
  time_t newest = 0;
  // Taken before anything is added, so the indexes stored in existing belong to entries already in
  // the archive.
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const EntryInfo info = entryInfo(za.get(), static_cast<zip_uint64_t>(i), params.nameRule);
    // emplace keeps the first index when two entries differ only in case, so a replacement goes to
    // the earlier one.
    existing.emplace(upperName(info.name), static_cast<zip_uint64_t>(i));
    newest = std::max(newest, info.mtime);
  }

  std::vector<Item>& items = collector.items();
  uint64_t totalSize = 0;
  for (const Item& item : items) totalSize += item.size;
  run.totals(items.size(), totalSize);

  uint32_t processed = 0;
  std::vector<const Item*> added;
  for (const Item& item : items) {
    const auto found = existing.find(upperName(item.entryName));
    const bool exists = found != existing.end();
    // Freshen renews what the archive already holds and adds nothing new, while update does both.
    if (params.freshen && !exists) continue;
    if ((params.freshen || params.update) && exists) {
      zip_stat_t st;
      zip_stat_init(&st);
      // Both times pass through dosStamp before they are compared, and equal stamps count as up to
      // date. An entry without a stored time is replaced.
      if (zip_stat_index(za.get(), found->second, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME) &&
          dosStamp(item.mtime) <= dosStamp(st.mtime)) {
        continue;
      }
    }
    zip_int64_t index = -1;
    if (item.folder) {
      // A folder entry carries no data, so an existing one is left alone and not counted as
      // processed.
      if (exists) continue;
      index = zip_dir_add(za.get(), item.entryName.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* source = fileSource(za.get(), item, run);
      if (source && exists) {
        // Replacing keeps the entry's index and name. zip_file_replace returns 0 for success, so
        // the old index is filled in by hand, whereas zip_file_add returns the new one.
        index = zip_file_replace(za.get(), found->second, source, 0) == 0 ? static_cast<zip_int64_t>(found->second) : -1;
      } else if (source) {
        index = zip_file_add(za.get(), item.entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
      }
      // libzip takes over the source only on success. After a failure it still belongs to this
      // run, and freeing it also deletes the FileSource behind it.
      if (index < 0 && source) zip_source_free(source);
      if (index >= 0) {
        const auto at = static_cast<zip_uint64_t>(index);
        // Level 0 or below stores without compression; higher ones deflate, capped at 9, so 12
        // becomes 9.
        zip_set_file_compression(za.get(), at, params.level <= 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 static_cast<zip_uint32_t>(std::clamp(params.level, 0, 9)));
        if (params.encrypt && !params.password.empty()) {
          zip_file_set_encryption(za.get(), at, ZIP_EM_AES_256, params.password.c_str());
        } else if (exists) {
          // A replaced entry may have been encrypted before; without a password in this run its
          // new data is to be stored plain.
          zip_file_set_encryption(za.get(), at, ZIP_EM_NONE, nullptr);
        }
      }
    }
    if (index < 0) {
      return run.fail(Outcome::WriteFailed, kMsgArchiveError,
                      "Eintrag kann nicht angelegt werden: " + item.entryName + " (" + zipErrorText(zip_get_error(za.get())) + ")");
    }
    const auto at = static_cast<zip_uint64_t>(index);
    zip_file_set_mtime(za.get(), at, item.mtime, 0);
    // Unix mode bits in the high word; the DOS attributes folder (0x10), archive (0x20) and
    // read-only (0x01) in the low byte, as Info-ZIP writes them.
    uint32_t dos = item.folder ? 0x10 : 0x20;
    if ((item.mode & S_IWUSR) == 0) dos |= 0x01;
    // A regular file with mode 0644 gives 0x81A4 in the high word and 0x20 below, together
    // 0x81A40020. With mode 0444 the read-only bit joins in and the value is 0x81240021.
    zip_file_set_external_attributes(za.get(), at, 0, ZIP_OPSYS_UNIX, static_cast<uint32_t>(item.mode) << 16 | dos);
    newest = std::max(newest, item.mtime);
    run.info((exists ? "Ersetzt: " : "Hinzugefügt: ") + item.entryName);
    // The pointer stays valid because items does not change after the collecting.
    added.push_back(&item);
    ++processed;
  }
  // Everything was skipped or nothing was found, so the archive is not written and latestTime and
  // move have no effect.
  if (processed == 0) return run.end({});

  if (std::optional<ExecResult> failed = writeArchive(za, work, archive, run)) return *failed;
  // Comes after the archive is in place, since writing it sets a new time. newest covers the
  // entries that were there at the start as well as the added items.
  if (params.latestTime && newest != 0) setTime(archive, newest);
  // The originals may go only now: libzip reads them during the close, and a failed write has
  // already returned above. Files skipped by freshen or update are not in added and stay on disk.
  if (params.move) {
    std::error_code ec;
    for (const Item* item : added) {
      if (!item->folder) fs::remove(item->path, ec);
    }
    // The folders added as entries go too when they are empty now, the deepest first.
    std::vector<fs::path> folders;
    for (const Item* item : added) {
      if (item->folder) folders.push_back(item->path);
    }
    // A folder's path is always longer than that of its parent, so sorting by length puts "/d/a/b"
    // before "/d/a", and the parent can be empty by its turn.
    std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
      return a.string().size() > b.string().size();
    });
    for (const fs::path& folder : folders) {
      // A folder still holding something, such as a skipped file, stays. Errors land in ec and do
      // not fail the run, as the archive is already written.
      if (fs::is_empty(folder, ec)) fs::remove(folder, ec);
    }
  }
  ExecResult result;
  result.count = processed;
  return run.end(result);
}

ExecResult deleteRun(const ZipParams& params) {
  Run run(params.ownerHandle, params.callback, params.verbose || params.trace);
  const std::optional<fs::path> found = existingArchive(params.archiveName);
  if (!found) return run.fail(Outcome::NoArchive, kMsgArchiveError, "Archivdatei nicht gefunden: " + params.archiveName);
  const fs::path& archive = *found;
  WorkFile work;
  ExecResult failure;
  if (!work.prepare(archive, params.tempDir, run, &failure)) return failure;
  int openError = 0;
  // No ZIP_CREATE here, unlike in addRun: deleting needs an archive that exists.
  Archive za(zip_open(work.path().c_str(), 0, &openError));
  if (!za) {
    return run.fail(Outcome::Damaged, kMsgArchiveError,
                    "Das Archiv kann nicht geöffnet werden: " + zipErrorText(openError, errno));
  }
  uint32_t deleted = 0;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const EntryInfo info = entryInfo(za.get(), static_cast<zip_uint64_t>(i), params.nameRule);
    const bool chosen = std::any_of(params.fileNames.begin(), params.fileNames.end(), [&](const std::string& pattern) {
      // Folder entries end with "/", so the pattern is also tried with one added: "docs" then
      // matches the entry "docs/".
      return matchesPattern(pattern, info.name) || (info.name.ends_with('/') && matchesPattern(pattern + "/", info.name));
    });
    // zip_delete only marks the entry and the indexes do not shift before the close, so the loop
    // can go on counting upwards. An entry that cannot be marked is passed over and not counted.
    if (!chosen || zip_delete(za.get(), static_cast<zip_uint64_t>(i)) != 0) continue;
    run.newFile(info.name, info.size);
    run.info("Gelöscht: " + info.name);
    ++deleted;
  }
  if (deleted == 0) return run.end({});
  // When the last entry goes, libzip removes the file instead of writing an empty archive;
  // commit() carries that over when a copy is in use.
  if (std::optional<ExecResult> failed = writeArchive(za, work, archive, run)) return *failed;
  ExecResult result;
  result.count = deleted;
  return run.end(result);
}

}  // namespace mv::platform::zip::detail
