// The zip component: a folder into a new archive and back byte for byte, AES-256 that 7-Zip reads,
// archives of Info-ZIP, 7-Zip and Python read back, zip64, and the archives it refuses before writing
// anything (names that leave the target, links, devices, case twins, more than the room there is).
#include "platform/zip/folder_zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/aes_flips.h"
#include "tests/support/hostile_archives.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"

namespace mv::platform::zip {
namespace {

namespace fs = std::filesystem;
using mv::testing::commandSucceeds;
using mv::testing::readFile;
using mv::testing::shellQuote;
using mv::testing::TempFolder;
using mv::testing::writeFile;

// Every file and folder below root with its bytes (folders as "<folder>").
std::map<std::string, std::string> content(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).string();
    out[name] = e.is_directory() ? "<folder>" : readFile(e.path());
  }
  return out;
}

// Runs a Python program that writes the archive named by its one argument with zipfile.
bool pythonArchive(const fs::path& archive, const std::string& program) {
  const fs::path script = archive.parent_path() / (archive.filename().string() + ".py");
  writeFile(script, "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" + program +
                        "z.close()\n");
  return commandSucceeds(mv::testing::systemPython() + " " + shellQuote(script.string()) + " " + shellQuote(archive.string()));
}

class FolderZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source = dir.path() / "MRVDaten";
    writeFile(source / "Schueler.dbf", std::string(30000, 'S') + "\x1a");
    writeFile(source / "Verbal.FPT", std::string("\0\1\2\3", 4) + std::string(5000, 'V'));
    writeFile(source / "MerovistaUser.INI", "[Benutzer]\r\nUserZahl=1\r\n");
    writeFile(source / ".versteckt", "x");
    writeFile(source / "Leer.cdx", "");
    writeFile(source / "Vorlagen" / "Zeugnis ä.crd", "Formular");
    fs::create_directories(source / "leer");
  }
  void TearDown() override { setFreeRoomForTesting({}); }

  TempFolder dir;
  fs::path source;
};

TEST_F(FolderZipTest, AFolderGoesIntoAnAesArchiveThatOutsideReadersAcceptAndComesBackByteForByte) {
  const fs::path archive = dir.path() / "Merovista_Komplett.zip";
  const FolderResult zipped = FolderZip(source.string(), archive.string(), "Abcde12");
  ASSERT_TRUE(zipped.ok()) << zipped.detail;
  EXPECT_EQ(zipped.entries.size(), 6u) << "every file, the hidden and the empty one included";
  for (const EntryResult& e : zipped.entries) EXPECT_EQ(e.outcome, Outcome::Done) << e.name;
  EXPECT_NE(readFile(archive).find(std::string("\x01\x99", 2)), std::string::npos) << "WinZip AES field";
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_FALSE(e.path().filename().string().starts_with(".mvstage-")) << "no staging folder left";
  }
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(archive, "Abcde12"));
  EXPECT_FALSE(mv::testing::sevenZipTests(archive, "Abcde13"));
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  // unzip names entries in the character set of the locale; a fresh machine may have no UTF-8 one set.
  const std::string listing = mv::testing::commandOutput("LC_ALL=C.UTF-8 unzip -l " + shellQuote(archive.string()));
  EXPECT_NE(listing.find("Vorlagen/Zeugnis ä.crd"), std::string::npos) << listing;
  EXPECT_NE(listing.find("Schueler.dbf"), std::string::npos) << listing;

  EXPECT_TRUE(FolderTest(archive.string(), "Abcde12").ok());
  EXPECT_EQ(FolderTest(archive.string(), "falsch").outcome, Outcome::WrongPassword);

  const fs::path target = dir.path() / "ziel";
  fs::create_directories(target);
  const FolderResult wrong = FolderUnZip(archive.string(), target.string(), "falsch", false);
  EXPECT_EQ(wrong.outcome, Outcome::WrongPassword);
  EXPECT_NE(wrong.detail.find("Merovista_Komplett.zip"), std::string::npos) << "the message names the archive";
  EXPECT_TRUE(fs::is_empty(target));
  const FolderResult back = FolderUnZip(archive.string(), target.string(), "Abcde12", false);
  ASSERT_TRUE(back.ok()) << back.detail;
  EXPECT_EQ(content(target), content(source));
}

