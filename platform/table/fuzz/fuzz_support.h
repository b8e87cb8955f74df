// What the table engine's fuzz targets share: a private folder for the files of one input, file
// writing, a handler that answers every failure with Fail, the fixture tables the index and memo
// targets put the fuzzed file beside, and the work every target does on whatever opened (walk, seek,
// write, append, reindex), each loop bounded so that a damaged file can end a walk but never run on.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"

namespace mv::platform::fuzz {

inline std::filesystem::path workDir() {
  static const std::filesystem::path dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path d = std::filesystem::path(base && *base ? base : "/tmp") /
                              ("mv_table_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string pathOf(const std::string& name) { return (workDir() / name).string(); }

inline void writeFile(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(pathOf(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void removeAll() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(workDir(), ec)) std::filesystem::remove(e.path(), ec);
}

// Every failure is answered with Fail (no retries, nothing shown).
inline ScopedErrorHandler& quietHandler() {
  static ScopedErrorHandler handler([](const Failure&) { return FailureAnswer::Fail; });
  return handler;
}

// The pupil-shaped fixture: names with umlauts, class numbers, dates, a memo; orders on each kind of
// key, one with a FOR condition, one unique and one descending.
inline DbStruct fixtureStruct() {
  return {{"ID", 'C', 7, 0},     {"ZUNAME", 'C', 20, 0}, {"VORNAME", 'C', 15, 0}, {"KLASSE", 'N', 3, 0},
          {"GEBDAT", 'D', 8, 0}, {"AKTIV", 'L', 1, 0},   {"BEMERK", 'M', 10, 0}};
}

inline void fillFixture(DBSERVER& db, int records) {
  static const char* names[] = {"Müller", "Özdemir", "Übel", "Zander", "Adler", "Äbi", "Strauß", "Straub", "ärger", "Ober"};
  for (int i = 0; i < records; ++i) {
    db.APPEND();
    db.FIELDPUT("ID", std::to_string(1000000 + i));
    db.FIELDPUT("ZUNAME", names[i % 10]);
    db.FIELDPUT("VORNAME", std::string(1, static_cast<char>('A' + i % 26)));
    db.FIELDPUT("KLASSE", i % 13);
    db.FIELDPUT("GEBDAT", Date::fromYmd(2008 + i % 5, 1 + i % 12, 1 + i % 28));
    db.FIELDPUT("AKTIV", i % 3 != 0);
    db.FIELDPUT("BEMERK", i % 4 ? std::string(static_cast<size_t>(5 + i * 7 % 300), static_cast<char>('a' + i % 26)) : std::string());
    if (i % 7 == 0) db.DELETE();
  }
  db.COMMIT();
}

inline void createOrders(DBSERVER& db) {
  db.ORDCREATE("", "NAME", "upper(zuname)+vorname");
  OrderCondition cond;
  cond.forExpr = "AKTIV";
  db.ORDCONDSET(cond);
  db.ORDCREATE("", "KLASSE", "KLASSE");
  db.ORDCREATE("", "GEB", "GEBDAT");
  db.ORDCREATE("", "ID", "ID", true);
  OrderCondition desc;
  desc.descending = true;
  db.ORDCONDSET(desc);
  db.ORDCREATE("", "RUECK", "zuname");
}

// Walks the controlling order (or natural order) both ways, reading every field; bounded.
inline void walk(DBSERVER& db) {
  int n = 0;
  for (bool ok = db.GOTOP(); ok && !db.EOF() && n < 2000; ok = db.SKIP(1), ++n)
    for (int f = 1; f <= db.FCOUNT(); ++f) db.FIELDGET(f);
  n = 0;
  for (bool ok = db.GOBOTTOM(); ok && !db.BOF() && !db.EOF() && n < 2000; ok = db.SKIP(-1), ++n) db.FIELDGET(1);
}

// Reads, seeks, writes, appends and reindexes whatever opened.
inline void exercise(DBSERVER& db, uint8_t choice) {
  walk(db);
  const int orders = db.ORDCOUNT();
  for (int o = 1; o <= orders && o <= 8; ++o) {
    if (!db.SETORDER(o)) continue;
    walk(db);
    db.SEEK(Usual(std::string("MÜ")));
    db.SEEK(Usual(std::string("Ö")), true, false);
    db.SEEK(Usual(std::string("Z")), true, true);
    db.SEEK(Usual(7));
    db.SEEK(Usual(Date::fromYmd(2010, 3, 1)), true);
    db.ORDSCOPE(0, Usual(std::string("A")));
    db.ORDSCOPE(1, Usual(std::string("Ü")));
    walk(db);
    db.CLEARSCOPE();
    db.checkOrder();
  }
  if (db.isReadOnly()) return;
  if (db.GOTO(1 + choice % 5)) {
    db.FIELDPUT("ZUNAME", std::string("Ärmel"));
    db.FIELDPUT("BEMERK", std::string(static_cast<size_t>(choice) * 3, 'x'));
    if (choice & 1) db.DELETE();
    else db.RECALL();
  }
  db.APPEND();
  db.FIELDPUT("ZUNAME", std::string("Übermut"));
  db.FIELDPUT("KLASSE", int64_t{choice % 13});
  db.FIELDPUT("BEMERK", std::string("neu"));
  db.COMMIT();
  if (choice & 2) db.REINDEX();
  if (choice & 4 && !db.isShared()) db.PACK();
  walk(db);
}

}  // namespace mv::platform::fuzz
