// RIGHTSLE: messages, keys, focus, the embedded button, pop-ups and their placement. The numeric
// entry and the formatted string are in rightsle_numeric.cpp.
#include "controls/edits/rightsle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "controls/edits/slebuttons.h"
#include "controls/standard_edits.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Symbol;
namespace gui = platform::gui;

using gui::DispatchKind;
using platform::Date;
using platform::Usual;

// Receives the edit's posted work (which dies with it) and keeps the button at the edit's right end
// when the edit is resized.
class EditLife : public QObject {
 public:
  explicit EditLife(RIGHTSLE& edit) : edit_(edit) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) edit_.layoutButton();
    return false;
  }

 private:
  RIGHTSLE& edit_;
};

namespace {

bool isClipboardLetter(QChar c) { return c == u'X' || c == u'C' || c == u'V' || c == u'Z'; }
// The character codes of Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z.
bool isClipboardCode(int code) { return code == 3 || code == 22 || code == 24 || code == 26; }

}  // namespace

gui::MenuResource editMenuResource(std::string_view text) {
  platform::Result<gui::MenuResource> parsed = gui::parseMenuResource(text);
  return parsed ? parsed.value() : gui::MenuResource();
}

QPoint popupOrigin(const QRect& edit, const QSize& popup, const QRect& work) {
  const int top = edit.top(), bottom = edit.top() + edit.height();
  const int left = edit.left(), right = edit.left() + edit.width();
  const int workTop = work.top(), workBottom = work.top() + work.height(), workRight = work.left() + work.width();
  const int h = popup.height(), w = popup.width();
  int y = bottom + 2 + h > workBottom ? top - h - 2 : top + 2 + edit.height();
  // Fits neither above nor below: it is set against the work area's bottom and may cover the edit.
  // An edit at 100..120, a pop-up 200 high and a work area 0..300 give 300 - 2 - 20 - 200 = 78.
  if (top - 2 - h < workTop && bottom + 2 + h > workBottom) y = workBottom - 2 - edit.height() - h;
  const int x = right - 2 + w > workRight ? right - w - 2 : left + 2;
  return QPoint(x, y);
}

RIGHTSLE::RIGHTSLE(gui::WINDOW& owner, const gui::ControlResource& resource)
    : SINGLELINEEDIT(owner, resource), life_(std::make_unique<EditLife>(*this)) {
  SYMIMAGETYPE = Symbol("BITMAP");
  FOCUSSELECT(2);
  // Pop-ups are reached by name through send, so changing SYMMETHOD and registering a method under
  // the new name changes what a double-click in a date edit runs.
  SYMMETHOD = Symbol("SHOWCALENDAR");
  SYMCALCMETHOD = Symbol("SHOWCALC");
  CNONDIGITS = QString(gui::numberSettings().thousandsSeparator) + QStringLiteral("()$ ");
  SYMCALANDARCLASS = Symbol("DLGPECALENDAR");
  SYMCALCCLASS = Symbol("POPUPCALC");
  registerMethod(Symbol("SHOWCALENDAR"), [this] { SHOWCALENDAR(); });
  registerMethod(Symbol("SHOWCALC"), [this] { SHOWCALC(); });
  if (QLineEdit* e = lineEdit()) e->installEventFilter(life_.get());
}

// The button's widget is a child of the line edit, so the button is released while the edit still
// exists.
RIGHTSLE::~RIGHTSLE() {
  if (QLineEdit* e = lineEdit()) e->removeEventFilter(life_.get());
  OBUTTON.reset();
}

// ---- picture and field spec

void RIGHTSLE::CREATEFORMATTEDSTRING(const QString& picture, char type, const QString& defaultTemplate) {
  setFormattedString(
      std::make_unique<RIGHTSLEFORMATTEDSTRING>(*this, picture, type, OVERWRITE(), defaultTemplate, SCROLLMODE()));
}

