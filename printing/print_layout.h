// The layout of the report-card print table: the flat table of one class with one record per pupil,
// which the report forms read by field position. It is worked out here once, from the class's subject
// canon, and both the builder and the fill go by it, so every subject column is paired with its own
// subject and its own grade field.
//
// Field order (33 + 2·G + 3·V fields for G graded and V verbal subjects):
//   1-13   the fixed head (Barcode ... Ethik, Verhalten, Mitarbeit)
//   14..   one grade column (C 20) per graded subject, then one level column (C 3) per graded subject
//          in the same order, then per verbal subject its memo (M 10), "_Note" (C 3), "_Niveau" (C 3)
//   last 20 the fixed tail (Sprache1 ... Vornamen_S)
// So the grade positions are the C 20 fields from field 12 on less the four language fields: 2 + G.
//
// Which subjects a kind of table carries (one rule for builder and fill):
//  - report card: TYP "V" is a verbal subject, every other TYP (also an empty or unknown one) a graded
//    subject; a graded subject's grade is its own grade field "NOTE" + (NOTE_NR + 2).
//  - community school (level-9 classes): only TYP "V" subjects; the special kinds BEM, AG, TPA, PRK, VB
//    and BPA (short name compared upper-cased) stay verbal, every other one is graded; LUS is graded
//    but has no grade.
//
// Field names: the short name KURZ without any blank is the subject's column name; a companion column
// appends "_Niveau" or "_Note". Names are made fit for the table: German umlauts and ß are spelt out
// (ä → ae), any other character that a field name cannot hold becomes "_", a name that does not begin
// with a letter gets an "F" in front, and every name is cut to the ten characters a field name keeps.
// A name that then equals a fixed field or an earlier column (letter case not counted) is made unique
// by a number at its end ("Deutschx_N" → "Deutschx_1"), the lowest free one, in field order; fixed
// fields keep their names. Every such change is written into the layout's notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/dbf_layout.h"

namespace mv {

enum class PrintTableKind {
  ReportCard,       // the plain report-card print table
  CommunitySchool,  // the table of a level-9 community-school class
};

// One canon subject as the layout reads it.
struct PrintCanonSubject {
  int64_t ID_FACH = 0;
  std::string KURZ;     // as stored
  std::string TYP;      // as stored
  std::string BEZEICH;  // as stored
  int64_t NOTE_NR = 0;
  int64_t GEWICHTUNG = 0;  // weight in a grade list's average
  bool KERNFACH = false;   // core subject
};

// The columns of one subject in the print table, with the field names as the table holds them.
struct SubjectColumns {
  int64_t ID_FACH = 0;
  std::string kurz;          // the short name without blanks, before it is made a field name
  std::string BEZEICH;       // trimmed
  bool verbal = false;       // false: graded
  // Graded: the pupil-table field of its grade ("NOTE03"); "" when the subject has none (LUS, or a
  // NOTE_NR outside 1 to 48, which names no grade field of the pupil table).
  std::string gradeField;
  std::string column;        // graded: its grade column; verbal: its memo
  std::string level;         // its level column (graded) or its "_Niveau" companion (verbal)
  std::string note;          // verbal: its "_Note" companion; "" for graded subjects
  // Verbal: the fill writes the text's grade and level into the companions only for short names of at
  // most three characters (longer ones lose their companions' names to the ten-character cut).
  bool companions = false;
};

struct PrintLayout {
  PrintTableKind kind = PrintTableKind::ReportCard;
  std::vector<SubjectColumns> graded;  // in column order
  std::vector<SubjectColumns> verbal;  // in column order
  platform::DbStruct fields;           // every field in file order, as the table is created
  std::vector<std::string> notes;      // renamed columns and subjects without a grade field (German)
};

// The fixed head (13 fields) and tail (20 fields) of the print table.
const platform::DbStruct& printTableHead();
const platform::DbStruct& printTableTail();

// True for the short names that stay verbal in a community-school table: BEM, AG, TPA, PRK, VB, BPA
// (the short name without blanks, compared upper-cased).
bool isCommunitySpecialKind(std::string_view kurz);

// The layout for these canon subjects (in canon order) and this kind of table.
PrintLayout planPrintTable(const std::vector<PrintCanonSubject>& canon, PrintTableKind kind);

// The pupil-table grade field of a subject's NOTE_NR: "NOTE" + (NOTE_NR + 2), two digits; "" for a
// NOTE_NR outside 1 to 48.
std::string gradeFieldOf(int64_t noteNr);

// A wanted field name made fit for the table as described above (spelt out, cleaned, cut to ten), not
// yet made unique.
std::string fieldNameFor(std::string_view wanted);

// Column names for the wanted names, in order: each without its blanks, made fit as fieldNameFor
// does, then made unique against the reserved names and the names before it by the rule above; every
// change beyond the blank removal and the cut goes into notes.
std::vector<std::string> columnNames(const std::vector<std::string>& reserved, const std::vector<std::string>& wanted,
                                     std::vector<std::string>& notes);

// The number of grade positions of a table with these fields by the counting rule: the C 20 fields from
// field 12 on, less four.
int gradePositions(const platform::DbStruct& fields);

}  // namespace mv
