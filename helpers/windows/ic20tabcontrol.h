// IC20TABCONTROL: the window library's TABCONTROL with
// - dynamic tabs: tabs made from a symbol, a caption, an image number and a hot key, without a page
//   window of their own (the control shows an empty page for them; the owner lays out what belongs
//   to them, RESIZETABWINDOW being the hook), looked up by symbol like the library's tabs;
// - a caption font and colour per dynamic tab, chosen by name from TABFONTS and TABCOLORS, with a
//   second font and colour for disabled tabs (through TabExtras);
// - the owner asked before the selected tab changes (TABCANCHANGED, TABQUERYCHANGE) and told after
//   (TABWASCHANGED, also when the change was refused), for every change: mouse, keys, hot keys and
//   SELECTTAB from code;
// - tabs disabled and enabled by symbol (a disabled tab cannot be reached by mouse, arrow keys or hot
//   key), an enable mode per tab and an edit mode (TOGGLE: while the current page is editing every
//   other tab is disabled unless it stays enabled always);
// - Home, End, Left and Right moving to the first, last, next or previous enabled tab, without
//   wrapping; Ctrl+Tab and Ctrl+PgUp/PgDn move to the next or previous enabled tab with wrapping.
// Positions are always read from the tab bar, never stored, so they stay right whatever is inserted
// or deleted. Alt hot keys are shortcuts of the control's window (never system-wide): while the owner
// has registered them (_REGISTERHOTKEYS), Alt with a dynamic tab's mnemonic letter selects the first
// dynamic tab with that letter when it is enabled. The mouse wheel does not change tabs.
// All calls belong to the GUI thread.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/controls.h"
#include "platform/gui/drawing.h"
#include "platform/gui/image_list.h"
#include "platform/gui/tab_extras.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

namespace mv {

class IC20TABCONTROL;

// What the owner window may offer; each is optional (the control sends only what the owner has).
class TabHotKeyOwner {
 public:
  virtual ~TabHotKeyOwner() = default;
  // Told once, from the control's creation, so the owner can register and unregister the hot keys.
  virtual void _REGISTERHOTKEYCONTROL(IC20TABCONTROL& control) = 0;
};
class DynControlRegistry {
 public:
  virtual ~DynControlRegistry() = default;
  virtual void REGISTERDYNCONTROL(IC20TABCONTROL& control) = 0;
};
class DynControlOwner {
 public:
  virtual ~DynControlOwner() = default;
  // Told when the control's DYNALIGNMENT is set.
  virtual void _REGISTERDYNCONTROL(IC20TABCONTROL& control) = 0;
};
class ResizeHandlingOwner {
 public:
  virtual ~ResizeHandlingOwner() = default;
  virtual DynControlRegistry* RESIZEHANDLING() = 0;
};
class TabChangeOwner {
 public:
  virtual ~TabChangeOwner() = default;
  // false refuses the change; both are asked, TABCANCHANGED first.
  virtual bool TABCANCHANGED(platform::Symbol from, platform::Symbol to) { (void)from; (void)to; return true; }
  virtual bool TABQUERYCHANGE(platform::Symbol from, platform::Symbol to) { (void)from; (void)to; return true; }
  virtual void TABWASCHANGED(platform::Symbol from, platform::Symbol to) { (void)from; (void)to; }
};

// What a page window may offer.
class EditProcessPage {
 public:
  virtual ~EditProcessPage() = default;
  virtual bool INEDITPROCESS() const = 0;
};
class TogglePage {
 public:
  virtual ~TogglePage() = default;
  virtual void TOGGLE() = 0;
};
class LanguagePage {
 public:
  virtual ~LanguagePage() = default;
  virtual void REFRESHLANGUAGE() = 0;
};

class IC20TABCONTROL : public platform::gui::TABCONTROL {
 public:
  // One dynamic tab. Its position is the tab bar's (see __GETINDEXFROMSYMBOL).
  struct DynamicTab {
    platform::Symbol tab;
    platform::Symbol page;   // kept for the owner; the control does not read it
    QString text;            // kept for the owner
    int number = 0;          // kept for the owner
    platform::Symbol font;   // name in TABFONTS
    platform::Symbol color;  // name in TABCOLORS
    int hotKey = 0;          // upper-case character after the caption's first "&"; 0 for none
    platform::Symbol enableMode;  // DYNAMIC or TABENABLEALWAYS
  };
  struct FontEntry {
    platform::Symbol name;
    platform::gui::FONT enabled, disabled;
  };
  struct ColorEntry {
    platform::Symbol name;
    platform::gui::COLOR enabled, disabled;
  };

