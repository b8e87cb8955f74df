// The class-wide writes into the pupils of "Schueler.dbf" of the data folder: the languages and the
// religion instruction entered once for a class, and the report date of each class copied into its
// pupils. Both pass over the pupil table in record order without an index and match ID_KLASSE record
// by record. Each pupil written is locked for its write, so a pupil that another workstation is
// editing at that moment is not overwritten: it is left as it is and counted. They show nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/status.h"

namespace mv {

// What a class-wide write did.
struct ClassWriteCount {
  int64_t written = 0;  // pupils written
  int64_t locked = 0;   // pupils left as they were because another workstation held them
};

// The entries of the class dialog for languages and religion; an empty text (or no kind) writes
// nothing into its field.
struct ClassEntries {
  std::string languages[4];      // SPRACHE1 .. SPRACHE4
  std::string religion;          // RELUNTER
  std::optional<int> religionKind;  // RELU_ART 0..3
  bool empty() const;
};

// Writes the non-empty entries into every pupil of the class; a text longer than its field is cut
// to the field. classId 0 (no class chosen) writes nothing and is refused.
platform::Result<ClassWriteCount> writeClassEntries(int64_t classId, const ClassEntries& entries);

// Copies into every pupil the report date Z_DATUM of its class; a pupil whose class is not in the
// class table, or whose class has no date, keeps its own. The class dates are read once (the class of
// an id as the order "ID_Klasse" finds it); a pupil that holds its class's date already is not
// written again.
platform::Result<ClassWriteCount> copyClassDatesIntoPupils();

// The warning after a write that had to leave pupils out: how many, and why ("Bei 2 Schülern konnte
// nicht eingetragen werden, ...").
std::string lockedPupilsText(const ClassWriteCount& count);

}  // namespace mv
