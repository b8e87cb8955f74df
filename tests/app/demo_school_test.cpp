// The demo school: a fresh installation that opens without a single message, with an active report
// period, its tables and sample classes and pupils.
#include "app/merovista/demo_school.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "assessment/promotion_tables.h"
#include "core/startup/demo_installation.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/lookups_periods.h"
#include "datacheck/reorganisation.h"
#include "platform/gui/testing.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::Usual;

namespace {

class DemoSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::freshTestFolder("mvdemo_");
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
  }
  void TearDown() override {
    AXITGLOBAL();
    std::filesystem::remove_all(root_);
  }
  std::string root() const { return (root_ / "").string(); }
  std::filesystem::path root_;
};

TEST_F(DemoSchool, FirstStartFindsEveryTableAndTheSampleData) {
  int furnished = 0;
  ASSERT_TRUE(layOutDemoInstallation(root(), [&] {
    ++furnished;
    return furnishDemoSchool();
  }));
  EXPECT_EQ(furnished, 1);
  EXPECT_TRUE(GETGLOBAL(key::CINIPFAD).isNil());  // the keys are as before

  // The program then points at the period's data folder, as the settings file says.
  const std::string school = root() + "001/";
  const std::string data = iniString(school + "Merovista.INI", "Setup", "Datenverzeichnis");
  EXPECT_EQ(data, school + "2025_26-2. Halbjahr/");
  SETGLOBAL(key::CINIPFAD, Usual(school));
  SETGLOBAL(key::CDATPFAD, Usual(data));
  SETGLOBAL(key::CFORMPFAD, Usual(school + "Formulare/"));

  auto period = activePeriod();
  ASSERT_TRUE(period);
  EXPECT_EQ(platform::ALLTRIM(period->PFAD), "2025_26-2. Halbjahr");
  {
    platform::DBSERVER pupils(data + "Schueler.dbf", true, true);
    std::set<std::string> barcodes;
    for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP(1)) barcodes.insert(pupils.FIELDGET("BARCODE").asString());
    EXPECT_EQ(barcodes.size(), 6u);
    platform::DBSERVER classes(data + "Klassen.dbf", true, true);
    EXPECT_EQ(classes.RECCOUNT(), 2);
  }

  // The promotion check's report in both report folders, and core subjects to check by.
  EXPECT_TRUE(std::filesystem::exists(school + "Report/versetzung.rpt"));
  EXPECT_TRUE(std::filesystem::exists(root() + "000/Report/versetzung.rpt"));
  const std::vector<PromotionColumn> columns = promotionColumns(1);
  ASSERT_GE(columns.size(), 4u);
  EXPECT_TRUE(columns[2].core && columns[3].core) << "D and M";

  // The start-up's reorganisation finds every table: no box, every protocol line "OK".
  platform::gui::testing::BoxScript noBox;
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  for (int group = 1; group <= 3; ++group) {
    std::ifstream in(protocolPath(group), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(":  OK"), std::string::npos) << group;
    EXPECT_EQ(text.find("Nicht OK"), std::string::npos) << group;
  }

  // A second lay-out leaves the school as it is.
  ASSERT_TRUE(layOutDemoInstallation(root(), [&] {
    ++furnished;
    return furnishDemoSchool();
  }));
  EXPECT_EQ(furnished, 1);
}

}  // namespace
}  // namespace mv
