// Tests of the in-memory table: blocks, navigation, the field types, bounds and out-of-line values.
#include "helpers/ramdbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace mv {

using platform::Date;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

using platform::UsualObject;

const Symbol kId{"ID"}, kName{"NAME"}, kCode{"CODE"};

// A table of one LONG field ID and one STRING field NAME of 8 characters, with n records ID = 1..n.
std::unique_ptr<RAMDBF> numbered(uint32_t n) {
  auto t = std::make_unique<RAMDBF>();
  EXPECT_TRUE(t->CREATE({{kId, RAMLONG}, {kName, RAMSTRING, 8}}).isOk());
  for (uint32_t i = 1; i <= n; ++i) {
    t->APPEND();
    t->FIELDPUTLONG(1, static_cast<int32_t>(i));
  }
  // The last APPEND leaves the table on record n, or on no record when n is 0. Tests that need
  // another start call GOTO first. NAME is never written here.
  return t;
}

TEST(RamDbf, NewTableIsEmptyAndUnpositioned) {
  RAMDBF t;
  ASSERT_TRUE(t.CREATE({{kId, RAMLONG}}).isOk());
  EXPECT_EQ(t.RECCOUNT(), 0u);
  // Record number 0 means no current record. Both flags stay false until the first move, so a
  // false EOF does not prove that there is a record to read; GOTOP on the empty table then sets
  // both.
  EXPECT_EQ(t.RECNO(), 0u);
  EXPECT_FALSE(t.EOF());
  EXPECT_FALSE(t.BOF());
  EXPECT_FALSE(t.GOTOP());
  EXPECT_TRUE(t.EOF());
  EXPECT_TRUE(t.BOF());
  EXPECT_FALSE(t.GOBOTTOM());
  EXPECT_FALSE(t.SKIP(0));
  EXPECT_TRUE(t.BOF());
}

TEST(RamDbf, AppendOpensABlockEveryThousandRecords) {
  RAMDBF t;
  ASSERT_TRUE(t.CREATE({{kId, RAMLONG}}).isOk());
  for (uint32_t i = 1; i <= 2001; ++i) {
    // APPEND returns whether it opened a new block, not whether it succeeded: false is the normal
    // result for records 2 to 1000. The record number shows that the record was added.
    const bool opened = t.APPEND();
    EXPECT_EQ(opened, i == 1 || i == 1001 || i == 2001) << "append " << i;
    EXPECT_EQ(t.RECNO(), i);
    t.FIELDPUTLONG(1, static_cast<int32_t>(i * 7));
  }
  // The numbers sit on both sides of each block boundary. Record 1000 must give 7000 and record
  // 1001 must give 7007, so an index that is off by one at the edge of a block shows up.
  for (uint32_t n : {1u, 999u, 1000u, 1001u, 2000u, 2001u}) {
    ASSERT_TRUE(t.GOTO(n));
    EXPECT_EQ(t.FIELDGETLONG(1), static_cast<int32_t>(n * 7)) << "record " << n;
  }
}

