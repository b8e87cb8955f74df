// Orders on the table server: every key kind, unique, descending and FOR orders, order information
// read back exactly, selection, creation into bags, seeks, scopes, and upkeep through every kind of
// change checked by the consistency walk.
#include <gtest/gtest.h>

#include <filesystem>

#include "order_test_util.h"

namespace mv::platform {
namespace {

using ordertest::addPupil;
using ordertest::checkAll;
using ordertest::Pupil;
using ordertest::walk;
using ordertest::walkBack;
using tabletest::FailureRecorder;
using Recnos = std::vector<int64_t>;

const Pupil kPupils[] = {
    {"0000005", "Müller", "Anna", 7, 5, Date::fromYmd(2010, 3, 1), true},
    {"0000002", "Adler", "Ben", 5, 6, Date::fromYmd(2009, 12, 24), false},
    {"0000009", "Zander", "Carla", 7, 5, Date::fromYmd(2011, 1, 15), true},
    {"0000001", "Becker", "Dora", 12, 7, Date::fromYmd(2008, 7, 7), false},
    {"0000007", "Müller", "Emil", 5, 5, Date::fromYmd(2010, 5, 5), true},
    {"0000003", "Özdemir", "Fatma", 12, 6, Date(), true},
};

// "Müller" blank-padded to the length of ZUNAME_S.
const std::string kMueller = "MÜLLER" + std::string(14, ' ');

class Orders : public tabletest::TableFolder {
 protected:
  void SetUp() override {
    TableFolder::SetUp();
    ASSERT_TRUE(DBSERVER::DBCREATE(file("Schueler.dbf"), ordertest::pupilStruct()));
  }
  // Opens the pupil table (exclusive unless shared) with the six pupils above appended.
  void openFilled(DBSERVER& db, bool shared = false) {
    ASSERT_TRUE(db.open(file("Schueler.dbf"), shared));
    for (const Pupil& p : kPupils) addPupil(db, p);
    ASSERT_TRUE(db.COMMIT());
  }
  static void create(DBSERVER& db, const char* tag, const char* key, bool unique = false, const char* cond = "",
                     bool descending = false) {
    OrderCondition c;
    c.forExpr = cond;
    c.descending = descending;
    db.ORDCONDSET(c);
    ASSERT_TRUE(db.ORDCREATE("", tag, key, unique)) << tag << ": " << db.STATUS().message();
  }
};

TEST_F(Orders, EveryKeyKindUniqueDescendingAndForOrders) {
  struct Case {
    const char* tag;
    const char* key;
    bool unique;
    const char* cond;
    bool descending;
    CdxKeyType type;
    int keyLen;
    Recnos expected;
  };
  const Case cases[] = {
      {"BARCODE", "BARCODE", false, "", false, CdxKeyType::Character, 8, {4, 2, 6, 1, 5, 3}},
      // code page 1252 byte order: upper-case umlauts after Z
      {"NAME", "upper(zuname_s)+vorname_s", false, "", false, CdxKeyType::Character, 40, {2, 4, 1, 5, 3, 6}},
      {"KLNAME", "str(ID_Klasse,8,0)+zuname_s+vorname_s", false, "", false, CdxKeyType::Character, 48,
       {2, 5, 1, 3, 4, 6}},
      {"KLASSE", "ID_KLASSE", false, "", false, CdxKeyType::Numeric, 8, {2, 5, 1, 3, 4, 6}},
      {"SUMME", "ID_KLASSE + STUFE+ FACH_NR", false, "", false, CdxKeyType::Numeric, 8, {5, 2, 1, 3, 6, 4}},
      {"GEB", "GEB_DATUM", false, "", false, CdxKeyType::Date, 8, {6, 4, 2, 1, 5, 3}},
      {"GEBS", "dtos(GEB_DATUM)", false, "", false, CdxKeyType::Character, 8, {6, 4, 2, 1, 5, 3}},
      {"EINZIG", "ID_KLASSE", true, "", false, CdxKeyType::Numeric, 8, {2, 1, 4}},
      {"RUECK", "upper(zuname_s)+vorname_s", false, "", true, CdxKeyType::Character, 40, {6, 3, 5, 1, 4, 2}},
      {"GEBRUECK", "dtos(GEB_DATUM)", false, "", true, CdxKeyType::Character, 8, {3, 5, 1, 2, 4, 6}},
      {"ZEUGNIS", "BARCODE", false, "J_ZEUGNIS=.T.", false, CdxKeyType::Character, 8, {6, 1, 5, 3}},
      {"KLEIN", "SCHNITT", false, "STUFE<6", true, CdxKeyType::Numeric, 8, {5, 3, 1}},
  };
  DBSERVER db;
  openFilled(db);
  for (const Case& c : cases) create(db, c.tag, c.key, c.unique, c.cond, c.descending);
  // checked after all are built, and again after reopening (the production index opens with the table)
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.tag) + " pass " + std::to_string(pass));
      ASSERT_TRUE(db.SETORDER(c.tag));
      EXPECT_EQ(walk(db), c.expected);
      Recnos back(c.expected.rbegin(), c.expected.rend());
      EXPECT_EQ(walkBack(db), back);
      auto info = db.ORDINFO();
      ASSERT_TRUE(info);
      EXPECT_EQ(info->keyType, c.type);
      EXPECT_EQ(info->keyLen, c.keyLen);
      EXPECT_EQ(info->unique, c.unique);
      EXPECT_EQ(info->descending, c.descending);
      EXPECT_EQ(checkAll(db), "");
    }
    ASSERT_TRUE(db.CLOSE());
    ASSERT_TRUE(db.open(file("SCHUELER.DBF"), false));
    EXPECT_EQ(db.ORDNAME(), "");  // the production index leaves natural order
  }
}

