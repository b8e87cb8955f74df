// The calculator engine: operation table, display conversions, memory.
#include "controls/edits/calc_engine.h"

#include <cmath>

#include "platform/gui/picture.h"

namespace mv {

namespace {

// Computes on a display text that the subclass stores. Entry methods edit that text, and
// DOOPERATION reads it back as a number, keeps it as an operand and writes the result through
// FLOATTOSTRING. Two variables steer this: state tells whether an operator is waiting, and
// entryStarted whether the next digit extends the text or replaces it. A failed calculation sets
// error, which blocks further operations until AUTOCLEAR or INITCALC lifts it.
constexpr double kLargest = 999999999999999.0;  // fifteen nines: the largest number the display shows

bool isOperator(QChar c) { return QStringLiteral("^%*+/-").contains(c); }

}  // namespace

void CalcEngine::show(const QString& text) {
  setDisplayText(text);
  cleanDisplay();
}

QString CalcEngine::FLOATTOSTRING(double value) {
  const double whole = std::floor(std::fabs(value));
  // Counts the sign and the digits before the point, so that these, the point and the decimals
  // fill 18 characters. For -12.5 the width is 3, which leaves 14 decimals; the zeros are then
  // chopped back to "-12.5".
  const int width = (std::signbit(value) ? 1 : 0) + (whole < 1 ? 1 : int(std::floor(std::log10(whole))) + 1);
  const int decimals = std::max(0, 17 - width);
  if (!std::isfinite(value) || std::fabs(value) > kLargest) error = true;
  // An error raised earlier ends here too: MYDIV returns a harmless-looking 0 for 1 / 0, and only
  // the flag turns it into "Error". With entryStarted false, the next digit wipes that word.
  if (error) {
    entryStarted = false;
    state = 1;
    return QStringLiteral("Error");
  }
  QString s = QString::number(value, 'f', decimals);
  while (s.contains(u'.') && s.endsWith(u'0')) s.chop(1);
  if (displayPoint() != u'.') s.replace(u'.', displayPoint());
  return s;
}

double CalcEngine::STRINGTOFLOAT(const QString& text) const {
  return error ? 0.0 : platform::gui::VALNUMBER(text, u',');
}

double CalcEngine::MYDIV(double dividend, double divisor) {
  if (divisor == 0) {
    error = true;
    return 0;
  }
  return dividend / divisor;
}

double CalcEngine::compute(double a, QChar op, double b) {
  switch (op.unicode()) {
    case u'+': return a + b;
    case u'-': return a - b;
    case u'*': return a * b;
    case u'/': return MYDIV(a, b);
    case u'^': return std::pow(a, b);
    // Entering 200 % 15 = gives 15 * (200 / 100) = 30.
    case u'%': return b * (a / 100);
    default: return b;
  }
}

void CalcEngine::showEquals(double value) {
  showNumber(value);
  entryStarted = false;
}

void CalcEngine::DOOPERATION(QChar code) {
  trace(code);
  if (!error) {
    const double current = STRINGTOFLOAT(displayText());
    if (code == u'C' || code == u'c') {
      BCLEAR();
      state = 1;
    } else if (code == u'S' || code == u'I') {
      // A root or reciprocal works on the operand being entered and leaves state alone. In 9 + 16
      // S = the display becomes 4, "=" reads that, and the result is 13.
      double& operand = state == 1 ? firstOperand : secondOperand;
      operand = current;
      result = code == u'S' ? std::sqrt(operand) : MYDIV(1, operand);
      showNumber(result);
      entryStarted = false;
    } else if (isOperator(code) && state == 1) {
      entryStarted = false;
      pendingOperator = code;
      firstOperand = current;
      state = 2;
    } else if (code == u'=') {
      secondOperand = current;
      // firstOperand and pendingOperator survive, so a repeated "=" in the base engine applies
      // them again: 2 + 3 = gives 5, the next "=" 2 + 5 = 7.
      result = compute(firstOperand, pendingOperator, secondOperand);
      showEquals(result);
      state = 1;
    } else if (QStringLiteral("+/-*").contains(code) && !code.isNull() && state == 2) {
      secondOperand = current;
      result = compute(firstOperand, pendingOperator, secondOperand);
      showNumber(result);
      // The left operand of the next step is the number as displayed, not the unrounded result. In
      // 2 + 3 * 4 =, the "*" shows 5 and stores it, state stays 2, and "=" gives 20.
      firstOperand = STRINGTOFLOAT(displayText());
      entryStarted = false;
      pendingOperator = code;
    } else if (code == u'%' && state == 2) {
      // A percentage of the first operand: 200 + 10 % makes the second operand 20 and the result
      // 220.
      secondOperand = firstOperand / 100 * current;
      result = compute(firstOperand, pendingOperator, secondOperand);
      showNumber(result);
      entryStarted = false;
      state = 1;
    }
  }
  afterOperation(code);
}

void CalcEngine::AUTOCLEAR() {
  if (entryStarted) return;
  setDisplayText(QString());
  entryStarted = true;
  error = false;
}

void CalcEngine::INITCALC() {
  // The memory is not reset here, so it outlives a clear.
  firstOperand = secondOperand = result = 0;
  pendingOperator = u'+';
  entryStarted = false;
  state = 1;
  error = false;
  setDisplayText(QStringLiteral("0.0"));
}

void CalcEngine::digit(QChar d) {
  AUTOCLEAR();
  show(displayText() + d);
  // The null code computes nothing but still reaches trace and afterOperation, which subclasses
  // may override.
  DOOPERATION(QChar());
}

void CalcEngine::BDOT() {
  AUTOCLEAR();
  if (!displayText().contains(u'.')) show(displayText() + u'.');
  DOOPERATION(u'.');
}

void CalcEngine::BPLUSMINUS() {
  // There is no AUTOCLEAR here, so the sign of a finished result can be changed; an empty display
  // stays empty.
  QString t = displayText();
  if (!t.isEmpty()) {
    if (t.startsWith(u'-')) {
      t.remove(0, 1);
    } else {
      t.prepend(u'-');
    }
    show(t);
  }
  DOOPERATION(QChar());
}

void CalcEngine::BCLEARENTRY() {
  // Only the entry goes; operands, operator and state stay, so 8 + 3, clear entry, 4 = gives 12.
  setDisplayText(QStringLiteral("0.0"));
  entryStarted = false;
}

void CalcEngine::BCLEAR() {
  INITCALC();
  entryStarted = false;
}

void CalcEngine::BMEMCLEAR() {
  memory = 0;
  memoryText.clear();
  DOOPERATION(QChar());
}

void CalcEngine::memoryChanged() {
  if (memory == 0) {
    BMEMCLEAR();
    return;
  }
  // FLOATTOSTRING returns at most 18 characters, so right(18) cuts only padding and never a digit.
  memoryText = QStringLiteral("M=") + (QString(10, u' ') + FLOATTOSTRING(memory)).right(18);
  DOOPERATION(QChar());
}

void CalcEngine::BMEMPLUS() {
  memory += STRINGTOFLOAT(displayText());
  memoryChanged();
}

void CalcEngine::BMEMMINUS() {
  memory -= STRINGTOFLOAT(displayText());
  memoryChanged();
}

void CalcEngine::BMEMTIMES() {
  memory *= STRINGTOFLOAT(displayText());
  memoryChanged();
}

void CalcEngine::BMEMRECALL() {
  // Skips the two characters of "M="; a different prefix in memoryChanged needs a different offset
  // here.
  if (memory != 0) show(memoryText.mid(2));
  DOOPERATION(QChar());
}

QString CalcEngine::saveExitText() {
  if (isOperator(pendingOperator) && state == 2) DOOPERATION(u'=');
  return displayText();
}

void CalcEngine::cleanDisplay() {
  QString t = displayText();
  const QString before = t;
  t.replace(u',', u'.');
  if (t.count(u'.') > 1) {
    if (t.startsWith(u'.')) {
      t.remove(0, 1);
    } else {
      // A second point moves the decimal position: typing "." after "1.2" gives "1.2.", then "12."
      // with the caret at 2.
      const qsizetype p = t.indexOf(u'.');
      t.remove(p, 1);
      setDisplayText(t);
      setDisplayCaret(int(p) + 1);
    }
  }
  bool leadingPoint = false;
  if (t.startsWith(u'.')) {
    t.prepend(u'0');
    leadingPoint = true;
  } else if (t.startsWith(QStringLiteral("00"))) {
    t.remove(0, 1);
  }
  if (t != before) setDisplayText(t);
  if (leadingPoint) DOOPERATION(QChar());
}

void TextCalculator::type(QChar key) {
  if (key == u'\b' || key.isDigit() || key == u'.' || key == u',') {
    // Right after a result this empties the display, so a backspace then removes the whole number,
    // not its last digit.
    AUTOCLEAR();
    if (key == u'\b') {
      text.chop(1);
    } else {
      text += key;
    }
    cleanDisplay();
  } else if (key == u'\r') {
    DOOPERATION(u'=');
  } else if (QStringLiteral("cC+*-/=").contains(key)) {
    DOOPERATION(key);
  }
}

}  // namespace mv
