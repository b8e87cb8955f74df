// Wording-library checks (see wording_checks.h).
#include "datacheck/wording_checks.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/legacy_wording.h"
#include "datacheck/step_tables.h"
#include "platform/os/nocase.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;

namespace {

const char* const kKindNames[12] = {"Bemerkungen", "Verbal 1",    "Verbal 2",  "AGs / EBAs",
                                    "Verhalten 1", "Verhalten 2", "Arbeiten 1", "Arbeiten 2",
                                    "Lernen 1",    "Lernen 2",    "Projektbeurteilung", "Lernentwicklungsbericht"};

std::string todayText() {
  platform::Date d = platform::Date::today();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
  return buf;
}

// A wording as the area steps see it.
struct Wording {
  int64_t recno;
  int64_t kind;
  std::string sorter, areaNumber, rank, area;
};

// The live wordings of the table in the order "RANG" (kind, area number, sort number, rank; record
// order among equal keys).
std::vector<Wording> wordingsInRankOrder(DBMRVTEXTE_VO& texts) {
  std::vector<Wording> out;
  for (texts.GOTOP(); !texts.EOF(); texts.SKIP())
    out.push_back({texts.RECNO(), texts.TEXTE_ID(), texts.SORTER(), texts.BEREICHNR(), texts.RANG(), texts.BEREICH()});
  std::stable_sort(out.begin(), out.end(), [](const Wording& a, const Wording& b) {
    return std::tie(a.kind, a.sorter, a.areaNumber, a.rank) < std::tie(b.kind, b.sorter, b.areaNumber, b.rank);
  });
  return out;
}


}  // namespace

std::string textKindName(int kind) { return kind >= 1 && kind <= 12 ? kKindNames[kind - 1] : ""; }

int CHECK_FORMULIERUNGEN() {
  const std::string folder = wordingFolder();
  auto texts = openDeclaredTable<DBMRVTEXTE_VO>(folder + std::string(wordingTable()));
  if (!texts || texts->RECCOUNT() != 0 || !lockFile(*texts) || texts->RECCOUNT() != 0) return 0;
  // Every table present is read before anything is written: once the wording table holds records it is
  // never converted into again, so a table that cannot be read now postpones the whole conversion.
  struct Converted { int kind; LegacyWording wording; std::string area; };
  std::vector<Converted> rows;
  std::vector<std::string> read;
  for (const LegacyWordingTable& t : legacyWordingTables()) {
    if (!existsIn(folder, t.file)) continue;
    const std::string path = fileIn(folder, t.file);
    auto legacy = openTable(path);
    if (!legacy) return 0;
    for (; !legacy->EOF(); legacy->SKIP())
      rows.push_back({t.kind, splitLegacyWording(legacy->FIELDGET("TEXTE").asString()), legacy->FIELDGET("BEREICH").asString()});
    legacy->CLOSE();
    read.push_back(path);
  }
  int converted = 0;
  for (const Converted& c : rows) {
    if (!texts->APPEND()) break;
    texts->TEXTE_ID(c.kind);
    texts->BEREICHNR(c.wording.areaNumber);
    texts->RANG(c.wording.rank);
    texts->BEREICH(c.area);
    texts->TEXTE(c.wording.text);
    ++converted;
  }
  bool complete = static_cast<bool>(texts->COMMIT()) && converted == static_cast<int>(rows.size());
  texts->CLOSE();
  // A converted table is renamed so it is not found again; one whose wordings did not all arrive keeps
  // its name.
  const std::string suffix = "_" + todayText();
  if (complete)
    for (const std::string& path : read) renameFile(path, path + suffix);
  return converted;
}

int CHECK_FORMULIERUNGEN2() { return CHECK_FORMULIERUNGEN(); }

bool CHECKNOTENFELD() {
  const std::string folder = wordingFolder();
  auto held = openTable(folder + std::string(wordingTable()), true);
  if (!held) return false;
  const platform::DbStruct old = held->DBSTRUCT();
  if (old.size() >= 3 && platform::UPPER(old[2].name) == "NOTE") return false;
  // The older wordings keep their whole text: TEXTE is never made narrower than it was.
  int width = 156;
  for (const auto& f : old)
    if (platform::UPPER(f.name) == "TEXTE" && f.type == 'C') width = std::max(width, f.length);
  const platform::DbStruct fields = {{"TEXTE_ID", 'N', 2, 0, ""}, {"BEREICHNR", 'C', 2, 0, ""}, {"NOTE", 'C', 1, 0, ""},
                                     {"RANG", 'C', 2, 0, ""},     {"BEREICH", 'C', 30, 0, ""},  {"TEXTE", 'C', width, 0, ""}};
  const auto work = WorkFiles::of(folder + std::string(wordingWorkTable()));
  return replaceTable(
      *held, work, [&] { return static_cast<bool>(DBSERVER::DBCREATE(work.table, fields)); },
      [&](DBSERVER& converted) {
        uint32_t appended = 0;
        return static_cast<bool>(converted.APPENDFROM(*held, &appended)) && appended == liveCount(*held) &&
               converted.ORDCREATE("", "RANG", "str(Texte_ID,2,0)+BEREICHNR+NOTE+RANG");
      });
}

