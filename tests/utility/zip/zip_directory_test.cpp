// The archive object's construction, properties and its own directory reader: entries and their
// views, the code-page rule, the end-record search, data in front of the archive, damaged, truncated
// and crafted archives, copying the central directory and the span-record look-up.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/testing.h"
#include "tests/support/temp_folder.h"
#include "tests/support/zip_fixtures.h"
#include "tests/utility/zip/zip_test_owner.h"
#include "utility/zip/qorzipfile.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::platform::gui::testing::BoxScript;
using mv::testing::RecordingZipOwner;
using mv::testing::TempFolder;
using mv::testing::ZipFixture;
using mv::testing::zipEntry;

// Reads the archive with no boxes; the owner sees every event.
struct Listing {
  // The archive object starts without a name, so UNATTENDED and the code-page rule are in force
  // before FILENAME reads the archive. Setting them afterwards would let a damaged archive open a
  // box and would have the names converted by the wrong rule. The update counter goes back to zero
  // just before the read, so that dirUpdates counts what FILENAME sends and nothing from the
  // construction.
  explicit Listing(const fs::path& archive, platform::Symbol rule = platform::Symbol("AUTO")) : zip("", &owner) {
    zip.UNATTENDED(true);
    zip.CODEPAGE(platform::Usual(rule));
    owner.dirUpdates = 0;
    zip.FILENAME(archive.string());
  }
  // Must stay in front of zip: members are built in this order and destroyed in reverse, so the
  // owner whose address zip holds outlives it.
  RecordingZipOwner owner;
  QORZIPFILE zip;
};

// A missing file and an empty one both count as a new archive: one directory update, no entries,
// no error and no message. The second half checks that a refused assignment leaves the old value,
// which is also what the property returns.
TEST(ZipFileObject, NewObjectOnAMissingOrEmptyFileAndThePropertyAssigns) {
  TempFolder dir;
  mv::testing::writeFile(dir.path() / "leer.zip", "");
  for (const std::string name : {"fehlt.zip", "leer.zip"}) {
    RecordingZipOwner owner;
    QORZIPFILE zip(dir.file(name), &owner);
    EXPECT_EQ(owner.dirUpdates, 1) << name;
    EXPECT_EQ(zip.FILESCOUNT(), 0u);
    EXPECT_EQ(zip.ERRCODE(), 0);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_EQ(zip.FILENAME(), dir.file(name)) << "the name stays: a missing file is no failure";
  }
  QORZIPFILE zip;
  EXPECT_EQ(zip.COMPRESSIONLEVEL(), 9);
  // The level is 9 beforehand, so this line alone cannot tell clamping from refusal; the next one
  // can, because -3 gives 0 and not the old 9.
  EXPECT_EQ(zip.COMPRESSIONLEVEL(platform::Usual(12)), 9);
  EXPECT_EQ(zip.COMPRESSIONLEVEL(platform::Usual(-3)), 0);
  zip.COMPRESSIONLEVEL(platform::Usual(4));
  EXPECT_EQ(zip.COMPRESSIONLEVEL(platform::Usual("7")), 4) << "a string leaves the level";
  EXPECT_EQ(zip.CODEPAGE(), platform::Symbol("AUTO"));
  // The order matters: ANSI is refused while AUTO is set, then OEM is accepted, so the string
  // "NONE" in the next assignment has a value other than the starting one to leave in place.
  EXPECT_EQ(zip.CODEPAGE(platform::Usual(platform::Symbol("ANSI"))), platform::Symbol("AUTO"));
  EXPECT_EQ(zip.CODEPAGE(platform::Usual(platform::Symbol("OEM"))), platform::Symbol("OEM"));
  EXPECT_EQ(zip.CODEPAGE(platform::Usual("NONE")), platform::Symbol("OEM")) << "only symbols";
  // With no earlier path a missing file gives an empty one. Once an existing file has been
  // accepted, a missing file leaves that path as it was.
  EXPECT_EQ(zip.SFXFULLPATH(dir.file("fehlt.bin")), "");
  mv::testing::writeFile(dir.path() / "ZIPSFX.BIN", "MZ");
  EXPECT_EQ(zip.SFXFULLPATH(dir.file("ZIPSFX.BIN")), dir.file("ZIPSFX.BIN"));
  EXPECT_EQ(zip.SFXFULLPATH(dir.file("fehlt.bin")), dir.file("ZIPSFX.BIN"));
  EXPECT_EQ(zip.PASSWORD(std::string(256, 'p')).size(), 256u);
  EXPECT_EQ(zip.PASSWORD(std::string(257, 'q')), std::string(256, 'p')) << "more than 256 characters are refused";
  // The umlaut takes two bytes in UTF-8: 1 + 255 characters make 256, which is just allowed, while
  // size() counts 257 bytes.
  EXPECT_EQ(zip.PASSWORD("ä" + std::string(255, 'x')).size(), 257u) << "characters, not bytes";
  EXPECT_FALSE(zip.SUCCESS());
  EXPECT_EQ(zip.MESSAGECAPTION(), "QorZipFile");
  EXPECT_EQ(zip.MINFREEVOLUMESIZE(), 65536u);
  QORARRAY names;
  (void)names.ADD(platform::Usual("*.dbf"));
  zip.FILESARG(names);
  EXPECT_EQ(zip.FILESARG().SIZE(), 1u);
  EXPECT_EQ(zip.LASTWRITTENFILE(), "");
}

