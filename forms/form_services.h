// What the class form assignment and the report-card print choice need of the layers around them,
// each through one seam (FormServices) so that tests record the calls and later work fills in what is
// not built yet, and the look-ups of the form catalogue "Formulare.dbf" of the forms folder that the
// dialogs read directly.
//
// The seams and their defaults:
//  - formOf (GETFORMULAR of a form id): the catalogue look-up formPrintValues below; it also writes the
//    print values into [TEMP] of the edition's settings file for programs that read them there, but a
//    preview gets them in memory (PreviewRequest) and never reads [TEMP] back.
//  - classFormFile (the print choice's question to its owner, GETFORMULAR of a class id): the form file
//    of the class's ID_FORM in "Klassen.dbf", "" when the class has none.
//  - createPrintTable / fillPrintTable (CREATEZEUGDBF, FILLZEUGNISDBF and their community-school forms):
//    the print-table builders of printing/ (they name the table by REPLACESLASH of the class name).
//  - createSampleTable (CREATEZEUGDBF_DUMMY, the sample table "Temp"): not built; the notice of a
//    function not built, false.
//  - preview (the owner's ZEUGNISDRUCKVORSCHAU): the shell's command of that name with the array
//    {form file, print table, font name, font size, print setting}.
//  - showHints (DLGHINWEIS): the window class "DLGHINWEIS" that the start windows register, opened by
//    name over the dialog with the file as its argument.
//  - printReportCards (what the report-card print does with the print choice): not built; the notice.
// The form catalogue and editing dialogs add:
//  - pupilForms (HOLEFORMULARVONSCHUELER): the distinct forms the pupils of a class carry, in order of
//    first appearance, {0, ""} alone when none carries one; pupils without a form are named in the
//    warning "Bei n Schülern ist noch kein Zeugnisformular eingetragen." ("Bitte nachtragen");
//  - chooseForm (DLGMULTIFORMULAR): the form choice of the print engine layer, shown modally;
//  - formDescription (GETFORMULARBESCHREIB of printing/);
//  - formInfos (GETFORMULARINFOS): VON, BIS, FONTNAME untrimmed, FONTSIZE of the row; {0, 0, "", 0};
//  - formProtected (GETFORMULARSTATUS): a delivered row while [Setup] "FreeDesigner" is 0;
//  - communitySchoolKind (DLGGMSZEUGNIS, the report kind of a community-school class of level 9): the
//    window class of that name (registered by this folder) shown modally over the shell, its answer
//    WAHL (1 the first option, 2 the second); 2 (the community-school print table) when no such window
//    class is registered;
//  - designCard (LLDESIGNCARD of the print engine layer): true when the designer was opened.
// The cover and supplement sheets add:
//  - createCoverSample (CREATEZEUGDBF_DUMMY2): deletes "Temp" (.dbf, .fpt, .cdx) of the data folder and
//    builds it anew with the fixed pupil fields and the special fields of a class print table, no
//    subject columns and no rows, orders "Bestand1" and "Bestand2"; writes a sample class teacher
//    ("Klassenlehrer"), "Zentriert" "1" and "Wappen" "1" into [TEMP]; sets GLPOSITION, GLMEMOTEXT and
//    GLAFAECHER for the empty subject set; lists the three files in "ToDelete.dbf". True when "Temp" is
//    there to be read. Default: not built; the notice, false. (createSampleTable with 0 and 0 is
//    CREATEZEUGDBF_DUMMY of track 592 and level 9, the supplement sheets' preview data.)
//  - createSupplementSample (CREATEZEUGDBF_BEIBLATT): rebuilds "Temp" of the data folder with all
//    subjects of the subject canon and two sample pupils; true when it is there. Default: not built;
//    the notice, false.
//  - designSheet (WINSHELL:LLDESIGNBEIBLATT): opens the report designer on the sheet's project of the
//    forms folder (a label project when twoUp, else a card project) with the sample table declared as
//    its data; true when the designer was opened. Default: the print engine layer's LLDESIGNBEIBLATT.
//  - printSheets (what WINSHELL:DECKBLATTDRUCK and BEIBLATTDRUCK do after their print choice): builds
//    and fills the class's print table and prints the sheet's project for it with the print values
//    handed over (never read back from [TEMP]). Default: not built; the notice.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printing/print_forms.h"

#include "printing/print_table.h"

namespace mv::platform {
class DBSERVER;
}
namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class WINSHELL;

// The values of a catalogue row that a print of the form needs.
struct FormPrintValues {
  bool found = false;
  std::string file;                      // DATEINAME, trimmed
  std::string fontName = "Trebuchet MS";  // FONTNAME trimmed, "Trebuchet MS" when empty
  double fontSize = 9;                    // FONTSIZE, 9 when 0
  int64_t ausdruck = 0;                   // AUSDRUCK
  friend bool operator==(const FormPrintValues&, const FormPrintValues&) = default;
};

// What a preview hands to the report engine: the project file (relative to the forms folder), the
// print table of the data folder without extension, and the print values of the form.
struct PreviewRequest {
  std::string formFile;
  std::string printTable;
  FormPrintValues values;
};

// The results of the report-card print choice (DLGDRUCKZEUGNIS).
struct ReportCardChoice {
  int32_t art = 0;
  std::string klasse;      // KLASSE of the cached class list, untrimmed (width 14)
  double klassenId = 0;
  std::string formular;    // the class's form file
  std::vector<bool> eindruck;
};

