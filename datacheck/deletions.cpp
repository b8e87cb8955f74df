// Deleting classes, entries, a pupil's texts and all pupils (see deletions.h).
#include "datacheck/deletions.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/step_tables.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

constexpr std::string_view kPupils = pupilTable();
constexpr std::string_view kTexts = verbalTable();
constexpr std::string_view kClasses = classTable();
constexpr int kGradeFields = 50;

DeletionFaultHook& faultHook() {
  static DeletionFaultHook hook;
  return hook;
}

// The changes of one deletion, in the order they were made, so that they can be taken back.
class Journal {
 public:
  struct Table {
    DBSERVER* server;
    std::string_view name;
  };

  // Marks record recno deleted and notes it; false when the write failed.
  bool deleteRecord(const Table& table, int64_t recno) {
    if (!allowed(table.name, recno, false) || !table.server->GOTO(recno) || !table.server->DELETE()) return false;
    entries_.push_back(Entry{table, recno, {}});
    return true;
  }

  // Writes blanks into the fields at positions of record recno and notes their values before.
  bool blankFields(const Table& table, int64_t recno, const std::vector<int>& positions) {
    DBSERVER& t = *table.server;
    if (!allowed(table.name, recno, false) || !t.GOTO(recno)) return false;
    Entry entry{table, recno, {}};
    for (int pos : positions) entry.before.emplace_back(pos, t.FIELDGET(pos));
    entries_.push_back(std::move(entry));  // noted first: a partly written record is put back as well
    for (int pos : positions)
      if (!t.FIELDPUT(pos, Usual(std::string()))) return false;
    return t.SKIP(0);  // writes the record now, so a failure shows here
  }

  // Takes every change back, the last first; true when all of them were taken back.
  bool undo() {
    bool all = true;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      DBSERVER& t = *it->table.server;
      if (!allowed(it->table.name, it->recno, true) || !t.GOTO(it->recno)) {
        all = false;
        continue;
      }
      if (it->before.empty()) {
        all = t.RECALL().isOk() && all;
        continue;
      }
      for (const auto& [pos, value] : it->before) all = t.FIELDPUT(pos, value).isOk() && all;
      all = t.SKIP(0) && all;
    }
    entries_.clear();
    return all;
  }

 private:
  struct Entry {
    Table table;
    int64_t recno;
    std::vector<std::pair<int, Usual>> before;  // empty: the record was deleted
  };

  static bool allowed(std::string_view table, int64_t recno, bool undoing) {
    return !faultHook() || faultHook()(table, recno, undoing);
  }

  std::vector<Entry> entries_;
};

// The record numbers of the visible records for which match is true, in record order. Deleted records
// are left out whatever the runtime's setting.
std::vector<int64_t> recordsWhere(DBSERVER& table, const std::function<bool(const DBSERVER&)>& match) {
  std::vector<int64_t> found;
  const int64_t count = table.RECCOUNT();
  for (int64_t r = 1; r <= count; ++r) {
    if (!table.GOTO(r) || table.DELETED()) continue;
    if (match(table)) found.push_back(r);
  }
  return found;
}


// Deletes the verbal texts of the pupils whose trimmed keys are given (no empty key among them), in
// one pass over the table.
bool deleteTextsOf(Journal& journal, DBGESAMTVERBAL_VO& verbal, const std::set<std::string>& keys) {
  if (keys.empty()) return true;
  const auto records =
      recordsWhere(verbal, [&](const DBSERVER&) { return keys.count(ALLTRIM(verbal.BARCODE())) > 0; });
  for (int64_t r : records)
    if (!journal.deleteRecord({&verbal, kTexts}, r)) return false;
  return true;
}

// Writes the tables to the disk; false when one of them failed.
bool commitAll(std::initializer_list<DBSERVER*> tables) {
  bool ok = true;
  for (DBSERVER* t : tables)
    if (t) ok = t->COMMIT().isOk() && ok;
  return ok;
}

// Takes the journal back after a failed write: RolledBack when every change was taken back and written.
DeletionResult takeBack(Journal& journal, std::initializer_list<DBSERVER*> tables) {
  return journal.undo() && commitAll(tables) ? DeletionResult::RolledBack : DeletionResult::Incomplete;
}

// The table of the data folder opened as the deletion needs it; null when it exists but cannot be had.
// *missing tells a table that does not exist.
template <class VO>
std::unique_ptr<VO> openForDeletion(std::string_view name, bool exclusive, bool* missing) {
  const std::string folder = dataFolder();
  *missing = !existsIn(folder, name);
  if (*missing) return nullptr;
  auto table = openDeclaredTable<VO>(fileIn(folder, name), exclusive);
  if (table && !lockFile(*table)) return nullptr;
  return table;
}

std::vector<int> gradePositions(const DBSERVER& pupils) {
  std::vector<int> positions;
  for (int n = 1; n <= kGradeFields; ++n) {
    const int pos = pupils.FIELDPOS((n < 10 ? "NOTE0" : "NOTE") + std::to_string(n));
    if (pos > 0) positions.push_back(pos);
  }
  return positions;
}

}  // namespace

DeletionFaultHook setDeletionFaultHook(DeletionFaultHook hook) {
  std::swap(faultHook(), hook);
  return hook;
}

