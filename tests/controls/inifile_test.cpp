// INIFILE: name completion, reads of missing files and keys, logic words, paths, numbers, scrambled values,
// sections and deletes, limits, the bytes on disk, and writes that fail.
#include "controls/inifile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/os/paths.h"
#include "platform/runtime/codepage.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::TempFolder;
namespace fs = std::filesystem;

// Builds the full name expected for a bare file name: the current folder, a separator, then the
// name as given.
std::string cwdWith(const std::string& name) {
  return platform::withTrailingSeparator(fs::current_path().string()) + name;
}

TEST(IniFileName, Completion) {
  struct Case {
    // A name with neither drive nor folder is placed in the current folder, and ".INI" is added
    // when there is no dot. The dot may be anywhere: the one in the folder Prog.2 is enough to
    // leave Setup without an ending. "D:X" has a drive but no folder, so its path stays empty and
    // the current folder is not inserted.
    std::string in, want, drive, path;
  } cases[] = {
      {"Setup", cwdWith("Setup.INI"), "", platform::splitPath(cwdWith("x")).folder},
      {"Setup.ini", cwdWith("Setup.ini"), "", platform::splitPath(cwdWith("x")).folder},
      {"D:\\Daten\\X", "D:\\Daten\\X.INI", "D:", "\\Daten\\"},
      {"C:\\Prog.2\\Setup", "C:\\Prog.2\\Setup", "C:", "\\Prog.2\\"},
      {"\\Daten\\X", "\\Daten\\X.INI", "", "\\Daten\\"},
      {"D:X", "D:X.INI", "D:", ""},
  };
  for (const Case& c : cases) {
    INIFILE ini(c.in);
    EXPECT_EQ(ini.FULLPATH(), c.want) << c.in;
    EXPECT_EQ(ini.DRIVE(), c.drive) << c.in;
    EXPECT_EQ(ini.PATH(), c.path) << c.in;
  }
}

// Each test gets a new fixture and with it a folder of its own, so no test sees another's files.
// file() only builds a path and creates nothing.
class IniFileTest : public ::testing::Test {
 protected:
  std::string file(const char* name = "Merovista.ini") const { return dir_.file(name); }
  // The raw content of the file, for checks of line ends and code page that a read through INIFILE
  // would hide.
  std::string bytes(const char* name = "Merovista.ini") const { return TempFolder::read(file(name)); }
  TempFolder dir_;
};

TEST_F(IniFileTest, MissingFileSectionOrKey) {
  INIFILE ini(file());
  EXPECT_EQ(ini.GETSTRING("Setup", "x"), "");
  EXPECT_EQ(ini.GETINT("Setup", "x"), 0);
  EXPECT_FALSE(ini.GETLOGIC("Setup", "x"));
  // Even a missing path gets its closing separator, so the result is a single backslash and not an
  // empty string.
  EXPECT_EQ(ini.GETPATH("Setup", "x"), "\\");
  EXPECT_TRUE(ini.GETSECTION("Setup").empty());
  EXPECT_EQ(ini.GETSTRINGCRYPT("Setup", "x"), "");
  EXPECT_FALSE(fs::exists(file())) << "reads create no file";
  // The first write creates the file and the section, so the next two reads test a missing key in
  // a present section and a missing section in a present file.
  ASSERT_TRUE(ini.WRITESTRING("Setup", "Da", "1"));
  EXPECT_EQ(ini.GETSTRING("Setup", "fehlt"), "");
  EXPECT_EQ(ini.GETSTRING("Andere", "Da"), "");
  EXPECT_EQ(bytes(), "[Setup]\r\nDa=1\r\n");
}

TEST_F(IniFileTest, LogicWords) {
  INIFILE ini(file());
  struct Case {
    const char* text;
    // The whole value must be one of the accepted words, in any case. "ja/yes" and "_ja_" contain
    // such a word and are still false. Of the digits only "1" is true, unlike USUAL2LOGIC, which
    // takes any number except 0 as true.
    bool want;
  } cases[] = {{"Ja", true},    {"YES", true},   {"j", true},     {"1", true},      {"True", true},
               {"EIN", true},   {"on", true},    {"Y", true},     {"nein", false},  {"0", false},
               {"2", false},    {"x", false},    {"", false},     {"false", false}, {"ja/yes", false},
               {"_ja_", false}, {"aus", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ini.WRITESTRING("L", "k", c.text));
    EXPECT_EQ(ini.GETLOGIC("L", "k"), c.want) << c.text;
  }
  for (bool v : {true, false}) {
    ASSERT_TRUE(ini.WRITELOGIC("L", "w", v));
    EXPECT_EQ(ini.GETSTRING("L", "w"), v ? "TRUE" : "FALSE");
    EXPECT_EQ(ini.GETLOGIC("L", "w"), v);
  }
  EXPECT_TRUE(USUAL2LOGIC(platform::Usual(true)));
  EXPECT_TRUE(USUAL2LOGIC(platform::Usual(-3)));
  EXPECT_FALSE(USUAL2LOGIC(platform::Usual(0.0)));
  EXPECT_FALSE(USUAL2LOGIC(platform::Usual()));
}

