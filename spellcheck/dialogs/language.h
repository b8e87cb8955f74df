// The spell checker's texts in six languages: every caption, tooltip, list entry, message and dictionary
// name the dialogs show comes from one constant table of numbered items (101-274), looked up in the
// current UI language of the calling thread. Also the two UTF-16 byte encoders the custom-dictionary
// writer uses.
//
// Rules it keeps:
// - CurrentUILanguage is one value per thread (0 English, 1 German, 2 Spanish, 3 French, 4 Italian,
//   5 Dutch), shared by every control on that thread and 0 on a new thread; any other value is stored as
//   it is and makes every lookup answer "";
// - the texts are kept as written, blanks and spellings included;
// - an undefined item answers its number with a leading blank (a minus sign when negative) followed by
//   "missed"; GetLanguageText never fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mv::spellcheck {

// The values of Dialoglanguage.
enum Dialoglanguage : int32_t { english = 0, german = 1, spain = 2, french = 3, italian = 4, netherland = 5 };

int32_t CurrentUILanguage();
void SetCurrentUILanguage(int32_t language);

// The text of Item in the thread's current UI language.
std::u16string GetLanguageText(int32_t Item);
// The text of Item in the given language (same rules).
std::u16string GetLanguageText(int32_t Item, int32_t language);
// The item's name ("TxtMenuAdd"), "" for an undefined item.
std::string LanguageTextName(int32_t Item);
// Every defined item number, ascending.
std::vector<int32_t> LanguageTextItems();

// 2 x n bytes for n UTF-16 code units, low byte first (Le) or high byte first (Be); no byte-order mark,
// surrogates passed through unchanged.
std::vector<uint8_t> ToUtf16LeBytes(const std::u16string& text);
std::vector<uint8_t> ToUtf16BeBytes(const std::u16string& text);

}  // namespace mv::spellcheck
