// The upgrade of a table whose fields differ from its declaration: the values every kind of change
// leaves, and what a failure or a crash at each step of the upgrade leaves behind.
#include <sys/wait.h>
#include <unistd.h>

#include "check_fixture.h"
#include "platform/runtime/strings.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// The verbal-text table as an older version left it, against the declaration BARCODE C8, ID_FACH N8,
// INHALT M, FACH_NR N8, NIVEAU C3, NOTE C3: FACH_NR narrower and first, BARCODE narrower, a field of its
// own (ALT), ID_FACH of another type, NIVEAU wider, NOTE missing.
const DbStruct kOldVerbal{{"FACH_NR", 'N', 4, 0}, {"BARCODE", 'C', 6, 0}, {"ALT", 'C', 10, 0},
                          {"INHALT", 'M', 10, 0}, {"ID_FACH", 'C', 8, 0}, {"NIVEAU", 'C', 5, 0}};

const std::string kLongText = "{\\rtf1\\ansi " + std::string(300, 'x') + " Schöne Grüße}";

std::vector<TableRecord> oldRows() {
  auto row = [](int fach, const char* barcode, const std::string& text, const char* niveau, bool deleted) {
    return TableRecord{{{"FACH_NR", Usual(fach)}, {"BARCODE", Usual(barcode)}, {"ALT", Usual("weg")},
                {"INHALT", Usual(text)}, {"ID_FACH", Usual("17")}, {"NIVEAU", Usual(niveau)}},
               deleted};
  };
  return {row(9, "000009", "{\\rtf1 neun}", "ABCDE", false), row(8, "000008", "{\\rtf1 gelöscht}", "G", true),
          row(7, "000007", kLongText, "M", false), row(1234, "000001", "", "", false)};
}

// The same records as the declaration has them after the upgrade, in natural order.
std::vector<Values> upgradedRows() {
  auto row = [](int fach, const char* barcode, const std::string& text, const char* niveau) {
    return Values{{"BARCODE", Usual(barcode)}, {"ID_FACH", Usual(0)}, {"INHALT", Usual(text)},
                  {"FACH_NR", Usual(fach)},    {"NIVEAU", Usual(niveau)}, {"NOTE", Usual("   ")}};
  };
  return {row(9, "000009  ", "{\\rtf1 neun}", "ABC"), row(7, "000007  ", kLongText, "M  "),
          row(1234, "000001  ", "", "   ")};
}

std::vector<Values> oldLiveRows() {
  std::vector<Values> out;
  for (const TableRecord& r : oldRows()) {
    if (r.deleted) continue;
    Values v = r.values;
    v["BARCODE"] = Usual(platform::PADR(v["BARCODE"].asString(), 6));
    v["ALT"] = Usual(platform::PADR(v["ALT"].asString(), 10));
    v["ID_FACH"] = Usual(platform::PADR(v["ID_FACH"].asString(), 8));
    v["NIVEAU"] = Usual(platform::PADR(v["NIVEAU"].asString(), 5));
    out.push_back(std::move(v));
  }
  return out;
}

void expectRows(const std::vector<Values>& got, const std::vector<Values>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(got[i].size(), want[i].size()) << "record " << i + 1;
    for (const auto& [name, value] : want[i]) {
      ASSERT_TRUE(got[i].count(name)) << name;
      EXPECT_TRUE(exactEquals(got[i].at(name), value))
          << "record " << i + 1 << " " << name << ": " << VALTYPE(got[i].at(name)) << " "
          << (got[i].at(name).isString() ? got[i].at(name).asString() : std::to_string(got[i].at(name).asFloat()));
    }
  }
}

