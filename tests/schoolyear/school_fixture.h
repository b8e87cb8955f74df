// Fixture of the school-year tests: the school tree of the table-check tests, the core's and the
// school-year setup's commands registered, and a small school: four classes stored out of their
// "Art_Stufe" order (plus a deleted one), pupils in three of them and verbal texts.
#pragma once

#include <string>
#include <vector>

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/tables.h"
#include "schoolyear/registration.h"
#include "tests/datacheck/declared_tables.h"

namespace mv::testing {

// A class of the fixture.
struct SchoolClass {
  int64_t id;
  const char* art;
  int64_t stufe;
  const char* name;
  const char* second;
};

// Stored in this order; "Art_Stufe" gives 2b, 9z, 10x, 5a.
inline const SchoolClass kClasses[] = {
    {31, "3", 5, "5a", "R5a"}, {12, "1", 10, "10x", "10x"}, {11, "1", 2, "2b", "GS2b"}, {13, "1", 9, "9z", "9z"}};

class SchoolYearTest : public DeclaredTablesTest {
 protected:
  void SetUp() override {
    DeclaredTablesTest::SetUp();
    CommandRegistry::instance().clear();
    registerCoreCommands(CommandRegistry::instance());
    registerSchoolYearCommands();
    std::vector<TableRecord> classes;
    for (const SchoolClass& c : kClasses)
      classes.push_back({{{"ID_KLASSE", Usual(c.id)}, {"ART", Usual(c.art)}, {"STUFE", Usual(c.stufe)},
                          {"KLASSE", Usual(c.name)}, {"ES_KLASSE", Usual(c.second)}, {"FOLGEKL", Usual("F" + std::string(c.name))}}});
    classes.push_back({{{"ID_KLASSE", Usual(int64_t{1})}, {"ART", Usual("0")}, {"KLASSE", Usual("weg")}}, true});
    writeDeclared("DBKLASSEN", data("Klassen.dbf"), classes);
    std::vector<TableRecord> pupils;
    for (auto [barcode, id] : {std::pair{"0000001", 11}, {"0000002", 11}, {"0000003", 13}, {"0000004", 12}})
      pupils.push_back({{{"BARCODE", Usual(barcode)}, {"ID_KLASSE", Usual(int64_t{id})}, {"NOTE01", Usual("2")},
                         {"NOTE50", Usual("3")}}});
    writeDeclared("DBSCHUELER", data("Schueler.dbf"), pupils);
    std::vector<TableRecord> texts;
    for (const char* barcode : {"0000001", "0000003", "0000004"})
      texts.push_back({{{"BARCODE", Usual(barcode)}, {"INHALT", Usual("Text")}}});
    writeDeclared("DBGESAMTVERBAL", data("Verbal.dbf"), texts);
  }
  void TearDown() override {
    CommandRegistry::instance().clear();
    DeclaredTablesTest::TearDown();
  }

};

}  // namespace mv::testing
