// Printing from the report-card entry window: "Notenliste drucken" (PSHLISTE), "Zeugnisse drucken"
// (PSHDRUCKZEUGNIS) and "Texte drucken" of the text page (PSHPRINT with VERBALPRINT and GSBPRINT).
//
// The print work itself (grade list, print tables, report-card runs, the choice dialogs) lies in the
// report printing above this library; it reaches the commands through entryPrintServices(), which the
// report printing fills at start-up. A service left empty makes its command show the notice of a
// function not built (nothing is printed, the window stays as it is).
//
// Rules they keep:
//  - While the grade list or report cards print, the window is hidden and its menu disabled; both come
//    back on every way out, a refused build, a failed or cancelled print included.
//  - Report cards for the current pupil print that pupil alone on the pupil's own form, and that form
//    (not the first form of the class) is what is checked for a name and a file before printing.
//  - Which pupils and records print is said in structured form (PupilSelection, ParentsPrint); their
//    text() is the filter as the print commands have always written it, for logs and checks only.
//  - "Texte drucken" prints the class's print table through the report of the school type (table alias
//    "MRV2", variables "Klasse" and "Heading") on our report engine; a report that cannot be opened
//    shows nothing, and the report object is closed in any case.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class DTAZEUGNIS;
class TABCONTROL1_PAGE2;
class WINSHELL;

// A report form of the class's pupils: its id and project file name ({0, ""} for none).
struct FormPair {
  int64_t id = 0;
  std::string file;
  friend bool operator==(const FormPair&, const FormPair&) = default;
};

// Which pupils of the class a print table is filled with: one pupil by barcode, the pupils of one
// form, or (both empty) all of them.
struct PupilSelection {
  std::string barcode;  // as read, eight characters; "" for none
  int64_t formId = 0;   // with byForm
  bool byForm = false;
  // "Barcode='…'", "ID_Form=<id>" or "".
  std::string text() const;
  friend bool operator==(const PupilSelection&, const PupilSelection&) = default;
};

// Which records of a community-school class's print table print, by GMS_ELT_N.
enum class ParentsPrint {
  All,         // no condition
  NotParents,  // GMS_Elt_N<>1: report kind 1 "Lernentwicklungsbericht"
  Parents,     // GMS_Elt_N=1: report kind 2 "Notenzeugnis"
};
// "GMS_Elt_N<>1", "GMS_Elt_N=1" or "".
std::string_view parentsPrintText(ParentsPrint print);

// A built print table of a class, held until the last copy goes.
struct HeldPrintTable {
  std::string baseName;  // REPLACESLASH of the class name: the table's file name without ".DBF"
  // The memo column of each verbal subject and the subject's title, in column order.
  std::vector<std::pair<std::string, std::string>> textColumns;
  std::shared_ptr<void> hold;  // the report printing's own record of the table
};

struct EntryPrintServices {
  // WINSHELL:NOTENLISTEDIREKT: the grade list of the class.
  std::function<void(WINSHELL& shell, int64_t classId)> gradeList;
  // DLGZEUGDRUCKWAHL modal over owner: 1 the current pupil, 2 the class, 0 nothing.
  std::function<int(platform::gui::WINDOW& owner)> choosePupilOrClass;
  // HOLEFORMULARVONSCHUELER: never empty; the first pair from the class's first pupil in record
  // order ({0, ""} without), then each further form once. Says itself how many pupils have no form.
  std::function<std::vector<FormPair>(int64_t classId)> classForms;
  // DLGMULTIFORMULAR modal over owner: the chosen position (from 1) on "OK", 0 for anything else.
  std::function<int(platform::gui::WINDOW& owner, const std::vector<FormPair>& forms)> chooseForm;
  // GETFORMULAR: the form's project file name ("" when the catalogue has none).
  std::function<std::string(int64_t formId)> formFile;
  // CREATEZEUGDBF (community false) or CREATEZEUGDBF_GMS: nothing when refused (said in a box).
  std::function<std::shared_ptr<HeldPrintTable>(int64_t classId, bool community)> buildPrintTable;
  // FILLZEUGNISDBF or FILLZEUGNISDBF_GMS of the built table: false when nothing was filled.
  std::function<bool(const HeldPrintTable& table, const std::string& className, int64_t classId, bool community,
                     const PupilSelection& pupils)>
      fillPrintTable;
  // WINSHELL:ZEUGNISDRUCK of the filled table on the form of that id and file.
  std::function<void(WINSHELL& shell, const HeldPrintTable& table, const std::string& className,
                     const FormPair& form, ParentsPrint records)>
      printReportCards;
  // DLGAUSDRUCK modal over owner: 2 the general assessment, 3 the primary-school report texts.
  std::function<int(platform::gui::WINDOW& owner)> chooseTextPrint;
};
EntryPrintServices& entryPrintServices();

// The report of the texts print for a school type (the text page's SCHULART).
std::string_view verbalReportFile(unsigned schoolType);
inline constexpr std::string_view kPrimaryReportFile = "GSB.RPT";

// DTAZEUGNIS:PSHLISTE.
void printGradeList(DTAZEUGNIS& window);
// DTAZEUGNIS:PSHDRUCKZEUGNIS.
void printReportCardsFromEntry(DTAZEUGNIS& window);
// TABCONTROL1_PAGE2:PSHPRINT, VERBALPRINT and GSBPRINT.
void PSHPRINT(TABCONTROL1_PAGE2& page);
void VERBALPRINT(TABCONTROL1_PAGE2& page, unsigned schoolType);
void GSBPRINT(TABCONTROL1_PAGE2& page);

// The commands above on the window's buttons (entryButtons()) and the text page's "Texte drucken"
// and "Alle versetzt" (textPageServices()).
void provideEntryPrinting();

// The texts of the command's boxes.
inline constexpr std::string_view kNoFormText1 = "Der Klasse ";
inline constexpr std::string_view kNoFormText2 =
    " wurde noch kein Zeugnisformular zugeordnet!\r\nSiehe Menü Daten - Einrichten - Zeugnisformular";
inline constexpr std::string_view kNoPupilFormText1 = "Dem Schüler ";
inline constexpr std::string_view kFormFileMissingText =
    "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nZeugnisdruck nicht möglich!";
inline constexpr std::string_view kClassIdZeroText = "Die gewählte Klasse hat die ID Null. Das darf nicht sein.";

}  // namespace mv
