// A teacher's paragraph with nine misspellings, checked with the German dictionary built beside the
// program on the word-processing editor's text area: the document check reports and marks exactly the
// misspelt words (umlauts and ß, compounds, capitalised nouns, sentence starts and "Weiter so!" pass).
#include <gtest/gtest.h>

#include <memory>

#include "spellcheck/control/ortholux.h"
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

}  // namespace
}  // namespace mv::spellcheck
