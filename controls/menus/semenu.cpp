// SEMENU and SEMENUXP: items found by command id in the Qt menu tree, images by kind, the scheme's
// style layer on every Qt menu of the tree, the first-item mnemonic rule.
#include "controls/menus/semenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "controls/menus/menu_style.h"
#include "platform/gui/controls.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// The mnemonic of a caption: the character after the first "&" that is not a doubled "&&".
QChar mnemonicOf(const QString& text) {
  // The bound leaves a character after the "&", so a trailing "&" gives no mnemonic. In "A&&B&C"
  // the doubled pair is stepped over as one unit and the result is C.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) {
      ++i;
      continue;
    }
    return text[i + 1].toUpper();
  }
  // The null character equals no typed letter or digit, so the key filter passes over captions
  // without a mnemonic.
  return QChar();
}

// The Qt menus of a tree: the menu and every popup below it, leaving out the menus of submenu objects.
void collectMenus(QMenu* menu, const std::vector<SEMENU*>& foreign, std::vector<QMenu*>& out) {
  if (!menu) return;
  // Stopping here drops the whole branch, including popups below the submenu object's menu. An
  // empty list therefore walks everything.
  for (SEMENU* s : foreign) {
    if (s->HANDLE() == menu) return;
  }
  out.push_back(menu);
  for (QAction* a : menu->actions()) collectMenus(a->menu(), foreign, out);
}

}  // namespace

// ---- SEMENU

SEMENU::~SEMENU() {
  // A submenu object may have been attached to another menu since, so its back pointer is cleared
  // only while it still names this one.
  for (SEMENU* s : submenus_) {
    if (s->parent_ == this) s->parent_ = nullptr;
  }
  if (parent_) {
    auto& list = parent_->submenus_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The parent's item no longer opens this menu.
    std::vector<QMenu*> menus;
    // No menus are left out here, because the item that opens this menu may sit in the menu of
    // another submenu object.
    collectMenus(parent_->HANDLE(), {}, menus);
    for (QMenu* m : menus) {
      for (QAction* a : m->actions()) {
        if (a->menu() == HANDLE()) a->setMenu(static_cast<QMenu*>(nullptr));
      }
    }
  }
}

bool SEMENU::__FINDITEM(QMenu* menu, int commandId, MenuItemPlace& place) const {
  // An id of 0 means "no id" and would match the first entry without one, so it must be refused
  // before the search.
  if (!menu || commandId <= 0) return false;
  const QList<QAction*> actions = menu->actions();
  for (qsizetype pos = 0; pos < actions.size(); ++pos) {
    QAction* a = actions[pos];
    int id = idOf(a);
    // An id from this menu wins. Otherwise the submenu objects are asked in attachment order, and
    // the first nonzero answer is kept.
    for (const SEMENU* s : submenus_) {
      if (id == 0) id = s->idOf(a);
    }
    // The item is compared before its popup is entered, so a popup's own id wins over the same id
    // below it. The position counts within this Qt menu only, not across the tree.
    if (id == commandId) {
      place = {menu, static_cast<int>(pos), a->menu()};
      return true;
    }
    if (a->menu() && __FINDITEM(a->menu(), commandId, place)) return true;
  }
  return false;
}

QMenu* SEMENU::HANDLE(int commandId) const {
  MenuItemPlace place;
  return __FINDITEM(HANDLE(), commandId, place) ? place.submenu : nullptr;
}

QMenu* SEMENU::SETSUBMENU(int commandId) {
  MenuItemPlace place;
  if (!__FINDITEM(HANDLE(), commandId, place)) return nullptr;
  // The search spans the whole tree, but the popup has to be made by the object that holds the
  // item, so the call is passed on to that object.
  if (hasItem(commandId)) return MENU::SETSUBMENU(commandId);
  for (SEMENU* s : submenus_) {
    if (s->hasItem(commandId)) return s->SETSUBMENU(commandId);
  }
  return nullptr;
}

