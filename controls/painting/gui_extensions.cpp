// Menu assignment, check and enable states, toolbar buttons, window placement and the command
// toolbar's share of the menu command road.
#include "controls/painting/gui_extensions.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStringList>
#include <QToolBar>
#include <algorithm>

#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// Helpers that connect menus, toolbars and windows to program state. Flags become check and enable
// calls, and a window's placement is turned into ten comma-separated numbers and back. Restoring
// parses the text, finds the widget that really carries the geometry, fits the rectangle into the
// areas open to it, and only then shows the window. Menu commands without a hyperlabel climb the
// owner chain until a command toolbar takes one.
bool isTrue(const Usual& flag) { return flag.isLogic() && flag.asLogic(); }

// The widget whose placement counts: the sub-window frame of a window inside the shell, else the
// window's own widget.
QWidget* placed(QWidget* w) {
  if (!w) return nullptr;
  // Inside an MDI area the QMdiSubWindow frame is what moves and resizes, so its geometry is read
  // and set instead of the content's.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
  return w;
}

// Where a placed widget may lie: the screens for a top-level window, the shell's area for a
// sub-window, the parent for any other child.
std::vector<QRect> areasFor(const QWidget* w) {
  // The result can be empty, for example for a sub-window without an MDI area; clampPlacement then
  // leaves the position alone.
  std::vector<QRect> areas;
  if (auto* sub = qobject_cast<const QMdiSubWindow*>(w)) {
    if (QMdiArea* mdi = sub->mdiArea()) areas.push_back(mdi->viewport()->rect());
  } else if (w->isWindow()) {
    for (QScreen* screen : QGuiApplication::screens()) areas.push_back(screen->availableGeometry());
  } else if (w->parentWidget()) {
    areas.push_back(w->parentWidget()->rect());
  }
  return areas;
}

constexpr int kMinWidth = 120;
constexpr int kMinHeight = 40;
constexpr int kTitleBand = 30;    // height of the top edge that must stay reachable
constexpr int kVisibleWidth = 40;  // how much of it must lie on a screen
constexpr int kVisibleHeight = 10;

// The limits shrink with the band, so a window narrower than 40 can still pass. On a 1920-wide
// screen, a window 800 wide at x = 1890 shows only 30 of the required 40 and fails.
bool titleVisible(const QRect& r, const std::vector<QRect>& areas) {
  const QRect band(r.left(), r.top(), r.width(), std::min(kTitleBand, r.height()));
  for (const QRect& a : areas) {
    const QRect on = band.intersected(a);
    if (on.width() >= std::min(kVisibleWidth, band.width()) && on.height() >= std::min(kVisibleHeight, band.height()))
      return true;
  }
  return false;
}

}  // namespace

// The observer is told after attach, because it is handed the menu bar found on the main window
// then. A menu that is not a MenuBarObserver is simply attached.
void ASSIGNMENU(gui::APPWINDOW& window, gui::MENU& menu) {
  menu.INITMENU(0);
  menu.attach(window);
  auto* observer = dynamic_cast<MenuBarObserver*>(&menu);
  QMainWindow* main = window.mainWindow();
  if (observer && main) {
    if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) observer->menuBarInstalled(*bar);
  }
}

gui::MENU& SETCHECKSTATE(gui::MENU& menu, int id, const Usual& flag) {
  isTrue(flag) ? menu.CHECKITEM(id) : menu.UNCHECKITEM(id);
  return menu;
}

gui::MENU& SETENABLESTATE(gui::MENU& menu, int id, const Usual& flag) {
  isTrue(flag) ? menu.ENABLEITEM(id) : menu.DISABLEITEM(id);
  return menu;
}

gui::TOOLBAR& SETCHECKSTATE(gui::TOOLBAR& toolbar, int id, const Usual& flag) {
  isTrue(flag) ? toolbar.CLICKITEM(id) : toolbar.UNCLICKITEM(id);
  return toolbar;
}

gui::TOOLBAR& SETENABLESTATE(gui::TOOLBAR& toolbar, int id, const Usual& flag) {
  isTrue(flag) ? toolbar.ENABLEITEM(id) : toolbar.DISABLEITEM(id);
  return toolbar;
}

std::optional<std::vector<std::pair<int, int>>> TOOLBARBUTTONS(const gui::TOOLBAR& toolbar) {
  std::vector<std::pair<int, int>> pairs;
  for (int id : toolbar.BUTTONS()) {
    // Id 0 marks a gap and has no menu item.
    if (id != 0) pairs.emplace_back(id, toolbar.imageOf(id));
  }
  const bool placedOnWindow = toolbar.toolBar() && toolbar.toolBar()->parentWidget();
  if (!placedOnWindow && pairs.empty()) return std::nullopt;
  return pairs;
}

