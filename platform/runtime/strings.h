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
// Replaces count occurrences (count < 0: all) beginning with occurrence number start (1-based; below 1
// counts as 1). Occurrences are counted left to right without overlap.
std::string STRTRAN(std::string_view s, std::string_view search, std::string_view replace, int64_t start,
                    int64_t count = -1);
// s with remove characters from position start (1-based, 0 counts as 1, past the end appends) replaced
// by insert; remove < 0 counts as 0.
std::string STUFF(std::string_view s, int64_t start, int64_t remove, std::string_view insert);
// Upper and lower case of ASCII and the letters of code page 1252 (ä→Ä, ß stays ß).
std::string UPPER(std::string_view s);
std::string LOWER(std::string_view s);
// Classification of the first character (false for ""): letters are those of ASCII and code page
// 1252 (including ß); upper and lower case as UPPER and LOWER see them.
bool ISALPHA(std::string_view s);
bool ISDIGIT(std::string_view s);  // '0' ... '9'
bool ISUPPER(std::string_view s);
bool ISLOWER(std::string_view s);
// ASC: the code page 1252 value of the first character (the byte the original files hold), its code
// point when the code page has none, 0 for "". CHR: the character of code page 1252 value n (taken
// modulo 256), as UTF-8.
int64_t ASC(std::string_view s);
std::string CHR(int64_t n);
std::string SPACE(int64_t count);
std::string REPLICATE(std::string_view s, int64_t count);

// STR(n, length, decimals): right-aligned in length characters, rounded to decimals; a value that does
// not fit gives length asterisks. length < 0: 10 (plus decimals+1 when decimals > 0); decimals < 0: 0
// for integers and whenever a length is given, 2 for floats without a length.
std::string STR(const Usual& number, int length = -1, int decimals = -1);
std::string STR(double number, int length = -1, int decimals = -1);
// STRZERO: STR padded with leading zeros (sign kept in front).
std::string STRZERO(const Usual& number, int length = -1, int decimals = -1);
// NTRIM: STR without the blanks.
std::string NTRIM(const Usual& number);
// ROUND: n rounded half away from zero to decimals places (decimals < 0 rounds to tens, hundreds ...),
// with the same decimal rounding as STR, so STR(ROUND(x, 2), 10, 2) == STR(x, 10, 2). An integer
// stays an integer; anything that is not a number gives 0.
Usual ROUND(const Usual& number, int decimals);
// VAL: the number at the start of the text (leading blanks skipped, "," is not a decimal point);
// an integer when there is no decimal point, a float otherwise; 0 for no number.
Usual VAL(std::string_view s);

// The display string of any value: a string as it is, a number as NTRIM writes it, a date as DTOC, a
// logic value ".T." or ".F.", nil "NIL", a symbol its name, an array "{[n]}" with its length and an
// object "{" + its class name + "}".
std::string ASSTRING(const Usual& value);

}  // namespace mv::platform
