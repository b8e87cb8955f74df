// Multi-volume archives: part files on a drive letter mapped to a folder, labelled disks swapped in a
// fake removable drive, the disk prompts and questions (answered through BoxScript), the join back
// into one archive, and runs that fail or are cancelled and leave no volume file of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include "platform/gui/testing.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/qorformatdialog.h"
#include "utility/zip/qorzipdrives.h"
#include "utility/zip/qorzipfile.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::gui::BOXREPLYCANCEL;
using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYRETRY;
using platform::gui::BOXREPLYYES;
using platform::gui::BoxIcon;
using platform::gui::DialogBroker;
using platform::gui::testing::BoxScript;
using mv::testing::readFile;
using mv::testing::RecordingZipOwner;
using mv::testing::shellQuote;
using mv::testing::TempFolder;
using mv::testing::writeFile;
using mv::testing::ZipFixture;
using mv::testing::zipEntry;

using mv::testing::le32;
// Reads a little-endian 16-bit value. The casts to unsigned char matter because char may be
// signed: a byte of 0x80 or more would otherwise sign-extend and fill the high bits. The shift
// binds tighter than the or, so bytes 02 01 give 0x0102. The caller must see to it that at + 1
// lies inside the string.
uint16_t le16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// The generator's sequence is fixed by the standard, so the same count and seed give the same
// bytes again. ExtractOfASetOnDisks relies on this and calls randomBytes(50000, 6) a second time
// instead of keeping the data. Such bytes hardly compress either, so an entry made from them keeps
// about its full size.
std::string randomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(count, '\0');
  for (char& c : out) c = static_cast<char>(random() & 0xFF);
  return out;
}

using mv::testing::namesIn;

// Gives the protected state of the volume code to the tests that set it up directly.
class ProbeZip : public QORZIPFILE {
 public:
  using QORZIPFILE::QORZIPFILE;
  using QORZIPFILE::currentDisk_;
  using QORZIPFILE::diskSize_;
  using QORZIPFILE::endPosition_;
  using QORZIPFILE::inFileName_;
  using QORZIPFILE::lastDisk_;
  using QORZIPFILE::newDiskNeeded_;
  using QORZIPFILE::unzBusy_;
  using QORZIPFILE::zipBusy_;
  using QORZIPFILE::zipDriveRoot_;
};

// The number of the zip error that body raised (0 for none) and its text.
int32_t raisedNumber(const std::function<void()>& body, std::string* text = nullptr) {
  // The cast gives null both when nothing was raised and when the error is of another type, so 0
  // stands for either. In that case text is emptied, so a caller that reuses its string sees no
  // text of an earlier run.
  std::unique_ptr<QORERROR> raised = QORRECOVER(body);
  const auto* error = dynamic_cast<const QORZIPFILEERROR*>(raised.get());
  if (text) *text = error ? error->DESCRIPTION : std::string();
  return error ? error->NRESIDENT : 0;
}

// The progress events of one kind as "text number", without the #UPDATE ones, and the sum of those.
std::vector<std::string> progressOf(const RecordingZipOwner& owner, int64_t* updates) {
  std::vector<std::string> out;
  *updates = 0;
  for (const auto& p : owner.progress) {
    if (p.kind == "UPDATE") {
      *updates += p.number;
    } else {
      // An empty text still leaves both separating blanks, which is why the expected lists contain
      // entries such as "TOTALFILES  2" with two spaces.
      out.push_back(p.kind + " " + p.text + " " + std::to_string(p.number));
    }
  }
  return out;
}

// A drive letter of removable disks: each disk is a folder of its own with a label and a capacity;
// which disk is in the drive depends on how many boxes were shown so far (the user changes the disk
// while a prompt is open). Other letters are the program's.
class FakeDrive : public ZipDriveLayer {
 public:
  struct Disk {
    // Empty until the run labels the disk; setVolumeLabel writes it here, so a test can read the
    // label after the disk has left the drive.
    std::string label;
    // What totalBytes reports and what freeBytes counts down from. The folder itself sets no
    // limit, so a volume stays within this size only as far as the writing code heeds those two
    // answers.
    uint64_t capacity = 0;
    // While false, volumeInformation fails with kDiskGeneralFailure although a disk is in the
    // drive, which differs from the not-ready error of an empty drive.
    bool formatted = true;
    TempFolder folder;
  };

  // Installs itself as the drive layer for the whole process and keeps the one before. The letter
  // must be upper case, since mine() compares it with an upper-cased root. Type 2 is a removable
  // drive and 3 a fixed one, as in the Windows drive types.
  explicit FakeDrive(char letter, int type = 2) : letter_(letter), type_(type) {
    former_ = setZipDriveLayerForTesting(this);
  }
  // Puts the former layer back before the members go, so nothing can reach a destroyed fake, and
  // unmaps the letter because its folders are deleted with the disks.
  ~FakeDrive() override {
    setZipDriveLayerForTesting(former_);
    platform::setDriveRoot(letter_, {});
  }

  // The reference stays valid when more disks are added, because the vector holds pointers and
  // growing it moves those and not the disks. Clearing the vector ends it and deletes the disk's
  // folder.
  Disk& addDisk(uint64_t capacity, std::string label = {}) {
    disks.push_back(std::make_unique<Disk>());
    disks.back()->capacity = capacity;
    disks.back()->label = std::move(label);
    return *disks.back();
  }
  fs::path folderOf(size_t disk) const { return disks[disk]->folder.path(); }
  // After n boxes, disk schedule[n] is in the drive (-1: none); the last entry holds from then on.
  std::vector<int> schedule;
  // Indexed by the numbers in schedule, so an entry of schedule must be below the size of this
  // vector or be negative.
  std::vector<std::unique_ptr<Disk>> disks;
  // Free bytes of a fixed drive, asked for once per volume.
  std::function<uint64_t()> free;
  // Makes setVolumeLabel refuse while the disk stays writable in other respects.
  bool labelFails = false;

