// The transfer-file cipher (see transfer_cipher.h).
#include "exchange/transfer_cipher.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/secrets.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;

namespace {

// The sealed file begins with a plain header: magic at byte 0, version at 4, opslimit at 5,
// memlimit at 13, salt at 21, name length at 37, and from 39 the plain name followed by the stream
// header. The encrypted frames come after it. seal() writes this layout, open() and
// sameTransferSet() read it by these offsets, so a change to any field has to reach all three and
// needs a new version number.
constexpr unsigned char kMagic[4] = {'M', 'V', 'X', 'T'};
constexpr unsigned char kVersion = 1;
constexpr size_t kChunk = 64 * 1024;
// Each frame is its chunk plus the 17 bytes the stream cipher adds for tag and authentication, so
// a full 65536-byte chunk takes 65553 bytes on disk.
constexpr size_t kFrame = kChunk + crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr size_t kKeyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
constexpr size_t kSaltBytes = crypto_pwhash_SALTBYTES;
// The readers reach the salt and the name length through fixed offsets; a library with another
// salt size would shift them, and this stops the build instead.
static_assert(kSaltBytes == 16);
// magic, version, opslimit, memlimit, salt, name length
constexpr size_t kFixedHeader = 4 + 1 + 8 + 8 + kSaltBytes + 2;
constexpr size_t kStreamHeader = crypto_secretstream_xchacha20poly1305_HEADERBYTES;

// While this is unset, seal() uses the library's MODERATE limits.
std::optional<TransferCost>& testCost() {
  static std::optional<TransferCost> cost;
  return cost;
}
std::function<void(TransferStep, uint64_t)>& stepHook() {
  static std::function<void(TransferStep, uint64_t)> hook;
  return hook;
}
uint64_t derivations = 0;

// Without a hook this does nothing. Chunk numbers start at 1; the steps that don't concern a chunk
// pass 0.
void step(TransferStep s, uint64_t chunk = 0) {
  if (stepHook()) stepHook()(s, chunk);
}

// A text that is wiped when it goes away (the trimmed password).
class Secret {
 public:
  explicit Secret(std::string_view text) : text_(platform::ALLTRIM(text)) {}
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { sodium_memzero(text_.data(), text_.size()); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// One derived key of this run: the salt and limits it was derived with and a keyed hash of the
// password (the password itself is not kept).
struct KeyEntry {
  std::array<unsigned char, kSaltBytes> salt{};
  uint64_t opslimit = 0;
  size_t memlimit = 0;
  std::array<unsigned char, 32> passwordTag{};
  std::array<unsigned char, kKeyBytes> key{};
  bool sealing = false;  // the salt this run seals with under that password
  ~KeyEntry() { sodium_memzero(key.data(), key.size()); }
};

// Deriving a key is slow and memory-hungry by design, so a package of several files under one
// password would pay for it once per file without this cache. Opening looks a key up by the salt
// found in the file, sealing by the sealing mark; both kinds share one list, so a file sealed in
// this run is opened again without a new derivation.
class KeyCache {
 public:
  ~KeyCache() { forget(); }
  void forget() { entries_.clear(); }

  // The hash key is random and made once per cache, so equal passwords give equal tags within the
  // run, while a tag means nothing outside it. This lets the cache recognise a password without
  // keeping it.
  std::array<unsigned char, 32> tagOf(const std::string& password) {
    if (!tagKeyMade_) {
      randombytes_buf(tagKey_.data(), tagKey_.size());
      tagKeyMade_ = true;
    }
    std::array<unsigned char, 32> tag{};
    crypto_generichash(tag.data(), tag.size(), reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), tagKey_.data(), tagKey_.size());
    return tag;
  }

  // The entry of salt, limits and password, derived now when the run has none. Null when the key
  // cannot be derived (not enough memory).
  const KeyEntry* find(const unsigned char* salt, uint64_t ops, size_t mem, const std::string& password) {
    // All four values must match: the same salt with another password or other limits gives
    // another key. An entry made here is not marked for sealing, so a salt read from a file is not
    // taken over for new files.
    const auto tag = tagOf(password);
    for (const auto& e : entries_)
      if (e->opslimit == ops && e->memlimit == mem && sodium_memcmp(e->salt.data(), salt, kSaltBytes) == 0 &&
          sodium_memcmp(e->passwordTag.data(), tag.data(), tag.size()) == 0)
        return e.get();
    auto e = std::make_unique<KeyEntry>();
    std::copy(salt, salt + kSaltBytes, e->salt.begin());
    e->opslimit = ops;
    e->memlimit = mem;
    e->passwordTag = tag;
    // An entry enters the list only with a finished key. On failure it is dropped here, and the
    // next call tries the derivation again.
    if (!derive(*e, password)) return nullptr;
    entries_.push_back(std::move(e));
    return entries_.back().get();
  }

  // The entry this run seals with under password and limits: a new random salt the first time.
  const KeyEntry* sealing(uint64_t ops, size_t mem, const std::string& password) {
    // As long as the mark stands, every file sealed with the same password and limits gets the
    // same salt. sameTransferSet() relies on this to tell the files of one package from those of
    // another.
    const auto tag = tagOf(password);
    for (const auto& e : entries_)
      if (e->sealing && e->opslimit == ops && e->memlimit == mem &&
          sodium_memcmp(e->passwordTag.data(), tag.data(), tag.size()) == 0)
        return e.get();
    auto e = std::make_unique<KeyEntry>();
    randombytes_buf(e->salt.data(), e->salt.size());
    e->opslimit = ops;
    e->memlimit = mem;
    e->passwordTag = tag;
    e->sealing = true;
    if (!derive(*e, password)) return nullptr;
    entries_.push_back(std::move(e));
    return entries_.back().get();
  }

 private:
  static bool derive(KeyEntry& e, const std::string& password) {
    // Counted before the attempt, so failed derivations are included.
    ++derivations;
    return crypto_pwhash(e.key.data(), e.key.size(), password.data(), password.size(), e.salt.data(), e.opslimit,
                         e.memlimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
  }


 public:
  // The next sealing makes a fresh salt; the keys stay for opening.
  void newSet() {
    // Only the mark is cleared. The next seal() finds no marked entry and draws a new salt, while
    // files of the earlier set still open from the cache.
    for (auto& e : entries_) e->sealing = false;
  }

 private:
  // Entries are held by pointer so that a KeyEntry handed to seal() or open() stays in place when
  // the list grows; it is valid until forget().
  std::vector<std::unique_ptr<KeyEntry>> entries_;
  std::array<unsigned char, 32> tagKey_{};
  bool tagKeyMade_ = false;
};

KeyCache& keys() {
  static KeyCache cache;
  return cache;
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openRead(const fs::path& p) { return FilePtr(std::fopen(p.c_str(), "rb")); }

// Writes the lowest byte first, whatever the machine's byte order: the value 300 in 2 bytes
// becomes 44, 1. getLe() walks back from the last byte: 1, then 1 * 256 + 44 = 300.
void putLe(std::vector<unsigned char>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
uint64_t getLe(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The plain file's extension that the name table pairs with the sealed one.
std::string plainExtension(int direction, std::string_view extension) {
  if (direction == 2) return transferTargetExtension(2, extension);
  if (extension == ".FPT" || extension == ".DBF") return std::string(extension);
  return ".CDX";
}

// Both separators count, since a file may come with a Windows-style subfolder; a name without one
// is returned whole.
std::string lastComponent(const std::string& file) {
  const size_t at = file.find_last_of("/\\");
  return at == std::string::npos ? file : file.substr(at + 1);
}

// A wrong password, a damaged file, a foreign format and a name that doesn't match all give this
// one message, because the cipher can't tell a wrong password from changed bytes.
Status unreadable(const std::string& name) {
  return Status::error("Die Datei " + name + " kann mit diesem Passwort nicht gelesen werden oder ist beschädigt.");
}
Status unwritable(const std::string& name, int osCode) {
  return Status::error("Die Datei " + name + " kann nicht geschrieben werden.", osCode);
}

// fflush hands the stream's buffer to the system and fsync brings it to the disk. Without both
// before the rename, a power cut could leave the target's name on incomplete contents.
bool flushToDisk(std::FILE* f) { return std::fflush(f) == 0 && fsync(fileno(f)) == 0; }

// The one place where a finished temporary file replaces the target.
Status replaceTarget(const fs::path& temp, const fs::path& target, const std::string& name) {
  std::error_code ec;
  // The temporary file lies in the target's folder, so the rename stays on one file system and
  // swaps the file in one step: a reader sees the old file or the whole new one.
  fs::rename(temp, target, ec);
  if (ec) return unwritable(name, ec.value());
  // Syncing the folder makes the rename itself last through a power cut. Its failure is not
  // reported, as the new file is already in place by then.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return Status::ok();
}

// Writes the temporary file through fill(out) and puts it in place of target. fill returns the
// failure that discards the temporary file.
// The temporary file is one of ours (".mvtmp-<name>.<random>.tmp", locked until it is renamed or
// removed); those a killed run left in the target's folder go first, and the recovery of the next
// start removes them in the folders it looks at.
template <typename Fill>
Status writeTarget(const fs::path& target, const std::string& targetName, Fill fill) {
  platform::removeStaleTemporaries(target.parent_path());
  fs::path temp;
  const int lockFd = platform::openTempBeside(target, 0666, &temp);
  if (lockFd < 0) return unwritable(targetName, errno);
  // The stream writes through a second descriptor of the same open file, so the lock stays while the
  // stream is closed and the file renamed.
  const int streamFd = ::dup(lockFd);
  FilePtr out(streamFd < 0 ? nullptr : ::fdopen(streamFd, "wb"));
  if (!out) {
    // errno is saved first because the clean-up calls below may overwrite it.
    const int err = errno;
    if (streamFd >= 0) ::close(streamFd);
    ::unlink(temp.c_str());
    ::close(lockFd);
    return unwritable(targetName, err);
  }
  struct LockClose {
    int fd;
    ~LockClose() { ::close(fd); }
  } lockClose{lockFd};
  // Closes the stream, if still open, before removing the file. The lock is released only when
  // writeTarget() returns, so the temporary file is gone before it loses its protection.
  auto discard = [&](Status failure) {
    out.reset();
    std::error_code ec;
    fs::remove(temp, ec);
    return failure;
  };
  step(TransferStep::TempOpened);
  if (Status filled = fill(out.get()); !filled) return discard(filled);
  if (!flushToDisk(out.get())) return discard(unwritable(targetName, errno));
  // release() gives up ownership first, so a failing fclose is not followed by a second one in
  // discard(). The result matters, since a write error can still surface on closing.
  if (std::fclose(out.release()) != 0) return discard(unwritable(targetName, errno));
  step(TransferStep::Flushed);
  platform::temporaryWritten(temp);
  if (Status replaced = replaceTarget(temp, target, targetName); !replaced) return discard(replaced);
  step(TransferStep::Renamed);
  return Status::ok();
}

// The first chunk is read before anything else, so a missing or empty source is refused without a
// key derivation and without touching the target. The header is then built in memory and passed to
// each push as additional data, which ties every frame to the limits, salt and plain name;
// changing one of these bytes later makes open() fail.
Status seal(const fs::path& source, const std::string& sourceName, const fs::path& target,
            const std::string& targetName, const std::string& plainName, const std::string& password) {
  FilePtr in = openRead(source);
  std::vector<unsigned char> chunk(kChunk), next(kChunk);
  size_t got = in ? std::fread(chunk.data(), 1, kChunk, in.get()) : 0;
  if (got == 0) return Status::error("Die Datei " + sourceName + " fehlt oder ist leer.");
  const TransferCost cost = testCost().value_or(
      TransferCost{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE});
  const KeyEntry* key = keys().sealing(cost.opslimit, cost.memlimit, password);
  if (!key) return Status::error("Für die Datei " + sourceName + " kann kein Schlüssel gebildet werden (zu wenig Arbeitsspeicher).");

  std::vector<unsigned char> header(kMagic, kMagic + 4);
  header.push_back(kVersion);
  putLe(header, key->opslimit, 8);
  putLe(header, key->memlimit, 8);
  header.insert(header.end(), key->salt.begin(), key->salt.end());
  putLe(header, plainName.size(), 2);
  header.insert(header.end(), plainName.begin(), plainName.end());
  crypto_secretstream_xchacha20poly1305_state state;
  std::array<unsigned char, kStreamHeader> streamHeader{};
  // Draws a random stream header for each file, which is why several files can share one derived
  // key.
  crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader.data(), key->key.data());
  header.insert(header.end(), streamHeader.begin(), streamHeader.end());

  const Status result = writeTarget(target, targetName, [&](std::FILE* out) -> Status {
    if (std::fwrite(header.data(), 1, header.size(), out) != header.size()) return unwritable(targetName, errno);
    std::vector<unsigned char> frame(kFrame);
    for (uint64_t n = 1;; ++n) {
      // Reading one chunk ahead shows whether the current one is the last, which must carry the
      // FINAL tag. A source of 150000 bytes gives chunks of 65536, 65536 and 18928, the third
      // FINAL. One of exactly 65536 bytes reads 0 ahead, so its single full chunk is FINAL and no
      // empty frame follows.
      const size_t ahead = got == kChunk ? std::fread(next.data(), 1, kChunk, in.get()) : 0;
      if (std::ferror(in.get())) return Status::error("Die Datei " + sourceName + " kann nicht gelesen werden.");
      const unsigned char tag = ahead == 0 ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                           : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
      unsigned long long length = 0;
      crypto_secretstream_xchacha20poly1305_push(&state, frame.data(), &length, chunk.data(), got, header.data(),
                                                 header.size(), tag);
      if (std::fwrite(frame.data(), 1, length, out) != length) return unwritable(targetName, errno);
      step(TransferStep::ChunkWritten, n);
      if (ahead == 0) return Status::ok();
      chunk.swap(next);
      got = ahead;
    }
  });
  // The state holds key material and both buffers hold plain text, so they are wiped whether the
  // write succeeded or not.
  sodium_memzero(&state, sizeof state);
  sodium_memzero(chunk.data(), chunk.size());
  sodium_memzero(next.data(), next.size());
  return result;
}

// Checks run from cheap to expensive: format, limits and name come before the key derivation, and
// the temporary file is created only after that. Plain text goes to the temporary file chunk by
// chunk as each is authenticated, but the target is replaced only once the FINAL frame has been
// accepted.
Status open(const fs::path& source, const std::string& sourceName, const fs::path& target,
            const std::string& targetName, const std::string& plainName, const std::string& password) {
  FilePtr in = openRead(source);
  if (!in) return unreadable(sourceName);
  std::vector<unsigned char> header(kFixedHeader);
  if (std::fread(header.data(), 1, kFixedHeader, in.get()) != kFixedHeader) return unreadable(sourceName);
  if (!std::equal(kMagic, kMagic + 4, header.begin()) || header[4] != kVersion) return unreadable(sourceName);
  const uint64_t ops = getLe(&header[5], 8);
  const uint64_t mem = getLe(&header[13], 8);
  // Nothing in the header is authenticated yet, so the limits are bounded before they are used; a
  // damaged value could otherwise demand huge amounts of memory or time. A cost set for tests
  // outside this range gives files that are refused here.
  if (ops < crypto_pwhash_OPSLIMIT_INTERACTIVE || ops > crypto_pwhash_OPSLIMIT_MODERATE ||
      mem < crypto_pwhash_MEMLIMIT_INTERACTIVE || mem > crypto_pwhash_MEMLIMIT_MODERATE)
    return unreadable(sourceName);
  const size_t nameLength = getLe(&header[21 + kSaltBytes], 2);
  // Comparing the length first means the header buffer grows by the expected name's size, not by a
  // number taken from the file.
  if (nameLength != plainName.size()) return unreadable(sourceName);
  header.resize(kFixedHeader + nameLength + kStreamHeader);
  const unsigned char* salt = &header[21];
  if (std::fread(&header[kFixedHeader], 1, nameLength + kStreamHeader, in.get()) != nameLength + kStreamHeader)
    return unreadable(sourceName);
  // A sealed file opens only under the name it was sealed for: one made from "VERBAL.DBF" and
  // renamed to "Schueler.ex1" is refused.
  if (std::string(header.begin() + kFixedHeader, header.begin() + kFixedHeader + nameLength) != plainName)
    return unreadable(sourceName);

  const KeyEntry* key = keys().find(salt, ops, static_cast<size_t>(mem), password);
  if (!key) return Status::error("Für die Datei " + sourceName + " kann kein Schlüssel gebildet werden (zu wenig Arbeitsspeicher).");
  crypto_secretstream_xchacha20poly1305_state state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state, &header[kFixedHeader + nameLength], key->key.data()) != 0)
    return unreadable(sourceName);

  std::vector<unsigned char> frame(kFrame), plain(kChunk);
  const Status result = writeTarget(target, targetName, [&](std::FILE* out) -> Status {
    for (uint64_t n = 1;; ++n) {
      const size_t got = std::fread(frame.data(), 1, kFrame, in.get());
      if (std::ferror(in.get()) || got == 0) return unreadable(sourceName);  // ends without FINAL
      unsigned long long length = 0;
      unsigned char tag = 0;
      // This is where a wrong password shows, at the first frame. The failure discards the
      // temporary file, and an existing target stays as it was.
      if (crypto_secretstream_xchacha20poly1305_pull(&state, plain.data(), &length, &tag, frame.data(), got,
                                                     header.data(), header.size()) != 0)
        return unreadable(sourceName);
      const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
      // seal() writes only full chunks before the last one, so a shorter frame without FINAL, or
      // one with another tag, is not from it.
      if (!final && (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE || length != kChunk))
        return unreadable(sourceName);
      if (final && std::fgetc(in.get()) != EOF) return unreadable(sourceName);  // bytes after the end
      if (std::fwrite(plain.data(), 1, length, out) != length) return unwritable(targetName, errno);
      step(TransferStep::ChunkWritten, n);
      if (final) return Status::ok();
    }
  });
  sodium_memzero(&state, sizeof state);
  sodium_memzero(plain.data(), plain.size());
  return result;
}

// Derives all names for one file and hands over to seal() or open(). The last four characters of
// the file are cut as its extension, whatever they are; the separate extension argument alone
// decides the pairing. The plain name is in upper case and the same both ways: "Schueler.dbf" with
// ".DBF" and "Schueler.ex1" with ".EX1" both give "SCHUELER.DBF", so letter case on the drive
// doesn't matter.
Status transfer(const std::string& folder, const std::string& file, int direction, const std::string& extension,
                std::string_view password) {
  const std::string name = lastComponent(file);
  if ((direction != 1 && direction != 2) || platform::LEN(file) < 5)
    return Status::error("Die Datei " + name + " kann nicht umgewandelt werden.");
  if (platform::ALLTRIM(folder).empty()) return Status::error("Für die Datei " + name + " ist kein Ordner angegeben.");
  const Secret pw(password);
  addSecret(pw.text());
  // When opening, an empty password is treated like a wrong one; only sealing says that it is
  // missing.
  if (pw.text().empty())
    return direction == 2 ? unreadable(name) : Status::error("Für die Datei " + name + " ist kein Passwort angegeben.");
  const std::string stemPath = file.substr(0, file.size() - 4);
  const std::string stem = platform::UPPER(lastComponent(stemPath));
  const std::string targetExtension = transferTargetExtension(direction, extension);
  const std::string plainName = stem + plainExtension(direction, extension);
  const std::string targetName = lastComponent(stemPath) + targetExtension;
  const std::string base = platform::withTrailingSeparator(folder);
  const fs::path source = platform::nativePath(base + file);
  const fs::path target = platform::nativePath(base + stemPath + targetExtension);
  if (direction == 1) return seal(source, name, target, targetName, plainName, pw.text());
  return open(source, name, target, targetName, plainName, pw.text());
}

}  // namespace

// Pairs .FPT with .EX3, .DBF with .EX1 and anything else with .EX2 or .CDX. The comparison is
// case-sensitive, so ".dbf" in lower case would be taken for an index file. An unknown direction
// gives an empty text.
std::string transferTargetExtension(int direction, std::string_view extension) {
  if (direction == 1) return extension == ".FPT" ? ".EX3" : extension == ".DBF" ? ".EX1" : ".EX2";
  if (direction == 2) return extension == ".EX3" ? ".FPT" : extension == ".EX1" ? ".DBF" : ".CDX";
  return "";
}

// Works in the folder held by the global CDATPFAD; ZUMACH_BACKUP_TSR takes the folder from its
// caller instead. Both write the result beside the source.
Status ZUMACH_EXPORT(const std::string& file, int direction, const std::string& extension, std::string_view password) {
  return transfer(globalString(key::CDATPFAD), file, direction, extension, password);
}

Status ZUMACH_BACKUP_TSR(const std::string& file, int direction, const std::string& extension,
                         std::string_view password, const std::string& folder) {
  return transfer(folder, file, direction, extension, password);
}

void beginTransferSet() { keys().newSet(); }

// Compares salts only and needs no password. Files that are absent, too short or without this
// format's header are skipped, so salts A, none, A pass and A, B fail; a list without any sealed
// file passes too.
Status sameTransferSet(const std::vector<std::string>& files) {
  std::optional<std::array<unsigned char, kSaltBytes>> first;
  for (const std::string& file : files) {
    FilePtr in = openRead(platform::nativePath(file));
    if (!in) continue;
    std::array<unsigned char, kFixedHeader> header{};
    if (std::fread(header.data(), 1, header.size(), in.get()) != header.size() ||
        !std::equal(kMagic, kMagic + 4, header.begin()) || header[4] != kVersion)
      continue;
    std::array<unsigned char, kSaltBytes> salt{};
    std::copy(header.begin() + 21, header.begin() + 21 + kSaltBytes, salt.begin());
    if (!first)
      first = salt;
    else if (salt != *first)
      return Status::error(kMixedTransferSet);
  }
  return Status::ok();
}

// Destroying the entries wipes their keys. The sealing mark goes with them, so a call in the
// middle of a package would give its remaining files a different salt.
void forgetTransferKeys() { keys().forget(); }

void setTransferCostForTesting(std::optional<TransferCost> cost) { testCost() = cost; }
uint64_t transferDerivationsForTesting() { return derivations; }
void setTransferStepHookForTesting(std::function<void(TransferStep, uint64_t)> hook) { stepHook() = std::move(hook); }

}  // namespace mv
