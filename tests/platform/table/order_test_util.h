// Helpers of the order tests: a small pupil table, walks in order, and the consistency walk of every
// open order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/table/dbserver.h"
#include "table_test_util.h"

namespace mv::platform::ordertest {

inline DbStruct pupilStruct() {
  return {{"BARCODE", 'C', 8, 0},   {"ZUNAME_S", 'C', 20, 0}, {"VORNAME_S", 'C', 20, 0}, {"ID_KLASSE", 'N', 8, 0},
          {"STUFE", 'N', 2, 0},     {"FACH_NR", 'N', 3, 0},   {"GEB_DATUM", 'D', 8, 0},  {"J_ZEUGNIS", 'L', 1, 0},
          {"SCHNITT", 'N', 5, 2}};
}

struct Pupil {
  const char* barcode;
  const char* zuname;
  const char* vorname;
  int klasse;
  int stufe;
  Date geboren;
  bool zeugnis;
};

inline void addPupil(DBSERVER& db, const Pupil& p) {
  ASSERT_TRUE(db.APPEND());
  ASSERT_TRUE(db.FIELDPUT("BARCODE", p.barcode));
  ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", p.zuname));
  ASSERT_TRUE(db.FIELDPUT("VORNAME_S", p.vorname));
  ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", p.klasse));
  ASSERT_TRUE(db.FIELDPUT("STUFE", p.stufe));
  ASSERT_TRUE(db.FIELDPUT("GEB_DATUM", p.geboren));
  ASSERT_TRUE(db.FIELDPUT("J_ZEUGNIS", p.zeugnis));
}

// Record numbers from GOTOP to EOF.
inline std::vector<int64_t> walk(DBSERVER& db) {
  std::vector<int64_t> out;
  for (db.GOTOP(); !db.EOF(); db.SKIP(1)) {
    out.push_back(db.RECNO());
    if (out.size() > 100000) break;  // an order that loops would be a fault of its own
  }
  return out;
}

// Record numbers from GOBOTTOM back to BOF.
inline std::vector<int64_t> walkBack(DBSERVER& db) {
  std::vector<int64_t> out;
  db.GOBOTTOM();
  while (!db.EOF() && out.size() <= 100000) {
    out.push_back(db.RECNO());
    db.SKIP(-1);
    if (db.BOF()) break;
  }
  return out;
}

// Consistency walk of every open order; the failure text of the first that disagrees, "" when all agree.
inline std::string checkAll(DBSERVER& db) {
  auto list = db.orders()->list();
  if (!list) return list.status().message();
  for (const OrderInfo& o : *list) {
    auto r = db.checkOrder(o.name);
    if (!r) return r.status().message();
  }
  return {};
}

}  // namespace mv::platform::ordertest
