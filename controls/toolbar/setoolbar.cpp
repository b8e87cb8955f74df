// SETOOLBAR: bands of toolbars and menu bars on a strip, drop-downs, chevrons, context menus and the
// command mapping.
#include "controls/toolbar/setoolbar.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "controls/menus/seviewscheme.h"
#include "controls/toolbar/setoolbarconfig.h"
#include "platform/gui/window_kinds.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

// Lays out toolbars and menu bars as bands on one strip widget and turns button presses,
// drop-downs and menu choices into window commands. The strip holds the bands, while parallel
// records keyed by the child widget keep what Qt does not: toolbar styles, image lists and
// configurations. Buttons are QActions carrying their id, image number and style as dynamic
// properties, and the base toolbar's own buttons lack these and are matched by position. Calls
// made before the strip exists are queued or passed to the base toolbar, and creation then replays
// the queue. A null band symbol stands for the main toolbar in most lookups.
const char* const kIdProperty = "mvCommandId";
const char* const kImageProperty = "mvImage";
const char* const kStyleProperty = "mvButtonStyle";

// A missing property converts to 0, so 0 covers a null action, one of our separators and a button
// of the base toolbar alike.
int idOf(const QAction* a) { return a ? a->property(kIdProperty).toInt() : 0; }

// The result indexes the images array of a band record. Any other symbol, a null one included,
// selects slot 0, the normal images.
int kindIndex(Symbol kind) {
  if (kind == Symbol("HOTIMAGELIST")) return 1;
  if (kind == Symbol("DISABLEDIMAGELIST")) return 2;
  return 0;
}

// No value for enable means set, the same as true. With word 5 and flags 4, false gives 1, while
// true or no value leaves 5.
uint32_t changed(uint32_t word, uint32_t flags, std::optional<bool> enable) {
  return enable.value_or(true) ? (word | flags) : (word & ~flags);
}

// Buttons of a toolbar in order, as actions (separators included).
QList<QAction*> actionsOf(const QWidget* child) {
  return child ? child->actions() : QList<QAction*>();
}

}  // namespace

Symbol MAINTOOLBAR() { return Symbol("MAINTOOLBAR"); }
Symbol MENUBAR() { return Symbol("MENUBAR"); }

// Watches the strip (context menus, double clicks on adjustable bands) and the drop-down buttons
// (a press on the drop-down part).
class SETOOLBAR::Filter : public QObject {
 public:
  explicit Filter(SETOOLBAR& toolbar) : toolbar_(toolbar) {}
  // Returning true keeps the event from the watched widget. The strip's context menu and double
  // click events are consumed even when no menu or band answers them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == toolbar_.rebar_) {
      if (event->type() == QEvent::ContextMenu) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // The event was sent to the strip, so its position is already in strip coordinates, which
        // showContextMenu expects for its hit test.
        toolbar_.showContextMenu(e->pos());
        return true;
      }
      if (event->type() == QEvent::MouseButtonDblClick) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int i = toolbar_.rebar_->hitTest(e->position().toPoint());
        if (const RebarBand* b = toolbar_.rebar_->band(i)) {
          const BandToolbar* t = toolbar_.bandToolbar(b->child);
          // Customizing needs both the adjustable style and a registered configuration; otherwise
          // the double click has no effect.
          if (t && (t->style & CCS_ADJUSTABLE) && toolbar_.GETCONFIGURATION(b->symbol)) toolbar_.CONFIGURE(b->symbol);
        }
        return true;
      }
      return false;
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::MouseButtonPress) return false;
    auto* e = static_cast<QMouseEvent*>(event);
    QAction* a = button->defaultAction();
    if (!a || e->button() != Qt::LeftButton) return false;
    const int style = a->property(kStyleProperty).toInt();
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    // With a button 40 wide and an indicator of 12, presses from x = 28 on open the drop-down. A
    // whole drop-down button takes the press anywhere.
    const bool onArrow = (style & BTNS_WHOLEDROPDOWN) || e->position().x() >= button->width() - arrow;
    // A press on the main part goes on to Qt, which later emits triggered and so reaches
    // pressButton.
    if (!onArrow) return false;
    // The event is consumed even if no drop-down is registered for the button, so the empty marker
    // menu from hookButton does not open.
    toolbar_.__TRACKBUTTONMENU(button->parentWidget(), idOf(a), false);
    return true;
  }

 private:
  SETOOLBAR& toolbar_;
};

SETOOLBAR::SETOOLBAR() : filter_(new Filter(*this)) {}

// The strip has to go first, because DESTROY still passes filter_ to removeEventFilter.
SETOOLBAR::~SETOOLBAR() {
  DESTROY();
  delete filter_;
}

// Can run without a strip and more than once. Queued bands and the strip style are left alone, and
// with rebar_ null a later CREATE builds a new strip.
void SETOOLBAR::DESTROY() {
  dropDowns_.clear();
  contextMenus_.clear();
  configurations_.clear();
  menuBars_.clear();
  commands_.clear();
  chevronMenu_.reset();
  // The main toolbar belongs to the base toolbar: it leaves the strip before the strip goes.
  if (QToolBar* main = toolBar()) {
    main->setParent(nullptr);
    main->hide();
  }
  // nothing of ours looks at the strip while Qt takes it down
  QPointer<QWidget> strip = rebar_.data();
  rebar_ = nullptr;
  if (strip) strip->removeEventFilter(filter_);
  toolbars_.clear();
  delete holder_.data();  // takes the strip with it when it holds it
  // The QPointer is null by now if the holder deleted the strip as its child, which makes this a
  // harmless delete of null. A strip that was never attached to a window is deleted here.
  delete strip.data();
}

void SETOOLBAR::setOwner(gui::WINDOW* owner) {
  TOOLBAR::setOwner(owner);
  owner_ = owner;
  ownerGuard_ = owner ? owner->context() : nullptr;
}

// owner_ is a raw pointer and is handed out only while the guard taken from the window's context
// still holds. Callers must be ready for null.
gui::WINDOW* SETOOLBAR::owner() const { return ownerGuard_ ? owner_ : nullptr; }

// ---- the control

