// The printing job in the callers' protocols: cards with records longer than a page, label cells and
// sheets, list rows across pages with the table finished, cancel from the progress box, the error codes
// of the start, output to PDF and to the printer, preview files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include "platform/gui/control.h"
#include "platform/gui/testing.h"
#include "platform/report/engine_job.h"
#include "platform/report/progress_box.h"
#include "platform/report/report_preview.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::Record;
using testing::RunOutcome;
using testing::TempFolder;

// n variables "Gruppe.NameK: Wert K".
Record numbered(int n, const QString& tag = QString()) {
  Record r;
  for (int k = 1; k <= n; ++k) {
    r.push_back(Declared{QStringLiteral("Gruppe.Name%1").arg(k), QStringLiteral("Wert %1 %2").arg(k).arg(tag), kTypeText});
  }
  return r;
}

class EngineJob : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(job.open(), 0); }
  // The preview is shown modally: close it at once.
  void expectPreview() {
    boxes.dialog([](gui::DIALOGWINDOW& d) { d.ENDDIALOG(0); });
  }
  QString previewFileOf(const QString& project) const { return job.previewFile(project, folder.dir()); }

  TempFolder folder;
  gui::testing::BoxScript boxes;
  ReportEngineJob job;
};

TEST_F(EngineJob, CardRecordLongerThanAPageRepeatsOnANewPage) {
  const QString project = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  job.setPrintDirectory(folder.dir());
  job.beginVariables();
  for (const Declared& d : numbered(120)) job.defineVariable(d.name, d.value, d.type);
  ASSERT_EQ(job.startPrint(kProjectCard, project, kToPreview, 2, nullptr, "Vorschau"), kOk);
  int calls = 1, r = job.print();
  while (r == kNewPage) {
    r = job.print();
    ++calls;
  }
  EXPECT_EQ(r, kOk);
  EXPECT_GE(calls, 2);
  EXPECT_EQ(job.recording().pageCount(), calls);  // each repeat began a page of its own
  EXPECT_TRUE(job.recording().pageText(0).contains("Gruppe.Name1: Wert 1"));
  EXPECT_TRUE(job.recording().pageText(calls - 1).contains("Gruppe.Name120: Wert 120"));
  // The next record begins on a page of its own.
  job.beginRecord();
  job.beginVariables();
  job.defineVariable("Gruppe.Name1", "zweiter", kTypeText);
  EXPECT_EQ(job.print(), kOk);
  EXPECT_EQ(job.recording().pageCount(), calls + 1);
  EXPECT_EQ(job.endPrint(), kOk);
  EXPECT_TRUE(QFileInfo::exists(previewFileOf(project)));
}

TEST_F(EngineJob, CardProtocolEndToEndWithPreviewAndDeletion) {
  const QString project = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  // Every record declares the same names, as the declaration of a print table's record does.
  std::vector<Record> records = {numbered(80, "A"), numbered(80, "B"), numbered(80, "C")};
  expectPreview();
  const RunOutcome out = testing::runCard(job, project, kToPreview, folder.dir(), records);
  EXPECT_EQ(out.start, kOk);
  EXPECT_EQ(out.last, kOk);
  EXPECT_EQ(out.printed, 3);
  EXPECT_TRUE(out.previewShown);
  EXPECT_EQ(job.recording().pageCount(), 6);  // two pages per record
  EXPECT_FALSE(QFileInfo::exists(previewFileOf(project)));  // deleted after the preview
  EXPECT_FALSE(job.runActive());
}

