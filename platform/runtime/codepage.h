// Code page 1252 (the "ANSI" code page of the files the system shares with Windows) and UTF-8.
// cp1252ToUtf8 maps every one of the 256 byte values, including the five that Windows leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D, mapped to U+0081 ... as the Windows conversion does), so
// utf8ToCp1252(cp1252ToUtf8(b)) == b for every byte string b.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

std::string cp1252ToUtf8(std::string_view bytes);
// Characters with no place in code page 1252 become '?'; *lossy (when given) tells whether that
// happened. Malformed UTF-8 bytes are taken as code page 1252 bytes.
std::string utf8ToCp1252(std::string_view text, bool* lossy = nullptr);

}  // namespace mv::platform
