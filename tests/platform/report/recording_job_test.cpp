// The recording job: the same protocols as the real job, every call logged, the final declarations
// kept, answers scripted (repeats, cancels, failed starts).
#include <gtest/gtest.h>

#include "platform/report/recording_job.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::Record;
using testing::RunOutcome;

class RecordingJob : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(job.open(), 0); }
  size_t count(const std::string& op) const {
    size_t n = 0;
    for (const std::string& o : job.ops()) n += o == op;
    return n;
  }
  RecordingReportJob job;
};

TEST_F(RecordingJob, KeepsTheFinalDeclarationsAndLogsEveryCall) {
  job.beginVariables();
  job.defineVariable("Noten.D", "2", kTypeText);
  job.defineVariable("Schuelerdaten.Geb_Datum", "2451158", kTypeDate);
  job.defineVariable("noten.d", "1", kTypeText);
  EXPECT_EQ(job.declarations().list(DeclKind::Variable).size(), 2u);
  EXPECT_EQ(job.declarations().find(DeclKind::Variable, "Noten.D")->value, "1");
  EXPECT_EQ(job.calls()[3].text().toStdString(), "defineVariable(Schuelerdaten.Geb_Datum, 2451158, 0x04000000) = 0");
  job.beginVariables();  // earlier variables are gone
  EXPECT_TRUE(job.declarations().list(DeclKind::Variable).empty());
  EXPECT_EQ(job.defineVariable("", "x", kTypeText), kBadCall);
  job.setOption(71, 0);
  job.prohibitAction(515);
  EXPECT_EQ(job.option(71, -1), 0);
  EXPECT_EQ(job.prohibitions(), std::vector<int>{515});
}

TEST_F(RecordingJob, CardRepeatsTheSameRecordWhileNewPageIsAnswered) {
  job.queueResults("print", {kOk, kNewPage, kNewPage, kOk, kOk});
  std::vector<Record> records;
  for (const char* name : {"Anna", "Berta", "Carl"}) records.push_back(testing::textRecord({{"Schuelerdaten.Vorname", name}}));
  const RunOutcome out = testing::runCard(job, "Zeugnis.crd", kToPreview, "/tmp", records);
  EXPECT_EQ(out.printed, 3);
  EXPECT_EQ(count("print"), 5u);
  // The three calls for the second record all saw its values.
  ASSERT_EQ(job.printed().size(), 5u);
  for (size_t i = 1; i <= 3; ++i) EXPECT_EQ(job.printed()[i].variables[0].value, "Berta") << i;
  EXPECT_EQ(job.ops().back(), "deletePreviewFiles");
  EXPECT_EQ(count("showPreview"), 1u);
  EXPECT_EQ(job.progress().back(), (std::pair<QString, int>{"Ausgabe erfolgt", 100}));
}

TEST_F(RecordingJob, CancelEndsThePrintWithoutPreview) {
  job.cancelAtRunCall(4);
  std::vector<Record> records(6, testing::textRecord({{"A.B", "x"}}));
  const RunOutcome out = testing::runCard(job, "Zeugnis.crd", kToPreview, "/tmp", records);
  EXPECT_EQ(out.last, kCancelled);
  EXPECT_EQ(out.printed, 3);
  EXPECT_EQ(count("endPrint"), 1u);
  EXPECT_EQ(count("showPreview"), 0u);
  EXPECT_FALSE(job.runActive());
}

TEST_F(RecordingJob, FailedStartRunsNothing) {
  job.queueResults("startPrint", {kProjectMissing});
  const RunOutcome out = testing::runCard(job, "Fehlt.crd", kToPreview, "/tmp", {testing::textRecord({{"A.B", "x"}})});
  EXPECT_EQ(out.start, kProjectMissing);
  EXPECT_EQ(count("print"), 0u);
  EXPECT_FALSE(job.runActive());
  EXPECT_EQ(job.print(), kBadCall);
}

TEST_F(RecordingJob, LabelPrintsTwoRecordsPerStep) {
  std::vector<Record> records;
  for (int i = 1; i <= 5; ++i) records.push_back(testing::textRecord({{"A.Nr", QString::number(i)}}));
  const RunOutcome out = testing::runLabel(job, "Etikett.lbl", kToPreview, "/tmp", records);
  EXPECT_EQ(out.printed, 6);
  EXPECT_EQ(count("print"), 6u);
  EXPECT_EQ(count("beginRecord"), 3u);
  EXPECT_TRUE(job.printed().back().variables.empty());  // the sixth over the values after the end
}

TEST_F(RecordingJob, ListRowAfterAFullPageFollowsANewPage) {
  job.queueResults("printRow", {kOk, kNewPage, kOk, kOk});
  job.queueResults("finishTable", {kNewPage, kOk});
  std::vector<Record> rows;
  for (const char* z : {"1", "2", "3"}) rows.push_back(testing::textRecord({{"Zeile", z}}));
  const RunOutcome out = testing::runList(job, "Raster.lst", kToPreview, "/tmp", {}, rows);
  EXPECT_EQ(out.printed, 3);
  const std::vector<std::string> expected = {
      "open", "setOption", "beginVariables", "beginFields", "setPrintDirectory", "defineField", "startPrint", "print",
      "defineField", "printRow", "setProgress", "defineField", "printRow", "print", "printRow", "setProgress",
      "defineField", "printRow", "setProgress", "finishTable", "finishTable", "endPrint", "showPreview",
      "deletePreviewFiles"};
  EXPECT_EQ(job.ops(), expected) << job.log().toStdString();
  // The repeated row carried the second row's values.
  EXPECT_EQ(job.printed()[3].fields[0].value, "2");
  EXPECT_EQ(job.option(20), 1);
}

TEST_F(RecordingJob, ClosedJobRefusesAndRunCallsNeedTheirRun) {
  EXPECT_EQ(job.printRow(), kBadCall);
  ASSERT_EQ(job.startPrint(kProjectCard, "Z.crd", kToPreview, 2, nullptr, "Vorschau"), kOk);
  EXPECT_EQ(job.printRow(), kBadCall);
  job.close();
  EXPECT_FALSE(job.isOpen());
  EXPECT_EQ(job.beginVariables(), kBadCall);
  EXPECT_EQ(job.startPrint(kProjectCard, "Z.crd", kToPreview, 2, nullptr, "Vorschau"), kBadCall);
}

}  // namespace
}  // namespace mv::platform::report
