// The extract and test run of the zip engine (see engine.h).
#include <fcntl.h>
#include <limits.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/os/nocase.h"
#include "platform/os/nocase_scope.h"
#include "platform/os/replacement.h"
#include "platform/runtime/strings.h"
#include "platform/zip/run.h"
#include "platform/zip/winzip_aes.h"

namespace mv::platform::zip::detail {

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 64 * 1024;

// One chosen entry and where it goes.
struct Planned {
  zip_uint64_t index = 0;
  EntryInfo info;
  std::vector<std::string> parts;  // the target path below the target folder
  CentralEntry central;  // flags and AES version from the central header
  bool folder = false;
  bool write = true;  // false: kept out by overwrite, freshen or update
  fs::path staged;
};

bool isLink(const EntryInfo& info) {
  return info.host == kHostUnix && S_ISLNK(static_cast<mode_t>(info.attributes >> 16));
}

bool isFolder(const EntryInfo& info) {
  return info.name.ends_with('/') || info.name.ends_with('\\') ||
         (info.host == kHostUnix && S_ISDIR(static_cast<mode_t>(info.attributes >> 16)) && info.size == 0);
}

mode_t fileMode(const EntryInfo& info) {
  mode_t mode = 0666;
  if (info.host == kHostUnix && (info.attributes >> 16 & 0777) != 0) mode = static_cast<mode_t>(info.attributes >> 16 & 0777);
  if (info.attributes & 0x01) mode &= static_cast<mode_t>(~0222);
  return mode;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The path of parts below folder, each existing component in the spelling it has on disk.
fs::path targetPath(const fs::path& folder, const std::vector<std::string>& parts) {
  fs::path relative;
  for (const std::string& part : parts) relative /= part;
  return resolveNoCaseBelow(folder, relative);
}

// Why the entry's place cannot take it, "" when it can: its path fits the file system, every folder on
// the way is a real folder or missing (a link on the way could lead out of the target), and a file does
// not land on a folder nor a folder on a file. In an empty target (empty true) nothing is in the way.
std::string unplaceable(const fs::path& folder, const Planned& p, bool empty) {
  // A path the file system cannot take would fail only when the files are moved into place.
  size_t length = folder.native().size();
  for (const std::string& part : p.parts) length += part.size() + 1;
  if (length >= PATH_MAX) return "Der Pfad ist für das Dateisystem zu lang (höchstens " + std::to_string(PATH_MAX - 1) + " Bytes)";
  if (empty) return {};
  fs::path path = folder;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    path = resolveNoCaseBelow(path, p.parts[i]);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};  // from here on everything is made anew
    const bool last = i + 1 == p.parts.size();
    if (!last || p.folder) {
      if (!S_ISDIR(st.st_mode)) return "Der Platz im Zielordner ist belegt (dort liegt kein Ordner)";
    } else if (S_ISDIR(st.st_mode)) {
      return "Der Platz im Zielordner ist belegt (dort liegt ein Ordner)";
    }
  }
  return {};
}

// Makes the folders of parts[0, count) below folder; false when one cannot be made. made: the folders
// this run has made or found already, which are not asked for again; last: the path of the last of
// them (folder when count is 0); created, when given, gets the folders made here, parents first.
bool makeFolders(const fs::path& folder, const std::vector<std::string>& parts, size_t count,
                 std::unordered_set<std::string>& made, fs::path& last, std::vector<fs::path>* created = nullptr) {
  fs::path& path = last;
  path = folder;
  for (size_t i = 0; i < count; ++i) {
    path = resolveNoCaseBelow(path, parts[i]);
    if (!made.insert(path.native()).second) continue;
    if (::mkdir(path.c_str(), 0777) == 0) {
      NoCaseScope::noteMade(path, true);
      if (created) created->push_back(path);
    } else if (errno != EEXIST) {
      return false;
    }
  }
  return true;
}

// True when folder holds no entry at all (hidden ones included).
bool emptyFolder(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  return !ec && it == fs::directory_iterator();
}

