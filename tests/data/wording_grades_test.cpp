// Ranks and grades of one text area over a real wording table: the rank values, the range of ranks,
// the rank list of an area and the grade written into a range, with the server left on its record and
// its filter, and a wording held at another workstation.
#include "data/wording_grades.h"

#include "lookup_fixture.h"

namespace mv {
namespace {

using platform::Usual;
using testing::Row;

Row wording(int kind, const char* number, const char* rank, const char* grade, const char* text) {
  return {{"TEXTE_ID", Usual(kind)}, {"BEREICHNR", Usual(number)}, {"RANG", Usual(rank)}, {"SORTER", Usual("001")},
          {"BEREICH", Usual("Bereich")}, {"NOTE", Usual(grade)},   {"TEXTE", Usual(text)}};
}

// Notes every notification the server's views hear.
class Heard : public platform::ServerObserver {
 public:
  explicit Heard(platform::DBSERVER& server) : server_(server) { server_.attach(this); }
  ~Heard() override { server_.detach(this); }
  void notify(platform::DBSERVER&, platform::Notification what) override { heard.push_back(what); }
  std::vector<platform::Notification> heard;

 private:
  platform::DBSERVER& server_;
};

class AreaGrades : public testing::LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    path_ = file("001/Formulierungen/MRVTexte.dbf");
    // Kind 2, area "01": ranks 01, 02, 02, 03, 05 (records 1 to 5, not in rank order); area "02" and
    // kind 3 share the ranks; an area number with an apostrophe.
    declared("DBMRVTEXTE", path_,
             {wording(2, "01", "03", "", "c"), wording(2, "01", "01", "1", "a"), wording(2, "01", "02", "6", "b1"),
              wording(2, "01", "05", "", "e"), wording(2, "01", "02", "", "b2"), wording(2, "02", "02", "5", "x"),
              wording(3, "01", "02", "5", "y"), wording(2, "'1", "01", "", "q")});
  }
  // A page's server: shared, order "Rang", filtered to the kind, on the given record.
  std::unique_ptr<DBMRVTEXTE_VO> page(int kind, int64_t recno) {
    auto t = std::make_unique<DBMRVTEXTE_VO>(Usual(path_), Usual(true));
    EXPECT_TRUE(t->SETORDER("Rang"));
    t->SETFILTER([kind, raw = t.get()](const platform::ExprRecord&) { return raw->TEXTE_ID() == kind; },
                 "Texte_ID=" + std::to_string(kind));
    t->GOTO(recno);
    return t;
  }
  std::vector<std::string> grades() {
    std::vector<std::string> out;
    for (const Usual& v : column(path_, "NOTE")) out.push_back(platform::RTRIM(v.asString()));
    return out;
  }
  std::string path_;
};

TEST(WordingRanks, ValueOfARank) {
  const std::vector<std::pair<const char*, int>> cases = {{"05", 5}, {"10", 10}, {"99", 99}, {" 7", 7},  {"1a", 1},
                                                         {"", 0},   {"  ", 0},  {"ab", 0},  {"-3", 0}, {"00", 0}};
  for (const auto& [rank, value] : cases) EXPECT_EQ(rankValue(rank), value) << '"' << rank << '"';
}

TEST(WordingRanks, RangeOfRanksKeepsOrderAndRepeats) {
  const std::vector<std::string> ranks = {"03", "01", "02", "05", "02"};
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases = {
      {"02", "03", {"03", "02", "02"}},
      {"01", "05", ranks},
      {"05", "05", {"05"}},
      {"04", "04", {}},
      {"03", "02", {}},          // a reversed range keeps nothing
      {" 2", "3", {"03", "02", "02"}},  // compared by value, not as text
  };
  for (const Case& c : cases) EXPECT_EQ(NEUESARRAY(ranks, c.from, c.to), c.kept) << c.from << "-" << c.to;
  EXPECT_EQ(NEUESARRAY({"  ", "ab", "01"}, "", "00"), (std::vector<std::string>{"  ", "ab"}));
}