QMenu* SEMENU::SETSUBMENU(int commandId, SEMENU& submenu) {
  MenuItemPlace place;
  // A menu attached to itself would make the recursive tree walks run without end.
  if (&submenu == this || !__FINDITEM(HANDLE(), commandId, place)) return nullptr;
  QAction* a = place.menu->actions().at(place.position);
  a->setMenu(submenu.HANDLE());
  // Attaching the same object again, say to a second item, must not list it twice, or each pass
  // over the submenu objects would visit it twice.
  if (std::find(submenus_.begin(), submenus_.end(), &submenu) == submenus_.end()) submenus_.push_back(&submenu);
  submenu.parent_ = this;
  submenu.setOwner(owner());
  return submenu.HANDLE();
}

bool SEMENU::REGISTERITEM(int commandId, const gui::HYPERLABEL& label, QMenu* parent, int position) {
  if (!SETITEMID(parent, position, commandId)) return false;
  return MENU::REGISTERITEM(commandId, label);
}

bool SEMENU::SETDEFAULTITEM(int commandId, bool on) {
  MenuItemPlace place;
  if (commandId <= 0 || !__FINDITEM(HANDLE(), commandId, place)) return false;
  // Turning the default off clears it for the whole popup, even when another item of that popup
  // was the default.
  place.menu->setDefaultAction(on ? place.menu->actions().at(place.position) : nullptr);
  return true;
}

bool SEMENU::INSERTMENU(int, gui::MENU*, int) { return false; }

// ---- SEMENUXP

// Arrow keys mark keyboard navigation, the mouse ends it; a mnemonic letter runs the first item
// that has it.
class SEMENUXP::KeyFilter : public QObject {
 public:
  explicit KeyFilter(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu) return false;
    if (e->type() == QEvent::MouseMove) {
      setKeyboardNavigation(menu, false);
      return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      // Returning false lets Qt still move the selection; the filter only records how the user is
      // moving.
      case Qt::Key_Right: setKeyboardNavigation(menu, true); return false;
      default: break;
    }
    // Shift and Alt do not stop a mnemonic. Keys that produce no text, such as Return, leave here
    // and go on to Qt.
    if ((k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) || k->text().size() != 1 ||
        !k->text()[0].isLetterOrNumber())
      return false;
    const QChar typed = k->text()[0].toUpper();
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible() || mnemonicOf(a->text()) != typed) continue;
      // Returning true consumes the key, so Qt cannot move on to a later item with the same
      // letter.
      if (!a->isEnabled()) return true;  // the first item with the letter is disabled: nothing runs
      // The item must be active first, because the key sent next acts on the active item. That key
      // passes through this filter again: Return has no text and Right is an arrow, so both reach
      // the menu without recursion.
      menu->setActiveAction(a);
      QKeyEvent go(QEvent::KeyPress, a->menu() ? Qt::Key_Right : Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(menu, &go);
      return true;
    }
    return false;
  }
};

// The filter is created without a Qt parent, so it is deleted here. Qt removes a destroyed filter
// from the objects it watched.
SEMENUXP::~SEMENUXP() { delete keyFilter_; }

void SEMENUXP::__ADDIMAGE(int commandId, int image) {
  if (hasItem(commandId)) {
    // The base version is named explicitly, since this class's ADDIMAGES calls back into
    // __ADDIMAGE and would recurse forever. The number is stored even for an item with a popup,
    // which gets no icon.
    MENU::ADDIMAGES({{commandId, image}});
    if (QAction* a = action(commandId); a && !a->menu()) a->setIcon(iconOf(image));
    return;
  }
  for (SEMENU* s : submenus()) {
    if (auto* xp = dynamic_cast<SEMENUXP*>(s)) {
      xp->__ADDIMAGE(commandId, image);
    } else {
      s->MENU::ADDIMAGES({{commandId, image}});
    }
  }
}

