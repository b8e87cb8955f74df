// Look-ups of the pupil table, the barcode taken under the header lock, and the first-names step.
#include "data/lookups_pupils.h"

#include <algorithm>

#include "core/settings/inifiles.h"
#include "core/messages/messages.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbf_file.h"
#include "platform/table/failure.h"
#include "data/school_files.h"
#include "data/tables.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;


namespace {

// The highest numeric barcode of the visible records of an open pupil table, 0 for none. Reads the
// table in natural order and leaves the server after its last record.
int64_t highestBarcode(DBSERVER& pupils) {
  int64_t highest = 0;
  forEachRecord(pupils, [&](DBSERVER& t) {
    highest = std::max(highest, platform::VAL(ALLTRIM(fieldText(t, "BARCODE"))).asInteger());
    return true;
  });
  return highest;
}

std::string barcodeAfter(int64_t highest) { return platform::STRZERO(Usual(highest + 1), 7); }

// How often the header lock is asked for before giving up; each try waits briefly (half a second).
constexpr int kHeaderLockTries = 40;

}  // namespace

std::string GETNEXTBARCODE() {
  auto pupils = openShared(pupilTablePath(), true);
  return barcodeAfter(pupils ? highestBarcode(*pupils) : 0);
}

platform::Result<std::string> appendPupilWithNewBarcode(DBSERVER& pupils) {
  if (!pupils.USED()) return Status::error("Die Schülertabelle ist nicht geöffnet.");
  Status s = pupils.APPEND();
  if (!s) return s;
  const int64_t recno = pupils.RECNO();
  platform::DbfFile* file = pupils.isShared() ? pupils.dbfFile() : nullptr;

  // The new record is on disk with a blank barcode; now the highest barcode is read and the next one
  // written while no other workstation can do the same.
  bool locked = file == nullptr;
  for (int i = 0; !locked && i < kHeaderLockTries; ++i) locked = file->lockHeaderBriefly();
  std::string barcode;
  if (locked) {
    int64_t highest = 0;
    if (file) {
      // A second server reads the shared table, so that this server's record stays current and locked.
      DBSERVER reader(pupils.fullPath(), true, true);
      if (reader.USED())
        highest = highestBarcode(reader);
      else
        s = reader.STATUS();
    } else {
      highest = highestBarcode(pupils);
      pupils.GOTO(recno);
    }
    if (s) {
      barcode = barcodeAfter(highest);
      s = pupils.FIELDPUT("BARCODE", Usual(barcode));
    }
    if (s) s = pupils.COMMIT();
    if (file) file->unlockHeader();
  } else {
    s = platform::raiseStatus({platform::kOsLockViolation, platform::kSubLockFailed, pupils.fullPath(),
                               "APPEND", "Die Schülertabelle ist gesperrt; es kann kein neuer Barcode vergeben werden.",
                               platform::FailureKind::Lock});
  }
  if (!s) {
    pupils.GOTO(recno);
    pupils.DELETE();
    return s;
  }
  return barcode;
}

int64_t ISDA(int64_t classId, std::string_view surname, std::string_view firstName) {
  auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath(), true);
  if (!pupils) return 0;
  const DBSCHUELER_VO& p = *pupils;
  const std::string wantSurname = ALLTRIM(surname), wantFirst = ALLTRIM(firstName);
  int64_t found = 0;
  forEachRecord(*pupils, [&](DBSERVER&) {
    if (p.ID_KLASSE() != classId || ALLTRIM(p.ZUNAME_S()) != wantSurname || ALLTRIM(p.VORNAME_S()) != wantFirst)
      return true;
    found = p.RECNO();
    return false;
  });
  return found;
}

std::string GETSORTIERUNG() {
  const std::string value = ALLTRIM(iniString(editionIniFile(), "Setup", "Sortierung"));
  return value.empty() ? "1" : value;
}

std::string pupilSortOrder() { return GETSORTIERUNG() == "1" ? "Bestand1" : "Bestand2"; }

FirstPupil GETFIRSTONE(int64_t classId) {
  auto pupils = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), pupilSortOrder(), true);
  if (!pupils) return {};
  if (!pupils->SETFILTER("ID_Klasse=" + platform::NTRIM(Usual(classId)))) return {};
  if (!pupils->GOTOP() || pupils->EOF()) return {};
  return {ALLTRIM(pupils->ZUNAME_S()) + ", " + ALLTRIM(pupils->VORNAME_S()) + " (" +
              platform::DTOC(pupils->GEB_DATUM()) + ")",
          pupils->BARCODE()};
}

std::vector<int64_t> GETEXISTKLASSEN2_ID() {
  std::vector<int64_t> ids;
  auto pupils = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), "KlasseName", true);
  if (!pupils) return ids;
  forEachRecord(*pupils, [&](DBSERVER&) {
    const int64_t id = pupils->ID_KLASSE();
    if (ids.empty() || ids.back() != id) ids.push_back(id);
    return true;
  });
  return ids;
}

void SETZEALLEVORNAMEN(DBSERVER& printTable) {
  if (iniInt(editionIniFile(), "Setup", "AlleVornamen") != 1) {
    printTable.GOTOP();
    return;
  }
  int64_t missing = 0;
  forEachRecord(printTable, [&](DBSERVER& t) {
    std::string all = fieldText(t, "Vornamen_S");
    if (ALLTRIM(all).empty())
      ++missing;
    else
      t.FIELDPUT("Vorname_s", Usual(all));
    return true;
  });
  printTable.GOTOP();
  if (missing == 0) return;
  std::string text =
      "Im Setup wurde angegeben, dass ALLE Vornamen des Schülers auf dem Zeugnis ausgegeben werden sollen.\r\n\r\n";
  text += missing == 1 ? std::string("Bei einem Schüler existiert im Feld für alle Vornamen kein Eintrag. ")
                       : "In " + platform::NTRIM(Usual(missing)) + " Fällen existiert im Feld für alle Vornamen kein Eintrag. ";
  text += "\r\n(Siehe Menü Daten - Stammdaten - Bearbeiten)\r\n\r\nDeshalb wird der Eintrag für den Vornamen verwendet.";
  SHOWINFO(text, "Info");
}

}  // namespace mv
