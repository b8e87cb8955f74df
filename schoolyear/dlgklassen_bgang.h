// DLGKLASSEN_BGANG: the modal dialog "Klassen: Bildungsgang". The grid lists every class in order
// "Art_Stufe" with its track; each of the nine track buttons writes its track name, track id and school
// type (class_tracks.h) into the class under the cursor at once, except into a class for external
// candidates, which keeps its track (warning), and nothing without a class under the cursor. "Schulfremde
// HS", "RS" and "WRS" make the class of that kind with its placeholder pupil after a question (No is
// the default), refuse a second class of a kind, put the grid on the new class and say what was made.
// OK keeps the window geometry under "KlassenBildGangFenster" and ends the dialog with 1. The class
// cache is not reloaded here: a new class reaches the class lists at their next loading point.
#pragma once

#include <string_view>

#include "schoolyear/class_grid.h"
#include "schoolyear/class_tracks.h"
#include "schoolyear/dlgklassen_bgang_vo.h"

namespace mv {

class DLGKLASSEN_BGANG : public DLGKLASSEN_BGANG_VO {
 public:
  explicit DLGKLASSEN_BGANG(platform::gui::WINDOW* owner);

  void POSTINIT() override;

  // A track button's work.
  void setTrack(const ClassTrack& track);
  void PSHSF_HS() { createExternal("HS"); }
  void PSHSF_RS() { createExternal("RS"); }
  void PSHSF_WRS() { createExternal("WRS"); }
  // The box after a class for external candidates was made.
  void ERFOLGSF(std::string_view kind);
  void PSHOK();

  DBKLASSEN_VO* classes() const { return grid_.classes(); }

 private:
  void createExternal(std::string_view kind);
  ClassGrid grid_;
};

}  // namespace mv
