// Seek rate of the indexed in-memory table at 100,000 records, for a LONG key and a 14-character
// text key (the width of the class names), and the cost of loading the table.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "helpers/indexedramdbf.h"

namespace {

constexpr int32_t kRows = 100000;

std::string nameOf(int32_t i) { return "Klasse " + std::to_string(i); }

// Loads kRows records with keys in a shuffled order.
void load(mv::INDEXEDRAMDBF& t) {
  (void)t.CREATE({{mv::platform::Symbol("ID"), mv::RAMLONG, 0, true}, {mv::platform::Symbol("NAME"), mv::RAMSTRING, 14, true}});
  std::vector<int32_t> keys(kRows);
  for (int32_t i = 0; i < kRows; ++i) keys[static_cast<size_t>(i)] = i;
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  for (int32_t k : keys) {
    t.APPEND();
    t.FIELDPUTLONG(1, k);
    t.FIELDPUTSTRING(2, nameOf(k));
  }
}

void BM_Load(benchmark::State& state) {
  for (auto _ : state) {
    mv::INDEXEDRAMDBF t;
    load(t);
    t.SETORDER(1);  // sorts the first index in
    benchmark::DoNotOptimize(t.RECNO());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SeekLong(benchmark::State& state) {
  mv::INDEXEDRAMDBF t;
  load(t);
  std::mt19937 random(1);
  for (auto _ : state) {
    const int32_t key = static_cast<int32_t>(random() % (kRows + kRows / 10));  // about 9% misses
    benchmark::DoNotOptimize(t.SEEK(1, mv::platform::Usual(key)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekLong);

void BM_SeekText(benchmark::State& state) {
  mv::INDEXEDRAMDBF t;
  load(t);
  std::vector<std::string> keys;
  for (int32_t i = 0; i < 1024; ++i) keys.push_back(nameOf(static_cast<int32_t>((i * 7919) % kRows)));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(t.SEEK(2, mv::platform::Usual(keys[i++ & 1023])));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekText);

}  // namespace
