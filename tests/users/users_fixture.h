// A school in a fresh temporary folder for the users' tests: the school root "001" with its data
// folder "MRVDaten" and report folder, a program folder whose "Installation.ini" holds the first
// passwords and the key of the data files at rest, the settings store pointing at it all, and the
// tables the enciphering works on (pupils with their index, texts with memo and index, classes).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "platform/gui/testing.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"
#include "users/enciphering.h"
#include "users/user_registration.h"

namespace mv::testing {

// The installation settings the tests start with.
inline const std::map<std::string, std::string>& testInstallation() {
  static const std::map<std::string, std::string> settings = {
      {"Lehrkraftpasswort", "abc"},
      {"Adminpasswort", "Chef#2024"},
      {"Schluesseltext", "Pruefschluessel fuer die Tests der Benutzerverwaltung: 83 Zeichen, druckbar, fest!!"},
      {"Schluesselzusatz", "Test2025"},
      {"Schluesselstart", "4711"},
      {"Schluesselfaktor", "987654321"},
      {"Schluesselzeichen", "T"},
  };
  return settings;
}

// The bytes of every file of a folder, by its name in upper case (a deciphered table may carry its
// extension in another letter case, which names the same file).
inline std::map<std::string, std::string> folderBytes(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.is_regular_file()) files[platform::UPPER(e.path().filename().string())] = readFile(e.path());
  return files;
}

// The pupil and verbal-text tables the log-off run enciphers, by their plain names and by the names
// they have enciphered.
inline const std::vector<std::string> kPlainTables = {"SCHUELER.DBF", "SCHUELER.CDX", "VERBAL.DBF", "VERBAL.FPT", "VERBAL.CDX"};
inline const std::vector<std::string> kEncipheredTables = {"SCHUELER.XQA", "SCHUELER.SDX", "VERBAL.XQA", "VERBAL.FPX", "VERBAL.SDX"};

class UsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    root_ = folder_.withSep() + "001/";
    data_ = root_ + "MRVDaten/";
    prog_ = folder_.withSep() + "Programm/";
    for (const std::string& f : {data_, root_ + "Report/", prog_}) std::filesystem::create_directories(f);
    installation(testInstallation());
    SETGLOBAL(key::CINIPFAD, root_);
    SETGLOBAL(key::CDATPFAD, data_);
    SETGLOBAL(key::CREPPFAD, root_ + "Report/");
    SETGLOBAL(key::CUSERNAME, std::string("Lehrer1"));
    SETGLOBAL(key::XQPRGNAME, std::string("Merovista"));
    SETGLOBAL(key::GLUPDATERAUS, false);
  }
  void TearDown() override {
    dropLiveRegistration();
    setCipherStepHook({});
    setLogoutBackup({});
    platform::DBSERVER::closeAll();
    AXITGLOBAL();
  }

  // Writes "Installation.ini" of the program folder with these settings and reads it.
  void installation(const std::map<std::string, std::string>& settings) {
    std::filesystem::remove(prog_ + "Installation.ini");
    for (const auto& [k, v] : settings) ASSERT_TRUE(iniWriteString(prog_ + "Installation.ini", "Installation", k, v));
    readInstallationSettings(prog_);
  }

  // The tables the enciphering works on, in folder: "Schueler.dbf" of exactly 1000 bytes with its
  // index, "Verbal.dbf" with memo file and index, and "Klassen.dbf", which the log-out leaves plain.
  static void makeTables(const std::string& folder) {
    using platform::DBSERVER;
    ASSERT_TRUE(DBSERVER::DBCREATE(folder + "Schueler.dbf", {{"ZUNAME_S", 'C', 200, 0, ""}, {"VORNAME_S", 'C', 250, 0, ""}}));
    {
      DBSERVER t(folder + "Schueler.dbf", false);
      for (const char* name : {"Mustermann", "Özdemir"}) {
        ASSERT_TRUE(t.APPEND());
        ASSERT_TRUE(t.FIELDPUT("ZUNAME_S", platform::Usual(std::string(name))));
        ASSERT_TRUE(t.FIELDPUT("VORNAME_S", platform::Usual(std::string("Erika"))));
      }
      ASSERT_TRUE(t.ORDCREATE("", "ZUNAME", "ZUNAME_S"));
      t.CLOSE();
    }
    ASSERT_TRUE(DBSERVER::DBCREATE(folder + "Verbal.dbf", {{"BARCODE", 'C', 8, 0, ""}, {"TEXT", 'M', 10, 0, ""}}));
    {
      DBSERVER t(folder + "Verbal.dbf", false);
      for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(t.APPEND());
        ASSERT_TRUE(t.FIELDPUT("BARCODE", platform::Usual("0000" + std::to_string(1000 + i))));
        ASSERT_TRUE(t.FIELDPUT("TEXT", platform::Usual("Erika arbeitet sorgfältig und hilft anderen. " + std::to_string(i))));
      }
      ASSERT_TRUE(t.ORDCREATE("", "BARCODE", "BARCODE"));
      t.CLOSE();
    }
    ASSERT_TRUE(DBSERVER::DBCREATE(folder + "Klassen.dbf", {{"KLASSE", 'C', 14, 0, ""}}));
  }

  mv::testing::TempFolder folder_;
  std::string root_, data_, prog_;
};

}  // namespace mv::testing
