// The configuration stores: read-back of missing entries, numbers, typed values, binary blocks, name lists
// and WIN.INI.
#include "utility/qorinifile.h"

#include <gtest/gtest.h>

#include "platform/os/folders.h"
#include "platform/runtime/date.h"
#include "tests/support/temp_folder.h"
#include "utility/qorwininifile.h"

namespace mv {
namespace {

using platform::Usual;
using mv::testing::TempFolder;

// GoogleTest builds a new fixture object for each test, so every test works on its own dir_ and no
// entry leaks into the next one. The store under test writes to path(), while bytes() reads the
// same file past the store. That lets a test compare what a call returned with what it really left
// on disk.
class QorIniTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.file("Merovista.ini"); }
  std::string bytes() const { return TempFolder::read(path()); }
  TempFolder dir_;
};

TEST_F(QorIniTest, MissingEntriesAreCreatedWithTheirDefault) {
  // The ini file does not exist yet. The reads below create it, one entry at a time.
  QORINIFILE ini(path());
  EXPECT_EQ(ini.GETSTRING("Fenster", "Titel"), "");
  EXPECT_EQ(ini.GETINT("Fenster", "Links", 5), 5);
  EXPECT_EQ(ini.GETINT("Fenster", "Oben"), 0);
  // Trailing blanks of a default are dropped both from the result and from the text that is
  // stored.
  EXPECT_EQ(ini.GETSTRING("Fenster", "Text", "Vorgabe  "), "Vorgabe");
  EXPECT_EQ(ini.GETVALUE("Fenster", "Datum", platform::Date::fromYmd(2024, 2, 29)).asDate(),
            platform::Date::fromYmd(2024, 2, 29));
  // Entries stand in the order in which they were first read, under a single section header. A
  // default that was not given is written as well, as an empty text or as 0, and the date goes in
  // as yyyymmdd.
  EXPECT_EQ(bytes(), "[Fenster]\r\nTitel=\r\nLinks=5\r\nOben=0\r\nText=Vorgabe\r\nDatum=20240229\r\n");
}

TEST_F(QorIniTest, ExistingEntriesAreReadAndNotRewritten) {
  // The text is longer than the 2047 characters GETSTRING gives back, so the read further down
  // shows the cut.
  std::string lang(3000, 'y');
  const std::string original = "[S]\r\nBlanks = Wert   \r\nMinus=-1\r\nLang=" + lang + "\r\nLogik=.t.\r\nWort=true\r\n";
  TempFolder::write(path(), original);
  QORINIFILE ini(path());
  // Section and entry names match without regard to case, and the blanks around the value are not
  // part of it.
  EXPECT_EQ(ini.GETSTRING("s", "BLANKS"), "Wert");
  EXPECT_EQ(ini.GETINT("S", "Minus"), -1);
  EXPECT_EQ(ini.GETSTRING("S", "Lang").size(), 2047u);
  // Of these texts only .t. counts as true. The word "true" is read as false, not as an error.
  struct LogicCase {
    const char* entry;
    bool want;
  } logic[] = {{"Logik", true}, {"Wort", false}, {"Blanks", false}};
  for (const LogicCase& c : logic) {
    EXPECT_EQ(ini.GETVALUE("S", c.entry, {}, ConfigKind::Logic).asLogic(), c.want) << c.entry;
  }
  EXPECT_TRUE(ini.GETVALUE("S", "Minus", {}, ConfigKind::Other).isNil());
  // The default 7 is not returned, since the entry exists. It only tells GETVALUE to read the text
  // as an integer.
  EXPECT_EQ(ini.GETVALUE("S", "Minus", 7).asInteger(), -1);
  EXPECT_EQ(ini.GETSECTION("S").size(), 5u);
  EXPECT_EQ(bytes(), original) << "reads of existing entries leave the file as it was";
}