bool SEMENUXP::APPENDITEM(int id, const QString& caption, int image, platform::Symbol event, int target) {
  if (!MENU::APPENDITEM(id, caption, event, target)) return false;
  __ADDIMAGE(id, image);
  return true;
}

void SEMENUXP::ADDIMAGES(const std::vector<std::pair<int, int>>& pairs) {
  for (const auto& [id, image] : pairs) __ADDIMAGE(id, image);
}

SEMENUXP& SEMENUXP::ADDTOOLBARIMAGES(gui::TOOLBAR* toolbar) {
  // Only the pointer is kept until the next INITMENU, so the toolbar must live until then. A
  // second call before that replaces the first.
  pendingToolbar_ = toolbar ? toolbar : TOOLBAR();
  return *this;
}

std::shared_ptr<const gui::IMAGELIST> SEMENUXP::SETIMAGELIST(std::shared_ptr<const gui::IMAGELIST> list,
                                                             ImageKind kind) {
  const int slot = kind == HOTIMAGELIST ? 1 : kind == DISABLEDIMAGELIST ? 2 : 0;
  imageLists_[slot] = list;
  // A null list counts as set too, which keeps INITMENU from loading the default strip.
  imageListSet_ = true;
  // Only the normal list decides the image size used for measuring; hot and disabled lists leave
  // it unchanged.
  if (slot == 0) {
    MENU::IMAGELIST(list);
    imageWidth_ = list ? list->ICONSIZE().width() : 0;
    imageHeight_ = list ? list->ICONSIZE().height() : 0;
  }
  refreshIcons();
  for (SEMENU* s : submenus()) {
    if (auto* xp = dynamic_cast<SEMENUXP*>(s)) xp->SETIMAGELIST(list, kind);
  }
  return list;
}

std::shared_ptr<const gui::IMAGELIST> SEMENUXP::SETIMAGELIST(const QImage& bitmap, ImageKind kind) {
  return SETIMAGELIST(std::make_shared<gui::SETOOLBARIMAGELIST>(bitmap), kind);
}

std::shared_ptr<const gui::IMAGELIST> SEMENUXP::GETIMAGELIST(ImageKind kind) const {
  return imageLists_[kind == HOTIMAGELIST ? 1 : kind == DISABLEDIMAGELIST ? 2 : 0];
}

QIcon SEMENUXP::iconOf(int image) const {
  const auto& normal = imageLists_[0];
  // Numbers start at 1: with five images, 5 is valid while 0 and 6 give an empty icon. A shorter
  // hot or disabled list just adds no picture for that state.
  if (!normal || image < 1 || image > normal->IMAGECOUNT()) return QIcon();
  QIcon icon(normal->IMAGE(image));
  if (const auto& hot = imageLists_[1]; hot && image <= hot->IMAGECOUNT()) icon.addPixmap(hot->IMAGE(image), QIcon::Active);
  if (const auto& off = imageLists_[2]; off && image <= off->IMAGECOUNT()) icon.addPixmap(off->IMAGE(image), QIcon::Disabled);
  return icon;
}

void SEMENUXP::refreshIcons() {
  std::vector<QMenu*> menus;
  collectMenus(HANDLE(), submenus(), menus);
  for (QMenu* m : menus) {
    for (QAction* a : m->actions()) {
      const int id = idOf(a);
      // Without a normal list iconOf returns an empty icon, so setting a null list also removes
      // the pictures already shown.
      if (id != 0 && !a->menu() && imageOf(id) > 0) a->setIcon(iconOf(imageOf(id)));
    }
  }
}

void SEMENUXP::SCHEME(SEVIEWSCHEME& scheme) {
  scheme_ = &scheme;
  // Only the menu bar changes at once; the popups take the new style when INITMENU next prepares
  // them.
  if (menuBar_ && scheme_->style()) menuBar_->setStyle(scheme_->style());
}

