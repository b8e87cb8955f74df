// Word scanning and the single-word check of the spell-checker control.
#include "spellcheck/control/word_scan.h"

#include <algorithm>
#include <vector>

#include "spellcheck/control/host_access.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {

std::u16string TrimBlanks(const std::u16string& s) {
  const size_t a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  const size_t b = s.find_last_not_of(u' ');
  return s.substr(a, b - a + 1);
}

namespace {

int32_t len(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

// Characters from the 1-based position from, count of them (as far as the text reaches).
std::u16string mid(const std::u16string& text, int32_t from, int32_t count) {
  if (from < 1) from = 1;
  if (count <= 0 || from > len(text)) return {};
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

// Whether the word has at least two letters and all its letters are capitals.
bool inCapitals(const std::u16string& word) {
  int letters = 0;
  for (char16_t c : word) {
    if (lowerUnit(c) == c) {
      if (upperUnit(c) != c) return false;  // a small letter
      continue;                              // no case: a hyphen, "ß"
    }
    ++letters;
  }
  return letters >= 2;
}

bool isSmallLetter(char16_t c) { return lowerUnit(c) == c && upperUnit(c) != c; }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The forms of a word in capitals with each "SS" written "ß" or left ("GRÜSSE" -> "GRÜßE", "MASSSTAB"
// -> "MAßSTAB"): the spelling rules allow "SS" for "ß" in capitals. The word itself is the first
// form; at most the first kMaxSharpS places are tried, so a long run of "S" costs at most 16 forms.
std::vector<std::u16string> sharpSForms(const std::u16string& word) {
  constexpr size_t kMaxSharpS = 4;
  std::vector<size_t> places;
  for (size_t at = word.find(u"SS"); at != std::u16string::npos && places.size() < kMaxSharpS;
       at = word.find(u"SS", at + 2))
    places.push_back(at);
  std::vector<std::u16string> forms;
  for (size_t mask = 0; mask < (size_t{1} << places.size()); ++mask) {
    std::u16string form;
    size_t from = 0;
    for (size_t k = 0; k < places.size(); ++k) {
      if (!(mask & (size_t{1} << k))) continue;
      form.append(word, from, places[k] - from);
      form += u'ß';
      from = places[k] + 2;
    }
    form.append(word, from, std::u16string::npos);
    forms.push_back(std::move(form));
  }
  return forms;
}

std::u16string lowerSimple(const std::u16string& word) {
  std::u16string out = word;
  for (char16_t& c : out) c = lowerUnit(c);
  return out;
}

// The first letter a capital, the rest small ("ZEUGNIS" -> "Zeugnis").
std::u16string withCapitalOnly(const std::u16string& word) {
  std::u16string out = lowerSimple(word);
  if (!out.empty()) out[0] = upperUnit(out[0]);
  return out;
}

}  // namespace

SentenceStartScope::~SentenceStartScope() {
  if (!kept_) SetSentenceStart(false);
}

char16_t WordScan::at(const std::u16string& text, int32_t i1) {
  return i1 >= 1 && i1 <= len(text) ? text[static_cast<size_t>(i1 - 1)] : u'\0';
}

bool WordScan::isSeparator(char16_t c) const { return control_.tables().isSeparator(c); }

bool WordScan::storedWithItem(const std::u16string& word) {
  const std::shared_ptr<kCollection> store = control_.store();
  if (!store) return false;
  const Variant v = store->Item(Variant(word));
  return v.isText() && !v.text().empty();
}

int32_t WordScan::FindWordStart(const std::u16string& text, int32_t pos) {
  const int32_t n = len(text);
  if (pos <= 0) pos = 1;
  if (pos > n) pos = std::max(n, 1);
  int32_t i = pos;
  while (i >= 1) {
    const char16_t c = at(text, i);
    if (isSeparator(c)) {
      if (i == pos && pos < n) {
        ++pos;  // on separators: move forward to the next word first
        i = pos;
        continue;
      }
      break;
    }
    if (c == u'<') {
      --i;
      break;
    }
    --i;
  }
  if (i < 1) i = 0;
  int32_t start = i;
  if (!control_.CheckGrammar()) return start;

  // The end of the sentence before the word.
  SetSentenceStart(false);
  AfterComma = false;
  int32_t count = 0;
  int32_t j = start;
  while (j >= 1) {
    const char16_t c = at(text, j);
    if (c == u'.') {
      SetSentenceStart(true);
      break;
    }
    if (c == u',') {
      AfterComma = true;
      break;
    }
    if (!isSeparator(c)) break;
    count += 2;
    --j;
  }
  // A number with its full stop before a small letter is an ordinal ("am 12. und 13. Mai"), no end.
  if (SentenceStart() && count > 0 && isDigit(at(text, j - 1)) && isSmallLetter(at(text, start + 1)))
    SetSentenceStart(false);
  // The word before it: an abbreviation with its dot does not end a sentence.
  --j;
  while (j >= 1) {
    const char16_t c = at(text, j);
    if (count > 0 && c == u'.' && SentenceStart()) {
      SetSentenceStart(false);
      return start;
    }
    if (!isSeparator(c) || c == u'.') {
      --j;
      continue;
    }
    if (count == 0) {
      start = j;  // dotted text before the word belongs to it
    } else if (SentenceStart() && storedWithItem(TrimBlanks(mid(text, j, start - j + 1)))) {
      SetSentenceStart(false);
    }
    PrevWordStart = j + 1;
    return start;
  }
  PrevWordStart = 0;
  if (count == 0) start = 0;
  return start;
}

int32_t WordScan::FindWordEnd(const std::u16string& text, int32_t pos) {
  const int32_t n = len(text);
  FollowedByDot = false;
  if (pos < 0) pos = 0;
  int32_t i = pos + 1;
  while (i <= n && !isSeparator(at(text, i))) ++i;
  if (i <= n && at(text, i) == u'.') FollowedByDot = true;
  int32_t last = i - 1;
  NextScanPos = i + 1;
  if (control_.CheckGrammar() && FollowedByDot) {
    int32_t dots = i;
    int32_t j = i;
    while (j <= n) {
      const char16_t c = at(text, j);
      if (c == u'.') ++dots;
      else if (isSeparator(c)) break;
      ++j;
    }
    if (j <= n && dots != j) {
      // Word characters after the dot: an abbreviation with inner dots is one word.
      last = j - 1;
      if (FirstWordPending && storedWithItem(TrimBlanks(mid(text, FirstWordStart, j - FirstWordStart))))
        SetSentenceStart(false);
    }
    NextScanPos = j + 1;
  }
  return last;
}

int32_t WordScan::SkipToNextWord(const std::u16string& text, int32_t pos) {
  const int32_t n = len(text);
  SetSentenceStart(false);
  AfterComma = false;
  int32_t dots = 0;
  bool afterNumber = false;  // the last full stop follows a digit
  int32_t i = std::max(pos, 0) + 1;
  const bool grammar = control_.CheckGrammar();
  while (i <= n) {
    const char16_t c = at(text, i);
    if (grammar) {
      if (c == u',') AfterComma = true;
      if (c == u'.') {
        SetSentenceStart(true);
        ++dots;
        afterNumber = isDigit(at(text, i - 1));
      }
    }
    if (!isSeparator(c)) break;
    ++i;
  }
  if (dots > 1) SetSentenceStart(false);  // an ellipsis
  // A number with its full stop before a small letter is an ordinal ("im 1. und 2. Halbjahr").
  if (SentenceStart() && afterNumber && isSmallLetter(at(text, i))) SetSentenceStart(false);
  if (SentenceStart()) {
    AfterComma = false;
    if (storedWithItem(CurrentWord + u".")) SetSentenceStart(false);  // the word before was an abbreviation
  }
  return i - 1;
}

int32_t WordScan::CheckWordAt(const std::u16string& text, int32_t start, int32_t length, int32_t /*hostWindow*/,
                              int32_t colour, int32_t method, bool unmarkCorrect, std::u16string& outWord) {
  std::u16string word = mid(text, start + 1, length);
  CurrentWord = word;
  bool correct = false;
  const std::shared_ptr<kCollection> store = control_.store();
  auto item = [&](const std::u16string& w) { return store ? store->Item(Variant(w)) : Variant::null(); };
  auto affix = [&](const std::u16string& w) { return store && store->checkaffixprefix(w); };

  [&] {
    if (control_.host().ClearingMarks) {
      correct = true;
      return;
    }
    if (SentenceStart()) {
      word = TrimBlanks(word);
      if (!word.empty() && word[0] != upperUnit(word[0])) return;  // a sentence begins with a capital
    }
    // Hyphens and apostrophes at either end are dropped one at a time, each shorter text looked up
    // (with a full stop added when one follows); the texts are framed by two positions, and one longer
    // than every stored key is not looked up, so a run of any length is checked in linear time.
    Variant v;
    const size_t longest = store ? static_cast<size_t>(store->Colnewb->longestKeyBound()) : 0;
    const std::u16string whole = word;
    size_t from = 0;
    size_t to = whole.size();
    for (;;) {
      const size_t length = to - from;
      v = Variant::null();
      if (length <= longest) {
        const std::u16string text = whole.substr(from, length);
        v = item(text);
        if (!v.isNull() && !(v.isText() && v.text().empty())) {
          word = text;
          break;
        }
        if (FollowedByDot && length + 1 <= longest) {
          v = item(text + u".");
          if (!v.isNull() && !(v.isText() && v.text().empty())) {
            word = text + u".";
            FollowedByDot = false;
            break;
          }
        }
      }
      bool dropped = true;
      if (from == to) dropped = false;
      else if (whole[from] == u'-') ++from;
      else if (whole[to - 1] == u'-') --to;
      else if (whole[from] == u'\'') ++from;
      else if (whole[to - 1] == u'\'') --to;
      else dropped = false;
      if (dropped) {
        if (from == to) {
          correct = true;
          return;
        }
        continue;
      }
      word = whole.substr(from, to - from);
      if (word.size() == 1) {
        correct = true;
        return;
      }
      break;
    }
    if (control_.activeKind() == WordWordBook) {
      if (v.isNull()) {
        if (control_.checkWithWordProcessor(word) == WordVerdict::Confirmed) {
          correct = true;
          return;
        }
      } else if (v.isText() && (v.text() == u"1" || v.text() == kIgnoredWordItem)) {
        correct = true;
        return;
      }
      if (word.find(u'-') != std::u16string::npos) SplitAtHyphen = true;
      return;
    }
    if (!v.isNull()) {
      correct = true;
      return;
    }
    if (!(AfterComma && control_.CheckGrammar()) && !word.empty() && word[0] == upperUnit(word[0])) {
      std::u16string lower = word;
      lower[0] = lowerUnit(lower[0]);
      if (!item(lower).isNull() || affix(lower)) {
        correct = true;
        return;
      }
    }
    // A word in capitals is correct when its capitalised or its lower-case form is ("ZEUGNIS", "GUT"),
    // also with an "SS" read as "ß" ("GRÜSSE", "FLEISSIG").
    if (inCapitals(word)) {
      for (const std::u16string& capitals : sharpSForms(word)) {
        for (const std::u16string& form : {withCapitalOnly(capitals), lowerSimple(capitals)}) {
          if (!item(form).isNull() || affix(form)) {
            correct = true;
            return;
          }
        }
      }
    }
    if (affix(word)) {
      correct = true;
      return;
    }
    if (word.find(u'-') == std::u16string::npos) return;
    std::u16string joined = word;
    joined.erase(std::remove(joined.begin(), joined.end(), u'-'), joined.end());
    if (storedWithItem(joined) || affix(joined)) {
      word = joined;
      correct = true;
      return;
    }
    SplitAtHyphen = true;
  }();
  if (SplitAtHyphen) return 0;

  const int32_t result = correct ? -1 : 0;
  outWord = word;
  Variant checked(word);
  Variant verdict = Variant::boolean(correct);
  DispParams args;
  args.push_back(DispArg::byRef(checked));
  args.push_back(DispArg::byRef(verdict));
  control_.raiseEvent(kEventSpellCheckWord, args);
  // From here the values as the handler left them count.
  const bool correctNow = verdict.toDouble() != 0;
  if (!correctNow) {
    LastWrongWord = checked.toText();
    DialogState().DialogWord = LastWrongWord;
  }
  ++CheckedWords;
  if (!correctNow) ++IncorrectSpells;
  control_.host().MarkHostWord(start, length, correctNow, method, colour, unmarkCorrect);
  return result;
}

bool WordScan::FindNextWrongInString(const std::u16string& text, int32_t& start, int32_t& end, int32_t method,
                                     int32_t kind, std::u16string& word, int32_t& result) {
  HostAccess& host = control_.host();
  CharacterTables& tables = control_.tables();
  SentenceStartScope sentence;
  try {
    host.HostKind = kind;
    tables.setHyphenSeparates(false);
    int32_t a = SkipToNextWord(text, start);
    int32_t n = FindWordEnd(text, a + 1) - a;
    if (control_.CheckGrammar() && a == 0) SetSentenceStart(true);
    for (;;) {
      if (a >= len(text)) {
        start = -1;
        return true;
      }
      SplitAtHyphen = false;
      const int32_t r = CheckWordAt(text, a, n, host.HostWindow, 0, method, false, word);
      result = r;
      if (SplitAtHyphen) {
        tables.setHyphenSeparates(true);
      } else if (r == 0) {
        start = a;
        end = a + n;
        sentence.keep();
        return true;
      } else {
        a = SkipToNextWord(text, a + n);
        tables.setHyphenSeparates(false);
      }
      n = FindWordEnd(text, a + 1) - a;
    }
  } catch (...) {
    // A string check touches no window, so there is no redrawing to switch on.
    return false;
  }
}

bool WordScan::FindNextWrongInHost(int32_t hostWindow, int32_t& pos, int32_t colour, int32_t method, int32_t kind,
                                   std::u16string& word, int32_t& result) {
  HostAccess& host = control_.host();
  CharacterTables& tables = control_.tables();
  host.HostWindow = hostWindow;
  host.HostKind = kind;
  SentenceStartScope sentence;
  try {
    RedrawGuard redraw(host);
    host.xxsavesel(false, true);
    const std::u16string text = host.ReadHostText(false);
    host.ClearHostMarks();
    if (pos == 0) host.SavedSelection.HyphenJoin = 0;
    tables.setHyphenSeparates(host.SavedSelection.HyphenJoin != 0);
    int32_t a = SkipToNextWord(text, pos);
    int32_t n = FindWordEnd(text, a + 1) - a;
    if (control_.CheckGrammar() && a == 0) SetSentenceStart(true);
    for (;;) {
      if (a >= len(text)) {
        pos = 0;
        break;
      }
      SplitAtHyphen = false;
      const int32_t r = CheckWordAt(text, a, n, host.HostWindow, colour, method, false, word);
      result = r;
      if (SplitAtHyphen) {
        host.SavedSelection.HyphenJoin = -1;
        tables.setHyphenSeparates(true);
      } else if (r == 0) {
        pos = a + n;  // the wrong word stays selected and marked
        sentence.keep();
        break;
      } else {
        a = SkipToNextWord(text, a + n);
        host.SavedSelection.HyphenJoin = 0;
        tables.setHyphenSeparates(false);
      }
      n = FindWordEnd(text, a + 1) - a;
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace mv::spellcheck
