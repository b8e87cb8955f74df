// Class-wide writes into the pupils (see class_writes.h).
#include "schoolyear/class_writes.h"

#include <functional>
#include <unordered_map>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/runtime/date.h"

namespace mv {

using platform::Date;
using platform::DBSERVER;
using platform::Result;
using platform::Status;

namespace {

// Passes over the pupil table in record order; for each pupil that wants a write, the write runs
// under the pupil's record lock.
Result<ClassWriteCount> writePupils(const std::function<bool(const DBSCHUELER_VO&)>& wants,
                                    const std::function<void(DBSCHUELER_VO&)>& write) {
  auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath());
  if (!pupils) return Status::error("Die Schülertabelle lässt sich nicht öffnen; es wurde nichts eingetragen.");
  ClassWriteCount count;
  DBSCHUELER_VO& p = *pupils;
  // Each branch of the callback returns true, so a pupil that cannot be locked is counted and the
  // pass goes on to the next record.
  forEachRecord(p, [&](DBSERVER&) {
    if (!wants(p)) return true;
    const int64_t recno = p.RECNO();
    if (!p.RLOCK(recno)) {
      ++count.locked;
      return true;
    }
    write(p);
    // A pupil counts as written only once its lock has been given back successfully. When UNLOCK
    // reports failure the pupil joins the locked count instead, so written plus locked is the
    // number of pupils that wanted a write.
    if (p.UNLOCK(recno))
      ++count.written;
    else
      ++count.locked;
    return true;
  });
  pupils->COMMIT();
  return count;
}

}  // namespace

bool ClassEntries::empty() const {
  for (const std::string& l : languages)
    if (!l.empty()) return false;
  return religion.empty() && !religionKind;
}

Result<ClassWriteCount> writeClassEntries(int64_t classId, const ClassEntries& entries) {
  // Without this check the comparison in the next statement would match every pupil whose
  // ID_KLASSE is 0 and write the entries into all of them.
  if (classId == 0) return Status::error("Es ist keine Klasse ausgewählt.");
  return writePupils([classId](const DBSCHUELER_VO& p) { return p.ID_KLASSE() == classId; },
                     [&entries](DBSCHUELER_VO& p) {
                       const std::string (&l)[4] = entries.languages;
                       if (!l[0].empty()) p.SPRACHE1(l[0]);
                       if (!l[1].empty()) p.SPRACHE2(l[1]);
                       if (!l[2].empty()) p.SPRACHE3(l[2]);
                       if (!l[3].empty()) p.SPRACHE4(l[3]);
                       if (!entries.religion.empty()) p.RELUNTER(entries.religion);
                       // The test asks whether a kind is present, not whether it is nonzero, so
                       // kind 0 is written like the others.
                       if (entries.religionKind) p.RELU_ART(*entries.religionKind);
                     });
}

Result<ClassWriteCount> copyClassDatesIntoPupils() {
  std::unordered_map<int64_t, Date> dates;
  if (auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "ID_Klasse", true)) {
    forEachRecord(*classes, [&](DBSERVER&) {
      // emplace keeps the first date stored for an id. If two class records carried id 7, the one
      // that comes first in the order would decide and the later one would be ignored.
      dates.emplace(classes->ID_KLASSE(), classes->Z_DATUM());
      return true;
    });
  }
  // A class that is not in the map gives an empty Date, the same value as a class without a date,
  // so one isEmpty test covers both cases.
  auto dateOf = [&dates](const DBSCHUELER_VO& p) {
    const auto found = dates.find(p.ID_KLASSE());
    return found == dates.end() ? Date() : found->second;
  };
  return writePupils(
      [&](const DBSCHUELER_VO& p) {
        const Date d = dateOf(p);
        // This runs before any lock is requested, so a pupil that already holds the class's date
        // costs no lock and appears in neither count.
        return !d.isEmpty() && p.Z_DATUM() != d;
      },
      [&](DBSCHUELER_VO& p) { p.Z_DATUM(dateOf(p)); });
}

// The wording follows the number: 1 gives "Bei 1 Schüler konnte", 2 gives "Bei 2 Schülern konnte".
// It is meant for a locked count above 0.
std::string lockedPupilsText(const ClassWriteCount& count) {
  const std::string pupils = count.locked == 1 ? "1 Schüler" : std::to_string(count.locked) + " Schülern";
  return "Bei " + pupils +
         " konnte nicht eingetragen werden, weil die Schülerdaten gerade an einem anderen Arbeitsplatz "
         "bearbeitet werden.\r\nBei allen anderen Schülern wurde eingetragen; bitte wiederholen Sie den Vorgang "
         "später.";
}

}  // namespace mv
