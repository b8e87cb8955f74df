// The private-profile engine: reads and writes settings files in the Windows INI format the way the
// Windows profile functions do, so files written there read correctly here and the other way round.
//
// Format and rules:
//  - "[section]" lines, then "key=value" lines. Section and key names compare without regard to case
//    (ASCII and code-page-1252 letters); names and values are read without surrounding blanks and tabs;
//    a value enclosed in a pair of matching double or single quotes is read without them. The first of
//    two equal sections or keys counts. Lines before the first section, lines starting with ";" and lines
//    without "=" are no keys; they are kept as they are when the file is rewritten.
//  - Names and values here are the bytes on disk (code page 1252); the callers convert to and from UTF-8.
//  - Files are read with LF or CRLF line ends (a UTF-8 byte-order mark is skipped) and written with CRLF.
//  - Nothing is cached: every call reads the file as it stands, so a change by another process or
//    workstation is seen at the next read.
//  - A write reads the file, changes one key or section and replaces the whole file atomically (temporary
//    file and rename in the same folder) while holding a lock file beside it, so two processes writing
//    different keys of one file never lose a write, and a reader never sees half a file.
//  - A key that exists is rewritten in place with its spelling on disk; a new key goes after the last key
//    line of its section; a new section goes at the end of the file.
//  - Writes report failure: a missing folder, a read-only file, a full disk, and names or values that
//    cannot be stored in a line (CR or LF anywhere, "]" in a section name, "=" in a key name, a key name
//    beginning with "[" or ";", empty key names).
// Paths are program-form paths (paths.h), resolved without regard to case (nocase.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

// The value of a key, or nothing when the file, the section or the key is missing (or the file cannot be
// read).
std::optional<std::string> profileReadValue(std::string_view file, std::string_view section,
                                            std::string_view key);

// The same read from the bytes of a settings file already in hand.
std::optional<std::string> profileValueOfText(std::string_view bytes, std::string_view section, std::string_view key);

// The Windows string read: the value, else the default without trailing blanks; the result is cut to
// bufferSize - 1 bytes (bufferSize >= 1).
std::string profileGetString(std::string_view file, std::string_view section, std::string_view key,
                             std::string_view defaultValue, size_t bufferSize);

// The Windows integer read: leading blanks, an optional sign and decimal digits (or "0x" and hex
// digits); the value as an unsigned 32-bit number ("-1" gives 4294967295); the default when the key is
// missing, 0 when the value starts with no number.
uint32_t profileGetInt(std::string_view file, std::string_view section, std::string_view key,
                       int64_t defaultValue);

// The key names of a section / the section names of the file, in file order, as many whole names as fit
// into a list of bufferSize bytes (each name ended by a zero byte, one more zero byte at the end); a
// name that does not fit any more ends the list, so no name is ever cut.
std::vector<std::string> profileKeyNames(std::string_view file, std::string_view section, size_t bufferSize);
std::vector<std::string> profileSectionNames(std::string_view file, size_t bufferSize);

// All {key, value} pairs of a section in file order.
std::vector<std::pair<std::string, std::string>> profileReadSection(std::string_view file,
                                                                    std::string_view section);

// Writes the key (creating file and section when missing).
Status profileWriteString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view value);
// Removes the key / the section with all its keys. Removing what is not there succeeds and creates no file.
Status profileDeleteKey(std::string_view file, std::string_view section, std::string_view key);
Status profileDeleteSection(std::string_view file, std::string_view section);

}  // namespace mv::platform
