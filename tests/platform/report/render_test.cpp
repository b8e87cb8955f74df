// Rendering of the sample projects (fixtures/) through the printing job into PDF, read back with
// poppler: text in order on the right pages, page counts, the crest only when the class asks for it,
// conditional cell formats, a memo continued on the next page. One page of each kind is rasterised
// into testwork/artefacts for a look by eye.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <map>
#include <unistd.h>

#include "platform/report/engine_job.h"
#include "platform/report/render.h"
#include "platform/report/render_text.h"
#include "platform/runtime/date.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::Record;
using testing::TempFolder;

using testing::kFixtures;

// Copies the sample projects and the crest into folder (the forms folder of the test).
void copyFixtures(const TempFolder& folder) {
  for (const QString& name : QDir(kFixtures).entryList(QDir::Files)) {
    ASSERT_TRUE(QFile::copy(QDir(kFixtures).filePath(name), folder.file(name.toUtf8().constData()))) << name.toStdString();
  }
}

// The text of each page of a PDF (pdftotext separates pages by form feeds).
std::vector<std::string> pdfPagesText(const QString& pdf) {
  std::vector<std::string> pages;
  const std::string all = testing::pdfText(pdf);
  size_t from = 0;
  for (size_t at; (at = all.find('\f', from)) != std::string::npos; from = at + 1) pages.push_back(all.substr(from, at - from));
  if (from < all.size() && all.find_first_not_of(" \n", from) != std::string::npos) pages.push_back(all.substr(from));
  return pages;
}

// True when the needles occur in text in this order.
bool inOrder(const std::string& text, const std::vector<std::string>& needles) {
  size_t at = 0;
  for (const std::string& n : needles) {
    at = text.find(n, at);
    if (at == std::string::npos) return false;
    at += n.size();
  }
  return true;
}

// Page (1-based) of pdf at 72 dots per inch, also kept as artefact name.png.
QImage rasterise(const QString& pdf, int page, const char* artefact) {
  const QString dir = QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts");
  QDir().mkpath(dir);
  const QString base = QDir(dir).filePath(QString::fromLatin1(artefact));
  QFile::remove(base + ".png");
  testing::commandOutput(QStringLiteral("pdftoppm -r 72 -singlefile -png -f %1 -l %1 '%2' '%3' 2>/dev/null").arg(page).arg(pdf, base).toStdString());
  return QImage(base + ".png");
}

// The colour at a point given in millimetres of a page rasterised at 72 dpi.
QColor at(const QImage& page, double xMm, double yMm) {
  return page.pixelColor(static_cast<int>(xMm * 72 / 25.4), static_cast<int>(yMm * 72 / 25.4));
}

bool reddish(const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }
bool white(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }


