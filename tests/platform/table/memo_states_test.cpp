// Memo blocks in the states a reader can meet: a block header marked as being rewritten (over the old
// text whole, or over a new text whole that a crash left without its real header), a text of another
// program without a check, a length beyond the file's end (damage, in shared use after reading it
// again), and a record met while another workstation wrote its memo block number.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/table/dbf_file.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "platform/table/fpt_file.h"
#include "tests/platform/table/table_test_util.h"

namespace mv::platform {
namespace {

class MemoStates : public tabletest::TableFolder {
 protected:
  // A fresh memo file at name, open for writing.
  std::unique_ptr<FptFile> freshMemo(const std::string& name) {
    {
      TableFile f;
      EXPECT_TRUE(TableFile::openOrCreate(file(name), f));
      EXPECT_TRUE(FptFile::initialise(f));
    }
    std::unique_ptr<FptFile> memo;
    EXPECT_TRUE(FptFile::open(file(name), false, memo));
    return memo;
  }
  std::unique_ptr<FptFile> reopen(const std::string& name, bool shared) {
    std::unique_ptr<FptFile> memo;
    EXPECT_TRUE(FptFile::open(file(name), true, memo));
    if (memo) memo->setShared(shared);
    return memo;
  }
  // The memo file's bytes with the block header of the memo at block marked as being rewritten.
  std::string marked(const std::string& name, uint32_t block) const {
    std::string bytes = readBytes(name);
    bytes.replace(size_t{block} * FptFile::kDefaultBlockSize, 4, "MVw\x01");
    return bytes;
  }
};

TEST_F(MemoStates, AMarkedHeaderOverAWholeTextGivesThatTextAndACrashedRewriteItsNewText) {
  const std::string oldText(300, 'a'), newText = "neuer Text, kürzer";
  uint32_t block = 0, scratchBlock = 0;
  {
    auto memo = freshMemo("texte.fpt");
    ASSERT_TRUE(memo->write(0, oldText, &block));
    auto scratch = freshMemo("neu.fpt");
    ASSERT_TRUE(scratch->write(0, newText, &scratchBlock));
  }
  ASSERT_EQ(block, scratchBlock);
  const size_t at = size_t{block} * FptFile::kDefaultBlockSize;
  // the rewrite has marked the header, the old text is still whole
  writeBytes("texte.fpt", marked("texte.fpt", block));
  std::string read;
  ASSERT_TRUE(reopen("texte.fpt", true)->read(block, read));
  EXPECT_EQ(read, oldText);
  // a crash after the new bytes and check, before the real header: the new text
  std::string bytes = marked("texte.fpt", block);
  bytes.replace(at + 8, newText.size() + 12, readBytes("neu.fpt").substr(at + 8, newText.size() + 12));
  writeBytes("texte.fpt", bytes);
  ASSERT_TRUE(reopen("texte.fpt", true)->read(block, read));
  EXPECT_EQ(read, newText);
  // the next rewrite of such a text goes in place and leaves a plain header
  {
    std::unique_ptr<FptFile> memo;
    ASSERT_TRUE(FptFile::open(file("texte.fpt"), false, memo));
    uint32_t again = 0;
    ASSERT_TRUE(memo->write(block, "wieder", &again));
    EXPECT_EQ(again, block);
  }
  EXPECT_EQ(readBytes("texte.fpt").substr(at, 8), std::string("\0\0\0\x01\0\0\0\x06", 8));
  ASSERT_TRUE(reopen("texte.fpt", true)->read(block, read));
  EXPECT_EQ(read, "wieder");
}

TEST_F(MemoStates, AnotherProgramsTextWithoutACheckReadsAsItIsAndIsRewrittenInNewBlocks) {
  uint32_t block = 0;
  {
    auto memo = freshMemo("fremd.fpt");
    ASSERT_TRUE(memo->write(0, std::string(100, 'x'), &block));
  }
  // as another dBASE tool writes it: header, bytes, zeros behind
  const size_t at = size_t{block} * FptFile::kDefaultBlockSize;
  std::string bytes = readBytes("fremd.fpt");
  bytes.replace(at, 8 + 100 + 12, std::string("\0\0\0\x01\0\0\0\x64", 8) + std::string(100, 'f') + std::string(12, '\0'));
  writeBytes("fremd.fpt", bytes);
  for (bool shared : {false, true}) {
    std::string read;
    ASSERT_TRUE(reopen("fremd.fpt", shared)->read(block, read));
    EXPECT_EQ(read, std::string(100, 'f'));
  }
  std::unique_ptr<FptFile> memo;
  ASSERT_TRUE(FptFile::open(file("fremd.fpt"), false, memo));
  uint32_t rewritten = 0;
  ASSERT_TRUE(memo->write(block, "kurz", &rewritten));
  EXPECT_NE(rewritten, block);
  EXPECT_EQ(readBytes("fremd.fpt").substr(at, 8 + 100), bytes.substr(at, 8 + 100));
  // a text of our own at the same length stays where it is
  uint32_t same = 0;
  ASSERT_TRUE(memo->write(rewritten, "lang", &same));
  EXPECT_EQ(same, rewritten);
  std::string read;
  ASSERT_TRUE(memo->read(same, read));
  EXPECT_EQ(read, "lang");
}

TEST_F(MemoStates, ALengthOrBlockBeyondTheEndIsDamageInSharedUseAfterReadingAgain) {
  uint32_t block = 0;
  {
    auto memo = freshMemo("kaputt.fpt");
    ASSERT_TRUE(memo->write(0, "Text", &block));
  }
  std::string bytes = readBytes("kaputt.fpt");
  bytes.replace(size_t{block} * FptFile::kDefaultBlockSize + 4, 4, std::string("\x30\0\0\0", 4));
  writeBytes("kaputt.fpt", bytes);
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    auto memo = reopen("kaputt.fpt", shared);
    std::string read;
    bool beyond = false;
    Status s = memo->read(block, read, &beyond);
    EXPECT_FALSE(s);
    EXPECT_EQ(s.subCode(), kSubCorrupt);
    EXPECT_TRUE(beyond);
    EXPECT_NE(s.message().find("ist beschädigt (Länge über das Dateiende)"), std::string::npos) << s.message();
    s = memo->read(block + 1000, read, &beyond);
    EXPECT_FALSE(s);
    EXPECT_TRUE(beyond);
    EXPECT_NE(s.message().find("ist beschädigt (Block außerhalb der Datei)"), std::string::npos) << s.message();
  }
}

// A record read without its lock while another workstation wrote it can show a memo block number that
// is neither the old nor the new one: the record is read again before the memo counts as damaged.
TEST_F(MemoStates, AMemoBlockBeyondTheEndInARecordReadWithoutALockIsLookedUpAgain) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("Schueler.dbf"), {{"NR", 'N', 4, 0}, {"TEXT", 'M', 10, 0}}));
  {
    DBSERVER db(file("Schueler.dbf"), false);
    ASSERT_TRUE(db.APPEND());
    db.FIELDPUT("NR", 1);
    db.FIELDPUT("TEXT", "Hallo");
    ASSERT_TRUE(db.COMMIT());
  }
  DBSERVER writer(file("Schueler.dbf"), true);
  DbfFile& raw = *writer.dbfFile();
  std::string whole(raw.layout().recordLength(), ' '), cut;
  ASSERT_TRUE(raw.readRecord(1, whole.data()));
  cut = whole;
  raw.layout().setMemoBlock(2, cut.data(), 9999999);
  for (bool rewritten : {true, false}) {
    SCOPED_TRACE(rewritten ? "the record whole again" : "the record stays so");
    ASSERT_TRUE(raw.writeRecord(1, cut.data()));
    tabletest::FailureRecorder failures;
    DBSERVER reader(file("Schueler.dbf"), true);
    ASSERT_TRUE(reader.GOTO(1));
    EXPECT_EQ(reader.FIELDGET("NR").asInteger(), 1);  // the record as read now
    if (rewritten) {
      ASSERT_TRUE(raw.writeRecord(1, whole.data()));
      EXPECT_EQ(reader.FIELDGET("TEXT").asString(), "Hallo");
      EXPECT_TRUE(failures.seen.empty());
    } else {
      EXPECT_EQ(reader.FIELDGET("TEXT").asString(), "");
      ASSERT_FALSE(failures.seen.empty());
      EXPECT_EQ(failures.seen.front().subCode, kSubCorrupt);
      EXPECT_NE(failures.seen.front().description.find("Block außerhalb der Datei"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace mv::platform
