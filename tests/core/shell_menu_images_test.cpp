// The shell menus as menus with images: each command of a toolbar button shows the button's picture,
// the shared scheme draws the menus and the menu bar; a picture of each mode's menus is kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include "controls/menus/seviewscheme.h"
#include "core/shell/winshell.h"
#include "platform/gui/testing.h"
#include "shell_fixture.h"

namespace mv {
namespace {

using mv::testing::ShellTest;
using platform::gui::testing::BoxScript;
using ShellMenuImagesTest = ShellTest;

// QImage treats pictures of different formats as unequal, so both sides of a comparison go through
// this one format first.
QImage argb(const QPixmap& p) { return p.toImage().convertToFormat(QImage::Format_ARGB32); }

TEST_F(ShellMenuImagesTest, CommandsShowTheirToolbarImages) {
  struct Pair { int id; int image; };
  // `without` is the id of an item that must have an action but no picture, so a menu that gave
  // every item an icon would fail.
  struct Mode { ShellMode mode; std::vector<Pair> pairs; int without; };
  const Mode modes[] = {
      {ShellMode::Teacher, {{17887, 1}, {17894, 2}, {17900, 3}, {17919, 4}, {17934, 5}, {17896, 7}, {17939, 6}}, 17943},
      {ShellMode::Admin, {{4602, 1}, {4605, 2}, {4691, 3}, {4609, 4}}, 4601},
  };
  BoxScript script;
  for (const Mode& m : modes) {
    WINSHELL shell(m.mode);
    auto* menu = dynamic_cast<SEMENUXP*>(&shell.menu());
    // The cast gives null if the shell built some other kind of menu; the assertion then ends the
    // test before the pointer is used.
    ASSERT_NE(menu, nullptr);
    const auto images = shell.TOOLBAR().IMAGELIST();
    ASSERT_NE(images, nullptr);
    for (const Pair& p : m.pairs) {
      SCOPED_TRACE(p.id);
      EXPECT_EQ(menu->imageOf(p.id), p.image);
      ASSERT_NE(menu->action(p.id), nullptr);
      EXPECT_EQ(argb(menu->action(p.id)->icon().pixmap(16, 16)), argb(images->IMAGE(p.image)));
    }
    EXPECT_TRUE(menu->action(m.without)->icon().isNull());
    // Compares addresses: the menu must use the one shared scheme object, not an equal copy.
    EXPECT_EQ(menu->SCHEME(), &DEFAULTVIEWSCHEME());
  }
}

// The menu bar with every top-level popup opened below it, side by side.
QImage menusPicture(WINSHELL& shell) {
  QMainWindow* main = shell.mainWindow();
  const QImage bar = main->menuWidget()->grab().toImage();
  std::vector<QImage> popups;
  for (int id : shell.menu().itemIds(0)) {
    QMenu* popup = id ? shell.menu().GETSUBMENU(id) : nullptr;
    // Id 0 and top-level items without a submenu have nothing to open and are left out of the
    // picture.
    if (!popup) continue;
    popup->popup(main->mapToGlobal(QPoint(0, 0)));
    // popup() returns at once, unlike exec(), so the pending events are handled here to get the
    // menu shown before it is grabbed.
    QApplication::processEvents();
    popups.push_back(popup->grab().toImage());
    popup->hide();
    QApplication::processEvents();
  }
  // This pass only measures. Popups 100 and 150 wide give x = 108 + 158 = 266, and the canvas
  // takes the larger of that and the bar's width.
  int width = bar.width(), height = 0, x = 0;
  for (const QImage& p : popups) {
    x += p.width() + 8;
    height = std::max(height, p.height());
  }
  width = std::max(width, x);
  QImage out(width, bar.height() + 8 + height, QImage::Format_RGB32);
  out.fill(QColor(236, 236, 236));
  QPainter painter(&out);
  painter.drawImage(0, 0, bar);
  // Starts again at the left and advances by the same steps as the measuring pass, so each popup
  // fits on the canvas.
  x = 0;
  for (const QImage& p : popups) {
    painter.drawImage(x, bar.height() + 8, p);
    x += p.width() + 8;
  }
  return out;
}

TEST_F(ShellMenuImagesTest, PicturesOfTheMenusOfEveryMode) {
  // An imageItem of 0 means that the mode's picture is saved but not searched for a toolbar image.
  struct Mode { ShellMode mode; const char* file; int imageItem; };
  const Mode modes[] = {
      {ShellMode::Admin, "shell_menus_admin.png", 4602},
      {ShellMode::User, "shell_menus_user.png", 0},
      {ShellMode::Teacher, "shell_menus_teacher.png", 17887},
  };
  BoxScript script;
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.file);
    WINSHELL shell(m.mode);
    shell.SHOW();
    QApplication::processEvents();
    const auto* bar = qobject_cast<QMenuBar*>(shell.mainWindow()->menuWidget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->style(), DEFAULTVIEWSCHEME().style());
    const QImage picture = menusPicture(shell);
    const std::string path = (mv::testing::artefactFolder() / m.file).string();
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 2000);
    if (m.imageItem == 0) continue;
    // The picture of the item's toolbar image is on the menus' picture.
    const QImage image = argb(shell.TOOLBAR().IMAGELIST()->IMAGE(shell.menu().imageOf(m.imageItem)));
    // The picture is RGB32, whose pixels read back with full alpha, so only an opaque colour can
    // match.
    const QRgb ink = image.pixel(2, 2);  // the tile's colour
    bool seen = false;
    // Starts below the menu bar, so that a match in the bar itself does not count, and both loops
    // stop at the first hit.
    for (int y = bar->height(); y < picture.height() && !seen; ++y)
      for (int x = 0; x < picture.width() && !seen; ++x) seen = picture.pixel(x, y) == ink;
    EXPECT_TRUE(seen);
  }
}

}  // namespace
}  // namespace mv
