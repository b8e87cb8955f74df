// What one grade index card shows: the column headings of a track and the rows of one pupil. Both
// read the card's tables in "NKK\" of the school root, opened shared and read only for the one call,
// and select records by typed predicates on values (track, curriculum flag, barcode), never by
// expression text.
//
// Headings: fifty grade columns; column 1 is "Verh", column 2 "Mit", and the subject whose NOTE_NR is
// n heads column n + 2 with its trimmed short name (KURZ); the subjects are those of "NKK_Faecher.dbf"
// with the track and the curriculum flag (BILD_NEU) asked, in the order "Fach_Nr", so of two subjects
// on one slot the later one heads it. A subject whose slot lies outside the fifty columns heads none.
// A column without heading is not shown.
//
// Rows: the pupil's records of "NKK_Noten.dbf" with the track asked (the barcode compared as stored),
// in the order of their date of entry (records without a date first; records of one date in record
// order), as the order "Datum" lists them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

inline constexpr int kCardGradeColumns = 50;

// Entry k - 1 is the heading of grade column k; "" for a column not shown.
using CardHeadings = std::array<std::string, kCardGradeColumns>;
CardHeadings cardHeadings(int64_t trackId, bool newCurriculum);

struct CardRow {
  std::string ZEITABSCHN;  // the period key, as stored
  std::string KLASSE;      // as stored
  std::array<std::string, kCardGradeColumns> NOTE;  // NOTE01 .. NOTE50 as stored
};
std::vector<CardRow> cardRows(std::string_view barcode, int64_t trackId);

// "NOTE01" ... "NOTE50" for column 1 ... 50.
std::string gradeFieldName(int column);

}  // namespace mv
