// The grade transfer into the grade index card: the grades that the pupil table of the data folder in
// use holds now ("Schueler.dbf") are copied into the card's grade table ("NKK\NKK_Noten.dbf" of the
// school root), one record per pupil marked with the active report period. The operation asks and
// tells nothing; the command (nkk_transfer.h) shows the boxes.
//
// Guarantees:
//  - The grade table's file lock is held for the whole run, so a second run, here or on another
//    workstation, is refused before it writes anything, and every pupil ends with exactly one live
//    record of the period.
//  - Per pupil the new record is written (and reaches the file) before the pupil's earlier records of
//    the period are marked deleted. A failure stops the run at that pupil and is returned: the new
//    record of that pupil is taken back again, so every pupil keeps either its earlier record of the
//    period or its new one. A run that breaks off (the program ends) leaves the same.
//  - Records of other periods, and of pupils no longer in the pupil table, stay as they are; replaced
//    records stay in the file marked deleted (the reorganisation that follows does not pack the card).
//  - Grade records are found by the pupil's barcode as a value (the "NKK_Noten" order, or a walk when
//    the index is missing); no data is spliced into an expression.
// All calls belong to the GUI thread (the progress callback may pump window messages).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/status.h"

namespace mv {

struct GradeTransferRequest {
  std::string periodKey;  // the active period's PFAD, trimmed (see activePeriodKey)
  platform::Date date;    // DATUM of every new record (may be empty)
  bool yearEnd = false;   // JAHRESZEUG of every new record
};

enum class GradeTransferResult {
  Done,    // every pupil walked
  Locked,  // another run holds the grade table: nothing written
  Failed,  // a table did not open, or a write failed at one pupil (status says why)
};

struct GradeTransferOutcome {
  GradeTransferResult result = GradeTransferResult::Done;
  int64_t transferred = 0;  // pupils whose record of the period was written
  platform::Status status;
};

// Called once per pupil before its record is written: the pupil's number i (from 1) and the pupil
// table's record count N (deleted records included).
using GradeTransferProgress = std::function<void(int64_t i, int64_t count)>;

// The run described above, over the pupils in the school's sort order ("Bestand1" or "Bestand2").
GradeTransferOutcome transferGrades(const GradeTransferRequest& request, const GradeTransferProgress& progress = {});

// The period key: PFAD of the active report period, blanks trimmed on both sides; nothing when there is
// no active period or its PFAD is blank.
std::optional<std::string> activePeriodKey();

// The wait window's line of pupil i of count: "Die Noten werden in die Notenkarteikarte übertragen!   ( "
// + the integer part of i / count × 100 + " % )".
std::string transferProgressText(int64_t i, int64_t count);

}  // namespace mv