// Three entries with different hosts and flags go through one read, so each name shows which
// conversion its own header picks. The same archive is then read under OEM, where the choice
// between host 0 and host 11 turns round.
TEST(ZipFileObject, ListsEveryEntryWithItsFieldsAndViews) {
  TempFolder dir;
  ZipFixture f;
  // Byte 0x81 is "ü" in code page 850. The third entry has the same byte under another host, so
  // the two names differ only by the rule applied to them.
  auto first = zipEntry("dir/sub/M\x81ller.txt", std::string(100, 'a'));
  first.comment = "erster";
  first.external = 0x21;
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the "f" of "fung" would become part of \xBC.
  auto second = zipEntry("Pr\xC3\xBC" "fung.txt", "");
  second.flags = 0x0801;  // UTF-8, encrypted
  second.host = 3;
  auto third = zipEntry("M\x81ller-ntfs.txt", "x");
  third.host = 11;
  f.entries = {first, second, third};
  // Byte 0x84 shows which rule the comment gets: code page 850 would make it "ä", Windows-1252
  // makes it the low quotation mark expected below. Moving the host 11 entry away from the end
  // would change the result.
  f.comment = "Archivkommentar \x84";
  f.write(dir.path() / "a.zip");
  Listing l(dir.path() / "a.zip");
  ASSERT_EQ(l.zip.FILESCOUNT(), 3u);
  EXPECT_EQ(l.owner.dirUpdates, 1);
  const QORZIPDIRENTRY& e = l.zip.CONTENTS()[0];
  EXPECT_EQ(e.FILENAME(), "dir\\sub\\Müller.txt") << "host 0: code page 850, and \"/\" as \"\\\"";
  EXPECT_EQ(e.FILECOMMENT(), "erster");
  EXPECT_EQ(e.UNCOMPRESSEDSIZE(), 100u);
  EXPECT_EQ(e.COMPRESSEDSIZE(), 100u);
  EXPECT_EQ(e.COMPRESSIONMETHOD(), 0);
  EXPECT_EQ(e.CRC32(), 0xAF707A64u);
  EXPECT_EQ(e.FILETIME(), "13:26:58");
  EXPECT_EQ(e.FILEDATE(), platform::Date::fromYmd(2009, 3, 12));
  // The upper half 0x3A6C is the date: 29 years after 1980, month 3, day 12. The lower half 0x6B5D
  // is the time: hour 13, minute 26 and 29 two-second steps, which give 58.
  EXPECT_EQ(e.DATETIME(), 0x3A6C6B5Du);
  EXPECT_EQ(e.ATTRIBUTES(), "RA");
  EXPECT_EQ(e.RATIO(), 0);
  EXPECT_FALSE(e.CRYPTED());
  EXPECT_EQ(e.VERSION(), 20);
  EXPECT_EQ(l.zip.CONTENTS()[1].FILENAME(), "Prüfung.txt") << "bit 11: UTF-8 as it is";
  EXPECT_TRUE(l.zip.CONTENTS()[1].CRYPTED());
  EXPECT_EQ(l.zip.CONTENTS()[1].FILECOMMENT(), "") << "only the first entry has a comment";
  EXPECT_EQ(l.zip.CONTENTS()[2].FILENAME(), "M\xC2\x81ller-ntfs.txt") << "host 11 under #AUTO stays";
  EXPECT_EQ(l.zip.HOSTVERSIONNO(), 11);
  EXPECT_EQ(l.zip.MADEBYVERSION(), 20);
  EXPECT_EQ(l.zip.ZIPCOMMENT(), "Archivkommentar „") << "the comment by the rule, with the last entry's host";
  EXPECT_EQ(l.zip.ZIPDATAOFFSET(), 0);
  EXPECT_FALSE(l.zip.DIRMISPLACED());

  // Under OEM the name from host 11 is converted from code page 850, and the one from host 0 keeps
  // its byte as U+0081. The slashes still become backslashes.
  Listing oem(dir.path() / "a.zip", platform::Symbol("OEM"));
  EXPECT_EQ(oem.zip.CONTENTS()[0].FILENAME(), "dir\\sub\\M\xC2\x81ller.txt");
  EXPECT_EQ(oem.zip.CONTENTS()[2].FILENAME(), "Müller-ntfs.txt");
}

