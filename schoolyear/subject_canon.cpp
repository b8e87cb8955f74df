// The canon writes that must hold between workstations (see subject_canon.h).
#include "schoolyear/subject_canon.h"

#include <algorithm>
#include <functional>
#include <set>

#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/table/dbf_file.h"
#include "platform/table/failure.h"

namespace mv {

using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

// How often the header lock is asked for before giving up; each try waits briefly.
constexpr int kHeaderLockTries = 40;

// What the canon holds for one track and level, read past the record being numbered.
struct CanonNumbers {
  int64_t highestId = 0;
  int64_t highestPosition = 0;
  std::set<int64_t> gradeNumbers;
  int duplicateIds = 0;     // records (besides the new one) carrying the new one's id
  int duplicateGrades = 0;  // records of the track and level carrying the new one's grade number
};

// Walks the visible records of the canon at path in natural order through a reader of its own.
void scanCanon(const std::string& path, const std::function<void(const DBFAECHERKANON_VO&)>& visit) {
  auto reader = openDeclared<DBFAECHERKANON_VO>(path, true);
  if (!reader) return;
  forEachRecord(*reader, [&](DBSERVER&) {
    visit(*reader);
    return true;
  });
}

CanonNumbers numbersOf(const std::string& path, int64_t track, int64_t level, int64_t skipRecno, int64_t id = 0,
                       int64_t grade = 0) {
  CanonNumbers n;
  scanCanon(path, [&](const DBFAECHERKANON_VO& c) {
    if (c.RECNO() == skipRecno) return;
    n.highestId = std::max<int64_t>(n.highestId, c.ID_FACH());
    if (id != 0 && c.ID_FACH() == id) ++n.duplicateIds;
    if (c.ID_BILD() != track || c.STUFE() != level) return;
    n.highestPosition = std::max<int64_t>(n.highestPosition, c.FACH_NR());
    n.gradeNumbers.insert(c.NOTE_NR());
    if (grade != 0 && c.NOTE_NR() == grade) ++n.duplicateGrades;
  });
  return n;
}

int64_t lowestFree(const std::set<int64_t>& used) {
  for (int64_t g = 1; g <= kGradeColumns; ++g)
    if (!used.count(g)) return g;
  return 0;
}

// Takes the new record back: marked deleted, so no view shows it.
void takeBack(DBFAECHERKANON_VO& canon, int64_t recno) {
  canon.GOTO(recno);
  canon.DELETE();
  canon.COMMIT();
}

}  // namespace

int64_t freeGradeNumber(const std::string& canonPath, int64_t track, int64_t level) {
  return lowestFree(numbersOf(canonPath, track, level, 0).gradeNumbers);
}

