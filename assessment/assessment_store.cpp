// The assessment tables (see assessment_store.h).
#include "assessment/assessment_store.h"

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_pupils.h"
#include "data/order_port.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"

namespace mv {

using platform::ALLTRIM;
using platform::Status;

namespace {

// How long a save waits for another workstation's save of the tick table to end.
constexpr auto kLockWait = std::chrono::seconds(5);
// With 20 ms between tries, a wait of 5 s allows at most about 250 attempts.
constexpr auto kLockRetry = std::chrono::milliseconds(20);

TickSaveHook& hook() {
  static TickSaveHook h;
  return h;
}

// Without a hook every step goes ahead; with one, its answer decides.
bool stepAllowed(TickSaveStep step) { return !hook() || hook()(step); }

std::string sheetPath() { return inDataFolder(assessmentSheetTable()); }

// The width of BARCODE in the tick table.
size_t barcodeWidth() {
  for (const FieldDescRow& row : DBBEURTEILUNG_S_VO::fieldDesc())
    if (row.fieldName == "BARCODE") return static_cast<size_t>(row.spec->length());
  // Fallback for a declaration without a BARCODE row.
  return 7;
}

// Takes the file lock, waiting while another workstation holds it.
bool lockTable(DBBEURTEILUNG_S_VO& table) {
  // The lock is tried at least once before the deadline counts. The steady clock keeps the wait
  // independent of changes to the system time, and the hook can end it early at each busy round.
  if (!stepAllowed(TickSaveStep::Lock)) return false;
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  while (!table.FLOCK()) {
    if (!stepAllowed(TickSaveStep::LockBusy) || std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
  return true;
}

// Packs the tick table when this workstation gets it for itself; quiet when another one has it open.
bool packQuietly(const std::string& path) {
  if (!stepAllowed(TickSaveStep::Pack)) return false;
  // Must be in place before the table is opened: a refused exclusive open is then answered with
  // Fail, leaving USED() false, which is an expected result here.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  platform::DBSERVER table(path, /*shared=*/false, /*readOnly=*/false);
  if (!table.USED()) return false;
  const bool packed = table.PACK().isOk();
  table.CLOSE();
  return packed;
}

Status failed(const AssessedPupil& pupil) {
  return Status::error("Die Einschätzungen von " + ALLTRIM(pupil.firstName) + " " + ALLTRIM(pupil.surname) +
                       " konnten nicht gespeichert werden.\r\nEs bleiben die zuletzt gespeicherten erhalten.");
}

}  // namespace

std::vector<AssessmentStatement> readStatements() {
  std::vector<AssessmentStatement> out;
  auto table = openDeclaredIfExists<DBBEURTEILUNG_VO>(inDataFolder(assessmentTable()), /*readOnly=*/true);
  if (!table) return out;
  for (table->GOTOP(); !table->EOF(); table->SKIP()) {
    if (table->DELETED()) continue;
    out.push_back({table->R_ID(), table->RANG(), table->RUBRIK(), table->RTEXT()});
  }
  return out;
}

std::vector<ClassPupil> classPupils(int64_t classId) {
  std::vector<ClassPupil> out;
  // Without this, class id 0 would match the pupils whose ID_KLASSE is 0.
  if (classId == 0) return out;
  auto pupils = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), pupilSortOrder(), /*readOnly=*/true);
  if (!pupils) return out;
  // The class is filtered by walking the whole table in the chosen order, so the result inherits
  // that order.
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP()) {
    if (pupils->ID_KLASSE() != classId || pupils->DELETED()) continue;
    out.push_back({pupils->BARCODE(), pupils->ZUNAME_S(), pupils->VORNAME_S()});
  }
  return out;
}

std::vector<AssessmentTick> readTicks(std::string_view barcode) {
  std::vector<AssessmentTick> out;
  const std::string wanted = ALLTRIM(barcode);
  // An empty barcode would otherwise equal every record whose BARCODE is blank.
  if (wanted.empty()) return out;
  auto table = openDeclaredIfExists<DBBEURTEILUNG_S_VO>(sheetPath(), /*readOnly=*/true);
  if (!table) return out;
  for (table->GOTOP(); !table->EOF(); table->SKIP()) {
    if (table->DELETED() || ALLTRIM(table->BARCODE()) != wanted) continue;
    out.push_back({table->R_ID(), table->RANG(), {table->CHECK1(), table->CHECK2(), table->CHECK3(), table->CHECK4()}});
  }
  return out;
}