TEST_F(FolderZipTest, WithoutAPasswordNothingIsEncryptedAndAnEmptyFolderGivesAnEmptyArchive) {
  const fs::path archive = dir.path() / "offen.zip";
  ASSERT_TRUE(FolderZip(source.string(), archive.string(), "").ok());
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(archive));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(archive));

  const fs::path empty = dir.path() / "leer";
  fs::create_directories(empty);
  const fs::path none = dir.path() / "leer.zip";
  ASSERT_TRUE(FolderZip(empty.string(), none.string(), "Abcde12").ok());
  EXPECT_TRUE(mv::testing::sevenZipTests(none, "Abcde12"));
  const fs::path target = dir.path() / "ziel";
  fs::create_directories(target);
  writeFile(target / "bleibt.txt", "bleibt");
  EXPECT_TRUE(FolderUnZip(none.string(), target.string(), "Abcde12", false).ok());
  EXPECT_EQ(readFile(target / "bleibt.txt"), "bleibt");
}

TEST_F(FolderZipTest, ArchivesOfInfoZip7ZipAndPythonAreRead) {
  MV_REQUIRE_TOOL(mv::testing::haveZip(), "zip");
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  MV_REQUIRE_TOOL(mv::testing::havePython(), "python3");
  const std::string cd = "cd " + shellQuote(source.string()) + " && ";
  const fs::path infozip = dir.path() / "infozip.zip", sevenzip = dir.path() / "7z.zip", python = dir.path() / "zip64.zip";
  ASSERT_TRUE(commandSucceeds(cd + "zip -q -r -P Abcde12 " + shellQuote(infozip.string()) + " Schueler.dbf Vorlagen"));
  ASSERT_TRUE(commandSucceeds(cd + "7z a -bd -tzip -mem=AES256 -pAbcde12 " + shellQuote(sevenzip.string()) +
                              " Schueler.dbf Vorlagen"));
  // zip64 records for every entry, as Python writes them for a stream of unknown size.
  ASSERT_TRUE(pythonArchive(python, "with z.open('Schueler.dbf', 'w', force_zip64=True) as f:\n    f.write(b'S' * 30000 + b'\\x1a')\n"
                                    "with z.open('Vorlagen/Zeugnis ä.crd', 'w', force_zip64=True) as f:\n    f.write(b'Formular')\n"));
  for (const fs::path& archive : {infozip, sevenzip, python}) {
    SCOPED_TRACE(archive.filename().string());
    const fs::path target = dir.path() / ("ziel-" + archive.stem().string());
    fs::create_directories(target);
    const FolderResult r = FolderUnZip(archive.string(), target.string(), "Abcde12", false);
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(readFile(target / "Schueler.dbf"), readFile(source / "Schueler.dbf"));
    EXPECT_EQ(readFile(target / "Vorlagen" / "Zeugnis ä.crd"), "Formular");
    const fs::path flat = dir.path() / ("flach-" + archive.stem().string());
    fs::create_directories(flat);
    ASSERT_TRUE(FolderUnZip(archive.string(), flat.string(), "Abcde12", true).ok());
    EXPECT_EQ(readFile(flat / "Zeugnis ä.crd"), "Formular") << "flat: every file at the top";
    EXPECT_FALSE(fs::exists(flat / "Vorlagen"));
  }
}

