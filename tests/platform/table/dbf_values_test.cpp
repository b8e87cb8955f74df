// Field values through the file: every field type, long character fields, numbers at their width,
// empty values, code page 1252 on disk, the type rules of FIELDPUT and foreign field types.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/runtime/date.h"
#include "platform/table/record_view.h"
#include "table_test_util.h"

namespace mv::platform {
namespace {

using tabletest::FailureRecorder;
using tabletest::TableFolder;

class DbfValues : public TableFolder {};

TEST_F(DbfValues, EveryTypeRoundTripsThroughTheFile) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("alle.dbf"), tabletest::pupilLikeStruct()).isOk());
  struct Row {
    Usual barcode, name, klasse, schnitt, datum, lob, memo;
  };
  const std::vector<Row> rows = {
      {"0000001", "Müller-Lüdenscheidt", 12, 1.75, Date::fromYmd(2010, 2, 28), true, "Text mit Umlauten: äöüß €"},
      {"0000002", "", 0, 0.0, Date(), false, ""},
      {"9999999", std::string(50, 'x'), 99999999, -9.99, Date::fromYmd(1999, 12, 31), false, std::string(3000, 'm')},
  };
  {
    DBSERVER db(file("alle.dbf"));
    ASSERT_TRUE(db.USED()) << db.STATUS().message();
    for (const Row& r : rows) {
      ASSERT_TRUE(db.APPEND().isOk());
      const Usual values[] = {r.barcode, r.name, r.klasse, r.schnitt, r.datum, r.lob, r.memo};
      for (int pos = 1; pos <= 7; ++pos) ASSERT_TRUE(db.FIELDPUT(pos, values[pos - 1]).isOk()) << pos;
    }
    ASSERT_TRUE(db.COMMIT().isOk());
  }
  DBSERVER db(file("alle.dbf"));
  ASSERT_EQ(db.RECCOUNT(), 3);
  for (const Row& r : rows) {
    ASSERT_FALSE(db.EOF());
    EXPECT_EQ(db.FIELDGET("BARCODE").asString(), r.barcode.asString() + std::string(8 - r.barcode.asString().size(), ' '));
    std::string name = db.FIELDGET("zuname_s").asString();
    EXPECT_EQ(name.substr(0, r.name.asString().size()), r.name.asString());
    EXPECT_EQ(db.FIELDGET("ID_KLASSE").asInteger(), r.klasse.asInteger());
    EXPECT_TRUE(db.FIELDGET("ID_KLASSE").isInteger());
    EXPECT_DOUBLE_EQ(db.FIELDGET("SCHNITT").asFloat(), r.schnitt.asFloat());
    EXPECT_TRUE(db.FIELDGET("SCHNITT").isFloat());
    EXPECT_EQ(db.FIELDGET("GEB_DATUM").asDate(), r.datum.asDate());
    EXPECT_EQ(db.FIELDGET("LOB").asLogic(), r.lob.asLogic());
    EXPECT_EQ(db.FIELDGET("BEMERKUNG").asString(), r.memo.asString());
    db.SKIP(1);
  }
  EXPECT_TRUE(db.EOF());
}

TEST_F(DbfValues, LongCharacterFieldsKeepTheirDeclaredLength) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("texte.dbf"), {{"TEXTE", 'C', 500, 0}, {"ALT", 'C', 256, 0}}).isOk());
  std::string header = readBytes("texte.dbf");
  ASSERT_GE(header.size(), 97u);
  // Length 500 = 0x01F4: low byte in the length byte, high byte in the decimals byte.
  EXPECT_EQ(static_cast<unsigned char>(header[32 + 16]), 0xF4);
  EXPECT_EQ(static_cast<unsigned char>(header[32 + 17]), 0x01);
  std::string text(499, 'a');
  text += "z";
  {
    DBSERVER db(file("texte.dbf"));
    ASSERT_TRUE(db.APPEND().isOk());
    ASSERT_TRUE(db.FIELDPUT("TEXTE", text).isOk());
    ASSERT_TRUE(db.FIELDPUT("ALT", std::string(256, 'b')).isOk());
  }
  DBSERVER db(file("texte.dbf"));
  DbStruct s = db.DBSTRUCT();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].length, 500);
  EXPECT_EQ(s[0].decimals, 0);
  EXPECT_EQ(s[1].length, 256);
  EXPECT_EQ(db.FIELDGET(1).asString(), text);
  EXPECT_EQ(db.FIELDGET(2).asString(), std::string(256, 'b'));
}

