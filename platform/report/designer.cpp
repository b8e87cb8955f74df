// The designer window: data list, page, property list, tool bar and buttons around one DesignDocument;
// every change of the document re-renders the sample and refreshes the views.
#include "platform/report/designer.h"

#include <QAction>
#include <QBoxLayout>
#include <QDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

#include "platform/gui/boxes.h"
#include "platform/gui/controls.h"
#include "platform/report/report_codes.h"
#include "platform/report/report_preview.h"
#include "platform/report/resource_util.h"

namespace mv::platform::report {

namespace {

// The PSH names bind the handlers, while updateActions() finds "Speichern unter" by its number
// kSaveAs.
enum : int { kPreview = 120, kSave = 121, kSaveAs = 122 };
// An A4 sheet of 210 x 297 mm becomes an image of 840 x 1188 dots.
constexpr double kSampleDotsPerMm = 4;  // the sample behind the page: about 100 dpi

// Built once, on the first call, and shared by later designers. The control names must match the
// strings passed to handle() in the constructor, or a button loses its work. It lists buttons
// alone, since buildWindow() adds the rest as plain Qt widgets.
const gui::DialogResource& designerResource() {
  static const gui::DialogResource resource = [] {
    gui::DialogResource r;
    r.name = "ReportDesigner";
    r.width = 620;
    r.height = 400;
    r.caption = "Designer";
    r.controls.push_back(controlResource(kPreview, gui::ControlKind::PushButton, "PSHPREVIEW", "Vorschau"));
    r.controls.push_back(controlResource(kSave, gui::ControlKind::PushButton, "PSHSAVE", "Speichern"));
    r.controls.push_back(controlResource(kSaveAs, gui::ControlKind::PushButton, "PSHSAVEAS", "Speichern unter..."));
    r.controls.push_back(controlResource(gui::IDCANCEL, gui::ControlKind::PushButton, "PSHCLOSE", "Schließen"));
    return r;
  }();
  return resource;
}

// A value as one short line for the data list.
QString sampleLine(const Declared& d) {
  // Line breaks and runs of blanks shrink to one blank first, so the limit counts visible text: 61
  // characters become 57 plus three dots, 60 again.
  QString t = displayText(d).simplified();
  if (t.size() > 60) t = t.left(57) + QStringLiteral("...");
  return t;
}

// The text itself is checked as well, so a value declared with another type but holding RTF source
// is still placed as a rich text object.
bool isRich(const Declared& d) {
  return d.type == kTypeRtf || d.value.trimmed().startsWith(QLatin1String("{\\rtf"));
}

}  // namespace

// The order matters: buildWindow() creates the canvas and the property panel, and changed() uses
// both, so the document's callback is set afterwards.
ReportDesigner::ReportDesigner(gui::WINDOW* owner, const QString& title, int projectType, const Declarations* declarations,
                               std::vector<int> prohibitions)
    : DIALOGWINDOW(owner, designerResource(), true), title_(title.isEmpty() ? QStringLiteral("Designer") : title),
      doc_(projectType, declarations, std::move(prohibitions)) {
  handle("PSHPREVIEW", &ReportDesigner::PSHPREVIEW);
  handle("PSHSAVE", &ReportDesigner::PSHSAVE);
  handle("PSHSAVEAS", &ReportDesigner::PSHSAVEAS);
  handle("PSHCLOSE", &ReportDesigner::PSHCLOSE);
  buildWindow();
  doc_.onChanged([this] { changed(); });
  // The stack moves its index only after a step's undo or redo has run.
  QObject::connect(&doc_.undoStack(), &QUndoStack::indexChanged, context(), [this] {
    // A refresh made while the step is still running would read the old canUndo() and canRedo(),
    // so the buttons are set again here.
    updateActions();
    updateCaption();
  });
  // The stack's clean state can change while its index stays put, as with setClean(), so the star
  // in the caption needs this second signal.
  QObject::connect(&doc_.undoStack(), &QUndoStack::cleanChanged, context(), [this] { updateCaption(); });
  CAPTION(title_);
}

// Gives for example "Designer - Brief.x *" with unsaved changes and "Designer - (neu)" without a
// path. The three texts go into one arg() call, so a "%2" inside a title or file name is not taken
// for a placeholder.
void ReportDesigner::updateCaption() {
  const QString name = QFileInfo(doc_.path()).fileName();
  CAPTION(QStringLiteral("%1 - %2%3").arg(title_, name.isEmpty() ? QStringLiteral("(neu)") : name,
                                          doc_.modified() ? QStringLiteral(" *") : QString()));
}

ReportDesigner::~ReportDesigner() = default;

// Sets tools_, tree_, canvas_, panel_ and status_, which the refresh methods rely on, so it has to
// run before them. It needs a surface with a box layout to put the work area in.
void ReportDesigner::buildWindow() {
  QWidget* surface = this->surface();
  auto* outer = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
  if (!outer) return;
  // The stretch between the (empty) control grid and the buttons gives way to the work area.
  for (int i = outer->count() - 1; i >= 0; --i) {
    // Counting down keeps the positions still to be visited valid after a removal. takeAt() hands
    // the item over to the caller, hence the delete.
    if (outer->itemAt(i)->spacerItem()) delete outer->takeAt(i);
  }
  auto* area = new QWidget(surface);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  tools_ = new QToolBar(area);
  tools_->setObjectName(QStringLiteral("TOOLS"));
  column->addWidget(tools_);

  auto* split = new QSplitter(Qt::Horizontal, area);
  tree_ = new QTreeWidget(split);
  tree_->setObjectName(QStringLiteral("DATA"));
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Daten"), QStringLiteral("Beispielwert")});
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  canvas_ = new DesignCanvas(doc_, split);
  canvas_->setObjectName(QStringLiteral("PAGE"));
  auto* scroll = new QScrollArea(split);
  scroll->setWidgetResizable(true);
  panel_ = new PropertyPanel(doc_, scroll);
  panel_->setObjectName(QStringLiteral("PROPERTIES"));
  scroll->setWidget(panel_);
  // This order is left to right, and the indexes of the stretch factors below follow it: extra
  // width is shared 2 : 5 : 2, so the page gains most.
  split->addWidget(tree_);
  split->addWidget(canvas_);
  split->addWidget(scroll);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 5);
  split->setStretchFactor(2, 2);
  split->setSizes({260, 640, 300});
  column->addWidget(split, 1);
  status_ = new QLabel(area);
  status_->setObjectName(QStringLiteral("STATUS"));
  status_->setWordWrap(true);
  column->addWidget(status_);
  // Position 0 puts the work area above the buttons, and stretch 1 lets it take the room the
  // removed spacer held.
  outer->insertWidget(0, area, 1);
  if (QDialog* d = dialog()) d->resize(1240, 820);

