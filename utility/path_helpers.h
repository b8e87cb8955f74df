// Path, drive and temporary-file helpers shared by the utility classes and the application core.
// Paths are in program form (platform/os/paths.h): "\" and "/" are both separators on input; results use
// the platform separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

// Joins folder and file name with exactly one separator; an empty or blank folder gives the name alone.
// A trailing separator is removed unless it follows a drive ("C:\") or is the whole path (the Linux root).
std::string JOINPATH(std::string_view folder, std::string_view fileName);
// One element per drive, in drive order: with namesOnly an array {root}, else {root, drive type 0-6};
// roots are "C:\" with an upper-case letter.
platform::Usual GETDRIVELIST(bool namesOnly);
// Creates a new empty file <first three characters of prefix><hex>.tmp in the folder (empty: the
// temporary folder); true and its full name in result, else false and result untouched. A folder name of
// 260 characters or more is refused.
bool MAKETEMPFILENAME(std::string& result, std::string_view prefix, std::string_view folder);
// low in the low word, high in the high word, as a signed 32-bit number.
int32_t PACKWORDS(uint16_t low, uint16_t high);

}  // namespace mv
