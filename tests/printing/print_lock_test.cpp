// The hold of a built print table and the deletion list: the list is worked off for listed table,
// memo and index files only; a table held for a run (by another server of this process or by another
// workstation, here a second process) is neither rebuilt nor deleted, while its own process still
// opens it by name.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "print_fixture.h"

namespace mv::testing {

using platform::Usual;

namespace {

namespace fs = std::filesystem;
using mv::testing::PrintTest;
using mv::testing::readFile;
using mv::testing::writeFile;
using namespace platform::gui;

class PrintLockTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    classes({{71, "7/1"}, {101, "10.1", 10}});
    canon({{11, "D", "N", "Deutsch", 1}, {13, "Sp", "V", "Sport", 3}});
    pupils({{{"BARCODE", Usual("0000001")}, {"ID_KLASSE", Usual(int64_t{71})}}});
  }
  std::vector<std::string> deletionList() { return texts(data("ToDelete.dbf"), "DATEI"); }
};

TEST_F(PrintLockTest, TheListIsWorkedOffForListedTableFilesOnly) {
  std::optional<PrintTable> held = CREATEZEUGDBF(71);
  ASSERT_TRUE(held);
  ASSERT_TRUE(CREATEZEUGDBF(101));  // released at once
  writeFile(data("Notiz.txt"), "bleibt");
  writeFile(dir("001") + "Fremd.dbf", "bleibt");
  ASSERT_TRUE(listForDeletion({"Notiz.txt", "../Fremd.dbf", "Schueler.dbf", "schueler.CDX", "Neu_Klassen.dbf",
                               "sub/x.dbf", "..", "todelete.dbf"}));
  const std::string pupilTable = readFile(schueler());

  DeletionRun first = workOffDeletionList();
  EXPECT_TRUE(first.listOpened);
  EXPECT_EQ(first.removed, (std::vector<std::string>{"10_1.dbf", "10_1.cdx"}));  // it has no memo file
  EXPECT_EQ(first.kept, (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));
  EXPECT_EQ(first.refused, (std::vector<std::string>{"Notiz.txt", "../Fremd.dbf", "Schueler.dbf", "schueler.CDX",
                                                     "Neu_Klassen.dbf", "sub/x.dbf", "..", "todelete.dbf"}));
  EXPECT_TRUE(fs::exists(held->path));
  EXPECT_FALSE(fs::exists(data("10_1.dbf")));
  EXPECT_TRUE(fs::exists(data("Notiz.txt")));
  EXPECT_TRUE(fs::exists(dir("001") + "Fremd.dbf"));
  EXPECT_EQ(readFile(schueler()), pupilTable);
  EXPECT_EQ(deletionList(), (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));

  held->release();
  DeletionRun second = workOffDeletionList();
  EXPECT_EQ(second.removed, (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));
  EXPECT_TRUE(second.kept.empty());
  EXPECT_TRUE(deletionList().empty());
  for (const char* f : {"7_1.dbf", "7_1.fpt", "7_1.cdx"}) EXPECT_FALSE(fs::exists(data(f))) << f;
}

TEST_F(PrintLockTest, ANewListReplacesTheOldOne) {
  ASSERT_TRUE(CREATEZEUGDBF(71));
  EXPECT_EQ(deletionList().size(), 3u);
  ASSERT_TRUE(CREATE_TODELETE());
  EXPECT_TRUE(deletionList().empty());
  EXPECT_TRUE(workOffDeletionList().listOpened);
}

#ifdef __linux__
// A second workstation (a forked process) builds and holds the table of class 7/1; this one may
// neither build it again nor delete it, and the holder still opens it by name and writes into it.
TEST_F(PrintLockTest, ATableHeldByAnotherWorkstationIsNeitherRebuiltNorDeleted) {
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    close(go[1]);
    int code = 1;
    {
      BuildOutcome outcome = buildPrintTable(71, PrintTableKind::ReportCard);
      char byte = outcome.result == BuildResult::Built ? 'B' : 'F';
      (void)!write(ready[1], &byte, 1);
      (void)!read(go[0], &byte, 1);
      if (outcome.table && outcome.table->held()) {
        platform::DBSERVER byName(outcome.table->path, /*shared=*/true);
        if (byName.USED() && byName.APPEND() && byName.FIELDPUT("Barcode", Usual("K0000001")) && byName.COMMIT())
          code = 0;
      }
    }
    _exit(code);
  }
  close(ready[1]);
  close(go[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'B');
  const std::string path = data("7_1.dbf");
  const std::string before = readFile(path);

  EXPECT_TRUE(tableInUseElsewhere(path));
  EXPECT_EQ(buildPrintTable(71, PrintTableKind::ReportCard).result, BuildResult::InUse);
  boxes().reply(BOXREPLYOKAY);
  EXPECT_FALSE(CREATEZEUGDBF(71));
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");
  EXPECT_EQ(boxes().shown()[0].text.toStdString(),
            "Die Drucktabelle der Klasse 7/1 wird gerade an einem anderen Arbeitsplatz benutzt.\r\n"
            "Bitte versuchen Sie es später noch einmal.");
  DeletionRun run = workOffDeletionList();
  EXPECT_EQ(run.kept, (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));
  EXPECT_TRUE(run.removed.empty());
  EXPECT_EQ(readFile(path), before);
  for (const char* f : {"7_1.fpt", "7_1.cdx"}) EXPECT_TRUE(fs::exists(data(f))) << f;

  byte = 'G';
  ASSERT_EQ(write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(go[1]);
  EXPECT_EQ(texts(path, "BARCODE"), std::vector<std::string>{"K0000001"});
  EXPECT_FALSE(tableInUseElsewhere(path));
  EXPECT_EQ(workOffDeletionList().removed, (std::vector<std::string>{"7_1.dbf", "7_1.cdx", "7_1.fpt"}));
}
#endif

}  // namespace
}  // namespace mv::testing
