// A teacher's paragraph with nine misspellings, checked with the German dictionary built beside the
// program on the word-processing editor's text area: the document check reports and marks exactly the
// misspelt words (umlauts and ß, compounds, capitalised nouns, sentence starts and "Weiter so!" pass),
// and the correction dialog offers the meant word among its first five suggestions, replaces it through
// ChangeWord, and the text then checks clean.
#include <gtest/gtest.h>

#include <memory>

#include <QLineEdit>
#include <QListWidget>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

const char* const kParagraph =
    "Die Schülerin hat in diesem Schuljahr große Fortschrite gemacht. Sie arbeitet im Unterricht aufmerksamm mit "
    "und erledigt ihre Hausaufgabben zuverläsig. Beim Lesen zeigt sie ein flüsiges Tempo, und ihre "
    "Rechtschreibunng hat sich deutlich verbessert. Gegenüber ihren Mitschühlern verhält sie sich freundlich und "
    "hilfsbereit. Im Fach Mathemathik löst sie schwirige Aufgaben selbstständig. Weiter so!";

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
  // "Mathemathik": the letter too many shifts every later letter, and its phonetic key (TH) never meets
  // the one of "Mathematik", so the suggestions lack it and the teacher types the word.
  const std::vector<Answer> answers = {
      {"Fortschrite", "Fortschritte", true},   {"aufmerksamm", "aufmerksam", true},
      {"Hausaufgabben", "Hausaufgaben", true}, {"zuverläsig", "zuverlässig", true},
      {"flüsiges", "flüssiges", true},         {"Rechtschreibunng", "Rechtschreibung", true},
      {"Mitschühlern", "Mitschülern", true},   {"Mathemathik", "Mathematik", false},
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

}  // namespace
}  // namespace mv::spellcheck