TEST(ZipFileObject, EntryViewsFromTheCentralHeaderFields) {
  // Builds an entry from the 42 bytes that follow the 4-byte signature of a central header, so
  // each offset is 4 lower than in the file: the compressed size, at 20 there, is at 16 here.
  // Fields that are not passed stay zero.
  auto entry = [](uint32_t compressed, uint32_t uncompressed, uint32_t external, uint32_t dateTime) {
    unsigned char record[42] = {};
    putZipLong(record + 8, dateTime);
    putZipLong(record + 16, compressed);
    putZipLong(record + 20, uncompressed);
    putZipLong(record + 34, external);
    return QORZIPDIRENTRY(record, "x", "");
  };
  EXPECT_EQ(entry(25, 100, 0, 0).RATIO(), 75);
  // An empty file counts as 100 percent saved; the case needs its own answer because the formula
  // would divide by zero.
  EXPECT_EQ(entry(0, 0, 0, 0).RATIO(), 100);
  // Data that grew gives a negative ratio: 102 bytes for 100 is -2, not 0.
  EXPECT_EQ(entry(102, 100, 0, 0).RATIO(), -2);
  // Two thirds saved is 66.67 percent, and the fraction is cut off, not rounded up to 67.
  EXPECT_EQ(entry(1, 3, 0, 0).RATIO(), 66);
  EXPECT_EQ(entry(0, 0, 0x21, 0).ATTRIBUTES(), "RA");
  // 0x27 is 0x20 + 4 + 2 + 1: archive, system, hidden and read-only. The letters come in the fixed
  // order R, H, S, A, not in bit order.
  EXPECT_EQ(entry(0, 0, 0x27, 0).ATTRIBUTES(), "RHSA");
  // The directory bit has no letter of its own.
  EXPECT_EQ(entry(0, 0, 0x10, 0).ATTRIBUTES(), "");
  EXPECT_EQ(entry(0, 0, 0, 0x3A6C6B5D).FILETIME(), "13:26:58");
  EXPECT_EQ(entry(0, 0, 0, 0x3A6C6B5D).FILEDATE(), platform::Date::fromYmd(2009, 3, 12));
  // The earliest real date: year field 0 stands for 1980, and 0x21 holds month 1 and day 1.
  EXPECT_EQ(entry(0, 0, 0, 0x00210000).FILEDATE(), platform::Date::fromYmd(1980, 1, 1));
  EXPECT_EQ(entry(0, 0, 0, 0xBF7D).FILETIME(), "23:59:58");
}

