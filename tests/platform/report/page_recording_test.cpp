// Page recordings: what is saved reads back the same; a damaged preview file, cut at any length or with
// lying counts, is refused without reading past its end.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/report/page_recording.h"
#include "platform/report/report_codes.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::TempFolder;

PageRecording sampleRecording() {
  PageRecording r;
  r.newPage(QSizeF(210, 297));
  r.addText(QRectF(20, 15, 170, 5), QStringLiteral("Schülerdaten.Zuname: Müller"), RecordedFont{}, 0);
  r.addLine(QPointF(20, 21), QPointF(190, 21), 0.3, Qt::darkGray);
  r.newPage(QSizeF(297, 210));
  r.addRect(QRectF(10, 10, 130, 180), 0.1, Qt::black, QColor(240, 240, 240));
  r.addText(QRectF(10, 200, 277, 5), QStringLiteral("Seite 2"), RecordedFont{"Arial", 9, true, true}, 2);
  return r;
}

// The bytes of the sampleRecording as saved.
QByteArray savedSample(const TempFolder& folder) {
  EXPECT_TRUE(sampleRecording().save(folder.file("a.mvp")).isOk());
  QFile f(folder.file("a.mvp"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PageRecording, SaveAndLoadGiveTheSameRecording) {
  TempFolder folder;
  const PageRecording r = sampleRecording();
  ASSERT_TRUE(r.save(folder.file("a.mvp")).isOk());
  Result<PageRecording> back = PageRecording::load(folder.file("a.mvp"));
  ASSERT_TRUE(back.isOk()) << back.status().message();
  ASSERT_EQ(back->pageCount(), 2);
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(back->page(p).sizeMm, r.page(p).sizeMm);
    ASSERT_EQ(back->page(p).items.size(), r.page(p).items.size());
    for (size_t i = 0; i < r.page(p).items.size(); ++i) {
      const RecordedItem &a = r.page(p).items[i], &b = back->page(p).items[i];
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.box, b.box);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.font.bold, b.font.bold);
      EXPECT_EQ(a.color, b.color);
      EXPECT_EQ(a.fill.isValid(), b.fill.isValid());
      EXPECT_EQ(a.align, b.align);
    }
  }
  EXPECT_EQ(back->pageText(0), QStringLiteral("Schülerdaten.Zuname: Müller"));
}

TEST(PageRecording, EveryCutOfTheFileIsRefused) {
  TempFolder folder;
  const QByteArray whole = savedSample(folder);
  ASSERT_FALSE(whole.isEmpty());
  for (qsizetype n = 0; n < whole.size(); ++n) {
    testing::writeFile(folder.file("cut.mvp"), whole.left(n).toStdString());
    Result<PageRecording> r = PageRecording::load(folder.file("cut.mvp"));
    ASSERT_FALSE(r.isOk()) << "cut at " << n;
    EXPECT_EQ(r.status().subCode(), kProjectDamaged);
  }
  testing::writeFile(folder.file("more.mvp"), (whole + "x").toStdString());
  EXPECT_FALSE(PageRecording::load(folder.file("more.mvp")).isOk());
}

TEST(PageRecording, LyingCountsAndLengthsAreRefused) {
  TempFolder folder;
  const QByteArray whole = savedSample(folder);
  // Offsets (big-endian fields): 8 page count, 28 first page's item count, 97 the first text's length.
  for (qsizetype at : {qsizetype(8), qsizetype(28), qsizetype(97)}) {
    QByteArray bad = whole;
    bad[at] = '\x7f';
    testing::writeFile(folder.file("bad.mvp"), bad.toStdString());
    EXPECT_FALSE(PageRecording::load(folder.file("bad.mvp")).isOk()) << at;
  }
  QByteArray magic = whole;
  magic[0] = 'X';
  testing::writeFile(folder.file("magic.mvp"), magic.toStdString());
  EXPECT_FALSE(PageRecording::load(folder.file("magic.mvp")).isOk());
  EXPECT_EQ(PageRecording::load(folder.file("none.mvp")).status().subCode(), kProjectMissing);
}

}  // namespace
}  // namespace mv::platform::report
