// Directory trees of both editions and the settings files the core writes and reads. Every test works
// in a fresh folder; paths are platform paths.
#include "core/startup/directories.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>

#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/secrets.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::kPathSeparator;

namespace {

using mv::testing::readFile;
using mv::testing::writeFile;

// Globals and the default folder live outside the test objects. AXITGLOBAL therefore runs on both
// sides of each test, so that a value such as LTESSARON set in one test does not steer the next.
class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override { AXITGLOBAL(); }
  void TearDown() override {
    AXITGLOBAL();
    setDefaultFolder("");
  }
  // Joining with an empty last part adds the trailing separator: "prog" becomes ".../prog/".
  // Callers append file names directly and compare whole folder strings, so they depend on it. The
  // folder itself is not created here.
  std::string dir(const std::string& rel) const { return (folder_.path() / rel / "").string(); }
  mv::testing::TempFolder folder_;
};

TEST_F(DirectoriesTest, SchoolEditionWithAndWithoutStartFile) {
  const std::string prog = dir("prog");
  const std::string appData = (folder_.path() / "appdata").string();
  std::filesystem::create_directories(prog);

  // Without "MerovistaStart.ini": the common application-data folder.
  Directories d = resolveSchoolDirectories(prog, "002", appData);
  const std::string defaultRoot = dir("appdata/Halvoris/Merovista/002");
  EXPECT_EQ(d.root, defaultRoot);
  EXPECT_FALSE(d.startIniNamedRoot);
  EXPECT_EQ(d.data, defaultRoot + "MRVDaten" + kPathSeparator);  // no "Datenverzeichnis" yet

  // With it: IniPfad (written without trailing separator) + school.
  writeFile(folder_.path() / "prog" / "MEROVISTASTART.INI",
            "[Setup]\r\nIniPfad=" + (folder_.path() / "Schulen").string() + "\r\n");
  // The school number is appended to IniPfad, with the missing separator supplied: ".../Schulen"
  // and "002" give ".../Schulen/002/". The start file is written in capitals here and still has to
  // be found.
  const std::string root = dir("Schulen/002");
  const std::string data = dir("Schulen/002/2023-2. Halbjahr");
  // Datenverzeichnis moves the data folder alone. Reports, forms and update stay directly below
  // the root, as the expectations after the call show.
  writeFile(folder_.path() / "Schulen" / "002" / "Merovista.ini", "[Setup]\r\nDatenverzeichnis=" + data + "\r\n");
  d = resolveSchoolDirectories(prog, "002", appData);
  EXPECT_EQ(d.root, root);
  EXPECT_TRUE(d.startIniNamedRoot);
  EXPECT_EQ(d.data, data);
  EXPECT_EQ(d.reports, root + "Report" + kPathSeparator);
  EXPECT_EQ(d.forms, root + "Formulare" + kPathSeparator);
  EXPECT_EQ(d.update, root + "Update" + kPathSeparator);
  EXPECT_EQ(d.program, prog);
  EXPECT_EQ(d.mainIni, "Merovista.ini");

  // A start file without IniPfad names no root.
  writeFile(folder_.path() / "prog" / "MEROVISTASTART.INI", "[Setup]\r\nIniPfad=\r\n");
  d = resolveSchoolDirectories(prog, "002", appData);
  EXPECT_EQ(d.root, defaultRoot);
  EXPECT_FALSE(d.startIniNamedRoot);

  // Applying copies the resolved folders into the globals. The paths there keep their trailing
  // separator, while the default folder is the same data folder without it. MEROVISTASTARTDA is
  // false although the start file exists, because it follows whether that file named a root.
  applyDirectories(resolveSchoolDirectories(prog, "001", appData));
  EXPECT_EQ(globalString(key::CINIPFAD), dir("appdata/Halvoris/Merovista/001"));
  EXPECT_EQ(globalString(key::CDATPFAD), dir("appdata/Halvoris/Merovista/001/MRVDaten"));
  EXPECT_EQ(defaultFolder(), (folder_.path() / "appdata/Halvoris/Merovista/001/MRVDaten").string());
  EXPECT_FALSE(globalLogic(key::MEROVISTASTARTDA));
  EXPECT_EQ(globalString(key::XQINIDATEI), "Merovista.ini");
}

