// Double Metaphone with the engine's four differences; see metaphone.h. Positions are 0-based here.
#include "spellcheck/engine/metaphone.h"

#include "spellcheck/engine/text.h"
#include "spellcheck/engine/variant.h"

#include <initializer_list>
#include <string_view>

namespace mv::spellcheck {
namespace {

// Codes one word in a single pass: run() picks a rule by the letter at cur_, and the rule adds to
// primary and alternate and moves cur_ past what it has read. Each path must move cur_ on by at
// least one, or the loop in run() would not end. Nothing is reset, so one object serves one word.
class Coder {
 public:
  // last_ is computed from length_, which works because members are initialised in the order of
  // their declaration. The seven blanks let rules look past the word's end and let patterns with a
  // blank, such as "IER ", match there.
  explicit Coder(const std::u16string& word)
      : length_(static_cast<int>(word.size())), last_(length_ - 1), s_(upperSimple(word) + u"       ") {
    // The mark holds for the whole word, wherever the letter stands: "Wagner" codes its GN as "KN"
    // on both sides, while "Signal" gives "N" and "KN".
    slavoGermanic_ = s_.find(u'W') != std::u16string::npos || s_.find(u'K') != std::u16string::npos ||
                     s_.find(u"CZ") != std::u16string::npos || s_.find(u"WITZ") != std::u16string::npos;
  }

  void run();
  std::u16string primary;
  std::u16string alternate;

 private:
  // The character at a position; '\0' before the word and after the blanks.
  char16_t at(int i) const { return (i < 0 || i >= static_cast<int>(s_.size())) ? u'\0' : s_[static_cast<size_t>(i)]; }
  // Whether one of the patterns (all of one length) stands at position start; never before the word.
  bool stringAt(int start, std::initializer_list<std::u16string_view> patterns) const {
    // Rules look back with cur_ - 1 and more. Cast to size_t, -1 plus a pattern length of 3 would
    // wrap to 2, pass the bounds test below and make substr throw.
    if (start < 0) return false;
    for (std::u16string_view p : patterns) {
      if (static_cast<size_t>(start) + p.size() <= s_.size() &&
          std::u16string_view(s_).substr(static_cast<size_t>(start), p.size()) == p) {
        return true;
      }
    }
    return false;
  }
  bool vowel(int i) const {
    if (i < 0 || i >= length_) return false;
    // Y counts as a vowel, but "Ä", "Ö" and "Ü" do not; run() has no case for them either, so "Öl"
    // gives just "L".
    switch (s_[static_cast<size_t>(i)]) {
      case u'A': case u'E': case u'I': case u'O': case u'U': case u'Y': return true;
      default: return false;
    }
  }
  // The blank in "VAN " and "VON " demands a separate word, so "Vanessa" does not count; "SCH"
  // needs only to begin the word.
  bool germanicStart() const { return stringAt(0, {u"VAN ", u"VON "}) || stringAt(0, {u"SCH"}); }
  void add(std::u16string_view both) { add(both, both); }
  // Adds a code and moves on by advance positions.
  void take(std::u16string_view both, int advance) { take(both, both, advance); }
  void take(std::u16string_view main, std::u16string_view alt, int advance) {
    add(main, alt);
    cur_ += advance;
  }
  // A letter coded once whether it stands single or doubled.
  void takeDoubled(char16_t letter, std::u16string_view code) { take(code, at(cur_ + 1) == letter ? 2 : 1); }
  // An empty or blank code adds nothing to its side.
  void add(std::u16string_view main, std::u16string_view alt) {
    if (!main.empty() && main[0] != u' ') primary += main;
    if (!alt.empty() && alt[0] != u' ') alternate += alt;
  }

  void codeC();
  void codeG();
  void codeJ();
  void codeL();
  void codeS();
  void codeT();
  void codeW();
  void codeZ();

