// Fixture of the promotion-check tests: the entry tests' school tree and helpers (classes, pupils,
// grade words, the entry window opened as the shell opens it), the promotion check in the entry
// window's seam, canon subjects with their core and not-counted marks, and readers of the two work
// tables and of the deletion list.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "assessment/promotion_report.h"
#include "assessment/promotion_run.h"
#include "assessment/promotion_tables.h"
#include "data/school_files.h"
#include "tests/entry/entry_fixture.h"

namespace mv::testing {

using platform::gui::BOXREPLYOKAY;
using platform::gui::testing::BoxScript;

struct PromotionSubject {
  const char* kurz;
  int noteNr;
  bool core = false;
  bool notCounted = false;
  const char* typ = "N";
  const char* bezeich = nullptr;  // the short name when null
};

class PromotionTest : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    providePromotionCheck();
    addWholeGrades();
    activePeriod();
  }

  // Canon subjects of a track and level, numbered in the given order.
  void addCanon(int64_t track, int64_t level, const std::vector<PromotionSubject>& subjects) {
    DBFAECHERKANON_VO t(Usual(data_ + "FaecherKanon.dbf"));
    ASSERT_TRUE(t.USED());
    for (const PromotionSubject& s : subjects) {
      ASSERT_TRUE(t.APPEND());
      t.ID_FACH(static_cast<int32_t>(++subjectIds_));
      t.ID_BILD(static_cast<int32_t>(track));
      t.STUFE(static_cast<int32_t>(level));
      t.KURZ(s.kurz);
      t.BEZEICH(s.bezeich ? s.bezeich : s.kurz);
      t.TYP(s.typ);
      t.AUSWAHL(true);
      t.NOTE_NR(s.noteNr);
      t.FACH_NR(static_cast<int32_t>(++fachNr_));
      t.KERNFACH(s.core);
      t.NOTCOUNTED(s.notCounted);
    }
    t.CLOSE();
  }

  // The German core subjects D (NOTE03) and M (NOTE04) and the other subjects E (NOTE05), S (NOTE06).
  void addStandardCanon(int64_t track, int64_t level) {
    addCanon(track, level, {{"D", 1, true}, {"M", 2, true}, {"E", 3}, {"S", 4}});
  }

  // A pupil with the grades of D, M, E and S ("" leaves one empty) and other fields.
  void pupil(int64_t classId, const std::string& surname, const std::string& first, std::vector<std::string> grades,
             std::map<std::string, std::string> more = {}, const std::string& sex = "m") {
    for (size_t i = 0; i < grades.size(); ++i)
      if (!grades[i].empty()) more["NOTE0" + std::to_string(i + 3)] = grades[i];
    addPupil(classId, surname, first, sex, 0, more);
  }

  // Every record of a table, each field as text trimmed on the right (dates DD.MM.YYYY, logic T/F).
  static std::vector<std::vector<std::string>> rowsOf(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    platform::DBSERVER t(path, true, true);
    if (!t.USED()) return rows;
    for (bool ok = t.GOTOP(); ok && !t.EOF(); ok = t.SKIP(1)) {
      std::vector<std::string> row;
      for (int f = 1; f <= t.FCOUNT(); ++f) {
        const Usual v = t.FIELDGET(f);
        if (v.isDate()) row.push_back(platform::DTOC(v.asDate()));
        else if (v.isLogic()) row.push_back(v.asLogic() ? "T" : "F");
        else if (v.isString()) row.push_back(platform::RTRIM(v.asString()));
        else row.push_back(platform::STR(v.asFloat(), 5, 2));
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The fields from field `from` (1-based) on of every record.
  static std::vector<std::vector<std::string>> cellsOf(const std::string& path, int from, int count) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rowsOf(path))
      out.emplace_back(row.begin() + (from - 1), row.begin() + (from - 1 + count));
    return out;
  }
  // Surname and reason of every not-promoted record.
  std::vector<std::pair<std::string, std::string>> notPromoted(const std::string& className) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : rowsOf(notPromotedTablePath(className))) out.emplace_back(row[1], row[6]);
    return out;
  }
  std::vector<std::string> deletionList() {
    std::vector<std::string> out;
    for (const auto& row : rowsOf(data_ + "ToDelete.dbf")) out.push_back(row[0]);
    return out;
  }
  static std::vector<std::string> structureOf(const std::string& path) {
    std::vector<std::string> out;
    platform::DBSERVER t(path, true, true);
    for (const platform::FieldStruct& f : t.DBSTRUCT())
      out.push_back(f.name + " " + f.type + " " + std::to_string(f.length) + " " + std::to_string(f.decimals));
    return out;
  }

  // Message boxes shown so far: "caption|text".
  static std::vector<std::string> boxes(const BoxScript& script) {
    std::vector<std::string> out;
    for (const auto& r : script.shown())
      if (r.kind == platform::gui::ShownKind::MessageBox)
        out.push_back(r.caption.toStdString() + "|" + r.text.toStdString());
    return out;
  }

  int64_t fachNr_ = 0;
};

}  // namespace mv::testing
