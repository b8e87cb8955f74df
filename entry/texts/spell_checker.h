// The spell checker of the text-entry dialog, reached through one seam: a factory by ProgID, which the
// spell-checker library fills. Until then (and when the factory gives nothing or a call fails) the
// dialog works without spell check: "Rechtschreibung" disabled, the dictionary label "---".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mv {

inline constexpr std::string_view kSpellCheckerProgId = "OrtholuxAx.Ortholux";
// The kind of host text given with the text area's host handle: the word-processing editor.
inline constexpr int kSpellHostKind = 3;
// Dictionary sources of LoadWordbook.
inline constexpr int kWordbookOfWord = 1;
inline constexpr int kWordbookOwn = 0;
inline constexpr std::string_view kOwnWordbookFile = "de_de20062.oxd";

// What a run sets before it checks.
inline constexpr int kSpellUiGerman = 1;
inline constexpr int kSpellMarkColour = 200;           // red 200, green 0, blue 0
inline constexpr int kSpellMarkWavyUnderline = 2;
inline constexpr int kSpellCorrectionActions = 37;      // change, add to own dictionary, change all
inline constexpr std::string_view kSpellCheckDone = "Überprüfung beendet.";

// The checker addresses the text through the text area's host handle (RichTextEditor::hostHandle)
// and the host kind. Its marks are drawn on the text area's display only, never into the document.
// Contract of ChangeWord: the checker has selected the misspelled word; the handler replaces it by
// the trimmed new word before it returns, and the checker moves its check position on by the
// difference between the trimmed word's length and the old word's.
class SpellChecker {
 public:
  using ChangeWordHandler = std::function<void(const std::string& newWord)>;
  virtual ~SpellChecker() = default;
  virtual bool LoadWordbook(int source) = 0;
  virtual void WordBookPath(const std::string& path) = 0;
  virtual void WordBookName(const std::string& name) = 0;
  virtual void UILanguage(int language) = 0;
  virtual void SelectionColor(int colour) = 0;
  virtual void SelectionMethod(int method) = 0;
  virtual void CorrectionDialogActions(int actions) = 0;
  virtual bool ClearAllSelections(int32_t host, int hostKind) = 0;
  virtual bool SpellCheckDocument(int32_t host, int hostKind) = 0;
  // Shows the correction dialog from start on; replacements arrive through the ChangeWord handler
  // during the call.
  virtual bool SpellCheckWithDialog(int32_t host, int start, int hostKind) = 0;
  virtual void onChangeWord(ChangeWordHandler handler) = 0;
};

using SpellCheckerFactory = std::function<std::unique_ptr<SpellChecker>(std::string_view progId)>;
// The factory; empty while no spell checker is built in.
SpellCheckerFactory& spellCheckerFactory();

}  // namespace mv
