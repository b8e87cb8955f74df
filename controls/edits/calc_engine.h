// The calculator of the popup calculator and of the inline calculator edits, in plain C++: the
// operation table, the display conversions and the memory. It computes with double precision, left to
// right without precedence ("2 + 3 * 4 =" gives 20), shows "Error" after a division by zero or a
// result beyond 999999999999999, and takes "." and "," alike as the decimal point.
//
// It never touches the runtime's process-wide number settings (decimals, fixed, scientific): the
// display text is formatted here, with at most 18 characters and the trailing zeros dropped (5 shows
// as "5.", 2.50 as "2.5").
//
// The display is the subclass's: a string, the popup's display edit or the inline edit's own text.
#pragma once

#include <QChar>
#include <QString>

namespace mv {

class CalcEngine {
 public:
  virtual ~CalcEngine() = default;

  // ---- the state (names as the calculator's)
  double firstOperand = 0;
  double secondOperand = 0;
  double result = 0;
  QChar pendingOperator{u'+'};
  bool entryStarted = false;  // false: the next digit, point, comma or backspace starts a new number
  int state = 1;              // 1: an operand or result is shown; 2: an operator waits for its operand
  bool error = false;
  double memory = 0;
  QString memoryText;

  // Runs one operation: "C"/"c", "S" (square root), "I" (1/x), "^", "%", "*", "+", "/", "-", "=";
  // a null character (a digit's bookkeeping) and "." match nothing. Nothing runs while error is set.
  virtual void DOOPERATION(QChar code);
  // Empties the display before a new number: when entryStarted is false it empties the display, sets
  // entryStarted and clears the error.
  void AUTOCLEAR();
  virtual void INITCALC();
  // Number to display text, and back; 0 while the error flag is set.
  QString FLOATTOSTRING(double value);
  virtual double STRINGTOFLOAT(const QString& text) const;
  // The quotient; a divisor of 0 sets the error flag and gives 0.
  double MYDIV(double dividend, double divisor);

  // ---- the buttons
  void digit(QChar d);  // B0 ... B9
  void BDOT();
  void BPLUSMINUS();
  void BCLEARENTRY();
  virtual void BCLEAR();
  void BMEMCLEAR();
  void BMEMPLUS();
  void BMEMMINUS();
  void BMEMTIMES();
  void BMEMRECALL();
  // Completes a pending operation and gives the display text handed back.
  QString saveExitText();

  // The clean-up after every change of the display: a second "." removes the first, a leading "."
  // gets a "0" in front, a leading "00" loses one "0"; "," counts as ".".
  void cleanDisplay();

 protected:
  virtual QString displayText() const = 0;
  virtual void setDisplayText(const QString& text) = 0;
  // Where the caret goes after a clean-up removed a point (0-based).
  virtual void setDisplayCaret(int position) { (void)position; }
  // The point of display texts.
  virtual QChar displayPoint() const { return u'.'; }
  // Shows the result of "=" (the inline edit formats it through its picture).
  virtual void showEquals(double value);
  // Called after every DOOPERATION, also when nothing ran.
  virtual void afterOperation(QChar code) { (void)code; }
  // A trace line of every operation (the inline calculator writes one to the debug channel).
  virtual void trace(QChar code) { (void)code; }
  // Writes a display text (the popup's display cleans it up at once).
  virtual void show(const QString& text);
  void showNumber(double value) { show(FLOATTOSTRING(value)); }
  double compute(double a, QChar op, double b);

 private:
  void memoryChanged();
};

// A calculator on a text of its own: for the engine's own tests and for headless use.
class TextCalculator : public CalcEngine {
 public:
  TextCalculator() { INITCALC(); }
  QString text;
  // Types a key as the popup's display would take it: digits, ".", ",", backspace (\b) enter the
  // display after AUTOCLEAR; "cC+*-/=" and Enter (\r) run DOOPERATION; anything else is dropped.
  void type(QChar key);

 protected:
  QString displayText() const override { return text; }
  void setDisplayText(const QString& t) override { text = t; }
};

}  // namespace mv
