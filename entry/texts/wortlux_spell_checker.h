// The text-entry dialog's spell checker in the program: the control "OrtholuxAx.Ortholux" of the shared
// library wortlux, driven by dispatch identifiers behind the seam of spell_checker.h.
//
// Rules it keeps:
// - The library is libwortlux.so in the program's folder, else the file registered for the ProgID
//   (HKEY_CLASSES_ROOT\<ProgID>\CLSID, then CLSID\<id>\InprocServer32). The program's folder is the
//   one start-up names (CPRGPFAD: the teacher edition's own folder on the stick), else the
//   executable's (the teacher demo works in a folder without the library). It is loaded once and stays
//   loaded until the program ends (it uses the program's Qt).
// - Without the library, with a file that is no library or lacks an entry point, or when the class
//   cannot be made, the factory gives nothing: the dialog then works without spell check.
// - The control's container: user mode, the program's table of text controls
//   (platform::HostTextRegistry::find) as the resolver of host handles, the program's dialog broker for
//   its boxes. The event ChangeWord reaches the handler; WordBookLoadEnd is noted.
// - Before the first check the event loop runs until WordBookLoadEnd (at most 30 s), so a check never
//   runs against a dictionary still being filled.
// - A member call that fails answers false (or does nothing); no exception leaves the adapter.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "entry/texts/spell_checker.h"

namespace mv::spellcheck {
class IDispatch;
}

namespace mv {

inline constexpr const char* kWortluxLibraryFile = "libwortlux.so";
// How long the first check waits for the dictionary's filling phase.
inline constexpr int kWordBookLoadWaitMs = 30000;

// The spell checker over a control object (its count passes to the checker, which releases it).
std::unique_ptr<SpellChecker> makeWortluxSpellChecker(spellcheck::IDispatch* control);

// The factory over the library of programFolder (else the registered one).
SpellCheckerFactory wortluxSpellCheckerFactory(std::filesystem::path programFolder);

// Fills spellCheckerFactory() with the factory over the program's own folder, looked up at each call
// (registered before start-up, which names the folder).
void installWortluxSpellChecker();

}  // namespace mv
