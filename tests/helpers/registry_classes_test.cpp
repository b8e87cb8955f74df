// Tests of the registry classes over a registry store in a temporary folder: subkey building, reads of
// every value type, writes and their limits, rights, listing and deleting, the root-key rules, and the
// Windows-only data that reads as missing.
#include "helpers/registry/registry_classes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/registry.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// Each test gets its own temporary folder as the registry store, so values written by one test are
// not there for the next. The folder is a member and is removed after TearDown has run.
class RegistryClasses : public ::testing::Test {
 protected:
  void SetUp() override { setRegistryFolder(dir_.path()); }
  void TearDown() override {
    // One test takes the write permission off the local-machine file; it is given back here before
    // the folder is removed. The overload with an error code keeps a test that never created the
    // file from ending in an exception.
    fs::permissions(hklmFile(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec_);
    setRegistryFolder({});
  }

  // Puts a value of any type straight into the store.
  static void put(uint32_t root, const std::string& path, const std::string& name, uint32_t type,
                  const std::string& data) {
    RegKey key;
    ASSERT_EQ(regCreateKey(root, path, "", kKeyAllAccess, &key), kRegOk);
    // The size is the string's own, inner zeros included, and no terminator is added. "abc" is
    // therefore stored as 3 bytes without a zero, while std::string("5\0", 2) stores its zero as
    // well.
    ASSERT_EQ(regSetValue(key, name, type, data.data(), static_cast<uint32_t>(data.size())), kRegOk);
    regCloseKey(key);
  }
  // The raw bytes and type of a value; nothing when it is missing.
  static std::optional<std::pair<uint32_t, std::string>> raw(uint32_t root, const std::string& path,
                                                              const std::string& name) {
    RegKey key;
    if (regOpenKey(root, path, kKeyQueryValue, &key) != kRegOk) return std::nullopt;
    // The buffer is larger than the longest value these tests store, which is 2101 bytes. The size
    // goes in as the capacity and comes back as the stored length, to which the string is then
    // cut.
    std::string data(8192, '\0');
    uint32_t type = 0, size = 8192;
    const uint32_t rc = regQueryValue(key, name, &type, data.data(), &size);
    // Closing comes before the result is checked, so the key is also released when the value is
    // missing.
    regCloseKey(key);
    if (rc != kRegOk) return std::nullopt;
    data.resize(size);
    return std::make_pair(type, data);
  }
  fs::path hklmFile() const { return dir_.path() / "HKEY_LOCAL_MACHINE.mvreg"; }

  mv::testing::TempFolder dir_;
  std::error_code ec_;
};

TEST_F(RegistryClasses, FullSubkeysAndTheWorkingSubkey) {
  struct Case { const char* working; const char* arg; const char* full; };
  // The argument loses its outer blanks and backslashes and is then joined to the working subkey
  // with one backslash: "A\B" and "\C\D\" give "A\B\C\D". An argument with nothing left after that
  // gives the working subkey alone.
  const Case cases[] = {
      {"", "  \\\\Software\\Merovista\\\\ ", "Software\\Merovista"},
      {"", "Software\\Merovista", "Software\\Merovista"},
      {"A\\B", "", "A\\B"},
      {"A\\B", "\\", "A\\B"},
      {"A\\B", "  ", "A\\B"},
      {"A\\B", "C", "A\\B\\C"},
      {"A\\B", "\\C\\D\\", "A\\B\\C\\D"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps the working subkey of the case before from leaking into
    // this one.
    _CLASS_REGISTRY r;
    r.MYWORKING_SUBKEY(c.working);
    EXPECT_EQ(r.BUILD_FULL_SUBKEY(c.arg), c.full) << c.working << " + " << c.arg;
  }
  _CLASS_REGISTRY r;
  // The setter trims as well and returns what it stored; the call without an argument reads the
  // same text back.
  EXPECT_EQ(r.MYWORKING_SUBKEY("  \\\\X\\Y\\\\ "), "X\\Y");
  EXPECT_EQ(r.MYWORKING_SUBKEY(), "X\\Y");
  // As a working subkey the single backslash is kept, whereas as an argument in the table above it
  // counts as empty.
  EXPECT_EQ(r.MYWORKING_SUBKEY("\\"), "\\") << "a lone backslash stays";
  EXPECT_EQ(r.MYWORKING_SUBKEY(""), "");
}

TEST_F(RegistryClasses, ReadsByValueType) {
  // The explicit length is needed because a plain C string would end at the first zero. The 21
  // bytes are 13 of text, 3 blanks, the zero and "Rest", so both the cut at the zero and the
  // trimming are exercised.
  put(kHkeyLocalMachine, "Soft\\Werte", "Text", kRegSz, std::string("Schule am See   \0Rest", 21));
  put(kHkeyLocalMachine, "Soft\\Werte", "Umlaut", kRegSz, std::string("M\xFCller\0", 7));
  put(kHkeyLocalMachine, "Soft\\Werte", "Ohne Null", kRegSz, "abc");
  put(kHkeyLocalMachine, "Soft\\Werte", "Erweitert", kRegExpandSz, std::string("%SystemRoot%\0", 13));
  put(kHkeyLocalMachine, "Soft\\Werte", "Mehrfach", kRegMultiSz, std::string("a\0b\0\0", 5));
  put(kHkeyLocalMachine, "Soft\\Werte", "Ziffer", kRegSz, std::string("5\0", 2));
  // Numbers are stored with the lowest byte first: 2A 00 00 00 reads as 42, and four FF bytes read
  // as -1.
  put(kHkeyLocalMachine, "Soft\\Werte", "Zahl", kRegDword, std::string("\x2A\x00\x00\x00", 4));
  put(kHkeyLocalMachine, "Soft\\Werte", "Minus", kRegDword, std::string("\xFF\xFF\xFF\xFF", 4));
  // These two lie on either side of the 2048-byte limit: 2100 characters and a zero make 2101
  // bytes and fail, 2047 characters and a zero make exactly 2048 and still fit.
  put(kHkeyLocalMachine, "Soft\\Werte", "Lang", kRegSz, std::string(2100, 'x') + '\0');
  put(kHkeyLocalMachine, "Soft\\Werte", "Passt", kRegSz, std::string(2047, 'y') + '\0');

  // Every value is read both as text and as a number. A value of the wrong type that fits the
  // buffer gives "" or 0 with error 0, so only a value that is too long (234) or missing (2) shows
  // up as an error.
  struct Case { const char* name; std::string text; int32_t number; int32_t textError; int32_t numberError; };
  const Case cases[] = {
      {"Text", "Schule am See", 0, 0, 234},  // cut at its zero, trailing blanks removed; too big for 4 bytes
      {"Umlaut", "Müller", 0, 0, 234},
      {"Ohne Null", "abc", 0, 0, 0},
      {"Erweitert", "", 0, 0, 234},
      {"Mehrfach", "", 0, 0, 234},
      {"Ziffer", "5", 0, 0, 0},  // a text holding a digit is no number
      {"Zahl", "", 42, 0, 0},
      {"Minus", "", -1, 0, 0},
      {"Lang", "", 0, 234, 234},  // more than the 2048-byte buffer
      {"Passt", std::string(2047, 'y'), 0, 0, 234},
      {"Fehlt", "", 0, 2, 2},
  };
  CLASS_HKLM r;
  // One object serves all cases, so the rows also show that a successful read sets the error back
  // to 0: "Ohne Null" follows a read that ended with 234. MYLASTERROR has to be asked directly
  // after the call it belongs to.
  for (const Case& c : cases) {
    EXPECT_EQ(r.GETSTRING("Soft\\Werte", c.name), c.text) << c.name;
    EXPECT_EQ(r.MYLASTERROR(), c.textError) << c.name;
    EXPECT_EQ(r.GETINT("Soft\\Werte", c.name), c.number) << c.name;
    EXPECT_EQ(r.MYLASTERROR(), c.numberError) << c.name;
  }
  // A missing key answers just like a missing value in an existing key.
  EXPECT_EQ(r.GETSTRING("Soft\\Fehlt", "Text"), "");
  EXPECT_EQ(r.MYLASTERROR(), 2);
  EXPECT_EQ(r.GETINT("Soft\\Fehlt", "Zahl"), 0);
  EXPECT_EQ(r.MYLASTERROR(), 2);
}

TEST_F(RegistryClasses, TheRootAndTheWorkingSubkeyAddressKeys) {
  // An empty path puts the value directly into the root, without any subkey.
  put(kHkeyCurrentUser, "", "Oben", kRegSz, std::string("Wurzel\0", 7));
  put(kHkeyCurrentUser, "Family\\Alt", "Pfad", kRegSz, std::string("C:\\Alt\\\0", 8));
  CLASS_HKCU r;
  EXPECT_EQ(r.GETSTRING("", "Oben"), "Wurzel") << "both empty open the root itself";
  // The data exchange's pattern: create the key, make it the working subkey, read with an empty subkey.
  EXPECT_EQ(r.CREATEKEY("Family\\Alt"), 0);
  r.MYWORKING_SUBKEY("Family\\Alt");
  EXPECT_EQ(r.GETSTRING("", "Pfad"), "C:\\Alt\\");
  EXPECT_EQ(r.GETSTRING("\\", "Pfad"), "C:\\Alt\\");
  // The working subkey and the trimmed argument together address "Family\Alt", the same key that
  // was reached above through the working subkey alone.
  r.MYWORKING_SUBKEY("Family");
  EXPECT_EQ(r.GETSTRING(" \\Alt\\ ", "Pfad"), "C:\\Alt\\");
}

TEST_F(RegistryClasses, WritesCutTextsAndCreateMissingKeys) {
  CLASS_HKCU r;
  EXPECT_EQ(r.WRITESTRING("Neu\\Tief\\Unten", "Lang", std::string(3000, 'a')), 0);
  // The value is fetched with the raw helper because GETSTRING trims and converts, which could
  // hide what was really stored.
  auto lang = raw(kHkeyCurrentUser, "Neu\\Tief\\Unten", "Lang");
  ASSERT_TRUE(lang) << "missing keys are created on the way";
  EXPECT_EQ(lang->first, kRegSz);
  EXPECT_EQ(lang->second, std::string(2046, 'a') + '\0') << "2046 characters and the terminating zero";

  struct Case { size_t length; size_t stored; };
  // The cases stand around the limit of 2046 characters: 2045 and 2046 are kept whole, 2047 loses
  // one. The cut is not reported, as the result is 0 each time. The stored size is one more for
  // the zero.
  for (const Case& c : {Case{2045, 2045}, Case{2046, 2046}, Case{2047, 2046}}) {
    EXPECT_EQ(r.WRITESTRING("Neu", "L", std::string(c.length, 'b')), 0);
    EXPECT_EQ(raw(kHkeyCurrentUser, "Neu", "L")->second.size(), c.stored + 1) << c.length;
  }
  EXPECT_EQ(r.WRITESTRING("Neu", "Name", "Müller"), 0);
  // The ü takes two bytes in the UTF-8 source text but one in the store, so six characters and the
  // zero make 7 bytes.
  EXPECT_EQ(raw(kHkeyCurrentUser, "Neu", "Name")->second, std::string("M\xFCller\0", 7)) << "code page 1252";
  EXPECT_EQ(r.GETSTRING("Neu", "Name"), "Müller");
  EXPECT_EQ(r.WRITESTRING("Neu", "Fremd", "中文"), 87) << "no code-page character for it";
  EXPECT_EQ(r.MYLASTERROR(), 87);
  // The refused text leaves no value behind, not even an empty or partly converted one.
  EXPECT_FALSE(raw(kHkeyCurrentUser, "Neu", "Fremd"));

  EXPECT_EQ(r.WRITEINT("Neu", "Zahl", -2), 0);
  // -2 is stored in two's complement with the lowest byte first, hence FE FF FF FF.
  EXPECT_EQ(raw(kHkeyCurrentUser, "Neu", "Zahl")->second, std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(r.GETINT("Neu", "Zahl"), -2);
  EXPECT_EQ(r.CREATESUBKEY("Neu\\Zweig"), 0);
  EXPECT_EQ(r.CREATEKEY("Neu\\Zweig"), 0) << "an existing key is left as it is";
  EXPECT_EQ(r.GETINT("Neu", "Zahl"), -2);
  EXPECT_TRUE(fs::exists(dir_.path() / "HKEY_CURRENT_USER.mvreg"));
  // Each root has a file of its own, and this test has written only below the current user.
  EXPECT_FALSE(fs::exists(hklmFile()));
  EXPECT_EQ(r.FLUSH(), 0);
}

TEST_F(RegistryClasses, ChangesWithoutTheRightToWriteGiveFive) {
  put(kHkeyLocalMachine, "SOFTWARE\\Merovista", "Version", kRegSz, std::string("9.2\0", 4));
  // Without an option the given bits replace the old ones, so the owner loses the right to write.
  // The value has to be put in before this.
  fs::permissions(hklmFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The whole file is kept for comparison, because a return code of 5 alone would not prove that a
  // refused call left the store untouched.
  const std::string before = mv::testing::readFile(hklmFile());
  CLASS_HKLM r;
  EXPECT_EQ(r.WRITESTRING("SOFTWARE\\Merovista", "Version", "9.3"), 5);
  EXPECT_EQ(r.MYLASTERROR(), 5);
  EXPECT_EQ(r.WRITEINT("SOFTWARE\\Merovista", "Zahl", 1), 5);
  EXPECT_EQ(r.CREATEKEY("SOFTWARE\\Neu"), 5);
  EXPECT_EQ(r.DELETEVALUE("SOFTWARE\\Merovista", "Version"), 5);
  EXPECT_EQ(r.DELETESUBKEY("SOFTWARE\\Merovista"), 5);
  EXPECT_EQ(r.DELETEVALUE("SOFTWARE\\Fehlt", "Version"), 2) << "a missing key answers before any right";
  EXPECT_EQ(r.DELETESUBKEY("SOFTWARE\\Fehlt"), 2);
  EXPECT_EQ(mv::testing::readFile(hklmFile()), before) << "nothing changed";
  EXPECT_EQ(r.GETSTRING("SOFTWARE\\Merovista", "Version"), "9.2") << "reading stays possible";
  // The successful read also clears the 2 left by the deletion before it.
  EXPECT_EQ(r.MYLASTERROR(), 0);
  CLASS_HKCU user;
  EXPECT_EQ(user.WRITESTRING("Software\\Merovista", "Version", "9.3"), 0) << "other roots are not affected";
}

TEST_F(RegistryClasses, ListingAndDeleting) {
  // "c\tief" creates "c" on the way, so "c" is a key with a subkey but no value of its own. The
  // four characters "1234" merely fill the 4 bytes of a number.
  for (const char* sub : {"b", "A", "c\\tief"}) put(kHkeyCurrentUser, std::string("Liste\\") + sub, "v", kRegDword, "1234");
  put(kHkeyCurrentUser, "Liste", "Wert", kRegSz, std::string("x\0", 2));
  CLASS_HKCU r;
  // The result holds the direct subkeys, not the value names: "Wert" and the deeper "tief" are
  // absent. The order ignores case, since "A" comes before "b" although "b" was created first.
  EXPECT_EQ(r.GET_SUBKEY_VALUENAMES("Liste"), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(r.MYLASTERROR(), 0);
  EXPECT_TRUE(r.GET_SUBKEY_VALUENAMES("Liste\\A").empty());
  EXPECT_EQ(r.MYLASTERROR(), 0) << "no more items counts as success";
  EXPECT_TRUE(r.GET_SUBKEY_VALUENAMES("Fehlt").empty());
  EXPECT_EQ(r.MYLASTERROR(), 2);

  EXPECT_EQ(r.DELETEVALUE("Liste", "Wert"), 0);
  EXPECT_FALSE(raw(kHkeyCurrentUser, "Liste", "Wert"));
  EXPECT_EQ(r.DELETEVALUENAME("Liste", "Wert"), 2);
  EXPECT_EQ(r.DELETEVALUE("Fehlt", "Wert"), 2);
  // The order of these calls matters: "c" is refused while "tief" exists, can be deleted once
  // "tief" is gone, and is reported as missing the third time.
  EXPECT_EQ(r.DELETESUBKEY("Liste\\c"), 5) << "a key with subkeys of its own stays";
  EXPECT_EQ(r.DELETESUBKEY("Liste\\c\\tief"), 0);
  EXPECT_EQ(r.DELETESUBKEY("Liste\\c"), 0);
  EXPECT_EQ(r.DELETESUBKEY("Liste\\c"), 2);
  EXPECT_EQ(r.GET_SUBKEY_VALUENAMES("Liste"), (std::vector<std::string>{"A", "b"}));
}

TEST_F(RegistryClasses, RootKeyRules) {
  struct Case { uint32_t assigned; uint32_t base; uint32_t hkcu; };
  // The base class takes over the first four roots but falls back to the local machine for the
  // performance data and for the unknown number 12345. The current-user class keeps its root
  // whatever is assigned.
  const Case cases[] = {
      {kHkeyUsers, kHkeyUsers, kHkeyCurrentUser},
      {kHkeyClassesRoot, kHkeyClassesRoot, kHkeyCurrentUser},
      {kHkeyCurrentConfig, kHkeyCurrentConfig, kHkeyCurrentUser},
      {kHkeyDynData, kHkeyDynData, kHkeyCurrentUser},
      {kHkeyPerformanceData, kHkeyLocalMachine, kHkeyCurrentUser},
      {12345, kHkeyLocalMachine, kHkeyCurrentUser},
  };
  for (const Case& c : cases) {
    _CLASS_REGISTRY base;
    CLASS_HKCU user;
    EXPECT_EQ(base.MYHKEY(c.assigned), c.base) << std::hex << c.assigned;
    EXPECT_EQ(base.MYHKEY(), c.base);
    EXPECT_EQ(user.MYHKEY(c.assigned), c.hkcu);
    EXPECT_EQ(user.MYHKEY(), kHkeyCurrentUser);
  }
  EXPECT_EQ(_CLASS_REGISTRY().MYHKEY(), kHkeyLocalMachine);
  EXPECT_EQ(CLASS_HKLM().MYHKEY(kHkeyUsers), kHkeyLocalMachine);
  EXPECT_EQ(CLASS_HKCR().MYHKEY(kHkeyUsers), kHkeyClassesRoot);
  _CLASS_REGISTRY r;
  EXPECT_EQ(r.MYLASTERROR(), 0);
  EXPECT_EQ(r.MYLASTERROR(1234), 1234);
  // The assignment is accepted here; the error 6 appears only when a read or a flush tries to use
  // the root.
  r.MYHKEY(kHkeyCurrentConfig);
  EXPECT_EQ(r.GETSTRING("x", "y"), "");
  EXPECT_EQ(r.MYLASTERROR(), 6) << "a root the store does not keep";
  EXPECT_EQ(r.FLUSH(), 6);
}

TEST_F(RegistryClasses, WindowsOnlyDataReadsAsMissing) {
  // The store of this test is empty, so these Windows paths take the ordinary route of a missing
  // key: an empty result and error 2, with no special case for the caller.
  CLASS_HKLM machine;
  EXPECT_EQ(machine.GETSTRING("SOFTWARE\\Microsoft\\Internet Explorer", "Version"), "");
  EXPECT_EQ(machine.MYLASTERROR(), 2);
  EXPECT_TRUE(machine.GET_SUBKEY_VALUENAMES("SOFTWARE\\Microsoft\\NET Framework Setup\\NDP").empty());
  EXPECT_EQ(machine.MYLASTERROR(), 2);
  CLASS_HKCU user;
  const char* proxy = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  EXPECT_EQ(user.GETINT(proxy, "ProxyEnable"), 0);
  EXPECT_EQ(user.MYLASTERROR(), 2);
  EXPECT_EQ(user.GETSTRING(proxy, "ProxyServer"), "");
  EXPECT_EQ(user.MYLASTERROR(), 2);
}

}  // namespace
}  // namespace mv::testing
