// The form-version table against what the rest of the system relies on: first start, a table without
// record, two records, the structure check's rebuild of a table of another shape, the table class
// (school root without trailing separator, no automatic locks) and the version comparison of the
// forms update.
#include <gtest/gtest.h>

#include "core/common/utilities.h"
#include "data/tables.h"
#include "datacheck/structure_check.h"
#include "schoolyear/class_cache.h"
#include "tests/data/lookup_fixture.h"

namespace mv {
namespace {

using platform::Symbol;
using platform::Usual;

class FormVersion : public testing::LookupTree {
 protected:
  std::string table() const { return dir("001") + "FormularVersion.dbf"; }
  std::vector<std::string> versions() {
    std::vector<std::string> out;
    for (const Usual& v : column(table(), "FVERSION")) out.push_back(v.asString());
    return out;
  }
};

TEST_F(FormVersion, TheFirstStartCreatesTheTableAndAnEmptyTableGetsItsRecord) {
  EXPECT_EQ(GETFORMULARVERSION(), "3.0.001   ");
  EXPECT_EQ(GETGLOBAL(key::CFORMULARVERSION).asString(), "3.0.001   ");
  EXPECT_EQ(versions(), (std::vector<std::string>{"3.0.001   "}));
  std::filesystem::remove(table());
  plain(table(), {{"FVERSION", 'C', 10, 0, ""}}, {});
  EXPECT_EQ(GETFORMULARVERSION(), "3.0.001   ");
  EXPECT_EQ(versions().size(), 1u);
  // Two records: the first counts and nothing is written.
  std::filesystem::remove(table());
  plain(table(), {{"FVERSION", 'C', 10, 0, ""}}, {{{"FVERSION", Usual("3.2.004")}}, {{"FVERSION", Usual("9.9.9")}}});
  EXPECT_EQ(GETFORMULARVERSION(), "3.2.004   ");
  EXPECT_EQ(versions(), (std::vector<std::string>{"3.2.004   ", "9.9.9     "}));
}

TEST_F(FormVersion, TheStructureCheckRebuildsATableOfAnotherShapeToTheOneField) {
  plain(table(), {{"FVERSION", 'C', 12, 0, ""}, {"EXTRA", 'N', 3, 0, ""}},
        {{{"FVERSION", Usual("3.1.007")}, {"EXTRA", Usual(int64_t(5))}}});
  EXPECT_TRUE(DBCHECK(table(), Symbol("DBFORMULARVERSION")).upgraded);
  platform::DBSERVER t(table(), true, true);
  ASSERT_EQ(t.DBSTRUCT().size(), 1u);
  EXPECT_EQ(t.DBSTRUCT()[0].name, "FVERSION");
  EXPECT_EQ(t.DBSTRUCT()[0].type, 'C');
  EXPECT_EQ(t.DBSTRUCT()[0].length, 10);
  t.GOTOP();
  EXPECT_EQ(t.FIELDGET("FVERSION").asString(), "3.1.007   ");
}

TEST_F(FormVersion, TheTableClassOpensTheSchoolRootWithoutAutomaticLocks) {
  plain(table(), {{"FVERSION", 'C', 10, 0, ""}}, {{{"FVERSION", Usual("3.0.9")}}});
  std::string root = dir("001");
  root.pop_back();  // the school root without its trailing separator, and with blanks around it
  SETGLOBAL(key::CINIPFAD, Usual(" " + root + " "));
  DBFORMULARVERSION version;
  ASSERT_TRUE(version.USED());
  EXPECT_EQ(version.CONCURRENCYCONTROL(), 0);
  EXPECT_EQ(version.FVERSION(), "3.0.9     ");
}

TEST_F(FormVersion, OfferedVersionsAreComparedPartByPartAsNumbers) {
  struct Case {
    const char* offered;
    const char* installed;
    bool newer;
  };
  const Case cases[] = {{"3.0.2", "3.0.001", true},   {"3.10.0", "3.9.9", true},  {"3.9.9", "3.10.0", false},
                        {"3.0.001", "3.0.001   ", false}, {"4.0.0", "3.99.99", true}, {"3.x.1", "3.0.0", true},
                        {"3.a.0", "3.0.0", false}};
  for (const Case& c : cases) EXPECT_EQ(CHECKVERSION(c.offered, c.installed), c.newer) << c.offered << " / " << c.installed;
}

}  // namespace
}  // namespace mv