AddedSubject appendSubject(DBFAECHERKANON_VO& canon, const NewSubject& s) {
  AddedSubject out;
  // Another workstation numbering its subject holds the header lock a moment longer than APPEND waits.
  Status status = canon.APPEND();
  for (int i = 1; !status && status.subCode() == platform::kSubLockFailed && i < kHeaderLockTries; ++i)
    status = canon.APPEND();
  if (!status) {
    out.message = status.message();
    return out;
  }
  out.recno = canon.RECNO();
  // The new record is on the disk with blank numbers; the numbers are drawn and written while no other
  // workstation can draw them. A second server reads the table, so this one stays on its record.
  platform::DbfFile* file = canon.isShared() ? canon.dbfFile() : nullptr;
  bool locked = file == nullptr;
  for (int i = 0; !locked && i < kHeaderLockTries; ++i) locked = file->lockHeaderBriefly();
  if (!locked) {
    takeBack(canon, out.recno);
    canon.UNLOCK(out.recno);
    out.message = "Der Fächerkanon wird gerade an einem anderen Arbeitsplatz erweitert. Bitte versuchen Sie es gleich noch einmal.";
    return out;
  }
  const std::string path = canon.fullPath();
  const CanonNumbers before = numbersOf(path, s.track, s.level, out.recno);
  out.gradeNumber = lowestFree(before.gradeNumbers);
  if (out.gradeNumber == 0) {
    out.outcome = AddedSubject::Outcome::NoGradeColumn;
  } else {
    out.id = before.highestId + 1;
    out.position = before.highestPosition + 1;
    canon.GOTO(out.recno);
    canon.STUFE(static_cast<int32_t>(s.level));
    canon.ID_BILD(static_cast<int32_t>(s.track));
    canon.ID_PROFIL(static_cast<int32_t>(s.profile));
    canon.ID_FACH(static_cast<int32_t>(out.id));
    canon.FACH_NR(static_cast<int32_t>(out.position));
    canon.NOTE_NR(static_cast<int32_t>(out.gradeNumber));
    canon.BEZEICH(s.name);
    canon.KURZ(s.shortName);
    canon.TYP(s.kind);
    canon.GEWICHTUNG(static_cast<int32_t>(s.weight));
    canon.KERNFACH(s.core);
    canon.NOTCOUNTED(s.notCounted);
    canon.KILL(true);
    canon.AUSWAHL(false);
    canon.AUSWAHL1(false);
    canon.AUSWAHL2(false);
    status = canon.COMMIT();
    if (status) {
      const CanonNumbers after = numbersOf(path, s.track, s.level, out.recno, out.id, out.gradeNumber);
      if (after.duplicateIds > 0 || after.duplicateGrades > 0)
        status = Status::error("Die Nummer des neuen Faches ist an einem anderen Arbeitsplatz zur selben Zeit vergeben worden.");
    }
    if (status) {
      out.outcome = AddedSubject::Outcome::Added;
    } else {
      out.message = status.message();
    }
  }
  if (out.outcome != AddedSubject::Outcome::Added) takeBack(canon, out.recno);
  if (file) file->unlockHeader();
  // The append's record lock is given back, so other workstations can tick the new subject.
  if (canon.isShared()) canon.UNLOCK(out.recno);
  if (out.outcome == AddedSubject::Outcome::Added) canon.GOTO(out.recno);
  return out;
}

Status swapPositions(DBFAECHERKANON_VO& canon, int64_t a, int64_t b) {
  if (a == b) return Status();
  const bool shared = canon.isShared();
  if (shared && (!canon.RLOCK(a, true) || !canon.RLOCK(b))) {
    canon.UNLOCK();
    canon.GOTO(a);
    return Status::error("Ein Fach wird gerade an einem anderen Arbeitsplatz bearbeitet; die Reihenfolge bleibt, wie sie war.");
  }
  canon.GOTO(a);
  const int32_t positionA = canon.FACH_NR();
  canon.GOTO(b);
  const int32_t positionB = canon.FACH_NR();
  canon.FACH_NR(positionA);
  Status status = canon.COMMIT();
  if (status) {
    canon.GOTO(a);
    canon.FACH_NR(positionB);
    status = canon.COMMIT();
    if (!status) {
      // The first write is undone, so the two subjects never share a position.
      canon.GOTO(b);
      canon.FACH_NR(positionB);
      canon.COMMIT();
    }
  }
  if (shared) canon.UNLOCK();
  canon.GOTO(a);
  return status;
}

Status VERBAL_ORDER(int64_t idA, int64_t positionA, int64_t idB, int64_t positionB) {
  auto verbal = openDeclaredIfExists<DBGESAMTVERBAL_VO>(verbalTablePath());
  if (!verbal) return Status();
  // Natural order: the index key holds FACH_NR, so a walk in order "Barcode" would meet moved texts again.
  DBGESAMTVERBAL_VO& v = *verbal;
  int left = 0;
  forEachRecord(v, [&](DBSERVER&) {
    const int64_t id = v.ID_FACH();
    if (id != idA && id != idB) return true;
    const int64_t position = id == idA ? positionA : positionB;
    if (v.FACH_NR() == position) return true;
    v.FACH_NR(static_cast<int32_t>(position));
    if (!v.COMMIT()) ++left;
    return true;
  });
  if (left > 0)
    return Status::error("Bei " + std::to_string(left) +
                         " Texten konnte die neue Reihenfolge nicht eingetragen werden, weil sie an einem anderen "
                         "Arbeitsplatz bearbeitet werden.");
  return Status();
}

bool packCanonIfFree() {
  DBFAECHERKANON_VO canon(Usual(canonTablePath()), Usual(false), Usual(false));
  if (!canon.USED()) return false;
  canon.SETORDER("Fach_Nr");
  canon.GOTOP();
  return static_cast<bool>(canon.PACK());
}

}  // namespace mv
