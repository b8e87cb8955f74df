// QORREGISTRY's tree operations (copy, move, delete) and the REGEDIT4 export, compared with a golden
// file byte for byte.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "utility/qorfilebin.h"
#include "utility/qorregistry.h"

namespace mv {
namespace {

using mv::testing::TempFolder;
namespace reg = platform;

// Every test starts with a registry of its own inside dir_. The constructor body runs once dir_
// exists and the destructor body runs before dir_ is destroyed, so the process-wide registry
// folder points into the temporary folder only while that folder is there.
class RegistryTreeTest : public ::testing::Test {
 protected:
  RegistryTreeTest() { platform::setRegistryFolder(registry()); }
  ~RegistryTreeTest() override { platform::setRegistryFolder({}); }

  std::filesystem::path registry() const { return dir_.path() / "registry"; }
  // Every byte of the registry's files, to show that an operation wrote nothing.
  std::string allFiles() const {
    // The file name goes in front of the bytes, so a file that is new or renamed changes the
    // result as well. The directory iterator throws if the folder does not exist, so call this
    // only after something has been written, as source() does.
    std::string out;
    for (const auto& e : std::filesystem::directory_iterator(registry())) {
      if (e.path().extension() == ".mvreg") out += e.path().filename().string() + TempFolder::read(e.path());
    }
    return out;
  }
  // The length comes from bytes.size(), so null bytes inside the data are stored, provided the
  // caller built the string with an explicit count. A failed ASSERT_TRUE leaves only this
  // function; the calling test goes on.
  static void put(QORREGISTRY& r, std::string_view section, std::string_view entry, uint32_t type,
                  const std::string& bytes) {
    ASSERT_TRUE(r.PUTDATA(section, entry, bytes.data(), static_cast<uint32_t>(bytes.size()), type));
  }
  // Software\Quelle: values v1 (REG_SZ) and v2 (REG_BINARY), Kind\Enkel\tief, an empty key Leer, and
  // Leer2\Unter without values.
  QORREGISTRY source() {
    // The checks here are EXPECT and not ASSERT, because ASSERT expands to a plain return and does
    // not compile in a function that returns a value.
    QORREGISTRY r("Software\\Quelle", reg::kHkeyCurrentUser);
    EXPECT_TRUE(r.WRITESTRING("", "v1", "eins"));
    // The count 3 is needed: without it the string would end at the leading null byte and be
    // empty.
    put(r, "", "v2", reg::kRegBinary, std::string("\0\1\2", 3));
    EXPECT_TRUE(r.WRITEINT("Kind\\Enkel", "tief", 3));
    EXPECT_TRUE(r.WRITESTRING("Kind", "k", "x"));
    // A value is written and deleted again, which leaves the key in place with no values.
    // Leer2\Unter below gets the same treatment, so Leer2 is a key whose whole subtree holds no
    // value.
    r.CREATESUBKEYOBJECT("Leer").PUTDATA("", "weg", nullptr, 0, 0);
    r.CREATESUBKEYOBJECT("Leer").DELETEENTRY("", "weg");
    r.CREATESUBKEYOBJECT("Leer2\\Unter").PUTDATA("", "weg", nullptr, 0, 0);
    r.CREATESUBKEYOBJECT("Leer2\\Unter").DELETEENTRY("", "weg");
    return r;
  }
  TempFolder dir_;
};

// Two rules are checked. An equal path is refused whatever the root and the letter case; a path
// below the source is refused only on the source's own root, which is why the HKEY_LOCAL_MACHINE
// target at the end succeeds.
TEST_F(RegistryTreeTest, CopiesRefuseTheSourceItselfAndItsSubtree) {
  QORREGISTRY r = source();
  const std::string before = allFiles();
  struct Case {
    const char* target;
    uint32_t root;
  } refused[] = {
      {"Software\\Quelle", reg::kHkeyCurrentUser},
      {"SOFTWARE\\quelle", reg::kHkeyLocalMachine},  // the same path on another root
      {"software\\Quelle\\Kind\\Kopie", reg::kHkeyCurrentUser},
      {"Software\\Quelle\\Neu", reg::kHkeyCurrentUser},
  };
  for (const Case& c : refused) {
    // The target object is built between the two snapshots, so merely opening a key that does not
    // exist must not write anything either.
    QORREGISTRY target(c.target, c.root);
    EXPECT_FALSE(r.COPYSECTION("", target)) << c.target;
    EXPECT_FALSE(r.COPYSECTIONS("", target)) << c.target;
    EXPECT_FALSE(r.MOVESECTION("", target)) << c.target;
  }
  EXPECT_FALSE(r.COPYSECTION("", "Kopie")) << "a text target lies below the store's own key";
  EXPECT_EQ(allFiles(), before) << "a refused copy writes nothing";
  QORREGISTRY elsewhere("Software\\Quelle\\Kind\\Kopie", reg::kHkeyLocalMachine);
  EXPECT_TRUE(r.COPYSECTION("", elsewhere)) << "below the same path on another root is no subtree";
}

TEST_F(RegistryTreeTest, CopyTakesValuesByteForByteAndCreatesOnlyKeysWithValuesBelow) {
  QORREGISTRY r = source();
  QORREGISTRY target("Software\\Ziel", reg::kHkeyCurrentUser);
  ASSERT_TRUE(r.COPYSECTION("", target));
  // Leer and Leer2 are missing from the list because neither they nor a key below them holds a
  // value. Kind comes across with its own value k and with tief further down.
  EXPECT_EQ(target.GETSECTIONS(""), (std::vector<std::string>{"Kind"})) << "keys without values stay behind";
  EXPECT_EQ(target.GETDATATYPE("", "v2"), reg::kRegBinary);
  EXPECT_EQ(target.GETDATABYTES("", "v2"), std::string("\0\1\2", 3));
  EXPECT_EQ(target.GETINT("Kind\\Enkel", "tief"), 3) << "the chain of keys down to a value is created";

  QORREGISTRY sub("Software\\NurKinder", reg::kHkeyCurrentUser);
  ASSERT_TRUE(r.COPYSECTIONS("", sub));
  EXPECT_TRUE(sub.GETENTRIES("").empty()) << "COPYSECTIONS leaves the key's own values";
  EXPECT_EQ(sub.GETSTRING("Kind", "k"), "x");

  // The order matters here: KEYEXIST must still be false after copying from Leer, and only the
  // later COPYENTRY of v1 brings Software\Werte into being. A key that exists without values
  // counts as success, a missing key or a missing entry as failure.
  QORREGISTRY values("Software\\Werte", reg::kHkeyCurrentUser);
  EXPECT_TRUE(r.COPYENTRIES("Leer", values)) << "a key without values copies nothing and succeeds";
  EXPECT_FALSE(values.KEYEXIST(""));
  EXPECT_FALSE(r.COPYENTRIES("Fehlt", values));
  EXPECT_TRUE(r.COPYENTRY("", values, "v1"));
  EXPECT_EQ(values.GETSTRING("", "v1"), "eins");
  EXPECT_FALSE(r.COPYENTRY("", values, "fehlt"));
}

TEST_F(RegistryTreeTest, MovesDeleteTheSourceOnlyAfterACompleteCopy) {
  QORREGISTRY r = source();
  // The key name of 300 characters makes writing the target fail, so the move stops at its copy
  // step and must not reach the deletion of the source.
  QORREGISTRY unwritable("Software\\" + std::string(300, 'z'), reg::kHkeyCurrentUser);
  EXPECT_FALSE(r.MOVESECTION("", unwritable));
  EXPECT_EQ(unwritable.LASTERROR(), 87);
  EXPECT_EQ(r.GETSTRING("", "v1"), "eins") << "the source stays complete";
  EXPECT_EQ(r.GETINT("Kind\\Enkel", "tief"), 3);

  QORREGISTRY kinder("Software\\Kinder", reg::kHkeyCurrentUser);
  r.MOVESECTIONS("", kinder);
  // The list has to be empty, so Leer and Leer2 must leave the source as well, although they hold
  // no values.
  EXPECT_EQ(r.GETSECTIONS(""), std::vector<std::string>{}) << "the subkeys moved";
  EXPECT_EQ(r.GETENTRIES(""), (std::vector<std::string>{"v1", "v2"})) << "the key's own values stay";
  EXPECT_EQ(kinder.GETINT("Kind\\Enkel", "tief"), 3);

  // A target given as text is a key below the store's own key, so v1 moves from Software\Quelle to
  // Software\Quelle\Neu. The call with kinder further down uses the other form, a target with a
  // path of its own.
  EXPECT_TRUE(r.MOVEENTRY("", "Neu", "v1"));
  EXPECT_EQ(r.GETENTRIES(""), std::vector<std::string>{"v2"});
  EXPECT_EQ(r.GETSTRING("Neu", "v1"), "eins");
  EXPECT_TRUE(r.MOVEENTRIES("Neu", kinder));
  EXPECT_TRUE(r.GETENTRIES("Neu").empty());
}

TEST_F(RegistryTreeTest, DeletesGoDepthFirst) {
  QORREGISTRY r = source();
  // Only the backslash separates keys, so this is a single key whose name contains a slash and a
  // non-ASCII letter. It must not get in the way of deleting the whole tree at the end.
  ASSERT_TRUE(r.WRITESTRING("mit/Schrägstrich", "s", "/"));
  EXPECT_TRUE(r.DELETEENTRIES("Kind"));
  EXPECT_TRUE(r.GETENTRIES("Kind").empty());
  EXPECT_TRUE(r.KEYEXIST("Kind\\Enkel"));
  // Kind has lost its values by now but still has Enkel below it, which is what makes the single
  // deletion fail. DELETESECTION then removes both, and a second call finds nothing and reports 2
  // instead of 5.
  r.DELETEONESECTION("Kind");
  EXPECT_EQ(r.LASTERROR(), 5) << "a key with subkeys is not deleted alone";
  EXPECT_TRUE(r.DELETESECTION("Kind"));
  EXPECT_FALSE(r.KEYEXIST("Kind"));
  EXPECT_FALSE(r.DELETESECTION("Kind"));
  EXPECT_EQ(r.LASTERROR(), 2);
  r.READONLY(true);
  EXPECT_TRUE(r.DELETESECTION("")) << "key deletion works in read-only mode, with a slash in a name too";
  // New objects look at the result, independent of any state in r: the key itself is gone while
  // its parent stays.
  EXPECT_FALSE(QORREGISTRY("Software\\Quelle", reg::kHkeyCurrentUser).KEYEXIST(""));
  EXPECT_TRUE(QORREGISTRY("Software", reg::kHkeyCurrentUser).KEYEXIST(""));
}

// Takes over the registry folder and put() from the base fixture. tree() and the golden file
// belong together: a change to a name, type or value in tree() needs the matching change in
// export.reg.
class RegistryExportTest : public RegistryTreeTest {
 protected:
  // The fixture tree of the golden file: every value type, a quote and a backslash in names, a
  // multi-line text, a number of two bytes, subkeys with and without values.
  QORREGISTRY tree() {
    QORREGISTRY r("Software\\Halvoris\\Export", reg::kHkeyCurrentUser);
    // An empty entry name addresses the key's default value.
    EXPECT_TRUE(r.WRITESTRING("", "", "C:\\Merovista"));
    EXPECT_TRUE(r.WRITEINT("", "Zahl", 42));
    put(r, "", "Bin", reg::kRegBinary, "\x01\x02\xFF");
    put(r, "", "Leer", reg::kRegBinary, "");
    // The nine bytes are the eight characters of %TEMP%\x and the terminating null, which is part
    // of the stored data.
    put(r, "", "Pfad", reg::kRegExpandSz, std::string("%TEMP%\\x\0", 9));
    EXPECT_TRUE(r.WRITESTRINGARRAY("", "Liste", {"a", "bc"}));
    // Big-endian bytes 00 00 01 00 are the number 256; read in the other byte order they would
    // give 65536, so a mix-up would show.
    put(r, "", "Gross", reg::kRegDwordBigEndian, std::string("\0\0\x01\0", 4));
    put(r, "", "Keiner", reg::kRegNone, "x");
    EXPECT_TRUE(r.WRITESTRING("", "Zitat \"x\"", "sagt \"Hallo\""));
    EXPECT_TRUE(r.WRITESTRING("", "Ordner\\Name", "Wert"));
    EXPECT_TRUE(r.WRITESTRING("", "Zeilen", "Erste\r\nZweite"));
    EXPECT_TRUE(r.WRITESTRING("", "Umlaut", "Größe"));
    put(r, "", "Q", 11, std::string("\x01\0\0\0\0\0\0\0", 8));
    put(r, "", "Kurz", reg::kRegDword, std::string("\x2A\0", 2));
    // The default value is written and removed again, after which y holds only the empty binary
    // value w. B never gets a value, so its export is a bare key line.
    EXPECT_TRUE(r.WRITESTRING("B\\y", "", "weg"));
    EXPECT_TRUE(r.DELETEENTRY("B\\y", ""));
    put(r, "B\\y", "w", reg::kRegBinary, "");
    // The subkey is created before its parent gets the value n, yet the export is expected to list
    // a before a\x.
    EXPECT_TRUE(r.WRITEINT("a\\x", "tief", 7));
    EXPECT_TRUE(r.WRITESTRING("a", "n", "1"));
    EXPECT_TRUE(r.WRITESTRING("mit/Schraegstrich", "s", "/"));
    return r;
  }
  static std::string golden() {
    return TempFolder::read(std::string(MEROVISTA_SOURCE_DIR) + "/tests/utility/fixtures/export.reg");
  }
};

TEST_F(RegistryExportTest, TreeMatchesTheGoldenFile) {
  QORREGISTRY r = tree();
  const std::string out = dir_.file("export.reg");
  // The old content is made long on purpose: an export that overwrote the file without cutting it
  // would leave a tail of # characters behind.
  TempFolder::write(out, std::string(10000, '#'));
  ASSERT_TRUE(r.EXPORTTOFILE("", out)) << "an existing file is replaced";
  // Without this check an empty golden file and an empty export would compare equal and the test
  // would prove nothing.
  ASSERT_FALSE(golden().empty());
  EXPECT_EQ(TempFolder::read(out), golden());
}

TEST_F(RegistryExportTest, ExportsIntoAnOpenFileAppendWithoutHeader) {
  QORREGISTRY r = tree();
  // Both exports go through the same open file, so the second block must follow directly on the
  // first. The expected text starts with a key line, without the REGEDIT4 header, and B shows that
  // a key without values still gets its line and a blank one.
  QORFILEBIN file(dir_.file("zwei.reg"));
  ASSERT_GE(file.CREATE(), 0);
  ASSERT_TRUE(r.EXPORTTOFILE("a", file));
  ASSERT_TRUE(r.EXPORTTOFILE("B", file));
  EXPECT_TRUE(file.ISOPEN()) << "a file the caller opened stays open";
  file.CLOSE();
  EXPECT_EQ(TempFolder::read(dir_.file("zwei.reg")),
            "[HKEY_CURRENT_USER\\Software\\Halvoris\\Export\\a]\r\n\"n\"=\"1\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Halvoris\\Export\\a\\x]\r\n\"tief\"=dword:00000007\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Halvoris\\Export\\B]\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Halvoris\\Export\\B\\y]\r\n\"w\"=hex:\r\n\r\n");

  const std::string untouched = dir_.file("bleibt.reg");
  TempFolder::write(untouched, "alt");
  // The key has to be looked up before the target is opened for writing, otherwise the old content
  // would already be lost when the export fails.
  EXPECT_FALSE(r.EXPORTTOFILE("Fehlt", untouched));
  EXPECT_EQ(TempFolder::read(untouched), "alt") << "a missing key leaves the file untouched";
  EXPECT_FALSE(r.EXPORTTOFILE("", dir_.file("kein/Ordner/x.reg"))) << "a file that cannot be created";
  EXPECT_EQ(r._EXPORTENTRYTOSTRING("", "fehlt"), "");
}

}  // namespace
}  // namespace mv
