// Pupil records from the entry window: the button "Schülerdaten" with its choice, adding and editing a
// pupil through the master-data paths of the school-year setup, and deleting the current pupil with
// all of that pupil's texts (see dtazeugnis.h).
//
// Grade entry is switched off before any of them, so no edit lock of the grade grid is left on the
// pupil and the rebuilt grid does not meet an entry state it no longer matches. Deleting locks the
// pupil and every one of its texts first; when another workstation holds any of them, the delete
// stops with a message before anything is deleted.
#include <string>

#include "core/messages/messages.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "entry/pupils/pupil_texts.h"
#include "entry/window/dtazeugnis.h"
#include "platform/runtime/strings.h"
#include "schoolyear/dlgaddpupil.h"
#include "schoolyear/pupil_master_data.h"

namespace mv {

using platform::RTRIM;

namespace {

constexpr std::string_view kTextsBusyText =
    "Ein Text dieses Schülers wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\nDer Schüler wurde nicht "
    "gelöscht.";

constexpr std::string_view kTextBusyNothingDeleted =
    "Ein Text dieses Schülers wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\nEs wurde kein Text gelöscht.";

void deleteFailed(const platform::Status& s) {
  SHOWATTENTION("Der Schüler konnte nicht vollständig gelöscht werden.\r\n" + s.message(), "Hinweis");
}

}  // namespace

void DTAZEUGNIS::PSHSCHUELERDATEN() {
  DLGSCHUELERDATENWAHL choice(this);
  choice.SHOW();
  if (choice.RESULT() != 1) return;
  const std::string what = choice.ERGEBNIS();
  if (what == "1") {
    ADDPUPIL();
  } else if (what == "2") {
    EDITPUPIL();
  } else if (what == "3") {
    KILLPUPIL();
  }
}

void DTAZEUGNIS::ADDPUPIL() {
  page1_->switchEntryOff();
  // A server of its own: the new record is appended whatever the class's view shows.
  DBSCHUELER_VO pupils(platform::Usual(pupilTablePath()), platform::Usual(true), platform::Usual(false));
  if (!pupils.USED()) return;
  const PupilDataResult added = mv::ADDPUPIL(this, klassenId_, pupils);
  pupils.CLOSE();
  if (added.outcome != PupilDataOutcome::Stored) return;
  NOTENBROWSERANLEGEN(klassenId_);
  if (PupilView* view = OSCHUELERDB()) {
    view->GOTO(added.recno);
    if (view->EOF()) view->GOTOP();
  }
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::EDITPUPIL() {
  page1_->switchEntryOff();
  PupilView* view = OSCHUELERDB();
  if (!view) return;
  const int64_t classOfPupil = view->EOF() ? klassenId_ : view->ID_KLASSE();
  const PupilDataResult edited = mv::EDITPUPIL(this, classOfPupil, *view);
  if (edited.outcome != PupilDataOutcome::Stored) return;
  view->GOTO(edited.recno);
  page1_->BROWSER().REFRESH();
  TABAKTUALISIEREN();
}

void DTAZEUGNIS::KILLPUPIL() {
  page1_->switchEntryOff();
  PupilView* view = OSCHUELERDB();
  if (!view || view->EOF()) {
    SHOWINFO("Es ist kein Schüler ausgewählt.", "Hinweis");
    return;
  }
  const int64_t recno = view->RECNO();
  const std::string barcode = view->BARCODE();
  const std::string question =
      "Den Schüler " + platform::ALLTRIM(view->ZUNAME_S()) + ", " + platform::ALLTRIM(view->VORNAME_S()) + " wirklich löschen?";
  if (!ASKCHOICE(question, "Abfrage", 2)) return;

  view->GOTO(recno);
  if (!view->RLOCK(recno)) {
    SHOWATTENTION(kPupilLockedText, "Hinweis");
    return;
  }
  PupilTexts texts(barcode);
  if (texts.lockAll() != PupilTextsOutcome::Ready) {
    view->UNLOCK(recno);
    SHOWATTENTION(kTextsBusyText, "Hinweis");
    return;
  }
  if (const platform::Status s = texts.deleteAll(); !s) {
    view->UNLOCK(recno);
    deleteFailed(s);
    return;
  }
  view->GOTO(recno);
  platform::Status s = view->DELETE();
  if (s) s = view->COMMIT();
  view->UNLOCK(recno);
  if (!s) deleteFailed(s);
  // The deleted pupil is hidden: the grid goes on with the pupil behind it.
  view->SKIP(1);
  if (view->EOF()) view->GOBOTTOM();
  page1_->BROWSER().REFRESH();
  TABAKTUALISIEREN();
}

bool DTAZEUGNIS::KILLVERBAL(std::string_view barcode) {
  PupilTexts texts(barcode);
  if (texts.lockAll() != PupilTextsOutcome::Ready) {
    SHOWATTENTION(kTextBusyNothingDeleted, "Hinweis");
    return false;
  }
  const platform::Status s = texts.deleteAll();
  if (!s) deleteFailed(s);
  return s.isOk();
}

}  // namespace mv
