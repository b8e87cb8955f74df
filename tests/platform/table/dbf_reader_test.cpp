// The files we write open in an independent DBF reader (python3-dbfread): field names, types,
// lengths and decimals, values, dates, logicals, memo texts and deleted records.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/runtime/date.h"
#include "table_test_util.h"
#include "tests/support/outside_tool.h"

namespace mv::platform {
namespace {

using tabletest::TableFolder;

class Reader : public TableFolder {};

TEST_F(Reader, TablesWeWriteReadInDbfread) {
  MV_REQUIRE_TOOL(mv::testing::commandSucceeds(mv::testing::systemPython() + " -c 'import dbfread'"), "python3-dbfread");

  ASSERT_TRUE(DBSERVER::DBCREATE(file("Probe.dbf"), {{"NAME", 'C', 20, 0},
                                                    {"LANG", 'C', 300, 0},
                                                    {"ID", 'N', 8, 0},
                                                    {"SCHNITT", 'N', 5, 2},
                                                    {"DATUM", 'D', 8, 0},
                                                    {"AKTIV", 'L', 1, 0},
                                                    {"INHALT", 'M', 10, 0}})
                  .isOk());
  {
    DBSERVER db(file("Probe.dbf"));
    struct Row {
      const char* name;
      int id;
      double schnitt;
      Date datum;
      bool aktiv;
      std::string memo;
      bool deleted;
    };
    const Row rows[] = {
        {"Jürgen Weiß", 1, 1.5, Date::fromYmd(2011, 7, 4), true, "Gut gemacht.\r\nZweite Zeile", false},
        {"Zoë", 2, -0.25, Date(), false, "", true},
        {"Ende", 3, 99.99, Date::fromYmd(1999, 1, 31), true, std::string(5000, 'x'), false},
    };
    for (const Row& r : rows) {
      ASSERT_TRUE(db.APPEND().isOk());
      db.FIELDPUT("NAME", r.name);
      db.FIELDPUT("LANG", std::string(299, '-') + "|");
      db.FIELDPUT("ID", r.id);
      db.FIELDPUT("SCHNITT", r.schnitt);
      db.FIELDPUT("DATUM", r.datum);
      db.FIELDPUT("AKTIV", r.aktiv);
      db.FIELDPUT("INHALT", r.memo);
      if (r.deleted) db.DELETE();
    }
  }
  const std::string script = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')
for f in t.fields:
    print('F', f.name, f.type, f.length, f.decimal_count)
def show(kind, rec):
    v = list(rec.values())
    print(kind, v[0].rstrip(), len(v[1]), v[1][-1], v[2], '%.2f' % v[3], v[4], v[5], len(v[6] or ''), (v[6] or '')[:12].replace('\r\n', '/'))
for r in t: show('R', r)
for r in t.deleted: show('D', r)
)PY";
  std::ofstream(file("lies.py")) << script;
  bool ok = false;
  std::string out = mv::testing::commandOutput(mv::testing::systemPython() + " " + file("lies.py") + " " + file("Probe.dbf") + " 2>&1", &ok);
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(out,
            "F NAME C 20 0\n"
            "F LANG C 300 0\n"
            "F ID N 8 0\n"
            "F SCHNITT N 5 2\n"
            "F DATUM D 8 0\n"
            "F AKTIV L 1 0\n"
            "F INHALT M 10 0\n"
            "R Jürgen Weiß 300 | 1 1.50 2011-07-04 True 26 Gut gemacht.\n"
            "R Ende 300 | 3 99.99 1999-01-31 True 5000 xxxxxxxxxxxx\n"
            "D Zoë 300 | 2 -0.25 None False 0 \n");
}

}  // namespace
}  // namespace mv::platform
