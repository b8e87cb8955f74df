// SEMENULIST: the list's order rules and the rebuild of its numbered items by position.
#include "controls/menus/semenulist.h"

#include <QAction>
#include <QMenu>
#include <algorithm>

#include "platform/gui/menu.h"

namespace mv {

namespace gui = platform::gui;

// Keeps a capped, ordered list of shared entries and mirrors it into registered Qt menus.
// Additions, replacement of the list, registration and a cut by a smaller maximum end in REFRESH,
// which removes what the last pass inserted and builds it anew. Each menu record remembers its
// position and inserted count, which is how old items are found again, so other code must not
// shift the actions before that position.
SEMENULIST::SEMENULIST(int maxItems, int commandId)
    : commandId_(commandId > 0 ? static_cast<uint32_t>(commandId) : 30000u),
      maxItems_(maxItems >= 0 ? static_cast<uint32_t>(maxItems) : 10u) {}

// An equal text is erased before the size test, so moving an entry never drops another. With a
// maximum of 3 and A, B, C listed, adding B at the top gives B, A, C; adding D instead drops C and
// gives D, A, B.
void SEMENULIST::ADDITEM(std::shared_ptr<SEMENULISTITEM> entry, bool atTop) {
  if (!entry || maxItems_ == 0) return;
  const auto same = std::find_if(items_.begin(), items_.end(),
                                 [&](const auto& e) { return e && e->TEXTVALUE() == entry->TEXTVALUE(); });
  if (same != items_.end()) {
    items_.erase(same);
  } else if (items_.size() >= maxItems_) {
    // A full list makes room: the last entry falls out for an entry at the top, the first otherwise.
    if (atTop) {
      items_.pop_back();
    } else {
      items_.erase(items_.begin());
    }
  }
  if (atTop) {
    items_.insert(items_.begin(), std::move(entry));
  } else {
    items_.push_back(std::move(entry));
  }
  REFRESH();
}

std::shared_ptr<SEMENULISTITEM> SEMENULIST::GETITEM(int64_t commandId) const {
  // Signed 64-bit arithmetic keeps an id below the base negative instead of wrapping. With base
  // 30000, id 30002 gives n = 2, the entry at index 1.
  const int64_t n = commandId - static_cast<int64_t>(commandId_);
  if (n < 1 || n > static_cast<int64_t>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(n - 1)];
}

SEMENULIST& SEMENULIST::REGISTERMENU(QMenu* menu, int position) {
  if (!menu || position < 0) return *this;
  menus_.push_back(Record{menu, position, 0, nullptr});
  return REFRESH();
}

SEMENULIST& SEMENULIST::REGISTERMENU(gui::MENU& menu, int popup, int position) {
  QMenu* qmenu = menu.GETSUBMENU(popup);
  if (!qmenu || position < 0) return *this;
  menus_.push_back(Record{qmenu, position, 0, &menu});
  return REFRESH();
}

SEMENULIST& SEMENULIST::UNREGISTERMENU(QMenu* menu) {
  if (!menu) {
    menus_.clear();
  } else {
    menus_.erase(std::remove_if(menus_.begin(), menus_.end(), [menu](const Record& r) { return r.menu == menu; }),
                 menus_.end());
  }
  return *this;
}

SEMENULIST& SEMENULIST::REFRESH() {
  for (Record& r : menus_) {
    // The QPointer becomes null when Qt destroys the menu; such a record is skipped here but stays
    // registered.
    if (!r.menu) continue;
    QMenu* menu = r.menu;
    int p = r.position;
    if (r.inserted > 0) {
      // A position above 0 also has a separator: position 3 with four entries means five actions
      // to remove. The index stays put because later actions slide down into it.
      const int count = r.inserted + (p > 0 ? 1 : 0);
      for (int i = 0; i < count; ++i) {
        const QList<QAction*> actions = menu->actions();
        if (p >= actions.size()) break;
        QAction* a = actions[p];
        menu->removeAction(a);
        // removeAction only detaches the action, so one owned by this menu must also be deleted.
        if (a->parent() == menu) delete a;
      }
    }
    const int c = static_cast<int>(std::min<size_t>(items_.size(), maxItems_));
    auto before = [&]() -> QAction* {
      const QList<QAction*> actions = menu->actions();
      return p < actions.size() ? actions[p] : nullptr;
    };
    if (c > 0) {
      if (p > 0) {
        auto* sep = new QAction(menu);
        sep->setSeparator(true);
        menu->insertAction(before(), sep);
        ++p;
      }
      for (int n = 1; n <= c; ++n) {
        const int id = static_cast<int>(commandId_) + n;
        // The text is substituted last, so a "%1" inside an entry is not taken for a place marker.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(n).arg(items_[size_t(n - 1)]->MENUITEMTEXT()), menu);
        a->setData(id);
        if (gui::MENU* owner = r.owner) {
          // The action is the connection's context, so deleting it ends the connection. The owner
          // is captured as a raw pointer and must outlive the action.
          QObject::connect(a, &QAction::triggered, a, [owner, id] {
            if (!owner->owner()) return;
            gui::MenuCommandEvent event;
            event.ITEMID = id;
            event.menu = owner;
            gui::dispatchMenuCommand(*owner->owner(), event);
          });
        }
        menu->insertAction(before(), a);
        ++p;
      }
    }
    // The separator is not counted; the next pass derives it from the position.
    r.inserted = c;
  }
  return *this;
}

void SEMENULIST::ALLITEMS(std::vector<std::shared_ptr<SEMENULISTITEM>> items) {
  items_ = std::move(items);
  if (items_.size() > maxItems_) items_.resize(maxItems_);
  REFRESH();
}

void SEMENULIST::MAXITEMCOUNT(uint32_t count) {
  maxItems_ = count;
  if (items_.size() > maxItems_) {
    items_.resize(maxItems_);
    REFRESH();
  }
}

}  // namespace mv
