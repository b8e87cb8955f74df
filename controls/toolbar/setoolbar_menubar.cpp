// The menu-bar bands of SETOOLBAR: a QMenuBar per band, filled from the top-level popups of a MENU.
// Qt opens and tracks the menus (switching by mouse, Left and Right, Escape, Alt, and a click on the
// item of the open menu closes it), so the toolbar keeps only the registration and the ids.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "controls/toolbar/setoolbar.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

bool SETOOLBAR::ADDMENUBAR(bool chevron, int position, Symbol band) {
  if (!rebar_ || band.isNull() || childOf(band)) return false;
  auto* bar = new QMenuBar();
  bar->setNativeMenuBar(false);
  bar->setObjectName(QString::fromStdString(band.name()));
  RebarBand b;
  b.symbol = band;
  b.child = bar;
  rebar_->insert(b, position);
  toolbars_.push_back(BandToolbar{bar, TBSTYLE_FLAT | TBSTYLE_LIST, 0x80, 0, 1});
  bandCreated(bar);
  if (chevron) SETBANDSTYLE(band, RBBS_USECHEVRON, true);
  __MENUBARLIST(bar, 1);
  return true;
}

int SETOOLBAR::__MENUBARLIST(QWidget* bar, int operation) {
  if (operation == 1) {
    menuBars_.push_back(bar);
    if (auto* host = dynamic_cast<ToolbarMenuBarOwner*>(owner())) host->__MENUBAR(this);
    return 0;
  }
  const auto it = std::find_if(menuBars_.begin(), menuBars_.end(), [bar](const QPointer<QWidget>& w) { return bar && w == bar; });
  if (it == menuBars_.end()) return 0;
  const int position = int(it - menuBars_.begin()) + 1;
  if (operation == 2) {
    menuBars_.erase(it);
    if (menuBars_.empty()) {
      if (auto* host = dynamic_cast<ToolbarMenuBarOwner*>(owner())) host->__MENUBAR(this);
    }
  }
  return position;
}

bool SETOOLBAR::SETMENUBAR(gui::MENU* menu, Symbol band) {
  if (!rebar_) return false;
  QWidget* child = nullptr;
  int p = 0;
  if (!band.isNull()) {
    child = childOf(band);
    p = __MENUBARLIST(child, 0);
  } else if (!menuBars_.empty()) {
    child = menuBars_.front();
    p = 1;
    band = __BANDSYMBOL(child);
  }
  auto* bar = qobject_cast<QMenuBar*>(child);
  if (!bar || p == 0) return false;
  __REMOVEDROPDOWNS(band);
  if (!menu || !menu->GETSUBMENU(0)) return true;
  if (!menu->owner() && owner()) menu->setOwner(owner());
  int id = p * 100;
  int position = 0;
  for (QAction* item : menu->GETSUBMENU(0)->actions()) {
    ++position;
    if (item->isSeparator() || item->text().isEmpty()) continue;
    // The item is the menu's own entry: its popup, its state and its text stay one with the menu.
    item->setProperty("mvCommandId", id);
    bar->addAction(item);
    SETDROPDOWN(id, menu, position, band);
    ++id;
  }
  const gui::Dimension ideal = GETSIZE(band, true);
  if (GETBANDSTYLE(band) & RBBS_USECHEVRON) SETBANDSIZE(band, 0, ideal.height, std::nullopt, ideal.width);
  else SETBANDSIZE(band, ideal.width, ideal.height, std::nullopt, ideal.width);
  return true;
}

int SETOOLBAR::OPENCOMMAND() const {
  for (const QPointer<QWidget>& w : menuBars_) {
    auto* bar = qobject_cast<QMenuBar*>(w.data());
    QAction* a = bar ? bar->activeAction() : nullptr;
    if (a && a->menu() && a->menu()->isVisible()) return a->property("mvCommandId").toInt();
  }
  return 0;
}

QMenu* SETOOLBAR::TOPPOPUP() const {
  for (const QPointer<QWidget>& w : menuBars_) {
    auto* bar = qobject_cast<QMenuBar*>(w.data());
    QAction* a = bar ? bar->activeAction() : nullptr;
    if (a && a->menu() && a->menu()->isVisible()) return a->menu();
  }
  return nullptr;
}

}  // namespace mv
