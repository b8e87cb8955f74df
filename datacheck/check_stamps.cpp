// The stamps of the tables the check found sound (see check_stamps.h). One text file in the school root,
// "Tabellenpruefung.dat":
// a first line with the program's version, then per table one line of tab-separated fields:
//   path, file, table size, table time, index size, index time, memo size, memo time, header (hex),
//   declaration fingerprint, when the stamp was taken, digest of the files' bytes ("-" for none)
// Sizes are -1 for an absent file; times are nanoseconds of the file system's clock.
#include "datacheck/check_stamps.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QSaveFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "core/settings/globals.h"
#include "core/startup/directories.h"
#include "core/startup/startup.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/check_internal.h"
#include "datacheck/structure_check.h"
#include "platform/os/nocase.h"
#include "platform/table/file_io.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

struct FileStamp {
  int64_t size = -1;
  int64_t time = 0;
  bool operator==(const FileStamp&) const = default;
};

struct Stamp {
  std::string file;
  FileStamp table, index, memo;
  std::string header;  // hex
  std::string declaration;
  int64_t taken = 0;  // when the stamp was taken, on the file system's clock
  std::string digest;  // of the three files' bytes, for a stamp taken right after a write ("-" for none)
  bool sameFiles(const Stamp& o) const {
    return file == o.file && table == o.table && index == o.index && memo == o.memo && header == o.header &&
           declaration == o.declaration;
  }
};

// A file written less than this before its stamp was taken may be written again within the same tick
// of the file system's clock without its time changing (some keep times to a few milliseconds, network
// and FAT drives to two seconds): for such a stamp the files' bytes decide (digest).
constexpr int64_t kRacyNs = 2'000'000'000;

std::chrono::nanoseconds& clockOffset() {
  static std::chrono::nanoseconds offset{0};
  return offset;
}

int64_t fileClockNow() {
  return static_cast<int64_t>(
      (std::chrono::duration_cast<std::chrono::nanoseconds>(fs::file_time_type::clock::now().time_since_epoch()) +
       clockOffset())
          .count());
}

bool trustworthy(const Stamp& s) {
  for (const FileStamp* f : {&s.table, &s.index, &s.memo})
    if (f->size >= 0 && f->time > s.taken - kRacyNs) return false;
  return true;
}

// A 64-bit digest of the bytes of the files (absent ones count as empty), read in large pieces: not
// against forgery, only to tell whether the bytes are still those seen.
std::string digestOf(const std::vector<std::string>& files) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  std::vector<char> buffer(1 << 20);
  for (const std::string& name : files) {
    std::ifstream in(platform::nativePath(name), std::ios::binary);
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      const size_t n = static_cast<size_t>(in.gcount());
      size_t i = 0;
      for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, buffer.data() + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
      }
      for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(buffer[i])) * 0x9E3779B97F4A7C15ull;
    }
    h = (h ^ 0xFF) * 0x9E3779B97F4A7C15ull;  // a file boundary
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

std::vector<std::string> filesOf(const std::string& file) {
  return {file, existingCompanion(file, ".cdx"), existingCompanion(file, ".fpt")};
}

FileStamp stampOfFile(const std::string& path) {
  std::error_code ec;
  const fs::path native = platform::nativePath(path);
  FileStamp s;
  const auto size = fs::file_size(native, ec);
  if (ec) return s;
  const auto time = fs::last_write_time(native, ec);
  if (ec) return s;
  s.size = static_cast<int64_t>(size);
  s.time = static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count());
  return s;
}

// The table's header (the fixed part and the field descriptors up to the header's length) as hex; ""
// when it cannot be read.
std::string headerOf(const std::string& file) {
  platform::TableFile f;
  if (!platform::TableFile::open(platform::nativePath(file), platform::TableFile::Mode::Read, f)) return {};
  unsigned char fixed[32];
  if (!f.readExact(0, fixed, sizeof fixed)) return {};
  const size_t length = fixed[8] | fixed[9] << 8;
  if (length < 32) return {};
  std::string bytes(length, '\0');
  if (!f.readExact(0, bytes.data(), bytes.size())) return {};
  return QByteArray::fromStdString(bytes).toHex().toStdString();
}

