// Speed of the report engine: a card run of 30 records with 60 variables each into a PDF file (the
// print of a class's report cards), and the same run into the preview file only.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

#include "platform/report/engine_job.h"
#include "platform/report/project_file.h"
#include "bench/support/headless_app.h"

namespace mv::platform::report {
namespace {

QApplication& app() { return mv::bench::headlessApp("bench_report"); }

void cardRun(benchmark::State& state, int destination) {
  app();
  const QString dir = QDir::tempPath() + QStringLiteral("/mv_report_bench");
  QDir().mkpath(dir);
  ReportProject project;
  project.type = kProjectCard;
  const QString path = dir + QStringLiteral("/Zeugnis.crd");
  if (!saveProject(path, project)) state.SkipWithError("project");
  ReportEngineJob job;
  job.open();
  job.setPrintDirectory(dir);
  job.setExportFile(dir + QStringLiteral("/klasse.pdf"));
  int pages = 0;
  for (auto _ : state) {
    job.beginVariables();
    if (job.startPrint(kProjectCard, path, destination, 2, nullptr, QStringLiteral("Vorschau")) != kOk) {
      state.SkipWithError("start");
      break;
    }
    for (int record = 1; record <= 30; ++record) {
      job.beginRecord();
      job.resetRecord();
      for (int v = 1; v <= 60; ++v) {
        job.defineVariable(QStringLiteral("Noten.Fach%1").arg(v), QStringLiteral("Schüler %1 Wert %2").arg(record).arg(v),
                           kTypeText);
      }
      int r = job.print();
      while (r == kNewPage) r = job.print();
      job.setProgress(QStringLiteral("Ausgabe erfolgt"), record * 100 / 30);
    }
    pages = job.recording().pageCount();
    job.endPrint();
  }
  job.deletePreviewFiles(path, QString());
  state.counters["pages"] = pages;
  QDir(dir).removeRecursively();
}

void BM_CardRun30x60ToPdf(benchmark::State& state) { cardRun(state, kToFile); }
void BM_CardRun30x60ToPreviewFile(benchmark::State& state) { cardRun(state, kToPreview); }

BENCHMARK(BM_CardRun30x60ToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardRun30x60ToPreviewFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::platform::report
