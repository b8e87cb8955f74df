// TOOLBAR over QToolBar: buttons by menu command id, images from a strip, the menu's command road.
#include "platform/gui/toolbar.h"

#include <QAction>
#include <QBoxLayout>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "platform/gui/menu.h"
#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

TOOLBAR::TOOLBAR() : bar_(new QToolBar()) {
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setIconSize(QSize(buttonSize_.width, buttonSize_.height));
  bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

TOOLBAR::~TOOLBAR() { delete bar_.data(); }

bool TOOLBAR::APPENDITEM(int imageNo, int id, const QString& tipText, Symbol event) {
  if (id <= 0 || buttons_.count(id) || !bar_) return false;
  Button b;
  b.action = bar_->addAction(tipText);
  b.action->setToolTip(tipText);
  b.image = imageNo;
  b.event = event;
  QObject::connect(b.action, &QAction::triggered, b.action, [this, id] { click(id); });
  buttons_[id] = b;
  applyImage(buttons_[id]);
  return true;
}

void TOOLBAR::APPENDSEPARATOR() {
  if (bar_) bar_->addSeparator();
}

std::vector<int> TOOLBAR::BUTTONS() const {
  std::vector<int> out;
  if (!bar_) return out;
  for (QAction* a : bar_->actions()) {
    int found = 0;
    for (const auto& [id, b] : buttons_) {
      if (b.action == a) found = id;
    }
    out.push_back(found);
  }
  return out;
}

int TOOLBAR::imageOf(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? 0 : it->second.image;
}

void TOOLBAR::BITMAP(const QImage& strip) { IMAGELIST(std::make_shared<SETOOLBARIMAGELIST>(strip)); }

void TOOLBAR::IMAGELIST(std::shared_ptr<const gui::IMAGELIST> images) {
  images_ = std::move(images);
  for (auto& [id, b] : buttons_) {
    (void)id;
    applyImage(b);
  }
}

void TOOLBAR::applyImage(Button& b) {
  b.action->setIcon(images_ && b.image > 0 ? images_->icon(b.image) : QIcon());
}

void TOOLBAR::BUTTONSIZE(Dimension size) {
  buttonSize_ = size;
  if (bar_) bar_->setIconSize(QSize(size.width, size.height));
}

void TOOLBAR::FLAT(bool on) {
  if (!bar_) return;
  for (QAction* a : bar_->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(bar_->widgetForAction(a))) button->setAutoRaise(on);
  }
}

void TOOLBAR::IMAGESONLY(bool on) {
  if (bar_) bar_->setToolButtonStyle(on ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

bool TOOLBAR::CLICKITEM(int id, bool pressed) {
  const auto it = buttons_.find(id);
  if (it == buttons_.end()) return false;
  it->second.action->setCheckable(true);
  it->second.action->setChecked(pressed);
  return true;
}

bool TOOLBAR::ISCLICKED(int id) const {
  const auto it = buttons_.find(id);
  return it != buttons_.end() && it->second.action->isChecked();
}

bool TOOLBAR::ENABLEITEM(int id, bool on) {
  const auto it = buttons_.find(id);
  if (it == buttons_.end()) return false;
  it->second.action->setEnabled(on);
  return true;
}

bool TOOLBAR::ISENABLED(int id) const {
  const auto it = buttons_.find(id);
  return it != buttons_.end() && it->second.action->isEnabled();
}

QString TOOLBAR::TIPTEXT(int id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? QString() : it->second.action->toolTip();
}

void TOOLBAR::setOwner(WINDOW* owner) {
  owner_ = owner;
  ownerGuard_ = owner ? owner->context() : nullptr;
}

void TOOLBAR::attach(APPWINDOW& window) {
  setOwner(&window);
  if (QMainWindow* main = window.mainWindow(); main && bar_) main->addToolBar(Qt::TopToolBarArea, bar_);
}

void TOOLBAR::attachInside(WINDOW& window) {
  setOwner(&window);
  QWidget* surface = window.surface();
  auto* column = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
  if (!column || !bar_) return;
  column->insertWidget(0, bar_);
}

void TOOLBAR::SHOW() {
  if (bar_) bar_->setVisible(true);
}
void TOOLBAR::HIDE() {
  if (bar_) bar_->setVisible(false);
}
bool TOOLBAR::ISVISIBLE() const { return bar_ && !bar_->isHidden(); }
QToolBar* TOOLBAR::toolBar() const { return bar_; }

bool TOOLBAR::click(int id) {
  const auto it = buttons_.find(id);
  if (it == buttons_.end() || !it->second.action->isEnabled() || !owner_ || !ownerGuard_) return false;
  MenuCommandEvent event;
  event.ITEMID = id;
  if (menu_ && menu_->HYPERLABEL(id)) {
    // The menu's state rules: a greyed menu item is not reached through its button either.
    if (!menu_->ISENABLED(id)) return false;
    event.HYPERLABEL = *menu_->HYPERLABEL(id);
    event.menu = menu_;
  } else {
    event.HYPERLABEL.NAMESYM = it->second.event;
  }
  return dispatchMenuCommand(*owner_, event);
}

}  // namespace mv::platform::gui
