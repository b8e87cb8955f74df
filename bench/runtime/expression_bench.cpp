// Speed of the expression language on the work the table engine gives it most: the pupil key
// str(ID_Klasse,8,0)+zuname_s+vorname_s over one record, once per record of a table, and a typical
// filter condition.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/runtime/expression.h"

using namespace mv::platform;

namespace {

// ID_Klasse N8, zuname_s C75, vorname_s C75, as the pupil table holds them.
UsualRecord pupilRecord() {
  UsualRecord r;
  r.addField("ID_KLASSE", 1234);
  r.addField("ZUNAME_S", std::string("Mustermann") + std::string(65, ' '));
  r.addField("VORNAME_S", std::string("Erika") + std::string(70, ' '));
  r.addField("STUFE", 5);
  r.addField("ID_BILD", 590);
  r.addField("AKTUELL", true);
  return r;
}

void evaluateKey(benchmark::State& state, const char* text, bool fieldsKnown) {
  UsualRecord rec = pupilRecord();
  auto e = Expression::compile(text, fieldsKnown ? &rec : nullptr);
  if (!e) {
    state.SkipWithError(e.status().message().c_str());
    return;
  }
  int64_t n = 0;
  for (auto _ : state) {
    rec.setField(1, ++n);  // a new class id per record, as walking a table gives
    auto v = e->evaluate(rec);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PupilKey(benchmark::State& state) { evaluateKey(state, "str(ID_Klasse,8,0)+zuname_s+vorname_s", true); }
void BM_PupilKeyNamesLate(benchmark::State& state) {
  evaluateKey(state, "str(ID_Klasse,8,0)+zuname_s+vorname_s", false);
}
void BM_Filter(benchmark::State& state) {
  evaluateKey(state, "ID_Bild=590.and. Stufe=5.and. Aktuell=.T.", true);
}

void BM_CompilePupilKey(benchmark::State& state) {
  UsualRecord rec = pupilRecord();
  for (auto _ : state) {
    auto e = Expression::compile("str(ID_Klasse,8,0)+zuname_s+vorname_s", &rec);
    benchmark::DoNotOptimize(e);
  }
}

}  // namespace

BENCHMARK(BM_PupilKey);
BENCHMARK(BM_PupilKeyNamesLate);
BENCHMARK(BM_Filter);
BENCHMARK(BM_CompilePupilKey);