// Unlike the row source, the table has no phantom record and does not clamp: a SKIP that would
// leave the table returns false, sets EOF or BOF and stays put. From record 2, SKIP(-5) remains on
// 2, not on 1.
TEST(RamDbf, SkipAndGotoStayInsideTheTable) {
  struct Case { uint32_t from; int32_t skip; bool ok; uint32_t recno; bool eof, bof; };
  const Case cases[] = {
      {5, 1, true, 6, false, false},   {5, -4, true, 1, false, false}, {10, 1, false, 10, true, false},
      {1, -1, false, 1, false, true},  {2, -5, false, 2, false, true}, {5, 0, true, 5, false, false},
      {10, -9, true, 1, false, false}, {3, 100, false, 3, true, false},
  };
  auto t = numbered(10);
  for (const Case& c : cases) {
    // The cases share one table, so a flag set by the case before must be gone again: {10, 1} ends
    // with EOF, and the next case expects it false.
    ASSERT_TRUE(t->GOTO(c.from));
    EXPECT_EQ(t->SKIP(c.skip), c.ok) << c.from << " skip " << c.skip;
    EXPECT_EQ(t->RECNO(), c.recno) << c.from << " skip " << c.skip;
    EXPECT_EQ(t->EOF(), c.eof) << c.from << " skip " << c.skip;
    EXPECT_EQ(t->BOF(), c.bof) << c.from << " skip " << c.skip;
    EXPECT_EQ(t->FIELDGETLONG(1), static_cast<int32_t>(c.recno)) << "no phantom record";
  }
  ASSERT_TRUE(t->GOTO(4));
  // Zero, one past the end, and a number above the signed 32-bit range, which would turn negative
  // if it were handled as an int32_t.
  for (uint32_t bad : {0u, 11u, 4000000000u}) {
    EXPECT_FALSE(t->GOTO(bad));
    EXPECT_EQ(t->RECNO(), 4u);
    // GO returns true for the same numbers that GOTO refuses, though it does not move either, so
    // its result cannot be used to check that a record exists.
    EXPECT_TRUE(t->GO(bad));
    EXPECT_EQ(t->RECNO(), 4u);
  }
  EXPECT_TRUE(t->GOBOTTOM());
  EXPECT_EQ(t->RECNO(), 10u);
}

TEST(RamDbf, FreshRecordReadsEmptyInEveryType) {
  RAMDBF t;
  ASSERT_TRUE(t.CREATE({{Symbol("S"), RAMSTRING, 3}, {Symbol("P"), RAMPSZ, 5}, {Symbol("L"), RAMLONG},
                        {Symbol("F"), RAMFLOAT}, {Symbol("B"), RAMLOGIC}, {Symbol("D"), RAMDATE},
                        {Symbol("O"), RAMOBJECT}, {Symbol("R"), RAMREFSTRING}, {Symbol("W"), RAMDWORD}})
                  .isOk());
  t.APPEND();
  // A STRING that was never written reads as zero bytes at its full width, not as spaces, whereas
  // the PSZ field below ends at its first zero byte and reads as "".
  EXPECT_EQ(t.FIELDGET(1).asString(), std::string(3, '\0'));
  EXPECT_EQ(t.FIELDGET(2).asString(), "");
  EXPECT_EQ(t.FIELDGET(3).asInteger(), 0);
  EXPECT_EQ(t.FIELDGET(4).asFloat(), 0.0);
  EXPECT_FALSE(t.FIELDGET(5).asLogic());
  EXPECT_TRUE(t.FIELDGET(6).asDate().isEmpty());
  EXPECT_TRUE(t.FIELDGET(7).isNil());
  EXPECT_EQ(t.FIELDGET(8).asString(), "");
  EXPECT_EQ(t.FIELDGET(9).asInteger(), 0);
  EXPECT_FALSE(t.DELETED());
}

