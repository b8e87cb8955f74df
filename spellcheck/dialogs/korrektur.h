// The correction dialog `Korrektur` ("Rechtschreibung") and the dialog state the spell-checker control
// shares with it, once per thread. The dialog walks through the wrong words of a host one at a time, or
// deals with one given word; for each the user leaves it, replaces it (by a suggestion or an edited
// text), replaces it everywhere, ignores it for the rest of the run or adds it to the user dictionary.
// The dialog never changes the host: it asks the control (KorrekturControl) to report a replacement
// through the control's `ChangeWord` event, and the host replaces its selection, which the control has
// set to the wrong word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mv::spellcheck {

// The dialog state shared by every control of the thread and the dialog.
struct KorrekturState {
  int32_t DialogMode = 0;  // 1 a document run, 10 one word
  int32_t DialogResult = -1;
  bool DialogOpen = false;
  std::u16string DialogWord;
  int32_t DialogPos = 0;
  int32_t DialogHostWindow = 0;
  int32_t DialogHostKind = 0;
  bool DialogHostKnown = false;  // a document run has given the host copies
  int32_t DialogFlags = 0;
  int32_t DialogUsesWordProcessor = 0;
  int32_t DialogLanguage = 0;
  bool DialogPlaced = false;
  int32_t DialogTop = 0;   // twips
  int32_t DialogLeft = 0;  // twips
  int32_t AddWordMode = 0;
};
KorrekturState& DialogState();

}  // namespace mv::spellcheck
