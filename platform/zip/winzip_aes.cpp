// The data of WinZip AES entries, decrypted and authenticated from the raw bytes (see winzip_aes.h).
#include "platform/zip/winzip_aes.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

namespace mv::platform::zip::detail {

namespace {

// Decrypts WinZip AES entries from libzip's raw bytes, which hold salt, password verifier,
// ciphertext and authentication code in this order. open derives the keys and prepares cipher and
// HMAC, read authenticates and decrypts the data piece by piece with a key stream that
// refillKeyStream renews, and codeMatches compares the closing code. The calls must follow this
// order, since they share the position in the raw data, the running HMAC and the counter.
constexpr size_t kCodeLength = 10;  // the first 10 bytes of the HMAC-SHA1
constexpr size_t kVerifierLength = 2;
constexpr int kIterations = 1000;
constexpr size_t kBlock = 16;
constexpr size_t kKeyStreamBlocks = 4096;  // 64 KiB of key stream at a time

// A length of 0 marks a method that is not AES here; isAesMethod and open both rely on it.
size_t keyLength(uint16_t method) {
  switch (method) {
    case ZIP_EM_AES_128: return 16;
    case ZIP_EM_AES_192: return 24;
    case ZIP_EM_AES_256: return 32;
    default: return 0;
  }
}

// ECB serves only to encrypt counter blocks, which makes up counter mode. Any length but 16 and 24
// gets AES-256, so open rules out 0 beforehand.
const EVP_CIPHER* cipherOf(size_t keyLen) {
  switch (keyLen) {
    case 16: return EVP_aes_128_ecb();
    case 24: return EVP_aes_192_ecb();
    default: return EVP_aes_256_ecb();
  }
}

struct MacDeleter {
  void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
};

}  // namespace

bool isAesMethod(uint16_t method) { return keyLength(method) != 0; }

AesEntryReader::AesEntryReader() = default;
AesEntryReader::~AesEntryReader() = default;

bool AesEntryReader::readRaw(unsigned char* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const zip_int64_t n = zip_fread(raw_.get(), out + done, count - done);
    // zip_fread may deliver less than asked, hence the loop; the end of the data before count
    // bytes is a failure.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

AesEntryReader::Opened AesEntryReader::open(zip_t* za, zip_uint64_t index, uint16_t method, uint64_t rawSize,
                                            const std::string& password) {
  const size_t keyLen = keyLength(method);
  // The salt is half the key: 8, 12 or 16 bytes.
  const size_t saltLen = keyLen / 2;
  if (keyLen == 0 || password.empty()) return Opened::WrongPassword;
  // Also keeps the subtraction for dataLeft_ further down from wrapping.
  if (rawSize < saltLen + kVerifierLength + kCodeLength) return Opened::Damaged;
  // The raw bytes: neither decrypted nor inflated. Exactly rawSize of them are read, never more, so
  // libzip's check of a CRC over them (it adds one to stored entries) is never reached.
  raw_.reset(zip_fopen_index(za, index, ZIP_FL_ENCRYPTED));
  if (!raw_) return Opened::Damaged;
  std::vector<unsigned char> salt(saltLen);
  unsigned char verifier[kVerifierLength];
  if (!readRaw(salt.data(), salt.size()) || !readRaw(verifier, kVerifierLength)) return Opened::Damaged;
  // One derivation yields the AES key, the HMAC key and the verifier in a row: 32 + 32 + 2 = 66
  // bytes for AES-256.
  std::vector<unsigned char> keys(2 * keyLen + kVerifierLength);
  const bool derived = PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                              static_cast<int>(salt.size()), kIterations, static_cast<int>(keys.size()),
                                              keys.data()) == 1;
  // Two bytes let about one wrong password in 65536 through; such a case only shows in
  // codeMatches.
  const bool verified = derived && std::equal(verifier, verifier + kVerifierLength, keys.begin() + static_cast<std::ptrdiff_t>(2 * keyLen));
  if (!verified) {
    OPENSSL_cleanse(keys.data(), keys.size());
    return derived ? Opened::WrongPassword : Opened::Damaged;
  }

  cipher_.reset(EVP_CIPHER_CTX_new());
  bool ready = cipher_ && EVP_EncryptInit_ex(cipher_.get(), cipherOf(keyLen), nullptr, keys.data(), nullptr) == 1 &&
               EVP_CIPHER_CTX_set_padding(cipher_.get(), 0) == 1;
  std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (ready && mac) {
    // The context holds its own reference to the algorithm, so mac may be freed at the end of
    // open.
    mac_.reset(EVP_MAC_CTX_new(mac.get()));
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    ready = mac_ && EVP_MAC_init(mac_.get(), keys.data() + keyLen, keyLen, params) == 1;
  } else {
    ready = false;
  }
  // Cipher and HMAC have taken in their keys by now, so the buffer is wiped whether or not the
  // setup succeeded.
  OPENSSL_cleanse(keys.data(), keys.size());
  if (!ready) return Opened::Damaged;
  // For AES-256 a raw size of 128 leaves 128 - 16 - 2 - 10 = 100 bytes of data.
  dataLeft_ = rawSize - saltLen - kVerifierLength - kCodeLength;
  std::fill(std::begin(counter_), std::end(counter_), 0);
  counters_.resize(kKeyStreamBlocks * kBlock);
  keyStream_.resize(kKeyStreamBlocks * kBlock);
  // Marks the key stream as used up, so the first read fills it.
  keyStreamAt_ = keyStream_.size();
  ended_ = false;
  return Opened::Ok;
}

bool AesEntryReader::refillKeyStream() {
  // Counter blocks 1, 2, 3 ... (incremented over all 16 bytes, lowest byte first), encrypted.
  for (size_t b = 0; b < kKeyStreamBlocks; ++b) {
    // The loop goes on only while a byte wraps to 0: after block 255 the first byte becomes 0 and
    // the second 1. Counting before the copy makes the first block 1.
    for (size_t i = 0; i < kBlock && ++counter_[i] == 0; ++i) {
    }
    std::copy(std::begin(counter_), std::end(counter_), counters_.begin() + static_cast<std::ptrdiff_t>(b * kBlock));
  }
  int produced = 0;
  if (EVP_EncryptUpdate(cipher_.get(), keyStream_.data(), &produced, counters_.data(), static_cast<int>(counters_.size())) != 1 ||
      static_cast<size_t>(produced) != keyStream_.size()) {
    return false;
  }
  keyStreamAt_ = 0;
  return true;
}

int64_t AesEntryReader::read(unsigned char* out, size_t size) {
  if (!raw_ || !cipher_) return -1;
  // Stops short of the authentication code, which codeMatches reads from the same raw stream.
  const size_t count = static_cast<size_t>(std::min<uint64_t>(size, dataLeft_));
  if (count == 0) return 0;
  if (!readRaw(out, count)) return -1;
  // The HMAC covers the ciphertext, so it must be updated before the XOR below overwrites out.
  if (EVP_MAC_update(mac_.get(), out, count) != 1) return -1;
  for (size_t i = 0; i < count;) {
    if (keyStreamAt_ == keyStream_.size() && !refillKeyStream()) return -1;
    // A run ends where the key stream does: with a fresh stream, 100000 bytes take runs of 65536
    // and 34464. keyStreamAt_ carries the rest over to the next call.
    const size_t run = std::min(count - i, keyStream_.size() - keyStreamAt_);
    size_t k = 0;
    for (; k + 8 <= run; k += 8) {  // eight bytes at a time
      uint64_t a, b;
      // memcpy permits any alignment of out, which a cast to uint64_t would not.
      std::memcpy(&a, out + i + k, 8);
      std::memcpy(&b, keyStream_.data() + keyStreamAt_ + k, 8);
      a ^= b;
      std::memcpy(out + i + k, &a, 8);
    }
    for (; k < run; ++k) out[i + k] ^= keyStream_[keyStreamAt_ + k];
    i += run;
    keyStreamAt_ += run;
  }
  dataLeft_ -= count;
  return static_cast<int64_t>(count);
}

bool AesEntryReader::codeMatches() {
  if (!raw_ || !mac_ || dataLeft_ != 0 || ended_) return false;
  // Only one attempt is possible, because it uses up the stored code and finishes the HMAC.
  ended_ = true;
  unsigned char stored[kCodeLength];
  if (!readRaw(stored, kCodeLength)) return false;
  unsigned char full[EVP_MAX_MD_SIZE];
  size_t fullLength = 0;
  if (EVP_MAC_final(mac_.get(), full, &fullLength, sizeof(full)) != 1 || fullLength < kCodeLength) return false;
  // Compares the first 10 of the HMAC's 20 bytes, in a time that does not depend on where they
  // differ.
  return CRYPTO_memcmp(full, stored, kCodeLength) == 0;
}

}  // namespace mv::platform::zip::detail