  int driveType(const std::string& root) override { return mine(root) ? type_ : ZipDriveLayer::driveType(root); }
  std::vector<char> driveLetters() override {
    std::vector<char> letters = ZipDriveLayer::driveLetters();
    // The letter is added just when the real layer does not list it, so it appears no second time
    // on a machine that has such a drive.
    if (std::find(letters.begin(), letters.end(), letter_) == letters.end()) letters.push_back(letter_);
    return letters;
  }
  std::optional<ZipVolumeInformation> volumeInformation(const std::string& root, uint32_t& lastError) override {
    if (!mine(root)) return ZipDriveLayer::volumeInformation(root, lastError);
    // Asking for the disk also remaps the letter to that disk's folder, so file access after this
    // call meets the disk that is reported here.
    const int disk = inDrive();
    if (disk < 0) {
      lastError = 21;  // the device is not ready
      return std::nullopt;
    }
    if (!disks[disk]->formatted) {
      lastError = kDiskGeneralFailure;
      return std::nullopt;
    }
    // The second value differs from disk to disk (0x4000 for disk 0, 0x4001 for disk 1), so two
    // disks can be told apart even with equal labels.
    return ZipVolumeInformation{disks[disk]->label, 0x4000u + static_cast<uint32_t>(disk)};
  }
  std::optional<uint64_t> totalBytes(const std::string& root) override {
    if (!mine(root)) return ZipDriveLayer::totalBytes(root);
    const int disk = inDrive();
    return disk < 0 ? std::nullopt : std::optional<uint64_t>(disks[disk]->capacity);
  }
  uint64_t freeBytes(const std::string& root) override {
    if (!mine(root)) return ZipDriveLayer::freeBytes(root);
    // The test's function goes before the disks: when it is set, neither schedule nor the folder's
    // contents count, and the letter is not remapped.
    if (free) return free();
    const int disk = inDrive();
    if (disk < 0) return 0;
    uint64_t used = 0;
    for (const auto& e : fs::directory_iterator(disks[disk]->folder.path())) used += fs::file_size(e.path());
    // The folder may hold more than the capacity, so the used bytes are capped; otherwise the
    // unsigned subtraction would wrap to a huge free size. A 70000-byte volume on a 70000-byte
    // disk gives 0.
    return disks[disk]->capacity - std::min(used, disks[disk]->capacity);
  }
  bool setVolumeLabel(const std::string& root, const std::string& label) override {
    const int disk = inDrive();
    // A root with another letter is refused here and not passed to the real layer, unlike in the
    // query methods, so no test can relabel a real drive.
    if (!mine(root) || disk < 0 || labelFails) return false;
    disks[disk]->label = label;
    return true;
  }
  // Picks the disk from the number of boxes shown and points the letter at its folder, or at an
  // empty folder when no disk is in. With schedule {0, 0, 1, 2}, disk 0 is in the drive before and
  // after the first box, disk 1 after the second and disk 2 from the third on. The mapping moves
  // when this is called, not when a box opens, so files opened in between still go to the disk of
  // the last call.
  int inDrive() {
    // Without disks the letter's mapping is left alone; AFullDiskInTheMiddleOfTheSetLeavesNoPart
    // needs that, as it maps T: itself.
    if (disks.empty()) return -1;
    const size_t shown = DialogBroker::instance().shown().size();
    const int disk = schedule.empty() ? -1 : schedule[std::min(shown, schedule.size() - 1)];
    platform::setDriveRoot(letter_, disk >= 0 ? disks[disk]->folder.path() : empty_.path());
    return disk;
  }

 private:
  bool mine(const std::string& root) const {
    // An empty root belongs to the real layer. Testing for it first also keeps toupper away from a
    // character that is not there.
    return !root.empty() && std::toupper(static_cast<unsigned char>(root[0])) == letter_;
  }
  char letter_;
  int type_;
  // Stands for the drive without a disk: the letter stays mapped, but no file is found under it.
  TempFolder empty_;
  ZipDriveLayer* former_ = nullptr;
};

// The texts of the message boxes shown so far.
std::vector<std::string> boxTexts() {
  std::vector<std::string> out;
  for (const auto& r : DialogBroker::instance().shown()) out.push_back(r.text.toStdString());
  return out;
}

// Part files on a fixed drive: the letter T: mapped to a temporary folder, the program's drive layer.
class ZipSpanParts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setDriveRoot('T', drive.path());
    // The default for this fixture, so a question nobody scripted ends the run with an error.
    // Tests that answer boxes turn it off first.
    z.UNATTENDED(true);
    z.MINFREEVOLUMESIZE(100);
  }
  // The mapping is not part of the fixture and would outlive it, pointing at a folder that is
  // deleted with drive.
  void TearDown() override { platform::setDriveRoot('T', {}); }

  // The two-entry archive whose layout the cases below count on: each local header 35 bytes, each
  // entry 1035 bytes, each central header 51 bytes.
  std::string twoEntries() const {
    // The bytes come to 2194: two entries of 1035, two central headers of 51 and the end record of
    // 22. The split set is 4 bytes longer because of the signature in front.
    ZipFixture f;
    f.entries = {zipEntry("a.txt", std::string(1000, 'a')), zipEntry("b.txt", std::string(1000, 'b'))};
    return f.bytes();
  }
  fs::path part(int number) const {
    // Pads to the three digits of the part names: 2 gives backup002.zip and 12 gives
    // backup012.zip. The padding holds for numbers up to 99.
    return drive.path() / ("backup" + std::string(number < 10 ? "00" : "0") + std::to_string(number) + ".zip");
  }
  std::vector<uintmax_t> partSizes() const {
    std::vector<uintmax_t> sizes;
    // Counting stops at the first gap, so a part behind a missing one does not show. Parts left by
    // an earlier run are counted too, and so a test that writes several sets has to remove them in
    // between.
    for (int n = 1; fs::exists(part(n)); ++n) sizes.push_back(fs::file_size(part(n)));
    return sizes;
  }

  TempFolder drive, work;
  RecordingZipOwner owner;
  // Declared after owner, so the owner is built before the archive object that points to it and is
  // destroyed after it.
  ProbeZip z{"", &owner};
};

