// The shell's painted background, tab extras (colour, font, switched-off tabs, the veto), and a
// screenshot of a shell with menu, toolbar, status bar and a grid over a small table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>

#include "platform/gui/bbrowser.h"
#include "platform/gui/menu.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/tab_extras.h"
#include "platform/gui/toolbar.h"
#include "platform/gui/winpaint.h"
#include "platform/gui/window_kinds.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::gui {
namespace {

namespace fs = std::filesystem;

QPixmap waterTile() {
  QImage tile(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) tile.setPixel(x, y, qRgb(200 + (x + y) % 20, 220, 240));
  return QPixmap::fromImage(tile);
}

TEST(WinPaintTest, TilesThePictureAndDrawsTextsWithShadow) {
  WINPAINT paint(waterTile(), WINPAINT::TILED);
  WINTEXT title;
  title.text = "Merovista";
  paint.ADDTEXT(title);
  const QImage image = paint.render(QSize(400, 300));
  EXPECT_EQ(image.pixel(0, 0), image.pixel(32, 32));  // tiled
  EXPECT_EQ(image.pixel(5, 7), image.pixel(37, 39));
  int textPixels = 0, shadowPixels = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == title.color.rgb()) ++textPixels;
      if (image.pixel(x, y) == title.shadowColor.rgb()) ++shadowPixels;
    }
  }
  EXPECT_GT(textPixels, 100);
  EXPECT_GT(shadowPixels, 20);

  SHELLWINDOW shell;
  shell.widget()->resize(500, 400);
  paint.attach(shell);
  EXPECT_EQ(shell.mdiArea()->background().style(), Qt::TexturePattern);
  shell.widget()->resize(600, 450);
  QApplication::processEvents();
  EXPECT_EQ(shell.mdiArea()->background().texture().size(), shell.mdiArea()->size());  // rebuilt for the size
  paint.detach();
  EXPECT_NE(shell.mdiArea()->background().style(), Qt::TexturePattern);
}

class TabOwner : public DATAWINDOW, public TabChangeListener {
 public:
  bool TABQUERYCHANGE(TABCONTROL&, Symbol from, Symbol to) override {
    asked.emplace_back(from.name(), to.name());
    return allow;
  }
  std::vector<std::pair<std::string, std::string>> asked;
  bool allow = true;
};

