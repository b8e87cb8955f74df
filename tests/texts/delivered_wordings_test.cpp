// The delivered wording library as a girl's text receives it: every wording, inserted into an empty
// text and into one that has a text already, reads in the feminine form, since the wordings use only
// the masculine forms that the pronoun substitution knows (or none at all).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "entry/texts/text_entry.h"

namespace mv::testing {
namespace {

// The wordings of the delivered library (column TEXTE of the delivered table's text form).
std::vector<std::string> deliveredWordings() {
  std::ifstream in(std::filesystem::path(MEROVISTA_SOURCE_DIR) / "forms/delivered/tables/Formulierungen/Neu_MRVTexte.tsv");
  std::vector<std::string> out;
  std::string line;
  std::getline(in, line);  // the field names
  while (std::getline(in, line)) {
    std::vector<std::string> columns;
    std::stringstream row(line);
    for (std::string c; std::getline(row, c, '\t');) columns.push_back(c);
    if (columns.size() == 7) out.push_back(columns[6]);
  }
  return out;
}

// The words of a text: runs of letters (every byte of a UTF-8 character counts as one).
std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalpha(b) || b >= 0x80) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(DeliveredWordings, InsertedForAGirlTheyReadInTheFeminineForm) {
  const std::vector<std::string> wordings = deliveredWordings();
  ASSERT_GT(wordings.size(), 200u);
  // A masculine pronoun, possessive or "Schüler" as a whole word.
  const std::set<std::string> masculine = {"er",    "Er",    "ihn",    "Ihn",    "ihm",    "Ihm",     "sein",
                                           "seine", "seinen", "seinem", "seiner", "seines", "Sein",    "Seine",
                                           "Seinen", "Seinem", "Schüler", "Schülers"};
  std::vector<std::string> wrong;
  for (const std::string& w : wordings)
    for (bool empty : {true, false}) {
      const std::string inserted = wordingToInsert(w, "Eva", "w", empty);
      for (const std::string& word : wordsOf(inserted))
        if (masculine.count(word)) wrong.push_back(word + ": " + inserted);
    }
  EXPECT_EQ(wrong, std::vector<std::string>{});

  // Some of them written out, as a girl's and a boy's text receive them.
  struct Case {
    const char* wording;
    const char* girl;
    const char* boy;
  };
  const Case cases[] = {
      {"Der Schüler hat die Aufgaben des Tafeldienstes gewissenhaft übernommen.",
       "Die Schülerin hat die Aufgaben des Tafeldienstes gewissenhaft übernommen. ",
       "Der Schüler hat die Aufgaben des Tafeldienstes gewissenhaft übernommen. "},
      {"Eine Wiederholung der Klassenstufe wird empfohlen, damit er seine Lücken schließen kann.",
       "Eine Wiederholung der Klassenstufe wird empfohlen, damit sie ihre Lücken schließen kann. ",
       "Eine Wiederholung der Klassenstufe wird empfohlen, damit er seine Lücken schließen kann. "},
      {"beteiligt sich am Unterricht vor allem dann, wenn ein Thema ihn interessiert.",
       "Eva beteiligt sich am Unterricht vor allem dann, wenn ein Thema sie interessiert. ",
       "Jonas beteiligt sich am Unterricht vor allem dann, wenn ein Thema ihn interessiert. "},
      {"hat an der Arbeitsgemeinschaft Musik teilgenommen und sein Instrument bei Schulfeiern gespielt.",
       "Eva hat an der Arbeitsgemeinschaft Musik teilgenommen und ihr Instrument bei Schulfeiern gespielt. ",
       "Jonas hat an der Arbeitsgemeinschaft Musik teilgenommen und sein Instrument bei Schulfeiern gespielt. "},
  };
  for (const Case& c : cases) {
    EXPECT_NE(std::find(wordings.begin(), wordings.end(), c.wording), wordings.end()) << "delivered: " << c.wording;
    EXPECT_EQ(wordingToInsert(c.wording, "Eva", "w", true), c.girl);
    EXPECT_EQ(wordingToInsert(c.wording, "Jonas", "m", true), c.boy);
  }
  EXPECT_EQ(wordingToInsert("geht sorgfältig mit seinen Arbeitsmaterialien um.", "Eva", "w", false),
            "Sie geht sorgfältig mit ihren Arbeitsmaterialien um. ");
}

}  // namespace
}  // namespace mv::testing
