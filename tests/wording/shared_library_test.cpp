// Two workstations on one wording library: another process changes and deletes wordings while the
// window is open here, and reads what the window then changes; another one holds, edits and appends
// while the window copies, moves and grades. Each side sees the other's records whole.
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
bool sendText(int fd, const std::string& text) {
  return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The other workstation: a forked process that runs work(in, out) with no window, reading orders
// from in and answering on out, and ends with work's result as its exit code.
class OtherWorkstation {
 public:
  template <class Work>
  explicit OtherWorkstation(Work work) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild_[1]);
      close(toParent_[0]);
      _exit(work(toChild_[0], toParent_[1]));
    }
    close(toChild_[0]);
    close(toParent_[1]);
  }
  // A test that stops early lets it go: its next order reads the end and it ends.
  ~OtherWorkstation() {
    if (pid_ <= 0 || finished_) return;
    close(toChild_[1]);
    close(toParent_[0]);
    waitpid(pid_, nullptr, 0);
  }
  OtherWorkstation(const OtherWorkstation&) = delete;
  OtherWorkstation& operator=(const OtherWorkstation&) = delete;
  bool started() const { return pid_ > 0; }
  bool order(char c) { return send(toChild_[1], c); }
  bool answered(char c) { return wait(toParent_[0], c); }
  // What it wrote until it ended, and its exit code (-1 when it did not end by itself).
  std::string finish(int& code) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(toParent_[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    code = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(toChild_[1]);
    close(toParent_[0]);
    finished_ = true;
    return out;
  }

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool finished_ = false;
};

// Every live record of the table in record order, one line each, fields without trailing blanks.
std::string digest(DBMRVTEXTE_VO& t) {
  t.SETORDER(0);
  std::string out;
  for (t.GOTOP(); !t.EOF(); t.SKIP())
    out += std::to_string(t.RECNO()) + "|" + std::to_string(t.TEXTE_ID()) + "|" + t.BEREICHNR() + "|" + t.RANG() +
           "|" + t.SORTER() + "|" + platform::RTRIM(t.BEREICH()) + "|" + platform::RTRIM(t.TEXTE()) + "|" +
           platform::RTRIM(t.NOTE()) + "\n";
  return out;
}

TEST_F(LibraryTest, AnotherWorkstationEditsAndDeletesWhileTheWindowIsOpen) {
  const std::string theirs(500, 'x');
  const std::string ours = std::string(499, 'y') + "z";
  OtherWorkstation other([&](int in, int out) {
    // It writes as its own wording window does: the table only.
    if (!wait(in, '1')) return 2;
    {
      DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true));
      if (!t.USED()) return 3;
      t.GOTO(rec(6));
      t.TEXTE(theirs);
      t.GOTO(rec(4));
      if (!t.DELETE() || !t.COMMIT()) return 4;
    }
    if (!send(out, 'd') || !wait(in, '2')) return 5;
    DBMRVTEXTE_VO t(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
    t.GOTO(rec(5));
    std::string seen = std::to_string(t.TEXTE_ID()) + "|" + t.BEREICHNR() + "|" + t.RANG() + "|" + t.SORTER() + "|" +
                       platform::RTRIM(t.BEREICH()) + "|" + platform::RTRIM(t.TEXTE()) + "|";
    t.GOTO(rec(7));
    seen += t.DELETED() ? "deleted" : "kept";
    return sendText(out, seen) ? 0 : 6;
  });
  ASSERT_TRUE(other.started());

  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  WordingPage& p = at(*w, 2, rec(5));
  ASSERT_TRUE(other.order('1'));
  ASSERT_TRUE(other.answered('d'));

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
  ASSERT_TRUE(other.order('2'));
  int code = -1;
  const std::string seen = other.finish(code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seen, "2|03|05|003|Lernen|" + ours + "|deleted");
}

