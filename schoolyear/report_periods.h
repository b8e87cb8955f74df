// The report periods of a school: the names, lists and checks that the report periods window and its
// two dialogs share, the clock they read, the creation of a new period, and the points at which tests
// look at or fail the steps of a creation or an activation.
//
// A report period is one half-year of one school year: a record of "Zeitabschnitt.dbf" in the school
// root and a data folder of its own below the school root, named by the record's PFAD
// (school year + "-1. Halbjahr" or "-2. Halbjahr"). The half-year number of the active period is kept
// in the settings store under NHALBJAHR (core/settings/globals.h): start-up sets it from the active
// record, the activation and the edit of the active period set it to the period's F_KANON, and the
// subject canon window reads it there (globalInteger(key::NHALBJAHR)) to know which half-year's
// selection (AUSWAHL1 or AUSWAHL2) a tick belongs to.
//
// Guarantees of the creation (createPeriod):
//  - It destroys nothing: a period of the same school year and half-year refuses it before anything is
//    written. A folder of the period's name that a deleted period left behind is set aside under a
//    dated name ("<Ordner>_DD_MM_YYYY__hh_mm_ss" beside it, as the safety copies of the tables are
//    named) when it holds data of value (pupils, classes, texts, assessments, enciphered or unreadable
//    tables, files of other kinds), and replaced when it holds nothing of value. A folder that a live
//    period names, that a workstation is registered on or that is the data folder in use is refused.
//  - It leaves no half period: the folder is prepared under a temporary name and takes its own name
//    only when it is complete, in one journaled replacement (platform/os/replacement.h, journal in the
//    school root) that also sets the earlier folder aside; the record is appended last. A failure on
//    the way removes the temporary folder again and brings a folder set aside back, so there is
//    neither a record nor a new folder.
//  - The new folder starts with a user file of its own (UserZahl 0, Zugang "Ja", and the note that the
//    period's first activation is still to come, kFirstActivationKey), emptied pupil, text and class
//    tables, none of the class print tables of the copied folder (named as the print-table builder
//    names them, REPLACESLASH of the class name, and never a table of the data folder), and the
//    template tables of a new period.
//  - [Setup] "Zeugnisdatum" of "Merovista.ini" is not written: it belongs to the active period, and
//    the activation writes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "platform/runtime/date.h"
#include "platform/runtime/status.h"

