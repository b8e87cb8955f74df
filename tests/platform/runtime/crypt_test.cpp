// Crypt: same length, its own inverse, deterministic, blocks independent of each other (the file copy
// through the cipher is tested with platform/os).
#include "platform/runtime/crypt.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mv::platform {
namespace {

std::string bytesOf(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

std::span<unsigned char> asBytes(std::string& s) {
  return {reinterpret_cast<unsigned char*>(s.data()), s.size()};
}

const std::string kKey(1012, 'k');

TEST(CryptTest, StringFormKeepsLengthAndIsItsOwnInverse) {
  for (size_t n : {0u, 1u, 15u, 511u, 512u, 513u, 1030u, 1040u, 5000u}) {
    const std::string plain = bytesOf(n, static_cast<unsigned>(n));
    const std::string enc = Crypt(plain, kKey);
    EXPECT_EQ(enc.size(), n);
    if (n >= 8) {
      EXPECT_NE(enc, plain) << n;
    }
    EXPECT_EQ(Crypt(enc, kKey), plain) << n;
    EXPECT_EQ(Crypt(plain, kKey), enc) << "deterministic, " << n;
  }
  const std::string withNul("a\0b\0\0c", 6);
  EXPECT_EQ(Crypt(Crypt(withNul, "key"), "key"), withNul);
}

TEST(CryptTest, KnownResultStaysTheSame) {
  // Files enciphered today must decipher with every later build, so the key derivation and the nonces
  // must never change.
  EXPECT_EQ(Crypt(std::string(8, '\0'), "Merovista"), "\xF4\x6D\x5A\xCF\x8A\x1F\xA9\xAA");
  std::string block(8, '\0');
  CryptBlock(asBytes(block), 1, "Merovista");
  EXPECT_EQ(block, "\xB9\x45\x64\xE1\x67\xD9\x72\xE6");
}

TEST(CryptTest, PrefixDoesNotDependOnWhatFollows) {
  const std::string record = bytesOf(1030, 7);
  const std::string padded = record + std::string(10, ' ');
  EXPECT_EQ(Crypt(padded, kKey).substr(0, 1030), Crypt(record, kKey));
}

TEST(CryptTest, WrongKeyGivesOtherBytes) {
  const std::string plain = bytesOf(512, 3);
  const std::string enc = Crypt(plain, kKey);
  std::string otherKey = kKey;
  otherKey.back() = 'l';
  for (const std::string& k : {otherKey, std::string("k"), std::string(), kKey + "k"}) {
    EXPECT_NE(Crypt(plain, k), enc);
    EXPECT_NE(Crypt(enc, k), plain);
  }
}

TEST(CryptTest, BlocksAreIndependentAndDistinct) {
  const CryptKey key(kKey);
  // Three equal plaintext blocks and a short last block.
  std::string file = std::string(512, 'A') + std::string(512, 'A') + std::string(512, 'A') + std::string(488, 'A');
  const std::string plain = file;
  cryptBlocks(asBytes(file), key);
  ASSERT_EQ(file.size(), plain.size());
  EXPECT_NE(file.substr(0, 512), file.substr(512, 512));
  EXPECT_NE(file.substr(512, 512), file.substr(1024, 512));
  EXPECT_NE(file.substr(0, 488), file.substr(1536, 488));

  // Each block deciphers on its own, in any order, with only its number.
  for (uint64_t n : {2u, 0u, 3u, 1u}) {
    std::string block = file.substr(n * 512, 512);
    CryptBlock(asBytes(block), n, kKey);
    EXPECT_EQ(block, plain.substr(n * 512, 512)) << "block " << n;
  }
  // The block number matters: block 1 under number 0 gives other bytes.
  std::string block1 = file.substr(512, 512);
  CryptBlock(asBytes(block1), 0, key);
  EXPECT_NE(block1, plain.substr(512, 512));
  // The whole image deciphers back.
  cryptBlocks(asBytes(file), key);
  EXPECT_EQ(file, plain);
}

TEST(CryptTest, ContextSeparatesFilesUnderOneKey) {
  std::string a(512, 'A'), b(512, 'A');
  CryptBlock(asBytes(a), 0, kKey, "SCHUELER");
  CryptBlock(asBytes(b), 0, kKey, "VERBAL");
  EXPECT_NE(a, b);
  CryptBlock(asBytes(a), 0, kKey, "SCHUELER");
  EXPECT_EQ(a, std::string(512, 'A'));
  std::string s(512, 'A');
  CryptBlock(asBytes(s), 0, kKey);
  EXPECT_NE(s, Crypt(std::string(512, 'A'), kKey)) << "string and block form use different streams";
}

}  // namespace
}  // namespace mv::platform
