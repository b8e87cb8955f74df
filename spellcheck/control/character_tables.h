// The word-separator table and the capital table of one control: 257 entries each (codes 0-256 of code
// page 1252), True (-1) or False (0). A character is looked up by its code page 1252 code. A letter the
// code page lacks ("Ş", "ğ") is a letter of the word, so a name such as "Ağaoğlu" stays one word; any
// other character the code page lacks counts as "?" (63). A run of characters whose separator entries
// are False is a word.
//
// A new table holds the separators 0-34, 36, 38, 40-44, 46-59, 61, 63, 64, 91-94, 96, 123-126, 132 and
// 145-148 (the hyphen 45 is the one entry the check walks switch; the full stop stays a separator),
// and the capitals 10, 13, 33, 34, 39, 40, 46, 58, 63 and 96 (nothing reads the capital table).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mv::spellcheck {

class CharacterTables {
 public:
  CharacterTables();  // the contents of a new control

  // The table entry of a character (its code page 1252 code); a letter outside the code page never
  // separates.
  bool isSeparator(char16_t ch) const;
  bool isCapitalEntry(char16_t ch) const { return upperCase_[static_cast<size_t>(code(ch))] != 0; }
  int16_t wordBreakEntry(int index) const { return wordBreak_.at(static_cast<size_t>(index)); }
  int16_t upperCaseEntry(int index) const { return upperCase_.at(static_cast<size_t>(index)); }
  // The hyphen's entry, which the check walks switch.
  void setHyphenSeparates(bool on) { wordBreak_[45] = on ? -1 : 0; }

  // `UserDefWordBreak`: a text of one character other than "." and "-" sets its entry; longer texts,
  // "." and "-" change nothing. An empty text fails with error 5. The result is False in every case.
  bool UserDefWordBreak(const std::u16string& UserDefAsci, bool WordBreak);
  // `UserDefUpperCase`: a text of one character sets its capital entry ("." and "-" included).
  bool UserDefUpperCase(const std::u16string& UserDefAsci, bool WordBreak);

  static int code(char16_t ch);

 private:
  std::array<int16_t, 257> wordBreak_{};
  std::array<int16_t, 257> upperCase_{};
};

}  // namespace mv::spellcheck
