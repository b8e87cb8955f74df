// The message helpers of the program: an information box, a warning box, a yes/no and a yes/no/cancel
// question, all modal, centred on the desktop and passing the window library's dialog broker (so tests
// answer them).
// Texts and captions are UTF-8. The checks that end in such a box (missing print settings, forbidden
// characters) live here too.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

// OK box with the information icon (box type 64); caption "Information" when none is given. Returns the
// box reply.
int SHOWINFO(std::string_view text, std::string_view caption = "Information");
// OK box with the exclamation icon (box type 48); caption "Attention" when none is given.
int SHOWATTENTION(std::string_view text, std::string_view caption = "Attention");
// Yes/No box with the question icon (box type 36 + 256 × (defaultButton − 1)); caption "Choose" when
// none is given; defaultButton 1 "Ja", 2 "Nein". True exactly when the answer is Yes.
bool ASKCHOICE(std::string_view question, std::string_view caption = "Choose", int defaultButton = 1);
// Yes/No/Cancel box with the stop icon (box type 19 + 256 × (defaultButton − 1)); caption "Choose" when
// none is given; defaultButton 1 "Ja", 2 "Nein", 3 "Abbrechen" (any other value: 1). Returns the
// program's reply codes, which every caller compares with: kAskYes 6, kAskNo 3, kAskCancel 2 (the box
// closed without an answer counts as Cancel).
inline constexpr int kAskYes = 6;
inline constexpr int kAskNo = 3;
inline constexpr int kAskCancel = 2;
int ASKYESNOCANCEL(std::string_view text = {}, std::string_view caption = "Choose", int defaultButton = 1);

// The window library's information box with the value as its text (a value that is no text is shown
// as the program writes it: numbers with decimal comma, dates "DD.MM.YYYY", logic ".T."/".F."), with
// no caption of its own. Returns the box reply.
int __INFO(const platform::Usual& value);
// Moves the window, its size kept, so that its centre is the centre of the desktop; null does nothing.
void CENTERONDESKTOP(platform::gui::WINDOW* window);
// The error tone. No result, no message.
void ERRORBEEP();

// False, after a warning (caption "Hinweis") that lists them, when the school name or the report date
// for printing is missing (missingVorgaben); true otherwise, without a box.
bool CHECKVORGABEN();
// True, after a warning (caption "Wichtiger Hinweis"), when the trimmed text holds a character an
// input of that kind must not hold ("Das Zeichen x darf nicht in der Eingabe vorkommen." or, for a
// blank, "Es darf kein Leerzeichen in der Eingabe vorkommen."); false otherwise, also for "".
bool CHECKSONDERZEICHEN(std::string_view text, bool forbidBlanks);

// 0 switches the mouse pointer to the wait cursor, any other value back to the arrow. Repeated calls with
// the same state change nothing.
void SANDUHR(int mode);
// The width of the primary screen in pixels (0 without a screen).
int GETSCREENX();

}  // namespace mv
