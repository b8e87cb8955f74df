// The phonetic key of a word: the primary code of Double Metaphone, computed rule for rule as the
// algorithm's reference implementation of June 2000 does, with four deliberate differences. The key is
// written into the dictionary files beside every word and compared with keys computed at run time, so
// these differences are part of the file format:
//   1. no length limit: the code covers the whole word;
//   2. a G before E, I or Y (or the first G of "AGGI"/"OGGI") in a Germanic word (beginning with "VAN ",
//      "VON " or "SCH", or with "ET" after the G) adds K to both codes and then goes on as in the other
//      words: J to both before "IER ", else J to the primary and K to the alternate (GET: KJT / KKT);
//   3. "CZ" is always S in the primary and X in the alternate, also inside "WICZ";
//   4. a double C is always coded by the double-C rule, also in a word beginning with "MCC".
// Settled points: the word is upper-cased per code unit with the simple Unicode mapping (ß stays ß);
// only A-Z, Ç and Ñ carry rules, every other character adds nothing but keeps its position; the vowels
// are A, E, I, O, U and Y (so an initial Ä adds no A); seven blanks follow the word for the look-aheads.
//
// DoubleMetaphone keeps no state and has no side effects; a word of more than 32,767 code units fails
// with automation error 6 (overflow), since positions in the word are 16-bit.
#pragma once

#include <string>

namespace mv::spellcheck {

struct MetaphoneResult {
  std::u16string Word;       // as passed in, not upper-cased
  std::u16string Primary;    // the phonetic key
  std::u16string Alternate;
  bool Differs = false;      // Primary != Alternate
};

MetaphoneResult DoubleMetaphone(const std::u16string& word);

}  // namespace mv::spellcheck
