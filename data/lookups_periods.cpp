// Look-ups of the active report period and the class report dates that follow it.
#include "data/lookups_periods.h"

#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "data/tables.h"

namespace mv {

using platform::DBSERVER;
using platform::Date;
using platform::Usual;

std::optional<ActivePeriod> activePeriod() {
  auto table = openDeclaredIfExists<DBZEITABSCHNITT_VO>(periodTablePath(), true);
  if (!table) return std::nullopt;
  const DBZEITABSCHNITT_VO& t = *table;
  std::optional<ActivePeriod> found;
  forEachRecord(*table, [&](DBSERVER&) {
    if (!t.AKTIV()) return true;
    found = ActivePeriod{t.RECNO(), t.ABSCHNITT(), t.Z_DATUM(), t.PFAD(), t.F_KANON()};
    return false;
  });
  return found;
}

bool EXISTSZEITABSCHNITT() {
  if (auto period = activePeriod()) {
    SETGLOBAL(key::NHALBJAHR, Usual(period->F_KANON));
    return true;
  }
  SHOWINFO(
      "Es muss zuerst einen Zeugnisabschnitt für das Zeugnis angelegt werden!\r\nMenü EINRICHTEN - "
      "ZEUGNISABSCHNITT (Admin)",
      "Info");
  return false;
}

void SETHALBJAHR() {
  if (auto period = activePeriod()) SETGLOBAL(key::NHALBJAHR, Usual(period->F_KANON));
}

std::string GETZEITABSCHNITT(int64_t n) {
  auto period = activePeriod();
  if (!period) return {};
  return n == 1 ? period->ABSCHNITT : platform::DTOC(period->Z_DATUM);
}

std::string GETZEITABSCHNITTPFAD() {
  auto period = activePeriod();
  return period ? period->PFAD : std::string();
}

int64_t GETZEUGNISJAHR() {
  auto period = activePeriod();
  return period && !period->Z_DATUM.isEmpty() ? period->Z_DATUM.year() : 0;
}

int64_t CHECKZEUGNISDATUM() {
  auto period = activePeriod();
  if (!period || period->Z_DATUM.isEmpty()) return 0;
  auto classes = openDeclared<DBKLASSEN_VO>(classTablePath());
  if (!classes) return 0;
  DBKLASSEN_VO& k = *classes;
  bool anyEmpty = false;
  forEachRecord(k, [&](DBSERVER&) {
    anyEmpty = k.Z_DATUM().isEmpty();
    return !anyEmpty;
  });
  if (!anyEmpty) return 0;
  int64_t written = 0;
  forEachRecord(k, [&](DBSERVER&) {
    if (k.Z_DATUM(period->Z_DATUM) == period->Z_DATUM && k.COMMIT()) ++written;
    return true;
  });
  return written;
}

void UEBERPRUEFEZEUGNISDATUM(DBSERVER& printTable, int64_t classId) {
  const Date classDate = GETZEUGNISDATUMFROMID(classId);
  if (!classDate.isEmpty()) {
    forEachRecord(printTable, [&](DBSERVER& t) {
      if (fieldDate(t, "Z_Datum").isEmpty()) t.FIELDPUT("Z_Datum", Usual(classDate));
      return true;
    });
  }
  printTable.GOTOP();
}

}  // namespace mv
