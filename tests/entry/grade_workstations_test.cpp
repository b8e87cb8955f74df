// Two workstations on one class: the test's entry window and a second process (entry_workstation.h)
// on the same tables in the temporary school, each with its own record locks.
#include <gtest/gtest.h>

#include <signal.h>

#include "entry_workstation.h"
#include "grade_entry_fixture.h"
#include "tests/support/child_process.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Runs the second workstation as a child process. Its answers come back through the file "report"
// and its exit code, and the files "ready" and "go" let a test order the steps of both sides.
class GradeWorkstationsTest : public GradeEntryTest {
 protected:
  std::string file(const char* name) { return folder_.withSep() + name; }
  pid_t start(std::vector<std::string> arguments) {
    // Inserted behind the command word, so {"lock", "Adler"} becomes lock, folder, data path,
    // report path, Adler. The list must hold at least the command, or begin() + 1 lies past its
    // end.
    arguments.insert(arguments.begin() + 1, {folder_.withSep(), data_, file("report")});
    return startEntryWorkstation(arguments);
  }
  std::vector<std::string> report() { return fileLines(file("report")); }
  // The second workstation's lock attempt on the pupil, in a process of its own.
  std::string lockElsewhere(const std::string& surname) {
    // A report left from the call before would otherwise be read as this call's answer.
    std::filesystem::remove(file("report"));
    const pid_t pid = start({"lock", surname});
    EXPECT_EQ(waitChild(pid), 0);
    const std::vector<std::string> lines = report();
    // An empty report gives "", which matches neither "lock taken" nor "lock refused", so the
    // caller's comparison fails instead of the access to front().
    return lines.empty() ? std::string() : lines.front();
  }
};

TEST_F(GradeWorkstationsTest, TwoWorkstationsEnterGradesOfDifferentPupilsAtOnce) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();  // Adler, "Verh"
  ASSERT_NE(grid(*w).EDITCONTROL(), nullptr);
  const pid_t pid = start({"grade", "1", "5", "2", file("ready"), file("go")});  // Berg, D
  ASSERT_TRUE(waitForFile(file("ready")));
  // Both editors are open now, each on its own pupil.
  EXPECT_TRUE(type(grid(*w), "1"));
  writeWhole(file("go"), "los");
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_EQ(report(), (std::vector<std::string>{"editor yes", "stored", "done"}));
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE01"), "1");
  EXPECT_EQ(stored(recnoOf("Berg"), "NOTE03"), "2");
  // The "3" from the fixture: neither workstation's write touched the other fields of Adler's
  // record.
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE03"), "3");
}

TEST_F(GradeWorkstationsTest, OnTheSamePupilTheSecondGetsTheBoxAndNothingIsLost) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();  // Adler locked here
  // Row 0 is Adler, column 5 is D. The editor here is on NOTE01 and the other aims at NOTE03, yet
  // it is refused, because the lock covers the whole record and not one field.
  const pid_t pid = start({"grade", "0", "5", "6", file("ready"), file("go")});
  ASSERT_TRUE(waitForFile(file("ready")));
  writeWhole(file("go"), "los");
  EXPECT_EQ(waitChild(pid), 0);
  EXPECT_EQ(report(), (std::vector<std::string>{"editor no", "box Info|Datensatz im Moment in Bearbeitung!", "done"}));
  EXPECT_TRUE(type(grid(*w), "2"));
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE01"), "2");
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE03"), "3");
}

TEST_F(GradeWorkstationsTest, AfterAnAbandonedEditOrADeclinedOverwriteThePupilIsFreeAtOnce) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  w->page1().oDCPSHEINGABE().CLICK();
  EXPECT_EQ(lockElsewhere("Adler"), "lock refused");
  grid(*w).EDITABANDON();
  EXPECT_EQ(lockElsewhere("Adler"), "lock taken");

  w->page1().CHKWARNUNG().CHECKED(true);
  w->SCHUELERSERVER()->GOTO(recnoOf("Adler"));
  grid(*w).CURRENTCOLUMN(5);
  // The answer has to be queued before EDIT(), which raises the question inside the call because D
  // already holds "3".
  script.reply(BOXREPLYNO);
  EXPECT_FALSE(grid(*w).EDIT());
  EXPECT_EQ(lockElsewhere("Adler"), "lock taken");
  EXPECT_EQ(stored(recnoOf("Adler"), "NOTE03"), "3");
}

TEST_F(GradeWorkstationsTest, AWorkstationKilledWithAnEditorOpenLeavesNoLock) {
  const pid_t pid = start({"hold", "0", file("ready")});
  ASSERT_TRUE(waitForFile(file("ready")));
  EXPECT_EQ(report(), std::vector<std::string>{"editor yes"});
  OtherWorkstation here(data_);
  EXPECT_FALSE(here.lock(recnoOf("Adler")));
  ::kill(pid, SIGKILL);
  // The signal is only sent by kill(), so the end of the process must be awaited before the lock
  // is tried again. SIGKILL cannot be caught, so no cleanup code of the child can have released
  // the record.
  EXPECT_EQ(waitChild(pid), 128 + SIGKILL);
  EXPECT_TRUE(here.lock(recnoOf("Adler")));
  here.unlock();
}

}  // namespace
}  // namespace mv::testing
