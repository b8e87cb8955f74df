// The calculator edits and their context menu.
#include "controls/edits/calcsle.h"

#include <QLoggingCategory>

namespace mv {

using platform::Symbol;

namespace gui = platform::gui;

namespace {

// Connects numeric edits to a calculator. In both families mouse and menu events go through
// calculatorEvent, which sends the popup's symbol. INLINECALCSLE also passes typed characters to
// CalcEngine, whose display is the edit's own text, so engine and edit share one string. Its flags
// operationDone and enterCompleted decide whether Enter finishes a calculation or acts as in a
// plain edit.
Q_LOGGING_CATEGORY(lcCalcEdit, "mv.edits.calculator", QtWarningMsg)

const gui::MenuResource& calcMenuResource() {
  static const gui::MenuResource resource = editMenuResource(
      "menu CalcSLEContextMenu\n"
      "popup _FILE \"&File\" id=22567\n"
      "item 22568 FILE_CALCULATOR \"&Calculator\" description=\"Popup Calculator\"\n"
      "end\n");
  return resource;
}

// The field spec pointer is tested first because an edit may have none.
bool numericWritable(const RIGHTSLE& edit) {
  return edit.FIELDSPEC() && edit.FIELDSPEC()->VALTYPE() == 'N' && !edit.READONLY();
}

// What both calculator edits do with the mouse and the menu: a double-click (also the button's) and
// "&Calculator" open the calculator; a mouse-up ends a whole-text replacement.
bool calculatorEvent(RIGHTSLE& edit, bool& replaceAll, EditMessage& m) {
  switch (m.message) {
    // Returning false lets the mouse-up go on to RIGHTSLE after the flag is cleared.
    case WM_LBUTTONUP: replaceAll = false; return false;
    case WM_LBUTTONDBLCLK: return edit.send(edit.SYMCALCMETHOD);
    case WM_COMMAND: return m.wParam == IDM_CALCULATOR && edit.send(edit.SYMCALCMETHOD);
    default: return false;
  }
}

}  // namespace

CALCSLECONTEXTMENU::CALCSLECONTEXTMENU() : MENU(calcMenuResource()) {}

CALCSLE::CALCSLE(gui::WINDOW& owner, const gui::ControlResource& resource) : RIGHTSLE(owner, resource) {
  CONTEXTMENU(std::make_unique<CALCSLECONTEXTMENU>());
}

bool CALCSLE::handleMessage(EditMessage& m) {
  if (numericWritable(*this) && calculatorEvent(*this, LREPLACEALL, m)) return true;
  return RIGHTSLE::handleMessage(m);
}

PBCALCSLE::PBCALCSLE(gui::WINDOW& owner, const gui::ControlResource& resource) : CALCSLE(owner, resource) {
  ASSIGNIMAGE(QStringLiteral("rsle_calcup"));
}

// ---- INLINECALCSLE

INLINECALCSLE::INLINECALCSLE(gui::WINDOW& owner, const gui::ControlResource& resource)
    : RIGHTSLE(owner, resource) {
  CONTEXTMENU(std::make_unique<CALCSLECONTEXTMENU>());
  LSKIPENTER = false;
  SYMCALCMETHOD = Symbol("SHOWCALC");
  INITCALC();
}

bool INLINECALCSLE::calculatorActive() const { return numericWritable(*this); }

QChar INLINECALCSLE::displayPoint() const { return gui::numberSettings().decimalSeparator; }

double INLINECALCSLE::STRINGTOFLOAT(const QString& text) const {
  if (error) return 0;
  // The edit's text is formatted by its picture, so it is read through UNFORMAT and not by the
  // engine's plain conversion.
  return gui::UNFORMAT(text, QStringLiteral("999999999999999999.999999"), 'n').asFloat();
}

void INLINECALCSLE::trace(QChar code) {
  // The category's default level is warning, so this line appears only when debug output is
  // enabled for it.
  qCDebug(lcCalcEdit).noquote() << "IN DOOperation. The passed operation IS" << QString(code);
}

void INLINECALCSLE::INITCALC() {
  firstOperand = secondOperand = result = 0;
  pendingOperator = u'+';
  // Unlike the engine's version, this leaves the text alone and counts it as begun, so the first
  // key typed extends a value already in the edit.
  entryStarted = true;
  state = 1;
  error = false;
  operationDone = false;
}

void INLINECALCSLE::BCLEAR() {
  INITCALC();
  VALUE(platform::Usual(0));
  // Must follow INITCALC, which sets the flag to true; the next digit then replaces the 0.
  entryStarted = false;
}

void INLINECALCSLE::showEquals(double value) {
  const QString s = FLOATTOSTRING(value);
  // Tested after FLOATTOSTRING, since that call itself can raise the error for a result that is
  // too large.
  if (error) {
    // "Error" as it stands: through the picture it would read as 0.
    TEXTVALUE(s);
    return;
  }
  TEXTVALUE(SETFIELD(s, 1));
  VALUE(platform::Usual(gui::VALNUMBER(s)));
  VALUECHANGED(true);
  // Takes the value back from the formatted text: with a picture of two decimals, 10 / 3 continues
  // as 3.33.
  firstOperand = STRINGTOFLOAT(TEXTVALUE());
  entryStarted = true;
}

void INLINECALCSLE::DOOPERATION(QChar code) {
  CalcEngine::DOOPERATION(code);
  if (code != u'=') enterCompleted = false;
  if (QStringLiteral("+/-*=C").contains(code) && !code.isNull()) {
    const QString text = TEXTVALUE();
    const qsizetype sep = text.indexOf(gui::numberSettings().decimalSeparator);
    // The caret goes in front of the decimal separator, or to the end without one: position 2 in
    // "12.50".
    const int at = sep < 0 ? int(text.size()) : int(sep);
    placeCaretLater({at, at});
    operationDone = true;
  }
}

bool INLINECALCSLE::handleMessage(EditMessage& m) {
  if (!calculatorActive()) return RIGHTSLE::handleMessage(m);
  if (calculatorEvent(*this, LREPLACEALL, m)) return true;
  const bool backspace = m.message == WM_KEYDOWN && m.wParam == gui::VK_BACK;
  if (m.message != WM_CHAR && !backspace) return RIGHTSLE::handleMessage(m);
  // Backspace is a key-down for the edit and a character for the calculator, in that order.
  if (backspace) RIGHTSLE::handleMessage(m);
  const QChar c = backspace ? QChar(u'\b') : m.character();
  const gui::Selection sel = SELECTION();
  // Typing a digit over a selection starts a new number: AUTOCLEAR then empties the whole text,
  // not just the selected part.
  if (sel.START != sel.FINISH) entryStarted = false;
  AUTOCLEAR();
  if (c == u'\b' || c.isDigit() || c == u'.' || c == u',') {
    // Digits and points match no operation, but the call resets enterCompleted. RIGHTSLE inserts
    // the character afterwards; a backspace has already been handled there and must not be passed
    // twice.
    DOOPERATION(c);
    return backspace || RIGHTSLE::handleMessage(m);
  }
  if (QStringLiteral("cC+*-/=^").contains(c)) DOOPERATION(c);
  return true;
}

int INLINECALCSLE::PROCESSENTER() {
  // After 5 + 3 the first Enter shows 8 and stops here; state is then 1, so the second goes to
  // RIGHTSLE.
  if (!enterCompleted && operationDone && state == 2) {
    DOOPERATION(u'=');
    enterCompleted = true;
    return 1;
  }
  enterCompleted = false;
  return RIGHTSLE::PROCESSENTER();
}

void INLINECALCSLE::FOCUSCHANGE(gui::FocusChangeEvent& event) {
  RIGHTSLE::FOCUSCHANGE(event);
  enterCompleted = false;
  if (FOCUSSELECT() == 0) entryStarted = false;
  // An operator left waiting from before the focus change is no longer completed by Enter.
  operationDone = false;
}

PBINLINECALCSLE::PBINLINECALCSLE(gui::WINDOW& owner, const gui::ControlResource& resource)
    : INLINECALCSLE(owner, resource) {
  ASSIGNIMAGE(QStringLiteral("rsle_Calcup"));
}

}  // namespace mv
