// The table-walking report: validity, index and order, variables, every record as a row in the
// preview.
#include <gtest/gtest.h>

#include "platform/gui/testing.h"
#include "platform/report/report_preview.h"
#include "platform/report/rpreport.h"
#include "platform/table/dbserver.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::TempFolder;

class ReportObject : public ::testing::Test {
 protected:
  void SetUp() override {
    const DbStruct fields = {{"ZUNAME_S", 'C', 30, 0, {}}, {"GEB_DATUM", 'D', 8, 0, {}}, {"LOB", 'L', 1, 0, {}}};
    table = folder.file("10_1.dbf");
    ASSERT_TRUE(DBSERVER::DBCREATE(table.toStdString(), fields).isOk());
    DBSERVER server;
    ASSERT_TRUE(server.open(table.toStdString(), false).isOk());
    for (const char* name : {"Zander", "Ärmel", "Berger"}) {
      ASSERT_TRUE(server.APPEND().isOk());
      server.FIELDPUT("ZUNAME_S", Usual(std::string(name)));
      server.FIELDPUT("GEB_DATUM", Usual(Date::fromYmd(2012, 3, 4)));
      server.FIELDPUT("LOB", Usual(true));
    }
    server.CLOSE();
    report = testing::writeProject(folder, "VERBAL.RPT", kProjectList);
  }
  TempFolder folder;
  QString table, report;
};

TEST_F(ReportObject, PrintsEveryRecordWithTheVariablesIntoThePreview) {
  gui::testing::BoxScript boxes;
  RPREPORT rp(nullptr, report, folder.dir(), {{"MRV2", "10_1.DBF"}});
  ASSERT_TRUE(rp.ISVALID()) << rp.problem().toStdString();
  ASSERT_TRUE(rp.SETINDEX(folder.file("10_1.cdx"), "x") == false);  // no such index: refused
  rp.SETVARIABLEVALUE("Klasse", Usual(std::string("10_1")));
  rp.SETVARIABLEVALUE("Heading", Usual(std::string("Verhalten")));
  rp.SETVARIABLEVALUE("heading", Usual(std::string("Bemerkungen")));
  rp.PRINTERDEVICE().SETPRINTERTODEFAULT();
  QString caption, shown;
  boxes.dialog([&](gui::DIALOGWINDOW& d) {
    caption = d.CAPTION();
    shown = rp.job().recording().pageText(0);
    d.ENDDIALOG(0);
  });
  EXPECT_TRUE(rp.PRINTPREVIEW("Bemerkungen 10_1", "VERBAL.PRN", "Bemerkungen 10_1", "Es wird gedruckt..."));
  EXPECT_EQ(caption, "Bemerkungen 10_1");
  for (const char* expected : {"Klasse: 10_1", "Heading: Bemerkungen", "ZUNAME_S: Zander", "ZUNAME_S: Ärmel",
                               "ZUNAME_S: Berger", "GEB_DATUM: 04.03.2012", "LOB: Ja", "Zeilen: 3"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.toStdString();
  }
  EXPECT_FALSE(shown.contains("Verhalten"));
  rp.CLOSE();
  EXPECT_FALSE(rp.ISVALID());
  EXPECT_FALSE(rp.PRINTPREVIEW("x", "x.PRN", "x", "x"));
}

TEST_F(ReportObject, MissingReportOrTableIsNotValid) {
  RPREPORT noReport(nullptr, folder.file("GSB.RPT"), folder.dir(), {{"MRV2", "10_1.DBF"}});
  EXPECT_FALSE(noReport.ISVALID());
  RPREPORT noTable(nullptr, report, folder.dir(), {{"MRV2", "9_2.DBF"}});
  EXPECT_FALSE(noTable.ISVALID());
  EXPECT_FALSE(noTable.problem().isEmpty());
  testing::writeFile(folder.file("ALT.RPT"), "RP2 binary report");
  RPREPORT foreign(nullptr, folder.file("ALT.RPT"), folder.dir(), {{"MRV2", "10_1.DBF"}});
  EXPECT_FALSE(foreign.ISVALID());
}


// A report of texts: one row per memo that shows a text, titled as given; a record without any text
// still gets its row; "-----" and an empty rich text show nothing.
TEST(ReportOfTexts, ListsOneRowPerShownTextOfEachRecord) {
  TempFolder folder;
  const DbStruct fields = {{"ZUNAME_S", 'C', 30, 0, {}}, {"AB", 'M', 10, 0, {}}, {"AB_Note", 'C', 3, 0, {}},
                           {"BEM", 'M', 10, 0, {}}};
  const QString table = folder.file("4a.dbf");
  ASSERT_TRUE(DBSERVER::DBCREATE(table.toStdString(), fields).isOk());
  {
    DBSERVER server;
    ASSERT_TRUE(server.open(table.toStdString(), false).isOk());
    const char* rows[][3] = {{"Zander", "{\\rtf1\\ansi Fleißig.\\par}", "-----"},
                             {"Ärmel", "-----", "Versetzt"},
                             {"Berger", "{\\rtf1\\ansi \\par}", "-----"}};
    for (const auto& r : rows) {
      ASSERT_TRUE(server.APPEND().isOk());
      server.FIELDPUT("ZUNAME_S", Usual(std::string(r[0])));
      server.FIELDPUT("AB", Usual(std::string(r[1])));
      server.FIELDPUT("BEM", Usual(std::string(r[2])));
    }
  }
  const QString report = folder.file("VERBAL.RPT");
  ReportProject p;
  p.type = kProjectList;
  p.document.insert("rows", "texts");
  ASSERT_TRUE(saveProject(report, p).isOk());
  gui::testing::BoxScript boxes;
  RPREPORT rp(nullptr, report, folder.dir(), {{"MRV2", "4a.DBF"}});
  ASSERT_TRUE(rp.ISVALID()) << rp.problem().toStdString();
  EXPECT_TRUE(rp.rowsPerText());
  rp.SETTEXTTITLE("ab", QString::fromUtf8("Allgemeine Beurteilung"));
  QString shown;
  boxes.dialog([&](gui::DIALOGWINDOW& d) {
    shown = rp.job().recording().pageText(0);
    d.ENDDIALOG(0);
  });
  EXPECT_TRUE(rp.PRINTPREVIEW("Texte 4a", "VERBAL.PRN", "Texte 4a", "Es wird gedruckt..."));
  for (const char* expected : {"ZUNAME_S: Zander; AB: Fleißig.; AB_NOTE: ; BEM: -----; Text.Fach: Allgemeine Beurteilung",
                               "BEM: Versetzt; Text.Fach: BEM; Text.Inhalt: Versetzt",
                               "ZUNAME_S: Berger; AB: ; AB_NOTE: ; BEM: -----; Text.Fach: ; Text.Inhalt: ", "Zeilen: 3"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.toStdString();
  }
  EXPECT_EQ(shown.count("Text.Fach:"), 3) << shown.toStdString();
  EXPECT_FALSE(shown.contains("Text.Inhalt: -----")) << shown.toStdString();
}

}  // namespace
}  // namespace mv::platform::report
