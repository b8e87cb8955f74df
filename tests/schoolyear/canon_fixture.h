// Fixture of the subject-canon tests: the small school of class_setup_fixture.h whose classes carry
// tracks (2b: 590 "Grundschule" level 2, 9z: 592 level 9, 10x: 592 level 10 without subjects, 5a: 594
// level 5), a canon of four subjects of 590/2 and one of 592/9 stored out of their order, the texts of
// the text subject "SU", the grade-index-card subjects, and reads of the canon as another workstation
// sees it.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "class_setup_fixture.h"
#include "data/lookups_canon.h"
#include "platform/gui/bbrowser.h"
#include "schoolyear/dlgfaecher.h"

namespace mv::testing {

// One subject of the fixture's canon.
struct CanonSubject {
  int64_t id, track, level, position, grade;
  const char* name;
  const char* shortName;
  const char* kind;
  bool kill, selected, notCounted;
  int64_t profile;
};

inline const CanonSubject kCanon[] = {
    {14, 590, 2, 4, 5, "Religion", "Rel", "N", true, false, false, 7},
    {10, 590, 2, 1, 1, "Deutsch", "D", "N", false, true, false, 7},
    {20, 592, 9, 1, 1, "Englisch", "E", "N", false, true, false, 0},
    {12, 590, 2, 3, 3, "Sachunterricht", "SU", "V", false, false, false, 7},
    {11, 590, 2, 2, 2, "Mathematik", "M", "N", false, false, true, 7},
};

class CanonTest : public ClassSetupTest {
 protected:
  void SetUp() override {
    ClassSetupTest::SetUp();
    for (auto [id, track, name] : {std::tuple{11, 590, "Grundschule"}, {13, 592, "Hauptschule"}, {12, 592, "Hauptschule"},
                                   {31, 594, "Realschule"}}) {
      setClass(id, "ID_BILD", Usual(int64_t{track}));
      setClass(id, "BILDGANG", Usual(name));
    }
    std::vector<TableRecord> rows;
    for (const CanonSubject& s : kCanon) rows.push_back({subjectValues(s)});
    writeDeclared("DBFAECHERKANON", canon(), rows);
    std::vector<TableRecord> texts;
    for (const char* barcode : {"0000001", "0000002"})
      texts.push_back({{{"BARCODE", Usual(barcode)}, {"ID_FACH", Usual(int64_t{12})}, {"FACH_NR", Usual(int64_t{3})},
                        {"INHALT", Usual("Text")}}});
    writeDeclared("DBGESAMTVERBAL", data("Verbal.dbf"), texts);
    std::vector<TableRecord> nkk;
    for (const CanonSubject& s : kCanon)
      nkk.push_back({{{"ID_BILD", Usual(s.track)}, {"ID_FACH", Usual(s.id)}, {"KURZ", Usual(s.shortName)},
                      {"BEZEICH", Usual(s.name)}, {"ID_PROFIL", Usual(s.profile)}}});
    writeDeclared("DBNKK_FAECHER", nkkSubjectTablePath(), nkk);
  }

  static std::map<std::string, Usual> subjectValues(const CanonSubject& s) {
    return {{"ID_FACH", Usual(s.id)},         {"ID_BILD", Usual(s.track)},       {"STUFE", Usual(s.level)},
            {"FACH_NR", Usual(s.position)},   {"NOTE_NR", Usual(s.grade)},       {"BEZEICH", Usual(s.name)},
            {"KURZ", Usual(s.shortName)},     {"TYP", Usual(s.kind)},            {"KILL", Usual(s.kill)},
            {"AUSWAHL", Usual(s.selected)},   {"AUSWAHL1", Usual(s.selected)},   {"NOTCOUNTED", Usual(s.notCounted)},
            {"ID_PROFIL", Usual(s.profile)},  {"GEWICHTUNG", Usual(int64_t{1})}};
  }

  std::string canon() const { return data("FaecherKanon.dbf"); }
  std::string verbal() const { return data("Verbal.dbf"); }

  // A field of the live subject with that short name, as another workstation reads it.
  Usual subject(const char* shortName, const char* field) const { return fieldOf(canon(), "KURZ", Usual(shortName), field); }
  int64_t subjectNumber(const char* shortName, const char* field) const { return subject(shortName, field).asInteger(); }
  // Short names of the live subjects of a track and level in FACH_NR order.
  std::vector<std::string> order(int64_t track, int64_t level) const {
    std::map<int64_t, std::string> byPosition;
    for (const Values& v : readLive(canon()))
      if (v.at("ID_BILD").asInteger() == track && v.at("STUFE").asInteger() == level)
        byPosition[v.at("FACH_NR").asInteger()] = platform::ALLTRIM(v.at("KURZ").asString());
    std::vector<std::string> out;
    for (const auto& [position, name] : byPosition) out.push_back(name);
    return out;
  }

  // The rules the canon keeps whatever was done: within a track and level no two subjects share a
  // position or a grade number (1 to 48), no two subjects of the canon share an id, and every text of
  // "Verbal.dbf" carries the position of its subject.
  void expectCanonSound() const {
    std::set<int64_t> ids;
    std::map<std::pair<int64_t, int64_t>, std::set<int64_t>> positions, grades;
    std::map<int64_t, int64_t> positionOf;
    for (const Values& v : readLive(canon())) {
      const int64_t id = v.at("ID_FACH").asInteger();
      const auto slot = std::pair{v.at("ID_BILD").asInteger(), v.at("STUFE").asInteger()};
      EXPECT_TRUE(ids.insert(id).second) << "id " << id << " twice";
      EXPECT_TRUE(positions[slot].insert(v.at("FACH_NR").asInteger()).second) << "position twice, id " << id;
      const int64_t grade = v.at("NOTE_NR").asInteger();
      EXPECT_TRUE(grade >= 1 && grade <= 48) << "grade number " << grade;
      EXPECT_TRUE(grades[slot].insert(grade).second) << "grade number " << grade << " twice, id " << id;
      positionOf[id] = v.at("FACH_NR").asInteger();
    }
    for (const Values& t : readLive(verbal())) {
      const int64_t id = t.at("ID_FACH").asInteger();
      ASSERT_TRUE(positionOf.count(id)) << "text of a subject that is gone: " << id;
      EXPECT_EQ(t.at("FACH_NR").asInteger(), positionOf[id]) << "text of subject " << id;
    }
  }

  // Puts the grid on the subject with that short name (the short-name column is the third).
  static void goTo(DLGFAECHER& w, const char* shortName) {
    DBFAECHERKANON_VO& c = *w.canon();
    for (c.GOTOP(); !c.EOF(); c.SKIP()) {
      if (platform::ALLTRIM(c.KURZ()) != shortName) continue;
      w.FAECHERBROWSER().GOTO(c.RECNO());
      return;
    }
    ADD_FAILURE() << "no subject " << shortName << " in the view";
  }
  static std::vector<std::string> shownColumn(platform::gui::BBROWSER& grid, int column) {
    std::vector<std::string> out;
    for (size_t row = 0; row < grid.shownRecords().size(); ++row)
      out.push_back(grid.cellText(static_cast<int>(row), column).trimmed().toStdString());
    return out;
  }
};

}  // namespace mv::testing
