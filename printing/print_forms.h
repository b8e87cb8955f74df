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

// The order of a print table that GETSORTIERUNG (data/lookups_pupils.h) selects: "1" gives "Bestand1",
// any other value "Bestand2".
std::string printTableOrder();

}  // namespace mv
