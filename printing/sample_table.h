// The sample tables "Temp" of the data folder, on which forms and sheets are designed and previewed
// without a class: three builders, each deleting the three files Temp.dbf, Temp.fpt and Temp.cdx and
// creating the table anew with the orders "Bestand1" (geschlecht+zuname_s+vorname_s) and "Bestand2"
// (zuname_s+vorname_s), so a preview finds the layout of the builder that ran last.
//  - CREATEZEUGDBF_DUMMY(track, level): the columns of a class print table of that track and level
//    (graded subjects C 20, their level columns C 1, the verbal subjects' memo, "_Note" C 3 and
//    "_Niveau" C 1), without GMS_Elt_N and Vornamen_S, no record. Track and level 0 and 0 stand for
//    track 592, level 9. Sets GLPOSITION, GLMEMOTEXT and GLAFAECHER for those subjects.
//  - CREATEZEUGDBF_DUMMY2(): the same table without subject columns (31 fields), the store keys of
//    the empty subject set.
//  - CREATEZEUGDBF_BEIBLATT(): the supplement sheets' table: the pupil and special fields, the
//    languages 21 wide, conduct and participation, a C 20 column per graded and a memo per verbal
//    subject of the whole canon (order "Dummy", a name taken once, any case), and the two sample
//    pupils "Max Mustermann" and "Susi Musterfrau". Not listed for deletion, store keys untouched.
// The first two write "Klassenlehrer" "Lehrer Lämpel", "Zentriert" "1" and "Wappen" "1" into [TEMP] of
// the edition's settings file (the other keys stay) and list the three files in "ToDelete.dbf".
//
// The table is held for the run as a class print table is: a build refuses (box "Hinweis", nothing
// deleted) while another workstation has "Temp" open, and keeps its own server open until the next
// build of "Temp" in this process, so no other workstation replaces it under a preview. All calls
// belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>

#include "printing/print_table.h"

namespace mv {

// The sample print values: class teacher "Lehrer Lämpel", centred, with crest, the track and level
// the table was built for.
PrintParameters samplePrintParameters(int64_t track, int64_t level);

// The builders as the file comment says; nothing when "Temp" is in use elsewhere (told in a box) or
// the table engine failed (told by its error handler).
std::optional<PrintTable> CREATEZEUGDBF_DUMMY(int64_t track, int64_t level);
std::optional<PrintTable> CREATEZEUGDBF_DUMMY2();
std::optional<PrintTable> CREATEZEUGDBF_BEIBLATT();

}  // namespace mv
