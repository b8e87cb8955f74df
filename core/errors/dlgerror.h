// DLGERROR: the error dialog that MYDEFERROR shows. It is made without owner from the error text, the
// call-stack rows, the caption and the three button flags (a button whose flag is false is hidden);
// its RESULT is 1 "&Ignorieren", 2 "&Wiederholen", 3 "&Abbruch", 0 when closed otherwise. "&Drucken"
// prints the error report (rptclass.h) and leaves the dialog open. Like every modal dialog it passes
// the window library's dialog broker, so a test answers it.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/errors/dlgerror_vo.h"

namespace mv {

class DLGERROR : public DLGERROR_VO {
 public:
  DLGERROR(const std::string& text, const std::vector<std::string>& callStack, const std::string& caption,
           bool ignore, bool retry, bool abort);

  void PSHDRUCKEN();
  void PSHIGNORIEREN() { ENDDIALOG(1); }
  void PSHWIEDERHOLEN() { ENDDIALOG(2); }
  void PSHABBRUCH() { ENDDIALOG(3); }

 private:
  QString text_;
  std::vector<std::string> callStack_;
};

}  // namespace mv