SETOOLBAR& SETOOLBAR::CREATE() {
  // A second call changes nothing, so HANDLE and attach can call this freely to make sure the
  // strip exists.
  if (rebar_) return *this;
  rebarStyle_ |= 0x2008000;  // clip children, a double click toggles
  rebar_ = new Rebar();
  rebar_->installEventFilter(filter_);
  // The main toolbar goes in before the queued bands, so their requested positions are applied to
  // a strip that already contains it.
  if (QToolBar* main = toolBar()) {
    RebarBand b;
    b.symbol = MAINTOOLBAR();
    b.child = main;
    rebar_->insert(b, 0);
    // The record must be in place before applyToolbarStyle, which looks it up by child and returns
    // early without one.
    toolbars_.push_back(BandToolbar{main, TBSTYLE_FLAT, 0, 0, 0});
    hookChevron(main, MAINTOOLBAR());
    applyToolbarStyle(main);
    bandCreated(main);
  }
  // The queue is emptied before the bands are made. As rebar_ is already set, a band added during
  // the loop is built at once and does not alter the list being walked.
  const std::vector<PendingBand> pending = std::move(pending_);
  pending_.clear();
  for (const PendingBand& p : pending) makeBand(p.band, p.position, p.tbStyle);
  return *this;
}

QWidget* SETOOLBAR::HANDLE() {
  CREATE();
  return rebar_;
}

QWidget* SETOOLBAR::HANDLE(Symbol band) {
  CREATE();
  return childOf(band);
}

// Without a QMainWindow the strip is still created and the owner set, but it is not placed
// anywhere. An existing holder is kept, so attaching again does not add a second one.
void SETOOLBAR::attach(gui::APPWINDOW& window) {
  setOwner(&window);
  CREATE();
  QMainWindow* main = window.mainWindow();
  if (!main || holder_) return;
  // One fixed, frameless holder on the window's top edge carries the strip.
  holder_ = new QToolBar();
  holder_->setObjectName(QStringLiteral("rebarHolder"));
  holder_->setMovable(false);
  holder_->setFloatable(false);
  holder_->setContextMenuPolicy(Qt::PreventContextMenu);
  holder_->toggleViewAction()->setVisible(false);
  holder_->layout()->setContentsMargins(0, 0, 0, 0);
  // The holder becomes the strip's parent here, which is why DESTROY deletes the holder first and
  // then checks whether the strip is still there.
  holder_->addWidget(rebar_);
  main->addToolBar(Qt::TopToolBarArea, holder_);
}

// Refuses a null symbol, since that means the main toolbar, and a symbol already on the strip or
// in the queue. True before creation means the band was queued; its widget does not exist until
// CREATE.
bool SETOOLBAR::ADDSUBTOOLBARBAND(Symbol band, int position, uint32_t tbStyle) {
  if (band.isNull() || childOf(band)) return false;
  for (const PendingBand& p : pending_) {
    if (p.band == band) return false;
  }
  if (!rebar_) {
    pending_.push_back(PendingBand{band, position, tbStyle});
    return true;
  }
  makeBand(band, position, tbStyle);
  return true;
}

void SETOOLBAR::makeBand(Symbol band, int position, uint32_t tbStyle) {
  auto* bar = new QToolBar();
  bar->setObjectName(QString::fromStdString(band.name()));
  bar->setMovable(false);
  bar->setFloatable(false);
  // Width and height fall back to 16 separately: a button size of 24 by 0 gives icons of 24 by 16.
  bar->setIconSize(QSize(BUTTONSIZE().width > 0 ? BUTTONSIZE().width : 16, BUTTONSIZE().height > 0 ? BUTTONSIZE().height : 16));
  RebarBand b;
  b.symbol = band;
  b.child = bar;
  rebar_->insert(b, position);
  // Later steps find the style through this record, so it is added before applyToolbarStyle runs.
  toolbars_.push_back(BandToolbar{bar, tbStyle, 0, 0, 1});
  hookChevron(bar, band);
  applyToolbarStyle(bar);
  bandCreated(bar);
}

// The extension button is the band's chevron: it offers the buttons that do not fit.
void SETOOLBAR::hookChevron(QToolBar* bar, Symbol band) {
  // The button is found by Qt's internal object name. If a toolbar has no child of that name, the
  // band is left without a chevron menu.
  auto* ext = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
  if (!ext) return;
  // Drops the existing receivers of clicked, among them Qt's own expansion of the toolbar, which
  // would otherwise open along with our menu.
  QObject::disconnect(ext, &QAbstractButton::clicked, nullptr, nullptr);
  QObject::connect(ext, &QAbstractButton::clicked, ext, [this, band, ext] {
    // The extension button is checkable, so the click has just checked it. Clearing that keeps it
    // from staying pressed, as the toolbar does not expand.
    ext->setChecked(false);
    __SHOWCHEVRONMENU(band);
  });
}

// Called at the end of setting up a band, when the child is on the strip, recorded and styled.
void SETOOLBAR::bandCreated(QWidget*) {}

QWidget* SETOOLBAR::childOf(Symbol band) const {
  if (band.isNull()) band = MAINTOOLBAR();
  // before the strip exists the main toolbar takes buttons already
  if (!rebar_) return band == MAINTOOLBAR() ? toolBar() : nullptr;
  for (const RebarBand& b : rebar_->bands()) {
    if (b.symbol == band) return b.child;
  }
  return nullptr;
}

// Gives null for a band whose child is not a toolbar, such as a menu bar, so toolbar operations
// built on it leave such bands alone.
QToolBar* SETOOLBAR::toolBarOf(Symbol band) const { return qobject_cast<QToolBar*>(childOf(band)); }

// The pointer refers into the toolbars_ vector and must not be kept across adding or deleting a
// band. A null child matches no record.
SETOOLBAR::BandToolbar* SETOOLBAR::bandToolbar(const QWidget* child) {
  for (BandToolbar& t : toolbars_) {
    if (child && t.child == child) return &t;
  }
  return nullptr;
}
const SETOOLBAR::BandToolbar* SETOOLBAR::bandToolbar(const QWidget* child) const {
  return const_cast<SETOOLBAR*>(this)->bandToolbar(child);
}

// Before the strip exists the result is null, which childOf reads as the main toolbar. That is how
// a press on the main toolbar still finds its button at that stage.
Symbol SETOOLBAR::__BANDSYMBOL(const QWidget* child) const {
  if (!rebar_) return Symbol();
  const RebarBand* b = rebar_->band(rebar_->indexOfChild(child));
  return b ? b->symbol : Symbol();
}

// ---- buttons

