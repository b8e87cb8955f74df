// The affix table: parser, expansion and export; see affix_table.h.
#include "spellcheck/engine/affix_table.h"

#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace mv::spellcheck {
namespace {

// Ties an option keyword of the affix text to the Kind of the record it makes. GetAffixword adds a
// positive Kind to the word's weight instead of building forms.
struct Directive {
  const char16_t* keyword;
  int32_t kind;
};
// Keywords are compared whole, so the order of the entries does not matter, even where they share
// a beginning as COMPOUNDMIDDLE and COMPOUNDMIN do.
constexpr std::array<Directive, 10> kDirectives = {{
    {u"CIRCUMFIX", kKindCircumfix},
    {u"NOSUGGEST", kKindNoSuggest},
    {u"FORBIDDENWORD", kKindForbiddenWord},
    {u"ONLYINCOMPOUND", kKindOnlyInCompound},
    {u"COMPOUNDPERMITFLAG", kKindCompoundPermitFlag},
    {u"COMPOUNDBEGIN", kKindCompoundBegin},
    {u"COMPOUNDMIDDLE", kKindCompoundMiddle},
    {u"COMPOUNDEND", kKindCompoundEnd},
    {u"COMPOUNDFLAG", kKindCompoundFlag},
    {u"COMPOUNDMIN", kKindCompoundMin},
}};

// Whether the text starts with a number greater than 0, read as the runtime's Val reads it: tabs and
// line feeds are passed over, then an optional sign, digits with an optional decimal point and an
// optional exponent; a text that starts with no number counts as 0.
bool startsWithPositiveNumber(std::u16string_view text) {
  // Collects just the characters accepted below, so strtod never sees spellings of its own such as
  // "inf" or a hexadecimal number.
  std::string number;
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == u'\t' || text[i] == u'\n' || text[i] == u' ')) ++i;
  };
  skip();
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) number += static_cast<char>(text[i++]);
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    // Blanks are passed over between digits too, so "1 2" reads as 12.
    skip();
    if (i >= text.size()) break;
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      number += static_cast<char>(c);
      digits = true;
    } else if (c == u'.' && !point) {
      number += '.';
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point is no number.
  if (!digits) return false;
  // The marker "d" is rewritten as "e", which strtod understands. The exponent is added only when
  // a digit follows the marker, so "5e" still reads as 5.
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E' || text[i] == u'd' || text[i] == u'D')) {
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += static_cast<char>(text[j++]);
    bool expDigits = false;
    for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9' && exponent.size() < 8; ++j) {
      exponent += static_cast<char>(text[j]);
      expDigits = true;
    }
    if (expDigits) number += exponent;
  }
  return std::strtod(number.c_str(), nullptr) > 0;
}

// c is searched as a run of characters: an empty c is found in every non-empty set, while an empty
// set contains nothing.
bool contains(const std::u16string& set, std::u16string_view c) {
  return !set.empty() && set.find(c) != std::u16string::npos;
}

// A key or item that cannot be turned into text counts as empty, so one such entry does not stop a
// whole run.
std::u16string keyText(const Variant& v) {
  if (v.isText()) return v.text();
  try {
    return v.toText();
  } catch (const AutomationError&) {
    return {};
  }
}

// A count that is not negative gets a blank in the place of the sign, so 5 gives "OK  5 Items"
// with two blanks before the digit.
std::u16string itemsMessage(int64_t count) {
  return u"OK " + (count >= 0 ? u" " + decimalText(count) : decimalText(count)) + u" Items";
}

// The automation error of a failed file operation, with the system's description.
AutomationError fileError(int err) {
  // Missing permission or a read-only file system gives 70, a missing path 76, and any other
  // failure 75.
  const int32_t number = (err == EACCES || err == EPERM || err == EROFS) ? 70 : (err == ENOENT || err == ENOTDIR) ? 76 : 75;
  return AutomationError(number, u"buildallwordsfile", fromUtf8(std::strerror(err)));
}

}  // namespace

std::u16string StripControlChars(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // Lines are split at LF alone, so a text with CR LF ends leaves the CR (code 13) on a line's
    // last token; it is dropped here. Blanks (code 32) stay.
    if (cp1252Code(c) > 20) out.push_back(c);
  }
  return out;
}

