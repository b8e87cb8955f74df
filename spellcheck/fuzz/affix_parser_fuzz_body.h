// One round of the affix parser's fuzz target, shared with the hostile-input test: the bytes are read
// as code page 1252 affix text, parsed, and every flag of the table (the first 256 records) expands a few
// words, so the parser, the condition reader and the expansion all see the input.
#pragma once

#include "spellcheck/engine/affix_table.h"
#include "spellcheck/engine/text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mv::spellcheck {

inline void runAffixParserInput(const uint8_t* data, size_t size) {
  const std::u16string text = fromCp1252(std::string_view(reinterpret_cast<const char*>(data), size));
  AffixTable table;
  table.setUppercaseI(size % 2 == 1);
  std::u16string answer;
  table.ParseAffixText(text, &answer);
  const std::u16string words[] = {u"", u"e", u"Hund", u"Katze", u"zabyc", text.substr(0, 64)};
  const size_t records = table.groups().size() < 256 ? table.groups().size() : 256;
  for (size_t i = 0; i < records; ++i) {
    const std::u16string flag = table.groups()[i].Flag;
    for (const std::u16string& word : words) table.GetAffixword(word, flag);
  }
}

// A hostile input too large to keep as a seed: one line of about 1 MB inside a valid rule file.
inline std::string affixParserLongLine() {
  std::string text = "# long line\nSFX A Y 1\nSFX A 0 ";
  text.append(1 << 20, 'e');
  text += " [";
  text.append(1000, 'x');
  text += "\nSFX A 0 n .\n";
  return text;
}

}  // namespace mv::spellcheck
