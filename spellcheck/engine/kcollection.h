// kCollection: the spell checker's word store. It holds the words of a dictionary in an ordered
// collection (key the word, item its affix flags or a marker, and its phonetic key), the dictionary's
// affix table, and between the two loading phases the word lines still to be entered. It reads and
// writes the checker's three file kinds: the dictionary ".oxd" (affix text, "###", word lines
// "word/flags/key" separated by LF, CR LF at the end), the user dictionary ".oxu" (one word a line,
// CR LF) and the ".dic"/".aff" pair from which CreateDictionaryWithSuggestions makes an ".oxd".
//
// Rules it keeps:
// - every file is code page 1252, one byte a character; a file name derived from a path is the path up
//   to the first full stop of its file name (a full stop in a folder name does not count), followed by
//   the new extension; a file name without a full stop has no base name;
// - every reader refuses a file over 64 MiB ("Die Datei <Name> ist zu groß für ein Wörterbuch.") with
//   its failure result; NUL bytes, lines of any length, a missing "###" and a word over 32,767
//   characters (its line is skipped) never fail otherwise, and memory stays proportional to the file;
// - the ".oxu" and the ".oxd" are written to a new file beside the target and renamed over it, so a
//   failed write leaves the old file whole; the converter refuses an ".aff" that holds "###";
// - messages go through the message seam (message_seam.h); the filling phase lets the event loop run
//   through the yield seam after every 10,001 word lines, and a call made then sees the store partly
//   filled;
// - the look-ups pass over affix texts that are empty, so nothing recurses without end;
// - one store is used on one thread; WordBookFillPhase and SentenceStart are kept once per thread.
#pragma once

#include "spellcheck/engine/affix_table.h"
#include "spellcheck/engine/hive.h"
#include "spellcheck/engine/variant.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::spellcheck {

// The largest file any of the store's readers accepts.
inline constexpr uint64_t kMaxDictionaryFileBytes = uint64_t{64} << 20;
// The item of a word the user chose to ignore (WriteToFile leaves it out).
inline constexpr const char16_t* kIgnoredWordItem = u"§3$";
// The filling phase lets the event loop run once after this many word lines plus one.
inline constexpr int32_t kFillYieldAfter = 10000;

// The loading phase that ReadFromFile runs on this thread: false the reading phase, true the filling
// phase. False on a new thread.
bool WordBookFillPhase();
void SetWordBookFillPhase(bool filling);

// Whether the word being checked begins a sentence; suggestions then get a capital first letter.
// False on a new thread.
bool SentenceStart();
void SetSentenceStart(bool atStart);

// The base name of a path (see the rules above), or nothing when its file name holds no full stop.
std::optional<std::u16string> DictionaryBaseName(const std::u16string& path);

class kCollection {
 public:
  kCollection();   // Class_Initialize: an empty collection
  ~kCollection();  // Class_Terminate
  kCollection(const kCollection&) = delete;
  kCollection& operator=(const kCollection&) = delete;

  // The word collection: unique keys, CompareMode 1.
  std::shared_ptr<CHive> Colnewb;

  bool UppercaseI() const { return affixes_.UppercaseI(); }
  void setUppercaseI(bool on) { affixes_.setUppercaseI(on); }

  // Adds one entry; false when the collection recorded a fault. A key already stored changes nothing.
  bool Add(std::u16string Item, std::u16string Key, std::u16string metaph);
  // A number is a position counted from 0, a text a key.
  void Remove(const Variant& index);
  int32_t Count() const;
  // The entry's item ("#" when empty) or key; Null when there is none.
  Variant Item(const Variant& index);
  Variant Itemkey(const Variant& index);
  // A new empty word collection; the affix table stays.
  void RemoveAll();

  // Reading phase (WordBookFillPhase false): clears the store, enters the user words of the ".oxu"
  // beside the path, parses the affix text and keeps the word part; false (after a message) when the
  // dictionary cannot be read, is too large or holds no "###". A path whose file name has no full
  // stop loads nothing and answers true. Filling phase (true): enters the kept word lines (the path is
  // not read) and answers true.
  bool ReadFromFile(const std::u16string& path);
  // Clears the store and enters each line of the ".oxu" beside the path as key and item; false when
  // the file name has no full stop or the file cannot be read (no message) or is too large (message).
  bool ReadUserDicFromFile(const std::u16string& path);
  // Writes every item except ignored words, CR LF after each, to the ".oxu" beside the path; false
  // when the file name has no full stop or the file cannot be written (the old file stays).
  bool WriteToFile(const std::u16string& path);
  // Makes the ".oxd" beside the ".dic" at the path from it and its ".aff": first the box
  // "Grund-Wörter  <n>", then every word line gets its phonetic key. False after a message when a file
  // cannot be read, the ".aff" holds "###", a word line is empty or the ".oxd" cannot be written.
  bool CreateDictionaryWithSuggestions(const std::u16string& path);

  // Whether the word is accepted through one affix rule and a stored stem.
  bool checkaffixprefix(const std::u16string& affixprefixwort);
  // The texts left when one affix is removed from the word (cross-product prefixes: also after further
  // removals), joined with ",".
  std::u16string stripallprefixesaffixes(const std::u16string& affixprefixwort);
  // Up to 50 suggestions for a wrong word, best first, joined with ",".
  std::u16string getsugggestions(const std::u16string& Ausgangswort);

  // The affix expansion of the loaded affix table.
  std::u16string GetAffixword(const std::u16string& grundwort, const std::u16string& xaffixkey) {
    return affixes_.GetAffixword(grundwort, xaffixkey);
  }
  int64_t buildallwords() { return affixes_.buildallwords(*Colnewb); }
  int64_t buildallwordsfile() { return affixes_.buildallwordsfile(*Colnewb); }

  AffixTable& affixTable() { return affixes_; }
  // The flags of the ONLYINCOMPOUND directives of the affix text last read.
  const std::u16string& OnlyInCompoundFlags() const { return onlyInCompoundFlags_; }
  // The number of word lines waiting for the filling phase (the first line and the last piece never
  // count); -1 before any reading phase.
  int64_t PendingWordLineCount() const;

 private:
  void expandPhonetic(const std::u16string& text, std::vector<std::u16string>& gathered);
  // Whether the word check's lookup accepts the text: stored, or made by an affix rule.
  bool acceptedAsWord(const std::u16string& text);

  AffixTable affixes_;
  std::u16string onlyInCompoundFlags_;
  // PendingWordLines, kept as the word part's text and split as it is entered.
  std::optional<std::u16string> pendingWordPart_;
  uint64_t readingPhases_ = 0;
};

}  // namespace mv::spellcheck