// An earlier picture is dropped before the new one is set, and an attached field spec is kept in
// step with it.
void RIGHTSLE::PICTURE(const QString& picture) {
  if (FIELDSPEC() || formattedString()) SINGLELINEEDIT::PICTURE(QString());
  if (auto& spec = fieldSpecRef()) spec->PICTURE(picture.toStdString());
  SINGLELINEEDIT::PICTURE(picture);
  gui::__FORMATTEDSTRING* fs = formattedString();
  if (!fs) return;
  TEXTLIMIT(0);  // the template decides the length; a field spec's length would cut grouped numbers
  // A 9 anywhere makes the picture look numeric, a point only outside "@R" pictures, where it is a
  // literal: "@R XX.XX" keeps its type even with LFORCENUMERIC.
  const bool numericLooking =
      picture.contains(u'9') || (picture.contains(u'.') && !picture.startsWith(QStringLiteral("@R"), Qt::CaseInsensitive));
  if (LFORCENUMERIC && numericLooking) fs->TYPE('N');
  if (fs->TYPE() == 'N') ADDSTYLE(gui::ES_RIGHT);  // numbers stand at the right edge
  // Builds the empty text (and for "$" pictures puts the locale's currency in place).
  const QString empty = fs->EMPTYVALUE();
  if (TEXTVALUE().isEmpty()) TEXTVALUE(empty);
}

// The text is emptied while the old template still applies. The spec's picture then goes through
// this class's PICTURE, which also lifts the length limit and right-aligns numbers.
void RIGHTSLE::FIELDSPEC(const gui::FIELDSPEC& spec) {
  if (FIELDSPEC() || formattedString()) TEXTVALUE(QString());
  SINGLELINEEDIT::PICTURE(QString());
  SINGLELINEEDIT::FIELDSPEC(spec);
  if (!spec.PICTURE().empty()) PICTURE(QString::fromStdString(spec.PICTURE()));
}

// Unlike FIELDSPEC this keeps the text: it is saved, written back under the new picture and marked
// as changed.
void RIGHTSLE::UPDATEFIELDSPEC(const gui::FIELDSPEC& spec) {
  const QString text = TEXTVALUE();
  SINGLELINEEDIT::PICTURE(QString());
  SINGLELINEEDIT::FIELDSPEC(spec);
  if (!spec.PICTURE().empty()) PICTURE(QString::fromStdString(spec.PICTURE()));
  TEXTVALUE(text);
  MODIFIED(true);
  VALUECHANGED(true);
}

void RIGHTSLE::TYPE(char type) {
  if (gui::__FORMATTEDSTRING* fs = formattedString()) fs->TYPE(type);
}

char RIGHTSLE::pictureType() const { return formattedString() ? formattedString()->TYPE() : 0; }

// Time pictures such as "99:99" share the key handling of numbers, but VALUE asks for 'N' as well,
// so a time is not read as a number.
bool RIGHTSLE::numericPicture() const {
  const char t = pictureType();
  return t == 'N' || (t == 'C' && PICTURE().contains(QStringLiteral("99:99")));
}

// The first source that gives a length wins: field spec, template, text limit. A template counts
// its punctuation too.
int RIGHTSLE::LENGTH() const {
  if (FIELDSPEC() && FIELDSPEC()->LENGTH() > 0) return FIELDSPEC()->LENGTH();
  if (formattedString() && !formattedString()->TEMPLATE().isEmpty()) return int(formattedString()->TEMPLATE().size());
  return TEXTLIMIT();
}

void RIGHTSLE::writeText(const QString& text, int caret) { typedText(text, caret); }

// ---- the embedded button and the edit's state