TEST_F(DirectoriesTest, TeacherEdition) {
  // Without a settings file the teacher edition keeps its data in "MRVDATEN" below the program
  // folder, in capitals unlike the school edition's "MRVDaten", which matters on a case-sensitive
  // file system. Its update folder lies inside the data folder, not beside it.
  const std::string x = dir("stick");
  Directories d = resolveTessaronDirectories(x);
  EXPECT_EQ(d.data, x + "MRVDATEN" + kPathSeparator);
  EXPECT_EQ(d.root, x);
  EXPECT_EQ(d.update, x + "MRVDATEN" + kPathSeparator + "Update" + kPathSeparator);

  // With a data folder named, the root becomes that folder's parent: ".../y/Daten" gives data
  // ".../y/Daten/", root ".../y/" and update ".../y/Daten/Update/". The program folder no longer
  // plays a part.
  const std::string y = dir("y");
  writeFile(folder_.path() / "stick" / "tessaron.INI", "[Setup]\r\nDatenverzeichnis=" + y + "Daten\r\n");
  d = resolveTessaronDirectories(x);
  EXPECT_EQ(d.data, y + "Daten" + kPathSeparator);
  EXPECT_EQ(d.root, y);
  EXPECT_EQ(d.update, y + "Daten" + kPathSeparator + "Update" + kPathSeparator);
  EXPECT_EQ(d.mainIni, "Tessaron.ini");

  // A relative data folder counts from the program folder.
  writeFile(folder_.path() / "stick" / "Tessaron.ini", "[Setup]\r\nDatenverzeichnis=Daten2\r\n");
  d = resolveTessaronDirectories(x);
  EXPECT_EQ(d.data, x + "Daten2" + kPathSeparator);
  EXPECT_EQ(d.root, x);
}

// Adds one school with a root and a data folder below it, both known to the globals, so that the
// settings functions find their files without being passed a path.
class SettingsFilesTest : public DirectoriesTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, since it runs AXITGLOBAL and the paths stored below have to
    // survive it.
    DirectoriesTest::SetUp();
    root_ = dir("001");
    data_ = dir("001/MRVDaten");
    std::filesystem::create_directories(data_);
    SETGLOBAL(key::CINIPFAD, root_);
    setDataFolder(data_);
  }
  std::string root_, data_;
};

TEST_F(SettingsFilesTest, IniDateiWritesMissingDefaultsOnly) {
  ASSERT_TRUE(INIDATEI().isOk());
  const std::string main = root_ + "Merovista.ini";
  EXPECT_EQ(iniString(main, "Setup", "Maximized"), "1");
  // Section and key are asked for in a different case from the one used elsewhere, since lookups
  // must not depend on it.
  EXPECT_EQ(iniString(main, "setup", "NOTENKENNZEICHNUNG"), "4,1");
  // Presence and value are checked apart, because the key has to be there even though its value is
  // empty.
  EXPECT_TRUE(iniHasKey(main, "Sicherheitskopie", "Datum"));
  EXPECT_TRUE(iniHasKey(main, "Sicherheitskopie", "Uhrzeit"));
  EXPECT_EQ(iniString(main, "Sicherheitskopie", "Datum"), "");
  EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl"), "0");

  // Existing files stay untouched; a new user file copies the count.
  writeFile(root_ + "Merovista.ini", "[Benutzer]\r\nUserZahl=5\r\n");
  // With the user file gone, INIDATEI makes a new one and takes the count 5 from the main file.
  // The later run finds 7 in an existing user file and leaves it, although the main file still
  // says 5.
  std::filesystem::remove(data_ + "MerovistaUser.INI");
  const std::string before = readFile(root_ + "Merovista.ini");
  ASSERT_TRUE(INIDATEI().isOk());
  EXPECT_EQ(readFile(root_ + "Merovista.ini"), before);
  EXPECT_EQ(iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl"), 5);
  writeFile(data_ + "MerovistaUser.INI", "[Benutzer]\r\nUserZahl=7\r\n");
  ASSERT_TRUE(INIDATEI().isOk());
  EXPECT_EQ(iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl"), 7);
}

TEST_F(SettingsFilesTest, BrowserFontSize) {
  struct Case { const char* content; int size; };
  // A missing entry, zero and a negative number all fall back to 10; a positive size such as 12 is
  // taken as it is.
  const Case cases[] = {
      {"", 10}, {"[Setup]\r\nSchriftgroese_in_Tabelle=0\r\n", 10},
      {"[Setup]\r\nSchriftgroese_in_Tabelle=12\r\n", 12}, {"[Setup]\r\nSchriftgroese_in_Tabelle=-3\r\n", 10},
  };
  for (const Case& c : cases) {
    writeFile(root_ + "Merovista.ini", c.content);
    EXPECT_EQ(GETBROWSERSCHRIFT(), c.size) << c.content;
    // The size is returned and also stored in the global, so both have to agree for each case.
    EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), c.size);
  }
  // The teacher edition reads its own file.
  SETGLOBAL(key::LTESSARON, true);
  // The school file still holds the -3 of the last case, which would give 10, so 14 can come only
  // from the teacher edition's file.
  writeFile(root_ + "Tessaron.ini", "[Setup]\r\nSchriftgroese_in_Tabelle=14\r\n");
  EXPECT_EQ(GETBROWSERSCHRIFT(), 14);
}

