// The weekday chooser of the restore (see dlgtag_tsr.h).
#include "teacheredition/dlgtag_tsr.h"

#include <QString>

namespace mv {

namespace {
// Turns a click on one of eight buttons into the dialog's result and lets the caller fill three
// texts. The length is passed along because a string_view need not end in a null character.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
}  // namespace

DLGTAG_TSR::DLGTAG_TSR(platform::gui::WINDOW* owner) : DLGTAG_TSR_VO(owner) {
  const char* const buttons[] = {"PSHMONTAG", "PSHDIENSTAG", "PSHMITTWOCH", "PSHDONNERSTAG",
                                 "PSHFREITAG", "PSHSAMSTAG", "PSHSONNTAG"};
  // tag is captured by value, so each handler keeps its own number: buttons[0] ends with 1,
  // buttons[6] with 7.
  for (int tag = 1; tag <= 7; ++tag) registerHandler(buttons[tag - 1], [this, tag] { ENDDIALOG(tag); });
  registerHandler("PSHCANCEL", [this] { ENDDIALOG(0); });
}

void DLGTAG_TSR::ANZEIGE(std::string_view text) { TXTANZEIGE().CAPTION(qt(text)); }
void DLGTAG_TSR::BACKUPDATUM(std::string_view text) { TXTBACKUPDATUM().CAPTION(qt(text)); }
void DLGTAG_TSR::BACKUPWOCHENTAG(std::string_view text) { TXTBACKUPWOCHENTAG().CAPTION(qt(text)); }

}  // namespace mv
