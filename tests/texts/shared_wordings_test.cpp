// Another workstation (a second process) keeps "MRVTexte.dbf" open with its index while the text areas
// dialog moves areas up and down and deletes one: walking the order "Rang" afterwards it finds every
// remaining wording in the new order, each moved wording changed exactly once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/gui/testing.h"
#include "texts/dlgtextbereiche.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The wordings in the order "Rang" as "record:sorter" lines.
std::string walkRang(platform::DBSERVER& t) {
  std::string out;
  for (t.GOTOP(); !t.EOF(); t.SKIP())
    out += std::to_string(t.RECNO()) + ":" + t.FIELDGET("SORTER").asString() + "\n";
  return out;
}

TEST_F(WordingTest, AnotherProcessFollowsMovedAndDeletedAreas) {
  const std::vector<int64_t> rows = addAreas(
      {{1, 2, "A", "001"}, {2, 2, "B", "002"}, {3, 2, "C", "003"}, {4, 2, "D", "004"}, {5, 3, "A", "001"}});
  addWordings({{2, "01", "01", "001", "A"},    // 1
               {2, "02", "01", "002", "B"},    // 2
               {2, "03", "01", "003", "C"},    // 3
               {2, "04", "01", "004", "D"},    // 4
               {3, "01", "01", "001", "A"},    // 5: another kind with the same sorter
               {2, "01", "02", "001", "A"},    // 6
               {2, "03", "02", "003", "C"},    // 7
               {2, "02", "02", "002", "B"},    // 8
               {2, "04", "02", "004", "D"},    // 9
               {2, "03", "03", "003", "C"}});  // 10
  int ready[2], go[2], result[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(result), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other workstation: the table and its index open and read before the changes, read again after.
    platform::DBSERVER t(wordingTablePath(), true);
    if (!t.USED() || !t.SETORDER("Rang")) _exit(2);
    const std::string before = walkRang(t);
    char c = 0;
    if (write(ready[1], "r", 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    const std::string after = walkRang(t);
    if (write(result[1], after.data(), after.size()) != static_cast<ssize_t>(after.size())) _exit(4);
    _exit(before.empty() ? 5 : 0);
  }
  close(ready[1]);
  close(go[0]);
  close(result[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  {
    auto dlg = createWindow<DLGTEXTBEREICHE>(nullptr);
    BoxScript script;
    dlg->BBROWSER().GOTO(rows[2]);
    dlg->PSHHOCH();  // C before B
    dlg->BBROWSER().GOTO(rows[0]);
    dlg->PSHRUNTER();  // A after C
    dlg->BBROWSER().GOTO(rows[3]);
    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg->PSHKILL();  // D and its two wordings
    EXPECT_EQ(script.shown().back().text, "Es wurden 2 Textvorschäge gelöscht!");
  }
  ASSERT_EQ(write(go[1], "g", 1), 1);
  std::string seen;
  char buf[256];
  for (ssize_t n; (n = read(result[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(ready[0]);
  close(go[1]);
  close(result[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(seen,
            "3:001\n7:001\n10:001\n"  // C, moved up twice over: from 003 to 002 to 001
            "1:002\n6:002\n"          // A, moved down once
            "2:003\n8:003\n"          // B, moved down once
            "5:001\n");               // kind 3 untouched
  EXPECT_EQ(areas(), (std::vector<Area>{{1, 2, "A", "002"}, {2, 2, "B", "003"}, {3, 2, "C", "001"}, {5, 3, "A", "001"}}));
}

}  // namespace
}  // namespace mv::testing
