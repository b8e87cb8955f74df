// The phonetic key: the settled points and the four deliberate differences from the published
// algorithm, and the primary keys of a German word list against a table made once with an independent
// implementation of that algorithm (data/metaphone_primary.tsv: word, primary), where the words that
// meet the differences (and "ß", which that implementation expands to "SS") are listed as departures.
#include "spellcheck/engine/metaphone.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "spellcheck/engine/text.h"
#include "spellcheck/engine/variant.h"

namespace mv::spellcheck {
namespace {

// Upper and lower case give the same key. Umlauts add nothing to it, even at the start: "Äpfel"
// gives "PFL", while "Ehrgeiz" with a plain vowel in front begins with "A". Differs is true
// exactly where the two expected keys are unlike, as with "XMT" and "SMT".
TEST(MetaphoneTest, Cases) {
  const struct {
    const char* word;
    const char* primary;
    const char* alternate;
    bool differs;
  } cases[] = {
      {"", "", "", false},
      {"X", "S", "S", false},
      {"Haus", "HS", "HS", false},
      {"HAUS", "HS", "HS", false},
      {"haus", "HS", "HS", false},
      {"ÄÖÜ", "", "", false},
      {"ß", "", "", false},
      {"äöü", "", "", false},
      {"ÄPFEL", "PFL", "PFL", false},
      {"Äpfel", "PFL", "PFL", false},
      {"MANNSCHAFTEN", "MNXFTN", "MNXFTN", false},
      {"SCHMIDT", "XMT", "SMT", true},
      {"GET", "KJT", "KKT", true},
      {"JOSE", "HS", "HS", false},
      {"Straße", "STR", "STR", false},
      {"Ça", "S", "S", false},
      {"ñu", "N", "N", false},
      {"Xaver", "SFR", "SFR", false},
      {"Knabe", "NP", "NP", false},
      {"Wasser", "ASR", "FSR", true},
      {"Schule", "XL", "XL", false},
      {"Ärger", "RKR", "RJR", true},
      {"Theater", "0TR", "TTR", true},
      {"Ehrgeiz", "ARJS", "ARKS", true},
      {"Zwieback", "SPK", "SPK", false},
  };
  for (const auto& c : cases) {
    const MetaphoneResult r = DoubleMetaphone(fromUtf8(c.word));
    // The word is handed back unchanged, with its own case and umlauts.
    EXPECT_EQ(toUtf8(r.Word), c.word);
    EXPECT_EQ(toUtf8(r.Primary), c.primary) << c.word;
    EXPECT_EQ(toUtf8(r.Alternate), c.alternate) << c.word;
    EXPECT_EQ(r.Differs, c.differs) << c.word;
  }
}

// The number at the start of each reason groups the rows by difference, and the reason is printed
// when a row fails. The alphabet row shows the missing cut best: 19 letters in the primary key and
// 20 in the alternate.
TEST(MetaphoneTest, TheFourDifferences) {
  const struct {
    const char* word;
    const char* primary;
    const char* alternate;
    const char* why;
  } cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "APKTFKKLMNPKRSTFKSS", "APKTFKKLMNPKRSTFKSTS", "1: no cut after four"},
      {"GET", "KJT", "KKT", "2: ET after the G"},
      {"SCHLAGEN", "XLKJN", "SLKKN", "2: a word beginning with SCH"},
      {"VAN GIESEN", "FNKJSN", "FNKKSN", "2: VAN at the start"},
      {"SCHOGGIER", "XKJ", "XKKR", "2: the first G of OGGI in a word beginning with SCH"},
      {"SCHGIER", "XKJ", "SKJR", "2: Germanic with IER after the G: J in both"},
      {"GETGIER", "KJTJ", "KKTJR", "2: only the first G is Germanic (ET); the second takes J before IER"},
      {"SCHWICZ", "XS", "XFX", "3: CZ inside WICZ"},
      {"CZERNY", "SRN", "XRN", "3: CZ"},
      {"MCCEE", "MX", "MX", "4: the double C after an initial M"},
      {"MCCHUGH", "MK", "MK", "4: before HU the double C is K"},
  };
  for (const auto& c : cases) {
    const MetaphoneResult r = DoubleMetaphone(fromUtf8(c.word));
    EXPECT_EQ(toUtf8(r.Primary), c.primary) << c.why;
    EXPECT_EQ(toUtf8(r.Alternate), c.alternate) << c.why;
  }
}

TEST(MetaphoneTest, LongWordsAndTheSixteenBitLimit) {
  // A double B gives a single P. 32767 letters are 16383 pairs and one left over, which makes
  // 16384 times P; this is also the longest word accepted.
  EXPECT_EQ(DoubleMetaphone(std::u16string(32767, u'b')).Primary, u"P" + std::u16string(16383, u'P'));
  try {
    DoubleMetaphone(std::u16string(32768, u'a'));
    ADD_FAILURE() << "no overflow";
  } catch (const AutomationError& e) {
    // One letter more than 32767 no longer fits a signed 16-bit number, and error 6 is the
    // overflow error.
    EXPECT_EQ(e.number(), 6);
  }
}

// Words of the list whose key departs from the table on purpose: the independent implementation's
// primary, ours, and the reason.
struct Departure {
  const char* word;
  // The value the table must hold for the word, checked as well, so that a changed table does not
  // go unnoticed behind a departure.
  const char* table;
  const char* ours;
  const char* why;
};
// The included file supplies the rows of this array, so each row has to give the four fields in
// the order of the struct.
const Departure kDepartures[] = {
#include "metaphone_departures.inc"
};

TEST(MetaphoneTest, GermanWordListMatchesTheIndependentTable) {
  std::ifstream in(std::string(MEROVISTA_SOURCE_DIR) + "/tests/spellcheck/data/metaphone_primary.tsv");
  ASSERT_TRUE(in) << "table missing";
  std::map<std::string, std::string> table;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    // Stops at a line without a tab; going on would take the whole line as both word and key.
    ASSERT_NE(tab, std::string::npos) << line;
    table[line.substr(0, tab)] = line.substr(tab + 1);
  }
  // Guards against a truncated table, with which the comparison below would pass on too few words.
  ASSERT_GE(table.size(), 300u);
  std::map<std::string, const Departure*> departures;
  for (const Departure& d : kDepartures) {
    // Checked before the lookup with [], which would otherwise add a missing word to the map with
    // an empty key.
    ASSERT_TRUE(table.count(d.word)) << d.word << " is not in the list";
    EXPECT_EQ(table[d.word], d.table) << d.word;
    departures[d.word] = &d;
  }
  int matched = 0;
  for (const auto& [word, primary] : table) {
    const std::string ours = toUtf8(DoubleMetaphone(fromUtf8(word)).Primary);
    const auto d = departures.find(word);
    if (d != departures.end()) {
      EXPECT_EQ(ours, d->second->ours) << word << " (" << d->second->why << ")";
    } else {
      EXPECT_EQ(ours, primary) << word;
      ++matched;
    }
  }
  // Words compared directly and departures together have to account for the whole table. A word
  // listed twice among the departures counts once, since the map is keyed by the word.
  EXPECT_EQ(matched + static_cast<int>(departures.size()), static_cast<int>(table.size()));
}

}  // namespace
}  // namespace mv::spellcheck
