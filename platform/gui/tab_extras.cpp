// TabExtras: per-tab colour and font through the tab bar and a proxy style; the veto as an event filter
// on the tab bar and the tab widget.
#include "platform/gui/tab_extras.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace mv::platform::gui {

// Draws each tab's caption in its own font and makes the tab wide enough for it.
class TabExtras::Style : public QProxyStyle {
 public:
  explicit Style(TabExtras& extras) : extras_(extras) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_TabBarTabLabel) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->tabIndex >= 0) {
        painter->save();
        painter->setFont(extras_.tabFont(extras_.tabs_.__GETSYMBOLFROMINDEX(tab->tabIndex)));
        QProxyStyle::drawControl(element, option, painter, widget);
        painter->restore();
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_TabBarTab && widget) {
      if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->tabIndex >= 0) {
        const QFont own = extras_.tabFont(extras_.tabs_.__GETSYMBOLFROMINDEX(tab->tabIndex));
        const int extra = QFontMetrics(own).horizontalAdvance(tab->text) -
                          QFontMetrics(widget->font()).horizontalAdvance(tab->text);
        if (extra > 0) s.rwidth() += extra;
        s.setHeight(std::max(s.height(), QFontMetrics(own).height() + 8));
      }
    }
    return s;
  }

 private:
  TabExtras& extras_;
};

// Asks before the user's click, wheel or key changes the page.
class TabExtras::Guard : public QObject {
 public:
  Guard(TabExtras& extras, QObject* parent) : QObject(parent), extras_(extras) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    QTabBar* bar = extras_.tabBar();
    if (!bar) return false;
    int target = -1;
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (watched == bar) target = bar->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        break;
      case QEvent::Wheel:
        if (watched == bar) target = step(bar, static_cast<QWheelEvent*>(e)->angleDelta().y() > 0 ? -1 : 1, false);
        break;
      case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
        if (watched == bar && (k->key() == Qt::Key_Left || k->key() == Qt::Key_Up)) target = step(bar, -1, false);
        else if (watched == bar && (k->key() == Qt::Key_Right || k->key() == Qt::Key_Down)) target = step(bar, 1, false);
        else if (ctrl && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_PageDown)) target = step(bar, 1, true);
        else if (ctrl && (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp)) target = step(bar, -1, true);
        break;
      }
      default: break;
    }
    if (target < 0 || target == bar->currentIndex()) return false;
    return !extras_.mayChange(extras_.tabs_.__GETSYMBOLFROMINDEX(target));  // true swallows the event
  }

 private:
  static int step(QTabBar* bar, int direction, bool wrap) {
    const int n = bar->count();
    int i = bar->currentIndex();
    for (int k = 0; k < n; ++k) {
      i += direction;
      if (wrap) i = (i + n) % n;
      if (i < 0 || i >= n) return -1;
      if (bar->isTabEnabled(i)) return i;
    }
    return -1;
  }
  TabExtras& extras_;
};

TabExtras::TabExtras(TABCONTROL& tabs) : tabs_(tabs) {
  QTabBar* bar = tabBar();
  if (!bar) return;
  style_ = new Style(*this);
  style_->setParent(bar);
  bar->setStyle(style_);
  auto* guard = new Guard(*this, bar);
  bar->installEventFilter(guard);
  if (QTabWidget* w = tabs_.tabWidget()) w->installEventFilter(guard);
  guard_ = guard;
}

TabExtras::~TabExtras() {
  if (QTabBar* bar = tabBar()) bar->setStyle(nullptr);
  if (QTabWidget* w = tabs_.tabWidget(); w && guard_) w->removeEventFilter(guard_);
  delete guard_.data();
  delete style_.data();
}

QTabBar* TabExtras::tabBar() const { return tabs_.tabWidget() ? tabs_.tabWidget()->tabBar() : nullptr; }

bool TabExtras::TEXTCOLOR(Symbol tab, const COLOR& color) {
  const int i = tabs_.__GETINDEXFROMSYMBOL(tab);
  if (i < 0 || !tabBar()) return false;
  colors_[tab] = color;
  tabBar()->setTabTextColor(i, color.toQColor());
  return true;
}

std::optional<COLOR> TabExtras::TEXTCOLOR(Symbol tab) const {
  const auto it = colors_.find(tab);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

bool TabExtras::FONT(Symbol tab, const gui::FONT& font) {
  if (tabs_.__GETINDEXFROMSYMBOL(tab) < 0 || !tabBar()) return false;
  fonts_[tab] = font;
  tabBar()->setStyle(nullptr);  // the bar measures its tabs again
  if (style_) tabBar()->setStyle(style_.data());
  tabBar()->update();
  return true;
}

QFont TabExtras::tabFont(Symbol tab) const {
  const auto it = fonts_.find(tab);
  if (it != fonts_.end()) {
    QFont f = it->second.toQFont();
    f.setBold(it->second.BOLD());
    return f;
  }
  return tabBar() ? tabBar()->font() : QFont();
}

bool TabExtras::ENABLETAB(Symbol tab, bool on) {
  const int i = tabs_.__GETINDEXFROMSYMBOL(tab);
  if (i < 0 || !tabs_.tabWidget()) return false;
  tabs_.tabWidget()->setTabEnabled(i, on);
  return true;
}

bool TabExtras::ISTABENABLED(Symbol tab) const {
  const int i = tabs_.__GETINDEXFROMSYMBOL(tab);
  return i >= 0 && tabs_.tabWidget() && tabs_.tabWidget()->isTabEnabled(i);
}

bool TabExtras::mayChange(Symbol to) {
  const Symbol from = tabs_.SELECTEDTAB();
  if (!ISTABENABLED(to)) return false;
  if (veto_ && !veto_(from, to)) return false;
  if (auto* listener = dynamic_cast<TabChangeListener*>(&tabs_.OWNER())) return listener->TABQUERYCHANGE(tabs_, from, to);
  return true;
}

}  // namespace mv::platform::gui
