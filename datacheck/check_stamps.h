// What the table check remembers of the tables it found sound, so that the next check at the next
// log-in can pass over a table nobody has written since: per table, the file the check worked on, the
// size and modification time of the table file, of its compound index and of its memo file (absent
// ones as absent), and the bytes of the table's header.
//
// Rules it keeps:
//  - A table counts as unchanged only when all three files show exactly the remembered size and time
//    (to the nanosecond where the file system keeps it) and the table's header, read now, holds the
//    remembered bytes. Every write of a record, an index page or a memo block changes a file's time, so
//    an unchanged table is still as sound as the check found it; anything else is checked in full.
//  - A file written less than two seconds before its stamp was taken may be written again within the
//    same tick of the file system's clock (network and FAT drives keep times to two seconds): such a
//    stamp also holds a digest of the three files' bytes, and the bytes decide. Once they agree after
//    the two seconds, the stamp is taken again and trusted by its times alone.
//  - The stamps lie in one file of the school root, "Tabellenpruefung.dat", which every workstation of
//    that data folder reads and writes: each write reads the file afresh, changes only its own tables'
//    lines and puts the whole file in place by one rename of a file of a name of its own, so two
//    workstations writing at once lose at most each other's newest stamps. A stamp stands for files as
//    they were when found sound, whoever found them so; a stamps file that is missing, damaged or from
//    another program version only costs a full check. The stamps are tied to the table's declared
//    fields and orders: a changed declaration checks the table in full.
//  - A table is remembered only after a check that found it sound (nothing failed, nobody else held
//    it) and during which nobody wrote it; whatever the run changes afterwards (a pack, an index
//    rebuild) remembers it again or forgets it.
#pragma once

#include <chrono>
#include <string>

#include "platform/runtime/symbol.h"

namespace mv {

// What a stamp stands for: the table check found the table sound, or the reorganisation (with the table
// check at its end) found it sound and without anything left to pack or fill.
enum class StampKind { Check, Reorganisation };

// A fingerprint of the declared fields and orders of a table class ("" for an unknown class).
std::string declarationKey(platform::Symbol tableClass);

// The sizes, times and header bytes of the table file and its companions as they are now, to compare
// before and after a piece of work ("" when the table file cannot be read).
std::string tableState(const std::string& file);

// Whether two paths name the same table for the stamps.
bool sameTablePath(const std::string& a, const std::string& b);

// Whether the table passed as path is unchanged since it was last remembered of that kind, under the
// same declaration ("" where the work does not depend on it).
bool unchangedSince(StampKind kind, const std::string& path, const std::string& declaration);
// Remembers the table passed as path, working on the table file file, as it is on disk now.
void rememberStamp(StampKind kind, const std::string& path, const std::string& file, const std::string& declaration);
// Remembers path again as it is now, with the file and declaration remembered before (after a change
// of the work's own).
void rememberAgain(StampKind kind, const std::string& path);
// Forgets path: its next check is a full one.
void forgetStamp(StampKind kind, const std::string& path);

// While an object lives, the stamps changed are written to the stamps file once, when the outermost
// one ends (a run remembers a few dozen tables).
class StampsWriting {
 public:
  StampsWriting();
  ~StampsWriting();
  StampsWriting(const StampsWriting&) = delete;
  StampsWriting& operator=(const StampsWriting&) = delete;
};

// Test seam: the stamps take "now" this much later than the file system's clock says, so that a test
// sees stamps as taken long after the files' last writes. Returns the offset before.
std::chrono::nanoseconds setStampClockOffset(std::chrono::nanoseconds offset);

}  // namespace mv
