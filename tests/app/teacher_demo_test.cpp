// The teacher edition's demo folder: the demo school's data in the form the teacher edition works on,
// in its own folder, with nothing of the scratch school left and nothing written beside it; its
// settings file with the school's name, head teacher, place of issue and report period, so the login
// names the school and the shell's caption the period; its wording library with the delivered wordings.
#include "app/merovista/teacher_demo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

TEST(TeacherDemo, HoldsTheDemoSchoolsDataInTheTeacherEditionsFolders) {
  const testing::TempFolder base;
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  const fs::path folder = base.path() / "Tessaron";
  ASSERT_TRUE(layOutTeacherDemo(folder.string()));
  AXITGLOBAL();

  // Its data folder, the school's other folders and root tables, its own settings file (with the lock
  // file its writes take); no school data folder, school settings file or scratch folder.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"Formulare", "Formulierungen", "MRVDATEN", "NKK", "Report", "Update",
                                                    "FormularVersion.dbf", "Zeitabschnitt.dbf", "Zeitabschnitt.cdx",
                                                    "Tessaron.ini", ".Tessaron.ini.lock"}));
  EXPECT_EQ(entries(base.path()), (std::set<std::string>{"Tessaron"}));
  for (const char* table : {"Schueler.dbf", "Klassen.dbf", "Verbal.dbf", "FaecherKanon.dbf", "NotenWorte.dbf"})
    EXPECT_TRUE(fs::exists(folder / "MRVDATEN" / table)) << table;
  EXPECT_TRUE(fs::exists(folder / "Formulierungen" / "MRVTexte.dbf"));
  {
    platform::DBSERVER pupils((folder / "MRVDATEN" / "Schueler.dbf").string(), true, true);
    EXPECT_EQ(pupils.RECCOUNT(), 6);
    platform::DBSERVER classes((folder / "MRVDATEN" / "Klassen.dbf").string(), true, true);
    EXPECT_EQ(classes.RECCOUNT(), 2);
  }

  // A demo that exists is left as it is: what the teacher entered stays.
  {
    platform::DBSERVER pupils((folder / "MRVDATEN" / "Schueler.dbf").string(), false, false);
    ASSERT_TRUE(pupils.GOTOP());
    ASSERT_TRUE(pupils.DELETE());
  }
  ASSERT_TRUE(layOutTeacherDemo(folder.string()));
  AXITGLOBAL();
  platform::DBSERVER pupils((folder / "MRVDATEN" / "Schueler.dbf").string(), true, true);
  int live = 0;
  for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP(1)) ++live;
  EXPECT_EQ(live, 5);
}

// The settings the class package gives the teacher edition, and what the edition shows of them.
TEST(TeacherDemo, CarriesTheSchoolsTextsAndPeriodAndTheDeliveredWordings) {
  const testing::TempFolder base;
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  // The program beside a copy of the delivered files, as the build lays them out.
  const fs::path program = base.path() / "Programm";
  fs::create_directories(program);
  fs::copy(MEROVISTA_SOURCE_DIR "/forms/delivered", program / "delivered", fs::copy_options::recursive);
  setProgramPath((program / "tessaron").string());
  const fs::path folder = base.path() / "Tessaron";
  const platform::Status laid = layOutTeacherDemo(folder.string());
  setProgramPath("");
  ASSERT_TRUE(laid) << laid.message();
  AXITGLOBAL();

  const std::string ini = (folder / "Tessaron.ini").string();
  const std::pair<const char*, const char*> settings[] = {
      {"Schulname_Zeile1", "Demoschule Musterstadt"}, {"Schulleiter", "Frau Sommer"},
      {"OrtDatum_LEB", "Musterstadt, den"},         {"Schuljahr", "2025/26"},
      {"Zeugnisdatum", "24.07.2026"},               {"Zeitabschnitt", "2025_26-2. Halbjahr"},
      {"Schriftgroese_in_Tabelle", "10"},           {"Maximized", "1"},
  };
  for (const auto& [key, value] : settings) EXPECT_EQ(iniString(ini, "Setup", key), value) << key;

  // The teacher edition's shell names the period in its caption.
  SETGLOBAL(key::LTESSARON, true);
  SETGLOBAL(key::CINIPFAD, (folder / "").string());
  SETGLOBAL(key::XQTITEL, std::string("Tessaron"));
  {
    WINSHELL shell(ShellMode::Teacher);
    EXPECT_EQ(shell.CAPTION().toStdString(), "Tessaron             (Zeugnisabschnitt: 2025/26-2. Halbjahr)");
  }
  AXITGLOBAL();

  // The library holds the delivered wordings of every text kind; the delivered update was merged.
  std::set<int64_t> kinds;
  int wordings = 0;
  {
    platform::DBSERVER library((folder / "Formulierungen" / "MRVTexte.dbf").string(), true, true);
    ASSERT_TRUE(library.USED());
    for (library.GOTOP(); !library.EOF(); library.SKIP(1), ++wordings) kinds.insert(library.FIELDGET("TEXTE_ID").asInteger());
  }
  EXPECT_EQ(wordings, 212);
  EXPECT_EQ(kinds, (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_FALSE(fs::exists(folder / "Formulierungen" / "Neu_MRVTexte.dbf"));
  // The wording prints' list report lies beside the library, as delivered.
  EXPECT_EQ(testing::readFile(folder / "Formulierungen" / "MRVTexte.rpt"),
            testing::readFile(fs::path(MEROVISTA_SOURCE_DIR) / "forms/delivered/Report/MRVTexte.rpt"));
}

}  // namespace
}  // namespace mv
