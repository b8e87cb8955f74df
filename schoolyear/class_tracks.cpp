// Tracks and classes for external candidates (see class_tracks.h).
#include "schoolyear/class_tracks.h"

#include <chrono>
#include <thread>

#include "core/messages/messages.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"

namespace mv {

using platform::Result;
using platform::Status;

namespace {

// Creates classes for external candidates from a fixed table of three kinds. createExternalClass
// finds the kind, locks the class table, asks whether the class may be made, writes its record and
// lets SCHULFREMDER add the placeholder pupil. Class and pupil belong together: when the pupil
// fails, the class record is deleted again. The file lock is held from the question to the end of
// that work. The class ids of the table are also how CHECKSCHULFREMDER recognises such a class
// later.
const ExternalClassKind kExternalKinds[] = {
    {"HS", 9999998, "SF_HS", "Schulfremde (HS)", 36820, 1886, 9, 10091, "h",
     "Abschlusszeugnis Hauptschule Schulfremde, ganze A4 Seite, ab 19/20", "Schulfremder_HS",
     "Hiermit können Sie eine Klasse zur Erstellung des Abschluss-Zeugnisses\r\nfür Schulfremde an der "
     "HAUPTSCHULE erstellen.\r\n\r\nWollen Sie eine solche Klasse anlegen?"},
    {"RS", 9999999, "SF_RS", "Schulfremde (RS)", 36810, 1890, 10, 10443, "r",
     "Abschlusszeugnis Realschule Schulfremde, ganze A4 Seite, BP2016", "Schulfremder_RS",
     "Hiermit können Sie eine Klasse zur Erstellung des Abschluss-Zeugnisses\r\nfür Schulfremde an der "
     "REALSCHULE erstellen.\r\n\r\nWollen Sie eine solche Klasse anlegen?"},
    {"WRS", 9999997, "SF_WRS", "Schulfremde (WRS)", 36830, 3061, 10, 10442, "r",
     "Abschlusszeugnis Werkrealschule Schulfremde, ganze A4 Seite, BP2016", "Schulfremder_WRS",
     "Hiermit können Sie eine Klasse zur Erstellung des Abschluss-Zeugnisses für Schulfremde an der "
     "WERKREALSCHULE erstellen.\r\n\r\nWollen Sie eine solche Klasse anlegen?"},
};

// The class table's file lock is asked for this often, a tenth of a second apart, before giving up.
constexpr int kFileLockTries = 50;

// With 50 tries and 100 ms after each failed one, the calling thread waits about 5 seconds before
// false is returned.
bool lockFile(DBKLASSEN_VO& classes) {
  for (int i = 0; i < kFileLockTries; ++i) {
    if (classes.FLOCK()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Carries the reason in the status and leaves the outcome at its default, unlike a refusal, which
// sets the outcome.
ExternalClassResult failed(Status status) {
  ExternalClassResult r;
  r.status = std::move(status);
  return r;
}

}  // namespace

// The kind must match exactly, letter case included: "HS" is found, "hs" gives null. The pointer
// leads into the constant table and stays valid for the whole run.
const ExternalClassKind* externalClassKind(std::string_view kind) {
  for (const ExternalClassKind& k : kExternalKinds)
    if (kind == k.kind) return &k;
  return nullptr;
}

// True means that the track must not be changed, and the user has then already been told; the
// caller just stops.
bool CHECKSCHULFREMDER(int64_t classId) {
  for (const ExternalClassKind& k : kExternalKinds) {
    if (classId != k.classId) continue;
    SHOWATTENTION("Bei einer Schulfremden-Klasse kann der Bildungsgang nicht geändert werden.", "Bitte beachten");
    return true;
  }
  return false;
}

Result<std::string> SCHULFREMDER(DBSCHUELER_VO& pupils, std::string_view kind) {
  // Looked up before anything is appended, so an unknown kind leaves the pupil table untouched.
  const ExternalClassKind* k = externalClassKind(kind);
  if (!k) return Status::error("Unbekannte Art einer Klasse für Schulfremde.");
  Result<std::string> barcode = appendPupilWithNewBarcode(pupils);
  if (!barcode) return barcode;
  // Kept because both the release of the lock and the undo below need to name this very record.
  const int64_t recno = pupils.RECNO();
  pupils.ID_KLASSE(k->classId);
  pupils.ZUNAME_S(k->placeholderSurname);
  pupils.VORNAME_S(kPlaceholderFirstName);
  pupils.GESCHLECHT("m");
  pupils.SPRACHE1("Englisch");
  pupils.ID_FORM(k->formId);
  // The record is written before its lock is released, so no other workstation can take hold of it
  // half filled.
  Status s = pupils.COMMIT();
  pupils.UNLOCK(recno);
  // The pupil already exists at this point, so a refused commit has to delete the record again.
  // The caller gets the status of that first commit, not of the deletion.
  if (!s) {
    pupils.GOTO(recno);
    pupils.DELETE();
    pupils.COMMIT();
    return s;
  }
  return barcode;
}

ExternalClassResult createExternalClass(std::string_view kind) {
  const ExternalClassKind* k = externalClassKind(kind);
  ExternalClassResult result;
  if (!k) {
    // An unknown kind ends as a refusal, before any table is opened.
    result.outcome = ExternalClassOutcome::Refused;
    return result;
  }
  auto classes = openDeclared<DBKLASSEN_VO>(classTablePath());
  if (!classes) return failed(Status::error("Die Klassentabelle lässt sich nicht öffnen; es wurde keine Klasse angelegt."));
  if (!lockFile(*classes))
    return failed(Status::error("Die Klassentabelle wird gerade an einem anderen Arbeitsplatz bearbeitet; es wurde "
                                "keine Klasse angelegt.\r\nBitte versuchen Sie es später noch einmal."));
  // Asked again now that no other workstation can append a class.
  if (!CHECKSCHULFREMDE(kind)) {
    classes->UNLOCK();
    result.outcome = ExternalClassOutcome::Refused;
    return result;
  }
  // The argument false keeps the file lock over the append, as the field writes and the commit
  // below still need it.
  Status s = classes->APPEND(false);
  if (!s) {
    classes->UNLOCK();
    return failed(s);
  }
  const int64_t recno = classes->RECNO();
  classes->KLASSE(k->name);
  classes->ES_KLASSE(k->name);
  classes->BILDGANG(k->track);
  classes->NOTENTYP("Ganze Noten");
  classes->ID_BILD(k->trackId);
  classes->ID_KLASSE(k->classId);
  classes->ID_BASIS(k->baseId);
  classes->STUFE(k->level);
  classes->ID_FORM(k->formId);
  classes->ART(k->art);
  classes->FORMULAR(k->form);
  classes->WAPPEN(true);
  // The class is stored before the pupil table is opened, so a refused class record never leads to
  // a pupil without a class.
  s = classes->COMMIT();
  if (s) {
    auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath());
    if (!pupils) s = Status::error("Die Schülertabelle lässt sich nicht öffnen; es wurde keine Klasse angelegt.");
    // When the pupil table did not open, its error is wrapped as a result, so both kinds of
    // failure take the same way to the undo below.
    Result<std::string> barcode = pupils ? SCHULFREMDER(*pupils, kind) : Result<std::string>(s);
    if (barcode)
      result.barcode = *barcode;
    else
      s = barcode.status();
  }
  if (!s) {
    // No class without its placeholder pupil.
    classes->GOTO(recno);
    // Runs while the file lock is still held. The status s keeps the original cause, which is what
    // the caller is told.
    classes->DELETE();
    classes->COMMIT();
    classes->UNLOCK();
    return failed(s);
  }
  classes->UNLOCK();
  classes->CLOSE();
  result.outcome = ExternalClassOutcome::Created;
  result.recno = recno;
  return result;
}

// The kind is put into the text as given and not looked up: "HS" appears as "(HS)".
std::string externalClassCreatedText(std::string_view kind) {
  return "Es wurde eine Klasse für Schulfremde (" + std::string(kind) + ") angelegt, " +
         "das zugehörige Zeugnisformular zugeordnet und " + "ein Schüler in der Klasse angelegt." + "\r\n\r\n" +
         "Im Zeugniseingabe-Fenster können Sie nun diesen Schüler bearbeiten " +
         "und weitere Schüler dieser Klasse hinzufügen.";
}

}  // namespace mv
