// DLGADDFORMULAR: the modal record dialog of the report form catalogue ("Zeugnisformular hinzufügen",
// "Formularangaben bearbeiten" when the catalogue window edits a row). It holds the description, the
// project file (a file edit with browse button whose pattern follows the two-reports box until a file is
// chosen), the track, the valid levels and annual or interim report; every value lives in a control and
// the catalogue window reads them through the properties after OK. It never opens a table.
//
// OK runs the five checks in their order (description, file, track, levels, kind of report), each with
// its warning ("Hinweis") and the dialog left open. While the file can still be chosen (adding), the
// chosen file is checked as well, so that the catalogue never names a file the forms folder lacks:
//  - its extension decides the kind: ".lbl" ticks the two-reports box, ".crd" unticks it, any other
//    extension is refused;
//  - a file that does not exist is refused;
//  - a file outside the forms folder is copied into it after a question; "Nein", or a file of that name
//    already in the forms folder (any case), refuses.
// Assigning DATEI (editing) fixes the file and the two-reports box; the checks of the file then do not
// run. "Abbrechen" ends with 2, the close box with 0; only 1 counts as OK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dlgaddformular_vo.h"

namespace mv {

class DLGADDFORMULAR : public DLGADDFORMULAR_VO {
 public:
  explicit DLGADDFORMULAR(platform::gui::WINDOW* owner);

  // The track names of GETBILDUNGSGAENGE, in the table's order.
  static std::vector<std::string> GETBILDUNGSGANG();

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }

  std::string BESCHREIBUNG() const;
  void BESCHREIBUNG(const std::string& text);
  // The file name of the file edit without folder and extension.
  std::string DATEI() const;
  // Sets the edit's text; a ".lbl" in any case ticks the two-reports box; both are disabled.
  void DATEI(const std::string& file);
  bool SPALTEN() const;
  // The track id of the chosen entry (0: none); assigning selects the first entry of that id.
  int64_t BILDGANG() const;
  void BILDGANG(int64_t track);
  std::string SCHULART() const;
  bool ZEUGNIS() const;
  void ZEUGNIS(bool annual);
  std::string VON() const;
  void VON(const std::string& level);
  std::string BIS() const;
  void BIS(const std::string& level);

 private:
  // The pattern of the file edit for the state of the two-reports box.
  void setPattern(bool label);
  // The checks of a chosen file (see above); false after a refusal.
  bool takeChosenFile();
};

}  // namespace mv
