// The data declarations of grade lists, grade index cards, cover and supplement sheets and assessment
// sheets: one record of an open table declared to the report-engine job in the common scheme of
// LLDEFINEDATA (report_data.h: the same field conversion, the fixed values after the fields), each
// kind with its own names. None begins the declarations or moves the table.
//
//  - LLDEFINEDATA_LISTE (grade list): with listFields every field under its bare name; per grade
//    column j (suffix 01..09, then 10, 11, ...) six list fields "Kopfzeile.Kopf", "Gewichtung.Gewicht",
//    "Noten.Note", "Schlecht.Schlecht", "Kernfach.Kernfach", "Notenwert.Wert" (GETNOTENWERT of the grade
//    over the store's ANOTENWERT, 0 for an unknown grade); then the variables "Sonstiges.Klasse",
//    "Sortierung.Sortierung", "Sonstiges.NoteDezimale".
//  - LLDEFINEDATA_NKK (grade index card): the fields as above; always 35 columns of "Kopfzeile.Kopf",
//    "Kernfach.Kernfach", "Schlecht.Schlecht"; then "Sonstiges.NoteDezimale", "Sonstiges.SchuelerName".
//    The caller's arrays are not changed.
//  - LLDEFINEDATA_BEIBLATT (sheets): variables by position ("Schuelerdaten." 1..6, "Sonstiges." 7..29,
//    "Kopfnoten." 31..32, "Noten." above 32 without memos, "Texte." above 32 + n, and "Noten." again
//    26..29, n the C 20 fields from position 26 on; position 30 gets none), or bare list fields; then
//    the school's texts and the print parameters under "Sonstiges." and "Schuelerdaten.Klasse".
//  - LLDEFINEDATA_BEURTEILUNG (assessment sheet): the fields as list fields; then "Sonstiges.OrtDatum_LEB"
//    and under "Kopfbereich." the pupil's ZUNAME_S, VORNAME_S, KLASSE as stored and the school's
//    lines, report date (always the setting) and school year.
// Column arrays shorter than the columns they serve count the missing entries as empty or 0, and the
// shortfall is written to the error log. A table without fields gets no declaration at all; structure
// arrays that are not the table's own are refused (false, error log). The settings file is the
// edition's, read on every call.
#pragma once

#include <string_view>

#include "printengine/designer_commands.h"

namespace mv {

bool LLDEFINEDATA_LISTE(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                        const platform::DBSERVER& table, std::string_view className, const GradeListData& data);
bool LLDEFINEDATA_NKK(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                      const platform::DBSERVER& table, std::string_view className, const IndexCardData& data);
bool LLDEFINEDATA_BEIBLATT(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                           const platform::DBSERVER& table, std::string_view className,
                           const ReportParameters& parameters);
bool LLDEFINEDATA_BEURTEILUNG(platform::report::ReportJob& job, bool listFields, const platform::DBSERVER& table);

// The four as the designer commands take them.
DesignDeclarations listDeclarations();

// The suffix of grade column j (from 1): "01".."09", then "10", "11", ...
std::string columnSuffix(int j);

// The number count as the engine takes it: decimal text with a point, without trailing zeros
// (4.1 → "4.1", 2 → "2").
QString numberText(double value);

}  // namespace mv