// Both locks are plain entries in settings files: printing in the main file, where a missing key
// counts as free, and data access in the user file.
TEST_F(SettingsFilesTest, PrintLockReleaseAndDataLock) {
  EXPECT_TRUE(ISDRUCKFREI());  // missing key
  ASSERT_TRUE(DRUCKSPERREN().isOk());
  EXPECT_EQ(iniString(root_ + "Merovista.ini", "Ausdruck", "ImDruck"), "1");
  EXPECT_FALSE(ISDRUCKFREI());
  ASSERT_TRUE(DRUCKFREI().isOk());
  EXPECT_EQ(iniString(root_ + "Merovista.ini", "Ausdruck", "ImDruck"), "0");
  EXPECT_TRUE(ISDRUCKFREI());

  struct Case { const char* freigabe; bool admin; bool refused; };
  // A null entry means that no file is written at all. Missing and "0" both refuse, "1" and "2"
  // both let the user in, and an administrator passes even with "0".
  const Case cases[] = {{nullptr, false, true}, {"0", false, true}, {"0", true, false},
                        {"1", false, false},    {"2", false, false}};
  for (const Case& c : cases) {
    // The file is removed before each case; otherwise the Freigabe of the case before would still
    // be read.
    std::filesystem::remove(root_ + "Merovista.ini");
    if (c.freigabe) iniWriteString(root_ + "Merovista.ini", "Setup", "Freigabe", c.freigabe);
    SETGLOBAL(key::ADMIN, c.admin);
    EXPECT_EQ(releaseRefused(), c.refused) << (c.freigabe ? c.freigabe : "-") << c.admin;
  }

  EXPECT_FALSE(dataLocked());
  iniWriteString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang", "Nein");
  EXPECT_TRUE(dataLocked());
  // The return value tells whether there was a lock to lift: the first call turns "Nein" into "Ja"
  // and gives true, the second finds nothing locked and gives false.
  EXPECT_TRUE(releaseDataLock());
  EXPECT_EQ(iniString(data_ + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
  EXPECT_FALSE(dataLocked());
  EXPECT_FALSE(releaseDataLock());
}

TEST_F(SettingsFilesTest, MissingVorgaben) {
  struct Case { const char* setup; const char* text; };
  // One filled name line is enough: Schulname_Zeile2 or Schulname_Zeile3 alone satisfies the
  // school name. Missing entries are listed in a fixed order, the name before the date, and a
  // complete set yields an empty text without the heading.
  const Case cases[] = {
      {"Zeugnisdatum=20.07.2024\r\n",
       "Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nSchulname\r\n"},
      {"", "Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nSchulname\r\nZeugnisdatum\r\n"},
      {"Schulname_Zeile2=Grundschule\r\n", "Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nZeugnisdatum\r\n"},
      {"Schulname_Zeile3=x\r\nZeugnisdatum=20.07.2024\r\n", ""},
  };
  for (const Case& c : cases) {
    writeFile(root_ + "Merovista.ini", std::string("[Setup]\r\n") + c.setup);
    EXPECT_EQ(missingVorgaben(), c.text) << c.setup;
  }
}

TEST_F(SettingsFilesTest, TitleAndCaption) {
  SETGLOBAL(key::XQPRGNAME, "Merovista");
  SETGLOBAL(key::XQVERSION, "9.2.006");
  EXPECT_EQ(XQTITEL(), "Merovista 9.2.006");
  writeFile(root_ + "Merovista.ini", "[Setup]\r\nZusatztitel=GS Musterstadt\r\n");
  EXPECT_EQ(XQTITEL(), "Merovista 9.2.006 - GS Musterstadt");
  // The first underscore of the section name becomes a slash and the second becomes two blanks, so
  // "2023_2024_1. Halbjahr" reads "2023/2024  1. Halbjahr". An empty name keeps the brackets, and
  // the last argument adds the mode at the end.
  EXPECT_EQ(shellCaption("T", "2023_2024_1. Halbjahr", false),
            "T             (Zeugnisabschnitt: 2023/2024  1. Halbjahr)");
  EXPECT_EQ(shellCaption("T", "", true), "T             (Zeugnisabschnitt: )   ADMINSTRATOR-Modus");
}

}  // namespace
}  // namespace mv

