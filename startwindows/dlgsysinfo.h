// DLGSYSINFO: the modal window "Systeminfo" with the facts a support call needs (sysinfo.h builds the
// text), read-only on light yellow, built once when the window opens. In administrator mode a list
// chooses one of the program folder, the school root, the data folder and the wording library, and
// "<--- Pfad im Explorer aufrufen" opens it in the file manager (the desktop launcher); nothing chosen,
// nothing opened. An ordinary user sees the text and OK only. Only OK keeps the window's size and
// position ("SystemInfoFenster"); the close box does not. The text grows with the window.
#pragma once

#include <string>
#include <vector>

#include "startwindows/dlgsysinfo_vo.h"

namespace mv {

class DLGSYSINFO : public DLGSYSINFO_VO {
 public:
  explicit DLGSYSINFO(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void PSHOK();
  void PSHEXPLORER();

  // The text as built (lines ended by CR LF; the edit shows the lines).
  const std::string& infoText() const { return text_; }
  // The folders of the list, in its order.
  static std::vector<std::string> folders();

 private:
  void alignColumns();
  std::string text_;
};

}  // namespace mv