QIcon SETOOLBAR::iconOf(const QWidget* child, int image) const {
  const BandToolbar* t = bandToolbar(child);
  if (image <= 0 || (!t && child != toolBar())) return QIcon();
  std::shared_ptr<const gui::IMAGELIST> normal = t ? t->images[0] : nullptr;
  if (!normal && child == toolBar()) normal = IMAGELIST();
  if (!normal) return QIcon();
  QIcon icon = normal->icon(image);
  if (t && t->images[1]) icon.addPixmap(t->images[1]->IMAGE(image), QIcon::Active);
  if (t && t->images[2]) icon.addPixmap(t->images[2]->IMAGE(image), QIcon::Disabled);
  return icon;
}

void SETOOLBAR::refreshIcons(const QWidget* child) {
  for (QAction* a : actionsOf(child)) {
    // Buttons of the base toolbar have no id property and keep the icons they were given there.
    if (idOf(a) > 0) a->setIcon(iconOf(child, a->property(kImageProperty).toInt()));
  }
}

void SETOOLBAR::SETIMAGELIST(std::shared_ptr<const gui::IMAGELIST> list, Symbol kind, Symbol band) {
  QWidget* child = childOf(band);
  if (BandToolbar* t = bandToolbar(child)) {
    t->images[size_t(kindIndex(kind))] = std::move(list);
    refreshIcons(child);
  } else if (!rebar_ && (band.isNull() || band == MAINTOOLBAR()) && kindIndex(kind) == 0) {
    IMAGELIST(std::move(list));
  }
}

std::shared_ptr<const gui::IMAGELIST> SETOOLBAR::GETIMAGELIST(Symbol kind, Symbol band) const {
  const QWidget* child = childOf(band);
  const BandToolbar* t = bandToolbar(child);
  std::shared_ptr<const gui::IMAGELIST> list = t ? t->images[size_t(kindIndex(kind))] : nullptr;
  // The fallback applies to the normal list; for hot or disabled images a null result means the
  // band has none of its own.
  if (!list && kindIndex(kind) == 0 && (child == toolBar() || !rebar_)) list = IMAGELIST();
  return list;
}

bool SETOOLBAR::APPENDITEM(int image, int id, Symbol band, const QString& text, const QString& tip, int style) {
  QToolBar* bar = toolBarOf(band);
  if (!bar) return false;
  if (style & BTNS_SEP) {
    // The id 0 is set explicitly because a valid property marks the separator as ours, which lets
    // CLEARBAND tell it from one of the base toolbar.
    bar->addSeparator()->setProperty(kIdProperty, 0);
    return true;
  }
  // Ids must be positive and unique within the band, since presses, drop-downs and state changes
  // find the button by id. The same id may appear on different bands.
  if (id <= 0 || actionOf(id, band)) return false;
  QAction* a = bar->addAction(text);
  a->setToolTip(tip.isEmpty() ? text : tip);
  a->setProperty(kIdProperty, id);
  a->setProperty(kImageProperty, image > 0 ? image : 0);
  a->setProperty(kStyleProperty, style);
  a->setCheckable((style & BTNS_CHECK) != 0);
  a->setIcon(iconOf(bar, image));
  QObject::connect(a, &QAction::triggered, a, [this, bar, id] { pressButton(bar, id); });
  // Comes after the properties are set, because hookButton reads the style property to decide on
  // the drop-down arrow.
  hookButton(bar, a);
  return true;
}

void SETOOLBAR::hookButton(QToolBar* bar, QAction* a) {
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
  if (!button) return;
  const BandToolbar* t = bandToolbar(bar);
  // a band drawn by a style layer of its own draws its buttons with it too
  if (bar->style() != QApplication::style()) button->setStyle(bar->style());
  button->setAutoRaise(t && (t->style & TBSTYLE_FLAT));
  // Zero means no limit was set, so Qt's own bounds stay in force.
  if (t && t->minButtonWidth > 0) button->setMinimumWidth(t->minButtonWidth);
  if (t && t->maxButtonWidth > 0) button->setMaximumWidth(t->maxButtonWidth);
  const int style = a->property(kStyleProperty).toInt();
  if (!(style & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN))) return;
  // An empty menu makes Qt draw the arrow; the press on it is taken before Qt opens that menu.
  auto* marker = new QMenu(button);
  button->setMenu(marker);
  button->setPopupMode((style & BTNS_WHOLEDROPDOWN) ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
  button->installEventFilter(filter_);
}

void SETOOLBAR::pressButton(QToolBar* bar, int id) {
  gui::WINDOW* w = owner();
  if (!w) return;
  // The button is looked up again at the press, so one that has gone or is disabled raises no
  // command.
  QAction* a = actionOf(id, __BANDSYMBOL(bar));
  if (!a || !a->isEnabled()) return;
  gui::MenuCommandEvent event;
  event.ITEMID = id;
  // If the menu knows the same id, its disabled state also blocks the button, and its label
  // travels with the event. Otherwise the event carries the id alone.
  if (gui::MENU* m = MENU(); m && m->HYPERLABEL(id)) {
    if (!m->ISENABLED(id)) return;
    event.HYPERLABEL = *m->HYPERLABEL(id);
    event.menu = m;
  }
  gui::dispatchMenuCommand(*w, event);
}

void SETOOLBAR::CLEARBAND(Symbol band) {
  QToolBar* bar = toolBarOf(band);
  if (!bar) return;
  // on the main toolbar the base toolbar's own buttons stay: they are the base's
  for (QAction* a : bar->actions()) {
    // Tests whether the property exists, not its value: our separators hold a valid 0 and are
    // removed, while the base toolbar's buttons have no property at all.
    if (!a->property(kIdProperty).isValid()) continue;
    bar->removeAction(a);
    delete a;
  }
}

// Lists ids in button order with 0 for separators. Base buttons take their id from the same
// position in BUTTONS: with base ids 10, 0, 11 and an appended button 20, the result is 10, 0, 11,
// 20.
std::vector<int> SETOOLBAR::BANDBUTTONS(Symbol band) const {
  std::vector<int> out;
  const QWidget* child = childOf(band);
  const std::vector<int> base = child && child == toolBar() ? BUTTONS() : std::vector<int>();
  const QList<QAction*> actions = actionsOf(child);
  for (int i = 0; i < actions.size(); ++i) {
    QAction* a = actions[i];
    if (a->isSeparator()) out.push_back(0);
    else if (idOf(a) > 0 || size_t(i) >= base.size()) out.push_back(idOf(a));
    else out.push_back(base[size_t(i)]);
  }
  return out;
}

