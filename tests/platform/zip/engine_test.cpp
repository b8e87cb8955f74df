// The zip engine on libzip: adding with its options, the callback and cancelling, passwords,
// temporary files, deleting, and extracting into a staging folder that reaches the target only when
// the whole run succeeded. Archives are checked with unzip and 7z where they are installed.
#include "platform/zip/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"

namespace mv::platform::zip {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::TempFolder;
using mv::testing::writeFile;

// What the callback received during the last run.
std::vector<CallbackRecord>& received() {
  static std::vector<CallbackRecord> records;
  return records;
}
int stopAtNewFile = 0;  // answer true at the n-th new file (0: never)

bool record(const CallbackRecord& r) {
  received().push_back(r);
  if (r.action == kActionNewFile && stopAtNewFile > 0) {
    int seen = 0;
    for (const CallbackRecord& x : received()) seen += x.action == kActionNewFile ? 1 : 0;
    return seen >= stopAtNewFile;
  }
  return false;
}

std::vector<std::string> messages(int32_t number) {
  std::vector<std::string> out;
  for (const CallbackRecord& r : received()) {
    if (r.action == kActionMessage && r.messageNumber == number) out.push_back(r.text);
  }
  return out;
}

// Every file and folder below root, as relative paths (folders end with "/").
std::set<std::string> tree(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    out.insert(e.path().lexically_relative(root).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  }
  return out;
}

// The names and general-purpose flags of the central headers, in order.
std::vector<std::pair<std::string, uint16_t>> centralHeaders(const std::string& bytes) {
  std::vector<std::pair<std::string, uint16_t>> out;
  auto word = [&](size_t at) { return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos && at + 46 <= bytes.size();
       at = bytes.find("PK\x01\x02", at + 46)) {
    out.emplace_back(bytes.substr(at + 46, word(at + 28)), word(at + 8));
  }
  return out;
}

class ZipEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    received().clear();
    stopAtNewFile = 0;
    source = dir.path() / "quelle";
    writeFile(source / "Schueler.dbf", std::string(20000, 'S'));
    writeFile(source / "Daten" / "Prüfung äöü.txt", "Zeugnis\r\n");
    writeFile(source / "Daten" / "Klassen.dbf", "kurz");
    fs::create_directories(source / "leer");
    writeFile(source / ".versteckt", "x");
  }

  ZipParams addParams(const fs::path& archive) const {
    ZipParams p;
    p.callback = &record;
    p.ownerHandle = 7;
    p.archiveName = archive.string();
    p.rootDir = source.string();
    p.fileNames = {"*.*"};
    p.recurse = true;
    return p;
  }

  UnzipParams extractParams(const fs::path& archive, const fs::path& target) const {
    UnzipParams p;
    p.callback = &record;
    p.ownerHandle = 7;
    p.archiveName = archive.string();
    p.targetFolder = target.string();
    p.fileNames = {"*"};
    p.directories = true;
    return p;
  }

  TempFolder dir;
  fs::path source;
};

TEST_F(ZipEngine, AddsAFolderTreeThatOutsideReadersAcceptAndExtractsItBack) {
  for (int level : {0, 9}) {
    const fs::path archive = dir.path() / ("stufe" + std::to_string(level) + ".zip");
    ZipParams p = addParams(archive);
    p.level = level;
    const ExecResult added = ZipDllExec(p);
    ASSERT_EQ(added.outcome, Outcome::Done) << added.detail;
    EXPECT_EQ(added.count, 5u) << "three files and two folders; the hidden file stays out";
    MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
    EXPECT_TRUE(mv::testing::unzipTests(archive));
    MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
    EXPECT_TRUE(mv::testing::sevenZipTests(archive));

    const auto headers = centralHeaders(readFile(archive));
    ASSERT_EQ(headers.size(), 5u);
    for (const auto& [name, flags] : headers) {
      EXPECT_EQ((flags & kFlagUtf8) != 0, !isAscii(name)) << name << ": bit 11 only for names beyond ASCII";
    }

    const fs::path target = dir.path() / ("ziel" + std::to_string(level));
    fs::create_directories(target);
    const ExecResult extracted = UnzDllExec(extractParams(archive, target));
    ASSERT_EQ(extracted.outcome, Outcome::Done) << extracted.detail;
    EXPECT_EQ(extracted.count, 5u);
    EXPECT_EQ(tree(target), (std::set<std::string>{"Daten/", "Daten/Klassen.dbf", "Daten/Prüfung äöü.txt", "Schueler.dbf",
                                                   "leer/"}));
    EXPECT_EQ(readFile(target / "Daten" / "Prüfung äöü.txt"), "Zeugnis\r\n");
    EXPECT_TRUE(readFile(target / "Schueler.dbf") == std::string(20000, 'S'));
    const auto written = fs::last_write_time(source / "Schueler.dbf");
    const auto back = fs::last_write_time(target / "Schueler.dbf");
    EXPECT_LE(std::chrono::abs(written - back), std::chrono::seconds(2)) << "DOS time, 2-second steps";
  }
}

