// Orders holding long runs of equal keys: the pupil table's five orders (keys of up to 159 bytes, so
// interior pages hold three entries and the trees grow deep) under thousands of blank and equal-key
// appends, exclusive and shared, checked by the consistency walk and a full ordered skip.
#include <gtest/gtest.h>

#include <string>

#include "order_test_util.h"

namespace mv::platform {
namespace {

using ordertest::checkAll;

// Every order agrees with the table and its tree stays shallow: with two entries per interior page at
// least, 5,000 entries need no more than about a dozen levels (a tree growing a level per few leaves
// would be far deeper).
void expectSoundShallowOrders(DBSERVER& db) {
  EXPECT_EQ(checkAll(db), "");
  auto list = db.orders()->list();
  ASSERT_TRUE(list);
  for (const OrderInfo& o : *list) {
    auto r = db.checkOrder(o.name);
    ASSERT_TRUE(r) << o.name;
    EXPECT_LE(r->depth, 14) << o.name;
  }
}

DbStruct pupilTableStruct() {
  return {{"BARCODE", 'C', 8, 0},    {"ZUNAME_S", 'C', 50, 0}, {"VORNAME_S", 'C', 100, 0},
          {"GESCHLECHT", 'C', 1, 0}, {"ID_KLASSE", 'N', 8, 0}, {"GEB_DATUM", 'D', 8, 0}};
}

struct PupilOrder {
  const char* name;
  const char* key;
};

const PupilOrder kPupilOrders[] = {
    {"KLASSENAME", "Str( ID_KLASSE  ,8 , 0 ) + ZUNAME_S + VORNAME_S"},
    {"KLASSE_SEX", "Str( Id_Klasse ,8 , 0 ) +GESCHLECHT + ZUNAME_S + VORNAME_S"},
    {"BESTAND1", "str(ID_Klasse,8,0)+geschlecht+zuname_s+vorname_s"},
    {"BESTAND2", "str(ID_Klasse,8,0)+zuname_s+vorname_s"},
    {"BARCODE", "BARCODE"},
};

// What each appended record carries.
enum class Fill { Blank, EqualKeys };

struct EqualKeyCase {
  const char* label;
  bool shared;
  Fill fill;
};

class EqualKeys : public tabletest::TableFolder, public ::testing::WithParamInterface<EqualKeyCase> {};

// Visits every record through each order with SKIP(1) and back with SKIP(-1), counting them.
void expectFullSkips(DBSERVER& db, int64_t count) {
  for (const PupilOrder& o : kPupilOrders) {
    ASSERT_TRUE(db.SETORDER(o.name)) << o.name;
    int64_t seen = 0;
    for (db.GOTOP(); !db.EOF() && seen <= count; db.SKIP(1)) ++seen;
    EXPECT_EQ(seen, count) << o.name << " forward";
    seen = 0;
    for (db.GOBOTTOM(); !db.BOF() && !db.EOF() && seen <= count; db.SKIP(-1)) ++seen;
    EXPECT_EQ(seen, count) << o.name << " backward";
  }
}

TEST_P(EqualKeys, ThousandsOfAppendsKeepEveryOrderSound) {
  const EqualKeyCase& c = GetParam();
  const std::string table = file("Schueler.dbf");
  ASSERT_TRUE(DBSERVER::DBCREATE(table, pupilTableStruct()));
  {
    DBSERVER db(table, false, false);
    ASSERT_TRUE(db.USED());
    for (const PupilOrder& o : kPupilOrders) ASSERT_TRUE(db.ORDCREATE("", o.name, o.key)) << o.name;
    ASSERT_TRUE(db.CLOSE());
  }
  constexpr int64_t kRecords = 5000;
  DBSERVER db(table, c.shared, false);
  ASSERT_TRUE(db.USED());
  ASSERT_EQ(db.ORDCOUNT(), 5);
  for (int64_t i = 0; i < kRecords; ++i) {
    ASSERT_TRUE(db.APPEND()) << "record " << i + 1 << ": " << db.STATUS().message();
    if (c.fill == Fill::EqualKeys) {
      ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Müller")) << i + 1 << ": " << db.STATUS().message();
      ASSERT_TRUE(db.FIELDPUT("VORNAME_S", "Anna")) << i + 1 << ": " << db.STATUS().message();
      ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", 7)) << i + 1 << ": " << db.STATUS().message();
      ASSERT_TRUE(db.FIELDPUT("BARCODE", "0000001")) << i + 1 << ": " << db.STATUS().message();
    }
  }
  ASSERT_TRUE(db.UNLOCK());
  expectSoundShallowOrders(db);
  expectFullSkips(db, kRecords);
  // seeking the shared key lands on its first record
  ASSERT_TRUE(db.SETORDER("KLASSENAME"));
  std::string key = c.fill == Fill::Blank ? std::string("       0") : std::string("       7Müller");
  EXPECT_TRUE(db.SEEK(key)) << key;
  EXPECT_EQ(db.RECNO(), 1);
  // deleting every second record's keys from the middle of the runs keeps the trees sound
  for (int64_t r = 2; r <= kRecords; r += 2) {
    db.GOTO(r);
    ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", 9)) << r << ": " << db.STATUS().message();
  }
  ASSERT_TRUE(db.UNLOCK());
  expectSoundShallowOrders(db);
  expectFullSkips(db, kRecords);
}

INSTANTIATE_TEST_SUITE_P(Orders, EqualKeys,
                         ::testing::Values(EqualKeyCase{"BlankExclusive", false, Fill::Blank},
                                           EqualKeyCase{"BlankShared", true, Fill::Blank},
                                           EqualKeyCase{"EqualExclusive", false, Fill::EqualKeys},
                                           EqualKeyCase{"EqualShared", true, Fill::EqualKeys}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace mv::platform
