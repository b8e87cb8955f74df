// The add and edit paths of the pupil master data (see pupil_master_data.h).
#include "schoolyear/pupil_master_data.h"

#include <algorithm>

#include "core/messages/messages.h"
#include "data/lookups_classes.h"
#include "data/lookups_pupils.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "schoolyear/dlgaddpupil.h"

namespace mv {

using platform::CTOD;
using platform::DTOC;
using platform::RTRIM;
using platform::Status;

namespace {

// Runs one dialog for two jobs, adding a pupil and editing the current one. When the dialog ends
// with result 1, both paths copy its values into the record, commit and return an outcome that the
// caller can act on; a failed write is told in a box first. The pupil server belongs to the
// caller, and its position and locks are shared state, so each path notes the record number early
// and works by it afterwards.
void prepare(DLGADDPUPIL& dialog, const char* caption, int64_t classId) {
  dialog.CAPTION(QString::fromUtf8(caption));
  dialog.IDKLASSE(classId);
  dialog.KLASSE(platform::ALLTRIM(GETKLASSEFROMID(classId)));
}

// The result carries record 0 and no barcode, even when an existing pupil was being edited; only
// the status tells the cause.
PupilDataResult failedWrite(const Status& s) {
  SHOWATTENTION("Die Schülerdaten konnten nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
  return {PupilDataOutcome::Failed, 0, "", s};
}

}  // namespace

void storePupilData(const DLGADDPUPIL& d, DBSCHUELER_VO& p) {
  p.ZUNAME_S(d.ZUNAME());
  p.VORNAME_S(d.VORNAME());
  p.VORNAMEN_S(d.ALLEVORNAMEN());
  // Every text other than "weibl." is stored as "m", an empty one included. showPupilData mirrors
  // this, so a record with a blank gender is shown as "männl." and saved as "m".
  p.GESCHLECHT(d.GESCHLECHT() == "weibl." ? "w" : "m");
  p.GEB_DATUM(CTOD(d.GEBURTSDATUM()));
  p.GEBURTSORT(d.GEBURTSORT());
  p.RELUNTER(d.RELUNTER());
  // A negative kind leaves the field untouched, so an edit keeps the kind stored before.
  if (d.RELU_ART() >= 0) p.RELU_ART(d.RELU_ART());
  p.SPRACHE1(d.SPRACHE(1));
  p.SPRACHE2(d.SPRACHE(2));
  p.SPRACHE3(d.SPRACHE(3));
  p.SPRACHE4(d.SPRACHE(4));
  p.WAHLPF(d.WPF());
  p.RELIGION_U(d.REILIGIONGMS());
  p.PROFIL(d.PROFILFACH());
  p.GMS_ELT_N(d.GMS_SCHULLAUFBAHN());
  p.NIVEAU(d.NIVEAU());  // one character: "---" is kept as "-"
  p.Z_DATUM(CTOD(d.Z_DATUM()));
}

void showPupilData(const DBSCHUELER_VO& p, DLGADDPUPIL& d) {
  d.ZUNAME(RTRIM(p.ZUNAME_S()));
  d.VORNAME(RTRIM(p.VORNAME_S()));
  d.ALLEVORNAMEN(RTRIM(p.VORNAMEN_S()));
  d.GESCHLECHT(RTRIM(p.GESCHLECHT()) == "w" ? "weibl." : "männl.");
  d.GEBURTSDATUM(DTOC(p.GEB_DATUM()));
  d.GEBURTSORT(RTRIM(p.GEBURTSORT()));
  d.RELUNTER(RTRIM(p.RELUNTER()));
  // Stored kinds count from 0 and list positions from 1: a stored 2 selects position 3.
  d.RELU_ART(p.RELU_ART() + 1);
  d.SPRACHE(1, RTRIM(p.SPRACHE1()));
  d.SPRACHE(2, RTRIM(p.SPRACHE2()));
  d.SPRACHE(3, RTRIM(p.SPRACHE3()));
  d.SPRACHE(4, RTRIM(p.SPRACHE4()));
  d.WPF(RTRIM(p.WAHLPF()));
  d.REILIGIONGMS(RTRIM(p.RELIGION_U()));
  d.PROFILFACH(RTRIM(p.PROFIL()));
  d.GMS_SCHULLAUFBAHN(p.GMS_ELT_N());
  d.NIVEAU(RTRIM(p.NIVEAU()));
  d.Z_DATUM(DTOC(p.Z_DATUM()));
}

PupilDataResult ADDPUPIL(platform::gui::WINDOW* owner, int64_t classId, DBSCHUELER_VO& pupils) {
  DLGADDPUPIL dialog(owner);
  prepare(dialog, "Schüler hinzufügen", classId);
  dialog.SHOW();
  // Nothing has been appended yet, so the default result (Cancelled, record 0) needs no clean-up.
  if (dialog.RESULT() != 1) return {};
  platform::Result<std::string> barcode = appendPupilWithNewBarcode(pupils);
  if (!barcode) return failedWrite(barcode.status());
  const int64_t recno = pupils.RECNO();
  pupils.ID_KLASSE(static_cast<int32_t>(classId));
  pupils.ID_FORM(static_cast<int32_t>(HOLEFORMULAR_ID(classId)));
  storePupilData(dialog, pupils);
  const Status s = pupils.COMMIT();
  pupils.UNLOCK(recno);
  if (!s) {
    pupils.GOTO(recno);
    pupils.DELETE();
    pupils.COMMIT();
    return failedWrite(s);
  }
  pupils.GOTO(recno);
  return {PupilDataOutcome::Stored, recno, *barcode, Status::ok()};
}

PupilDataResult EDITPUPIL(platform::gui::WINDOW* owner, int64_t classId, DBSCHUELER_VO& pupils) {
  if (!pupils.USED() || pupils.EOF()) {
    SHOWINFO("Es ist kein Schüler ausgewählt.", "Hinweis");
    return {PupilDataOutcome::NoPupil, 0, "", Status::ok()};
  }
  const int64_t recno = pupils.RECNO();
  // The locks are listed before RLOCK; afterwards the record would be in the list either way and
  // heldBefore could not tell whose lock it is.
  const std::vector<uint32_t> held = pupils.LOCKLIST();
  const bool heldBefore = std::find(held.begin(), held.end(), static_cast<uint32_t>(recno)) != held.end();
  if (!pupils.RLOCK(recno)) {
    SHOWATTENTION(kPupilLockedText, "Hinweis");
    return {PupilDataOutcome::Locked, recno, "", pupils.STATUS()};
  }
  // Only the lock this edit took is given back.
  auto release = [&] {
    if (!heldBefore) pupils.UNLOCK(recno);
  };
  DLGADDPUPIL dialog(owner);
  showPupilData(pupils, dialog);
  prepare(dialog, "Schülerdaten bearbeiten", classId);
  dialog.SHOW();
  if (dialog.RESULT() != 1) {
    release();
    return {PupilDataOutcome::Cancelled, recno, "", Status::ok()};
  }
  // The window behind the dialog uses the same server and may have moved it. storePupilData writes
  // into whichever record is current, so the locked one must be current again.
  if (pupils.RECNO() != recno) pupils.GOTO(recno);
  storePupilData(dialog, pupils);
  const Status s = pupils.COMMIT();
  const std::string barcode = pupils.BARCODE();
  // The lock goes before a failure box can open, so a box left standing does not keep the pupil
  // locked.
  release();
  if (!s) return failedWrite(s);
  return {PupilDataOutcome::Stored, recno, barcode, Status::ok()};
}

}  // namespace mv
