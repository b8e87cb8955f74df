// The restore's choice of the set (see dlgrestore.h).
#include "users/dlgrestore.h"

#include <QDialog>
#include <algorithm>
#include <filesystem>

#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The position is the weekday number less one, for dayButton as well as TAG, so the order must
// stay Monday to Sunday; the eighth entry is the folder of one's own.
const char* const kDayButtons[] = {"RBDMONTAG", "RBDDIENSTAG", "RBDMITTWOCH", "RBDDONNERSTAG",
                                   "RBDFREITAG", "RBDSAMSTAG", "RBDSONNTAG", "RBDEIGEN"};

}  // namespace

bool confirmRestore(std::string_view setFolder) {
  const BackupInfo info = readBackupInfo(setFolder);
  std::filesystem::path set = platform::nativePath(setFolder);
  // backupSetFolder ends with a separator, which makes the last path component empty. One step up
  // only drops that separator: "...\P1\Montag.MRV\" becomes "...\P1\Montag.MRV", and the parent's
  // name is then the period "P1".
  if (set.filename().empty()) set = set.parent_path();
  const std::string period = set.parent_path().filename().string();
  std::string question = "Wollen Sie die gewählte Sicherung tatsächlich einlesen?\r\n\r\nSicherung vom " +
                         (info.date.empty() ? std::string("--") : info.date) + ", " +
                         (info.time.empty() ? std::string("--") : info.time) + "\r\nZeugnisabschnitt: " + period;
  const std::string active = backupPeriodFolder();
  if (!platform::sameFileName(period, active)) {
    question += "\r\n\r\nAchtung: Der aktive Zeugnisabschnitt ist " + active + ".";
  }
  // Anything but an explicit Yes counts as a refusal.
  return ASKYESNOCANCEL(question, "Abfrage", 3) == kAskYes;  // "Abbrechen" is the default
}

DLGRESTORE::DLGRESTORE(gui::WINDOW* owner) : DLGRESTORE_VO(owner) {
  handle("PSHOK", &DLGRESTORE::PSHOK);
  handle("PSHCANCEL", &DLGRESTORE::PSHCANCEL);
  if (dialog()) dialog()->setWindowFlag(Qt::WindowCloseButtonHint, false);
  // The drives the backup can write to (never the file system's root), the drive of the last backup
  // chosen when it is there, else the one the backup's chooser would preselect; its sets are shown.
  std::vector<std::string> drives = allTargetDrives();
  // Sorted before the list is filled, so the box shows the drives in this order; FINDITEM below
  // then looks up the position in the filled box.
  std::sort(drives.begin(), drives.end());
  for (const std::string& d : drives) CMBDRIVES().ADDITEM(qt(d));
  const std::string ini = schoolIniFile();
  const std::string lastDrive = iniString(ini, kBackupSection, "Laufwerk");
  TXTDATUM().CAPTION(qt(iniString(ini, kBackupSection, "Datum")));
  TXTUHRZEIT().CAPTION(qt(iniString(ini, kBackupSection, "Uhrzeit")));
  TXTLAUFWERK().CAPTION(qt(lastDrive));
  const std::string chosen = preselectedDrive(drives, lastDrive);
  CMBDRIVES().SELECTITEM(chosen.empty() ? 0 : CMBDRIVES().FINDITEM(qt(chosen)));
  if (!chosen.empty()) TAGEINFOS(chosen);
}

// The tag must be 1 to 8 and the control a radio button of that name, as the result is
// dereferenced without a test.
gui::RADIOBUTTON& DLGRESTORE::dayButton(int tag) const {
  return *dynamic_cast<gui::RADIOBUTTON*>(controlByName(kDayButtons[tag - 1]));
}

// The weekday texts have the consecutive control numbers 120 (Monday) to 126 (Sunday).
gui::FIXEDTEXT& DLGRESTORE::dayText(int tag) const { return *controlAs<gui::FIXEDTEXT>(119 + tag); }

// The base class handles the event first. Drive A is passed over, so choosing it reads no sets and
// leaves the weekday texts and buttons as they were.
void DLGRESTORE::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGRESTORE_VO::LISTBOXSELECT(event);
  const std::string drive = LAUFWERK();
  if (event.CONTROL() == &CMBDRIVES() && !drive.empty() && platform::UPPER(drive.substr(0, 1)) != "A") TAGEINFOS(drive);
}

void DLGRESTORE::TAGEINFOS(std::string_view driveRoot) {
  const std::string period = backupPeriodFolder();
  for (int tag = 1; tag <= 7; ++tag) {
    const BackupInfo info = readBackupInfo(backupSetFolder(driveRoot, period, tag));
    // A set without a date is treated like a missing one: the text reads "--  /  --" and the day
    // cannot be chosen.
    const bool found = info.found && !info.date.empty();
    dayText(tag).CAPTION(qt((found ? info.date : "--") + "  /  " + (found ? info.time : "--")));
    if (found) {
      dayButton(tag).ENABLE();
    } else {
      dayButton(tag).DISABLE();
    }
  }
}

std::string DLGRESTORE::LAUFWERK() const { return CMBDRIVES().TEXTVALUE().toStdString(); }

// Looks the pressed button's name up in kDayButtons, trimmed and in capitals like the table:
// "RBDMITTWOCH" is the third entry and gives "3". With no match the result is empty, which PSHOK
// takes as no choice.
std::string DLGRESTORE::TAG() const {
  const std::string pressed = platform::UPPER(platform::ALLTRIM(RBDGROUPTAGE().VALUE().asString()));
  for (int tag = 1; tag <= 8; ++tag) {
    if (pressed == kDayButtons[tag - 1]) return std::to_string(tag);
  }
  return {};
}

void DLGRESTORE::PSHOK() {
  const std::string drive = platform::ALLTRIM(LAUFWERK());
  if (drive.empty()) {
    SHOWINFO("Bitte ein Laufwerk auswählen!", "Info");
    CMBDRIVES().SETFOCUS();
    return;
  }
  const std::string tag = TAG();
  if (tag.empty()) {
    SHOWINFO("Es wurde kein Tag zum Einlesen gewählt.", "Info");
    return;
  }
  // For a folder of one's own no set is known yet, so the dialog ends without asking for
  // confirmation; the caller learns of this choice through TAG.
  if (tag == "8") {
    ENDDIALOG(1);
    return;
  }
  // Only the first letter of the drive text counts: "e:" gives "E:\".
  const std::string root = platform::UPPER(drive.substr(0, 1)) + ":\\";
  // After a refusal the dialog stays open for another choice.
  if (confirmRestore(backupSetFolder(root, backupPeriodFolder(), std::stoi(tag)))) ENDDIALOG(1);
}

void DLGRESTORE::PSHCANCEL() { ENDDIALOG(2); }

}  // namespace mv
