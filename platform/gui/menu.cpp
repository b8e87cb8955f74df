// MENU over QMenu/QAction: resource reading, item registry by command id, states, images, accelerators
// and the one command road to the owner window.
#include "platform/gui/menu.h"

#include <QAction>
#include <QFont>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>
#include <cctype>
#include <set>

#include "platform/gui/window_kinds.h"

namespace mv::platform::gui {

namespace {

// Key names of the resource text, their virtual key, Qt key and the program's spelling.
struct KeyName {
  const char* name;
  int vk;
  int qt;
  const char* shown;
};
constexpr KeyName kKeys[] = {
    {"ENTER", VK_RETURN, Qt::Key_Return, "Eingabe"},  {"RETURN", VK_RETURN, Qt::Key_Return, "Eingabe"},
    {"ESC", VK_ESCAPE, Qt::Key_Escape, "Esc"},        {"ESCAPE", VK_ESCAPE, Qt::Key_Escape, "Esc"},
    {"DEL", VK_DELETE, Qt::Key_Delete, "Entf"},       {"DELETE", VK_DELETE, Qt::Key_Delete, "Entf"},
    {"ENTF", VK_DELETE, Qt::Key_Delete, "Entf"},      {"INS", VK_INSERT, Qt::Key_Insert, "Einfg"},
    {"INSERT", VK_INSERT, Qt::Key_Insert, "Einfg"},   {"EINFG", VK_INSERT, Qt::Key_Insert, "Einfg"},
    {"HOME", VK_HOME, Qt::Key_Home, "Pos1"},          {"POS1", VK_HOME, Qt::Key_Home, "Pos1"},
    {"END", VK_END, Qt::Key_End, "Ende"},             {"ENDE", VK_END, Qt::Key_End, "Ende"},
    {"PGUP", VK_PRIOR, Qt::Key_PageUp, "Bild auf"},   {"PGDN", VK_NEXT, Qt::Key_PageDown, "Bild ab"},
    {"UP", VK_UP, Qt::Key_Up, "Nach oben"},           {"DOWN", VK_DOWN, Qt::Key_Down, "Nach unten"},
    {"LEFT", VK_LEFT, Qt::Key_Left, "Nach links"},    {"RIGHT", VK_RIGHT, Qt::Key_Right, "Nach rechts"},
    {"SPACE", VK_SPACE, Qt::Key_Space, "Leertaste"},  {"TAB", VK_TAB, Qt::Key_Tab, "Tab"},
    {"BACK", VK_BACK, Qt::Key_Backspace, "Rück"},
};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

int qtKeyOf(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;  // Qt::Key_A == 'A'
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
  for (const KeyName& k : kKeys) {
    if (k.vk == vk) return k.qt;
  }
  return 0;
}

QString keyName(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return QString(QChar(vk));
  if (vk >= VK_F1 && vk <= VK_F12) return QStringLiteral("F%1").arg(vk - VK_F1 + 1);
  for (const KeyName& k : kKeys) {
    if (k.vk == vk) return QString::fromUtf8(k.shown);
  }
  return QString();
}

// Splits "Erster\tF5" into caption and shortcut text.
std::pair<QString, QString> splitCaption(const QString& text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab < 0) return {text, QString()};
  return {text.left(tab), text.mid(tab + 1)};
}

// ---- resource text reader ----

struct Line {
  int number = 0;
  std::vector<std::string> words;  // quoted texts arrive unquoted with escapes resolved
  std::vector<bool> quoted;
};

Result<std::vector<std::string>> splitWords(std::string_view line, std::vector<bool>& quoted, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  auto fault = [number](const char* what) {
    return Status::error("Menüressource, Zeile " + std::to_string(number) + ": " + what);
  };
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string word;
    bool wasQuoted = false;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
      if (line[i] == '"') {
        wasQuoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
          const char c = line[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          if (c == '\\') {
            if (i >= line.size()) return fault("Text endet mit einem Rückstrich.");
            const char e = line[i++];
            word += e == 't' ? '\t' : e == 'n' ? '\n' : e;
          } else {
            word += c;
          }
        }
        if (!closed) return fault("Anführungszeichen nicht geschlossen.");
      } else {
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
    quoted.push_back(wasQuoted);
  }
  return words;
}

bool parseNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  out = std::stoi(s);
  return true;
}