// Splits a condition into the text before the bracket, the bracket's set and the text after it.
// "a[bc]d" gives head "a", required "bc" and tail "d"; "[^aeiou]y" gives an empty head, excluded
// "aeiou" and tail "y".
AffixCondition ReadAffixCondition(std::u16string_view condition) {
  AffixCondition out;
  std::u16string collector;
  bool negate = false;
  bool opened = false;
  for (char16_t c : condition) {
    if (c == u'[') {
      if (!opened) {
        out.head = std::move(collector);
        collector.clear();
        opened = true;
      }
    } else if (c == u'^') {
      negate = true;
    } else if (c == u']') {
      (negate ? out.excluded : out.required) = std::move(collector);
      collector.clear();
      negate = false;
    } else {
      collector.push_back(c);
    }
  }
  // Without a bracket the whole condition ends up here and is simply the required word ending.
  out.tail = std::move(collector);
  return out;
}

// Checks from the end of the word backwards: the tail, the character c before it, then the head
// before c. With "[^aeiou]y", "happy" has c = "p" and holds, while "play" has c = "a" and fails.
// An empty condition holds for every word.
bool AffixConditionHolds(const AffixCondition& condition, std::u16string_view word) {
  const size_t length = word.size();
  const size_t n = condition.tail.size();
  if (n > 0 && (length < n || word.substr(length - n) != condition.tail)) return false;
  const std::u16string_view c = length > n ? word.substr(length - n - 1, 1) : word;
  if (contains(condition.excluded, c)) return false;
  if (!condition.required.empty() && !contains(condition.required, c)) return false;
  if (!condition.head.empty()) {
    const size_t h = condition.head.size();
    if (length < n + h + 1) return false;  // no room for the head before c
    if (word.substr(length - n - 1 - h, h) != condition.head) return false;
  }
  return true;
}

// Rebuilds the table from the text. Rule lines carry no link to their group: they go to the record
// added last, so their order in the text matters. When a rule comes before any record the answer
// is false, and onlyInCompoundFlags_ stays empty.
bool AffixTable::ParseAffixText(const std::u16string& text, std::u16string* onlyInCompound) {
  groups_.clear();
  replacements_.clear();
  tryLetters_.clear();
  longestAffix_ = 0;
  onlyInCompoundFlags_.clear();
  if (onlyInCompound) onlyInCompound->clear();
  std::u16string answer;
  // Line 0 (before the first LF) and the text after the last LF are not read.
  size_t start = text.find(u'\n');
  while (start != std::u16string::npos) {
    const size_t end = text.find(u'\n', start + 1);
    if (end == std::u16string::npos) break;
    std::u16string_view line(text.data() + start + 1, end - start - 1);
    // Moved on before the line is examined, so that each continue below goes to the next line.
    start = end;
    if (line.empty()) continue;
    // Continuation flags after a "/" and everything after them are dropped.
    line = line.substr(0, line.find(u'/'));
    // The tokens between single blanks: the keyword, the raw second token and the first eight
    // non-empty ones after the keyword (no more are read, so a line of blanks costs nothing).
    std::u16string_view keywordToken;
    std::u16string_view secondToken;
    bool hasSecond = false;
    std::array<std::u16string_view, 9> slot{};
    size_t filled = 0;
    size_t index = 0;
    for (size_t from = 0;; ++index) {
      const size_t blank = line.find(u' ', from);
      const std::u16string_view token =
          line.substr(from, blank == std::u16string_view::npos ? std::u16string_view::npos : blank - from);
      if (index == 0) {
        keywordToken = token;
      } else {
        // Two blanks in a row make an empty token. secondToken then stays empty, while slot[1]
        // takes the next non-empty token; options read the former, the other keywords the latter.
        if (index == 1) {
          secondToken = token;
          hasSecond = true;
        }
        if (!token.empty() && filled < 8) slot[++filled] = token;
      }
      if (blank == std::u16string_view::npos || (hasSecond && filled >= 8)) break;
      from = blank + 1;
    }
    const std::u16string keyword = upperSimple(keywordToken);
    bool directive = false;
    for (const Directive& d : kDirectives) {
      if (keyword != d.keyword) continue;
      AffixGroup record;
      record.Flag = StripControlChars(hasSecond ? secondToken : std::u16string_view());
      record.Kind = d.kind;
      if (d.kind == kKindOnlyInCompound) answer += record.Flag;
      groups_.push_back(std::move(record));
      directive = true;
      break;
    }
    if (keyword == u"TRY") {
      tryLetters_ = StripControlChars(slot[1]);
      continue;
    }
    if (keyword == u"REP") {
      const std::u16string from = StripControlChars(slot[1]);
      const std::u16string to = StripControlChars(slot[2]);
      // A pair with an empty side or with equal sides would replace nothing useful and is left
      // out.
      if (!from.empty() && !to.empty() && from != to) replacements_.push_back({from, to});
      continue;
    }
    if (directive || (keyword != u"PFX" && keyword != u"SFX")) continue;
    // The values of this line only: slots 1..8 from its non-empty tokens, missing ones empty.
    if (startsWithPositiveNumber(slot[3])) {
      AffixGroup header;
      header.IsPrefix = keyword == u"PFX";
      header.Flag = StripControlChars(slot[1]);
      header.CrossProduct = slot[2] == u"Y";
      groups_.push_back(std::move(header));
      continue;
    }
    if (groups_.empty()) return false;  // a rule with no record to go to
    AffixGroup& last = groups_.back();
    // The three lists grow together: the same index in Strips, Affixes and Conditions describes
    // one rule. A missing condition is stored as an empty text, which always holds.
    last.Strips.push_back(StripControlChars(slot[2]));
    last.Affixes.push_back(StripControlChars(slot[3]));
    longestAffix_ = std::max(longestAffix_, last.Affixes.back().size());
    last.Conditions.push_back(StripControlChars(slot[4]));
  }
  onlyInCompoundFlags_ = answer;
  if (onlyInCompound) *onlyInCompound = std::move(answer);
  return true;
}

