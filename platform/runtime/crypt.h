// Crypt: the keyed, length-keeping cipher of the data files at rest and of small records. It is an
// XChaCha20 key stream (libsodium) XORed onto the bytes, so:
//  - the result has the length of the input, and the same call with the same key enciphers and
//    deciphers (it is its own inverse);
//  - it is deterministic: the key stream follows from the key text alone, so every workstation gets
//    the same result and nothing random is stored;
//  - the result for the first n bytes does not depend on the bytes that follow;
//  - it works on arbitrary bytes (NUL included); no code page conversion takes place.
// The key text is hashed (BLAKE2b) into the 256-bit cipher key. File blocks carry their block number
// in the nonce, so no two blocks of a file share a key stream and each block deciphers on its own.
// Crypt gives secrecy only: it detects neither a wrong key nor a damaged file, which decipher to other
// bytes without notice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {

// Files are enciphered in blocks of this many bytes; the last block of a file may be shorter.
inline constexpr size_t kCryptBlockSize = 512;

// The cipher key derived from a key text. Hashing a long key text once per file instead of once per
// block keeps large files fast. The key bytes are wiped when the object goes away.
class CryptKey {
 public:
  explicit CryptKey(std::string_view keyText);
  CryptKey(const CryptKey&) = default;
  CryptKey& operator=(const CryptKey&) = default;
  ~CryptKey();

  const std::array<unsigned char, 32>& bytes() const { return key_; }

 private:
  std::array<unsigned char, 32> key_{};
};

// The string form: data (any bytes) enciphered or deciphered under key. Crypt(Crypt(d, k), k) == d,
// and the result has data.size() bytes.
std::string Crypt(std::string_view data, std::string_view key);

// Enciphers or deciphers block number blockIndex (0 for the first kCryptBlockSize bytes of a file) in
// place. A block normally has kCryptBlockSize bytes or fewer (the last one); longer spans work the
// same way. context (optional) is mixed into the nonce to give two files under one key different key
// streams; whoever deciphers must pass the same context (the upper-case base name of the file, which
// stays when the extension changes, is a good choice). The string form and the block form use
// different nonces, so CryptBlock(b, 0, k) differs from Crypt(b, k).
void CryptBlock(std::span<unsigned char> block, uint64_t blockIndex, const CryptKey& key,
                std::string_view context = {});
void CryptBlock(std::span<unsigned char> block, uint64_t blockIndex, std::string_view key,
                std::string_view context = {});

// Enciphers or deciphers a whole file image in place: block n is bytes [512n, 512n+512) through
// CryptBlock with index n. The same as passing each block of the file on its own.
void cryptBlocks(std::span<unsigned char> data, const CryptKey& key, std::string_view context = {});

// cryptFile, which copies a file through this cipher, is in platform/os/crypt_file.h.

}  // namespace mv::platform
