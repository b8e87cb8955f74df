// Look-ups of grade types, grade values and grade words.
#include "data/lookups_grades.h"

#include <cmath>

#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"
#include "data/tables.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {


// The grade without blanks and without a leading level letter "G" or "M".
std::string bareGrade(std::string_view grade) {
  std::string g = ALLTRIM(grade);
  if (!g.empty() && (g[0] == 'G' || g[0] == 'g' || g[0] == 'M' || g[0] == 'm')) g = ALLTRIM(g.substr(1));
  return g;
}

// Visits the grade words of one type letter ("" every one) in order "NOTE" or in record order.
void forGradeWords(std::string_view letter, bool inNoteOrder, const std::function<bool(const DBNOTENWORTE_VO&)>& visit) {
  auto table = inNoteOrder ? openDeclaredWithOrder<DBNOTENWORTE_VO>(gradeWordsTablePath(), "NOTE", true)
                           : openDeclared<DBNOTENWORTE_VO>(gradeWordsTablePath(), true);
  if (!table) return;
  if (!letter.empty()) {
    const std::string wanted(letter);
    table->SETFILTER(
        [wanted](const platform::ExprRecord& r) { return platform::RTRIM(r.fieldGet(r.fieldPos("NOTENTYP")).asString()) == wanted; },
        "Notentyp='" + wanted + "'");
  }
  forEachRecord(*table, [&](DBSERVER&) { return visit(*table); });
}
}  // namespace

std::string gradeTypeLetter(std::string_view gradeType) {
  const std::string t = ALLTRIM(gradeType);
  if (t.starts_with("Ganze Noten")) return "G";
  if (t.starts_with("Infonoten")) return "I";
  if (t.starts_with("Punkte")) return "P";
  return {};
}

std::string GETNOTENTYP(int64_t classId) {
  auto c = seekClass(classId);
  return c ? gradeTypeLetter(c->NOTENTYP) : std::string();
}

bool ISNOTENTYP(int64_t classId) {
  auto c = seekClass(classId);
  return c && !ALLTRIM(c->NOTENTYP).empty();
}

bool SETNOTENTYP(int64_t classId, std::string_view text) {
  auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "ID_Klasse");
  if (!classes || !classes->SEEK(Usual(classId)) || !classes->FOUND()) return false;
  if (!classes->RLOCK()) return false;
  // The accessor gives the field as it now stands: the text, unless the write was refused.
  bool written = platform::RTRIM(classes->NOTENTYP(text)) == platform::RTRIM(text) && classes->COMMIT();
  classes->UNLOCK();
  return written;
}

std::vector<std::string> GETEINGABEN(std::string_view gradeType) {
  std::vector<std::string> notes;
  forGradeWords(gradeTypeLetter(gradeType), false, [&](const DBNOTENWORTE_VO& t) {
    notes.push_back(ALLTRIM(t.NOTE().asString()));
    return true;
  });
  return notes;
}

GradeValues GET_ANOTENWERT(int64_t classId) {
  GradeValues values;
  const std::string letter = GETNOTENTYP(classId);
  if (letter.empty()) return values;
  forGradeWords(letter, true, [&](const DBNOTENWORTE_VO& t) {
    values.push_back({t.NOTE().asString(), t.NOTENWERT().asFloat()});
    return true;
  });
  return values;
}

Usual gradeValuesToUsual(const GradeValues& values) {
  Usual table = Usual::makeArray();
  for (const GradeValue& v : values) table.arrayAppend(Usual::makeArray({Usual(v.note), Usual(v.value)}));
  return table;
}

GradeValues gradeValuesFromUsual(const Usual& table) {
  GradeValues values;
  for (size_t i = 1; i <= table.arrayLength(); ++i) {
    Usual row = table.arrayGet(i);
    if (row.arrayLength() < 2 || !row.arrayGet(1).isString() || !row.arrayGet(2).isNumber()) continue;
    values.push_back({row.arrayGet(1).asString(), row.arrayGet(2).asFloat()});
  }
  return values;
}

void MAKEANOTENWERT(int64_t classId) { SETGLOBAL(key::ANOTENWERT, gradeValuesToUsual(GET_ANOTENWERT(classId))); }

double GETNOTENWERT(std::string_view grade, const GradeValues& table) {
  const std::string g = bareGrade(grade);
  for (const GradeValue& row : table)
    if (ALLTRIM(row.note) == g) return row.value;
  return 0;
}

double GETNOTENWERT(std::string_view grade, const Usual& table) { return GETNOTENWERT(grade, gradeValuesFromUsual(table)); }

std::string NOTENWORT(std::string_view grade, std::string_view typeLetter) {
  const std::string g = bareGrade(grade);
  if (g.empty()) return "---";
  std::string word = "---";
  // The type is compared also when it is empty: an empty type matches only rows without one.
  const std::string type = ALLTRIM(typeLetter);
  forGradeWords(type, true, [&](const DBNOTENWORTE_VO& t) {
    if (ALLTRIM(t.NOTE().asString()) != g || ALLTRIM(t.NOTENTYP().asString()) != type) return true;
    word = ALLTRIM(t.NOTENWORT().asString());
    return false;
  });
  return word;
}

double GETNOTEDEZIMAL() {
  double value = textToNumber(iniString(editionIniFile(), "Setup", "Notenkennzeichnung"));
  return value == 0 ? 4.1 : value;
}

double KORREKT2(double value) {
  // Rounded to thousandths, then the thousandth dropped; done in whole numbers so that no binary
  // fraction can tip a value across a hundredth.
  const double thousandths = std::round(value * 1000);
  return std::trunc(thousandths / 10) / 100;
}

}  // namespace mv
