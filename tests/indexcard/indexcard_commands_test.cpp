// The grade index card's commands: the check before the index card window opens, and the subject
// viewer's opener.
#include <gtest/gtest.h>

#include "indexcard/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class IndexCardCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerIndexCardCommands();
  }
};

TEST_F(IndexCardCommandsTest, ChecksBeforeOpening) {
  const char* noPupils =
      "Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.";
  checkGuards(
      {
          {"NOTENKARTEIKARTE", "Schueler.dbf", 0, "DTANKK", noPupils, "Bitte beachten"},
          {"NOTENKARTEIKARTE", "Schueler.dbf", 1, "DTANKK", "", ""},
          {"NKK_FAECHERKANON", "", 0, "DLGFAECHERNKK", "", ""},
      },
      {"Schueler.dbf"});
}

}  // namespace
}  // namespace mv