  // Placing: the next drag on the page draws the object.
  for (const QString& type : designObjectTypes()) {
    QAction* a = tools_->addAction(designTypeTitle(type));
    // The title doubles as object name, by which offers() and trigger() look the action up.
    a->setObjectName(designTypeTitle(type));
    a->setToolTip(QStringLiteral("%1 auf der Seite aufziehen").arg(designTypeTitle(type)));
    // The type is captured by value because the click comes long after the loop variable is gone.
    QObject::connect(a, &QAction::triggered, context(), [this, type] { canvas_->setPlacing(type); });
  }
  tools_->addSeparator();
  // Adds an action whose object name is its first text. Lookups go by the object name, so
  // updateActions() may change the shown text later.
  auto add = [this](const QString& name, const QKeySequence& key, std::function<void()> work) {
    QAction* a = tools_->addAction(name);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, context(), [work = std::move(work)] { work(); });
  };
  add(QStringLiteral("Löschen"), QKeySequence(), [this] { deleteSelected(); });
  add(QStringLiteral("Sperren"), QKeySequence(), [this] { toggleLock(); });
  add(QStringLiteral("Nach vorne"), QKeySequence(), [this] {
    const int i = canvas_->selected();
    // A higher index lies further in front. The selection follows the moved object: of five
    // objects, 2 becomes 3, while 4 stays 4 through the min().
    if (Status s = doc_.reorder(i, true); !s) tell(s);
    else canvas_->select(std::min(i + 1, doc_.objectCount() - 1));
  });
  add(QStringLiteral("Nach hinten"), QKeySequence(), [this] {
    const int i = canvas_->selected();
    if (Status s = doc_.reorder(i, false); !s) tell(s);
    else canvas_->select(std::max(i - 1, 0));
  });
  tools_->addSeparator();
  add(QStringLiteral("Rückgängig"), QKeySequence::Undo, [this] { doc_.undoStack().undo(); });
  add(QStringLiteral("Wiederholen"), QKeySequence::Redo, [this] { doc_.undoStack().redo(); });
  tools_->addSeparator();
  add(QStringLiteral("Projekt"), QKeySequence(), [this] { select(-1); });
  // Steps multiply, 100 to 125 to 156.25 percent, and setZoom() holds the result between 25 and
  // 400.
  add(QStringLiteral("Vergrößern"), QKeySequence::ZoomIn, [this] { canvas_->setZoom(canvas_->zoom() * 1.25); });
  add(QStringLiteral("Verkleinern"), QKeySequence::ZoomOut, [this] { canvas_->setZoom(canvas_->zoom() / 1.25); });
  // "Speichern" is a button below; Strg+S reaches it from anywhere in the window.
  auto* saveKey = new QShortcut(QKeySequence::Save, surface);
  QObject::connect(saveKey, &QShortcut::activated, context(), [this] { save(); });

  // The canvas knows neither the panel nor the tool bar; these callbacks carry its selection,
  // refusals and delete key to the window.
  canvas_->onSelect = [this](int index) { panel_->showObject(index); updateActions(); };
  canvas_->onRefused = [this](const Status& s) { tell(s); };
  canvas_->onDelete = [this] { deleteSelected(); };
  panel_->onChoosePicture = [this] { choosePicture(); };
  QObject::connect(tree_, &QTreeWidget::itemDoubleClicked, context(), [this](QTreeWidgetItem* item, int) {
    // Heading and group rows carry no name under this role, so a double click on them places
    // nothing.
    const QString name = item->data(0, Qt::UserRole).toString();
    if (name.isEmpty()) return;
    Result<int> placed = placeDeclared(name);
    if (!placed) tell(placed.status());
  });
}