// Ids set by this class are searched first, then the base toolbar's by position. Zero and negative
// ids find nothing, so separators cannot be returned by accident.
QAction* SETOOLBAR::actionOf(int id, Symbol band) const {
  const QWidget* child = childOf(band);
  const QList<QAction*> actions = actionsOf(child);
  for (QAction* a : actions) {
    if (idOf(a) == id && id > 0) return a;
  }
  // the base toolbar's own buttons carry no id of ours: their order is that of BUTTONS
  if (child && child == toolBar()) {
    const std::vector<int> ids = BUTTONS();
    for (int i = 0; i < int(ids.size()) && i < actions.size(); ++i) {
      if (ids[size_t(i)] == id && id > 0) return actions[i];
    }
  }
  return nullptr;
}

QToolButton* SETOOLBAR::buttonOf(int id, Symbol band) const {
  auto* bar = toolBarOf(band);
  QAction* a = actionOf(id, band);
  return bar && a ? qobject_cast<QToolButton*>(bar->widgetForAction(a)) : nullptr;
}

// n is a command id when byCommand is set, otherwise a position from 0. A button counts as visible
// only if it lies wholly inside the bar, so a partly cut one is reported as hidden and lands in
// the chevron menu.
bool SETOOLBAR::__ISBUTTONVISIBLE(QWidget* child, int n, bool byCommand) const {
  const QList<QAction*> actions = actionsOf(child);
  QAction* a = nullptr;
  if (byCommand) {
    a = actionOf(n, __BANDSYMBOL(child));
  } else if (n >= 0 && n < actions.size()) {
    a = actions[n];
  }
  if (!a || !child) return false;
  if (auto* bar = qobject_cast<QMenuBar*>(child)) {
    const QRect r = bar->actionGeometry(a);
    return !r.isEmpty() && bar->rect().contains(r);
  }
  auto* bar = qobject_cast<QToolBar*>(child);
  QWidget* w = bar ? bar->widgetForAction(a) : nullptr;
  // isVisibleTo asks about the button relative to the bar, so the answer does not depend on the
  // bar itself being shown at the moment.
  return w && w->isVisibleTo(bar) && bar->rect().contains(w->geometry());
}

// ---- bands

int SETOOLBAR::bandIndex(const BandArg& arg) const {
  if (!rebar_) return -1;
  const auto& v = arg.value();
  // Callers count bands from 1 and the strip from 0, so 3 becomes 2, and 0 or less becomes -1. The
  // upper end is not checked here, which is why MOVEBAND and DELETEBAND also test the band itself
  // for null.
  if (const int* n = std::get_if<int>(&v)) return *n > 0 ? *n - 1 : -1;
  const QWidget* child = nullptr;
  if (QWidget* const* w = std::get_if<QWidget*>(&v)) {
    child = *w;
  } else {
    const Symbol* s = std::get_if<Symbol>(&v);
    child = childOf(s ? *s : MAINTOOLBAR());
  }
  return rebar_->indexOfChild(child);
}

RebarBand* SETOOLBAR::bandAt(const BandArg& arg) { return rebar_ ? rebar_->band(bandIndex(arg)) : nullptr; }
const RebarBand* SETOOLBAR::bandAt(const BandArg& arg) const { return rebar_ ? rebar_->band(bandIndex(arg)) : nullptr; }

// Turns the strip's index back into a number from 1, so 0 means not found.
int SETOOLBAR::GETBANDINDEX(const BandArg& band) const { return bandIndex(band) + 1; }

uint32_t SETOOLBAR::GETBANDSTYLE(const BandArg& band) const {
  const RebarBand* b = bandAt(band);
  return b ? b->style : 0;
}

int SETOOLBAR::GETBANDWIDTH(const BandArg& band) const {
  const RebarBand* b = bandAt(band);
  return b ? rebar_->bandWidth(*b) : 0;
}

bool SETOOLBAR::ISBANDVISIBLE(const BandArg& band) const {
  const RebarBand* b = bandAt(band);
  return b && !(b->style & RBBS_HIDDEN);
}

// Returns the style before the change. Zero can mean either no such band or a band without flags,
// so SHOWBAND checks for the band first.
uint32_t SETOOLBAR::SETBANDSTYLE(const BandArg& band, uint32_t flags, std::optional<bool> enable) {
  RebarBand* b = bandAt(band);
  if (!b) return 0;
  const uint32_t before = b->style;
  b->style = changed(b->style, flags, enable);
  rebar_->relayout();
  return before;
}

// Values left out keep what the band had, so callers can change one measure without knowing the
// others.
bool SETOOLBAR::SETBANDSIZE(const BandArg& band, std::optional<int> minWidth, std::optional<int> minHeight,
                            std::optional<int> width, std::optional<int> idealWidth) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  if (minWidth) b->minWidth = minWidth;
  if (minHeight) b->minHeight = minHeight;
  if (width) b->width = width;
  if (idealWidth) b->idealWidth = idealWidth;
  rebar_->relayout();
  return true;
}

bool SETOOLBAR::SETBANDVARHEIGHTSIZE(const BandArg& band, std::optional<int> height, std::optional<int> maxHeight,
                                     std::optional<int> step) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  // Shares the minimum height with SETBANDSIZE, so the later of the two calls decides it.
  if (height) b->minHeight = height;
  if (maxHeight) b->maxHeight = maxHeight;
  if (step) b->heightStep = *step;
  rebar_->relayout();
  return true;
}

// True means at least one value was taken over. A negative image or header width is ignored and
// does not count, and without a change the layout is left as it is.
bool SETOOLBAR::SETBANDHEADER(const BandArg& band, std::optional<QString> text, std::optional<int> image,
                              std::optional<int> headerWidth, std::optional<uint32_t> color) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  bool any = false;
  if (color) b->foreground = colorOfValue(*color), any = true;
  if (text) b->header = *text, any = true;
  if (image && *image >= 0) b->image = *image, any = true;
  if (headerWidth && *headerWidth >= 0) b->headerWidth = *headerWidth, any = true;
  if (any) rebar_->relayout();
  return any;
}