TEST_F(QorIniTest, TypedValuesAndBinaryBlocks) {
  QORINIFILE ini(path());
  struct Case {
    Usual value;
    const char* text;
  } cases[] = {{platform::Date::fromYmd(2023, 8, 1), "20230801"}, {true, ".T."}, {false, ".F."},
               {42, "42"}, {-7, "-7"}, {2.5, "2.5"}, {"Text", "Text"}};
  // Each pass overwrites the same entry. The value itself is passed as the default to give
  // GETVALUE the type to parse. A wrongly returned default would look right there, so the
  // GETSTRING check before it is the one that proves the stored text.
  for (const Case& c : cases) {
    ASSERT_TRUE(ini.WRITEVALUE("V", "k", c.value));
    EXPECT_EQ(ini.GETSTRING("V", "k"), c.text);
    EXPECT_TRUE(exactEquals(ini.GETVALUE("V", "k", c.value), c.value)) << c.text;
  }
  const uint8_t block[] = {1, 171, 255};
  ASSERT_TRUE(ini.WRITEBINARY("B", "k", block));
  // Each byte becomes two upper-case hex digits: 1 is 01, 171 is AB and 255 is FF.
  EXPECT_EQ(ini.GETSTRING("B", "k"), "01ABFF");
  // The nines make it visible that GETBINARY also clears the part of the buffer the value does not
  // fill.
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(ini.GETBINARY("B", "k", out), "01ABFF");
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 171, 255, 0}));
  // With an odd number of digits the last one stands alone: ab1 gives 0xAB and then 0x01.
  ASSERT_TRUE(ini.WRITESTRING("B", "odd", "ab1"));
  EXPECT_EQ(ini.GETBINARY("B", "odd", out), "ab1");
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xAB, 1, 0, 0}));
}

TEST_F(QorIniTest, NamesDeletesAndFileName) {
  TempFolder::write(path(), "[Eins]\r\na=1\r\nb=2\r\n[Zwei]\r\nc=3\r\n");
  QORINIFILE ini(path());
  EXPECT_EQ(ini.GETSECTIONS(), (std::vector<std::string>{"Eins", "Zwei"}));
  EXPECT_EQ(ini.GETENTRIES("eins"), (std::vector<std::string>{"a", "b"}));
  auto section = ini.GETSECTION("Eins");
  ASSERT_EQ(section.size(), 2u);
  EXPECT_EQ(section[1], (std::pair<std::string, std::string>{"b", "2"}));
  ASSERT_TRUE(ini.DELETEENTRY("Eins", "a"));
  ASSERT_TRUE(ini.DELETESECTION("Zwei"));
  EXPECT_EQ(bytes(), "[Eins]\r\nb=2\r\n");
  EXPECT_EQ(ini.FILENAME(), "Merovista.ini");
  EXPECT_EQ(ini.FULLPATH(), path());
  // The lengths are given because the lists contain null characters. An empty string ends the
  // list, so the x behind it is not read. The second list lacks its closing null and still yields
  // its last name.
  EXPECT_EQ(PSZLISTTOARRAY(std::string_view("ab\0c\0\0x", 8)), (std::vector<std::string>{"ab", "c"}));
  EXPECT_EQ(PSZLISTTOARRAY(std::string_view("ab\0c", 4)), (std::vector<std::string>{"ab", "c"}));
}

TEST_F(QorIniTest, StoreWithoutFile) {
  // Without a file, reads fall back to the default and writes report failure.
  QORINIFILE none;
  EXPECT_EQ(none.GETSTRING("S", "k", "d"), "d");
  EXPECT_EQ(none.GETINT("S", "k", 3), 3);
  EXPECT_FALSE(none.WRITESTRING("S", "k", "v"));
  EXPECT_TRUE(none.GETSECTIONS().empty());
}

TEST_F(QorIniTest, WinIniReadsWithoutWritingBack) {
  // This setting outlives the fixture, so it is taken back at the end of the test. Otherwise later
  // code would look in this test's folder.
  platform::setWindowsFolder(dir_.path());
  TempFolder::write(dir_.file("win.ini"), "[Windows]\r\nZahl=-1\r\n");
  QORWININIFILE win;
  // This store reads the number as unsigned, so -1 becomes 2^32 - 1. QORINIFILE reads the same
  // entry as -1 below.
  EXPECT_EQ(win.GETINT("windows", "zahl"), 4294967295LL);
  EXPECT_EQ(win.GETSTRING("Windows", "fehlt", "x"), "x");
  EXPECT_EQ(win.GETINT("Windows", "fehlt2", 4), 4);
  EXPECT_EQ(TempFolder::read(dir_.file("win.ini")), "[Windows]\r\nZahl=-1\r\n");
  // The check needs a file system that tells upper from lower case, since elsewhere both names
  // mean the same file.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("WIN.INI")));
  QORINIFILE ini(dir_.file("win.ini"));
  EXPECT_EQ(ini.GETINT("Windows", "Zahl"), -1);
  platform::setWindowsFolder({});
}

}  // namespace
}  // namespace mv
