// POPUPCALC: the popup calculator, a modal dialog (resource "_PopUpCalc", layout class _POPUPCALC)
// that a numeric edit opens on its value (RIGHTSLE::SHOWCALC). The user computes with the thirty
// buttons or the keyboard (CALCSINGLELINEEDIT); "SAVE/EXIT" completes a pending operation and hands
// the display text back (resultText), "QUIT", Escape and the close box leave without a result. The
// arithmetic is CalcEngine's; the process-wide number settings are never touched. The buttons' event
// methods hide the layout class's control accessors of the same names (use oDC<name> for those).
#pragma once

#include "controls/edits/calc_engine.h"
#include "controls/edits/calcdisplay.h"
#include "controls/edits/popupcalc_vo.h"
#include "controls/edits/rightsle.h"

namespace mv {

class POPUPCALC : public _POPUPCALC, public CalcEngine, public CalculatorKeys, public CalculatorPopup {
 public:
  // The initial value: a text shows its number ("" shows "0.0"); any other value shows "Error".
  POPUPCALC(platform::gui::WINDOW* owner, const platform::Usual& value);

  void POSTINIT() override;
  void EDITCHANGE(platform::gui::ControlEvent& event) override;

  // The buttons (each click runs the method of the button's name).
  void B0() { digit(u'0'); }
  void B1() { digit(u'1'); }
  void B2() { digit(u'2'); }
  void B3() { digit(u'3'); }
  void B4() { digit(u'4'); }
  void B5() { digit(u'5'); }
  void B6() { digit(u'6'); }
  void B7() { digit(u'7'); }
  void B8() { digit(u'8'); }
  void B9() { digit(u'9'); }
  void BPLUS() { DOOPERATION(u'+'); }
  void BMINUS() { DOOPERATION(u'-'); }
  void BTIMES() { DOOPERATION(u'*'); }
  void BDIVIDE() { DOOPERATION(u'/'); }
  void BPOWER() { DOOPERATION(u'^'); }
  void BPERCENT() { DOOPERATION(u'%'); }
  void BSQUAREROOT() { DOOPERATION(u'S'); }
  void BINVERT() { DOOPERATION(u'I'); }
  void BEQUALS() { DOOPERATION(u'='); }
  void BDOT() { CalcEngine::BDOT(); }
  void BPLUSMINUS() { CalcEngine::BPLUSMINUS(); }
  void BCLEAR() override;
  void BCLEARENTRY();
  void SAVEEXITBUTTON();
  void QUITBUTTON();

  // CalculatorPopup
  platform::gui::DIALOGWINDOW& popupWindow() override { return *this; }
  QString resultText() const override { return result_; }

  // CalculatorKeys
  void beforeEntry() override { AUTOCLEAR(); }
  void operationKey(QChar code) override { DOOPERATION(code); }
  void cancelKey() override { ENDDIALOG(0); }

 protected:
  QString displayText() const override;
  void setDisplayText(const QString& text) override;
  void setDisplayCaret(int position) override;
  void afterOperation(QChar code) override;
  void show(const QString& text) override;

 private:
  void memoryKey(void (CalcEngine::*key)());
  platform::Usual initial_;
  QString result_;
  bool cleaning_ = false;
};

}  // namespace mv