TEST_F(Orders, InformationTextsAndSelectionByNameNumberOrNone) {
  DBSERVER db;
  openFilled(db);
  create(db, "ID_Klasse", "ID_Klasse");
  create(db, "KlasseFach", "Str( ID_KLASSE  ,8 , 0 )+zuname_s", false, "J_Zeugnis=.T. .and. Stufe >= 5");
  create(db, "Barcode", "BARCODE", true, "", true);
  ASSERT_TRUE(db.CLOSE());
  ASSERT_TRUE(db.open(file("schueler"), true));
  ASSERT_EQ(db.ORDCOUNT(), 3);

  auto info = db.ORDINFO("klassefach");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->name, "KLASSEFACH");
  EXPECT_EQ(info->keyExpr, "Str( ID_KLASSE  ,8 , 0 )+zuname_s");
  EXPECT_EQ(info->forExpr, "J_Zeugnis=.T. .and. Stufe >= 5");
  EXPECT_FALSE(info->unique);
  EXPECT_FALSE(info->descending);
  info = db.ORDINFO("BARCODE");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->forExpr, "");
  EXPECT_TRUE(info->unique);
  EXPECT_TRUE(info->descending);
  EXPECT_TRUE(std::filesystem::path(info->bagPath).filename() == "Schueler.cdx");

  // numbers follow the creation order, whatever the names
  struct Pick {
    int number;
    const char* name;
  };
  for (const Pick& p : {Pick{1, "ID_KLASSE"}, Pick{2, "KLASSEFACH"}, Pick{3, "BARCODE"}, Pick{0, ""}}) {
    ASSERT_TRUE(db.SETORDER(p.number));
    EXPECT_EQ(db.ORDNAME(), p.name);
    EXPECT_EQ(db.ORDNUMBER(), p.number);
  }
  for (const char* spelling : {"id_klasse", "Id_Klasse", "ID_KLASSE"}) {
    ASSERT_TRUE(db.SETORDER(std::string_view(spelling)));
    EXPECT_EQ(db.ORDNAME(), "ID_KLASSE");
  }
  {
    FailureRecorder failures;
    EXPECT_FALSE(db.SETORDER("NICHTDA"));
    EXPECT_FALSE(db.SETORDER(4));
    EXPECT_FALSE(db.ORDINFO("NICHTDA"));
    EXPECT_EQ(failures.seen.size(), 3u);
  }
  EXPECT_EQ(db.ORDNAME(), "ID_KLASSE");  // a failed selection leaves the order as it was
  ASSERT_TRUE(db.SETORDER(""));
  EXPECT_EQ(walk(db), (Recnos{1, 2, 3, 4, 5, 6}));
}

