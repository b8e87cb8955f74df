// cryptFile: the copy through the block cipher leaves the target complete or untouched, also when the
// process is killed in the middle, and the temporary file a kill left goes with the next recovery
// of the folder.
#include "platform/os/crypt_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/os/files.h"
#include "platform/runtime/crypt.h"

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

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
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
  EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"Schueler.XQA", "Schueler.dbf", "back.dbf"})) << "no temporary file";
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
  EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"folder.dbf", "v.dbf"})) << "no temporary file";
}

// Killed with the temporary file written whole (before its rename) and right after the rename: the
// target is the old file or the new one, and the recovery of the folder leaves nothing else.
TEST_F(CryptFileTest, AKillInTheMiddleLeavesTheOldOrTheNewTargetAndTheRecoveryTheRest) {
  const std::string plain = bytesOf(70000, 5);
  for (const bool afterRename : {false, true}) {
    SCOPED_TRACE(afterRename ? "after the rename" : "before the rename");
    writeAll(dir_ / "Schueler.dbf", plain);
    writeAll(dir_ / "Schueler.XQA", "alt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      setTemporaryWrittenHookForTesting([afterRename](const fs::path&) {
        if (!afterRename) ::kill(::getpid(), SIGKILL);
      });
      (void)cryptFile(dir_ / "Schueler.dbf", dir_ / "Schueler.XQA", kKey);
      if (afterRename) ::kill(::getpid(), SIGKILL);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(namesIn(dir_).size(), afterRename ? 2u : 3u) << "a temporary file of ours beside the target";
    EXPECT_EQ(removeStaleTemporaries(dir_), afterRename ? 0 : 1);
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"Schueler.XQA", "Schueler.dbf"}));
    std::string enciphered = plain;
    cryptBlocks(asBytes(enciphered), CryptKey(kKey));
    EXPECT_EQ(readAll(dir_ / "Schueler.XQA"), afterRename ? enciphered : std::string("alt"));
  }
}

}  // namespace
}  // namespace mv::platform