TEST_F(LibraryTest, CopyMoveAndGradeWhileAnotherWorkstationHasTheLibraryOpen) {
  const std::string theirs(500, 'x');
  OtherWorkstation other([&](int in, int out) {
    // It keeps its page of kind 2 open the whole time, holds a wording of area 03 while a move of that
    // area is tried here, then edits and appends, and at the end reads it all.
    DBMRVTEXTE_VO page(platform::Usual(wordingTablePath()), platform::Usual(true));
    if (!page.USED()) return 2;
    if (!page.RLOCK(rec(6)) || !send(out, 'h') || !wait(in, '1')) return 3;
    page.UNLOCK();
    page.GOTO(rec(1));
    page.TEXTE(theirs);
    if (!page.APPEND()) return 4;
    page.TEXTE_ID(3);
    page.BEREICHNR("02");
    page.RANG("03");
    page.SORTER("002");
    page.BEREICH("Sozialverhalten");
    page.TEXTE("Fremd");
    if (!page.COMMIT()) return 5;
    page.UNLOCK();
    if (!send(out, 'e') || !wait(in, '2')) return 6;
    return sendText(out, digest(page)) ? 0 : 7;
  });
  ASSERT_TRUE(other.started());

  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(other.answered('h'));
  {
    // Held there: the move of area 03 is refused whole.
    at(*w, 2, rec(5));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(2, 2, 3, "Sozialverhalten", "02", "002");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), std::string(kWordingBusy));
  }
  ASSERT_TRUE(other.order('1'));
  ASSERT_TRUE(other.answered('e'));
  {
    // Now the move goes through, the copy takes the other's edit, the grade lands beside its append.
    BoxScript script;
    at(*w, 2, rec(5));
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(2, 2, 3, "Sozialverhalten", "02", "002");
    at(*w, 2, rec(2));
    script.reply(BOXREPLYOKAY);
    w->COPYMOVE(2, 1, 6, "Eins", "01", "001");
    at(*w, 2, rec(4));
    script.dialog(gradeRange("01", "02", "2"));
    w->PSHNOTE();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].text, "Der Text wurde verschoben.");
    EXPECT_EQ(script.shown()[1].text, "Kopie wurde angelegt.");
  }
  ASSERT_TRUE(other.order('2'));
  int code = -1;
  const std::string seen = other.finish(code);
  EXPECT_EQ(code, 0);

  // Both workstations read the same whole records: 16, one appended there, three moved, two copied.
  DBMRVTEXTE_VO here(platform::Usual(wordingTablePath()), platform::Usual(true), platform::Usual(true));
  const std::string mine = digest(here);
  EXPECT_EQ(seen, mine);
  std::vector<Wording> kindThree, kindSix;
  for (const Wording& x : wordings()) {
    if (x.kind == 3) kindThree.push_back(x);
    if (x.kind == 6) kindSix.push_back(x);
  }
  EXPECT_EQ(wordings().size(), 19u);
  EXPECT_EQ(kindThree, (std::vector<Wording>{{3, "", "01", "001", "Ohne Nummer", "X1"},
                                             {3, "02", "03", "002", "Sozialverhalten", "Fremd"},
                                             {3, "02", "99", "002", "Sozialverhalten", "C1"},
                                             {3, "02", "99", "002", "Sozialverhalten", "  C5 mit  Abstand"},
                                             {3, "02", "99", "002", "Sozialverhalten", "C12"}}));
  for (const Wording& x : kindThree) EXPECT_EQ(x.grade, "");
  ASSERT_EQ(kindSix.size(), 4u);
  EXPECT_EQ(kindSix[2], (Wording{6, "01", "99", "001", "Eins", theirs}));
  EXPECT_EQ(kindSix[3], (Wording{6, "01", "99", "001", "Eins", "A2"}));
  EXPECT_EQ(stored(rec(3)).grade, "2");
  EXPECT_EQ(stored(rec(4)).grade, "2");
  EXPECT_EQ(stored(rec(1)).grade, "1");
  for (int r : {5, 6, 7}) EXPECT_TRUE(isDeleted(rec(r))) << r;
}

}  // namespace
}  // namespace mv::testing
