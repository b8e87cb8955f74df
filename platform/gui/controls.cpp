// The standard controls over Qt widgets and the factory that makes them from resource entries.
#include "platform/gui/controls.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QPrinter>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>

#include "platform/gui/picture.h"
#include "platform/gui/printer_device.h"
#include "platform/gui/window.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/richtext/text_document.h"

namespace mv::platform::gui {

namespace {

std::map<std::string, QPixmap>& imageRegistry() {
  static std::map<std::string, QPixmap> images;
  return images;
}

std::string upperAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

QString text(const ControlResource& r) { return QString::fromUtf8(r.text); }

// Static texts keep a doubled "&" as one and do not treat a single "&" as a mnemonic.
QString staticText(const QString& s) {
  QString out = s;
  out.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  out.remove('&');
  out.replace(QChar(1), QChar('&'));
  return out;
}

// A painting widget that hands paintEvent to its CUSTOMCONTROL.
class PaintSurface : public QWidget {
 public:
  explicit PaintSurface(QWidget* parent) : QWidget(parent) {}
  CUSTOMCONTROL* control = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    if (control) control->EXPOSE(p, e->rect());
  }
};

}  // namespace

void registerImage(const std::string& name, const QPixmap& pixmap) { imageRegistry()[upperAscii(name)] = pixmap; }

QPixmap findImage(const std::string& name) {
  const auto it = imageRegistry().find(upperAscii(name));
  return it == imageRegistry().end() ? QPixmap() : it->second;
}

// ---- FIXEDTEXT
// Eight vertical dialog units are one line of the dialog font.
constexpr int kTwoLinesOfDialogUnits = 16;