void RIGHTSLE::ASSIGNIMAGE(const QString& imageName) {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  const int alignment = NOWNERALIGNMENT;
  NOWNERALIGNMENT = 0;
  if (!LOLDSTYLEBUTTON) {
    auto button = std::make_unique<SLEBUTTON>(OWNER(), *this);
    if (LBUTTONFROMRESOURCE) button->USERESOURCE(true);
    if (SYMIMAGETYPE == Symbol("BITMAP")) {
      button->ASSIGNBITMAP(imageName);
    } else {
      button->ASSIGNICON(imageName);
    }
    buttonWidth_ = button->IMAGE().width() + 8;
    OBUTTON = std::move(button);
  } else {
    registerEditBitmaps();
    auto button = std::make_unique<SLEBUTTONOLD>(OWNER(), *this);
    // The last two characters are exchanged for the state: "CALUP" gives the base "CAL" and the
    // images "CALUP" and "CALDN". The max covers names shorter than two, as left() with a negative
    // count returns the whole string.
    const std::string base = imageName.left(std::max<qsizetype>(0, imageName.size() - 2)).toStdString();
    button->HBITMAPUP = gui::findImage(base + "UP");
    button->HBITMAPDOWN = gui::findImage(base + "DN");
    buttonWidth_ = 28;
    OBUTTON = std::move(button);
  }
  // As a child of the edit the button moves with it. It takes no focus, so a click leaves the
  // focus where it is, and it shows an arrow instead of the edit's text cursor.
  if (QWidget* b = OBUTTON->widget()) {
    b->setParent(edit);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
  }
  edit->setTextMargins(0, 0, buttonWidth_, 0);
  layoutButton();
  NOWNERALIGNMENT = alignment;
  SHOWPB();
}

// Also runs on a resize before a button exists or after DESTROY, hence the tests. The width equals
// the text margin set in ASSIGNIMAGE, so the text stops where the button begins.
void RIGHTSLE::layoutButton() {
  QLineEdit* edit = lineEdit();
  if (!edit || !OBUTTON || !OBUTTON->widget()) return;
  OBUTTON->widget()->setGeometry(edit->width() - buttonWidth_, 0, buttonWidth_, edit->height());
}

gui::PUSHBUTTON* RIGHTSLE::PB() const { return OBUTTON.get(); }

void RIGHTSLE::SHOWPB() {
  if (!OBUTTON) return;
  if (ISVISIBLE()) OBUTTON->SHOW();
  if (READONLY() || !ISENABLED()) {
    OBUTTON->DISABLE();
  } else {
    OBUTTON->ENABLE();
  }
}

void RIGHTSLE::SHOW() {
  SINGLELINEEDIT::SHOW();
  SHOWPB();
}

void RIGHTSLE::HIDE() {
  if (OBUTTON) OBUTTON->HIDE();
  SINGLELINEEDIT::HIDE();
}

// On a disabled edit READONLY(false) turns the button off, so the button has to be enabled after
// it.
void RIGHTSLE::ENABLE() {
  READONLY(false);
  if (OBUTTON) OBUTTON->ENABLE();
  SINGLELINEEDIT::ENABLE();
}

// Also makes the edit read-only, so handleMessage ignores its messages; ENABLE lifts read-only
// again, even if it was set separately before.
void RIGHTSLE::DISABLE() {
  READONLY(true);
  if (OBUTTON) OBUTTON->DISABLE();
  SINGLELINEEDIT::DISABLE();
}

// Removes only the button and gives its margin back to the text; the edit itself stays.
void RIGHTSLE::DESTROY() {
  OBUTTON.reset();
  if (QLineEdit* e = lineEdit()) e->setTextMargins(0, 0, 0, 0);
}

void RIGHTSLE::READONLY(bool on) {
  SINGLELINEEDIT::READONLY(on);
  if (!OBUTTON) return;
  if (on || !ISENABLED()) {
    OBUTTON->DISABLE();
  } else {
    OBUTTON->ENABLE();
  }
}

void RIGHTSLE::ORIGIN(gui::Point point) {
  // The button is a child of the edit and moves with it.
  SINGLELINEEDIT::ORIGIN(point);
}

// ---- methods by name and posted messages

void RIGHTSLE::registerMethod(Symbol name, std::function<void()> method) { methods_[name] = std::move(method); }
bool RIGHTSLE::hasMethod(Symbol name) const { return !name.isNull() && methods_.count(name) != 0; }
bool RIGHTSLE::send(Symbol name) {
  const auto it = methods_.find(name);
  if (it == methods_.end() || !it->second) return false;
  const std::function<void()> method = it->second;  // a copy: the method may register methods itself
  method();
  return true;
}

