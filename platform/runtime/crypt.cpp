// Crypt on libsodium: XChaCha20 key stream XORed onto the data. Cipher key = BLAKE2b-256 of the key
// text. The 24-byte nonce is a domain tag (8 bytes: string form or file block), the block number
// (8 bytes, little-endian) and 8 bytes of BLAKE2b of the optional context; the stream always starts at
// counter 0, which makes every call a fresh start and every prefix independent of what follows.
#include "platform/runtime/crypt.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace mv::platform {

namespace {

using Nonce = std::array<unsigned char, crypto_stream_xchacha20_NONCEBYTES>;
static_assert(crypto_stream_xchacha20_NONCEBYTES == 24);
static_assert(crypto_stream_xchacha20_KEYBYTES == 32);

// sodium_init picks the fastest code for this processor; it is run once, from whichever thread comes
// first (a function-local static is initialised exactly once). Should it fail, the portable code is
// used, which gives the same bytes.
void ensureSodium() {
  static const int once = sodium_init();
  (void)once;
}

constexpr unsigned char kStringTag[8] = {'M', 'V', 'C', 'R', 'Y', 'P', 'T', 'S'};
constexpr unsigned char kBlockTag[8] = {'M', 'V', 'C', 'R', 'Y', 'P', 'T', 'B'};

Nonce makeNonce(const unsigned char (&tag)[8], uint64_t index, std::string_view context) {
  Nonce n{};
  std::memcpy(n.data(), tag, 8);
  for (int i = 0; i < 8; ++i) n[8 + i] = static_cast<unsigned char>(index >> (8 * i));
  crypto_generichash(n.data() + 16, 8, reinterpret_cast<const unsigned char*>(context.data()), context.size(),
                     nullptr, 0);
  return n;
}

void xorStream(unsigned char* data, size_t size, const Nonce& nonce, const CryptKey& key) {
  if (size == 0) return;
  crypto_stream_xchacha20_xor(data, data, size, nonce.data(), key.bytes().data());
}

std::string displayName(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

bool flushToDisk(std::FILE* f) {
  if (std::fflush(f) != 0) return false;
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return fsync(fileno(f)) == 0;
#endif
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr openFile(const std::filesystem::path& p, bool write) {
#ifdef _WIN32
  return FilePtr(_wfopen(p.c_str(), write ? L"wb" : L"rb"));
#else
  return FilePtr(std::fopen(p.c_str(), write ? "wb" : "rb"));
#endif
}

}  // namespace

CryptKey::CryptKey(std::string_view keyText) {
  ensureSodium();
  crypto_generichash(key_.data(), key_.size(), reinterpret_cast<const unsigned char*>(keyText.data()),
                     keyText.size(), nullptr, 0);
}

CryptKey::~CryptKey() { sodium_memzero(key_.data(), key_.size()); }

std::string Crypt(std::string_view data, std::string_view key) {
  std::string out(data);
  const CryptKey k(key);
  xorStream(reinterpret_cast<unsigned char*>(out.data()), out.size(), makeNonce(kStringTag, 0, {}), k);
  return out;
}

void CryptBlock(std::span<unsigned char> block, uint64_t blockIndex, const CryptKey& key,
                std::string_view context) {
  xorStream(block.data(), block.size(), makeNonce(kBlockTag, blockIndex, context), key);
}

void CryptBlock(std::span<unsigned char> block, uint64_t blockIndex, std::string_view key,
                std::string_view context) {
  CryptBlock(block, blockIndex, CryptKey(key), context);
}

void cryptBlocks(std::span<unsigned char> data, const CryptKey& key, std::string_view context) {
  uint64_t index = 0;
  for (size_t at = 0; at < data.size(); at += kCryptBlockSize, ++index)
    CryptBlock(data.subspan(at, std::min(kCryptBlockSize, data.size() - at)), index, key, context);
}

Status cryptFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::string_view key, std::string_view context) {
  const FilePtr in = openFile(source, false);
  if (!in) return Status::error("Die Datei \"" + displayName(source) + "\" kann nicht gelesen werden.", errno);

  std::filesystem::path temp = target;
  temp += ".tmp";
  const Status writeFailed =
      Status::error("Die Datei \"" + displayName(target) + "\" kann nicht geschrieben werden.");
  FilePtr out = openFile(temp, true);
  if (!out) return Status::error(writeFailed.message(), errno);

  auto discard = [&](Status failure) {
    out.reset();
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    return failure;
  };

  const CryptKey k(key);
  unsigned char block[kCryptBlockSize];
  for (uint64_t index = 0;; ++index) {
    const size_t got = std::fread(block, 1, sizeof block, in.get());
    if (got < sizeof block && std::ferror(in.get()))
      return discard(Status::error("Die Datei \"" + displayName(source) + "\" kann nicht gelesen werden."));
    if (got == 0) break;
    CryptBlock(std::span(block, got), index, k, context);
    if (std::fwrite(block, 1, got, out.get()) != got) return discard(writeFailed);
    if (got < sizeof block) break;
  }
  sodium_memzero(block, sizeof block);
  if (!flushToDisk(out.get())) return discard(writeFailed);
  if (std::fclose(out.release()) != 0) return discard(writeFailed);

  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) return discard(Status::error(writeFailed.message(), ec.value()));
  return Status::ok();
}

}  // namespace mv::platform