  const int length_;
  const int last_;
  const std::u16string s_;
  bool slavoGermanic_ = false;
  int cur_ = 0;
};

void Coder::run() {
  // The first letter of these pairs is silent, so coding starts at the second: "Knie" gives "N".
  // An initial X is handled apart, since the X case in the loop would give "KS".
  if (stringAt(0, {u"GN", u"KN", u"PN", u"WR", u"PS"})) cur_ = 1;
  if (at(0) == u'X') {
    take(u"S", 1);
  }
  while (cur_ < length_) {
    switch (at(cur_)) {
      case u'A': case u'E': case u'I': case u'O': case u'U': case u'Y':
        // Vowels leave a code only as the first letter, and all the same one: "Ente" and "Ante"
        // both give "ANT".
        if (cur_ == 0) add(u"A");
        cur_ += 1;
        break;
      case u'B': takeDoubled(u'B', u"P"); break;
      case u'\u00C7':  // Ç
        take(u"S", 1);
        break;
      case u'C': codeC(); break;
      case u'D':
        if (stringAt(cur_, {u"DG"})) {
          // "Budget" takes this branch and gives "PJT"; "Edgar" takes the other and gives "ATKR".
          // The advance of 3 may skip the vowel, as a vowel after the start has no code.
          if (stringAt(cur_ + 2, {u"I", u"E", u"Y"})) {
            take(u"J", 3);
          } else {
            take(u"TK", 2);
          }
        } else if (stringAt(cur_, {u"DT", u"DD"})) {
          take(u"T", 2);
        } else {
          take(u"T", 1);
        }
        break;
      case u'F': takeDoubled(u'F', u"F"); break;
      case u'G': codeG(); break;
      case u'H':
        // H sounds only before a vowel, and then only at the start or after another vowel; in
        // "Bahn" it is passed over and the code is "PN".
        if ((cur_ == 0 || vowel(cur_ - 1)) && vowel(cur_ + 1)) {
          take(u"H", 2);
        } else {
          cur_ += 1;
        }
        break;
      case u'J': codeJ(); break;
      case u'K': takeDoubled(u'K', u"K"); break;
      case u'L': codeL(); break;
      case u'M':
        // The B of "UMB" is swallowed at the word's end or before "ER", so "Plumber" gives "PLMR";
        // in "Umbau" it keeps its own code, "AMP".
        if ((stringAt(cur_ - 1, {u"UMB"}) && (cur_ + 1 == last_ || stringAt(cur_ + 2, {u"ER"}))) ||
            at(cur_ + 1) == u'M') {
          cur_ += 2;
        } else {
          cur_ += 1;
        }
        add(u"M");
        break;
      case u'N': takeDoubled(u'N', u"N"); break;
      case u'\u00D1':  // Ñ
        cur_ += 1;
        add(u"N");
        break;
      case u'P':
        if (at(cur_ + 1) == u'H') {
          take(u"F", 2);
          break;
        }
        cur_ += stringAt(cur_ + 1, {u"P", u"B"}) ? 2 : 1;
        add(u"P");
        break;
      case u'Q': takeDoubled(u'Q', u"K"); break;
      case u'R':
        // A final R after "IE" goes to the alternate side alone: "Bier" gives "P" and "PR". A K or
        // W in the word, as in "Klavier", keeps the R on both sides.
        if (cur_ == last_ && !slavoGermanic_ && stringAt(cur_ - 2, {u"IE"}) && !stringAt(cur_ - 4, {u"ME", u"MA"})) {
          add(u"", u"R");
        } else {
          add(u"R");
        }
        cur_ += at(cur_ + 1) == u'R' ? 2 : 1;
        break;
      case u'S': codeS(); break;
      case u'T': codeT(); break;
      case u'V': takeDoubled(u'V', u"F"); break;
      case u'W': codeW(); break;
      case u'X':
        // A final X after these French endings is silent: "Bordeaux" gives "PRT", but "Marx" gives
        // "MRKS".
        if (!(cur_ == last_ && (stringAt(cur_ - 3, {u"IAU", u"EAU"}) || stringAt(cur_ - 2, {u"AU", u"OU"})))) {
          add(u"KS");
        }
        cur_ += stringAt(cur_ + 1, {u"C", u"X"}) ? 2 : 1;
        break;
      case u'Z': codeZ(); break;
      default: cur_ += 1; break;
    }
  }
}

// The first rule that matches returns, so the order counts: whole-word and longer patterns must
// stand before the general CH, CC and single-C rules.
void Coder::codeC() {
  // Germanic "ACH", as in "Bacher", "Macher".
  if (cur_ > 1 && !vowel(cur_ - 2) && stringAt(cur_ - 1, {u"ACH"}) && at(cur_ + 2) != u'I' &&
      (at(cur_ + 2) != u'E' || stringAt(cur_ - 2, {u"BACHER", u"MACHER"}))) {
    // "Macher" comes here and gives "MKR". "Rache" has an E after "ACH" without being one of the
    // two named patterns, so it falls through to the CH rule and gives "RX" and "RK".
    take(u"K", 2);
    return;
  }
  if (cur_ == 0 && stringAt(cur_, {u"CAESAR"})) {
    take(u"S", 2);
    return;
  }
  if (stringAt(cur_, {u"CHIA"})) {
    take(u"K", 2);
    return;
  }
  if (stringAt(cur_, {u"CH"})) {
    if (cur_ > 0 && stringAt(cur_, {u"CHAE"})) {
      take(u"K", u"X", 2);
      return;
    }
    // Greek roots at the start ("Chemie", "Chor"), but not "Chore".
    if (cur_ == 0 && (stringAt(cur_ + 1, {u"HARAC", u"HARIS"}) || stringAt(cur_ + 1, {u"HOR", u"HYM", u"HIA", u"HEM"})) &&
        !stringAt(0, {u"CHORE"})) {
      take(u"K", 2);
      return;
    }
    if (germanicStart() || stringAt(cur_ - 2, {u"ORCHES", u"ARCHIT", u"ORCHID"}) || stringAt(cur_ + 2, {u"T", u"S"}) ||
        ((stringAt(cur_ - 1, {u"A", u"O", u"U", u"E"}) || cur_ == 0) &&
         stringAt(cur_ + 2, {u"L", u"R", u"N", u"M", u"B", u"H", u"F", u"V", u"W", u" "}))) {
      add(u"K");
    } else if (cur_ > 0) {
      if (stringAt(0, {u"MC"})) {
        add(u"K");
      } else {
        add(u"X", u"K");
      }
    } else {
      add(u"X");
    }
    cur_ += 2;
    return;
  }
  if (stringAt(cur_, {u"CZ"})) {  // always, also inside "WICZ"
    take(u"S", u"X", 2);
    return;
  }
  if (stringAt(cur_ + 1, {u"CIA"})) {
    take(u"X", 3);
    return;
  }
  if (stringAt(cur_, {u"CC"})) {  // always the double-C rule, also after an initial M
    // "Accent" has its CC right after an initial A and gives "AKSNT". "HU" is shut out so that
    // "Bacchus" gets a plain K, "PKS".
    if (stringAt(cur_ + 2, {u"I", u"E", u"H"}) && !stringAt(cur_ + 2, {u"HU"})) {
      if ((cur_ == 1 && at(cur_ - 1) == u'A') || stringAt(cur_ - 1, {u"UCCEE", u"UCCES"})) {
        add(u"KS");
      } else {
        add(u"X");
      }
      cur_ += 3;
    } else {
      take(u"K", 2);
    }
    return;
  }
  if (stringAt(cur_, {u"CK", u"CG", u"CQ"})) {
    take(u"K", 2);
    return;
  }
  if (stringAt(cur_, {u"CI", u"CE", u"CY"})) {
    if (stringAt(cur_, {u"CIO", u"CIE", u"CIA"})) {
      add(u"S", u"X");
    } else {
      add(u"S");
    }
    cur_ += 2;
    return;
  }
  add(u"K");
  // After a C at a word's end, the blank and the next word's C, Q or G are skipped too, so the K
  // is not coded twice.
  if (stringAt(cur_ + 1, {u" C", u" Q", u" G"})) {
    cur_ += 3;
  } else if (stringAt(cur_ + 1, {u"C", u"K", u"Q"}) && !stringAt(cur_ + 1, {u"CE", u"CI"})) {
    cur_ += 2;
  } else {
    cur_ += 1;
  }
}

void Coder::codeG() {
  if (at(cur_ + 1) == u'H') {
    if (cur_ > 0 && !vowel(cur_ - 1)) {
      take(u"K", 2);
      return;
    }
    if (cur_ == 0) {
      take(at(cur_ + 2) == u'I' ? u"J" : u"K", 2);
      return;
    }
    // This look-back must come before the two rules below: it leaves the GH of "Bought" silent
    // ("PT"), which would otherwise add a K.
    if ((cur_ > 1 && stringAt(cur_ - 2, {u"B", u"H", u"D"})) || (cur_ > 2 && stringAt(cur_ - 3, {u"B", u"H", u"D"})) ||
        (cur_ > 3 && stringAt(cur_ - 4, {u"B", u"H"}))) {
      cur_ += 2;
      return;
    }
    // In "Laugh" the G is at position 3, with U before it and L at 0, so GH gives F. After an I,
    // as in "Night", neither branch adds a code.
    if (cur_ > 2 && at(cur_ - 1) == u'U' && stringAt(cur_ - 3, {u"C", u"G", u"L", u"R", u"T"})) {
      add(u"F");
    } else if (cur_ > 0 && at(cur_ - 1) != u'I') {
      add(u"K");
    }
    cur_ += 2;
    return;
  }
  if (at(cur_ + 1) == u'N') {
    if (cur_ == 1 && vowel(0) && !slavoGermanic_) {
      add(u"KN", u"N");
    } else if (!stringAt(cur_ + 2, {u"EY"}) && at(cur_ + 1) != u'Y' && !slavoGermanic_) {
      add(u"N", u"KN");
    } else {
      add(u"KN");
    }
    cur_ += 2;
    return;
  }
  if (stringAt(cur_ + 1, {u"LI"}) && !slavoGermanic_) {
    take(u"KL", u"L", 2);
    return;
  }
  if (cur_ == 0 && (at(cur_ + 1) == u'Y' || stringAt(cur_ + 1, {u"ES", u"EP", u"EB", u"EL", u"EY", u"IB", u"IL",
                                                                u"IN", u"IE", u"EI", u"ER"}))) {
    take(u"K", u"J", 2);
    return;
  }
  if ((stringAt(cur_ + 1, {u"ER"}) || at(cur_ + 1) == u'Y') && !stringAt(0, {u"DANGER", u"RANGER", u"MANGER"}) &&
      !stringAt(cur_ - 1, {u"E", u"I"}) && !stringAt(cur_ - 1, {u"RGY", u"OGY"})) {
    take(u"K", u"J", 2);
    return;
  }
  if (stringAt(cur_ + 1, {u"E", u"I", u"Y"}) || stringAt(cur_ - 1, {u"AGGI", u"OGGI"})) {
    // A Germanic word adds K and then codes the G as the others do.
    if (germanicStart() || stringAt(cur_ + 1, {u"ET"})) add(u"K");
    // The blank limits this to the word's end: "Passagier" has J on both sides, and its final R on
    // the alternate side alone.
    if (stringAt(cur_ + 1, {u"IER "})) {
      add(u"J");
    } else {
      add(u"J", u"K");
    }
    cur_ += 2;
    return;
  }
  cur_ += at(cur_ + 1) == u'G' ? 2 : 1;
  add(u"K");
}

void Coder::codeJ() {
  // "Jose" as a whole word gives H on both sides, "HS"; "Josef" has an F where the blank should be
  // and gives "JSF" and "HSF".
  if (stringAt(cur_, {u"JOSE"}) || stringAt(0, {u"SAN "})) {
    if ((cur_ == 0 && at(cur_ + 4) == u' ') || stringAt(0, {u"SAN "})) {
      add(u"H");
    } else {
      add(u"J", u"H");
    }
    cur_ += 1;
    return;
  }
  if (cur_ == 0 && !stringAt(cur_, {u"JOSE"})) {
    add(u"J", u"A");
  } else if (vowel(cur_ - 1) && !slavoGermanic_ && (at(cur_ + 1) == u'A' || at(cur_ + 1) == u'O')) {
    add(u"J", u"H");
  } else if (cur_ == last_) {
    // The blank code makes add() leave the alternate side as it is.
    add(u"J", u" ");
  } else if (!stringAt(cur_ + 1, {u"L", u"T", u"K", u"S", u"N", u"M", u"B", u"Z"}) &&
             !stringAt(cur_ - 1, {u"S", u"K", u"L"})) {
    add(u"J");
  }
  cur_ += at(cur_ + 1) == u'J' ? 2 : 1;
}

void Coder::codeL() {
  if (at(cur_ + 1) == u'L') {
    // LL counts on the primary side alone in Spanish-like endings: "Halle" has its LL at position
    // 2, which is 5 - 3, and gives "HL" and "H".
    if ((cur_ == length_ - 3 && stringAt(cur_ - 1, {u"ILLO", u"ILLA", u"ALLE"})) ||
        ((stringAt(last_ - 1, {u"AS", u"OS"}) || stringAt(last_, {u"A", u"O"})) && stringAt(cur_ - 1, {u"ALLE"}))) {
      take(u"L", u" ", 2);
      return;
    }
    cur_ += 2;
  } else {
    cur_ += 1;
  }
  add(u"L");
}

void Coder::codeS() {
  // The S is silent here, and the L is left for codeL: "Island" gives "ALNT".
  if (stringAt(cur_ - 1, {u"ISL", u"YSL"})) {
    cur_ += 1;
    return;
  }
  if (cur_ == 0 && stringAt(cur_, {u"SUGAR"})) {
    take(u"X", u"S", 1);
    return;
  }
  if (stringAt(cur_, {u"SH"})) {
    // The patterns start at the H, so a compound such as one in "-sheim" or "-sholz" keeps its S.
    take(stringAt(cur_ + 1, {u"HEIM", u"HOEK", u"HOLM", u"HOLZ"}) ? u"S" : u"X", 2);
    return;
  }
  if (stringAt(cur_, {u"SIO", u"SIA"}) || stringAt(cur_, {u"SIAN"})) {
    if (!slavoGermanic_) {
      add(u"S", u"X");
    } else {
      add(u"S");
    }
    cur_ += 3;
    return;
  }
  // The X on the alternate side brings related spellings together: "Smith" has the alternate
  // "XMT", which is the primary code of "Schmidt".
  if ((cur_ == 0 && stringAt(cur_ + 1, {u"M", u"N", u"L", u"W"})) || stringAt(cur_ + 1, {u"Z"})) {
    add(u"S", u"X");
    cur_ += stringAt(cur_ + 1, {u"Z"}) ? 2 : 1;
    return;
  }
  if (stringAt(cur_, {u"SC"})) {
    if (at(cur_ + 2) == u'H') {
      // The letters after SCH decide: "Schere" gives "XR" and "SKR", "Schemel" gives "SKML" on
      // both sides, and "Schule" gives "XL".
      if (stringAt(cur_ + 3, {u"OO", u"ER", u"EN", u"UY", u"ED", u"EM"})) {
        if (stringAt(cur_ + 3, {u"ER", u"EN"})) {
          add(u"X", u"SK");
        } else {
          add(u"SK");
        }
      } else if (cur_ == 0 && !vowel(3) && at(3) != u'W') {
        add(u"X", u"S");
      } else {
        add(u"X");
      }
      cur_ += 3;
      return;
    }
    if (stringAt(cur_ + 2, {u"I", u"E", u"Y"})) {
      add(u"S");
    } else {
      add(u"SK");
    }
    cur_ += 3;
    return;
  }
  // A final S after "AI" or "OI" is taken as silent on the primary side: "Mais" gives "M" and
  // "MS".
  if (cur_ == last_ && stringAt(cur_ - 2, {u"AI", u"OI"})) {
    add(u"", u"S");
  } else {
    add(u"S");
  }
  cur_ += stringAt(cur_ + 1, {u"S", u"Z"}) ? 2 : 1;
}

void Coder::codeT() {
  if (stringAt(cur_, {u"TION"}) || stringAt(cur_, {u"TIA", u"TCH"})) {
    take(u"X", 3);
    return;
  }
  // The digit 0 is Double Metaphone's code for the English "th": "Theater" gives "0TR" and "TTR".
  // Before "OM" or "AM", as in "Thomas", both sides get T.
  if (stringAt(cur_, {u"TH"}) || stringAt(cur_, {u"TTH"})) {
    if (stringAt(cur_ + 2, {u"OM", u"AM"}) || germanicStart()) {
      add(u"T");
    } else {
      add(u"0", u"T");
    }
    cur_ += 2;
    return;
  }
  cur_ += stringAt(cur_ + 1, {u"T", u"D"}) ? 2 : 1;
  add(u"T");
}

void Coder::codeW() {
  if (stringAt(cur_, {u"WR"})) {
    take(u"R", 2);
    return;
  }
  // There is no return here, so the rules below still see the same W: "Witz" adds "A" and "F"
  // first, then "TS" and "FX", giving "ATS" and "FFX".
  if (cur_ == 0 && (vowel(cur_ + 1) || stringAt(cur_, {u"WH"}))) {
    if (vowel(cur_ + 1)) {
      add(u"A", u"F");
    } else {
      add(u"A");
    }
  }
  if ((cur_ == last_ && vowel(cur_ - 1)) || stringAt(cur_ - 1, {u"EWSKI", u"EWSKY", u"OWSKI", u"OWSKY"}) ||
      stringAt(0, {u"SCH"})) {
    take(u"", u"F", 1);
    return;
  }
  if (stringAt(cur_, {u"WICZ", u"WITZ"})) {
    take(u"TS", u"FX", 4);
    return;
  }
  // Any other W has no code of its own, so "Löwe" gives "L".
  cur_ += 1;
}

void Coder::codeZ() {
  if (at(cur_ + 1) == u'H') {
    take(u"J", 2);
    return;
  }
  // After a T the extra "TS" would repeat that T, so "Katze" gives "KTS" on both sides, while
  // "Kranz" gives "KRNS" and "KRNTS".
  if (stringAt(cur_ + 1, {u"ZO", u"ZI", u"ZA"}) || (slavoGermanic_ && cur_ > 0 && at(cur_ - 1) != u'T')) {
    add(u"S", u"TS");
  } else {
    add(u"S");
  }
  cur_ += at(cur_ + 1) == u'Z' ? 2 : 1;
}

}  // namespace

MetaphoneResult DoubleMetaphone(const std::u16string& word) {
  // Checked before the Coder is built, so its casts of the length to int cannot overflow.
  // expandPhonetic catches the error and treats the text as having no key.
  if (word.size() > 32767) throw AutomationError::standard(kErrOverflow, u"DoubleMetaphone");
  Coder coder(word);
  coder.run();
  MetaphoneResult result;
  result.Word = word;
  result.Primary = std::move(coder.primary);
  result.Alternate = std::move(coder.alternate);
  // Compares the result's own strings, because those of coder have been moved from. An empty word
  // leaves both codes empty, and Differs is false.
  result.Differs = result.Primary != result.Alternate;
  return result;
}

}  // namespace mv::spellcheck