class ResourceReader {
 public:
  explicit ResourceReader(std::vector<Line> lines) : lines_(std::move(lines)) {}

  Result<MenuResource> read() {
    MenuResource res;
    std::vector<std::vector<MenuItemResource>*> stack{&res.items};
    std::vector<MenuItemResource*> open;  // popups being filled
    for (const Line& l : lines_) {
      const std::string head = upper(l.words[0]);
      if (head == "MENU") {
        if (l.words.size() != 2) return fault(l, "\"menu\" braucht genau einen Namen.");
        res.name = l.words[1];
      } else if (head == "POPUP" || head == "ITEM") {
        const bool popup = head == "POPUP";
        MenuItemResource item;
        item.kind = popup ? MenuItemResource::Kind::Popup : MenuItemResource::Kind::Item;
        size_t at = 1;
        if (!popup) {
          if (l.words.size() < 2 || !parseNumber(l.words[1], item.id) || item.id <= 0)
            return fault(l, "Ein Menüpunkt braucht eine Befehlsnummer größer als 0.");
          at = 2;
        }
        if (l.words.size() < at + 2 || !l.quoted[at + 1])
          return fault(l, "Erwartet: Name (oder -) und Text in Anführungszeichen.");
        item.name = l.words[at] == "-" ? std::string() : upper(l.words[at]);
        item.caption = l.words[at + 1];
        for (size_t k = at + 2; k < l.words.size(); ++k) {
          const std::string& w = l.words[k];
          const std::string uw = upper(w);
          if (uw == "CHECKED" && !popup) item.checked = true;
          else if (uw == "DISABLED") item.disabled = true;
          else if (uw == "DEFAULT" && !popup) item.isDefault = true;
          else if (uw.rfind("DESCRIPTION=", 0) == 0) item.description = w.substr(12);
          else if (uw.rfind("ID=", 0) == 0 && popup) {
            if (!parseNumber(w.substr(3), item.id)) return fault(l, "Die Nummer nach id= ist keine Zahl.");
          } else {
            return fault(l, "Unbekannte Angabe \"" + w + "\".");
          }
        }
        if (item.id != 0 && !ids_.insert(item.id).second)
          return fault(l, "Die Befehlsnummer " + std::to_string(item.id) + " ist doppelt vergeben.");
        stack.back()->push_back(std::move(item));
        if (popup) {
          MenuItemResource& added = stack.back()->back();
          stack.push_back(&added.items);
        }
      } else if (head == "SEPARATOR") {
        if (l.words.size() != 1) return fault(l, "\"separator\" steht allein.");
        MenuItemResource sep;
        sep.kind = MenuItemResource::Kind::Separator;
        stack.back()->push_back(sep);
      } else if (head == "END") {
        if (stack.size() < 2) return fault(l, "\"end\" ohne offenes Untermenü.");
        stack.pop_back();
      } else if (head == "ACCELERATOR") {
        AcceleratorEntry e;
        if (l.words.size() != 3 || !parseNumber(l.words[1], e.id))
          return fault(l, "Erwartet: accelerator <Befehlsnummer> <Taste>.");
        const AcceleratorEntry key = parseAcceleratorKey(l.words[2]);
        if (key.key == 0) return fault(l, "Unbekannte Taste \"" + l.words[2] + "\".");
        e.key = key.key;
        e.modifiers = key.modifiers;
        res.accelerators.push_back(e);
      } else {
        return fault(l, "Unbekannte Anweisung \"" + l.words[0] + "\".");
      }
    }
    if (stack.size() != 1) return Status::error("Menüressource: ein Untermenü ist nicht mit \"end\" geschlossen.");
    for (const AcceleratorEntry& e : res.accelerators) {
      if (!ids_.count(e.id))
        return Status::error("Menüressource: Tastenkürzel für die unbekannte Befehlsnummer " + std::to_string(e.id) + ".");
    }
    return res;
  }

 private:
  static Status fault(const Line& l, const std::string& what) {
    return Status::error("Menüressource, Zeile " + std::to_string(l.number) + ": " + what);
  }
  std::vector<Line> lines_;
  std::set<int> ids_;
};

}  // namespace