QString PLACEMENT(const gui::WINDOW& window) {
  QWidget* w = placed(window.widget());
  if (!w) return QString();
  // Minimised is tested first, so a window in both states is written as 2.
  const int showCmd = w->isMinimized() ? 2 : w->isMaximized() ? 3 : 1;
  QRect normal = w->geometry();
  if ((w->isMinimized() || w->isMaximized()) && w->isWindow() && w->normalGeometry().isValid()) normal = w->normalGeometry();
  // The far edges are computed as left + width because QRect::right() is one less: left 100 and
  // width 800 give 900, not 899.
  const int values[10] = {0, showCmd, -1, -1, -1, -1, normal.left(), normal.top(),
                          normal.left() + normal.width(), normal.top() + normal.height()};
  QStringList parts;
  for (int v : values) parts << QString::number(v);
  return parts.join(QLatin1Char(','));
}

// A window 800 by 600 at (3000, 100), with one area of 1920 by 1080 at the origin, overlaps
// nothing, so the first area is used. Its title is out of sight, so left becomes 1920 - 800 = 1120
// while top stays 100.
QRect clampPlacement(const QRect& wanted, const std::vector<QRect>& areas) {
  QRect r = wanted;
  if (r.width() < 1) r.setWidth(kMinWidth);
  if (r.height() < 1) r.setHeight(kMinHeight);
  if (areas.empty()) return r;
  // The area that holds most of the window, else the first one.
  const QRect* area = &areas.front();
  long long best = 0;
  for (const QRect& a : areas) {
    const QRect on = r.intersected(a);
    const long long size = on.isValid() ? static_cast<long long>(on.width()) * on.height() : 0;
    // The strict comparison keeps the earlier area on a tie and the first one when nothing
    // overlaps.
    if (size > best) {
      best = size;
      area = &a;
    }
  }
  // The size is capped before the title test, so it applies to visible windows too. It also keeps
  // the upper bound of each clamp below from falling under the lower one, which std::clamp
  // requires.
  r.setWidth(std::min(r.width(), area->width()));
  r.setHeight(std::min(r.height(), area->height()));
  if (!titleVisible(r, areas)) {
    r.moveLeft(std::clamp(r.left(), area->left(), area->left() + area->width() - r.width()));
    r.moveTop(std::clamp(r.top(), area->top(), area->top() + area->height() - r.height()));
  }
  return r;
}

Usual PLACEMENT(gui::WINDOW& window, const Usual& text) {
  std::vector<long long> numbers;
  if (text.isString() && !text.asString().empty()) {
    const QStringList pieces = QString::fromStdString(text.asString()).split(QLatin1Char(','));
    for (const QString& piece : pieces) {
      const Usual n = platform::VAL(piece.toStdString());
      // A fractional number is cut towards zero.
      numbers.push_back(n.isInteger() ? n.asInteger() : static_cast<long long>(n.asFloat()));
    }
  }
  QWidget* w = placed(window.widget());
  // The count must be exactly ten; otherwise the geometry is left untouched.
  if (numbers.size() != 10 || !w) {
    window.SHOW(gui::SHOWDEFAULT);
    return text;
  }
  const long long showCmd = numbers[1];
  // Only showCmd and the last four numbers are used. Edges 100 and 900 give a width of 800,
  // matching the way the text is written.
  const QRect wanted{QPoint{int(numbers[6]), int(numbers[7])},
                     QSize{int(numbers[8] - numbers[6]), int(numbers[9] - numbers[7])}};
  // The window leaves the maximised or minimised state first, so that the rectangle is applied to
  // its normal state.
  if (w->isMaximized() || w->isMinimized()) w->setWindowState(Qt::WindowNoState);
  w->setGeometry(clampPlacement(wanted, areasFor(w)));
  int mode = gui::SHOWNORMAL;
  if (showCmd == 3) mode = gui::SHOWZOOMED;
  else if (showCmd == 2 || showCmd == 6 || showCmd == 7) mode = gui::SHOWICONIZED;
  else if (showCmd == 4) mode = gui::SHOWNOACTIVATE;
  window.SHOW(mode);
  return text;
}

// Each toolbar gets the window where the command began, not the owner that hosts the toolbar. The
// first one to return true ends the search; false means that none took the command.
bool PREMENUCOMMAND(gui::WINDOW& window, const gui::MenuCommandEvent& event) {
  if (!event.NAMESYM().isNull()) return false;
  for (gui::WINDOW* w = &window; w; w = w->OWNER()) {
    auto* host = dynamic_cast<CommandToolbarHost*>(w);
    CommandToolbar* toolbar = host ? host->commandToolbar() : nullptr;
    if (toolbar && toolbar->__COMMANDEVENT(event.ITEMID, window)) return true;
  }
  return false;
}

}  // namespace mv
