// The file-backed registry store: keys and values with Windows status codes, enumeration order, access
// masks, statistics, hive files, damaged files and a second process.
#include "platform/os/registry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace mv::platform {
namespace {

using mv::testing::TempFolder;

// Each test works on a store of its own in a temporary folder. The folder setting outlives the
// test object, so the destructor clears it. Its body runs before the member dir_ is destroyed, so
// the setting is dropped while the folder still exists.
class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest() { setRegistryFolder(dir_.path() / "registry"); }
  ~RegistryTest() override { setRegistryFolder({}); }

  // Also opens a key that is already there, as create("Software") does below. It returns a value,
  // so it must use EXPECT, because ASSERT needs a void function. After a failure the test goes on
  // with an unusable key.
  RegKey create(const char* path, uint32_t root = kHkeyCurrentUser) {
    RegKey k;
    EXPECT_EQ(regCreateKey(root, path, "Klasse", kKeyAllAccess, &k), kRegOk);
    return k;
  }
  // The size counts the closing zero byte: "C:\Merovista" has 12 characters and is stored as 13
  // bytes.
  static uint32_t setString(const RegKey& k, const char* name, const std::string& s) {
    return regSetValue(k, name, kRegSz, s.c_str(), static_cast<uint32_t>(s.size() + 1));
  }
  TempFolder dir_;
};

TEST_F(RegistryTest, KeysValuesAndStatusCodes) {
  RegKey k = create("Software\\Halvoris\\Merovista");
  uint32_t dword = 0xFFFFFFFF;
  ASSERT_EQ(regSetValue(k, "Zahl", kRegDword, &dword, 4), kRegOk);
  ASSERT_EQ(setString(k, "Pfad", "C:\\Merovista"), kRegOk);
  ASSERT_EQ(regSetValue(k, "Leer", kRegBinary, nullptr, 0), kRegOk);
  // A type number outside the named ones is stored and must come back as the same number.
  ASSERT_EQ(regSetValue(k, "Fremd", 42, "ab", 2), kRegOk);

  RegKey r;
  ASSERT_EQ(regOpenKey(kHkeyCurrentUser, "SOFTWARE\\halvoris\\MEROVISTA", kKeyRead, &r), kRegOk);
  EXPECT_EQ(r.path, "Software\\Halvoris\\Merovista") << "names keep their case";
  uint32_t type = 0, size = 0;
  // Without a buffer the call succeeds and reports just the type and the size needed.
  ASSERT_EQ(regQueryValue(r, "pfad", &type, nullptr, &size), kRegOk);
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(size, 13u);
  char small[4];
  // The size goes in as the room available and comes back as the room needed: 4 in, 13 out. It
  // must therefore be set again before each call that passes a buffer.
  size = sizeof small;
  EXPECT_EQ(regQueryValue(r, "Pfad", &type, small, &size), kRegMoreData);
  EXPECT_EQ(size, 13u);
  char buf[32];
  size = sizeof buf;
  ASSERT_EQ(regQueryValue(r, "Pfad", &type, buf, &size), kRegOk);
  EXPECT_STREQ(buf, "C:\\Merovista");
  uint32_t got = 0;
  size = 4;
  ASSERT_EQ(regQueryValue(r, "ZAHL", &type, &got, &size), kRegOk);
  EXPECT_EQ(got, 0xFFFFFFFFu);
  size = 0;
  EXPECT_EQ(regQueryValue(r, "Leer", &type, buf, &size), kRegOk);
  EXPECT_EQ(size, 0u);
  size = 8;
  EXPECT_EQ(regQueryValue(r, "Fremd", &type, buf, &size), kRegOk);
  EXPECT_EQ(type, 42u);

  // The calls run in order while the array is built; the loop afterwards merely compares their
  // results. The entries after the missing key go on using r, which the failed open was given, and
  // still expect writes through it to be refused.
  struct Refused {
    uint32_t got, want;
    const char* what;
  } codes[] = {
      {regQueryValue(r, "fehlt", &type, nullptr, &size), kRegNotFound, "missing value"},
      {regOpenKey(kHkeyCurrentUser, "Software\\Fehlt", kKeyRead, &r), kRegNotFound, "missing key"},
      {setString(r, "x", "y"), kRegAccessDenied, "set through a read-only open"},
      {regDeleteValue(r, "Zahl"), kRegAccessDenied, "delete through a read-only open"},
      {regOpenKey(0x80000005u, "x", kKeyRead, &r), kRegInvalidHandle, "HKEY_CURRENT_CONFIG is no root here"},
      {regDeleteKey(k, "\\"), kRegInvalidParameter, "nothing named"},
  };
  for (const Refused& c : codes) EXPECT_EQ(c.got, c.want) << c.what;

  RegKey top = create("Software");
  EXPECT_EQ(regDeleteKey(top, "Halvoris"), kRegAccessDenied) << "a key with subkeys stays";
  // The relative path removes the lowest key alone. The handle k outlives its key and from then on
  // reports "deleted", not "not found".
  ASSERT_EQ(regDeleteKey(top, "halvoris\\merovista"), kRegOk);
  EXPECT_EQ(regQueryValue(k, "Zahl", &type, nullptr, &size), kRegKeyDeleted);
  EXPECT_EQ(regDeleteValue(top, "nichts"), kRegNotFound);
}

