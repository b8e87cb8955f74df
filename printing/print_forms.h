// The form look-ups of the print commands: the report form a form id names in the form catalogue
// "Formulare.dbf" of the forms folder (its project file and the font and print setting the form
// prints with), and the pupils' sort order of the print tables.
//
// The form's print parameters travel in memory (FormEntry) to the declaration of the print at hand;
// GETFORMULAR still writes them into [TEMP] of the edition's settings file, where older tools of the
// school look, but nothing of this program reads them back from there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// One form of the catalogue as a print takes it.
struct FormEntry {
  bool found = false;                   // false: the catalogue holds no form of that id
  std::string DATEINAME;                // trimmed; "" when not found
  std::string FONTNAME = "Trebuchet MS";  // trimmed; "Trebuchet MS" when empty or not found
  int64_t FONTSIZE = 9;                 // 9 when 0 or not found
  int64_t AUSDRUCK = 0;                 // 0 when not found
  friend bool operator==(const FormEntry&, const FormEntry&) = default;
};

// The form of that id, sought in the catalogue's order "Form". A missing catalogue reads as a
// catalogue without the form; nothing is written and no box is shown.
FormEntry formEntry(int64_t formId);

// The form's trimmed project file name ("" when the catalogue has no such form). Writes [TEMP]
// "Fontname", "Fontsize" and "Ausdruck" of the edition's settings file from formEntry, found or not.
std::string GETFORMULAR(int64_t formId);

// The form's description (BESCHREIB, trimmed), "" when the catalogue has no such form. Writes nothing.
std::string GETFORMULARBESCHREIB(int64_t formId);

// ISLABEL: true unless the upper-cased form file name contains ".CRD" (a card); labels, lists and
// names without extension count as labels.
bool ISLABEL(std::string_view formFile);

// FORMULARBESCHREIB: the description (BESCHREIB, untrimmed) of the first form of the catalogue, in
// natural order, whose DATEINAME equals the file name, both trimmed and compared without regard to
// case; "?" when none does, when the name is empty and when the catalogue is missing. So a form
// "Zeugnis" never stands for "Zeugnis_HS.crd", as a comparison of the beginning would have it.
std::string FORMULARBESCHREIB(std::string_view formFile);

// The report forms the pupils of a class carry (ID_FORM of "Schueler.dbf", natural order): each form
// id other than 0 once, in the order it is first met, with its file name (GETFORMULAR, which also
// writes [TEMP] for each), and how many pupils carry none. Shows nothing.
struct PupilForms {
  struct Form {
    int64_t id = 0;
    std::string file;
    friend bool operator==(const Form&, const Form&) = default;
  };
  std::vector<Form> forms;
  int64_t pupils = 0;       // pupils of the class
  int64_t withoutForm = 0;  // of them with ID_FORM 0
};
PupilForms HOLEFORMULARVONSCHUELER(int64_t classId);

// GETFORMULARSTATUS: true when the form may not be changed: its SYSTEM flag, unless [Setup]
// "FreeDesigner" of the school's "Merovista.ini" is not 0 (then every form counts as changeable,
// and the catalogue is not read); false for a form the catalogue lacks.
bool GETFORMULARSTATUS(int64_t formId);

// WINSHELL:GETFORMULARINFOS: VON, BIS, FONTNAME (untrimmed) and FONTSIZE of the form; {0, 0, "", 0}
// when the catalogue lacks it.
struct FormInfos {
  int64_t VON = 0;
  int64_t BIS = 0;
  std::string FONTNAME;
  double FONTSIZE = 0;
  friend bool operator==(const FormInfos&, const FormInfos&) = default;
};
FormInfos GETFORMULARINFOS(int64_t formId);

// The order of a print table that GETSORTIERUNG (data/lookups_pupils.h) selects: "1" gives "Bestand1",
// any other value "Bestand2".
std::string printTableOrder();

}  // namespace mv