// The end record is 22 bytes long and lies at the very end only when nothing follows it. The cases
// add a comment, zero padding, foreign bytes and a comment that was cut short, and each must still
// list both entries.
TEST(ZipFileObject, EndRecordByItsLastBytesOrTheBackwardSearch) {
  TempFolder dir;
  ZipFixture f;
  f.entries = {zipEntry("a.txt", "aaa"), zipEntry("b.txt", "bb")};
  f.write(dir.path() / "plain.zip");
  const auto plainSize = static_cast<int64_t>(fs::file_size(dir.path() / "plain.zip"));
  Listing plain(dir.path() / "plain.zip");
  EXPECT_EQ(plain.zip.ENDRECORDPOS(), plainSize - 22);

  f.comment = std::string(300, 'k');
  f.write(dir.path() / "comment.zip");
  const auto size = static_cast<int64_t>(fs::file_size(dir.path() / "comment.zip"));
  Listing commented(dir.path() / "comment.zip");
  // The record starts 22 bytes before the 300-byte comment, so the last 22 bytes of this file are
  // all comment and only the backward search can find it.
  EXPECT_EQ(commented.zip.ENDRECORDPOS(), size - 22 - 300);
  EXPECT_EQ(commented.zip.ZIPCOMMENT(), std::string(300, 'k'));
  EXPECT_EQ(commented.zip.FILESCOUNT(), 2u);
  EXPECT_TRUE(commented.owner.messages.empty());

  // Zeros that pad the file to a multiple of 512 bytes are no unknown data; other bytes are.
  f.comment.clear();
  // Fills up to the next multiple of 512: a file of 199 bytes, for example, would get 313 zeros.
  f.trailing = std::string(512 - plainSize % 512, '\0');
  // If the plain archive were already a multiple of 512 long, the line above would add a whole
  // block of 512 zeros; the check stops the test before it tries that different case.
  ASSERT_LT(f.trailing.size(), 512u);
  f.write(dir.path() / "padded.zip");
  Listing padded(dir.path() / "padded.zip");
  EXPECT_TRUE(padded.owner.messages.empty());
  EXPECT_EQ(padded.zip.FILESCOUNT(), 2u);
  f.trailing = std::string(300, 'x');
  f.write(dir.path() / "trailing.zip");
  Listing trailing(dir.path() / "trailing.zip");
  EXPECT_EQ(trailing.owner.texts(0), (std::vector<std::string>{"Warnung - unbekannte Daten am Archivende !"}));
  EXPECT_EQ(trailing.zip.ERRCODE(), 10204);
  EXPECT_EQ(trailing.zip.FILESCOUNT(), 2u) << "the search still succeeds";
  // ENDPOSITION is where the archive itself ends, so the 300 foreign bytes are not counted.
  EXPECT_EQ(trailing.zip.ENDPOSITION(), plainSize);

  // A comment that would run past the end of the file is as long as what is there.
  f.comment = std::string(50, 'c');
  f.trailing.clear();
  std::string cut = f.bytes();
  // The end record still announces 50 characters, but only 30 are left in the file.
  cut.resize(cut.size() - 20);
  mv::testing::writeFile(dir.path() / "cut.zip", cut);
  Listing shortComment(dir.path() / "cut.zip");
  EXPECT_EQ(shortComment.zip.FILESCOUNT(), 2u);
  EXPECT_EQ(shortComment.zip.ZIPCOMMENT(), std::string(30, 'c'));
}

