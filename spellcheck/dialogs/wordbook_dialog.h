// The control's members for choosing the dictionary: `OpenWordBookDialog` (the chooser, on request
// the user dictionary editor, then the reload), `GetDictionaryList` and `GetCurrentPath`, and their
// entries of the control's member table.
//
// Rules it keeps:
// - While the dialogs are open the control's properties and its loaded dictionary stay as they were;
//   afterwards `WordBookName` takes the choice and `LoadWordbook` runs with the chosen kind, also when
//   the chooser was closed without Load (the dictionary in use is then loaded again).
// - The dialogs are modal and have no owner; the call returns when the last one closed.
#pragma once

#include <string>
#include <vector>

#include "spellcheck/control/dispatch_table.h"
#include "spellcheck/engine/variant.h"

namespace mv::spellcheck {

class Ortholux;

// Always Empty.
Variant OpenWordBookDialog(Ortholux& control);
// The names of the ".oxd" files in the working folder, joined with ",".
std::u16string GetDictionaryList(Ortholux& control);
// The working folder (else the library's folder), with "/".
std::u16string GetCurrentPath(const Ortholux& control);

// OpenWordBookDialog (0x60030024), GetDictionaryList (0x6003007b), GetCurrentPath (0x6003007c).
std::vector<MemberEntry> WordbookDialogMembers();

}  // namespace mv::spellcheck
