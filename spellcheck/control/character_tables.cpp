// The word-separator and capital tables of a control.
#include "spellcheck/control/character_tables.h"

#include "spellcheck/engine/text.h"
#include "spellcheck/engine/variant.h"

#include <QChar>

namespace mv::spellcheck {

// Fills and edits the tables that decide where a word ends, and tells a scan whether a character
// separates. The constructor's character list and both setters index through the same code()
// mapping as isSeparator, so an entry set for a character is the one found again when text is
// scanned. Entries are -1 or 0, and isSeparator tests for nonzero.
int CharacterTables::code(char16_t ch) { return cp1252Code(ch); }

bool CharacterTables::isSeparator(char16_t ch) const {
  const int c = code(ch);
  // A '?' that did not come from a real question mark means the mapping failed. Without this test
  // such a letter would take entry 63, a separator, and cut its word in two.
  if (c == '?' && ch != u'?') {
    const QChar q(ch);
    if (q.isLetter() || q.isMark()) return false;
  }
  return wordBreak_[static_cast<size_t>(c)] != 0;
}

CharacterTables::CharacterTables() {
  // The separators in the order the first control listed them (repeats included), then every control
  // character and the blank, then the low double quote.
  std::u16string list;
  list += u'\x01';
  list += u' ';
  list += u'\r';
  list += u'\n';
  list += u'\n';
  list += u'\0';
  for (int c : {126, 33, 64, 36, 94, 38, 42, 40, 41, 43, 61, 124, 92, 123, 125, 91, 93, 58, 59, 46})
    list += static_cast<char16_t>(c);
  list += u"\" ";
  list += u"  ,    ?";
  list += u"\u2018\u2019\u201C\u201D";  // code page 1252: 145-148
  list += u"1234567890/\"`";
  for (char16_t c : list) wordBreak_[static_cast<size_t>(code(c))] = -1;
  for (int c = 0; c <= 32; ++c) wordBreak_[static_cast<size_t>(c)] = -1;
  wordBreak_[132] = -1;
  for (int c : {10, 13, 33, 34, 39, 40, 46, 58, 63, 96}) upperCase_[static_cast<size_t>(c)] = -1;
}

bool CharacterTables::UserDefWordBreak(const std::u16string& UserDefAsci, bool WordBreak) {
  // Once this test and the next are passed, exactly one character is left, so index 0 is valid.
  if (UserDefAsci.size() > 1 || UserDefAsci == u"." || UserDefAsci == u"-") return false;
  if (UserDefAsci.empty()) throw AutomationError::standard(kErrInvalidCall);
  wordBreak_[static_cast<size_t>(code(UserDefAsci[0]))] = WordBreak ? -1 : 0;
  return false;
}

bool CharacterTables::UserDefUpperCase(const std::u16string& UserDefAsci, bool WordBreak) {
  if (UserDefAsci.size() > 1) return false;
  if (UserDefAsci.empty()) throw AutomationError::standard(kErrInvalidCall);
  upperCase_[static_cast<size_t>(code(UserDefAsci[0]))] = WordBreak ? -1 : 0;
  return false;
}

}  // namespace mv::spellcheck
