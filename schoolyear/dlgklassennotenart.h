// DLGKLASSENNOTENART: the modal dialog "Notenart für einzelne Klassen". The grid lists every class of
// the class table in order "Art_Stufe" with its grade type ("Infonoten" shown as "Info-Noten", as its
// button reads); "Info-Noten", "Ganze Noten" and "Punkte" write "Infonoten", "Ganze Noten" and
// "Punkte (G)" into NOTENTYP of the class under the cursor at once (no save step). Without a class under the cursor (an empty class table) the buttons write
// nothing. OK keeps the window geometry under "KlassenNotenartFenster" and ends the dialog with 1; the
// close box keeps nothing. The class table stays open as the grid's server while the dialog lives.
#pragma once

#include <string_view>

#include "schoolyear/class_grid.h"
#include "schoolyear/dlgklassennotenart_vo.h"

namespace mv {

class DLGKLASSENNOTENART : public DLGKLASSENNOTENART_VO {
 public:
  explicit DLGKLASSENNOTENART(platform::gui::WINDOW* owner);

  // Opens the class table, sets the grid up and restores the geometry.
  void POSTINIT() override;

  void PSHINFO();
  void PSHGANZE();
  void PSHPUNKTE();
  void PSHOK();

  // The grid's server (null when the class table did not open).
  DBKLASSEN_VO* classes() const { return grid_.classes(); }

 private:
  void setGradeType(std::string_view value);
  void showCaptionsOfTheButtons();
  ClassGrid grid_;
};

}  // namespace mv