// The views are refreshed even when opening fails, and the status goes back to the caller, which
// has to tell the user.
Status ReportDesigner::OPEN(const QString& path) {
  Status s = doc_.open(path);
  buildTree();
  changed();
  return s;
}

// Splits a name at its first dot: "Noten.D" becomes entry "D" in group "Noten". A name without a
// dot, or with one at the very start, is listed whole under "(ohne Gruppe)".
void ReportDesigner::buildTree() {
  tree_->clear();
  const Declarations& data = *doc_.declarations();
  auto fill = [&](DeclKind kind, const QString& title) {
    const std::vector<Declared>& list = data.list(kind);
    if (list.empty()) return;
    auto* top = new QTreeWidgetItem(tree_, {title});
    std::map<QString, QTreeWidgetItem*> groups;
    for (const Declared& d : list) {
      const int dot = d.name.indexOf(QLatin1Char('.'));
      const QString group = dot > 0 ? d.name.left(dot) : QStringLiteral("(ohne Gruppe)");
      // The key is lower case, so "NOTEN.x" joins "Noten" and the first spelling heads the group.
      // A new key yields a null pointer, which the next line fills. The map's sorting does not
      // show, as tree rows are appended in order of first definition.
      QTreeWidgetItem*& g = groups[group.toLower()];
      if (!g) g = new QTreeWidgetItem(top, {group});
      auto* item = new QTreeWidgetItem(g, {dot > 0 ? d.name.mid(dot + 1) : d.name, sampleLine(d)});
      // The visible text lacks the group, so the full name is kept here for placeDeclared().
      item->setData(0, Qt::UserRole, d.name);
      item->setToolTip(0, d.name);
      item->setToolTip(1, displayText(d).left(2000));
    }
    top->setExpanded(true);
    for (auto& [key, g] : groups) g->setExpanded(true);
  };
  fill(DeclKind::Variable, QStringLiteral("Variablen"));
  fill(DeclKind::Field, QStringLiteral("Listenfelder"));
}