bool SETOOLBAR::SETBANDBACKGROUND(const BandArg& band, const Background& background) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  if (const QImage* picture = std::get_if<QImage>(&background)) {
    b->backgroundBrush = QBrush(*picture);
  } else if (const uint32_t* color = std::get_if<uint32_t>(&background)) {
    // Colour and brush are separate fields: setting a colour leaves an earlier brush in place, and
    // the empty choice below clears the brush but not the colour.
    b->background = colorOfValue(*color);
  } else if (const gui::BRUSH* brush = std::get_if<gui::BRUSH>(&background)) {
    b->backgroundBrush = brush->toQBrush();
  } else {
    b->backgroundBrush = QBrush();
  }
  // A background does not affect geometry, so repainting is enough and no new layout is needed.
  rebar_->update();
  return true;
}

bool SETOOLBAR::SHOWBAND(const BandArg& band, bool show) {
  if (!bandAt(band)) return false;
  // The flag means hidden, hence the inversion: showing the band clears it.
  SETBANDSTYLE(band, RBBS_HIDDEN, !show);
  return true;
}

bool SETOOLBAR::MINIMIZEBAND(const BandArg& band) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  b->width = rebar_->minimumBandWidth(*b);
  rebar_->relayout();
  return true;
}

bool SETOOLBAR::MAXIMIZEBAND(const BandArg& band, bool ideal) {
  RebarBand* b = bandAt(band);
  if (!b) return false;
  // The ideal width is the child's ideal width plus the header. Otherwise the band asks for the
  // full width of the strip, at least 1 even if the strip has no width yet.
  b->width = ideal ? rebar_->idealChildWidth(*b) + rebar_->headerSize(*b) : std::max(rebar_->width(), 1);
  rebar_->relayout();
  return true;
}

bool SETOOLBAR::MOVEBAND(const BandArg& from, const BandArg& to) {
  const int a = bandIndex(from), b = bandIndex(to);
  if (a < 0 || b < 0 || a == b || !rebar_->band(a) || !rebar_->band(b)) return false;
  return rebar_->move(a, b);
}

bool SETOOLBAR::DELETEBAND(const BandArg& band) {
  const int index = bandIndex(band);
  const RebarBand* b = rebar_ ? rebar_->band(index) : nullptr;
  if (!b) return false;
  // Child and symbol are copied because b points into the strip's bands and must not be used after
  // remove. The QPointer turns null if the child is destroyed on the way.
  QPointer<QWidget> child = b->child;
  const Symbol symbol = b->symbol;
  __MENUBARLIST(child, 2);
  __REMOVEDROPDOWNS(symbol);
  // Configurations and toolbar records are keyed by widget address, so they have to go before the
  // child is deleted. A later widget at the same address would otherwise inherit them.
  configurations_.erase(std::remove_if(configurations_.begin(), configurations_.end(),
                                       [&](const auto& c) { return c.first == child; }),
                        configurations_.end());
  toolbars_.erase(std::remove_if(toolbars_.begin(), toolbars_.end(), [&](const BandToolbar& t) { return t.child == child; }),
                  toolbars_.end());
  rebar_->remove(index);
  if (child && child == toolBar()) {
    // the base toolbar keeps its own toolbar and buttons
    child->setParent(nullptr);
    child->hide();
  } else {
    delete child.data();
  }
  return true;
}

bool SETOOLBAR::ENABLECHEVRON(bool enable, Symbol band) {
  if (!rebar_) return false;
  SETBANDSTYLE(band, RBBS_USECHEVRON, enable);
  const gui::Dimension ideal = GETSIZE(band, true);
  // With the chevron on, the band may shrink to 1 and cut off buttons; with it off, the ideal
  // width becomes the minimum. An ideal size of 200 by 24 gives a minimum width of 1 or 200, with
  // a minimum height of 24 either way.
  SETBANDSIZE(band, enable ? 1 : ideal.width, ideal.height, std::nullopt, ideal.width);
  return true;
}

// Writes three numbers per band in strip order: id, current width and style. The other LAYOUT
// reads the same triples back. No value means there is no strip yet.
std::optional<std::vector<int>> SETOOLBAR::LAYOUT() const {
  if (!rebar_) return std::nullopt;
  std::vector<int> out;
  for (const RebarBand& b : rebar_->bands()) {
    out.push_back(b.id);
    out.push_back(rebar_->bandWidth(b));
    out.push_back(int(b.style));
  }
  return out;
}

const std::vector<int>& SETOOLBAR::LAYOUT(const std::vector<int>& layout) {
  if (!rebar_) return layout;
  // An incomplete triple at the end is ignored: 7 numbers give 2 bands.
  const int n = int(layout.size() / 3);
  for (int i = 0; i < n; ++i) {
    const int from = rebar_->indexOfId(layout[size_t(3 * i)]);
    if (from >= 0 && from != i && i < rebar_->count()) rebar_->move(from, i);
  }
  // Widths and styles are written by position, so this loop relies on the one above having put the
  // bands in their saved order.
  for (int i = 0; i < n; ++i) {
    if (RebarBand* b = rebar_->band(i)) {
      b->width = layout[size_t(3 * i + 1)];
      b->style = uint32_t(layout[size_t(3 * i + 2)]);
    }
  }
  rebar_->relayout();
  return layout;
}

// ---- band toolbars

void SETOOLBAR::applyToolbarStyle(const QWidget* child) {
  const BandToolbar* t = bandToolbar(child);
  auto* bar = qobject_cast<QToolBar*>(const_cast<QWidget*>(child));
  if (!t || !bar) return;
  if (t->textRows == 0) bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  else if (t->style & TBSTYLE_LIST) bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  else bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (QAction* a : bar->actions()) {
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) b->setAutoRaise((t->style & TBSTYLE_FLAT) != 0);
  }
}

// The target depends on timing: before the strip exists the flags go to the strip's style,
// afterwards to the band's toolbar style. SETREBARSTYLE reaches the strip's style once it exists.
SETOOLBAR& SETOOLBAR::SETSTYLE(uint32_t style, std::optional<bool> enable, Symbol band) {
  if (!rebar_) {
    rebarStyle_ = changed(rebarStyle_, style, enable);
    return *this;
  }
  return SETTBSTYLE(style, enable, band);
}

SETOOLBAR& SETOOLBAR::SETEXSTYLE(uint32_t style, std::optional<bool> enable, Symbol band) {
  if (BandToolbar* t = bandToolbar(childOf(band))) t->exStyle = changed(t->exStyle, style, enable);
  return *this;
}