TEST_F(ZipEngine, CallbackReportsTotalsEveryFileAndTheEndAndCanStopTheRun) {
  const fs::path archive = dir.path() / "a.zip";
  ZipParams p = addParams(archive);
  p.fileNames = {"Schueler.dbf", "Daten\\Klassen.dbf", "fehlt.txt"};
  p.recurse = false;
  ASSERT_EQ(ZipDllExec(p).count, 2u);
  std::vector<int32_t> actions;
  for (const CallbackRecord& r : received()) {
    EXPECT_EQ(r.ownerHandle, 7u);
    if (actions.empty() || actions.back() != r.action) actions.push_back(r.action);
  }
  EXPECT_EQ(actions, (std::vector<int32_t>{kActionMessage, kActionTotalFiles, kActionTotalSize, kActionNewFile,
                                           kActionBytesDone, kActionNewFile, kActionBytesDone, kActionEnd}));
  EXPECT_EQ(messages(kMsgNotFound), (std::vector<std::string>{"Nicht gefunden: fehlt.txt"}));
  int64_t bytes = 0;
  for (const CallbackRecord& r : received()) bytes += r.action == kActionBytesDone ? r.number : 0;
  EXPECT_EQ(bytes, 20004);
  const std::string before = readFile(archive);

  // An answer true stops the run; the archive is as it was and no temporary file is left.
  received().clear();
  stopAtNewFile = 1;
  writeFile(source / "neu.txt", "neu");
  p.fileNames = {"neu.txt"};
  EXPECT_EQ(ZipDllExec(p).outcome, Outcome::Cancelled);
  EXPECT_EQ(readFile(archive), before);
  EXPECT_EQ(tree(dir.path()).count("a.zip"), 1u);
  for (const std::string& name : tree(dir.path())) EXPECT_FALSE(name.starts_with("a.zip.")) << name;
  EXPECT_EQ(received().back().action, kActionEnd) << "the end is reported also after a cancel";
}

TEST_F(ZipEngine, PasswordsAreAes256AndAWrongOneWritesNothing) {
  const fs::path archive = dir.path() / "geheim.zip";
  ZipParams p = addParams(archive);
  p.password = "Tilda93";
  p.encrypt = true;
  ASSERT_EQ(ZipDllExec(p).outcome, Outcome::Done);
  for (const auto& [name, flags] : centralHeaders(readFile(archive))) {
    EXPECT_EQ((flags & kFlagEncrypted) != 0, !name.ends_with("/")) << name << ": folders carry no data to encrypt";
  }
  EXPECT_NE(readFile(archive).find(std::string("\x01\x99", 2)), std::string::npos) << "the WinZip AES field 0x9901";
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(archive, "Tilda93"));
  EXPECT_FALSE(mv::testing::sevenZipTests(archive, "falsch"));

  const fs::path target = dir.path() / "ziel";
  fs::create_directories(target);
  UnzipParams u = extractParams(archive, target);
  u.password = "falsch";
  EXPECT_EQ(UnzDllExec(u).outcome, Outcome::WrongPassword);
  u.password.clear();
  EXPECT_EQ(UnzDllExec(u).outcome, Outcome::NoPassword);
  EXPECT_TRUE(fs::is_empty(target)) << "nothing written, not even the folders";
  u.password = std::string(257, 'x');
  EXPECT_EQ(UnzDllExec(u).outcome, Outcome::PasswordTooLong);
  u.password = "Tilda93";
  EXPECT_EQ(UnzDllExec(u).count, 5u);
  EXPECT_EQ(readFile(target / "Daten" / "Klassen.dbf"), "kurz");

  p.password = std::string(257, 'x');
  EXPECT_EQ(ZipDllExec(p).outcome, Outcome::PasswordTooLong);
}

