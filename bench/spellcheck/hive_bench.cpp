// The dictionary engine at the size of a large word list: 330,000 words added to a CHive and looked
// up, the phonetic listing (mItem) over 330,000 slots, and phonetic keys per second.
#include "spellcheck/engine/hive.h"
#include "spellcheck/engine/metaphone.h"
#include "spellcheck/engine/text.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace mv::spellcheck {
namespace {

constexpr int kWords = 330000;

// Word-like keys built from German syllables, all distinct (a counter in base 26 ends each).
const std::vector<std::u16string>& words() {
  static const std::vector<std::u16string> list = [] {
    const char16_t* syllables[] = {u"Schul", u"zeug", u"nis", u"lehr", u"er", u"arbeit", u"ung", u"keit",
                                   u"ver", u"be", u"ge", u"stand", u"heft", u"kunde", u"fach", u"wort"};
    std::mt19937 rng(1);
    std::vector<std::u16string> out;
    out.reserve(kWords);
    for (int i = 0; i < kWords; ++i) {
      std::u16string w;
      for (int s = 0; s < 3; ++s) w += syllables[rng() % 16];
      for (int n = i; n > 0; n /= 26) w.push_back(static_cast<char16_t>(u'a' + n % 26));
      out.push_back(std::move(w));
    }
    return out;
  }();
  return list;
}

void fill(CHive& h) {
  const auto& list = words();
  for (size_t i = 0; i < list.size(); ++i) h.Add(u"NS", Variant(list[i]), list[i].substr(0, 4));
}

void BM_HiveAdd330000(benchmark::State& state) {
  for (auto _ : state) {
    CHive h;
    fill(h);
    benchmark::DoNotOptimize(h.Count());
  }
  state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_HiveAdd330000)->Unit(benchmark::kMillisecond);

void BM_HiveLookupIn330000(benchmark::State& state) {
  CHive h;
  fill(h);
  const auto& list = words();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(h.Item(Variant(list[i])));
    i = (i + 7919) % list.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HiveLookupIn330000);

void BM_HiveMItemOver330000Slots(benchmark::State& state) {
  CHive h;
  fill(h);
  const Variant code(u"Schu");
  for (auto _ : state) benchmark::DoNotOptimize(h.mItem(code));
  state.SetItemsProcessed(state.iterations() * (h.nodeTableUpperBound() + 1));
}
BENCHMARK(BM_HiveMItemOver330000Slots)->Unit(benchmark::kMillisecond);

void BM_PhoneticKeys(benchmark::State& state) {
  const auto& list = words();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DoubleMetaphone(list[i]).Primary);
    i = (i + 1) % list.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhoneticKeys);

}  // namespace
}  // namespace mv::spellcheck
