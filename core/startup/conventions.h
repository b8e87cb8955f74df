// The runtime conventions the whole program relies on, set once at start-up before any table or window
// opens: dates as "DD.MM.YYYY" with the century, numbers with a decimal comma and a thousands dot,
// tables opened shared, deleted records hidden, "DBFCDX" as the default driver, and the table engine's
// default folder following the data folder (CDATPFAD) of the active report period.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/runtime/status.h"

namespace mv {

// The program's date text "DD.MM.YYYY"; "" for the empty date.
std::string dateToText(platform::Date d);
// Reads "DD.MM.YYYY" (also "D.M.YYYY"); an empty or blank text, or one that is no valid date, gives
// the empty date.
platform::Date textToDate(std::string_view text);

// The number with `decimals` places, a decimal comma and, when `thousands`, a dot between groups of
// three digits: (2.5, 1) → "2,5"; (1234.5, 2, true) → "1.234,50". Rounds half away from zero.
std::string numberToText(double value, int decimals, bool thousands = false);
// Reads a number written with a decimal comma ("2,5" → 2.5); dots are thousands separators and are
// skipped ("1.234,5" → 1234.5). Leading and trailing blanks are ignored; reading stops at the first
// character that belongs to no number; "" or no digits give 0.
double textToNumber(std::string_view text);

// The runtime's default folder: where a bare table name is opened and where the error log is written.
// Empty until set (then the current folder counts).
std::string defaultFolder();
// Stores folder without its trailing separator and hands it to the table engine (table_settings.h).
void setDefaultFolder(std::string_view folder);
// Makes folder the data folder in use: CDATPFAD := folder with one trailing separator, and the default
// folder := the same without it. Start-up and the activation of a report period call it, so the two
// never disagree.
void setDataFolder(std::string_view folder);

}  // namespace mv