// Checks the barcode, makes sure the table exists, opens and locks it, swaps the records, commits,
// unlocks, closes and then packs. Failures before the lock have changed no record and just return;
// from the first deletion on, a failed step must leave through rollBack.
TickSaveResult saveTicks(const AssessedPupil& pupil, const std::vector<AssessmentTick>& rows) {
  TickSaveResult result;
  const std::string wanted = ALLTRIM(pupil.barcode);
  if (wanted.empty()) {
    result.status = Status::error("Es ist kein Schüler gewählt; es wird nichts gespeichert.");
    return result;
  }
  // A barcode the field would cut could never be found again: its old records would pile up.
  if (platform::LEN(wanted) > barcodeWidth()) {
    result.status = Status::error("Der Barcode " + wanted + " ist länger als das Feld BARCODE; es wird nichts gespeichert.");
    return result;
  }
  const std::string path = sheetPath();
  if (!stepAllowed(TickSaveStep::Open)) {
    result.status = failed(pupil);
    return result;
  }
  if (!platform::fileExists(path) && !createDeclaredTable(DBBEURTEILUNG_S_VO::declaration(), path)) {
    result.status = failed(pupil);
    return result;
  }
  auto table = openDeclared<DBBEURTEILUNG_S_VO>(path);
  if (!table) {
    result.status = failed(pupil);
    return result;
  }
  if (!lockTable(*table)) {
    table->CLOSE();
    result.status = failed(pupil);
    return result;
  }

  // The old record numbers are collected before anything changes, because the new records carry
  // the same barcode and a later search would find them too.
  std::vector<int64_t> old;
  for (table->GOTOP(); !table->EOF(); table->SKIP())
    if (!table->DELETED() && ALLTRIM(table->BARCODE()) == wanted) old.push_back(table->RECNO());

  // These two lists hold only what this save has done. If records 4 and 9 were old and 13 and 14
  // have been appended when the third append fails, rollBack deletes 13 and 14 and recalls 4 and
  // 9.
  std::vector<int64_t> deleted;
  std::vector<int64_t> appended;
  // Gives back what this save did; the lock is still held, so nobody has seen a half.
  auto rollBack = [&] {
    for (int64_t r : appended)
      if (table->GOTO(r)) table->DELETE();
    for (int64_t r : deleted)
      if (table->GOTO(r)) table->RECALL();
    // The undone state is written before the lock is released, so the next workstation to get the
    // lock finds the old set. Appended records stay in the file, marked deleted, until a pack.
    table->COMMIT();
    table->UNLOCK();
    table->CLOSE();
    result.status = failed(pupil);
    return result;
  };

  for (int64_t r : old) {
    if (!stepAllowed(TickSaveStep::Delete) || !table->GOTO(r) || !table->DELETE()) return rollBack();
    // Noted only after DELETE succeeded, so rollBack recalls no record this loop left alone.
    deleted.push_back(r);
  }
  for (const AssessmentTick& row : rows) {
    // The file lock stays: the append must not give back the locks held.
    if (!stepAllowed(TickSaveStep::Append) || !table->APPEND(/*releaseLocks=*/false)) return rollBack();
    // Noted before the fields are filled, so a later failure also removes this record.
    appended.push_back(table->RECNO());
    table->KLASSE(pupil.className);
    table->ZUNAME_S(pupil.surname);
    table->VORNAME_S(pupil.firstName);
    table->BARCODE(wanted);
    table->R_ID(row.R_ID);
    table->RANG(row.RANG);
    table->CHECK1(row.CHECK[0]);
    table->CHECK2(row.CHECK[1]);
    table->CHECK3(row.CHECK[2]);
    table->CHECK4(row.CHECK[3]);
  }
  // Committed while the lock is still held; unlocking first would let another save read the table
  // before this change was written.
  if (!stepAllowed(TickSaveStep::Commit) || !table->COMMIT()) return rollBack();
  table->UNLOCK();
  table->CLOSE();
  // The pack needs exclusive use, so this save's own handle has to be closed first. Its result
  // goes into packed only; a skipped pack does not make the save fail.
  result.packed = packQuietly(path);
  return result;
}

void setTickSaveHook(TickSaveHook h) { hook() = std::move(h); }

}  // namespace mv
