// The shell's job through the start-up and shut-down steps, a job that does not open (logged once, the
// program goes on, the commands answer with the box), and the design, card and list protocols in the
// engine's call order with new pages, cancels, errors and the preview only after a sound run.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine_fixture.h"

namespace mv {
namespace {

using platform::Usual;
using platform::gui::BOXREPLYOKAY;
using platform::report::kCancelled;
using platform::report::kNewPage;
using platform::report::kOk;
using platform::report::kProjectList;
using platform::report::kProjectMissing;
using platform::report::kToPrinter;
using platform::report::kToPreview;
using platform::report::RecordingReportJob;
using mv::testing::ProbeJob;
using platform::report::ReportJob;

// Shared input for the print tests: numbered() supplies the records and run() the settings, so a
// test names little more than its project type, destination and record count.
class Engine : public mv::testing::EngineTest {
 protected:
  // Records that declare their number as "Nr".
  static RunRecords numbered(int64_t count, bool asField = false) {
    // The callback gets an index from 0 and declares it plus one, so a count of 2 yields Nr 1 and
    // Nr 2. The list runs below pass asField because their rows are made of fields; the card and
    // label runs declare variables.
    RunRecords r;
    r.count = count;
    // asField is captured by value because the lambda leaves this function inside the returned
    // records.
    r.declare = [asField](ReportJob& job, int64_t i) {
      if (asField) {
        job.defineField("Nr", QString::number(i + 1), platform::report::kTypeNumber);
      } else {
        job.defineVariable("Nr", QString::number(i + 1), platform::report::kTypeNumber);
      }
    };
    return r;
  }
  static PrintRun run(int type, int destination = kToPreview) {
    // The folder and the progress text come back in the expected logs as setPrintDirectory(/tmp/w)
    // and setProgress(Printing, ...), so changing them here changes those strings too.
    PrintRun r;
    r.projectType = type;
    r.project = "/forms/P";
    r.destination = destination;
    r.workingFolder = "/tmp/w";
    r.progressText = "Printing";
    return r;
  }
};

// A job that never opens.
class ClosedJob : public RecordingReportJob {
 public:
  // The code ends up as a number in the error log: the start-up test looks for "Ergebnis -1".
  int open() override { return platform::report::kBadCall; }
};

TEST_F(Engine, TheStepsOpenAndCloseTheShellsJob) {
  // Starts from a shell without a job; otherwise the non-null check after the opening step would
  // prove nothing about the step.
  closeShellJob(shell());
  EXPECT_EQ(shellJob(shell()), nullptr);
  StepContext context;
  context.shell = &shell();
  // The steps are fetched from the registry by name, so this also covers their registration. Both
  // pointers are dereferenced below, hence the ASSERTs.
  const StepFunction* open = StepRegistry::instance().provided("HJOB");
  const StepFunction* close = StepRegistry::instance().provided("HJOB_SCHLIESSEN");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ((*open)(context), StepOutcome::Continue);
  ASSERT_NE(shellJob(shell()), nullptr);
  EXPECT_TRUE(shellJob(shell())->isOpen());
  // Taken while the job is open. After the closing step the pointer is only compared with null and
  // never followed, because the shell has let go of its job by then.
  ProbeJob* opened = recording_;
  EXPECT_EQ((*close)(context), StepOutcome::Continue);
  EXPECT_EQ(shellJob(shell()), nullptr);
  EXPECT_FALSE(shell().HJOB);
  EXPECT_NE(opened, nullptr);
  // Without a shell (shut-down tests) the steps do nothing.
  StepContext none;
  EXPECT_EQ((*close)(none), StepOutcome::Continue);
}

TEST_F(Engine, AJobThatDoesNotOpenIsLoggedOnceAndEveryCommandSaysSo) {
  closeShellJob(shell());
  // The factory must be in place before the step runs, since the step gets its job from it.
  setReportJobFactory([] { return std::make_unique<ClosedJob>(); });
  StepContext context;
  context.shell = &shell();
  EXPECT_EQ((*StepRegistry::instance().provided("HJOB"))(context), StepOutcome::Continue);
  EXPECT_EQ(shellJob(shell()), nullptr);
  // Keeps the whole log as it stands after start-up. Comparing it again after the three commands
  // shows that none of them added a second entry.
  const std::string log = errorLog();
  EXPECT_NE(log.find("Die Druckkomponente konnte nicht geöffnet werden (Ergebnis -1)"), std::string::npos) << log;

  auto& script = boxes();
  // One reply for each of the three calls that follow, as each of them shows one box.
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  // The dispatcher still answers Command: the command was found and ran, even though it only
  // showed the box. The two direct calls tell the caller more, with NoJob as their outcome.
  EXPECT_EQ(shell().dispatch("ZEUGNISEDIT"), DispatchResult::Command);
  EXPECT_EQ(LLDESIGNCARD(shell(), "10/1", false, 0, "Zeugnis.crd").outcome, DesignOutcome::NoJob);
  EXPECT_EQ(LLDESIGNLIST(shell(), "10/1", {}).outcome, DesignOutcome::NoJob);
  ASSERT_EQ(script.shown().size(), 3u);
  for (const auto& box : script.shown()) {
    EXPECT_EQ(box.text, QString::fromUtf8(kNoJobText.data()));
    EXPECT_EQ(box.caption, "Hinweis");
  }
  EXPECT_EQ(errorLog(), log) << "logged once, at start-up";
  // The shut-down goes through as well.
  EXPECT_EQ((*StepRegistry::instance().provided("HJOB_SCHLIESSEN"))(context), StepOutcome::Continue);
}

TEST_F(Engine, DesignProtocolsBeginTheirDeclarationsWithTheirOption) {
  // The comparisons below take the log as a whole, so anything recorded earlier has to go first.
  job().clearLog();
  DesignRun form;
  // The bool decides whether the designer opens. Here it is true when the definition succeeded;
  // the list run below returns false to show the other path.
  form.declare = [](ReportJob& j) { return j.defineVariable("A", "1", platform::report::kTypeText) == kOk; };
  // The log must show these in this order, after the declarations and before design().
  form.prohibitions = {515, 524, 519, 726, 990};
  form.parent = &shell();
  form.project = "/forms/Z.crd";
  EXPECT_EQ(runDesign(job(), form), kOk);
  EXPECT_EQ(job().log().toStdString(),
            "beginVariables() = 0\nsetOption(71, 0) = 0\ndefineVariable(A, 1, 0x10000000) = 0\n"
            "prohibitAction(515) = 0\nprohibitAction(524) = 0\nprohibitAction(519) = 0\nprohibitAction(726) = 0\n"
            "prohibitAction(990) = 0\ndesign(parent, Designer, 3, /forms/Z.crd) = 0");
  job().clearLog();
  // For list fields the option comes before beginFields(), whereas the form above sets its option
  // after beginVariables().
  DesignRun list;
  list.data = DesignData::ListFields;
  list.projectType = kProjectList;
  // A refusal gives kBadCall as the run's result, although no call on the job itself failed.
  list.declare = [](ReportJob&) { return false; };
  EXPECT_EQ(runDesign(job(), list), platform::report::kBadCall);
  EXPECT_EQ(job().log().toStdString(), "setOption(20, 1) = 0\nbeginFields() = 0") << "no designer after a refusal";
}

TEST_F(Engine, CardRunDeclaresEveryRecordBeforeItPrintsAndFollowsNewPages) {
  job().clearLog();
  // Three results serve two records: record 1 prints at once, record 2 gets -998 and is printed
  // again. The repeat does not count as a record, so printed stays 2 and the progress goes 50,
  // 100.
  job().queueResults("print", {kOk, kNewPage, kOk});
  // Record 1 is declared twice: once before startPrint, so that its variables are known when the
  // run starts, and again when its turn to print comes.
  const PrintOutcome r = runCardPrint(job(), run(platform::report::kProjectCard), numbered(2));
  EXPECT_EQ(r.code, kOk);
  EXPECT_TRUE(r.previewShown);
  EXPECT_EQ(r.printed, 2);
  EXPECT_EQ(job().log().toStdString(),
            "beginVariables() = 0\nsetPrintDirectory(/tmp/w) = 0\ndefineVariable(Nr, 1, 0x08000000) = 0\n"
            "startPrint(3, /forms/P, 0x00000200, 2, null, Vorschau) = 0\n"
            "beginRecord() = 0\nresetRecord() = 0\ndefineVariable(Nr, 1, 0x08000000) = 0\nprint() = 0\n"
            "setProgress(Printing, 50) = 0\n"
            "beginRecord() = 0\nresetRecord() = 0\ndefineVariable(Nr, 2, 0x08000000) = 0\nprint() = -998\n"
            "print() = 0\nsetProgress(Printing, 100) = 0\n"
            "endPrint(0) = 0\nshowPreview(/forms/P, , null) = 0\ndeletePreviewFiles(/forms/P, ) = 0");
  // The page that follows -998 still shows the record's own data.
  ASSERT_EQ(job().printed().size(), 3u);
  // Index 2 is the repeated print() call. Moving on to another record's data before the repeat
  // would change this value.
  EXPECT_EQ(job().printed()[2].variables[0].value, "2");
}

TEST_F(Engine, ACancelOrAnErrorEndsThePrintWithoutPreviewAndPrinterOutputHasNone) {
  struct Case {
    const char* what;
    int destination;
    std::vector<int> print;
    int code;
    int64_t printed;
  };
  // The record that meets the cancel or the error is counted: kOk then kCancelled gives 2, while a
  // new page and then a cancel both belong to record 1 and give 1. With no results queued print()
  // succeeds, so the printer case gets through all 3.
  const Case cases[] = {
      {"cancel on the second record", kToPreview, {kOk, kCancelled}, kCancelled, 2},
      {"cancel after a new page", kToPreview, {kNewPage, kCancelled}, kCancelled, 1},
      {"an error", kToPreview, {-12}, -12, 1},
      {"printer output", kToPrinter, {}, kOk, 3},
  };
  for (const Case& c : cases) {
    job().clearLog();
    job().queueResults("print", c.print);
    const PrintOutcome r = runCardPrint(job(), run(platform::report::kProjectLabel, c.destination), numbered(3));
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.printed, c.printed) << c.what;
    EXPECT_FALSE(r.previewShown) << c.what;
    const std::vector<std::string> ops = job().ops();
    // A run that has started is ended exactly once, also after a cancel or an error; without that
    // call it would stay active.
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "endPrint"), 1) << c.what;
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "showPreview"), 0) << c.what;
    EXPECT_FALSE(job().runActive()) << c.what;
  }
  // A failed start: nothing is printed, no run to end.
  job().clearLog();
  // The start's own result is handed on as the code. startPrint must be the last call, because
  // endPrint belongs only to a run that has started.
  job().queueResults("startPrint", {kProjectMissing});
  const PrintOutcome failed = runCardPrint(job(), run(platform::report::kProjectCard), numbered(3));
  EXPECT_FALSE(failed.started);
  EXPECT_EQ(failed.code, kProjectMissing);
  EXPECT_EQ(job().ops().back(), "startPrint");
}

