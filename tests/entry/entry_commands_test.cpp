// The report-card entry's command ZEUGNIS: the checks it makes before it opens the entry window, and
// their boxes.
#include <gtest/gtest.h>

#include "data/order_port.h"
#include "data/tables.h"
#include "entry/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class EntryCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerEntryCommands();
    // An active report period, so that the period check passes.
    const std::string periods = folder_.withSep() + "Zeitabschnitt.dbf";
    ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol("DBZEITABSCHNITT"))->info, periods));
    platform::DBSERVER t(periods, false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("AKTIV", platform::Usual(true)));
    t.CLOSE();
  }
};

TEST_F(EntryCommandsTest, ChecksBeforeOpening) {
  const char* noPupils =
      "Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.";
  checkGuards(
      {
          {"ZEUGNIS", "Schueler.dbf", 0, "DTAZEUGNIS", noPupils, "Bitte beachten"},
          {"ZEUGNIS", "Schueler.dbf", 3, "DTAZEUGNIS", "", ""},
          {"ZEUGNIS", "", 0, "DTAZEUGNIS", noPupils, "Bitte beachten"},  // no pupil table at all
      },
      {"Schueler.dbf"});
}

}  // namespace
}  // namespace mv