// What a run writes straight into an empty target: removed again, files first, then the folders deepest
// first, unless the run kept it (keep) — so a failed or cancelled run leaves the target empty as it was.
class WrittenInPlace {
 public:
  WrittenInPlace() = default;
  WrittenInPlace(const WrittenInPlace&) = delete;
  WrittenInPlace& operator=(const WrittenInPlace&) = delete;
  ~WrittenInPlace() {
    if (kept_) return;
    for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
      ::unlink(it->c_str());
      NoCaseScope::noteRemoved(*it);
    }
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
      ::rmdir(it->c_str());
      NoCaseScope::noteRemoved(*it);
    }
  }
  void file(const fs::path& file) { files_.push_back(file); }
  std::vector<fs::path>& folders() { return folders_; }
  void keep() { kept_ = true; }

 private:
  std::vector<fs::path> files_;
  std::vector<fs::path> folders_;
  bool kept_ = false;
};

// What the bytes an extraction writes may add up to, and what passing it means.
struct ByteLimit {
  uint64_t bytes = UINT64_MAX;
  bool room = false;  // the limit is the room, not the archive's size times the ratio
};

ByteLimit byteLimit(const UnzipParams& params, uint64_t archiveSize) {
  ByteLimit limit;
  if (params.maxRatio != 0) {
    const unsigned __int128 ratio = static_cast<unsigned __int128>(archiveSize) * params.maxRatio;
    limit.bytes = ratio > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ratio);
  }
  if (params.maxBytes < limit.bytes) limit = {params.maxBytes, true};
  return limit;
}

std::string byteLimitText(const ByteLimit& limit, const UnzipParams& params, uint64_t archiveSize) {
  if (limit.room) return "Nicht genügend Platz zum Entpacken (frei " + std::to_string(limit.bytes) + " Bytes)";
  return "Das Archiv entpackt zu mehr als dem " + std::to_string(params.maxRatio) + "-fachen seiner Größe (" +
         std::to_string(archiveSize) + " Bytes, erlaubt " + std::to_string(limit.bytes) + " Bytes)";
}

struct ReadOutcome {
  Outcome outcome = Outcome::Done;
  std::string detail;
};

