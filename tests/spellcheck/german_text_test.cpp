// A teacher's paragraph with nine misspellings, checked with the German dictionary built beside the
// program on the word-processing editor's text area: the document check reports and marks exactly the
// misspelt words (umlauts and ß, compounds, capitalised nouns, sentence starts and "Weiter so!" pass),
// and the correction dialog offers the meant word among its first five suggestions, replaces it through
// ChangeWord, and the text then checks clean.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <QChar>

#include <QLineEdit>
#include <QListWidget>

#include "spellcheck/control/ortholux.h"
#include "tests/spellcheck/teacher_paragraph.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

const char* const kParagraph = kTeacherParagraph;

// The misspelt words with their ranges in the paragraph.
struct Misspelling {
  const char* word;
  int start;
  int end;
};
const std::vector<Misspelling> kMisspellings = {
    {"Fortschrite", 44, 55},  {"aufmerksamm", 92, 103},       {"Hausaufgabben", 126, 139},
    {"zuverläsig", 140, 150}, {"flüsiges", 177, 185},         {"Rechtschreibunng", 202, 218},
    {"Mitschühlern", 265, 277}, {"Mathemathik", 331, 342}, {"schwirige", 352, 361},
};

// One control with the German dictionary for the whole suite (loading it takes seconds).
struct GermanText : ::testing::Test {
  struct Loaded {
    HostSite site;
    Ortholux control;
    std::vector<RecordedEvent> events;
    std::function<void(int32_t, DispParams&)> handler;
  };
  static void SetUpTestSuite() {
    g = std::make_unique<Loaded>();
    g->control.setSite(&g->site);
    g->control.InitProperties();
    g->control.setEventSink([](int32_t id, DispParams& args) {
      if (g->handler) g->handler(id, args);
      RecordedEvent e{id, {}};
      for (DispArg& a : args) e.args.push_back(argText(a.get()));
      g->events.push_back(e);
    });
    g->control.setWordBookPath(fromUtf8((fs::path(MEROVISTA_BINARY_DIR) / "app").string()));
    g->control.setWordBookName(u"de_de20062.oxd");
    g->control.LoadWordbook(LokalWordBook);
    waitFor([] { return g->control.dictionaryLoaded(); }, 180000);
  }
  static void TearDownTestSuite() {
    g->control.setSite(nullptr);
    g.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(g->control.dictionaryLoaded()) << "de_de20062.oxd is built beside the program";
    g->events.clear();
    g->handler = {};
    g->control.setUILanguage(1);
    g->control.setSelectionColor(200);
    g->control.setSelectionMethod(Sel_TwigglyUnderline);
    g->control.setCorrectionDialogActions(37);
  }
  std::vector<std::vector<std::string>> of(int32_t id) const {
    std::vector<std::vector<std::string>> out;
    for (const RecordedEvent& e : g->events)
      if (e.id == id) out.push_back(e.args);
    return out;
  }
  static std::unique_ptr<Loaded> g;
};
std::unique_ptr<GermanText::Loaded> GermanText::g;

TEST_F(GermanText, TheDocumentCheckMarksExactlyTheMisspeltWords) {
  platform::RichTextArea area;
  area.loadRtf(kParagraph);
  EXPECT_FALSE(g->control.SpellCheckDocument(area.hostHandle(), TX_Textcontroll));
  EXPECT_EQ(of(kEventDocumentSpellChecked), (std::vector<std::vector<std::string>>{{"53", "9"}}));
  Ranges expected;
  std::vector<std::string> wrong;
  for (const Misspelling& m : kMisspellings) {
    expected.push_back({m.start, m.end});
    wrong.push_back(m.word);
  }
  EXPECT_EQ(area.markedRanges(Layer::Wavy), expected);
  std::vector<std::string> reportedWrong;
  for (const RecordedEvent& e : g->events)
    if (e.id == kEventSpellCheckWord && e.args[1] == "0") reportedWrong.push_back(e.args[0]);
  std::vector<std::string> once;
  for (size_t i = 0; i < reportedWrong.size(); i += 2) once.push_back(reportedWrong[i]);
  EXPECT_EQ(once, wrong);
}