// Joins the forms of one word under one flag with commas. The first group with the flag decides;
// later ones with the same flag are not reached. Strip "y", affix "ier" and condition "[^aeiou]y"
// turn "happy" into "happ" + "ier" = "happier".
std::u16string AffixTable::GetAffixword(const std::u16string& grundwort, const std::u16string& xaffixkey) {
  const AffixGroup* group = nullptr;
  for (const AffixGroup& g : groups_) {
    if (g.Flag == xaffixkey) {
      group = &g;
      break;
    }
  }
  if (!group) return {};
  if (group->Kind > 0) {
    // Adds up over calls; a caller that reads the weight must set it to 0 before each word, as
    // buildallwordsfile does.
    weight_ += group->Kind;
    return {};
  }
  std::u16string result;
  bool first = true;
  const size_t rules = std::min({group->Strips.size(), group->Affixes.size(), group->Conditions.size()});
  for (size_t j = 0; j < rules; ++j) {
    const std::u16string& affix = group->Affixes[j];
    const std::u16string& strip = group->Strips[j];
    const std::u16string& condition = group->Conditions[j];
    // With uppercaseI_ off, rules whose affix contains a capital "I" make no form.
    if (!uppercaseI_ && affix.find(u'I') != std::u16string::npos) continue;
    if (condition != u"." && !AffixConditionHolds(ReadAffixCondition(condition), grundwort)) continue;
    // Only the strip's length is used; its letters are not compared with the word. "0" stands for
    // no strip, as it does for the affix below.
    const size_t cut = strip == u"0" ? 0 : strip.size();
    if (cut > grundwort.size()) continue;  // a strip longer than the word makes no form
    const std::u16string_view stem(grundwort.data(), grundwort.size() - cut);
    const std::u16string_view add = affix == u"0" ? std::u16string_view() : std::u16string_view(affix);
    // The flag is needed because a form can itself be empty, when the strip takes the whole word
    // and the affix is "0"; an empty result would not show that.
    if (!first) result += u',';
    first = false;
    if (group->IsPrefix) {
      result += add;
      result += stem;
    } else {
      result += stem;
      result += add;
    }
  }
  return result;
}