void CHECK_DEFBEREICHE() {
  const std::string folder = wordingFolder();
  if (auto kinds = openDeclaredTable<DBDEFTEXTE_VO>(folder + std::string(textKindTable()))) {
    if (kinds->RECCOUNT() == 0 && lockFile(*kinds) && kinds->RECCOUNT() == 0)
      for (int i = 1; i <= 12; ++i) {
        if (!kinds->APPEND()) break;
        kinds->TEXTE_ID(i);
        kinds->BEZ(textKindName(i));
      }
    kinds->CLOSE();
  }
  auto areas = openDeclaredTable<DBDEFBEREICHE_VO>(folder + std::string(textAreaTable()));
  if (!areas || areas->RECCOUNT() != 0) return;
  auto texts = openDeclaredTable<DBMRVTEXTE_VO>(folder + std::string(wordingTable()));
  if (!texts || !lockFile(*areas) || areas->RECCOUNT() != 0) return;
  std::vector<Wording> all = wordingsInRankOrder(*texts);
  texts->CLOSE();
  int32_t counter = 0;
  auto add = [&](int64_t kind, const std::string& area) {
    if (!areas->APPEND()) return;
    areas->BEREICH_ID(++counter);
    areas->TEXTE_ID(static_cast<int32_t>(kind));
    areas->BEREICH(area);
  };
  for (int64_t kind = 1; kind <= 12; ++kind) {
    std::vector<const Wording*> mine;
    for (const Wording& w : all)
      if (w.kind == kind) mine.push_back(&w);
    if (mine.empty()) {
      add(kind, "");
      continue;
    }
    std::string last = mine.front()->areaNumber;
    add(kind, mine.front()->area);
    for (const Wording* w : mine)
      if (w->areaNumber != last) {
        last = w->areaNumber;
        add(kind, w->area);
      }
  }
  areas->CLOSE();
}

void CHECKDEFBEREICHE() {
  const std::string folder = wordingFolder();
  if (!existsIn(folder, textAreaTable())) return;
  auto areas = openDeclaredTable<DBDEFBEREICHE_VO>(folder + std::string(textAreaTable()));
  if (!areas) return;
  // The areas of kinds 1 to 12 in the order "TEXTE_ID" (kind, area id).
  struct Area { int64_t recno, kind, id; std::string name, sorter; };
  std::vector<Area> list;
  auto readAreas = [&] {
    list.clear();
    bool missing = false;
    for (areas->GOTOP(); !areas->EOF(); areas->SKIP()) {
      const int64_t kind = areas->TEXTE_ID();
      if (kind < 1 || kind > 12) continue;
      list.push_back({areas->RECNO(), kind, areas->BEREICH_ID(), platform::ALLTRIM(areas->BEREICH()), areas->SORTER()});
      if (platform::EMPTY(Usual(list.back().sorter))) missing = true;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Area& x, const Area& y) { return std::tie(x.kind, x.id) < std::tie(y.kind, y.id); });
    return missing;
  };
  if (readAreas()) {
    // Numbered under the file lock, on the areas as they are under it. Without the lock the numbering
    // waits for the next start, and so does the copy into the wordings, which would otherwise spread
    // the missing numbers.
    if (!lockFile(*areas)) return;
    if (readAreas()) {
      int64_t kind = -1, n = 0;
      for (Area& a : list) {
        n = a.kind == kind ? n + 1 : 1;
        kind = a.kind;
        a.sorter = platform::STRZERO(Usual(n), 3);
        areas->GOTO(a.recno);
        areas->SORTER(a.sorter);
      }
      areas->COMMIT();
    }
    areas->UNLOCK();
  }
  areas->CLOSE();
  auto texts = openDeclaredTable<DBMRVTEXTE_VO>(folder + std::string(wordingTable()));
  if (!texts) return;
  DBMRVTEXTE_VO& w = *texts;
  // The number of the last area of the wording's kind whose trimmed name begins its trimmed area name.
  auto sorterFor = [&list, &w]() -> const std::string* {
    const int64_t kind = w.TEXTE_ID();
    const std::string name = platform::ALLTRIM(w.BEREICH());
    const std::string* sorter = nullptr;
    for (const Area& a : list)
      if (a.kind == kind && name.compare(0, a.name.size(), a.name) == 0) sorter = &a.sorter;
    return sorter;
  };
  auto differs = [&](DBSERVER&) {
    const std::string* sorter = sorterFor();
    return sorter && w.SORTER() != platform::PADR(*sorter, 3);
  };
  for (; !w.EOF(); w.SKIP())
    if (differs(w)) rewriteRecord(w, differs, [&](DBSERVER&) { w.SORTER(*sorterFor()); });
  w.CLOSE();
  if (auto exclusive = openTable(folder + std::string(wordingTable()), true)) {
    exclusive->REINDEX();
    exclusive->CLOSE();
  }
}

}  // namespace mv
