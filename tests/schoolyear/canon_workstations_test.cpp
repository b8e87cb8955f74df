// Two workstations, each a process of its own (workstation.h), add subjects to the same track and
// level of the canon at the same time: every subject gets an id and a grade number of its own.
#include <algorithm>
#include <set>

#include "canon_fixture.h"
#include "tests/support/child_process.h"
#include "workstation.h"

namespace mv::testing {
namespace {

using CanonWorkstations = CanonTest;

TEST_F(CanonWorkstations, TwoWorkstationsAddingAtOnceGetDistinctIdsAndGradeNumbers) {
  constexpr int kEach = 8;
  std::vector<pid_t> others;
  for (const char* name : {"a", "b"}) {
    const std::string n(name);
    others.push_back(startWorkstation({"canon-add", dir("001"), dir("001/MRVDaten"), dir("001") + n + ".txt",
                                       dir("001") + "ready_" + n, dir("001") + "go", std::to_string(kEach)}));
  }
  ASSERT_TRUE(waitForFile(dir("001") + "ready_a"));
  ASSERT_TRUE(waitForFile(dir("001") + "ready_b"));
  writeWhole(dir("001") + "go", "los");
  for (pid_t p : others) EXPECT_EQ(waitChild(p), 0);

  std::set<std::string> ids, grades;
  for (const char* name : {"a", "b"}) {
    const std::vector<std::string> lines = fileLines(dir("001") + name + ".txt");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("added "); }),
              kEach)
        << name;
    for (const std::string& l : lines) {
      if (!l.starts_with("added ")) continue;
      const std::string rest = l.substr(6);
      ids.insert(rest.substr(0, rest.find(' ')));
      grades.insert(rest.substr(rest.find(' ') + 1));
    }
  }
  EXPECT_EQ(ids.size(), 2u * kEach) << "no id twice";
  EXPECT_EQ(grades.size(), 2u * kEach) << "no grade number twice";
  EXPECT_EQ(order(590, 2).size(), 4u + 2u * kEach);
  EXPECT_EQ(readLive(canon()).size(), std::size(kCanon) + 2u * kEach) << "no record left half-made";
  expectCanonSound();
}

}  // namespace
}  // namespace mv::testing