// A verbal text of n numbered words, as RTF with the first word bold.
QString memo(const QString& stem, int n) {
  QString body = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs22 {\\b ") + stem +
                 QStringLiteral("1001} ");
  for (int i = 2; i <= n; ++i) {
    body += QStringLiteral("%1%2 ").arg(stem).arg(1000 + i);
    if (i % 60 == 0) body += QStringLiteral("\\par ");
  }
  return body + QStringLiteral("\\par}");
}

Record pupil(const QString& vorname, const QString& zuname, int wappen, const QString& bemerkung) {
  return testing::cardRecord(vorname, zuname, wappen,
                             {{"Noten.D", "2"}, {"Noten.M", "1"}, {"Texte.Bemerkung", bemerkung}, {"Texte.D", bemerkung}});
}

// The printing job with its default renderer, writing a PDF file.
struct PdfJob {
  ReportEngineJob job;
  QString pdf;
  explicit PdfJob(const QString& file) : pdf(file) {
    job.open();
    job.setExportFile(file);
  }
  std::string error() const { return job.lastError().toStdString(); }
};

// The words stem1001 ... of a memo as they appear in text, in order.
std::vector<int> memoWords(const std::string& text, const std::string& stem) {
  std::vector<int> out;
  for (size_t at = text.find(stem); at != std::string::npos; at = text.find(stem, at + 1)) {
    out.push_back(std::atoi(text.c_str() + at + stem.size()));
  }
  return out;
}

TEST(Render, CardOfTwoPagesWithCrestAndContinuedRemark) {
  TempFolder folder;
  copyFixtures(folder);
  PdfJob run(folder.file("zeugnis.pdf"));
  const std::vector<Record> records = {pupil("Anna", "Müller", 1, memo("Wort", 420)),
                                       pupil("Ben", "Schäfer", 0, memo("Kurz", 12))};
  const testing::RunOutcome out = testing::runCard(run.job, folder.file("zeugnis"), kToFile, folder.dir(), records);
  ASSERT_EQ(out.start, kOk) << run.job.lastError().toStdString();
  ASSERT_EQ(out.last, kOk) << run.error();
  EXPECT_EQ(testing::pdfPages(run.pdf), 3);
  const std::vector<std::string> pages = pdfPagesText(run.pdf);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(inOrder(pages[0], {"Grundschule am Lindenplatz", "Staatliche Grundschule", "Zeugnis", "Schuljahr 2025/26",
                                 "Klasse 4a", "Anna Müller, geboren am 07.03.2015", "Deutsch", "2", "Mathematik", "1",
                                 "Bemerkungen:", "Wort1001", "Lindenfeld, 30.01.2026", "Frau Lämpel", "Seite 1"}))
      << pages[0];
  EXPECT_EQ(pages[0].find("Fortsetzung"), std::string::npos);
  EXPECT_TRUE(inOrder(pages[1], {"Zeugnis für Anna Müller (Fortsetzung)", "Wort", "Wort1420", "Seite 2"})) << pages[1];
  EXPECT_EQ(pages[1].find("Bemerkungen:"), std::string::npos);
  EXPECT_TRUE(inOrder(pages[2], {"Ben Schäfer", "Kurz1001", "Kurz1012", "Seite 1"})) << pages[2];

  // Every word of the remark once, in order, split between the two pages.
  const std::vector<int> first = memoWords(pages[0], "Wort"), second = memoWords(pages[1], "Wort");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  std::vector<int> all = first;
  all.insert(all.end(), second.begin(), second.end());
  ASSERT_EQ(all.size(), 420u);
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], 1001 + static_cast<int>(i)) << i;

  // The crest: on Anna's first page (Wappen 1), not on Ben's (Wappen 0), never on a following page.
  const QImage p1 = rasterise(run.pdf, 1, "render_card_page1");
  const QImage p2 = rasterise(run.pdf, 2, "render_card_page2");
  const QImage p3 = rasterise(run.pdf, 3, "render_card_page3");
  ASSERT_FALSE(p1.isNull());
  EXPECT_TRUE(reddish(at(p1, 105, 17))) << at(p1, 105, 17).name().toStdString();
  EXPECT_TRUE(white(at(p2, 105, 17)));
  EXPECT_TRUE(white(at(p3, 105, 17)));
  // The faces the form names ("Arial" from the data, the default "Trebuchet MS") are recorded as the
  // installed metric-compatible face, and that is the face in the PDF.
  for (const RecordedItem& item : run.job.recording().page(0).items) {
    if (item.kind == RecordedItem::Kind::Text) {
      EXPECT_EQ(item.font.family, "Liberation Sans") << item.text.toStdString();
    }
  }
  const std::string fonts = testing::commandOutput("pdffonts '" + run.pdf.toStdString() + "' 2>/dev/null");
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
  // The "Ausrichtung" 1 centres the grades in their box [80, 120].
  const std::string& p = pages[0];
  const size_t line = p.find("Deutsch");
  ASSERT_NE(line, std::string::npos);
  const size_t grade = p.find('2', line);
  EXPECT_GT(grade - line, 20u) << "the grade sits in the middle of its box, not at its left edge";
}