SETOOLBAR& SETOOLBAR::SETREBARSTYLE(uint32_t style, std::optional<bool> enable) {
  if (rebar_) rebarStyle_ = changed(rebarStyle_, style, enable);
  return *this;
}

SETOOLBAR& SETOOLBAR::SETTBSTYLE(uint32_t style, std::optional<bool> enable, Symbol band) {
  QWidget* child = childOf(band);
  if (BandToolbar* t = bandToolbar(child)) {
    t->style = changed(t->style, style, enable);
    applyToolbarStyle(child);
  }
  return *this;
}

SETOOLBAR& SETOOLBAR::SETTBEXSTYLE(uint32_t style, std::optional<bool> enable, Symbol band) {
  if (BandToolbar* t = bandToolbar(childOf(band))) t->tbExStyle = changed(t->tbExStyle, style, enable);
  return *this;
}

uint32_t SETOOLBAR::TBSTYLE(Symbol band) const {
  const BandToolbar* t = bandToolbar(childOf(band));
  return t ? t->style : 0;
}

uint32_t SETOOLBAR::TBEXSTYLE(Symbol band) const {
  const BandToolbar* t = bandToolbar(childOf(band));
  return t ? t->tbExStyle : 0;
}

void SETOOLBAR::FLAT(bool on) {
  TOOLBAR::FLAT(on);
  // The check matters because SETSTYLE without a strip would put the toolbar flag into the strip's
  // style instead.
  if (rebar_) SETSTYLE(TBSTYLE_FLAT, on);
}

bool SETOOLBAR::SETBUTTONINFO(int id, Symbol band, std::optional<QString> text, std::optional<int> state,
                              std::optional<int> style, std::optional<int> width, std::optional<int> image,
                              std::optional<int> newId) {
  QAction* a = actionOf(id, band);
  if (!a) return false;
  if (image) {
    a->setProperty(kImageProperty, *image > 0 ? *image : 0);
    a->setIcon(iconOf(childOf(band), *image));
  }
  if (state) {
    // The state replaces the old one as a whole, so a flag left out is switched off: passing just
    // the checked flag also disables the button.
    a->setEnabled((*state & TBSTATE_ENABLED) != 0);
    if (a->isCheckable()) a->setChecked((*state & TBSTATE_CHECKED) != 0);
    a->setVisible(!(*state & TBSTATE_HIDDEN));
  }
  if (style) {
    a->setProperty(kStyleProperty, *style & 0xFF);
    a->setCheckable((*style & BTNS_CHECK) != 0);
  }
  if (text) a->setText(*text);
  if (width && *width >= 0) {
    // Only the low 16 bits are used as the width.
    if (QToolButton* b = buttonOf(id, band)) b->setFixedWidth(*width & 0xFFFF);
  }
  // Must stay last, because the width step above still looks the button up under its old id.
  if (newId) a->setProperty(kIdProperty, *newId);
  return true;
}

int SETOOLBAR::BUTTONSTATE(int id, Symbol band) const {
  QAction* a = actionOf(id, band);
  // Zero is a valid state, a disabled and unchecked button, so -1 is what marks a missing one.
  if (!a) return -1;
  int state = 0;
  if (a->isChecked()) state |= TBSTATE_CHECKED;
  if (QToolButton* b = buttonOf(id, band); b && b->isDown()) state |= TBSTATE_PRESSED;
  if (a->isEnabled()) state |= TBSTATE_ENABLED;
  if (!a->isVisible()) state |= TBSTATE_HIDDEN;
  return state;
}

bool SETOOLBAR::SETMAXTEXTROWS(int rows, Symbol band) {
  QWidget* child = childOf(band);
  BandToolbar* t = bandToolbar(child);
  if (!t) return false;
  // Negative counts are treated as 0, which hides the text.
  t->textRows = std::max(rows, 0);
  applyToolbarStyle(child);
  return true;
}

bool SETOOLBAR::SETBUTTONWIDTH(int minimum, int maximum, Symbol band) {
  QToolBar* bar = toolBarOf(band);
  BandToolbar* t = bandToolbar(bar);
  if (!t) return false;
  // The limits are stored as well as applied, so that hookButton can use them for buttons added
  // later.
  t->minButtonWidth = minimum;
  t->maxButtonWidth = maximum;
  for (QAction* a : bar->actions()) {
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
      b->setMinimumWidth(minimum);
      b->setMaximumWidth(std::max(minimum, maximum));
    }
  }
  return true;
}

gui::Dimension SETOOLBAR::GETSIZE(Symbol band, bool ideal) const {
  const QWidget* child = childOf(band);
  if (!child) return {};
  const QSize s = ideal ? child->sizeHint() : child->size();
  return {s.width(), s.height()};
}

// ---- drop-downs

int SETOOLBAR::__FINDDROPDOWN(Symbol band, int id) const {
  for (size_t i = 0; i < dropDowns_.size(); ++i) {
    if (dropDowns_[i].id == id && dropDowns_[i].band == band) return int(i) + 1;
  }
  return 0;
}

void SETOOLBAR::__REMOVEDROPDOWNS(Symbol band) {
  dropDowns_.erase(std::remove_if(dropDowns_.begin(), dropDowns_.end(), [&](const DropDown& d) { return d.band == band; }),
                   dropDowns_.end());
}

SETOOLBAR& SETOOLBAR::SETDROPDOWN(int id, const DropMenu& menu, const SubMenu& submenu, Symbol band) {
  // Drop-downs are stored under the real symbol, because the search compares symbols exactly and
  // __BANDSYMBOL reports the main toolbar by its name.
  if (band.isNull()) band = MAINTOOLBAR();
  const int at = __FINDDROPDOWN(band, id);
  // The empty choice removes the drop-down. A menu for an id already registered replaces the entry
  // in place, which keeps the order __COMMANDEVENT searches in.
  if (std::holds_alternative<std::monostate>(menu)) {
    if (at) dropDowns_.erase(dropDowns_.begin() + (at - 1));
    return *this;
  }
  const DropDown d{id, band, menu, submenu};
  if (at) dropDowns_[size_t(at - 1)] = d;
  else dropDowns_.push_back(d);
  return *this;
}