TEST(TabExtrasTest, ColoursFontsSwitchedOffTabsAndTheVeto) {
  DATAWINDOW p1, p2, p3;  // pages outlive the tab control
  TabOwner owner;
  owner.widget()->resize(400, 300);
  ControlResource r;
  r.id = 50;
  r.kind = ControlKind::TabControl;
  r.name = "TABCONTROL1";
  auto& tabs = static_cast<TABCONTROL&>(owner.addControl(createStandardControl(owner, r)));
  tabs.APPENDTAB(Symbol("NOTEN"), "Noten", p1);
  tabs.APPENDTAB(Symbol("TEXTE"), "Texte", p2);
  tabs.APPENDTAB(Symbol("SONDER"), "Sonderfälle", p3);
  tabs.widget()->setGeometry(0, 0, 380, 280);
  owner.SHOW();
  QApplication::processEvents();
  // Only the selected page is shown; the others wait behind it.
  EXPECT_TRUE(p1.widget()->isVisible());
  EXPECT_FALSE(p2.widget()->isVisible());
  EXPECT_FALSE(p3.widget()->isVisible());
  TabExtras extras(tabs);

  EXPECT_TRUE(extras.TEXTCOLOR(Symbol("TEXTE"), COLOR(200, 0, 0)));
  EXPECT_EQ(extras.tabBar()->tabTextColor(1), QColor(200, 0, 0));
  EXPECT_FALSE(extras.TEXTCOLOR(Symbol("UNBEKANNT"), COLOR(1, 2, 3)));
  gui::FONT big(FONTSWISS, 14, "Arial");
  big.BOLD(true);
  const int before = extras.tabBar()->tabRect(2).width();
  EXPECT_TRUE(extras.FONT(Symbol("SONDER"), big));
  EXPECT_TRUE(extras.tabFont(Symbol("SONDER")).bold());
  EXPECT_FALSE(extras.tabFont(Symbol("NOTEN")).bold());
  EXPECT_GT(extras.tabBar()->tabRect(2).width(), before);  // room for the larger caption

  auto press = [&](int index) {
    const QPoint at = extras.tabBar()->tabRect(index).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, extras.tabBar()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(extras.tabBar(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, extras.tabBar()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(extras.tabBar(), &up);
  };
  struct Step { const char* what; int click; bool ownerAllows; bool vetoAllows; const char* selected; };
  const Step steps[] = {
      {"owner refuses", 1, false, true, "NOTEN"},
      {"owner allows", 1, true, true, "TEXTE"},
      {"veto refuses", 2, true, false, "TEXTE"},
      {"veto allows", 2, true, true, "SONDER"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    owner.allow = s.ownerAllows;
    extras.setVeto([&s](Symbol, Symbol) { return s.vetoAllows; });
    press(s.click);
    EXPECT_EQ(tabs.SELECTEDTAB(), Symbol(s.selected));
  }
  EXPECT_EQ(owner.asked.front(), (std::pair<std::string, std::string>{"NOTEN", "TEXTE"}));
  EXPECT_EQ(owner.asked.size(), 3u);  // the veto's refusal does not reach the owner

  extras.setVeto(nullptr);
  EXPECT_TRUE(extras.DISABLETAB(Symbol("NOTEN")));
  EXPECT_FALSE(extras.ISTABENABLED(Symbol("NOTEN")));
  EXPECT_FALSE(extras.mayChange(Symbol("NOTEN")));
  press(0);
  EXPECT_EQ(tabs.SELECTEDTAB(), Symbol("SONDER"));
  EXPECT_TRUE(tabs.SELECTTAB(Symbol("TEXTE")));  // code is not asked
  EXPECT_EQ(tabs.SELECTEDTAB(), Symbol("TEXTE"));
}

TEST(ShellScreenshotTest, MenuToolbarStatusBarAndAGrid) {
  const mv::testing::TempFolder folder;
  const fs::path& dir = folder.path();
  const std::string file = (dir / "klassen.dbf").string();
  ASSERT_TRUE(DBSERVER::DBCREATE(file, {{"KLASSE", 'C', 8, 0}, {"LEHRER", 'C', 20, 0}, {"SCHUELER", 'N', 3, 0}}).isOk());
  DBSERVER server(file, true);
  ASSERT_TRUE(server.USED());
  const std::pair<const char*, const char*> rows[] = {{"5a", "Frau Berger"}, {"5b", "Herr Yilmaz"}, {"6a", "Frau Köhler"},
                                                      {"6b", "Herr Schmidt"}, {"7a", "Frau Nowak"}};
  int n = 24;
  for (const auto& [klasse, lehrer] : rows) {
    server.APPEND();
    server.FIELDPUT("KLASSE", Usual(klasse));
    server.FIELDPUT("LEHRER", Usual(lehrer));
    server.FIELDPUT("SCHUELER", Usual(n++));
  }
  server.UNLOCK();
  server.GOTOP();

  STANDARDSHELLWINDOW shell;
  shell.CAPTION("Merovista");
  shell.widget()->resize(760, 520);
  Result<MenuResource> res = parseMenuResource(
      "popup DATEN \"&Daten\"\n item 1 ZEUGNIS \"Zeugnis-Eingaben\"\n separator\n item 2 FILEEXIT \"Beenden\"\nend\n"
      "popup _HILFE \"&Hilfe\"\n item 3 HELPABOUTDIALOG \"Über\"\nend\n");
  ASSERT_TRUE(res.isOk()) << res.status().message();
  MENU menu(res.value());
  menu.attach(shell);
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(QColor(192, 192, 192));
  for (int i = 0; i < 3; ++i) strip.setPixelColor(i * 16 + 8, 8, QColor(0, 0, 160));
  for (int i = 0; i < 3; ++i)
    for (int y = 3; y < 13; ++y)
      for (int x = 3; x < 13; ++x) strip.setPixelColor(i * 16 + x, y, QColor::fromHsv(i * 100, 200, 220));
  TOOLBAR bar;
  bar.MENU(&menu);
  bar.BITMAP(strip);
  bar.APPENDITEM(1, 1, "Zeugnisdaten erfassen/drucken");
  bar.APPENDSEPARATOR();
  bar.APPENDITEM(3, 2, "Programm beenden");
  bar.attach(shell);
  STATUSBAR status;
  status.attach(shell);
  status.SETPARTS({160});
  status.SETMESSAGE("Bereit");
  status.SETTEXT(1, "Benutzer: Sekretariat");
  WINPAINT paint(waterTile());
  WINTEXT title;
  title.text = "Merovista";
  paint.ADDTEXT(title);
  paint.attach(shell);

  DATAWINDOW list(&shell);
  list.CAPTION("Klassen");
  ControlResource r;
  r.id = 100;
  r.kind = ControlKind::CustomControl;
  r.name = "BBROWSER1";
  auto& grid = static_cast<BBROWSER&>(list.addControl(BBROWSER::create(list, r)));
  grid.widget()->setGeometry(0, 0, 420, 200);
  list.widget()->resize(440, 220);
  ASSERT_TRUE(grid.USE(&server, {"KLASSE", "LEHRER", "SCHUELER"}));
  grid.GETOPENCOLUMN(1)->CAPTION("Klasse");
  grid.GETOPENCOLUMN(2)->CAPTION("Klassenlehrer");
  grid.GETOPENCOLUMN(2)->WIDTH(180);
  grid.GETOPENCOLUMN(3)->CAPTION("Schüler");
  grid.ENABLESELECTOR(true);
  grid.BACKGROUNDLIST({BRUSH(COLOR(197, 240, 255)), BRUSH(COLOR(255, 255, 255))});
  shell.SHOW();
  list.SHOW();
  list.widget()->parentWidget()->setGeometry(20, 20, 470, 250);  // the sub-window frame in the shell
  QApplication::processEvents();
  grid.REFRESH();
  QApplication::processEvents();

  const QImage shot = shell.mainWindow()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), shell.mainWindow()->size());
  const QDir artefacts(QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts"));
  QDir().mkpath(artefacts.path());
  const QString png = artefacts.filePath("shell_menu_toolbar_grid.png");
  ASSERT_TRUE(shot.save(png)) << png.toStdString();
  EXPECT_GT(QFileInfo(png).size(), 1000);
  // The grid's first stripe colour is on the picture.
  bool stripe = false;
  for (int y = 0; y < shot.height() && !stripe; ++y)
    for (int x = 0; x < shot.width() && !stripe; ++x) stripe = shot.pixelColor(x, y) == QColor(197, 240, 255);
  EXPECT_TRUE(stripe);
  grid.USE(nullptr);
  server.CLOSE();
}

}  // namespace
}  // namespace mv::platform::gui
