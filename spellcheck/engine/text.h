// Texts of the spell checker: UTF-16 (std::u16string) throughout the engine, compared code unit by code
// unit (binary, case-sensitive: "Haus" and "haus" differ, "Z" sorts before "a"). Code page 1252 appears
// only where a file is read or written; these helpers convert at that boundary.
#pragma once

#include <string>
#include <string_view>

namespace mv::spellcheck {

// UTF-8 (source literals, test data) to UTF-16 and back. Malformed UTF-8 bytes count as code page 1252
// characters; a lone surrogate code unit becomes U+FFFD in UTF-8.
std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view text);

// Code page 1252 bytes to UTF-16 (every byte maps to one code unit) and back: a code unit that the code
// page cannot hold becomes '?', so the byte count always equals the code-unit count.
std::u16string fromCp1252(std::string_view bytes);
std::string toCp1252(std::u16string_view text);
// The code page 1252 value of one code unit, or 63 ('?') when the code page has none.
int cp1252Code(char16_t unit);

// Simple one-to-one Unicode upper case per code unit (ä -> Ä, ß stays ß; the length never changes).
char16_t upperUnit(char16_t unit);
std::u16string upperSimple(std::u16string_view text);
// Simple one-to-one Unicode lower case of one code unit (Ä -> ä).
char16_t lowerUnit(char16_t unit);

// The decimal text of n, as the engine's messages show numbers ("-5", "42").
std::u16string decimalText(long long n);

}  // namespace mv::spellcheck