  IC20TABCONTROL(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  ~IC20TABCONTROL() override;
  // For dialog resources (class=mv::IC20TABCONTROL).
  static std::unique_ptr<platform::gui::CONTROL> create(platform::gui::WINDOW& owner,
                                                        const platform::gui::ControlResource& resource);

  // ---- dynamic tabs
  // Appends a tab; an empty caption shows the symbol's name. image: number in IMAGELIST, 0 none. The
  // page symbol defaults to the tab symbol. False when the symbol names a tab already.
  bool APPENDDYNAMICTAB(platform::Symbol tab, const QString& caption, int image = 0,
                        platform::Symbol page = platform::Symbol(), const QString& text = QString(), int number = 0);
  // Inserts a tab at a position counted from 1; the caption stays as given, also when empty.
  bool INSERTDYNAMICTAB(int position, platform::Symbol tab, const QString& caption, int image,
                        platform::Symbol page = platform::Symbol());
  bool DELETETAB(platform::Symbol tab);
  bool DELETEALLTABS();
  // Changes a caption (not its hot key); false for an unknown tab or an empty caption.
  bool CHANGETABTEXT(platform::Symbol tab, const QString& caption);
  QString GETTABTEXT(platform::Symbol tab) const;
  // The pictures of the tabs.
  void IMAGELIST(std::shared_ptr<const platform::gui::IMAGELIST> images) { images_ = std::move(images); }

  const std::vector<DynamicTab>& DYNTABS() const { return dynTabs_; }
  const DynamicTab* dynamicTab(platform::Symbol tab) const;

  // ---- lookups and pages (every tab, dynamic ones included)
  int GETEXISTINGINDEXFROMSYMBOL(platform::Symbol tab) const { return __GETINDEXFROMSYMBOL(tab); }
  platform::Symbol GETEXISTINGSYMBOLFROMINDEX(int position) const { return __GETSYMBOLFROMINDEX(position); }
  // The page window of a position counted from 1, or of a tab; null for a dynamic tab or none.
  platform::gui::WINDOW* GETTABPAGE(int position) const;
  platform::gui::WINDOW* GETTABPAGE(platform::Symbol tab) const;
  platform::gui::WINDOW* GETEXISTINGPAGEFROMINDEX(int position) const;
  platform::gui::WINDOW* GETEXISTINGPAGEFROMSYMBOL(platform::Symbol tab) const;

  // ---- selection
  // Makes the tab at a position (from 0) the current one, unless it is current already or the owner
  // refuses; tells the owner after. byUser: a click or key (the owner's TABSELECT runs as well).
  IC20TABCONTROL& __FOCUSPAGE(int position, bool byUser = false);
  // Selects a tab as __FOCUSPAGE does, then tells the owner TABWASCHANGED(empty, tab).
  void SELECTTAB(platform::Symbol tab);

  // ---- look
  // Applies caption font, colour and enabled state of one dynamic tab, or of all (empty symbol).
  IC20TABCONTROL& _DRAWTABITEMS(platform::Symbol tab = platform::Symbol());
  // Adds a named font or colour pair; false when the name exists or the entry is not {symbol, value,
  // value} (a font entry's values are fonts of the settings store, a colour entry's colour values).
  bool TABFONTSTYLEADD(const platform::Usual& entry);
  bool TABFONTSTYLEADD(platform::Symbol name, const platform::gui::FONT& enabled, const platform::gui::FONT& disabled);
  bool TABFONTCOLORADD(const platform::Usual& entry);
  bool TABFONTCOLORADD(platform::Symbol name, const platform::gui::COLOR& enabled, const platform::gui::COLOR& disabled);
  // Chooses a dynamic tab's font or colour by name; false for another tab or an unknown name.
  bool TABFONTSTYLESET(platform::Symbol tab, platform::Symbol name);
  bool TABFONTCOLORSET(platform::Symbol tab, platform::Symbol name);
  platform::Symbol TABFONTCOLORGET(platform::Symbol tab) const;
  const std::vector<FontEntry>& TABFONTS() const { return tabFonts_; }
  const std::vector<ColorEntry>& TABCOLORS() const { return tabColors_; }
  platform::gui::TabExtras& extras() { return extras_; }

  // ---- layout
  // The hook in which a subclass lays out its pages after a resize or a change of tab.
  virtual IC20TABCONTROL& RESIZETABWINDOW() { return *this; }
  // Automatic sizing is never switched on: answers false.
  bool AUTOSIZE(const platform::Usual&) { return false; }
  // With two numbers: the padding of the captions (kept; the tab bar's style pads), the captions
  // written again and the selected tab selected again. Otherwise nothing.
  void PADTABS(const platform::Usual& width, const platform::Usual& height);
  platform::gui::Dimension PADDING() const { return padding_; }
  void DYNALIGNMENT(platform::Symbol alignment);
  platform::Symbol DYNALIGNMENT() const { return dynAlignment_; }
  IC20TABCONTROL& REFRESHLANGUAGE();
  bool CHECKMODE() const { return checkMode_; }
  void CHECKMODE(bool on) { checkMode_ = on; }
  bool NOTIFYOWNER() const { return notifyOwner_; }
  void NOTIFYOWNER(bool on) { notifyOwner_ = on; }
  platform::gui::Dimension INITIALSIZE() const { return initialSize_; }
  platform::gui::Dimension LASTRESIZEEVENT() const { return lastResize_; }

  // ---- enabling, keys, hot keys
  // True for a tab not disabled; the empty symbol counts as enabled.
  bool ISENABLED(platform::Symbol tab) const;
  // Disables a tab (once); the selected tab gives way to the first enabled one. Nothing without a
  // symbol: the control itself stays enabled.
  void DISABLE(platform::Symbol tab = platform::Symbol());
  void ENABLE(platform::Symbol tab = platform::Symbol());
  void _REMOVEDISABLE(platform::Symbol tab);
  void _UPDATETABBAR(platform::Symbol tab);
  const std::vector<platform::Symbol>& DISABLEDTABS() const { return disabledTabs_; }
  // DYNAMIC (the default) or TABENABLEALWAYS; only dynamic tabs keep a mode.
  platform::Symbol GETENABLEMODE(platform::Symbol tab) const;
  IC20TABCONTROL& SETENABLEMODE(platform::Symbol tab, platform::Symbol mode);
  // Re-evaluates the edit mode (see the file comment); pages that offer TOGGLE are told.
  void TOGGLE();
  // The tab to move to: 1 first, 4 last, 2 next, 3 previous enabled tab; the selected tab when none
  // is found or for another number; the empty symbol for a mode that is no number.
  platform::Symbol SEARCHTAB(const platform::Usual& mode = platform::Usual(1)) const;
  // The tab at a point of the tab bar; the empty symbol outside every tab.
  platform::Symbol GETSYMITEMFROMPOS(platform::gui::Point point) const;
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  // Registers (true) or unregisters the Alt hot keys of the dynamic tabs.
  IC20TABCONTROL& _REGISTERHOTKEYS(bool on);
  bool hotKeysRegistered() const { return hotKeys_; }
  // What a registered hot key does: the first dynamic tab of that key code, when enabled, is selected.
  void hotKey(int keyCode);

 private:
  class BarFilter;
  class Placeholder;
  bool insertDynamic(int position, platform::Symbol tab, const QString& caption, int image, platform::Symbol page,
                     const QString& text, int number);
  DynamicTab* entry(platform::Symbol tab);
  void applyLook(const DynamicTab& tab);
  void applyEnabled(platform::Symbol tab);
  bool isPlaceholder(const platform::gui::WINDOW* page) const;
  TabChangeOwner* changeOwner() const;
  int moveWithWrap(int direction) const;

  platform::gui::TabExtras extras_;
  std::vector<DynamicTab> dynTabs_;
  std::vector<std::unique_ptr<platform::gui::WINDOW>> placeholders_;
  std::vector<platform::Symbol> disabledTabs_;
  std::vector<FontEntry> tabFonts_;
  std::vector<ColorEntry> tabColors_;
  std::shared_ptr<const platform::gui::IMAGELIST> images_;
  platform::gui::Dimension initialSize_;
  platform::gui::Dimension lastResize_;
  platform::gui::Dimension padding_;
  platform::Symbol dynAlignment_;
  bool checkMode_ = true;
  bool notifyOwner_ = true;
  bool hotKeys_ = false;
  BarFilter* filter_ = nullptr;  // owned by the tab widget
  const QEvent* barKey_ = nullptr;  // the key event last pressed on the tab bar
};

// The key map of the navigation keys: Home first, End last, Right next, Left previous.
struct TabKey {
  int key;
  int mode;
};
inline constexpr TabKey KEYMAP[] = {{36, 1}, {35, 4}, {39, 2}, {37, 3}};

}  // namespace mv