// Runs the public way from ADD to EXTRACT: the archive is built in TEMPDIR, split onto T:, then
// joined in TEMPDIR again for the extraction. The three files hold 210000 bytes, so volumes of
// 98000 and 100000 leave a rest of a good 12000 for a third.
TEST_F(ZipSpanParts, AnAddSpreadsOverPartFilesAndExtractJoinsThemAgain) {
  const fs::path source = work.path() / "quelle";
  const std::string one = randomBytes(70000, 1), two = randomBytes(70000, 2), three = randomBytes(70000, 3);
  writeFile(source / "Noten.dbf", one);
  writeFile(source / "Schueler.dbf", two);
  writeFile(source / "Klassen.dbf", three);
  const fs::path temp = work.path() / "temp";
  fs::create_directories(temp);
  z.TEMPDIR(temp.string());
  z.ROOTDIR(source.string());
  // Level 0 stores the files, so the split follows from the file sizes and not from how well the
  // data compresses.
  z.COMPRESSIONLEVEL(platform::Usual(0));
  z.MAXVOLUMESIZE(100000);
  z.KEEPFREEONDISK1(2000);
  z.ADDOPTIONS.DISKSPAN(true);
  z.FILENAME("T:\\backup.zip");
  (void)z.FILESARG().ADD(platform::Usual("*.dbf"));
  ASSERT_TRUE(z.ADD());
  EXPECT_TRUE(z.SUCCESS()) << z.MESSAGE();
  EXPECT_TRUE(fs::is_empty(temp)) << "the engine's archive is gone";
  // On a fixed drive the name serves as a pattern for the numbered parts; a file of the plain name
  // must not appear.
  EXPECT_FALSE(fs::exists(drive.path() / "backup.zip"));

  const std::vector<uintmax_t> sizes = partSizes();
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0], 98000u) << "the first volume keeps KEEPFREEONDISK1 free";
  EXPECT_EQ(sizes[1], 100000u);
  EXPECT_LT(sizes[2], 100000u);
  const std::string first = readFile(part(1));
  EXPECT_EQ(le32(first, 0), 0x08074B50u);
  EXPECT_EQ(le32(first, 4), 0x04034B50u) << "the first local header at offset 4";
  EXPECT_EQ(fs::last_write_time(part(1)), fs::last_write_time(part(3))) << "every volume has the source's time";
  EXPECT_EQ(fs::last_write_time(part(2)), fs::last_write_time(part(3)));
  const std::string last = readFile(part(3));
  // The end record is 22 bytes long when the archive has no comment, so it can be found by
  // counting back from the end of the last part.
  const size_t end = last.size() - 22;
  EXPECT_EQ(le32(last, end), 0x06054B50u);
  // Disks are numbered from 0 inside the records while the part names start at 1, so backup003.zip
  // carries 2. LASTDISK below counts the same way.
  EXPECT_EQ(le16(last, end + 4), 2) << "this disk";
  EXPECT_EQ(le16(last, end + 10), 3) << "entries";

  // The set read from its last part, then extracted.
  z.FILENAME("T:\\backup003.zip");
  EXPECT_EQ(z.FILESCOUNT(), 3u);
  EXPECT_EQ(z.LASTDISK(), 2);
  const fs::path out = work.path() / "aus";
  fs::create_directories(out);
  z.EXTRACTDIR(out.string());
  (void)z.FILESARG().ADD(platform::Usual("*.*"));
  ASSERT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.FILESOPERATED(), 3u) << z.MESSAGE();
  EXPECT_EQ(readFile(out / "Noten.dbf"), one);
  EXPECT_EQ(readFile(out / "Schueler.dbf"), two);
  EXPECT_EQ(readFile(out / "Klassen.dbf"), three);
  EXPECT_TRUE(fs::is_empty(temp)) << "the joined archive is gone";

  // The joined archive for the outside readers.
  std::string joined = (work.path() / "joined.zip").string();
  // The second argument is passed by reference and may be changed by the call. A full file name
  // comes back as it was; the tests of refused joins pass a folder and see it emptied.
  ASSERT_EQ(z._READSPAN("T:\\backup003.zip", joined), 0) << z.MESSAGE();
  EXPECT_EQ(joined, (work.path() / "joined.zip").string());
  const std::string bytes = readFile(joined);
  EXPECT_EQ(le32(bytes, 0), 0x04034B50u) << "no spanning signature";
  // The checks that need an outside program stand last, so those on our own reading and writing
  // have run before a missing tool can matter.
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(joined));
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(joined));
}

// Splits the same 2194 bytes at five volume sizes and checks the parts, the rewritten offsets and
// the join. A local header, a central header and the end record must each lie whole on one volume;
// file data may be cut anywhere.
TEST_F(ZipSpanParts, HeadersStayWholeAndTheJoinGivesTheSourceBack) {
  struct Case {
    uint32_t volume;
    std::vector<uintmax_t> sizes;
    // The disk number and the offset as b's central header must name them after the split; the
    // disk counts from 0.
    uint16_t diskOfB;
    uint32_t offsetOfB;
    // Where the first central header lies, as the end record must name it.
    uint16_t directoryDisk;
    uint32_t directoryOffset;
  };
  // In the 600 case volume 1 holds the signature (4), a's header (35) and 561 data bytes. The
  // other 439 open volume 2, so b's header is at 439 and 126 bytes of b follow. Volume 3 takes 600
  // more, the last 274 open volume 4, and the directory (102) and the end record (22) bring that
  // one to 398.
  const Case cases[] = {
      // b's header does not fit behind a (11 bytes left): it starts volume 2 at 0; the directory
      // (51 needed, 15 left) starts volume 3 at 0.
      {1050, {1039, 1035, 124}, 1, 0, 2, 0},
      // a ends exactly at the end of volume 1: volume 2 is opened by b's header.
      {1039, {1039, 1035, 124}, 1, 0, 2, 0},
      // Everything on one volume: offsets as in the source plus the signature.
      {100000, {2198}, 0, 1039, 0, 2074},
      // Data split between volumes: a's data runs into volume 2, where b's header follows it.
      {600, {600, 600, 600, 398}, 1, 439, 3, 274},
      // The end record does not fit behind the directory (8 bytes left) and starts the last volume.
      {728, {728, 728, 720, 22}, 1, 311, 2, 618},
  };
  const std::string source = twoEntries();
  writeFile(work.path() / "source.zip", source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // partSizes counts up to the first gap, so the three or four parts of one case would otherwise
    // be added to a case that writes fewer.
    for (int n = 1; n < 10; ++n) fs::remove(part(n));
    z.MAXVOLUMESIZE(c.volume);
    ASSERT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), 0) << z.MESSAGE();
    EXPECT_EQ(partSizes(), c.sizes);
    const std::string last = readFile(part(static_cast<int>(c.sizes.size())));
    const size_t end = last.size() - 22;
    ASSERT_EQ(le32(last, end), 0x06054B50u);
    EXPECT_EQ(le16(last, end + 4), c.sizes.size() - 1) << "this disk";
    EXPECT_EQ(le16(last, end + 6), c.directoryDisk);
    EXPECT_EQ(le32(last, end + 16), c.directoryOffset);
    // The count is 2 even in the 728 case, where the volume with the end record holds no central
    // header at all.
    EXPECT_EQ(le16(last, end + 8), 2) << "entries on this disk copied unchanged";
    // b's central header (the second one) names b's volume and offset.
    const std::string directoryVolume = readFile(part(c.directoryDisk + 1));
    // Skips a's central header of 51 bytes. In all five cases both central headers lie on the same
    // volume, so one file is enough for reading b's.
    const size_t b = c.directoryOffset + 51;
    ASSERT_EQ(le32(directoryVolume, b), 0x02014B50u);
    EXPECT_EQ(le16(directoryVolume, b + 34), c.diskOfB);
    EXPECT_EQ(le32(directoryVolume, b + 42), c.offsetOfB);
    // Follows the entry as a reader would: the disk number plus 1 gives the part, and a local
    // header must stand at the offset named there.
    EXPECT_EQ(le32(readFile(part(c.diskOfB + 1)), c.offsetOfB), 0x04034B50u);

    std::string joined = (work.path() / "joined.zip").string();
    ASSERT_EQ(z._READSPAN(part(static_cast<int>(c.sizes.size())).string(), joined), 0) << z.MESSAGE();
    // Equal bytes show more than whole data: the offsets shifted by the split must have been
    // turned back too. In the 100000 case b's 1039 has to become 1035 again, as the signature is
    // dropped.
    EXPECT_EQ(readFile(joined), source) << "the join gives the source back byte for byte";
    // The directory read from the last volume reaches the volume where the directory starts.
    z.FILENAME(part(static_cast<int>(c.sizes.size())).string());
    ASSERT_EQ(z.FILESCOUNT(), 2u) << z.MESSAGE();
    EXPECT_EQ(z.CONTENTS()[1].FILENAME(), "b.txt");
  }
}

