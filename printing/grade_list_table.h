// The grade-list table of a class: one record per pupil with the raw grade texts (no grade words) of
// conduct, participation and each listed subject, and the pupil's weighted average, for the list
// project "Notenliste.lst". It bears the base name of the class's report-card print table
// (REPLACESLASH of the trimmed class name) in the data folder, so building either replaces the other.
//
// Fields: a fixed head of 14 (Barcode C 8, Zuname_s C 50, Vorname_s C 100, Geschlecht C 1, Geb_Datum
// D 8, Geburtsort C 100, RelUnter C 20, Schnitt N 5.2, Lob, Preis, Ethik L 1, Niveau C 1, Verhalten
// C 20, Mitarbeit C 20), then one C 20 column per listed subject in the canon's order "Stufe" (subject
// type, then subject number). Readers find the subject columns by position: the character fields
// from field 15 on. No memo, so only <base>.dbf and <base>.cdx with the orders "Bestand1"
// (geschlecht+zuname_s+vorname_s), "Bestand2" (zuname_s+vorname_s) and "Schnitt" (kSchnittOrderKey:
// the best average first, pupils of equal average by name, and pupils without an average, 0, last,
// where a plain key "schnitt" would put them first).
//
// Which subjects are listed (one rule for the builder, the fill and the weights, so no grade or weight
// lands in another subject's column):
//  - plain classes: every subject whose TYP is not "V"; its grade is its own grade field
//    "NOTE" + (NOTE_NR + 2);
//  - community-school classes with grades: the subjects of TYP "V" that are none of the special kinds
//    of the community-school print table (isCommunitySpecialKind: BEM, AG, TPA, PRK, VB, BPA).
// A column's name is the short name without blanks made a valid field name as in the report-card print
// table ("Ev R" → EvR, collisions numbered); its heading stays the trimmed short name ("Ev R").
//
// Beside the table a build writes [TEMP] Klassenlehrer, Zentriert, Wappen (in this order) of the
// edition's settings file and lists <base>.dbf and <base>.cdx in the deletion list. The refusals of
// the report-card build hold here too (print_table.h): empty class table, unknown class, no name, a
// base name of the data folder's own tables, a table in use elsewhere; nothing is written then. The
// build holds the table open until the returned table is released or destroyed.
//
// The fill appends the pupils of the class in the order "Klasse_Sex", copies head fields 1 to 12 by
// name and writes the trimmed grades: Verhalten NOTE01 and Mitarbeit NOTE02 (plain classes only; in
// community-school tables they stay empty), and each column its subject's grade. While it works the
// wait window "Noten" says "Der Durchschnitt wird berechnet!". All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/print_fill.h"
#include "printing/print_table.h"

namespace mv {

// The key of the order "Schnitt": an average of 0 (none) sorts behind every real one.
inline constexpr std::string_view kSchnittOrderKey = "str(iif(schnitt>0,schnitt,99.99),6,2)+zuname_s+vorname_s";

enum class GradeListKind {
  Plain,            // CREATEZEUGDBF_LISTE / FILLZEUGNISDBF_LISTE
  CommunitySchool,  // CREATEZEUGDBF_LISTEGMS9 / FILLZEUGNISDBF_LISTEGMS9
};

// One subject column of the grade list.
struct GradeListColumn {
  int64_t ID_FACH = 0;
  std::string heading;     // the short name, trimmed (inner blanks kept)
  std::string field;       // the column's field name as the table holds it
  std::string gradeField;  // the pupil's grade field ("NOTE03"); "" when NOTE_NR names none
  int64_t weight = 0;      // GEWICHTUNG
  bool core = false;       // KERNFACH
};

struct GradeListPlan {
  GradeListKind kind = GradeListKind::Plain;
  std::vector<GradeListColumn> columns;  // in column order
  platform::DbStruct fields;             // every field in file order
  std::vector<std::string> notes;        // renamed columns, subjects without grade field (German)
};

// A built grade-list table.
struct GradeListTable {
  PrintTable table;  // class, names, path, parameters and the hold (no report-card layout)
  GradeListPlan plan;
};

struct GradeListBuild {
  BuildOutcome outcome;                 // the refusal (outcome.table is not used on success)
  std::optional<GradeListTable> built;  // with Built
};

// The fixed head of 14 fields.
const platform::DbStruct& gradeListHead();
// The kind of grade list a class takes: community school when ISTGMSSONDERFALL or
// ISTGMSSONDERFALLNOTEN holds for it.
GradeListKind gradeListKindOf(int64_t classId);
// The plan for these canon subjects (in the canon's order "Stufe").
GradeListPlan planGradeList(const std::vector<PrintCanonSubject>& canon, GradeListKind kind);
// The plan of a class from its canon.
GradeListPlan planGradeListOf(int64_t track, int64_t level, GradeListKind kind);

// Builds the empty grade-list table as the file comment says, showing nothing.
GradeListBuild buildGradeList(int64_t classId, GradeListKind kind);
// The builders with their messages (tellBuildRefusal); nothing when refused.
std::optional<GradeListTable> CREATEZEUGDBF_LISTE(int64_t classId);
std::optional<GradeListTable> CREATEZEUGDBF_LISTEGMS9(int64_t classId);

// Fills the table the build handed over.
FillOutcome FILLZEUGNISDBF_LISTE(const GradeListTable& table);
// The fills by class name and id: the table opened by its name, the plan worked out again from the
// class's canon (a column the table lacks is left out with a note). Refused (nothing written) for a
// base name of the data folder's own tables.
FillOutcome FILLZEUGNISDBF_LISTE(std::string_view className, int64_t classId);
FillOutcome FILLZEUGNISDBF_LISTEGMS9(std::string_view className, int64_t classId);

}  // namespace mv