TEST(Render, RemarkContinuesOverPagesWithItsFormatting) {
  TempFolder folder;
  copyFixtures(folder);
  PdfJob run(folder.file("beiblatt.pdf"));
  const std::vector<Record> records = {pupil("Clara", "Weiß", 0, memo("Satz", 700))};
  const testing::RunOutcome out = testing::runCard(run.job, folder.file("Beiblatt.crd"), kToFile, folder.dir(), records);
  ASSERT_EQ(out.start, kOk) << run.job.lastError().toStdString();
  ASSERT_EQ(out.last, kOk);
  const int pageCount = testing::pdfPages(run.pdf);
  EXPECT_GE(pageCount, 3);
  const std::vector<std::string> pages = pdfPagesText(run.pdf);
  ASSERT_EQ(static_cast<int>(pages.size()), pageCount);
  std::vector<int> all;
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_TRUE(inOrder(pages[i], {"Beiblatt zum Zeugnis von Clara Weiß", "Satz", "Blatt " + std::to_string(i + 1)}))
        << pages[i];
    const std::vector<int> words = memoWords(pages[i], "Satz");
    EXPECT_FALSE(words.empty()) << "page " << i + 1;
    all.insert(all.end(), words.begin(), words.end());
  }
  ASSERT_EQ(all.size(), 700u);
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], 1001 + static_cast<int>(i)) << i;
  // The first word keeps its bold face; the box of each page holds the text (nothing below it).
  const PageRecording& rec = run.job.recording();
  bool boldFirst = false;
  for (int pg = 0; pg < rec.pageCount(); ++pg) {
    for (const RecordedItem& item : rec.page(pg).items) {
      if (item.text.startsWith("Satz")) {
        EXPECT_GE(item.box.top(), 26 - 1e-6);
        EXPECT_LE(item.box.bottom(), 126 + 1e-6) << item.text.toStdString();
      }
      if (item.text == "Satz1001") boldFirst = item.font.bold;
    }
  }
  EXPECT_TRUE(boldFirst);
  EXPECT_FALSE(rasterise(run.pdf, 2, "render_memo_page2").isNull());
}

