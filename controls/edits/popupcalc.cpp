// The popup calculator dialog.
#include "controls/edits/popupcalc.h"

#include <QLineEdit>

namespace mv {

namespace gui = platform::gui;

// Only keeps the value and ties the buttons to their methods; POSTINIT fills the display.
POPUPCALC::POPUPCALC(gui::WINDOW* owner, const platform::Usual& value) : _POPUPCALC(owner), initial_(value) {
  handle("B0", &POPUPCALC::B0);
  handle("B1", &POPUPCALC::B1);
  handle("B2", &POPUPCALC::B2);
  handle("B3", &POPUPCALC::B3);
  handle("B4", &POPUPCALC::B4);
  handle("B5", &POPUPCALC::B5);
  handle("B6", &POPUPCALC::B6);
  handle("B7", &POPUPCALC::B7);
  handle("B8", &POPUPCALC::B8);
  handle("B9", &POPUPCALC::B9);
  handle("BDOT", &POPUPCALC::BDOT);
  handle("BPLUS", &POPUPCALC::BPLUS);
  handle("BMINUS", &POPUPCALC::BMINUS);
  handle("BTIMES", &POPUPCALC::BTIMES);
  handle("BDIVIDE", &POPUPCALC::BDIVIDE);
  handle("BPOWER", &POPUPCALC::BPOWER);
  handle("BPERCENT", &POPUPCALC::BPERCENT);
  handle("BSQUAREROOT", &POPUPCALC::BSQUAREROOT);
  handle("BINVERT", &POPUPCALC::BINVERT);
  handle("BEQUALS", &POPUPCALC::BEQUALS);
  handle("BPLUSMINUS", &POPUPCALC::BPLUSMINUS);
  handle("BCLEAR", &POPUPCALC::BCLEAR);
  handle("BCLEARENTRY", &POPUPCALC::BCLEARENTRY);
  // The memory keys go through memoryKey, which brings the memory caption up to date after each of
  // them.
  registerHandler("BMEMCLEAR", [this] { memoryKey(&CalcEngine::BMEMCLEAR); });
  registerHandler("BMEMPLUS", [this] { memoryKey(&CalcEngine::BMEMPLUS); });
  registerHandler("BMEMMINUS", [this] { memoryKey(&CalcEngine::BMEMMINUS); });
  registerHandler("BMEMTIMES", [this] { memoryKey(&CalcEngine::BMEMTIMES); });
  registerHandler("BMEMRECALL", [this] { memoryKey(&CalcEngine::BMEMRECALL); });
  handle("SAVEEXITBUTTON", &POPUPCALC::SAVEEXITBUTTON);
  handle("QUITBUTTON", &POPUPCALC::QUITBUTTON);
}

// INITCALC runs before the value is shown, so it cannot wipe it; an empty value leaves the display
// as INITCALC set it.
void POPUPCALC::POSTINIT() {
  memory = 0;
  INITCALC();
  if (!platform::EMPTY(initial_)) {
    if (initial_.isString()) {
      show(FLOATTOSTRING(STRINGTOFLOAT(QString::fromStdString(initial_.asString()))));
    } else {
      error = true;
      show(QStringLiteral("Error"));
    }
  }
  BACKGROUND(gui::BRUSH(gui::COLOR(190, 220, 190)));
}

QString POPUPCALC::displayText() const { return DISPLAYZ().TEXTVALUE(); }

void POPUPCALC::setDisplayText(const QString& text) { DISPLAYZ().TEXTVALUE(text); }

void POPUPCALC::setDisplayCaret(int position) { DISPLAYZ().SELECTION({position, position}); }

// Writing the text can raise EDITCHANGE, and so can corrections made by cleanDisplay; cleaning_
// keeps the cleaning from starting again inside itself. Called during a cleaning, this only writes
// the text.
void POPUPCALC::show(const QString& text) {
  setDisplayText(text);
  if (!cleaning_) {
    cleaning_ = true;
    cleanDisplay();
    cleaning_ = false;
  }
}

// Focus goes back to the display with the caret behind its last character, so typing continues
// there after a button click.
void POPUPCALC::afterOperation(QChar) {
  DISPLAYZ().SETFOCUS();
  const int end = int(displayText().size());
  DISPLAYZ().SELECTION({end, end});
}

// The base class gets the changes of other controls too; only those of the display made outside a
// cleaning are cleaned.
void POPUPCALC::EDITCHANGE(gui::ControlEvent& event) {
  _POPUPCALC::EDITCHANGE(event);
  if (event.CONTROL() != &DISPLAYZ() || cleaning_) return;
  cleaning_ = true;
  cleanDisplay();
  cleaning_ = false;
}

void POPUPCALC::memoryKey(void (CalcEngine::*key)()) {
  (this->*key)();
  MEMTEXT().CAPTION(memoryText);
}

void POPUPCALC::BCLEAR() {
  CalcEngine::BCLEAR();
  DISPLAYZ().SETFOCUS();
}

void POPUPCALC::BCLEARENTRY() {
  CalcEngine::BCLEARENTRY();
  DISPLAYZ().SETFOCUS();
}

// The result is stored before the dialog ends, as SHOWCALC reads it afterwards. QUITBUTTON leaves
// it empty, which SHOWCALC takes as no result.
void POPUPCALC::SAVEEXITBUTTON() {
  result_ = saveExitText();
  ENDDIALOG(1);
}

void POPUPCALC::QUITBUTTON() { ENDDIALOG(0); }

}  // namespace mv
