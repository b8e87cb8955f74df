// Code page 1252 (the "ANSI" code page of the files the system shares with Windows) and UTF-8.
// cp1252ToUtf8 maps every one of the 256 byte values, including the five that Windows leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D, mapped to U+0081 ... as the Windows conversion does), so
// utf8ToCp1252(cp1252ToUtf8(b)) == b for every byte string b.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mv::platform {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters with no place in code page 1252 become '?'; *lossy (when given) tells whether that
// happened. Malformed UTF-8 bytes are taken as code page 1252 bytes.
std::string utf8ToCp1252(std::string_view text, bool* lossy = nullptr);

// The character that starts at byte pos (requires pos < text.size()): returns its length in bytes
// (1 ... 4) and, when cp is given, stores its code point. A byte that does not begin a well-formed
// UTF-8 sequence (stray continuation, overlong form, surrogate, cut-off sequence) is one character of
// length 1 whose code point is the code page 1252 character of that byte, so every byte string splits
// into characters the same way everywhere.
size_t utf8CharAt(std::string_view text, size_t pos, char32_t* cp = nullptr);

// Appends the UTF-8 form of code point cp (requires cp <= 0x10FFFF) to out.
void appendUtf8(std::string& out, char32_t cp);

// The Unicode code point of a code page 1252 byte (total: the five undefined bytes map to U+0081 ...).
char32_t cp1252ToCodePoint(unsigned char byte);
// The code page 1252 byte of a code point, or -1 when the code page has none.
int codePointToCp1252(char32_t cp);

}  // namespace mv::platform
