// The calculator edits: numeric RIGHTSLEs that offer a calculator.
//  - CALCSLE opens the popup calculator (POPUPCALC) on a double-click, a click of its button and the
//    context menu's "&Calculator" (command 22568); PBCALCSLE carries the calculator button.
//  - INLINECALCSLE computes inside the edit: "+", "-", "*", "/", "^", "=" and "c" typed into it run the
//    calculator's operation on the edit's value, and the first Enter after an operation completes it;
//    it opens the popup calculator in the same ways. PBINLINECALCSLE carries the calculator button.
// All of it applies only while the field spec is numeric and the edit writable; otherwise the edits
// behave as a plain RIGHTSLE. The popup is sent by name (SYMCALCMETHOD, by default SHOWCALC).
// Numbers written into the inline edit use the runtime's decimal separator, so that the edit's
// picture reads them back; the process-wide number settings are never changed.
#pragma once

#include "controls/edits/calc_engine.h"
#include "controls/edits/rightsle.h"

namespace mv {

// The context menu "CalcSLEContextMenu": "&File" (22567) with "&Calculator" (22568).
class CALCSLECONTEXTMENU : public platform::gui::MENU {
 public:
  CALCSLECONTEXTMENU();
};
enum CalcEditCommand : int { IDM_CALCULATOR = 22568 };

class CALCSLE : public RIGHTSLE {
 public:
  CALCSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
};

class PBCALCSLE : public CALCSLE {
 public:
  PBCALCSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

class INLINECALCSLE : public RIGHTSLE, public CalcEngine {
 public:
  INLINECALCSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  bool handleMessage(EditMessage& message) override;
  int PROCESSENTER() override;
  void FOCUSCHANGE(platform::gui::FocusChangeEvent& event) override;

  void DOOPERATION(QChar code) override;
  void INITCALC() override;
  void BCLEAR() override;
  double STRINGTOFLOAT(const QString& text) const override;

  bool enterCompleted = false;  // Enter has just completed a pending operation
  bool operationDone = false;   // an operation ran since the last focus change

 protected:
  QString displayText() const override { return TEXTVALUE(); }
  void setDisplayText(const QString& text) override { TEXTVALUE(text); }
  QChar displayPoint() const override;
  void show(const QString& text) override { setDisplayText(text); }
  void showEquals(double value) override;
  void trace(QChar code) override;

 private:
  bool calculatorActive() const;
};

class PBINLINECALCSLE : public INLINECALCSLE {
 public:
  PBINLINECALCSLE(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
};

}  // namespace mv
