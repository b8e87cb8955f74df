// QORREGISTRY: position and roots, typed reads of every value type, writes, lists, read-only mode, key
// statistics and hive files, on a registry in a temporary folder.
#include "utility/qorregistry.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/os/folders.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using mv::testing::TempFolder;
namespace reg = platform;

// The registry folder is a setting outside the fixture. The constructor points it into dir_, and
// the destructor resets it while dir_ still exists, because members are destroyed after the
// destructor's body. Tests reach the store through QORREGISTRY objects and use raw() and put()
// where the exact type and bytes matter.
class RegistryStoreTest : public ::testing::Test {
 protected:
  RegistryStoreTest() { platform::setRegistryFolder(dir_.path() / "registry"); }
  ~RegistryStoreTest() override { platform::setRegistryFolder({}); }

  // The raw type and bytes of a value, read past the store.
  static std::pair<uint32_t, std::string> raw(QORREGISTRY& r, std::string_view section, std::string_view entry) {
    const uint32_t type = r.GETDATATYPE(section, entry);
    return {type, r.GETDATABYTES(section, entry).value_or("<fehlt>")};
  }
  // Stores the bytes under the given type without any conversion, which allows contents the typed
  // writes would not produce. A failed ASSERT leaves only this helper, and the calling test goes
  // on.
  static void put(QORREGISTRY& r, std::string_view entry, uint32_t type, const std::string& bytes) {
    ASSERT_TRUE(r.PUTDATA("", entry, bytes.data(), static_cast<uint32_t>(bytes.size()), type));
  }
  TempFolder dir_;
};

TEST_F(RegistryStoreTest, PositionAndRoots) {
  // The leading backslash and the trailing blank are dropped from the path.
  QORREGISTRY r("\\A\\B ", reg::kHkeyCurrentUser);
  EXPECT_EQ(r.SUBKEY(), "A\\B");
  EXPECT_EQ(r.MOVEDOWNTO("\\C"), "A\\B\\C");
  EXPECT_EQ(r.KEYLEVEL(), 3);
  EXPECT_EQ(r.MOVEUPTO(5), "A\\B\\C") << "more levels than there are change nothing";
  // Two levels up from A\B\C removes C and B. Without an argument the move is one level.
  EXPECT_EQ(r.MOVEUPTO(2), "A");
  EXPECT_EQ(r.MOVEUPTO(), "");
  // The empty path counts as level 1, the same as a path of one part.
  EXPECT_EQ(r.KEYLEVEL(), 1);
  EXPECT_EQ(r.MOVEDOWNTO("X"), "X") << "no leading backslash on an empty path";
  // A blank name leaves the position alone.
  EXPECT_EQ(r.MOVEDOWNTO("  "), "X");
  // Only builds the text. The position is still X, as the next calls show.
  EXPECT_EQ(r.BUILDSUBKEY("Y\\Z"), "X\\Y\\Z");
  EXPECT_EQ(r.BUILDSUBKEY(" "), "X");
  EXPECT_EQ(r.CREATESUBKEYOBJECT("Kind").SUBKEY(), "X\\Kind");

  // A handle that is not accepted leaves the current root in place. In the constructor, where
  // there is none yet, it falls back to HKEY_LOCAL_MACHINE, as the 42 further down shows.
  EXPECT_EQ(r.USEKEY(0x80000005u), reg::kHkeyCurrentUser) << "HKEY_CURRENT_CONFIG is no root of the store";
  struct Root {
    uint32_t handle;
    const char* name;
  } roots[] = {{0x80000000u, "HKEY_CLASSES_ROOT"}, {0x80000001u, "HKEY_CURRENT_USER"},
               {0x80000002u, "HKEY_LOCAL_MACHINE"}, {0x80000003u, "HKEY_USERS"}};
  for (const Root& root : roots) {
    r.USEKEY(root.handle);
    EXPECT_EQ(r.USEKEYSTRING(), root.name);
  }
  EXPECT_EQ(QORREGISTRY("S").USEKEY(), reg::kHkeyLocalMachine);
  EXPECT_EQ(QORREGISTRY("S", 42).USEKEY(), reg::kHkeyLocalMachine);

  // The access mask follows the read-only switch.
  EXPECT_EQ(r.KEY_ACCESS(), 0xF003Fu);
  r.READONLY(true);
  EXPECT_EQ(r.KEY_ACCESS(), 0xF0019u);
  r.TYPE("Klasse");
  r.LASTERROR(5);
  // The clone takes over path, root and type name, but starts writable and without an error.
  const QORREGISTRY clone = r.CLONESELF();
  EXPECT_EQ(clone.SUBKEY(), "X");
  EXPECT_EQ(clone.TYPE(), "Klasse");
  EXPECT_EQ(clone.USEKEY(), r.USEKEY());
  EXPECT_FALSE(clone.READONLY());
  EXPECT_EQ(clone.LASTERROR(), 0);
}

