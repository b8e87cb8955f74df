// Speed of rendering projects by their objects: a class of 30 report cards on the sample report form
// (crest, grades, a remark that runs onto a second page) into a PDF file, and a grade list of 1,000
// rows on the sample list (header on every page, banding, conditional cells) into the preview file;
// and 30 cards of plain texts, of ordinary words or of one long word.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <filesystem>

#include "platform/report/engine_job.h"
#include "platform/runtime/date.h"
#include "bench/support/headless_app.h"

namespace mv::platform::report {
namespace {

const QString kFixtures = QStringLiteral(MEROVISTA_SOURCE_DIR "/tests/platform/report/fixtures");

void ensureApp() { mv::bench::headlessApp("bench_report_render"); }

// The forms folder of the benchmark with the sample projects in it.
QString formsFolder() {
  const QString dir = QDir::tempPath() + QStringLiteral("/mv_report_render_bench");
  QDir().mkpath(dir);
  for (const QString& name : QDir(kFixtures).entryList(QDir::Files)) {
    QFile::remove(QDir(dir).filePath(name));
    QFile::copy(QDir(kFixtures).filePath(name), QDir(dir).filePath(name));
  }
  return dir;
}

QString remark(int words) {
  QString body = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ");
  for (int i = 0; i < words; ++i) body += i % 9 == 0 ? QStringLiteral("{\\b arbeitet} ") : QStringLiteral("sorgfältig ");
  return body + QStringLiteral("\\par}");
}

void declarePupil(ReportJob& job, int n, const QString& text) {
  const auto v = [&](const char* name, const QString& value, uint32_t type = kTypeText) {
    job.defineVariable(QString::fromLatin1(name), value, type);
  };
  v("Sonstiges.Schulname_Zeile1", QStringLiteral("Grundschule am Lindenplatz"));
  v("Sonstiges.Schulname_Zeile2", QStringLiteral("Staatliche Grundschule"));
  v("Sonstiges.Schuljahr", QStringLiteral("2025/26"));
  v("Sonstiges.Fontname", QStringLiteral("Arial"));
  v("Sonstiges.Fontsize", QStringLiteral("10"), kTypeNumber);
  v("Sonstiges.Wappen", QStringLiteral("1"), kTypeNumber);
  v("Sonstiges.Ausrichtung", QStringLiteral("1"), kTypeNumber);
  v("Sonstiges.Zeugnisdatum", QStringLiteral("Lindenfeld, 30.01.2026"));
  v("Sonstiges.Klassenlehrer", QStringLiteral("Frau Lämpel"));
  v("Schuelerdaten.Vorname_s", QStringLiteral("Kind %1").arg(n));
  v("Schuelerdaten.Zuname_s", QStringLiteral("Muster"));
  v("Schuelerdaten.Klasse", QStringLiteral("4a"));
  v("Schuelerdaten.Geb_Datum", QString::number(reportDayNumber(Date::fromYmd(2015, 3, 7))), kTypeDate);
  v("Noten.D", QStringLiteral("2"));
  v("Noten.M", QStringLiteral("1"));
  v("Texte.Bemerkung", text);
}

void BM_ReportCards30ToPdf(benchmark::State& state) {
  ensureApp();
  const QString dir = formsFolder();
  const QString text = remark(400);
  ReportEngineJob job;
  job.open();
  job.setExportFile(dir + QStringLiteral("/klasse.pdf"));
  int pages = 0;
  for (auto _ : state) {
    job.beginVariables();
    declarePupil(job, 1, text);
    if (job.startPrint(kProjectCard, dir + QStringLiteral("/Zeugnis.crd"), kToFile, 2, nullptr, QStringLiteral("Vorschau")) != kOk) {
      state.SkipWithError(("start: " + job.lastError().toStdString()).c_str());
      break;
    }
    for (int n = 1; n <= 30; ++n) {
      job.beginRecord();
      job.resetRecord();
      declarePupil(job, n, text);
      int r = job.print();
      while (r == kNewPage) r = job.print();
    }
    pages = job.recording().pageCount();
    job.endPrint();
  }
  state.counters["pages"] = pages;
  QDir(dir).removeRecursively();
}

void BM_GradeList1000RowsToPreviewFile(benchmark::State& state) {
  ensureApp();
  const QString dir = formsFolder();
  ReportEngineJob job;
  job.open();
  job.setPrintDirectory(dir);
  int pages = 0;
  for (auto _ : state) {
    job.setOption(20, 1);
    job.beginVariables();
    job.defineVariable("Sonstiges.Klasse", "4a", kTypeText);
    job.defineVariable("Sonstiges.Klassenlehrer", QStringLiteral("Frau Lämpel"), kTypeText);
    job.beginFields();
    const auto row = [&](int i) {
      job.defineField("Nr", QString::number(i), kTypeText);
      job.defineField("Zuname_s", QStringLiteral("Schüler%1").arg(i), kTypeText);
      job.defineField("Vorname_s", "Kim", kTypeText);
      job.defineField("Kopfzeile.Kopf01", "Deutsch", kTypeText);
      job.defineField("Kopfzeile.Kopf02", "Mathematik", kTypeText);
      job.defineField("Noten.Note01", i % 7 == 0 ? "5" : "2", kTypeText);
      job.defineField("Noten.Note02", "3", kTypeText);
      job.defineField("Schlecht.Schlecht01", i % 7 == 0 ? "1" : "0", kTypeNumber);
      job.defineField("Schlecht.Schlecht02", "0", kTypeNumber);
    };
    row(1);
    if (job.startPrint(kProjectList, dir + QStringLiteral("/Notenliste.lst"), kToPreview, 2, nullptr, QStringLiteral("Vorschau")) != kOk) {
      state.SkipWithError(("start: " + job.lastError().toStdString()).c_str());
      break;
    }
    int r = job.print();
    for (int i = 1; i <= 1000 && r == kOk; ++i) {
      row(i);
      r = job.printRow();
      while (r == kNewPage) {
        r = job.print();
        if (r == kOk) r = job.printRow();
      }
    }
    while (job.finishTable() == kNewPage) {
    }
    pages = job.recording().pageCount();
    job.endPrint();
  }
  job.deletePreviewFiles(dir + QStringLiteral("/Notenliste.lst"), QString());
  state.counters["pages"] = pages;
  QDir(dir).removeRecursively();
}

// 30 report cards with four plain texts of 1,500 characters each, laid out by the text objects of a
// card (wrapped at blanks, a word wider than its box cut): range 0 ordinary words, range 1 the same
// texts as one word without a blank (a pasted web address, a text typed without blanks).
void BM_TextCards30ToPdf(benchmark::State& state) {
  ensureApp();
  const QString dir = formsFolder();
  QFile project(dir + QStringLiteral("/Texte.crd"));
  project.open(QIODevice::WriteOnly | QIODevice::Truncate);
  project.write(R"({"format": "mrv-report", "version": 1, "kind": "card",
  "page": {"width": 210, "height": 297, "margins": [20, 15, 20, 15]},
  "font": {"family": "Arial", "size": 10},
  "objects": [
    {"id": "T1", "type": "text", "rect": [20, 20, 170, 65], "text": "{{Texte.T1}}"},
    {"id": "T2", "type": "text", "rect": [20, 88, 170, 65], "text": "{{Texte.T2}}"},
    {"id": "T3", "type": "text", "rect": [20, 156, 170, 65], "text": "{{Texte.T3}}"},
    {"id": "T4", "type": "text", "rect": [20, 224, 170, 65], "text": "{{Texte.T4}}"}
  ]})");
  project.close();
  const bool oneWord = state.range(0) != 0;
  QString text;
  while (text.size() < 1500) text += oneWord ? QStringLiteral("Arbeitsverhalten") : QStringLiteral("Arbeitsverhalten ");
  text.truncate(1500);
  ReportEngineJob job;
  job.open();
  job.setExportFile(dir + QStringLiteral("/texte.pdf"));
  const auto declare = [&](int n) {
    for (const char* t : {"Texte.T1", "Texte.T2", "Texte.T3", "Texte.T4"})
      job.defineVariable(QString::fromLatin1(t), text + QString::number(n), kTypeText);
  };
  int pages = 0;
  for (auto _ : state) {
    job.beginVariables();
    declare(0);
    if (job.startPrint(kProjectCard, dir + QStringLiteral("/Texte.crd"), kToFile, 2, nullptr, QStringLiteral("Vorschau")) != kOk) {
      state.SkipWithError(("start: " + job.lastError().toStdString()).c_str());
      break;
    }
    for (int n = 1; n <= 30; ++n) {
      job.beginRecord();
      job.resetRecord();
      declare(n);
      int r = job.print();
      while (r == kNewPage) r = job.print();
    }
    pages = job.recording().pageCount();
    job.endPrint();
  }
  state.counters["pages"] = pages;
  state.SetLabel(oneWord ? "one word of 1,500 characters per text" : "ordinary words");
  QDir(dir).removeRecursively();
}

BENCHMARK(BM_ReportCards30ToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextCards30ToPdf)->ArgName("oneword")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradeList1000RowsToPreviewFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::platform::report
