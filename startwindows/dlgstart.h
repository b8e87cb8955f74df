// DLGSTART: the start window, the ordinary user's hub and, with another caption and end-button text,
// the administrator's teacher module. Each task button ends the window with its code, which the
// shell's opener maps to one command (1 ZEUGNIS, 2 NOTENLISTESTART, 3 ZEUGNISDRUCKSTART,
// 4 TESSARONKOMPLETT, 5 FILEEXIT, 6 EINLESENSTART, 7 HELPINDEX, 8 BEIBLATTDRUCK, 9 DECKBLATTDRUCK,
// 10 NOTENKKSTART, 11 FORMULIERUNGEN, 12 ALLGEMEINE_BEURTEILUNG). The end button gives 5, or 99 in
// administrator mode, where nothing runs. "Fenster auf Standard setzen" sends RESTOREORIGINALFENSTER
// to the shell and leaves the window open. The window has no close box; Escape closes it with 0, so
// no command runs (never the end button's 5).
#pragma once

#include <QString>

#include "core/shell/winshell.h"
#include "startwindows/dlgstart_vo.h"

namespace mv {

class DLGSTART : public DLGSTART_VO, public StartWindowContract {
 public:
  // owner: the shell window.
  explicit DLGSTART(platform::gui::WINDOW* owner);

  // The text of the end button.
  void ADMINTEXT(const QString& text) override;

  void PSHZEUGNISEINGABE();
  void PSHNOTENLISTE();
  void PSHZEUGNISDRUCK();
  void PSHTESSARON();
  void PSHENDE();
  void PSHZEUGNISEINLESEN();
  void PSHHELP();
  void PSHBEIBLATTDRUCK();
  void PSHDECKBLATTDRUCK();
  void PSHNKKDRUCK();
  void PSHFORMULIERUNGDRUCK();
  void PSHBEURTEILUNG();
  void PSHRESTOREFENSTER();
};

}  // namespace mv
