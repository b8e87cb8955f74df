// The hint viewer (see dlghinweis.h).
#include "startwindows/dlghinweis.h"

#include <QFrame>
#include <QLabel>

#include "core/messages/messages.h"
#include "platform/gui/drawing.h"

namespace mv {

namespace gui = platform::gui;

// Loads the given file into the rich-text control while the window is being built, so the text is
// there before the viewer is shown. Printing works on that control's contents and not on the file,
// and a failed print becomes a message with the window left open.
DLGHINWEIS::DLGHINWEIS(gui::WINDOW* owner, const std::string& file) : DLGHINWEIS_VO(owner) {
  handle("PSHOK", &DLGHINWEIS::PSHOK);
  handle("PSHPRINT", &DLGHINWEIS::PSHPRINT);
  FIXEDTEXT1().BACKGROUND(gui::BRUSH(gui::COLOR(255, 244, 214)));
  if (QLabel* heading = FIXEDTEXT1().label()) heading->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  RICHEDIT1().LOADFROMFILE(file);
}

void DLGHINWEIS::PSHOK() { ENDDIALOG(); }

void DLGHINWEIS::PSHPRINT() {
  const platform::Status printed = RICHEDIT1().PRINT();
  if (!printed) SHOWATTENTION(printed.message(), "Druckerfehler");
}

void showHints(gui::WINDOW* owner, const std::string& file) {
  // The viewer lives in this stack frame, so SHOW must not return before the window has closed.
  DLGHINWEIS viewer(owner, file);
  viewer.SHOW();
}

}  // namespace mv
