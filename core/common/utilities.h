// Small text, path and version helpers of the application core. Pure functions: they touch no file,
// show nothing and cannot fail. Paths are program-form paths (platform/os/paths.h): "\" and "/" both
// separate, and a separator the program adds is the platform's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/paths.h"

namespace mv {

// The path without leading and trailing blanks and with a separator appended when its last character
// is not one; "" gives a lone separator. A path already ending in two separators keeps both.
std::string CHECKPATH(std::string_view path);
// The parent folder of a folder path, with one trailing separator: drops the last character, cuts
// everything after the last remaining separator and passes the rest through CHECKPATH, so "C:\a\b\"
// and "C:\a\b" both give "C:\a\". A path without any separator gives a lone separator.
std::string GETROOT(std::string_view path);
// The root of a path's drive: "X:" (upper case) for a path of at least three characters whose second
// is ":"; "\\server\share" without trailing separator for a network path; "" otherwise (on Linux an
// absolute path such as "/home/x" therefore gives "", to which callers append the separator).
std::string GETPATHROOT(std::string_view path);

// The text with each of . / \ ' : * " < > | replaced by "_" (class name → file name of its print table).
std::string REPLACESLASH(std::string_view text);
// False when the text holds any of / \ : * ? < > or a double quote.
bool CHECKVALIDFILENAME(std::string_view text);
// The character for which CHECKSONDERZEICHEN refuses the trimmed text, or 0 when it holds none of
// / \ ? . , ; ' " < > (nor a blank, when forbidBlanks): the last such character met from the left.
char findSonderzeichen(std::string_view text, bool forbidBlanks);

// True when an element equals text, both without surrounding blanks and without regard to case
// (letters of code page 1252 included); false for an empty array.
bool MYASCAN(const std::vector<std::string>& items, std::string_view text);
// The pieces between one-character delimiters, each trimmed: k delimiters give k + 1 pieces; ""
// gives one empty piece.
std::vector<std::string> STRING2ARRAY(std::string_view text, char delimiter = ',');
// The same for a separator of several characters (the callers use two): leading or adjacent
// separators give empty pieces; the text after the last separator is the last piece. An empty
// separator gives the whole trimmed text as the only piece.
std::vector<std::string> STRING2ARRAYSPEZIAL(std::string_view text, std::string_view separator);

// True when version `offered` is higher than `installed`: both split at ".", each part trimmed and
// read as a number (a part that is no number counts 0), the first three parts compared in order;
// false when the three are equal or offered is lower. A fourth part is ignored.
bool CHECKVERSION(std::string_view offered, std::string_view installed);
// True when the number is greater than 0.
bool CHECKPARAMETER(int64_t number);

// The current local time of day as "HH:MM:SS".
std::string timeOfDay();

// A name part made of the current date and time, "YYYYMMDD_HH_MM_SS", for file and folder names.
// Month, day and time parts carry leading zeros so that two different moments never give one name.
std::string TIMESTAMP();
// The same for a given moment (tests and callers with their own clock).
std::string timestampOf(int year, int month, int day, int hour, int minute, int second);

}  // namespace mv