Stamp stampNow(const std::string& file, const std::string& declaration) {
  Stamp s;
  s.file = file;
  s.declaration = declaration;
  s.table = stampOfFile(file);
  s.index = stampOfFile(existingCompanion(file, ".cdx"));
  s.memo = stampOfFile(existingCompanion(file, ".fpt"));
  s.header = headerOf(file);
  s.taken = fileClockNow();
  s.digest = "-";
  return s;
}

std::string versionLine() { return "Tabellenpruefung " + std::string(kProgramVersion); }

// The stamps file of the current school root ("" without one).
fs::path stampsFile() {
  const std::string root = schoolRoot();
  if (root.empty()) return {};
  return fs::path(platform::nativePath(root)) / "Tabellenpruefung.dat";
}

using StampMap = std::map<std::string, Stamp>;

// The stamps in the file (none when it is missing, damaged or of another version; a damaged line is
// left out, so that table is checked in full).
StampMap readStamps(const fs::path& file) {
  StampMap stamps;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != versionLine()) return stamps;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    if (f.size() != 12) continue;
    Stamp s;
    try {
      s.file = f[1];
      s.table = {std::stoll(f[2]), std::stoll(f[3])};
      s.index = {std::stoll(f[4]), std::stoll(f[5])};
      s.memo = {std::stoll(f[6]), std::stoll(f[7])};
      s.taken = std::stoll(f[10]);
    } catch (...) {
      continue;
    }
    s.header = f[8];
    s.declaration = f[9];
    s.digest = f[11];
    stamps[f[0]] = std::move(s);
  }
  return stamps;
}

// Writes the whole file under a name of its own beside it and renames that over it, so a reader (of
// this or another workstation) sees the old file or the new one. A failure only loses the stamps.
void writeStamps(const fs::path& file, const StampMap& stamps) {
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) return;
  std::string text = versionLine() + '\n';
  for (const auto& [path, s] : stamps) {
    text += path + '\t' + s.file + '\t' + std::to_string(s.table.size) + '\t' + std::to_string(s.table.time) + '\t' +
            std::to_string(s.index.size) + '\t' + std::to_string(s.index.time) + '\t' + std::to_string(s.memo.size) +
            '\t' + std::to_string(s.memo.time) + '\t' + s.header + '\t' + s.declaration + '\t' +
            std::to_string(s.taken) + '\t' + s.digest + '\n';
  }
  out.write(text.data(), static_cast<qint64>(text.size()));
  out.commit();
}

// The stamps of the current school root: read when first needed and again whenever the file changed
// (another workstation wrote it); this program's changes are kept apart until they are written, and
// each write reads the file afresh and changes only their lines.
class Store {
 public:
  static Store& instance() {
    static Store store;
    return store;
  }
  const Stamp* find(const std::string& key) {
    load();
    const auto at = stamps_.find(key);
    return at == stamps_.end() ? nullptr : &at->second;
  }
  void set(const std::string& key, Stamp stamp) {
    load();
    stamps_[key] = stamp;
    pending_[key] = std::move(stamp);
    if (batch_ == 0) flush();
  }
  void erase(const std::string& key) {
    load();
    if (!stamps_.erase(key)) return;
    pending_[key] = std::nullopt;
    if (batch_ == 0) flush();
  }
  void begin() { ++batch_; }
  void end() {
    if (--batch_ == 0) flush();
  }

 private:
  void load() {
    const std::string root = schoolRoot();
    if (root != loadedFor_) {
      loadedFor_ = root;
      pending_.clear();
      seen_ = {};
    }
    const fs::path file = stampsFile();
    const FileStamp now = file.empty() ? FileStamp{} : stampOfFile(file.string());
    if (now == seen_ && loaded_) return;
    stamps_ = file.empty() ? StampMap{} : readStamps(file);
    applyPending(stamps_);
    seen_ = now;
    loaded_ = true;
  }
  void applyPending(StampMap& stamps) const {
    for (const auto& [key, stamp] : pending_) {
      if (stamp) {
        stamps[key] = *stamp;
      } else {
        stamps.erase(key);
      }
    }
  }
  void flush() {
    if (pending_.empty()) return;
    const fs::path file = stampsFile();
    std::error_code ec;
    if (!file.empty() && fs::is_directory(file.parent_path(), ec)) {
      StampMap fresh = readStamps(file);
      applyPending(fresh);
      writeStamps(file, fresh);
      stamps_ = std::move(fresh);
      seen_ = stampOfFile(file.string());
    }
    pending_.clear();
  }

