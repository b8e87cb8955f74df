// QORSPRINTF: fills a message text with percent conversions from an array of arguments and turns
// backslash escapes into characters, as the zip classes build their numbered messages ("Bitte legen
// Sie Diskette %.1d von %.1d ein", "Laufwerk %s ist nicht verfügbar").
//
// With an empty argument array the format comes back unchanged (escapes and "%%" included). Otherwise:
//  - escapes: \a nothing, \b \f \r \t \v their control characters, \n CR LF, \\ \' \" \? the character
//    itself; any other character keeps its backslash. A line feed already in the format stays one.
//  - "%%" gives "%". A conversion is "%" [-] [#] [0] [width] [.precision] [l] letter, read in this
//    order. Every letter uses up one argument number; c, s, d, i, u, x and X read that argument:
//      c  the first character of the argument's display string (ASSTRING);   s  the display string;
//      d, i  a signed whole number: 16 bits (only the low 16 bits of the value count), 32 with "l";
//      u  a signed 32-bit number, unsigned 32-bit with "l";
//      x, X  hexadecimal digits of the 32-bit value without leading zeros ("0" for 0), "#" puts "0x"
//            in front; X gives the whole text in upper case;
//      o, b and any other letter give an empty text.
//    Numbers are taken from numeric arguments (floats cut towards zero) and from texts that begin with
//    a number; other values count as 0.
//  - precision: for c and s at most that many characters; for the numbers the least count of digits,
//    reached with leading zeros (a precision of 0 changes nothing). width: the text is padded to it with
//    blanks, or with zeros after "0", in front of the text; "-" pads behind it, always with blanks. A
//    longer text is never cut. Zeros padding a number go after its sign and its "0x", so "%05d" of -42
//    gives "-0042" and "%#06x" of 255 gives "0x00ff".
// Texts count characters, not bytes (UTF-8).
//
// An argument array shorter than the conversions need is never read past its end: from the first
// conversion without its argument on, the rest of the format is appended as it stands. An unfinished
// conversion at the end of the format is kept as it stands too.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/usual.h"

namespace mv {

std::string QORSPRINTF(std::string_view format, const platform::UsualArray& arguments);
// The same for an argument array held in a value; anything that is no array counts as empty.
std::string QORSPRINTF(std::string_view format, const platform::Usual& arguments);

}  // namespace mv