// The canvas turns an index out of range into -1, so its own answer is passed on, not the
// argument.
void ReportDesigner::select(int index) {
  canvas_->select(index);
  // The canvas calls onSelect only when its selection changes. After deleting the last object,
  // rebuild() has already dropped the selection silently, and this comparison brings the panel in
  // line.
  if (panel_->object() != canvas_->selected()) panel_->showObject(canvas_->selected());
  updateActions();
}

// The canvas comes first: rebuild() resets a selection beyond the last object to -1, and
// updateActions() reads that selection.
void ReportDesigner::changed() {
  canvas_->rebuild();
  panel_->refresh();
  renderSample();
  updateActions();
  updateCaption();
}

// Renders the whole run but paints just its first page; the page count in the status line comes
// from the full recording. With an empty recording the canvas gets a null image and shows a blank
// sheet.
void ReportDesigner::renderSample() {
  sampleError_.clear();
  sampleCode_ = doc_.render(sample_, &sampleError_);
  QImage page;
  if (!sample_.empty()) {
    const QSizeF mm = sample_.page(0).sizeMm;
    page = QImage(QSize(static_cast<int>(mm.width() * kSampleDotsPerMm), static_cast<int>(mm.height() * kSampleDotsPerMm)),
                  QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    // The painter ends with this block, before setSample() takes the image.
    QPainter p(&page);
    // The same scale per inch: 4 x 25.4 = 101.6.
    sample_.play(p, 0, kSampleDotsPerMm * 25.4, kSampleDotsPerMm * 25.4);
  }
  canvas_->setSample(page);
  if (status_) status_->setText(statusText());
}

QString ReportDesigner::statusText() const {
  if (sampleCode_ != kOk) {
    // The error text is filled in last, so a percent sign in it cannot be mistaken for a
    // placeholder.
    return QStringLiteral("Die Vorschau mit den Beispieldaten ist nicht möglich (%1): %2").arg(sampleCode_).arg(sampleError_);
  }
  QString s = QStringLiteral("%1 Objekte, Vorschau mit den Beispieldaten: %2 Seite(n)").arg(doc_.objectCount()).arg(sample_.pageCount());
  if (doc_.restricted()) s += QStringLiteral(" - eingeschränkter Modus");
  return s;
}

// What the project's restrictions forbid is hidden; what merely does not fit the current selection
// or undo state is greyed out. Must run after a change of selection, lock or undo position.
void ReportDesigner::updateActions() {
  const int i = canvas_->selected();
  const bool any = i >= 0;
  // A locked object can be neither deleted nor reordered here until it is unlocked.
  const bool free = any && !doc_.locked(i);
  auto set = [this](const char* name, bool visible, bool enabled) {
    if (QAction* a = tools_->findChild<QAction*>(QString::fromUtf8(name))) {
      a->setVisible(visible);
      a->setEnabled(enabled);
    }
  };
  set("Löschen", doc_.allowed(kActionDeleteObjects), free);
  // Locking a free object needs no permission, but unlocking one needs kActionLockedObjects.
  const bool mayUnlock = any && (!doc_.locked(i) || doc_.allowed(kActionLockedObjects));
  set("Sperren", true, mayUnlock);
  if (QAction* a = tools_->findChild<QAction*>(QStringLiteral("Sperren"))) {
    a->setText(any && doc_.locked(i) ? QStringLiteral("Entsperren") : QStringLiteral("Sperren"));
  }
  set("Nach vorne", true, free);
  set("Nach hinten", true, free);
  set("Rückgängig", true, doc_.undoStack().canUndo());
  set("Wiederholen", true, doc_.undoStack().canRedo());
  if (gui::CONTROL* c = controlById(kSaveAs)) doc_.allowed(kActionSaveAs) ? c->SHOW() : c->HIDE();
}

// Tool-bar actions are searched before buttons. isHidden() looks at the button's own state, so a
// button does not count as withdrawn merely because its window is not on screen.
bool ReportDesigner::offers(const QString& action) const {
  if (QAction* a = tools_->findChild<QAction*>(action)) return a->isVisible() && a->isEnabled();
  const gui::CONTROL* c = controlByName(action.toStdString());
  return c && c->widget() && !c->widget()->isHidden() && c->widget()->isEnabled();
}

// True means the action was started, not that it succeeded; a refusal by the document is told in a
// box.
bool ReportDesigner::trigger(const QString& action) {
  if (!offers(action)) return false;
  if (QAction* a = tools_->findChild<QAction*>(action)) {
    a->trigger();
    return true;
  }
  return runHandler(Symbol(action.toStdString()));
}

// A list field wins over a variable of the same name. An undeclared name gives an error and leaves
// the document as it was.
Result<int> ReportDesigner::placeDeclared(const QString& name) {
  const Declared* d = doc_.declarations()->find(DeclKind::Field, name);
  if (!d) d = doc_.declarations()->find(DeclKind::Variable, name);
  if (!d) return Status::error(QStringLiteral("Der Name %1 ist nicht deklariert.").arg(name).toStdString(), 0, kProjectMismatch);
  const PageSetup page = doc_.page();
  double y = page.marginTopMm;
  // Starts 1 mm below the lowest object, or at the top margin on an empty page. A line's rectangle
  // may have a negative height, so it is normalized before its bottom is read.
  for (int i = 0; i < doc_.objectCount(); ++i) y = std::max(y, doc_.objectRect(i).normalized().bottom() + 1);
  const bool rich = isRich(*d);
  // On a full page the top is capped: with 297 mm height and a 20 mm bottom margin, y is at most
  // 271.
  const QRectF rect(page.marginLeftMm, std::min(y, page.heightMm - page.marginBottomMm - 6), 80, rich ? 30 : 6);
  // Rich text takes the bare name, a text object an expression such as "{{Noten.D}}". d->name
  // brings the declared spelling, whatever case the caller used.
  Result<int> placed = rich ? doc_.placeObject(QStringLiteral("richtext"), rect, d->name)
                            : doc_.placeObject(QStringLiteral("text"), rect, QStringLiteral("{{%1}}").arg(d->name));
  if (placed) select(placed.value());
  return placed;
}

// Does nothing on success, so callers can pass a status on without testing it.
void ReportDesigner::tell(const Status& s, const QString& caption) {
  if (s) return;
  gui::WARNINGBOX(this, caption, QString::fromStdString(s.message())).SHOW();
}

void ReportDesigner::deleteSelected() {
  const int i = canvas_->selected();
  if (i < 0) return;
  if (Status s = doc_.deleteObject(i); !s) return tell(s);
  // Later objects have moved down by one, so the old index would now mean a different object.
  select(-1);
}

void ReportDesigner::toggleLock() {
  const int i = canvas_->selected();
  if (i < 0) return;
  tell(doc_.setLocked(i, !doc_.locked(i)));
  // The selection stays the same, so onSelect does not fire and the panel has to be told by hand.
  panel_->showObject(i);
  updateActions();
}

void ReportDesigner::choosePicture() {
  const int i = canvas_->selected();
  if (i < 0) return;
  gui::OPENDIALOG dialog(this);
  dialog.CAPTION(QStringLiteral("Bild wählen"));
  dialog.INITIALDIRECTORY(doc_.formsFolder());
  dialog.SETFILTER(QStringLiteral("*.png;*.jpg;*.jpeg;*.bmp;*.gif"), QStringLiteral("Bilder"));
  if (!dialog.SHOW()) return;
  tell(doc_.takePicture(i, dialog.FILENAME()), QStringLiteral("Bild wählen"));
}

// An invalid input brings a warning but does not stop the save. The result decides whether
// PSHCLOSE() may close the window.
bool ReportDesigner::save() {
  if (!panel_->invalidInputs().empty()) {
    gui::WARNINGBOX(this, QStringLiteral("Speichern"),
                    QStringLiteral("Die fehlerhafte Eingabe wird nicht gespeichert:\r\n%1").arg(panel_->invalidInputs().begin()->second))
        .SHOW();
  }
  Status s = doc_.save();
  tell(s, QStringLiteral("Speichern"));
  return static_cast<bool>(s);
}

bool ReportDesigner::saveAs() {
  // Checked here too, because hiding the button does not keep code from calling this method. A
  // cancelled dialog also gives false.
  if (!doc_.allowed(kActionSaveAs)) return false;
  gui::SAVEASDIALOG dialog(this, QFileInfo(doc_.path()).fileName());
  dialog.INITIALDIRECTORY(doc_.formsFolder());
  const QString ext = projectExtension(doc_.type());
  dialog.SETFILTER(QStringLiteral("*") + ext, QStringLiteral("Projekte (%1)").arg(ext));
  if (!dialog.SHOW()) return false;
  Status s = doc_.saveAs(dialog.FILENAME());
  tell(s, QStringLiteral("Speichern unter"));
  return static_cast<bool>(s);
}

// Renders into its own recording, so sample_ and the status line stay untouched. The recording is
// declared before the preview and therefore outlives it.
void ReportDesigner::PSHPREVIEW() {
  PageRecording pages;
  QString why;
  if (const int code = doc_.render(pages, &why); code != kOk) {
    gui::WARNINGBOX(this, QStringLiteral("Vorschau"), why.isEmpty() ? QStringLiteral("Die Vorschau ist nicht möglich (%1).").arg(code) : why).SHOW();
    return;
  }
  ReportPreview preview(this, pages, QStringLiteral("Vorschau"), QFileInfo(doc_.path()).completeBaseName());
  preview.SHOW();
}

// Cancel keeps the window open, and so does Yes when the save fails; No closes without saving.
// Without changes nothing is asked.
void ReportDesigner::PSHCLOSE() {
  if (doc_.modified()) {
    const int answer = gui::TEXTBOX(this, title_,
                                    QStringLiteral("Sollen die Änderungen an %1 gespeichert werden?").arg(QFileInfo(doc_.path()).fileName()),
                                    gui::BUTTONYESNOCANCEL + gui::BOXICONQUESTIONMARK)
                           .SHOW();
    if (answer == gui::BOXREPLYCANCEL) return;
    if (answer == gui::BOXREPLYYES && !save()) return;
  }
  ENDDIALOG(0);
}

int runDesigner(const DesignRequest& request) {
  // Checked before anything else because the file dialog needs the extension for its filter and
  // its suggested name.
  const QString ext = projectExtension(request.projectType);
  if (ext.isEmpty()) {
    gui::WARNINGBOX(request.parent, QStringLiteral("Designer"), QStringLiteral("Unbekannte Projektart %1.").arg(request.projectType)).SHOW();
    return kGeneralFault;
  }
  QString path = request.project.trimmed();
  // Without a file name (or with only the forms folder) the user names the project.
  if (path.isEmpty() || QFileInfo(path).isDir()) {
    gui::SAVEASDIALOG dialog(request.parent, QStringLiteral("Neu") + ext);
    dialog.CAPTION(QStringLiteral("Designer: Dateiname des Projekts"));
    if (!path.isEmpty()) dialog.INITIALDIRECTORY(path);
    dialog.SETFILTER(QStringLiteral("*") + ext, QStringLiteral("Projekte (%1)").arg(ext));
    if (!dialog.SHOW() || dialog.FILENAME().trimmed().isEmpty()) return kCancelled;
    path = dialog.FILENAME().trimmed();
  }
  // A null pointer means no prohibitions.
  std::vector<int> prohibitions = request.prohibitions ? *request.prohibitions : std::vector<int>();
  ReportDesigner designer(request.parent, request.title, request.projectType, request.declarations, std::move(prohibitions));
  if (Status s = designer.OPEN(path); !s) {
    gui::WARNINGBOX(request.parent, QStringLiteral("Designer"), QString::fromStdString(s.message())).SHOW();
    // Negative sub codes are passed on as the result; zero or a positive one becomes
    // kGeneralFault. The window has not been shown at this point.
    return s.subCode() < 0 ? s.subCode() : kGeneralFault;
  }
  designer.SHOW();
  return kOk;
}

}  // namespace mv::platform::report
