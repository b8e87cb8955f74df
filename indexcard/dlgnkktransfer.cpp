// The transfer dialog (see dlgnkktransfer.h).
#include "indexcard/dlgnkktransfer.h"

namespace mv {

// Wires the two buttons to handlers that end the dialog with different results, and passes the
// date text and the tick straight through to the controls, unchecked.
DLGNKKTRANSFER::DLGNKKTRANSFER(platform::gui::WINDOW* owner) : DLGNKKTRANSFER_VO(owner) {
  handle("PSHOK", &DLGNKKTRANSFER::PSHOK);
  handle("PSHCANCEL", &DLGNKKTRANSFER::PSHCANCEL);
}

std::string DLGNKKTRANSFER::DATUM() const { return SLEDATUM().TEXTVALUE().toStdString(); }

void DLGNKKTRANSFER::DATUM(const std::string& text) { SLEDATUM().TEXTVALUE(QString::fromStdString(text)); }

bool DLGNKKTRANSFER::JAHRESENDE() const { return CHKJAHR().CHECKED(); }

}  // namespace mv
