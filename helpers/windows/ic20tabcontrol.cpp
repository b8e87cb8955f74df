// IC20TABCONTROL: dynamic tabs as tabs of the library with an empty page, looks through TabExtras,
// every change of the selected tab through __FOCUSPAGE, the disabled-tab rules and the keys.
#include "helpers/windows/ic20tabcontrol.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "controls/display_settings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

// Keeps records of its own beside the library's tabs: a dynamic tab is a library tab, an empty
// page and a DynamicTab entry, added and removed together. Clicks and Ctrl keys go from DISPATCH
// straight to __FOCUSPAGE; navigation keys, hot keys and DISABLE go through SELECTTAB, which finds
// the index first. Whether a tab may be reached is decided by disabledTabs_, read through
// ISENABLED, and not by the bar, whose flag stays on for a disabled tab that is current. BarFilter
// must see a key before DISPATCH does, since DISPATCH compares its event with the one marked
// there.
const Symbol& symDefault() {
  static const Symbol s("DEFAULT");
  return s;
}
const Symbol& symDynamic() {
  static const Symbol s("DYNAMIC");
  return s;
}

// The tab font of the original control: "MS Sans Serif" with a character cell 8 pixels high.
gui::FONT tabFont(bool italic) {
  gui::FONT f(gui::FONTANY, 6, QStringLiteral("MS Sans Serif"));
  f.HEIGHT_X(8);
  f.ITALIC(italic);
  return f;
}

// The character after the first "&" of the upper-cased caption; 0 when there is none.
int hotKeyOf(const QString& caption) {
  const qsizetype amp = caption.indexOf(QLatin1Char('&'));
  // For "Da&ta" the ampersand is at 2, so the T at 3 gives 84. An ampersand at the very end has
  // nothing after it and counts as none.
  if (amp < 0 || amp + 1 >= caption.size()) return 0;
  return static_cast<int>(caption.toUpper().at(amp + 1).unicode());
}

}  // namespace

// The page shown for a dynamic tab: empty, owned by the control.
class IC20TABCONTROL::Placeholder : public gui::DATAWINDOW {
 public:
  // The distinct type is what matters: isPlaceholder recognises the page of a dynamic tab by
  // casting to it.
  Placeholder() : DATAWINDOW(nullptr) {}
};

// Watches the tab bar and the tab widget: hot keys arrive as the bar's mnemonic shortcuts, the wheel
// does not change tabs, a key pressed on the bar is marked for DISPATCH, a resize reaches
// RESIZETABWINDOW.
class IC20TABCONTROL::BarFilter : public QObject {
 public:
  BarFilter(IC20TABCONTROL& tabs, QObject* parent) : QObject(parent), tabs_(tabs) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    QTabWidget* w = tabs_.tabWidget();
    if (!w) return false;
    if (watched == w) {
      if (e->type() == QEvent::Resize) {
        // Stored before the hook runs, so an override of RESIZETABWINDOW can already read the new
        // size from LASTRESIZEEVENT. The event itself is passed on, so the widget still lays
        // itself out.
        tabs_.lastResize_ = tabs_.SIZE();
        tabs_.RESIZETABWINDOW();
      }
      return false;
    }
    switch (e->type()) {
      case QEvent::Wheel: return true;
      // Only the address is kept, for the comparison in DISPATCH; the event is not read through
      // this pointer later.
      case QEvent::KeyPress: tabs_.barKey_ = e; return false;
      case QEvent::Shortcut: {
        const QKeySequence seq = static_cast<QShortcutEvent*>(e)->key();
        if (tabs_.hotKeys_ && seq.count() > 0) {
          const int key = seq[0].key();
          // Folds a lower-case letter to the upper-case code that hotKeyOf stores: 'a' is 97 and
          // becomes 65.
          tabs_.hotKey(key >= 'a' && key <= 'z' ? key - 32 : key);
        }
        return true;  // the bar never changes the tab on its own
      }
      default: return false;
    }
  }

 private:
  IC20TABCONTROL& tabs_;
};

