// The check methods of the spell-checker control and the walks behind them: the words at the caret
// (three passes), the selection, the whole document, the find-next searches in the host and in a
// string, clearing word by word, and the wrong word at a character position.
//
// Every walk that switches the host's redrawing off switches it on again however it ends, and a walk
// that fails is reported (the thread's error information) while the call answers normally.
#include "spellcheck/control/ortholux.h"

#include "spellcheck/engine/kcollection.h"

namespace mv::spellcheck {

namespace {

// Checks text word by word: a walk reads the host's text, measures a word with scan_, checks it
// and moves on, while the entry methods raise the events and turn a failed walk into error
// information. The walks share scan_, host_ and the hyphen entry of tables_. A hyphenated word is
// first tried whole, with the hyphen joining. When the check sets SplitAtHyphen, the hyphen is
// made a separator and the same start is measured again, so the flag has to be cleared before each
// check.
constexpr int32_t kErrCheck = 50100;
constexpr int32_t kErrCheckSelection = 50110;

void report(int32_t number, const char16_t* source, const char16_t* description = u"Fehler beim testen") {
  SetCurrentAutomationError({number, source, description, 0, {}});
}

// The last input word, shared by every control of the thread.
std::u16string& lastInputWord() {
  thread_local std::u16string word;
  return word;
}

}  // namespace

// Measures the word around pos with the hyphen joining, so a compound is first taken whole. A
// start at or past the end of the text gives length 0, which both callers treat as nothing to
// check.
std::pair<int32_t, int32_t> Ortholux::wordAround(const std::u16string& text, int32_t pos) {
  tables_.setHyphenSeparates(false);
  const int32_t start = scan_.FindWordStart(text, pos);
  scan_.FirstWordStart = start;
  scan_.NextScanPos = 0;
  int32_t length = 0;
  if (start < static_cast<int32_t>(text.size())) {
    scan_.FirstWordPending = true;
    length = scan_.FindWordEnd(text, start + 1) - start;
    scan_.FirstWordPending = false;
  }
  if (checkGrammar_ && start == 0) SetSentenceStart(true);
  return {start, length};
}

// The counts go out by reference, but from local variables that are not read back, so an event
// handler cannot change the scan's counters.
void Ortholux::raiseCounts(int32_t event) {
  Variant checked = Variant::i4(scan_.CheckedWords), wrong = Variant::i4(scan_.IncorrectSpells);
  DispParams args;
  args.push_back(DispArg::byRef(checked));
  args.push_back(DispArg::byRef(wrong));
  raiseEvent(event, args);
}

// Neither local is read after the event, so a handler cannot overturn the verdict.
void Ortholux::raiseWordEvent(const std::u16string& word, bool correct) {
  Variant checked(word);
  Variant verdict = Variant::boolean(correct);
  DispParams args;
  args.push_back(DispArg::byRef(checked));
  args.push_back(DispArg::byRef(verdict));
  raiseEvent(kEventSpellCheckWord, args);
}

// Sets activeKind_ as a side effect, even when the answer is false; AddWordToWordbookx branches on
// it later. WordWordBook counts as ready without a loaded dictionary.
bool Ortholux::readyToCheck() {
  activeKind_ = static_cast<int16_t>(usedWordbook_);
  return loaded_ || activeKind_ == WordWordBook;
}

// A check that asks for a split raises no event, because the walk comes back at once with the
// shorter part. A compound that is split is therefore reported by its parts and not as a whole.
void Ortholux::CheckAndReportWord(const std::u16string& text, int32_t start, int32_t length, int32_t window,
                                  int32_t colour, int32_t method, bool unmarkCorrect) {
  std::u16string word;
  const int32_t r = scan_.CheckWordAt(text, start, length, window, colour, method, unmarkCorrect, word);
  if (!scan_.SplitAtHyphen) raiseWordEvent(word, r != 0);
}

// Pass 0 checks at the caret and alone decides the result, the stored word and the event. The
// later passes walk again at the two positions it left in scan_, and their verdicts do not change
// the answer. When nothing is ready to check, both positions stay -1, so the loop ends after one
// round with counts of 0.
bool Ortholux::SpellCheckLastInput(int32_t xhwnd, int32_t controllltype) {
  scan_.PrevWordStart = -1;
  scan_.NextScanPos = -1;
  int32_t a = 0, b = 0;
  bool result = false;
  scan_.CheckedWords = scan_.IncorrectSpells = 0;
  const bool ready = readyToCheck();
  for (int pass = 0; pass < 3;) {
    if (ready) {
      host_.SkipCorrectWords = false;
      const bool walked = LastInputWalk(xhwnd, selectionColor_, selectionMethod_, controllltype, pass);
      if (!walked) report(kErrCheck, u"SpellCheckText");
      if (pass == 0) {
        lastInputWord() = scan_.CurrentWord;
        // A failed walk is no success, whatever it counted.
        result = walked && scan_.IncorrectSpells == 0;
      }
    }
    if (pass == 0) {
      // Copied out now, because the next walk overwrites NextScanPos in wordAround.
      a = scan_.PrevWordStart;
      b = scan_.NextScanPos;
      raiseCounts(kEventTextSpellChecked);
    }
    ++pass;
    // The second position is reached only by way of the first. With a = 12 and b = 40 the passes
    // run at the caret, at 12 and at 40; with a = -1 the loop ends here whatever b holds.
    if (pass == 1 && a >= 0) {
      host_.HostWindow = xhwnd;
      host_.HostKind = controllltype;
      host_.PlaceSelectionAt(a);
      continue;
    }
    if (pass == 2 && b >= 0) {
      host_.HostWindow = xhwnd;
      host_.HostKind = controllltype;
      host_.PlaceSelectionAt(b);
      continue;
    }
    break;
  }
  SetSelectionLock(false);
  host_.HostWindow = xhwnd;
  host_.HostKind = controllltype;
  try {
    host_.xxsavesel(true, true);
  } catch (...) {
  }
  // This has its own try, so that the host is told to paint again even when restoring the
  // selection threw.
  try {
    host_.SetHostRedraw(true);
  } catch (...) {
  }
  return result;
}

std::u16string Ortholux::SpellCheckLastInput_GetWord() const { return lastInputWord(); }

bool Ortholux::LastInputWalk(int32_t window, int32_t colour, int32_t method, int32_t kind, int pass) {
  host_.HostWindow = window;
  host_.HostKind = kind;
  try {
    host_.SetHostRedraw(false);
    SetSelectionLock(false);
    // The second argument is true on the first pass only, while the caret is still the user's own.
    // On later passes PlaceSelectionAt has already moved it.
    const int32_t caret = host_.xxsavesel(false, pass == 0);
    SetSelectionLock(true);
    const std::u16string text = host_.ReadHostText(false);
    auto [start, length] = wordAround(text, caret - 1);
    while (length > 0) {
      scan_.SplitAtHyphen = false;
      CheckAndReportWord(text, start, length, window, colour, method, true);
      SetSentenceStart(false);
      // For "ab-cd" the first round measures 5 characters; after a split request the hyphen
      // separates and the same start measures 2.
      if (scan_.SplitAtHyphen) {
        tables_.setHyphenSeparates(true);
        length = scan_.FindWordEnd(text, start + 1) - start;
        continue;
      }
      tables_.setHyphenSeparates(false);
      // The walk ends when the word and one character after it reach the caret. With start 4 and
      // length 3 a caret at 8 stops here, while a caret at 9 goes on to the next word.
      if (caret <= start + length + 1) break;
      // The hyphen joins again by now, so the extra 1 is what steps over a hyphen that ended the
      // part just checked.
      start = scan_.SkipToNextWord(text, start + length + 1);
      length = scan_.FindWordEnd(text, start + 1) - start;
    }
    // Redrawing and the selection are put back by SpellCheckLastInput at its end.
    return true;
  } catch (...) {
    try {
      host_.SetHostRedraw(true);
    } catch (...) {
    }
    return false;
  }
}

bool Ortholux::SpellCheckSelText(int32_t xhwnd, int32_t controllltype) {
  scan_.CheckedWords = scan_.IncorrectSpells = 0;
  bool result = false;
  if (readyToCheck()) {
    host_.SkipCorrectWords = true;
    if (SelectionWalk(xhwnd, controllltype)) result = true;
    else report(kErrCheckSelection, u"SpellCheckSelText");
    // A finished walk still answers False once it has counted a wrong word.
    if (scan_.IncorrectSpells > 0) result = false;
  }
  raiseCounts(kEventSelectedTextSpellChecked);
  // Back to 0, because the other walks read the whole text, where positions need no shift.
  host_.TextOffset = 0;
  return result;
}

bool Ortholux::SelectionWalk(int32_t window, int32_t kind) {
  host_.HostWindow = window;
  host_.HostKind = kind;
  SentenceStartScope sentence;
  try {
    // Positions in the selected text count from 0, so the place where the selection begins is kept
    // beside them.
    host_.TextOffset = host_.xxsavesel(false, true);
    const std::u16string text = host_.ReadHostText(true);
    const int32_t n = static_cast<int32_t>(text.size());
    tables_.setHyphenSeparates(false);
    int32_t start = scan_.SkipToNextWord(text, 0);
    for (;;) {
      const int32_t length = scan_.FindWordEnd(text, start + 1) - start;
      // A text without any word ends here at once, and the walk counts as successful with nothing
      // checked. The length measured just before is not used in that case.
      if (start >= n) break;
      scan_.SplitAtHyphen = false;
      CheckAndReportWord(text, start, length, host_.HostWindow, selectionColor_, selectionMethod_, false);
      if (scan_.SplitAtHyphen) {
        tables_.setHyphenSeparates(true);
      } else {
        // The skip has to run before the hyphen is switched back. After "ab" of a split "ab-cd" it
        // starts at index 2, and the hyphen there must still separate for the next word to begin
        // at 3.
        start = scan_.SkipToNextWord(text, start + length);
        tables_.setHyphenSeparates(false);
      }
    }
    host_.xxsavesel(true, true);
    return true;
  } catch (...) {
    try {
      host_.SetHostRedraw(true);
    } catch (...) {
    }
    host_.TextOffset = 0;
    return false;
  }
}

// False can mean wrong words, a failed walk or nothing ready to check; only the failed walk also
// sets error information. The event is raised in all three cases.
bool Ortholux::SpellCheckDocument(int32_t xhwnd, int32_t controllltype) {
  scan_.CheckedWords = scan_.IncorrectSpells = 0;
  bool result = false;
  if (readyToCheck()) {
    if (DocumentWalk(xhwnd, selectionColor_, selectionMethod_, controllltype))
      result = scan_.IncorrectSpells == 0;
    else
      report(kErrCheck, u"SpellCheckDocument");
  }
  raiseCounts(kEventDocumentSpellChecked);
  return result;
}

bool Ortholux::DocumentWalk(int32_t window, int32_t colour, int32_t method, int32_t kind) {
  host_.HostWindow = window;
  host_.HostKind = kind;
  SentenceStartScope sentence;
  std::u16string text;
  try {
    // Whichever way the walk ends, the host paints again.
    RedrawGuard redraw(host_);
    try {
      host_.xxsavesel(false, true);
      scan_.CurrentWord.clear();
      text = host_.ReadHostText(false);
      host_.SkipCorrectWords = true;
      // Old marks go before the first word is checked, so they cannot take the new ones with them.
      host_.ClearHostMarks();
    } catch (...) {
      return false;
    }
    const int32_t n = static_cast<int32_t>(text.size());
    tables_.setHyphenSeparates(false);
    int32_t start = scan_.SkipToNextWord(text, 0);
    int32_t length = scan_.FindWordEnd(text, start + 1) - start;
    if (checkGrammar_ && start == 0) SetSentenceStart(true);
    bool firstChecked = false;
    while (start < n) {
      scan_.SplitAtHyphen = false;
      try {
        CheckAndReportWord(text, start, length, host_.HostWindow, colour, method, false);
      } catch (...) {
        // An error before the first word has been checked is passed over; after it the walk fails.
        if (firstChecked) throw;
      }
      // Set even when the first check threw, so no more than one error is passed over.
      firstChecked = true;
      if (scan_.SplitAtHyphen) {
        tables_.setHyphenSeparates(true);
      } else {
        start = scan_.SkipToNextWord(text, start + length);
        tables_.setHyphenSeparates(false);
      }
      length = scan_.FindWordEnd(text, start + 1) - start;
    }
    host_.xxsavesel(true, true);
    return true;
  } catch (...) {
    return false;
  }
}

// Clears by running the document walk with ClearingMarks raised. The walk reports failure by
// returning false, so the flag is lowered afterwards in that case too. The counters are reset and
// used by this run, so earlier counts are lost.
bool Ortholux::ClearAllSelectionsEx(int32_t xhwnd, int32_t controllltype) {
  host_.ClearingMarks = true;
  scan_.CheckedWords = scan_.IncorrectSpells = 0;
  if (readyToCheck() && !DocumentWalk(xhwnd, selectionColor_, selectionMethod_, controllltype))
    report(kErrCheck, u"SpellCheckDocument", u"Fehler beim Bereinigen");
  host_.ClearingMarks = false;
  return false;
}

// Startpos goes in as the place to search from and comes back as the place the search left.
// SpellCheckWithDialog takes 0 or less as no word found, which is also what a control that is not
// ready answers.
bool Ortholux::SpellCheckWords(int32_t xhwnd, Variant& Startpos, int32_t controllltype) {
  int32_t pos = Startpos.toInt32();
  host_.SkipCorrectWords = true;
  if (!readyToCheck()) {
    Startpos = Variant::i2(0);
    return false;
  }
  std::u16string w;
  int32_t r = 0;
  const bool ok = scan_.FindNextWrongInHost(xhwnd, pos, selectionColor_, selectionMethod_, controllltype, w, r);
  raiseWordEvent(w, r != 0);
  if (!ok) report(kErrCheck, u"SpellCheckWord");
  Startpos = Variant::i4(pos);
  return ok;
}

bool Ortholux::SpellCheckString(const std::u16string& TextToCheck, Variant& Startpos, Variant& Endpos) {
  int32_t s = Startpos.toInt32();
  int32_t e = Endpos.toInt32();
  // An empty range, such as 7 to 7, answers -1 without a search or an event, which gives a
  // caller's loop its end.
  if (!readyToCheck() || s >= e) {
    Startpos = Variant::i2(-1);
    return false;
  }
  std::u16string w;
  int32_t r = 0;
  const bool ok = scan_.FindNextWrongInString(TextToCheck, s, e, selectionMethod_, 100, w, r);
  raiseWordEvent(w, r != 0);
  if (!ok) report(kErrCheck, u"SpellCheckString");
  Startpos = Variant::i4(s);
  Endpos = Variant::i4(e);
  return ok;
}

// Returns the word only when it is wrong and no menu is wanted. A correct word hides the menu, and
// with showMenu a wrong word goes to the menu instead; both answer an empty text.
std::u16string Ortholux::WordAtPosition(int32_t charPos, int32_t window, int32_t kind, bool showMenu) {
  try {
    host_.xxsavesel(false, true);
    if (charPos <= 0) return {};
    host_.HostWindow = window;
    host_.HostKind = kind;
    std::u16string text;
    {
      RedrawGuard redraw(host_);
      SetSelectionLock(false);
      host_.xxsavesel(false, true);
      text = host_.ReadHostText(false);
      host_.xxsavesel(true, true);
    }
    auto [start, length] = wordAround(text, charPos - 1);
    if (length < 1) return {};
    for (;;) {
      scan_.SplitAtHyphen = false;
      const int32_t r = scan_.CheckWordAt(text, start, length, host_.HostWindow, selectionColor_, selectionMethod_,
                                          false, popupWord_);
      if (r != 0) {
        if (popupMenu_.hide) popupMenu_.hide();
        return {};
      }
      if (!scan_.SplitAtHyphen) break;
      tables_.setHyphenSeparates(true);
      length = scan_.FindWordEnd(text, start + 1) - start;
    }
    if (!showMenu) return popupWord_;
    if (popupMenu_.show) popupMenu_.show(popupWord_);
    return {};
  } catch (...) {
    return {};
  }
}

}  // namespace mv::spellcheck
