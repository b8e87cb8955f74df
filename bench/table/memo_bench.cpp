// Speed of memo texts on a shared table of 200 records with a text each (about 3,000 bytes, several
// pages): 1,000 lock / rewrite / unlock cycles of the text at one length (always in place) and at
// lengths that vary from 2,990 to 3,050 bytes (in place while they fit the text's blocks, otherwise
// in new blocks), and 1,000 reads of the texts without a lock.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/scratch_folder.h"
#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"

namespace mv::platform {
namespace {

constexpr int kTexts = 200;
constexpr int kCycles = 1000;

std::string text(int seed, size_t length) {
  std::string t;
  const std::string token = "Text" + std::to_string(seed) + ";";
  while (t.size() < length) t += token;
  t.resize(length);
  return t;
}

std::string freshMemoTable() {
  static const std::filesystem::path dir = ::mv::bench::scratchFolder("merovista_memo_bench_");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Texte.dbf").string();
  DBSERVER::DBCREATE(path, {{"NR", 'N', 8, 0}, {"TEXT", 'M', 10, 0}});
  DBSERVER db(path, false);
  for (int i = 1; i <= kTexts; ++i) {
    db.APPEND();
    db.FIELDPUT("NR", i);
    db.FIELDPUT("TEXT", text(i, 3000));
  }
  db.COMMIT();
  db.CLOSE();
  return path;
}

std::vector<int64_t> randomRecords() {
  std::mt19937 rng(7);
  std::vector<int64_t> records(kCycles);
  for (int64_t& r : records) r = 1 + static_cast<int64_t>(rng() % kTexts);
  return records;
}

// range 0: 0 = every text 3,000 bytes, 1 = lengths from 2,990 to 3,050 bytes.
void BM_MemoRewrite(benchmark::State& state) {
  const bool varying = state.range(0) != 0;
  const std::string path = freshMemoTable();
  DBSERVER db(path, true);
  const int field = db.FIELDPOS("TEXT");
  const std::vector<int64_t> records = randomRecords();
  std::mt19937 rng(11);
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) texts.push_back(text(i, varying ? 2990 + rng() % 61 : 3000));
  size_t next = 0;
  for (auto _ : state) {
    for (int64_t r : records) {
      db.GOTO(r);
      if (!db.RLOCK()) state.SkipWithError("lock failed");
      db.FIELDPUT(field, texts[next++ % texts.size()]);
      db.UNLOCK();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCycles);
  state.SetLabel(varying ? "shared, 2,990 to 3,050 bytes" : "shared, 3,000 bytes");
}
BENCHMARK(BM_MemoRewrite)->ArgName("varying")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemoReadUnlocked(benchmark::State& state) {
  const std::string path = freshMemoTable();
  DBSERVER db(path, true);
  const int field = db.FIELDPOS("TEXT");
  const std::vector<int64_t> records = randomRecords();
  for (auto _ : state) {
    size_t bytes = 0;
    for (int64_t r : records) {
      db.GOTO(r);
      bytes += db.FIELDGET(field).asString().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCycles);
  state.SetLabel("shared");
}
BENCHMARK(BM_MemoReadUnlocked)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mv::platform
