// Internals of the zip engine (see run.h).
#include "platform/zip/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"

namespace mv::platform::zip::detail {

namespace fs = std::filesystem;

// Supplies what the engine's runs have in common: reporting to a callback, German error texts,
// temporary files, replacing a file, and opening and inspecting archives. A Run funnels its
// reports through send, which also records a request to stop; end closes the reporting once, and
// fail goes through message and end. TempPath and Archive own their resource and clean up unless
// it is released or closed. openForReading falls back on duplicateName to explain a refused
// archive, while centralEntries parses the file itself, independent of any libzip handle.
Run::Run(uintptr_t ownerHandle, Callback callback, bool verbose)
    : handle_(ownerHandle), callback_(callback), verbose_(verbose) {}

// A true answer sets cancelled_, and nothing here resets it. The run is not interrupted by this:
// whoever drives it has to ask cancelled(), and records sent after a cancel still reach the
// callback.
void Run::send(int32_t action, int32_t messageNumber, int64_t number, std::string text) {
  if (!callback_) return;
  CallbackRecord record;
  record.ownerHandle = handle_;
  record.action = action;
  record.messageNumber = messageNumber;
  record.number = number;
  record.text = std::move(text);
  if (callback_(record)) cancelled_ = true;
}

void Run::newFile(const std::string& name, uint64_t size) {
  send(kActionNewFile, 0, static_cast<int64_t>(size), name);
}

void Run::bytesDone(uint64_t bytes) { send(kActionBytesDone, 0, static_cast<int64_t>(bytes), {}); }

void Run::message(int32_t number, const std::string& text) { send(kActionMessage, number, 0, text); }

void Run::info(const std::string& text) {
  if (verbose_) message(kMsgInfo, text);
}

void Run::totals(uint64_t files, uint64_t bytes) {
  send(kActionTotalFiles, 0, static_cast<int64_t>(files), {});
  send(kActionTotalSize, 0, static_cast<int64_t>(bytes), {});
}

ExecResult Run::end(ExecResult result) {
  if (!ended_) {
    // Set before sending, so a second call, for example fail after an earlier end, sends no
    // further end record and just passes its result through.
    ended_ = true;
    send(kActionEnd, 0, 0, {});
  }
  return result;
}

ExecResult Run::fail(Outcome outcome, int32_t messageNumber, const std::string& detail) {
  // The message goes out before end, so the receiver has the reason before it is told that the run
  // is over.
  message(messageNumber, detail);
  ExecResult result;
  result.outcome = outcome;
  result.detail = detail;
  return end(result);
}

std::string zipErrorText(int zipError, int systemError) {
  std::string text;
  switch (zipError) {
    case ZIP_ER_MULTIDISK: text = "mehrteilige Archive werden nicht unterstützt"; break;
    case ZIP_ER_RENAME: text = "die temporäre Datei kann nicht umbenannt werden"; break;
    case ZIP_ER_CLOSE: text = "das Archiv kann nicht geschlossen werden"; break;
    case ZIP_ER_SEEK: text = "Suchfehler"; break;
    case ZIP_ER_READ: text = "Lesefehler"; break;
    case ZIP_ER_WRITE: text = "Schreibfehler"; break;
    case ZIP_ER_CRC: text = "Prüfsummenfehler"; break;
    case ZIP_ER_NOENT: text = "Datei nicht gefunden"; break;
    case ZIP_ER_EXISTS: text = "die Datei ist schon vorhanden"; break;
    case ZIP_ER_OPEN: text = "die Datei kann nicht geöffnet werden"; break;
    case ZIP_ER_TMPOPEN: text = "es kann keine temporäre Datei angelegt werden"; break;
    case ZIP_ER_ZLIB: text = "Fehler beim Packen oder Entpacken"; break;
    case ZIP_ER_MEMORY: text = "nicht genügend Speicher"; break;
    case ZIP_ER_COMPNOTSUPP: text = "die Packmethode wird nicht unterstützt"; break;
    case ZIP_ER_EOF: text = "das Archiv endet vorzeitig"; break;
    case ZIP_ER_NOZIP: text = "die Datei ist kein ZIP-Archiv"; break;
    case ZIP_ER_INCONS: text = "das Archiv ist beschädigt (widersprüchliche Angaben)"; break;
    case ZIP_ER_REMOVE: text = "die Datei kann nicht gelöscht werden"; break;
    case ZIP_ER_ENCRNOTSUPP: text = "die Verschlüsselungsmethode wird nicht unterstützt"; break;
    case ZIP_ER_RDONLY: text = "das Archiv ist schreibgeschützt"; break;
    case ZIP_ER_NOPASSWD: text = "kein Passwort angegeben"; break;
    case ZIP_ER_WRONGPASSWD: text = "falsches Passwort"; break;
    case ZIP_ER_COMPRESSED_DATA: text = "die gepackten Daten sind beschädigt"; break;
    case ZIP_ER_CANCELLED: text = "Abbruch der Operation durch den Benutzer"; break;
    default: {
      // Codes without a German text get libzip's own wording. The text is copied before
      // zip_error_fini, which frees the string that zip_error_strerror returned.
      zip_error_t error;
      zip_error_init_with_code(&error, zipError);
      text = zip_error_strerror(&error);
      zip_error_fini(&error);
      return text;
    }
  }
  if (systemError != 0 && (zipError == ZIP_ER_READ || zipError == ZIP_ER_WRITE || zipError == ZIP_ER_OPEN ||
                           zipError == ZIP_ER_TMPOPEN || zipError == ZIP_ER_RENAME || zipError == ZIP_ER_REMOVE ||
                           zipError == ZIP_ER_SEEK || zipError == ZIP_ER_CLOSE)) {
    text += " (" + std::string(std::strerror(systemError)) + ")";
  }
  return text;
}

std::string zipErrorText(zip_error_t* error) {
  // The second number of a libzip error can also be a zlib code. Only under ZIP_ET_SYS is it an
  // errno that strerror can explain, so 0 is passed otherwise and no system text is added.
  return zipErrorText(zip_error_code_zip(error), zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0);
}

// Packs day, month and years since 1980 above hours, minutes and two-second steps. 15 March 2024,
// 14:30:10 gives the date 15 + 3*32 + 44*512 = 22639 and the time 14*2048 + 30*32 + 5 = 29637,
// together 0x586F73C5. An odd second is rounded down.
uint32_t dosStamp(time_t t) {
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  const int year = tm.tm_year + 1900;
  // The year has seven bits, 0 to 127 counted from 1980; anything outside would spill over or turn
  // negative.
  if (year < 1980 || year > 2107) return 0;
  const uint32_t date = static_cast<uint32_t>(tm.tm_mday + (tm.tm_mon + 1) * 32 + (year - 1980) * 512);
  const uint32_t time = static_cast<uint32_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
  return date << 16 | time;
}

fs::path absoluteNative(std::string_view programPath) {
  fs::path native = nativePath(programPath);
  std::error_code ec;
  // When the current folder cannot be determined, the error is swallowed and the result is an
  // empty path.
  if (native.is_relative()) native = fs::absolute(native, ec);
  // Works on the text alone: "a/../b" becomes "b" without looking at the disk, so symbolic links
  // are not followed.
  return native.lexically_normal();
}

std::optional<fs::path> existingArchive(const std::string& programPath) {
  if (programPath.empty()) return std::nullopt;
  fs::path archive = absoluteNative(programPath);
  std::error_code ec;
  // Folders and paths that cannot be examined count as missing too; the error code form keeps the
  // latter from throwing.
  if (!fs::is_regular_file(archive, ec)) return std::nullopt;
  return archive;
}

size_t utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += utf8CharAt(text, i)) ++count;
  return count;
}

