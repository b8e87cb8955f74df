// The add and edit paths of the pupil master data, for the report-card entry window's "Schülerdaten"
// (its DTAZEUGNIS:ADDPUPIL and DTAZEUGNIS:EDITPUPIL): each takes the class shown and the window's pupil
// server (the pupil table "Schueler.dbf", usually filtered on the class), runs DLGADDPUPIL over the
// owner and stores the data after OK; the caller then rebuilds or refreshes its grid.
//  - Adding: the new record is appended only after OK, and its barcode is taken under the pupil
//    table's header lock (appendPupilWithNewBarcode), so two workstations never give one barcode twice.
//    It gets the class id, the class's report form and every value of the dialog, all first names and
//    the kind of religion instruction included (as editing stores them).
//  - Editing: the pupil's record stays locked from before the dialog opens until OK or cancel, so a
//    second workstation cannot edit the same pupil meanwhile: it is told the data are being edited and
//    its dialog does not open. OK writes every value back into the same record (class unchanged).
// Both leave the server on the pupil they stored (the new one after adding).
#pragma once

#include <cstdint>
#include <string>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

class DLGADDPUPIL;

enum class PupilDataOutcome {
  Stored,     // the data are in the table
  Cancelled,  // the dialog did not end with OK; nothing written
  Locked,     // another workstation holds the pupil (told in a box); nothing written
  NoPupil,    // the server stands on no pupil (told in a box); nothing written
  Failed,     // the write failed (told in a box); nothing written
};

struct PupilDataResult {
  PupilDataOutcome outcome = PupilDataOutcome::Cancelled;
  int64_t recno = 0;        // the pupil's record
  std::string barcode;      // the pupil's barcode
  platform::Status status;  // why it failed
};

// The text shown when another workstation holds the pupil.
inline constexpr std::string_view kPupilLockedText =
    "Die Daten dieses Schülers werden gerade an einem anderen Arbeitsplatz bearbeitet.\r\nBitte versuchen Sie es "
    "später noch einmal.";

PupilDataResult ADDPUPIL(platform::gui::WINDOW* owner, int64_t classId, DBSCHUELER_VO& pupils);
PupilDataResult EDITPUPIL(platform::gui::WINDOW* owner, int64_t classId, DBSCHUELER_VO& pupils);

// The dialog's values into the current record of pupils (everything but class, barcode and form).
void storePupilData(const DLGADDPUPIL& dialog, DBSCHUELER_VO& pupils);
// The current record of pupils into the dialog (texts without their trailing blanks).
void showPupilData(const DBSCHUELER_VO& pupils, DLGADDPUPIL& dialog);

}  // namespace mv