IC20TABCONTROL::IC20TABCONTROL(gui::WINDOW& owner, const gui::ControlResource& resource)
    : TABCONTROL(owner, resource), extras_(*this) {
  // Each built-in font looks the same enabled and disabled, so with these entries a disabled tab
  // stands out only by its grey colour. DEFAULT goes in first because applyLook falls back to the
  // first entry.
  tabFonts_ = {{symDefault(), tabFont(false), tabFont(false)}, {Symbol("ITALICS"), tabFont(true), tabFont(true)}};
  tabColors_ = {{symDefault(), gui::COLOR(0, 0, 0), gui::COLOR::system(gui::SystemColor::GRAYTEXT)}};
  initialSize_ = SIZE();
  if (QTabWidget* w = tabWidget()) {
    filter_ = new BarFilter(*this, w);
    w->tabBar()->installEventFilter(filter_);
    w->installEventFilter(filter_);
  }
  // Comes last because the owner may call back into the control at once, when fonts, colours and
  // the filter must be in place. The part of a subclass is not constructed yet at this point.
  if (auto* o = dynamic_cast<TabHotKeyOwner*>(&OWNER())) o->_REGISTERHOTKEYCONTROL(*this);
}

IC20TABCONTROL::~IC20TABCONTROL() {
  delete filter_;  // the widgets outlive this object by a little; nothing may reach it from them
  // The library's tabs let go of their pages before the empty pages of dynamic tabs go.
  TABCONTROL::DELETEALLTABS();
}

std::unique_ptr<gui::CONTROL> IC20TABCONTROL::create(gui::WINDOW& owner, const gui::ControlResource& resource) {
  return std::make_unique<IC20TABCONTROL>(owner, resource);
}

// ---- dynamic tabs

bool IC20TABCONTROL::insertDynamic(int position, Symbol tab, const QString& caption, int image, Symbol page,
                                   const QString& text, int number) {
  if (tab.isNull() || !tabWidget()) return false;
  auto holder = std::make_unique<Placeholder>();
  // The empty page joins placeholders_ only after the library has taken the tab; on a refusal the
  // unique_ptr frees it and no entry is left behind.
  if (!INSERTTAB(position, tab, caption, *holder)) return false;
  placeholders_.push_back(std::move(holder));
  // Asked back from the bar instead of reusing position, so the icon goes to wherever the tab
  // really ended up.
  const int index = __GETINDEXFROMSYMBOL(tab);
  // The icon is set only here: a tab added before IMAGELIST is given its pictures does not get one
  // afterwards.
  if (image > 0 && images_) tabWidget()->setTabIcon(index, images_->icon(image));
  dynTabs_.push_back(DynamicTab{tab, page.isNull() ? tab : page, text, number, symDefault(), symDefault(),
                                hotKeyOf(caption), symDynamic()});
  applyLook(dynTabs_.back());
  return true;
}

bool IC20TABCONTROL::APPENDDYNAMICTAB(Symbol tab, const QString& caption, int image, Symbol page, const QString& text,
                                      int number) {
  const QString shown = caption.isEmpty() && !tab.isNull() ? QString::fromUtf8(std::string(tab.name()).c_str()) : caption;
  return insertDynamic(TABCOUNT(), tab, shown, image, page, text, number);
}

bool IC20TABCONTROL::INSERTDYNAMICTAB(int position, Symbol tab, const QString& caption, int image, Symbol page) {
  // Turns the position counted from 1 into an index: 3 becomes 2, while 1, 0 and negative numbers
  // all insert at the front.
  return insertDynamic(std::max(position - 1, 0), tab, caption, image, page, QString(), 0);
}

bool IC20TABCONTROL::DELETETAB(Symbol tab) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  // Read before the library deletes the tab, as the symbol leads to no index afterwards. The
  // pointer then serves only to find the matching entry in placeholders_; an ordinary page matches
  // none and is not freed here.
  gui::WINDOW* page = index < 0 ? nullptr : __GETPAGEFROMINDEX(index);
  if (!TABCONTROL::DELETETAB(tab)) return false;
  const auto it = std::find_if(dynTabs_.begin(), dynTabs_.end(), [&](const DynamicTab& d) { return d.tab == tab; });
  if (it != dynTabs_.end()) dynTabs_.erase(it);
  // The empty page of a dynamic tab goes with it.
  placeholders_.erase(std::remove_if(placeholders_.begin(), placeholders_.end(),
                                     [page](const auto& p) { return p.get() == page; }),
                      placeholders_.end());
  // Without this a later tab with the same symbol would start out disabled.
  _REMOVEDISABLE(tab);
  return true;
}