// Info-ZIP and 7-Zip name the parts of a split set .z01, .z02 ... .zip; the layout is the same.
TEST_F(ZipSpanParts, OutsideToolsReadOurSetAndWeReadTheirs) {
  const std::string big = randomBytes(150000, 7);
  ZipFixture f;
  f.entries = {zipEntry("big.bin", big), zipEntry("small.txt", "hallo")};
  writeFile(work.path() / "source.zip", f.bytes());
  // 150000 stored bytes and the headers fill two volumes of 65536 (131072 bytes) and leave a rest
  // for a third, which fits the names .z01, .z02 and .zip given below.
  z.MAXVOLUMESIZE(65536);
  ASSERT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), 0) << z.MESSAGE();
  ASSERT_EQ(partSizes().size(), 3u);
  const fs::path theirs = work.path() / "theirs";
  fs::create_directories(theirs);
  fs::copy_file(part(1), theirs / "set.z01");
  fs::copy_file(part(2), theirs / "set.z02");
  fs::copy_file(part(3), theirs / "set.zip");
  MV_REQUIRE_TOOL(mv::testing::have7z(), "7z");
  EXPECT_TRUE(mv::testing::sevenZipTests(theirs / "set.zip")) << "7-Zip reads our set";

  // A set split by Info-ZIP, its parts renamed to our names.
  MV_REQUIRE_TOOL(mv::testing::haveZip(), "zip");
  const fs::path split = work.path() / "split";
  writeFile(split / "big.bin", big);
  writeFile(split / "small.txt", "hallo");
  // The switch -0 stores the random data and -s 64k cuts at 65536 bytes, so the tool also makes
  // three parts, which the renames below count on.
  ASSERT_TRUE(mv::testing::commandSucceeds("cd " + shellQuote(split.string()) +
                                           " && zip -q -0 -s 64k info.zip big.bin small.txt"));
  // Our reader finds the other parts by the number in the name, counted from 001. The tool's .zip
  // file is the last volume and so gets the highest number.
  fs::rename(split / "info.z01", drive.path() / "info001.zip");
  fs::rename(split / "info.z02", drive.path() / "info002.zip");
  fs::rename(split / "info.zip", drive.path() / "info003.zip");
  std::string joined = (work.path() / "joined.zip").string();
  ASSERT_EQ(z._READSPAN("T:\\info003.zip", joined), 0) << z.MESSAGE();
  MV_REQUIRE_TOOL(mv::testing::haveUnzip(), "unzip");
  EXPECT_TRUE(mv::testing::unzipTests(joined));
  EXPECT_EQ(mv::testing::commandOutput("unzip -p " + shellQuote(joined) + " small.txt"), "hallo");
}