TEST_F(IniFileTest, PathsNumbersAndCase) {
  INIFILE ini(file());
  struct PathCase {
    const char* stored;
    // The stored text stays as it was written; GETPATH turns it to upper case and closes it with a
    // separator if there is none. The kind of separator follows the path: "/srv/schule" ends in a
    // slash, the others in a backslash.
    const char* want;
  } paths[] = {{"c:\\daten", "C:\\DATEN\\"}, {"C:\\DATEN\\", "C:\\DATEN\\"}, {"\\\\srv\\Schule", "\\\\SRV\\SCHULE\\"},
               {"/srv/schule", "/SRV/SCHULE/"}, {"d:\\grüße", "D:\\GRÜßE\\"}};
  for (const PathCase& c : paths) {
    ASSERT_TRUE(ini.WRITESTRING("P", "k", c.stored));
    EXPECT_EQ(ini.GETPATH("P", "k"), c.want) << c.stored;  // ß has no upper case in code page 1252
  }
  struct IntCase {
    const char* stored;
    // The value is read as an unsigned 32-bit number: 3000000000 is kept, and -1 comes back as
    // 4294967295, which is 2^32 - 1. That is why the result type is wider. Reading stops at the
    // first character that is no digit, so "7 Tage" is 7 and "abc" is 0.
    int64_t want;
  } ints[] = {{"12", 12}, {" 42 ", 42}, {"3000000000", 3000000000LL}, {"-1", 4294967295LL}, {"abc", 0}, {"7 Tage", 7}};
  for (const IntCase& c : ints) {
    ASSERT_TRUE(ini.WRITESTRING("N", "k", c.stored));
    EXPECT_EQ(ini.GETINT("N", "k"), c.want) << c.stored;
  }
  ASSERT_TRUE(ini.WRITEINT("N", "w", -17));
  // Checked as text, because GETINT does not return negative numbers as such.
  EXPECT_EQ(ini.GETSTRING("N", "w"), "-17");
  // A capital follows a blank, a hyphen or an apostrophe, and all other letters become small,
  // umlauts included.
  ASSERT_TRUE(ini.WRITESTRINGPROPER("T", "p", "hans-peter mÜLLER o'neil"));
  EXPECT_EQ(ini.GETSTRING("T", "p"), "Hans-Peter Müller O'Neil");
  ASSERT_TRUE(ini.WRITESTRINGUPPER("T", "u", "straße äöü"));
  EXPECT_EQ(ini.GETSTRING("T", "u"), "STRAßE ÄÖÜ");
  // The conversion can also happen on reading: the entry was stored in mixed case, and the next
  // check reads one stored in capitals.
  EXPECT_EQ(ini.GETSTRINGUPPER("T", "p"), "HANS-PETER MÜLLER O'NEIL");
  EXPECT_EQ(ini.GETSTRINGPROPER("T", "u"), "Straße Äöü");
}