bool IC20TABCONTROL::DELETEALLTABS() {
  // The library must let go of the pages first, because clearing placeholders_ below destroys the
  // empty ones.
  TABCONTROL::DELETEALLTABS();
  dynTabs_.clear();
  disabledTabs_.clear();
  placeholders_.clear();
  return true;
}

bool IC20TABCONTROL::CHANGETABTEXT(Symbol tab, const QString& caption) {
  if (__GETINDEXFROMSYMBOL(tab) < 0 || caption.isEmpty()) return false;
  TABCAPTION(tab, caption);
  return true;
}

QString IC20TABCONTROL::GETTABTEXT(Symbol tab) const {
  const int index = __GETINDEXFROMSYMBOL(tab);
  return index < 0 ? QString() : tabWidget()->tabText(index);
}

const IC20TABCONTROL::DynamicTab* IC20TABCONTROL::dynamicTab(Symbol tab) const {
  // Shares the search with entry and hands the result out as const. The pointer leads into
  // dynTabs_, so it holds only until a dynamic tab is next added or deleted.
  return const_cast<IC20TABCONTROL*>(this)->entry(tab);
}

IC20TABCONTROL::DynamicTab* IC20TABCONTROL::entry(Symbol tab) {
  if (tab.isNull()) return nullptr;
  for (DynamicTab& d : dynTabs_) {
    if (d.tab == tab) return &d;
  }
  return nullptr;
}

// ---- pages

bool IC20TABCONTROL::isPlaceholder(const gui::WINDOW* page) const {
  // A null page casts to null and so is no placeholder, which lets GETEXISTINGPAGEFROMINDEX pass
  // the null on.
  return dynamic_cast<const Placeholder*>(page) != nullptr;
}

gui::WINDOW* IC20TABCONTROL::GETEXISTINGPAGEFROMINDEX(int position) const {
  gui::WINDOW* page = __GETPAGEFROMINDEX(position);
  return isPlaceholder(page) ? nullptr : page;
}

gui::WINDOW* IC20TABCONTROL::GETEXISTINGPAGEFROMSYMBOL(Symbol tab) const {
  const int index = __GETINDEXFROMSYMBOL(tab);
  return index < 0 ? nullptr : GETEXISTINGPAGEFROMINDEX(index);
}

gui::WINDOW* IC20TABCONTROL::GETTABPAGE(int position) const { return GETEXISTINGPAGEFROMINDEX(position - 1); }
gui::WINDOW* IC20TABCONTROL::GETTABPAGE(Symbol tab) const { return GETEXISTINGPAGEFROMSYMBOL(tab); }

// ---- selection

TabChangeOwner* IC20TABCONTROL::changeOwner() const {
  // Looked up afresh at each use, so NOTIFYOWNER takes effect at once. Null means either that
  // notifying is off or that the owner lacks the interface; in both cases changes go ahead without
  // a question.
  return notifyOwner_ ? dynamic_cast<TabChangeOwner*>(&OWNER()) : nullptr;
}

IC20TABCONTROL& IC20TABCONTROL::__FOCUSPAGE(int position, bool byUser) {
  QTabWidget* w = tabWidget();
  if (!w) return RESIZETABWINDOW();
  // The old tab is the one the bar shows as current.
  const int oldPosition = w->currentIndex();
  const Symbol oldTab = __GETSYMBOLFROMINDEX(oldPosition);
  const Symbol newTab = __GETSYMBOLFROMINDEX(position);
  // With three tabs and index 1 current, 0 and 2 pass, while 1, -1 and 3 do not and the owner is
  // not asked about them.
  bool allowed = position != oldPosition && position >= 0 && position < TABCOUNT();
  if (allowed) {
    if (TabChangeOwner* o = changeOwner()) {
      allowed = o->TABCANCHANGED(oldTab, newTab);
      if (allowed) allowed = o->TABQUERYCHANGE(oldTab, newTab);
    }
  }
  if (allowed) {
    extras_.ENABLETAB(newTab, true);  // the current tab is never switched off in the bar
    if (byUser) {
      w->setCurrentIndex(position);
    } else {
      // The base call is qualified on purpose: the control's own SELECTTAB leads back into
      // __FOCUSPAGE and would recurse.
      TABCONTROL::SELECTTAB(newTab);
    }
    // Must follow the switch, because applyEnabled spares the selected tab: an old tab that is
    // disabled can be switched off in the bar only once it is no longer current.
    applyEnabled(oldTab);
  }
  // newTab is the tab that was asked for, so after a refusal it is not the selected one; a
  // receiver that needs the real state has to ask SELECTEDTAB.
  if (TabChangeOwner* o = changeOwner()) o->TABWASCHANGED(oldTab, newTab);
  return RESIZETABWINDOW();
}