TEST_F(ZipEngine, ReadsTraditionalEncryptionOfInfoZip) {
  MV_REQUIRE_TOOL(mv::testing::haveZip(), "zip");
  const fs::path archive = dir.path() / "infozip.zip";
  ASSERT_TRUE(mv::testing::commandSucceeds("cd " + mv::testing::shellQuote(source.string()) + " && zip -q -r -P Tilda93 " +
                                           mv::testing::shellQuote(archive.string()) + " Schueler.dbf Daten"));
  const fs::path target = dir.path() / "ziel";
  fs::create_directories(target);
  UnzipParams u = extractParams(archive, target);
  u.password = "Tilda9";
  EXPECT_EQ(UnzDllExec(u).outcome, Outcome::WrongPassword);
  EXPECT_TRUE(fs::is_empty(target));
  u.password = "Tilda93";
  const ExecResult r = UnzDllExec(u);
  EXPECT_EQ(r.outcome, Outcome::Done) << r.detail;
  EXPECT_EQ(readFile(target / "Daten" / "Prüfung äöü.txt"), "Zeugnis\r\n");
  EXPECT_TRUE(readFile(target / "Schueler.dbf") == std::string(20000, 'S'));
}

TEST_F(ZipEngine, SevenZipAesEntriesWithoutCrcAreGuardedByTheirCode) {
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  for (const char* method : {"Deflate", "Copy"}) {
    SCOPED_TRACE(method);
    const fs::path archive = dir.path() / (std::string(method) + ".zip");
    ASSERT_TRUE(mv::testing::commandSucceeds("cd " + mv::testing::shellQuote(source.string()) + " && 7z a -bd -tzip -mm=" +
                                             method + " -mem=AES256 -pGeheim " + mv::testing::shellQuote(archive.string()) +
                                             " Schueler.dbf Daten"));
    const fs::path target = dir.path() / ("ziel-" + std::string(method));
    fs::create_directories(target);
    UnzipParams u = extractParams(archive, target);
    u.password = "geheim";
    EXPECT_EQ(UnzDllExec(u).outcome, Outcome::WrongPassword);
    u.password = "Geheim";
    const ExecResult r = UnzDllExec(u);
    EXPECT_EQ(r.outcome, Outcome::Done) << r.detail;
    EXPECT_EQ(r.count, 4u) << "a file, a folder and its two files";
    EXPECT_TRUE(readFile(target / "Schueler.dbf") == std::string(20000, 'S'));
    EXPECT_EQ(readFile(target / "Daten" / "Prüfung äöü.txt"), "Zeugnis\r\n");

    // One changed byte of the encrypted data fails the authentication code; nothing is written.
    std::string bytes = readFile(archive);
    bytes[bytes.find("Schueler.dbf") + 12 + 40] ^= 0x01;
    writeFile(archive, bytes);
    const fs::path other = dir.path() / ("anders-" + std::string(method));
    fs::create_directories(other);
    const ExecResult tampered = UnzDllExec(extractParams(archive, other));
    EXPECT_NE(tampered.outcome, Outcome::Done);
    u.targetFolder = other.string();
    EXPECT_NE(UnzDllExec(u).outcome, Outcome::Done);
    EXPECT_TRUE(fs::is_empty(other));
  }
}

TEST_F(ZipEngine, NoTemporaryFileRefusesBeforeAnythingChangesAndMoveKeepsTheSources) {
  const fs::path archive = dir.path() / "a.zip";
  ZipParams p = addParams(archive);
  p.fileNames = {"Schueler.dbf"};
  ASSERT_EQ(ZipDllExec(p).count, 1u);
  const std::string before = readFile(archive);

  p.fileNames = {"Daten\\*.*"};
  p.move = true;
  p.tempDir = (dir.path() / "gibt-es-nicht").string();
  const ExecResult refused = ZipDllExec(p);
  EXPECT_EQ(refused.outcome, Outcome::TempFile);
  EXPECT_EQ(messages(kMsgTempFile).size(), 1u);
  EXPECT_EQ(readFile(archive), before);
  EXPECT_TRUE(fs::exists(source / "Daten" / "Klassen.dbf")) << "a failed move deletes nothing";

  // With a temporary folder that exists the archive is worked on there and the sources go afterwards.
  const fs::path work = dir.path() / "temp";
  fs::create_directories(work);
  p.tempDir = work.string();
  const ExecResult moved = ZipDllExec(p);
  EXPECT_EQ(moved.outcome, Outcome::Done) << moved.detail;
  EXPECT_EQ(moved.count, 2u);
  EXPECT_FALSE(fs::exists(source / "Daten" / "Klassen.dbf"));
  EXPECT_FALSE(fs::exists(source / "Daten" / "Prüfung äöü.txt"));
  EXPECT_TRUE(fs::exists(source / "Daten")) << "a folder without an entry of its own stays";
  EXPECT_TRUE(fs::is_empty(work)) << "the temporary copy is gone";
  EXPECT_EQ(centralHeaders(readFile(archive)).size(), 3u);
}