Result<MenuResource> parseMenuResource(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    ++number;
    start = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') continue;
    Line l;
    l.number = number;
    Result<std::vector<std::string>> words = splitWords(raw, l.quoted, number);
    if (!words) return words.status();
    l.words = std::move(words).value();
    lines.push_back(std::move(l));
  }
  return ResourceReader(std::move(lines)).read();
}

AcceleratorEntry parseAcceleratorKey(std::string_view text) {
  AcceleratorEntry e;
  std::string rest = upper(text);
  for (;;) {
    const size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    const std::string mod = rest.substr(0, plus);
    if (mod == "CTRL" || mod == "STRG") e.modifiers.ctrl = true;
    else if (mod == "SHIFT" || mod == "UMSCHALT") e.modifiers.shift = true;
    else if (mod == "ALT") e.modifiers.alt = true;
    else return AcceleratorEntry{};
    rest = rest.substr(plus + 1);
  }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    e.key = rest[0];
  } else if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
    int n = 0;
    if (parseNumber(rest.substr(1), n) && n >= 1 && n <= 12) e.key = VK_F1 + n - 1;
  } else {
    for (const KeyName& k : kKeys) {
      if (rest == k.name) e.key = k.vk;
    }
  }
  if (e.key == 0) return AcceleratorEntry{};
  return e;
}

QString acceleratorText(const AcceleratorEntry& entry) {
  QString out;
  if (entry.modifiers.ctrl) out += QStringLiteral("Strg+");
  if (entry.modifiers.shift) out += QStringLiteral("Umschalt+");
  if (entry.modifiers.alt) out += QStringLiteral("Alt+");
  return out + keyName(entry.key);
}

QString properShortcutText(const QString& text) {
  const AcceleratorEntry parsed = parseAcceleratorKey(text.trimmed().toStdString());
  if (parsed.key != 0) return acceleratorText(parsed);
  // Not a key we know: each word starts with a capital, the rest in small letters.
  QString out = text.toLower();
  bool start = true;
  for (QChar& c : out) {
    if (start && c.isLetter()) c = c.toUpper();
    start = !c.isLetterOrNumber();
  }
  return out;
}

int ACCELERATOR::commandOf(int key, const Modifiers& modifiers) const {
  for (const AcceleratorEntry& e : entries_) {
    if (e.key == key && e.modifiers == modifiers) return e.id;
  }
  return 0;
}

const AcceleratorEntry* ACCELERATOR::entryOf(int id) const {
  for (const AcceleratorEntry& e : entries_) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

bool dispatchMenuCommand(WINDOW& owner, MenuCommandEvent& event) {
  auto* receiver = dynamic_cast<MenuCommandReceiver*>(&owner);
  if (receiver && receiver->PREMENUCOMMAND(event)) return true;
  if (!event.NAMESYM().isNull() && owner.runHandler(event.NAMESYM())) return true;
  return receiver && receiver->MENUCOMMAND(event);
}

// ---- MENU ----

MENU::MENU() : root_(std::make_unique<QMenu>()) { hookPopup(root_.get(), 0); }

MENU::MENU(const MenuResource& resource) : MENU() {
  buildItems(resource.items, root_.get(), 0);
  accelerator_ = ACCELERATOR(resource.accelerators);
  for (const auto& [id, entry] : entries_) {
    (void)entry;
    refreshShortcutText(id);
  }
}

MENU::~MENU() {
  for (auto& s : shortcuts_) delete s.data();
  // The menu bar belongs to its window; it only borrows our actions, which leave it with root_.
}

void MENU::buildItems(const std::vector<MenuItemResource>& items, QMenu* into, int parentId) {
  for (const MenuItemResource& item : items) {
    switch (item.kind) {
      case MenuItemResource::Kind::Separator: into->addSeparator(); break;
      case MenuItemResource::Kind::Item: {
        QAction* a = into->addAction(QString::fromUtf8(item.caption));
        Entry e;
        e.action = a;
        e.label = {item.name.empty() ? Symbol() : Symbol(item.name), splitCaption(a->text()).first,
                   QString::fromUtf8(item.description), QString()};
        e.parent = parentId;
        e.parentMenu = into;
        a->setStatusTip(e.label.DESCRIPTION);
        a->setCheckable(item.checked);
        a->setChecked(item.checked);
        a->setEnabled(!item.disabled);
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, a, [this, id] { dispatch(id); });
        entries_[id] = e;
        if (item.isDefault) into->setDefaultAction(a);
        break;
      }
      case MenuItemResource::Kind::Popup: {
        auto* sub = new QMenu(QString::fromUtf8(item.caption), into);
        QAction* a = into->addMenu(sub);
        a->setEnabled(!item.disabled);
        a->setStatusTip(QString::fromUtf8(item.description));
        hookPopup(sub, item.id);
        if (item.id != 0) {
          Entry e;
          e.action = a;
          e.popup = sub;
          e.label = {item.name.empty() ? Symbol() : Symbol(item.name), sub->title(),
                     QString::fromUtf8(item.description), QString()};
          e.parent = parentId;
          e.parentMenu = into;
          entries_[item.id] = e;
        }
        buildItems(item.items, sub, item.id);
        break;
      }
    }
  }
}