// life_ is the receiver: Qt drops a queued call whose receiver is gone, so a message posted
// shortly before the edit dies does not touch it.
void RIGHTSLE::postMessage(int message, int wParam) {
  QMetaObject::invokeMethod(
      life_.get(),
      [this, message, wParam] {
        EditMessage m{message, wParam, {}};
        handleMessage(m);
      },
      Qt::QueuedConnection);
}

void RIGHTSLE::menuCommand(int id) {
  EditMessage m{WM_COMMAND, id, {}};
  handleMessage(m);
}

void RIGHTSLE::CONTEXTMENU(std::unique_ptr<gui::MENU> menu) {
  contextMenu_ = std::move(menu);
  QLineEdit* edit = lineEdit();
  if (!edit || !contextMenu_) return;
  // The first top-level entry is the pop-up shown on a right click; its commands reach
  // handleMessage as WM_COMMAND.
  const std::vector<int> top = contextMenu_->itemIds(0);
  const int popupId = top.empty() ? 0 : top.front();
  QMenu* popup = contextMenu_->GETSUBMENU(popupId);
  for (int id : contextMenu_->itemIds(popupId)) {
    if (QAction* a = contextMenu_->action(id)) {
      QObject::connect(a, &QAction::triggered, life_.get(), [this, id] { menuCommand(id); });
    }
  }
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, life_.get(), [edit, popup](const QPoint& p) {
    if (popup) popup->popup(edit->mapToGlobal(p));
  });
}

// A field spec takes precedence; without one, numbers and dates are read from the text by picture
// type and the rest is left to the base class.
Usual RIGHTSLE::VALUE() const {
  if (FIELDSPEC()) return SINGLELINEEDIT::VALUE();
  if (numericPicture() && pictureType() == 'N') return gui::UNFORMAT(TEXTVALUE(), PICTURE(), 'N');
  if (pictureType() == 'D') return Usual(gui::dateOfText(TEXTVALUE()));
  return SINGLELINEEDIT::VALUE();
}

// Queued, so it runs after the focus event and overrides a selection the line edit makes while
// handling it.
void RIGHTSLE::placeCaretLater(gui::Selection selection) {
  QMetaObject::invokeMethod(
      life_.get(), [this, selection] { SELECTION(selection); }, Qt::QueuedConnection);
}

// ---- Qt events to messages

bool RIGHTSLE::DISPATCH(gui::DispatchEvent& event) {
  // Turns platform events into messages; true stops the event here, false passes it on. One key
  // press can give two messages, WM_KEYDOWN and then WM_CHAR, as handleMessage treats keys and
  // characters separately. Return gives only WM_GETDLGCODE.
  switch (event.kind) {
    case DispatchKind::KeyDown: {
      const gui::KeyEvent& key = event.key;
      if (key.KEYCODE == gui::VK_RETURN) {
        EditMessage m{WM_GETDLGCODE, gui::VK_RETURN, key.modifiers};
        if (handleMessage(m)) return true;
        return SINGLELINEEDIT::DISPATCH(event);
      }
      EditMessage down{WM_KEYDOWN, key.KEYCODE, key.modifiers};
      const bool keyTaken = handleMessage(down);
      // Numpad plus and minus taken as date keys type no character.
      if (keyTaken && (key.KEYCODE == gui::VK_ADD || key.KEYCODE == gui::VK_SUBTRACT)) return true;
      // Ctrl+letter becomes its control code: for Ctrl+C 67 - 65 + 1 = 3. With Ctrl and Alt
      // together neither branch applies and the code stays 0.
      int code = 0;
      if (key.CTRL() && !key.ALT() && key.KEYCODE >= 'A' && key.KEYCODE <= 'Z') {
        code = key.KEYCODE - 'A' + 1;
      } else if (!key.CTRL() && !key.text.isEmpty() && key.text[0].isPrint()) {
        code = key.text[0].unicode();
      }
      if (code == 0) return keyTaken || SINGLELINEEDIT::DISPATCH(event);
      EditMessage ch{WM_CHAR, code, key.modifiers};
      if (handleMessage(ch)) return true;
      if (!keyTaken) return SINGLELINEEDIT::DISPATCH(event);
      // The key-down was ours; the character goes on to the platform on its own.
      return QChar(char16_t(code)).isPrint() ? SINGLELINEEDIT::DISPATCH(event) : true;
    }
    case DispatchKind::KeyUp: {
      EditMessage m{WM_KEYUP, event.key.KEYCODE, event.key.modifiers};
      return handleMessage(m);
    }
    case DispatchKind::MouseDoubleClick:
      if (event.mouse.BUTTON == gui::BUTTONLEFT) {
        EditMessage m{WM_LBUTTONDBLCLK, 0, {}};
        return handleMessage(m);
      }
      return false;
    case DispatchKind::MouseUp:
      if (event.mouse.BUTTON == gui::BUTTONLEFT) {
        EditMessage m{WM_LBUTTONUP, 0, {}};
        return handleMessage(m);
      }
      return false;
    case DispatchKind::MouseDown:
      if (event.mouse.BUTTON == gui::BUTTONRIGHT) {
        EditMessage m{WM_RBUTTONDOWN, 0, {}};
        return handleMessage(m);
      }
      return false;
    default: return false;
  }
}