TEST_F(Orders, CreationReplacesATagKeepsTheOthersAndCreatesMissingBags) {
  DBSERVER db;
  openFilled(db);
  create(db, "NAME", "zuname_s");
  create(db, "KLASSE", "ID_KLASSE");
  create(db, "NAME", "vorname_s", false, "", true);  // replaces NAME
  EXPECT_EQ(db.ORDCOUNT(), 2);
  auto info = db.ORDINFO("name");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->keyExpr, "vorname_s");
  EXPECT_EQ(info->number, 1);  // the replaced tag keeps its place
  EXPECT_EQ(db.ORDNAME(), "NAME");
  EXPECT_EQ(walk(db), (Recnos{6, 5, 4, 3, 2, 1}));
  ASSERT_TRUE(db.SETORDER("KLASSE"));
  EXPECT_EQ(walk(db), (Recnos{2, 5, 1, 3, 4, 6}));

  // a further bag by name, created when missing, in the table's folder
  ASSERT_TRUE(db.ORDCREATE("Extra", "BARCODE", "BARCODE"));
  EXPECT_TRUE(std::filesystem::exists(file("Extra.cdx")));
  EXPECT_EQ(db.ORDCOUNT(), 3);
  EXPECT_EQ(checkAll(db), "");
  ASSERT_TRUE(db.CLOSE());

  // only the production index opens with the table; the further one by name, any case, with or
  // without extension
  for (const char* name : {"extra", "EXTRA.CDX", "Extra.cdx"}) {
    ASSERT_TRUE(db.open(file("Schueler.dbf"), false));
    EXPECT_EQ(db.ORDCOUNT(), 2);
    ASSERT_TRUE(db.SETINDEX(name)) << name;
    EXPECT_EQ(db.ORDCOUNT(), 3);
    EXPECT_EQ(db.ORDNAME(), "BARCODE");  // its first order controls when none did
    ASSERT_TRUE(db.SETINDEX(file(name)));  // once open, not opened twice
    EXPECT_EQ(db.ORDCOUNT(), 3);
    ASSERT_TRUE(db.ORDBAGCLEAR(name));
    EXPECT_EQ(db.ORDNAME(), "");
    EXPECT_EQ(db.ORDCOUNT(), 2);
    ASSERT_TRUE(db.CLOSE());
  }
  ASSERT_TRUE(db.open(file("Schueler.dbf"), false));
  ASSERT_TRUE(db.SETINDEX("extra"));
  ASSERT_TRUE(db.ORDLISTCLEAR());  // the production index stays
  EXPECT_EQ(db.ORDCOUNT(), 2);
  {
    FailureRecorder failures;
    EXPECT_FALSE(db.SETINDEX("fehlt"));
    ASSERT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(failures.seen[0].osCode, kOsFileNotFound);
  }
  ASSERT_TRUE(db.CLOSE());
  EXPECT_TRUE(DBSERVER::deleteIndexFile(file("SCHUELER")));
  EXPECT_FALSE(std::filesystem::exists(file("Schueler.cdx")));
  EXPECT_TRUE(DBSERVER::deleteIndexFile(file("SCHUELER")));  // missing: no failure
  ASSERT_TRUE(db.open(file("Schueler.dbf"), false));
  EXPECT_EQ(db.ORDCOUNT(), 0);
}

TEST_F(Orders, ConditionCallbackEveryNRecordsAndCancel) {
  DBSERVER db;
  openFilled(db);
  for (int i = 0; i < 14; ++i) addPupil(db, kPupils[i % 6]);  // 20 records
  create(db, "NAME", "zuname_s");
  int calls = 0;
  OrderCondition c;
  c.every = 3;
  c.eval = [&] { return ++calls > 0; };
  db.ORDCONDSET(c);
  ASSERT_TRUE(db.ORDCREATE("", "KLASSE", "ID_KLASSE"));
  EXPECT_EQ(calls, 6);  // after records 3, 6, ..., 18

  // a callback answering false cancels: the tag stays as it was
  calls = 0;
  c.eval = [&] { return ++calls < 2; };
  c.forExpr = "STUFE=5";
  db.ORDCONDSET(c);
  {
    FailureRecorder failures;
    EXPECT_FALSE(db.ORDCREATE("", "KLASSE", "BARCODE"));
    EXPECT_EQ(failures.seen.size(), 1u);
  }
  EXPECT_EQ(calls, 2);
  auto info = db.ORDINFO("KLASSE");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->keyExpr, "ID_KLASSE");
  EXPECT_EQ(info->forExpr, "");
  // the condition was used up by the creation: the next one has none
  ASSERT_TRUE(db.ORDCREATE("", "KLASSE2", "ID_KLASSE"));
  EXPECT_EQ(db.ORDINFO("KLASSE2")->forExpr, "");
  EXPECT_EQ(checkAll(db), "");
}