TEST_F(EngineJob, CancelInTheBoxGivesCancelledAndEndsTheRunCleanly) {
  struct Case {
    int type;
    const char* file;
    bool escape;  // Escape (a close request) instead of the button
  } cases[] = {{kProjectCard, "Zeugnis.crd", false}, {kProjectLabel, "Etikett.lbl", true}, {kProjectList, "Raster.lst", false}};
  job.setPrintDirectory(folder.dir());
  job.defineVariable("Schuelerdaten.Zuname", "Müller", kTypeText);
  job.defineField("Zeile", "1", kTypeText);
  for (const Case& c : cases) {
    const QString project = testing::writeProject(folder, c.file, c.type);
    const bool list = c.type == kProjectList;
    ASSERT_EQ(job.startPrint(c.type, project, kToPreview, 2, nullptr, "Vorschau"), kOk) << c.file;
    ASSERT_EQ(list ? job.printRow() : job.print(), kOk);
    ReportProgressBox* box = job.progressBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->ISVISIBLE());
    EXPECT_EQ(box->CAPTION(), "Vorschau");
    if (c.escape) {
      box->CLOSE();
    } else {
      qobject_cast<QPushButton*>(box->controlByName("PSHCANCEL")->widget())->click();
    }
    EXPECT_TRUE(box->ISVISIBLE()) << "the box stays until the run ends";
    EXPECT_EQ(job.print(), kCancelled) << c.file;  // every run call from now on
    if (list) {
      EXPECT_EQ(job.printRow(), kCancelled);
      EXPECT_EQ(job.finishTable(), kCancelled);
    }
    EXPECT_EQ(job.setProgress("Printing", 50), kCancelled);
    EXPECT_EQ(job.endPrint(), kOk);
    EXPECT_FALSE(job.runActive());
    EXPECT_EQ(job.progressBox(), nullptr);
    EXPECT_TRUE(QDir(folder.dir()).entryList(QDir::Files).filter(".mvp").isEmpty());  // nothing left behind
    EXPECT_EQ(job.showPreview(project, QString(), nullptr), kProjectMissing);      // no window opens
    // The job is free for the next run.
    EXPECT_EQ(job.startPrint(c.type, project, kToPreview, 2, nullptr, "Vorschau"), kOk);
    EXPECT_EQ(job.print(), kOk);
    EXPECT_EQ(job.endPrint(), kOk);
    EXPECT_EQ(job.deletePreviewFiles(project, QString()), kOk);
  }
}

TEST_F(EngineJob, ProgressIsShownAndClamped) {
  const QString project = testing::writeProject(folder, "Raster.lst", kProjectList);
  ASSERT_EQ(job.startPrint(kProjectList, project, kToPreview, 2, nullptr, "Vorschau"), kOk);
  for (const auto& [given, shown] : {std::pair{25, 25}, {120, 100}, {-5, 0}}) {
    job.setProgress("Printing", given);
    EXPECT_EQ(job.progressBox()->PERCENT(), shown);
    EXPECT_EQ(job.progressBox()->TEXT(), "Printing");
  }
  job.endPrint();
}

TEST_F(EngineJob, LabelCellsFillInOrderAndANewSheetFollowsTheLastCell) {
  const QString project = testing::writeProject(folder, "Etikett.lbl", kProjectLabel, 2, 1);
  std::vector<Record> records;
  for (int i = 1; i <= 5; ++i) records.push_back(testing::textRecord({{"Schuelerdaten.Zuname", QStringLiteral("Kind%1").arg(i)}}));
  expectPreview();
  const RunOutcome out = testing::runLabel(job, project, kToPreview, folder.dir(), records);
  EXPECT_EQ(out.last, kOk);
  EXPECT_EQ(out.printed, 6);  // three steps of two, the last over empty values
  ASSERT_EQ(job.recording().pageCount(), 3);
  EXPECT_TRUE(job.recording().pageText(0).contains("Kind1"));
  EXPECT_TRUE(job.recording().pageText(0).contains("Kind2"));
  EXPECT_TRUE(job.recording().pageText(1).contains("Kind3"));
  EXPECT_TRUE(job.recording().pageText(2).contains("Kind5"));
  EXPECT_FALSE(job.recording().pageText(2).contains("Kind4"));
  EXPECT_GT(job.recording().page(0).sizeMm.width(), job.recording().page(0).sizeMm.height());  // landscape sheet
}

TEST_F(EngineJob, ListRowsRunAcrossPagesEachOnceAndTheTableIsFinished) {
  const QString project = testing::writeProject(folder, "Raster.lst", kProjectList);
  std::vector<Record> rows;
  for (int i = 1; i <= 150; ++i) rows.push_back(testing::textRecord({{"Zeile", QStringLiteral("Z%1#").arg(i)}, {"Text", "Äpfel"}}));
  const Record head = testing::textRecord({{"Sonstiges.NoteDezimale", "4.1"}});
  expectPreview();
  const RunOutcome out = testing::runList(job, project, kToPreview, folder.dir(), head, rows);
  EXPECT_EQ(out.last, kOk);
  EXPECT_EQ(out.printed, 150);
  const PageRecording& rec = job.recording();
  ASSERT_GE(rec.pageCount(), 3);
  QString all;
  for (int p = 0; p < rec.pageCount(); ++p) {
    EXPECT_TRUE(rec.pageText(p).contains("Sonstiges.NoteDezimale: 4.1")) << "head on page " << p + 1;
    EXPECT_TRUE(rec.pageText(p).contains(QStringLiteral("Seite %1").arg(p + 1)));
    all += rec.pageText(p) + "\n";
  }
  for (int i = 1; i <= 150; ++i) EXPECT_EQ(all.count(QStringLiteral("Zeile: Z%1#").arg(i)), 1) << i;
  EXPECT_TRUE(rec.pageText(rec.pageCount() - 1).contains("Zeilen: 150"));
}