namespace mv {

namespace platform::gui {
class WINDOW;
}

// ---- the clock ----

// The day the periods are created on and the school-year list counts from; tests set their own
// (null: the system's date).
using PeriodClock = std::function<platform::Date()>;
void setPeriodClock(PeriodClock clock);
platform::Date periodToday();

// ---- folders ----

// The school root of the periods: the parent of the data folder in use (CDATPFAD), with one trailing
// separator; every period's data folder lies in it, named by its PFAD, beside "Zeitabschnitt.dbf" and
// "Merovista.ini". The school root of the settings store when no data folder is set.
std::string periodSchoolRoot();

// ---- names and lists ----

// The school years a new period may have: "2006_07" (first calendar year, underscore, the next year's
// last two digits) up to the school year after the current one, in that order. A school year starts on
// 1 August, so on 17.12.2026 the list ends "2026_27", "2027_28".
std::vector<std::string> schoolYearsUpTo(platform::Date today);
// "1. Halbjahr" for 1, "2. Halbjahr" for any other number.
std::string halfYearName(int halfYear);
// The period's folder name: school year + "-" + halfYearName.
std::string periodFolderName(std::string_view schoolYear, int halfYear);
// The grade type a new period gets by the number of its dialog: 1 "Infonoten", 2 "Ganze Noten",
// 3 "Punkte", anything else "" (none chosen).
std::string newPeriodGradeType(int number);
// The grade types of the edit dialog: the group value ("1" to "4") of a stored grade type (compared
// without trailing blanks) and back: "Infonoten" 1, "Ganze Noten" 2, "Punkte (G)" 3, "Punkte (I)" 4.
// Any other grade type (the "Punkte" a new period gets, an empty one) has no value ("") and a value
// outside "1" to "4" no grade type ("").
std::string editGradeValue(std::string_view gradeType);
std::string editGradeType(std::string_view value);

// Why a stored PFAD cannot name a period's data folder: a German text, "" when it can. It must be one
// plain folder name below the school root: not empty, no separator, no drive, not "." or "..".
std::string periodFolderProblem(std::string_view pfad);

// ---- the steps tests look at ----

// Names of the steps of a creation and of an activation, in the order they run.
namespace period_step {
// creation
inline constexpr std::string_view kCopy = "VERZEICHNISNEUNETZ";      // the copy of the data folder
inline constexpr std::string_view kEmptyTables = "TABELLEN_LEEREN";  // pupils, texts and classes emptied
inline constexpr std::string_view kPrintTables = "DRUCKTABELLEN";    // the classes' print tables erased
inline constexpr std::string_view kTemplates = "HOLE_NEUDBFS";       // the template tables fetched
inline constexpr std::string_view kUserFile = "BENUTZERDATEI";       // the fresh "MerovistaUser.INI"
inline constexpr std::string_view kRename = "UMBENENNEN";            // the folder takes its name
inline constexpr std::string_view kRecord = "EINTRAG";               // the record appended
// activation: up to kSetup every step is undone when a later one of them fails
inline constexpr std::string_view kActiveFlag = "AKTIV";             // the one active record
inline constexpr std::string_view kSwitch = "UMMELDUNG";             // switchRegistration (data/user_count.h)
inline constexpr std::string_view kSetup = "SETUP";                  // [Setup] of "Merovista.ini"
// from here on the program works on the new period; a failed step is told and the others still run
inline constexpr std::string_view kCaption = "SETZECAPTION";
inline constexpr std::string_view kWordings = "CHECKWRS";
inline constexpr std::string_view kClassGradeType = "KLASSEN_NOTENTYP";
inline constexpr std::string_view kFileCheck = "FILECHECK";
inline constexpr std::string_view kClassCache = "HOLEKLASSEN";
inline constexpr std::string_view kCanonUpdate = "UPDATEFAECHERKANON";
inline constexpr std::string_view kTemplateMerge = "CHECK_NEUDBFS";
inline constexpr std::string_view kCanonSelection = "SETFAECHERKANON";
inline constexpr std::string_view kReportDates = "CHECKZEUGNISDATUM";
inline constexpr std::string_view kReopen = "ZEUGNISABSCHNITTE";     // the fresh report periods window
}  // namespace period_step

// Called before each step with its name; a failed Status fails the step as its own failure would. For
// tests: they record the order of the steps and fail one in turn. Null: every step just runs.
using PeriodStepProbe = std::function<platform::Status(std::string_view step)>;
void setPeriodStepProbe(PeriodStepProbe probe);
// The probe's answer for a step (success without a probe).
platform::Status periodStep(std::string_view step);

// ---- the creation ----

struct NewPeriodInput {
  std::string schoolYear;   // "2024_25"
  int halfYear = 0;         // 1 or 2
  platform::Date reportDate;
  int gradeType = 0;        // 1 "Infonoten", 2 "Ganze Noten", 3 "Punkte", 0 none
};

struct CreationOutcome {
  enum Kind {
    Created,      // folder and record are there; `folder` names the folder
    Duplicate,    // a period of that school year and half-year exists
    FolderTaken,  // a folder of the period's name is in use; `message` says why
    Failed,       // a step failed; `message` says which; nothing is left behind
  };
  // What became of a folder of the period's name that was there before (Created only).
  enum Earlier {
    NoEarlierFolder,
    EarlierSetAside,  // it held data: it lies beside the new one as `asideFolder`
    EarlierReplaced,  // it held nothing of value (or was empty) and gave way
  };
  Kind kind = Failed;
  std::string folder;
  std::string message;
  Earlier earlier = NoEarlierFolder;
  std::string asideFolder;  // the name the earlier folder has now (EarlierSetAside)
};

// The note in a new period's "MerovistaUser.INI" ([Zeitabschnitt]) that its first activation is still
// to come: "Ja" from the creation until that activation has entered the period's grade type into every
// class. Later activations keep each class's own grade type.
inline constexpr std::string_view kPeriodSection = "Zeitabschnitt";
inline constexpr std::string_view kFirstActivationKey = "ErsteAktivierung";

// Whether a folder that a deleted period left holds data of value (see the file comment): then it is
// set aside, otherwise it gives way to the new period's folder. A missing folder holds nothing.
bool periodFolderHoldsData(const std::string& folder);

// Creates the period as the file comment says. periods is the report periods window's server; the
// record is appended to it, and it stands on that record afterwards (on the record it stood on when
// nothing was created). The copy's progress window has owner as its owner. Shows no box itself.
CreationOutcome createPeriod(DBZEITABSCHNITT_VO& periods, const NewPeriodInput& input, platform::gui::WINDOW* owner);

// The template tables of a new period from the template folder (special folder 35 +
// "Halvoris/Merovista/000/") into the new data folder `folder` and the school root's "Formulare" and
// "NKK" folders; a template that is not there is skipped. A failed copy is returned.
platform::Status HOLE_NEUDBFS(std::string_view folder);

}  // namespace mv
