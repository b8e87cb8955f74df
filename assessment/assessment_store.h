// The tables of the assessment grid ("Allgemeine Beurteilung / Kompetenzraster"): the statements of
// the catalogue "Beurteilung.dbf", the pupils of a class, and each pupil's ticks in "Beurteilung_S.dbf",
// all in the data folder. The windows read and write through these operations; nothing here asks or
// tells the user.
//
// Rules it keeps:
//  - A pupil's ticks are found by comparing the trimmed BARCODE with the trimmed barcode in code; no
//    filter text is ever built from data, so a barcode with a quote or an operator selects nothing else.
//  - A save replaces the pupil's records under the file lock of the tick table: first every record of
//    the pupil is marked deleted, then one record per grid row is appended, then the change is written.
//    Another workstation saving the same pupil waits for the lock (a few seconds at most), so the later
//    save replaces the earlier one whole. A step that fails rolls back what this save did (the deleted
//    records recalled, the appended ones deleted), so the pupil keeps the old set; a failure after the
//    write leaves the new set. The pupil never ends with no records or with two sets.
//  - After the save the table is packed when this workstation gets it exclusively; while another one
//    has it open the pack is skipped without a message and the deleted records wait for the next pack
//    or the reorganisation.
//  - A missing tick table is created empty from its declaration before the first save; a missing
//    catalogue or tick table reads as empty.
// All calls belong to the GUI thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// A statement of the catalogue, its fields as stored (with their trailing blanks).
struct AssessmentStatement {
  std::string R_ID;
  std::string RANG;
  std::string RUBRIK;
  std::string RTEXT;
  friend bool operator==(const AssessmentStatement&, const AssessmentStatement&) = default;
};

// A statement row of one pupil: the statement's numbers and its four ticks ("+++", "++", "+", "-").
struct AssessmentTick {
  std::string R_ID;
  std::string RANG;
  std::array<bool, 4> CHECK{};
  friend bool operator==(const AssessmentTick&, const AssessmentTick&) = default;
};

// A pupil of the pupil table, the fields as stored.
struct ClassPupil {
  std::string BARCODE;
  std::string ZUNAME_S;
  std::string VORNAME_S;
  friend bool operator==(const ClassPupil&, const ClassPupil&) = default;
};

// The pupil whose ticks are saved, with the class name that goes into KLASSE.
struct AssessedPupil {
  std::string barcode;
  std::string surname;
  std::string firstName;
  std::string className;
};

// The statements of "Beurteilung.dbf" in record order; records marked deleted are left out.
std::vector<AssessmentStatement> readStatements();

// The pupils of the class in the school's sort order (GETSORTIERUNG: "1" order "Bestand1", else
// "Bestand2"); empty for class id 0 and for a class without pupils.
std::vector<ClassPupil> classPupils(int64_t classId);

// The pupil's records of "Beurteilung_S.dbf" in record order: those whose trimmed BARCODE equals the
// trimmed barcode. Empty for an empty barcode.
std::vector<AssessmentTick> readTicks(std::string_view barcode);

// The steps of a save, for the tests' fault injection (setTickSaveHook).
enum class TickSaveStep {
  Open,      // opening (and, when missing, creating) the tick table
  Lock,      // taking the table's file lock
  LockBusy,  // the lock is held by another workstation: the save waits and tries again
  Delete,    // marking one of the pupil's old records deleted
  Append,    // appending one new record and writing its fields
  Commit,    // writing the change to the file
  Pack,      // packing the table exclusively after the save
};

struct TickSaveResult {
  platform::Status status;  // failed: nothing of this save is left in the table
  bool packed = false;      // the pack ran (false: skipped because another workstation has the table open)
};

// Replaces the pupil's records with one record per row (see the top of this file). An empty barcode
// saves nothing and answers a failed status.
TickSaveResult saveTicks(const AssessedPupil& pupil, const std::vector<AssessmentTick>& rows);

// Called before each step; an answer of false makes that step fail as a failing disk would (for
// LockBusy: the save gives up waiting). An empty function removes the hook.
using TickSaveHook = std::function<bool(TickSaveStep step)>;
void setTickSaveHook(TickSaveHook hook);

}  // namespace mv
