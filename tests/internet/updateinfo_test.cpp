// The description files of an update: the version file's header, version lines and notes, the file
// list's fields, the check of downloaded files, and the version fit.
#include "internet/updateinfo.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::TempFolder;
using mv::testing::writeFile;

// Collects what UPDATEINFO reports through ADDPROTOKOLL. The tests compare the whole vector, so a
// surplus message fails them just as a missing one does.
struct Protocol : ProtocolOwner {
  std::vector<std::string> lines;
  void ADDPROTOKOLL(const std::string& line) override { lines.push_back(line); }
};

TEST(UpdateInfo, VersionFile) {
  struct Case {
    const char* text;
    bool ok;
    const char* version;
    const char* minimum;
    const char* notes;
    const char* protocol;
  };
  // Blanks round the header and its case do not matter, but it must be the first line: a blank
  // line before it makes the read fail. A value is what follows the equals sign, untrimmed, so
  // "ThisVersion = 9.2.006" gives " 9.2.006". A key that merely begins with the name still counts,
  // and a line without an equals sign is taken whole, as MINREQUIRED shows. Lines of other content
  // become notes ending in \r\n.
  const Case cases[] = {
      {"  [versioninfo]  \r\nThisVersion=9.2.007\r\nMinRequired=9.0.000\r\nNeu:\r\n\r\n- Druck\r\n", true, "9.2.007",
       "9.0.000", "Neu:\r\n\r\n- Druck\r\n", ""},
      {"[VERSIONINFO]\r\nThisVersion = 9.2.006\r\n", true, " 9.2.006", "", "", ""},
      {"[VERSIONINFO]\r\nthisversionX=9.3\r\nMINREQUIRED\r\n", true, "9.3", "MINREQUIRED", "", ""},
      {"[VERSIONINFO]\nnur Text\n", true, "", "", "nur Text\r\n", ""},
      {"\r\n[VERSIONINFO]\r\nThisVersion=9.2.007\r\n", false, "", "", "", "Keine Versionsinformationen gefunden."},
      {"<html><body>404</body></html>", false, "", "", "", "Keine Versionsinformationen gefunden."},
      {"", false, "", "", "", "Keine Versionsinformationen gefunden."},
      // Code page 1252 on disk: "Größe" arrives as UTF-8.
      {"[VERSIONINFO]\r\nGr\xf6\xdf" "e\r\n", true, "", "", "Größe\r\n", ""},
  };
  TempFolder t;
  for (const Case& c : cases) {
    writeFile(t.path() / "version.inf", c.text);
    Protocol p;
    UPDATEINFO info(&p);
    // The old value must be gone after the read, also after a failed one: the rows expecting an
    // empty version would otherwise still find "alt".
    info.AKTVERSION = "alt";
    EXPECT_EQ(info.READUPDATEINFO(t.file("version.inf")), c.ok) << c.text;
    EXPECT_EQ(info.AKTVERSION, c.version) << c.text;
    EXPECT_EQ(info.NEEDVERSION, c.minimum) << c.text;
    EXPECT_EQ(info.VERSIONREADME, c.notes) << c.text;
    EXPECT_EQ(p.lines, *c.protocol ? std::vector<std::string>{c.protocol} : std::vector<std::string>{}) << c.text;
  }
  Protocol p;
  UPDATEINFO info(&p);
  // A missing file is told apart from one without the header: the message names the full path
  // instead of saying that no version information was found.
  EXPECT_FALSE(info.READUPDATEINFO(t.file("fehlt.inf")));
  EXPECT_EQ(p.lines, std::vector<std::string>{"Datei " + t.file("fehlt.inf") + " nicht gefunden."});
}