TEST_F(IniFileTest, ScrambledValues) {
  INIFILE ini(file());
  ASSERT_TRUE(ini.WRITESTRINGCRYPT("C", "k", "abc"));
  // Each character's code grows by its position, counted from 1: a 97 + 1 = b, b 98 + 2 = d, c 99
  // + 3 = f. A sum above 255 is reduced by 255.
  EXPECT_EQ(bytes(), "[C]\r\nk=bdf\r\n");
  EXPECT_EQ(ini.GETSTRINGCRYPT("C", "k"), "abc");

  // Code 250 at position 10 is stored as code 5 (250 + 10 - 255).
  std::string wrap = "123456789\xC3\xBA";  // "123456789ú", ú = 0xFA = 250
  ASSERT_TRUE(ini.WRITESTRINGCRYPT("C", "w", wrap));
  std::string stored = ini.GETSTRING("C", "w");
  // GETSTRING returns UTF-8, in which a character may take several bytes. Only after conversion to
  // code page 1252 is index 9 the same as position 10.
  EXPECT_EQ(platform::utf8ToCp1252(stored)[9], '\x05');
  EXPECT_EQ(ini.GETSTRINGCRYPT("C", "w"), wrap);

  // 255 characters, each letter chosen so that its scrambled code is no line end.
  std::string longest;
  // The letter a (97) would become LF at position 168 (97 + 168 - 255 = 10) and CR at 171; there
  // the loop moves on to b. All other positions keep a.
  for (int i = 1; i <= 255; ++i) {
    char c = 'a';
    while ((c + i - 255 == '\n') || (c + i - 255 == '\r')) ++c;
    longest.push_back(c);
  }
  // The longest value must stay last: all of these go to the same key, and the check after the
  // refused writes expects to find it there. "ÿÿÿÿ" wraps at each place, 255 + 1 - 255 = 1 and so
  // on up to 4.
  const std::string roundTrips[] = {"Müller-Lüdenscheid ß", "ÄÖÜäöüß€", "Passwort!", "ÿÿÿÿ", "", longest};
  for (const std::string& v : roundTrips) {
    ASSERT_TRUE(ini.WRITESTRINGCRYPT("C", "r", v)) << v;
    EXPECT_EQ(ini.GETSTRINGCRYPT("C", "r"), v);
  }
  // Bytes on disk are code page 1252, scrambled: "ä" (0xE4) at position 1 becomes 0xE5.
  ASSERT_TRUE(ini.WRITESTRINGCRYPT("C", "u", "ä"));
  EXPECT_NE(bytes().find("u=\xE5\r\n"), std::string::npos);

  // Refused are values whose scrambled form would not come back from the file. A line end would
  // break the line, as 252 + 13 - 255 = 10 does, and a blank at the start (31 + 1 = 32) would be
  // trimmed away on reading.
  struct Refused {
    std::string value;
    const char* why;
  } refused[] = {
      {std::string(256, 'a'), "longer than 255"},
      {"123456789012\xC3\xBC", "ü (252) at position 13 scrambles to LF"},
      {"\x1F", "scrambles to a blank at the start"},
  };
  for (const Refused& r : refused) EXPECT_FALSE(ini.WRITESTRINGCRYPT("C", "r", r.value)) << r.why;
  EXPECT_EQ(ini.GETSTRINGCRYPT("C", "r"), longest) << "a refused write leaves the old value";
  // '!' (33) + 1 = '"' (34); '\x1F' (31) + 3 = '"': the scrambled text would be read without its quotes.
  EXPECT_FALSE(ini.WRITESTRINGCRYPT("C", "q", "!a\x1F"));
}