namespace {
// Submenu p (from 1) of a menu's top level, counted by position; none for other entries.
QMenu* submenuAt(gui::MENU* menu, const SETOOLBAR::SubMenu& submenu) {
  // A menu given directly wins, and the MENU is then not looked at and may be null.
  if (QMenu* const* direct = std::get_if<QMenu*>(&submenu)) return *direct;
  if (!menu || !menu->GETSUBMENU(0)) return nullptr;
  const int* n = std::get_if<int>(&submenu);
  // Without a positive number the first entry is used; 2 gives index 1. A position past the end
  // yields null.
  const int p = n && *n > 0 ? *n - 1 : 0;
  const QList<QAction*> top = menu->GETSUBMENU(0)->actions();
  return p < top.size() ? top[p]->menu() : nullptr;
}
}  // namespace

QMenu* SETOOLBAR::SHOWBUTTONMENU(int id, gui::MENU* menu, const SubMenu& submenu, Symbol band) {
  QToolButton* button = buttonOf(id, band);
  QMenu* popup = submenuAt(menu, submenu);
  if (!button || !popup) return nullptr;
  // the items' commands reach the toolbar's window
  if (menu && !menu->owner() && owner()) menu->setOwner(owner());
  // Keeps the button drawn as pressed while its menu is open. The popup call below returns at
  // once, so the release is left to aboutToHide.
  button->setDown(true);
  QPointer<QToolButton> guard(button);
  // The connection lives on this helper, which deletes itself after the first hide. Without it,
  // each showing of the same menu would leave another connection behind.
  auto* once = new QObject(popup);
  QObject::connect(popup, &QMenu::aboutToHide, once, [guard, once] {
    if (guard) guard->setDown(false);
    once->deleteLater();
  });
  popup->popup(button->mapToGlobal(button->rect().bottomLeft() + QPoint(0, 1)));
  return popup;
}

void SETOOLBAR::__TRACKBUTTONMENU(QWidget* child, int id, bool) {
  const Symbol band = __BANDSYMBOL(child);
  QAction* a = actionOf(id, band);
  if (band.isNull() || !a || !a->isEnabled() || !a->isVisible()) return;
  const int at = __FINDDROPDOWN(band, id);
  if (!at) return;
  // Taken as a copy, because the command raised below may run a handler that changes dropDowns_
  // and would leave a reference dangling.
  const DropDown d = dropDowns_[size_t(at - 1)];
  if (const Symbol* event = std::get_if<Symbol>(&d.menu)) {
    // A drop-down registered with an event instead of a menu raises that event and leaves showing
    // something to the window.
    __RAISECOMMAND(*event, owner());
    return;
  }
  // SETDROPDOWN erases an entry instead of storing the empty choice, so after the event case the
  // menu pointer is what remains. It may still be null.
  gui::MENU* menu = std::get<gui::MENU*>(d.menu);
  if (auto* bar = qobject_cast<QMenuBar*>(child)) {
    if (menu && !menu->owner() && owner()) menu->setOwner(owner());
    bar->setActiveAction(a);
    return;
  }
  SHOWBUTTONMENU(id, menu, d.submenu, band);
}

// ---- chevron

QMenu* SETOOLBAR::__SHOWCHEVRONMENU(Symbol band) {
  QToolBar* bar = toolBarOf(band);
  if (!bar) return nullptr;
  // Held in a member because the popup returns before the user has chosen. The previous chevron
  // menu is destroyed at this point.
  chevronMenu_ = std::make_unique<gui::MENU>();
  gui::MENU& popup = *chevronMenu_;
  popup.IMAGELIST(GETIMAGELIST(Symbol("IMAGELIST"), band));
  const bool arrows = (TBEXSTYLE(band) & TBSTYLE_EX_DRAWDDARROWS) != 0;
  std::vector<std::pair<int, int>> images;
  bool any = false;
  int generated = 100;
  const QList<QAction*> actions = bar->actions();
  bool skipping = true;
  for (int i = 0; i < actions.size(); ++i) {
    QAction* a = actions[i];
    if (!a->isVisible()) continue;
    // Skips the leading buttons that fit. From the first one that does not, everything after it is
    // offered: if C is cut off in A, B, C, D, the menu gets C and D.
    if (skipping && __ISBUTTONVISIBLE(bar, i, false)) continue;
    skipping = false;
    if (a->isSeparator()) {
      // A separator is added only after an item, so the menu does not begin with one.
      if (any) popup.APPENDSEPARATOR();
      continue;
    }
    int id = idOf(a);
    if (!id && bar == toolBar()) {
      const std::vector<int> ids = BUTTONS();
      if (size_t(i) < ids.size()) id = ids[size_t(i)];
    }
    const int style = a->property(kStyleProperty).toInt();
    const bool dropDown = style & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN);
    const QString text = a->text();
    const int image = a->property(kImageProperty).toInt();
    Symbol event;
    if (gui::MENU* m = MENU(); m && m->HYPERLABEL(id)) event = m->HYPERLABEL(id)->NAMESYM;
    // A split button gives a command item when arrows are drawn, and below also a submenu if one
    // is registered, so it can take two entries. A whole drop-down button has no command of its
    // own and gives just the submenu.
    if (!dropDown || ((style & BTNS_DROPDOWN) && arrows)) {
      popup.APPENDITEM(id, text, event);
      if (image > 0) images.push_back({id, image});
      if (!a->isEnabled()) popup.DISABLEITEM(id);
      if (a->isChecked()) popup.CHECKITEM(id);
      any = true;
    }
    const int at = __FINDDROPDOWN(band, id);
    if (dropDown && at) {
      const DropDown& d = dropDowns_[size_t(at - 1)];
      if (gui::MENU* const* m = std::get_if<gui::MENU*>(&d.menu)) {
        // Submenu entries need an id in the popup for finding, disabling and giving them an image.
        // They are numbered from 101 in the order they are added.
        ++generated;
        popup.APPENDPOPUP(generated, text);
        if (QAction* item = popup.action(generated)) {
          // The entry borrows the drop-down's own menu. QAction does not take ownership, so that
          // menu outlives the chevron menu.
          item->setMenu(submenuAt(*m, d.submenu));
          if (*m && !(*m)->owner() && owner()) (*m)->setOwner(owner());
        }
        if (image > 0) images.push_back({generated, image});
        if (!a->isEnabled()) popup.DISABLEITEM(generated);
        any = true;
      }
    }
  }
  if (!any) return nullptr;
  popup.ADDIMAGES(images);
  popup.setOwner(owner());
  QMenu* menu = popup.GETSUBMENU(0);
  QPoint at = bar->mapToGlobal(bar->rect().bottomRight());
  // Opens below the chevron button if it is showing, otherwise at the bottom right corner of the
  // toolbar.
  if (auto* ext = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")); ext && ext->isVisible()) {
    at = ext->mapToGlobal(ext->rect().bottomLeft() + QPoint(0, 1));
  }
  menu->popup(at);
  return menu;
}

