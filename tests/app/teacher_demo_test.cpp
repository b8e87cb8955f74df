// The teacher edition's demo folder: the demo school's data in the form the teacher edition works on,
// in its own folder, with nothing of the scratch school left and nothing written beside it.
#include "app/merovista/teacher_demo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/settings/globals.h"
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

  // Its data folder, the school's other folders and root tables; no school data folder, settings file
  // or scratch folder.
  EXPECT_EQ(entries(folder), (std::set<std::string>{"Formulare", "Formulierungen", "MRVDATEN", "NKK", "Report", "Update",
                                                    "FormularVersion.dbf", "Zeitabschnitt.dbf", "Zeitabschnitt.cdx"}));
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

}  // namespace
}  // namespace mv