TEST_F(DbfValues, NumbersAtTheirWidthAndDecimals) {
  struct Case {
    int length, decimals;
    Usual value;
    const char* stored;
    FieldFit fit;
  };
  const Case cases[] = {
      {8, 0, 12, "      12", FieldFit::Exact},
      {8, 0, -1234567, "-1234567", FieldFit::Exact},
      {8, 0, 123456789, "********", FieldFit::Overflow},
      {5, 2, 1.755, " 1.76", FieldFit::Exact},   // half away from zero
      {5, 2, 2.675, " 2.68", FieldFit::Exact},   // despite its binary form just below
      {5, 2, -0.004, " 0.00", FieldFit::Exact},  // no negative zero
      {5, 2, 99.99, "99.99", FieldFit::Exact},
      {5, 2, 100.0, "*****", FieldFit::Overflow},
      {3, 1, 2.5, "2.5", FieldFit::Exact},
      {3, 1, -2.5, "***", FieldFit::Overflow},
      {4, 1, 7, " 7.0", FieldFit::Exact},
      {1, 0, 3.6, "4", FieldFit::Exact},
      {16, 0, 1e20, "****************", FieldFit::Overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored));
    std::string name = "n" + std::to_string(&c - cases) + ".dbf";
    ASSERT_TRUE(DBSERVER::DBCREATE(file(name), {{"WERT", 'N', c.length, c.decimals}}).isOk());
    {
      DBSERVER db(file(name));
      ASSERT_TRUE(db.APPEND().isOk());
      FieldFit fit = FieldFit::Cut;
      ASSERT_TRUE(db.FIELDPUT(1, c.value, &fit).isOk());
      EXPECT_EQ(fit, c.fit);
    }
    std::string bytes = readBytes(name);
    size_t headerLength = static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8);
    EXPECT_EQ(bytes.substr(headerLength + 1, static_cast<size_t>(c.length)), c.stored);
    DBSERVER db(file(name));
    if (c.fit == FieldFit::Overflow) {
      EXPECT_EQ(db.FIELDGET(1).asFloat(), 0.0);  // asterisks read as empty
    }
  }
}

TEST_F(DbfValues, TextIsCodePage1252OnDiskAndCutAtTheField) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("t.dbf"), {{"NAME", 'C', 6, 0}}).isOk());
  FieldFit fit = FieldFit::Exact;
  {
    DBSERVER db(file("t.dbf"));
    ASSERT_TRUE(db.APPEND().isOk());
    ASSERT_TRUE(db.FIELDPUT(1, "Jürgen Maier", &fit).isOk());
  }
  EXPECT_EQ(fit, FieldFit::Cut);
  std::string bytes = readBytes("t.dbf");
  EXPECT_EQ(bytes.substr(32 + 32 + 1 + 1, 6), "J\xFCrgen");
  DBSERVER db(file("t.dbf"));
  EXPECT_EQ(db.FIELDGET(1).asString(), "Jürgen");
  FieldFit blanksOnly = FieldFit::Cut;
  ASSERT_TRUE(db.FIELDPUT(1, "abc         ", &blanksOnly).isOk());
  EXPECT_EQ(blanksOnly, FieldFit::Exact);  // only blanks fell off
}

TEST_F(DbfValues, PlainTextIsPaddedOrCutAtTheField) {
  struct Case {
    const char* value;
    const char* stored;
    FieldFit fit;
  };
  const Case cases[] = {
      {"abc", "abc   ", FieldFit::Exact},     {"abcdef", "abcdef", FieldFit::Exact},
      {"abcdefgh", "abcdef", FieldFit::Cut},  {"abcdef   ", "abcdef", FieldFit::Exact},
      {"", "      ", FieldFit::Exact},        {"ab  cdefg", "ab  cd", FieldFit::Cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value));
    std::string name = "p" + std::to_string(&c - cases) + ".dbf";
    ASSERT_TRUE(DBSERVER::DBCREATE(file(name), {{"NAME", 'C', 6, 0}}).isOk());
    {
      DBSERVER db(file(name));
      ASSERT_TRUE(db.APPEND().isOk());
      FieldFit fit = c.fit == FieldFit::Cut ? FieldFit::Exact : FieldFit::Cut;
      ASSERT_TRUE(db.FIELDPUT(1, std::string(c.value), &fit).isOk());
      EXPECT_EQ(fit, c.fit);
    }
    EXPECT_EQ(readBytes(name).substr(32 + 32 + 1 + 1, 6), c.stored);
  }
}