TEST_F(RegistryTest, EnumerationAndStatistics) {
  RegKey k = create("Liste");
  // Plain byte order would give Alpha, GAMMA, beta, so these names show that sorting ignores case.
  for (const char* sub : {"beta", "Alpha", "GAMMA"}) create((std::string("Liste\\") + sub).c_str());
  for (const char* v : {"zweiter", "Erster", "dritter-langer-Name"}) ASSERT_EQ(setString(k, v, "123456"), kRegOk);
  std::vector<std::string> keys, values;
  std::string name;
  // Any status but success ends these loops, an error included; the comparisons of the whole lists
  // below would show a list cut short.
  for (uint32_t i = 0; regEnumKey(k, i, &name, 256) == kRegOk; ++i) keys.push_back(name);
  for (uint32_t i = 0; regEnumValue(k, i, &name, 256) == kRegOk; ++i) values.push_back(name);
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "GAMMA"})) << "subkeys sorted without case";
  EXPECT_EQ(values, (std::vector<std::string>{"zweiter", "Erster", "dritter-langer-Name"})) << "values in creation order";
  EXPECT_EQ(regEnumKey(k, 3, &name, 256), kRegNoMoreItems);
  EXPECT_EQ(regEnumKey(k, 0, &name, 5), kRegMoreData);  // "Alpha" needs 6
  RegKeyInfo info;
  ASSERT_EQ(regQueryInfoKey(k, &info), kRegOk);
  EXPECT_EQ(info.className, "Klasse");
  EXPECT_EQ(info.subKeys, 3u);
  EXPECT_EQ(info.maxSubKeyLen, 5u);
  EXPECT_EQ(info.values, 3u);
  // Name lengths leave out the closing zero, while data lengths include it: "dritter-langer-Name"
  // counts 19, and "123456" counts 7 bytes.
  EXPECT_EQ(info.maxValueNameLen, 19u);
  EXPECT_EQ(info.maxValueLen, 7u);
  auto age = std::chrono::system_clock::now() - info.lastWrite;
  EXPECT_LT(std::chrono::duration_cast<std::chrono::minutes>(age).count(), 5);

  // Buffer sizes count characters, as the longest-name statistics do: an umlaut is one of them.
  RegKey u = create("Umlaut");
  // "Schüler" is 7 characters but 8 bytes in UTF-8, and "Größe" 5 characters but 7 bytes. Counting
  // bytes would report wrong lengths, and the buffers of 8 and 6 below would be too small.
  create("Umlaut\\Schüler");
  ASSERT_EQ(setString(u, "Größe", "1"), kRegOk);
  ASSERT_EQ(regQueryInfoKey(u, &info), kRegOk);
  EXPECT_EQ(info.maxSubKeyLen, 7u);
  EXPECT_EQ(info.maxValueNameLen, 5u);
  EXPECT_EQ(regEnumKey(u, 0, &name, info.maxSubKeyLen + 1), kRegOk);
  EXPECT_EQ(name, "Schüler");
  EXPECT_EQ(regEnumValue(u, 0, &name, info.maxValueNameLen + 1), kRegOk);
  EXPECT_EQ(name, "Größe");
}

