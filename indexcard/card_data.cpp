// The headings and rows of a grade index card (see card_data.h).
#include "indexcard/card_data.h"

#include <algorithm>
#include <tuple>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

// Turns the card's subject and grade tables into plain values, each table being opened inside the
// one call that reads it. cardHeadings filters the subjects and lets each write its short name
// into its slot, while cardRows collects a pupil's matching records, sorts them and moves out the
// rows. If a table does not open, the rows stay empty and the headings keep just their two fixed
// captions. Field names are padded to two digits, so column 7 gives NOTE07.
std::string gradeFieldName(int column) {
  return std::string("NOTE") + (column < 10 ? "0" : "") + std::to_string(column);
}

CardHeadings cardHeadings(int64_t trackId, bool newCurriculum) {
  CardHeadings headings;
  headings[0] = "Verh";
  headings[1] = "Mit";
  auto subjects = openDeclaredWithOrder<DBNKK_FAECHER_VO>(inIndexCardFolder(indexCardSubjectTable()), "Fach_Nr",
                                                          /*readOnly=*/true);
  if (!subjects) return headings;
  const DBNKK_FAECHER_VO& s = *subjects;
  subjects->SETFILTER([&s, trackId, newCurriculum](const platform::ExprRecord&) {
    return s.ID_BILD() == trackId && s.BILD_NEU() == newCurriculum;
  }, "ID_Bild=" + std::to_string(trackId) + ".and. Bild_Neu=" + (newCurriculum ? ".T." : ".F."));
  for (subjects->GOTOP(); !subjects->EOF(); subjects->SKIP()) {
    // NOTE_NR 1 gives column 3, kept at index 2, and 48 gives column 50, the last. Adding in 64
    // bits keeps a large number from overflowing before the range check.
    const int64_t column = int64_t{s.NOTE_NR()} + 2;
    if (column >= 1 && column <= kCardGradeColumns) headings[static_cast<size_t>(column - 1)] = platform::ALLTRIM(s.KURZ());
  }
  return headings;
}

namespace {

CardRow rowOf(const DBNKK_NOTEN_VO& g) {
  CardRow row;
  row.ZEITABSCHN = g.ZEITABSCHN();
  row.KLASSE = g.KLASSE();
  // The grades are read by position from NOTE01 on, so the fifty fields must follow one another in
  // the table. Without NOTE01 every grade stays empty.
  const int first = g.FIELDPOS("NOTE01");
  for (int k = 0; k < kCardGradeColumns && first > 0; ++k) row.NOTE[static_cast<size_t>(k)] = g.fieldGetString(first + k);
  return row;
}

}  // namespace

std::vector<CardRow> cardRows(std::string_view barcode, int64_t trackId) {
  std::vector<CardRow> rows;
  auto grades = openDeclared<DBNKK_NOTEN_VO>(inIndexCardFolder(indexCardGradeTable()), /*readOnly=*/true);
  if (!grades) return rows;
  const DBNKK_NOTEN_VO& g = *grades;
  // The pupil's records by the barcode order, sorted as the date order lists them (date, then record);
  // without that index the date order walked whole.
  struct Found {
    int64_t date;
    int64_t recno;
    CardRow row;
  };
  std::vector<Found> found;
  auto take = [&] {
    if (g.BARCODE() == barcode && g.ID_BILD() == trackId) found.push_back({g.DATUM().julian(), g.RECNO(), rowOf(g)});
  };
  // Equal barcodes are neighbours in this order, so the walk can stop at the first different one.
  if (grades->SETORDER("NKK_Noten")) {
    if (grades->SEEK(Usual(std::string(barcode))) && grades->FOUND())
      for (; !grades->EOF() && g.BARCODE() == barcode; grades->SKIP()) take();
  } else {
    grades->SETORDER("Datum");
    for (grades->GOTOP(); !grades->EOF(); grades->SKIP()) take();
  }
  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    // The record number breaks ties, so both ways of collecting give the same order.
    return std::tie(a.date, a.recno) < std::tie(b.date, b.recno);
  });
  rows.reserve(found.size());
  for (Found& f : found) rows.push_back(std::move(f.row));
  return rows;
}

}  // namespace mv
