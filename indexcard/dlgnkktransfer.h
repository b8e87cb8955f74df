// DLGNKKTRANSFER: the modal dialog "Notentransfer in Notenkarteikarte" that asks the date of entry
// and whether the grades are those of the end of the school year. "OK" ends it with 1, "Abbrechen"
// with 2; Escape and the close box end it with 0, which the transfer takes as a cancel too.
#pragma once

#include <string>

#include "indexcard/dlgnkktransfer_vo.h"

namespace mv {

class DLGNKKTRANSFER : public DLGNKKTRANSFER_VO {
 public:
  explicit DLGNKKTRANSFER(platform::gui::WINDOW* owner);

  // The text of the date edit as shown, and putting a text into it.
  std::string DATUM() const;
  void DATUM(const std::string& text);
  // True when "Noten am Schuljahresende?" is ticked.
  bool JAHRESENDE() const;

  void PSHOK() { ENDDIALOG(1); }
  void PSHCANCEL() { ENDDIALOG(2); }
};

}  // namespace mv
