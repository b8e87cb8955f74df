// Self-extracting archives: the settings header behind the stub, the refusals, the round trip from a
// plain archive to a self-extractor and back, the stub search, and failures that keep every file as
// it was. The stub is the program's own shell stub, which extracts itself with unzip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/os/folders.h"
#include "platform/os/trash.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/zip/qorzipfile.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::RecordingZipOwner;
using mv::testing::shellQuote;
using mv::testing::TempFolder;
using mv::testing::writeFile;

// Tests hand this path to SFXFULLPATH or copy the file into the search folder. Without either, the
// conversion finds no stub, which some tests rely on.
const std::string kStub = MEROVISTA_SOURCE_DIR "/utility/zip/sfx/ZIPSFX.BIN";

using mv::testing::le32;

using mv::testing::namesIn;

// Uses separate folders for the work files, the stub search and the trash, so that no result
// depends on what is installed on the machine and nothing lands in the user's own trash.
class ZipSfx : public ::testing::Test {
 protected:
  void SetUp() override {
    // No stub where the search looks unless a test puts one there.
    platform::setWindowsFolder(windows.path());
    platform::setTrashFolder(trash.path());
    source = dir.path() / "quelle";
    writeFile(source / "Schueler.dbf", std::string(5000, 'S'));
    writeFile(source / "Klassen.dbf", "Klasse 4a");
    z.UNATTENDED(true);
    z.ROOTDIR(source.string());
  }
  void TearDown() override {
    // Both settings lie outside the fixture and would outlive it. Clearing them keeps later tests
    // from using folders that are removed with this one.
    platform::setWindowsFolder({});
    platform::setTrashFolder({});
  }

  // A plain archive of the two files at name.
  void makeArchive(const std::string& name) {
    // Leaves z pointing at the new archive, with Klassen.dbf as entry 0. A failed ASSERT returns
    // from this helper only; the calling test goes on.
    z.FILENAME(dir.file(name));
    (void)z.FILESARG().ADD(platform::Usual("*.dbf"));
    ASSERT_TRUE(z.ADD());
    ASSERT_EQ(z.FILESCOUNT(), 2u);
  }

  TempFolder dir, windows, trash;
  fs::path source;
  RecordingZipOwner owner;
  QORZIPFILE z{"", &owner};
};