TEST_F(Engine, ListRunPrintsTheRowAgainOnTheNextPageAndFinishesTheTable) {
  job().clearLog();
  // Row 2 takes the second and third result. After its -998 the run calls print() for the new page
  // and only then repeats the row, while finishTable() is simply called again. Progress is cut to
  // whole percent, so 2 of 3 rows show 66.
  job().queueResults("printRow", {kOk, kNewPage, kOk, kOk});
  job().queueResults("finishTable", {kNewPage, kOk});
  const PrintOutcome r = runListPrint(job(), run(kProjectList), numbered(3, true));
  EXPECT_EQ(r.code, kOk);
  // This protocol has no defineField entries, which is why the rows' contents are checked
  // separately below.
  EXPECT_EQ(protocol(), (std::vector<std::string>{
                            "setOption(20, 1) = 0", "beginFields() = 0", "setPrintDirectory(/tmp/w) = 0",
                            "startPrint(2, /forms/P, 0x00000200, 2, null, Vorschau) = 0", "print() = 0",
                            "printRow() = 0", "setProgress(Printing, 33) = 0", "printRow() = -998", "print() = 0",
                            "printRow() = 0", "setProgress(Printing, 66) = 0", "printRow() = 0",
                            "setProgress(Printing, 100) = 0", "finishTable() = -998", "finishTable() = 0",
                            "endPrint(0) = 0", "showPreview(/forms/P, , null) = 0",
                            "deletePreviewFiles(/forms/P, ) = 0"}));
  // Every row is printed once, with its own fields.
  std::vector<std::string> rows;
  // Only successful calls count; the attempt at row 2 that met the page's end would otherwise list
  // "2" twice.
  for (const auto& p : job().printed()) {
    if (p.op == "printRow" && p.result == kOk) rows.push_back(p.fields[0].value.toStdString());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3"}));
  // A cancel on the page head ends the run at once.
  job().clearLog();
  // Neither printRow nor finishTable follows the cancelled page head, but endPrint does, since the
  // run had started.
  job().queueResults("print", {kCancelled});
  EXPECT_EQ(runListPrint(job(), run(kProjectList), numbered(3, true)).code, kCancelled);
  EXPECT_EQ(job().ops(), (std::vector<std::string>{"setOption", "beginFields", "setPrintDirectory", "defineField",
                                                   "startPrint", "print", "endPrint"}));
}

}  // namespace
}  // namespace mv