// The sizes follow from the layout. The entry Noten/a.txt has 30 + 11 + 1000 = 1041 bytes and
// b.txt 1035. The directory step covers both central headers (57 and 51) and the end record (22),
// which makes 130, and all three together give the 2206 announced.
TEST_F(ZipSpanParts, TheOwnerHearsOfEveryEntryWhileWritingAndJoining) {
  ZipFixture f;
  f.entries = {zipEntry("Noten/a.txt", std::string(1000, 'a')), zipEntry("b.txt", std::string(1000, 'b'))};
  const std::string sourceName = (work.path() / "source.zip").string();
  writeFile(sourceName, f.bytes());
  z.VERBOSE(true);
  ASSERT_EQ(z._WRITESPAN(sourceName, "T:\\backup.zip"), 0);
  std::vector<std::string> texts;
  for (const auto& m : owner.messages) texts.push_back(m.text);
  // Messages show the name with a backslash, while the progress events below keep the slash stored
  // in the archive.
  EXPECT_EQ(texts, (std::vector<std::string>{"Now creating spanning chunks from " + sourceName + " to T:\\backup.zip",
                                             "Kopiere von:Noten\\a.txt", "Kopiere von:b.txt",
                                             "Kopiere von:Central directory"}));
  int64_t updates = 0;
  EXPECT_EQ(progressOf(owner, &updates),
            (std::vector<std::string>{"TOTALFILES  2", "TOTALSIZE  2206", "NEW Noten/a.txt 1041", "NEW b.txt 1035",
                                      "NEW Central directory 130", "END  0"}));
  EXPECT_EQ(updates, 2206) << "every byte behind the signature";

  // The owner collects across runs, so its lists are emptied before the join to keep the events of
  // the writing out of the next comparison.
  owner.messages.clear();
  owner.progress.clear();
  std::string joined = (work.path() / "joined.zip").string();
  // No volume size was set, so the set fits on one part, and part 1 is also the last part that a
  // join has to start from.
  ASSERT_EQ(z._READSPAN(part(1).string(), joined), 0);
  texts.clear();
  for (const auto& m : owner.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Kopiere von:Noten\\a.txt", "Kopiere von:b.txt"}));
  // The total announced for a join is 2016: the data (2000) and the names (11 + 5), without the 30
  // fixed bytes of each local header. The updates count those as well and reach 2076.
  EXPECT_EQ(progressOf(owner, &updates),
            (std::vector<std::string>{"TOTALFILES  2", "TOTALSIZE  2016", "NEW Noten/a.txt 1041", "NEW b.txt 1035",
                                      "END  0"}));
  EXPECT_EQ(updates, 2076) << "the local headers and data";
}

TEST_F(ZipSpanParts, ReadingFromAPartThatIsNotTheLastIsRefused) {
  writeFile(work.path() / "source.zip", twoEntries());
  // A limit of 1050 gives three parts, so parts 1 and 2 are both without an end record. They are
  // told apart by their error: the first part has a number and text of its own.
  z.MAXVOLUMESIZE(1050);
  ASSERT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), 0);
  struct Case {
    int part;
    int32_t number;
    std::string text;
  };
  const Case cases[] = {
      {1, 11037, "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
      {2, 11038, "Dies ist Diskette Nr. 2 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    // A target that ends in a separator names just the folder for the joined file. The folder's
    // names are taken before the call so that a file left behind shows, whatever it is called.
    std::string target = work.withSep();
    const std::set<std::string> before = namesIn(work.path());
    EXPECT_EQ(z._READSPAN(part(c.part).string(), target), -7);
    EXPECT_EQ(z.ERRCODE(), c.number);
    EXPECT_EQ(z.MESSAGE(), c.text);
    EXPECT_EQ(target, "") << "the target is emptied";
    EXPECT_EQ(namesIn(work.path()), before) << "no joined file stays";
  }
}

TEST_F(ZipSpanParts, AnotherVolumeOfAFixedDriveIsItsPartFile) {
  writeFile(part(2), "zwei");
  // Sets by hand what opening an archive would set. The drive root tells where to look, and the
  // number in the current file name is replaced by the wanted disk plus 1: disk 1 turns
  // backup004.zip into backup002.zip.
  z.zipDriveRoot_ = "T:\\";
  z.inFileName_ = "T:\\backup004.zip";
  EXPECT_EQ(raisedNumber([&] { z._GETNEWDISK(1); }), 0);
  EXPECT_EQ(z.INFILENAME(), "T:\\backup002.zip");
  EXPECT_EQ(z.CURRENTDISK(), 1);
  EXPECT_EQ(raisedNumber([&] { z._GETNEWDISK(2); }), 11001) << "backup003.zip does not exist";
}

TEST_F(ZipSpanParts, AMissingSourceWritesNoVolume) {
  // The source is missing before a first volume is begun, so the target stays empty, and the busy
  // flag must be down again for the object to be usable.
  EXPECT_EQ(z._WRITESPAN((work.path() / "nichts.zip").string(), "T:\\backup.zip"), -7);
  EXPECT_EQ(z.ERRCODE(), 11001);
  EXPECT_TRUE(fs::is_empty(drive.path()));
  EXPECT_FALSE(z.ZIPBUSY());
}

// With a limit of 1050 the run writes part 1 and meets the old file when it opens part 2. Yes
// replaces it and the set is completed; No and Cancel both end the run, which removes its own part
// 1 and leaves the old part 2 untouched.
TEST_F(ZipSpanParts, AnExistingPartFileIsOverwrittenOnlyOnYes) {
  writeFile(work.path() / "source.zip", twoEntries());
  z.MAXVOLUMESIZE(1050);
  z.UNATTENDED(false);
  struct Case {
    const char* what;
    int reply;
    int32_t result;
  };
  const Case cases[] = {{"yes", BOXREPLYYES, 0}, {"no ends the run here", BOXREPLYNO, -7}, {"cancel", BOXREPLYCANCEL, -7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n = 1; n < 10; ++n) fs::remove(part(n));
    writeFile(part(2), "alt");
    // Older than the set being written, so it is not taken for one of its volumes.
    fs::last_write_time(part(2), fs::last_write_time(part(2)) - std::chrono::hours(48));
    BoxScript boxes;
    boxes.reply(c.reply);
    EXPECT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), c.result);
    ASSERT_EQ(boxes.shown().size(), 1u) << "a cancel shows no error box";
    EXPECT_EQ(boxes.shown()[0].text.toStdString(),
              "Die Datei T:\\backup002.zip existiert bereits\nSoll die bestehende Datei überschrieben werden");
    EXPECT_EQ(boxes.shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(boxes.shown()[0].icon, BoxIcon::Question);
    if (c.result == 0) {
      EXPECT_EQ(partSizes(), (std::vector<uintmax_t>{1039, 1035, 124}));
    } else {
      EXPECT_EQ(namesIn(drive.path()), std::set<std::string>{"backup002.zip"}) << "part 1 of this run is gone";
      EXPECT_EQ(readFile(part(2)), "alt");
    }
  }
  // Unattended, nobody can be asked.
  z.UNATTENDED(true);
  // Part 2 is still the old file that the cancel case left there, so this run meets the same
  // question and fails where it would have asked.
  EXPECT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), -7);
  EXPECT_EQ(z.ERRCODE(), 11025);
  EXPECT_EQ(namesIn(drive.path()), std::set<std::string>{"backup002.zip"});
}

TEST_F(ZipSpanParts, AFullDiskInTheMiddleOfTheSetLeavesNoPart) {
  FakeDrive fixed('T', 3);
  // The fake has no disks, so it does not map T: itself. It serves for the drive type and the free
  // bytes, while the files go to the fixture's folder.
  platform::setDriveRoot('T', drive.path());
  int volumes = 0;
  // The first volume is told of 1000000 free bytes and later ones of 30000, which is below the
  // minimum of 65536 set below. So part 1 is written in full before part 2 is refused.
  fixed.free = [&] { return ++volumes == 1 ? 1000000u : 30000u; };
  writeFile(work.path() / "source.zip", twoEntries());
  z.MAXVOLUMESIZE(1050);
  z.MINFREEVOLUMESIZE(65536);
  z.UNATTENDED(false);
  const fs::path temp = work.path() / "temp";
  fs::create_directories(temp);
  BoxScript boxes;
  boxes.reply(BOXREPLYCANCEL);
  EXPECT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), -7);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar");
  EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<int>{BOXREPLYRETRY, BOXREPLYCANCEL}));
  EXPECT_TRUE(fs::is_empty(drive.path())) << "neither the full part 1 nor the refused part 2 stays";

  // Unattended, the full disk ends the run at once.
  volumes = 0;
  // With the counter back at 0 the first volume passes again and the second is refused as before,
  // now without a box and with an error number instead.
  z.UNATTENDED(true);
  EXPECT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), -7);
  EXPECT_EQ(z.ERRCODE(), 11025);
  EXPECT_TRUE(fs::is_empty(drive.path()));
}

TEST_F(ZipSpanParts, NamesAreTakenAtTheirFullLength) {
  ZipFixture f;
  // The name has 150 + 1 + 149 + 4 = 304 characters, more than a buffer of 255 would hold. It
  // makes the local header 334 and the central header 350 bytes long, and each still has to fit
  // whole on a volume of 1000.
  const std::string longName = std::string(150, 'o') + "/" + std::string(149, 'n') + ".txt";
  f.entries = {zipEntry(longName, std::string(3000, 'l')), zipEntry("b.txt", "kurz")};
  const std::string source = f.bytes();
  writeFile(work.path() / "source.zip", source);
  z.MAXVOLUMESIZE(1000);
  ASSERT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), 0) << z.MESSAGE();
  const std::vector<uintmax_t> sizes = partSizes();
  // Volume 1 holds the signature, the header of 334 and 662 data bytes. The other 2338 fill
  // volumes 2 and 3 and run 338 bytes into volume 4.
  ASSERT_GE(sizes.size(), 4u);
  std::string joined = (work.path() / "joined.zip").string();
  ASSERT_EQ(z._READSPAN(part(static_cast<int>(sizes.size())).string(), joined), 0) << z.MESSAGE();
  EXPECT_EQ(readFile(joined), source) << "a name of 304 bytes passes whole";
}

