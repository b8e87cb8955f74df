// Pictures of projects: names found only inside the forms folder (without regard to case), refused
// when they lead out of it; pictures kept through the preview file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "platform/report/page_recording.h"
#include "platform/report/render_picture.h"
#include "platform/report/report_codes.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::TempFolder;

QImage crest() {
  QImage image(40, 48, QImage::Format_ARGB32);
  image.fill(QColor(200, 0, 0));
  QPainter p(&image);
  p.fillRect(0, 20, 40, 6, QColor(230, 180, 0));
  return image;
}

TEST(Picture, NamesResolveOnlyInsideTheFormsFolder) {
  TempFolder root;
  const QString forms = root.file("Formulare");
  ASSERT_TRUE(QDir().mkpath(forms + "/Bilder"));
  ASSERT_TRUE(crest().save(forms + "/Wappen.png"));
  ASSERT_TRUE(crest().save(forms + "/Bilder/Logo.PNG"));
  ASSERT_TRUE(crest().save(root.file("geheim.png")));
  testing::writeFile(forms + "/kaputt.png", "kein Bild");
  const struct {
    const char* name;
    int code;  // kOk: found
    const char* found;
  } cases[] = {
      {"Wappen.png", kOk, "Wappen.png"},
      {"WAPPEN.PNG", kOk, "Wappen.png"},
      {"  wappen.png ", kOk, "Wappen.png"},
      {"Bilder\\logo.png", kOk, "Bilder/Logo.PNG"},
      {"Bilder/./Logo.PNG", kOk, "Bilder/Logo.PNG"},
      {"../geheim.png", kProjectDamaged, nullptr},
      {"Bilder/../../geheim.png", kProjectDamaged, nullptr},
      {"Bilder\\..\\Wappen.png", kProjectDamaged, nullptr},  // ".." is refused even when it stays inside
      {"/etc/passwd", kProjectDamaged, nullptr},
      {"\\\\server\\share\\Wappen.png", kProjectDamaged, nullptr},
      {"C:\\Windows\\Wappen.png", kProjectDamaged, nullptr},
      {"C:Wappen.png", kProjectDamaged, nullptr},
      {"", kProjectDamaged, nullptr},
      {"Siegel.png", kProjectMissing, nullptr},
      {"Bilder", kProjectMissing, nullptr},  // a folder is no picture
  };
  for (const auto& c : cases) {
    Result<QString> r = resolvePicture(forms, QString::fromUtf8(c.name), "Zeugnis.crd");
    if (c.code == kOk) {
      ASSERT_TRUE(r.isOk()) << c.name << ": " << r.status().message();
      EXPECT_TRUE(r.value().endsWith(QString::fromUtf8(c.found))) << c.name << " -> " << r.value().toStdString();
      continue;
    }
    ASSERT_FALSE(r.isOk()) << c.name;
    EXPECT_EQ(r.status().subCode(), c.code) << c.name;
    EXPECT_NE(r.status().message().find("Zeugnis.crd"), std::string::npos) << r.status().message();
  }
  Result<QImage> broken = loadPicture(forms + "/kaputt.png", "Zeugnis.crd");
  ASSERT_FALSE(broken.isOk());
  EXPECT_EQ(broken.status().subCode(), kProjectDamaged);
  Result<QImage> good = loadPicture(forms + "/Wappen.png", "Zeugnis.crd");
  ASSERT_TRUE(good.isOk());
  EXPECT_EQ(good->size(), QSize(40, 48));
}

TEST(Picture, PreviewFileKeepsPicturesAndRefusesDamagedOnes) {
  TempFolder folder;
  PageRecording r;
  const QImage image = crest();
  for (int page = 0; page < 3; ++page) {
    r.newPage(QSizeF(210, 297));
    r.addImage(QRectF(95, 12, 20, 24), image);  // the same crest on every page is stored once
    r.addText(QRectF(20, 40, 170, 5), QStringLiteral("Seite %1").arg(page + 1), RecordedFont{});
  }
  const QString file = folder.file("zeugnis.crd.mvp");
  ASSERT_TRUE(r.save(file).isOk());
  Result<PageRecording> back = PageRecording::load(file);
  ASSERT_TRUE(back.isOk()) << back.status().message();
  ASSERT_EQ(back->pageCount(), 3);
  const RecordedItem& item = back->page(2).items[0];
  EXPECT_EQ(item.kind, RecordedItem::Kind::Picture);
  EXPECT_EQ(item.box, QRectF(95, 12, 20, 24));
  EXPECT_EQ(item.image.convertToFormat(QImage::Format_ARGB32), image);

  // Painted: the crest's red where the box is.
  QImage sheet(210, 297, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  {
    QPainter p(&sheet);
    back->play(p, 0, 25.4, 25.4);  // one dot per millimetre
  }
  EXPECT_EQ(sheet.pixelColor(105, 14), QColor(200, 0, 0));
  EXPECT_EQ(sheet.pixelColor(105, 60), QColor(Qt::white));

  // The picture's bytes damaged: the file is refused, not drawn half.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const qsizetype png = bytes.indexOf("\x89PNG");
  ASSERT_GT(png, 0);
  bytes[png + 20] = static_cast<char>(bytes[png + 20] ^ 0x55);
  bytes[png + 40] = static_cast<char>(bytes[png + 40] ^ 0x55);
  f.seek(0);
  f.write(bytes);
  f.close();
  Result<PageRecording> damaged = PageRecording::load(file);
  ASSERT_FALSE(damaged.isOk());
  EXPECT_EQ(damaged.status().subCode(), kProjectDamaged);
}

}  // namespace
}  // namespace mv::platform::report