void IC20TABCONTROL::SELECTTAB(Symbol tab) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  if (index >= 0) __FOCUSPAGE(index);
  // A successful selection therefore reaches the owner twice, first as (old, tab) from __FOCUSPAGE
  // and then as (empty, tab). This second call is sent even when the symbol names no tab.
  if (TabChangeOwner* o = changeOwner()) o->TABWASCHANGED(Symbol(), tab);
}

// ---- look

void IC20TABCONTROL::applyEnabled(Symbol tab) {
  if (__GETINDEXFROMSYMBOL(tab) < 0) return;
  // A disabled tab is switched off in the bar too (neither mouse, keys nor Qt's own moves reach it),
  // except the current one, which the bar must keep.
  extras_.ENABLETAB(tab, ISENABLED(tab) || tab == SELECTEDTAB());
}

void IC20TABCONTROL::applyLook(const DynamicTab& d) {
  const bool enabled = ISENABLED(d.tab);
  const auto font = std::find_if(tabFonts_.begin(), tabFonts_.end(), [&](const FontEntry& f) { return f.name == d.font; });
  // The list is never empty, as the constructor fills it and nothing removes entries, so front()
  // is valid. The same holds for the colours below.
  const FontEntry& f = font != tabFonts_.end() ? *font : tabFonts_.front();
  const auto color = std::find_if(tabColors_.begin(), tabColors_.end(), [&](const ColorEntry& c) { return c.name == d.color; });
  const ColorEntry& c = color != tabColors_.end() ? *color : tabColors_.front();
  extras_.FONT(d.tab, enabled ? f.enabled : f.disabled);
  extras_.TEXTCOLOR(d.tab, enabled ? c.enabled : c.disabled);
}

IC20TABCONTROL& IC20TABCONTROL::_DRAWTABITEMS(Symbol tab) {
  for (const DynamicTab& d : dynTabs_) {
    // Only dynamic tabs have an entry, so the symbol of an ordinary tab matches nothing and its
    // look stays as it is.
    if (tab.isNull() || d.tab == tab) applyLook(d);
  }
  return *this;
}

bool IC20TABCONTROL::TABFONTSTYLEADD(Symbol name, const gui::FONT& enabled, const gui::FONT& disabled) {
  // Names stay unique: an entry already there is kept and not overwritten, so tabs that use the
  // name keep their look.
  if (name.isNull() || std::any_of(tabFonts_.begin(), tabFonts_.end(), [&](const FontEntry& f) { return f.name == name; }))
    return false;
  tabFonts_.push_back({name, enabled, disabled});
  return true;
}

bool IC20TABCONTROL::TABFONTSTYLEADD(const Usual& entry) {
  if (!entry.isArray()) return false;
  const auto a = entry.asArray();
  // The size is tested before the elements are touched, so a short array is refused without
  // reading past its end.
  if (!a || a->size() != 3 || !(*a)[0].isSymbol() || !(*a)[1].isObject() || !(*a)[2].isObject()) return false;
  const auto enabled = std::dynamic_pointer_cast<FontValue>((*a)[1].asObject());
  const auto disabled = std::dynamic_pointer_cast<FontValue>((*a)[2].asObject());
  // An object of another kind than FontValue has cast to null above and makes the whole entry
  // invalid.
  if (!enabled || !disabled) return false;
  return TABFONTSTYLEADD((*a)[0].asSymbol(), enabled->font(), disabled->font());
}

bool IC20TABCONTROL::TABFONTCOLORADD(Symbol name, const gui::COLOR& enabled, const gui::COLOR& disabled) {
  if (name.isNull() ||
      std::any_of(tabColors_.begin(), tabColors_.end(), [&](const ColorEntry& c) { return c.name == name; }))
    return false;
  tabColors_.push_back({name, enabled, disabled});
  return true;
}