// FIELDPUT then FIELDGET, per type: what goes in and what comes back.
TEST(RamDbf, ValuesRoundTripThroughEachType) {
  struct Case { int type; int length; Usual in; Usual out; };
  const Date day = Date::fromYmd(2024, 2, 29);
  // The pairs that differ show the conversions: 7.9 loses its fraction, STRING pads with spaces or
  // cuts to its width, PSZ cuts but does not pad. A DWORD comes back as an integer up to
  // 2147483647 and as a float above that, because the larger value does not fit a signed 32-bit
  // integer.
  const Case cases[] = {
      {RAMLONG, 0, Usual(-123456), Usual(-123456)},
      {RAMLONG, 0, Usual(7.9), Usual(7)},
      {RAMSHORTINT, 0, Usual(-300), Usual(-300)},
      {RAMWORD, 0, Usual(65535), Usual(65535)},
      {RAMBYTE, 0, Usual(200), Usual(200)},
      {RAMDWORD, 0, Usual(4294967295.0), Usual(4294967295.0)},
      {RAMDWORD, 0, Usual(2147483647), Usual(2147483647)},
      {RAMREAL4, 0, Usual(0.5), Usual(0.5)},
      {RAMREAL8, 0, Usual(-1.0 / 3.0), Usual(-1.0 / 3.0)},
      {RAMFLOAT, 0, Usual(12345.678), Usual(12345.678)},
      {RAMDATE, 0, Usual(day), Usual(day)},
      {RAMLOGIC, 0, Usual(true), Usual(true)},
      {RAMLOGIC, 0, Usual(false), Usual(false)},
      {RAMSTRING, 5, Usual("ab"), Usual("ab   ")},
      {RAMSTRING, 5, Usual("abcdefgh"), Usual("abcde")},
      {RAMSTRING, 4, Usual("Müll"), Usual("Müll")},  // four characters in four bytes
      {RAMPSZ, 6, Usual("xyz"), Usual("xyz")},
      {RAMPSZ, 3, Usual("xyzw"), Usual("xyz")},
      {RAMREFSTRING, 0, Usual("a long text kept outside the record"), Usual("a long text kept outside the record")},
  };
  for (const Case& c : cases) {
    RAMDBF t;
    // The field under test lies between two LONG fields holding -1, which has every bit set, so a
    // write that runs over either edge with another byte value changes a neighbour.
    ASSERT_TRUE(t.CREATE({{Symbol("BEFORE"), RAMLONG}, {Symbol("X"), c.type, c.length}, {Symbol("AFTER"), RAMLONG}})
                    .isOk());
    t.APPEND();
    t.FIELDPUTLONG(1, -1);
    t.FIELDPUTLONG(3, -1);
    ASSERT_TRUE(t.FIELDPUT(2, c.in)) << "type " << c.type;
    Usual got = t.FIELDGET(2);
    // The type is compared on its own, because a number could come back with the right value as
    // the wrong kind, such as an integer where a float is expected.
    EXPECT_EQ(got.type(), c.out.type()) << "type " << c.type;
    EXPECT_TRUE(exactEquals(got, c.out)) << "type " << c.type << " got " << VALTYPE(got);
    EXPECT_EQ(t.FIELDGETLONG(1), -1) << "neighbour before, type " << c.type;
    EXPECT_EQ(t.FIELDGETLONG(3), -1) << "neighbour after, type " << c.type;
  }
}

TEST(RamDbf, TypedAccessorsUseTheirOwnForm) {
  RAMDBF t;
  ASSERT_TRUE(t.CREATE({{Symbol("B"), RAMBYTE}, {Symbol("W"), RAMDWORD}, {Symbol("S"), RAMSTRING, 4},
                        {Symbol("L"), RAMLOGIC}, {Symbol("N"), RAMLONG}})
                  .isOk());
  t.APPEND();
  ASSERT_TRUE(t.FIELDPUTBYTE(1, 200));
  // A BYTE field takes two bytes in the record, the value first: 200 is C8 followed by zero. The
  // length is passed to std::string because the literal would otherwise end at its zero byte.
  EXPECT_EQ(t.FIELDGETRAW(1), std::string("\xC8\0", 2));
  EXPECT_EQ(t.FIELDGETBYTE(1), 200);
  EXPECT_EQ(t.FIELDGET(1).asInteger(), 200);
  ASSERT_TRUE(t.FIELDPUTDWORD(2, 4294967295u));
  EXPECT_EQ(t.FIELDGETDWORD(2), 4294967295u);
  EXPECT_TRUE(t.FIELDGET(2).isFloat());
  // The typed readers do not check how the value was written: 4294967295 is FFFFFFFF, which is -1
  // as a signed number.
  EXPECT_EQ(t.FIELDGETLONG(2), -1) << "the same four bytes read signed";
  ASSERT_TRUE(t.FIELDPUTSTRING(3, "abcdef"));
  EXPECT_EQ(t.FIELDGETSTRING(3), "abcd");
  // A wider reader on a narrow field reads the field's bytes only.
  ASSERT_TRUE(t.FIELDPUTLOGIC(4, true));
  // Fills the field defined after the logic field with nonzero bytes. If FIELDGETDWORD(4) took
  // four bytes regardless of the field's width, it would pick some of them up and not return 1.
  t.FIELDPUTLONG(5, 0x7F7F7F7F);
  EXPECT_EQ(t.FIELDGETDWORD(4), 1u);
  ASSERT_TRUE(t.FIELDPUTLOGIC(4, false));
  EXPECT_FALSE(t.FIELDGETLOGIC(4));
  EXPECT_FALSE(t.FIELDGET(4).asLogic());
  // By name.
  EXPECT_TRUE(t.PUTLONG(Symbol("N"), 42));
  EXPECT_EQ(t.GETLONG(Symbol("N")), 42);
  EXPECT_EQ(t.GET(Symbol("n")).asInteger(), 42);
}

