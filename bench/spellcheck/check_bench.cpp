// The check methods over German text with the dictionary "de_de20062.oxd" beside the program: words
// checked per second by SpellCheckString over a text of about 10,000 words and by SpellCheckDocument on
// the word-processing editor's text area, and the suggestion list of the correction dialog
// (getotherwords) per wrong word.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "bench/spellcheck/bench_application.h"
#include "platform/richtext/rich_text_area.h"
#include "spellcheck/control/ortholux.h"
#include "tests/spellcheck/teacher_paragraph.h"
#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

const char* const kParagraph = kTeacherParagraph;
constexpr int kParagraphWords = kTeacherParagraphWords;
constexpr int kRepeats = 189;  // 10,017 words

struct HostSite final : IControlSite {
  bool ambientUserMode() override { return true; }
  void onPropertyChanged(int32_t) override {}
  platform::HostText* findHostText(int32_t handle) override { return platform::HostTextRegistry::find(handle); }
  bool showMessage(const std::u16string&, const std::u16string&) override { return true; }
};

// One control with the German dictionary loaded, for every benchmark of this file.
Ortholux& loaded() {
  static HostSite site;
  static std::unique_ptr<Ortholux> control = [] {
    application();
    auto c = std::make_unique<Ortholux>();
    c->setSite(&site);
    c->InitProperties();
    c->setSelectionMethod(Sel_TwigglyUnderline);
    c->setSelectionColor(200);
    c->setWordBookPath(fromUtf8(MEROVISTA_BINARY_DIR "/app"));
    c->setWordBookName(u"de_de20062.oxd");
    c->LoadWordbook(LokalWordBook);
    while (!c->dictionaryLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return c;
  }();
  return *control;
}

std::u16string longText() {
  std::string text;
  for (int i = 0; i < kRepeats; ++i) text += std::string(kParagraph) + (i % 10 == 9 ? "\n" : " ");
  return fromUtf8(text);
}

void BM_SpellCheckStringWords(benchmark::State& state) {
  Ortholux& control = loaded();
  const std::u16string text = longText();
  const int32_t n = static_cast<int32_t>(text.size());
  for (auto _ : state) {
    // From the start to the end, stopping at every wrong word as a host walking a string does.
    Variant start = Variant::i4(0), end = Variant::i4(n);
    while (control.SpellCheckString(text, start, end) && start.toInt32() >= 0) {
      start = Variant::i4(end.toInt32());
      end = Variant::i4(n);
    }
  }
  state.counters["words"] = benchmark::Counter(static_cast<double>(kParagraphWords * kRepeats) * state.iterations(),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpellCheckStringWords)->Unit(benchmark::kMillisecond);

void BM_SpellCheckDocumentWords(benchmark::State& state) {
  Ortholux& control = loaded();
  platform::RichTextArea area;
  area.insertPlainText(toUtf8(longText()));
  for (auto _ : state) control.SpellCheckDocument(area.hostHandle(), TX_Textcontroll);
  state.counters["words"] = benchmark::Counter(static_cast<double>(control.scan().CheckedWords) * state.iterations(),
                                               benchmark::Counter::kIsRate);
  state.counters["wrong"] = control.scan().IncorrectSpells;
}
BENCHMARK(BM_SpellCheckDocumentWords)->Unit(benchmark::kMillisecond);

void BM_getotherwordsPerWrongWord(benchmark::State& state) {
  Ortholux& control = loaded();
  const std::vector<std::u16string> wrong = {u"Fortschrite", u"aufmerksamm", u"Hausaufgabben",
                                             u"zuverläsig",  u"flüsiges",    u"Rechtschreibunng",
                                             u"Mitschühlern", u"Mathemathik", u"schwirige"};
  size_t i = 0;
  for (auto _ : state) {
    control.scan().LastWrongWord = wrong[i++ % wrong.size()];
    control.getotherwords();
  }
  UnloadKorrektur();
}
BENCHMARK(BM_getotherwordsPerWrongWord)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
}  // namespace mv::spellcheck
