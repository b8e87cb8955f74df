// The school-year setup's openers: the checks the subject canon and the grade words make before their
// windows open (the report periods window opens without a check: report_periods_test).
#include <gtest/gtest.h>

#include "schoolyear/registration.h"
#include "tests/support/command_fixture.h"

namespace mv {
namespace {

class OpenerCommandsTest : public mv::testing::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerSchoolYearCommands();
  }
};

TEST_F(OpenerCommandsTest, ChecksBeforeOpening) {
  checkGuards(
      {
          {"FAECHERKANON", "Klassen.dbf", 0, "DLGFAECHER",
           "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.",
           "Info"},
          {"FAECHERKANON", "Klassen.dbf", 2, "DLGFAECHER", "", ""},
          {"NOTENWORTE", "Notenworte.dbf", 0, "DLGNOTENWORTE",
           "Unvollständige Installation!\r\nDatei Notenworte.dbf ist leer.", "Bitte beachten!"},
          {"NOTENWORTE", "Notenworte.dbf", 6, "DLGNOTENWORTE", "", ""},
      },
      {"Klassen.dbf", "Notenworte.dbf"});
}

}  // namespace
}  // namespace mv