// The 256 bytes hold "MPU", the flag byte, one length byte for each of the three texts, and from
// byte 7 the texts back to back. With the default caption of 23 characters the text ends before
// byte 30, and the rest is zero.
TEST(ZipSfxHeader, BytesOfTheSettingsHeader) {
  QORZIPFILE z;
  std::array<unsigned char, 256> h = z.sfxHeader();
  EXPECT_EQ(std::string(h.begin(), h.begin() + 3), "MPU");
  EXPECT_EQ(h[3], 0x00) << "CHECKSIZE true leaves 0x20 clear";
  EXPECT_EQ(h[4], 23);
  EXPECT_EQ(h[5], 0);
  EXPECT_EQ(h[6], 0);
  EXPECT_EQ(std::string(h.begin() + 7, h.begin() + 30), "Self-extracting Archive");
  for (size_t i = 30; i < 256; ++i) ASSERT_EQ(h[i], 0) << "byte " << i;

  z.SFXOPTIONS.CAPTION("Sicherung");
  z.SFXOPTIONS.DEFAULTDIR("C:\\XQ");
  z.SFXOPTIONS.COMMANDLINE("setup.exe");
  // The lengths 9, 5 and 9 again add up to 23, so the texts end before byte 30. A reader can split
  // them only by the length bytes, which therefore have to agree with the texts.
  h = z.sfxHeader();
  EXPECT_EQ(h[4], 9);
  EXPECT_EQ(h[5], 5);
  EXPECT_EQ(h[6], 9);
  EXPECT_EQ(std::string(h.begin() + 7, h.begin() + 30), "SicherungC:\\XQsetup.exe") << "no terminator, no separator";
  EXPECT_EQ(h[30], 0);

  struct Case {
    const char* what;
    std::function<void(QORSFXOPTIONS&)> set;
    unsigned char flags;
  };
  // Each option is set alone on a new object, whose flag byte is otherwise zero, so the byte shows
  // exactly the bit of that option.
  const Case cases[] = {
      {"ASKCMDLINE", [](QORSFXOPTIONS& o) { o.ASKCMDLINE(true); }, 0x01},
      {"ASKFILES", [](QORSFXOPTIONS& o) { o.ASKFILES(true); }, 0x02},
      {"HIDEOVERWRITEBOX", [](QORSFXOPTIONS& o) { o.HIDEOVERWRITEBOX(true); }, 0x04},
      {"OVERWRITEMODE 1", [](QORSFXOPTIONS& o) { o.OVERWRITEMODE(1); }, 0x08},
      {"OVERWRITEMODE 2", [](QORSFXOPTIONS& o) { o.OVERWRITEMODE(2); }, 0x10},
      {"OVERWRITEMODE 3", [](QORSFXOPTIONS& o) { o.OVERWRITEMODE(3); }, 0x00},
      {"CHECKSIZE false", [](QORSFXOPTIONS& o) { o.CHECKSIZE(false); }, 0x20},
      {"AUTORUN", [](QORSFXOPTIONS& o) { o.AUTORUN(true); }, 0x40},
  };
  for (const Case& c : cases) {
    QORZIPFILE one;
    c.set(one.SFXOPTIONS);
    EXPECT_EQ(one.sfxHeader()[3], c.flags) << c.what;
  }
}

// A refusal comes back as a negative number and success as a logical true, so the tests read the
// result with asInteger or asLogic. The code in ERRCODE tells apart refusals that share a number.
TEST_F(ZipSfx, RefusalsWriteNothing) {
  // No archive.
  z.FILENAME(dir.file("fehlt.zip"));
  EXPECT_EQ(z.CONVERT2SFX().asInteger(), -9);
  EXPECT_EQ(z.ERRCODE(), 10102);

  makeArchive("a.zip");
  // Recorded once the archive exists. The comparison after the refusals shows that neither a
  // self-extractor nor a temporary file was created.
  const std::set<std::string> before = namesIn(dir.path());
  // No stub anywhere on the search path.
  EXPECT_EQ(z.CONVERT2SFX().asInteger(), -9);
  EXPECT_EQ(z.ERRCODE(), 10802);
  EXPECT_EQ(z.MESSAGE(), "Fehler - ZIPSFX.BIN nicht gefunden !");

  // The three texts: 248 bytes fit the header; 249 are refused (though the message names 245).
  z.SFXFULLPATH(kStub);
  // 200 + 40 + 9 = 249 characters, one too many. Shortening the command line to 8 below gives 248,
  // which is accepted.
  z.SFXOPTIONS.CAPTION(std::string(200, 'C'));
  z.SFXOPTIONS.DEFAULTDIR(std::string(40, 'D'));
  z.SFXOPTIONS.COMMANDLINE(std::string(9, 'K'));
  EXPECT_EQ(z.CONVERT2SFX().asInteger(), -9);
  EXPECT_EQ(z.ERRCODE(), 10801);
  EXPECT_EQ(z.MESSAGE(),
            "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !\r\n"
            "SFXCaption + SFXDefaultDir + SFXCommandLine = 249");
  EXPECT_EQ(namesIn(dir.path()), before);
  z.SFXOPTIONS.COMMANDLINE(std::string(8, 'K'));
  // The texts start at byte 7, so 248 of them occupy bytes 7 to 254 and leave one zero byte at the
  // end of the header.
  const std::array<unsigned char, 256> h = z.sfxHeader();
  EXPECT_EQ(h[254], 'K') << "248 bytes fill the header to byte 254";
  EXPECT_EQ(h[255], 0);
  EXPECT_TRUE(z.CONVERT2SFX().asLogic());

  // CONVERT2ZIP: a lower-case ".exe" is refused (the test is case-sensitive).
  fs::copy_file(z.FILENAME(), dir.file("klein.exe"));
  z.FILENAME(dir.file("klein.exe"));
  EXPECT_EQ(z.CONVERT2ZIP().asInteger(), -3);
  EXPECT_EQ(z.ERRCODE(), 10902);
  z.FILENAME(dir.file("fehlt.EXE"));
  EXPECT_EQ(z.CONVERT2ZIP().asInteger(), -3);
  EXPECT_EQ(z.ERRCODE(), 10901);
}