TEST_F(GermanText, TheDialogOffersTheMeantWordsAndTheTextThenChecksClean) {
  struct Answer {
    const char* wrong;
    const char* meant;
    bool amongFirstFive;
  };
  const std::vector<Answer> answers = {
      {"Fortschrite", "Fortschritte", true},   {"aufmerksamm", "aufmerksam", true},
      {"Hausaufgabben", "Hausaufgaben", true}, {"zuverläsig", "zuverlässig", true},
      {"flüsiges", "flüssiges", true},         {"Rechtschreibunng", "Rechtschreibung", true},
      {"Mitschühlern", "Mitschülern", true},   {"Mathemathik", "Mathematik", true},
      {"schwirige", "schwierige", true},
  };
  platform::RichTextArea area;
  area.loadRtf(kParagraph);
  std::vector<std::string> replaced;
  g->handler = [&](int32_t id, DispParams& args) {
    if (id != kEventChangeWord) return;
    replaced.push_back(toUtf8(args[0].get().toText()));
    area.insertPlainText(toUtf8(args[0].get().toText()));
  };
  DialogState() = KorrekturState{};
  SpellBoxScript script;
  std::vector<std::string> shown;
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.wrong);
      ASSERT_TRUE(DialogState().DialogOpen);
      shown.push_back(form.Text1()->text().toStdString());
      int row = -1;
      for (int i = 0; i < std::min(5, form.List1()->count()); ++i)
        if (form.List1()->item(i)->text() == QString::fromUtf8(a.meant)) row = i;
      EXPECT_EQ(row >= 0, a.amongFirstFive);
      if (row >= 0) form.List1()->setCurrentRow(row);
      else form.Text1()->setText(QString::fromUtf8(a.meant));
      form.click(2);
    }
  });
  Variant start = Variant::i4(0);
  EXPECT_FALSE(g->control.SpellCheckWithDialog(area.hostHandle(), start, TX_Textcontroll));
  EXPECT_EQ(script.unexpected, 0);
  std::vector<std::string> wrong, meant;
  for (const Answer& a : answers) {
    wrong.push_back(a.wrong);
    meant.push_back(a.meant);
  }
  EXPECT_EQ(shown, wrong);
  EXPECT_EQ(replaced, meant);
  EXPECT_EQ(of(kEventSpellcheckwithdialogend).size(), 1u);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  EXPECT_EQ(area.plainText(),
            "Die Schülerin hat in diesem Schuljahr große Fortschritte gemacht. Sie arbeitet im Unterricht aufmerksam "
            "mit und erledigt ihre Hausaufgaben zuverlässig. Beim Lesen zeigt sie ein flüssiges Tempo, und ihre "
            "Rechtschreibung hat sich deutlich verbessert. Gegenüber ihren Mitschülern verhält sie sich freundlich "
            "und hilfsbereit. Im Fach Mathematik löst sie schwierige Aufgaben selbstständig. Weiter so!");
  g->events.clear();
  EXPECT_TRUE(g->control.SpellCheckDocument(area.hostHandle(), TX_Textcontroll));
  EXPECT_EQ(of(kEventDocumentSpellChecked), (std::vector<std::vector<std::string>>{{"53", "0"}}));
  g->handler = {};
}

