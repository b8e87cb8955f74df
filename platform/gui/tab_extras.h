// TabExtras: what the program's tab controls add to TABCONTROL: a text colour and a font per tab,
// tabs switched off (neither mouse nor keys reach them), and a veto before the page changes. The veto
// is asked when the user is about to change the page (click, wheel, keys); changes made in code
// (SELECTTAB) are not asked. The owner window may take part through TabChangeListener. Tabs are named
// by their symbols; unknown symbols change nothing.
#pragma once

#include <QColor>
#include <QFont>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>

#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/runtime/symbol.h"

class QTabBar;

namespace mv::platform::gui {

// Optional interface of the tab control's owner: TABQUERYCHANGE answers whether the page may change
// from one tab to another.
class TabChangeListener {
 public:
  virtual ~TabChangeListener() = default;
  virtual bool TABQUERYCHANGE(TABCONTROL& tabs, Symbol from, Symbol to) {
    (void)tabs; (void)from; (void)to;
    return true;
  }
};

class TabExtras {
 public:
  // The tab control must outlive this object; its Qt widgets need not.
  explicit TabExtras(TABCONTROL& tabs);
  ~TabExtras();
  TabExtras(const TabExtras&) = delete;
  TabExtras& operator=(const TabExtras&) = delete;

  bool TEXTCOLOR(Symbol tab, const COLOR& color);
  std::optional<COLOR> TEXTCOLOR(Symbol tab) const;
  bool FONT(Symbol tab, const gui::FONT& font);
  // The font a tab's caption is drawn with (the bar's font when none was set).
  QFont tabFont(Symbol tab) const;
  bool ENABLETAB(Symbol tab, bool on = true);
  bool DISABLETAB(Symbol tab) { return ENABLETAB(tab, false); }
  bool ISTABENABLED(Symbol tab) const;
  // The veto; it is asked before the owner's TABQUERYCHANGE. Empty: no veto.
  void setVeto(std::function<bool(Symbol from, Symbol to)> veto) { veto_ = std::move(veto); }
  // Whether the user may change from the selected tab to another (veto and owner both agree).
  bool mayChange(Symbol to);

  QTabBar* tabBar() const;

 private:
  class Style;
  class Guard;
  TABCONTROL& tabs_;
  std::map<Symbol, gui::FONT> fonts_;
  std::map<Symbol, COLOR> colors_;
  std::function<bool(Symbol, Symbol)> veto_;
  // Both live on the tab bar (its children), so Qt deletes them when it deletes the bar first.
  QPointer<QObject> guard_;
  QPointer<Style> style_;
};

}  // namespace mv::platform::gui
