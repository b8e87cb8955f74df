// The designer commands of the shell and the form look-up by class. Each command opens the print table
// a project prints from, declares one of its records to the shell's job, so that the designer offers
// the names with real values, sets what the engine needs for the kind of project and opens the
// designer, which returns when the user closes it:
//
//   command              table                                declaration            type    project
//   LLDESIGNCARD         the class's print table             LLDEFINEDATA, vars     3 or 1  forms folder + form
//   LLDESIGNBEIBLATT     the sample table named by the caller sheet seam, vars       3 or 1  forms folder + form
//   LLDESIGNLIST         the class's print table, "Bestand1"  list seam, list fields 2       (the designer asks)
//                        or "Bestand2" by the sort setting
//   LLDESIGNNKK          NKK\NKK_Noten.dbf, one pupil's rows  card seam, list fields 2       forms folder + "NKK.lst"
//   LLDESIGNBEURTEILUNG  Beurt_Print.dbf, order "Print"      sheet seam, list fields 2      (the designer asks)
//
// Report forms and sheets open with the shell as parent and with the prohibitions of
// formDesignerProhibitions; the list designers open without parent and set none.
//
// Rules the commands keep:
//  - Without the shell's job they say so (jobOrNotice) and do nothing else.
//  - A form file is a bare name inside the forms folder: no folder separator, no drive, no "..";
//    with its kind's extension or without one (then the kind's is added). An empty or other name is
//    refused with a message before anything is opened. The template copy for a new two-up form
//    ("Vorlage_fuer_2_Spalten.lbl") never replaces a file that is already there.
//  - The grade-index-card designer selects the pupil's rows by comparing the barcode as a value, not
//    through a filter text.
//  - Every table a command opens is closed again on every way out, early ones included; the report
//    forms' and sheets' tables before the designer opens, the lists' after it has closed.
// The declarations of lists, sheets, index cards and assessment sheets are filled in through
// setDesignDeclarations; a command whose declaration is not there shows the notice of a function not
// built yet. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"
#include "printengine/report_data.h"
#include "printing/print_forms.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

class WINSHELL;

// What a designer command came to.
enum class DesignOutcome {
  Designed,   // the designer was opened and closed (designCode says how)
  NoJob,      // the shell has no job (the notice was shown)
  NoForm,     // the class has no form (the information was shown)
  BadName,    // the form file was empty or no bare name (the message was shown)
  NoTable,    // the table did not open (the table engine reported it)
  Refused,    // the declaration refused the table (written to the error log; the message was shown)
  NotBuilt,   // the declaration of this kind is not there yet (the notice was shown)
};

struct DesignResult {
  DesignOutcome outcome = DesignOutcome::Designed;
  int designCode = 0;  // the designer's answer with Designed
  QString project;     // the project file the designer was opened on
};

// ---- the declarations of the other kinds (filled in by their builders) ----

struct GradeListData {
  std::vector<std::string> headings;
  std::vector<std::string> grades;
  std::vector<double> weights;
  std::string sortDescription;
  std::vector<int64_t> badMarks;
  double threshold = 0;
  std::vector<int64_t> coreMarks;
};

struct IndexCardData {
  platform::Usual passedOn;  // handed on unread
  std::vector<std::string> headings;
  platform::Usual notRead;   // handed on unread
  std::string pupilName;
  std::vector<int64_t> badMarks;
  double threshold = 0;
  std::vector<int64_t> coreMarks;
};

using TableDeclaration = std::function<bool(platform::report::ReportJob& job, bool listFields,
                                            const TableStructure& structure, const platform::DBSERVER& table)>;
struct DesignDeclarations {
  // LLDEFINEDATA_LISTE: the grade list, with the class name and the list's data.
  std::function<bool(platform::report::ReportJob&, bool, const TableStructure&, const platform::DBSERVER&,
                     std::string_view className, const GradeListData&)>
      list;
  // LLDEFINEDATA_NKK: the grade index card, with the class name and the card's data.
  std::function<bool(platform::report::ReportJob&, bool, const TableStructure&, const platform::DBSERVER&,
                     std::string_view className, const IndexCardData&)>
      indexCard;
  // LLDEFINEDATA_BEIBLATT: cover and supplement sheets, with the table name and the print parameters.
  std::function<bool(platform::report::ReportJob&, bool, const TableStructure&, const platform::DBSERVER&,
                     std::string_view tableName, const ReportParameters&)>
      sheet;
  // LLDEFINEDATA_BEURTEILUNG: the assessment sheet.
  std::function<bool(platform::report::ReportJob&, bool, const platform::DBSERVER&)> assessment;
};
// Installs the declarations (a member left empty stays not built); returns those in force before.
DesignDeclarations setDesignDeclarations(DesignDeclarations declarations);

