// The popup menu `xsp` of the control: up to ten suggestions for the wrong word under the mouse or at
// a character position (`mm`(0) to `mm`(9)), a separator (`mm`(10)), "Alle Ignorieren" (`mm`(11)) and
// "Hinzufügen" (`mm`(12)); and the four members that ask for the word or show the menu there
// (`PopupCharPos`, `PopupMousePos`, `MisspelledWordFromCharPos`, `MisspelledWordFromMousePos`).
//
// Rules it keeps:
// - The menu is shown modally at the mouse; its click runs before the member returns. A suggestion is
//   reported with SpellCheckWord (the word, False) and ChangeWord (the suggestion); "Alle Ignorieren"
//   ignores the word, "Hinzufügen" adds it to the user dictionary; after any of them the words around
//   the caret are checked again.
// - Without a loaded dictionary and without the word processor the menu stays hidden and the word
//   members answer "".
// - A mouse position comes in twips (pixels for PopupMousePos with host kind 11) and is turned into a
//   character position by the host's charFromPos; a host that is not found gives position 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "spellcheck/control/dispatch_table.h"

class QAction;
class QMenu;

namespace mv::spellcheck {

class Ortholux;

inline constexpr int kPopupSuggestionItems = 10;  // mm(0) … mm(9)
inline constexpr int kPopupItems = 13;            // mm(0) … mm(12)

// The menu as one showing builds it: its actions are the items mm(0) … mm(12), in order.
struct SpellPopup {
  QMenu* xsp = nullptr;
  std::vector<QAction*> mm;
};

// How a test answers the menu instead of a person: given the filled menu, the action chosen (or
// nullptr for none). Returns the script it replaces; one per thread.
using PopupMenuScript = std::function<QAction*(SpellPopup& menu)>;
PopupMenuScript SetPopupMenuScript(PopupMenuScript script);

bool PopupCharPos(Ortholux& control, int32_t Charnumber, int32_t xhwnd, int32_t controllltype);
bool PopupMousePos(Ortholux& control, float x, float y, int32_t xhwnd, int32_t controllltype);
std::u16string MisspelledWordFromCharPos(Ortholux& control, int32_t Charnumber, int32_t xhwnd, int32_t controllltype);
std::u16string MisspelledWordFromMousePos(Ortholux& control, float x, float y, int32_t xhwnd, int32_t controllltype);

// The click on item index of the menu shown for the control's PopupWord, with the item's caption.
void PopupMenuClick(Ortholux& control, int index, const std::u16string& caption);

// The point sent to the host for a mouse position: rounded, and unless pixels is set divided by the
// screen's twips per pixel in each direction (integer division).
struct PopupPoint {
  int32_t x;
  int32_t y;
};
PopupPoint MousePositionToPixels(float x, float y, bool pixels);

// PopupCharPos (0x60030076), PopupMousePos (0x60030077), MisspelledWordFromMousePos (0x60030078),
// MisspelledWordFromCharPos (0x60030079).
std::vector<MemberEntry> PopupMenuMembers();

}  // namespace mv::spellcheck
