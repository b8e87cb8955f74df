// DLGTOOLBARCONFIG: "Symbolleiste anpassen", the customise dialog of a band toolbar with a
// configuration. The left list holds the defined buttons that are not on the toolbar and always the
// separator ("Trennlinie"); the right list the toolbar's arrangement. "Hinzufügen" puts the chosen
// left entry before the chosen right entry (at the end without one), "Entfernen" takes the chosen
// right entry off, "Nach oben"/"Nach unten" move it, "Zurücksetzen" shows the default arrangement
// (an empty toolbar when there is none). OK ends with 1 and the new arrangement in ARRANGEMENT;
// Abbrechen ends with 2 and changes nothing.
#pragma once

#include <vector>

#include "controls/toolbar/dlgtoolbarconfig_vo.h"

namespace mv {

class SETOOLBARCONFIG;

class DLGTOOLBARCONFIG : public DLGTOOLBARCONFIG_VO {
 public:
  DLGTOOLBARCONFIG(platform::gui::WINDOW* owner, const SETOOLBARCONFIG& config, std::vector<int> arrangement);

  const std::vector<int>& ARRANGEMENT() const { return arrangement_; }

  void PSHHINZUFUEGEN();
  void PSHENTFERNEN();
  void PSHNACHOBEN();
  void PSHNACHUNTEN();
  void PSHZURUECK();
  void PSHOK();
  void PSHCANCEL();

 private:
  void fill(int currentSelection);
  QString textOf(int buttonId) const;

  const SETOOLBARCONFIG& config_;
  std::vector<int> arrangement_;
  std::vector<int> available_;
};

}  // namespace mv
