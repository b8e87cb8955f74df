// The store's look-ups through the affix rules and its suggestions; see kcollection.h.
//
// checkaffixprefix removes one affix of the table from a word and looks the rest up: a prefix accepts
// any stored remainder, a suffix a stored stem that carries the group's flag or whose flags make the
// word. getsugggestions gathers the dictionary words that share a phonetic key with the word, its stems,
// its collapsed form and its beginnings, keeps those with the word's first letter, scores them by how
// their letters line up with the word's and answers the best 50. Affix texts that are empty are passed
// over, so a prefix that would match every word never recurses on the same word.
#include "spellcheck/engine/kcollection.h"

#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

#include <algorithm>
#include <unordered_set>

namespace mv::spellcheck {
namespace {

constexpr size_t kMaxSuggestions = 50;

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

bool isStored(kCollection& store, const std::u16string& text) { return !store.Itemkey(Variant(text)).isNull(); }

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
        const std::u16string flags = itemText(Item(Variant(stem)));
        if (flags.find(group.Flag) != std::u16string::npos) return true;
        if (madeBy(flags, stem)) return true;
        continue;
      }
      if (!firstIsUpper(stem)) continue;
      const std::u16string lower = withFirst(stem, false);
      if (!isStored(*this, lower)) continue;
      if (madeBy(itemText(Item(Variant(lower))), stem)) return true;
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

std::u16string kCollection::getsugggestions(const std::u16string& Ausgangswort) {
  const std::u16string& word = Ausgangswort;
  const std::u16string folded = collapsed(word);
  // The seed list: the word's stems, the collapsed form's stems, the collapsed form and the word's
  // beginnings of three characters and more; each text once.
  std::vector<std::u16string> raw = splitList(stripallprefixesaffixes(word));
  for (std::u16string& stem : splitList(stripallprefixesaffixes(folded))) raw.push_back(std::move(stem));
  raw.push_back(folded);
  for (size_t length = 3; length + 1 <= word.size(); ++length) raw.push_back(word.substr(0, length));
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
  }
  if (gathered.empty() && !Item(Variant(word)).isNull()) gathered.push_back(word);

  // Candidates: the gathered texts with the word's first letter, each once, in order of appearance.
  std::vector<std::u16string> candidates;
  std::unordered_set<std::u16string> taken;
  for (std::u16string& text : gathered) {
    if (text.empty() || word.empty() || upperUnit(text[0]) != upperUnit(word[0])) continue;
    if (taken.insert(text).second) candidates.push_back(std::move(text));
  }
  std::vector<double> scores;
  scores.reserve(candidates.size());
  for (const std::u16string& c : candidates) scores.push_back(alignmentScore(word, c));

  // The best first; among equal scores the earlier candidate.
  std::u16string result;
  const size_t n = std::min(candidates.size(), kMaxSuggestions);
  for (size_t choice = 0; choice < n; ++choice) {
    double minimum = 100000000.0;
    size_t chosen = candidates.size();
    for (size_t i = 0; i < candidates.size(); ++i) {
      if (scores[i] < minimum) {
        chosen = i;
        minimum = static_cast<double>(static_cast<int32_t>(scores[i]));
      }
    }
    if (chosen == candidates.size()) break;
    scores[chosen] = 1000000.0;
    if (choice > 0) result += u',';
    result += SentenceStart() ? withFirst(candidates[chosen], true) : candidates[chosen];
  }
  return result;
}

}  // namespace mv::spellcheck