TEST_F(EngineJob, FinishingAFullPageAsksForAnotherCall) {
  const QString project = testing::writeProject(folder, "Raster.lst", kProjectList);
  ASSERT_EQ(job.startPrint(kProjectList, project, kToPreview, 2, nullptr, "Vorschau"), kOk);
  ASSERT_EQ(job.print(), kOk);
  job.defineField("Zeile", "x", kTypeText);
  while (job.printRow() == kOk) {
  }
  // The page is full: finishing needs a new page, given by the next call.
  EXPECT_EQ(job.finishTable(), kNewPage);
  EXPECT_EQ(job.finishTable(), kOk);
  EXPECT_EQ(job.recording().pageCount(), 2);
  EXPECT_TRUE(job.recording().pageText(1).contains("Zeilen:"));
  job.endPrint();
}

TEST_F(EngineJob, CallsOutOfTheirRunAreRefused) {
  const QString project = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  EXPECT_EQ(job.print(), kBadCall);
  EXPECT_EQ(job.printRow(), kBadCall);
  ASSERT_EQ(job.startPrint(kProjectCard, project, kToPreview, 2, nullptr, "Vorschau"), kOk);
  EXPECT_EQ(job.printRow(), kBadCall);  // no rows on a card
  EXPECT_EQ(job.finishTable(), kBadCall);
  job.endPrint();
  job.close();
  EXPECT_EQ(job.defineVariable("A.B", "1", kTypeText), kBadCall);
  EXPECT_EQ(job.startPrint(kProjectCard, project, kToPreview, 2, nullptr, "Vorschau"), kBadCall);
}

TEST_F(EngineJob, StartReportsTheProjectAndOutputFailures) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  testing::writeFile(folder.file("Fremd.crd"), "LL25 binary project\x01\x02");
  testing::writeFile(folder.file("Leer.crd"), "");
  job.setPrinterSetup([](QPrinter&) { return false; });
  struct Case {
    const char* what;
    int type;
    QString project;
    int destination;
    QString folder;
    int code;
  } cases[] = {
      {"missing project", kProjectCard, folder.file("Fehlt.crd"), kToPreview, folder.dir(), kProjectMissing},
      {"foreign project", kProjectCard, folder.file("Fremd.crd"), kToPreview, folder.dir(), kProjectDamaged},
      {"empty project", kProjectCard, folder.file("Leer.crd"), kToPreview, folder.dir(), kProjectDamaged},
      {"card as a list", kProjectList, card, kToPreview, folder.dir(), kProjectDamaged},
      {"no printer", kProjectCard, card, kToPrinter, folder.dir(), kNoPrinter},
      {"missing working folder", kProjectCard, card, kToPreview, folder.file("gibtsnicht"), kExportError},
      {"unknown destination", kProjectCard, card, 0x1, folder.dir(), kGeneralFault},
  };
  for (const Case& c : cases) {
    job.setPrintDirectory(c.folder);
    EXPECT_EQ(job.startPrint(c.type, c.project, c.destination, 2, nullptr, "Vorschau"), c.code) << c.what;
    EXPECT_FALSE(job.runActive()) << c.what;
    EXPECT_EQ(job.progressBox(), nullptr) << c.what;
    EXPECT_FALSE(job.lastError().isEmpty()) << c.what;
  }
  job.setExportFile(folder.file("gibtsnicht/aus.pdf"));
  EXPECT_EQ(job.startPrint(kProjectCard, card, kToFile, 2, nullptr, "Vorschau"), kExportError);
}

TEST_F(EngineJob, WithoutAnInstalledPrinterDirectOutputFails) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  EXPECT_EQ(job.startPrint(kProjectCard, card, kToPrinter, 2, nullptr, "Vorschau"), kNoPrinter);
}

