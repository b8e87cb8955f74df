// DLGNEUZEIT: the modal dialog "Zeugnis-Abschnitt anlegen" of the report periods window's "Neu". It
// asks for the school year (a drop-down list of GETSCHULJAHRE, nothing chosen at first), the
// half-year (neither pressed at first), the report date and the grade type ("Info-Noten" pressed at
// first). "OK" checks the input (CHECKEINGABE) and ends with 1 only when it passes, with the input in
// ERGEBNIS; "Abbrechen" ends with 2, the close box with 0.
//
// Where it differs from taking everything as typed: the report date is required and must be a real
// date ("Bitte ein gültiges Zeugnisdatum eintragen!"), since it becomes the period's report date; and
// the school-year list runs up to the school year after the current one (report_periods.h) instead of
// ending in a fixed year.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "schoolyear/dlgneuzeit_vo.h"

namespace mv {

class DLGNEUZEIT : public DLGNEUZEIT_VO {
 public:
  // What OK took; empty texts and zeros before.
  struct Result {
    std::string schoolYear;  // "2024_25"
    int halfYear = 0;        // 1 or 2
    std::string reportDate;  // "DD.MM.YYYY"
    int gradeType = 0;       // 1 "Info-Noten", 2 "Ganze Noten", 3 "Punkte", 0 none
  };

  explicit DLGNEUZEIT(platform::gui::WINDOW* owner);
  void POSTINIT() override;

  // The school years offered, from the periods' clock.
  static std::vector<std::string> GETSCHULJAHRE();
  // The checks, in this order: a school year chosen, no character a folder name cannot hold, a
  // half-year pressed, a valid report date. The first that fails shows its box and gives false.
  bool CHECKEINGABE();
  const Result& ERGEBNIS() const { return result_; }
  // The report date of the edit; the empty date when it holds none.
  platform::Date reportDate() const;

  void PSHOK();
  void PSHCANCEL();

 private:
  std::string chosenYear() const;
  int halfYear() const;
  int gradeType() const;

  Result result_;
};

}  // namespace mv