TEST_F(RegistryStoreTest, MissingValuesGiveTheDefaultAndAreCreatedUnlessReadOnly) {
  QORREGISTRY r("Software\\Halvoris", reg::kHkeyCurrentUser);
  // Read-only comes first. The same reads are then repeated with writing allowed, so the values
  // found afterwards can only come from the second round.
  r.READONLY(true);
  EXPECT_EQ(r.GETSTRING("Merovista", "Pfad"), "");
  EXPECT_EQ(r.LASTERROR(), 2);
  EXPECT_EQ(r.GETINT("Merovista", "Zahl", 7), 7);
  EXPECT_FALSE(r.KEYEXIST("Merovista")) << "read-only: nothing created";

  r.READONLY(false);
  EXPECT_EQ(r.GETSTRING("Merovista", "Pfad"), "");
  // An empty default is stored as one blank and a null, although the caller gets an empty text.
  EXPECT_EQ(raw(r, "Merovista", "Pfad"), std::make_pair(reg::kRegSz, std::string(" \0", 2)));
  EXPECT_EQ(r.GETSTRING("Merovista", "Titel", "Zeugnis  "), "Zeugnis");
  EXPECT_EQ(r.GETINT("Merovista", "Zahl", 7), 7);
  // The number 7 is stored in four bytes, low byte first.
  EXPECT_EQ(raw(r, "Merovista", "Zahl"), std::make_pair(reg::kRegDword, std::string("\x07\0\0\0", 4)));
  // A missing list comes back as one empty text and not as an empty list. On disk it is two nulls.
  EXPECT_EQ(r.GETSTRINGARRAY("Merovista", "Liste"), std::vector<std::string>{""});
  EXPECT_EQ(raw(r, "Merovista", "Liste"), std::make_pair(reg::kRegMultiSz, std::string("\0\0", 2)));
  EXPECT_TRUE(r.ENTRYEXIST("Merovista", "Liste"));
  EXPECT_FALSE(r.ENTRYEXIST("Merovista", "Fehlt"));
}

TEST_F(RegistryStoreTest, TypedReadsOfEveryType) {
  QORREGISTRY r("Software\\Typen", reg::kHkeyCurrentUser);
  // The length is given because the bytes contain nulls, at which a plain literal would end. 0x2A
  // in the low byte is 42.
  put(r, "Dword", reg::kRegDword, std::string("\x2A\0\0\0", 4));
  put(r, "Minus", reg::kRegDword, "\xFF\xFF\xFF\xFF");
  // Here the high byte comes first, so 0, 0, 1, 0 is 256.
  put(r, "Gross", reg::kRegDwordBigEndian, std::string("\0\0\x01\0", 4));
  put(r, "Text", reg::kRegSz, std::string("42\0", 3));
  // These are the code page 1252 bytes of Größe. The literal is split because the e would
  // otherwise be read as a further hex digit of \xDF.
  put(r, "Umlaut", reg::kRegSz, std::string("Gr\xF6\xDF" "e\0", 6));
  put(r, "Leer", reg::kRegBinary, "");
  put(r, "Bin", reg::kRegBinary, "abc");
  put(r, "Multi", reg::kRegMultiSz, std::string("a\0bc\0\0", 6));
  put(r, "Pfad", reg::kRegExpandSz, std::string("%TEMP%\0", 7));
  put(r, "Keiner", reg::kRegNone, "xy");
  put(r, "Q", 11, std::string(8, '\1'));

  // Only the two number types give a number. Everything else gives 0, even the text 42, and not
  // the default 99, because the entry exists. As text, a value loses its last byte, which is the
  // closing null of a proper string: abc gives ab and xy gives x. Type 11 yields an empty text.
  struct Case {
    const char* entry;
    std::string text;
    int32_t number;
  } cases[] = {
      {"Dword", "42", 42},   {"Minus", "-1", -1},        {"Gross", "256", 256},
      {"Text", "42", 0},     {"Umlaut", "Größe", 0},      {"Leer", "", 0},
      {"Bin", "ab", 0},      {"Multi", std::string("a\0bc\0", 5), 0},
      {"Pfad", "%TEMP%", 0}, {"Keiner", "x", 0},          {"Q", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.GETSTRING("", c.entry), c.text) << c.entry;
    EXPECT_EQ(r.GETINT("", c.entry, 99), c.number) << c.entry;
  }
  EXPECT_EQ(r.GETSTRINGARRAY("", "Multi"), (std::vector<std::string>{"a", "bc"}));
  // Only a value stored as a list is split. A plain text gives an empty list.
  EXPECT_TRUE(r.GETSTRINGARRAY("", "Text").empty());
  EXPECT_EQ(raw(r, "", "Text").first, reg::kRegSz) << "a read of another type leaves the value";

  const std::vector<QORREGENTRY> section = r.GETSECTION("");
  // Eleven values were put and one is left out. The others keep the order in which they were
  // written, which the indexes below rely on.
  ASSERT_EQ(section.size(), 10u) << "type 11 is left out";
  EXPECT_EQ(section[1].name, "Minus");
  EXPECT_EQ(section[1].value.asInteger(), -1);
  EXPECT_EQ(section[1].type, reg::kRegDword);
  EXPECT_EQ(section[4].value.asString(), "Größe");
  EXPECT_EQ(section[9].name, "Keiner");
}