TEST_F(Orders, BadKeysAndNamesAreRefused) {
  DBSERVER db;
  openFilled(db);
  struct Case {
    const char* tag;
    const char* key;
    const char* cond;
  };
  const Case cases[] = {
      {"A", "NICHTDA", ""},              // unknown field
      {"B", "ZUNAME_S+", ""},            // does not compile
      {"C", "J_ZEUGNIS", ""},            // logic key
      {"D", "alltrim(ZUNAME_S)", ""},    // empty on a blank record
      {"E", "ZUNAME_S", "STUFE"},        // FOR condition not logical
      {"ZU_LANGER_NAME", "ZUNAME_S", ""},
      {"F", "replicate('x',241)", ""},   // unknown function or too long, refused either way
  };
  FailureRecorder failures;
  for (const Case& c : cases) {
    OrderCondition cond;
    cond.forExpr = c.cond;
    db.ORDCONDSET(cond);
    EXPECT_FALSE(db.ORDCREATE("", c.tag, c.key)) << c.tag;
  }
  EXPECT_EQ(failures.seen.size(), std::size(cases));
  EXPECT_EQ(db.ORDCOUNT(), 0);
}

TEST_F(Orders, SeeksExactPrefixSoftAndLast) {
  DBSERVER db;
  openFilled(db);
  create(db, "KLASSE", "ID_KLASSE");
  create(db, "GEB", "GEB_DATUM");
  create(db, "RUECK", "upper(zuname_s)", false, "", true);
  create(db, "NAME", "upper(zuname_s)+vorname_s");
  struct Case {
    const char* order;
    Usual key;
    bool soft, last;
    int64_t recno;  // 7 = EOF
    bool found;
  };
  const Case cases[] = {
      {"NAME", "MÜLLER", false, false, 1, true},  // prefix
      {"NAME", "MÜLLER", false, true, 5, true},   // last of the prefix
      {"NAME", kMueller + "Emil", false, false, 5, true},
      {"NAME", kMueller + "Emil" + std::string(16, ' '), false, false, 5, true},
      {"NAME", "MAIER", false, false, 7, false},
      {"NAME", "MAIER", true, false, 1, false},  // soft: the next greater key
      {"NAME", "ZZZ", true, false, 6, false},
      {"NAME", "ÖZZ", true, false, 7, false},
      {"NAME", "", false, false, 2, true},  // an empty value is a prefix of every key
      {"KLASSE", 7, false, false, 1, true},
      {"KLASSE", 7, false, true, 3, true},
      {"KLASSE", 7.0, false, false, 1, true},
      {"KLASSE", 6, false, false, 7, false},
      {"KLASSE", 6, true, false, 1, false},
      {"KLASSE", 13, true, false, 7, false},
      {"GEB", Date::fromYmd(2010, 5, 5), false, false, 5, true},
      {"GEB", Date(), false, false, 6, true},
      {"GEB", Date::fromYmd(2010, 4, 1), true, false, 5, false},
      // descending: first in order is the greatest record of the key, soft lands on the next smaller key
      {"RUECK", "MÜLLER", false, false, 5, true},
      {"RUECK", "MÜLLER", false, true, 1, true},
      {"RUECK", "C", true, false, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + std::to_string(&c - cases));
    ASSERT_TRUE(db.SETORDER(c.order));
    EXPECT_TRUE(db.SEEK(c.key, c.soft, c.last));
    EXPECT_EQ(db.RECNO(), c.recno);
    EXPECT_EQ(db.EOF(), c.recno == 7);
    EXPECT_EQ(db.FOUND(), c.found);
  }
  // a value of the wrong kind is refused, not converted
  FailureRecorder failures;
  ASSERT_TRUE(db.SETORDER("KLASSE"));
  EXPECT_FALSE(db.SEEK("7"));
  EXPECT_FALSE(db.FOUND());
  EXPECT_EQ(failures.seen.size(), 1u);
}

