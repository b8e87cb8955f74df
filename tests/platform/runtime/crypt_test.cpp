// Crypt: same length, its own inverse, deterministic, blocks independent of each other, and the file
// copy through the cipher that leaves either a complete target or none.
#include "platform/runtime/crypt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace mv::platform {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeAll(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f.write(s.data(), static_cast<std::streamsize>(s.size()));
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

class CryptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mv_crypt_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CryptFileTest, RoundTripOfFilesOfEveryShape) {
  for (size_t n : {0u, 1u, 488u, 512u, 1000u, 1024u, 70000u}) {
    const std::string plain = bytesOf(n, static_cast<unsigned>(n) + 1);
    writeAll(dir_ / "Schueler.dbf", plain);
    ASSERT_TRUE(cryptFile(dir_ / "Schueler.dbf", dir_ / "Schueler.XQA", kKey).isOk()) << n;
    const std::string enc = readAll(dir_ / "Schueler.XQA");
    EXPECT_EQ(enc.size(), n);
    EXPECT_EQ(readAll(dir_ / "Schueler.dbf"), plain) << "the source stays";
    // The file copy equals the in-memory form block by block.
    std::string image = plain;
    cryptBlocks(asBytes(image), CryptKey(kKey));
    EXPECT_EQ(enc, image) << n;
    ASSERT_TRUE(cryptFile(dir_ / "Schueler.XQA", dir_ / "back.dbf", kKey).isOk());
    EXPECT_EQ(readAll(dir_ / "back.dbf"), plain) << n;
  }
  EXPECT_FALSE(fs::exists(dir_ / "Schueler.XQA.tmp"));
}

TEST_F(CryptFileTest, ReplacesAnExistingTarget) {
  writeAll(dir_ / "a.cdx", "new index");
  writeAll(dir_ / "a.SDX", std::string(5000, 'x'));
  ASSERT_TRUE(cryptFile(dir_ / "a.cdx", dir_ / "a.SDX", kKey).isOk());
  EXPECT_EQ(Crypt(readAll(dir_ / "a.SDX"), "unused").size(), 9u);
  ASSERT_TRUE(cryptFile(dir_ / "a.SDX", dir_ / "b.cdx", kKey).isOk());
  EXPECT_EQ(readAll(dir_ / "b.cdx"), "new index");
}

TEST_F(CryptFileTest, FailuresLeaveNothingBehind) {
  const Status missing = cryptFile(dir_ / "none.dbf", dir_ / "none.XQA", kKey);
  EXPECT_FALSE(missing.isOk());
  EXPECT_NE(missing.message().find("none.dbf"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "none.XQA"));

  writeAll(dir_ / "v.dbf", "data");
  const Status badTarget = cryptFile(dir_ / "v.dbf", dir_ / "no_such_dir" / "v.XQA", kKey);
  EXPECT_FALSE(badTarget.isOk());
  EXPECT_NE(badTarget.message().find("v.XQA"), std::string::npos);
  EXPECT_EQ(readAll(dir_ / "v.dbf"), "data");

  // A folder cannot be read as a file.
  fs::create_directories(dir_ / "folder.dbf");
  EXPECT_FALSE(cryptFile(dir_ / "folder.dbf", dir_ / "folder.XQA", kKey).isOk());
  EXPECT_FALSE(fs::exists(dir_ / "folder.XQA"));
  EXPECT_FALSE(fs::exists(dir_ / "folder.XQA.tmp"));
}

}  // namespace
}  // namespace mv::platform