bool RIGHTSLE::handleMessage(EditMessage& m) {
  const bool keyMessage = m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR ||
                          m.message == WM_GETDLGCODE;
  const gui::Modifiers mods = keyMessage ? m.modifiers : gui::Modifiers{};
  const QChar letter = QChar(char16_t(m.wParam)).toUpper();
  const char type = pictureType();

  // Clipboard keys.
  if (LCLIPBOARDKEYS && m.message == WM_KEYDOWN && mods.ctrl && !mods.alt && !READONLY() && isClipboardLetter(letter)) {
    // Reached only in a writable edit; a read-only one leaves these keys to the platform. A number
    // is cut through its template and the rest goes through SETFIELD again, so that what remains
    // is formatted afresh, with the caret set where the cut was made.
    if (letter == u'X') {
      if (type == 'N' && formattedString()) {
        formattedString()->CUT();
        const int end = SELECTION().START;
        writeText(SETFIELD(TEXTVALUE(), 1), end);
        SELECTION({end, end});
      } else {
        CUT();
      }
    } else if (letter == u'C') {
      COPY();
    } else if (letter == u'V') {
      if (type == 'N') {
        RSLEPASTE();
      } else {
        PASTE();
      }
    } else {
      UNDO();
    }
    return true;
  }
  if (READONLY()) return false;

  if (m.message == WM_GETDLGCODE && m.wParam == gui::VK_RETURN) {
    // Ctrl+Enter acts as a double-click: it runs SYMMETHOD in a date edit and selects everything
    // in a number edit. It is posted so that a modal pop-up does not open inside the key event.
    if (mods.ctrl && hasMethod(SYMMETHOD)) {
      postMessage(WM_LBUTTONDBLCLK);
      return true;
    }
    if (!LSKIPENTER) return PROCESSENTER() != 0;
    return false;
  }
  if (m.message == WM_KEYDOWN && (m.wParam == gui::VK_UP || m.wParam == gui::VK_DOWN)) {
    return !LSKIPARROWS && PROCESSARROW(m.wParam) != 0;
  }

  if (type == 'D') {
    switch (m.message) {
      case WM_LBUTTONDBLCLK: return send(SYMMETHOD);
      case WM_KEYDOWN:
        // Taken even when there is no date to step from, so DISPATCH stops and no plus or minus
        // reaches the template. The signs of the main keys arrive as WM_CHAR below and are
        // swallowed there, with a beep if no valid date is shown.
        if (m.wParam == gui::VK_ADD || m.wParam == gui::VK_SUBTRACT) {
          CALKEYDOWN(m);
          return true;
        }
        return false;
      case WM_CHAR:
        if (letter == u'T') {
          CALKEYDOWN(m);
          return true;
        }
        if (m.wParam == '+' || m.wParam == '-') {
          if (gui::dateOfText(TEXTVALUE()).isEmpty()) INVALIDACTION();
          return true;
        }
        return false;
      case WM_COMMAND:
        if (m.wParam == IDM_CALENDAR && hasMethod(SYMMETHOD)) {
          // Switched off for this call, since SHOWCALENDAR could otherwise write today's date
          // instead of opening the calendar.
          const bool saved = LDOUBLEASTODAY;
          LDOUBLEASTODAY = false;
          send(SYMMETHOD);
          LDOUBLEASTODAY = saved;
          return true;
        }
        if (m.wParam == IDM_TODAY) {
          VALUE(Usual(platform::TODAY()));
          return true;
        }
        return false;
      default: return false;
    }
  }

  if (numericPicture()) {
    switch (m.message) {
      case WM_LBUTTONDBLCLK:
        SETFOCUS();
        SELECTION({0, -1});
        LREPLACEALL = true;
        return true;
      case WM_KEYDOWN: {
        const int key = m.wParam;
        const bool numberKey = key == gui::VK_BACK || key == gui::VK_END || key == gui::VK_HOME ||
                               key == gui::VK_LEFT || key == gui::VK_RIGHT || key == gui::VK_DELETE;
        if (!numberKey) return false;
        if (LCLIPBOARDKEYS && mods.shift && (key == gui::VK_LEFT || key == gui::VK_RIGHT)) return false;
        PROCESSNUM(m);
        // Back and Delete end with PROCESSNUM; for Home, End and the arrows the platform gets the
        // key as well.
        return key == gui::VK_BACK || key == gui::VK_DELETE;
      }
      case WM_CHAR:
        // The key-down has already done the clipboard action. DISPATCH then drops the control code
        // because it is not printable, so nothing is pasted twice.
        if (LCLIPBOARDKEYS && mods.ctrl && (isClipboardCode(m.wParam) || isClipboardLetter(letter))) return false;
        PROCESSNUM(m);
        return true;
      default: return false;
    }
  }

  switch (m.message) {
    case WM_RBUTTONDOWN:
      SETFOCUS();
      return false;
    case WM_CHAR: return LCLIPBOARDKEYS && mods.ctrl && (isClipboardCode(m.wParam) || isClipboardLetter(letter));
    default: return false;
  }
}

