// Module1spell: the language name of a dictionary file and a window's place in the stacking order.
//
// DictionaryDisplayName turns one of 30 known dictionary file names (compared in capitals) into the name
// of its language in the thread's current dialog language ("de_de20062.oxd" -> "Deutsch (Reform 2006
// V2)"); any other name comes back in capitals. SetWindowZOrder changes only where a window stands among
// the others, never its position or size: the correction dialog stays above every other window with it.
#pragma once

#include <cstdint>
#include <string>

class QWidget;

namespace mv::spellcheck {

// The special places of SetWindowZOrder's insertAfter, numbered as the window system numbers them.
inline constexpr intptr_t HWND_TOP = 0;
inline constexpr intptr_t HWND_BOTTOM = 1;
inline constexpr intptr_t HWND_TOPMOST = -1;
inline constexpr intptr_t HWND_NOTOPMOST = -2;

// The display name of a file name with extension and without folder.
std::u16string DictionaryDisplayName(const std::u16string& name);

// Places the window: HWND_TOPMOST keeps it above every window that is not kept on top, HWND_NOTOPMOST
// ends that, HWND_TOP raises it and HWND_BOTTOM lowers it among its peers. Position, size and whether it
// is shown stay as they were. Any other value, or no window, changes nothing.
void SetWindowZOrder(QWidget* hwnd, intptr_t insertAfter);

}  // namespace mv::spellcheck