// ---- form files ----

// The fixed project names of the forms folder.
inline constexpr std::string_view kTwoUpTemplate = "Vorlage_fuer_2_Spalten.lbl";
inline constexpr std::string_view kIndexCardProject = "NKK.lst";

// The form file as the designer opens it: trimmed, the kind's extension added when the name has none;
// nothing when the name is empty or no bare name inside a folder.
std::optional<std::string> bareFormFile(std::string_view formFile, int projectType);

// The print table of a class (or of the sample "Temp"): REPLACESLASH of the name + ".dbf" in the data
// folder, opened shared for reading; null when it did not open (the table engine has reported it).
std::unique_ptr<platform::DBSERVER> openPrintTable(std::string_view tableName);

// ---- the commands ----

// LLDESIGNCARD(table name, look-up flag, class id, form file, label flag, edit kind): the report form
// of a class. With the look-up flag, a class id other than 0 and no form file, the class's form is
// looked up (GETFORMULAR by class) and its font taken into the parameters; a class without one gets
// "Bei der gewählten Klasse ist kein Zeugnisformular hinterlegt. ..." ("Info"). With the label flag
// and edit kind 1 the two-up template is copied to the new form first. The table name is the class
// name; the declaration gets it unchanged, the table is its print table (REPLACESLASH + ".dbf").
DesignResult LLDESIGNCARD(WINSHELL& shell, std::string_view tableName, bool lookUp = false, int64_t classId = 0,
                          std::string_view formFile = {}, bool label = false, int editKind = 0,
                          ReportParameters parameters = {});
// LLDESIGNBEIBLATT: the same six arguments without look-up; the sheet declaration.
DesignResult LLDESIGNBEIBLATT(WINSHELL& shell, std::string_view tableName, bool lookUp = false, int64_t classId = 0,
                              std::string_view formFile = {}, bool label = false, int editKind = 0,
                              const ReportParameters& parameters = {});
// LLDESIGNLIST(class name, the list's data): the grade list of a class.
DesignResult LLDESIGNLIST(WINSHELL& shell, std::string_view className, const GradeListData& data);
// LLDESIGNNKK(class name, the card's data, the pupil's barcode): the grade index card of one pupil.
DesignResult LLDESIGNNKK(WINSHELL& shell, std::string_view className, const IndexCardData& data,
                         std::string_view barcode);
// LLDESIGNBEURTEILUNG: the assessment sheet over "Beurt_Print.dbf".
DesignResult LLDESIGNBEURTEILUNG(WINSHELL& shell);

// WINSHELL:GETFORMULAR(class id): the file name of the class's report form (ID_FORM of "Klassen.dbf",
// sought in order "ID_Klasse", then GETFORMULAR of the form catalogue by form id), "" for an unknown
// class, a class without form (ID_FORM 0) or a form the catalogue lacks. Reports nothing. The shell
// is the one whose windows ask.
std::string GETFORMULAR(WINSHELL& shell, int64_t classId);
// The same with the form's whole catalogue entry (not found: FormEntry's defaults).
FormEntry classFormEntry(int64_t classId);

// The menu item "Bearbeiten - Formulare - Zeugnisse" until the form dialogs take it over: the class
// chooser, then the class's print table built and filled, then LLDESIGNCARD on the class's form.
platform::Usual ZEUGNISEDIT(WINSHELL& shell);

inline constexpr std::string_view kNoClassFormText =
    "Bei der gewählten Klasse ist kein Zeugnisformular hinterlegt.\r\n"
    "Ordnen Sie der Klasse zuerst ein Formular zu.\r\n"
    "Menü Daten - Einrichten - Zeugnisformular";
inline constexpr std::string_view kTemplateMissingText = "Die Vorlagendatei für 2 Zeugnisse auf einer Seite fehlt!";

}  // namespace mv
