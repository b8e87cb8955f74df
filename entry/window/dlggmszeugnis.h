// DLGGMSZEUGNIS: the report-kind choice "Zeugniswahl" of a community-school class. It explains that
// two kinds of report are possible in the class and offers them as two options, the first selected
// when it opens; "OK" ends it (result 1), and so does its close box. The caller may replace the
// options' captions (TEXT1, TEXT2) before showing it and reads the answer from WAHL afterwards. The
// dialog does nothing with the answer: every caller takes 1 as the first option and any other answer
// as the second.
#pragma once

#include <QString>

#include "entry/window/dlggmszeugnis_vo.h"

namespace mv {

class DLGGMSZEUGNIS : public DLGGMSZEUGNIS_VO {
 public:
  explicit DLGGMSZEUGNIS(platform::gui::WINDOW* owner);

  // Captions of the first and the second option.
  void TEXT1(const QString& caption);
  void TEXT2(const QString& caption);
  // 1 while the first option is pressed, 2 while the second is, 0 when neither is.
  int WAHL() const;

  void PSHOK();
};

}  // namespace mv