TEST_F(IniFileTest, SectionsDeletesAndLimits) {
  INIFILE ini(file());
  for (const char* k : {"A", "B", "C"}) ASSERT_TRUE(ini.WRITESTRING("S", k, k));
  // Section names are found without regard to case, and the keys come back in the order in which
  // they stand in the file.
  EXPECT_EQ(ini.GETSECTION("s"), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_TRUE(ini.DELETEENTRY("S", "b"));
  EXPECT_EQ(ini.GETSTRING("S", "B"), "");
  EXPECT_EQ(ini.GETSECTION("S"), (std::vector<std::string>{"A", "C"}));
  ASSERT_TRUE(ini.DELETESECTION("S"));
  EXPECT_TRUE(ini.GETSECTION("S").empty());

  ASSERT_TRUE(ini.WRITESTRING("L", "lang", std::string(5000, 'x')));
  // The long value is written without complaint, but a read returns at most 4095 characters of it.
  EXPECT_EQ(ini.GETSTRING("L", "lang").size(), 4095u);
  // 1100 names of 7 characters: 8 bytes each in the list, and one final zero byte: 1023 fit into 8192.
  std::string text = "[Viele]\r\n";
  for (int i = 0; i < 1100; ++i) text += "Key" + std::to_string(1000 + i) + "=1\r\n";
  TempFolder::write(file("viele.ini"), text);
  std::vector<std::string> names = INIFILE(file("viele.ini")).GETSECTION("Viele");
  // 1023 names take 1023 * 8 = 8184 bytes, 8185 with the final zero. One more would need 8193.
  // Names start at Key1000, so the last to fit is 1000 + 1022. The list ends with a whole name,
  // not a cut one.
  ASSERT_EQ(names.size(), 1023u);
  EXPECT_EQ(names.back(), "Key2022");
  // The length 8 is given because the text holds zero bytes and would otherwise end after "A". Two
  // zeros in a row end the list, so D is not read.
  EXPECT_EQ(PSZ2ARRAY(std::string_view("A\0BC\0\0D\0", 8)), (std::vector<std::string>{"A", "BC"}));
}

TEST_F(IniFileTest, WindowsBytesBothWays) {
  // As written on Windows: CP1252, CRLF, other case than ours, blanks around the equals sign.
  TempFolder::write(file("TESSARON.INI"), "[SETUP]\r\nLehrer = M\xFC\x6Cler\r\nOem=Gr\x94\xE1\x65\r\n");
  INIFILE ini(file("Tessaron.ini"));
  EXPECT_EQ(ini.GETSTRING("setup", "LEHRER"), "Müller");
  // The OEM functions use code page 850, where 0x94 is ö and 0xE1 is ß. The same file can thus
  // hold entries in two code pages, and each must be read with the function that fits how it was
  // written.
  EXPECT_EQ(ini.GETSTRINGOEM("Setup", "oem"), "Größe");
  ASSERT_TRUE(ini.WRITESTRING("Setup", "lehrer", "Jörg"));
  ASSERT_TRUE(ini.WRITESTRINGOEM("Setup", "Neu", "Äß"));
  // A changed entry keeps its key as spelled in the file and loses the blanks around the equals
  // sign. The line for Oem stays as it was, byte for byte, and the new key goes to the end of the
  // section.
  EXPECT_EQ(TempFolder::read(file("TESSARON.INI")),
            "[SETUP]\r\nLehrer=J\xF6rg\r\nOem=Gr\x94\xE1\x65\r\nNeu=\x8E\xE1\r\n");
  EXPECT_FALSE(fs::exists(file("Tessaron.ini"))) << "no second spelling of the file";
}

TEST_F(IniFileTest, FailedWritesAreReported) {
  INIFILE missingFolder(dir_.file("fehlt/Merovista.ini"));
  EXPECT_FALSE(missingFolder.WRITESTRING("S", "k", "v"));
  EXPECT_FALSE(missingFolder.WRITEINT("S", "k", 1));

  INIFILE ini(file());
  ASSERT_TRUE(ini.WRITESTRING("S", "k", "alt"));
  EXPECT_FALSE(ini.WRITESTRING("S", "k", "\xC5\x82"));  // ł has no place in code page 1252
  EXPECT_FALSE(ini.WRITESTRINGOEM("S", "k", "€"));      // € has none in code page 850
  ::chmod(file().c_str(), 0444);
  // The file is read-only at this point, so both the write and the delete must report failure
  // instead of passing for done.
  platform::Status s = ini.WRITESTRING("S", "k", "neu");
  EXPECT_FALSE(s);
  EXPECT_FALSE(ini.DELETEENTRY("S", "k"));
  ::chmod(file().c_str(), 0644);
  // The old value has to outlast all four refusals on this key: the two characters without a code,
  // the write and the delete.
  EXPECT_EQ(ini.GETSTRING("S", "k"), "alt");
}

TEST_F(IniFileTest, ValuesReadBackTrimmed) {
  // Blanks around a value are dropped (the value reads back trimmed); enclosing quotes survive a write
  // and a read, the file holding such a value in double quotes; all others are stored bare.
  INIFILE ini(file("Merovista.ini"));
  struct Case {
    const char* key;
    const char* value;
    // "line" is what the file must hold, in code page 1252, and "read" what GETSTRING must return.
    // Blanks are trimmed first and the quotes looked at afterwards, as case k shows. Single quotes
    // count as enclosing too. A lone quote encloses nothing and is stored bare.
    const char* line;
    const char* read;
  };
  const Case cases[] = {
      {"a", "A2", "a=A2", "A2"},
      {"b", " B1 ", "b=B1", "B1"},
      {"c", "\tGrundstufe", "c=Grundstufe", "Grundstufe"},
      {"d", "\"zitiert\"", "d=\"\"zitiert\"\"", "\"zitiert\""},
      {"e", "'x'", "e=\"'x'\"", "'x'"},
      {"f", "Mündlich gut ", "f=M\xFCndlich gut", "Mündlich gut"},
      {"g", "", "g=", ""},
      {"h", "\"", "h=\"", "\""},
      {"i", "in der Mitte bleibt", "i=in der Mitte bleibt", "in der Mitte bleibt"},
      {"j", "   ", "j=", ""},
      {"k", " \"x\" ", "k=\"\"x\"\"", "\"x\""},
  };
  for (const Case& c : cases) ASSERT_TRUE(ini.WRITESTRING("Sprachniveau", c.key, c.value)) << c.key;
  std::string expected = "[Sprachniveau]\r\n";
  // New keys are appended, so the expected file follows the order of the table. The comparison
  // takes in the whole file, so a stray line or a wrong line end fails as well.
  for (const Case& c : cases) expected += std::string(c.line) + "\r\n";
  EXPECT_EQ(TempFolder::read(file("Merovista.ini")), expected);
  for (const Case& c : cases) EXPECT_EQ(ini.GETSTRING("Sprachniveau", c.key), c.read) << c.key;
}

}  // namespace
}  // namespace mv