TEST_F(RegistryStoreTest, WritesOfTextsNumbersAndLists) {
  QORREGISTRY r("Software\\Schreiben", reg::kHkeyCurrentUser);
  ASSERT_TRUE(r.WRITESTRING("", "Lang", std::string(3000, 'l')));
  // A longer text is cut to 2048 characters, and the closing null is added after that, making 2049
  // bytes.
  EXPECT_EQ(raw(r, "", "Lang").second, std::string(2048, 'l') + '\0');
  ASSERT_TRUE(r.WRITESTRING("", "Umlaut", "Größe"));
  EXPECT_EQ(raw(r, "", "Umlaut").second, std::string("Gr\xF6\xDF" "e\0", 6)) << "kept in code page 1252";
  // These characters do not exist in code page 1252, so the write is refused and no entry is
  // created. The list of entries below shows this.
  EXPECT_FALSE(r.WRITESTRING("", "Fremd", "日本"));
  EXPECT_EQ(r.LASTERROR(), 87);
  ASSERT_TRUE(r.WRITEINT("", "Zahl", -2));
  // -2 in two's complement is FFFFFFFE, stored low byte first.
  EXPECT_EQ(raw(r, "", "Zahl"), std::make_pair(reg::kRegDword, std::string("\xFE\xFF\xFF\xFF")));
  ASSERT_TRUE(r.WRITESTRINGARRAY("", "Liste", {"a", "bc"}));
  // Each text ends with a null and one more closes the list: 2 + 3 + 1 bytes.
  EXPECT_EQ(raw(r, "", "Liste").second, std::string("a\0bc\0\0", 6));
  ASSERT_TRUE(r.WRITESTRINGARRAY("", "Nichts", {}));
  // Writing an empty list stores no bytes at all, unlike the two nulls a read creates for a
  // missing list.
  EXPECT_EQ(raw(r, "", "Nichts"), std::make_pair(reg::kRegMultiSz, std::string()));
  ASSERT_TRUE(r.WRITEVALUE("", "Logik", true));
  // The default false sets the type to read. Getting true proves that the stored value was used.
  EXPECT_EQ(r.GETVALUE("", "Logik", false).asLogic(), true);
  const uint8_t block[] = {1, 171, 255};
  ASSERT_TRUE(r.WRITEBINARY("", "Block", block));
  EXPECT_EQ(r.GETSTRING("", "Block"), "01ABFF");

  EXPECT_EQ(r.GETENTRIES(""), (std::vector<std::string>{"Lang", "Umlaut", "Zahl", "Liste", "Nichts", "Logik", "Block"}));
  EXPECT_TRUE(r.DELETEENTRY("", "Logik"));
  EXPECT_FALSE(r.DELETEENTRY("", "Logik"));
  EXPECT_EQ(r.LASTERROR(), 2);
  // The switch blocks the delete with error 5, but reading goes on working.
  r.READONLY(true);
  EXPECT_FALSE(r.DELETEENTRY("", "Block")) << "a read-only store cannot delete values";
  EXPECT_EQ(r.LASTERROR(), 5);
  EXPECT_EQ(r.GETSTRING("", "Block"), "01ABFF");
}

