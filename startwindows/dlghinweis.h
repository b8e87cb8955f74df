// DLGHINWEIS: the hint viewer "Wichtige Hinweise", a modal window that shows one rich-text file (an
// RTF file with its formats, any other text as plain text) under a large heading and prints it. A
// missing or unreadable file shows an empty text area, without a message. The text can be typed into,
// and "Drucken" prints what is shown, but nothing is ever written back to the file. "OK" and the close
// box both end the window (result 0).
#pragma once

#include <string>

#include "startwindows/dlghinweis_vo.h"

namespace mv {

class DLGHINWEIS : public DLGHINWEIS_VO {
 public:
  // file: the full path of the file to show (program form).
  DLGHINWEIS(platform::gui::WINDOW* owner, const std::string& file);

  void PSHOK();
  // Prints the current contents on the default printer; the window stays open. A print that cannot
  // be made is said ("Druckerfehler").
  void PSHPRINT();
};

// Shows the file in the hint viewer, modally over owner, and returns when it has closed.
void showHints(platform::gui::WINDOW* owner, const std::string& file);

}  // namespace mv