TEST_F(ZipSpanParts, ErasingADriveOfPartFilesIsRefused) {
  writeFile(work.path() / "source.zip", twoEntries());
  // Erasing is meant for disks that are changed. With part files the run ends in an error box
  // before it writes, so nothing else in the folder is touched.
  z.ADDOPTIONS.DISKSPANERASE(true);
  z.UNATTENDED(false);
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY);
  EXPECT_EQ(z._WRITESPAN((work.path() / "source.zip").string(), "T:\\backup.zip"), -7);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), "Abbruch der Operation durch den Benutzer");
  EXPECT_TRUE(fs::is_empty(drive.path()));
}

// Labelled disks in a fake removable drive A:.
class ZipSpanDisks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set low so that the disks of 70000 bytes pass; the test of a disk with too little room
    // raises it again.
    z.MINFREEVOLUMESIZE(1000);
    ZipFixture f;
    f.entries = {zipEntry("Noten.dbf", randomBytes(50000, 4)), zipEntry("Schueler.dbf", randomBytes(50000, 5)),
                 zipEntry("Klassen.dbf", randomBytes(50000, 6))};
    // The source has 150314 bytes: 150122 for the three entries, 170 for the directory and 22 for
    // the end record. On disks of 70000 this makes two full volumes and one of 10318.
    source = f.bytes();
    writeFile(work.path() / "source.zip", source);
  }
  int32_t writeSet() { return z._WRITESPAN((work.path() / "source.zip").string(), "A:\\backup.zip"); }
  // Writes the set onto three fresh disks, each inserted while its prompt is open.
  void writeThree() {
    // A failed assertion in this helper returns from the helper alone. The calling test goes on,
    // so the first failure reported is the one to look at.
    threeDisks();
    drive.schedule = {0, 0, 1, 2};
    BoxScript boxes;
    boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    ASSERT_EQ(writeSet(), 0) << z.MESSAGE();
  }
  // Three empty disks of 70000 bytes.
  void threeDisks() {
    for (int i = 0; i < 3; ++i) drive.addDisk(70000);
  }

  // Declared first, so the fake layer is in place before the archive object is built and still
  // there while it is destroyed.
  FakeDrive drive{'A'};
  TempFolder work;
  std::string source;
  RecordingZipOwner owner;
  ProbeZip z{"", &owner};
};

TEST_F(ZipSpanDisks, ASetOnThreeDisksIsLabelledPromptedAndJoined) {
  threeDisks();
  // The first entry is the drive before any box. Disk 0 is in already, yet its prompt still comes,
  // so it stands in the list twice.
  drive.schedule = {0, 0, 1, 2};
  {
    BoxScript boxes;
    boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
    ASSERT_EQ(writeSet(), 0) << z.MESSAGE();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "Bitte legen Sie Diskette 1 von 3 ein\r\n\nin Laufwerk: A:\\",
                              "Bitte legen Sie Diskette 2 von 3 ein\r\n\nin Laufwerk: A:\\",
                              "Bitte legen Sie Diskette 3 von 3 ein\r\n\nin Laufwerk: A:\\"}));
    EXPECT_EQ(boxes.shown()[0].icon, BoxIcon::None);
    EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<int>{BOXREPLYOKAY, BOXREPLYCANCEL}));
  }
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(drive.disks[i]->label, "PKBACK# 00" + std::to_string(i + 1));
    // A removable disk keeps the plain name, since the label and not the file name carries the
    // volume's number.
    EXPECT_EQ(namesIn(drive.folderOf(i)), std::set<std::string>{"backup.zip"});
  }
  // No volume size is set here, so a volume grows to the free bytes of its disk.
  EXPECT_EQ(fs::file_size(drive.folderOf(0) / "backup.zip"), 70000u);
  EXPECT_EQ(fs::file_size(drive.folderOf(1) / "backup.zip"), 70000u);

  // Reading with the last disk in the drive: disk 1, 2 and 3 are asked for in turn.
  drive.schedule = {2, 0, 1, 2};
  // The schedule starts again at its first entry with this script: the texts compared below hold
  // just the three prompts of the join.
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  std::string joined = (work.path() / "joined.zip").string();
  ASSERT_EQ(z._READSPAN("A:\\backup.zip", joined), 0) << z.MESSAGE();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Bitte legen Sie Diskette 1 von 3 ein\r\n\nin Laufwerk: A:\\",
                            "Bitte legen Sie Diskette 2 von 3 ein\r\n\nin Laufwerk: A:\\",
                            "Bitte legen Sie Diskette 3 von 3 ein\r\n\nin Laufwerk: A:\\"}));
  EXPECT_EQ(readFile(joined), source);
}

TEST_F(ZipSpanDisks, ExtractOfASetOnDisks) {
  writeThree();
  // The count of files needs just the last disk, which is in the drive from the start. The three
  // prompts belong to EXTRACT, which joins the set in TEMPDIR first.
  drive.schedule = {2, 0, 1, 2};
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  z.FILENAME("A:\\backup.zip");
  EXPECT_EQ(z.FILESCOUNT(), 3u);
  EXPECT_EQ(z.LASTDISK(), 2);
  const fs::path out = work.path() / "aus";
  const fs::path temp = work.path() / "temp";
  fs::create_directories(out);
  fs::create_directories(temp);
  z.EXTRACTDIR(out.string());
  z.TEMPDIR(temp.string());
  (void)z.FILESARG().ADD(platform::Usual("*.*"));
  ASSERT_TRUE(z.EXTRACT());
  EXPECT_EQ(z.FILESOPERATED(), 3u) << z.MESSAGE();
  EXPECT_EQ(readFile(out / "Klassen.dbf"), randomBytes(50000, 6));
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(ZipSpanDisks, CancellingAnyPromptEndsTheRunWithoutAVolumeInTheDrive) {
  for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    // threeDisks adds to what is there, so the disks of the round before have to go first, and
    // their folders with them.
    drive.disks.clear();
    threeDisks();
    drive.schedule = {0, 0, 1, 2};
    BoxScript boxes;
    // Confirms the prompts before the chosen one. With cancelAt 2 the replies are OK, OK, Cancel:
    // volumes 1 and 2 are written, and the one on disk 1 is removed.
    for (int i = 0; i < cancelAt; ++i) boxes.reply(BOXREPLYOKAY);
    boxes.reply(BOXREPLYCANCEL);
    EXPECT_EQ(writeSet(), -7);
    EXPECT_EQ(z.ERRCODE(), 11007);
    EXPECT_EQ(boxes.shown().size(), static_cast<size_t>(cancelAt + 1)) << "no box for the cancel";
    // The volume in the drive when the run ended is removed; disks done before hold volumes without
    // an end record, which no reader takes for a whole archive.
    if (cancelAt > 0) {
      EXPECT_TRUE(fs::is_empty(drive.folderOf(cancelAt - 1)));
    }
    EXPECT_FALSE(z.ZIPBUSY());
  }
}