// ---- focus keys, date keys, caret

int RIGHTSLE::PROCESSENTER() {
  // Direction 1 moves the focus as Down does, 2 as Up does; with any other value Enter stays
  // unhandled.
  if (NDIRECTION != 1 && NDIRECTION != 2) return 0;
  moveFocus(lineEdit(), NDIRECTION == 1);
  return 1;
}

int RIGHTSLE::PROCESSARROW(int key) {
  if (key != gui::VK_DOWN && key != gui::VK_UP) return 0;
  moveFocus(lineEdit(), key == gui::VK_DOWN);
  return 1;
}

// Steps the shown date by one day or sets today's, and keeps the caret position. Plus on 31
// January gives 1 February; an empty or invalid date is not stepped, and 0 reports that nothing
// changed.
int RIGHTSLE::CALKEYDOWN(const EditMessage& m) {
  Date d;
  if (m.message == WM_KEYDOWN && (m.wParam == gui::VK_ADD || m.wParam == gui::VK_SUBTRACT)) {
    const Date shown = gui::dateOfText(TEXTVALUE());
    if (shown.isEmpty()) return 0;
    d = shown.addDays(m.wParam == gui::VK_ADD ? 1 : -1);
  } else if (m.message == WM_CHAR && (m.wParam == 'T' || m.wParam == 't')) {
    d = platform::TODAY();
  } else {
    return 0;
  }
  writeText(gui::dateText(d), SELECTION().START);
  return 1;
}

bool RIGHTSLE::INVALIDACTION() {
  gui::APP::BEEP();
  return true;
}

