// QORMAPPEDFILE: its own line rules, the cursor at the ends, counts of the reads, refused writes and
// time stamps, and files that cannot be mapped.
#include "utility/qormappedfile.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::TempFolder;

// open() writes the bytes to a new file, maps it and hands out a reference, so a test can hold
// several mapped files at once. The objects belong to files_ and stay open until the test ends or
// closes them.
class MappedFileTest : public ::testing::Test {
 protected:
  // A mapped file holding the bytes, open.
  QORMAPPEDFILE& open(const std::string& bytes) {
    // The count of files opened so far makes the name unique within the test.
    const std::string p = dir_.file("f" + std::to_string(files_.size()) + ".bin");
    TempFolder::write(p, bytes);
    files_.push_back(std::make_unique<QORMAPPEDFILE>(p));
    QORMAPPEDFILE& f = *files_.back();
    EXPECT_EQ(f.OPEN(), -1) << "OPEN always gives -1";
    EXPECT_TRUE(f.ISOPEN());
    return f;
  }
  TempFolder dir_;
  // Pointers keep the references from open() valid when the vector grows. Declared after dir_, the
  // list is destroyed first, so the mappings go before the folder does.
  std::vector<std::unique_ptr<QORMAPPEDFILE>> files_;
};

// A lone LF or CR stays in the line, and only the pair ends it. Three CRs in a row come back as
// one, and a CR at the very end of the file is dropped. Once the data is used up, READLINE gives
// an empty text.
TEST_F(MappedFileTest, LinesEndAtCrLfOnly) {
  struct Case {
    std::string bytes;
    uint32_t maximum;
    std::vector<std::string> lines;
  } cases[] = {
      {"A\r\nB", 256, {"A", "B", ""}},
      {"A\nB", 256, {"A\nB", ""}},
      {"A\rB\r\n", 256, {"A\rB", ""}},
      {"A\r\r\rB", 256, {"A\rB"}},
      {"ABCDE\r\n", 3, {"ABC"}},
      {"AB\rC", 3, {"AB"}},  // a CR that is the last byte the maximum allows is dropped
      {"AB\r", 256, {"AB", ""}},
      {"ABC", 0, {""}},
  };
  for (const Case& c : cases) {
    QORMAPPEDFILE& f = open(c.bytes);
    for (const std::string& line : c.lines) EXPECT_EQ(f.READLINE(c.maximum), line) << c.bytes;
  }
  QORMAPPEDFILE& f = open("ABCDE\r\n");
  // A line cut by the maximum is not skipped: the cursor stays behind the third character, and the
  // next call returns the rest and steps over the CR LF.
  EXPECT_EQ(f.READLINE(3), "ABC");
  EXPECT_EQ(f.READLINE(), "DE");
  EXPECT_TRUE(f.EOF());
}

