// The grade columns of a class from the subject canon (see grade_columns.h).
#include "entry/grades/grade_columns.h"

#include <algorithm>
#include <array>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

using platform::ALLTRIM;

// Short names of the verbal report that are no grade subjects of a community-school class.
constexpr std::array<std::string_view, 6> kNoGradeShortNames = {"BEM", "TPA", "AG", "VB", "PRK", "BPA"};

bool beginsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// A short name counts as listed when a listed name begins with it (so an empty one does too).
bool listedShortName(std::string_view kurz) {
  return std::any_of(kNoGradeShortNames.begin(), kNoGradeShortNames.end(),
                     [kurz](std::string_view listed) { return beginsWith(listed, kurz); });
}

bool takes(ColumnBuilder builder, const ClassCanonEntry& s) {
  if (!s.auswahl) return false;
  switch (builder) {
    case ColumnBuilder::NEU: return s.typ == "N";
    case ColumnBuilder::GMS: return s.typ == "V" && !listedShortName(ALLTRIM(s.kurz));
    case ColumnBuilder::GMS_PLUS: return s.typ == "V";
  }
  return false;
}

}  // namespace

std::string gradeFieldOfSlot(int slot) {
  const int n = slot + 2;
  return "Note" + std::string(n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

GradeColumnPlan planGradeColumns(ColumnBuilder builder, const std::vector<ClassCanonEntry>& canon,
                                 std::string_view gradeTypeLetter, int64_t level) {
  GradeColumnPlan plan;
  std::vector<ClassCanonEntry> taken;
  for (const ClassCanonEntry& s : canon)
    if (takes(builder, s)) taken.push_back(s);
  if (taken.empty()) return plan;
  std::stable_sort(taken.begin(), taken.end(),
                   [](const ClassCanonEntry& a, const ClassCanonEntry& b) { return a.fachNr < b.fachNr; });

  if (gradeTypeLetter == "G") {
    const bool shown = level >= 7;
    plan.columns.push_back({GradeColumnKind::Conduct, "Note01", "Verh", shown ? 60 : 0, shown});
    plan.columns.push_back({GradeColumnKind::Conduct, "Note02", "Mit", shown ? 60 : 0, shown});
  }

  size_t first = 0;
  size_t end = taken.size();
  if (builder == ColumnBuilder::GMS_PLUS) {
    first = 1;
    end = taken.size() >= 2 ? taken.size() - 1 : 0;
  }
  for (size_t i = first; i < end; ++i) {
    const ClassCanonEntry& s = taken[i];
    const std::string trimmed = ALLTRIM(s.kurz);
    const std::string caption = trimmed.empty() ? "?" : trimmed;
    if (s.noteNr < 1 || s.noteNr > 48) {
      plan.warnings.push_back("Das Fach \"" + caption + "\" (Fach-Nr. " + std::to_string(s.fachNr) +
                              ") hat die Notenspalte " + std::to_string(s.noteNr) +
                              " außerhalb von 1 bis 48 und wird in der Noteneingabe nicht angezeigt.");
      continue;
    }
    const std::string field = gradeFieldOfSlot(s.noteNr);
    plan.columns.push_back({GradeColumnKind::Subject, field, caption, 60, true});
    if (beginsWith(caption, "LTOP")) plan.gltop = field;
    if (beginsWith(caption, "GDG")) plan.ggdg = field;
    if (beginsWith(caption, "LPRAES")) plan.glpraes = field;
  }
  return plan;
}

std::vector<ClassCanonEntry> readClassCanon(int64_t classId) {
  std::vector<ClassCanonEntry> out;
  auto canon = openDeclaredWithOrder<DBFAECHERKANON_VO>(canonTablePath(), "Fach_Nr", true);
  if (!canon) return out;
  const std::optional<ClassRecord> klasse = seekClass(classId);
  for (canon->GOTOP(); !canon->EOF(); canon->SKIP()) {
    if (klasse && (canon->ID_BILD() != klasse->ID_BILD || canon->STUFE() != klasse->STUFE)) continue;
    out.push_back({canon->AUSWAHL(), canon->TYP(), canon->KURZ(), canon->NOTE_NR(), canon->FACH_NR(), canon->ID_FACH(),
                   canon->BEZEICH()});
  }
  return out;
}

}  // namespace mv