TEST(RamDbf, AccessOutsideTheFieldsOrWithoutRecordTouchesNothing) {
  // The fields are defined but there is no record, so the field numbers are valid and the missing
  // record alone must cause the refusals.
  auto t = numbered(0);
  // No current record.
  EXPECT_TRUE(t->FIELDGET(1).isNil());
  EXPECT_FALSE(t->FIELDPUT(1, Usual(5)));
  EXPECT_FALSE(t->FIELDPUTLONG(1, 5));
  EXPECT_EQ(t->FIELDGETSTRING(2), "");
  t->APPEND();
  t->FIELDPUTLONG(1, 77);
  t->FIELDPUTSTRING(2, "keep");
  // Field numbers run from 1 to 2 here, so these are zero, negative, one past the last and far
  // outside. Each reader must give its empty value and each writer must return false.
  for (int bad : {0, -1, 3, 1000}) {
    EXPECT_TRUE(t->FIELDGET(bad).isNil()) << bad;
    EXPECT_FALSE(t->FIELDPUT(bad, Usual(1))) << bad;
    EXPECT_FALSE(t->FIELDPUTSTRING(bad, "xxxxxxxxxxxxxxxxxxxxxxxx")) << bad;
    EXPECT_FALSE(t->FIELDPUTREAL8(bad, 1.0)) << bad;
    EXPECT_EQ(t->FIELDGETRAW(bad), "") << bad;
    EXPECT_EQ(t->FIELDGETDWORD(bad), 0u) << bad;
    EXPECT_TRUE(t->FIELDNAME(bad).isNull()) << bad;
  }
  EXPECT_FALSE(t->PUT(Symbol("NOSUCH"), Usual(1)));
  EXPECT_TRUE(t->GET(Symbol("NOSUCH")).isNil());
  // An unknown name gives position 0, which is itself refused as a field number above.
  EXPECT_EQ(t->FIELDPOS(Symbol("NOSUCH")), 0);
  // Both fields must hold what was written before the loop; the 24-character text alone is three
  // times the width of NAME.
  EXPECT_EQ(t->FIELDGETLONG(1), 77);
  EXPECT_EQ(t->FIELDGETSTRING(2), "keep    ");
}

TEST(RamDbf, ValuesOfTheWrongKindAreRefused) {
  struct Case { int type; Usual bad; };
  // No conversion between kinds takes place: the text "12" is no number and the integer 1 is no
  // logic value. Only numbers convert among themselves, as with 7.9 into a LONG field.
  const Case cases[] = {
      {RAMDATE, Usual("01.01.2020")}, {RAMLONG, Usual("12")},   {RAMLOGIC, Usual(1)},
      {RAMSTRING, Usual(5)},          {RAMOBJECT, Usual("x")},  {RAMREFSTRING, Usual(3)},
      {RAMREAL8, Usual(Date::fromYmd(2020, 1, 1))},
  };
  for (const Case& c : cases) {
    RAMDBF t;
    // Every case passes the length 4 because STRING is refused without a positive length.
    ASSERT_TRUE(t.CREATE({{Symbol("X"), c.type, 4}}).isOk());
    t.APPEND();
    // The raw bytes are compared, so a write that is refused halfway through would be noticed too.
    const std::string before = t.FIELDGETRAW(1);
    EXPECT_FALSE(t.FIELDPUT(1, c.bad)) << "type " << c.type;
    EXPECT_EQ(t.FIELDGETRAW(1), before) << "type " << c.type;
  }
}

