// Entry names of zip archives: how the bytes of a name or comment become the program's UTF-8 text,
// whether a name is a safe relative path to extract to, and the wildcard patterns that choose entries
// and files. The zip engine and the zip classes' directory reader share these rules, so an entry
// extracts under the name it is listed with.
//
// Reading a name or comment:
//  - general-purpose bit 11 set: the bytes are UTF-8 and are taken as they are, never converted;
//  - an Info-ZIP Unicode path field (extra field 0x7075) whose checksum matches the raw name gives the
//    UTF-8 name in place of the raw one (unicodePathField);
//  - otherwise the code-page rule decides: the OEM-to-ANSI conversion applies under Auto when the host
//    byte of "version made by" is 0 (DOS) or 6 (OS/2), under Oem when it is 11 (NTFS) or the version
//    byte is 50, never under None. Converted, every byte from 128 on is a code page 850 character
//    turned into its code page 1252 character ('?' where 1252 has none); bytes below 128 stay;
//  - text that is not converted is read as UTF-8 when it is well-formed UTF-8 (what Unix archivers
//    write without the flag), else as code page 1252 (what Windows programs write).
// New names are written as UTF-8 with bit 11 when they hold a character beyond ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mv::platform::zip {

enum class NameRule { Auto, None, Oem };

// General-purpose flag bits and host bytes the rules look at.
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagUtf8 = 0x0800;
inline constexpr uint8_t kHostDos = 0;
inline constexpr uint8_t kHostOs2 = 6;
inline constexpr uint8_t kHostUnix = 3;
inline constexpr uint8_t kHostNtfs = 11;

bool oemConversionApplies(NameRule rule, uint8_t hostSystem, uint8_t madeByVersion);
// The text of name or comment bytes by the rules above.
std::string decodeEntryText(std::string_view bytes, bool utf8Flag, NameRule rule, uint8_t hostSystem,
                            uint8_t madeByVersion);
// The bytes of bytes converted from code page 850 to code page 1252 as UTF-8 (the rule's conversion).
std::string oemToAnsiUtf8(std::string_view bytes);
// True when every byte from 128 on belongs to a well-formed UTF-8 sequence.
bool isWellFormedUtf8(std::string_view bytes);
bool isAscii(std::string_view bytes);

// The data of the first extra field with this id in a block of extra fields (id, length, data, ...);
// nothing when there is none. A field whose length runs past the block ends the search.
std::optional<std::string_view> extraField(std::string_view extra, uint16_t id);
// The UTF-8 name of an Info-ZIP Unicode path field (0x7075) in extra when it is version 1 and its CRC-32
// is that of rawName; nothing otherwise.
std::optional<std::string> unicodePathField(std::string_view extra, std::string_view rawName);

// The components of an entry name ("/" and "\" both separate) as a relative path below a target
// folder, "." components and empty ones inside dropped; nothing when extraction must refuse the name:
// empty, absolute ("/x", "\x", a UNC root "\\server"), with a drive letter or any other ":" ("C:\x",
// "C:x"), or with a ".." component anywhere ("a/../../x").
std::optional<std::vector<std::string>> safeRelativePath(std::string_view name);

// Whether name matches the wildcard pattern without regard to case (ASCII and code page 1252
// letters): "*" any run of characters, separators included, "?" one character; "/" and "\" are the
// same character; "*.*" matches every name, as it does on DOS.
bool matchesPattern(std::string_view pattern, std::string_view name);
bool hasWildcard(std::string_view text);

}  // namespace mv::platform::zip
