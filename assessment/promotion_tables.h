// The two work tables of a promotion check, both in the data folder and both listed in "ToDelete.dbf"
// for the shut-down, where X is the trimmed class name after REPLACESLASH ("10/1" → 10_1):
//  - the check table "X_Versetzung.dbf" (+ ".cdx" with the orders "Bestand1" and "Bestand2"): one
//    record per pupil checked, the pupil's identity fields, then one text column C 20 per grade:
//    conduct ("Verhalten"), cooperation ("Mitarbeit") and every graded canon subject of the class's
//    track and level in canon order, then "Niveau". A cell is a marker ("+" core subject, "-" not
//    counted, else a blank) followed by the grade's value; conduct and cooperation of a class with
//    whole grades hold the grade text itself;
//  - the not-promoted list "X_NichtVersetzung.dbf": one record per pupil not promoted, with the reason.
//
// Rules it keeps:
//  - Subject columns and their grade sources come from one read of the canon: only subjects of TYP
//    "N" get a column (verbal "V" subjects and any other type are left out of both).
//  - Column names are the short name KURZ without blanks, made a valid and unique field name (umlauts
//    spelt out, other characters "_", at most ten characters, a number at the end on a clash). The run
//    reads the grade columns by position, so a changed name changes nothing.
//  - Values are written with "." and at most two decimals (gradeValueText) and read back by the same
//    C-locale reading (gradeValueOf), whatever the user's locale.
//  - The pupil filter compares the names as values: no character of a name changes which pupils are
//    taken.
//  - A run holds PromotionLock of its class from building the tables to closing the list window, so a
//    run of the same class on another workstation (or a second one here) is told the tables are busy
//    instead of rebuilding them under the first.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/files.h"
#include "platform/runtime/date.h"
#include "platform/table/dbf_layout.h"

namespace mv {

// The pupils to check: every pupil of the class, or those whose ZUNAME_S and VORNAME_S equal these.
struct PupilFilter {
  bool byName = false;
  std::string surname;    // ZUNAME_S as the pupil table holds it
  std::string firstName;  // VORNAME_S as the pupil table holds it
};

// One graded column of the check table.
struct PromotionColumn {
  std::string field;        // the column's field name
  std::string source;       // the pupil-table field of its grade ("NOTE03"); "" when NOTE_NR names none
  std::string name;         // BEZEICH, trimmed ("Verhalten", "Mitarbeit" for the first two)
  bool core = false;        // KERNFACH
  bool notCounted = false;  // NOTCOUNTED
};

// The class's columns from one read of "Klassen.dbf" and the canon: conduct and cooperation, then one
// per graded subject of the class's track and level in order "Fach_Nr". Only the two for an unknown
// class.
std::vector<PromotionColumn> promotionColumns(int64_t classId);
// The check table's fields for these columns, in file order.
platform::DbStruct promotionTableFields(const std::vector<PromotionColumn>& columns);

// File names (with the data folder) of the class name's two tables.
std::string promotionBaseName(std::string_view className);  // X + "_Versetzung"
std::string promotionTablePath(std::string_view className);
std::string notPromotedBaseName(std::string_view className);  // X + "_NichtVersetzung"
std::string notPromotedTablePath(std::string_view className);

// A grade value as a cell holds it: "." and at most two decimals, no trailing zeros ("2", "2.5").
std::string gradeValueText(double value);
// The number a text begins with (leading blanks, a sign, digits, "." and digits), as xBase VAL reads
// it; 0 when it begins with none.
double gradeValueOf(std::string_view text);

// Builds the empty check table of the class and lists its three files for deletion; GLPOSITION,
// GLMEMOTEXT and GLAFAECHER describe it. False, after the box "Es wurden noch keine Klassen aus
// VELMARKISTE eingelesen!" ("Info"), when "Klassen.dbf" holds no class; false when the table engine
// failed (its failure went to the error handler).
bool CREATEVERSETZUNGDBF(int64_t classId);
// Creates the empty not-promoted list of the class name and lists it for deletion.
bool CREATEVERSETZUNGDBF2(std::string_view className);
// Fills the check table with the class's pupils (order "Klasse_Sex", those of the filter) and their
// grade cells, under the wait window "Noten"; returns the number of grade columns (2 + subjects).
int FILLVERSETZUNGDBF(std::string_view className, int64_t classId, const PupilFilter& filter);

// The pupil fields of a not-promoted record.
struct NotPromotedPupil {
  std::string BARCODE;
  std::string ZUNAME_S;
  std::string VORNAME_S;
  std::string GESCHLECHT;
  platform::Date GEB_DATUM;
  std::string GEBURTSORT;
};
// Appends the pupil with the trimmed reason to the class name's not-promoted list (values longer than
// a field are cut); false when the list could not be opened or written.
bool NICHTVERSETZT(std::string_view reason, std::string_view className, const NotPromotedPupil& pupil);

// The run's hold on its class's work tables (see the file comment).
class PromotionLock {
 public:
  // The hold, or nothing when another run of the class has it.
  static std::optional<PromotionLock> take(std::string_view className);

 private:
  explicit PromotionLock(platform::FileLock lock) : lock_(std::move(lock)) {}
  platform::FileLock lock_;
};

}  // namespace mv
