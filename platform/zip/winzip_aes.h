// The data of WinZip AES entries (AES-128/192/256, AE-1 and AE-2), read from the entry's raw bytes and
// decrypted here instead of through libzip. libzip 1.7 (Debian 12) checks an entry's authentication code
// only when its reader asks the decryption for the end of the data, which its inflater never does once
// the deflate stream has ended: a changed byte that still inflates to the same bytes (a distance inside
// a run of equal bytes) went unseen, while 7-Zip reports it. It also checks the CRC field 0 of AE-2
// entries against the data and fails every such entry.
//
// AesEntryReader keeps to the WinZip layout: salt (half the key length), password verifier (2 bytes),
// encrypted data, authentication code (10 bytes), together the entry's compressed size. Keys are derived
// with PBKDF2-HMAC-SHA1 (1000 rounds), the data are AES in WinZip's counter mode (a 128-bit little-endian
// counter from 1) and the code is the first 10 bytes of HMAC-SHA1 over every encrypted byte. The reader
// streams: it holds one chunk of key stream, never the entry. The caller inflates what it gives, checks
// the CRC where the entry carries one, and takes the entry only when codeMatches() says so.
#pragma once

#include <openssl/evp.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mv::platform::zip::detail {

// Whether an encryption method of libzip's stat is WinZip AES.
bool isAesMethod(uint16_t method);

class AesEntryReader {
 public:
  enum class Opened {
    Ok,
    WrongPassword,  // the password verifier does not match
    Damaged,        // the entry is too short for the layout, or its raw bytes cannot be read
  };

  AesEntryReader();
  ~AesEntryReader();
  AesEntryReader(const AesEntryReader&) = delete;
  AesEntryReader& operator=(const AesEntryReader&) = delete;

  // Opens entry index of za, encrypted with method (isAesMethod), whose compressed size is rawSize,
  // reads its salt and verifier and derives the keys from password (not empty).
  Opened open(zip_t* za, zip_uint64_t index, uint16_t method, uint64_t rawSize, const std::string& password);
  // Up to size decrypted bytes into out; 0 at the end of the data; -1 when the raw bytes cannot be read
  // (the archive ends early). Only after open() gave Ok.
  int64_t read(unsigned char* out, size_t size);
  // After read() gave 0: whether the stored authentication code is the code of the data read.
  bool codeMatches();

 private:
  bool readRaw(unsigned char* out, size_t count);
  bool refillKeyStream();

  struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
  };
  struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  };
  struct MacFree {
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
  };
  std::unique_ptr<zip_file_t, FileCloser> raw_;
  std::unique_ptr<EVP_CIPHER_CTX, CipherFree> cipher_;
  std::unique_ptr<EVP_MAC_CTX, MacFree> mac_;
  uint64_t dataLeft_ = 0;
  unsigned char counter_[16] = {};
  std::vector<unsigned char> counters_, keyStream_;
  size_t keyStreamAt_ = 0;
  bool ended_ = false;
};

}  // namespace mv::platform::zip::detail