TEST_F(FolderZipTest, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
  MV_REQUIRE_TOOL(mv::testing::havePython(), "python3");
  auto special = [](const char* name, const char* mode) {
    return std::string("i = zipfile.ZipInfo('") + name + "')\ni.create_system = 3\ni.external_attr = " + mode +
           " << 16\nz.writestr(i, 'x')\n";
  };
  struct Case {
    const char* what;
    std::string program;
    Outcome outcome;
  };
  const Case cases[] = {
      {"parent", "z.writestr('../x', 'x')\n", Outcome::UnsafeEntry},
      {"absolute", "z.writestr('/x', 'x')\n", Outcome::UnsafeEntry},
      {"drive", "z.writestr('C:\\\\x', 'x')\n", Outcome::UnsafeEntry},
      {"unc", "z.writestr('\\\\\\\\server\\\\share\\\\x', 'x')\n", Outcome::UnsafeEntry},
      {"inner parent", "z.writestr('a/../../x', 'x')\n", Outcome::UnsafeEntry},
      {"backslash parent", "z.writestr('a\\\\..\\\\..\\\\x', 'x')\n", Outcome::UnsafeEntry},
      {"link", special("link", "0o120777"), Outcome::UnsafeEntry},
      {"device", special("geraet", "0o020644"), Outcome::UnsafeEntry},
      {"fifo", special("rohr", "0o010644"), Outcome::UnsafeEntry},
      {"case twins", "z.writestr('Schueler.dbf', 'a')\nz.writestr('SCHUELER.DBF', 'b')\n", Outcome::UnsafeEntry},
      {"bomb", "z.writestr('null.dbf', bytes(64 * 1024 * 1024))\n", Outcome::NoRoom},
  };
  setFreeRoomForTesting([](const fs::path&) { return uint64_t(32) * 1024 * 1024; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path base = dir.path() / c.what;
    const fs::path target = base / "ziel";
    writeFile(target / "vorher.txt", "vorher");
    ASSERT_TRUE(pythonArchive(base / "feind.zip", "z.writestr('gut.txt', 'gut')\n" + c.program));
    const auto around = content(base);
    const FolderResult r = FolderUnZip((base / "feind.zip").string(), target.string(), "", false);
    EXPECT_EQ(r.outcome, c.outcome) << r.detail;
    EXPECT_NE(r.detail.find("feind.zip"), std::string::npos) << r.detail;
    EXPECT_EQ(content(base), around) << "nothing outside the target, nothing new inside it";
  }
  // Room enough and no limit of the ratio: the bomb is only a large file then.
  setFreeRoomForTesting({});
  const fs::path target = dir.path() / "bomb" / "ziel";
  UnpackLimits anyRatio;
  anyRatio.maxRatio = 0;
  EXPECT_TRUE(FolderUnZip((dir.path() / "bomb" / "feind.zip").string(), target.string(), "", false, {}, anyRatio).ok());
  EXPECT_EQ(fs::file_size(target / "null.dbf"), 64u * 1024 * 1024);
}

// Archives from outside: beyond a limit, named twice, too long a name, leaving the target, a link, case
// twins, flag bits the engine does not know, truncated: each refused with its own words, which name the
// archive, the entry and the limit; the target keeps its bytes and nothing appears beside it.
TEST_F(FolderZipTest, HostileArchivesAreRefusedEachWithItsOwnMessageAndTheTargetStaysAsItWas) {
  setFreeRoomForTesting([](const fs::path&) { return uint64_t(64) << 30; });  // room for every bomb
  UnpackLimits limits;
  limits.maxEntries = mv::testing::kHostileMaxEntries;
  for (const mv::testing::HostileArchive& h : mv::testing::hostileArchives("Abcde12")) {
    SCOPED_TRACE(h.what);
    const fs::path base = dir.path() / h.what;
    const fs::path target = base / "ziel";
    writeFile(target / "vorher.txt", "vorher");
    writeFile(target / "Notizen.txt", "alt");
    writeFile(base / "feind.zip", mv::testing::hostileBytes(h));
    const auto around = content(base);
    const FolderResult r = FolderUnZip((base / "feind.zip").string(), target.string(), "Abcde12", false, {}, limits);
    EXPECT_EQ(r.outcome, h.outcome) << r.detail;
    EXPECT_TRUE(r.detail.starts_with("Archiv " + (base / "feind.zip").string() + ": ")) << r.detail;
    EXPECT_NE(r.detail.find(h.words), std::string::npos) << r.detail;
    EXPECT_EQ(r.detail.find("belegt"), std::string::npos) << r.detail;
    EXPECT_EQ(content(base), around) << "nothing outside the target, nothing new inside it";
  }
  // The bombs name the entry at which they pass the limit and the limit itself.
  const fs::path bomb = dir.path() / "1 GB bomb" / "feind.zip";
  const FolderResult r = FolderUnZip(bomb.string(), (dir.path() / "1 GB bomb" / "ziel").string(), "Abcde12", false);
  EXPECT_EQ(r.detail, "Archiv " + bomb.string() + ": Das Archiv entpackt zu mehr als dem 200-fachen seiner Größe (" +
                          std::to_string(fs::file_size(bomb)) + " Bytes, erlaubt " + std::to_string(fs::file_size(bomb) * 200) +
                          " Bytes), beim Eintrag null.dbf\r\nEs wurde nichts entpackt.");
  // Room for a bomb is still too little room when the room is smaller.
  setFreeRoomForTesting([](const fs::path&) { return uint64_t(1) << 20; });
  EXPECT_EQ(FolderUnZip(bomb.string(), (dir.path() / "1 GB bomb" / "ziel").string(), "Abcde12", false).outcome, Outcome::NoRoom);
}

TEST_F(FolderZipTest, WithinTheLimitsManyEntriesAndAGenerousRatioUnpack) {
  // 20,000 entries in 100 folders (the default allows 100,000), and the tables of a school, which
  // compress to about a tenth.
  const fs::path many = dir.path() / "viele.zip";
  mv::testing::ZipFixture z;
  for (int i = 0; i < 20000; ++i) z.entries.push_back(mv::testing::zipEntry("d" + std::to_string(i % 100) + "/F" + std::to_string(i), "x"));
  z.write(many);
  const fs::path target = dir.path() / "viele";
  fs::create_directories(target);
  writeFile(target / "D3" / "f3", "alt");
  const FolderResult r = FolderUnZip(many.string(), target.string(), "", false);
  ASSERT_TRUE(r.ok()) << r.detail;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(target)) files += e.is_regular_file();
  EXPECT_EQ(files, 20000u);
  EXPECT_EQ(readFile(target / "D3" / "f3"), "x") << "an existing spelling of a folder and a file is kept";
  EXPECT_FALSE(fs::exists(target / "d3"));

  // An archive of 11,372 bytes for 1,000,000 (about 88 : 1) passes the ratio of 200 : 1; 50 : 1 refuses it.
  const fs::path tables = dir.path() / "tabellen.zip";
  ASSERT_TRUE(pythonArchive(tables, "import random\nrandom.seed(7)\n"
                                    "z.writestr('Schueler.dbf', bytes(random.choice(b'ab') if i % 50 == 0 else 32 for i in range(1000000)))\n"));
  const fs::path ziel = dir.path() / "tabellen";
  fs::create_directories(ziel);
  UnpackLimits tight;
  tight.maxRatio = 50;
  const FolderResult refused = FolderUnZip(tables.string(), ziel.string(), "", false, {}, tight);
  EXPECT_EQ(refused.outcome, Outcome::Limit) << refused.detail;
  EXPECT_TRUE(fs::is_empty(ziel));
  EXPECT_TRUE(FolderUnZip(tables.string(), ziel.string(), "", false).ok());
  EXPECT_EQ(fs::file_size(ziel / "Schueler.dbf"), 1000000u);
}

