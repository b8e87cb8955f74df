// The writes of the subject canon window that must hold when several workstations work on one data
// folder: a new subject numbered under the canon's append lock, the swap of two positions under both
// record locks, the positions of text subjects carried into "Verbal.dbf", and the pack at closing.
// They ask and tell nothing; the window shows what they answer.
//
// Rules they keep:
//  - Grade columns never collide: a new subject's NOTE_NR is the lowest of 1 to 48 that no subject of
//    its track and level uses (pupil fields NOTE03 to NOTE50); with none left nothing is appended.
//  - FACH_NR of a new subject is the highest position of its track and level plus one, ID_FACH the
//    highest id of the whole canon plus one. Both and NOTE_NR are drawn while this workstation holds
//    the table's header (append) lock, which every workstation adding a subject takes, and checked
//    again before the lock is given back; a collision removes the new record again.
//  - A swap writes both records or neither.
#pragma once

#include <cstdint>
#include <string>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"

namespace mv {

// The grade columns a track and level can give its subjects (NOTE03 .. NOTE50).
inline constexpr int64_t kGradeColumns = 48;

// The values of a new subject as the add dialog gives them, and where it goes.
struct NewSubject {
  int64_t track = 0;    // ID_BILD
  int64_t level = 0;    // STUFE
  int64_t profile = 0;  // ID_PROFIL
  std::string name;     // BEZEICH
  std::string shortName;  // KURZ
  std::string kind = "N";  // TYP
  int64_t weight = 0;   // GEWICHTUNG
  bool core = false;    // KERNFACH
  bool notCounted = false;  // NOTCOUNTED
};

struct AddedSubject {
  enum class Outcome { Added, NoGradeColumn, Failed };
  Outcome outcome = Outcome::Failed;
  int64_t id = 0;        // ID_FACH
  int64_t position = 0;  // FACH_NR
  int64_t gradeNumber = 0;  // NOTE_NR
  int64_t recno = 0;     // the new record
  std::string message;   // why it failed
};

// The lowest NOTE_NR of 1 to 48 that no visible subject of the track and level of the canon at path
// uses; 0 when every one is taken.
int64_t freeGradeNumber(const std::string& canonPath, int64_t track, int64_t level);

// Appends the subject to canon (open, read-write, shared or exclusive) with KILL true and the three
// selections false, numbered by the rules above; canon stands on the new record afterwards (or, when
// nothing was added, on no record of it: a record appended and taken back is marked deleted).
AddedSubject appendSubject(DBFAECHERKANON_VO& canon, const NewSubject& subject);

// Swaps FACH_NR of the records a and b of canon. Both records are locked first; when either is held by
// another workstation nothing is written and the failure says so. Locks held before are given back.
platform::Status swapPositions(DBFAECHERKANON_VO& canon, int64_t a, int64_t b);

// Writes FACH_NR := positionA into every text of "Verbal.dbf" of the data folder whose ID_FACH is
// idA, and positionB into those of idB. A text another workstation holds is left; the answer then
// fails and names how many were left. No table, no texts.
platform::Status VERBAL_ORDER(int64_t idA, int64_t positionA, int64_t idB, int64_t positionB);

// Opens the canon of the data folder exclusively and packs it; false, quietly, when another
// workstation has it open (the deleted records then stay hidden until a later pack).
bool packCanonIfFree();

}  // namespace mv