// A continued text with "nextRect" goes on in that box on the later pages: the first page's box holds
// the text's start, the later pages use the taller box near the top of the sheet.
TEST(Render, AContinuedTextGoesOnInItsNextBox) {
  TempFolder folder;
  copyFixtures(folder);
  QFile f(folder.file("Beiblatt.crd"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
  f.close();
  QJsonArray objects = doc.value(QStringLiteral("objects")).toArray();
  for (int i = 0; i < objects.size(); ++i) {
    QJsonObject o = objects[i].toObject();
    if (o.value(QStringLiteral("id")).toString() != QStringLiteral("Text")) continue;
    o.insert(QStringLiteral("nextRect"), QJsonArray{20, 40, 170, 230});
    objects[i] = o;
  }
  doc.insert(QStringLiteral("objects"), objects);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QJsonDocument(doc).toJson());
  f.close();

  PdfJob run(folder.file("weiter.pdf"));
  const std::vector<Record> records = {pupil("Clara", "Weiß", 0, memo("Satz", 700))};
  const testing::RunOutcome out = testing::runCard(run.job, folder.file("Beiblatt.crd"), kToFile, folder.dir(), records);
  ASSERT_EQ(out.start, kOk) << run.job.lastError().toStdString();
  const PageRecording& rec = run.job.recording();
  ASSERT_GE(rec.pageCount(), 2);
  for (int pg = 0; pg < rec.pageCount(); ++pg) {
    double top = 1e9, bottom = 0;
    for (const RecordedItem& item : rec.page(pg).items) {
      if (!item.text.startsWith(QStringLiteral("Satz"))) continue;
      top = std::min(top, item.box.top());
      bottom = std::max(bottom, item.box.bottom());
    }
    SCOPED_TRACE(pg + 1);
    if (pg == 0) {
      EXPECT_GE(top, 26 - 1e-6);
      EXPECT_LE(bottom, 126 + 1e-6);
    } else {
      EXPECT_GE(top, 40 - 1e-6);
      EXPECT_LT(top, 50);
      EXPECT_LE(bottom, 270 + 1e-6);
      if (pg + 1 < rec.pageCount()) {
        EXPECT_GT(bottom, 200) << "a full later page uses the taller box";
      }
    }
  }
}

TEST(Render, TwoReportsOnASheet) {
  TempFolder folder;
  copyFixtures(folder);
  PdfJob run(folder.file("etiketten.pdf"));
  const std::vector<Record> records = {pupil("Anna", "Müller", 1, "Anna arbeitet sorgfältig."),
                                       pupil("Ben", "Schäfer", 1, "Ben hilft gern."),
                                       pupil("Clara", "Weiß", 0, "Clara liest viel."),
                                       pupil("David", "Yilmaz", 0, "David rechnet schnell.")};
  const testing::RunOutcome out =
      testing::runLabel(run.job, folder.file("vorlage_fuer_2_spalten"), kToFile, folder.dir(), records);
  ASSERT_EQ(out.start, kOk) << run.job.lastError().toStdString();
  ASSERT_EQ(out.last, kOk) << run.error();
  EXPECT_EQ(testing::pdfPages(run.pdf), 2);
  const std::vector<std::string> pages = pdfPagesText(run.pdf);
  ASSERT_EQ(pages.size(), 2u);
  // Side by side: both names on one line of the layout, left one first.
  const auto sameLine = [](const std::string& page, const std::string& left, const std::string& right) {
    const size_t a = page.find(left), b = page.find(right);
    return a != std::string::npos && b != std::string::npos && a < b && page.find('\n', a) > b;
  };
  EXPECT_TRUE(sameLine(pages[0], "Anna Müller", "Ben Schäfer")) << pages[0];
  EXPECT_TRUE(sameLine(pages[1], "Clara Weiß", "David Yilmaz")) << pages[1];
  EXPECT_TRUE(inOrder(pages[0], {"Halbjahresinformation", "Anna Müller", "Klasse 4a", "Deutsch: 2", "Mathematik: 1"}));
  const QImage sheet1 = rasterise(run.pdf, 1, "render_label_sheet1");
  const QImage sheet2 = rasterise(run.pdf, 2, "render_label_sheet2");
  // Crest centred in each cell: cells begin at 10 and 153.5 mm; the crest is 56.75 mm into the cell.
  EXPECT_TRUE(reddish(at(sheet1, 10 + 66.75, 14 + 5)));
  EXPECT_TRUE(reddish(at(sheet1, 153.5 + 66.75, 14 + 5)));
  EXPECT_TRUE(white(at(sheet2, 10 + 66.75, 14 + 5)));
}

TEST(Render, ListOverThreePagesWithHeaderBandingAndConditionalCells) {
  TempFolder folder;
  copyFixtures(folder);
  PdfJob run(folder.file("liste.pdf"));
  const Record head = testing::textRecord({{"Sonstiges.Klasse", "4a"}, {"Sonstiges.Klassenlehrer", "Frau Lämpel"}});
  std::vector<Record> rows;
  for (int i = 1; i <= 100; ++i) {
    const bool bad = i % 7 == 0;
    Record r = testing::textRecord({{"Nr", QString::number(i)},
                                    {"Zuname_s", QStringLiteral("Schüler%1").arg(i, 3, 10, QLatin1Char('0'))},
                                    {"Vorname_s", "Kim"},
                                    {"Kopfzeile.Kopf01", "Deutsch"},
                                    {"Kopfzeile.Kopf02", "Mathematik"},
                                    {"Noten.Note01", bad ? "5" : "2"},
                                    {"Noten.Note02", "3"}});
    r.push_back(Declared{"Schlecht.Schlecht01", bad ? "1" : "0", kTypeNumber});
    r.push_back(Declared{"Schlecht.Schlecht02", "0", kTypeNumber});
    rows.push_back(r);
  }
  const testing::RunOutcome out = testing::runList(run.job, folder.file("NOTENLISTE.LST"), kToFile, folder.dir(), head, rows);
  ASSERT_EQ(out.start, kOk) << run.job.lastError().toStdString();
  ASSERT_EQ(out.last, kOk) << run.error();
  EXPECT_EQ(out.printed, 100);
  EXPECT_EQ(testing::pdfPages(run.pdf), 3);
  const std::vector<std::string> pages = pdfPagesText(run.pdf);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(inOrder(pages[0], {"Notenliste der Klasse 4a", "Nr.", "Name", "Deutsch", "Mathematik", "Schnitt",
                                 "Schüler001, Kim", "2", "3", "2,5", "Schüler002", "Seite 1"}))
      << pages[0];
  EXPECT_EQ(pages[0].find("Fortsetzung"), std::string::npos);
  for (int i = 1; i < 3; ++i) {
    EXPECT_TRUE(inOrder(pages[static_cast<size_t>(i)], {"Notenliste der Klasse 4a (Fortsetzung)", "Nr.", "Name", "Deutsch",
                                                        "Schüler", "Seite " + std::to_string(i + 1)}))
        << pages[static_cast<size_t>(i)];
  }
  EXPECT_TRUE(inOrder(pages[2], {"Schüler100, Kim", "Klassenlehrer/in: Frau Lämpel", "Ende der Liste"})) << pages[2];
  // Each row exactly once, in order, over the pages.
  int expected = 1;
  for (const std::string& page : pages) {
    for (size_t a = page.find("Schüler"); a != std::string::npos; a = page.find("Schüler", a + 1)) {
      EXPECT_EQ(std::atoi(page.c_str() + a + std::string("Schüler").size()), expected++);
    }
  }
  EXPECT_EQ(expected, 101);

  // The bad grade is bold and red on a red-tinted cell; the others are neither; rows are banded.
  const PageRecording& rec = run.job.recording();
  int badCells = 0, plainCells = 0, bandRects = 0, badFills = 0;
  for (int pg = 0; pg < rec.pageCount(); ++pg) {
    for (const RecordedItem& item : rec.page(pg).items) {
      if (item.kind == RecordedItem::Kind::Text && item.text == "5" && item.box.left() > 109) {
        ++badCells;
        EXPECT_TRUE(item.font.bold);
        EXPECT_EQ(item.color, QColor("#c00000"));
      }
      if (item.kind == RecordedItem::Kind::Text && item.text == "2" && item.box.left() > 109 && item.box.left() < 135) {
        ++plainCells;
        EXPECT_FALSE(item.font.bold);
        EXPECT_EQ(item.color, QColor(Qt::black));
      }
      if (item.kind == RecordedItem::Kind::Rect && item.fill == QColor("#e8e8e8")) ++bandRects;
      if (item.kind == RecordedItem::Kind::Rect && item.fill == QColor("#ffd8d8")) ++badFills;
    }
  }
  EXPECT_EQ(badCells, 14);
  EXPECT_EQ(badFills, 14);
  EXPECT_GT(plainCells, 80);
  EXPECT_GT(bandRects, 100);  // every second row, all its cells
  const QImage page1 = rasterise(run.pdf, 1, "render_list_page1");
  EXPECT_FALSE(page1.isNull());
}

// ---- failures: clear codes and messages, never a crash

struct Failing {
  const char* what;
  std::function<void(const TempFolder&)> prepare;  // writes "form.crd" (and what it needs)
  int startCode;  // the start's answer; kOk when the failure shows at the print
  int printCode;
  const char* message;  // part of the renderer's or job's message
};

void writeCard(const TempFolder& f, const std::string& objects, const std::string& extra = "") {
  testing::writeFile(f.file("form.crd"), R"({"format":"mrv-report","version":1,"kind":"card")" + extra +
                                             R"(,"objects":)" + objects + "}");
}

TEST(Render, DamagedForeignAndFaultyProjectsGiveClearCodes) {
  const std::vector<Failing> cases = {
      {"foreign bytes", [](const TempFolder& f) { testing::writeFile(f.file("form.crd"), std::string("LL\x01\x02\0\x7f crd", 10)); },
       kProjectDamaged, 0, "falsche Format"},
      {"JSON without signature", [](const TempFolder& f) { testing::writeFile(f.file("form.crd"), R"({"kind":"card","objects":[]})"); },
       kProjectDamaged, 0, "falsche Format"},
      {"no objects", [](const TempFolder& f) { writeCard(f, "[]"); }, kNoObjects, 0, "keine Objekte"},
      {"unknown object", [](const TempFolder& f) { writeCard(f, R"([{"type":"video","rect":[0,0,1,1]}])"); },
       kProjectDamaged, 0, "unbekannte Objektart"},
      {"rect of three", [](const TempFolder& f) { writeCard(f, R"([{"type":"rect","rect":[0,0,1]}])"); },
       kProjectDamaged, 0, "rect"},
      {"huge rect", [](const TempFolder& f) { writeCard(f, R"([{"type":"rect","rect":[0,0,1e12,1]}])"); },
       kProjectDamaged, 0, "rect"},
      {"bad colour", [](const TempFolder& f) { writeCard(f, R"([{"type":"rect","rect":[0,0,1,1],"fill":"rosa-ish"}])"); },
       kProjectDamaged, 0, "Farbe"},
      {"unknown layer", [](const TempFolder& f) { writeCard(f, R"([{"type":"text","rect":[0,0,9,9],"text":"x","layer":"Rückseite"}])"); },
       kProjectDamaged, 0, "Rückseite"},
      {"syntax error", [](const TempFolder& f) { writeCard(f, R"([{"id":"Kopf","type":"text","rect":[0,0,9,9],"text":"{{1 +}}"}])"); },
       kProjectDamaged, 0, "Ausdruck"},
      {"bad alignment", [](const TempFolder& f) { writeCard(f, R"([{"type":"text","rect":[0,0,9,9],"text":"x","align":"mittig"}])"); },
       kProjectDamaged, 0, "align"},
      {"undeclared name", [](const TempFolder& f) { writeCard(f, R"([{"id":"Kopf","type":"text","rect":[0,0,90,9],"text":"{{Schuelerdaten.Spitzname}}"}])"); },
       kProjectMismatch, 0, "\"Schuelerdaten.Spitzname\" ist nicht deklariert"},
      {"undeclared in a condition", [](const TempFolder& f) { writeCard(f, R"([{"type":"rect","rect":[0,0,9,9],"visible":"=Sonstiges.Siegel = 1"}])"); },
       kProjectMismatch, 0, "Sonstiges.Siegel"},
      {"picture outside", [](const TempFolder& f) { writeCard(f, R"([{"type":"picture","rect":[0,0,9,9],"file":"../Wappen.png"}])"); },
       kProjectDamaged, 0, "außerhalb des Formularordners"},
      {"picture absolute", [](const TempFolder& f) { writeCard(f, R"([{"type":"picture","rect":[0,0,9,9],"file":"/etc/passwd"}])"); },
       kProjectDamaged, 0, "außerhalb des Formularordners"},
      {"picture missing", [](const TempFolder& f) { writeCard(f, R"([{"type":"picture","rect":[0,0,9,9],"file":"Siegel.png"}])"); },
       kProjectMissing, 0, "fehlt"},
      {"picture name from the data leads outside",
       [](const TempFolder& f) { writeCard(f, R"([{"id":"Bild","type":"picture","rect":[0,0,9,9],"file":"=Schuelerdaten.Vorname_s + '/../../x.png'"}])"); },
       kOk, kProjectDamaged, "außerhalb des Formularordners"},
      {"division by zero", [](const TempFolder& f) { writeCard(f, R"([{"id":"Schnitt","type":"text","rect":[0,0,90,9],"text":"{{10 / (Sonstiges.Wappen - 1)}}"}])"); },
       kOk, kGeneralFault, "Division durch null"},
      {"font size from a text", [](const TempFolder& f) { writeCard(f, R"([{"type":"text","rect":[0,0,90,9],"text":"x","font":{"size":"=Schuelerdaten.Klasse"}}])"); },
       kOk, kGeneralFault, "Schriftgröße"},
      {"condition that is no logic value", [](const TempFolder& f) { writeCard(f, R"([{"type":"rect","rect":[0,0,9,9],"visible":"=Sonstiges.Wappen"}])"); },
       kOk, kGeneralFault, "Wahrheitswert"},
  };
  for (const Failing& c : cases) {
    TempFolder folder;
    copyFixtures(folder);
    ASSERT_TRUE(QDir().mkpath(folder.file("sub")));
    c.prepare(folder);
    PdfJob run(folder.file("out.pdf"));
    const testing::RunOutcome out =
        testing::runCard(run.job, folder.file("form.crd"), kToFile, folder.dir(), {pupil("Anna", "Müller", 1, "Text")});
    EXPECT_EQ(out.start, c.startCode) << c.what;
    if (c.startCode == kOk) {
      EXPECT_EQ(out.last, c.printCode) << c.what;
    }
    const QString why = run.job.lastError();
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.message))) << c.what << ": " << why.toStdString();
    if (c.startCode == kProjectMismatch || c.printCode != 0) {
      EXPECT_TRUE(why.contains("form.crd")) << c.what << ": the message names the form: " << why.toStdString();
    }
  }
}

