// The file objects QORFILEBIN and QORFILEBIN64: closed objects, opening and sharing, reads and writes
// with their counts, copying, lines, code pages, time stamps, 64-bit positions and a 5 GiB file.
#include "utility/qorfilebin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"
#include "utility/qorfilebin64.h"
#include "utility/qormappedfile.h"

namespace mv {
namespace {

using mv::testing::TempFolder;
using platform::Date;

// Drives QORFILEBIN and QORFILEBIN64 against real files in a temporary folder that the fixture
// creates anew for each test. A test prepares or creates a file, opens it, and compares what a
// method returns with the size, position or error code afterwards. ERRORCODE outlasts a call: some
// calls refresh it and others leave the last value, so the order of calls within a test matters.
// Where the bytes on disk count, the object is closed first and the file is read back through
// TempFolder.
class FileBinTest : public ::testing::Test {
 protected:
  std::string file(const std::string& name, const std::string& bytes) const {
    const std::string p = dir_.file(name);
    TempFolder::write(p, bytes);
    return p;
  }
  TempFolder dir_;
};

TEST_F(FileBinTest, ClosedObjectsAndObjectsWithoutAFile) {
  QORFILEBIN f(dir_.file("x.bin"));
  EXPECT_FALSE(f.ISOPEN());
  EXPECT_EQ(f.FILEHANDLE(), -1);
  EXPECT_EQ(f.ERRORCODE(), 0);
  // The code is 0 until a call needs the handle. The 6 set here then stays, as neither CLOSE nor
  // EOF on the closed object clears it.
  EXPECT_EQ(f.READSTR(10), "");
  EXPECT_EQ(f.ERRORCODE(), 6);
  EXPECT_EQ(f.ERRSTRING(), "Das Handle ist ungültig.");
  f.CLOSE();
  EXPECT_TRUE(f.EOF());
  EXPECT_EQ(f.ERRORCODE(), 6);
  EXPECT_EQ(f.WRITE("abc"), 0u);
  EXPECT_EQ(f.TELL(), 0);

  QORFILEBIN none;
  // An object without a file name reports failure through its return values: -1, false or an empty
  // date.
  EXPECT_EQ(none.OPEN(), -1);
  EXPECT_EQ(none.CREATE(), -1);
  EXPECT_FALSE(none.EXIST());
  EXPECT_TRUE(none.DATECHANGED(Date::fromYmd(2001, 3, 5)).isEmpty());
}

TEST_F(FileBinTest, OpeningCreatingAndSharing) {
  QORFILEBIN missing(dir_.file("fehlt.bin"));
  EXPECT_EQ(missing.OPEN(), -1);
  EXPECT_FALSE(missing.ISOPEN());
  EXPECT_EQ(missing.ERRORCODE(), 2);
  EXPECT_EQ(missing.ERRSTRING(), "Das System kann die angegebene Datei nicht finden.");

  const std::string p = file("Daten.BIN", "0123456789");
  QORFILEBIN f(dir_.file("daten.bin"));  // found without regard to case
  const int64_t first = f.OPEN(0x02);
  ASSERT_GE(first, 0);
  EXPECT_EQ(f.SIZE(), 10);
  // Equal numbers show that the old handle was given up first: while it was still open, the second
  // OPEN could not be handed the same one.
  EXPECT_EQ(f.OPEN(0x02), first) << "the old handle is closed before the file is opened again";
  f.CLOSE();

  // The high hex digit says what an opener leaves to others, the low digit which access it wants.
  // Both sides must agree: in the last row the holder shares everything, yet the newcomer fails
  // because its own 0x20 forbids the write access already held.
  struct ShareCase {
    uint32_t held;
    uint32_t asked;
    bool opens;
  } cases[] = {
      {0x12, 0x00, false},  // exclusive keeps everyone out
      {0x40, 0x42, true},   // others may read and write
      {0x00, 0x02, true},   // compatibility mode shares like 0x40
      {0x20, 0x00, true},   // others may not write: a reader comes in ...
      {0x20, 0x01, false},  // ... a writer does not
      {0x30, 0x00, false},  // others may not read
      {0x02, 0x20, false},  // a newcomer cannot deny writing to a writer that is in
  };
  for (const ShareCase& c : cases) {
    // Both objects go out of scope after each pass. The exclusive hold of the first row must be
    // gone by then, or the second row's holder could not open.
    QORFILEBIN holder(p), other(p);
    ASSERT_GE(holder.OPEN(c.held), 0) << c.held;
    EXPECT_EQ(other.OPEN(c.asked) >= 0, c.opens) << c.held << " / " << c.asked;
    if (!c.opens) {
      // A refusal through sharing gives 32, whereas a refusal through access rights gives 5
      // further down.
      EXPECT_EQ(other.ERRORCODE(), 32);
    }
  }

  QORFILEBIN created(p);
  ASSERT_GE(created.CREATE(), 0);
  EXPECT_EQ(created.SIZE(), 0) << "CREATE cuts an existing file";
  created.CLOSE();
  EXPECT_EQ(TempFolder::read(p), "");

  QORFILEBIN readOnly(dir_.file("nur_lesen.bin"));
  // The argument makes the new file read-only, but that binds later OPEN calls and not the
  // creating handle, hence the order write, close, open.
  ASSERT_GE(readOnly.CREATE(0x01), 0);
  EXPECT_EQ(readOnly.WRITE("ab"), 2u) << "the creating handle may write";
  readOnly.CLOSE();
  EXPECT_EQ(readOnly.OPEN(0x02), -1) << "a read-only file is not opened for writing, not even by root";
  EXPECT_EQ(readOnly.ERRORCODE(), 5);
  EXPECT_GE(readOnly.OPEN(0x00), 0);

  QORFILEBIN writer(p);
  ASSERT_GE(writer.OPEN(0x01), 0);
  EXPECT_EQ(writer.WRITE("neu"), 3u);
  writer.GOTOP();
  // The file holds "neu" and the position is 0, so the empty result comes from the missing read
  // access and not from the end of the file.
  EXPECT_EQ(writer.READSTR(3), "");
  EXPECT_EQ(writer.ERRORCODE(), 5) << "a file opened for writing only is not read";
}

TEST_F(FileBinTest, ReadCountsNumbersAndErrorRefresh) {
  std::string bytes(5000, 'x');
  // The bytes are a word, a long and a dword in little-endian order: 01 02 03 04 reads as
  // 0x04030201. FF FF gives -1 and not 65535, so the 16-bit reads keep the sign.
  bytes.replace(0, 10, "\xFF\xFF\x01\x02\x03\x04\xFF\xFF\xFF\x7F", 10);
  QORFILEBIN f(file("n.bin", bytes));
  ASSERT_GE(f.OPEN(), 0);
  EXPECT_EQ(f.READWORD(), -1);
  EXPECT_EQ(f.READLONG(), 0x04030201);
  EXPECT_EQ(f.READDWORD(), 0x7FFFFFFF);
  f.GOTOP();
  EXPECT_EQ(f.READSHORT(), -1);
  EXPECT_EQ(f.READBYTE(), 1);

  std::string var;
  f.GOTOP();
  EXPECT_EQ(f.READ(var), 2048u) << "an empty variable without count reads 2048 bytes";
  EXPECT_EQ(var.size(), 2048u);
  var = "abc";
  EXPECT_EQ(f.READ(var), 3u) << "without count the variable's length counts";
  EXPECT_EQ(f.READ(var, 0), 0u);
  EXPECT_EQ(var, "");
  // 2048 plus 3: the read of 0 bytes emptied var but did not move the position.
  EXPECT_EQ(f.TELL(), 2051);

  // The refused move leaves 25 behind as a marker for the next checks: a call that keeps it did
  // not refresh the code, one that turns it to 0 did.
  EXPECT_EQ(f.SEEK(-1, 0), -1);
  EXPECT_EQ(f.ERRORCODE(), 25);
  char buffer[4];
  EXPECT_EQ(f.READBLOCK(buffer, 0), 0u);
  EXPECT_EQ(f.ERRORCODE(), 25) << "a block of 0 bytes makes no call";
  EXPECT_EQ(f.READBUFFER(buffer, 0), 0u);
  EXPECT_EQ(f.ERRORCODE(), 0) << "READBUFFER calls the platform also for 0 bytes";

  f.GOBOTTOM();
  EXPECT_TRUE(f.EOF());
  // At the end the number reads give 0, which looks like a stored zero, so a caller has to ask EOF
  // to tell them apart.
  EXPECT_EQ(f.READBYTE(), 0);
  EXPECT_EQ(f.READLONG(), 0);
}

TEST_F(FileBinTest, WritesKeepSizeAndPositionCurrent) {
  QORFILEBIN f(dir_.file("w.txt"));
  ASSERT_GE(f.CREATE(), 0);
  EXPECT_EQ(f.WRITE("Hallo Welt", 5), 5u);
  // Five characters plus CR and LF make 7, which brings the size to 5 + 7 + 3 = 15.
  EXPECT_EQ(f.WRITELINE("Zeile"), 7u);
  EXPECT_EQ(f.WRITE("abc", 99), 3u) << "never more than the text";
  EXPECT_EQ(f.SIZE(), 15);
  // Sixteen bytes from position 2 end at 18, past the old end at 15. Of the old content only "Ha"
  // survives.
  f.GOTO(2);
  EXPECT_EQ(f.WRITE("0123456789ABCDEF"), 16u);
  EXPECT_EQ(f.SIZE(), 18) << "a write past the old end grows SIZE";
  EXPECT_EQ(f.POSITION(), 18);
  EXPECT_EQ(f.WRITEBLOCK("x", 0), 0u);
  EXPECT_EQ(f.COMMIT(), 0);
  f.CLOSE();
  EXPECT_EQ(f.SIZE(), 0);
  EXPECT_EQ(TempFolder::read(dir_.file("w.txt")), "Ha0123456789ABCDEF");
}

TEST_F(FileBinTest, LinesByCrLfOnly) {
  QORFILEBIN f(file("l.txt", "A\r\nB\nC\rD\r\r\nEFGHI\r\nlast\r"));
  ASSERT_GE(f.OPEN(), 0);
  EXPECT_EQ(f.READLINE(), "A");
  EXPECT_EQ(f.READLINE(), "B\nC\rD") << "a lone LF stays, of two CRs before LF none is kept";
  // A line cut off by the maximum is not skipped: the next call goes on with its rest, here "HI",
  // and takes the CR LF with it.
  EXPECT_EQ(f.READLINE(3), "EFG") << "the maximum counts the bytes taken";
  EXPECT_EQ(f.READLINE(0), "HI") << "0 is the default maximum";
  EXPECT_EQ(f.READLINE(), "last") << "a CR at the end of the file is dropped";
  EXPECT_TRUE(f.EOF());
  EXPECT_EQ(f.READLINE(), "");
}

TEST_F(FileBinTest, TextsFollowTheAnsiMode) {
  QORFILEBIN f(dir_.file("t.txt"));
  ASSERT_GE(f.CREATE(), 0);
  // The text has 7 bytes in UTF-8, but each of its five characters becomes one byte in the file,
  // and the return value counts those.
  EXPECT_EQ(f.WRITETEXT("Größe"), 5u);
  // The mode is set by a free function and not on f, so it outlives this object; it is switched on
  // again below.
  setAnsiMode(false);
  EXPECT_EQ(f.WRITETEXT("Größe"), 5u);
  f.GOTOP();
  std::string text;
  EXPECT_EQ(f.READTEXT(text, 5), 5u);
  EXPECT_EQ(text, "Gr÷▀e") << "ANSI bytes read as OEM text";
  setAnsiMode(true);
  EXPECT_EQ(f.READTEXT(text, 5), 5u);
  EXPECT_EQ(text, "Gr”áe") << "OEM bytes read as ANSI text";
  f.CLOSE();
  // The literals are split because e is a hex digit: written in one piece, it would be taken as
  // part of the escape before it.
  EXPECT_EQ(TempFolder::read(dir_.file("t.txt")), "Gr\xF6\xDF" "eGr\x94\xE1" "e");
}

// A source that records the blocks it is asked for and can stop delivering before its end.
class CountingSource : public QORFILEBIN {
 public:
  using QORFILEBIN::QORFILEBIN;
  // COPYFROM reaches this override through the base class. The request is recorded before dry is
  // looked at, so a block that delivers nothing is counted too.
  uint32_t READBLOCK(void* buffer, uint32_t count) override {
    asked.push_back(count);
    if (dry) return 0;
    return QORFILEBIN::READBLOCK(buffer, count);
  }
  std::vector<uint32_t> asked;
  bool dry = false;
};

TEST_F(FileBinTest, CopyFromInBlocksOf32000) {
  CountingSource source(file("src.bin", std::string(100000, 'q')));
  QORFILEBIN target(dir_.file("dst.bin"));
  ASSERT_GE(target.CREATE(), 0);
  EXPECT_EQ(target.COPYFROM(source, 100000), 0u) << "a closed source copies nothing";
  ASSERT_GE(source.OPEN(), 0);
  EXPECT_EQ(target.COPYFROM(source, 100000), 100000u);
  // Three full blocks make 96000 and the last asks only for the remaining 4000. The list also
  // shows that the closed source above was never asked for a block.
  EXPECT_EQ(source.asked, (std::vector<uint32_t>{32000, 32000, 32000, 4000}));
  EXPECT_EQ(target.SIZE(), 100000);

  CountingSource shorter(file("short.bin", std::string(50000, 'r')));
  ASSERT_GE(shorter.OPEN(), 0);
  EXPECT_EQ(target.COPYFROM(shorter, 100000), 50000u) << "the source's end ends the copy";

  CountingSource dry(file("dry.bin", std::string(10, 's')));
  ASSERT_GE(dry.OPEN(), 0);
  dry.dry = true;
  EXPECT_EQ(target.COPYFROM(dry, 100), 0u) << "a block that reads nothing ends the copy";
  // The position of this source never moves, so it never reaches its end. A copy that waited only
  // for EOF would go on asking.
  EXPECT_EQ(dry.asked.size(), 1u);
}

TEST_F(FileBinTest, DosDateTimeAndTimeStamps) {
  // Seconds are stored halved: 31 / 2 gives 15, which reads back as 30.
  EXPECT_EQ(QORFILEBIN::dosTime("13:45:31"), 13 * 2048 + 45 * 32 + 15);
  EXPECT_EQ(QORFILEBIN::dosDate(Date::fromYmd(1979, 12, 31)), 0);
  // The year counts from 1980, so 2001 is stored as 21. A date before 1980 has no such number and
  // gives 0 above.
  EXPECT_EQ(QORFILEBIN::dosDate(Date::fromYmd(2001, 3, 5)), 5 + 3 * 32 + 21 * 512);

  const std::string p = file("stempel.txt", "x");
  ASSERT_TRUE(mv::testing::setWriteTime(p, mv::testing::localTime(2020, 6, 15, 10, 20, 30)));

  QORFILEBIN f(p);
  EXPECT_EQ(f.DATECHANGED(), Date::fromYmd(2020, 6, 15));
  EXPECT_EQ(f.TIMECHANGED(), "10:20:30");
  EXPECT_EQ(f.DATECHANGED(Date::fromYmd(2001, 3, 5)), Date::fromYmd(2001, 3, 5));
  EXPECT_FALSE(f.ISOPEN()) << "the file opened for the change is closed again";
  EXPECT_EQ(f.TIMECHANGED(), "10:20:30") << "the time of day stays";
  EXPECT_EQ(f.TIMECHANGED("13:45:31"), "13:45:30") << "DOS times have two-second steps";
  EXPECT_EQ(f.DATECHANGED(), Date::fromYmd(2001, 3, 5));
  ASSERT_GE(f.OPEN(), 0);
  EXPECT_EQ(f._GETDATETIME(), uint32_t(QORFILEBIN::dosDate(Date::fromYmd(2001, 3, 5))) << 16 |
                                  QORFILEBIN::dosTime("13:45:30"));
  f.CLOSE();
  EXPECT_EQ(f._GETDATETIME(), 0u);
}

TEST(FileBin64, HalvesOfADistance) {
  // A distance is high * 2^32 + low: 6979321856 is 4294967296 + 2684354560. The last row has a low
  // half above the signed 32-bit range, and its high half must still be 0, not -1.
  struct Case {
    int64_t offset;
    uint32_t low;
    int32_t high;
  } cases[] = {
      {6979321856LL, 2684354560u, 1},  // 6.5 GiB
      {-1, 0xFFFFFFFFu, -1},
      {2684354560LL, 2684354560u, 0},
  };
  for (const Case& c : cases) {
    const QORFILEBIN64::Halves h = QORFILEBIN64::splitOffset(c.offset);
    EXPECT_EQ(h.low, c.low) << c.offset;
    EXPECT_EQ(h.high, c.high) << c.offset;
  }
}

TEST_F(FileBinTest, Seek64OnASmallFile) {
  QORFILEBIN64 f(file("klein.bin", std::string(100, 'k')));
  EXPECT_EQ(f.TELL(), 0);
  EXPECT_EQ(f.ERRORCODE(), 6);
  ASSERT_GE(f.OPEN(), 0);
  EXPECT_EQ(f.SEEK64(-10, 2), 90);
  // 90 - 200 would lie before the start of the file, so the move is refused.
  EXPECT_EQ(f.SEEK64(-200, 1), -1);
  EXPECT_EQ(f.ERRORCODE(), 25);
  EXPECT_EQ(f.TELL(), 90) << "a refused move leaves the position";
  EXPECT_EQ(f.GOTO(5), 5);
  EXPECT_EQ(f.ERRORCODE(), 25) << "a successful move leaves the error code";
  EXPECT_EQ(f.FTELL64(), 5);
  EXPECT_EQ(f.GOBOTTOM(), 100);
  EXPECT_EQ(f.I64EXP, 2147483647);
}

// A sparse file of 5 GiB with a marker at 4.5 GiB: every file object measures it exactly and reads there.
TEST_F(FileBinTest, FilesOfFiveGigabytes) {
  // Both values lie above 2^32, so a cut to 32 bits would show: the size would become 1 GiB and
  // the marker's place 0.5 GiB.
  constexpr int64_t kSize = 5LL << 30;
  constexpr int64_t kAt = 4831838208LL;  // 4.5 GiB
  const std::string p = dir_.file("gross.bin");
  {
    const int fd = ::open(p.c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    ASSERT_EQ(::pwrite(fd, "MEROVISTA", 9, kAt), 9);
    ::close(fd);
  }
  QORFILEBIN64 f(p);
  ASSERT_GE(f.OPEN(), 0);
  EXPECT_EQ(f.ERRORCODE(), 0);
  EXPECT_EQ(f.SIZE(), kSize) << "never -1";
  EXPECT_EQ(f.GOBOTTOM(), kSize);
  EXPECT_EQ(f.SEEK64(kAt), kAt);
  EXPECT_EQ(f.READSTR(9), "MEROVISTA");
  EXPECT_EQ(f.TELL(), kAt + 9);
  EXPECT_EQ(f.SEEK64(-9, 1), kAt);
  EXPECT_EQ(f.READSTR(3), "MER");

  // Opened while f still holds the file, which the default mode of both allows.
  QORFILEBIN plain(p);
  ASSERT_GE(plain.OPEN(), 0);
  EXPECT_EQ(plain.SIZE(), kSize);
  // Four bytes into the marker, past "MERO", so the read starts at the V.
  EXPECT_EQ(plain.GOTO(kAt + 4), kAt + 4);
  EXPECT_EQ(plain.READSTR(5), "VISTA");

  QORMAPPEDFILE mapped(p);
  mapped.OPEN();
  ASSERT_TRUE(mapped.ISOPEN());
  EXPECT_EQ(mapped.SIZE(), kSize);
  EXPECT_EQ(mapped.POSITION(kAt), kAt);
  EXPECT_EQ(mapped.READSTR(9), "MEROVISTA");
}

}  // namespace
}  // namespace mv