fs::path makeTempFile(const fs::path& folder) {
  std::string pattern = (folder / "zipXXXXXX").string();
  // mkstemp creates the file and writes the chosen name back into pattern. Only the name is
  // needed, so the descriptor is closed, while the file stays on disk and the caller has to remove
  // it.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {};
  ::close(fd);
  return pattern;
}

TempPath::~TempPath() {
  if (path_.empty()) return;
  std::error_code ec;
  // Failures land in ec and are ignored, since a destructor must not throw.
  fs::remove_all(path_, ec);
}

TempPath& TempPath::operator=(TempPath&& other) noexcept {
  if (this != &other) {
    // The path held so far is removed first, or its file would be left behind without an owner.
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove_all(path_, ec);
    }
    path_ = std::move(other.path_);
    // A moved-from path has no guaranteed content; without the clear, other's destructor could
    // delete what was just handed over.
    other.path_.clear();
  }
  return *this;
}

bool replaceFile(const fs::path& source, const fs::path& target) {
  if (::rename(source.c_str(), target.c_str()) == 0) return true;
  // Only a rename across file systems is worth a second attempt by copying; any other error would
  // recur.
  if (errno != EXDEV) return false;
  // The copy is made in the target's own folder, so the final rename stays within one file system
  // and replaces the target in one step. If the copy or the rename fails, the old target is
  // untouched and beside removes the partial copy.
  TempPath beside(makeTempFile(target.parent_path()));
  std::error_code ec;
  if (beside.path().empty() ||
      !fs::copy_file(source, beside.path(), fs::copy_options::overwrite_existing, ec) ||
      ::rename(beside.path().c_str(), target.c_str()) != 0) {
    return false;
  }
  beside.release();
  fs::remove(source, ec);
  return true;
}

