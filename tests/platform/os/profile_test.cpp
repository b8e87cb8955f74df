// The private-profile engine: Windows-written files, exact bytes written, limits, failures reported, and
// other processes changing and writing the same file.
#include "platform/os/profile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/os/files.h"
#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;

// A file as Windows writes it: CRLF, code page 1252 (0xFC = ü, 0xE4 = ä, 0xC4 = Ä), mixed case, comments,
// blanks around names and values, quoted values, a duplicate key and a line before the first section.
const std::string kWindowsFile =
    "orphan=before any section\r\n"
    "[Setup]\r\n"
    "DatenVerzeichnis = C:\\Merovista\\001\\MRVDaten\\ \r\n"
    "SchulName=\"Grundschule M\xFCller\"\r\n"
    "; Kommentar=kein Schl\xFCssel\r\n"
    "Leer=\r\n"
    "datenverzeichnis=second one does not count\r\n"
    "[ Stra\xE4\x65 ]\r\n"
    "\xC4nderung=\t'ja'  \r\n"
    "ohne Gleichheitszeichen\r\n"
    "[Setup]\r\n"
    "Extra=from a second section of the same name\r\n";

TEST(Profile, ReadsWindowsFile) {
  TempFolder dir;
  std::string f = dir.file("Merovista.ini");
  TempFolder::write(f, kWindowsFile);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> want;
  } cases[] = {
      {"SETUP", "datenverzeichnis", "C:\\Merovista\\001\\MRVDaten\\"},
      {"setup", "SCHULNAME", "Grundschule M\xFCller"},
      {"Setup", "Leer", ""},
      {"Setup", "; Kommentar", std::nullopt},
      {"Setup", "orphan", std::nullopt},
      {"STRA\xC4\x45", "\xE4NDERUNG", "ja"},  // CP1252 letters fold too
      {"Stra\xE4\x65", "ohne Gleichheitszeichen", std::nullopt},
      {"Setup", "Extra", std::nullopt},
      {"Fehlt", "x", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(profileReadValue(f, c.section, c.key), c.want) << c.section << "/" << c.key;
  EXPECT_EQ(profileKeyNames(f, "setup", 8192),
            (std::vector<std::string>{"DatenVerzeichnis", "SchulName", "Leer"}));
  EXPECT_EQ(profileSectionNames(f, 2048), (std::vector<std::string>{"Setup", "Stra\xE4\x65"}));
}

TEST(Profile, WritesKeepOtherLinesByteForByte) {
  TempFolder dir;
  std::string f = dir.file("Merovista.ini");
  TempFolder::write(f, kWindowsFile);
  ASSERT_TRUE(profileWriteString(f, "SETUP", "SCHULNAME", "Neu"));
  ASSERT_TRUE(profileWriteString(f, "setup", "Neuer", "1"));
  ASSERT_TRUE(profileWriteString(f, "Anhang", "K", "V"));
  std::string want = kWindowsFile;
  want.replace(want.find("SchulName=\"Grundschule M\xFCller\""), 30, "SchulName=Neu");
  want.replace(want.find("[ Stra"), 0, "Neuer=1\r\n");
  want += "[Anhang]\r\nK=V\r\n";
  EXPECT_EQ(TempFolder::read(f), want);
}

TEST(Profile, NewFileAndLfFile) {
  TempFolder dir;
  std::string f = dir.file("neu.ini");
  EXPECT_FALSE(profileReadValue(f, "S", "k"));
  EXPECT_FALSE(std::filesystem::exists(f)) << "a read creates no file";
  ASSERT_TRUE(profileWriteString(f, "S", "k", "v"));
  ASSERT_TRUE(profileWriteString(f, "S", "leer", ""));
  EXPECT_EQ(TempFolder::read(f), "[S]\r\nk=v\r\nleer=\r\n");

  std::string lf = dir.file("lf.ini");
  TempFolder::write(lf, "\xEF\xBB\xBF[A]\nx=1\ny=2");  // BOM, LF, no final line end
  EXPECT_EQ(profileReadValue(lf, "a", "Y"), "2");
  ASSERT_TRUE(profileWriteString(lf, "A", "x", "3"));
  EXPECT_EQ(TempFolder::read(lf), "[A]\r\nx=3\r\ny=2\r\n");
}

TEST(Profile, StringAndIntegerReads) {
  TempFolder dir;
  std::string f = dir.file("w.ini");
  TempFolder::write(f, "[N]\r\na=12\r\nb=-1\r\nc= 7x\r\nd=abc\r\ne=0x1F\r\nf=4294967295\r\ng=\r\nlong=" +
                           std::string(5000, 'x') + "\r\n");
  struct Case {
    const char* key;
    uint32_t want;
  } ints[] = {{"a", 12}, {"b", 4294967295u}, {"c", 7}, {"d", 0}, {"e", 31}, {"f", 4294967295u}, {"g", 0}, {"missing", 5}};
  for (const Case& c : ints) EXPECT_EQ(profileGetInt(f, "N", c.key, 5), c.want) << c.key;
  EXPECT_EQ(profileGetString(f, "N", "missing", "dflt  ", 4096), "dflt");
  EXPECT_EQ(profileGetString(f, "N", "missing", " ", 4096), "");
  EXPECT_EQ(profileGetString(f, "N", "long", "", 4096).size(), 4095u);
  EXPECT_EQ(profileGetString(f, "N", "long", "", 2048).size(), 2047u);
  // Key list: whole names only, each with its zero byte, plus the final zero byte.
  EXPECT_EQ(profileKeyNames(f, "N", 5).size(), 2u);  // "a\0b\0" + "\0" = 5
  EXPECT_EQ(profileKeyNames(f, "N", 4).size(), 1u);
  EXPECT_EQ(profileKeyNames(f, "N", 1).size(), 0u);
}

TEST(Profile, Deletes) {
  TempFolder dir;
  std::string f = dir.file("d.ini");
  TempFolder::write(f, "[A]\r\nx=1\r\nX=dup\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
  ASSERT_TRUE(profileDeleteKey(f, "a", "X"));
  EXPECT_EQ(TempFolder::read(f), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
  ASSERT_TRUE(profileDeleteSection(f, "A"));
  EXPECT_EQ(TempFolder::read(f), "[B]\r\nz=3\r\n");
  std::string missing = dir.file("missing.ini");
  EXPECT_TRUE(profileDeleteKey(missing, "B", "z"));
  EXPECT_TRUE(profileDeleteSection(missing, "B"));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(Profile, FailedWritesAreReportedAndChangeNothing) {
  TempFolder dir;
  std::string f = dir.file("r.ini");
  TempFolder::write(f, "[S]\r\nk=alt\r\n");

  EXPECT_FALSE(profileWriteString(dir.file("fehlt/x.ini"), "S", "k", "v"));

  ::chmod(f.c_str(), 0444);
  Status ro = profileWriteString(f, "S", "k", "neu");
  EXPECT_FALSE(ro);
  EXPECT_FALSE(ro.message().empty());
  EXPECT_FALSE(profileDeleteSection(f, "S"));
  ::chmod(f.c_str(), 0644);

  failNextWritesForTesting(ENOSPC);
  Status full = profileWriteString(f, "S", "k", "neu");
  EXPECT_FALSE(full);
  EXPECT_EQ(full.osCode(), ENOSPC);
  EXPECT_EQ(TempFolder::read(f), "[S]\r\nk=alt\r\n");
  for (auto& e : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().extension(), e.path().filename() == "r.ini" ? ".ini" : ".lock") << "temporary file left";
  }

  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  } bad[] = {{"S", "k", "zwei\r\nZeilen"}, {"S", "k=x", "v"}, {"S]", "k", "v"}, {"S", "[k", "v"},
             {"S", ";k", "v"},             {"S", " ", "v"},   {"S\n", "k", "v"}};
  for (const Bad& b : bad) EXPECT_FALSE(profileWriteString(f, b.section, b.key, b.value)) << b.key << b.value;
  EXPECT_EQ(TempFolder::read(f), "[S]\r\nk=alt\r\n");
}

TEST(Profile, ChangeByAnotherProcessIsSeenAtNextRead) {
  TempFolder dir;
  std::string f = dir.file("shared.ini");
  ASSERT_TRUE(profileWriteString(f, "S", "k", "eins"));
  EXPECT_EQ(profileReadValue(f, "S", "k"), "eins");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) _exit(profileWriteString(f, "s", "K", "zwei") ? 0 : 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(profileReadValue(f, "S", "k"), "zwei");
}

TEST(Profile, TwoProcessesWritingDifferentKeysLoseNothing) {
  TempFolder dir;
  std::string f = dir.file("shared.ini");
  ASSERT_TRUE(profileWriteString(f, "Start", "x", "1"));
  constexpr int kWrites = 120;
  auto writer = [&](const std::string& prefix) {
    for (int i = 0; i < kWrites; ++i) {
      if (!profileWriteString(f, "Daten", prefix + std::to_string(i), std::to_string(i))) return 1;
      if (!profileWriteString(f, "Daten", prefix + "Zaehler", std::to_string(i))) return 1;
    }
    return 0;
  };
  pid_t a = ::fork();
  if (a == 0) _exit(writer("A"));
  pid_t b = ::fork();
  if (b == 0) _exit(writer("B"));
  // Meanwhile the file must always parse: the first section is always there.
  int seen = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(profileReadValue(f, "Start", "x"), "1") << "half-written file seen";
    seen += profileReadValue(f, "Daten", "AZaehler").has_value();
  }
  for (pid_t p : {a, b}) {
    int status = 0;
    ::waitpid(p, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<std::string> keys = profileKeyNames(f, "Daten", 1 << 20);
  EXPECT_EQ(keys.size(), 2u * kWrites + 2);
  for (const char* p : {"A", "B"}) {
    for (int i = 0; i < kWrites; ++i) {
      EXPECT_EQ(profileReadValue(f, "Daten", p + std::to_string(i)), std::to_string(i));
    }
    EXPECT_EQ(profileReadValue(f, "Daten", std::string(p) + "Zaehler"), std::to_string(kWrites - 1));
  }
  (void)seen;
}

}  // namespace
}  // namespace mv::platform