namespace mv {
namespace {

TEST_F(SettingsFilesTest, TeacherPasswordVerifierFromFileOrInstallation) {
  const std::string prog = dir("prog");
  writeFile(prog + "Installation.ini", "[Installation]\r\nStandardpasswort=Vorgabe#10\r\n");
  // The default password has to be loaded before GETPW is called, because GETPW falls back on it
  // when nothing is stored.
  readInstallationSettings(prog);
  // Nothing stored yet, or a blank value: a verifier of the installation's default.
  for (const char* ini : {"", "[Setup]\r\nPasswort=\r\n"}) {
    SCOPED_TRACE(ini);
    // The first round writes no file at all, so it covers a missing Tessaron.ini; the second
    // covers a file with a blank value.
    if (*ini) writeFile(root_ + "Tessaron.ini", ini);
    const std::string v = GETPW();
    EXPECT_TRUE(isPasswordVerifier(v)) << v;
    EXPECT_TRUE(matchesPasswordVerifier(v, "Vorgabe#10"));
    EXPECT_FALSE(matchesPasswordVerifier(v, "vorgabe#10"));
    EXPECT_EQ(v.find("Vorgabe"), std::string::npos);
  }
  // A stored verifier is taken as it stands; it knows the trimmed password only.
  const std::string stored = makePasswordVerifier("  abcd  ");
  writeFile(root_ + "Tessaron.ini", "[Setup]\r\nPasswort=" + stored + "\r\n");
  EXPECT_EQ(GETPW(), stored);
  // These calls go straight to libsodium, which compares the bytes as given. They prove that the
  // blanks were cut off when the verifier was made, since the padded forms fail here.
  EXPECT_EQ(crypto_pwhash_str_verify(stored.c_str(), "abcd", 4), 0);
  EXPECT_NE(crypto_pwhash_str_verify(stored.c_str(), "  abcd  ", 8), 0);
  EXPECT_NE(crypto_pwhash_str_verify(stored.c_str(), "abcd      ", 10), 0);
  struct Case {
    const char* entry;
    bool match;
  } cases[] = {{"abcd", true}, {" abcd ", true}, {"abcd      ", true}, {"Abcd", false}, {"abc", false}, {"", false}};
  // The comparison trims what the user enters, so the padded forms that failed above now match.
  // Letter case and length still count.
  for (const Case& c : cases) EXPECT_EQ(matchesPasswordVerifier(GETPW(), c.entry), c.match) << c.entry;
  EXPECT_EQ(readFile(root_ + "Tessaron.ini").find("abcd"), std::string::npos);
  // An old scrambled value ("abc" as "bdf") is no verifier and matches nothing.
  writeFile(root_ + "Tessaron.ini", "[Setup]\r\nPasswort=bdf\r\n");
  EXPECT_EQ(GETPW(), "bdf");
  EXPECT_FALSE(isPasswordVerifier(GETPW()));
  EXPECT_FALSE(matchesPasswordVerifier(GETPW(), "abc"));
  EXPECT_FALSE(matchesPasswordVerifier(GETPW(), "bdf"));
  // The default is a secret: masked in texts that leave the program.
  EXPECT_EQ(maskSecrets("pw Vorgabe#10"), "pw ********");
  clearAddedSecrets();
  // This folder was never made, so no default is left, and the next line removes the stored value
  // too. GETPW then gives an empty text, not a verifier of an empty password.
  readInstallationSettings(dir("leer"));
  std::filesystem::remove(root_ + "Tessaron.ini");
  EXPECT_EQ(GETPW(), "");
}

}  // namespace
}  // namespace mv
