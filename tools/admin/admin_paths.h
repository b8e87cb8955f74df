// Path, special-folder and copy helpers of the administration tool xqadmin. Paths are program-form
// paths (platform/os/paths.h), found without regard to case.
//  - GETROOT differs from the core's: a path without any separator gives "", never a lone separator.
//  - GETDATENVERZEICHNIS names a school's root only by a three-digit number; any other text gives "".
//  - The copy family is the core's (core/common/fileutils.h: _SHCOPY, _SHCOPY2, COPYDIR, COPYDIR2);
//    SHCOPYDIR adds the copy of files that keeps every file the target already holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv::xqadmin {

// The parent folder with its trailing separator: the last character is dropped, then the text up to
// and including the last separator is kept; "" when none remains. "C:\Schulen\001\" and
// "C:\Schulen\001" both give "C:\Schulen\".
std::string GETROOT(std::string_view path);

// The path of the special folder csidl (0x23 common application data, ...) without trailing
// separator, "" when the system has none. create (or the flag 0x8000 in csidl) makes it. token and
// flags are taken for the call's form and have no meaning here.
std::string GETFOLDERPATH(int csidl, bool create = false, const platform::Usual& token = {}, int flags = 0);

// True for exactly three digits, the only form in which a school number names a folder.
bool isSchoolNumber(std::string_view verz);

// The root of school verz: the parent of [Setup] "Datenverzeichnis" of CSTAMMVERZ + verz +
// "\MEROVISTA.INI"; "" when verz is no three-digit number, or the file or key is missing.
std::string GETDATENVERZEICHNIS(std::string_view verz);

// The texts between the delimiters: as many elements as delimiters plus one, empty ones kept
// ("a,,b" gives "a", "", "b"). An empty delimiter gives the whole text as one element.
std::vector<std::string> STRING2ARRAY(std::string_view text, std::string_view delimiter = ",");

// Copies the files of source (a file, or a folder + "*.*" / a pattern) into the folder target, files
// only; a file whose name the target already holds is copied under a new name ("Name - Kopie.ext",
// then "Name - Kopie (2).ext" ...), so nothing in the target is overwritten. True when every file was
// copied.
bool SHCOPYDIR(std::string_view source, std::string_view target);

}  // namespace mv::xqadmin