// The lines of a UTF-8 file of the source tree.
std::vector<std::string> sourceLines(const std::string& relative) {
  std::ifstream in(fs::path(MEROVISTA_SOURCE_DIR) / relative);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(GermanText, EveryWordOfTheDeliveredWordingsAndOfTheSchoolWordListChecksCorrect) {
  const std::vector<std::string> wordings = sourceLines("forms/delivered/tables/Formulierungen/Neu_MRVTexte.tsv");
  ASSERT_GT(wordings.size(), 200u);
  std::vector<std::string> wrong;
  for (size_t i = 1; i < wordings.size(); ++i) {
    // The columns BEREICH and TEXTE.
    std::vector<std::string> columns;
    std::stringstream row(wordings[i]);
    for (std::string c; std::getline(row, c, '\t');) columns.push_back(c);
    ASSERT_EQ(columns.size(), 7u) << wordings[i];
    // A wording follows the pupil's name, as the program puts it in.
    for (const std::string& text : {columns[5], "Anna " + columns[6]})
      for (const std::string& w : stringCheckWrongWords(g->control, fromUtf8(text)))
        wrong.push_back(w + " (Zeile " + std::to_string(i + 1) + ")");
  }
  EXPECT_EQ(wrong, std::vector<std::string>{});
  size_t schoolWords = 0;
  for (std::string line : sourceLines("spellcheck/dictionary/schulwoerter.txt")) {
    line = line.substr(0, line.find('#'));
    line = line.substr(0, line.find('/'));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    ++schoolWords;
    // Within a sentence, where a small first letter is right.
    for (const std::string& w : stringCheckWrongWords(g->control, fromUtf8("Anna " + line))) wrong.push_back(w);
  }
  EXPECT_GT(schoolWords, 400u);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// The plural and case forms of a sample of the school words, made by the flags of their last part or
// from its forms (umlaut plurals included), in a sentence.
TEST_F(GermanText, TheFormsOfTheSchoolWordsCheckCorrect) {
  const std::vector<const char*> forms = {
      "Klassenkonferenzen", "Lernziele",          "Lernzielen",          "Arbeitsmaterialien",
      "Sachunterrichts",    "Klassenregeln",      "Lernwege",            "Schulgärten",
      "Lernrückständen",    "Hauptschulen",       "Nachprüfungen",       "Arbeitsblättern",
      "Lesepässe",          "Klassenämter",       "Schulhöfen",          "Elternbriefe",
      "Lernwörtern",        "Bildbeschreibungen", "Zeitformen",          "Projektwochen",
      "Stundenpläne",       "Vertretungsstunden", "Sternchenaufgaben",   "Lückentexte",
      "Elternabende",       "Schülersprecherinnen", "Zahlenstrahls",     "Rechenmauern",
      "Versuchsprotokolle", "Sportabzeichens",    "Wasserfarbkästen",    "Schnellhefters",
      "Einschulungsfeiern", "Klassenausflügen",   "Lernstandskontrollen", "Beurteilungskriterien",
      "lösungsorientierten", "leistungsstarke",   "altersgemäßen",       "fehlerfreies",
  };
  std::vector<std::string> wrong;
  for (const char* form : forms)
    for (const std::string& w : stringCheckWrongWords(g->control, fromUtf8(std::string("Anna ") + form)))
      wrong.push_back(w);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}

// Spaced abbreviations (as the spelling rules recommend) and ordinals before a small letter end no
// sentence: the word after them is not taken as a sentence start. hunspell -d de_DE -l flags none of
// these sentences either.
TEST_F(GermanText, SpacedAbbreviationsAndOrdinalsInRunningTextFlagNothing) {
  const std::vector<const char*> sentences = {
      "Sie liest z. B. zu Hause gern.",
      "Er hilft u. a. mit Freude beim Aufräumen.",
      "Sie arbeitet, d. h. gern und sorgfältig.",
      "Hefte, Stifte o. Ä. liegen bereit.",
      "Er kommt i. d. R. pünktlich.",
      "Wie s. o. beschrieben, übt sie täglich.",
      "Sie liest v. a. gern Sachbücher.",
      "Die Aufgaben sind z. T. schwierig.",
      "Er braucht u. U. mehr Zeit.",
      "Sie hat m. E. große Fortschritte gemacht.",
      "Er liest z.B. gern und u.a. viel.",
      "Im 1. und 2. Halbjahr arbeitete er gut mit.",
      "Die Klassenfahrt ist am 12. und 13. Mai.",
      "Im 3. Schuljahr lernte sie schnell.",
  };
  for (const char* sentence : sentences)
    EXPECT_EQ(stringCheckWrongWords(g->control, fromUtf8(sentence)), std::vector<std::string>{}) << sentence;
}

// The rule for a sentence start still holds after a full stop that ends a word or a number before a
// capital, and a small word after an ordinal at a sentence start is no exception either.
TEST_F(GermanText, AFullStopAfterAWordStillStartsASentence) {
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"Sie übte viel. zu Hause las sie.", {"zu"}},
      {"Er las das Buch. danach schrieb er.", {"danach"}},
      {"Sie zählte bis 12. Danach las sie.", {}},
      {"Er kam um 8 Uhr. dann begann der Unterricht.", {"dann"}},
  };
  for (const auto& [sentence, wrong] : cases)
    EXPECT_EQ(stringCheckWrongWords(g->control, fromUtf8(sentence)), wrong) << sentence;
}