// Writes to a staged file (nothing in a test, without a file).
class Sink {
 public:
  bool open(const fs::path& staged, mode_t mode) {
    if (staged.empty()) return true;
    fd_ = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    return fd_ >= 0;
  }
  bool write(const char* data, size_t size) {
    for (size_t done = 0; fd_ >= 0 && done < size;) {
      const ssize_t w = ::write(fd_, data + done, size - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<size_t>(w);
    }
    return true;
  }
  // Stamps and closes the file; false when closing fails.
  bool close(time_t mtime) {
    if (fd_ < 0) return true;
    struct timespec times[2];
    times[0].tv_sec = mtime;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::futimens(fd_, times);
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  ~Sink() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  int fd_ = -1;
};

// Reads one entry, checks it and writes it to staged (nothing written in a test, staged empty).
// WinZip AES entries are decrypted, inflated and checked here (winzip_aes.h): the authentication code
// always, the CRC for AE-1 and wherever the field holds one (libzip writes it into its AE-2 entries too);
// every other entry is read through libzip, which decrypts, inflates and checks its CRC.
// buffer and output: the run's buffers,
// kChunk bytes each. budget: what the run may still write, lowered by what is written; passing it ends
// as over. created: set when the file at staged was made, whatever the outcome.
ReadOutcome readEntry(zip_t* za, const Planned& p, const std::string& password, const fs::path& staged, Run& run, std::vector<char>& buffer, std::vector<char>& output,
                      uint64_t& budget, const ReadOutcome& over, bool& created) {
  const std::string& name = p.info.name;
  const ReadOutcome wrongPassword{Outcome::WrongPassword, "Falsches Passwort für " + name};
  const ReadOutcome noPassword{Outcome::NoPassword, "Kein Passwort für den verschlüsselten Eintrag " + name};
  const ReadOutcome damaged{Outcome::ReadFailed, name + ": " + zipErrorText(ZIP_ER_INCONS)};
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, p.index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return damaged;
  const bool aes = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && isAesMethod(st.encryption_method);
  const bool inflateHere = aes && st.comp_method != ZIP_CM_STORE;
  if (inflateHere && st.comp_method != ZIP_CM_DEFLATE) {
    return {Outcome::ReadFailed, name + ": " + zipErrorText(ZIP_ER_COMPNOTSUPP)};
  }
  const bool checkCrc = aes && (p.central.aesVersion == 1 || ((st.valid & ZIP_STAT_CRC) && st.crc != 0));
  AesEntryReader decrypted;
  zip_file_t* zf = nullptr;
  if (aes) {
    if (password.empty()) return noPassword;
    if (!(st.valid & ZIP_STAT_COMP_SIZE)) return damaged;
    switch (decrypted.open(za, p.index, st.encryption_method, st.comp_size, password)) {
      case AesEntryReader::Opened::Ok: break;
      case AesEntryReader::Opened::WrongPassword: return wrongPassword;
      case AesEntryReader::Opened::Damaged: return damaged;
    }
  } else {
    zf = zip_fopen_index_encrypted(za, p.index, 0, password.empty() ? nullptr : password.c_str());
    if (!zf) {
      const int code = zip_error_code_zip(zip_get_error(za));
      if (code == ZIP_ER_NOPASSWD) return noPassword;
      if (code == ZIP_ER_WRONGPASSWD) return wrongPassword;
      return {Outcome::ReadFailed, name + ": " + zipErrorText(zip_get_error(za))};
    }
  }
  Sink sink;
  if (!sink.open(staged, fileMode(p.info))) {
    const int error = errno;
    if (zf) zip_fclose(zf);
    return {Outcome::WriteFailed, "Kann Datei nicht anlegen für " + name + ": " + std::strerror(error)};
  }
  created = !staged.empty();
  z_stream inflater{};
  if (inflateHere) inflateInit2(&inflater, -MAX_WBITS);
  ReadOutcome result;
  bool streamEnd = !inflateHere;
  uint64_t total = 0;
  uLong crc = crc32(0, nullptr, 0);
  auto deliver = [&](const char* data, size_t size) {
    // Data beyond the entry's size is never written: a size that lies cannot fill the disk.
    if (total + size > st.size) {
      result = damaged;
      return false;
    }
    // The bytes really written count against the run's limit, whatever the entries declare.
    if (size > budget) {
      result = {over.outcome, over.detail + ", beim Eintrag " + shownName(name)};
      return false;
    }
    budget -= size;
    if (!sink.write(data, size)) {
      result = {Outcome::WriteFailed, "Schreibfehler bei " + name + ": " + std::strerror(errno)};
      return false;
    }
    if (checkCrc) crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), size);
    total += size;
    run.bytesDone(size);
    return true;
  };
  while (result.outcome == Outcome::Done) {
    if (run.cancelled()) {
      result = {Outcome::Cancelled, "Abbruch der Operation durch den Benutzer"};
      break;
    }
    zip_int64_t n;
    if (aes) {
      n = decrypted.read(reinterpret_cast<unsigned char*>(buffer.data()), buffer.size());
      if (n < 0) {
        result = damaged;
        break;
      }
    } else {
      n = zip_fread(zf, buffer.data(), buffer.size());
      if (n < 0) {
        const int code = zip_error_code_zip(zip_file_get_error(zf));
        // A wrong password that passes the one-byte check of traditional encryption shows as a wrong
        // check sum.
        if (code == ZIP_ER_WRONGPASSWD || (code == ZIP_ER_CRC && p.info.encrypted)) {
          result = wrongPassword;
        } else {
          result = {Outcome::ReadFailed, name + ": " + zipErrorText(zip_file_get_error(zf))};
        }
        break;
      }
    }
    if (n == 0) break;
    if (!inflateHere) {
      deliver(buffer.data(), static_cast<size_t>(n));
      continue;
    }
    // Bytes after the end of the deflate stream are read on, for the authentication code.
    inflater.next_in = reinterpret_cast<Bytef*>(buffer.data());
    inflater.avail_in = static_cast<uInt>(n);
    while (inflater.avail_in > 0 && !streamEnd && result.outcome == Outcome::Done) {
      inflater.next_out = reinterpret_cast<Bytef*>(output.data());
      inflater.avail_out = static_cast<uInt>(output.size());
      const int z = inflate(&inflater, Z_NO_FLUSH);
      if (z != Z_OK && z != Z_STREAM_END) {
        result = {Outcome::ReadFailed, name + ": " + zipErrorText(ZIP_ER_COMPRESSED_DATA)};
        break;
      }
      streamEnd = z == Z_STREAM_END;
      deliver(output.data(), output.size() - inflater.avail_out);
    }
  }
  if (inflateHere) inflateEnd(&inflater);
  if (zf) zip_fclose(zf);
  if (result.outcome == Outcome::Done && (!streamEnd || total != st.size)) result = damaged;
  if (result.outcome == Outcome::Done && aes && !decrypted.codeMatches()) {
    result = {Outcome::ReadFailed, name + ": der Prüfcode der Verschlüsselung stimmt nicht (der Eintrag wurde verändert oder ist beschädigt)"};
  }
  if (result.outcome == Outcome::Done && checkCrc && crc != st.crc) {
    result = {Outcome::ReadFailed, name + ": " + zipErrorText(ZIP_ER_CRC)};
  }
  if (!sink.close(p.info.mtime) && result.outcome == Outcome::Done) {
    result = {Outcome::WriteFailed, "Schreibfehler bei " + name + ": " + std::strerror(errno)};
  }
  return result;
}

