// Fixture of the cover and supplement sheet tests: the report-form fixture with both sheet catalogues
// written through their declarations, and the values that differ between the two kinds.
//
// Catalogue rows (both kinds alike, in this record order): 3 "Eigenes Blatt" "Eigen.crd" (own, its
// project in the forms folder), 1 "Geliefertes Blatt" "System.crd" (delivered, font "Arial" 10.5, print
// value 2, no project), 7 "Zwei auf A4" "Zwei.LBL" (own, two-up, its project there), and 9 "Weg"
// (deleted).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <map>
#include <string>

#include "forms/sheet_catalogue.h"
#include "forms_fixture.h"

namespace mv::testing {

struct SheetKindCase {
  SheetKind kind;
  const char* tableClass;
  const char* table;
  const char* name;  // for test names and screenshots
  const char* manageEvent;
  int manageId;
  const char* editEvent;
  int editId;
};
inline const SheetKindCase kSheetKinds[] = {
    {SheetKind::Cover, "DBDECKBLAETTER", "Deckblaetter.dbf", "deckblaetter", "DECKBLATTVERWALTEN", 4631,
     "DECKBLATTEDIT", 4616},
    {SheetKind::Supplement, "DBBEIBLAETTER", "Beiblaetter.dbf", "beiblaetter", "BEIBLATTVERWALTEN", 4632,
     "BEIBLATTEDIT", 4617},
};
inline std::string sheetKindName(const ::testing::TestParamInfo<SheetKindCase>& info) { return info.param.name; }

class SheetsTest : public FormsTest, public ::testing::WithParamInterface<SheetKindCase> {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    for (const SheetKindCase& k : kSheetKinds) writeSheets(k, {});
    writeProject("Eigen.crd");
    writeProject("Zwei.LBL", "Zwei");
  }

  const SheetKindCase& kind() const { return GetParam(); }
  std::string sheets(const SheetKindCase& k) const { return forms(k.table); }
  std::string sheets() const { return sheets(kind()); }

  // The catalogue of the kind: the rows above, then extra.
  void writeSheets(const SheetKindCase& k, const std::vector<TableRecord>& extra) {
    std::vector<TableRecord> rows = {
        {{{"ID_FORM", Usual(int64_t{3})}, {"BESCHREIB", Usual("Eigenes Blatt")}, {"DATEINAME", Usual("Eigen.crd")}}},
        {{{"ID_FORM", Usual(int64_t{1})}, {"BESCHREIB", Usual("Geliefertes Blatt")}, {"DATEINAME", Usual("System.crd")},
          {"SYSTEM", Usual(true)}, {"FONTNAME", Usual("Arial")}, {"FONTSIZE", Usual(10.5)},
          {"AUSDRUCK", Usual(int64_t{2})}}},
        {{{"ID_FORM", Usual(int64_t{7})}, {"BESCHREIB", Usual("Zwei auf A4")}, {"DATEINAME", Usual("Zwei.LBL")}}},
        {{{"ID_FORM", Usual(int64_t{9})}, {"BESCHREIB", Usual("Weg")}, {"DATEINAME", Usual("Weg.crd")}}, true},
    };
    rows.insert(rows.end(), extra.begin(), extra.end());
    writeDeclared(k.tableClass, sheets(k), rows);
  }

  // Every record of the kind's catalogue by id: description|file, "|deleted" for a deleted one, and
  // "|system" or the font fields when set.
  std::map<int64_t, std::string> stored(const SheetKindCase& k) const {
    std::map<int64_t, std::string> out;
    platform::DBSERVER t(sheets(k), true, true);
    EXPECT_TRUE(t.USED());
    for (int64_t r = 1; r <= t.LASTREC(); ++r) {
      t.GOTO(r);
      std::string line = platform::ALLTRIM(t.FIELDGET("BESCHREIB").asString()) + "|" +
                         platform::ALLTRIM(t.FIELDGET("DATEINAME").asString());
      if (t.FIELDGET("SYSTEM").asLogic()) line += "|system";
      if (!platform::ALLTRIM(t.FIELDGET("FONTNAME").asString()).empty() || t.FIELDGET("FONTSIZE").asFloat() != 0 ||
          t.FIELDGET("AUSDRUCK").asInteger() != 0 || !platform::ALLTRIM(t.FIELDGET("GRUPPE").asString()).empty())
        line += "|font";
      if (t.DELETED()) line += "|deleted";
      out[t.FIELDGET("ID_FORM").asInteger()] = line;
    }
    return out;
  }
  std::map<int64_t, std::string> stored() const { return stored(kind()); }

  QString lastText() { return boxes().shown().back().text; }
  QString lastCaption() { return boxes().shown().back().caption; }
};

}  // namespace mv::testing
