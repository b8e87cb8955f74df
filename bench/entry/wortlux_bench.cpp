// The spell checker as "Texteingabe" opens it: from the factory over libwortlux.so beside the program
// (the library loaded once, as in the program) through LoadWordbook with the word processor, then with
// the own dictionary "de_de20062.oxd", to WordBookLoadEnd, which the first check waits for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "bench/support/headless_app.h"
#include "entry/texts/spell_checker.h"
#include "entry/texts/wortlux_spell_checker.h"

namespace {

void BM_TextEntrySpellCheckerToWordBookLoadEnd(benchmark::State& state) {
  mv::bench::headlessApp("bench_entry");
  const mv::SpellCheckerFactory make =
      mv::wortluxSpellCheckerFactory(std::filesystem::path(MEROVISTA_BINARY_DIR) / "app");
  for (auto _ : state) {
    std::unique_ptr<mv::SpellChecker> checker = make(mv::kSpellCheckerProgId);
    if (!checker) {
      state.SkipWithError("libwortlux.so is not beside the program");
      return;
    }
    checker->LoadWordbook(mv::kWordbookOfWord);
    checker->WordBookPath("");
    checker->WordBookName(std::string(mv::kOwnWordbookFile));
    if (!checker->LoadWordbook(mv::kWordbookOwn)) {
      state.SkipWithError("de_de20062.oxd did not load");
      return;
    }
    // No host of that number: the check itself does nothing once the dictionary is filled.
    benchmark::DoNotOptimize(checker->SpellCheckDocument(0, mv::kSpellHostKind));
  }
}
BENCHMARK(BM_TextEntrySpellCheckerToWordBookLoadEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