TEST_F(DbfValues, ValuesOfTheWrongKindAreRefusedAndChangeNothing) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("k.dbf"), tabletest::pupilLikeStruct()).isOk());
  DBSERVER db(file("k.dbf"));
  ASSERT_TRUE(db.APPEND().isOk());
  ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", 7).isOk());
  FailureRecorder failures;
  struct Case {
    const char* field;
    Usual value;
  };
  const Case cases[] = {{"ID_KLASSE", "12"}, {"BARCODE", 5}, {"GEB_DATUM", "20200101"},
                        {"LOB", 1},          {"BEMERKUNG", true}, {"GIBTSNICHT", 1}};
  for (const Case& c : cases) {
    Status s = db.FIELDPUT(c.field, c.value);
    EXPECT_FALSE(s.isOk()) << c.field;
  }
  EXPECT_EQ(failures.seen.size(), std::size(cases));
  EXPECT_EQ(failures.seen[0].subCode, kSubDataType);
  EXPECT_EQ(failures.seen.back().subCode, kSubNoField);
  EXPECT_EQ(db.FIELDGET("ID_KLASSE").asInteger(), 7);
  // Nil writes the empty value.
  ASSERT_TRUE(db.FIELDPUT("ID_KLASSE", Usual()).isOk());
  EXPECT_EQ(db.FIELDGET("ID_KLASSE").asInteger(), 0);
}

TEST_F(DbfValues, TypedAccessFollowsTheDeclarationRules) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("typ.dbf"), {{"ID", 'N', 8, 0}, {"GROSS", 'N', 12, 0}, {"DEZ", 'N', 5, 2}}).isOk());
  DBSERVER db(file("typ.dbf"));
  ASSERT_TRUE(db.APPEND().isOk());
  db.FIELDPUT(1, 12345678);
  db.FIELDPUT(2, int64_t{123456789012});
  db.FIELDPUT(3, 1.5);
  EXPECT_EQ(db.fieldGetInt32(1), 12345678);
  EXPECT_DOUBLE_EQ(db.fieldGetFloat(2), 123456789012.0);
  EXPECT_DOUBLE_EQ(db.fieldGetFloat(3), 1.5);
  EXPECT_EQ(db.fieldGetString(1), "");  // another kind: the empty value
}

// A table as another xBase program writes it, with fields we only read.
std::string foreignTable() {
  struct F {
    const char* name;
    char type;
    int len, dec;
    unsigned char flags;
  };
  const F fields[] = {{"ZAHL", 'I', 4, 0, 0},     {"DOPPEL", 'B', 8, 0, 0}, {"GELD", 'Y', 8, 4, 0},
                      {"ZEIT", 'T', 8, 0, 0},     {"VAR", 'V', 10, 0, 0},   {"FLIESS", 'F', 8, 2, 0},
                      {"BILD", 'G', 4, 0, 0},     {"_NullFlags", '0', 1, 0, 0x05}};
  const int n = static_cast<int>(std::size(fields));
  std::string h(32 + 32 * n + 1, '\0');
  int recordLength = 1;
  for (int i = 0; i < n; ++i) {
    char* d = h.data() + 32 + 32 * i;
    std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
    d[11] = fields[i].type;
    d[16] = static_cast<char>(fields[i].len);
    d[17] = static_cast<char>(fields[i].dec);
    d[18] = static_cast<char>(fields[i].flags);
    recordLength += fields[i].len;
  }
  h[0] = 0x30;
  h[4] = 1;
  h[8] = static_cast<char>(h.size() & 0xFF);
  h[9] = static_cast<char>(h.size() >> 8);
  h[10] = static_cast<char>(recordLength);
  h.back() = 0x0D;
  std::string rec(static_cast<size_t>(recordLength), '\0');
  rec[0] = ' ';
  int32_t zahl = -42;
  std::memcpy(&rec[1], &zahl, 4);
  double d = 3.25;
  std::memcpy(&rec[5], &d, 8);
  int64_t geld = 123450;  // 12.345
  std::memcpy(&rec[13], &geld, 8);
  int32_t jdn = 2451545 + 31;  // 1 February 2000
  std::memcpy(&rec[21], &jdn, 4);
  std::memcpy(&rec[29], "abc\0\0\0\0\0\0\0", 10);
  std::memcpy(&rec[39], "    1.50", 8);
  std::memcpy(&rec[47], "\x01\x02\x03\x04", 4);
  return h + rec + "\x1A";
}

