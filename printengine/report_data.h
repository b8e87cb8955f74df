// The report-form data declaration: one record of a report-card print table (one record per pupil,
// printing/print_table.h) declared to the report-engine job as named, typed values, the names every
// report form prints under. It is the common scheme of all data declarations of the print layer, so
// its pieces are offered one by one: the field conversion, the position blocks, the fixed variables
// and the subject names.
//
// LLDEFINEDATA(job, listFields, structure, table, className, parameters):
//  - Variables (listFields false): field k of the table is declared under the prefix of every position
//    block that holds it (a field on the edge of two blocks gets both names), with G the C 20 fields
//    from position 12 on less four, M the memo fields from position 12 on and n the field count:
//      "Schuelerdaten." 1..6, "Sonstiges." 7..11, "Kopfnoten." 12..13, "Noten." 14..10+2G (no memo),
//      "Texte." 10+2G..9+2G+3M, "Noten." 10+2G+3M..13+2G+3M, "Sonstiges." n-19..n;
//    and the non-memo fields from 14 to n-8, counted in table order, also as "Faecher." + name with
//    the j-th subject name of GLAFAECHER while j does not exceed their number.
//  - List fields (listFields true): every field under its bare name; no prefix, no "Faecher.".
//  - Either way the fixed variables, as variables: "Sonstiges." + the school's [Setup] texts, the
//    print parameters of the print at hand (from memory, ReportParameters), the 20 "Sprachniveau."
//    language levels of [Sprachniveau], and "Schuelerdaten.Klasse", the class name as given ("10/1",
//    not the file name "10_1"). The settings file is the edition's ("Tessaron.ini" in the teacher
//    edition, else "Merovista.ini" in the school root), read afresh on every call.
//  - Field conversion by type letter: "N" decimal text with a point (number), "D" the engine's day
//    number, the date minus 11.12.1998 plus 2451158 (date; "" for the empty date), "L" "TRUE"/"FALSE"
//    (logic), "C" without trailing blanks (text), "M" as stored (text). Any other letter declares an
//    empty text. A date field named Z_DATUM (any case) that holds a date gives "Sonstiges.Zeugnisdatum"
//    that date as DD.MM.YYYY in place of the setting.
// A table with fewer than 20 fields, fewer than four C 20 fields from position 12 on, or a structure
// that is not the table's own, is refused: nothing is declared, the refusal is written to the error
// log and the answer is false. The record pointer is never moved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/declarations.h"
#include "platform/report/report_job.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

struct FormEntry;
struct PrintParameters;

// The parameters of the print at hand: the class's from the builder of the print table, the form's
// from the form catalogue.
struct ReportParameters {
  std::string Klassenlehrer;
  int64_t Klassenstufe = 0;
  int64_t BildungsgangID = 0;
  bool Zentriert = false;
  bool Wappen = false;
  std::string Fontname = "Trebuchet MS";
  int64_t Fontsize = 9;
  int64_t Ausdruck = 0;

  static ReportParameters of(const PrintParameters& table, const FormEntry& form);
  // Takes the form's font and print setting.
  void takeForm(const FormEntry& form);
  friend bool operator==(const ReportParameters&, const ReportParameters&) = default;
};

// The structure of a table as four parallel arrays, one entry per field in table order.
struct TableStructure {
  std::vector<std::string> names;
  std::vector<char> types;
  std::vector<int> lengths;
  std::vector<int> decimals;
  size_t size() const { return names.size(); }
};
TableStructure structureOf(const platform::DBSERVER& table);

// The counts of the position blocks.
struct FieldCounts {
  int G = 0;  // C 20 fields from position 12 on, less four
  int M = 0;  // memo fields from position 12 on
  int n = 0;  // fields
};
FieldCounts countFields(const TableStructure& structure);

// The reason a table cannot be declared, "" when it can: too few fields, too few C 20 fields from
// position 12 on, or arrays that do not all have one entry per field of the table.
std::string refusedStructure(const TableStructure& structure, const platform::DBSERVER& table);

// The prefixes under which field k (from 1) is declared as a variable, in the order of the blocks.
std::vector<std::string> blockPrefixes(int k, char typeLetter, const FieldCounts& counts);

// Field pos (from 1) of the table's current record as the engine takes it, named name.
platform::report::Declared convertField(const platform::DBSERVER& table, int pos, const std::string& name,
                                        char typeLetter, int decimals);

// The 20 language levels in declaration order: {variable name without prefix, key of [Sprachniveau]},
// such as {"HS_Französisch_2", "HS_F2"}.
struct LanguageLevel {
  std::string name;
  std::string key;
};
const std::vector<LanguageLevel>& languageLevels();

// The fixed variables in declaration order, with the values of the settings file (read now) and of
// the parameters; reportDate, when not empty, stands for "Sonstiges.Zeugnisdatum".
std::vector<platform::report::Declared> fixedVariables(const ReportParameters& parameters,
                                                       std::string_view className,
                                                       std::string_view reportDate = {});

// Declares the record as the file comment says; false when the table was refused.
bool LLDEFINEDATA(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                  const platform::DBSERVER& table, std::string_view className, const ReportParameters& parameters);

// The imprint choice of a print without grades, in the order of the print dialog's boxes: school name
// (the three lines and the special-school focus), report date, school year, pupil data (the class
// name variable), class teacher. "Blanko-Zeugnis" is five times false.
using ImprintChoice = std::array<bool, 5>;

// LLDEFINEDATA_EINDRUCK: LLDEFINEDATA with the imprint choice; the fixed variables of the items not
// chosen are declared empty (the record's Z_DATUM gives the report date only when the date is chosen).
// Everything else is LLDEFINEDATA's. With all five chosen the declarations are LLDEFINEDATA's own.
bool LLDEFINEDATA_EINDRUCK(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                           const platform::DBSERVER& table, std::string_view className,
                           const ReportParameters& parameters, const ImprintChoice& imprint);

// ---- pieces shared with the other declarations ----

// The edition's settings file in the school root ("Tessaron.ini" in the teacher edition, else
// "Merovista.ini").
std::string reportSettingsFile();
// Declares d as a variable or a list field.
void declareAs(platform::report::ReportJob& job, platform::report::DeclKind kind, const platform::report::Declared& d);
// The report date a Z_DATUM date field (any case) of the current record gives, as DD.MM.YYYY; "" for
// another field or an empty date.
std::string recordReportDate(const platform::DBSERVER& table, int pos, const std::string& name, char typeLetter);

}  // namespace mv
