// DLGEDITZEUGABSCHNITT: the modal dialog "Zeugnisabschnitt bearbeiten" of the report periods window's
// "Bearbeiten". It shows the period the server stands on: its school year (read only), half-year,
// report date and grade type, and gives what the user chose through its read accesses; the report
// periods window writes them back (DLGZEUGNISABSCHNITTE::PSHEDIT). "OK" ends with 1, "Abbrechen"
// with 2, the close box with 0.
//
// Grade types: "Infonoten", "Ganze Noten" and "Punkte (G)" press the buttons "Info-Noten", "Ganze
// Noten" and "Punkte "; "Punkte (I)" (value "4") and any other grade type, such as the "Punkte" of a
// new period, press none, and an untouched group gives no value, which keeps the stored grade type.
//
// Where it differs from taking everything as typed: "OK" wants a valid report date
// ("Bitte ein gültiges Zeugnisdatum eintragen!") and keeps the dialog open without one, since the
// date becomes the period's report date and, for the active period, the school's.
#pragma once

#include <string>

#include "data/all_declarations.h"
#include "platform/runtime/date.h"
#include "schoolyear/dlgeditzeugabschnitt_vo.h"

namespace mv {

class DLGEDITZEUGABSCHNITT : public DLGEDITZEUGABSCHNITT_VO {
 public:
  // Fills the controls from the current record of period.
  DLGEDITZEUGABSCHNITT(platform::gui::WINDOW* owner, const DBZEITABSCHNITT_VO& period);
  void POSTINIT() override;

  std::string SCHULJAHR() const;   // the school-year edit's text
  std::string NOTENTYP() const;    // the grade-type group's value: "1" to "3", "" when none is pressed
  std::string ZEUG_DATUM() const;  // the date edit's text
  int HALBJAHR() const;            // 1, 2, or 0 when neither half-year is pressed
  platform::Date reportDate() const;

  void PSHCLOSE();
  void PSHCANCEL();
};

}  // namespace mv