TEST_F(DbfValues, ForeignFieldTypesReadWithoutFailing) {
  writeBytes("fremd.dbf", foreignTable());
  DBSERVER db(file("fremd.dbf"), true, true);
  ASSERT_TRUE(db.USED()) << db.STATUS().message();
  EXPECT_EQ(db.FCOUNT(), 7);  // the system column is not a field
  EXPECT_EQ(db.FIELDGET("ZAHL").asInteger(), -42);
  EXPECT_DOUBLE_EQ(db.FIELDGET("DOPPEL").asFloat(), 3.25);
  EXPECT_DOUBLE_EQ(db.FIELDGET("GELD").asFloat(), 12.345);
  EXPECT_EQ(db.FIELDGET("ZEIT").asDate(), Date::fromYmd(2000, 2, 1));
  EXPECT_EQ(db.FIELDGET("VAR").asString(), "abc");
  EXPECT_DOUBLE_EQ(db.FIELDGET("FLIESS").asFloat(), 1.5);
  EXPECT_TRUE(db.FIELDGET("BILD").isNil());  // a kind we cannot show reads as empty
}

}  // namespace
}  // namespace mv::platform

namespace mv::platform {
namespace {

// Text appended straight from the record (what index keys are formed from) is exactly the text the
// field reads as, for the server and for a view over a record image; other kinds leave out unchanged
// unless they read as text.
TEST_F(DbfValues, FieldTextAppendsAsTheFieldReads) {
  ASSERT_TRUE(DBSERVER::DBCREATE(file("t.dbf"), {{"NAME", 'C', 12, 0}, {"NR", 'N', 4, 0}, {"M", 'M', 10, 0}}));
  DBSERVER db(file("t.dbf"), false);
  ASSERT_TRUE(db.APPEND());
  ASSERT_TRUE(db.FIELDPUT("NAME", "Müller Ÿ€"));
  ASSERT_TRUE(db.FIELDPUT("NR", 7));
  ASSERT_TRUE(db.FIELDPUT("M", "Notiz ä"));
  ASSERT_TRUE(db.COMMIT());
  db.GOTO(1);  // the image is read by the first access below
  std::string image(static_cast<size_t>(1 + 12 + 4 + 10), ' ');
  {
    std::string bytes = readBytes("t.dbf");
    const size_t header = 32 + 3 * 32 + 1;
    ASSERT_GE(bytes.size(), header + image.size());
    image = bytes.substr(header, image.size());
  }
  DbfLayout layout;
  layout.assign({{"NAME", 'C', 12, 0, 1}, {"NR", 'N', 4, 0, 13}, {"M", 'M', 10, 0, 17}}, 27, nullptr);
  RecordView view(layout, nullptr, image.data(), 1);
  struct Case {
    int pos;
    bool text;
    const char* expected;
  };
  const Case cases[] = {{1, true, "Müller Ÿ€   "}, {2, false, ""}, {3, true, "Notiz ä"}};
  for (const Case& c : cases) {
    std::string out = "vor:";
    EXPECT_EQ(db.appendFieldText(c.pos, out), c.text) << c.pos;
    EXPECT_EQ(out, std::string("vor:") + c.expected) << c.pos;
    if (c.pos == 3) continue;  // the view has no memo file
    out = "vor:";
    EXPECT_EQ(view.appendFieldText(c.pos, out), c.text) << c.pos;
    EXPECT_EQ(out, std::string("vor:") + c.expected) << c.pos;
  }
}

}  // namespace
}  // namespace mv::platform