// A form as HOLEFORMULARVONSCHUELER gives it: {form id, file name}.
struct FormPair {
  int64_t id = 0;
  std::string file;
  friend bool operator==(const FormPair&, const FormPair&) = default;
};

// The answer of the form choice: its result (1 OK) and the chosen position (from 1).
struct FormChoice {
  int result = 0;
  int position = 0;
};

// What the report designer is opened with for a report form: the class (its print table), whether the
// form is bound to it, the project file (a bare name, with or without its extension), the kind, the
// way (1 new, 2 from a template, 3 direct) and the print table's parameters with the form's font.
struct CardDesign {
  std::string className;
  bool bound = false;
  int64_t classId = 0;
  std::string file;
  bool label = false;
  int way = 0;
  PrintParameters parameters;
  std::string fontName = "Trebuchet MS";
  double fontSize = 9;
};

// Which sheet catalogue: 1 the cover sheets "Deckblaetter.dbf", 2 the supplement sheets "Beiblaetter.dbf".
enum class SheetKind { Cover = 1, Supplement = 2 };

// What the designer is opened with for a sheet (LLDESIGNBEIBLATT's arguments): the sample table's name,
// the flag that is false for a new sheet and true for a copied or directly edited one, the sheet id
// (the commands pass 0), the project file (a bare name with its extension) and the two-up kind.
struct SheetDesign {
  SheetKind kind = SheetKind::Cover;
  std::string table = "Temp";
  bool existing = false;
  int64_t sheetId = 0;
  std::string file;
  bool twoUp = false;
};

// What the print of a sheet gets after the print choice: the class (id and trimmed name from the
// cached class list), the project file (DATEINAME as stored, trimmed) and the sheet's print values.
struct SheetPrint {
  SheetKind kind = SheetKind::Cover;
  int64_t classId = 0;
  std::string className;
  std::string file;
  FormPrintValues values;
};

struct FormServices {
  std::function<FormPrintValues(int64_t formId)> formOf;
  std::function<std::string(platform::gui::WINDOW& owner, int64_t classId)> classFormFile;
  std::function<std::optional<PrintTable>(int64_t classId, bool communitySchool)> createPrintTable;
  std::function<bool(const PrintTable& table, const std::string& className, int64_t classId, bool communitySchool)>
      fillPrintTable;
  std::function<bool(int64_t track, int64_t level)> createSampleTable;
  std::function<void(platform::gui::WINDOW& owner, const PreviewRequest& request)> preview;
  std::function<void(platform::gui::WINDOW& owner, const std::string& file)> showHints;
  std::function<void(WINSHELL& shell, const ReportCardChoice& choice)> printReportCards;
  std::function<std::vector<FormPair>(int64_t classId)> pupilForms;
  std::function<FormChoice(platform::gui::WINDOW& owner, const std::vector<FormPair>& forms)> chooseForm;
  std::function<std::string(int64_t formId)> formDescription;
  std::function<FormInfos(int64_t formId)> formInfos;
  std::function<bool(int64_t formId)> formProtected;
  std::function<int(WINSHELL& shell)> communitySchoolKind;
  std::function<bool(WINSHELL& shell, const CardDesign& design)> designCard;
  std::function<bool()> createCoverSample;
  std::function<bool()> createSupplementSample;
  std::function<bool(WINSHELL& shell, const SheetDesign& design)> designSheet;
  std::function<void(WINSHELL& shell, const SheetPrint& print)> printSheets;
};

// The seams in force (the defaults above until a caller replaces one).
FormServices& formServices();
// Puts every seam back to its default.
void resetFormServices();

// ---- the form catalogue ----

// The row of that ID_FORM (order "Form"): its print values, found false (and the defaults) when there
// is none. Writes "Fontname", "Fontsize" and "Ausdruck" of [TEMP] in the edition's settings file when
// the row is found.
FormPrintValues formPrintValues(int64_t formId);
// The trimmed BESCHREIB of the form of that id, "" when there is none (GETFORMULARTEXT).
std::string GETFORMULARTEXT(int64_t formId);
// The ids of the list that no row of the catalogue carries, in the list's order.
std::vector<int64_t> missingFormIds(const std::vector<int64_t>& formIds);
// Writes the print values as "Fontname" (trimmed), "Fontsize" (with its decimals only when it has
// some: "9", "10.5") and "Ausdruck" of [TEMP] in the settings file iniFile, for the programs that read
// them there.
void writeTempPrintValues(const std::string& iniFile, const FormPrintValues& values);
// The print values of the catalogue's current row (found false at EOF); writes nothing.
FormPrintValues printValuesOfRow(const platform::DBSERVER& forms);
// The default of the pupilForms seam (the catalogue dialogs' HOLEFORMULARVONSCHUELER): the distinct
// forms of the class's pupils with their files through the formOf seam, and the warning for pupils
// without a form.
std::vector<FormPair> pupilFormPairs(int64_t classId);
// The form of the class's pupils that the editing dialogs take: the one form they carry, the entry the
// user picks among several (form choice OK), {0, ""} when none carries one or the choice was closed
// another way; nullopt when the choice was cancelled.
std::optional<FormPair> formOfClassPupils(platform::gui::WINDOW& owner, int64_t classId);

}  // namespace mv
