// The affix rules of a dictionary and the word forms they make.
//
// A dictionary's affix text (the content of an ".aff" file) is read into a table of AffixGroup records in
// file order: PFX/SFX groups (Kind 0) with their rules, and records of a fixed set of flag directives
// whose Kind is the directive's weight. GetAffixword makes the forms that one flag makes of one word;
// buildallwords counts all words and forms of a word collection, buildallwordsfile writes them to
// "spellwords.txt" in the user's home folder.
//
// Rules it keeps:
// - the parser takes any text: it handles the lines between the first and the last LF, splits each at
//   every blank, and fails only when a rule line comes before any header or directive (the records made
//   so far stay, the answer is empty); memory grows with the text only;
// - a PFX/SFX line takes its values from its own tokens only: a value the line lacks counts as empty;
// - a group without rules, a strip longer than the word, or a rule whose affix holds a capital "I" while
//   UppercaseI is false makes no form; nothing in the expansion fails;
// - the weight counter is 64 bits wide, so repeated expansions never overflow it;
// - the export replaces the file as a whole: it writes a new file beside it and renames it over the old
//   one, so a failed export leaves the old file, and a link at that name is replaced, never followed;
// - texts are UTF-16, compared code unit by code unit; the export file is code page 1252 with CR LF.
#pragma once

#include "spellcheck/engine/hive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv::spellcheck {

// The weights (Kind) of the flag directives; 0 is a PFX/SFX group.
inline constexpr int32_t kKindCircumfix = 500;
inline constexpr int32_t kKindNoSuggest = 100;
inline constexpr int32_t kKindForbiddenWord = 10000;
inline constexpr int32_t kKindOnlyInCompound = 5000;
inline constexpr int32_t kKindCompoundPermitFlag = 1010;
inline constexpr int32_t kKindCompoundBegin = 1000;
inline constexpr int32_t kKindCompoundMiddle = 1001;
inline constexpr int32_t kKindCompoundEnd = 1002;
inline constexpr int32_t kKindCompoundFlag = 50;
inline constexpr int32_t kKindCompoundMin = 10;

// A word whose directive weights add up to this or more is left out of the export.
inline constexpr int64_t kExportWeightLimit = 5000;

// The export file's name; it lies in the user's home folder.
inline constexpr const char* kExportFileName = "spellwords.txt";

struct AffixGroup {
  std::u16string Flag;  // the group's flag, or the directive's argument
  int32_t Kind = 0;
  bool IsPrefix = false;
  bool CrossProduct = false;
  // Rule k is (Strips[k], Affixes[k], Conditions[k]); "0" as strip or affix means the empty text.
  std::vector<std::u16string> Strips;
  std::vector<std::u16string> Affixes;
  std::vector<std::u16string> Conditions;
};

// The text without the characters whose code page 1252 code is 20 or less (CR, LF and TAB go; the blank
// and the codes 21 to 31 stay); a character the code page cannot hold counts as "?" and stays.
std::u16string StripControlChars(std::u16string_view text);

// A rule's condition read into its four parts: head "[" group "]" tail. Only the first "[" counts; "^"
// turns the next group into the excluded set; characters between two groups join the next one; a "["
// without "]" leaves its characters in the tail.
struct AffixCondition {
  std::u16string head;
  std::u16string excluded;
  std::u16string required;
  std::u16string tail;
};
AffixCondition ReadAffixCondition(std::u16string_view condition);
// The condition tested against the end of the word: the tail ends the word, the character before it is
// not excluded and (if the required set is not empty) required, and the head stands right before it.
bool AffixConditionHolds(const AffixCondition& condition, std::u16string_view word);

class AffixTable {
 public:
  // Replaces the table with the records of the affix text. Answers false when a rule line comes before
  // any header or directive; onlyInCompound (when given) receives the flags of the ONLYINCOMPOUND lines
  // joined without separator ("" on failure), which OnlyInCompoundFlags keeps too.
  bool ParseAffixText(const std::u16string& text, std::u16string* onlyInCompound = nullptr);

  const std::vector<AffixGroup>& groups() const { return groups_; }
  // The replacement pairs of the REP lines ("REP ss ß": from "ss", to "ß"), in file order; the count
  // line ("REP 28") and lines without two values give none. Only the suggestions read them.
  struct Replacement {
    std::u16string from;
    std::u16string to;
  };
  const std::vector<Replacement>& replacements() const { return replacements_; }
  // The letters of the TRY line, most frequent first; the suggestions try them in single edits.
  const std::u16string& tryLetters() const { return tryLetters_; }
  // No affix text of the table is longer than this.
  size_t longestAffixBound() const { return longestAffix_; }
  const std::u16string& OnlyInCompoundFlags() const { return onlyInCompoundFlags_; }

  // The forms that flag xaffixkey makes of grundwort, joined with "," in rule order (repeats kept); ""
  // when the flag names no group. A directive's flag adds its weight to the weight counter.
  std::u16string GetAffixword(const std::u16string& grundwort, const std::u16string& xaffixkey);

  bool UppercaseI() const { return uppercaseI_; }
  void setUppercaseI(bool on) { uppercaseI_ = on; }
  int64_t weightCounter() const { return weight_; }
  void setWeightCounter(int64_t weight) { weight_ = weight; }

  // Counts every word of Colnewb (positions 1..Count: key the word, item its flags) and every form its
  // flags make, shows "OK  <n> Items" through the message seam and answers n.
  int64_t buildallwords(OrderedCollection& Colnewb);
  // Writes every word with its forms (repeats and empty forms dropped; words with a directive weight of
  // 5000 or more left out) to "spellwords.txt" in the user's home folder, one line each ended by CR LF,
  // shows "OK  <n> Items" and answers n. A file that cannot be written fails with an AutomationError
  // (source "buildallwordsfile", the system's description) and leaves any earlier export as it was.
  int64_t buildallwordsfile(OrderedCollection& Colnewb);
  // The same into another folder (tests).
  int64_t buildallwordsfile(OrderedCollection& Colnewb, const std::string& folder);

  // The folder the export goes to: $HOME, else the account's home folder.
  static std::string exportFolder();

 private:
  std::vector<AffixGroup> groups_;
  std::vector<Replacement> replacements_;
  std::u16string tryLetters_;
  size_t longestAffix_ = 0;
  std::u16string onlyInCompoundFlags_;
  bool uppercaseI_ = false;
  int64_t weight_ = 0;
};

}  // namespace mv::spellcheck