TEST_F(ZipSfx, RoundTripGivesBackTheArchiveByteForByte) {
  // A lower-case ".zip" is converted; the self-extractor ends in ".EXE".
  makeArchive("sicherung.zip");
  const std::string original = readFile(dir.file("sicherung.zip"));
  // Without an archive comment the end record is the last 22 bytes of the file, and the offset of
  // the central directory is stored 16 bytes into it. An archive with a comment would need a
  // search for the record.
  const uint32_t directoryAt = le32(original, original.size() - 22 + 16);
  const int64_t stubSize = static_cast<int64_t>(fs::file_size(kStub));
  z.SFXFULLPATH(kStub);
  ASSERT_TRUE(z.CONVERT2SFX().asLogic()) << z.MESSAGE();
  const std::string exe = dir.file("sicherung.EXE");
  EXPECT_EQ(z.FILENAME(), exe);
  EXPECT_FALSE(fs::exists(dir.file("sicherung.zip"))) << "the old archive is removed";
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"quelle", "sicherung.EXE"})) << "no temporary file stays";
  const std::string sfx = readFile(exe);
  // The result is the stub, the 256-byte header and the old archive in a row. Its stored offsets
  // grow by stub size plus 256, so they count from the start of the new file: the first entry
  // moves from 0 to that sum, and the directory is not reported as displaced.
  ASSERT_EQ(static_cast<int64_t>(sfx.size()), stubSize + 256 + static_cast<int64_t>(original.size()));
  EXPECT_EQ(sfx.substr(0, static_cast<size_t>(stubSize)), readFile(kStub));
  EXPECT_EQ(sfx.substr(static_cast<size_t>(stubSize), 3), "MPU");
  EXPECT_EQ(le32(sfx, sfx.size() - 22 + 16), directoryAt + stubSize + 256);
  ASSERT_EQ(z.FILESCOUNT(), 2u);
  EXPECT_EQ(z.ZIPDATAOFFSET(), stubSize + 256);
  EXPECT_EQ(z.CONTENTS()[0].localHeaderOffset(), static_cast<uint64_t>(stubSize + 256));
  EXPECT_FALSE(z.DIRMISPLACED());

  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(exe));
  // The shell stub extracts itself.
  const fs::path out = dir.path() / "aus";
  // The target folder is passed as the argument and the output is discarded; the exit status and
  // the extracted files are what is checked.
  ASSERT_EQ(std::system(("sh " + shellQuote(exe) + " " + shellQuote(out.string()) + " >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(readFile(out / "Schueler.dbf"), std::string(5000, 'S'));
  EXPECT_EQ(readFile(out / "Klassen.dbf"), "Klasse 4a");
  // Removed so that the list of names after the conversion back contains just the source folder
  // and the archive.
  fs::remove_all(out);

  // The way back drops the stub and header and lowers the offsets again, which is why the bytes
  // equal the original. The new name ends in upper-case ".ZIP" even though the archive began as
  // ".zip".
  ASSERT_TRUE(z.CONVERT2ZIP().asLogic()) << z.MESSAGE();
  EXPECT_EQ(z.FILENAME(), dir.file("sicherung.ZIP"));
  EXPECT_EQ(readFile(dir.file("sicherung.ZIP")), original) << "byte for byte";
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"quelle", "sicherung.ZIP"}));
  EXPECT_EQ(z.ZIPDATAOFFSET(), 0);
  // Nothing lies in front of the data now.
  fs::copy_file(dir.file("sicherung.ZIP"), dir.file("plain.EXE"));
  // The extension passes this time, but the data starts at offset 0, so there is no stub to remove
  // and the call refuses with a code of its own.
  z.FILENAME(dir.file("plain.EXE"));
  EXPECT_EQ(z.CONVERT2ZIP().asInteger(), -9);
  EXPECT_EQ(z.ERRCODE(), 10903);
}