// The same 1000 bytes stand in front of both archives. In the first the stored offsets still count
// from the start of the zip data and are 1000 too low, which gives the warning; in the second they
// count from the start of the file. ZIPDATAOFFSET is 1000 either way.
TEST(ZipFileObject, DataInFrontOfTheArchive) {
  TempFolder dir;
  ZipFixture f;
  f.entries = {zipEntry("a.txt", "aaa"), zipEntry("b.txt", "bb")};
  f.prefix = std::string(1000, 'M');
  f.write(dir.path() / "raw.zip");
  Listing raw(dir.path() / "raw.zip");
  EXPECT_EQ(raw.zip.FILESCOUNT(), 2u) << "read completely";
  EXPECT_TRUE(raw.zip.DIRMISPLACED());
  EXPECT_EQ(raw.owner.texts(0), (std::vector<std::string>{"Warnung - Fehler in Archiv-Struktur !"}));
  EXPECT_EQ(raw.zip.ZIPDATAOFFSET(), 1000);
  EXPECT_EQ(raw.zip.FILENAME(), dir.file("raw.zip")) << "a warning, not a failure";

  f.adjustOffsets = true;
  f.write(dir.path() / "adjusted.zip");
  Listing adjusted(dir.path() / "adjusted.zip");
  EXPECT_EQ(adjusted.zip.FILESCOUNT(), 2u);
  EXPECT_FALSE(adjusted.zip.DIRMISPLACED());
  EXPECT_TRUE(adjusted.owner.messages.empty());
  EXPECT_EQ(adjusted.zip.ZIPDATAOFFSET(), 1000);
}

TEST(ZipFileObject, DamagedArchiveIsReportedAndForgotten) {
  TempFolder dir;
  ZipFixture f;
  f.entries = {zipEntry("a.txt", "aaa"), zipEntry("b.txt", "bb")};
  std::string bytes = f.bytes();
  // The last central header belongs to the second entry. Changing the fourth byte of its signature
  // lets the first entry be read before the error stops the reader.
  const size_t second = bytes.rfind("PK\x01\x02");
  bytes[second + 3] = 9;
  mv::testing::writeFile(dir.path() / "kaputt.zip", bytes);

  BoxScript boxes;
  // The reply must be queued before the object exists, because the constructor already reads the
  // archive and opens the box.
  boxes.reply(platform::gui::BOXREPLYOKAY);
  RecordingZipOwner owner;
  QORZIPFILE zip(dir.file("kaputt.zip"), &owner);  // not yet UNATTENDED: the box comes during construction
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "QorZipFile");
  EXPECT_EQ(boxes.shown()[0].text, "Fehlerhafte Signatur eines zentralen Headers");
  EXPECT_EQ(boxes.shown()[0].icon, platform::gui::BoxIcon::Stop);
  EXPECT_EQ(owner.texts(0), (std::vector<std::string>{"Fehlerhafte Signatur eines zentralen Headers"}));
  EXPECT_EQ(zip.ERRCODE(), 11015);
  EXPECT_EQ(zip.FILESCOUNT(), 1u) << "the entries read so far stay";
  EXPECT_EQ(zip.FILENAME(), "") << "the object no longer names the archive";
  EXPECT_EQ(zip.ZIPDATAOFFSET(), 0);
  // A failed read also sends its directory update, and just one.
  EXPECT_EQ(owner.dirUpdates, 1);
}

