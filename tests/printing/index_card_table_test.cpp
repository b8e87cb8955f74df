// The working table of a grade index card print: the moves of the card numbers 1-2-3, 1-3 and 2-3 with
// the column of the first move empty and filled, only the pupil's rows of the track, and two runs at
// once in separate private folders that leave nothing behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "print_fixture.h"
#include "printing/index_card_table.h"

namespace mv {

using platform::Usual;

namespace {

using testing::PrintTest;
using testing::Row;

class IndexCardTableTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    std::filesystem::create_directories(dir("001/NKK"));
  }
  // Index-card subjects of track 590 with these card numbers (NOTE_NR).
  void cardNumbers(const std::vector<int64_t>& numbers) {
    std::vector<Row> rows;
    for (int64_t n : numbers)
      rows.push_back({{"ID_BILD", Usual(int64_t(590))}, {"KURZ", Usual("F" + std::to_string(n))},
                      {"NOTE_NR", Usual(n)}, {"BILD_NEU", Usual(false)}});
    declared("DBNKK_FAECHER", dir("001/NKK") + "NKK_Faecher.dbf", rows);
  }
  // Grade rows {barcode, track, NOTE03, NOTE04, NOTE05}.
  void gradeRows(const std::vector<std::array<std::string, 5>>& list) {
    std::vector<Row> rows;
    int day = 1;
    for (const auto& r : list)
      rows.push_back({{"BARCODE", Usual(r[0])}, {"ID_BILD", Usual(int64_t(std::stoi(r[1])))},
                      {"DATUM", Usual(testing::ymd(2024, 1, day++))}, {"NOTE01", Usual("1")},
                      {"NOTE03", Usual(r[2])}, {"NOTE04", Usual(r[3])}, {"NOTE05", Usual(r[4])}});
    declared("DBNKK_NOTEN", dir("001/NKK") + "NKK_Noten.dbf", rows);
  }
  // "NOTE01 NOTE03 NOTE04 NOTE05" per working row, "_" for empty.
  std::vector<std::string> cardRows(const std::string& path) {
    std::vector<std::string> out;
    platform::DBSERVER t(path, true, true);
    for (t.GOTOP(); !t.EOF(); t.SKIP(1)) {
      std::string line;
      for (const char* c : {"NOTE01", "NOTE03", "NOTE04", "NOTE05"}) {
        const std::string v = platform::ALLTRIM(t.FIELDGET(c).asString());
        line += (line.empty() ? "" : " ") + (v.empty() ? std::string("_") : v);
      }
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(IndexCardTableTest, EachSubjectLandsInTheColumnOfItsPosition) {
  struct Case {
    std::vector<int64_t> numbers;
    std::vector<std::string> expected;  // for the rows {3, "", 5} and {3, 4, 5}
  };
  const std::vector<Case> cases = {
      {{1, 2, 3}, {"1 3 _ 5", "1 3 4 5"}},  // stored NOTE03..05 are positions 3..5: no move
      {{1, 3}, {"1 3 5 _", "1 3 5 _"}},     // NOTE05 → NOTE04 also where NOTE04 held a stale value
      {{2, 3}, {"1 _ 5 _", "1 4 5 _"}},     // NOTE04 → NOTE03 and NOTE05 → NOTE04, both from the original
  };
  for (const Case& c : cases) {
    cardNumbers(c.numbers);
    gradeRows({{"0000001 ", "590", "3", "", "5"}, {"0000001 ", "590", "3", "4", "5"}, {"0000001 ", "591", "9", "9", "9"},
               {"0000002 ", "590", "7", "7", "7"}});
    IndexCardWorkFolder folder;
    ASSERT_TRUE(folder.ok());
    const std::optional<std::string> table = PREPAREDBF(folder, 590, "0000001 ", false);
    ASSERT_TRUE(table);
    EXPECT_EQ(cardRows(*table), c.expected) << "card numbers " << c.numbers.size();
    platform::DBSERVER t(*table, true, true);
    ASSERT_TRUE(t.ORDINFO("Datum"));
    EXPECT_EQ(t.ORDINFO("Datum")->keyExpr, "dtos(DATUM)+BARCODE");
  }
}

TEST_F(IndexCardTableTest, TwoRunsAtOnceUseTheirOwnPrivateFoldersAndLeaveNothing) {
  cardNumbers({1, 2, 3});
  gradeRows({{"0000001 ", "590", "1", "2", "3"}, {"0000002 ", "590", "4", "5", "6"}});
  std::string first, second;
  {
    IndexCardWorkFolder a;
    IndexCardWorkFolder b;
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok());
    EXPECT_NE(a.path(), b.path());
    struct stat st {};
    ASSERT_EQ(::stat(a.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    const auto ta = PREPAREDBF(a, 590, "0000001 ", false);
    const auto tb = PREPAREDBF(b, 590, "0000002 ", false);
    ASSERT_TRUE(ta);
    ASSERT_TRUE(tb);
    EXPECT_EQ(cardRows(*ta), (std::vector<std::string>{"1 1 2 3"}));
    EXPECT_EQ(cardRows(*tb), (std::vector<std::string>{"1 4 5 6"}));
    first = a.path();
    second = b.path();
  }
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

}  // namespace
}  // namespace mv