TEST_F(Orders, SeekPassesHiddenRecordsAndKeepsTheFoundFlagHonest) {
  DBSERVER db;
  openFilled(db);
  create(db, "NAME", "upper(zuname_s)+vorname_s");
  ASSERT_TRUE(db.GOTO(1));
  ASSERT_TRUE(db.DELETE());
  setDeletedHidden(true);
  EXPECT_TRUE(db.SEEK("MÜLLER"));
  EXPECT_EQ(db.RECNO(), 5);
  EXPECT_TRUE(db.FOUND());
  EXPECT_TRUE(db.SEEK(kMueller + "Anna"));  // only the hidden record carries it
  EXPECT_FALSE(db.FOUND());
  EXPECT_EQ(db.RECNO(), 5);
  ASSERT_TRUE(db.SETFILTER("ID_KLASSE=12"));
  EXPECT_EQ(walk(db), (Recnos{4, 6}));
  EXPECT_TRUE(db.SEEK("A", true));
  EXPECT_EQ(db.RECNO(), 4);
  EXPECT_FALSE(db.FOUND());
}

TEST_F(Orders, ScopesLimitTopBottomSkipAndSeek) {
  DBSERVER db;
  openFilled(db);
  create(db, "RUECK", "upper(zuname_s)+vorname_s", false, "", true);
  create(db, "KLASSE", "ID_KLASSE");
  create(db, "KLNAME", "str(ID_Klasse,8,0)+zuname_s+vorname_s");
  struct Case {
    const char* order;
    Usual top, bottom;
    Recnos expected;
  };
  const Case cases[] = {
      {"KLNAME", "       7", "       7", {1, 3}},
      {"KLNAME", "       7", Usual(), {1, 3, 4, 6}},
      {"KLNAME", Usual(), "       5", {2, 5}},
      {"KLNAME", "       6", "       6", {}},
      {"KLASSE", 7, 12, {1, 3, 4, 6}},
      {"KLASSE", 6, 8, {1, 3}},
      {"RUECK", "ZANDER", "B", {3, 5, 1, 4}},  // in the order's direction: from Z down to B
      {"RUECK", Usual(), "MÜLLER", {6, 3, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.order) + " " + std::to_string(&c - cases));
    ASSERT_TRUE(db.SETORDER(c.order));
    ASSERT_TRUE(db.ORDSCOPE(0, c.top));
    ASSERT_TRUE(db.ORDSCOPE(1, c.bottom));
    EXPECT_EQ(walk(db), c.expected);
    Recnos back(c.expected.rbegin(), c.expected.rend());
    EXPECT_EQ(walkBack(db), back);
    ASSERT_TRUE(db.CLEARSCOPE());
    EXPECT_EQ(walk(db).size(), 6u);
  }
  // a seek outside the scopes finds nothing; a soft seek before the top lands on the first record
  ASSERT_TRUE(db.SETORDER("KLASSE"));
  ASSERT_TRUE(db.ORDSCOPE(0, 7));
  ASSERT_TRUE(db.ORDSCOPE(1, 7));
  EXPECT_TRUE(db.SEEK(5));
  EXPECT_TRUE(db.EOF());
  EXPECT_FALSE(db.FOUND());
  EXPECT_TRUE(db.SEEK(5, true));
  EXPECT_EQ(db.RECNO(), 1);
  EXPECT_TRUE(db.SEEK(7, false, true));
  EXPECT_EQ(db.RECNO(), 3);
  EXPECT_TRUE(db.FOUND());
  // scopes stay with their order
  ASSERT_TRUE(db.SETORDER("KLNAME"));
  EXPECT_EQ(walk(db).size(), 6u);
  ASSERT_TRUE(db.SETORDER("KLASSE"));
  EXPECT_EQ(walk(db), (Recnos{1, 3}));
  FailureRecorder failures;
  EXPECT_FALSE(db.ORDSCOPE(0, "7"));  // a text for a numeric order
  ASSERT_TRUE(db.SETORDER(0));
  EXPECT_FALSE(db.ORDSCOPE(0, 7));  // no order
  EXPECT_EQ(failures.seen.size(), 2u);
}

