// CALLPROGRESWIN: the small progress window of the table structure check: a caption, a message of a
// few lines and a bar from 0 to 100, shown while the check works on the GUI thread. It has no button
// and no close box; the user cannot close it, the caller closes it with ENDDIALOG.
//
// Invariants:
//  - While shown it is application-modal, so no other command starts on the tables being rebuilt.
//  - PERCENT takes a number, clamps it to 0..100 and rounds it to the nearest whole number; MESSAGE
//    takes a string. A value of another kind is the caller's programming error: the warning box
//    "Fehler" says so and the window goes on with 0 or "No good".
#pragma once

#include <QString>

#include "helpers/progreswin_vo.h"
#include "platform/runtime/usual.h"

namespace mv {

class CALLPROGRESWIN : public PROGRESWIN {
 public:
  // A hidden, modeless window; owner may be null.
  explicit CALLPROGRESWIN(platform::gui::WINDOW* owner = nullptr, const QString& caption = QStringLiteral("Default Caption"),
                          const QString& message = QStringLiteral("Default Message"));

  // Sets the bar; returns the value shown (0..100).
  int PERCENT(const platform::Usual& value);
  // Sets the message; returns the text shown.
  QString MESSAGE(const platform::Usual& value);

 protected:
  bool QUERYCLOSE() override { return false; }  // neither Escape nor a close request closes it
};

// Shows the warning box "Fehler" with text, owned by owner (may be null).
void SHOWWARNING(platform::gui::WINDOW* owner, const QString& text);

}  // namespace mv