bool IC20TABCONTROL::TABFONTCOLORADD(const Usual& entry) {
  if (!entry.isArray()) return false;
  const auto a = entry.asArray();
  if (!a || a->size() != 3 || !(*a)[0].isSymbol() || !(*a)[1].isNumber() || !(*a)[2].isNumber()) return false;
  auto colour = [](const Usual& v) {
    // A float is cut to a whole number first, so 255.9 becomes 255. Going through int64_t also
    // keeps a small negative float well defined: -1.0 ends as 0xFFFFFFFF.
    return gui::COLOR::fromRgbValue(static_cast<uint32_t>(v.isInteger() ? v.asInteger() : static_cast<int64_t>(v.asFloat())));
  };
  return TABFONTCOLORADD((*a)[0].asSymbol(), colour((*a)[1]), colour((*a)[2]));
}

bool IC20TABCONTROL::TABFONTSTYLESET(Symbol tab, Symbol name) {
  DynamicTab* d = entry(tab);
  // Checked before anything is stored, so an entry's font is always a name found in tabFonts_ and
  // a refused call changes nothing.
  if (!d || name.isNull() || std::none_of(tabFonts_.begin(), tabFonts_.end(), [&](const FontEntry& f) { return f.name == name; }))
    return false;
  d->font = name;
  _DRAWTABITEMS(tab);
  return true;
}

bool IC20TABCONTROL::TABFONTCOLORSET(Symbol tab, Symbol name) {
  DynamicTab* d = entry(tab);
  if (!d || name.isNull() ||
      std::none_of(tabColors_.begin(), tabColors_.end(), [&](const ColorEntry& c) { return c.name == name; }))
    return false;
  d->color = name;
  _DRAWTABITEMS(tab);
  return true;
}

Symbol IC20TABCONTROL::TABFONTCOLORGET(Symbol tab) const {
  const DynamicTab* d = dynamicTab(tab);
  return d ? d->color : Symbol();
}

// ---- layout

void IC20TABCONTROL::PADTABS(const Usual& width, const Usual& height) {
  if (!width.isNumber() || !height.isNumber()) return;
  // Fractions are cut, not rounded: 6.7 is kept as 6.
  padding_ = {static_cast<int>(width.isInteger() ? width.asInteger() : width.asFloat()),
              static_cast<int>(height.isInteger() ? height.asInteger() : height.asFloat())};
  for (int i = 0; i < TABCOUNT(); ++i) {
    const Symbol tab = __GETSYMBOLFROMINDEX(i);
    TABCAPTION(tab, GETTABTEXT(tab));
  }
  // The tab is current already, so nothing switches, but __FOCUSPAGE still runs RESIZETABWINDOW
  // and the owner is still told.
  SELECTTAB(SELECTEDTAB());
}

void IC20TABCONTROL::DYNALIGNMENT(Symbol alignment) {
  // Stored before registering, so whoever is told can read the new alignment. The two ways below
  // are independent: an owner that offers both gets both calls, and setting the alignment again
  // registers again.
  dynAlignment_ = alignment;
  if (auto* o = dynamic_cast<DynControlOwner*>(&OWNER())) o->_REGISTERDYNCONTROL(*this);
  if (auto* o = dynamic_cast<ResizeHandlingOwner*>(&OWNER())) {
    if (DynControlRegistry* registry = o->RESIZEHANDLING()) registry->REGISTERDYNCONTROL(*this);
  }
}

IC20TABCONTROL& IC20TABCONTROL::REFRESHLANGUAGE() {
  for (int i = 0; i < TABCOUNT(); ++i) {
    // Dynamic tabs and pages without the interface give null in the cast and are skipped.
    if (auto* page = dynamic_cast<LanguagePage*>(GETEXISTINGPAGEFROMINDEX(i))) page->REFRESHLANGUAGE();
  }
  return *this;
}

// ---- enabling

bool IC20TABCONTROL::ISENABLED(Symbol tab) const {
  // Only the list is consulted, so a symbol that names no tab counts as enabled too.
  return std::find(disabledTabs_.begin(), disabledTabs_.end(), tab) == disabledTabs_.end() || tab.isNull();
}

void IC20TABCONTROL::DISABLE(Symbol tab) {
  // Keeps a symbol in disabledTabs_ at most once.
  if (tab.isNull() || !ISENABLED(tab)) return;
  disabledTabs_.push_back(tab);
  // The tab is already in the list here, so SEARCHTAB passes over it. If no other tab is enabled
  // it returns this same tab, which then stays current though disabled; the same happens when the
  // owner refuses the change.
  if (tab == SELECTEDTAB()) SELECTTAB(SEARCHTAB(1));
  _UPDATETABBAR(tab);
}

