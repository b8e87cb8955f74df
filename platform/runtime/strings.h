// The xBase string and number functions, on UTF-8 text. Positions and widths count characters (code
// points), so a width means the same as a field length in a table written in code page 1252.
// Positions are 1-based as in xBase; out-of-range positions give "" or 0, never a fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv::platform {

// Upper bound of every width, count and result length the functions below produce (in characters for
// widths, in bytes for REPLICATE); larger requests are cut to it.
inline constexpr int64_t kMaxStringChars = int64_t{1} << 24;

size_t LEN(std::string_view s);  // characters
std::string ALLTRIM(std::string_view s);
std::string LTRIM(std::string_view s);
std::string RTRIM(std::string_view s);
std::string TRIM(std::string_view s);  // = RTRIM
std::string PADR(std::string_view s, int64_t width, char fill = ' ');  // cut or pad on the right
std::string PADL(std::string_view s, int64_t width, char fill = ' ');  // cut (keeps the left part) or pad left
std::string PADC(std::string_view s, int64_t width, char fill = ' ');
std::string SUBSTR(std::string_view s, int64_t start, int64_t count = -1);  // count < 0: to the end
std::string LEFT(std::string_view s, int64_t count);
std::string RIGHT(std::string_view s, int64_t count);
int64_t AT(std::string_view needle, std::string_view haystack);   // 0 when absent
int64_t RAT(std::string_view needle, std::string_view haystack);  // last occurrence, 0 when absent
std::string STRTRAN(std::string_view s, std::string_view search, std::string_view replace = "");
// Upper and lower case of ASCII and the letters of code page 1252 (ä→Ä, ß stays ß).
std::string UPPER(std::string_view s);
std::string LOWER(std::string_view s);
std::string SPACE(int64_t count);
std::string REPLICATE(std::string_view s, int64_t count);

// STR(n, length, decimals): right-aligned in length characters, rounded to decimals; a value that does
// not fit gives length asterisks. length < 0: 10 (plus decimals+1 when decimals > 0); decimals < 0: 0
// for integers, 2 for floats.
std::string STR(const Usual& number, int length = -1, int decimals = -1);
std::string STR(double number, int length = -1, int decimals = -1);
// STRZERO: STR padded with leading zeros (sign kept in front).
std::string STRZERO(const Usual& number, int length = -1, int decimals = -1);
// NTRIM: STR without the blanks.
std::string NTRIM(const Usual& number);
// VAL: the number at the start of the text (leading blanks skipped, "," is not a decimal point);
// an integer when there is no decimal point, a float otherwise; 0 for no number.
Usual VAL(std::string_view s);

}  // namespace mv::platform