TEST_F(MappedFileTest, ReadsAndTheCursorAtTheEnds) {
  // Without a count, a read takes at most 2048 bytes. Two such reads use 4096 of the 5000, which
  // leaves 904 for the block read.
  QORMAPPEDFILE& big = open(std::string(5000, 'b'));
  EXPECT_EQ(big.READSTR().size(), 2048u);
  std::string var;
  EXPECT_EQ(big.READ(var), 2048u);
  char buffer[4000];
  EXPECT_EQ(big.READBLOCK(buffer, 4000), 904u);
  EXPECT_TRUE(big.EOF());
  EXPECT_EQ(open(std::string(100, 's')).READSTR().size(), 100u);

  QORMAPPEDFILE& f = open("0123456789");
  EXPECT_EQ(f.SIZE(), 10);
  // The bottom is the last byte, position 9 of 10, and not the end behind it. One byte can
  // therefore still be read.
  EXPECT_EQ(f.GOBOTTOM(), 9);
  EXPECT_FALSE(f.EOF());
  EXPECT_EQ(f.READSTR(5), "9");
  EXPECT_TRUE(f.EOF());
  EXPECT_EQ(f.GOTO(3), 3);
  EXPECT_EQ(f.POSITION(10), 10) << "POSITION reaches the end";
  EXPECT_TRUE(f.EOF());
  EXPECT_EQ(f.GOTO(4), 4);
  EXPECT_EQ(f.GOTO(10), 4) << "GOTO does not";
  // A refused move returns the position where the cursor stayed.
  EXPECT_EQ(f.POSITION(-1), 4);
  EXPECT_EQ(f.SEEK(2, 0), 2);
  EXPECT_EQ(f.SEEK(0, 2), 9) << "origin 2 is the last byte";
  EXPECT_EQ(f.SEEK(1, 2), 10);
  // From 10 the target would be -10.
  EXPECT_EQ(f.SEEK(-20, 1), 10) << "a target before the start is refused";
  EXPECT_EQ(f.READBLOCK(nullptr, 3), 0u);
  f.GOTOP();
  EXPECT_EQ(f.READBUFFER(nullptr, 3), 3u) << "a null pointer counts but copies nothing";
  EXPECT_EQ(f.TELL(), 0);
  EXPECT_EQ(f.HANDLE(), -1);
  EXPECT_EQ(f.FILEHANDLE(), -1);
  // The bytes are '0' (0x30) and '1' (0x31), with the low byte first.
  EXPECT_EQ(f.READWORD(), 0x3130);
}

TEST_F(MappedFileTest, ChangesAreRefusedAndTheFileStays) {
  QORMAPPEDFILE& f = open("fest");
  EXPECT_EQ(f.WRITE("x"), 0u);
  EXPECT_EQ(f.ERRORCODE(), 29);
  // Clears the error code, so that the code seen after the next calls is their own.
  f.REWIND();
  EXPECT_EQ(f.ERRORCODE(), 0);
  EXPECT_EQ(f.WRITELINE("x"), 0u);
  EXPECT_EQ(f.COMMIT(), 29);
  EXPECT_EQ(f.CREATE(), -1);
  EXPECT_EQ(f.ERRORCODE(), 29);
  const platform::Date before = f.DATECHANGED();
  EXPECT_EQ(f.DATECHANGED(platform::Date::fromYmd(2001, 3, 5)), before) << "the stamp cannot be set";
  // The cursor still stands at the start, so the refused writes have not moved it.
  EXPECT_EQ(f.READSTR(4), "fest");
  // This open has to happen while f is still mapped, since the mapping is what keeps writers out.
  QORFILEBIN writer(f.FILESPEC());
  EXPECT_EQ(writer.OPEN(0x01), -1) << "others may read the mapped file but not write it";
  EXPECT_EQ(writer.ERRORCODE(), 32);
  f.CLOSE();
  EXPECT_FALSE(f.ISOPEN());
  // After CLOSE a read gives nothing and sets 6, while a write keeps reporting 29 as it did on the
  // open file. FILESPEC remains usable.
  EXPECT_EQ(f.READSTR(4), "");
  EXPECT_EQ(f.ERRORCODE(), 6);
  EXPECT_TRUE(f.EOF());
  EXPECT_EQ(f.WRITE("x"), 0u);
  EXPECT_EQ(f.ERRORCODE(), 29);
  EXPECT_EQ(TempFolder::read(f.FILESPEC()), "fest");
}

TEST_F(MappedFileTest, FilesThatCannotBeMapped) {
  TempFolder::write(dir_.file("leer.bin"), "");
  QORMAPPEDFILE empty(dir_.file("leer.bin"));
  // OPEN returns -1 on success and on failure alike, so only ISOPEN tells whether the file was
  // mapped.
  EXPECT_EQ(empty.OPEN(), -1);
  EXPECT_FALSE(empty.ISOPEN()) << "an empty file cannot be mapped";
  QORMAPPEDFILE missing(dir_.file("fehlt.bin"));
  missing.OPEN();
  EXPECT_FALSE(missing.ISOPEN());
  EXPECT_EQ(missing.ERRORCODE(), 2);
}

}  // namespace
}  // namespace mv