TEST_F(ZipSpanDisks, CancellingAPromptWhileJoiningRemovesTheJoinedFile) {
  writeThree();
  for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
    SCOPED_TRACE(cancelAt);
    drive.schedule = {2, 0, 1, 2};
    BoxScript boxes;
    for (int i = 0; i < cancelAt; ++i) boxes.reply(BOXREPLYOKAY);
    boxes.reply(BOXREPLYCANCEL);
    // Reset in each round, because the refused join empties it.
    std::string target = work.withSep();
    EXPECT_EQ(z._READSPAN("A:\\backup.zip", target), -7);
    EXPECT_EQ(target, "");
    EXPECT_EQ(namesIn(work.path()), std::set<std::string>{"source.zip"});
    EXPECT_FALSE(z.UNZBUSY());
  }
}

TEST_F(ZipSpanDisks, PromptTexts) {
  // Disk 0 has the size of a formatted 3.5-inch floppy. Disk 1 reports 0 bytes, so no number of
  // disks can be worked out for it.
  drive.addDisk(1457664);
  drive.addDisk(0);
  struct Case {
    const char* what;
    int disk;
    // Counted from 0, so 1 asks for disk 2. The value -1 stands for a set whose last disk has not
    // been read yet.
    int32_t current;
    // 0 sets no limit, and the disk's own size is then used for the count.
    uint32_t maxVolume;
    bool writing;
    std::string text;
    BoxIcon icon;
  };
  // For writing, 3000000 / 1457664 is 2 and a rest, shown as 3 disks. With volumes of 1000000 the
  // division is exact and the text still says 4, one more than the quotient. For reading, the
  // count comes from lastDisk_, where 2 means three disks.
  const Case cases[] = {
      {"writing 3,000,000 bytes to 1,457,664-byte disks", 0, 0, 0, true,
       "Bitte legen Sie Diskette 1 von 3 ein\r\n\nin Laufwerk: A:\\", BoxIcon::None},
      {"with volumes of 1,000,000 bytes", 0, 0, 1000000, true,
       "Bitte legen Sie Diskette 1 von 4 ein\r\n\nin Laufwerk: A:\\", BoxIcon::None},
      {"a disk of unknown size", 1, 1, 0, true, "Please insert disk volume 2\r\n\nin Laufwerk: A:\\", BoxIcon::None},
      {"reading, before the last disk is found", 0, -1, 0, false,
       "Bitte legen Sie die letzte Diskette ein\r\n\nin Laufwerk: A:\\", BoxIcon::Stop},
      {"reading the second of three", 0, 1, 0, false,
       "Bitte legen Sie Diskette 2 von 3 ein\r\n\nin Laufwerk: A:\\", BoxIcon::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drive.schedule = {c.disk};
    BoxScript boxes;
    boxes.reply(BOXREPLYCANCEL);
    z.zipDriveRoot_ = "A:\\";
    z.endPosition_ = 3000000;
    z.currentDisk_ = c.current;
    z.lastDisk_ = 2;
    z.MAXVOLUMESIZE(c.maxVolume);
    // These two flags decide between the texts for writing and for reading, so exactly one of them
    // is set in each case.
    z.zipBusy_ = c.writing;
    z.unzBusy_ = !c.writing;
    // Without this the disk already in the drive could be taken as it is and no prompt would
    // appear.
    z.newDiskNeeded_ = true;
    EXPECT_EQ(raisedNumber([&] { z._CHECKFORDISK(); }), 11007);
    // Cleared by hand since _CHECKFORDISK was called directly, outside the runs that set and clear
    // them.
    z.zipBusy_ = z.unzBusy_ = false;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), c.text);
    EXPECT_EQ(boxes.shown()[0].icon, c.icon);
  }
}

TEST_F(ZipSpanDisks, AWrongDiskIsAskedForAgain) {
  writeThree();
  // Disk 2 wanted, disk 1 inserted first.
  drive.schedule = {2, 0, 0, 1, 2};
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  std::string joined = (work.path() / "joined.zip").string();
  ASSERT_EQ(z._READSPAN("A:\\backup.zip", joined), 0) << z.MESSAGE();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "Bitte legen Sie Diskette 1 von 3 ein\r\n\nin Laufwerk: A:\\",
                            "Bitte legen Sie Diskette 2 von 3 ein\r\n\nin Laufwerk: A:\\",
                            "Bitte legen Sie Diskette 2 von 3 ein\r\n\nin Laufwerk: A:\\",
                            "Bitte legen Sie Diskette 3 von 3 ein\r\n\nin Laufwerk: A:\\"}));
  EXPECT_EQ(readFile(joined), source);
}

TEST_F(ZipSpanDisks, ADiskOfThisSetInsertedAgainIsNotOverwrittenOnNo) {
  threeDisks();
  // Disk 1 comes back when disk 2 is asked for; No asks for another disk, and a fresh one goes on.
  drive.schedule = {0, 0, 0, 0, 1, 2};
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYNO).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  ASSERT_EQ(writeSet(), 0) << z.MESSAGE();
  const std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[2], "ACHTUNG: Diese Diskette wird bereits benutzt ( Nr. 1 ) !!!\nWollen Sie die Daten wirklich überschreiben");
  EXPECT_EQ(fs::file_size(drive.folderOf(0) / "backup.zip"), 70000u) << "disk 1 kept";
  EXPECT_EQ(drive.disks[1]->label, "PKBACK# 002");
  EXPECT_EQ(drive.disks[2]->label, "PKBACK# 003");
}

TEST_F(ZipSpanDisks, ADiskWithTooLittleRoomIsRefusedBeforeAnythingIsWritten) {
  drive.addDisk(30000);
  drive.addDisk(200000);
  // Above the 30000 bytes of the first disk and below the 200000 of the second, which takes the
  // whole set of 150314 + 4 bytes. Retry leads to a second prompt, and the disk is changed while
  // the refusal is on screen.
  z.MINFREEVOLUMESIZE(65536);
  drive.schedule = {0, 0, 1};
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYRETRY).reply(BOXREPLYOKAY);
  ASSERT_EQ(writeSet(), 0) << z.MESSAGE();
  const std::vector<std::string> texts = boxTexts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar");
  EXPECT_TRUE(fs::is_empty(drive.folderOf(0))) << "the small disk's file was deleted again";
  EXPECT_EQ(readFile(drive.folderOf(1) / "backup.zip").size(), source.size() + 4);
  EXPECT_EQ(drive.disks[0]->label, "") << "the refused disk got no label";
}

