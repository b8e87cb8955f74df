// Speed of the settings store (read on every table open and window paint), of the masking that every
// error-log entry passes, and of the path helpers.
#include <benchmark/benchmark.h>

#include <string>

#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "core/settings/secrets.h"
#include "core/common/utilities.h"

namespace {

// Times single calls in isolation: settings and input texts are prepared before the loop, so only
// the call itself is measured. The benchmarks that write settings share one global store and call
// AXITGLOBAL once their loop has ended.
void BM_GetGlobal(benchmark::State& state) {
  // The path is looked up beside 60 other settings, SCHLUESSEL0 to SCHLUESSEL59.
  for (int i = 0; i < 60; ++i) mv::SETGLOBAL(mv::platform::Symbol("SCHLUESSEL" + std::to_string(i)), i);
  mv::SETGLOBAL(mv::key::CDATPFAD, "/daten/001/MRVDaten/");
  for (auto _ : state) benchmark::DoNotOptimize(mv::globalString(mv::key::CDATPFAD));
  mv::AXITGLOBAL();
}
BENCHMARK(BM_GetGlobal);

void BM_SetGlobal(benchmark::State& state) {
  int64_t n = 0;
  // The counter makes each pass store a new value: 1, 2, 3 and so on.
  for (auto _ : state) mv::SETGLOBAL(mv::key::NHALBJAHR, ++n);
  mv::AXITGLOBAL();
}
BENCHMARK(BM_SetGlobal);

void BM_MaskErrorText(benchmark::State& state) {
  mv::SETGLOBAL(mv::key::CWP, "Tsr#Start9");
  mv::SETGLOBAL(mv::key::ZIPPW, "Abcde12");
  mv::ErrorInfo e;
  e.genCode = mv::kGenOpen;
  e.description = "Die Datei kann nicht geöffnet werden.";
  e.fileName = "/daten/001/MRVDaten/Schueler.dbf";
  e.operation = "OPEN";
  // Built once, after both passwords are set, so that the loop times the masking alone.
  const std::string text = mv::ERRORMESSAGE(e);
  for (auto _ : state) benchmark::DoNotOptimize(mv::maskSecrets(text));
  mv::AXITGLOBAL();
}
BENCHMARK(BM_MaskErrorText);

void BM_CheckPathGetRoot(benchmark::State& state) {
  const std::string path = "  /daten/Schulen/001/2023-2. Halbjahr  ";
  for (auto _ : state) benchmark::DoNotOptimize(mv::GETROOT(mv::CHECKPATH(path)));
}
BENCHMARK(BM_CheckPathGetRoot);

}  // namespace
