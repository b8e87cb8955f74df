// Crypt on libsodium: XChaCha20 key stream XORed onto the data. Cipher key = BLAKE2b-256 of the key
// text. The 24-byte nonce is a domain tag (8 bytes: string form or file block), the block number
// (8 bytes, little-endian) and 8 bytes of BLAKE2b of the optional context; the stream always starts at
// counter 0, which makes every call a fresh start and every prefix independent of what follows.
#include "platform/runtime/crypt.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>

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

}  // namespace mv::platform