TEST_F(EngineJob, PdfRunReadsBackWithTheDeclaredValuesUmlautsIncluded) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  const QString pdf = folder.file("zeugnis.pdf");
  job.setExportFile(pdf);
  std::vector<Record> records = {
      {Declared{"Schuelerdaten.Zuname", QStringLiteral("Müller-Lüdenscheidt"), kTypeText},
       Declared{"Schuelerdaten.Geb_Datum", "2451158", kTypeDate},
       Declared{"Sonstiges.Lob", "TRUE", kTypeLogic},
       Declared{"Noten.Schnitt", "  2.40", kTypeNumber},
       Declared{"Texte.Bem", R"({\rtf1\ansi Sch\'f6ne Gr\'fc\'dfe\par})", kTypeText}},
      {Declared{"Schuelerdaten.Zuname", QStringLiteral("Özdemir"), kTypeText}},
  };
  const RunOutcome out = testing::runCard(job, card, kToFile, folder.dir(), records);
  ASSERT_EQ(out.start, kOk) << job.lastError().toStdString();
  EXPECT_EQ(out.last, kOk);
  EXPECT_FALSE(out.previewShown);  // no preview file after file output: no window
  const std::string text = testing::pdfText(pdf);
  for (const char* expected : {"Schuelerdaten.Zuname: Müller-Lüdenscheidt", "Schuelerdaten.Geb_Datum: 11.12.1998",
                               "Sonstiges.Lob: Ja", "Noten.Schnitt: 2.40", "Texte.Bem: Schöne Grüße",
                               "Schuelerdaten.Zuname: Özdemir", "Seite 2"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(testing::pdfPages(pdf), 2);
}

TEST_F(EngineJob, DirectOutputGoesToTheSetUpPrinter) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  const QString pdf = folder.file("drucker.pdf");
  testing::writeFile(previewFileOf(card), "left from an earlier run");
  job.setPrinterSetup([pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  const RunOutcome out = testing::runCard(job, card, kToPrinter, folder.dir(),
                                          {testing::textRecord({{"Kopfbereich.Zuname", QStringLiteral("Weiß")}})});
  EXPECT_EQ(out.last, kOk);
  EXPECT_FALSE(out.previewShown);  // harmless: no preview after printer output, not even a stale one
  EXPECT_FALSE(QFileInfo::exists(previewFileOf(card)));
  EXPECT_NE(testing::pdfText(pdf).find("Kopfbereich.Zuname: Weiß"), std::string::npos);
}

TEST_F(EngineJob, PreviewOpensMovesBetweenPagesAndExportsTheSamePdf) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  const std::vector<Record> records = {numbered(3, QStringLiteral("Äbtissin")), numbered(3, QStringLiteral("Ölberg")),
                                       numbered(3, QStringLiteral("Übung"))};
  // The same run once to a file and once to the preview.
  const QString direct = folder.file("direkt.pdf");
  job.setExportFile(direct);
  ASSERT_EQ(testing::runCard(job, card, kToFile, folder.dir(), records).last, kOk);

  const QString exported = folder.file("export.pdf");
  std::vector<int> pages;
  std::vector<int> zooms;
  boxes.dialog([&](gui::DIALOGWINDOW& d) {
    auto& preview = dynamic_cast<ReportPreview&>(d);
    EXPECT_EQ(preview.CAPTION(), "Vorschau");
    pages.push_back(preview.currentPage());
    preview.PSHNEXT();
    pages.push_back(preview.currentPage());
    preview.PSHLAST();
    pages.push_back(preview.currentPage());
    EXPECT_TRUE(preview.onLastPage());
    preview.PSHNEXT();  // stays on the last page
    pages.push_back(preview.currentPage());
    preview.PSHPREVIOUS();
    pages.push_back(preview.currentPage());
    preview.PSHFIRST();
    pages.push_back(preview.currentPage());
    EXPECT_FALSE(preview.pageImage().isNull());
    zooms.push_back(preview.ZOOM());
    QWidget* view = preview.controlByName("PAGEVIEW")->widget();
    const int fitted = view->width();
    for (int i = 0; i < 5; ++i) preview.PSHZOOMIN();
    zooms.push_back(preview.ZOOM());
    EXPECT_GE(view->width(), fitted * 5 / 2);  // the page view grew inside its scroll area
    preview.PSHZOOMOUT();
    zooms.push_back(preview.ZOOM());
    preview.PSHEXPORT();
    EXPECT_TRUE(preview.lastOutput().isOk()) << preview.lastOutput().message();
    preview.PSHCLOSE();
  });
  boxes.files({exported});
  const RunOutcome out = testing::runCard(job, card, kToPreview, folder.dir(), records);
  EXPECT_TRUE(out.previewShown);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 3, 2, 1}));
  EXPECT_EQ(zooms, (std::vector<int>{100, 300, 200}));
  const std::string a = testing::pdfText(direct), b = testing::pdfText(exported);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(b.find("Wert 2 Übung"), std::string::npos);
  EXPECT_EQ(testing::pdfPages(exported), 3);
  // The save dialog opens in the user's documents or home folder, not in the program's folder.
  bool asked = false;
  for (const gui::ShownRecord& r : boxes.shown()) {
    if (r.kind != gui::ShownKind::SaveFile) continue;
    asked = true;
    EXPECT_TRUE(r.text.endsWith(QStringLiteral(".pdf"))) << r.text.toStdString();
    EXPECT_TRUE(r.directory == QDir::homePath() || r.directory == QDir::homePath() + QStringLiteral("/Documents"))
        << r.directory.toStdString();
    EXPECT_NE(r.directory, QDir::currentPath());
  }
  EXPECT_TRUE(asked);
}

