// Word scanning and the single-word check of the spell-checker control: the scanners that find word
// boundaries around a position (with the full-stop, comma and abbreviation rules that `CheckGrammar`
// switches on), the check of one word (store, affix rules, word processor; hyphens and apostrophes
// trimmed, hyphenated compounds split), which raises `SpellCheckWord`, counts the word and marks it in
// the host, and the two loops that find the next wrong word in a string and in the host.
//
// Positions: FindWordStart takes a 1-based position and answers a 0-based start; FindWordEnd takes the
// word's 0-based start plus 1 and answers the 1-based position of its last character (last - start is
// the length); SkipToNextWord takes and answers 0-based positions. A character is classified by the
// control's word-separator table; the hyphen's entry is switched by the loops (joining, or separating
// while a compound is checked part by part).
//
// `SentenceStart` is kept once per thread (kcollection.h), as the suggestions read it; `DialogWord` once
// per thread with the correction dialog's state; the rest per control.
#pragma once

#include <cstdint>
#include <string>

namespace mv::spellcheck {

class Ortholux;

// The text without its leading and trailing blanks.
std::u16string TrimBlanks(const std::u16string& s);

// Ends a walk's sentence-start state when the walk ends, so it reaches no later suggestion; a walk
// that stops at a wrong word calls keep(), and the state stays for that word's suggestions.
class SentenceStartScope {
 public:
  SentenceStartScope() = default;
  SentenceStartScope(const SentenceStartScope&) = delete;
  SentenceStartScope& operator=(const SentenceStartScope&) = delete;
  ~SentenceStartScope();
  void keep() { kept_ = true; }

 private:
  bool kept_ = false;
};

class WordScan {
 public:
  explicit WordScan(Ortholux& control) : control_(control) {}
  WordScan(const WordScan&) = delete;
  WordScan& operator=(const WordScan&) = delete;

  bool AfterComma = false;
  bool FollowedByDot = false;
  bool SplitAtHyphen = false;
  int32_t PrevWordStart = 0;
  int32_t NextScanPos = 0;
  int32_t FirstWordStart = 0;
  bool FirstWordPending = false;
  std::u16string CurrentWord;
  std::u16string LastWrongWord;
  int32_t CheckedWords = 0;
  int32_t IncorrectSpells = 0;

  int32_t FindWordStart(const std::u16string& text, int32_t pos);
  int32_t FindWordEnd(const std::u16string& text, int32_t pos);
  int32_t SkipToNextWord(const std::u16string& text, int32_t pos);
  // -1 correct, 0 wrong or split (SplitAtHyphen set; no event, no count, no mark, word not set).
  int32_t CheckWordAt(const std::u16string& text, int32_t start, int32_t length, int32_t hostWindow, int32_t colour,
                      int32_t method, bool unmarkCorrect, std::u16string& word);
  // The first wrong word from start on: start and end frame it, or start is -1 when there is none.
  // False when the scan failed.
  bool FindNextWrongInString(const std::u16string& text, int32_t& start, int32_t& end, int32_t method, int32_t kind,
                             std::u16string& word, int32_t& result);
  // The first wrong word in the host from pos on; pos becomes the position after it (it stays selected
  // and marked), or 0 at the end of the text. False when the search failed (redrawing is on again).
  bool FindNextWrongInHost(int32_t hostWindow, int32_t& pos, int32_t colour, int32_t method, int32_t kind,
                           std::u16string& word, int32_t& result);

  // Whether the store holds the word with a non-empty item.
  bool storedWithItem(const std::u16string& word);

 private:
  bool isSeparator(char16_t c) const;
  // The character at a 1-based position (NUL outside the text).
  static char16_t at(const std::u16string& text, int32_t i1);

  Ortholux& control_;
};

}  // namespace mv::spellcheck
