// The signed manifest of an update folder (see update_set.h).
#include "platform/net/update_set.h"

#include <sodium.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <set>

#include "platform/net/http_client.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv::net {
namespace {

// Decides whether a set of update files is genuine by tying it to one Ed25519 signature. The
// signature covers the manifest bytes, the manifest gives a SHA-256 for each name, and the file
// list must name the same files with their sizes. verifyUpdateSet runs these steps in that order
// and stops at the first failure. It reads through SetFiles, so a live folder (FolderFiles) and
// copies taken beforehand (SealedSet) go through the same check. This cap of 1 MiB bounds the
// manifest, signature and file list, which are held in memory whole.
constexpr uint64_t kManifestCap = 1u << 20;

// The length is compared first, so 32 bytes need exactly 64 digits. With no ignore set and no end
// pointer, sodium_hex2bin fails on any character that is not a hex digit instead of stopping
// there.
bool fromHex(std::string_view hex, unsigned char* out, size_t size) {
  size_t written = 0;
  return hex.size() == size * 2 &&
         sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == size;
}

std::string trimLineEnds(std::string_view s) {
  size_t b = 0, e = s.size();
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (b < e && ws(s[b])) ++b;
  while (e > b && ws(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// Upper-case digits are refused because hashes are later compared as plain strings with the
// lower-case output of sodium_bin2hex. An empty text passes, so the caller has to check the
// length.
bool lowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::optional<std::string> readSmall(const std::filesystem::path& file) {
  auto bytes = platform::readFileBytes(file, kManifestCap);
  if (!bytes) return std::nullopt;
  return *bytes;
}

// The files of a folder, each read by its path when asked.
class FolderFiles : public SetFiles {
 public:
  explicit FolderFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  bool has(const std::string& name) const override {
    std::error_code ec;
    return std::filesystem::exists(folder_ / name, ec);
  }
  std::optional<uint64_t> size(const std::string& name) const override {
    std::error_code ec;
    const uint64_t n = std::filesystem::file_size(folder_ / name, ec);
    if (ec) return std::nullopt;
    return n;
  }
  std::optional<std::string> sha256(const std::string& name) const override { return sha256OfFile(folder_ / name); }
  std::optional<std::string> smallFile(const std::string& name, uint64_t cap) const override {
    auto bytes = platform::readFileBytes(folder_ / name, cap);
    if (!bytes) return std::nullopt;
    return *bytes;
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace

bool verifyDetachedSignature(std::string_view message, std::string_view signature, std::string_view publicKeyHex) {
  // sodium_init returns 1 when the library is already initialised, so only a negative value is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) return false;
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  if (!fromHex(platform::ALLTRIM(publicKeyHex), key, sizeof key)) return false;
  unsigned char sig[crypto_sign_BYTES];
  // The raw form is tested before any trimming, since a binary signature may itself begin or end
  // with a byte that looks like a blank or line end. Any other length is taken as hex: 128 digits
  // and a line feed make 129 bytes, trimmed to 128 and decoded to 64.
  if (signature.size() == sizeof sig) {
    std::memcpy(sig, signature.data(), sizeof sig);
  } else if (!fromHex(trimLineEnds(signature), sig, sizeof sig)) {
    return false;
  }
  return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key) == 0;
}

namespace {

// SHA-256 over the pieces that feed hands it, as 64 lower-case hex digits; nullopt when feed fails.
std::optional<std::string> sha256Of(const std::function<bool(const std::function<void(std::string_view)>&)>& feed) {
  if (sodium_init() < 0) return std::nullopt;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  const bool read = feed([&state](std::string_view piece) {
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
  });
  // A failed read may already have hashed some pieces; that partial state is dropped so it cannot
  // pass for the hash of the file.
  if (!read) return std::nullopt;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  // One more than the 64 digits, for the terminating zero that sodium_bin2hex writes.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string(hex);
}

}  // namespace

std::optional<std::string> sha256OfFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return sha256Of([&in](const std::function<void(std::string_view)>& piece) {
    std::string buffer(1 << 16, '\0');
    while (in) {
      in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read usually comes up short and sets the fail bit, yet its bytes count. A file of
      // 100000 bytes gives pieces of 65536 and 34464, and only then does the loop end.
      const std::streamsize n = in.gcount();
      if (n > 0) piece(std::string_view(buffer.data(), size_t(n)));
    }
    // Reaching the end sets eof and fail but not bad, so only a real read error makes the hash
    // fail.
    return !in.bad();
  });
}

platform::Result<SealedSet> SealedSet::read(const std::filesystem::path& folder, std::string_view versionFile,
                                            uint64_t maxBytes) {
  // A folder that cannot be listed leaves this map empty or partial rather than failing the read;
  // verifyUpdateSet then reports what is missing. symlink_status does not follow links, so a
  // symbolic link is not entered.
  std::map<std::string, std::filesystem::path> present;  // upper-case name -> entry
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->symlink_status(ec).type() == std::filesystem::file_type::regular)
      present.emplace(platform::UPPER(it->path().filename().string()), it->path());
  SealedSet set;
  // Copies one file into the set under the name asked for, not the spelling on disk, so later
  // lookups use the manifest's spelling. A name already taken is not read again, and an absent one
  // is no error.
  auto take = [&](const std::string& name) -> platform::Status {
    if (set.files_.count(name)) return platform::Status::ok();
    const auto found = present.find(platform::UPPER(name));
    if (found == present.end()) return platform::Status::ok();
    auto copy = platform::SealedCopy::of(found->second, maxBytes);
    if (!copy) return copy.status();
    set.files_.emplace(name, std::move(*copy));
    return platform::Status::ok();
  };
  // These come first because the manifest is then parsed from its own sealed copy to learn the
  // remaining names.
  for (const std::string& name : {std::string(kManifestName), std::string(kSignatureName), std::string(versionFile),
                                 std::string("filelist.inf")})
    if (platform::Status s = take(name); !s) return s;
  const auto text = set.smallFile(std::string(kManifestName), kManifestCap);
  // The signature has not been checked yet: the names only choose what to copy, and parseManifest
  // refuses any that is not plain. When parsing fails, the set keeps just the files above and
  // verifyUpdateSet rejects it.
  const auto names = text ? parseManifest(*text) : std::nullopt;
  if (names)
    for (const auto& entry : *names)
      if (entry.first != "version.inf")
        if (platform::Status s = take(entry.first); !s) return s;
  return set;
}

const platform::SealedCopy* SealedSet::file(const std::string& name) const {
  const auto it = files_.find(name);
  return it == files_.end() ? nullptr : &it->second;
}

std::optional<uint64_t> SealedSet::size(const std::string& name) const {
  const platform::SealedCopy* f = file(name);
  if (!f) return std::nullopt;
  return f->size();
}

std::optional<std::string> SealedSet::sha256(const std::string& name) const {
  const platform::SealedCopy* f = file(name);
  if (!f) return std::nullopt;
  return sha256Of([f](const std::function<void(std::string_view)>& piece) { return f->read(piece); });
}

std::optional<std::string> SealedSet::smallFile(const std::string& name, uint64_t cap) const {
  const platform::SealedCopy* f = file(name);
  // The size is compared before bytes() builds the text, so an oversized file is not loaded for
  // nothing.
  if (!f || f->size() > cap) return std::nullopt;
  return f->bytes();
}

std::optional<std::map<std::string, std::string>> parseManifest(std::string_view text) {
  std::map<std::string, std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    // 67 is 64 hash digits, two blanks and at least one character of name. An empty line therefore
    // rejects the whole manifest, while a missing line feed after the last line is accepted.
    if (line.size() < 67 || line.substr(64, 2) != "  " || !lowerHex(line.substr(0, 64))) return std::nullopt;
    const std::string name(line.substr(66));
    if (!isPlainRemoteName(name) || out.count(name)) return std::nullopt;
    out[name] = std::string(line.substr(0, 64));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> fileListEntries(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = line.substr(0, 2048);
    const size_t semi = line.find(';');
    // Exactly one semicolon is required: "a.exe;12" is kept, "a.exe" and "a.exe;12;x" are skipped.
    // The search runs on the cut line, so a semicolon beyond 2048 characters does not count.
    if (semi == std::string_view::npos || line.find(';', semi + 1) != std::string_view::npos) continue;
    out.emplace_back(platform::ALLTRIM(line.substr(0, semi)), platform::ALLTRIM(line.substr(semi + 1)));
  }
  return out;
}

uint64_t sizeValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Checked before multiplying so that v * 10 + 9 cannot wrap. Overlong numbers become
    // UINT64_MAX, which no real file size equals, so the size comparison fails.
    if (v > (UINT64_MAX - 9) / 10) return UINT64_MAX;
    v = v * 10 + uint64_t(text[i] - '0');
  }
  return v;
}

std::optional<SignedManifest> SignedManifest::fromBytes(std::string_view text, std::string_view sig,
                                                        std::string_view publicKeyHex) {
  // The signature is checked over the exact bytes before they are parsed, so no hash is taken from
  // an unsigned text.
  if (text.size() > kManifestCap || sig.size() > kManifestCap || !verifyDetachedSignature(text, sig, publicKeyHex))
    return std::nullopt;
  auto hashes = parseManifest(text);
  if (!hashes) return std::nullopt;
  SignedManifest m;
  m.hashes_ = std::move(*hashes);
  return m;
}

std::optional<SignedManifest> SignedManifest::load(const std::filesystem::path& manifest,
                                                   const std::filesystem::path& signature,
                                                   std::string_view publicKeyHex) {
  const auto text = readSmall(manifest);
  const auto sig = readSmall(signature);
  if (!text || !sig) return std::nullopt;
  return fromBytes(*text, *sig, publicKeyHex);
}

bool SignedManifest::matches(const std::string& name, const std::filesystem::path& file,
                             std::optional<uint64_t> size) const {
  return matches(name, FolderFiles(file.parent_path()), file.filename().string(), size);
}

bool SignedManifest::matches(const std::string& name, const SetFiles& files, const std::string& file,
                             std::optional<uint64_t> size) const {
  const auto it = hashes_.find(name);
  if (it == hashes_.end()) return false;
  const auto actual = files.size(file);
  // The size is compared first, which spares hashing a file that already differs.
  if (!actual || (size && *actual != *size)) return false;
  const auto hash = files.sha256(file);
  return hash && *hash == it->second;
}

UpdateSetCheck verifyUpdateSet(const SetFiles& files, std::string_view publicKeyHex, std::string_view versionFile,
                               std::string_view requiredFile) {
  UpdateSetCheck r;
  auto fail = [&r](std::string text) {
    r.failure = std::move(text);
    return r;
  };
  const auto text = files.smallFile(std::string(kManifestName), kManifestCap);
  const auto sig = files.smallFile(std::string(kSignatureName), kManifestCap);
  const auto manifest = text && sig ? SignedManifest::fromBytes(*text, *sig, publicKeyHex) : std::nullopt;
  if (!manifest) return fail("Das Verzeichnis der Update-Dateien fehlt oder ist nicht echt.");
  const auto list = files.smallFile("filelist.inf", kManifestCap);
  if (!list) return fail("Datei filelist.inf nicht gefunden.");
  if (!manifest->matches("version.inf", files, std::string(versionFile)))
    return fail("Datei " + std::string(versionFile) + " ist beschädigt oder nicht echt.");
  if (!manifest->matches("filelist.inf", files, "filelist.inf"))
    return fail("Datei filelist.inf ist beschädigt oder nicht echt.");
  // Seeded with the two fixed names, so a file list that names either of them again fails as a
  // duplicate.
  std::set<std::string> named = {"version.inf", "filelist.inf"};
  for (const auto& [name, size] : fileListEntries(*list)) {
    if (!isPlainRemoteName(name) || !named.insert(name).second || !manifest->lists(name))
      return fail("Datei " + name + " ist beschädigt oder nicht echt.");
    if (!files.has(name)) {
      // Only a missing .pck file is passed over; one that is present still has to match size and
      // hash below.
      if (platform::UPPER(std::filesystem::path(name).extension().string()) == ".PCK") continue;
      return fail("Datei " + name + " nicht gefunden.");
    }
    // An entry with an empty size text yields 0, so it matches only an empty file.
    if (!manifest->matches(name, files, name, sizeValue(size)))
      return fail("Datei " + name + " ist beschädigt oder nicht echt.");
  }
  // The loop above proved that each listed name is in the manifest; this is the other direction,
  // so a signed file dropped from the list is noticed.
  for (const auto& entry : manifest->hashes())
    if (!named.count(entry.first)) return fail("Datei " + entry.first + " ist nicht in der Dateiliste.");
  if (!requiredFile.empty()) {
    const std::string required(requiredFile);
    // Presence is tested again because a listed .pck file may have been passed over as missing.
    if (!named.count(required) || !files.has(required)) return fail("Datei " + required + " gehört nicht zum Update.");
  }
  r.ok = true;
  return r;
}

UpdateSetCheck verifyUpdateSet(const std::filesystem::path& folder, std::string_view publicKeyHex,
                               std::string_view versionFile, std::string_view requiredFile) {
  return verifyUpdateSet(FolderFiles(folder), publicKeyHex, versionFile, requiredFile);
}

}  // namespace mv::net
