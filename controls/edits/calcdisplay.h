// CALCSINGLELINEEDIT: the display of the popup calculator. It filters the keys: digits, ".", ","
// and Backspace are typed into the display after the calculator has cleared it for a new number;
// "c", "C", "+", "*", "-", "/", "=" and Enter run the calculator's operation instead; Escape leaves
// the calculator; every other character is dropped. The calculator is the display's owner window,
// found through CalculatorKeys.
#pragma once

#include "platform/gui/controls.h"

namespace mv {

// What the display's owner offers it.
class CalculatorKeys {
 public:
  virtual ~CalculatorKeys() = default;
  // A character the display takes itself (after this call): the calculator clears for a new number.
  virtual void beforeEntry() = 0;
  // An operation key ("=" for Enter).
  virtual void operationKey(QChar code) = 0;
  // Escape.
  virtual void cancelKey() = 0;
};

class CALCSINGLELINEEDIT : public platform::gui::SINGLELINEEDIT {
 public:
  CALCSINGLELINEEDIT(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource) : SINGLELINEEDIT(owner, resource) {}
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
};

}  // namespace mv
