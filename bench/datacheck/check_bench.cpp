// Benchmarks of the structure check: the check of a table that is as declared (the cost every start-up
// pays per table), the upgrade of a verbal-text table with memo texts, and the index rebuild.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "datacheck/structure_check.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "bench/support/headless_app.h"

namespace {

namespace fs = std::filesystem;
using mv::platform::DBSERVER;
using mv::platform::Symbol;
using mv::platform::Usual;

QApplication& app() { return mv::bench::headlessApp("bench_datacheck"); }

// A data folder in the benchmark's own temporary folder, the settings store pointing at it.
std::string freshBenchDataFolder() {
  const fs::path dir = ::mv::bench::scratchFolder("bench_datacheck_") / "001" / "MRVDaten";
  fs::remove_all(dir);
  fs::create_directories(dir);
  mv::SETGLOBAL(mv::key::CINIPFAD, Usual(dir.parent_path().string() + "/"));
  mv::SETGLOBAL(mv::key::CDATPFAD, Usual(dir.string() + "/"));
  mv::platform::setDeletedHidden(true);
  return dir.string() + "/";
}

// An old verbal-text table of n records: barcode one shorter than declared, a text of 2000 bytes each.
void makeOldVerbal(const std::string& path, int64_t n) {
  DBSERVER::DBCREATE(path, {{"BARCODE", 'C', 7, 0}, {"ID_FACH", 'N', 8, 0}, {"INHALT", 'M', 10, 0},
                            {"FACH_NR", 'N', 8, 0}});
  DBSERVER t(path, false, false);
  const std::string text = "{\\rtf1\\ansi " + std::string(2000, 'x') + "}";
  for (int64_t i = 0; i < n; ++i) {
    t.APPEND();
    t.FIELDPUT("BARCODE", Usual(std::to_string(1000000 + i % 5000)));
    t.FIELDPUT("ID_FACH", Usual(i % 40));
    t.FIELDPUT("FACH_NR", Usual(i % 40));
    t.FIELDPUT("INHALT", Usual(text));
  }
}

void BM_CheckAsDeclared(benchmark::State& state) {
  app();
  const std::string table = freshBenchDataFolder() + "Verbal.dbf";
  mv::DBCHECK(table, Symbol("DBGESAMTVERBAL"));
  for (auto _ : state) benchmark::DoNotOptimize(mv::DBCHECK(table, Symbol("DBGESAMTVERBAL")));
}
BENCHMARK(BM_CheckAsDeclared)->Unit(benchmark::kMillisecond);

void BM_UpgradeVerbal(benchmark::State& state) {
  app();
  const std::string folder = freshBenchDataFolder();
  for (auto _ : state) {
    state.PauseTiming();
    for (const char* f : {"Verbal.dbf", "Verbal.fpt", "Verbal.cdx"}) fs::remove(folder + f);
    makeOldVerbal(folder + "Verbal.dbf", state.range(0));
    state.ResumeTiming();
    if (!mv::DBCHECK(folder + "Verbal.dbf", Symbol("DBGESAMTVERBAL")).upgraded) state.SkipWithError("not upgraded");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpgradeVerbal)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RebuildVerbalIndex(benchmark::State& state) {
  app();
  const std::string folder = freshBenchDataFolder();
  makeOldVerbal(folder + "Verbal.dbf", state.range(0));
  mv::DBCHECK(folder + "Verbal.dbf", Symbol("DBGESAMTVERBAL"));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(folder + "Verbal.cdx");
    state.ResumeTiming();
    if (!mv::DBCHECK(folder + "Verbal.dbf", Symbol("DBGESAMTVERBAL")).reindexed) state.SkipWithError("no rebuild");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildVerbalIndex)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