// ---- the class ----

ClassTables::ClassTables(ClassTables&&) noexcept = default;
ClassTables& ClassTables::operator=(ClassTables&&) noexcept = default;
ClassTables::~ClassTables() = default;

ClassTables holdClassTables(const ClassChoice& choice) {
  ClassTables tables;
  tables.choice_ = choice;
  if (choice.classId == 0) return tables;
  bool missing = false;
  bool textsMissing = false;
  bool classesMissing = false;
  tables.pupils_ = openForDeletion<DBSCHUELER_VO>(kPupils, true, &missing);
  if (tables.pupils_) tables.verbal_ = openForDeletion<DBGESAMTVERBAL_VO>(kTexts, true, &textsMissing);
  if (tables.pupils_ && (tables.verbal_ || textsMissing))
    tables.classes_ = openForDeletion<DBKLASSEN_VO>(kClasses, true, &classesMissing);
  const bool held = tables.pupils_ && (tables.verbal_ || textsMissing) && (tables.classes_ || classesMissing);
  if (!held) {
    tables.pupils_.reset();
    tables.verbal_.reset();
    tables.classes_.reset();
  }
  tables.state_ = held ? DeletionResult::Ready : DeletionResult::TablesHeld;
  return tables;
}

DeletionResult deleteClass(ClassTables& tables) {
  if (tables.state_ != DeletionResult::Ready) return tables.state_;
  DBSCHUELER_VO& pupils = *tables.pupils_;
  DBGESAMTVERBAL_VO* verbal = tables.verbal_.get();
  DBKLASSEN_VO* classes = tables.classes_.get();
  const int64_t classId = tables.choice_.classId;
  Journal journal;
  bool ok = true;
  std::set<std::string> keys;
  for (int64_t r : recordsWhere(pupils, [&](const DBSERVER&) { return pupils.ID_KLASSE() == classId; })) {
    pupils.GOTO(r);
    const std::string key = ALLTRIM(pupils.BARCODE());
    if (!key.empty()) keys.insert(key);
    if (!(ok = journal.deleteRecord({&pupils, kPupils}, r))) break;
  }
  if (ok && verbal) ok = deleteTextsOf(journal, *verbal, keys);
  if (ok && classes) {
    const auto records = recordsWhere(*classes, [&](const DBSERVER&) { return classes->ID_KLASSE() == classId; });
    if (!records.empty()) ok = journal.deleteRecord({classes, kClasses}, records.front());
  }
  ok = ok && commitAll({&pupils, verbal, classes});
  tables.state_ = ok ? DeletionResult::Done : takeBack(journal, {&pupils, verbal, classes});
  tables.pupils_.reset();
  tables.verbal_.reset();
  tables.classes_.reset();
  return tables.state_;
}

// ---- the entries ----

DeletionResult deleteEntries(const EntryChoice& choice) {
  if (!choice.allClasses && choice.chosen.classId == 0) return DeletionResult::NoClassChosen;
  bool missing = false;
  bool textsMissing = true;
  auto pupils = openForDeletion<DBSCHUELER_VO>(kPupils, true, &missing);
  auto verbal = pupils && choice.texts ? openForDeletion<DBGESAMTVERBAL_VO>(kTexts, false, &textsMissing) : nullptr;
  if (!pupils || (choice.texts && !verbal && !textsMissing)) return DeletionResult::TablesHeld;

  Journal journal;
  const std::vector<int> grades = gradePositions(*pupils);
  std::set<std::string> keys;
  bool ok = true;
  for (int64_t r : recordsWhere(*pupils, [&](const DBSERVER&) {
         return choice.allClasses || pupils->ID_KLASSE() == choice.chosen.classId;
       })) {
    pupils->GOTO(r);
    if (choice.texts) {
      const std::string key = ALLTRIM(pupils->BARCODE());
      if (!key.empty()) keys.insert(key);
    }
    if (choice.grades && !(ok = journal.blankFields({pupils.get(), kPupils}, r, grades))) break;
  }
  if (ok && verbal) ok = deleteTextsOf(journal, *verbal, keys);
  ok = ok && commitAll({pupils.get(), verbal.get()});
  return ok ? DeletionResult::Done : takeBack(journal, {pupils.get(), verbal.get()});
}

// ---- one pupil's texts, all pupils ----

bool KILLVERBAL(std::string_view barcode) {
  const std::string key = ALLTRIM(barcode);
  if (key.empty()) return false;
  bool missing = false;
  auto verbal = openForDeletion<DBGESAMTVERBAL_VO>(kTexts, false, &missing);
  if (!verbal) return missing;
  Journal journal;
  if (deleteTextsOf(journal, *verbal, {key}) && verbal->COMMIT()) return true;
  journal.undo();
  return false;
}

bool KILLALL() {
  bool missing = false;
  auto pupils = openForDeletion<DBSCHUELER_VO>(kPupils, false, &missing);
  if (!pupils) return missing;
  Journal journal;
  for (int64_t r : recordsWhere(*pupils, [](const DBSERVER&) { return true; })) {
    if (!journal.deleteRecord({pupils.get(), kPupils}, r)) {
      journal.undo();
      return false;
    }
  }
  if (pupils->COMMIT()) return true;
  journal.undo();
  return false;
}

}  // namespace mv
