// The wording library's tables and the changes of text areas (see text_areas.h).
#include "texts/text_areas.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/school_files.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/usual.h"

namespace mv {

using platform::DBSERVER;
using platform::Result;
using platform::Status;
using platform::Usual;

namespace {

// How often, and how long apart, a lock another workstation holds is tried again before giving up.
constexpr int kLockTries = 10;
// Ten tries have nine pauses between them, so a record held elsewhere costs about 180 ms before
// the refusal. The calling thread sleeps meanwhile.
constexpr auto kLockPause = std::chrono::milliseconds(20);

const char* const kBusy =
    "Der Textbereich wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie es gleich noch "
    "einmal.";

// Opens a table object of its own for each call, so its position, order and filter are independent
// of the table a window shows. A table without the wanted order counts as not opened, because
// callers rely on the order; an empty order name means record order.
template <class Table>
std::unique_ptr<Table> openShared(const std::string& path, std::string_view order) {
  auto table = std::make_unique<Table>(Usual(path), Usual(true), Usual(false));
  if (!table->USED() || !table->SETORDER(order)) return nullptr;
  table->GOTOP();
  return table;
}

// Record numbers of the wordings of kind with that sorter, in record order.
std::vector<int64_t> wordingsOfArea(DBMRVTEXTE_VO& texts, int kind, const std::string& sorter) {
  std::vector<int64_t> out;
  for (texts.GOTOP(); !texts.EOF(); texts.SKIP())
    if (texts.TEXTE_ID() == kind && texts.SORTER() == sorter) out.push_back(texts.RECNO());
  return out;
}

// The wordings of the kind, in record order, for the walks below.
std::unique_ptr<DBMRVTEXTE_VO> wordingsOfKind(int kind) {
  auto texts = openShared<DBMRVTEXTE_VO>(wordingTablePath(), "");
  if (!texts) return nullptr;
  // The filter set by restrictTo refers to the table object itself. That object lies on the heap
  // and only its pointer is handed to the caller, so the reference stays good for as long as the
  // caller keeps the table.
  restrictTo(*texts, [kind](const DBMRVTEXTE_VO& t) { return t.TEXTE_ID() == kind; },
             "Texte_ID=" + std::to_string(kind));
  texts->GOTOP();
  return texts;
}

Status notOpen() { return Status::error("Die Tabellen der Formulierungshilfen können nicht geöffnet werden."); }

// Writes change into every listed record of texts, all of them locked first; then gives the locks back.
template <class Change>
Status writeEach(DBMRVTEXTE_VO& texts, const std::vector<int64_t>& recnos, Change change) {
  // Nothing is written unless all the locks are held. An empty list passes and the call succeeds,
  // so an area without wordings can still be renamed or deleted.
  if (!lockRecords(texts, recnos)) return Status::error(kBusy);
  Status result;
  for (int64_t r : recnos) {
    texts.GOTO(r);
    Status s = change(texts);
    // The first failure is kept for the caller while the walk goes on to the remaining records.
    // Commit and unlock follow in either case, so no lock is left behind.
    if (!s && result.isOk()) result = s;
  }
  Status committed = texts.COMMIT();
  texts.UNLOCK();
  if (result.isOk() && !committed) result = committed;
  return result;
}

// The area row recno locked, with its kind and sorter; false (nothing held) when it cannot be had.
struct LockedArea {
  int kind = 0;
  std::string sorter;
};
Result<LockedArea> lockArea(DBDEFBEREICHE_VO& areas, int64_t recno) {
  // The row is locked before it is read, so the kind and sorter handed back cannot be changed by
  // another workstation until the caller unlocks it. They are copies and stay valid when areas
  // moves to another row.
  if (recno < 1 || !lockRecords(areas, {recno})) return Status::error(kBusy);
  areas.GOTO(recno);
  if (areas.EOF() || areas.DELETED()) {
    areas.UNLOCK(recno);
    return Status::error("Den Textbereich gibt es nicht mehr.");
  }
  return LockedArea{areas.TEXTE_ID(), areas.SORTER()};
}

}  // namespace

std::unique_ptr<DBMRVTEXTE_VO> openWordings() { return openShared<DBMRVTEXTE_VO>(wordingTablePath(), "Rang"); }
std::unique_ptr<DBDEFBEREICHE_VO> openAreas(std::string_view order) {
  return openShared<DBDEFBEREICHE_VO>(textAreaTablePath(), order);
}
std::unique_ptr<DBDEFTEXTE_VO> openKinds() { return openShared<DBDEFTEXTE_VO>(textKindTablePath(), ""); }

std::string twoDigits(int n) { return n < 10 ? "0" + std::to_string(n) : std::to_string(n); }
std::string threeDigits(int n) {
  const std::string digits = std::to_string(n);
  // Sorters are text, and the zeros make text order equal number order: "009" comes before "010",
  // while "9" would come after "10". A number of three or more digits is left as it is.
  return digits.size() >= 3 ? digits : std::string(3 - digits.size(), '0') + digits;
}
int leadingNumber(std::string_view text) { return static_cast<int>(platform::VAL(text).asInteger()); }

int32_t nextAreaId() {
  auto areas = openAreas("");
  int32_t highest = 0;
  if (areas)
    for (; !areas->EOF(); areas->SKIP()) highest = std::max(highest, areas->BEREICH_ID());
  return highest + 1;
}

// Only the wordings are searched, since the area row gets an id and a sorter but no number. For
// wordings numbered "01", "02" and "07" the result is 8; gaps are not filled.
int nextAreaNumber(int kind) {
  int highest = 0;
  if (auto texts = wordingsOfKind(kind))
    for (; !texts->EOF(); texts->SKIP()) highest = std::max(highest, leadingNumber(texts->BEREICHNR()));
  return highest + 1;
}

// Both tables count, because wordings belong to an area by kind and sorter alone. With "004" as
// the highest area sorter and "006" still on a wording the result is 7; taking 5 or 6 could give a
// new area wordings that are not its own.
int nextSorter(int kind) {
  int highest = 0;
  if (auto areas = openAreas(""))
    for (; !areas->EOF(); areas->SKIP())
      if (areas->TEXTE_ID() == kind) highest = std::max(highest, leadingNumber(areas->SORTER()));
  if (auto texts = wordingsOfKind(kind))
    for (; !texts->EOF(); texts->SKIP()) highest = std::max(highest, leadingNumber(texts->SORTER()));
  return highest + 1;
}

Result<AreaNumbering> numberNewArea(int kind) {
  const int number = nextAreaNumber(kind);
  const int sorter = nextSorter(kind);
  // A kind whose highest number is 99 would get 100 here and is refused, as the number has two
  // digits. The area id has no such limit.
  if (number > kMaxAreaNumber || sorter > kMaxSorter)
    return Status::error("In diesem Text können keine weiteren Textbereiche angelegt werden: die höchste "
                         "Bereichsnummer " +
                         std::to_string(kMaxAreaNumber) + " ist bereits vergeben.");
  return AreaNumbering{nextAreaId(), twoDigits(number), threeDigits(sorter)};
}

std::string areaNameProblem(int kind, std::string_view name, int64_t exceptRecno) {
  const std::string trimmed = platform::ALLTRIM(name);
  if (trimmed.empty()) return "Bitte geben Sie eine Bezeichnung für den Textbereich ein.";
  // Trailing blanks do not count towards the 30 characters, but leading ones do, because the name
  // is stored as it was given.
  if (platform::LEN(platform::RTRIM(name)) > static_cast<size_t>(kWordingAreaWidth))
    return "Die Bezeichnung eines Textbereichs darf höchstens " + std::to_string(kWordingAreaWidth) +
           " Zeichen lang sein.";
  // The comparison runs over a separate opening of the area table, so a filter in the window
  // cannot hide a name already in use. The default exceptRecno of 0 matches no record, so every
  // area of the kind counts.
  if (auto areas = openAreas(""))
    for (; !areas->EOF(); areas->SKIP())
      if (areas->RECNO() != exceptRecno && areas->TEXTE_ID() == kind && platform::ALLTRIM(areas->BEREICH()) == trimmed)
        return "In diesem Text gibt es schon einen Textbereich \"" + trimmed + "\".";
  return "";
}

bool lockRecords(DBSERVER& table, const std::vector<int64_t>& recnos) {
  for (int64_t r : recnos) {
    bool locked = table.RLOCK(r, false);
    for (int tries = 1; !locked && tries < kLockTries; ++tries) {
      std::this_thread::sleep_for(kLockPause);
      locked = table.RLOCK(r, false);
    }
    if (!locked) {
      // This gives back all locks of the table, including those the caller took before this call.
      table.UNLOCK();
      return false;
    }
  }
  return true;
}

Status appendPlaceholderWording(int kind, const std::string& number, const std::string& name,
                                const std::string& sorter) {
  auto texts = openWordings();
  if (!texts) return notOpen();
  Status s = texts->APPEND();
  if (!s) return Status::error("Der Textbereich kann im Moment nicht angelegt werden. " + s.message());
  texts->TEXTE_ID(kind);
  texts->BEREICHNR(number);
  texts->RANG("01");
  texts->SORTER(sorter);
  texts->BEREICH(name);
  texts->TEXTE(kPlaceholderWording);
  s = texts->COMMIT();
  texts->UNLOCK();
  return s;
}

Status renameAreaWordings(int kind, const std::string& sorter, const std::string& name) {
  auto texts = wordingsOfKind(kind);
  if (!texts) return notOpen();
  return writeEach(*texts, wordingsOfArea(*texts, kind, sorter), [&](DBMRVTEXTE_VO& t) {
    t.BEREICH(name);
    return Status::ok();
  });
}

Result<int> deleteAreaWordings(int kind, const std::string& sorter) {
  auto texts = wordingsOfKind(kind);
  if (!texts) return notOpen();
  const std::vector<int64_t> doomed = wordingsOfArea(*texts, kind, sorter);
  Status s = writeEach(*texts, doomed, [](DBMRVTEXTE_VO& t) { return t.DELETE(); });
  if (!s) return s;
  return static_cast<int>(doomed.size());
}

Status exchangeWordingSorters(int kind, const std::string& a, const std::string& b) {
  if (a == b) return Status::ok();
  auto texts = wordingsOfKind(kind);
  if (!texts) return notOpen();
  // Both lists are collected before the first write. Otherwise a wording just changed from a to b
  // would be found again among those with b and changed back.
  const std::vector<int64_t> ofA = wordingsOfArea(*texts, kind, a);
  const std::vector<int64_t> ofB = wordingsOfArea(*texts, kind, b);
  std::vector<int64_t> all = ofA;
  all.insert(all.end(), ofB.begin(), ofB.end());
  const size_t firstOfB = ofA.size();
  size_t i = 0;
  return writeEach(*texts, all, [&](DBMRVTEXTE_VO& t) {
    // The list holds the wordings of a first, and the counter tells the two groups apart. With 2
    // wordings of a and 3 of b, positions 0 and 1 get b and positions 2 to 4 get a, which relies
    // on writeEach visiting the records in list order.
    t.SORTER(i++ < firstOfB ? b : a);
    return Status::ok();
  });
}

Result<AreaNumbering> addArea(DBDEFBEREICHE_VO& areas, int kind, const std::string& name) {
  if (std::string problem = areaNameProblem(kind, name); !problem.empty()) return Status::error(problem);
  // The numbers are given out under the area table's file lock, so that two workstations adding an
  // area at the same moment cannot both take the same one.
  bool locked = areas.FLOCK();
  for (int tries = 1; !locked && tries < kLockTries; ++tries) {
    std::this_thread::sleep_for(kLockPause);
    locked = areas.FLOCK();
  }
  if (!locked) return Status::error(kBusy);
  // The numbering reads the tables through openings of its own while areas holds the file lock.
  // The lock must stay until the new row is committed, or another workstation could read the same
  // highest values.
  Result<AreaNumbering> numbering = numberNewArea(kind);
  if (!numbering) {
    areas.UNLOCK();
    return numbering;
  }
  Status s = areas.APPEND(false);  // keeps the file lock
  if (!s) {
    areas.UNLOCK();
    return Status::error("Der Textbereich kann im Moment nicht angelegt werden. " + s.message());
  }
  const int64_t recno = areas.RECNO();
  areas.TEXTE_ID(kind);
  areas.BEREICH(name);
  areas.BEREICH_ID(numbering->id);
  areas.SORTER(numbering->sorter);
  s = areas.COMMIT();
  if (s) s = appendPlaceholderWording(kind, numbering->number, name, numbering->sorter);
  if (!s) {
    // No area without its wording: the row is taken back.
    areas.GOTO(recno);
    areas.DELETE();
  }
  areas.UNLOCK();
  areas.GOTO(recno);
  if (!s) return s;
  return numbering;
}

Status renameArea(DBDEFBEREICHE_VO& areas, int64_t recno, const std::string& name) {
  Result<LockedArea> area = lockArea(areas, recno);
  if (!area) return area.status();
  if (std::string problem = areaNameProblem(area->kind, name, recno); !problem.empty()) {
    areas.UNLOCK(recno);
    return Status::error(problem);
  }
  // The wordings go first: if another workstation holds one of them, nothing has been written yet
  // and the area row keeps its old name too.
  Status s = renameAreaWordings(area->kind, area->sorter, name);
  if (s) {
    areas.GOTO(recno);
    areas.BEREICH(name);
    s = areas.COMMIT();
  }
  areas.UNLOCK(recno);
  areas.GOTO(recno);
  return s;
}

Result<int> deleteArea(DBDEFBEREICHE_VO& areas, int64_t recno) {
  Result<LockedArea> area = lockArea(areas, recno);
  if (!area) return area.status();
  // The row is deleted only after its wordings. If they are refused, the area remains and the user
  // can try again; on success the result is the number of wordings, which may be 0.
  Result<int> deleted = deleteAreaWordings(area->kind, area->sorter);
  if (deleted) {
    areas.GOTO(recno);
    Status s = areas.DELETE();
    if (!s) deleted = s;
  }
  areas.UNLOCK(recno);
  return deleted;
}

Status exchangeAreas(DBDEFBEREICHE_VO& areas, int64_t first, int64_t second) {
  if (first == second) return Status::ok();
  Result<LockedArea> a = lockArea(areas, first);
  if (!a) return a.status();
  Result<LockedArea> b = lockArea(areas, second);
  if (!b || b->kind != a->kind) {
    // How much lockArea has given back depends on its failure: all locks when the second row is
    // held elsewhere, only its own when that row is deleted. When the kinds differ both rows are
    // still locked. The first row is therefore released in each case.
    areas.UNLOCK(first);
    if (b) areas.UNLOCK(second);
    return b ? Status::error("Die Textbereiche gehören zu verschiedenen Texten.") : b.status();
  }
  // Both sorters were copied when the rows were locked, so the rows can be written one after the
  // other without losing a value: "003" and "005" become "005" and "003". The rows follow only
  // when the wordings have been exchanged.
  Status s = exchangeWordingSorters(a->kind, a->sorter, b->sorter);
  if (s) {
    areas.GOTO(first);
    areas.SORTER(b->sorter);
    areas.GOTO(second);
    areas.SORTER(a->sorter);
    s = areas.COMMIT();
  }
  areas.UNLOCK(first);
  areas.UNLOCK(second);
  areas.GOTO(first);
  return s;
}

}  // namespace mv