Archive::~Archive() {
  // Discarding drops pending changes, so a run that returns early leaves the archive on disk as it
  // was.
  if (za_) zip_discard(za_);
}

bool Archive::close(std::string* error, int* code) {
  if (!za_) return true;
  zip_t* za = za_;
  // Ownership is given up before zip_close, so the destructor cannot free the handle a second
  // time.
  za_ = nullptr;
  if (zip_close(za) == 0) return true;
  // After a failed zip_close the handle is still open and owns the error, so code and text are
  // taken from it before zip_discard frees both.
  zip_error_t* e = zip_get_error(za);
  if (code) *code = zip_error_code_zip(e);
  if (error) *error = zipErrorText(e);
  zip_discard(za);
  return false;
}

EntryInfo entryInfo(zip_t* za, zip_uint64_t index, NameRule rule) {
  EntryInfo info;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, index, ZIP_FL_ENC_RAW, &st) == 0) {
    // The valid bits tell which fields libzip filled in; the others keep the defaults of
    // EntryInfo.
    if (st.valid & ZIP_STAT_SIZE) info.size = st.size;
    if (st.valid & ZIP_STAT_MTIME) info.mtime = st.mtime;
    if (st.valid & ZIP_STAT_ENCRYPTION_METHOD) info.encrypted = st.encryption_method != ZIP_EM_NONE;
  }
  zip_uint8_t host = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &host, &attributes) == 0) {
    info.host = host;
    info.attributes = attributes;
  }
  const char* raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
  const char* strict = zip_get_name(za, index, ZIP_FL_ENC_STRICT);
  const std::string rawName = raw ? raw : "";
  // libzip gives a name marked as UTF-8 (bit 11 or a matching Unicode path field) unchanged under the
  // strict reading and converts every other one from code page 437.
  const bool utf8 = strict && rawName == strict;
  info.name = decodeEntryText(rawName, utf8, rule, info.host, 0);
  return info;
}