void IC20TABCONTROL::ENABLE(Symbol tab) {
  if (tab.isNull()) return;
  _REMOVEDISABLE(tab);
  _UPDATETABBAR(tab);
}

void IC20TABCONTROL::_REMOVEDISABLE(Symbol tab) {
  disabledTabs_.erase(std::remove(disabledTabs_.begin(), disabledTabs_.end(), tab), disabledTabs_.end());
}

void IC20TABCONTROL::_UPDATETABBAR(Symbol tab) {
  // Both steps read ISENABLED, so callers change disabledTabs_ before they call this.
  applyEnabled(tab);
  _DRAWTABITEMS(tab);
  if (QTabWidget* w = tabWidget()) w->tabBar()->update();
}

Symbol IC20TABCONTROL::GETENABLEMODE(Symbol tab) const {
  const DynamicTab* d = dynamicTab(tab);
  // An ordinary tab answers DYNAMIC, so TOGGLE disables it during editing like any dynamic tab
  // without the exception.
  return d ? d->enableMode : symDynamic();
}

IC20TABCONTROL& IC20TABCONTROL::SETENABLEMODE(Symbol tab, Symbol mode) {
  if (DynamicTab* d = entry(tab)) d->enableMode = mode;
  return *this;
}

void IC20TABCONTROL::TOGGLE() {
  const int count = TABCOUNT();
  if (count == 0) return;
  // -1 stands for no editing. The position is settled before the loop, so a page's own TOGGLE
  // cannot change the outcome halfway through.
  int editPosition = -1;
  if (const auto* page = dynamic_cast<const EditProcessPage*>(GETEXISTINGPAGEFROMINDEX(tabWidget()->currentIndex()));
      page && page->INEDITPROCESS()) {
    editPosition = tabWidget()->currentIndex();
  }
  static const Symbol always("TABENABLEALWAYS");
  for (int p = 0; p < count; ++p) {
    const Symbol tab = __GETSYMBOLFROMINDEX(p);
    if (notifyOwner_) {
      if (auto* page = dynamic_cast<TogglePage*>(GETEXISTINGPAGEFROMINDEX(p))) page->TOGGLE();
    }
    // With three tabs and the page at 1 editing, 0 and 2 are disabled. Once editing has ended the
    // next call enables all three, including tabs that had been disabled by a separate DISABLE.
    if (GETENABLEMODE(tab) == always || editPosition == -1 || p == editPosition) {
      ENABLE(tab);
    } else {
      DISABLE(tab);
    }
  }
}

Symbol IC20TABCONTROL::SEARCHTAB(const Usual& modeValue) const {
  if (!modeValue.isNumber()) return Symbol();
  const int64_t mode = modeValue.isInteger() ? modeValue.asInteger() : static_cast<int64_t>(modeValue.asFloat());
  const int count = TABCOUNT();
  const Symbol selected = SELECTEDTAB();
  // Becomes 0 when no tab is selected, since the index is then -1; mode 2 then starts at the first
  // tab.
  const int current = __GETINDEXFROMSYMBOL(selected) + 1;  // from 1
  // Scans positions counted from 1, first to last in the given direction.
  auto scan = [&](int from, int to) -> std::optional<Symbol> {
    const int step = from <= to ? 1 : -1;
    // The step follows from the two ends, so equal ends test exactly one position.
    for (int p = from; count > 0 && (step > 0 ? p <= to : p >= to); p += step) {
      if (p < 1 || p > count) continue;
      const Symbol tab = __GETSYMBOLFROMINDEX(p - 1);
      if (ISENABLED(tab)) return tab;
    }
    return std::nullopt;
  };
  std::optional<Symbol> found;
  switch (mode) {
    case 1: {
      const Symbol first = __GETSYMBOLFROMINDEX(0);
      found = ISENABLED(first) ? std::optional<Symbol>(first) : scan(1, count);
      break;
    }
    case 4: {
      const Symbol last = __GETSYMBOLFROMINDEX(count - 1);
      found = ISENABLED(last) ? std::optional<Symbol>(last) : scan(count, 1);
      break;
    }
    // With four tabs, 2 selected and 3 disabled, scan(3, 4) finds 4. On tab 4 the start is held at
    // 4, so only the current tab is tested and the selection does not move.
    case 2: found = scan(current + 1 > count ? count : current + 1, count); break;
    case 3: found = scan(current - 1 < 1 ? 1 : current - 1, 1); break;
    default: break;
  }
  return found ? *found : selected;
}

