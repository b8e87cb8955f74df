// AE-2 entries of WinZip AES (see winzip_aes.h).
#include "platform/zip/winzip_aes.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace mv::platform::zip::detail {

namespace {

constexpr size_t kCodeLength = 10;  // the first 10 bytes of the HMAC-SHA1
constexpr int kIterations = 1000;

size_t keyLength(uint16_t method) {
  switch (method) {
    case ZIP_EM_AES_128: return 16;
    case ZIP_EM_AES_192: return 24;
    case ZIP_EM_AES_256: return 32;
    default: return 0;
  }
}

struct MacDeleter {
  void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
  void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
};

struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Reads exactly count bytes; false at a short read.
bool readFully(zip_file_t* file, unsigned char* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const zip_int64_t n = zip_fread(file, out + done, count - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool isAesWithoutCrc(const zip_stat_t& st) {
  const bool aes = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && keyLength(st.encryption_method) != 0;
  return aes && (st.valid & ZIP_STAT_CRC) && st.crc == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > 0;
}

bool aesCodeMatches(zip_t* za, zip_uint64_t index, uint16_t method, const std::string& password) {
  const size_t keyLen = keyLength(method);
  if (keyLen == 0 || password.empty()) return false;
  std::unique_ptr<zip_file_t, ZipFileCloser> raw(zip_fopen_index(za, index, ZIP_FL_ENCRYPTED));
  if (!raw) return false;
  // salt (half the key length), password verifier (2 bytes), encrypted data, code (10 bytes)
  std::vector<unsigned char> salt(keyLen / 2);
  unsigned char verifier[2];
  if (!readFully(raw.get(), salt.data(), salt.size()) || !readFully(raw.get(), verifier, 2)) return false;
  std::vector<unsigned char> keys(2 * keyLen + 2);
  if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                             kIterations, static_cast<int>(keys.size()), keys.data()) != 1) {
    return false;
  }
  if (!std::equal(verifier, verifier + 2, keys.begin() + static_cast<std::ptrdiff_t>(2 * keyLen))) return false;

  std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (!mac) return false;
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> ctx(EVP_MAC_CTX_new(mac.get()));
  char digest[] = "SHA1";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  if (!ctx || EVP_MAC_init(ctx.get(), keys.data() + keyLen, keyLen, params) != 1) return false;

  // The last 10 bytes are the code: they are held back until the end is known.
  std::vector<unsigned char> buffer(64 * 1024 + kCodeLength);
  size_t held = 0;
  while (true) {
    const zip_int64_t n = zip_fread(raw.get(), buffer.data() + held, buffer.size() - held);
    // The raw bytes of a stored entry pass libzip's check of the missing CRC at their end.
    if (n < 0 && zip_error_code_zip(zip_file_get_error(raw.get())) == ZIP_ER_CRC) break;
    if (n < 0) return false;
    if (n == 0) break;
    held += static_cast<size_t>(n);
    if (held > kCodeLength) {
      const size_t data = held - kCodeLength;
      if (EVP_MAC_update(ctx.get(), buffer.data(), data) != 1) return false;
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(data), buffer.begin() + static_cast<std::ptrdiff_t>(held),
                buffer.begin());
      held = kCodeLength;
    }
  }
  if (held != kCodeLength) return false;
  unsigned char full[EVP_MAX_MD_SIZE];
  size_t fullLength = 0;
  if (EVP_MAC_final(ctx.get(), full, &fullLength, sizeof(full)) != 1 || fullLength < kCodeLength) return false;
  return std::equal(full, full + kCodeLength, buffer.begin());
}

}  // namespace mv::platform::zip::detail