// Files in which no end record is found. The message depends on how the file begins and on the
// label of the medium: the same first bytes are called a first file without a label and a first
// disk with one.
TEST(ZipFileObject, FilesWithoutAnEndRecord) {
  TempFolder dir;
  struct Case {
    const char* what;
    std::string bytes;
    std::string label;
    int32_t errcode;
    std::string message;
  };
  const std::string spanStart = std::string("PK\x07\x08PK\x03\x04", 8) + std::string(100, 'd');
  const Case cases[] = {
      {"no zip", std::string(5000, 'x'), "", 11036, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
      {"shorter than an end record", "PK\x05\x06", "", 11036, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
      {"one byte", "P", "", 11036, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
      {"first part file", spanStart, "", 11045,
       "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
      {"first disk", spanStart, "PKBACK# 001", 11037,
       "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
      {"third disk", std::string(300, 'd'), "PKBACK# 003", 11038,
       "Dies ist Diskette Nr. 3 des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
  };
  // A drive whose medium carries a label, as the multi-volume code will report it.
  class LabelledDrive : public QORZIPFILE {
   public:
    // The base is built without an archive name. During its construction a virtual call would not
    // reach the override below, so the name may be set only once the object is complete.
    explicit LabelledDrive(std::string label) : label_(std::move(label)) {}
    // The base runs first, so that whatever it does to volumeLabel_ is overwritten by the test's
    // label. Its answer is dropped: the medium always counts as present.
    bool _ISDISKPRESENT() override {
      QORZIPFILE::_ISDISKPRESENT();
      volumeLabel_ = label_;
      return true;
    }

   private:
    std::string label_;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mv::testing::writeFile(dir.path() / "x.zip", c.bytes);
    RecordingZipOwner owner;
    LabelledDrive zip(c.label);
    zip.UNATTENDED(true);
    // Owner and UNATTENDED come before FILENAME, since that assignment reads the file and reports
    // the error at once.
    zip.OWNER(&owner);
    zip.FILENAME(dir.file("x.zip"));
    EXPECT_EQ(zip.ERRCODE(), c.errcode);
    EXPECT_EQ(zip.MESSAGE(), c.message);
    EXPECT_EQ(owner.texts(0), std::vector<std::string>{c.message});
    EXPECT_EQ(zip.FILENAME(), "");
  }
}

TEST(ZipFileObject, TruncatedAndCraftedArchivesEndInAZipError) {
  TempFolder dir;
  ZipFixture f;
  auto e = zipEntry("verzeichnis/name.txt", "inhalt");
  e.comment = "kommentar";
  // The length is given because the data contains a zero byte; without it the string would end
  // after three bytes.
  e.extra = std::string("\x55\x54\x05\x00\x03\x01\x02\x03\x04", 9);
  f.entries = {e, zipEntry("b.txt", "bb")};
  f.comment = "ende";
  const std::string whole = f.bytes();
  // Every prefix of the archive: listed completely, or a zip error (ASan watches every read).
  for (size_t length = 1; length < whole.size(); ++length) {
    mv::testing::writeFile(dir.path() / "t.zip", whole.substr(0, length));
    Listing l(dir.path() / "t.zip");
    // An empty name marks a failed read. Not every shortened file fails: if only part of the
    // four-character comment is gone, the end record is still whole and the archive is listed.
    if (l.zip.FILENAME().empty()) {
      EXPECT_GE(l.zip.ERRCODE(), 10201) << length;
      EXPECT_FALSE(l.owner.messages.empty()) << length;
    }
    EXPECT_LE(l.zip.FILESCOUNT(), 2u);
  }

  // More entries in the end record than central headers in the file.
  ZipFixture more = f;
  // Behind the second header only the 22-byte end record and the 4-byte comment are left, 26 bytes
  // in all and fewer than the 46 a central header needs. The two entries already read are kept.
  more.totalEntries = 60000;
  more.write(dir.path() / "more.zip");
  Listing tooMany(dir.path() / "more.zip");
  EXPECT_EQ(tooMany.zip.ERRCODE(), 11013);
  EXPECT_EQ(tooMany.zip.FILESCOUNT(), 2u);
  // A name length that runs past the end of the file.
  std::string bytes = whole;
  // Bytes 28 and 29 of a central header hold the name length, so the second entry claims a name of
  // 65535 bytes.
  const size_t header = bytes.rfind("PK\x01\x02");
  bytes[header + 28] = '\xFF';
  bytes[header + 29] = '\xFF';
  mv::testing::writeFile(dir.path() / "name.zip", bytes);
  Listing longName(dir.path() / "name.zip");
  EXPECT_EQ(longName.zip.ERRCODE(), 11017);
  EXPECT_EQ(longName.zip.FILESCOUNT(), 1u);
}

// The archive with zip64 end records put in front of its end record, whose fields are then full.
std::string withZip64End(const std::string& classic, uint64_t recordOffset, uint64_t entries) {
  const size_t end = classic.rfind("PK\x05\x06");
  const auto* e = reinterpret_cast<const unsigned char*>(classic.data()) + end;
  std::string record;
  ZipFixture::put32(record, 0x06064B50);
  // The record's own length does not count its first 12 bytes, signature and length field: 56 - 12
  // = 44. It is a 64-bit value written as two halves, low half first, like the other 64-bit values
  // here.
  ZipFixture::put32(record, 44);
  ZipFixture::put32(record, 0);
  ZipFixture::put32(record, 0x002D002D);
  ZipFixture::put32(record, 0);
  ZipFixture::put32(record, 0);
  // The sizes are widened to uint64_t because a braced list in a range for needs elements of one
  // type.
  for (uint64_t v : {entries, entries, uint64_t{zipLong(e + 12)}, uint64_t{zipLong(e + 16)}}) {
    ZipFixture::put32(record, static_cast<uint32_t>(v));
    ZipFixture::put32(record, static_cast<uint32_t>(v >> 32));
  }
  std::string locator;
  ZipFixture::put32(locator, 0x07064B50);
  ZipFixture::put32(locator, 0);
  ZipFixture::put32(locator, static_cast<uint32_t>(recordOffset));
  ZipFixture::put32(locator, static_cast<uint32_t>(recordOffset >> 32));
  ZipFixture::put32(locator, 1);
  std::string full = classic.substr(end, 22);
  // Bytes 8 to 19 hold the two entry counts, the directory size and its offset. All bits set sends
  // the reader to the zip64 record. The comment length at 20 stays, so the comment is still found.
  for (size_t i = 8; i < 20; ++i) full[i] = '\xFF';
  return classic.substr(0, end) + record + locator + full + classic.substr(end + 22);
}

TEST(ZipFileObject, Zip64EndRecords) {
  TempFolder dir;
  ZipFixture f;
  f.entries = {zipEntry("a.txt", "aaa"), zipEntry("b.txt", "bb")};
  f.comment = "ende";
  const std::string classic = f.bytes();
  // The new record is inserted exactly where the classic end record began, so this position is its
  // true offset.
  const uint64_t at = classic.rfind("PK\x05\x06");
  mv::testing::writeFile(dir.path() / "z64.zip", withZip64End(classic, at, 2));
  Listing l(dir.path() / "z64.zip");
  EXPECT_EQ(l.zip.FILESCOUNT(), 2u);
  EXPECT_EQ(l.zip.ERRCODE(), 0);
  EXPECT_FALSE(l.zip.DIRMISPLACED());
  EXPECT_EQ(l.zip.ZIPCOMMENT(), "ende");

  // The zip64 record is found where it lies even when the locator's offset lies; a locator without a
  // record anywhere is a damaged end record.
  mv::testing::writeFile(dir.path() / "far.zip", withZip64End(classic, ~uint64_t{0} >> 1, 2));
  Listing far(dir.path() / "far.zip");
  EXPECT_EQ(far.zip.FILESCOUNT(), 2u);
  std::string broken = withZip64End(classic, ~uint64_t{0}, 2);
  // Destroys the signature of the zip64 record and leaves the locator intact, so the search has
  // nothing to find.
  broken[broken.find("PK\x06\x06") + 3] = 9;
  mv::testing::writeFile(dir.path() / "broken.zip", broken);
  Listing none(dir.path() / "broken.zip");
  EXPECT_EQ(none.zip.ERRCODE(), 11011);
  EXPECT_EQ(none.zip.FILENAME(), "");
  mv::testing::writeFile(dir.path() / "many.zip", withZip64End(classic, at, ~uint64_t{0}));
  Listing many(dir.path() / "many.zip");
  // The third header is expected where the zip64 end record lies, and its signature is the wrong
  // one. The count is never used up.
  EXPECT_EQ(many.zip.ERRCODE(), 11015) << "a count far beyond the headers ends at the record behind them";
  EXPECT_EQ(many.zip.FILESCOUNT(), 2u);
}

// Opens the object's input file at a position, as the self-extractor conversion does before it
// copies the central directory.
class OpenZip : public QORZIPFILE {
 public:
  using QORZIPFILE::QORZIPFILE;
  // Replaces the input file on every call, so one object can be placed at different positions
  // without reading a directory first.
  void openAt(const std::string& file, int64_t position) {
    inFile_ = std::make_unique<QORFILEBIN64>(file);
    inFile_->OPEN(0);
    inFile_->SEEK(position, 0);
  }
};

// The directory is copied from the current position of the input file, with 1000 taken off each
// offset, as if the data in front were dropped. The changed end record also comes back in the
// caller's array.
TEST(ZipFileObject, CopyingTheCentralDirectoryMovesEveryOffset) {
  TempFolder dir;
  ZipFixture f;
  f.entries = {zipEntry("a.txt", "aaa"), zipEntry("b.txt", "bb")};
  f.prefix = std::string(1000, 'M');
  f.adjustOffsets = true;
  f.comment = "kommentar";
  f.write(dir.path() / "a.zip");
  Listing l(dir.path() / "a.zip");
  ASSERT_EQ(l.zip.FILESCOUNT(), 2u);
  ZipEndRecord end{};
  const std::string bytes = mv::testing::readFile(dir.path() / "a.zip");
  std::copy_n(bytes.begin() + l.zip.ENDRECORDPOS(), 22, end.begin());

  OpenZip zip;
  zip.UNATTENDED(true);
  zip.openAt(dir.file("a.zip"), l.zip.CENTRALDIRPOS());
  QORFILEBIN copy(dir.file("copy.bin"));
  ASSERT_GE(copy.CREATE(), 0);
  EXPECT_EQ(zip._RWCENTRALDIR(copy, end, -1000), 0);
  copy.CLOSE();
  const std::string out = mv::testing::readFile(dir.path() / "copy.bin");
  // The copy runs from the first central header to the end of the file, so it includes the end
  // record and its comment.
  ASSERT_EQ(out.size(), bytes.size() - static_cast<size_t>(l.zip.CENTRALDIRPOS()));
  const auto* p = reinterpret_cast<const unsigned char*>(out.data());
  EXPECT_EQ(zipLong(p + 42), 0u) << "first local header: 1000 lower";
  // The second header starts after the 46 fixed bytes and the 5-byte name of the first; its local
  // header offset is 42 bytes into it.
  EXPECT_EQ(zipLong(p + 46 + 5 + 42), l.zip.CONTENTS()[1].localHeaderOffset() - 1000);
  EXPECT_EQ(zipLong(end.data() + 16), static_cast<uint32_t>(l.zip.CENTRALDIRPOS() - 1000));
  EXPECT_EQ(out.substr(out.size() - 9), "kommentar");

  // At position 0 lies the data in front of the archive, so no central header signature is found.
  zip.openAt(dir.file("a.zip"), 0);  // not at a central header
  QORFILEBIN other(dir.file("other.bin"));
  ASSERT_GE(other.CREATE(), 0);
  EXPECT_EQ(zip._RWCENTRALDIR(other, end, 0), -2);
  EXPECT_EQ(zip.ERRCODE(), 0) << "the failure is not shown here";
}

TEST(ZipFileObject, SpanRecordByNameWithoutRegardToCase) {
  QORZIPFILE zip;
  zip.UNATTENDED(true);
  zip.SPANENTRIES() = {{"a.txt"}, {"Daten\\B.TXT"}, {"c.txt"}};
  // The first argument is how many records to search, and the result counts from 1.
  EXPECT_EQ(zip._FINDZIPENTRY(3, "daten\\b.txt"), 2u);
  // "c.txt" is in the list, but third; with the search limited to one record it is not found and
  // the error is raised.
  std::unique_ptr<QORERROR> raised = QORRECOVER([&] { zip._FINDZIPENTRY(1, "c.txt"); });
  ASSERT_TRUE(raised);
  auto* error = dynamic_cast<QORZIPFILEERROR*>(raised.get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->NRESIDENT, 11026);
  EXPECT_EQ(error->DESCRIPTION, "Ein lokaler Header wurde in der internen Struktur nicht gefunden");
  EXPECT_EQ(error->METHODSELF, &zip);
}

}  // namespace
}  // namespace mv