Symbol IC20TABCONTROL::GETSYMITEMFROMPOS(gui::Point point) const {
  if (!tabWidget()) return Symbol();
  const int index = tabWidget()->tabBar()->tabAt(QPoint(point.x, point.y));
  return index < 0 ? Symbol() : __GETSYMBOLFROMINDEX(index);
}

int IC20TABCONTROL::moveWithWrap(int direction) const {
  const int n = TABCOUNT();
  int i = tabWidget()->currentIndex();
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the remainder from going negative: with four tabs, one step back from 0 is (0
    // - 1 + 4) % 4 = 3. The last of the n steps lands on the starting tab, so -1 comes back only
    // when every tab is disabled.
    i = (i + direction + n) % n;
    if (ISENABLED(__GETSYMBOLFROMINDEX(i))) return i;
  }
  return -1;
}

bool IC20TABCONTROL::DISPATCH(gui::DispatchEvent& event) {
  QTabWidget* w = tabWidget();
  if (!w) return false;
  QTabBar* bar = w->tabBar();
  if (event.kind == gui::DispatchKind::KeyDown) {
    const int key = event.key.KEYCODE;
    if (event.key.CTRL() && (key == gui::VK_TAB || key == gui::VK_PRIOR || key == gui::VK_NEXT)) {
      const int back = key == gui::VK_PRIOR || (key == gui::VK_TAB && event.key.SHIFT());
      const int target = moveWithWrap(back ? -1 : 1);
      if (target >= 0 && target != w->currentIndex()) __FOCUSPAGE(target, true);
      // Reported as handled even when there is nowhere to move.
      return true;
    }
    // The navigation keys belong to the tab bar: keys of the pages that reach the tab widget pass.
    const bool onBar = event.qtEvent && event.qtEvent == barKey_;
    // Matches only the very event that BarFilter marked; one without a Qt event never counts as
    // pressed on the bar.
    if (!onBar || __GETINDEXFROMSYMBOL(SELECTEDTAB()) == -1) return false;
    for (const TabKey& k : KEYMAP) {
      if (k.key != key) continue;
      // Right arrives as 39, which KEYMAP pairs with mode 2, the next enabled tab. At the end of
      // the row SEARCHTAB returns the selected tab, and the test below then spares the owner a
      // pointless call.
      const Symbol next = SEARCHTAB(k.mode);
      if (next != SELECTEDTAB()) SELECTTAB(next);
      // Brings the focus back to the bar, so the next navigation key again passes the onBar test.
      bar->setFocus(Qt::TabFocusReason);
      return true;
    }
    return false;
  }
  if (event.kind == gui::DispatchKind::MouseDown || event.kind == gui::DispatchKind::MouseDoubleClick) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event.qtEvent);
    if (!mouse) return false;
    // Goes through global coordinates because the event's own position is relative to whichever
    // widget received it.
    const QPoint at = bar->mapFromGlobal(mouse->globalPosition().toPoint());
    if (!bar->rect().contains(at)) return false;
    const int index = bar->tabAt(at);
    if (index < 0) return false;
    if (!ISENABLED(__GETSYMBOLFROMINDEX(index))) return true;  // a disabled tab takes no click
    // Only a single left press switches; a double click on a tab never does so by itself.
    if (event.kind == gui::DispatchKind::MouseDown && event.mouse.ISLEFTBUTTON() && index != w->currentIndex())
      __FOCUSPAGE(index, true);
    // A left click on an enabled tab is reported as handled even if that tab was current; other
    // buttons pass on.
    return event.mouse.ISLEFTBUTTON();
  }
  return false;
}

IC20TABCONTROL& IC20TABCONTROL::_REGISTERHOTKEYS(bool on) {
  // Only a flag: BarFilter goes on swallowing the bar's shortcuts while it is off, so the letters
  // then do nothing.
  hotKeys_ = on;
  return *this;
}

void IC20TABCONTROL::hotKey(int keyCode) {
  // dynTabs_ is in the order of adding, not of the bar, so of two tabs sharing a letter the one
  // added earlier decides. If that one is disabled, the search still ends there.
  for (const DynamicTab& d : dynTabs_) {
    if (d.hotKey != keyCode) continue;
    if (ISENABLED(d.tab)) SELECTTAB(d.tab);
    return;
  }
}

}  // namespace mv