FIXEDTEXT::FIXEDTEXT(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QLabel(owner.surface())) {
  label()->setText(staticText(text(r)));
  label()->setTextFormat(Qt::PlainText);
  // A static text wraps its words at its width; a text of one line's height keeps to its one line.
  if (r.height >= kTwoLinesOfDialogUnits) label()->setWordWrap(true);
  applyStyle();
}
QLabel* FIXEDTEXT::label() const { return static_cast<QLabel*>(widget()); }
QString FIXEDTEXT::CAPTION() const { return label() ? label()->text() : QString(); }
void FIXEDTEXT::CAPTION(const QString& caption) {
  if (label()) label()->setText(staticText(caption));
}
void FIXEDTEXT::applyStyle() {
  CONTROL::applyStyle();
  if (!label()) return;
  const uint32_t s = WINDOWSTYLES() & 0x3;
  label()->setAlignment((s == SS_CENTER ? Qt::AlignHCenter : s == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignVCenter);
}

// ---- SINGLELINEEDIT
SINGLELINEEDIT::SINGLELINEEDIT(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new QLineEdit(owner.surface())) {
  lineEdit()->setText(text(r));
  storedValue_ = Usual(r.text);
  QObject::connect(lineEdit(), &QLineEdit::textEdited, lineEdit(), [this](const QString&) {
    valueChanged_ = true;
    notifyOwner(Notification::EditChange);
  });
  applyStyle();
}
SINGLELINEEDIT::~SINGLELINEEDIT() = default;
QLineEdit* SINGLELINEEDIT::lineEdit() const { return static_cast<QLineEdit*>(widget()); }
const QString& SINGLELINEEDIT::PICTURE() const { return formatted_ ? formatted_->PICTURE() : picture_; }
void SINGLELINEEDIT::PICTURE(const QString& picture) {
  picture_ = picture;
  if (picture.isEmpty()) {
    formatted_.reset();
    return;
  }
  char type = 'C';
  if (fieldSpec_) {
    type = fieldSpec_->VALTYPE();
  } else if (storedValue_.isNumber()) {
    type = 'N';
  } else if (storedValue_.isDate() || splitPicture(picture).date) {
    type = 'D';
  } else if (storedValue_.isLogic()) {
    type = 'L';
  }
  CREATEFORMATTEDSTRING(picture, type, QString());
}
void SINGLELINEEDIT::CREATEFORMATTEDSTRING(const QString& picture, char type, const QString& defaultTemplate) {
  setFormattedString(
      std::make_unique<__FORMATTEDSTRING>(*this, picture, type, overwrite_, defaultTemplate, scrollMode_));
}
void SINGLELINEEDIT::setFormattedString(std::unique_ptr<__FORMATTEDSTRING> formatted) {
  formatted_ = std::move(formatted);
}
void SINGLELINEEDIT::typedText(const QString& t, int caret) {
  QLineEdit* e = lineEdit();
  if (!e) return;
  e->setText(t);
  e->setCursorPosition(std::clamp(caret, 0, int(t.size())));
  e->setModified(true);
  valueChanged_ = true;
  notifyOwner(Notification::EditChange);
}
bool SINGLELINEEDIT::DISPATCH(DispatchEvent& event) {
  if (!formatted_ || event.kind != DispatchKind::KeyDown || READONLY()) return false;
  return formatted_->processKey(event.key);
}
QString SINGLELINEEDIT::TEXTVALUE() const { return lineEdit() ? lineEdit()->text() : QString(); }
void SINGLELINEEDIT::TEXTVALUE(const QString& t) {
  if (!lineEdit()) return;
  lineEdit()->setText(t);
  lineEdit()->setModified(false);
  valueChanged_ = false;
}
Result<Usual> SINGLELINEEDIT::valueOfText() const {
  if (!fieldSpec_) return Usual(TEXTVALUE().toStdString());
  return fieldSpec_->VAL(TEXTVALUE());
}
Usual SINGLELINEEDIT::VALUE() const {
  Result<Usual> v = valueOfText();
  return v ? v.value() : storedValue_;
}
void SINGLELINEEDIT::VALUE(const Usual& value) {
  storedValue_ = value;
  if (fieldSpec_) {
    TEXTVALUE(fieldSpec_->TRANSFORM(value));
  } else if (formatted_) {
    TEXTVALUE(TRANSFORM(value, picture_));
  } else {
    TEXTVALUE(value.isString() ? QString::fromStdString(value.asString()) : QString());
  }
}
void SINGLELINEEDIT::FIELDSPEC(const gui::FIELDSPEC& spec) {
  fieldSpec_ = spec;
  if (spec.LENGTH() > 0) TEXTLIMIT(spec.LENGTH());
  if (spec.VALTYPE() == 'D') TEXTLIMIT(10);
  storedValue_ = spec.EMPTYVALUE();
}
Selection SINGLELINEEDIT::SELECTION() const {
  if (!lineEdit() || !lineEdit()->hasSelectedText()) {
    const int c = lineEdit() ? lineEdit()->cursorPosition() : 0;
    return Selection{c, c};
  }
  const int start = lineEdit()->selectionStart();
  return Selection{start, start + int(lineEdit()->selectedText().size())};
}
void SINGLELINEEDIT::SELECTION(const Selection& s) {
  if (!lineEdit()) return;
  const int len = int(lineEdit()->text().size());
  const int start = std::clamp(s.START < 0 ? len : s.START, 0, len);
  const int finish = std::clamp(s.FINISH < 0 ? len : s.FINISH, 0, len);
  lineEdit()->setSelection(start, finish - start);
}
bool SINGLELINEEDIT::READONLY() const { return lineEdit() && lineEdit()->isReadOnly(); }
void SINGLELINEEDIT::READONLY(bool on) { SETSTYLE(ES_READONLY, on); }
int SINGLELINEEDIT::TEXTLIMIT() const {
  const int m = lineEdit() ? lineEdit()->maxLength() : 0;
  return m >= 32767 ? 0 : m;
}
void SINGLELINEEDIT::TEXTLIMIT(int limit) {
  if (lineEdit()) lineEdit()->setMaxLength(limit > 0 ? limit : 32767);
}
bool SINGLELINEEDIT::MODIFIED() const { return lineEdit() && lineEdit()->isModified(); }
void SINGLELINEEDIT::MODIFIED(bool on) {
  if (lineEdit()) lineEdit()->setModified(on);
}
void SINGLELINEEDIT::CUT() {
  if (formatted_ && !READONLY()) {
    formatted_->CUT();
  } else if (lineEdit()) {
    lineEdit()->cut();
  }
}
void SINGLELINEEDIT::COPY() {
  if (lineEdit()) lineEdit()->copy();
}
void SINGLELINEEDIT::PASTE() {
  if (formatted_ && !READONLY()) {
    if (QClipboard* clip = QGuiApplication::clipboard()) formatted_->pasteText(clip->text());
  } else if (lineEdit()) {
    lineEdit()->paste();
  }
}
void SINGLELINEEDIT::UNDO() {
  if (lineEdit()) lineEdit()->undo();
}
void SINGLELINEEDIT::applyStyle() {
  CONTROL::applyStyle();
  QLineEdit* e = lineEdit();
  if (!e) return;
  e->setReadOnly(HASSTYLE(ES_READONLY));
  e->setEchoMode(HASSTYLE(ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
  const uint32_t a = WINDOWSTYLES() & 0x3;
  e->setAlignment((a == ES_CENTER ? Qt::AlignHCenter : a == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                  Qt::AlignVCenter);
}

// ---- MULTILINEEDIT
MULTILINEEDIT::MULTILINEEDIT(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new QPlainTextEdit(owner.surface())) {
  textEdit()->setPlainText(text(r));
  watch(textEdit()->viewport());
  QObject::connect(textEdit(), &QPlainTextEdit::textChanged, textEdit(), [this] {
    // Only the user's typing counts: programmatic changes run with the document's modified flag off.
    if (textEdit()->document()->isModified()) notifyOwner(Notification::EditChange);
  });
  applyStyle();
}
QPlainTextEdit* MULTILINEEDIT::textEdit() const { return static_cast<QPlainTextEdit*>(widget()); }
QString MULTILINEEDIT::TEXTVALUE() const { return textEdit() ? textEdit()->toPlainText() : QString(); }
void MULTILINEEDIT::TEXTVALUE(const QString& t) {
  if (!textEdit()) return;
  QSignalBlocker block(textEdit());
  textEdit()->setPlainText(t);
  textEdit()->document()->setModified(false);
}
bool MULTILINEEDIT::READONLY() const { return textEdit() && textEdit()->isReadOnly(); }
void MULTILINEEDIT::READONLY(bool on) { SETSTYLE(ES_READONLY, on); }
bool MULTILINEEDIT::MODIFIED() const { return textEdit() && textEdit()->document()->isModified(); }
void MULTILINEEDIT::MODIFIED(bool on) {
  if (textEdit()) textEdit()->document()->setModified(on);
}
void MULTILINEEDIT::applyStyle() {
  CONTROL::applyStyle();
  if (textEdit()) textEdit()->setReadOnly(HASSTYLE(ES_READONLY));
}

// ---- RICHEDIT
RICHEDIT::RICHEDIT(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QTextEdit(owner.surface())) {
  textEdit()->setPlainText(text(r));
  watch(textEdit()->viewport());
  applyStyle();
}
QTextEdit* RICHEDIT::textEdit() const { return static_cast<QTextEdit*>(widget()); }
bool RICHEDIT::LOADFROMFILE(std::string_view file) {
  if (!textEdit()) return false;
  const Result<std::string> bytes = readFileBytes(nativePath(file));
  if (!bytes) {
    textEdit()->clear();
    return false;
  }
  loadRtf(*textEdit()->document(), *bytes);
  textEdit()->moveCursor(QTextCursor::Start);
  return true;
}
Status RICHEDIT::PRINT() {
  if (!textEdit()) return Status::error("Das Textfeld ist nicht mehr vorhanden.");
  QPrinter printer(QPrinter::HighResolution);
  const Status s = useDefaultPrinter(printer);
  if (!s) return s;
  textEdit()->print(&printer);
  if (printer.printerState() == QPrinter::Error) return Status::error("Der Text konnte nicht gedruckt werden.");
  return Status::ok();
}
QString RICHEDIT::TEXTVALUE() const { return textEdit() ? textEdit()->toPlainText() : QString(); }
void RICHEDIT::TEXTVALUE(const QString& t) {
  if (textEdit()) textEdit()->setPlainText(t);
}
void RICHEDIT::TEXTCOLOR(const gui::COLOR& color) {
  textColor_ = color;
  CONTROL::TEXTCOLOR(color);
}

// ---- buttons
ButtonControl::ButtonControl(WINDOW& owner, const ControlResource& r, QAbstractButton* button)
    : CONTROL(owner, r, button) {
  button->setText(text(r));
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { notifyOwner(Notification::Click); });
}
QAbstractButton* ButtonControl::abstractButton() const { return static_cast<QAbstractButton*>(widget()); }
QString ButtonControl::CAPTION() const { return abstractButton() ? abstractButton()->text() : QString(); }
void ButtonControl::CAPTION(const QString& caption) {
  if (abstractButton()) abstractButton()->setText(caption);
}
void ButtonControl::CLICK() {
  if (abstractButton() && abstractButton()->isEnabled()) abstractButton()->click();
}
bool ButtonControl::isOn() const { return abstractButton() && abstractButton()->isChecked(); }
void ButtonControl::setOn(bool on) {
  if (abstractButton()) abstractButton()->setChecked(on);
}

PUSHBUTTON::PUSHBUTTON(WINDOW& owner, const ControlResource& r)
    : ButtonControl(owner, r, new QPushButton(owner.surface())) {
  button()->setAutoDefault(false);
  applyStyle();
}
QPushButton* PUSHBUTTON::button() const { return static_cast<QPushButton*>(widget()); }
void PUSHBUTTON::IMAGE(const QPixmap& image) {
  if (!button()) return;
  button()->setIcon(QIcon(image));
  if (!image.isNull()) button()->setIconSize(image.size());
}
bool PUSHBUTTON::isDefault() const { return button() && button()->isDefault(); }
void PUSHBUTTON::applyStyle() {
  CONTROL::applyStyle();
  if (!button()) return;
  button()->setDefault(HASSTYLE(BS_DEFPUSHBUTTON));
  button()->setFlat(HASSTYLE(BS_FLAT));
}

CHECKBOX::CHECKBOX(WINDOW& owner, const ControlResource& r)
    : ButtonControl(owner, r, new QCheckBox(owner.surface())) {
  applyStyle();
}
QCheckBox* CHECKBOX::checkBox() const { return static_cast<QCheckBox*>(widget()); }

RADIOBUTTON::RADIOBUTTON(WINDOW& owner, const ControlResource& r)
    : ButtonControl(owner, r, new QRadioButton(owner.surface())) {
  applyStyle();
}
QRadioButton* RADIOBUTTON::radioButton() const { return static_cast<QRadioButton*>(widget()); }

// ---- GROUPBOX and RADIOBUTTONGROUP
GROUPBOX::GROUPBOX(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QGroupBox(owner.surface())) {
  groupBox()->setTitle(text(r));
  applyStyle();
}
QGroupBox* GROUPBOX::groupBox() const { return static_cast<QGroupBox*>(widget()); }
QString GROUPBOX::CAPTION() const { return groupBox() ? groupBox()->title() : QString(); }
void GROUPBOX::CAPTION(const QString& caption) {
  if (groupBox()) groupBox()->setTitle(caption);
}

RADIOBUTTONGROUP::RADIOBUTTONGROUP(WINDOW& owner, const ControlResource& r)
    : GROUPBOX(owner, r), group_(std::make_unique<QButtonGroup>()) {
  group_->setExclusive(true);
}
RADIOBUTTONGROUP::~RADIOBUTTONGROUP() = default;
void RADIOBUTTONGROUP::addButton(RADIOBUTTON& button) {
  buttons_.push_back(&button);
  if (button.radioButton()) group_->addButton(button.radioButton());
}
Usual RADIOBUTTONGROUP::VALUE() const {
  for (RADIOBUTTON* b : buttons_) {
    if (b->PRESSED()) return Usual(b->NAME());
  }
  return Usual(std::string());
}
void RADIOBUTTONGROUP::VALUE(const Usual& value) {
  const Symbol wanted(value.asString());
  for (RADIOBUTTON* b : buttons_) {
    if (b->NAMESYM() == wanted) b->PRESSED(true);
  }
}

// ---- ItemList
int ItemList::ADDITEM(const QString& t, int position, const Usual& value) {
  int row = (position <= 0 || position > count()) ? count() : position - 1;
  programmatic_ = true;
  insertAt(row, t);
  programmatic_ = false;
  values_.insert(values_.begin() + row, value);
  return row + 1;
}
bool ItemList::DELETEITEM(int position) {
  if (position < 1 || position > count()) return false;
  programmatic_ = true;
  removeAt(position - 1);
  programmatic_ = false;
  values_.erase(values_.begin() + (position - 1));
  return true;
}
void ItemList::CLEAR() {
  programmatic_ = true;
  clearAll();
  programmatic_ = false;
  values_.clear();
}
int ItemList::ITEMCOUNT() const { return count(); }
QString ItemList::GETITEM(int position) const {
  return (position >= 1 && position <= count()) ? textAt(position - 1) : QString();
}
Usual ItemList::GETITEMVALUE(int position) const {
  return (position >= 1 && position <= int(values_.size())) ? values_[position - 1] : Usual();
}
int ItemList::CURRENTITEMNO() const { return currentRow() + 1; }
QString ItemList::CURRENTITEM() const { return GETITEM(CURRENTITEMNO()); }
bool ItemList::SELECTITEM(int position) {
  if (position < 0 || position > count()) return false;
  programmatic_ = true;
  setCurrentRow(position - 1);
  programmatic_ = false;
  return true;
}
int ItemList::FINDITEM(const QString& t) const {
  for (int i = 0; i < count(); ++i) {
    if (textAt(i) == t) return i + 1;
  }
  return 0;
}

// ---- LISTBOX
LISTBOX::LISTBOX(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QListWidget(owner.surface())) {
  watch(listWidget()->viewport());
  QObject::connect(listWidget(), &QListWidget::currentRowChanged, listWidget(), [this](int) {
    if (!programmatic_) notifyOwner(Notification::ListSelect);
  });
  QObject::connect(listWidget(), &QListWidget::itemClicked, listWidget(),
                   [this](QListWidgetItem*) { notifyOwner(Notification::ListClick); });
  applyStyle();
}
QListWidget* LISTBOX::listWidget() const { return static_cast<QListWidget*>(widget()); }
Usual LISTBOX::VALUE() const {
  const int n = CURRENTITEMNO();
  if (n == 0) return Usual();
  const Usual v = GETITEMVALUE(n);
  return v.isNil() ? Usual(CURRENTITEM().toStdString()) : v;
}
int LISTBOX::count() const { return listWidget() ? listWidget()->count() : 0; }
QString LISTBOX::textAt(int row) const { return listWidget()->item(row)->text(); }
int LISTBOX::currentRow() const { return listWidget() ? listWidget()->currentRow() : -1; }
void LISTBOX::setCurrentRow(int row) {
  if (listWidget()) listWidget()->setCurrentRow(row);
}
void LISTBOX::insertAt(int row, const QString& t) {
  if (listWidget()) listWidget()->insertItem(row, t);
}
void LISTBOX::removeAt(int row) {
  if (listWidget()) delete listWidget()->takeItem(row);
}
void LISTBOX::clearAll() {
  if (listWidget()) listWidget()->clear();
}

// ---- COMBOBOX
COMBOBOX::COMBOBOX(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QComboBox(owner.surface())) {
  // CBS_SIMPLE (1) and CBS_DROPDOWN (2) can be typed into; CBS_DROPDOWNLIST (3) only chooses.
  const uint32_t cbs = r.style & 0x3;
  comboBox()->setEditable(cbs == 1 || cbs == 2);
  if (comboBox()->isEditable()) comboBox()->setEditText(text(r));
  QObject::connect(comboBox(), &QComboBox::activated, comboBox(), [this](int) {
    if (!programmatic_) notifyOwner(Notification::ListSelect);
  });
  if (comboBox()->lineEdit()) {
    QObject::connect(comboBox()->lineEdit(), &QLineEdit::textEdited, comboBox(),
                     [this](const QString&) { notifyOwner(Notification::EditChange); });
  }
  applyStyle();
}
QComboBox* COMBOBOX::comboBox() const { return static_cast<QComboBox*>(widget()); }
Usual COMBOBOX::VALUE() const {
  const int n = CURRENTITEMNO();
  if (n == 0) return Usual(TEXTVALUE().toStdString());
  const Usual v = GETITEMVALUE(n);
  return v.isNil() ? Usual(CURRENTITEM().toStdString()) : v;
}
QString COMBOBOX::TEXTVALUE() const { return comboBox() ? comboBox()->currentText() : QString(); }
void COMBOBOX::TEXTVALUE(const QString& t) {
  if (!comboBox()) return;
  const int n = FINDITEM(t);
  if (n > 0) {
    SELECTITEM(n);
  } else if (comboBox()->isEditable()) {
    comboBox()->setEditText(t);
  }
}
int COMBOBOX::count() const { return comboBox() ? comboBox()->count() : 0; }
QString COMBOBOX::textAt(int row) const { return comboBox()->itemText(row); }
int COMBOBOX::currentRow() const { return comboBox() ? comboBox()->currentIndex() : -1; }
void COMBOBOX::setCurrentRow(int row) {
  if (comboBox()) comboBox()->setCurrentIndex(row);
}
void COMBOBOX::insertAt(int row, const QString& t) {
  if (comboBox()) comboBox()->insertItem(row, t);
}
void COMBOBOX::removeAt(int row) {
  if (comboBox()) comboBox()->removeItem(row);
}
void COMBOBOX::clearAll() {
  if (comboBox()) comboBox()->clear();
}

// ---- PROGRESSBAR
PROGRESSBAR::PROGRESSBAR(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new QProgressBar(owner.surface())) {
  progressBar()->setRange(0, 100);
  progressBar()->setValue(0);
  applyStyle();
}
QProgressBar* PROGRESSBAR::progressBar() const { return static_cast<QProgressBar*>(widget()); }
void PROGRESSBAR::RANGE(int minimum, int maximum) {
  if (progressBar()) progressBar()->setRange(minimum, std::max(minimum, maximum));
}
int PROGRESSBAR::POSITION() const { return progressBar() ? progressBar()->value() : 0; }
void PROGRESSBAR::POSITION(int position) {
  if (progressBar()) progressBar()->setValue(std::clamp(position, progressBar()->minimum(), progressBar()->maximum()));
}

// ---- SPINNER
SPINNER::SPINNER(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QSpinBox(owner.surface())) {
  spinBox()->setRange(0, 100);
  QObject::connect(spinBox(), &QSpinBox::valueChanged, spinBox(), [this](int) {
    if (!programmatic_) notifyOwner(Notification::Spin);
  });
  applyStyle();
}
QSpinBox* SPINNER::spinBox() const { return static_cast<QSpinBox*>(widget()); }
void SPINNER::RANGE(int minimum, int maximum) {
  if (!spinBox()) return;
  programmatic_ = true;
  spinBox()->setRange(minimum, std::max(minimum, maximum));
  programmatic_ = false;
}
int SPINNER::POSITION() const { return spinBox() ? spinBox()->value() : 0; }
void SPINNER::POSITION(int position) {
  if (!spinBox()) return;
  programmatic_ = true;
  spinBox()->setValue(position);
  programmatic_ = false;
}

// ---- FIXEDBITMAP
FIXEDBITMAP::FIXEDBITMAP(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QLabel(owner.surface())) {
  label()->setAlignment(Qt::AlignCenter);
  IMAGE(findImage(r.text));
  applyStyle();
}
QLabel* FIXEDBITMAP::label() const { return static_cast<QLabel*>(widget()); }
void FIXEDBITMAP::IMAGE(const QPixmap& image) {
  if (label()) label()->setPixmap(image);
}
QPixmap FIXEDBITMAP::IMAGE() const { return label() ? label()->pixmap() : QPixmap(); }

// ---- TABCONTROL
TABCONTROL::TABCONTROL(WINDOW& owner, const ControlResource& r) : CONTROL(owner, r, new QTabWidget(owner.surface())) {
  watch(tabWidget()->tabBar());
  QObject::connect(tabWidget(), &QTabWidget::currentChanged, tabWidget(), [this](int) {
    if (!programmatic_) notifyOwner(Notification::TabSelect);
  });
  applyStyle();
}
TABCONTROL::~TABCONTROL() { DELETEALLTABS(); }
QTabWidget* TABCONTROL::tabWidget() const { return static_cast<QTabWidget*>(widget()); }
TABCONTROL::Tab* TABCONTROL::find(Symbol tab) {
  for (Tab& t : tabs_) {
    if (t.symbol == tab) return &t;
  }
  return nullptr;
}
const TABCONTROL::Tab* TABCONTROL::find(Symbol tab) const { return const_cast<TABCONTROL*>(this)->find(tab); }
bool TABCONTROL::APPENDTAB(Symbol tab, const QString& caption, WINDOW& page) {
  return INSERTTAB(TABCOUNT(), tab, caption, page);
}
bool TABCONTROL::INSERTTAB(int position, Symbol tab, const QString& caption, WINDOW& page) {
  if (!tabWidget() || tab.isNull() || find(tab) || !page.widget()) return false;
  QWidget* w = page.widget();
  tabs_.push_back(Tab{tab, &page, w->parentWidget(), false});
  programmatic_ = true;
  tabWidget()->insertTab(std::clamp(position, 0, TABCOUNT()), w, caption);
  programmatic_ = false;
  // The stack shows only its current page; the others stay hidden until they are chosen.
  if (tabWidget()->currentWidget() == w) w->show();
  return true;
}
int TABCONTROL::TABCOUNT() const { return tabWidget() ? tabWidget()->count() : 0; }
int TABCONTROL::__GETINDEXFROMSYMBOL(Symbol tab) const {
  const Tab* t = find(tab);
  return (t && tabWidget() && t->page->widget()) ? tabWidget()->indexOf(t->page->widget()) : -1;
}
WINDOW* TABCONTROL::__GETPAGEFROMINDEX(int index) const {
  if (!tabWidget() || index < 0 || index >= TABCOUNT()) return nullptr;
  QWidget* w = tabWidget()->widget(index);
  for (const Tab& t : tabs_) {
    if (t.page->widget() == w) return t.page;
  }
  return nullptr;
}
Symbol TABCONTROL::__GETSYMBOLFROMINDEX(int index) const {
  WINDOW* page = __GETPAGEFROMINDEX(index);
  for (const Tab& t : tabs_) {
    if (t.page == page && page) return t.symbol;
  }
  return Symbol();
}
bool TABCONTROL::DELETETAB(Symbol tab) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  if (index < 0) return false;
  Tab* t = find(tab);
  QWidget* w = t->page->widget();
  programmatic_ = true;
  tabWidget()->removeTab(index);
  programmatic_ = false;
  if (w) {
    w->hide();
    w->setParent(t->previousParent);
  }
  tabs_.erase(tabs_.begin() + (t - tabs_.data()));
  return true;
}
void TABCONTROL::DELETEALLTABS() {
  while (!tabs_.empty()) {
    if (!DELETETAB(tabs_.front().symbol)) tabs_.erase(tabs_.begin());
  }
}
bool TABCONTROL::SELECTTAB(Symbol tab) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  if (index < 0) return false;
  programmatic_ = true;
  tabWidget()->setCurrentIndex(index);
  programmatic_ = false;
  return true;
}
Symbol TABCONTROL::SELECTEDTAB() const {
  return tabWidget() ? __GETSYMBOLFROMINDEX(tabWidget()->currentIndex()) : Symbol();
}
WINDOW* TABCONTROL::CURRENTPAGE() const {
  return tabWidget() ? __GETPAGEFROMINDEX(tabWidget()->currentIndex()) : nullptr;
}
void TABCONTROL::TABCAPTION(Symbol tab, const QString& caption) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  if (index >= 0) tabWidget()->setTabText(index, caption);
}
void TABCONTROL::SETHIGHLIGHT(Symbol tab, bool on) {
  const int index = __GETINDEXFROMSYMBOL(tab);
  if (index < 0) return;
  find(tab)->highlighted = on;
  QTabBar* bar = tabWidget()->tabBar();
  bar->setTabTextColor(index, on ? bar->palette().color(QPalette::Highlight) : QColor());
}
bool TABCONTROL::ISHIGHLIGHTED(Symbol tab) const {
  const Tab* t = find(tab);
  return t && t->highlighted;
}