// Every kind of change, on orders of every kind at once; after each step the consistency walk
// recomputes every key from the table and compares it with the tags.
TEST_F(Orders, UpkeepThroughEveryChange) {
  DBSERVER db;
  openFilled(db);
  create(db, "NAME", "upper(zuname_s)+vorname_s");
  create(db, "KLASSE", "ID_KLASSE", true);
  create(db, "ZEUGNIS", "BARCODE", false, "J_ZEUGNIS=.T.");
  create(db, "LEBEND", "str(ID_Klasse,8,0)+zuname_s", false, "!deleted()");
  create(db, "GEB", "dtos(GEB_DATUM)", false, "", true);
  create(db, "SUMME", "ID_KLASSE + STUFE+ FACH_NR");
  ASSERT_EQ(checkAll(db), "");

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  auto put = [&](int64_t recno, const char* field, Usual value) {
    ASSERT_TRUE(db.GOTO(recno));
    ASSERT_TRUE(db.FIELDPUT(field, value));
    ASSERT_TRUE(db.COMMIT());
  };
  const Step steps[] = {
      {"append", [&] { addPupil(db, {"0000004", "Adler", "Zoe", 5, 5, Date::fromYmd(2012, 2, 2), true}); }},
      {"append blank", [&] { ASSERT_TRUE(db.APPEND()); }},
      {"write a name", [&] { put(4, "ZUNAME_S", "Aaron"); }},
      {"write a class held by the unique order", [&] { put(2, "ID_KLASSE", 9); }},
      {"write the FOR field", [&] { put(3, "J_ZEUGNIS", false); }},
      {"write two fields", [&] {
         ASSERT_TRUE(db.GOTO(6));
         ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", 5));
         ASSERT_TRUE(db.FIELDPUT("GEB_DATUM", Date::fromYmd(2001, 1, 1)));
         ASSERT_TRUE(db.SKIP(1));  // leaving the record writes it
       }},
      {"delete", [&] { ASSERT_TRUE(db.GOTO(1)); ASSERT_TRUE(db.DELETE()); }},
      {"delete another", [&] { ASSERT_TRUE(db.GOTO(5)); ASSERT_TRUE(db.DELETE()); }},
      {"recall", [&] { ASSERT_TRUE(db.GOTO(1)); ASSERT_TRUE(db.RECALL()); }},
      {"write a deleted record", [&] { put(5, "ZUNAME_S", "Gelöscht"); }},
      {"pack", [&] { ASSERT_TRUE(db.PACK()); }},
      {"append after pack", [&] { addPupil(db, kPupils[0]); }},
      {"reindex", [&] { ASSERT_TRUE(db.REINDEX()); }},
      {"zap", [&] { ASSERT_TRUE(db.ZAP()); }},
      {"append after zap", [&] { addPupil(db, kPupils[2]); }},
  };
  for (const Step& s : steps) {
    s.run();
    ASSERT_TRUE(db.COMMIT());
    ASSERT_EQ(checkAll(db), "") << s.what;
  }
  // some walks, to see the orders also read right
  ASSERT_EQ(db.RECCOUNT(), 1);
  ASSERT_TRUE(db.SETORDER("NAME"));
  EXPECT_EQ(walk(db), (Recnos{1}));
}

TEST_F(Orders, UpkeepKeepsWalksRight) {
  DBSERVER db;
  openFilled(db);
  create(db, "KLASSE", "ID_KLASSE", true);
  create(db, "NAME", "upper(zuname_s)+vorname_s");
  EXPECT_EQ(walk(db), (Recnos{2, 4, 1, 5, 3, 6}));
  ASSERT_TRUE(db.GOTO(4));
  ASSERT_TRUE(db.FIELDPUT("ZUNAME_S", "Aaron"));
  EXPECT_EQ(walk(db), (Recnos{4, 2, 1, 5, 3, 6}));
  // a record that gives up its key in a unique order hands it to the next record carrying it
  ASSERT_TRUE(db.SETORDER("KLASSE"));
  EXPECT_EQ(walk(db), (Recnos{2, 1, 4}));
  ASSERT_TRUE(db.GOTO(2));
  ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", 9));
  EXPECT_EQ(walk(db), (Recnos{5, 1, 2, 4}));
  // skipping from a record whose key the FOR condition leaves out, and from one changed meanwhile
  create(db, "ZEUGNIS", "BARCODE", false, "J_ZEUGNIS=.T.");
  ASSERT_TRUE(db.GOTO(2));  // barcode 0000002, not in the order
  ASSERT_TRUE(db.SKIP(1));
  EXPECT_EQ(db.RECNO(), 6);  // 0000003
  ASSERT_TRUE(db.GOTO(2));
  ASSERT_TRUE(db.SKIP(-1));
  EXPECT_TRUE(db.BOF());
  EXPECT_EQ(db.RECNO(), 2);
  ASSERT_TRUE(db.GOTO(1));  // 0000005
  ASSERT_TRUE(db.FIELDPUT("BARCODE", "0000008"));
  ASSERT_TRUE(db.SKIP(1));
  EXPECT_EQ(db.RECNO(), 3);  // 0000009
  EXPECT_EQ(checkAll(db), "");
}

}  // namespace
}  // namespace mv::platform
