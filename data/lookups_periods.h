// Look-ups of the report periods in "Zeitabschnitt.dbf" of the school root, and the report dates of
// the classes that follow the active period.
//
// The active period is the first record in record order whose AKTIV is true; no order is selected. A
// missing file, an empty table or a table without an active record means there is no active period,
// and every look-up then gives its empty value without raising anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"

namespace mv {

struct ActivePeriod {
  int64_t recno = 0;
  std::string ABSCHNITT;  // as stored
  platform::Date Z_DATUM;
  std::string PFAD;       // as stored, with its trailing blanks
  int64_t F_KANON = 0;
};
// The active period, or nullopt when there is none.
std::optional<ActivePeriod> activePeriod();

// True, and NHALBJAHR := the active period's F_KANON, when there is an active period. Otherwise an
// information box (caption "Info") asks for a report period to be created first, and false.
bool EXISTSZEITABSCHNITT();
// NHALBJAHR := the active period's F_KANON; no change and no box when there is none.
void SETHALBJAHR();
// Of the active period: ABSCHNITT for n 1, else Z_DATUM as "DD.MM.YYYY"; "" without an active period.
std::string GETZEITABSCHNITT(int64_t n);
// PFAD of the active period, untrimmed; "" without one.
std::string GETZEITABSCHNITTPFAD();
// Year of the active period's Z_DATUM; 0 without one (or with an empty date).
int64_t GETZEUGNISJAHR();

// When at least one class of "Klassen.dbf" has an empty Z_DATUM, writes the active period's report
// date into Z_DATUM of every class. Without an active period, or when its report date is empty,
// nothing is written: an empty date never replaces the classes' dates. Returns the number of classes
// written.
int64_t CHECKZEUGNISDATUM();
// Every record of the open print table whose Z_Datum is empty gets the class's Z_DATUM (nothing for
// an unknown class). Leaves the table at its first record.
void UEBERPRUEFEZEUGNISDATUM(platform::DBSERVER& printTable, int64_t classId);

}  // namespace mv
