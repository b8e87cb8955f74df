// Fixture of the deletion tests: a small school (three classes, six pupils, seven verbal texts) in the
// declared tables, and the readings the tests compare: live keys, grades, texts and the boxes shown.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datacheck/deletions.h"
#include "declared_tables.h"
#include "platform/runtime/strings.h"

namespace mv::testing {

// One pupil of the fixture: barcode, class and three of the grades.
struct Pupil {
  const char* barcode;
  int64_t classId;
  const char* note01;
  const char* note03;
  const char* note50;
};

// The school: classes 10 "5a" and 20 "6b" with pupils, 30 "7c" without; pupil 6 belongs to class 40,
// which has no class record. "00000010" begins with the key of pupil 1 but is another pupil.
inline const Pupil kPupils[] = {{"0000001", 10, "2", "1", "4"}, {"0000002", 10, "3", "", ""},
                         {"0000003", 20, "1", "2", "3"}, {"00000010", 20, "5", "", ""},
                         {"0000005", 10, "", "", ""},    {"0000006", 40, "4", "4", "4"}};
// Verbal texts by pupil key ("" is a text without pupil).
inline const char* const kTexts[] = {"0000001", "0000001", "0000002", "0000003", "00000010", "", "0000006"};

class DeletionTest : public DeclaredTablesTest {
 protected:
  void SetUp() override {
    DeclaredTablesTest::SetUp();
    makeSchool();
  }
  void TearDown() override {
    setDeletionFaultHook({});
    DeclaredTablesTest::TearDown();
  }

  // Writes the three tables of the school anew.
  void makeSchool() {
    std::vector<TableRecord> classes;
    for (auto [id, name] : {std::pair{10, "5a"}, {20, "6b"}, {30, "7c"}})
      classes.push_back({{{"ID_KLASSE", Usual(int64_t{id})}, {"KLASSE", Usual(name)}}});
    classes.push_back({{{"ID_KLASSE", Usual(int64_t{50})}, {"KLASSE", Usual("alt")}}, true});
    writeDeclared("DBKLASSEN", klassen(), classes);
    std::vector<TableRecord> pupils;
    for (const Pupil& p : kPupils)
      pupils.push_back({{{"BARCODE", Usual(p.barcode)}, {"ID_KLASSE", Usual(p.classId)}, {"NOTE01", Usual(p.note01)},
                         {"NOTE03", Usual(p.note03)}, {"NOTE50", Usual(p.note50)}}});
    writeDeclared("DBSCHUELER", schueler(), pupils);
    std::vector<TableRecord> texts;
    int64_t subject = 0;
    for (const char* key : kTexts)
      texts.push_back({{{"BARCODE", Usual(key)}, {"FACH_NR", Usual(++subject)}, {"INHALT", Usual("Text")}}});
    writeDeclared("DBGESAMTVERBAL", verbal(), texts);
  }

  std::string klassen() const { return data("Klassen.dbf"); }
  std::string schueler() const { return data("Schueler.dbf"); }
  std::string verbal() const { return data("Verbal.dbf"); }

  // NOTE01, NOTE03 and NOTE50 of each live pupil, joined by "/".
  std::vector<std::string> grades() const {
    std::vector<std::string> out;
    for (const Values& v : readLive(schueler()))
      out.push_back(platform::ALLTRIM(v.at("NOTE01").asString()) + "/" + platform::ALLTRIM(v.at("NOTE03").asString()) +
                    "/" + platform::ALLTRIM(v.at("NOTE50").asString()));
    return out;
  }
  static std::vector<std::string> allGrades() {
    std::vector<std::string> out;
    for (const Pupil& p : kPupils) out.push_back(std::string(p.note01) + "/" + p.note03 + "/" + p.note50);
    return out;
  }
  static std::vector<std::string> allTexts() { return {std::begin(kTexts), std::end(kTexts)}; }
  static std::vector<std::string> allPupils() {
    std::vector<std::string> out;
    for (const Pupil& p : kPupils) out.push_back(p.barcode);
    return out;
  }
  std::map<std::string, std::string> folderPicture() const { return picture(base_ / "001"); }
  std::vector<std::pair<std::string, std::string>> boxTexts() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& s : boxes_->shown()) out.emplace_back(s.caption.toStdString(), s.text.toStdString());
    return out;
  }
};

}  // namespace mv::testing