  StampMap stamps_;
  std::map<std::string, std::optional<Stamp>> pending_;
  std::string loadedFor_ = std::string(1, '\0');
  FileStamp seen_;
  bool loaded_ = false;
  int batch_ = 0;
};

// The key of a table: the kind and the path in native form, its "." and ".." resolved.
std::string keyOf(StampKind kind, const std::string& path) {
  return (kind == StampKind::Check ? "C|" : "R|") + fs::path(platform::nativePath(path)).lexically_normal().string();
}

}  // namespace

std::string declarationKey(platform::Symbol tableClass) {
  const TableClassEntry* entry = findTableClass(tableClass);
  if (!entry || !entry->info->fieldDesc || !entry->info->indexList) return {};
  std::string text;
  for (const platform::FieldStruct& f : FIELDDESC2STRUCT(entry->info->fieldDesc()))
    text += f.name + ' ' + f.type + ' ' + std::to_string(f.length) + ' ' + std::to_string(f.decimals) + ';';
  for (const IndexListRow& row : entry->info->indexList()) {
    text += "|" + row.file + '|' + row.folder;
    for (const OrderDeclRow& o : row.orders)
      text += '|' + o.name + ' ' + (o.duplicatesAllowed ? '1' : '0') + (o.ascending ? '1' : '0') + ' ' + o.key + ' ' + o.forCondition;
  }
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toHex().toStdString();
}

std::string tableState(const std::string& file) {
  const Stamp s = stampNow(file, "");
  if (s.header.empty() || s.table.size < 0) return {};
  std::string text;
  for (const FileStamp* f : {&s.table, &s.index, &s.memo}) text += std::to_string(f->size) + ' ' + std::to_string(f->time) + ' ';
  return text + s.header;
}

bool sameTablePath(const std::string& a, const std::string& b) {
  return keyOf(StampKind::Check, a) == keyOf(StampKind::Check, b);
}

bool unchangedSince(StampKind kind, const std::string& path, const std::string& declaration) {
  const Stamp* found = Store::instance().find(keyOf(kind, path));
  if (!found || found->header.empty() || found->table.size < 0) return false;
  const Stamp was = *found;
  if (!stampNow(was.file, declaration).sameFiles(was)) return false;
  if (trustworthy(was)) return true;
  // taken right after a write: the bytes decide, and once they agree the stamp is taken again (trusted
  // by its times alone once it is taken long enough after the last write)
  if (was.digest == "-" || digestOf(filesOf(was.file)) != was.digest) return false;
  rememberAgain(kind, path);
  return true;
}

void rememberStamp(StampKind kind, const std::string& path, const std::string& file, const std::string& declaration) {
  Stamp s = stampNow(file, declaration);
  if (s.header.empty() || s.table.size < 0) {
    forgetStamp(kind, path);
    return;
  }
  const std::string key = keyOf(kind, path);
  const Stamp* was = Store::instance().find(key);
  if (!trustworthy(s)) s.digest = digestOf(filesOf(file));
  // the same files as remembered, trusted as before or with the same bytes: nothing to write
  if (was && was->sameFiles(s) && (trustworthy(*was) || (!trustworthy(s) && was->digest == s.digest))) return;
  Store::instance().set(key, std::move(s));
}

void rememberAgain(StampKind kind, const std::string& path) {
  const Stamp* was = Store::instance().find(keyOf(kind, path));
  if (!was) return;
  const std::string file = was->file, declaration = was->declaration;
  rememberStamp(kind, path, file, declaration);
}

void forgetStamp(StampKind kind, const std::string& path) { Store::instance().erase(keyOf(kind, path)); }

StampsWriting::StampsWriting() { Store::instance().begin(); }
StampsWriting::~StampsWriting() { Store::instance().end(); }

std::chrono::nanoseconds setStampClockOffset(std::chrono::nanoseconds offset) {
  std::swap(clockOffset(), offset);
  return offset;
}

}  // namespace mv
