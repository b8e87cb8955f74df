// The grade index card run on the recording job over real tables: a missing "NKK.lst" told and the
// print lock cleared; the pupil's periods of the track as list lines with the grades in the columns
// of their subjects and the headings of the track; the start command's reminder and designer question.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "printing/runs/index_card_run.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;

class IndexCardRun : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(dir("001/NKK"));
    declared("DBNKK_FAECHER", dir("001/NKK") + "NKK_Faecher.dbf",
             {{{"ID_BILD", Usual(int64_t(590))}, {"KURZ", Usual("D")}, {"NOTE_NR", Usual(int64_t(1))}, {"BILD_NEU", Usual(false)}},
              {{"ID_BILD", Usual(int64_t(590))}, {"KURZ", Usual("M")}, {"NOTE_NR", Usual(int64_t(3))}, {"BILD_NEU", Usual(false)},
               {"KERNFACH", Usual(true)}}});
    declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf",
             {grades("0000001 ", 590, 2, "2", "3"), grades("0000001 ", 590, 1, "1", "4"), grades("0000001 ", 591, 3, "5", "5"),
              grades("0000002 ", 590, 1, "6", "6")});
    registerIndexCardCommands();
  }
  void TearDown() override {
    setIndexCardPrinter({});
    EngineTest::TearDown();
  }
  static Row grades(const char* barcode, int64_t track, int month, const char* d, const char* m) {
    return {{"BARCODE", Usual(barcode)}, {"ID_BILD", Usual(track)}, {"DATUM", Usual(ymd(2024, month, 1))},
            {"ZEITABSCHN", Usual("Halbjahr " + std::to_string(month))}, {"NOTE03", Usual(d)}, {"NOTE05", Usual(m)}};
  }
  IndexCardPrint card() {
    IndexCardPrint c;
    c.barcode = "0000001 ";
    c.trackId = 590;
    c.nameLine = "Muster, Kim  (01.02.2014)";
    c.filterText = indexCardFilterText(c.barcode, c.trackId);
    return c;
  }
  std::vector<std::string> printedRows(const char* name) {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "printRow" || p.result != platform::report::kOk) continue;
      for (const Declared& d : p.fields)
        if (d.name.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0) out.push_back(d.value.toStdString());
    }
    return out;
  }
};

TEST_F(IndexCardRun, AMissingProjectIsToldAndTheLockCleared) {
  boxes().reply(BOXREPLYOKAY);
  DRUCKSPERREN();
  job().clearLog();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text, QString::fromUtf8("Die Ausgabedatei für die Notenkarteikarte fehlt.\r\nAusdruck nicht möglich!"));
  EXPECT_EQ(opCount("startPrint"), 0);
}

TEST_F(IndexCardRun, ThePeriodsOfTheTrackPrintWithTheGradesUnderTheirSubjects) {
  writeFile(dir("001/Formulare") + "NKK.lst", "list");
  DRUCKSPERREN();
  job().clearLog();
  NOTENKKDRUCK(card());
  EXPECT_TRUE(ISDRUCKFREI());
  EXPECT_EQ(callText("startPrint"), "startPrint(2, " + dir("001/Formulare") + "NKK.lst, 0x00000200, 2, null, Vorschau) = 0");
  // In date order; M (card number 3, stored in NOTE05) shows in the card's fourth column NOTE04.
  EXPECT_EQ(printedRows("ZEITABSCHN"), (std::vector<std::string>{"Halbjahr 1", "Halbjahr 2"}));
  EXPECT_EQ(printedRows("NOTE03"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(printedRows("NOTE04"), (std::vector<std::string>{"4", "3"}));
  EXPECT_EQ(printedRows("NOTE05"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(variable("Sonstiges.SchuelerName"), "Muster, Kim  (01.02.2014)");
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(IndexCardRun, TheStartRemindsAndAsksForTheDesignerOnlyWhenAllowed) {
  boxes().reply(BOXREPLYOKAY);
  job().clearLog();
  NOTENKKSTART(shell());
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Bitte beachten");
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "AllowDesigner", "1"));
  boxes().reply(BOXREPLYOKAY);
  boxes().reply(BOXREPLYNO);
  boxes().reply(BOXREPLYOKAY);  // the designer's missing project
  NOTENKKSTART(shell());
  ASSERT_EQ(boxes().shown().size(), 4u);
  EXPECT_EQ(boxes().shown()[2].caption, "Abfrage");
  EXPECT_EQ(boxes().shown()[2].text, QString::fromUtf8("Notenkarteikarte drucken?\r\nNein -> Designer"));
  EXPECT_EQ(boxes().shown()[3].text, QString::fromUtf8("Die Ausgabedatei für die Notenkarteikarte fehlt.\r\nAusdruck nicht möglich!"));
}

}  // namespace
}  // namespace mv::testing
