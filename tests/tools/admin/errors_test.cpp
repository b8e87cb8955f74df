// The error handler as xqadmin installs it: an error is logged in the installation root with the
// tool's name, version and file, shown in the error dialog, and its "Systemprotokoll" prints; a
// sharing failure is neither logged nor shown.
#include <gtest/gtest.h>

#include <QFileDialog>

#include "core/errors/errorhandler.h"
#include "core/errors/rptclass.h"
#include "tests/support/outside_tool.h"
#include "xqadmin_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;

class XqadminErrors : public XqadminTest {
 protected:
  void SetUp() override {
    XqadminTest::SetUp();
    makeRecord("geheim");
    fs::create_directories(base_ + "woanders");
    fs::current_path(base_ + "woanders");  // the log must not go to the current folder
  }
  void TearDown() override {
    setErrorReportFile({});
    fs::current_path(MEROVISTA_BINARY_DIR);
    XqadminTest::TearDown();
  }
};

TEST_F(XqadminErrors, AnErrorIsLoggedInTheRootWithTheToolsNamesAndItsReportPrints) {
  const fs::path pdf = base_ + "systemprotokoll.pdf";
  setErrorReportFile(QString::fromStdString(pdf.string()));
  BoxScript script;
  script.dialog(logIn("geheim"));
  script.dialog(schools([](xqadmin::DLGSCHULEN&) {
    ErrorInfo sharing;
    sharing.genCode = kGenOpen;
    sharing.osCode = 32;
    sharing.canDefault = true;
    EXPECT_EQ(MYDEFERROR(sharing), ErrorReply::Fail);
    ErrorInfo error;
    error.genCode = kGenNone;
    error.description = "Eingeschleuster Fehler";
    error.fileName = "/srv/schulen/MerovistaSchulen.dbf";
    error.canDefault = true;
    error.callStack = {{"DLGSCHULEN:PSHNEU", 12}, {"APP:START", 3}, {"", 0}};
    EXPECT_EQ(MYDEFERROR(error), ErrorReply::Fail);
  }));
  script.dialog([](gui::DIALOGWINDOW& d) {  // the error dialog: print, then ignore
    EXPECT_EQ(d.CAPTION(), "Fehler");
    d.runHandler(platform::Symbol("PSHDRUCKEN"));
    d.runHandler(platform::Symbol("PSHIGNORIEREN"));
  });
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(boxes(script).empty());
  EXPECT_FALSE(fs::exists(base_ + "woanders/VOERROR.LOG"));
  const std::string log = readFile(root_ + "VOERROR.LOG");
  EXPECT_EQ(std::count(log.begin(), log.end(), '*') / 60, 1) << "one entry: the sharing failure is not logged";
  for (const char* row : {"\r\nProgrammname: MerovistaAdminSchulen 9.0.003\r\n", "\r\nErstellungsdatum: 15.01.2020\r\n",
                          "\r\nProgrammdatei: RUVUZovir.EX\r\n", "\r\nFehlermeldung: Eingeschleuster Fehler\r\n",
                          "\r\nDatei: MerovistaSchulen.dbf\r\n", "\r\nCallstack: \r\nDLGSCHULEN:PSHNEU (Zeile: 12)\r\nAPP:START (Zeile: 3)\r\n"})
    EXPECT_NE(log.find(row), std::string::npos) << row << "\n" << log;
  ASSERT_TRUE(fs::exists(pdf));
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext (poppler-utils)");
  const std::string text = pdfText(pdf);
  for (const char* line : {"Systemprotokoll", "Programmname: MerovistaAdminSchulen 9.0.003",
                           "Programmdatei: RUVUZovir.EX", "DLGSCHULEN:PSHNEU (Zeile: 12)"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace mv::testing