namespace {

uint16_t get16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t get32(const std::string& b, size_t at) { return get16(b, at) | static_cast<uint32_t>(get16(b, at + 2)) << 16; }
uint64_t get64(const std::string& b, size_t at) { return get32(b, at) | static_cast<uint64_t>(get32(b, at + 4)) << 32; }

bool readAt(std::ifstream& in, uint64_t offset, uint64_t size, std::string& out) {
  out.assign(size, '\0');
  // Clears the failure left by an earlier short read, which would make seekg and read do nothing.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(out.data(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

}  // namespace

// Finds the end record, works out where the directory lies and walks its headers. Problems before
// the walk give an empty list; a bad or cut-off header ends the walk and keeps the entries read so
// far. The position in the list is the entry's index.
std::vector<CentralEntry> centralEntries(const fs::path& archive) {
  std::vector<CentralEntry> flags;
  std::error_code ec;
  const uint64_t fileSize = fs::file_size(archive, ec);
  if (ec || fileSize < 22) return flags;
  std::ifstream in(archive, std::ios::binary);
  // The end record has 22 bytes and a comment of at most 65535 after it, so it must begin within
  // this tail.
  const uint64_t tailSize = std::min<uint64_t>(fileSize, 65535 + 22);
  std::string tail;
  if (!readAt(in, fileSize - tailSize, tailSize, tail)) return flags;
  // The end record: the last signature whose comment fits in the file.
  size_t end = std::string::npos;
  // Starts at the last place where a whole record fits. In a 1000-byte archive without a comment
  // that is offset 978, which matches at once; a comment moves the match further forward.
  for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
    if (tail.compare(i, 4, "PK\x05\x06") == 0 && i + 22 + get16(tail, i + 20) <= tail.size()) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) return flags;
  const uint64_t endAt = fileSize - tailSize + end;
  uint64_t count = get16(tail, end + 10);
  uint64_t directorySize = get32(tail, end + 12);
  uint64_t directoryEnd = endAt;
  // The zip64 end record lies just before its locator, which lies just before the end record.
  if (endAt >= 20 + 56 && (count == 0xFFFF || directorySize == 0xFFFFFFFF || get32(tail, end + 16) == 0xFFFFFFFF)) {
    std::string locator, record;
    if (readAt(in, endAt - 20, 20, locator) && locator.compare(0, 4, "PK\x06\x07") == 0 &&
        readAt(in, endAt - 20 - 56, 56, record) && record.compare(0, 4, "PK\x06\x06") == 0) {
      count = get64(record, 32);
      directorySize = get64(record, 40);
      directoryEnd = endAt - 20 - 56;
    }
  }
  // A directory larger than what lies in front of its end, or than any archive of a school holds, is
  // not read here (libzip has refused or read it already).
  if (directorySize > directoryEnd || directorySize > (uint64_t(128) << 20)) return flags;
  std::string directory;
  // The start is counted back from the directory's end instead of taken from the stored offset, so
  // data placed in front of the archive does not shift it.
  if (!readAt(in, directoryEnd - directorySize, directorySize, directory)) return flags;
  for (size_t at = 0; flags.size() < count && at + 46 <= directory.size();) {
    if (directory.compare(at, 4, "PK\x01\x02") != 0) break;
    CentralEntry entry;
    entry.flags = get16(directory, at + 8);
    // The WinZip AES field (0x9901): its vendor version follows the field's size.
    const size_t nameLength = get16(directory, at + 28), extraLength = get16(directory, at + 30);
    // The lengths come from the file, so the end is capped to keep the reads of the field loop
    // inside the directory.
    const size_t extraEnd = std::min(directory.size(), at + 46 + nameLength + extraLength);
    for (size_t field = at + 46 + nameLength; field + 4 <= extraEnd;) {
      const size_t fieldLength = get16(directory, field + 2);
      if (get16(directory, field) == 0x9901 && fieldLength >= 2 && field + 6 <= extraEnd) {
        entry.aesVersion = get16(directory, field + 4);
      }
      field += 4 + fieldLength;
    }
    flags.push_back(entry);
    // Name, extra fields and comment follow the 46 fixed bytes; leaving one out would land the
    // next signature check in the wrong place.
    at += 46 + nameLength + extraLength + get16(directory, at + 32);
  }
  return flags;
}

std::string duplicateName(const fs::path& archive, NameRule rule) {
  int error = 0;
  // Opened without ZIP_CHECKCONS, because that check is what refuses an archive with a repeated
  // name.
  Archive za(zip_open(archive.c_str(), ZIP_RDONLY, &error));
  if (!za) return {};
  std::set<std::string> seen;
  const zip_int64_t count = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(za.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    // Raw bytes are compared, so two names that merely decode to the same text do not count. Only
    // the name returned is decoded.
    if (raw && !seen.insert(raw).second) return entryInfo(za.get(), static_cast<zip_uint64_t>(i), rule).name;
  }
  return {};
}

Archive openForReading(const fs::path& archive, NameRule rule, Outcome& outcome, std::string& detail) {
  int openError = 0;
  Archive za(zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
  if (za) return za;
  // Saved at once, because the second open in duplicateName may overwrite errno.
  const int systemError = errno;
  const std::string twice = openError == ZIP_ER_EXISTS ? duplicateName(archive, rule) : std::string();
  if (!twice.empty()) {
    outcome = Outcome::UnsafeEntry;
    detail = "Eintrag abgelehnt (steht zweimal im Archiv): " + shownName(twice);
  } else {
    outcome = Outcome::Damaged;
    detail = "Das Archiv kann nicht gelesen werden: " + zipErrorText(openError, systemError);
  }
  return za;
}

std::string unknownFlagsText(uint16_t flags) {
  char bits[8];
  // "0x" and four digits with the closing zero take 7 of the 8 bytes; a 16-bit value never needs
  // more digits.
  std::snprintf(bits, sizeof bits, "0x%04X", static_cast<unsigned>(flags));
  return "unbekannte Kennbits " + std::string(bits);
}

std::string shownName(const std::string& name) {
  if (utf8Length(name) <= 120) return name;
  size_t at = 0;
  // Keeps 117 characters so that the three dots bring the result to 120. Stepping by whole
  // characters avoids cutting a UTF-8 sequence in half.
  for (size_t n = 0; n < 117; ++n) at += utf8CharAt(name, at);
  return name.substr(0, at) + "...";
}

}  // namespace mv::platform::zip::detail
