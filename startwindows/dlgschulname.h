// DLGSCHULNAME: "Angaben für Zeugnisdruck", the texts every printed report carries, in [Setup] of the
// school's "Merovista.ini" (school root): "Schulname_Zeile1" to "Schulname_Zeile3", "Schulleiter",
// "Vorsitzender", "SBBZ_Foerderschwerpunkt", "OrtDatum_LEB" (texts) and "AlleVornamen" (1: reports
// print all of a pupil's first names). Opening reads them (missing keys: empty, unchecked; the box is
// checked only for 1). "OK" writes all eight in that order, changed or not, empty lines included,
// and ends with 1; a write that fails is told once and the dialog closes all the same. "Abbruch" (2)
// and the close box (0) write nothing. Opened by the shell's SCHULNAME and the setup checklist.
#pragma once

#include "platform/gui/window.h"
#include "startwindows/dlgschulname_vo.h"

namespace mv {

class DLGSCHULNAME : public DLGSCHULNAME_VO {
 public:
  explicit DLGSCHULNAME(platform::gui::WINDOW* owner);

  void PSHOK();
  void PSHCANCEL();

  bool ALLESCHUELERVORNAMEN() const { return CHKVORNAMEN().CHECKED(); }
  void ALLESCHUELERVORNAMEN(bool on) { CHKVORNAMEN().CHECKED(on); }
};

}  // namespace mv