TEST(RamDbf, CreateRefusesBadDefinitions) {
  std::vector<RamFieldDef> tooMany;
  // 257 fields, one more than allowed. The pop_back further down makes it 256, which must be
  // accepted.
  for (int i = 0; i < 257; ++i) tooMany.push_back({Symbol("F" + std::to_string(i)), RAMLONG});
  // In order: too many fields, an unknown type, a zero and a negative length, two names that
  // differ only in letter case, an empty name, and an object field marked as indexed.
  const std::vector<std::vector<RamFieldDef>> bad = {
      tooMany,
      {{kId, 99}},
      {{kId, RAMSTRING, 0}},
      {{kId, RAMPSZ, -3}},
      {{kId, RAMLONG}, {Symbol("id"), RAMLONG}},
      {{Symbol(), RAMLONG}},
      {{kId, RAMOBJECT, 0, true}},
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    RAMDBF t;
    Status s = t.CREATE(bad[i]);
    EXPECT_FALSE(s.isOk()) << "case " << i;
    EXPECT_FALSE(s.message().empty());
    // A refused CREATE must leave no partial field list behind, even when the first definition was
    // valid, as in the case with the repeated name.
    EXPECT_EQ(t.FCOUNT(), 0) << "case " << i;
    EXPECT_FALSE(t.APPEND()) << "no records without fields, case " << i;
  }
  tooMany.pop_back();
  RAMDBF t;
  EXPECT_TRUE(t.CREATE(tooMany).isOk());
  EXPECT_EQ(t.FCOUNT(), 256);
  EXPECT_FALSE(t.CREATE({{kId, RAMLONG}}).isOk()) << "the field list is fixed once";
  EXPECT_EQ(t.FCOUNT(), 256);
}

TEST(RamDbf, CreateFromAnArrayOfDefinitions) {
  // Each inner array is name, type, length and indexed. The name may be a symbol or a string, the
  // length may be NIL for a type that needs none, and a missing last element means not indexed.
  Usual defs = Usual::makeArray({Usual::makeArray({Usual(Symbol("ID_KLASSE")), Usual(3), Usual(), Usual(true)}),
                                 Usual::makeArray({Usual("KLASSE"), Usual(7), Usual(14), Usual(true)}),
                                 Usual::makeArray({Usual("ES_KLASSE"), Usual(7), Usual(14), Usual(true)}),
                                 Usual::makeArray({Usual("FOLGEKL"), Usual(7), Usual(14)})});
  RAMDBF t;
  ASSERT_TRUE(t.CREATE(defs).isOk());
  EXPECT_EQ(t.FCOUNT(), 4);
  // The second field starts at byte 12 and three fields of 14 bytes follow: 12 + 42 = 54.
  EXPECT_EQ(t.RECORDLENGTH(), 54);
  EXPECT_EQ(t.FIELDPOS(Symbol("es_klasse")), 3);
  EXPECT_EQ(t.FIELDNAME(4), Symbol("FOLGEKL"));
  EXPECT_EQ(t.FIELD(2)->offset, 12);
  EXPECT_TRUE(t.FIELD(1)->indexed);
  EXPECT_FALSE(t.FIELD(4)->indexed);
  RAMDBF u;
  EXPECT_FALSE(u.CREATE(Usual::makeArray({Usual("not a definition")})).isOk());
}