TEST_F(ZipSpanDisks, ALabelThatCannotBeWrittenEndsTheRun) {
  threeDisks();
  drive.labelFails = true;
  drive.schedule = {0};
  BoxScript boxes;
  // The first reply confirms the prompt for the disk, the second the error box about the label.
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  EXPECT_EQ(writeSet(), -7);
  EXPECT_EQ(boxTexts().back(), "Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden");
  EXPECT_TRUE(fs::is_empty(drive.folderOf(0)));
}

TEST_F(ZipSpanDisks, UnattendedSpanningOverDisksIsRefused) {
  threeDisks();
  drive.schedule = {0};
  z.UNATTENDED(true);
  // Changing disks needs somebody at the machine, so the run ends with the same error number as an
  // unattended run that meets an existing part file.
  EXPECT_EQ(writeSet(), -7);
  EXPECT_EQ(z.ERRCODE(), 11025);
  EXPECT_TRUE(fs::is_empty(drive.folderOf(0)));
}

TEST_F(ZipSpanDisks, AnUnformattedDiskIsFormattedWhenErasingIsAsked) {
  // One disk of 200000 bytes takes the whole set, so a single prompt is enough and its reply is
  // the only one scripted.
  drive.addDisk(200000).formatted = false;
  drive.schedule = {0};
  std::vector<int> formatted;
  // Stands in for the format dialog. It marks the disk as formatted, so that the next query for
  // its volume information succeeds and the run can go on.
  FormatDriveDialog former = setFormatDriveDialogForTesting([&](QWidget*, int number, int, int) {
    formatted.push_back(number);
    drive.disks[0]->formatted = true;
    return 0;
  });
  z.ADDOPTIONS.DISKSPANERASE(true);
  // The format dialog offers only removable and fixed drives: the disk folders lie on a fixed one
  // whatever file system the temporary folder has.
  platform::setMountTableForTesting("/dev/vda / ext4 rw 0 0\n");
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY);
  const int32_t result = writeSet();
  // Both replacements are taken back before the assertion on the result, because a failed
  // assertion leaves the test at once and later tests would run with them.
  platform::setMountTableForTesting("");
  setFormatDriveDialogForTesting(former);
  ASSERT_EQ(result, 0) << z.MESSAGE();
  EXPECT_EQ(formatted, std::vector<int>{0}) << "drive A: is number 0";
  EXPECT_EQ(drive.disks[0]->label, "PKBACK# 001");
}

// Separates three outcomes: an error for a root that is no letter or a letter that does not exist,
// a plain false for a drive without a usable disk, and true. An unformatted disk counts as present
// when erasing is asked, as it can then be formatted. A network path counts as present without a
// look at the fake drive.
TEST_F(ZipSpanDisks, WhatCountsAsADiskInTheDrive) {
  drive.addDisk(100000).formatted = false;
  struct Case {
    const char* root;
    std::vector<int> schedule;
    bool erase;
    int32_t error;
    std::string text;
    bool present;
  };
  const Case cases[] = {
      {"1:\\", {0}, false, 11003, "Unbekanntes Laufwerk: 1:\\", false},
      {"Q:\\", {0}, false, 11004, "Laufwerk Q:\\ ist nicht verfügbar", false},
      {"\\\\server\\share\\", {0}, false, 0, "", true},
      {"A:\\", {-1}, false, 0, "", false},
      {"A:\\", {0}, false, 0, "", false},
      {"A:\\", {0}, true, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + (c.erase ? " erase" : ""));
    drive.schedule = c.schedule;
    z.zipDriveRoot_ = c.root;
    z.ADDOPTIONS.DISKSPANERASE(c.erase);
    // Keeps its false when the call raises an error, which is what the first two cases expect.
    bool present = false;
    std::string text;
    EXPECT_EQ(raisedNumber([&] { present = z._ISDISKPRESENT(); }, &text), c.error);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(present, c.present);
  }
}

TEST_F(ZipSpanDisks, ACancelledAddLeavesNeitherTheTemporaryArchiveNorAVolume) {
  const fs::path files = work.path() / "quelle";
  // 90000 random bytes stay above the 70000 of one disk even after compression, so a second disk
  // is needed and its prompt can be cancelled.
  writeFile(files / "Noten.dbf", randomBytes(90000, 8));
  const fs::path temp = work.path() / "temp";
  fs::create_directories(temp);
  threeDisks();
  drive.schedule = {0};
  // Called for its side effect: it maps A: to the folder of disk 0 before FILENAME is given a path
  // on that letter.
  drive.inDrive();
  z.TEMPDIR(temp.string());
  z.ROOTDIR(files.string());
  z.ADDOPTIONS.DISKSPAN(true);
  z.FILENAME("A:\\backup.zip");
  (void)z.FILESARG().ADD(platform::Usual("*.dbf"));
  BoxScript boxes;
  boxes.reply(BOXREPLYOKAY).reply(BOXREPLYCANCEL);
  // ADD returns true although the set was not finished; the failure shows in SUCCESS and ERRCODE,
  // so a caller has to look at those.
  ASSERT_TRUE(z.ADD());
  EXPECT_FALSE(z.SUCCESS());
  EXPECT_EQ(z.ERRCODE(), 11007);
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(fs::is_empty(temp));
  EXPECT_TRUE(fs::is_empty(drive.folderOf(0))) << "the volume in the drive is removed";
}

TEST(ZipRetryCancel, CaptionAndDefaultButton) {
  BoxScript boxes;
  boxes.reply(BOXREPLYRETRY).reply(BOXREPLYCANCEL);
  EXPECT_TRUE(QORMESSAGERETRYCANCEL("Nochmal?"));
  // The last argument picks the default button by position: 2 is Cancel. Without it Retry is the
  // default, and without a caption the box is titled "Confirm".
  EXPECT_FALSE(QORMESSAGERETRYCANCEL("Nochmal?", "Frage", 2));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].caption.toStdString(), "Confirm");
  EXPECT_EQ(boxes.shown()[0].defaultButton, BOXREPLYRETRY);
  EXPECT_EQ(boxes.shown()[0].icon, BoxIcon::Stop);
  EXPECT_EQ(boxes.shown()[1].caption.toStdString(), "Frage");
  EXPECT_EQ(boxes.shown()[1].defaultButton, BOXREPLYCANCEL);
}

}  // namespace
}  // namespace mv
