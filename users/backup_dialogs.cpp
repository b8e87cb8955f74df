// The drive chooser, the weekday chooser and the warning dialog (see backup_dialogs.h).
#include "users/backup_dialogs.h"

#include <algorithm>

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), int(text.size())); }

}  // namespace

DLGKOPIERZIEL::DLGKOPIERZIEL(gui::WINDOW* owner) : DLGKOPIERZIEL_VO(owner) {
  handle("PSHOK", &DLGKOPIERZIEL::PSHOK);
  handle("PSHCANCEL", &DLGKOPIERZIEL::PSHCANCEL);
  handle("PSHALLE", &DLGKOPIERZIEL::PSHALLE);
  // The list is filled here already, so POSTINIT finds the entries and can choose among them.
  fill(kopierzielDrives());
}

void DLGKOPIERZIEL::fill(const std::vector<std::string>& drives) {
  // Replaces the list instead of adding to it; a drive to be preselected is therefore selected
  // after the last fill.
  LSTDRIVES().CLEAR();
  for (const std::string& d : drives) LSTDRIVES().ADDITEM(qt(d));
}

std::string DLGKOPIERZIEL::ZIELDISK() const { return LSTDRIVES().CURRENTITEM().toStdString(); }

void DLGKOPIERZIEL::POSTINIT() {
  DLGKOPIERZIEL_VO::POSTINIT();
  const std::string purpose = kopierzielPurpose();
  TXTZWECK().CAPTION(qt(purpose.empty() ? std::string("Bitte wählen Sie das Speichermedium.") : purpose));
  // With no drive from the constructor or the caller, the full list is shown instead of an empty
  // one.
  if (LSTDRIVES().ITEMCOUNT() == 0) fill(allTargetDrives());
  std::vector<std::string> listed;
  // List positions start at 1, and FINDITEM answers 0 for an entry that is not there.
  for (int i = 1; i <= LSTDRIVES().ITEMCOUNT(); ++i) listed.push_back(LSTDRIVES().GETITEM(i).toStdString());
  // The recorded backup drive may lie outside the removable ones: then every drive is listed.
  if (const std::string recorded = recordedBackupRoot(); !recorded.empty() && LSTDRIVES().FINDITEM(qt(recorded)) == 0) {
    const std::vector<std::string> all = allTargetDrives();
    // A recorded drive that is not among the present ones changes nothing. Example: the list shows
    // "E:\" and "G:\" is recorded; only if "G:\" is found in the full list does that list replace
    // the short one.
    if (std::find(all.begin(), all.end(), recorded) != all.end()) {
      fill(all);
      oDCPSHALLE().DISABLE();
      // Kept equal to what is shown, so that preselectedDrive chooses from the new entries.
      listed = all;
    }
  }
  const std::string chosen = preselectedDrive(listed);
  if (!chosen.empty()) LSTDRIVES().SELECTITEM(LSTDRIVES().FINDITEM(qt(chosen)));
}

void DLGKOPIERZIEL::LISTBOXCLICK(gui::ControlEvent& event) {
  DLGKOPIERZIEL_VO::LISTBOXCLICK(event);
  // The base class handles the click first; then a click in the drive list closes the dialog as OK
  // does.
  if (event.CONTROL() == &LSTDRIVES()) PSHOK();
}

void DLGKOPIERZIEL::PSHOK() { ENDDIALOG(1); }

void DLGKOPIERZIEL::PSHCANCEL() {
  // Tells the user here, so BACKUP can end silently when it gets no drive back.
  SHOWINFO("Vorgang durch Anwender abgebrochen.", "Info");
  ENDDIALOG(2);
}

void DLGKOPIERZIEL::PSHALLE() {
  fill(allTargetDrives());
  oDCPSHALLE().DISABLE();
}

DLGTAG::DLGTAG(gui::WINDOW* owner) : DLGTAG_VO(owner) {
  const char* const buttons[] = {"PSHMONTAG", "PSHDIENSTAG", "PSHMITTWOCH", "PSHDONNERSTAG",
                                 "PSHFREITAG", "PSHSAMSTAG", "PSHSONNTAG"};
  // Each handler keeps its own copy of tag, so the result is the button's number: 1 for Monday, 7
  // for Sunday, the numbering that weekdayOf and backupWeekdayName use.
  for (int tag = 1; tag <= 7; ++tag) registerHandler(buttons[tag - 1], [this, tag] { ENDDIALOG(tag); });
  // 0 lies outside the weekdays and so cannot be mistaken for one.
  registerHandler("PSHCANCEL", [this] { ENDDIALOG(0); });
}

void DLGTAG::ANZEIGE(std::string_view text) { TXTANZEIGE().CAPTION(qt(text)); }

DLGWARNING::DLGWARNING(gui::WINDOW* owner, std::string_view text) : DLGWARNING_VO(owner) {
  TXTWARNING().CAPTION(qt(text));
  registerHandler("PSHJA", [this] { ENDDIALOG(1); });
  registerHandler("PSHNEIN", [this] { ENDDIALOG(2); });
}

}  // namespace mv