// A project of our format that points at a picture through a link out of the forms folder.
TEST(Render, PictureLinkOutOfTheFormsFolderIsRefused) {
  TempFolder outside, folder;
  copyFixtures(outside);
  ASSERT_EQ(::symlink((outside.path() / "Wappen.png").c_str(), (folder.path() / "Wappen.png").c_str()), 0);
  writeCard(folder, R"([{"type":"picture","rect":[0,0,9,9],"file":"wappen.png"}])");
  PdfJob run(folder.file("out.pdf"));
  const testing::RunOutcome out =
      testing::runCard(run.job, folder.file("form.crd"), kToFile, folder.dir(), {pupil("Anna", "Müller", 1, "Text")});
  EXPECT_EQ(out.start, kProjectDamaged);
}

// A box that shrinks its text takes the largest type, in steps of half a point from the form's size
// down to 4 points, at which the text fits its height; rich text is laid out smaller by tenths down to
// half its size.
TEST(Render, ShrinkingTextTakesTheLargestTypeThatFits) {
  const RecordedFont arial = recordedFont("Arial", 10, false, false);
  const auto fourLines = [](double points) { return 4 * lineHeightMm(recordedFont("Arial", points, false, false)); };
  const QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}\\f0\\fs20 r1\\par r2\\par r3\\par r4\\par}");
  const double richAt075 = RichTextFlow(rtf, 100, arial, 0.75).heightMm();
  TempFolder folder;
  const QString project = folder.file("Klein.crd");
  const auto rect = [](double top, double height) { return QStringLiteral("[20, %1, 100, %2]").arg(top).arg(height, 0, 'f', 4); };
  const QString objects =
      QStringLiteral(R"({"id": "A", "type": "text", "rect": %1, "overflow": "shrink", "paragraphs": ["a1", "a2", "a3", "a4"]},
    {"id": "B", "type": "text", "rect": %2, "overflow": "shrink", "paragraphs": ["b1", "b2", "b3", "b4"]},
    {"id": "C", "type": "text", "rect": %3, "overflow": "shrink", "paragraphs": ["c1", "c2", "c3", "c4"]},
    {"id": "D", "type": "text", "rect": %4, "overflow": "shrink", "font": {"size": 10.3}, "paragraphs": ["d1", "d2", "d3", "d4"]},
    {"id": "R", "type": "richtext", "rect": %5, "overflow": "shrink", "source": "=Texte.R"},
    {"id": "S", "type": "richtext", "rect": %6, "source": "=Texte.R"})")
          .arg(rect(10, fourLines(7.2)), rect(40, 100), rect(145, 1), rect(150, fourLines(7.4)), rect(200, richAt075),
               rect(230, 60));
  testing::writeFile(project, (QStringLiteral(R"({"format": "mrv-report", "version": 1, "kind": "card",
  "page": {"width": 210, "height": 297, "margins": [10, 10, 10, 10]}, "font": {"family": "Arial", "size": 10},
  "objects": [)") + objects + QStringLiteral("]}")).toStdString());
  PdfJob run(folder.file("klein.pdf"));
  const testing::RunOutcome out =
      testing::runCard(run.job, project, kToFile, folder.dir(), {testing::textRecord({{"Texte.R", rtf}})});
  ASSERT_EQ(out.start, kOk) << run.error();
  ASSERT_GE(run.job.recording().pageCount(), 1);
  std::map<QString, const RecordedItem*> items;
  for (const RecordedItem& item : run.job.recording().page(0).items)
    if (item.kind == RecordedItem::Kind::Text && !items.count(item.text + QString::number(item.box.top() > 225)))
      items[item.text + QString::number(item.box.top() > 225)] = &item;
  const struct {
    const char* text;
    double points;
  } plain[] = {{"a1", 7.0}, {"a4", 7.0}, {"b1", 10.0}, {"c1", 4.0}, {"d1", 7.3}};
  for (const auto& c : plain) {
    ASSERT_TRUE(items.count(QString::fromLatin1(c.text) + "0")) << c.text;
    EXPECT_NEAR(items[QString::fromLatin1(c.text) + "0"]->font.points, c.points, 1e-9) << c.text;
  }
  // rich text: at 0.75 it fits, so 0.7 is the largest tenth; every paragraph is there and in the box
  for (const char* r : {"r10", "r40", "r11"}) ASSERT_TRUE(items.count(QString::fromLatin1(r))) << r;
  EXPECT_NEAR(items["r10"]->box.height() / items["r11"]->box.height(), 0.7, 0.04);
  EXPECT_LE(items["r40"]->box.bottom(), 200 + richAt075 + 1e-6);
}

}  // namespace
}  // namespace mv::platform::report
