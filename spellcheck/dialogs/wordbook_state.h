// What the dictionary chooser `ChangeWordBook`, the user dictionary editor `addword` and
// `OpenWordBookDialog` share: the dialog state (one record per thread, shared by every control of the
// thread and by both dialogs), the dialogs' own word-processor instance, and the form measures.
//
// Rules it keeps:
// - `OpenWordBookDialog` fills the state before a dialog is shown and reads it back after it closed;
//   the dialogs change the control only through it (and through the files they write).
// - `DlgWordApp` is the dialogs' own word processor, distinct from the checker's (WordApplication()):
//   made on demand by the chooser or the editor and quit (without saving) by their Close buttons.
// - A non-empty `DlgWordBookPath` ends in "/".
// These files are built into the control's library: the forms work on the control itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "spellcheck/control/word_scan.h"  // TrimBlanks
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/variant.h"

class QString;
class QWidget;

namespace mv::spellcheck {

// The entry of the word processor's dictionary when its active custom dictionary has no name.
inline constexpr const char16_t* kWordDictionaryEntry = u"Word dictionary";

struct WordbookDialogState {
  int16_t DlgWordbook = 0;             // 0 local dictionary files, 1 the word processor
  std::u16string DlgWordBookName;      // a local file name, the custom dictionary's name, or empty
  std::u16string DlgWordBookPath;      // the dictionary folder, "/" at the end when not empty
  int32_t DlgActions = 0;              // DictionaryDialogActions at opening
  bool DlgEditRequested = false;       // the chooser's Edit: the editor follows
  Variant DlgWordApp;                  // the dialogs' own word processor, Empty when none
  std::shared_ptr<kCollection> DlgUserWords;  // the editor's words in local mode
};

// The thread's dialog state.
WordbookDialogState& WordbookState();

// `CloseDlgWordApp`: quits the dialogs' word processor with SaveChanges = False, ignoring every error,
// and clears `DlgWordApp`; nothing when there is none.
void CloseDlgWordApp();

// Makes the dialogs' word processor when there is none ("Word.Application", `Visible` False); false
// when it cannot be made (the state then holds none).
bool EnsureDlgWordApp();

// The name and the path of the active custom dictionary of the dialogs' word processor; empty when it
// cannot be read.
std::u16string DlgActiveDictionaryProperty(const char16_t* property);

// A folder with "/" appended when it is not empty and lacks one.
std::u16string WithSlash(std::u16string folder);
// The folder of the control's own library file, with "/".
std::u16string ModuleFolder();

// Form measures are given in twips (1/1440 inch): pixels at the screen's logical dots per inch.
int TwipsToPixels(int twips);
// Puts a control of a form at its place, given in twips.
void PlaceTwips(QWidget* control, int left, int top, int width, int height);
// A text of the library as a Qt text.
QString ToQString(const std::u16string& text);

}  // namespace mv::spellcheck