// Counts each word once plus its forms without writing anything. Repeated forms count again and no
// weight limit applies, so the number can exceed the lines of the export.
int64_t AffixTable::buildallwords(OrderedCollection& Colnewb) {
  int64_t counter = 0;
  const int32_t count = Colnewb.Count();
  for (int32_t p = 1; p <= count; ++p) {
    const std::u16string word = keyText(Colnewb.Key(p));
    const std::u16string flags = keyText(Colnewb.Item(Variant::i4(p)));
    ++counter;
    // Each character is a flag of its own, so a group whose Flag is longer than one character is
    // not reached from here.
    for (char16_t f : flags) {
      const std::u16string forms = GetAffixword(word, std::u16string(1, f));
      // Forms are separated by commas, so "a,b,c" with two commas counts as three.
      if (!forms.empty()) counter += 1 + static_cast<int64_t>(std::count(forms.begin(), forms.end(), u','));
    }
  }
  ShowEngineMessage(itemsMessage(counter));
  return counter;
}

std::string AffixTable::exportFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; the user's account entry is asked next, then the current folder
  // is used.
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

int64_t AffixTable::buildallwordsfile(OrderedCollection& Colnewb) { return buildallwordsfile(Colnewb, exportFolder()); }

int64_t AffixTable::buildallwordsfile(OrderedCollection& Colnewb, const std::string& folder) {
  const std::string target = folder + "/" + kExportFileName;
  // Placed in the target's own folder, so that the final rename stays within one file system.
  // mkstemp writes the real name over the X's, and the later unlink and rename use it.
  std::string temp = folder + "/." + kExportFileName + ".XXXXXX";
  const int fd = mkstemp(temp.data());  // a new file of our own: never a link someone placed there
  if (fd < 0) throw fileError(errno);
  std::FILE* out = fdopen(fd, "wb");
  if (!out) {
    // Saved first, because close and unlink may change errno.
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    throw fileError(err);
  }
  // Closes and removes the temporary file and returns the error for the caller to throw. err is
  // passed by value, so the cleanup cannot change it.
  auto abandon = [&](int err) {
    std::fclose(out);
    unlink(temp.c_str());
    return fileError(err);
  };
  int64_t lines = 0;
  const int32_t count = Colnewb.Count();
  for (int32_t p = 1; p <= count; ++p) {
    const std::u16string word = keyText(Colnewb.Key(p));
    const std::u16string flags = keyText(Colnewb.Item(Variant::i4(p)));
    weight_ = 0;
    std::u16string joined;
    for (size_t i = 0; i < flags.size(); ++i) {
      // A flag without forms still gets its comma, so "a", nothing and "b" join to "a,,b"; emit
      // drops the empty piece.
      if (i > 0) joined += u',';
      joined += GetAffixword(word, std::u16string(1, flags[i]));
    }
    // Tested once all flags are expanded and before anything is written, so a word at the limit
    // gets no line at all, not even its own.
    if (weight_ >= kExportWeightLimit) continue;
    // Made anew for each word: a form that two words share is written once for each of them.
    CHive seen;  // the word's lines so far, to drop repeats
    auto emit = [&](const std::u16string& line) {
      // True means "go on": an empty or repeated line is no failure, only a short write is.
      if (line.empty() || seen.Exist(Variant(line))) return true;
      seen.Add(u"", Variant(line));
      const std::string bytes = toCp1252(line) + "\r\n";
      ++lines;
      return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    };
    bool ok = emit(word);
    for (size_t from = 0; ok && !joined.empty();) {
      const size_t comma = joined.find(u',', from);
      ok = emit(joined.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from));
      if (comma == std::u16string::npos) break;
      from = comma + 1;
    }
    if (!ok) throw abandon(errno ? errno : EIO);
  }
  // The data must be on disk before the rename; otherwise a crash could leave an incomplete file
  // under the final name.
  if (std::fflush(out) != 0 || fsync(fileno(out)) != 0) throw abandon(errno);
  // abandon cannot be used here, as it would close the stream a second time.
  if (std::fclose(out) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    throw fileError(err);
  }
  // Replaces an existing export in one step, so until here any failure leaves the old file as it
  // was.
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    unlink(temp.c_str());
    throw fileError(err);
  }
  ShowEngineMessage(itemsMessage(lines));
  return lines;
}

}  // namespace mv::spellcheck