TEST(RamDbf, DeleteMarksAndLocate) {
  auto t = numbered(10);
  ASSERT_TRUE(t->GOTO(5));
  t->DELETEALL();
  // DELETEALL marks every record and still leaves the table on the record where it was called.
  EXPECT_EQ(t->RECNO(), 5u);
  for (uint32_t n = 1; n <= 10; ++n) {
    t->GOTO(n);
    EXPECT_TRUE(t->DELETED()) << n;
  }
  t->GOTO(3);
  t->RECALL();
  EXPECT_FALSE(t->DELETED());
  EXPECT_EQ(t->FIELDGETRAW(2).size(), 8u);
  t->RECALLALL();
  t->GOTO(7);
  EXPECT_FALSE(t->DELETED());

  ASSERT_TRUE(t->GOTO(4));
  // The search starts with the current record, not the one after it, so looking for 4 while on
  // record 4 stays there. To find the next match, a caller has to skip first.
  EXPECT_TRUE(t->LOCATE(1, Usual(4)));
  EXPECT_EQ(t->RECNO(), 4u);
  // The float 8.0 matches the LONG value 8: numbers are compared by value, whatever their kind.
  EXPECT_TRUE(t->LOCATE(1, Usual(8.0)));
  EXPECT_EQ(t->RECNO(), 8u);
  EXPECT_FALSE(t->LOCATE(1, Usual(2))) << "the search does not go back to the top";
  EXPECT_TRUE(t->EOF());
  EXPECT_EQ(t->RECNO(), 10u);
  // Record 10 does hold 10 and is current, yet the search fails, because the failed one before it
  // left EOF set. A new search needs the table to be repositioned first.
  EXPECT_FALSE(t->LOCATE(1, Usual(10))) << "at once with the end flag set";
}

TEST(RamDbf, ZapAndClose) {
  // 1500 records take two blocks, so ZAP has more than one to release.
  auto t = numbered(1500);
  EXPECT_TRUE(t->ZAP());
  EXPECT_EQ(t->RECCOUNT(), 0u);
  EXPECT_EQ(t->RECNO(), 0u);
  EXPECT_TRUE(t->EOF());
  EXPECT_TRUE(t->BOF());
  // ZAP drops the records but keeps the field list, so the table can be filled again at once.
  EXPECT_EQ(t->FCOUNT(), 2);
  EXPECT_TRUE(t->APPEND()) << "the first append after ZAP opens a block";
  EXPECT_EQ(t->FIELDGETLONG(1), 0) << "a new block is zero-filled";
  t->CLOSE();
  EXPECT_EQ(t->FCOUNT(), 0);
  EXPECT_EQ(t->RECCOUNT(), 0u);
  EXPECT_FALSE(t->APPEND());
  EXPECT_TRUE(t->FIELDGET(1).isNil());
  // CLOSE drops the fields as well and cannot be undone: even a valid CREATE is refused
  // afterwards, so a new table needs a new object.
  EXPECT_FALSE(t->CREATE({{kId, RAMLONG}}).isOk());
}

// Counts its living instances through a counter owned by the test. The counter has to outlive each
// instance, which is why the test declares it outside the block that holds the table.
struct Tracked : UsualObject {
  explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
  ~Tracked() override { --*alive_; }
  std::string_view className() const override { return "TRACKED"; }
  int* alive_;
};

