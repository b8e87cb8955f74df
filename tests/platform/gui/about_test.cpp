// The about box as the example dialog: its texts with umlauts, its fonts, a PNG of it for a person
// to look at (left in the test's working folder, never in the repository).
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "platform/gui/app.h"
#include "platform/gui/testing.h"
#include "tests/platform/gui/dlghelpabout_vo.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;

class DLGHELPABOUT : public DLGHELPABOUT_VO {
 public:
  explicit DLGHELPABOUT(WINDOW* owner) : DLGHELPABOUT_VO(owner) { handle("PSHOK", &DLGHELPABOUT::PSHOK); }
  void PSHOK() { ENDDIALOG(0); }
  void APPLICATION(const QString& s) { FTAPPLICATION().CAPTION(s); }
  void VERSION(const QString& s) { FTVERSION().CAPTION(s); }
  void ERSTELLUNG(const QString& s) { CERSTELLUNG().CAPTION(s); }
  void FORMULARVERSION(const QString& s) { FTFORMULARVERSION().CAPTION(s); }
};

QPixmap banner() {
  QPixmap p(400, 90);
  QPainter painter(&p);
  QLinearGradient g(0, 0, 400, 0);
  g.setColorAt(0, QColor(52, 109, 199));
  g.setColorAt(1, Qt::white);
  painter.fillRect(p.rect(), g);
  painter.setPen(Qt::white);
  painter.setFont(FONT(FONTANY, 24, "Arial").toQFont());
  painter.drawText(p.rect().adjusted(16, 0, 0, 0), Qt::AlignVCenter, "MEROVISTA");
  return p;
}

TEST(AboutBox, ShowsTheGermanTextsInTheMappedFontsAndGrabsToPng) {
  registerImage("MRV", banner());
  testing::BoxScript script;
  DLGHELPABOUT dlg(nullptr);
  dlg.APPLICATION("MEROVISTA Schulverwaltung");
  dlg.VERSION("9.2.006");
  dlg.ERSTELLUNG("16.05.2023");
  dlg.FORMULARVERSION("3.0.001");

  EXPECT_EQ(dlg.CAPTION(), QString::fromUtf8("Über MEROVISTA"));
  struct Text { const char* control; const char* text; const char* family; bool bold; int points; };
  const Text texts[] = {
      {"FTAPPLICATION", "MEROVISTA Schulverwaltung", "Liberation Sans", true, 11},
      {"FIXEDTEXT7", "Version:", "Liberation Sans", true, 9},
      {"FTVERSION", "9.2.006", "Liberation Sans", false, 8},
      {"FIXEDTEXT15", "Schloßgasse 7", "Liberation Sans", false, 8},
      {"FIXEDTEXT16", "97070 Würzburg", "Liberation Sans", false, 8},
      {"TXT4", "80331 München", "Liberation Sans", false, 8},
      {"LL_COPYRIGHT", "List & Label", "Liberation Sans", false, 8},
      {"FTFORMULARVERSION", "3.0.001", "Liberation Sans", false, 8},
  };
  for (const Text& t : texts) {
    CONTROL* c = dlg.controlByName(t.control);
    ASSERT_NE(c, nullptr) << t.control;
    EXPECT_EQ(c->CAPTION(), QString::fromUtf8(t.text)) << t.control;
    const QFontInfo info(c->widget()->font());
    EXPECT_EQ(info.family(), t.family) << t.control;
    EXPECT_EQ(info.bold(), t.bold) << t.control;
    EXPECT_EQ(c->widget()->font().pointSize(), t.points) << t.control;
  }
  EXPECT_EQ(dlg.GROUPBOX3().CAPTION(), "Kontaktinformationen:");
  EXPECT_EQ(dlg.GROUPBOX1().TEXTCOLOR(), COLOR(52, 109, 199));
  EXPECT_NE(dlg.FTVERSION().TEXTCOLOR(), COLOR(52, 109, 199)) << "the frame's colour is for its caption only";

  script.dialog([](DIALOGWINDOW& d) {
    QImage image = d.dialog()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // At least the resource's size in dialog units of the dialog font.
    EXPECT_GE(image.width(), 290 * 1.4);
    EXPECT_GE(image.height(), 395 * 1.4);
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2), QColor(Qt::white)) << "white background";
    const QString file = QDir::current().absoluteFilePath("dlghelpabout.png");
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    static_cast<DLGHELPABOUT&>(d).oDCPSHOK().CLICK();
  });
  dlg.SHOW();
  EXPECT_EQ(dlg.RESULT(), 0);
  EXPECT_FALSE(dlg.isRunning());
}

}  // namespace
}  // namespace mv::test
