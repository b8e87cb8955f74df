// The print of a class's cover and supplement sheets after the sheet choice, on the recording job over
// a real school: every pupil of the class on the sheet's project with the class's parameters and the
// sheet's font, the community-school table for supplement sheets of level 9 only, a refused build
// printing nothing, and no table left open.
#include <gtest/gtest.h>

#include "printing/runs/sheet_print.h"
#include "tests/printengine/engine_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

class SheetPrintTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // 9a: a community-school class (ART 7) of level 9; 8b an ordinary class; "Temp" refused.
    PrintTest::classes({{91, "9a", 9, 590, "7"}, {81, "8b", 9, 590, "3"}, {77, "Temp", 9, 590, "3"}});
    canon({{11, "D", "N", "Deutsch", 1, 590, 9}, {12, "Bem", "V", "Bemerkungen", 2, 590, 9}});
    schoolSettings(schoolIniFile());
    pupils({pupil("1", "Zorn", 91), pupil("2", "Abel", 91), pupil("3", "Cramer", 81)});
    openBefore_ = platform::DBSERVER::openCount();
  }
  static Row pupil(const char* barcode, const char* surname, int64_t classId) {
    return {{"BARCODE", Usual(barcode)}, {"ZUNAME_S", Usual(surname)}, {"VORNAME_S", Usual("Kim")},
            {"GESCHLECHT", Usual("m")}, {"ID_KLASSE", Usual(classId)}, {"NOTE03", Usual("2")}};
  }
  SheetPrint sheet(SheetKind kind, int64_t classId, const char* className) {
    SheetPrint p;
    p.kind = kind;
    p.classId = classId;
    p.className = className;
    p.file = kind == SheetKind::Cover ? "Deckblatt.crd" : "Beiblatt.crd";
    p.values.found = true;
    p.values.file = p.file;
    p.values.fontName = "Verdana";
    p.values.fontSize = 12;
    p.values.ausdruck = 1;
    return p;
  }
  std::vector<std::string> printedNames() {
    std::vector<std::string> out;
    for (const auto& p : job().printed()) {
      if (p.op != "print") continue;
      for (const Declared& d : p.variables)
        if (d.name == QStringLiteral("Schuelerdaten.ZUNAME_S")) out.push_back(d.value.toStdString());
    }
    return out;
  }
  bool hasField(const std::string& table, const char* name) {
    for (const Field& f : fieldsOf(table))
      if (f.name == name) return true;
    return false;
  }
  size_t openBefore_ = 0;
};

TEST_F(SheetPrintTest, CoverSheetsPrintEveryPupilFromTheOrdinaryTable) {
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Cover, 91, "9a"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Zorn"}));
  EXPECT_EQ(callText("startPrint"),
            "startPrint(3, " + dir("001/Formulare") + "Deckblatt.crd, 0x00000200, 2, null, Vorschau) = 0");
  EXPECT_EQ(variable("Sonstiges.Klassenlehrer"), "Lämpel");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "9a");
  EXPECT_TRUE(hasField(data("9a.dbf"), "D")) << "the ordinary table keeps the graded subject";
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

TEST_F(SheetPrintTest, SupplementSheetsOfLevelNineCommunityClassesUseTheCommunityTable) {
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Supplement, 91, "9a"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Abel", "Zorn"}));
  EXPECT_NE(callText("startPrint").find("Beiblatt.crd"), std::string::npos);
  EXPECT_FALSE(hasField(data("9a.dbf"), "D")) << "the community-school table has only the verbal subjects";
  EXPECT_TRUE(hasField(data("9a.dbf"), "BEM"));
  // An ordinary class of level 9 prints from the ordinary table.
  job().clearLog();
  printClassSheets(shell(), sheet(SheetKind::Supplement, 81, "8b"));
  EXPECT_EQ(printedNames(), (std::vector<std::string>{"Cramer"}));
  EXPECT_TRUE(hasField(data("8b.dbf"), "D"));
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

TEST_F(SheetPrintTest, ARefusedBuildPrintsNothing) {
  job().clearLog();
  boxes().reply(BOXREPLYOKAY);
  printClassSheets(shell(), sheet(SheetKind::Cover, 77, "Temp"));
  EXPECT_EQ(opCount("startPrint"), 0);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");
  EXPECT_EQ(platform::DBSERVER::openCount(), openBefore_);
}

}  // namespace
}  // namespace mv::testing