class Upgrade : public CheckTest {
 protected:
  std::string table() const { return data("Verbal.dbf"); }
  DbStruct declared() const { return FIELDDESC2STRUCT(findTableClass(kVerbal)->info->fieldDesc()); }
  void makeOld() {
    makeTable(table(), kOldVerbal, oldRows());
    DBSERVER t(table(), false, false);
    ASSERT_TRUE(t.ORDCREATE(data("Verbal.cdx"), "BARCODE", "BARCODE", false));
  }
  bool isNew() { return AEQUAL(structArray(structOf(table())), structArray(declared())); }
  // The live name holds the complete old table or the complete new one.
  void expectOldOrNew() {
    if (isNew()) {
      expectRows(readLive(table()), upgradedRows());
    } else {
      DbStruct old = kOldVerbal;
      for (auto& f : old) f.alias = f.name;
      ASSERT_TRUE(AEQUAL(structArray(structOf(table())), structArray(old))) << "neither old nor new";
      expectRows(readLive(table()), oldLiveRows());
    }
  }
  void expectUpgraded() {
    ASSERT_TRUE(isNew());
    expectRows(readLive(table()), upgradedRows());
    expectOrdersAsDeclared(data("Verbal.cdx"), kVerbal);
    DBSERVER t(table(), true, true);
    auto check = t.checkOrder("BARCODE");
    ASSERT_TRUE(check) << check.status().message();
    EXPECT_EQ(check->keys, 3u);
    for (const auto& e : fs::directory_iterator(dir("001/MRVDaten")))
      EXPECT_NE(e.path().filename().string().front(), '~') << "left behind: " << e.path();
  }
};

TEST_F(Upgrade, CarriesEveryValueThatKeptItsNameAndType) {
  makeOld();
  SETGLOBAL(key::FIXEDFILES, Usual::makeArray());
  const CheckReport r = DBCHECK(table(), kVerbal);
  EXPECT_TRUE(r.upgraded);
  EXPECT_FALSE(r.failed);
  expectUpgraded();
  EXPECT_EQ(fixedFiles(), std::vector<std::string>{"VERBAL"});
  // a second check finds the table as declared
  const auto before = picture(base_);
  const CheckReport again = DBCHECK(table(), kVerbal);
  EXPECT_FALSE(again.upgraded || again.reindexed);
  EXPECT_EQ(picture(base_), before);
  EXPECT_EQ(fixedFiles(), std::vector<std::string>{"VERBAL"});
}

TEST_F(Upgrade, TableWithoutMemoFieldsGainsOneAndATableLosingThemLosesTheMemoFile) {
  // an old verbal table without its text field and without memo file
  makeTable(table(), {{"BARCODE", 'C', 8, 0}, {"FACH_NR", 'N', 8, 0}}, {TableRecord{{{"BARCODE", Usual("00000042")}}}});
  ASSERT_FALSE(fs::exists(data("Verbal.fpt")));
  EXPECT_TRUE(DBCHECK(table(), kVerbal).upgraded);
  ASSERT_EQ(readLive(table()).size(), 1u);
  EXPECT_EQ(readLive(table())[0].at("INHALT").asString(), "");
  EXPECT_TRUE(fs::exists(data("Verbal.fpt")));
  {
    DBSERVER t(table(), false, false);
    t.FIELDPUT("INHALT", Usual("neu"));
  }
  EXPECT_EQ(readLive(table())[0].at("INHALT").asString(), "neu");

  // the grade table had a memo field once
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 7, 0}, {"ID_FACH", 'N', 8, 0}, {"ALT", 'M', 10, 0}},
            {TableRecord{{{"BARCODE", Usual("1234567")}, {"ALT", Usual("alt")}}}});
  ASSERT_TRUE(fs::exists(data("Noten.fpt")));
  EXPECT_TRUE(DBCHECK(data("Noten.dbf"), Symbol("DBNOTEN")).upgraded);
  EXPECT_FALSE(fs::exists(data("Noten.fpt")));
  EXPECT_EQ(readLive(data("Noten.dbf"))[0].at("BARCODE").asString(), "1234567");
}

