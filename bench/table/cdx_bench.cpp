// Index file speed with the keys given (no table) on 100,000 records shaped like the pupil table
// (pupil_data.h): building the class/name order (158-byte keys, str(ID_Klasse,8,0)+zuname_s+vorname_s)
// and a barcode order, random seeks and a full ordered skip, in exclusive and in shared mode.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/table/cdx_bag.h"
#include "pupil_data.h"

namespace mv::platform {
namespace {

constexpr uint32_t kRecords = benchdata::kPupils;
constexpr int kNameLen = benchdata::kNameLen;
constexpr int kKeyLen = 8 + 2 * kNameLen;
using benchdata::Pupil;
using benchdata::pupils;

// The key str(ID_Klasse,8,0)+zuname_s+vorname_s of every pupil, with its record number.
CdxKeyList klasseKeys() {
  CdxKeyList keys(kKeyLen);
  keys.reserve(kRecords);
  uint32_t r = 0;
  for (const Pupil& p : pupils()) {
    char* k = keys.append(++r);
    char num[16];
    int n = std::snprintf(num, sizeof num, "%8d", p.klasse);
    std::memcpy(k, num, static_cast<size_t>(n));
    const std::string zu = utf8ToCp1252(p.zuname), vor = utf8ToCp1252(p.vorname);
    std::memcpy(k + 8, zu.data(), std::min<size_t>(zu.size(), kNameLen));
    std::memcpy(k + 8 + kNameLen, vor.data(), std::min<size_t>(vor.size(), kNameLen));
  }
  return keys;
}

std::string benchFile(const char* name) { return benchdata::benchPath(name); }

CdxTagInfo spec(const char* name, const char* expr, int keyLen) {
  CdxTagInfo t;
  t.name = name;
  t.keyExpr = expr;
  t.keyLen = keyLen;
  return t;
}

void BM_BuildKlasseOrder(benchmark::State& state) {
  const bool withKeys = state.range(0) != 0;
  CdxKeyList prepared = klasseKeys();
  auto bag = CdxBag::create(benchFile("build.cdx"), false);
  for (auto _ : state) {
    if (withKeys) {
      CdxKeyList keys = klasseKeys();
      if (!(*bag)->createTag(spec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", kKeyLen), keys))
        state.SkipWithError("build failed");
    } else if (!(*bag)->createTag(spec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", kKeyLen), prepared)) {
      state.SkipWithError("build failed");
    }
  }
  state.SetLabel(withKeys ? "key forming included" : "keys given");
}
BENCHMARK(BM_BuildKlasseOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildBarcodeOrder(benchmark::State& state) {
  auto bag = CdxBag::create(benchFile("barcode.cdx"), false);
  for (auto _ : state) {
    CdxKeyList keys(8);
    keys.reserve(kRecords);
    uint32_t r = 0;
    for (const Pupil& p : pupils()) keys.add(p.barcode, ++r);
    if (!(*bag)->createTag(spec("BARCODE", "BARCODE", 8), keys)) state.SkipWithError("build failed");
  }
}
BENCHMARK(BM_BuildBarcodeOrder)->Unit(benchmark::kMillisecond);

// A built file, opened afresh in the mode asked for (range 0: exclusive, 1: shared).
std::unique_ptr<CdxBag> openedKlasse(bool shared) {
  static const std::string path = [] {
    std::string p = benchFile("klasse.cdx");
    auto bag = CdxBag::create(p, false);
    (*bag)->createTag(spec("KLASSE", "str(ID_Klasse,8,0)+zuname_s+vorname_s", kKeyLen), klasseKeys());
    return p;
  }();
  auto bag = CdxBag::open(path, shared);
  return bag ? std::move(bag.value()) : nullptr;
}

void BM_RandomSeeks(benchmark::State& state) {
  auto bag = openedKlasse(state.range(0) != 0);
  CdxKeyList keys = klasseKeys();
  std::vector<uint32_t> order(kRecords);
  std::mt19937 rng(1);
  for (uint32_t& i : order) i = rng() % kRecords;
  auto cur = bag->cursor("KLASSE");
  int64_t found = 0;
  for (auto _ : state) {
    for (uint32_t i : order) {
      auto f = cur->seek(keys.key(i));
      found += f && *f;
    }
  }
  if (found != static_cast<int64_t>(state.iterations()) * kRecords) state.SkipWithError("seek missed");
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetLabel(state.range(0) ? "shared" : "exclusive");
}
BENCHMARK(BM_RandomSeeks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OrderedSkip(benchmark::State& state) {
  auto bag = openedKlasse(state.range(0) != 0);
  auto cur = bag->cursor("KLASSE");
  int64_t steps = 0;
  for (auto _ : state) {
    cur->first();
    while (cur->valid()) {
      cur->next();
      ++steps;
    }
  }
  if (steps != static_cast<int64_t>(state.iterations()) * kRecords) state.SkipWithError("skip count wrong");
  state.SetItemsProcessed(steps);
  state.SetLabel(state.range(0) ? "shared" : "exclusive");
}
BENCHMARK(BM_OrderedSkip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::platform