TEST_F(AreaGrades, RankListOfOneAreaInTheServersOrder) {
  auto t = page(2, 4);
  Heard heard(*t);
  EXPECT_EQ(GETABEREICH(*t, 2, "01"), (std::vector<std::string>{"01", "02", "02", "03", "05"}));
  EXPECT_EQ(GETABEREICH(*t, 2, "02"), std::vector<std::string>{"02"});
  EXPECT_EQ(GETABEREICH(*t, 2, "'1"), std::vector<std::string>{"01"});  // the apostrophe is a value, no syntax
  EXPECT_TRUE(GETABEREICH(*t, 2, "1").empty());                          // the number as stored, not its value
  // The server is back on its record with its filter; its views heard no step of the scans.
  EXPECT_EQ(t->RECNO(), 4);
  EXPECT_EQ(t->DBFILTER(), "Texte_ID=2");
  for (platform::Notification n : heard.heard) EXPECT_EQ(n, platform::Notification::FileChanged);
  // From the end it goes back to the end.
  t->GOTO(0);
  ASSERT_TRUE(t->EOF());
  GETABEREICH(*t, 2, "01");
  EXPECT_TRUE(t->EOF());
}

TEST_F(AreaGrades, GradeOfARangeOfRanks) {
  struct Case {
    std::vector<std::string> ranks;
    const char* grade;
    std::vector<std::string> after;  // NOTE of records 1 to 8
  };
  const std::vector<Case> cases = {
      {{"02", "02", "03"}, "4", {"4", "1", "4", "", "4", "5", "5", ""}},  // area 02 and kind 3 keep theirs
      {{"01", " 05 "}, "2", {"", "2", "6", "2", "", "5", "5", ""}},       // compared trimmed
      {{"02"}, " ", {"", "1", "", "", "", "5", "5", ""}},                 // a blank grade clears
      {{}, "3", {"", "1", "6", "", "", "5", "5", ""}},                    // no rank, no change
  };
  for (const Case& c : cases) {
    // Each case on the grades as they were at first.
    {
      platform::DBSERVER t(path_, true);
      const char* first[] = {"", "1", "6", "", "", "5", "5", ""};
      for (int r = 1; r <= 8; ++r) {
        t.GOTO(r);
        t.FIELDPUT("NOTE", Usual(first[r - 1]));
      }
      ASSERT_TRUE(t.COMMIT());
    }
    auto t = page(2, 2);
    EXPECT_TRUE(NOTENZUORDNEN(*t, c.ranks, c.grade, 2, "01")) << c.grade;
    EXPECT_EQ(grades(), c.after) << c.grade;
    EXPECT_EQ(t->RECNO(), 2);
    EXPECT_EQ(t->DBFILTER(), "Texte_ID=2");
  }
}

TEST_F(AreaGrades, AWordingHeldElsewhereKeepsItsGradeAndIsCounted) {
  platform::DBSERVER other(path_, true);
  ASSERT_TRUE(other.RLOCK(3));
  auto t = page(2, 1);
  const platform::Status s = NOTENZUORDNEN(*t, {"01", "02", "03"}, "3", 2, "01");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message(),
            "Bei 1 Textvorschlag konnte die Note nicht eingetragen werden, weil er gerade an einem anderen Arbeitsplatz "
            "bearbeitet wird.");
  EXPECT_EQ(grades(), (std::vector<std::string>{"3", "3", "6", "", "3", "5", "5", ""}));
  ASSERT_TRUE(other.RLOCK(1));
  const platform::Status two = NOTENZUORDNEN(*t, {"01", "02", "03"}, "4", 2, "01");
  EXPECT_EQ(two.message(),
            "Bei 2 Textvorschlägen konnte die Note nicht eingetragen werden, weil sie gerade an einem anderen "
            "Arbeitsplatz bearbeitet werden.");
  EXPECT_EQ(grades(), (std::vector<std::string>{"3", "4", "6", "", "4", "5", "5", ""}));
}

}  // namespace
}  // namespace mv
