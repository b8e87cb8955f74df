// The German dictionary "de_de20062.oxd" built beside the program (about 356,000 words): its reading
// phase (file, split at "###", affix text) and its filling phase (every word into the store), look-ups
// per second, and one suggestion search over the whole store.
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/text.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace mv::spellcheck {
namespace {

const std::u16string& dictionaryPath() {
  static const std::u16string path = fromUtf8(MEROVISTA_BINARY_DIR "/app/de_de20062.oxd");
  return path;
}

bool readingPhase(kCollection& store) {
  SetWordBookFillPhase(false);
  return store.ReadFromFile(dictionaryPath());
}

void fillingPhase(kCollection& store) {
  SetWordBookFillPhase(true);
  store.ReadFromFile(u"");
  SetWordBookFillPhase(false);
}

kCollection& loaded() {
  static const std::unique_ptr<kCollection> store = [] {
    auto s = std::make_unique<kCollection>();
    readingPhase(*s);
    fillingPhase(*s);
    return s;
  }();
  return *store;
}

void BM_ReadingPhase(benchmark::State& state) {
  for (auto _ : state) {
    kCollection store;
    if (!readingPhase(store)) state.SkipWithError("the dictionary is not built");
    benchmark::DoNotOptimize(store.PendingWordLineCount());
  }
}
BENCHMARK(BM_ReadingPhase)->Unit(benchmark::kMillisecond);

void BM_FillingPhase(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto store = std::make_unique<kCollection>();
    readingPhase(*store);
    state.ResumeTiming();
    fillingPhase(*store);
    benchmark::DoNotOptimize(store->Count());
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillingPhase)->Unit(benchmark::kMillisecond);

// Stored words and words that are not stored, as a text's words come.
void BM_Lookup(benchmark::State& state) {
  kCollection& store = loaded();
  const std::vector<Variant> words = {
      Variant(u"Schülerin"), Variant(u"Unterricht"), Variant(u"Hausaufgaben"), Variant(u"arbeitete"),
      Variant(u"Schühler"),  Variant(u"Größe"),      Variant(u"und"),          Variant(u"Mathemathik")};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.Item(words[i++ % words.size()]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Lookup);

void BM_Suggestions(benchmark::State& state) {
  kCollection& store = loaded();
  for (auto _ : state) benchmark::DoNotOptimize(store.getsugggestions(u"Klasenarbeit"));
}
BENCHMARK(BM_Suggestions)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::spellcheck