// FILES() grows with every successful read, while FILECOUNT and TOTALFILESIZE start again. After
// two lists the count is 1 although FILES() holds four entries.
TEST(UpdateInfo, FileListsAppendWhileTheCountsDescribeTheLastOne) {
  TempFolder t;
  // Of these six lines three become entries: "x;y;z" has a field too many, "none" has no size and
  // one line is blank. Name and size are trimmed. The size is kept as text, so "abc" stays an
  // entry but adds 0 to the total: 100 + 20 + 0 = 120.
  writeFile(t.path() / "a.inf", "a.dll;100\r\n b.dat ; 20 \r\nx;y;z\r\nnone\r\n\r\nc.txt;abc\r\n");
  writeFile(t.path() / "b.inf", "d.exe;2048\r\n");
  Protocol p;
  UPDATEINFO info(&p);
  ASSERT_TRUE(info.READFILELIST(t.file("a.inf")));
  EXPECT_EQ(info.FILECOUNT, 3u);
  EXPECT_EQ(info.TOTALFILESIZE, 120u);
  ASSERT_TRUE(info.READFILELIST(t.file("b.inf")));
  EXPECT_EQ(info.FILECOUNT, 1u);
  EXPECT_EQ(info.TOTALFILESIZE, 2048u);
  const std::vector<std::pair<std::string, std::string>> all = {
      {"a.dll", "100"}, {"b.dat", "20"}, {"c.txt", "abc"}, {"d.exe", "2048"}};
  EXPECT_EQ(info.FILES(), all);
  EXPECT_FALSE(info.READFILELIST(t.file("fehlt.inf")));
  EXPECT_EQ(info.FILECOUNT, 0u);
  EXPECT_EQ(p.lines, std::vector<std::string>{"Datei " + t.file("fehlt.inf") + " nicht gefunden."});
}

TEST(UpdateInfo, CheckFiles) {
  TempFolder t;
  writeFile(t.path() / "list.inf", "a.dll;4\r\nb.dat;2\r\n");
  struct Case {
    const char* a;
    const char* b;
    bool ok;
    const char* line;
  };
  // The list holds a name and a size, so presence and length are what can be compared: "AAA" has 3
  // bytes where 4 are listed. Each failing row has a single fault, which makes the expected
  // message unambiguous.
  const Case cases[] = {{"AAAA", "BB", true, ""},
                        {nullptr, "BB", false, "Datei a.dll nicht gefunden."},
                        {"AAA", "BB", false, "Datei a.dll hat nicht die korrekte Größe."},
                        {"AAAA", "BBB", false, "Datei b.dat hat nicht die korrekte Größe."}};
  for (const Case& c : cases) {
    // The row with nullptr writes no a.dll, so the one from the row before has to go or the file
    // would be found.
    std::filesystem::remove(t.path() / "a.dll");
    if (c.a) writeFile(t.path() / "a.dll", c.a);
    writeFile(t.path() / "b.dat", c.b);
    Protocol p;
    UPDATEINFO info(&p);
    ASSERT_TRUE(info.READFILELIST(t.file("list.inf")));
    EXPECT_EQ(info.CHECKFILES(t.withSep()), c.ok) << c.line;
    EXPECT_EQ(p.lines, *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }
  // With no list read there is nothing to miss, and the check succeeds.
  UPDATEINFO empty;
  EXPECT_TRUE(empty.CHECKFILES(t.withSep()));
}

TEST(UpdateInfo, VersionFit) {
  struct Case {
    const char* update;
    const char* minimum;
    bool fits;
  };
  // Against the installed 9.2.006 an update must keep the first part 9, be higher, and ask for a
  // minimum no higher than the installed version. So 10.0.0 fails although it is newer, and
  // 9.3.000 with minimum 9.2.010 fails because 10 is above 6. Surrounding blanks are ignored, and
  // a blank minimum asks for nothing.
  const Case cases[] = {
      {"9.2.007", "", true},         {"9.3.000", "", true},          {"9.2.006", "", false},
      {"10.0.0", "", false},         {"8.9.9", "", false},           {"9.3.000", "9.2.010", false},
      {"9.3.000", "9.2.006", true},  {" 9.2.007", " 9.2.006 ", true}, {"9.2.006", "   ", false},
      {"9.3", "", true},             {"9.2", "", false},             {"9.x.7", "", false},
      {"", "", false},               {"9.2.007", "10", false},       {"9.2.007", "9", true},
  };
  for (const Case& c : cases) {
    UPDATEINFO info;
    info.AKTVERSION = c.update;
    info.NEEDVERSION = c.minimum;
    EXPECT_EQ(info.CHECKVERSION("9.2.006"), c.fits) << c.update << " / " << c.minimum;
  }
  // Installed with fewer parts: the missing part counts 0.
  UPDATEINFO info;
  info.AKTVERSION = "9.2.001";
  EXPECT_TRUE(info.CHECKVERSION("9.2"));
}

}  // namespace
}  // namespace mv