void MENU::hookPopup(QMenu* menu, int id) {
  popupIds_[menu] = id;
  QObject::connect(menu, &QMenu::aboutToShow, menu, [this, id] { INITMENU(id); });
}

void MENU::INITMENU(int) {}

QMenu* MENU::targetMenu(int target) const {
  if (target == 0) return root_.get();
  const Entry* e = find(target);
  return e ? e->popup : nullptr;
}

MENU::Entry* MENU::find(int id) {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}
const MENU::Entry* MENU::find(int id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

bool MENU::APPENDITEM(int id, const QString& caption, Symbol event, int target) {
  QMenu* into = targetMenu(target);
  if (!into || id <= 0 || entries_.count(id)) return false;
  MenuItemResource item;
  item.id = id;
  item.name = event.isNull() ? std::string() : std::string(event.name());
  item.caption = caption.toStdString();
  buildItems({item}, into, target);
  refreshShortcutText(id);
  if (bar_ && into == root_.get()) bar_->addAction(entries_[id].action);
  return true;
}

bool MENU::APPENDPOPUP(int id, const QString& caption, Symbol label, int target) {
  QMenu* into = targetMenu(target);
  if (!into || id < 0 || (id > 0 && entries_.count(id))) return false;
  MenuItemResource item;
  item.kind = MenuItemResource::Kind::Popup;
  item.id = id;
  item.name = label.isNull() ? std::string() : std::string(label.name());
  item.caption = caption.toStdString();
  buildItems({item}, into, target);
  if (bar_ && into == root_.get()) bar_->addAction(into->actions().back());
  return true;
}

bool MENU::APPENDSEPARATOR(int target) {
  QMenu* into = targetMenu(target);
  if (!into) return false;
  QAction* sep = into->addSeparator();
  if (bar_ && into == root_.get()) bar_->addAction(sep);
  return true;
}

bool MENU::DELETEITEM(int id) {
  Entry* e = find(id);
  if (!e) return false;
  if (e->popup) {
    // Entries inside the popup go with it.
    std::vector<int> inside;
    for (const auto& [other, entry] : entries_) {
      for (const Entry* p = &entry; p && p->parent != 0; p = find(p->parent)) {
        if (p->parent == id) {
          inside.push_back(other);
          break;
        }
      }
    }
    for (int other : inside) entries_.erase(other);
    popupIds_.erase(e->popup);
    e->parentMenu->removeAction(e->action);
    delete e->popup;  // deletes its menu action too
  } else {
    delete e->action;
  }
  entries_.erase(id);
  return true;
}

bool MENU::REGISTERITEM(int id, const gui::HYPERLABEL& label) {
  Entry* e = find(id);
  if (!e) return false;
  e->label = label;
  e->action->setStatusTip(label.DESCRIPTION);
  return true;
}

const gui::HYPERLABEL* MENU::HYPERLABEL(int id) const {
  const Entry* e = find(id);
  return e ? &e->label : nullptr;
}

int MENU::idOf(Symbol name) const {
  if (name.isNull()) return 0;
  for (const auto& [id, e] : entries_) {
    if (e.label.NAMESYM == name) return id;
  }
  return 0;
}

bool MENU::CHECKITEM(int id, bool on) {
  Entry* e = find(id);
  if (!e || e->popup) return false;
  e->action->setCheckable(true);
  e->action->setChecked(on);
  return true;
}

bool MENU::ISCHECKED(int id) const {
  const Entry* e = find(id);
  return e && e->action->isChecked();
}

bool MENU::ENABLEITEM(int id, bool on) {
  Entry* e = find(id);
  if (!e) return false;
  e->action->setEnabled(on);
  return true;
}

bool MENU::ISENABLED(int id) const {
  const Entry* e = find(id);
  return e && e->action->isEnabled();
}

void MENU::MENUENABLEALL(bool on) {
  for (QAction* a : root_->actions()) a->setEnabled(on);
}

bool MENU::SETDEFAULTITEM(int id, bool on) {
  Entry* e = find(id);
  if (!e || e->popup) return false;
  if (on) {
    e->parentMenu->setDefaultAction(e->action);
  } else if (e->parentMenu->defaultAction() == e->action) {
    e->parentMenu->setDefaultAction(nullptr);
  }
  return true;
}

int MENU::defaultItemOf(int id) const {
  const Entry* e = find(id);
  if (!e || !e->parentMenu->defaultAction()) return 0;
  for (const auto& [other, entry] : entries_) {
    if (entry.action == e->parentMenu->defaultAction()) return other;
  }
  return 0;
}

QString MENU::CAPTION(int id) const {
  const Entry* e = find(id);
  return e ? splitCaption(e->action->text()).first : QString();
}

QString MENU::SHORTCUTTEXT(int id) const {
  const Entry* e = find(id);
  if (!e) return QString();
  return splitCaption(e->action->text()).second;
}

void MENU::refreshShortcutText(int id) {
  Entry* e = find(id);
  if (!e || e->popup) return;
  auto [caption, shortcut] = splitCaption(e->action->text());
  if (shortcut.isEmpty()) {
    if (const AcceleratorEntry* acc = accelerator_.entryOf(id)) shortcut = acceleratorText(*acc);
  } else {
    shortcut = properShortcutText(shortcut);
  }
  e->action->setText(shortcut.isEmpty() ? caption : caption + QLatin1Char('\t') + shortcut);
}

std::vector<int> MENU::itemIds(int popup) const {
  std::vector<int> ids;
  QMenu* menu = targetMenu(popup);
  if (!menu) return ids;
  for (QAction* a : menu->actions()) {
    int found = 0;
    for (const auto& [id, e] : entries_) {
      if (e.action == a) found = id;
    }
    ids.push_back(found);
  }
  return ids;
}

QMenu* MENU::GETSUBMENU(int id) const { return targetMenu(id); }

QAction* MENU::action(int id) const {
  const Entry* e = find(id);
  return e ? e->action : nullptr;
}

int MENU::idOf(const QAction* action) const {
  if (!action) return 0;
  for (const auto& [id, e] : entries_) {
    if (e.action == action) return id;
  }
  return 0;
}

bool MENU::SETITEMID(QMenu* menu, int position, int id) {
  if (!menu || !popupIds_.count(menu) || id <= 0 || position < 0 || position >= menu->actions().size()) return false;
  QAction* a = menu->actions().at(position);
  if (a->isSeparator()) return false;
  const int old = idOf(a);
  if (old == id) return true;
  if (entries_.count(id)) return false;
  Entry e;
  if (old != 0) {
    e = entries_[old];
    entries_.erase(old);
  } else {
    e.action = a;
    e.popup = a->menu();
    e.label = {Symbol(), splitCaption(a->text()).first, a->statusTip(), QString()};
    e.parentMenu = menu;
    e.parent = popupIds_[menu];
  }
  entries_[id] = e;
  if (e.popup) {
    // The popup's hook and its entries know it by the new id.
    QObject::disconnect(e.popup, &QMenu::aboutToShow, e.popup, nullptr);
    hookPopup(e.popup, id);
    for (auto& [other, entry] : entries_) {
      if (entry.parentMenu == e.popup) entry.parent = id;
    }
  } else {
    QObject::disconnect(a, &QAction::triggered, a, nullptr);
    QObject::connect(a, &QAction::triggered, a, [this, id] { dispatch(id); });
  }
  return true;
}

QMenu* MENU::SETSUBMENU(int id) {
  Entry* e = find(id);
  if (!e) return nullptr;
  if (e->popup) return e->popup;
  auto* sub = new QMenu(splitCaption(e->action->text()).first, e->parentMenu);
  QObject::disconnect(e->action, &QAction::triggered, e->action, nullptr);
  e->action->setCheckable(false);
  e->action->setMenu(sub);
  e->popup = sub;
  hookPopup(sub, id);
  return sub;
}

void MENU::IMAGELIST(std::shared_ptr<const gui::IMAGELIST> images) {
  images_ = std::move(images);
  for (auto& [id, e] : entries_) {
    (void)id;
    applyImage(e);
  }
}

void MENU::ADDIMAGES(const std::vector<std::pair<int, int>>& pairs) {
  for (const auto& [id, image] : pairs) {
    if (Entry* e = find(id)) {
      e->image = image;
      applyImage(*e);
    }
  }
}

int MENU::imageOf(int id) const {
  const Entry* e = find(id);
  return e ? e->image : 0;
}

void MENU::applyImage(Entry& e) {
  if (e.popup) return;
  e.action->setIcon(images_ && e.image > 0 ? images_->icon(e.image) : QIcon());
  e.action->setIconVisibleInMenu(true);
}

void MENU::setOwner(WINDOW* owner) {
  owner_ = owner;
  ownerGuard_ = owner ? owner->context() : nullptr;
}

void MENU::attach(APPWINDOW& window) {
  setOwner(&window);
  QMainWindow* main = window.mainWindow();
  if (!main) return;
  auto* bar = new QMenuBar(main);
  for (QAction* a : root_->actions()) bar->addAction(a);
  main->setMenuBar(bar);
  bar_ = bar;
  installShortcuts(main);
}

void MENU::attachInside(WINDOW& window) {
  setOwner(&window);
  QWidget* surface = window.surface();
  if (!surface || !surface->layout()) return;
  auto* bar = new QMenuBar(surface);
  for (QAction* a : root_->actions()) bar->addAction(a);
  surface->layout()->setMenuBar(bar);
  bar_ = bar;
  installShortcuts(window.widget() ? window.widget() : surface, Qt::WidgetWithChildrenShortcut);
}

void MENU::installShortcuts(QWidget* window, Qt::ShortcutContext context) {
  for (auto& s : shortcuts_) delete s.data();
  shortcuts_.clear();
  for (const AcceleratorEntry& e : accelerator_.entries()) {
    const int qtKey = qtKeyOf(e.key);
    if (qtKey == 0) continue;
    int combo = qtKey;
    if (e.modifiers.ctrl) combo |= Qt::ControlModifier;
    if (e.modifiers.shift) combo |= Qt::ShiftModifier;
    if (e.modifiers.alt) combo |= Qt::AltModifier;
    auto* s = new QShortcut(QKeySequence(combo), window);
    s->setContext(context);
    const int id = e.id;
    QObject::connect(s, &QShortcut::activated, s, [this, id] { choose(id); });
    shortcuts_.emplace_back(s);
  }
}

void MENU::SHOWASPOPUP(WINDOW& owner, Point origin, int popup) {
  QMenu* menu = targetMenu(popup);
  if (!menu) return;
  setOwner(&owner);
  QWidget* surface = owner.surface();
  const QPoint at = surface ? surface->mapToGlobal(QPoint(origin.x, origin.y)) : QPoint(origin.x, origin.y);
  menu->popup(at);
}

void MENU::attachAsContextMenu(CONTROL& control) {
  QWidget* w = control.widget();
  if (!w) return;
  WINDOW* owner = &control.OWNER();
  w->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(w, &QWidget::customContextMenuRequested, owner->context(), [this, owner, w](const QPoint& p) {
    setOwner(owner);
    root_->popup(w->mapToGlobal(p));
  });
}

bool MENU::choose(int id) {
  Entry* e = find(id);
  if (!e || e->popup || !e->action->isEnabled()) return false;
  // Disabled popups disable their items too.
  for (const Entry* p = find(e->parent); p; p = find(p->parent)) {
    if (!p->action->isEnabled()) return false;
  }
  if (!owner_ || !ownerGuard_) return false;
  MenuCommandEvent event{id, e->label, this};
  return dispatchMenuCommand(*owner_, event);
}

bool MENU::pressKey(int key, const Modifiers& modifiers) {
  const int id = accelerator_.commandOf(key, modifiers);
  return id != 0 && choose(id);
}

void MENU::dispatch(int id) { choose(id); }

}  // namespace mv::platform::gui
