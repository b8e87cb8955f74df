// The name dialog of a text area (see dlgtextbereich_edit.h).
#include "texts/dlgtextbereich_edit.h"

#include "core/messages/messages.h"

namespace mv {

DLGTEXTBEREICH_EDIT::DLGTEXTBEREICH_EDIT(platform::gui::WINDOW* owner, NameCheck check)
    : DLGTEXTBEREICH_EDIT_VO(owner), check_(std::move(check)) {
  handle("PSHSAVE", &DLGTEXTBEREICH_EDIT::PSHSAVE);
  handle("PSHCANCEL", &DLGTEXTBEREICH_EDIT::PSHCANCEL);
}

std::string DLGTEXTBEREICH_EDIT::ANZEIGE() const { return SLETEXTBEREICH().TEXTVALUE().toStdString(); }
void DLGTEXTBEREICH_EDIT::ANZEIGE(const std::string& name) { SLETEXTBEREICH().TEXTVALUE(QString::fromStdString(name)); }

// The check gets the name exactly as typed, without trimming. A refusal returns before ENDDIALOG,
// so the typed text stays and the focus goes back to the edit. Without a check, any name ends the
// dialog with 1, even an empty one.
void DLGTEXTBEREICH_EDIT::PSHSAVE() {
  if (check_) {
    const std::string problem = check_(ANZEIGE());
    if (!problem.empty()) {
      SHOWINFO(problem, "Info");
      SLETEXTBEREICH().SETFOCUS();
      return;
    }
  }
  ENDDIALOG(1);
}

void DLGTEXTBEREICH_EDIT::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
