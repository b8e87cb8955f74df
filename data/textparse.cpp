// TEXTPARSE: masculine wordings adapted to a girl by an ordered list of replacements.
//
// Each replacement runs over the whole text from left to right, never inside text it has just put in,
// in the order of the list; a replacement may look at the text around a match to decide whether it
// applies. The forms are compared byte for byte (UTF-8), so "ü" in "Schüler" is matched exactly.
#include "data/textparse.h"

#include <array>
#include <cctype>
#include <functional>

namespace mv {
namespace {

// Whether the match of length len at pos may be replaced, looking at the text around it.
using Context = std::function<bool(const std::string& text, size_t pos, size_t len)>;

struct Replacement {
  std::string_view from;
  std::string_view to;
  Context applies;  // empty: always
};

bool isLetterByte(unsigned char c) { return std::isalpha(c) || c >= 0x80; }

// The match ends a word: no letter follows it.
bool endsWord(const std::string& text, size_t pos, size_t len) {
  return pos + len >= text.size() || !isLetterByte(static_cast<unsigned char>(text[pos + len]));
}

// The match begins a word: no letter stands before it.
bool beginsWord(const std::string& text, size_t pos) {
  return pos == 0 || !isLetterByte(static_cast<unsigned char>(text[pos - 1]));
}

// " sein " is the possessive unless it is the verb: after "zu" ("zu sein ") or before a word that
// follows the verb and never a possessive.
bool possessiveSein(const std::string& text, size_t pos, size_t len) {
  if (pos >= 2 && text.compare(pos - 2, 2, "zu") == 0 && beginsWord(text, pos - 2)) return false;
  size_t start = pos + len, end = start;
  while (end < text.size() && isLetterByte(static_cast<unsigned char>(text[end]))) ++end;
  static const std::array<std::string_view, 22> verbFollowers = {
      "und", "oder", "als", "wie", "wenn", "weil", "dass", "daß", "damit", "kann", "können", "wird",
      "werden", "muss", "muß", "sollte", "soll", "könnte", "würde", "möchte", "will", "dürfte"};
  std::string_view next(text.data() + start, end - start);
  for (std::string_view w : verbFollowers)
    if (next == w) return false;
  return true;
}

const std::vector<Replacement>& replacements() {
  static const std::vector<Replacement> list = {
      {"der Schüler", "die Schülerin", [](const std::string& t, size_t p, size_t l) { return beginsWord(t, p) && endsWord(t, p, l); }},
      {"Der Schüler", "Die Schülerin", [](const std::string& t, size_t p, size_t l) { return beginsWord(t, p) && endsWord(t, p, l); }},
      {" er ", " sie ", {}},
      {" er,", " sie,", {}},
      {" ihm ", " ihr ", {}},
      {" ihm,", " ihr,", {}},
      {" ihn ", " sie ", {}},
      {" seine ", " ihre ", {}},
      {" seinen ", " ihren ", {}},
      {" seinem ", " ihrem ", {}},
      {" seiner ", " ihrer ", {}},
      {" seines ", " ihres ", {}},
      {" sein ", " ihr ", possessiveSein},
      {"r Schüler", " Schülerin", endsWord},
      {" war ein ", " war eine ", {}},
      {"Ihm ", "Ihr ", {}},
      {"Sein ", "Ihr ", {}},
      {"Seine ", "Ihre ", {}},
  };
  return list;
}

std::string replaceAll(const std::string& text, const Replacement& r) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t pos = text.find(r.from); pos != std::string::npos; pos = text.find(r.from, pos)) {
    if (r.applies && !r.applies(text, pos, r.from.size())) {
      ++pos;
      continue;
    }
    out.append(text, from, pos - from);
    out += r.to;
    pos += r.from.size();
    from = pos;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace

std::string TEXTPARSE(std::string_view text, std::string_view sex) {
  std::string result(text);
  if (result.empty() || sex != "w") return result;
  for (const Replacement& r : replacements()) result = replaceAll(result, r);
  return result;
}

}  // namespace mv