// With no path set and an empty search folder the search fails and SFXFULLPATH stays empty. A
// successful search stores the path it found there. A path set by the caller wins even while the
// copy in the search folder still exists.
TEST_F(ZipSfx, StubSearchOrder) {
  EXPECT_FALSE(z._SEARCHSFX());
  EXPECT_EQ(z.SFXFULLPATH(), "");
  fs::copy_file(kStub, windows.path() / "ZIPSFX.BIN");
  EXPECT_TRUE(z._SEARCHSFX());
  EXPECT_EQ(z.SFXFULLPATH(), (windows.path() / "ZIPSFX.BIN").string());
  // A set SFXFULLPATH comes first.
  z.SFXFULLPATH(kStub);
  EXPECT_TRUE(z._SEARCHSFX());
  EXPECT_EQ(z.SFXFULLPATH(), kStub);
}

TEST_F(ZipSfx, FailedConversionKeepsTheOldFiles) {
  // An archive without end record: the copy is refused inside the conversion.
  writeFile(dir.path() / "kaputt.zip", std::string(300, 'x'));
  writeFile(dir.path() / "kaputt.EXE", "alte Datei");
  z.FILENAME(dir.file("kaputt.zip"));
  z.SFXFULLPATH(kStub);
  // The 300 bytes contain no end record, so the offsets can't be adjusted. By then the stub is
  // known, and the checks below make sure that neither old file was touched and no partial result
  // stays.
  EXPECT_FALSE(z.CONVERT2SFX().asLogic());
  EXPECT_EQ(readFile(dir.path() / "kaputt.zip"), std::string(300, 'x'));
  EXPECT_EQ(readFile(dir.path() / "kaputt.EXE"), "alte Datei") << "the existing .EXE stays";
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"kaputt.EXE", "kaputt.zip", "quelle"}));

  // An existing .EXE is replaced only by a complete result, to the trash when asked.
  makeArchive("gut.zip");
  writeFile(dir.path() / "gut.EXE", "alt");
  // Sends both files that the conversion displaces to the trash: the previous gut.EXE, and gut.zip
  // once its content is in the new file. SFXFULLPATH is still set from the first half.
  z.DELETECANUNDO(true);
  ASSERT_TRUE(z.CONVERT2SFX().asLogic());
  EXPECT_NE(readFile(dir.path() / "gut.EXE"), "alt");
  EXPECT_EQ(readFile(trash.path() / "files" / "gut.EXE"), "alt");
  EXPECT_TRUE(fs::exists(trash.path() / "files" / "gut.zip")) << "the old archive goes to the trash";
}