TEST_F(ZipEngine, FreshenAndUpdateCompareTheDosTimes) {
  const fs::path archive = dir.path() / "a.zip";
  ZipParams p = addParams(archive);
  p.fileNames = {"Schueler.dbf"};
  ASSERT_EQ(ZipDllExec(p).count, 1u);
  const auto old = fs::last_write_time(source / "Schueler.dbf");
  fs::last_write_time(source / "Daten" / "Klassen.dbf", old);

  p.fileNames = {"Schueler.dbf", "Daten\\Klassen.dbf"};
  p.freshen = true;
  EXPECT_EQ(ZipDllExec(p).count, 0u) << "freshen: nothing new, nothing newer";
  p.freshen = false;
  p.update = true;
  EXPECT_EQ(ZipDllExec(p).count, 1u) << "update: the new file only";
  writeFile(source / "Schueler.dbf", "neuer Stand");
  fs::last_write_time(source / "Schueler.dbf", old + std::chrono::seconds(4));
  p.update = false;
  p.freshen = true;
  EXPECT_EQ(ZipDllExec(p).count, 1u) << "freshen: the newer file";

  const fs::path target = dir.path() / "ziel";
  fs::create_directories(target);
  EXPECT_EQ(UnzDllExec(extractParams(archive, target)).count, 2u);
  EXPECT_EQ(readFile(target / "Schueler.dbf"), "neuer Stand");
}

TEST_F(ZipEngine, DeletesTheEntriesNamedAndKeepsTheRest) {
  const fs::path archive = dir.path() / "a.zip";
  ASSERT_EQ(ZipDllExec(addParams(archive)).count, 5u);
  ZipParams d = addParams(archive);
  d.deleteEntries = true;
  d.fileNames = {"daten\\*.dbf", "LEER\\"};
  const ExecResult r = ZipDllExec(d);
  EXPECT_EQ(r.count, 2u) << r.detail;
  std::vector<std::string> names;
  for (const auto& [name, flags] : centralHeaders(readFile(archive))) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Daten/", "Daten/Prüfung äöü.txt", "Schueler.dbf"}));
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(archive));

  d.archiveName = (dir.path() / "fehlt.zip").string();
  EXPECT_EQ(ZipDllExec(d).outcome, Outcome::NoArchive);
}

TEST_F(ZipEngine, OverwriteFreshenUpdateAndTestOnExtraction) {
  const fs::path archive = dir.path() / "a.zip";
  ZipParams p = addParams(archive);
  p.fileNames = {"Schueler.dbf", "Daten\\Klassen.dbf"};
  ASSERT_EQ(ZipDllExec(p).count, 2u);
  const fs::path target = dir.path() / "ziel";
  writeFile(target / "Schueler.dbf", "vorhanden");
  UnzipParams u = extractParams(archive, target);
  u.directories = false;
  EXPECT_EQ(UnzDllExec(u).count, 1u);
  EXPECT_EQ(readFile(target / "Schueler.dbf"), "vorhanden") << "kept without overwrite";
  EXPECT_EQ(readFile(target / "Klassen.dbf"), "kurz") << "without folders the file lands in the target itself";
  EXPECT_EQ(messages(kMsgSkipped), (std::vector<std::string>{"Nicht überschrieben (vorhanden): Schueler.dbf"}));
  fs::last_write_time(target / "Schueler.dbf", fs::last_write_time(source / "Schueler.dbf") + std::chrono::hours(1));
  u.freshen = true;
  EXPECT_EQ(UnzDllExec(u).count, 0u) << "the target is newer";
  u.freshen = false;
  u.overwrite = true;
  EXPECT_EQ(UnzDllExec(u).count, 2u);
  EXPECT_TRUE(readFile(target / "Schueler.dbf") == std::string(20000, 'S'));

  const std::set<std::string> before = tree(target);
  u.test = true;
  u.targetFolder.clear();
  EXPECT_EQ(UnzDllExec(u).count, 2u);
  EXPECT_EQ(tree(target), before);
  u.test = false;
  u.targetFolder = (dir.path() / "fehlt").string();
  EXPECT_EQ(UnzDllExec(u).outcome, Outcome::NoTarget);
  EXPECT_FALSE(fs::exists(dir.path() / "fehlt"));
}

