// The OEM code page of German DOS and console programs (code page 850) and UTF-8. Every byte value maps
// to one character, so utf8ToOem(oemToUtf8(b)) == b for every byte string b.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

std::string oemToUtf8(std::string_view bytes);
// Characters with no place in code page 850 become '?'; *lossy (when given) tells whether that happened.
std::string utf8ToOem(std::string_view text, bool* lossy = nullptr);

}  // namespace mv::platform
