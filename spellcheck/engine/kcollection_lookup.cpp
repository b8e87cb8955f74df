// The store's look-ups through the affix rules and its suggestions; see kcollection.h.
//
// checkaffixprefix removes one affix of the table from a word and looks the rest up: a prefix accepts
// any stored remainder, a suffix a stored stem that carries the group's flag and meets the rule's
// condition, or whose flags make the word. getsugggestions gathers the dictionary words that share a
// phonetic key with the word, its stems, its collapsed form, its variants under the affix file's REP
// pairs and its beginnings, and the texts one edit away and the REP variants that the word check
// accepts (stored or through an affix rule, so inflected forms come too); it keeps those with the word's
// first letter (an umlaut counting as its base letter), capitalised at a sentence start before repeats
// are dropped, ranks them by the edit distance (one letter inserted, dropped, changed or two swapped is
// one step; case does not count), equal distances by how their letters line up with the word's, and
// answers the best 50. It reads at most the first 100
// characters of a token and takes a bounded number of seeds, so a pasted token of any length costs
// little. Affix texts that are empty are passed over, so a prefix that would match every word never
// recurses on the same word.
#include "spellcheck/engine/kcollection.h"

#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <unordered_set>

namespace mv::spellcheck {
namespace {

constexpr size_t kMaxSuggestions = 50;
// The suggestion search reads at most this many characters of a token and takes at most kMaxStems
// stems, kMaxBeginnings beginnings and kMaxReplacementVariants variants under the replacement pairs.
constexpr size_t kSuggestionWordLimit = 100;
constexpr size_t kMaxStems = 48;
constexpr size_t kMaxBeginnings = 20;
constexpr size_t kMaxReplacementVariants = 24;
// Single edits are tried for words of at most this many characters.
constexpr size_t kMaxEditedLength = 40;

bool startsWith(const std::u16string& word, const std::u16string& affix) {
  return word.size() >= affix.size() && word.compare(0, affix.size(), affix) == 0;
}

bool endsWith(const std::u16string& word, const std::u16string& affix) {
  return word.size() >= affix.size() && word.compare(word.size() - affix.size(), affix.size(), affix) == 0;
}

// Whether the first character counts as upper case: upper-casing does not change it (also for a digit
// or "ß").
bool firstIsUpper(const std::u16string& text) { return !text.empty() && upperUnit(text[0]) == text[0]; }

std::u16string withFirst(std::u16string text, bool upper) {
  if (!text.empty()) text[0] = upper ? upperUnit(text[0]) : lowerUnit(text[0]);
  return text;
}

// The elements of a list joined with ","; an empty text is one empty element.
std::vector<std::u16string> splitList(const std::u16string& list) {
  std::vector<std::u16string> out;
  for (size_t from = 0;;) {
    const size_t comma = list.find(u',', from);
    out.emplace_back(list, from, comma == std::u16string::npos ? std::u16string::npos : comma - from);
    if (comma == std::u16string::npos) return out;
    from = comma + 1;
  }
}

// Every run of equal characters reduced to one ("Schifffahrt" -> "Schifahrt").
std::u16string collapsed(const std::u16string& text) {
  std::u16string out;
  for (char16_t c : text) {
    if (out.empty() || out.back() != c) out.push_back(c);
  }
  return out;
}

// The letter without its accent or umlaut, in upper case ("ü" and "Ü" -> "U", "ß" stays).
char16_t baseLetter(char16_t unit) {
  const QString decomposed = QChar(unit).decomposition();
  if (!decomposed.isEmpty() && QChar(unit).decompositionTag() == QChar::Canonical) unit = decomposed.at(0).unicode();
  return upperUnit(unit);
}

// The variants of the word under the replacement pairs: each pair applied at one place, then at all
// its places; each variant once, at most kMaxReplacementVariants of them.
std::vector<std::u16string> replacementVariants(const std::u16string& word,
                                                const std::vector<AffixTable::Replacement>& pairs) {
  std::vector<std::u16string> out;
  auto add = [&](std::u16string v) {
    if (v != word && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(std::move(v));
  };
  for (const AffixTable::Replacement& pair : pairs) {
    std::u16string everywhere;
    size_t places = 0;
    size_t from = 0;
    for (size_t at = word.find(pair.from); at != std::u16string::npos; at = word.find(pair.from, at + 1)) {
      if (out.size() >= kMaxReplacementVariants) return out;
      std::u16string one = word;
      one.replace(at, pair.from.size(), pair.to);
      add(std::move(one));
      if (at >= from) {
        everywhere.append(word, from, at - from);
        everywhere += pair.to;
        from = at + pair.from.size();
        ++places;
      }
    }
    if (places > 1 && out.size() < kMaxReplacementVariants) add(everywhere + word.substr(from));
  }
  return out;
}

// The texts one edit away from the word: each letter dropped, each two neighbours swapped, each letter
// of letters put in place of a letter and between two.
std::vector<std::u16string> singleEdits(const std::u16string& word, const std::u16string& letters) {
  std::vector<std::u16string> out;
  for (size_t i = 0; i < word.size(); ++i) {
    out.push_back(word.substr(0, i) + word.substr(i + 1));
    if (i + 1 < word.size() && word[i] != word[i + 1]) {
      std::u16string swapped = word;
      std::swap(swapped[i], swapped[i + 1]);
      out.push_back(std::move(swapped));
    }
  }
  for (char16_t letter : letters) {
    for (size_t i = 0; i <= word.size(); ++i) {
      out.push_back(word.substr(0, i) + letter + word.substr(i));
      if (i < word.size() && word[i] != letter) {
        std::u16string changed = word;
        changed[i] = letter;
        out.push_back(std::move(changed));
      }
    }
  }
  return out;
}

// Twice the number of letters inserted, dropped, changed or two neighbours swapped that turn a into b;
// a letter changed into the same letter with or without its umlaut or accent ("a" and "ä") costs half
// a step, as writers drop and add them ("Satzen" is nearer "Sätzen" than "Spatzen").
size_t editDistance(const std::u16string& a, const std::u16string& b) {
  const size_t n = a.size();
  const size_t m = b.size();
  std::vector<size_t> before(m + 1), previous(m + 1), current(m + 1);
  for (size_t j = 0; j <= m; ++j) previous[j] = 2 * j;
  for (size_t i = 1; i <= n; ++i) {
    current[0] = 2 * i;
    for (size_t j = 1; j <= m; ++j) {
      const char16_t x = a[i - 1];
      const char16_t y = b[j - 1];
      const size_t cost = x == y ? 0 : (x < 0x80 && y < 0x80) || baseLetter(x) != baseLetter(y) ? 2 : 1;
      current[j] = std::min({previous[j] + 2, current[j - 1] + 2, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 2);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

bool isStored(kCollection& store, const std::u16string& text) { return store.Colnewb->hasKey(text); }

std::u16string itemText(const Variant& item) { return item.isText() ? item.text() : std::u16string(); }

size_t ruleCount(const AffixGroup& g) { return std::min(g.Strips.size(), g.Affixes.size()); }

// The letter-alignment score of a candidate against the collapsed word (lower is better).
double alignmentScore(const std::u16string& word, const std::u16string& candidate) {
  const std::u16string w = collapsed(word);
  const std::u16string c = collapsed(candidate);
  const long long nW = static_cast<long long>(w.size());
  const long long nC = static_cast<long long>(c.size());
  const long long d = nW - nC;
  double score = d >= 0 ? static_cast<double>(d) : 1.0;
  for (long long j = 1; j <= nW; ++j) {
    const char16_t x = upperUnit(w[static_cast<size_t>(j - 1)]);
    long long p = 0;
    for (long long k = j; k <= nC; ++k) {
      if (upperUnit(c[static_cast<size_t>(k - 1)]) == x) {
        p = k;
        break;
      }
    }
    score += p == 0 ? 40.0 : static_cast<double>(p - j);
  }
  return score;
}

}  // namespace

bool kCollection::checkaffixprefix(const std::u16string& affixprefixwort) {
  const std::u16string& word = affixprefixwort;
  // A word longer than every stored key by more than the longest affix cannot be made from a stem.
  if (word.size() > Colnewb->longestKeyBound() + affixes_.longestAffixBound()) return false;
  // Whether one of the forms the flags make of the stem is the word.
  auto madeBy = [&](const std::u16string& flags, const std::u16string& stem) {
    for (char16_t flag : flags) {
      for (const std::u16string& form : splitList(affixes_.GetAffixword(stem, std::u16string(1, flag)))) {
        if (form == word) return true;
      }
    }
    return false;
  };
  const std::vector<AffixGroup>& groups = affixes_.groups();
  for (const AffixGroup& group : groups) {
    if (group.Flag.empty() || group.Kind != 0) continue;
    for (size_t k = 0; k < ruleCount(group); ++k) {
      const std::u16string& affix = group.Affixes[k];
      if (affix.empty()) continue;
      if (group.IsPrefix) {
        if (!startsWith(word, affix)) continue;
        const std::u16string rest = word.substr(affix.size());
        if (rest.empty()) continue;
        if (isStored(*this, rest)) return true;
        if (firstIsUpper(rest) && isStored(*this, withFirst(rest, false))) return true;
        continue;
      }
      if (!UppercaseI() && affix.find(u'I') != std::u16string::npos) continue;
      std::u16string stem;
      if (affix == u"0") {
        stem = word;
      } else {
        if (!endsWith(word, affix)) continue;
        stem = word.substr(0, word.size() - affix.size());
      }
      if (group.Strips[k] != u"0") stem += group.Strips[k];
      if (stem.empty()) continue;
      if (isStored(*this, stem)) {
        const std::u16string flags = itemText(Colnewb->itemOfText(stem));
        // The rule's condition must hold for the stem, as when the form is made: "aufmerksam" takes
        // the "m" of "müdem" only if it ended with "e".
        if (flags.find(group.Flag) != std::u16string::npos &&
            (group.Conditions.size() <= k || group.Conditions[k] == u"." ||
             AffixConditionHolds(ReadAffixCondition(group.Conditions[k]), stem)))
          return true;
        if (madeBy(flags, stem)) return true;
        continue;
      }
      if (!firstIsUpper(stem)) continue;
      const std::u16string lower = withFirst(stem, false);
      if (!isStored(*this, lower)) continue;
      if (madeBy(itemText(Colnewb->itemOfText(lower)), stem)) return true;
    }
  }
  return false;
}

std::u16string kCollection::stripallprefixesaffixes(const std::u16string& affixprefixwort) {
  const std::u16string& word = affixprefixwort;
  std::u16string result;
  bool separator = false;
  const std::vector<AffixGroup>& groups = affixes_.groups();
  for (const AffixGroup& group : groups) {
    if (group.Kind != 0) continue;
    for (size_t k = 0; k < ruleCount(group); ++k) {
      const std::u16string& affix = group.Affixes[k];
      if (affix.empty()) continue;
      if (group.IsPrefix) {
        if (!startsWith(word, affix)) continue;
        const std::u16string rest = word.substr(affix.size());
        if (separator) result += u',';
        result += rest;
        if (group.CrossProduct) result += u"," + stripallprefixesaffixes(rest);
      } else {
        if (!endsWith(word, affix)) continue;
        if (separator) result += u',';
        result += word.substr(0, word.size() - affix.size());
      }
      separator = true;
    }
  }
  return result;
}

void kCollection::expandPhonetic(const std::u16string& text, std::vector<std::u16string>& gathered) {
  if (text.empty()) return;
  std::u16string key;
  try {
    key = DoubleMetaphone(text).Primary;
  } catch (const AutomationError&) {
    return;
  }
  if (key.empty()) return;
  const Variant listed = Colnewb->mItem(Variant(key));
  if (!listed.isText() || listed.text().empty()) return;
  const bool uppercaseI = UppercaseI();
  // A capital "I" inside a word (not at its start) is kept only while UppercaseI is on.
  auto innerCapitalI = [](const std::u16string& w) { return w.size() > 1 && w.find(u'I', 1) != std::u16string::npos; };
  for (const std::u16string& w : splitList(listed.text())) {
    const Variant flags = Item(Variant(w));
    if (flags.isNull()) continue;
    const std::u16string flagText = itemText(flags);
    if (flagText.empty()) {
      gathered.push_back(w);
      continue;
    }
    for (char16_t flag : flagText) {
      for (std::u16string form : splitList(affixes_.GetAffixword(w, std::u16string(1, flag)))) {
        if (!uppercaseI) std::replace(form.begin() + (form.empty() ? 0 : 1), form.end(), u'I', u'i');
        gathered.push_back(std::move(form));
      }
      if (uppercaseI || !innerCapitalI(w)) gathered.push_back(w);
    }
  }
}

bool kCollection::acceptedAsWord(const std::u16string& text) {
  return Colnewb->hasKey(text) || checkaffixprefix(text);
}

std::u16string kCollection::getsugggestions(const std::u16string& Ausgangswort) {
  // Only the beginning of a long token is searched, so time and memory stay small however long a
  // pasted token is.
  const std::u16string word = Ausgangswort.substr(0, kSuggestionWordLimit);
  const std::u16string folded = collapsed(word);
  // The seed list: the word's variants under the affix file's replacement pairs, the word's stems, the
  // collapsed form's stems, the collapsed form and the word's longest beginnings of three characters
  // and more; each text once, each kind bounded.
  const std::vector<std::u16string> variants = replacementVariants(word, affixes_.replacements());
  std::vector<std::u16string> raw = variants;
  std::vector<std::u16string> stems = splitList(stripallprefixesaffixes(word));
  for (std::u16string& stem : splitList(stripallprefixesaffixes(folded))) stems.push_back(std::move(stem));
  if (stems.size() > kMaxStems) stems.resize(kMaxStems);
  for (std::u16string& stem : stems) raw.push_back(std::move(stem));
  raw.push_back(folded);
  const size_t firstBeginning = word.size() > kMaxBeginnings + 3 ? word.size() - kMaxBeginnings : 3;
  for (size_t length = firstBeginning; length + 1 <= word.size(); ++length) raw.push_back(word.substr(0, length));
  std::vector<std::u16string> seeds;
  std::unordered_set<std::u16string> seen;
  for (std::u16string& text : raw) {
    if (seen.insert(text).second) seeds.push_back(std::move(text));
  }

  std::vector<std::u16string> gathered;
  if (!word.empty()) {
    std::vector<std::u16string> extended = seeds;
    extended.push_back(withFirst(word, true));
    extended.push_back(withFirst(word, false));
    for (const std::u16string& text : extended) {
      try {
        expandPhonetic(text, gathered);
      } catch (const AutomationError&) {
      }
    }
    for (const std::u16string& text : extended) {
      try {
        if (checkaffixprefix(text)) gathered.push_back(text);
      } catch (const AutomationError&) {
      }
    }
    // A variant under the replacement pairs that the word check accepts ("wichtich" -> "wichtig").
    for (const std::u16string& variant : variants) {
      if (acceptedAsWord(variant)) gathered.push_back(variant);
    }
    // With a TRY line, the texts one edit away that the word check accepts, stored or through an affix
    // rule: a letter dropped, two neighbours swapped, a letter of the TRY line put in or in place of one
    // (a phonetic key misses "Aufmerksamkeit" for "Aufmersamkeit", and only the affix rules make
    // "Büchern" of "Bücher"). An affix file without TRY keeps the search to the phonetic keys.
    if (!affixes_.tryLetters().empty() && word.size() <= kMaxEditedLength) {
      // An edit made twice (a letter put in before or after its double) is looked up once.
      std::unordered_set<std::u16string> tried;
      for (std::u16string& edit : singleEdits(word, affixes_.tryLetters())) {
        if (tried.insert(edit).second && acceptedAsWord(edit)) gathered.push_back(std::move(edit));
      }
    }
  }
  if (gathered.empty() && !Item(Variant(word)).isNull()) gathered.push_back(word);

  // Candidates: the gathered texts with the word's first letter (an umlaut and its base letter count
  // as one), each once, in order of appearance; at a sentence start with a capital first letter before
  // they are compared, so "gut" and "Gut" give one "Gut".
  std::vector<std::u16string> candidates;
  std::unordered_set<std::u16string> taken;
  const char16_t first = word.empty() ? u'\0' : baseLetter(word[0]);
  const bool capitalise = SentenceStart();
  for (std::u16string& text : gathered) {
    if (text.empty() || word.empty() || baseLetter(text[0]) != first) continue;
    if (capitalise) text = withFirst(std::move(text), true);
    if (taken.insert(text).second) candidates.push_back(std::move(text));
  }
  // Ranked by the edit distance; equal distances by the letter-alignment score, then by order.
  struct Ranked {
    size_t distance;
    double score;
    size_t index;
  };
  std::vector<Ranked> ranked;
  ranked.reserve(candidates.size());
  const std::u16string caseless = upperSimple(word);
  std::vector<std::u16string> caselessVariants;
  for (const std::u16string& v : variants) caselessVariants.push_back(upperSimple(v));
  for (size_t i = 0; i < candidates.size(); ++i) {
    // A replacement under the REP pairs costs nothing: the pairs name what sounds alike.
    const std::u16string c = upperSimple(candidates[i]);
    size_t distance = editDistance(caseless, c);
    for (const std::u16string& v : caselessVariants) distance = std::min(distance, editDistance(v, c));
    ranked.push_back({distance, alignmentScore(word, candidates[i]), i});
  }
  const size_t n = std::min(candidates.size(), kMaxSuggestions);
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n), ranked.end(),
                    [](const Ranked& a, const Ranked& b) {
                      if (a.distance != b.distance) return a.distance < b.distance;
                      const auto sa = static_cast<int32_t>(a.score);
                      const auto sb = static_cast<int32_t>(b.score);
                      if (sa != sb) return sa < sb;
                      return a.index < b.index;
                    });
  std::u16string result;
  for (size_t choice = 0; choice < n; ++choice) {
    const std::u16string& text = candidates[ranked[choice].index];
    if (choice > 0) result += u',';
    result += text;
  }
  return result;
}

}  // namespace mv::spellcheck
