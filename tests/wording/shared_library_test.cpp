// Two workstations on one wording library: another process changes and deletes wordings while the
// window is open here, and reads what the window then changes; each side sees the other's records
// whole after a refresh.
#include <sys/wait.h>
#include <unistd.h>

#include "library_fixture.h"
#include "wording/dlgedit.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

bool send(int fd, char c) { return write(fd, &c, 1) == 1; }
bool wait(int fd, char expected) {
  char c = 0;
  return read(fd, &c, 1) == 1 && c == expected;
}

TEST_F(LibraryTest, AnotherWorkstationEditsAndDeletesWhileTheWindowIsOpen) {
  const std::string theirs(500, 'x');
  const std::string ours = std::string(499, 'y') + "z";
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other workstation: no window, only the table, as its own wording window writes it.
    close(toChild[1]);
    close(toParent[0]);
    if (!wait(toChild[0], '1')) _exit(2);
    {
      DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
      if (!t.USED()) _exit(3);
      t.GOTO(rec(6));
      t.TEXTE(theirs);
      t.GOTO(rec(4));
      if (!t.DELETE() || !t.COMMIT()) _exit(4);
    }
    if (!send(toParent[1], 'd') || !wait(toChild[0], '2')) _exit(5);
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
    t.GOTO(rec(5));
    std::string seen = std::to_string(t.TEXTE_ID()) + "|" + t.BEREICHNR() + "|" + t.RANG() + "|" + t.SORTER() + "|" +
                       platform::RTRIM(t.BEREICH()) + "|" + platform::RTRIM(t.TEXTE()) + "|";
    t.GOTO(rec(7));
    seen += t.DELETED() ? "deleted" : "kept";
    if (write(toParent[1], seen.data(), seen.size()) != static_cast<ssize_t>(seen.size())) _exit(6);
    _exit(0);
  }
  close(toChild[0]);
  close(toParent[1]);

  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(5));
  ASSERT_TRUE(send(toChild[1], '1'));
  ASSERT_TRUE(wait(toParent[0], 'd'));

  // After a refresh the grid shows the other's change whole and no longer the deleted wording.
  p.BROWSER().REFRESH();
  const std::vector<int64_t> shown = p.BROWSER().shownRecords();
  EXPECT_EQ(shown, (std::vector<int64_t>{rec(1), rec(2), rec(3), rec(6), rec(5), rec(7)}));
  EXPECT_EQ(p.BROWSER().cellText(3, 4).toStdString(), theirs);
  EXPECT_EQ(p.GETRECNO(), rec(5));

  // Here: an edit of the current wording and the deletion of another.
  {
    BoxScript script;
    script.dialog([&ours](DIALOGWINDOW& d) {
      auto& edit = dynamic_cast<DLGEDIT&>(d);
      edit.MLETEXTE().TEXTVALUE(QString::fromStdString(ours));
      edit.PSHOK();
    });
    w->PSHEDIT();
    p.BROWSER().GOTO(rec(7));
    script.reply(BOXREPLYYES);
    w->PSHKILL();
    EXPECT_EQ(script.shown().size(), 2u);  // the dialog and the question, no message
  }
  ASSERT_TRUE(send(toChild[1], '2'));
  std::string seen;
  char buf[1024];
  for (ssize_t n; (n = read(toParent[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(toChild[1]);
  close(toParent[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(seen, "2|03|05|003|Lernen|" + ours + "|deleted");
}

}  // namespace
}  // namespace mv::testing
