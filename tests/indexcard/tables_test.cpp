// The three tables of the grade index card as the structure check creates them from their
// declarations: record lengths, the orders and what their keys do (the numeric sum of the subject
// key, the unique short name, the empty date first, the order name cut to ten characters), read back
// through our engine and through outside readers (python3-dbfread, index_dump).
#include <gtest/gtest.h>

#include <fstream>

#include "indexcard_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

// The record length of a DBF file as its header gives it (bytes 10 and 11, deletion flag included).
int headerRecordLength(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[12] = {};
  in.read(header, sizeof header);
  return static_cast<unsigned char>(header[10]) | (static_cast<unsigned char>(header[11]) << 8);
}

// index_dump's lines of a tag: "key recno" with the key as the tool prints it.
std::vector<std::string> dumpTag(const std::string& cdx, const std::string& tag, const char* type) {
  const std::string out =
      commandOutput("index_dump --type=" + std::string(type) + " '" + cdx + "' " + tag + " 2>/dev/null");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class CardTablesTest : public IndexCardTest {};

TEST_F(CardTablesTest, RecordLengthsAndFields) {
  EXPECT_EQ(headerRecordLength(nkk("NKK_Schueler.dbf")), 268);
  EXPECT_EQ(headerRecordLength(nkk("NKK_Faecher.dbf")), 96);
  EXPECT_EQ(headerRecordLength(nkk("NKK_Noten.dbf")), 445);
  const bool dbfread = commandSucceeds(systemPython() + " -c 'import dbfread'");
  MV_REQUIRE_TOOL(dbfread, "python3-dbfread");
  const std::string script = root("fields.py");
  writeFile(script,
            "import dbfread,sys\n"
            "t=dbfread.DBF(sys.argv[1],load=False)\n"
            "print(' '.join('%s:%s%d.%d'%(f.name,f.type,f.length,f.decimal_count) for f in t.fields))\n");
  auto fields = [&](const char* file) {
    std::string out = commandOutput(systemPython() + " '" + script + "' '" + nkk(file) + "'");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  };
  EXPECT_EQ(fields("NKK_Schueler.dbf"),
            "BARCODE:C8.0 ZUNAME_S:C50.0 VORNAME_S:C100.0 GESCHLECHT:C1.0 GEB_DATUM:D8.0 GEBURTSORT:C100.0");
  EXPECT_EQ(fields("NKK_Faecher.dbf"),
            "ID_BILD:N8.0 ID_FACH:N8.0 KURZ:C10.0 BEZEICH:C50.0 FACH_NR:N3.0 STUFE:N2.0 ID_PROFIL:N8.0 "
            "KERNFACH:L1.0 SYSTEM:L1.0 NOTE_NR:N3.0 BILD_NEU:L1.0");
  std::string grades = "KLASSE:C14.0 ID_BILD:N8.0 BARCODE:C8.0 ZEITABSCHN:C100.0 DATUM:D8.0 SCHNITT:N5.2 "
                       "BEMERKUNG:C100.0 JAHRESZEUG:L1.0";
  for (int k = 1; k <= 50; ++k) grades += " NOTE" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ":C4.0";
  EXPECT_EQ(fields("NKK_Noten.dbf"), grades);
}

TEST_F(CardTablesTest, TheEightOrdersAndTheirKeys) {
  struct Order {
    const char* table;
    const char* order;
    const char* key;
    bool unique;
  };
  const std::vector<Order> orders = {
      {"NKK_Schueler.dbf", "NKK_SCHUEL", "BARCODE", false},
      {"NKK_Faecher.dbf", "NKK_FAECHE", "ID_BILD + ID_PROFIL + STUFE+ FACH_NR", false},
      {"NKK_Faecher.dbf", "FACH_NR", "FACH_NR", false},
      {"NKK_Faecher.dbf", "ID_FACH", "ID_FACH", false},
      {"NKK_Faecher.dbf", "DUMMY", "Upper(KURZ)", true},
      {"NKK_Faecher.dbf", "NOTE_NR", "NOTE_NR", false},
      {"NKK_Noten.dbf", "NKK_NOTEN", "BARCODE", false},
      {"NKK_Noten.dbf", "DATUM", "dtos(DATUM)+BARCODE", false},
  };
  for (const char* table : {"NKK_Schueler.dbf", "NKK_Faecher.dbf", "NKK_Noten.dbf"}) {
    platform::DBSERVER t(nkk(table), true, true);
    ASSERT_TRUE(t.USED()) << table;
    int count = 0;
    for (const Order& o : orders) {
      if (std::string(o.table) != table) continue;
      ++count;
      const auto info = t.ORDINFO(o.order);
      ASSERT_TRUE(info) << o.order;
      EXPECT_EQ(info->keyExpr, o.key) << o.order;
      EXPECT_EQ(info->unique, o.unique) << o.order;
      EXPECT_FALSE(info->descending) << o.order;
      EXPECT_EQ(info->forExpr, "") << o.order;
    }
    EXPECT_EQ(t.ORDCOUNT(), count) << table;
  }
  // Names are cut to ten characters and found without regard to case.
  platform::DBSERVER pupils(nkk("NKK_Schueler.dbf"), true, true);
  EXPECT_TRUE(pupils.SETORDER("NKK_Schuel"));
  EXPECT_TRUE(pupils.SETORDER("NKK_SCHUELER"));
  EXPECT_EQ(pupils.ORDNUMBER(), 1);
}

TEST_F(CardTablesTest, KeysAsTheOrdersKeepThem) {
  // Two subjects whose four key fields add up to 596 share one key; a short name is kept once.
  auto subject = [this](int64_t bild, int64_t profil, int64_t stufe, int64_t fachNr, const char* kurz) {
    DBNKK_FAECHER_VO t(Usual(nkk("NKK_Faecher.dbf")));
    ASSERT_TRUE(t.APPEND());
    t.ID_BILD(static_cast<int32_t>(bild));
    t.ID_PROFIL(static_cast<int32_t>(profil));
    t.STUFE(static_cast<int32_t>(stufe));
    t.FACH_NR(static_cast<int32_t>(fachNr));
    t.KURZ(kurz);
    t.CLOSE();
  };
  subject(590, 1, 2, 3, "Ma");
  subject(590, 0, 3, 3, "MA");
  subject(592, 0, 0, 1, "ma");
  subject(592, 0, 0, 2, "De");
  {
    platform::DBSERVER t(nkk("NKK_Faecher.dbf"), true, true);
    ASSERT_TRUE(t.SETORDER("NKK_FAECHER"));
    EXPECT_TRUE(t.SEEK(Usual(int64_t{596})));
    EXPECT_EQ(t.RECNO(), 1);
    t.SKIP();
    EXPECT_EQ(fieldInt(t, "ID_PROFIL") + fieldInt(t, "STUFE") + fieldInt(t, "ID_BILD") + fieldInt(t, "FACH_NR"), 596);
  }
  addCardRecord("0000002", 594, "2019_2020_1", ymd(2020, 2, 1), "7a");
  addCardRecord("0000001", 594, "ohne", Date(), "7a");
  MV_REQUIRE_TOOL(!programOnPath("index_dump").empty(), "index_dump (libdbd-xbase-perl)");
  EXPECT_EQ(dumpTag(nkk("NKK_Faecher.cdx"), "DUMMY", "char"), (std::vector<std::string>{"DE 4", "MA 1"}));
  const auto sums = dumpTag(nkk("NKK_Faecher.cdx"), "NKK_FAECHE", "num");
  ASSERT_EQ(sums.size(), 4u);
  EXPECT_EQ(sums[2], "596 1");
  EXPECT_EQ(sums[3], "596 2");
  EXPECT_EQ(dumpTag(nkk("NKK_Noten.cdx"), "DATUM", "char"),
            (std::vector<std::string>{"        0000001 2", "202002010000002 1"}));
  EXPECT_EQ(dumpTag(nkk("NKK_Schueler.cdx"), "NKK_SCHUEL", "char"), std::vector<std::string>{});
}

}  // namespace
}  // namespace mv::testing