void RIGHTSLE::FOCUSCHANGE(gui::FocusChangeEvent& event) {
  SINGLELINEEDIT::FOCUSCHANGE(event);
  if (!event.GOTFOCUS) {
    NLASTCARETPOS = SELECTION().START;
    return;
  }
  if (FOCUSSELECT() == 0) LREPLACEALL = true;
  // An edit that already holds a value keeps its caret, unless LOBEYFOCUS or LREMEMBERPOSITION
  // asks for one to be set. If both are on, LOBEYFOCUS wins and the remembered position is not
  // used.
  if (!(platform::EMPTY(VALUE()) || LOBEYFOCUS || LREMEMBERPOSITION)) return;
  const QString text = CURRENTTEXT();
  const int len = int(text.size());
  if (LREMEMBERPOSITION && NLASTCARETPOS >= 0 && !LOBEYFOCUS) {
    placeCaretLater({NLASTCARETPOS, NLASTCARETPOS});
    return;
  }
  switch (FOCUSSELECT()) {
    case 2: {
      int at = 0;
      // With a point as separator "1234.50" puts the caret at 4, before the point; without a
      // separator it goes to the end.
      if (pictureType() == 'N' && LCARETATDECIMAL) {
        const qsizetype sep = text.indexOf(gui::numberSettings().decimalSeparator);
        at = sep < 0 ? len : int(sep);
      }
      placeCaretLater({at, at});
      break;
    }
    case 3: {
      const int at = formattedString() ? formattedString()->PREVEDITPOS(len) : len;
      placeCaretLater({at, at});
      break;
    }
    case 1: {
      int end = len;
      while (end > 0 && text[end - 1] == u' ') --end;
      placeCaretLater({0, end});
      break;
    }
    case 0:
      placeCaretLater({0, -1});
      LREPLACEALL = true;
      break;
    default: break;
  }
}

// ---- values

QString RIGHTSLE::TRIMVALUE() const {
  const Usual v = VALUE();
  if (platform::EMPTY(v)) return QString();
  if (v.isString()) return QString::fromStdString(v.asString()).trimmed();
  if (v.isNumber()) return gui::TRANSFORM(v, QString()).trimmed();
  if (v.isDate()) return gui::dateText(v.asDate());
  return QString();
}

QString RIGHTSLE::ZEROPAD() const {
  const Usual v = VALUE();
  const double n = v.isString() ? gui::VALNUMBER(QString::fromStdString(v.asString())) : v.asFloat();
  const int decimals = FIELDSPEC() ? FIELDSPEC()->DECIMALS() : 0;
  // Length 6 and 2 decimals turn 12.5 into "012.50"; the length passed is at least 1.
  return QString::fromStdString(platform::STRZERO(Usual(n), std::max(1, LENGTH()), decimals));
}

// ---- pop-ups

bool RIGHTSLE::SETORIGIN(gui::WINDOW& popup) {
  QLineEdit* edit = lineEdit();
  QWidget* w = popup.widget();
  if (!edit || !w) return false;
  // The pop-up is not shown yet, so its size is settled first; the position is computed from it.
  w->adjustSize();
  const QRect rect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
  QScreen* screen = edit->screen() ? edit->screen() : QGuiApplication::primaryScreen();
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  w->move(popupOrigin(rect, w->frameGeometry().size(), work));  // the frame's size: not yet shown, no margins
  return true;
}

