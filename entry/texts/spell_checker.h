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

class SpellChecker {
 public:
  virtual ~SpellChecker() = default;
  virtual bool LoadWordbook(int source) = 0;
  virtual void WordBookPath(const std::string& path) = 0;
  virtual void WordBookName(const std::string& name) = 0;
};

using SpellCheckerFactory = std::function<std::unique_ptr<SpellChecker>(std::string_view progId)>;
// The factory; empty while no spell checker is built in.
SpellCheckerFactory& spellCheckerFactory();

}  // namespace mv