// ADD to a new name ending in ".EXE" also produces a self-extractor. The result has to list like
// any archive, and a further ADD has to leave the front part as it is.
TEST_F(ZipSfx, AddingToANewExeWritesTheStubInFront) {
  z.SFXFULLPATH(kStub);
  z.DELETECANUNDO(true);
  const int64_t stubSize = static_cast<int64_t>(fs::file_size(kStub));
  z.FILENAME(dir.file("neu.EXE"));
  (void)z.FILESARG().ADD(platform::Usual("*.dbf"));
  ASSERT_TRUE(z.ADD());
  EXPECT_EQ(z.FILESOPERATED(), 2u) << z.MESSAGE();
  EXPECT_EQ(z.FILENAME(), dir.file("neu.EXE"));
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"neu.EXE", "quelle"})) << "no temporary archive stays";
  // DELETECANUNDO is on, so an intermediate archive removed like a user's file would turn up here.
  // The trash has no "files" folder at all, which shows that nothing was sent to it.
  EXPECT_FALSE(fs::exists(trash.path() / "files")) << "the engine's archive is not sent to the trash";
  const std::string sfx = readFile(dir.file("neu.EXE"));
  EXPECT_EQ(sfx.substr(0, static_cast<size_t>(stubSize)), readFile(kStub));
  EXPECT_EQ(sfx.substr(static_cast<size_t>(stubSize), 3), "MPU");
  // The number is the local file header signature "PK\x03\x04" read as a little-endian value.
  EXPECT_EQ(le32(sfx, static_cast<size_t>(stubSize) + 256), 0x04034B50u) << "the first entry behind the header";
  ASSERT_EQ(z.FILESCOUNT(), 2u) << "the result lists its entries";
  EXPECT_EQ(z.ZIPDATAOFFSET(), stubSize + 256);
  EXPECT_FALSE(z.DIRMISPLACED());
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(dir.file("neu.EXE")));

  // Adding to it again keeps the stub and the header in front.
  const std::string front = sfx.substr(0, static_cast<size_t>(stubSize) + 256);
  writeFile(source / "Extra.txt", "x");
  (void)z.FILESARG().ADD(platform::Usual("Extra.txt"));
  ASSERT_TRUE(z.ADD());
  EXPECT_EQ(z.FILESCOUNT(), 3u);
  EXPECT_EQ(z.ZIPDATAOFFSET(), stubSize + 256);
  EXPECT_EQ(readFile(dir.file("neu.EXE")).substr(0, front.size()), front);
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"neu.EXE", "quelle"}));
  EXPECT_TRUE(mv::testing::unzipTests(dir.file("neu.EXE")));

  // Without a stub the archive is written as it is, after message 10802.
  QORZIPFILE plain{"", &owner};
  plain.UNATTENDED(true);
  plain.ROOTDIR(source.string());
  plain.FILENAME(dir.file("ohne.EXE"));
  (void)plain.FILESARG().ADD(platform::Usual("*.dbf"));
  ASSERT_TRUE(plain.ADD());
  EXPECT_EQ(plain.FILESOPERATED(), 2u);
  ASSERT_FALSE(owner.messages.empty());
  EXPECT_EQ(owner.messages.back().text, "Fehler - ZIPSFX.BIN nicht gefunden !");
  EXPECT_EQ(le32(readFile(dir.file("ohne.EXE")), 0), 0x04034B50u);
}

// Returns -1 for a file that does not exist and 0 after removal. With true as the second argument
// the file is moved to the trash under its own name, with its content intact.
TEST_F(ZipSfx, EraseFile) {
  EXPECT_EQ(z._ERASEFILE(dir.file("nichts.da"), false), -1);
  writeFile(dir.path() / "weg.txt", "x");
  EXPECT_EQ(z._ERASEFILE(dir.file("weg.txt"), false), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "weg.txt"));
  writeFile(dir.path() / "papierkorb.txt", "y");
  EXPECT_EQ(z._ERASEFILE(dir.file("papierkorb.txt"), true), 0);
  EXPECT_EQ(readFile(trash.path() / "files" / "papierkorb.txt"), "y");
}

// Both engines report 190 even for an object without owner or archive. The records themselves
// carry 154 and 152 as their version, as EngineRecordsCarryTheOptions checks.
TEST(ZipEngines, VersionsChooseTheNewerRecordLayouts) {
  QORZIPFILE z;
  EXPECT_EQ(z.ZIPDLLVERSION(), 190u);
  EXPECT_EQ(z.UNZIPDLLVERSION(), 190u);
}

}  // namespace
}  // namespace mv