void SEMENUXP::INITMENU(int popup) {
  if (!scheme_) scheme_ = &DEFAULTVIEWSCHEME();
  if (popup != 0 && menuBar_) menuBar_->update();
  if (pendingToolbar_) {
    // Image numbers are recorded before a default list is loaded, so the icon refresh in
    // SETIMAGELIST already finds them.
    if (const auto buttons = TOOLBARBUTTONS(*pendingToolbar_)) ADDIMAGES(*buttons);
    pendingToolbar_ = nullptr;
  }
  // The default image strip; the program's resources have none, so such a menu shows no images.
  if (!imageListSet_) SETIMAGELIST(gui::findImage("IDB_DEFTOOLBAR").toImage());
  // The owner may have changed since the submenu objects were attached, so it is passed down
  // again.
  for (SEMENU* s : submenus()) s->setOwner(owner());
  // Measuring comes after the image lists, whose size it uses, and before prepare, which copies
  // the results to each Qt menu.
  __UPDATEMETRICS();
  if (popup == 0) {
    std::vector<QMenu*> menus;
    collectMenus(HANDLE(), submenus(), menus);
    for (QMenu* m : menus) prepare(m);
  } else {
    prepare(GETSUBMENU(popup));
  }
}

void SEMENUXP::__UPDATEMETRICS() {
  scheme_->UPDATE();
  // The menu-bar height of the original platform: the menu font's line plus a small margin, at least
  // the 19 pixels of its standard metrics.
  const QFont menuFont = scheme_->GETFONT(false) ? scheme_->GETFONT(false)->toQFont() : QApplication::font("QMenu");
  // For example, a font height of 17 gives 21; with images 16 high and a padding of 6 the item
  // height is then 22. A font height of 14 gives 18, raised to 19.
  const int cyMenu = std::max(19, QFontMetrics(menuFont).height() + 4);
  imageColumnWidth_ = std::max(cyMenu, static_cast<int>(scheme_->ITEMPADDINGX) + imageWidth_);
  itemHeight_ = std::max(cyMenu, static_cast<int>(scheme_->ITEMPADDINGY) + imageHeight_);
}

void SEMENUXP::prepare(QMenu* menu) {
  if (!menu) return;
  // The style is set only when it differs, since setting it makes Qt polish the widget again on
  // each opening.
  if (QStyle* style = scheme_->style(); style && menu->style() != style) menu->setStyle(style);
  setMenuMetrics(menu, MenuMetrics{itemHeight_, imageColumnWidth_, imageWidth_, imageHeight_});
  if (!keyFilter_) keyFilter_ = new KeyFilter(nullptr);
  // One filter serves all menus of this object. Removing it first keeps a single registration
  // however often INITMENU runs, and installing it last makes it run before older filters.
  menu->removeEventFilter(keyFilter_);
  menu->installEventFilter(keyFilter_);
}

void SEMENUXP::SHOWASPOPUP(gui::WINDOW& owner, gui::Point origin, int popup) {
  SEMENUXP* first = submenus().empty() ? nullptr : dynamic_cast<SEMENUXP*>(submenus().front());
  (first ? first : this)->INITMENU(0);
  MENU::SHOWASPOPUP(owner, origin, popup);
}

bool SEMENUXP::INSERTMENU(int position, gui::MENU* menu, int flags) {
  if (!SEMENU::INSERTMENU(position, menu, flags)) return false;
  INITMENU(0);
  return true;
}

void SEMENUXP::menuBarInstalled(QMenuBar& bar) {
  if (!scheme_) scheme_ = &DEFAULTVIEWSCHEME();
  // The bar is held by a QPointer, which turns null when the bar is destroyed, so later checks of
  // menuBar_ stay valid.
  menuBar_ = &bar;
  if (QStyle* style = scheme_->style()) bar.setStyle(style);
}

}  // namespace mv