TEST(RamDbf, OutOfLineValuesAreOwnedAndReleased) {
  int alive = 0;
  {
    RAMDBF t;
    ASSERT_TRUE(t.CREATE({{Symbol("O"), RAMOBJECT}, {Symbol("R"), RAMREFSTRING}, {kId, RAMLONG}}).isOk());
    for (int i = 0; i < 3; ++i) {
      t.APPEND();
      // The table receives the only reference, so the counter shows directly whether the table
      // still holds the object.
      ASSERT_TRUE(t.FIELDPUTOBJECT(1, std::make_shared<Tracked>(&alive)));
      ASSERT_TRUE(t.FIELDPUTREFSTRING(2, "text " + std::to_string(i)));
    }
    EXPECT_EQ(alive, 3);
    t.GOTO(2);
    ASSERT_TRUE(t.FIELDPUT(1, Usual(platform::ObjectRef(std::make_shared<Tracked>(&alive)))));
    EXPECT_EQ(alive, 3) << "the replaced object is released";
    // The value written is the one the field already holds. Releasing the old value must not
    // destroy the object that is about to be stored.
    ASSERT_TRUE(t.FIELDPUT(1, t.FIELDGET(1))) << "writing a field's own value back keeps it";
    EXPECT_EQ(alive, 3);
    EXPECT_NE(t.FIELDGETOBJECT(1), nullptr);
    // Numeric writers cannot forge a handle in a reference field, and the reference writers keep out
    // of plain fields.
    EXPECT_FALSE(t.FIELDPUTLONG(1, 1));
    EXPECT_FALSE(t.FIELDPUTDWORD(2, 3));
    EXPECT_FALSE(t.FIELDPUTREFSTRING(3, "x"));
    EXPECT_FALSE(t.FIELDPUTOBJECT(3, nullptr));
    EXPECT_EQ(t.FIELDGETREFSTRING(2), "text 1");
    ASSERT_TRUE(t.FIELDPUTREFSTRING(2, ""));
    EXPECT_EQ(t.FIELDGET(2).asString(), "");
    t.GOTO(3);
    EXPECT_EQ(t.GETREFSTRING(Symbol("R")), "text 2");
    t.ZAP();
    EXPECT_EQ(alive, 0) << "ZAP releases every object";
    t.APPEND();
    t.FIELDPUTOBJECT(1, std::make_shared<Tracked>(&alive));
    // The record's first field has just received a new object, while its R field was never written
    // since ZAP. It must read as empty and not find "text 0" of the old first record.
    EXPECT_TRUE(t.FIELDGET(2).asString().empty()) << "a handle of a released value does not come back";
  }
  EXPECT_EQ(alive, 0) << "destruction releases the rest";
}

TEST(RamDbf, BlankFieldsAndCopyTo) {
  RAMDBF a, b;
  const std::vector<RamFieldDef> defs = {{kId, RAMLONG}, {kName, RAMSTRING, 4}, {kCode, RAMREFSTRING}};
  ASSERT_TRUE(a.CREATE(defs).isOk());
  ASSERT_TRUE(b.CREATE(defs).isOk());
  a.APPEND();
  a.FIELDPUTLONG(1, 9);
  a.FIELDPUTSTRING(2, "Abc");
  a.FIELDPUTREFSTRING(3, "weit");
  // COPYTO appends a record to the target and fills it from the current record of the source.
  a.COPYTO(b);
  EXPECT_EQ(b.RECCOUNT(), 1u);
  EXPECT_EQ(b.FIELDGETLONG(1), 9);
  EXPECT_EQ(b.FIELDGETSTRING(2), "Abc ");
  EXPECT_EQ(b.FIELDGETREFSTRING(3), "weit");
  // Source and target are the same table here, so the append moves the current record while the
  // values of record 1 are still needed.
  a.COPYTO(a);
  EXPECT_EQ(a.RECCOUNT(), 2u);
  EXPECT_EQ(a.FIELDGETREFSTRING(3), "weit");
  // The range reaches beyond both ends of the field list, and just the three existing fields are
  // blanked. A blanked STRING holds spaces, unlike a fresh record with its zero bytes.
  a.BLANKFIELDS(0, 99);
  EXPECT_EQ(a.FIELDGETLONG(1), 0);
  EXPECT_EQ(a.FIELDGETSTRING(2), "    ");
  EXPECT_EQ(a.FIELDGETREFSTRING(3), "");
  a.GOTO(1);
  // Record 2 was just blanked. Had the copy shared the stored text with record 1, blanking it
  // would have emptied this field too.
  EXPECT_EQ(a.FIELDGETREFSTRING(3), "weit") << "the copy owns its own value";
}

}  // namespace
}  // namespace mv