// ---- CUSTOMCONTROL
CUSTOMCONTROL::CUSTOMCONTROL(WINDOW& owner, const ControlResource& r)
    : CONTROL(owner, r, new PaintSurface(owner.surface())) {
  static_cast<PaintSurface*>(widget())->control = this;
  widget()->setFocusPolicy(Qt::StrongFocus);
  widget()->setMouseTracking(true);
  applyStyle();
}
void CUSTOMCONTROL::EXPOSE(QPainter& painter, const QRect& area) {
  if (!BACKGROUND().isClear()) painter.fillRect(area, BACKGROUND().toQBrush());
}
void CUSTOMCONTROL::REPAINT() {
  if (widget()) widget()->update();
}

// ---- factory
std::unique_ptr<CONTROL> createStandardControl(WINDOW& owner, const ControlResource& r) {
  switch (r.kind) {
    case ControlKind::FixedText: return std::make_unique<FIXEDTEXT>(owner, r);
    case ControlKind::SingleLineEdit: return std::make_unique<SINGLELINEEDIT>(owner, r);
    case ControlKind::MultiLineEdit: return std::make_unique<MULTILINEEDIT>(owner, r);
    case ControlKind::PushButton: return std::make_unique<PUSHBUTTON>(owner, r);
    case ControlKind::CheckBox: return std::make_unique<CHECKBOX>(owner, r);
    case ControlKind::RadioButton: return std::make_unique<RADIOBUTTON>(owner, r);
    case ControlKind::RadioButtonGroup: return std::make_unique<RADIOBUTTONGROUP>(owner, r);
    case ControlKind::GroupBox: return std::make_unique<GROUPBOX>(owner, r);
    case ControlKind::ComboBox: return std::make_unique<COMBOBOX>(owner, r);
    case ControlKind::ListBox: return std::make_unique<LISTBOX>(owner, r);
    case ControlKind::ProgressBar: return std::make_unique<PROGRESSBAR>(owner, r);
    case ControlKind::Spinner: return std::make_unique<SPINNER>(owner, r);
    case ControlKind::FixedBitmap: return std::make_unique<FIXEDBITMAP>(owner, r);
    case ControlKind::FixedIcon: return std::make_unique<FIXEDICON>(owner, r);
    case ControlKind::TabControl: return std::make_unique<TABCONTROL>(owner, r);
    case ControlKind::RichEdit: return std::make_unique<RICHEDIT>(owner, r);
    case ControlKind::CustomControl: return std::make_unique<CUSTOMCONTROL>(owner, r);
  }
  return std::make_unique<FIXEDTEXT>(owner, r);
}

}  // namespace mv::platform::gui
