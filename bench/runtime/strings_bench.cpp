// Speed of the string functions that index keys and table reads go through: building the key
// str(ID_Klasse,8,0)+zuname_s+vorname_s for 100,000 pupils, case folding keys, converting field bytes
// from code page 1252, and enciphering a file image.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/crypt.h"
#include "platform/runtime/strings.h"

namespace mv::platform {
namespace {

constexpr int kPupils = 100000;

struct Pupil {
  Usual klasse;
  std::string zuname;   // C 30 field with its trailing blanks
  std::string vorname;  // C 30
};

const std::vector<Pupil>& pupils() {
  static const std::vector<Pupil> all = [] {
    std::vector<Pupil> v;
    v.reserve(kPupils);
    const char* names[] = {"Müller", "Schmidt", "Özdemir", "Weiß", "Becker", "Krüger", "Hoffmann"};
    for (int i = 0; i < kPupils; ++i)
      v.push_back({Usual(int64_t{1000 + i % 400}), PADR(names[i % 7], 30), PADR(names[(i / 7) % 7], 30)});
    return v;
  }();
  return all;
}

// Runs fn on every pupil per iteration and counts the pupils as items.
template <typename Fn>
void overPupils(benchmark::State& state, Fn fn) {
  const auto& all = pupils();
  for (auto _ : state) {
    size_t total = 0;
    for (const Pupil& p : all) total += fn(p);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPupils);
}

void BM_BuildClassNameKeys(benchmark::State& state) {
  overPupils(state, [](const Pupil& p) {
    std::string key = STR(p.klasse, 8, 0);
    key += p.zuname;
    key += p.vorname;
    return key.size();
  });
}
BENCHMARK(BM_BuildClassNameKeys)->Unit(benchmark::kMillisecond);

void BM_StrOfFloatField(benchmark::State& state) {
  std::vector<Usual> values;
  for (int i = 0; i < kPupils; ++i) values.emplace_back(i * 0.37);
  for (auto _ : state) {
    size_t total = 0;
    for (const Usual& v : values) total += STR(v, 10, 2).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPupils);
}
BENCHMARK(BM_StrOfFloatField)->Unit(benchmark::kMillisecond);

void BM_UpperOfKeys(benchmark::State& state) {
  overPupils(state, [](const Pupil& p) { return UPPER(p.zuname).size(); });
}
BENCHMARK(BM_UpperOfKeys)->Unit(benchmark::kMillisecond);

void BM_TrimAndSubstr(benchmark::State& state) {
  overPupils(state, [](const Pupil& p) { return ALLTRIM(p.zuname).size() + SUBSTR(p.vorname, 2, 5).size(); });
}
BENCHMARK(BM_TrimAndSubstr)->Unit(benchmark::kMillisecond);

void BM_Cp1252FieldsToUtf8(benchmark::State& state) {
  std::vector<std::string> fields;
  for (const Pupil& p : pupils()) fields.push_back(utf8ToCp1252(p.zuname));
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& f : fields) total += cp1252ToUtf8(f).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPupils);
}
BENCHMARK(BM_Cp1252FieldsToUtf8)->Unit(benchmark::kMillisecond);

void BM_CryptFileImage(benchmark::State& state) {
  std::vector<unsigned char> image(static_cast<size_t>(state.range(0)), 0x41);
  const CryptKey key(std::string(1012, 'k'));
  for (auto _ : state) {
    cryptBlocks(image, key);
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CryptFileImage)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::platform