// Without folders two entries of one name share a place; in an empty target as in any other the later
// one is the file that remains.
TEST_F(ZipEngine, EntriesSharingAPlaceEndAsTheLastOneInAnEmptyTargetToo) {
  mv::testing::ZipFixture z;
  z.entries = {mv::testing::zipEntry("a/x.txt", "eins"), mv::testing::zipEntry("b/X.TXT", "zwei")};
  const fs::path archive = dir.path() / "zwei.zip";
  z.write(archive);
  for (const bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty target" : "target with a file");
    const fs::path target = dir.path() / (empty ? "leer" : "voll");
    fs::create_directories(target);
    if (!empty) writeFile(target / "da.txt", "da");
    UnzipParams u = extractParams(archive, target);
    u.directories = false;
    u.overwrite = true;
    EXPECT_EQ(UnzDllExec(u).count, 2u);
    std::set<std::string> expected = {"x.txt"};
    if (!empty) expected.insert("da.txt");
    EXPECT_EQ(tree(target), expected);
    EXPECT_EQ(readFile(target / "x.txt"), "zwei");
  }
}

TEST_F(ZipEngine, HostileArchivesAreRefusedAndTheTargetStaysAsItWas) {
  using mv::testing::zipEntry;
  struct Case {
    const char* what;
    mv::testing::ZipFixtureEntry entry;
    Outcome outcome;
  };
  auto link = zipEntry("link", "/etc/passwd");
  link.host = 3;
  link.external = 0120777u << 16;
  auto lyingSize = zipEntry("gross.txt", std::string(100, 'g'));
  lyingSize.centralSize = 40;
  auto farOffset = zipEntry("weit.txt", "weit");
  farOffset.localOffset = 0x7FFF0000;
  auto badCrc = zipEntry("kaputt.txt", "kaputt");
  badCrc.crc = 0x12345678;
  const Case cases[] = {
      {"parent", zipEntry("../x", "x"), Outcome::UnsafeEntry},
      {"absolute", zipEntry("/x", "x"), Outcome::UnsafeEntry},
      {"drive", zipEntry("C:\\x", "x"), Outcome::UnsafeEntry},
      {"unc", zipEntry("\\\\server\\share\\x", "x"), Outcome::UnsafeEntry},
      {"inner parent", zipEntry("a/../../x", "x"), Outcome::UnsafeEntry},
      {"link", link, Outcome::UnsafeEntry},
      {"lying size", lyingSize, Outcome::Damaged},
      {"offset beyond the file", farOffset, Outcome::Damaged},
      {"check sum", badCrc, Outcome::ReadFailed},
      // refused by the limit of a name part, before the file system is asked
      {"name too long for the file system", zipEntry(std::string(300, 'n'), "x"), Outcome::Limit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received().clear();
    const fs::path base = dir.path() / c.what;
    const fs::path target = base / "ziel";
    writeFile(target / "vorher.txt", "vorher");
    mv::testing::ZipFixture fixture;
    fixture.entries = {zipEntry("gut.txt", "gut"), c.entry};
    fixture.write(base / "feind.zip");
    const std::set<std::string> around = tree(base);
    const ExecResult r = UnzDllExec(extractParams(base / "feind.zip", target));
    EXPECT_EQ(r.outcome, c.outcome) << r.detail;
    EXPECT_EQ(r.count, 0u);
    EXPECT_FALSE(r.detail.empty());
    EXPECT_EQ(tree(base), around) << "nothing outside the target, nothing new inside it";
    EXPECT_EQ(readFile(target / "vorher.txt"), "vorher");
  }
}

TEST_F(ZipEngine, AFolderLinkInTheTargetIsNotFollowed) {
  const fs::path archive = dir.path() / "a.zip";
  ZipParams p = addParams(archive);
  p.fileNames = {"Daten"};
  ASSERT_EQ(ZipDllExec(p).count, 3u);
  const fs::path target = dir.path() / "ziel";
  const fs::path elsewhere = dir.path() / "woanders";
  fs::create_directories(target);
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, target / "Daten");
  const ExecResult r = UnzDllExec(extractParams(archive, target));
  EXPECT_EQ(r.outcome, Outcome::WriteFailed);
  EXPECT_EQ(messages(kMsgConflict).size(), 1u);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  EXPECT_EQ(tree(target), (std::set<std::string>{"Daten"}));
}

}  // namespace
}  // namespace mv::platform::zip