TEST_F(FolderZipTest, AnArchiveIsProtectedWhenEveryFileOpensWithThePassword) {
  const fs::path aes = dir.path() / "aes.zip";
  ASSERT_TRUE(FolderZip(source.string(), aes.string(), "Abcde12").ok());
  mv::testing::ZipFixture traditional, mixed, plain;
  for (const char* name : {"a.txt", "b/c.txt"}) {
    mv::testing::ZipFixtureEntry e = mv::testing::zipEntry(name, "Inhalt");
    e.password = "Abcde12";
    traditional.entries.push_back(e);
    mixed.entries.push_back(e);
    plain.entries.push_back(mv::testing::zipEntry(name, "Inhalt"));
  }
  mv::testing::ZipFixture twice = traditional;
  twice.entries.push_back(traditional.entries.front());
  const fs::path two = dir.path() / "zweimal.zip";
  twice.write(two);
  mixed.entries.push_back(mv::testing::zipEntry("dazu.txt", "ohne Passwort"));
  plain.entries.push_back(mv::testing::zipEntry("leer/", ""));
  const fs::path trad = dir.path() / "trad.zip", mix = dir.path() / "mix.zip", open = dir.path() / "offen.zip";
  traditional.write(trad);
  mixed.write(mix);
  plain.write(open);
  const fs::path empty = dir.path() / "leer.zip";
  mv::testing::ZipFixture{}.write(empty);
  struct Case {
    fs::path archive;
    const char* password;
    Outcome outcome;
    const char* words;
  };
  const Case cases[] = {
      {aes, "Abcde12", Outcome::Done, ""},
      {aes, "Abcde13", Outcome::WrongPassword, ": Falsches Passwort: "},
      {aes, "", Outcome::WrongPassword, ": kein Passwort für den verschlüsselten Eintrag: "},
      {trad, "Abcde12", Outcome::Done, ""},
      {trad, "Anders99", Outcome::WrongPassword, ": Falsches Passwort: a.txt"},
      {mix, "Abcde12", Outcome::NoPassword, ": Eintrag ohne Verschlüsselung: dazu.txt"},
      {open, "Abcde12", Outcome::NoPassword, ": Eintrag ohne Verschlüsselung: a.txt"},
      {empty, "Abcde12", Outcome::Done, ""},
      {two, "Abcde12", Outcome::UnsafeEntry, ": Eintrag abgelehnt (steht zweimal im Archiv): a.txt"},
      {dir.path() / "fehlt.zip", "Abcde12", Outcome::NoArchive, "Die Archivdatei ist nicht vorhanden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive.filename().string() + " / " + c.password);
    const FolderResult r = FolderProtected(c.archive.string(), c.password);
    EXPECT_EQ(r.outcome, c.outcome) << r.detail;
    EXPECT_NE(r.detail.find(c.words), std::string::npos) << r.detail;
  }
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  const fs::path seven = dir.path() / "7z.zip";
  ASSERT_TRUE(commandSucceeds("cd " + shellQuote(source.string()) + " && 7z a -bd -tzip -mem=AES256 -pAnders99 " +
                              shellQuote(seven.string()) + " Schueler.dbf Vorlagen"));
  EXPECT_EQ(FolderProtected(seven.string(), "Abcde12").outcome, Outcome::WrongPassword);
  EXPECT_EQ(FolderProtected(seven.string(), "Anders99").outcome, Outcome::Done);
}

TEST_F(FolderZipTest, FailuresAndCancelsLeaveTheArchiveAndTheTargetAsTheyWere) {
  const fs::path archive = dir.path() / "a.zip";
  ASSERT_TRUE(FolderZip(source.string(), archive.string(), "Abcde12").ok());
  const std::string before = readFile(archive);

  // A pack that is cancelled, or whose folder is missing, keeps the old archive.
  writeFile(source / "neu.dbf", "neu");
  const FolderResult cancelled =
      FolderZip(source.string(), archive.string(), "Abcde12", [](const std::string& entry, uint64_t, uint64_t) {
        return entry == "neu.dbf";
      });
  EXPECT_EQ(cancelled.outcome, Outcome::Cancelled) << cancelled.detail;
  EXPECT_EQ(readFile(archive), before);
  EXPECT_EQ(FolderZip((dir.path() / "fehlt").string(), archive.string(), "Abcde12").outcome, Outcome::NoTarget);
  EXPECT_EQ(FolderZip(source.string(), (source / "innen.zip").string(), "").outcome, Outcome::WriteFailed);
  EXPECT_EQ(readFile(archive), before);

  // An unpack that is cancelled, or of a damaged archive, writes nothing.
  const fs::path target = dir.path() / "ziel";
  writeFile(target / "Schueler.dbf", "alt");
  const FolderResult stopped = FolderUnZip(archive.string(), target.string(), "Abcde12", false,
                                           [](const std::string& entry, uint64_t, uint64_t) { return entry == "Verbal.FPT"; });
  EXPECT_EQ(stopped.outcome, Outcome::Cancelled);
  EXPECT_EQ(content(target), (std::map<std::string, std::string>{{"Schueler.dbf", "alt"}}));
  writeFile(dir.path() / "kaputt.zip", before.substr(0, before.size() / 2));
  const FolderResult damaged = FolderUnZip((dir.path() / "kaputt.zip").string(), target.string(), "Abcde12", false);
  EXPECT_EQ(damaged.outcome, Outcome::Damaged) << damaged.detail;
  EXPECT_EQ(FolderUnZip((dir.path() / "fehlt.zip").string(), target.string(), "", false).outcome, Outcome::NoArchive);
  EXPECT_EQ(content(target), (std::map<std::string, std::string>{{"Schueler.dbf", "alt"}}));

  // A flipped byte of the encrypted data fails the check of the archive.
  std::string bytes = before;
  bytes[bytes.find("Schueler.dbf") + 12 + 60] ^= 0x01;
  writeFile(dir.path() / "gekippt.zip", bytes);
  EXPECT_FALSE(FolderTest((dir.path() / "gekippt.zip").string(), "Abcde12").ok());
}

// An empty target takes the files in place as they are read; a run that fails or is cancelled on the
// way removes the files and the folders it made again, so the target is empty as it was.
TEST_F(FolderZipTest, AnUnpackIntoAnEmptyFolderThatFailsOnTheWayLeavesItEmpty) {
  auto entry = [](std::string name, std::string data, std::string password) {
    mv::testing::ZipFixtureEntry e = mv::testing::zipEntry(std::move(name), std::move(data));
    e.password = std::move(password);
    return e;
  };
  mv::testing::ZipFixture good;
  good.entries = {entry("Klasse/a.txt", "a", "Abcde12"), entry("Klasse/b/c.txt", "c", "Abcde12"),
                  entry("Klasse/leer/", "", ""), entry("oben.txt", "o", "Abcde12")};
  const fs::path goodArchive = dir.path() / "gut.zip";
  good.write(goodArchive);
  const fs::path whole = dir.path() / "ganz";
  fs::create_directories(whole);
  const FolderResult unpacked = FolderUnZip(goodArchive.string(), whole.string(), "Abcde12", false);
  ASSERT_TRUE(unpacked.ok()) << unpacked.detail;
  EXPECT_EQ(unpacked.count, 4u);
  EXPECT_EQ(content(whole), (std::map<std::string, std::string>{{"Klasse", "<folder>"},
                                                                 {"Klasse/a.txt", "a"},
                                                                 {"Klasse/b", "<folder>"},
                                                                 {"Klasse/b/c.txt", "c"},
                                                                 {"Klasse/leer", "<folder>"},
                                                                 {"oben.txt", "o"}}));

  mv::testing::ZipFixtureEntry badSum = entry("Klasse/b/d.txt", "d", "");
  badSum.crc = 0x12345678;
  struct Case {
    const char* what;
    mv::testing::ZipFixtureEntry last;  // after the good entries
    std::string cancelAt;               // the entry at which the progress asks to stop, "" never
    Outcome outcome;
    std::string words;
  };
  const Case cases[] = {
      {"a wrong check sum", badSum, "", Outcome::ReadFailed, ": Klasse/b/d.txt: "},
      {"another password", entry("Klasse/b/d.txt", "d", "Anders99"), "", Outcome::WrongPassword,
       ": Falsches Passwort für Klasse/b/d.txt"},
      {"cancelled", entry("Klasse/b/d.txt", "d", "Abcde12"), "Klasse/b/d.txt", Outcome::Cancelled,
       ": Abbruch der Operation durch den Benutzer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mv::testing::ZipFixture z = good;
    z.entries.push_back(c.last);
    const fs::path archive = dir.path() / (std::string(c.what) + ".zip");
    z.write(archive);
    const fs::path target = dir.path() / c.what;
    fs::create_directories(target);
    bool writtenBefore = false;
    const FolderResult r = FolderUnZip(archive.string(), target.string(), "Abcde12", false,
                                       [&](const std::string& name, uint64_t, uint64_t) {
                                         if (c.cancelAt.empty() || name != c.cancelAt) return false;
                                         writtenBefore = readFile(target / "Klasse" / "b" / "c.txt") == "c";
                                         return true;
                                       });
    EXPECT_EQ(r.outcome, c.outcome) << r.detail;
    EXPECT_TRUE(r.detail.starts_with("Archiv " + archive.string() + c.words)) << r.detail;
    EXPECT_TRUE(fs::is_empty(target)) << "no file, no folder, no staging folder";
    if (!c.cancelAt.empty()) {
      EXPECT_TRUE(writtenBefore) << "the earlier files were in place already";
    }
  }
}

// The folder packed as FolderZip packs it (AES-256, every file), at a deflate level of its own.
void zipAtLevel(const fs::path& folder, const fs::path& archive, int level) {
  ZipParams params;
  params.archiveName = archive.string();
  params.rootDir = folder.string();
  params.fileNames = {"*"};
  params.recurse = true;
  params.system = true;
  params.level = level;
  params.password = "Abcde12";
  params.encrypt = true;
  ASSERT_EQ(engine().zipExec(params).outcome, Outcome::Done);
}

// One changed byte anywhere in an AES entry, at every level the backup may use, fails the read-back
// check and the unpack, which leaves the target as it was; 7-Zip's test fails it too. A run of equal
// bytes ("Schueler.dbf") is where a flip inside the deflate data can still inflate to the same bytes,
// so only the authentication code finds it; a record-like table ("Noten.dbf") is the other kind.
TEST_F(FolderZipTest, AChangedByteOfAnAesEntryFailsTheCheckAndTheUnpackAtEveryLevel) {
  std::string records;
  for (int i = 0; records.size() < 40000; ++i) {
    records += "Mustermann" + std::to_string(i * 7919 % 1000) + "  Anna  " + std::to_string(1 + i % 4) + "a  " +
               std::to_string(1 + i * 31 % 6) + std::to_string(1 + i * 17 % 6) + "\r\n";
  }
  writeFile(source / "Noten.dbf", records);
  struct Place {
    const char* what;
    size_t (*offset)(const mv::testing::AesEntryLayout&);
    Outcome unpacked;  // what FolderUnZip answers
  };
  const Place places[] = {
      {"local header (CRC field)", [](const mv::testing::AesEntryLayout& l) { return l.header + 14; }, Outcome::Damaged},
      {"salt", [](const mv::testing::AesEntryLayout& l) { return l.salt + 5; }, Outcome::WrongPassword},
      {"password verifier", [](const mv::testing::AesEntryLayout& l) { return l.verifier + 1; }, Outcome::WrongPassword},
      {"start of the data", [](const mv::testing::AesEntryLayout& l) { return l.data; }, Outcome::ReadFailed},
      {"middle of the data", [](const mv::testing::AesEntryLayout& l) { return l.data + l.dataLength / 2; }, Outcome::ReadFailed},
      {"end of the data", [](const mv::testing::AesEntryLayout& l) { return l.data + l.dataLength - 1; }, Outcome::ReadFailed},
      {"authentication code", [](const mv::testing::AesEntryLayout& l) { return l.code + 4; }, Outcome::ReadFailed},
  };
  const bool sevenZip = mv::testing::have7z();
  const fs::path target = dir.path() / "ziel";
  writeFile(target / "Schueler.dbf", "alt");
  const auto before = content(target);
  for (const int level : {1, 6, 9}) {
    const fs::path archive = dir.path() / ("stufe" + std::to_string(level) + ".zip");
    zipAtLevel(source, archive, level);
    const std::string bytes = readFile(archive);
    ASSERT_TRUE(FolderTest(archive.string(), "Abcde12").ok()) << "level " << level;
    if (sevenZip) {
      EXPECT_TRUE(mv::testing::sevenZipTests(archive, "Abcde12"));
    }
    for (const char* entry : {"Schueler.dbf", "Noten.dbf"}) {
      const std::optional<mv::testing::AesEntryLayout> layout = mv::testing::aesEntryLayout(bytes, entry);
      ASSERT_TRUE(layout.has_value()) << entry;
      ASSERT_GE(layout->dataLength, 3u);
      for (const Place& place : places) {
        SCOPED_TRACE("level " + std::to_string(level) + ", " + entry + ", " + place.what);
        std::string flipped = bytes;
        flipped[place.offset(*layout)] ^= 0x01;
        const fs::path changed = dir.path() / "gekippt.zip";
        writeFile(changed, flipped);
        const FolderResult tested = FolderTest(changed.string(), "Abcde12");
        EXPECT_FALSE(tested.ok());
        EXPECT_NE(tested.detail.find("gekippt.zip"), std::string::npos) << tested.detail;
        const FolderResult unpacked = FolderUnZip(changed.string(), target.string(), "Abcde12", false);
        EXPECT_EQ(unpacked.outcome, place.unpacked) << unpacked.detail;
        if (place.unpacked == Outcome::Damaged) {
          EXPECT_NE(unpacked.detail.find("Archiv " + changed.string() + ": "), std::string::npos) << unpacked.detail;
        } else {
          EXPECT_NE(unpacked.detail.find(entry), std::string::npos) << "names the entry: " << unpacked.detail;
        }
        EXPECT_EQ(content(target), before);
        if (sevenZip) {
          EXPECT_FALSE(mv::testing::sevenZipTests(changed, "Abcde12"));
        }
      }
    }
  }
  MV_REQUIRE_TOOL(sevenZip, "7z");
}

TEST(FolderZipComponent, IsAvailableWithAesAndTraditionalEncryption) { EXPECT_TRUE(componentAvailable()); }

}  // namespace
}  // namespace mv::platform::zip
