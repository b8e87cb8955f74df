// The teacher edition in a fresh temporary folder: its program folder "Tessaron" is the school root
// and holds the data folder "MRVDATEN", the wording and forms folders and "Tessaron.ini"; drive "E"
// is a folder of the test, the clock stands at Monday 12.01.2026 14:05:09, the log-in password is
// "Geheim12" and the transfer cipher runs at its interactive cost. The tables come from the edition's
// own table check; three pupils (one deleted) with a text each fill them.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <string>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "exchange/transfer_cipher.h"
#include "platform/gui/testing.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "teacheredition/at_rest_key.h"
#include "teacheredition/backup.h"
#include "teacheredition/logon.h"
#include "teacheredition/registration.h"
#include "teacheredition/tablecheck.h"
#include "tests/support/other_workstation.h"
#include "tests/support/temp_folder.h"
#include "users/backup_sets.h"
#include "users/cipher_key.h"
#include "users/enciphering.h"
#include "users/registration.h"
#include "users/login.h"
#include "platform/os/tree_copy.h"

namespace mv::testing {

inline const char* const kTeacherPassword = "Geheim12";

// The bytes of every file directly in a folder by its name in upper case; the folder's live files
// (user settings, locks) left out when asked.
inline std::map<std::string, std::string> filesIn(const std::filesystem::path& folder, bool withoutLive = false) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string name = platform::UPPER(e.path().filename().string());
    if (withoutLive && (name == "MEROVISTAUSER.INI" || name.ends_with(".LCK") || name.starts_with("."))) continue;
    files[name] = readFile(e.path());
  }
  return files;
}

// Every file below a folder (any depth) whose bytes contain text, by relative path.
inline std::vector<std::string> filesHolding(const std::filesystem::path& root, const std::string& text) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file() && readFile(e.path()).find(text) != std::string::npos)
      out.push_back(e.path().lexically_relative(root).string());
  return out;
}

// The settings store, the drive "E" (dir/stick), the clock, the cipher's cost and the commands of
// the teacher edition whose program folder is dir/Tessaron; for the tests and their workers.
inline void setUpEdition(const std::filesystem::path& dir) {
  AXITGLOBAL();
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const std::string prog = (dir / "Tessaron" / "").string();
  for (const std::string& f : {prog + "MRVDATEN/", prog + "Formulierungen/", prog + "Formulare/"})
    std::filesystem::create_directories(f);
  readInstallationSettings(prog);
  SETGLOBAL(key::CPRGPFAD, prog);
  SETGLOBAL(key::CINIPFAD, prog);
  SETGLOBAL(key::CDATPFAD, prog + "MRVDATEN/");
  SETGLOBAL(key::CFORMPFAD, prog + "Formulare/");
  SETGLOBAL(key::LTESSARON, true);
  SETGLOBAL(key::CWP, platform::PADR(kTeacherPassword, 10));
  SETGLOBAL(key::GLUPDATERAUS, false);
  SETGLOBAL(key::CUSERNAME, std::string("Lehrer"));
  setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
  std::filesystem::create_directories(dir / "stick");
  platform::setDriveRoot('E', dir / "stick");
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 1, 12), "14:05:09"}; });
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerUsersCommands();
  registerTeacherEditionCommands();
}

// The tables of the edition in the data folder of the settings store, an active report period,
// three pupils (Brandt deleted) with one text each (Brandt's blank, Yilmaz's empty) and a note file.
inline void layOutSchool() {
  {
    platform::gui::testing::BoxScript quiet;
    FILECHECK_TSR(nullptr);
  }
  using platform::DBSERVER;
  using platform::Usual;
  const std::string root = globalString(key::CINIPFAD), data = globalString(key::CDATPFAD);
  {
    DBSERVER periods(root + "ZeitAbschnitt.dbf", false);
    ASSERT_TRUE(periods.APPEND());
    ASSERT_TRUE(periods.FIELDPUT("AKTIV", Usual(true)));
    ASSERT_TRUE(periods.FIELDPUT("PFAD", Usual(std::string("MRVDATEN"))));
    periods.CLOSE();
  }
  {
    DBSERVER pupils(data + "Schueler.dbf", false);
    const char* names[][3] = {{"Quast", "Erika", "00001001"}, {"Brandt", "Jonas", "00001002"}, {"Yilmaz", "Deniz", "00001003"}};
    for (const auto& n : names) {
      ASSERT_TRUE(pupils.APPEND());
      ASSERT_TRUE(pupils.FIELDPUT("ZUNAME_S", Usual(std::string(n[0]))));
      ASSERT_TRUE(pupils.FIELDPUT("VORNAME_S", Usual(std::string(n[1]))));
      ASSERT_TRUE(pupils.FIELDPUT("BARCODE", Usual(std::string(n[2]))));
      ASSERT_TRUE(pupils.FIELDPUT("ID_KLASSE", Usual(int64_t(7))));
    }
    ASSERT_TRUE(pupils.GOTO(2));
    ASSERT_TRUE(pupils.DELETE());
    pupils.CLOSE();
  }
  {
    DBSERVER texts(data + "Verbal.dbf", false);
    const char* rows[][2] = {{"00001001", "Erika Quast arbeitet sorgfältig."}, {"00001002", "   "}, {"00001003", ""}};
    for (const auto& r : rows) {
      ASSERT_TRUE(texts.APPEND());
      ASSERT_TRUE(texts.FIELDPUT("BARCODE", Usual(std::string(r[0]))));
      ASSERT_TRUE(texts.FIELDPUT("ID_FACH", Usual(int64_t(3))));
      ASSERT_TRUE(texts.FIELDPUT("INHALT", Usual(std::string(r[1]))));
    }
    texts.CLOSE();
  }
  writeFile(data + "Notizen.txt", "Notizen der Lehrkraft");
}

// Puts the seams and settings of setUpEdition back.
inline void tearDownEdition() {
  setBackupClockForTesting({});
  setTeacherBackupFreeRoomForTesting({});
  setTeacherBackupStepHookForTesting({});
  platform::setTreeCopyHookForTesting({});
  setCipherStepHook({});
  setWebPageOpener({});
  setProgramDriveSource({});
  setClassPackageImport({});
  setCipherKeySource({});
  setTeacherTransferPasswordSource({});
  forgetAtRestKeys();
  forgetTransferKeys();
  setTransferCostForTesting(std::nullopt);
  platform::setDriveRoot('E', {});
  platform::setMountTableForTesting("");
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
  platform::DBSERVER::closeAll();
  AXITGLOBAL();
}

class TeacherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prog_ = folder_.withSep() + "Tessaron/";
    root_ = prog_;
    data_ = root_ + "MRVDATEN/";
    stick_ = folder_.path() / "stick";
    setUpEdition(folder_.path());
    layOutSchool();
  }
  void TearDown() override { tearDownEdition(); }

  std::filesystem::path set(const char* weekday = "Montag") const {
    return stick_ / "XQ-Backups" / "Tessaron" / (std::string(weekday) + ".TSR");
  }
  std::string teacherIni() const { return root_ + "Tessaron.ini"; }

  mv::testing::TempFolder folder_;
  std::string prog_, root_, data_;
  std::filesystem::path stick_;
};

}  // namespace mv::testing