int32_t messageOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::WrongPassword: return kMsgWrongPassword;
    case Outcome::NoPassword: return kMsgNoPassword;
    case Outcome::WriteFailed: return kMsgWriteError;
    case Outcome::Cancelled: return kMsgCancelled;
    case Outcome::Limit:
    case Outcome::NoRoom: return kMsgLimit;
    default: return kMsgReadError;
  }
}

}  // namespace

ExecResult extractRun(const UnzipParams& params) {
  Run run(params.ownerHandle, params.callback, params.verbose || params.trace);
  const std::optional<fs::path> found = existingArchive(params.archiveName);
  if (!found) return run.fail(Outcome::NoArchive, kMsgArchiveError, "Archivdatei nicht gefunden: " + params.archiveName);
  const fs::path& archive = *found;
  if (utf8Length(params.password) > kMaxPassword) {
    return run.fail(Outcome::PasswordTooLong, kMsgWrongPassword, "Das Passwort ist länger als 256 Zeichen");
  }
  fs::path target;
  std::error_code ec;
  if (!params.test) {
    target = params.targetFolder.empty() ? fs::path() : absoluteNative(params.targetFolder);
    if (target.empty() || !fs::is_directory(target, ec)) {
      return run.fail(Outcome::NoTarget, kMsgWriteError, "Der Zielordner existiert nicht: " + params.targetFolder);
    }
  }
  if (params.trace) run.message(kMsgInfo, "Zip-Engine (libzip " + libzipVersion() + "): " + archive.string());
  Outcome refusal = Outcome::Done;
  std::string why;
  Archive za = openForReading(archive, params.nameRule, refusal, why);
  if (!za) return run.fail(refusal, refusal == Outcome::UnsafeEntry ? kMsgUnsafeName : kMsgArchiveError, why);
  if (params.inspect) {
    const ExecResult inspected = params.inspect(za.get());
    if (inspected.outcome != Outcome::Done) {
      return run.fail(inspected.outcome, inspected.outcome == Outcome::UnsafeEntry ? kMsgUnsafeName : kMsgLimit,
                      inspected.detail);
    }
  }
  // Resolving the entries' places reads each folder of the target once.
  NoCaseScope folders;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  const bool limited = !params.test;
  if (limited && static_cast<uint64_t>(count) > params.maxEntries) {
    const std::string name = entryInfo(za.get(), params.maxEntries, params.nameRule).name;
    return run.fail(Outcome::Limit, kMsgLimit,
                    "Das Archiv hat " + std::to_string(count) + " Einträge, erlaubt sind höchstens " +
                        std::to_string(params.maxEntries) + " (Eintrag " + std::to_string(params.maxEntries + 1) +
                        ": " + shownName(name) + ")");
  }
  // libzip is not asked to read an entry whose flags it may misread.
  const std::vector<CentralEntry> central = centralEntries(archive);

  // Every chosen entry is checked before anything is read or written.
  std::vector<Planned> plan;
  for (zip_int64_t i = 0; i < count; ++i) {
    Planned p;
    p.index = static_cast<zip_uint64_t>(i);
    p.info = entryInfo(za.get(), p.index, params.nameRule);
    const bool chosen = std::any_of(params.fileNames.begin(), params.fileNames.end(),
                                    [&](const std::string& pattern) { return matchesPattern(pattern, p.info.name); });
    if (!chosen) continue;
    if (static_cast<size_t>(i) < central.size()) p.central = central[static_cast<size_t>(i)];
    if ((p.central.flags & ~kKnownFlags) != 0) {
      return run.fail(Outcome::UnsafeEntry, kMsgUnsafeName,
                      "Eintrag abgelehnt (" + unknownFlagsText(p.central.flags) + "): " + shownName(p.info.name));
    }
    std::optional<std::vector<std::string>> parts = safeRelativePath(p.info.name);
    if (!parts) {
      return run.fail(Outcome::UnsafeEntry, kMsgUnsafeName,
                      "Eintrag abgelehnt (Pfad außerhalb des Zielordners): " + shownName(p.info.name));
    }
    if (isLink(p.info)) return run.fail(Outcome::UnsafeEntry, kMsgLinkEntry, "Eintrag abgelehnt (Verknüpfung): " + shownName(p.info.name));
    if (limited && parts->size() > params.maxDepth) {
      return run.fail(Outcome::Limit, kMsgLimit,
                      "Eintrag abgelehnt (mehr als " + std::to_string(params.maxDepth) + " Ordnerebenen): " + shownName(p.info.name));
    }
    for (const std::string& part : *parts) {
      if (limited && part.size() > params.maxNamePart) {
        return run.fail(Outcome::Limit, kMsgLimit,
                        "Eintrag abgelehnt (ein Namensteil ist länger als " + std::to_string(params.maxNamePart) +
                            " Bytes): " + shownName(p.info.name));
      }
    }
    p.folder = isFolder(p.info);
    if (!params.directories) {
      if (p.folder) continue;
      parts = std::vector<std::string>{parts->back()};
    }
    p.parts = std::move(*parts);
    plan.push_back(std::move(p));
  }
  if (plan.empty()) return run.end({});

  // What overwrite, freshen and update keep out.
  uint64_t totalSize = 0;
  size_t toProcess = 0;
  for (Planned& p : plan) {
    // With overwrite alone every file is written whether it exists or not.
    const bool keepsOut = params.freshen || params.update || !params.overwrite;
    if (!params.test && !p.folder && keepsOut) {
      struct stat st {};
      const bool exists = ::lstat(targetPath(target, p.parts).c_str(), &st) == 0;
      const bool newer = exists && dosStamp(p.info.mtime) > dosStamp(st.st_mtime);
      if (params.freshen) {
        p.write = exists && newer;
      } else if (params.update) {
        p.write = !exists || newer;
      } else if (exists && !params.overwrite) {
        p.write = false;
        run.message(kMsgSkipped, "Nicht überschrieben (vorhanden): " + p.info.name);
      }
    }
    if (!p.write) continue;
    ++toProcess;
    totalSize += p.info.size;
  }
  std::error_code sizeError;
  const uint64_t archiveSize = fs::file_size(archive, sizeError);
  const ByteLimit limit = limited ? byteLimit(params, archiveSize) : ByteLimit{};
  const ReadOutcome over{limit.room ? Outcome::NoRoom : Outcome::Limit, byteLimitText(limit, params, archiveSize)};
  if (limited) {
    uint64_t declared = 0;
    for (const Planned& p : plan) {
      if (!p.write) continue;
      declared += p.info.size;
      if (declared < p.info.size || declared > limit.bytes) {
        return run.fail(over.outcome, kMsgLimit, over.detail + ", beim Eintrag " + shownName(p.info.name));
      }
    }
  }
  run.totals(toProcess, totalSize);

  // A path that one entry needs as a folder and another as a file cannot be extracted.
  std::set<std::string> filePaths, folderPaths;
  size_t files = 0;
  for (const Planned& p : plan) {
    if (!p.write) continue;
    const std::string path = UPPER(joined(p.parts));
    (p.folder ? folderPaths : filePaths).insert(path);
    if (!p.folder) ++files;
    for (size_t cut = path.find('/'); cut != std::string::npos; cut = path.find('/', cut + 1)) folderPaths.insert(path.substr(0, cut));
  }
  // An empty target takes the files in place as they are read, with nothing in the way, when no two
  // entries share a place (a later one would replace an earlier one): a failure removes what was
  // written, which leaves the target empty as it was. Any other target gets the files in a staging
  // folder inside it first, moved into place once every entry was read and checked.
  const bool inPlace = !params.test && files == filePaths.size() && emptyFolder(target);
  for (const Planned& p : plan) {
    if (!p.write) continue;
    if (!p.folder && folderPaths.count(UPPER(joined(p.parts))) != 0) {
      return run.fail(Outcome::WriteFailed, kMsgConflict,
                      "Der Platz im Zielordner ist belegt (ein Eintrag ist Datei und Ordner zugleich): " + shownName(joined(p.parts)));
    }
    const std::string why = params.test ? std::string() : unplaceable(target, p, inPlace);
    if (!why.empty()) return run.fail(Outcome::WriteFailed, kMsgConflict, why + ": " + shownName(joined(p.parts)));
  }

  WrittenInPlace written;
  std::unordered_set<std::string> madeFolders;
  fs::path folderOfEntry;
  // A staging folder of ours, locked while the entries are read into it: one a kill left behind is
  // removed by the next recovery that looks in the target.
  std::unique_ptr<StagingFolder> staging;
  if (!params.test && !inPlace) {
    staging = StagingFolder::create(target);
    if (!staging) {
      return run.fail(Outcome::TempFile, kMsgTempFile, "Kann keinen temporären Ordner anlegen in " + target.string());
    }
  }

  uint32_t processed = 0;
  std::optional<ReadOutcome> firstFailure;
  std::vector<char> buffer(kChunk), output(kChunk);
  size_t number = 0;
  uint64_t budget = limit.bytes;
  for (Planned& p : plan) {
    if (!p.write) continue;
    if (run.cancelled()) return run.fail(Outcome::Cancelled, kMsgCancelled, "Abbruch der Operation durch den Benutzer");
    run.newFile(p.info.name, p.info.size);
    if (inPlace && !makeFolders(target, p.parts, p.folder ? p.parts.size() : p.parts.size() - 1, madeFolders, folderOfEntry,
                                &written.folders())) {
      return run.fail(Outcome::WriteFailed, kMsgWriteError,
                      "Kann nicht in den Zielordner schreiben: " + joined(p.parts) + " (" + std::strerror(errno) + ")");
    }
    if (!p.folder) {
      if (inPlace) {
        p.staged = resolveNoCaseBelow(folderOfEntry, p.parts.back());
      } else if (!params.test) {
        p.staged = staging->path() / std::to_string(number++);
      }
      bool created = false;
      const ReadOutcome read = readEntry(za.get(), p, params.password, p.staged, run, buffer, output, budget, over, created);
      if (inPlace && created) {
        written.file(p.staged);
        NoCaseScope::noteMade(p.staged);
      }
      if (read.outcome != Outcome::Done) {
        // A test goes on with the next entry; an extraction writes nothing.
        if (!params.test || read.outcome == Outcome::Cancelled) return run.fail(read.outcome, messageOf(read.outcome), read.detail);
        run.message(messageOf(read.outcome), read.detail);
        if (!firstFailure) firstFailure = read;
        continue;
      }
    }
    run.info((params.test ? "Geprüft: " : "Entpackt: ") + p.info.name);
    ++processed;
  }

  written.keep();
  if (!params.test && !inPlace) {
    for (const Planned& p : plan) {
      if (!p.write) continue;
      bool made = makeFolders(target, p.parts, p.folder ? p.parts.size() : p.parts.size() - 1, madeFolders, folderOfEntry);
      if (made && !p.folder) {
        const fs::path place = resolveNoCaseBelow(folderOfEntry, p.parts.back());
        made = ::rename(p.staged.c_str(), place.c_str()) == 0;
        if (made) NoCaseScope::noteMade(place);
      }
      if (!made) {
        return run.fail(Outcome::WriteFailed, kMsgWriteError,
                        "Kann nicht in den Zielordner schreiben: " + joined(p.parts) + " (" + std::strerror(errno) + ")");
      }
    }
  }
  ExecResult result;
  result.count = processed;
  if (firstFailure) {
    result.outcome = firstFailure->outcome;
    result.detail = firstFailure->detail;
  }
  return run.end(result);
}

}  // namespace mv::platform::zip::detail