// ---- context menus

gui::MENU* SETOOLBAR::CONTEXTMENU(std::optional<Symbol> band) const {
  const auto find = [this](std::optional<Symbol> key) -> gui::MENU* {
    for (const auto& [menu, k] : contextMenus_) {
      if (k == key) return menu;
    }
    return nullptr;
  };
  if (gui::MENU* m = find(band)) return m;
  return band ? find(std::nullopt) : nullptr;
}

gui::MENU* SETOOLBAR::CONTEXTMENUAT(const QPoint& stripPoint) const {
  std::optional<Symbol> key;
  bool client = false;
  const int i = rebar_ ? rebar_->hitTest(stripPoint, &client) : -1;
  // A hit on a band outside its client area leaves the key empty, so the menu for the whole strip
  // is used there.
  if (i >= 0 && client) {
    if (const Symbol s = rebar_->band(i)->symbol; !s.isNull()) key = s;
  }
  return CONTEXTMENU(key);
}

gui::MENU* SETOOLBAR::CONTEXTMENU(gui::MENU* menu, std::optional<Symbol> band) {
  // Without a strip the band is dropped, so a menu registered that early applies to the whole
  // strip. A null menu removes the entry for its key.
  if (!rebar_) band.reset();
  const auto it = std::find_if(contextMenus_.begin(), contextMenus_.end(), [&](const auto& e) { return e.second == band; });
  if (!menu) {
    if (it != contextMenus_.end()) contextMenus_.erase(it);
  } else if (it != contextMenus_.end()) {
    it->first = menu;
  } else {
    contextMenus_.push_back({menu, band});
  }
  return menu;
}

void SETOOLBAR::showContextMenu(const QPoint& stripPoint) {
  gui::MENU* menu = CONTEXTMENUAT(stripPoint);
  if (!menu || !menu->GETSUBMENU(0) || !rebar_) return;
  if (!menu->owner() && owner()) menu->setOwner(owner());
  menu->GETSUBMENU(0)->popup(rebar_->mapToGlobal(stripPoint));
}

// ---- commands

SETOOLBAR& SETOOLBAR::ADDCOMMAND(int id, Symbol event) {
  if (!event.isNull()) commands_.push_back({id, event});
  return *this;
}

// Looks for the event in the added commands first, then in the drop-down menus, then in the
// context menus; the first match wins. False means that the id is unknown here or that the window
// did not take the event.
bool SETOOLBAR::__COMMANDEVENT(int itemId, gui::WINDOW& window) {
  Symbol event;
  // Searched from the back, so the command added last for an id overrides earlier ones.
  for (auto it = commands_.rbegin(); it != commands_.rend() && event.isNull(); ++it) {
    if (it->first == itemId) event = it->second;
  }
  const gui::MENU* last = nullptr;
  for (const DropDown& d : dropDowns_) {
    if (!event.isNull()) break;
    gui::MENU* const* m = std::get_if<gui::MENU*>(&d.menu);
    // Skips a menu shared by neighbouring drop-downs, which has just been searched without result.
    if (!m || !*m || *m == last) continue;
    last = *m;
    if (const gui::HYPERLABEL* label = (*m)->HYPERLABEL(itemId)) event = label->NAMESYM;
  }
  for (const auto& [menu, band] : contextMenus_) {
    if (!event.isNull()) break;
    (void)band;
    if (const gui::HYPERLABEL* label = menu->HYPERLABEL(itemId)) event = label->NAMESYM;
  }
  if (event.isNull()) return false;
  return __RAISECOMMAND(event, &window);
}

bool SETOOLBAR::__RAISECOMMAND(Symbol event, gui::WINDOW* window) {
  if (!window || event.isNull()) return false;
  // A handler on the window takes precedence, and MENUCOMMAND is tried only when no handler took
  // the event.
  if (window->runHandler(event)) return true;
  SETOOLBAREVENT command(event);
  auto* receiver = dynamic_cast<gui::MenuCommandReceiver*>(window);
  return receiver && receiver->MENUCOMMAND(command);
}

// ---- configurations

void SETOOLBAR::SETCONFIGURATION(Symbol band, std::shared_ptr<SETOOLBARCONFIG> config, bool initialize) {
  QWidget* child = childOf(band);
  if (!child) return;
  // The configuration is told the real band name, since a null symbol means the main toolbar. This
  // runs before it is stored, so GETCONFIGURATION does not return it yet during INITIALIZE.
  if (config && initialize) config->INITIALIZE(this, band.isNull() ? MAINTOOLBAR() : band);
  const auto it = std::find_if(configurations_.begin(), configurations_.end(), [&](const auto& c) { return c.first == child; });
  if (!config) {
    if (it != configurations_.end()) configurations_.erase(it);
  } else if (it != configurations_.end()) {
    it->second = std::move(config);
  } else {
    configurations_.push_back({child, std::move(config)});
  }
}

// The pointer is borrowed: the shared pointer in configurations_ keeps the object alive until it
// is replaced or removed, or its band is deleted.
SETOOLBARCONFIG* SETOOLBAR::GETCONFIGURATION(Symbol band) const {
  const QWidget* child = childOf(band);
  for (const auto& [w, config] : configurations_) {
    if (child && w == child) return config.get();
  }
  return nullptr;
}

void SETOOLBAR::CONFIGURE(Symbol band) {
  if (SETOOLBARCONFIG* config = GETCONFIGURATION(band)) config->CUSTOMIZE(owner());
}

QString SETOOLBAR::GETTIPTEXT(int id, Symbol lookUp) const {
  for (const auto& [w, config] : configurations_) {
    (void)w;
    // The configurations are asked in the order they were registered, whatever their band, and the
    // first tip wins. An empty text counts as an answer; only a missing one moves on and finally
    // reaches the base toolbar's tip.
    if (std::optional<QString> tip = config->GETTIPTEXT(id, lookUp)) return *tip;
  }
  return TIPTEXT(id);
}

}  // namespace mv