void RIGHTSLE::SHOWCALENDAR() {
  // With a button present, a double-click can mean today's date, and the calendar then opens only
  // when LSENDFROMBUTTON is set. That flag counts for one call: it is cleared before the calendar
  // opens.
  if (OBUTTON && LDOUBLEASTODAY && !LSENDFROMBUTTON) {
    TEXTVALUE(gui::dateText(platform::TODAY()));
    VALUECHANGED(true);
    return;
  }
  LSENDFROMBUTTON = false;
  // While this is 99 the locale decides. The locale counts Monday as 0 and Sunday as 6, the
  // calendar Sunday as 1 and Monday as 2; another first day leaves 99, and the locale is asked
  // again next time.
  if (FIRSTDAYOFTHEWEEK == 99) {
    const int first = gui::userLocale().firstDayOfWeek;
    if (first == 0) FIRSTDAYOFTHEWEEK = 2;
    if (first == 6) FIRSTDAYOFTHEWEEK = 1;
  }
  // Kept because an empty or invalid date is replaced by today's to give the calendar a start;
  // leaving without a choice then puts the old text back.
  const QString oldText = TEXTVALUE();
  Date selected;
  {
    // The guard's block ends before the chosen date is written, so the text below is made in the
    // restored format.
    const gui::DateFormatGuard format;  // whatever the calendar does to the date format
    if (gui::dateOfText(TEXTVALUE()).isEmpty()) {
      TEXTVALUE(gui::dateText(platform::TODAY()));
      VALUECHANGED(true);
    }
    std::unique_ptr<CalendarPopup> dialog = makeCalendarPopup(SYMCALANDARCLASS, &OWNER(), *this);
    if (dialog) {
      SETORIGIN(dialog->popupWindow());
      dialog->popupWindow().SHOW();
      selected = dialog->selectedDate();
    }
  }
  if (selected.isEmpty()) {
    if (VALUECHANGED()) {
      TEXTVALUE(oldText);
      VALUECHANGED(false);
    }
  } else {
    VALUE(Usual(selected));
    TEXTVALUE(gui::dateText(selected));
    MODIFIED(true);
    VALUECHANGED(!TEXTVALUE().isEmpty() && TEXTVALUE()[0] > u' ');
    // In a grid the date also goes into the cell's editor, which is then closed, so the focus is
    // not pulled back to this edit below.
    if (grid_) {
      if (grid_->EDITCONTROL() || grid_->EDIT()) {
        if (gui::SINGLELINEEDIT* cell = grid_->EDITCONTROL()) cell->TEXTVALUE(gui::dateText(selected));
        grid_->EDITCLOSE();
      }
    }
  }
  if (!grid_) SETFOCUS();
}

void RIGHTSLE::SHOWCALC() {
  const QString picture = FIELDSPEC() && !FIELDSPEC()->PICTURE().empty()
                              ? QString::fromStdString(FIELDSPEC()->PICTURE())
                              : PICTURE();
  const double number = gui::UNFORMAT(TEXTVALUE(), picture, 'N').asFloat();
  int places = FIELDSPEC() ? FIELDSPEC()->DECIMALS() : 0;
  // Without a field spec the picture tells the decimals: in "999.99" they are 6 - 3 - 1 = 2.
  if (!FIELDSPEC() && picture.contains(u'.')) places = int(picture.size() - picture.lastIndexOf(u'.') - 1);
  // The number goes over in fixed notation, with a point, no exponent and at most 15 decimals,
  // since the calculator parses the text back.
  std::unique_ptr<CalculatorPopup> dialog =
      makeCalculatorPopup(SYMCALCCLASS, &OWNER(), QString::number(number, 'f', std::clamp(places, 0, 15)));
  if (dialog) {
    SETORIGIN(dialog->popupWindow());
    dialog->popupWindow().SHOW();
    QString result = dialog->resultText();
    bool isNumber = false;
    result.toDouble(&isNumber);
    // An empty text means the calculator was left without a result, and "Error" fails the number
    // test; both leave the edit's text unchanged.
    if (!result.isEmpty() && isNumber) {
      // The calculator writes "." as its point; the edit reads the runtime's separator.
      result.replace(u'.', gui::numberSettings().decimalSeparator);
      const QString text = SETFIELD(result, 1);
      if (FIELDSPEC()) {
        // If the field spec cannot read the text, the value is not assigned, but the text is still
        // shown.
        const platform::Result<Usual> v = FIELDSPEC()->VAL(text);
        if (v) VALUE(v.value());
      }
      TEXTVALUE(text);
      MODIFIED(true);
      VALUECHANGED(true);
    }
  }
  SETFOCUS();
}

}  // namespace mv
