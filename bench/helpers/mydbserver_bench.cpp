// Append by field name: 20,000 records of 30 fields (texts, numbers, dates, logic values) into a
// shared table whose fields lie in another order, with the progress box (MYAPPENDDB) and without it
// (MYAPPENDDB2).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "helpers/media/mydbserver.h"
#include "bench/support/headless_app.h"

namespace {

using mv::platform::DBSERVER;
using mv::platform::DbStruct;

// Copies one source table into a fresh target again and again, once with each append method. The
// source is written on first use and kept until exit, while run recreates the target untimed
// before each pass. The fields are filled by position but have to be matched by name, because the
// target holds them in reverse order.
constexpr int kRecords = 20000;

QApplication& app() { return mv::bench::headlessApp("bench_helpers"); }

// The benchmark's tables, removed at exit.
struct Folder {
  // The process id keeps runs that go on at the same time out of each other's folder.
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("mv_bench_append_" + std::to_string(::getpid()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
std::filesystem::path folder() {
  static const Folder dir;
  return dir.path;
}

// 30 fields: ten texts, ten numbers, five dates, five logic values.
DbStruct fields() {
  // The order matters: source() fills by number and expects texts at 1 to 10, numbers at 11 to 20,
  // dates at 21 to 25 and logic values at 26 to 30.
  DbStruct rows;
  for (int i = 1; i <= 10; ++i) rows.push_back({"TEXT" + std::to_string(i), 'C', 20, 0});
  for (int i = 1; i <= 10; ++i) rows.push_back({"ZAHL" + std::to_string(i), 'N', 8, 2});
  for (int i = 1; i <= 5; ++i) rows.push_back({"DATUM" + std::to_string(i), 'D', 8, 0});
  for (int i = 1; i <= 5; ++i) rows.push_back({"FLAG" + std::to_string(i), 'L', 1, 0});
  return rows;
}

const std::string& source() {
  static const std::string file = [] {
    const std::string f = (folder() / "quelle.dbf").string();
    DBSERVER::DBCREATE(f, fields());
    DBSERVER s(f, false);
    const mv::platform::Date day = mv::platform::Date::fromYmd(2024, 8, 1);
    for (int r = 0; r < kRecords; ++r) {
      s.APPEND();
      for (int k = 1; k <= 10; ++k) s.FIELDPUT(k, "Wert " + std::to_string(r) + "/" + std::to_string(k));
      // The largest value is 19999 * 0.25 + 20 = 5019.75, which fits the width of 8 with 2
      // decimals.
      for (int k = 11; k <= 20; ++k) s.FIELDPUT(k, r * 0.25 + k);
      // Record 0 gets 22 August 2024 in field 21; the dates repeat after 365 records.
      for (int k = 21; k <= 25; ++k) s.FIELDPUT(k, day.addDays(r % 365 + k));
      for (int k = 26; k <= 30; ++k) s.FIELDPUT(k, (r + k) % 2 == 0);
    }
    // Closed before run opens the file by its path.
    s.CLOSE();
    return f;
  }();
  return file;
}

void run(benchmark::State& state, bool withProgress) {
  app();
  DBSERVER src(source(), true);
  DbStruct reversed = fields();
  // TEXT1 is field 1 in the source and field 30 in the target, so a copy by position would meet
  // the wrong types.
  std::reverse(reversed.begin(), reversed.end());
  const std::string target = (folder() / "ziel.dbf").string();
  for (auto _ : state) {
    state.PauseTiming();
    // A new empty target for each pass; otherwise the record count checked below would grow beyond
    // 20,000.
    DBSERVER::DBCREATE(target, reversed);
    mv::MYDBSERVER t(target, true);
    state.ResumeTiming();
    // The condition is true for each record, so the whole source is copied.
    const bool ok = withProgress ? t.MYAPPENDDB(src, ".T.=.T.", std::string("Daten übertragen"))
                                 : t.MYAPPENDDB2(src, ".T.=.T.");
    // The target object is destroyed at the end of the pass, with the clock running, so that is
    // part of the time.
    if (!ok || t.RECCOUNT() != kRecords) state.SkipWithError("append failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_AppendWithProgress(benchmark::State& state) { run(state, true); }
void BM_AppendSilent(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_AppendWithProgress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendSilent)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