// A word in capitals with "SS" for "ß" checks as its ß form; an "SS" that is right stays right, and a
// misspelling stays wrong.
TEST_F(GermanText, CapitalsWithSSCheckAsTheirSharpSForms) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"GRÜSSE", true},     {"STRASSE", true},  {"FLEISSIG", true},   {"SCHLIESSLICH", true},
      {"GROSSE", true},     {"FUSSBALL", true}, {"AUSSERDEM", true},  {"MASSSTAB", true},
      {"REGELMÄSSIG", true}, {"FLUSS", true},   {"KLASSE", true},     {"STRASE", false},
      {"FLEISIG", false},   {"GRÜSSSE", false},
  };
  for (const auto& [word, correct] : cases) {
    const std::vector<std::string> wrong = stringCheckWrongWords(g->control, fromUtf8(std::string("Anna ") + word));
    EXPECT_EQ(wrong.empty(), correct) << word << ": " << ::testing::PrintToString(wrong);
  }
}

// A walk that ends on a full stop leaves no sentence start behind for later suggestions; a walk that
// stops at a wrong word at a sentence start keeps it for that word's suggestions.
TEST_F(GermanText, AWalksSentenceStartReachesOnlyTheSuggestionsOfTheWordItStoppedAt) {
  struct Case {
    const char* name;
    const char* text;
    bool document;  // the document check, else the find-next search in the host
    const char* first;  // the first suggestion for "schnel" after the walk
  };
  const std::vector<Case> cases = {
      {"document check ending on a full stop", "Sie lernt gut.", true, "schnell"},
      {"document check with a wrong word", "Sie lernt gut. schnel ist sie.", true, "schnell"},
      {"find-next at the end of the text", "Sie lernt gut.", false, "schnell"},
      {"find-next stopping at a sentence start", "Sie lernt gut. schnel ist sie.", false, "Schnell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::RichTextArea area;
    area.insertPlainText(c.text);
    if (c.document) {
      g->control.SpellCheckDocument(area.hostHandle(), TX_Textcontroll);
    } else {
      Variant start = Variant::i4(0);
      g->control.SpellCheckWords(area.hostHandle(), start, TX_Textcontroll);
    }
    Variant alternate;
    ASSERT_TRUE(g->control.GetAlternate(u"schnel", alternate));
    ASSERT_EQ(alternate.type(), VariantType::StringArray);
    EXPECT_EQ(toUtf8(alternate.strings().at(0)), c.first);
  }
}

TEST_F(GermanText, AReportCardTextOfOverAThousandWordsHasAtMostFiveFalseAlarms) {
  std::string text;
  for (const std::string& line : sourceLines("tests/spellcheck/data/zeugnistext.txt")) text += line + "\n";
  const std::u16string all = fromUtf8(text);
  // Words as the check counts them: runs of letters.
  size_t words = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const bool letter = QChar(all[i]).isLetter();
    if (letter && (i == 0 || !QChar(all[i - 1]).isLetter())) ++words;
  }
  EXPECT_GE(words, 1000u);
  const std::vector<std::string> wrong = stringCheckWrongWords(g->control, all);
  EXPECT_LE(wrong.size(), 5u) << ::testing::PrintToString(wrong);
  // The text has every kind of word the list and the rules must reach.
  for (const char* w : {"ZEUGNIS", "HALBJAHRESINFORMATION", "Klassenkonferenz", "Lernentwicklungsgespräch",
                        "Hausaufgabenbetreuung", "regelmäßig", "Äußerungen", "beteiligt", "vereinbarten"})
    EXPECT_NE(text.find(w), std::string::npos) << w;
}

TEST_F(GermanText, CapitalsAndNamesWithLettersOutsideTheCodePage) {
  EXPECT_EQ(stringCheckWrongWords(g->control, fromUtf8("ZEUGNIS MATHEMATIK GUT SEHR GUT")), std::vector<std::string>{});
  EXPECT_EQ(stringCheckWrongWords(g->control, fromUtf8("Şeyma Ağaoğlu hat gut mitgearbeitet.")),
            (std::vector<std::string>{"Şeyma", "Ağaoğlu"}));
}

}  // namespace
}  // namespace mv::spellcheck