TEST_F(RegistryStoreTest, ListsOfKeysAndStatistics) {
  QORREGISTRY r("Software\\Liste", reg::kHkeyCurrentUser);
  ASSERT_TRUE(r.WRITESTRING("zweite", "v", "1"));
  ASSERT_TRUE(r.WRITESTRING("Erste", "längerer Name", "12345"));
  ASSERT_TRUE(r.WRITESTRING("Schüler", "w", "x"));
  // Keys are listed by name and not in the order they were created, whereas values keep their
  // order of writing.
  EXPECT_EQ(r.GETSECTIONS(""), (std::vector<std::string>{"Erste", "Schüler", "zweite"}));
  EXPECT_TRUE(r.GETSECTIONS("Fehlt").empty());
  EXPECT_EQ(r.LASTERROR(), 0) << "a key that cannot be opened lists nothing and leaves 0";
  EXPECT_TRUE(r.GETENTRIES("Fehlt").empty());
  EXPECT_EQ(r.LASTERROR(), 0);

  std::optional<QORREGKEYINFO> info = r.KEYINFO();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->SUBKEYS(), 3u);
  // Schüler has 7 characters but 8 bytes in UTF-8.
  EXPECT_EQ(info->MAXSUBKEYLEN(), 7u);
  // The statistics count only what lies directly in the current key, and the values written so far
  // are all in its subkeys.
  EXPECT_EQ(info->VALUES(), 0u);
  EXPECT_EQ(info->LASTWRITEDATE(), platform::Date::today());
  r.MOVEDOWNTO("Erste");
  info = r.KEYINFO();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->VALUES(), 1u);
  EXPECT_EQ(info->MAXVALUENAMELEN(), 13u) << "characters, not bytes";
  // The five characters of 12345 and the closing null.
  EXPECT_EQ(info->MAXVALUELEN(), 6u);
  EXPECT_FALSE(QORREGISTRY("Software\\Fehlt", reg::kHkeyCurrentUser).KEYINFO());

  // DOS times keep half the seconds: 7 becomes 3, which reads back as 6.
  const QORREGKEYINFO at(0, 0, 0, 0, 0,
                         std::chrono::system_clock::from_time_t(mv::testing::localTime(2024, 2, 29, 13, 45, 7)));
  EXPECT_EQ(at.LASTWRITETIME(), "13:45:06") << "two-second steps";
  EXPECT_EQ(at.LASTWRITEDATE(), platform::Date::fromYmd(2024, 2, 29));
  // DOS dates begin in 1980, so the start of 1970 gives an empty date and a time of zero.
  const QORREGKEYINFO early(0, 0, 0, 0, 0, std::chrono::system_clock::from_time_t(0));
  EXPECT_TRUE(early.LASTWRITEDATE().isEmpty()) << "1970 has no DOS date";
  EXPECT_EQ(early.LASTWRITETIME(), "00:00:00");
}

TEST_F(RegistryStoreTest, HiveFilesSaveRestoreAndReplace) {
  QORREGISTRY r("Software\\Hive", reg::kHkeyCurrentUser);
  ASSERT_TRUE(r.WRITESTRING("Kind", "a", "alt"));
  ASSERT_TRUE(r.WRITEINT("", "n", 1));
  const std::string saved = dir_.file("hive.dat");
  // The target already exists with other contents, which SAVEKEY has to overcome.
  TempFolder::write(saved, "vorher");
  ASSERT_TRUE(r.SAVEKEY(saved)) << "an existing file is replaced";
  ASSERT_TRUE(r.WRITESTRING("Kind", "a", "neu"));
  ASSERT_TRUE(r.WRITESTRING("Zweites", "b", "x"));
  ASSERT_TRUE(r.RESTOREKEY(saved));
  EXPECT_EQ(r.GETSTRING("Kind", "a"), "alt");
  // Restoring replaces the whole key and does not merge: a subkey made after the save is gone.
  EXPECT_FALSE(r.KEYEXIST("Zweites"));

  ASSERT_TRUE(r.WRITESTRING("Kind", "a", "dritte"));
  const std::string backup = dir_.file("backup.dat");
  // Loads the saved file into the key and writes the contents it had until then to the backup.
  // Restoring the backup afterwards brings back dritte.
  ASSERT_TRUE(r.REPLACEKEY(saved, backup));
  EXPECT_EQ(r.GETSTRING("Kind", "a"), "alt");
  ASSERT_TRUE(r.RESTOREKEY(backup));
  EXPECT_EQ(r.GETSTRING("Kind", "a"), "dritte") << "the old contents went to the backup file";

  const std::string temp = dir_.file("temp");
  std::filesystem::create_directories(temp);
  // Without a backup name the old contents go to a temporary file. Pointing the temp folder at an
  // empty folder lets the test see whether anything stays behind.
  platform::setTempFolder(temp);
  EXPECT_TRUE(r.REPLACEKEY(saved));
  // Reset before the check, so that the setting does not outlast the test if that check fails.
  platform::setTempFolder({});
  EXPECT_TRUE(std::filesystem::is_empty(temp)) << "the temporary backup is deleted";

  // Text in place of a hive file must be refused with 1009.
  TempFolder::write(dir_.file("fremd.dat"), "REGEDIT4\r\n");
  EXPECT_FALSE(r.RESTOREKEY(dir_.file("fremd.dat")));
  EXPECT_EQ(r.LASTERROR(), 1009);
  // A key that does not exist cannot be saved.
  EXPECT_FALSE(QORREGISTRY("Software\\Fehlt", reg::kHkeyCurrentUser).SAVEKEY(dir_.file("x.dat")));
}

}  // namespace
}  // namespace mv