TEST_F(EngineJob, PreviewPrintsThroughThePrintDialog) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  const QString printed = folder.file("gedruckt.pdf");
  boxes.dialog([](gui::DIALOGWINDOW& d) {
    auto& preview = dynamic_cast<ReportPreview&>(d);
    gui::CONTROL* print = preview.controlByName("PSHPRINT");
    ASSERT_NE(print, nullptr);
    qobject_cast<QPushButton*>(print->widget())->click();
    EXPECT_TRUE(preview.lastOutput().isOk()) << preview.lastOutput().message();
    preview.PSHCLOSE();
  });
  boxes.files({printed});
  testing::runCard(job, card, kToPreview, folder.dir(), {numbered(2, "A"), numbered(2, "B")});
  EXPECT_EQ(testing::pdfPages(printed), 2);
  EXPECT_NE(testing::pdfText(printed).find("Wert 1 B"), std::string::npos);
}

TEST_F(EngineJob, DamagedPreviewFileOpensNoWindow) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  job.setPrintDirectory(folder.dir());
  testing::writeFile(previewFileOf(card), "MVRP kaputt");
  EXPECT_EQ(job.showPreview(card, QString(), nullptr), kProjectDamaged);
  EXPECT_EQ(job.deletePreviewFiles(card, QString()), kOk);
  EXPECT_FALSE(QFileInfo::exists(previewFileOf(card)));
}

// Without a print directory the preview lies in a folder of this process that only its owner reads:
// a preview of the same project in the shared temporary folder (another user's, another program's)
// is neither shown nor touched.
TEST_F(EngineJob, WithoutAPrintDirectoryThePreviewIsThisProcesssOwn) {
  const QString card = testing::writeProject(folder, "Zeugnis.crd", kProjectCard);
  const QString shared = QDir(QDir::tempPath()).filePath(QFileInfo(card).fileName() + ".mvp");
  // a sound preview of the project, as another process would leave it there
  job.setPrintDirectory(folder.dir());
  ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
  EXPECT_EQ(job.print(), kOk);
  EXPECT_EQ(job.endPrint(), kOk);
  QFile::remove(shared);
  ASSERT_TRUE(QFile::copy(previewFileOf(card), shared));
  job.setPrintDirectory(QString());
  const QString own = job.previewFile(card, QString());
  EXPECT_NE(QFileInfo(own).absolutePath(), QFileInfo(shared).absolutePath());
  EXPECT_EQ(QFileInfo(QFileInfo(own).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
  QFile::remove(own);  // an earlier test of this process may have left its own preview
  EXPECT_EQ(job.showPreview(card, QString(), nullptr), kProjectMissing);  // no window with the other's pages
  ASSERT_EQ(job.startPrint(kProjectCard, card, kToPreview, 2, nullptr, "Vorschau"), kOk);
  EXPECT_EQ(job.print(), kOk);
  EXPECT_EQ(job.endPrint(), kOk);
  EXPECT_TRUE(QFileInfo::exists(own));
  EXPECT_EQ(job.deletePreviewFiles(card, QString()), kOk);
  EXPECT_FALSE(QFileInfo::exists(own));
  EXPECT_TRUE(QFileInfo::exists(shared)) << "the other's preview stays";
  QFile::remove(shared);
}

TEST_F(EngineJob, DesignerGetsTheDeclarationsAndProhibitions) {
  job.setDesigner(nullptr);
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, folder.file("Neu.crd")), kGeneralFault);
  DesignRequest seen;
  size_t names = 0;
  job.setDesigner([&](const DesignRequest& r) {
    seen = r;
    names = r.declarations->list(DeclKind::Variable).size();
    return kOk;
  });
  job.defineVariable("Sonstiges.Schuljahr", "2025/2026", kTypeText);
  for (int action : {515, 524, 519, 726, 990}) job.prohibitAction(action);
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, folder.file("Neu.crd")), kOk);
  EXPECT_EQ(seen.title, "Designer");
  EXPECT_EQ(seen.projectType, kProjectCard);
  EXPECT_EQ(names, 1u);
  EXPECT_EQ(*seen.prohibitions, (std::vector<int>{515, 524, 519, 726, 990}));
}

}  // namespace
}  // namespace mv::platform::report
