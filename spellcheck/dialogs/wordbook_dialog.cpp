// The dictionary choice members; see wordbook_dialog.h.
#include "spellcheck/dialogs/wordbook_dialog.h"

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/addword.h"
#include "spellcheck/dialogs/change_word_book.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/dialogs/wordbook_state.h"
#include "spellcheck/wordprocessor/word_bridge.h"

namespace mv::spellcheck {

Variant OpenWordBookDialog(Ortholux& control) {
  int16_t kind = static_cast<int16_t>(control.UsedWordbook());
  std::u16string name = TrimBlanks(control.WordBookName());
  std::u16string folder = WithSlash(TrimBlanks(control.WordBookPath()));

  WordbookDialogState& s = WordbookState();
  // Cleared before the chooser opens, because the record outlives the call and the editor must
  // follow only a request made in this showing.
  s.DlgEditRequested = false;
  s.DlgWordbook = kind;
  s.DlgWordBookName = name;
  s.DlgWordBookPath = folder;
  s.DlgActions = control.DictionaryDialogActions();
  {
    // The inner block destroys the chooser before the editor is built. The chooser is not given
    // the control; kind, name, folder and actions reach it through the shared record filled above.
    ChangeWordBook chooser;
    RunSpellDialog(chooser);
  }
  // Copied out before the editor runs, since the record is shared: whatever the editor leaves
  // there, the chooser's name and kind are the ones applied below.
  kind = s.DlgWordbook;
  name = s.DlgWordBookName;
  folder = s.DlgWordBookPath;
  if (s.DlgEditRequested) {
    s.DlgWordbook = kind;
    addword editor(control);
    RunSpellDialog(editor);
  }
  s.DlgEditRequested = false;
  // Set before LoadWordbook, so that the property already holds the choice when the load runs.
  control.setWordBookName(name);
  if (kind == WordWordBook) ReleaseWordProcessor(control.blankDocumentName());
  control.LoadWordbook(kind);
  return Variant();
}

std::u16string GetDictionaryList(Ortholux& control) {
  std::u16string list;
  for (const std::u16string& file : ListDictionaryFiles(GetCurrentPath(control))) {
    // The comma goes before each name but the first: "a.oxd" and "b.oxd" give "a.oxd,b.oxd", and a
    // folder without dictionaries gives an empty text.
    if (!list.empty()) list += u',';
    list += file;
  }
  return list;
}

std::u16string GetCurrentPath(const Ortholux& control) {
  const std::u16string& working = control.resolvedDirectory();
  return WithSlash(working.empty() ? LibraryFolder() : working);
}

std::vector<MemberEntry> WordbookDialogMembers() {
  return {
      {u"OpenWordBookDialog", 0x60030024, kDispatchMethod,
       [](void* o, DispatchCall& c) { c.setResult(OpenWordBookDialog(*static_cast<Ortholux*>(o))); }},
      {u"GetDictionaryList", 0x6003007b, kDispatchMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant(GetDictionaryList(*static_cast<Ortholux*>(o)))); }},
      {u"GetCurrentPath", 0x6003007c, kDispatchMethod,
       [](void* o, DispatchCall& c) { c.setResult(Variant(GetCurrentPath(*static_cast<Ortholux*>(o)))); }},
  };
}

}  // namespace mv::spellcheck
