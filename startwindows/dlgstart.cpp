// The start window (see dlgstart.h).
#include "startwindows/dlgstart.h"

#include <QDialog>

#include "core/settings/globals.h"
#include "platform/gui/drawing.h"

namespace mv {

namespace gui = platform::gui;

// Connects the buttons of the start window, takes away its close box and tints the group boxes.
// The task buttons do no work themselves: each ends the dialog with its own number, and the caller
// acts on it afterwards, so the numbers must stay in step with the caller's mapping. The restore
// button instead sends the owner a command while the window stays open.
DLGSTART::DLGSTART(gui::WINDOW* owner) : DLGSTART_VO(owner) {
  handle("PSHZEUGNISEINGABE", &DLGSTART::PSHZEUGNISEINGABE);
  handle("PSHNOTENLISTE", &DLGSTART::PSHNOTENLISTE);
  handle("PSHZEUGNISDRUCK", &DLGSTART::PSHZEUGNISDRUCK);
  handle("PSHTESSARON", &DLGSTART::PSHTESSARON);
  handle("PSHENDE", &DLGSTART::PSHENDE);
  handle("PSHZEUGNISEINLESEN", &DLGSTART::PSHZEUGNISEINLESEN);
  handle("PSHHELP", &DLGSTART::PSHHELP);
  handle("PSHBEIBLATTDRUCK", &DLGSTART::PSHBEIBLATTDRUCK);
  handle("PSHDECKBLATTDRUCK", &DLGSTART::PSHDECKBLATTDRUCK);
  handle("PSHNKKDRUCK", &DLGSTART::PSHNKKDRUCK);
  handle("PSHFORMULIERUNGDRUCK", &DLGSTART::PSHFORMULIERUNGDRUCK);
  handle("PSHBEURTEILUNG", &DLGSTART::PSHBEURTEILUNG);
  handle("PSHRESTOREFENSTER", &DLGSTART::PSHRESTOREFENSTER);
  // A caption bar without system menu: no close box.
  if (dialog()) dialog()->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  const gui::BRUSH frames(gui::COLOR(226, 234, 246));
  GROUPBOX1().BACKGROUND(frames);
  GROUPBOX2().BACKGROUND(frames);
  GROUPBOX3().BACKGROUND(frames);
}

void DLGSTART::ADMINTEXT(const QString& text) { oDCPSHENDE().CAPTION(text); }

void DLGSTART::PSHZEUGNISEINGABE() { ENDDIALOG(1); }
void DLGSTART::PSHNOTENLISTE() { ENDDIALOG(2); }
void DLGSTART::PSHZEUGNISDRUCK() { ENDDIALOG(3); }
void DLGSTART::PSHTESSARON() { ENDDIALOG(4); }
// ADMIN is read at the click and does not depend on the caption set through ADMINTEXT.
void DLGSTART::PSHENDE() { ENDDIALOG(globalLogic(key::ADMIN) ? 99 : 5); }
void DLGSTART::PSHZEUGNISEINLESEN() { ENDDIALOG(6); }
void DLGSTART::PSHHELP() { ENDDIALOG(7); }
void DLGSTART::PSHBEIBLATTDRUCK() { ENDDIALOG(8); }
void DLGSTART::PSHDECKBLATTDRUCK() { ENDDIALOG(9); }
void DLGSTART::PSHNKKDRUCK() { ENDDIALOG(10); }
void DLGSTART::PSHFORMULIERUNGDRUCK() { ENDDIALOG(11); }
void DLGSTART::PSHBEURTEILUNG() { ENDDIALOG(12); }

void DLGSTART::PSHRESTOREFENSTER() {
  // An owner that is not a WINSHELL makes the cast null, and the click then does nothing.
  if (auto* shell = dynamic_cast<WINSHELL*>(OWNER())) shell->dispatch("RESTOREORIGINALFENSTER");
}

}  // namespace mv