TEST_F(Upgrade, NumbersAreFittedToChangedLengthsAndDecimals) {
  // the pupil table's average with decimals: declared N5.2; widened, narrowed and without decimals
  struct Case {
    const char* what;
    int length, decimals;
    double stored;
    double after;
  };
  const Case cases[] = {{"fewer decimals", 5, 1, 2.5, 2.5},
                        {"no decimals", 3, 0, 3.0, 3.0},
                        {"wider", 8, 3, 1.237, 1.24},
                        {"too wide a value for the new field", 8, 2, 12345.67, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(data("Schueler.dbf"));
    fs::remove(data("Schueler.cdx"));
    makeTable(data("Schueler.dbf"), {{"BARCODE", 'C', 8, 0}, {"SCHNITT", 'N', c.length, c.decimals}},
              {TableRecord{{{"BARCODE", Usual("0000001 ")}, {"SCHNITT", Usual(c.stored)}}}});
    EXPECT_TRUE(DBCHECK(data("Schueler.dbf"), Symbol("DBSCHUELER")).upgraded);
    const auto rows = readLive(data("Schueler.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].at("SCHNITT").asFloat(), c.after);
    EXPECT_EQ(rows[0].at("BARCODE").asString(), "0000001 ");
    EXPECT_EQ(rows[0].size(), 85u);
  }
}

TEST_F(Upgrade, AnEmptyTableAndATableOfOnlyDeletedRecordsEndEmpty) {
  for (bool allDeleted : {false, true}) {
    SCOPED_TRACE(allDeleted);
    fs::remove(table());
    fs::remove(data("Verbal.fpt"));
    fs::remove(data("Verbal.cdx"));
    std::vector<TableRecord> rows;
    if (allDeleted) rows = {TableRecord{{{"BARCODE", Usual("1")}}, true}, TableRecord{{{"BARCODE", Usual("2")}}, true}};
    makeTable(table(), kOldVerbal, rows);
    EXPECT_TRUE(DBCHECK(table(), kVerbal).upgraded);
    EXPECT_TRUE(isNew());
    DBSERVER t(table(), true, true);
    EXPECT_EQ(t.RECCOUNT(), 0);
  }
}

// A failure or a crash at each step of the upgrade: afterwards the live name holds the complete old or
// the complete new table, and the next check ends with the table upgraded and nothing lost.
struct StepCase {
  UpgradeStep step;
  const char* name;
};
const StepCase kSteps[] = {
    {UpgradeStep::OpenOld, "OpenOld"},           {UpgradeStep::CreateNew, "CreateNew"},
    {UpgradeStep::CopyMemoFile, "CopyMemoFile"}, {UpgradeStep::CopyRecords, "CopyRecords"},
    {UpgradeStep::Verify, "Verify"},             {UpgradeStep::BuildIndex, "BuildIndex"},
    {UpgradeStep::Sync, "Sync"},                 {UpgradeStep::ReplaceMemo, "ReplaceMemo"},
    {UpgradeStep::DeleteIndex, "DeleteIndex"},   {UpgradeStep::ReplaceTable, "ReplaceTable"},
    {UpgradeStep::ReplaceIndex, "ReplaceIndex"}, {UpgradeStep::Cleanup, "Cleanup"},
};

class UpgradeFault : public Upgrade, public ::testing::WithParamInterface<StepCase> {};

TEST_P(UpgradeFault, AFailingStepLeavesTheOldOrTheNewTable) {
  const UpgradeStep at = GetParam().step;
  makeOld();
  bool failed = false;
  setUpgradeStepHook([&](UpgradeStep step) {
    if (step != at || failed) return true;
    failed = true;
    return false;
  });
  // every step up to the table's own rename ends the upgrade with a box; after it the upgrade is done
  const bool box = static_cast<int>(at) <= static_cast<int>(UpgradeStep::ReplaceTable);
  if (box) boxes().reply(BOXREPLYOKAY);
  const CheckReport r = DBCHECK(table(), kVerbal);
  EXPECT_TRUE(failed);
  EXPECT_EQ(r.upgraded, !box);
  EXPECT_EQ(boxes().shown().size(), box ? 1u : 0u);
  if (box) {
    EXPECT_EQ(boxes().shown()[0].caption, "Datenbankstruktur ändern");
  }
  expectOldOrNew();
  EXPECT_EQ(isNew(), !box);

  setUpgradeStepHook({});
  DBCHECK(table(), kVerbal);
  expectUpgraded();
}

TEST_P(UpgradeFault, ACrashAtAnyStepLosesNothing) {
  const UpgradeStep at = GetParam().step;
  makeOld();
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setUpgradeStepHook([at](UpgradeStep step) {
      if (step == at) _exit(0);  // the machine goes down here: no destructor, no close, no clean-up
      return true;
    });
    DBCHECK(table(), kVerbal);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the upgrade did not reach the step";
  expectOldOrNew();
  DBCHECK(table(), kVerbal);
  expectUpgraded();
  // and once more: nothing is left to do
  const CheckReport again = DBCHECK(table(), kVerbal);
  EXPECT_FALSE(again.upgraded || again.reindexed || again.failed);
}

INSTANTIATE_TEST_SUITE_P(Steps, UpgradeFault, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mv::testing