TEST_F(RegistryTest, HiveFilesAndDamage) {
  RegKey k = create("Quelle\\Unter");
  // Tab, percent sign and line break must survive the way through the hive file, in the name as
  // well as in the data.
  ASSERT_EQ(setString(k, "Name\twith tab%", "Wert\nmit Zeile"), kRegOk);
  RegKey src;
  ASSERT_EQ(regOpenKey(kHkeyCurrentUser, "Quelle", kKeyAllAccess, &src), kRegOk);
  std::filesystem::path hive = dir_.path() / "quelle.hive";
  ASSERT_EQ(regSaveKey(src, hive), kRegOk);
  EXPECT_EQ(regSaveKey(src, hive), kRegAlreadyExists);

  RegKey target = create("Ziel");
  // This value must be gone afterwards: a restore replaces the contents of the key and does not
  // merge. The handle target stays usable, since the later query answers "not found", not
  // "deleted".
  ASSERT_EQ(setString(target, "alt", "weg"), kRegOk);
  ASSERT_EQ(regRestoreKey(target, hive), kRegOk);
  RegKey restored;
  ASSERT_EQ(regOpenKey(kHkeyCurrentUser, "Ziel\\unter", kKeyRead, &restored), kRegOk);
  char buf[64];
  uint32_t type = 0, size = sizeof buf;
  ASSERT_EQ(regQueryValue(restored, "name\twith tab%", &type, buf, &size), kRegOk);
  EXPECT_STREQ(buf, "Wert\nmit Zeile");
  size = sizeof buf;
  EXPECT_EQ(regQueryValue(target, "alt", &type, buf, &size), kRegNotFound);

  std::filesystem::path backup = dir_.path() / "backup.hive";
  TempFolder::write(backup, "");  // a temporary name made beforehand is replaced
  // The former contents of the key go to the backup. They came from the same hive, so the subkey
  // "Unter" must be found there. Unlike regSaveKey, an existing file at the backup path is no
  // error.
  ASSERT_EQ(regReplaceKey(target, hive, backup), kRegOk);
  EXPECT_NE(TempFolder::read(backup).find("Unter"), std::string::npos);

  std::filesystem::path bad = dir_.path() / "bad.hive";
  TempFolder::write(bad, "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n");
  EXPECT_EQ(regRestoreKey(target, bad), kRegBadDb);

  // A damaged store file is reported and left as it is.
  std::filesystem::path file = registryFolder() / "HKEY_CURRENT_USER.mvreg";
  std::string whole = TempFolder::read(file);
  TempFolder::write(file, whole.substr(0, whole.size() / 2));
  RegKey any;
  EXPECT_EQ(regOpenKey(kHkeyCurrentUser, "Ziel", kKeyRead, &any), kRegBadDb);
  // Creating a key must fail too: starting an empty store here would overwrite what is left of the
  // damaged one.
  EXPECT_EQ(regCreateKey(kHkeyCurrentUser, "Neu", "", kKeyAllAccess, &any), kRegBadDb);
  EXPECT_EQ(TempFolder::read(file), whole.substr(0, whole.size() / 2));
}

TEST_F(RegistryTest, TwoProcessesShareTheStore) {
  RegKey k = create("Geteilt");
  constexpr int kWrites = 60;
  pid_t child = ::fork();
  // The child leaves through _exit, so neither the fixture's destructor nor the test framework's
  // closing steps run twice. It reports a failed write by its exit code, as a failed assertion in
  // the child would not reach the parent.
  if (child == 0) {
    for (int i = 0; i < kWrites; ++i) {
      if (setString(k, ("Kind" + std::to_string(i)).c_str(), "x") != kRegOk) _exit(1);
    }
    _exit(0);
  }
  for (int i = 0; i < kWrites; ++i) ASSERT_EQ(setString(k, ("Eltern" + std::to_string(i)).c_str(), "y"), kRegOk);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  RegKeyInfo info;
  ASSERT_EQ(regQueryInfoKey(k, &info), kRegOk);
  // Both processes write different names into one key. If one wrote back a stale copy of the
  // store, values of the other would vanish and the count would fall below 120.
  EXPECT_EQ(info.values, 2u * kWrites);
}

}  // namespace
}  // namespace mv::platform
