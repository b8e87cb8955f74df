// Filling a built report-card print table (print_table.h) with one record per pupil of the class, with
// the values as the forms print them, and writing the section [LEB] of "GMS.ini" in the data folder.
//
// While it works the wait window "Noten" shows "Die Datei wird zum Drucken aufbereitet!" and the wait
// cursor is on. Then:
//  - every pupil of "Schueler.dbf" with the class's ID_KLASSE (and, when given, the pupil condition) is
//    appended in the pupils' order "Klasse_Sex"; the fixed fields that bear a pupil field's name are
//    copied from it (only those: a subject column never receives a pupil field);
//  - all first names (SETZEALLEVORNAMEN) and the class's report date where a pupil has none
//    (UEBERPRUEFEZEUGNISDATUM);
//  - grades as grade words (NOTENWORT), each subject's from its own grade field:
//      report card: Verhalten and Mitarbeit the words of NOTE01 and NOTE02 in the type "V" when the
//      class has whole grades ("G"), else in the class's grade type (GETNOTENTYP); each graded subject
//      the word of its grade in the class's grade type and in its level column "G" when the grade
//      begins with "G" or "g", else "M" (an empty grade too); a subject without grade field stays empty;
//      community school: each graded subject the word, type "G", of its grade; Verhalten, Mitarbeit,
//      the level columns and LUS stay empty; the special kinds get no grade word, their memo is for
//      their text;
//  - verbal texts from "Verbal.dbf" in its order "Barcode": for each pupil the first text of a verbal
//    subject (ID_FACH not 0) fills the subject's memo, as stored rich text, or "-----" when its plain
//    text holds no visible character (community school: also a memo whose plain text is "---" takes
//    the text); with it the text's NOTE and NIVEAU go into the "_Note" and "_Niveau" companions when
//    the short name has at most three characters;
//  - "-----" in every memo still empty;
//  - [LEB] of "GMS.ini": Schulzeile_1 to _3, Schulleiter, Schuljahr (from [Setup] of the edition's
//    settings file in the parent of the data folder: "Tessaron.ini" in the teacher edition, else
//    "Merovista.ini"), Abschnitt and Zeugnisdatum of the active report period, Klasse (the class name
//    as passed), Klassenlehrer (GETKLASSENLEHRER), Datenpfad (CDATPFAD), in this order.
// A second fill without a new build appends the pupils again. Failures of the table engine go to the
// error handler in force; the fill then stops and says so in its outcome. All calls belong to the GUI
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/print_table.h"

namespace mv {

class DBSCHUELER_VO;
class DLGANZEIGE;

// Which pupils of the class are printed: true for the pupil's current record. Empty: all of them.
using PupilCondition = std::function<bool(const DBSCHUELER_VO& pupil)>;
// The pupils of one report form (ID_FORM equal to formId).
PupilCondition pupilsOfForm(int64_t formId);

struct FillOutcome {
  bool filled = false;             // false: the table or a school table did not open, or it was refused
  int64_t pupils = 0;              // records appended
  std::vector<std::string> notes;  // columns the table lacks, refusals (German)
};

// Fills the table the build handed over (its kind decides how).
FillOutcome FILLZEUGNISDBF(const PrintTable& table, const PupilCondition& condition = {});

// Fills the table of the class opened by its name (REPLACESLASH of the trimmed class name), with the
// layout worked out again from the class's canon. Refused (nothing written) when the name is that of a
// table of the data folder that is no print table.
FillOutcome FILLZEUGNISDBF(std::string_view className, int64_t classId, const PupilCondition& condition = {});
FillOutcome FILLZEUGNISDBF_GMS(std::string_view className, int64_t classId, const PupilCondition& condition = {});

// ---- pieces the other print-table fills share ----

// The outcome of a fill by class name that may not write (no name, or the base name of one of the data
// folder's own tables), with its note logged; nothing when it may.
std::optional<FillOutcome> refusedFill(std::string_view className);

// Copies into the table's current record every fixed field of the print tables that bears the name of
// a pupil field (Barcode ... Ethik, NIVEAU, the languages, ...) and that the table holds.
void copyPupilFields(platform::DBSERVER& table, const DBSCHUELER_VO& pupil);
// The trimmed grade of the pupil's grade field ("NOTE03"); "" for a name that is no grade field.
std::string pupilGrade(const DBSCHUELER_VO& pupil, std::string_view field);

// The wait window "Noten" with the text and the wait cursor for the time of a fill.
class FillWaiting {
 public:
  explicit FillWaiting(std::string_view text);
  ~FillWaiting();
  FillWaiting(const FillWaiting&) = delete;
  FillWaiting& operator=(const FillWaiting&) = delete;

 private:
  std::unique_ptr<DLGANZEIGE> window_;
};

// The name of the settings file of the section [LEB], in the data folder.
inline constexpr std::string_view kLebIniFile = "GMS.ini";

}  // namespace mv
