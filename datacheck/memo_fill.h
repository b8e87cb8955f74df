// The memo pass of both reorganisations (the school's and the teacher edition's): every verbal text
// whose memo INHALT is empty or holds only blanks gets a single blank, so that the report forms print
// an empty text as one.
//
// Invariants:
//  - The verbal table is written only while this program holds it exclusively: a table another
//    program has open (a text being edited on another workstation) is left as it is, and a later run
//    fills it.
//  - A text that is " " already is not written again, so a second run writes nothing; every other
//    text stays as it is, leading and trailing blanks included.
#pragma once

#include <string>

namespace mv {

class DLGPROGRESS;

enum class MemoFill {
  Filled,   // every empty text holds its blank now
  Missing,  // there is no verbal table at the path
  Held,     // the table could not be had exclusively (held elsewhere, or damaged): nothing written
  Failed,   // a record could not be written
};

// The pass over the verbal table at path, in record order; progress counts its records and shows
// "Memo-Felder" at each.
MemoFill fillEmptyMemos(const std::string& verbalPath, DLGPROGRESS& progress);

}  // namespace mv
