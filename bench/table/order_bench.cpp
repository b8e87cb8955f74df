// Order speed on the table server with 100,000 pupil-shaped records: building the order
// str(ID_Klasse,8,0)+zuname_s+vorname_s (158-byte keys) and the order BARCODE from the table, random
// seeks, a full ordered skip (through the server, and through the order alone; both over pages read
// once before the timed rounds; also past hidden deleted records), and appends with three open orders;
// each exclusive and shared, seeks and skips also beside their floor (exclusive + one header read).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"
#include "platform/table/order_key.h"
#include "platform/table/table_settings.h"
#include "pupil_data.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace mv::platform {
namespace {

using benchdata::freshPupilTable;
using benchdata::kPupils;
using benchdata::pupils;

constexpr const char* kKlasseKey = "str(ID_Klasse,8,0)+zuname_s+vorname_s";

// MV_BENCH_KEY_ORDER=GERMAN builds and keeps the orders in the German key order (default: byte order).
const bool kGermanOrder = [] {
  const char* order = std::getenv("MV_BENCH_KEY_ORDER");
  const bool german = order && std::string(order) == "GERMAN";
  if (german) setKeyCollation(CdxCollation::German);
  return german;
}();

const char* mode(int64_t shared) {
  return shared == 2 ? "exclusive + header read" : shared ? "shared" : "exclusive";
}

// range 2: 0 a first build (the index file deleted before, as the structure check does), 1 a build
// that replaces the order (its old pages go to the free list and are taken again)
void BM_BuildOrder(benchmark::State& state) {
  const bool barcode = state.range(0) != 0, shared = state.range(1) != 0, replace = state.range(2) != 0;
  const std::string table = freshPupilTable("build.dbf");
  DBSERVER db(table, shared);
  for (auto _ : state) {
    if (!replace) {
      state.PauseTiming();
      db.CLOSE();
      DBSERVER::deleteIndexFile(table.substr(0, table.size() - 4));
      db.open(table, shared);
      state.ResumeTiming();
    }
    if (!db.ORDCREATE("", barcode ? "BARCODE" : "KLNAME", barcode ? "BARCODE" : kKlasseKey))
      state.SkipWithError("build failed");
  }
  auto check = db.checkOrder();
  if (!check) state.SkipWithError("order does not agree with the table");
  else state.counters["depth"] = check->depth;
  state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(db.orders()->bagPaths().front())) / 1e6;
  state.SetLabel(std::string(barcode ? "BARCODE " : "klasse+name ") + mode(state.range(1)) +
                 (replace ? " replacing" : " first") + (kGermanOrder ? " German" : ""));
}
BENCHMARK(BM_BuildOrder)
    ->ArgNames({"barcode", "shared", "replace"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The floor of an order build, in the same run: the records read in 1 MB chunks, every key formed
// (KeyRecord, as the build forms them) and the (key, record) pairs sorted in memory, on one thread;
// nothing is written.
void BM_BuildFloor(benchmark::State& state) {
  const bool barcode = state.range(0) != 0;
  const std::string table = freshPupilTable("build.dbf");
  DBSERVER db(table, false);
  const DbfFile& dbf = *db.dbfFile();
  auto key = OrderKey::compile(barcode ? "BARCODE" : kKlasseKey, "", dbf.layout());
  if (!key) {
    state.SkipWithError("key does not compile");
    return;
  }
  const unsigned char* weights = cdxWeights(keyCollation());
  const uint16_t len = dbf.layout().recordLength();
  const uint32_t count = dbf.recordCount(), chunk = (1u << 20) / len;
  std::vector<char> buf(size_t{chunk} * len);
  for (auto _ : state) {
    CdxKeyList keys(key->length());
    keys.reserve(count);
    for (uint32_t at = 1; at <= count; at += chunk) {
      const uint32_t n = std::min(chunk, count - at + 1);
      if (!dbf.readRecords(at, n, buf.data())) state.SkipWithError("read failed");
      for (uint32_t i = 0; i < n; ++i)
        key->entryOf(KeyRecord(dbf.layout(), dbf.memo(), buf.data() + size_t{i} * len, at + i), keys.append(at + i));
    }
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    const size_t keyLen = static_cast<size_t>(keys.keyLen());
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) {
      int c = cdxCompare(weights, keys.key(x).data(), keys.key(y).data(), keyLen);
      return c ? c < 0 : keys.recno(x) < keys.recno(y);
    });
    benchmark::DoNotOptimize(order.data());
  }
  state.SetLabel(std::string(barcode ? "BARCODE" : "klasse+name") + " floor: read, form keys, sort" +
                 (kGermanOrder ? " German" : ""));
}
BENCHMARK(BM_BuildFloor)->ArgName("barcode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// System calls per operation (file_io.h), as a counter beside the time.
void countCalls(benchmark::State& state, uint64_t callsBefore, int64_t operations) {
  state.counters["calls/op"] =
      static_cast<double>(tableSystemCalls() - callsBefore) / static_cast<double>(std::max<int64_t>(operations, 1));
}

// Mode 2 of the seek and skip benchmarks: the exclusive operation with one read of the index file's
// 28 header bytes before each (through a handle of its own): the floor of a shared operation that
// checks the file once, measured in the same run.
class HeaderProbe {
 public:
  HeaderProbe(bool on, const std::string& path) : ok_(!on || TableFile::open(path, TableFile::Mode::Read, file_)) {}
  bool ok() const { return ok_; }
  void operator()() {
    if (file_.isOpen()) benchmark::DoNotOptimize(file_.readExact(0, head_, sizeof head_));
  }

 private:
  TableFile file_;
  bool ok_;
  unsigned char head_[28] = {};
};

// A table with both orders, built once, opened in the mode asked for, with the order of range 0
// controlling.
std::unique_ptr<DBSERVER> indexedTable(bool barcode, bool shared) {
  static const std::string path = [] {
    std::string p = freshPupilTable("indexed.dbf");
    DBSERVER db(p, false);
    db.ORDCREATE("", "KLNAME", kKlasseKey);
    db.ORDCREATE("", "BARCODE", "BARCODE");
    return p;
  }();
  auto db = std::make_unique<DBSERVER>(path, shared);
  db->SETORDER(barcode ? "BARCODE" : "KLNAME");
  return db;
}

// Seek values for 100,000 random pupils: barcodes, or the class and surname (a prefix of the key).
std::vector<Usual> seekValues(bool barcode) {
  std::vector<Usual> v;
  std::mt19937 rng(1);
  for (unsigned i = 0; i < kPupils; ++i) {
    const auto& p = pupils()[rng() % kPupils];
    if (barcode) {
      v.emplace_back(p.barcode);
    } else {
      std::string k = std::to_string(p.klasse);
      v.emplace_back(std::string(8 - k.size(), ' ') + k + p.zuname);
    }
  }
  return v;
}

// range 1: 0 exclusive, 1 shared, 2 exclusive with one header read per seek (HeaderProbe);
// range 2: 0 through the server (SEEK positions it; the record is read at its first use), 1 the order alone
void BM_RandomSeeks(benchmark::State& state) {
  const bool barcode = state.range(0) != 0, shared = state.range(1) == 1, orderOnly = state.range(2) != 0;
  auto db = indexedTable(barcode, shared);
  HeaderProbe probe(state.range(1) == 2, db->orders()->bagPaths().front());
  if (!probe.ok()) return state.SkipWithError("index file does not open");
  const std::vector<Usual> values = seekValues(barcode);
  OrderNavigator* order = db->controllingOrder();
  int64_t found = 0;
  auto seekAll = [&] {
    for (const Usual& v : values) {
      probe();
      if (orderOnly) {
        auto r = order->seek(v, false, false);
        found += r && r->found;
      } else {
        db->SEEK(v);
        found += db->FOUND();
      }
    }
  };
  seekAll();  // untimed: the pages are read once, the rounds then run over pages already read
  found = 0;
  const uint64_t calls = tableSystemCalls();
  for (auto _ : state) seekAll();
  countCalls(state, calls, static_cast<int64_t>(state.iterations()) * kPupils);
  if (found != static_cast<int64_t>(state.iterations()) * kPupils) state.SkipWithError("seek missed");
  state.SetItemsProcessed(state.iterations() * kPupils);
  state.SetLabel(std::string(barcode ? "BARCODE " : "klasse+name ") + mode(state.range(1)) +
                 (orderOnly ? " order" : " server"));
}
BENCHMARK(BM_RandomSeeks)
    ->ArgNames({"barcode", "shared", "order"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// range 0 as the seeks' range 1 (2: exclusive with one header read per skip)
void BM_OrderedSkip(benchmark::State& state) {
  const bool shared = state.range(0) == 1, orderOnly = state.range(1) != 0;
  auto db = indexedTable(false, shared);
  HeaderProbe probe(state.range(0) == 2, db->orders()->bagPaths().front());
  if (!probe.ok()) return state.SkipWithError("index file does not open");
  OrderNavigator* order = db->controllingOrder();
  int64_t steps = 0;
  auto walk = [&] {
    if (orderOnly) {
      UsualRecord at;  // the navigator finds its place by the record number it handed out
      probe();
      auto r = order->first();
      while (r && *r) {
        ++steps;
        at.setRecNo(*r);
        probe();
        r = order->next(at);
      }
    } else {
      probe();
      db->GOTOP();
      while (!db->EOF()) {
        ++steps;
        probe();
        db->SKIP(1);
      }
    }
  };
  walk();  // untimed: the pages are read once, the rounds then skip inside pages already read
  steps = 0;
  const uint64_t calls = tableSystemCalls();
  for (auto _ : state) walk();
  countCalls(state, calls, steps);
  if (steps != static_cast<int64_t>(state.iterations()) * kPupils) state.SkipWithError("skip count wrong");
  state.SetItemsProcessed(steps);
  state.SetLabel(std::string(mode(state.range(0))) + (orderOnly ? " order" : " server"));
}
BENCHMARK(BM_OrderedSkip)
    ->ArgNames({"shared", "order"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A full ordered skip through the server with deleted records hidden, every second record deleted: each
// step passes one hidden record (its image is read to see the flag), so a positioning asks the order
// twice. range 0 as in BM_OrderedSkip (2: exclusive with one header read per skip).
void BM_SkipPastDeleted(benchmark::State& state) {
  const bool shared = state.range(0) == 1;
  static const std::string path = [] {
    std::string p = freshPupilTable("deleted.dbf");
    DBSERVER db(p, false);
    db.ORDCREATE("", "KLNAME", kKlasseKey);
    for (int64_t r = 2; r <= kPupils; r += 2) {
      db.GOTO(r);
      db.DELETE();
    }
    return p;
  }();
  const bool hidden = deletedHidden();
  setDeletedHidden(true);
  DBSERVER db(path, shared);
  db.SETORDER("KLNAME");
  HeaderProbe probe(state.range(0) == 2, db.orders()->bagPaths().front());
  if (!probe.ok()) return state.SkipWithError("index file does not open");
  int64_t steps = 0;
  auto walk = [&] {
    probe();
    db.GOTOP();
    while (!db.EOF()) {
      ++steps;
      probe();
      db.SKIP(1);
    }
  };
  walk();  // untimed: pages and the page cache of the table file warm
  steps = 0;
  const uint64_t calls = tableSystemCalls();
  for (auto _ : state) walk();
  countCalls(state, calls, steps);
  setDeletedHidden(hidden);
  if (steps != static_cast<int64_t>(state.iterations()) * kPupils / 2) state.SkipWithError("skip count wrong");
  state.SetItemsProcessed(steps);
  state.SetLabel(std::string(mode(state.range(0))) + ", every second record deleted and hidden");
}
BENCHMARK(BM_SkipPastDeleted)->ArgName("shared")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One read of the 28 header bytes of the index file: what a shared skip or seek over cached pages adds
// to the exclusive one (the check that nothing changed).
void BM_HeaderRead(benchmark::State& state) {
  auto db = indexedTable(false, true);
  TableFile file;
  if (!TableFile::open(db->orders()->bagPaths().front(), TableFile::Mode::Read, file)) {
    state.SkipWithError("index file does not open");
    return;
  }
  unsigned char head[28];
  for (auto _ : state) benchmark::DoNotOptimize(file.readExact(0, head, sizeof head));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_HeaderRead);

// The cheapest system call there is (the parent's process id): what any check of the file that asks
// the system costs on this machine at the least, whatever it reads.
void BM_BareSystemCall(benchmark::State& state) {
#ifdef _WIN32
  for (auto _ : state) benchmark::DoNotOptimize(GetCurrentProcessId());
#else
  for (auto _ : state) benchmark::DoNotOptimize(::syscall(SYS_getppid));
#endif
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BareSystemCall);

// 1,000 lock / replace / unlock cycles on a table with both orders, replacing a field that is in no
// key (a grade) or one that is (the surname, changed and changed back); range 1: shared (1) or
// exclusive (0), where the lock calls cost nothing.
void BM_LockReplaceUnlock(benchmark::State& state) {
  const bool keyField = state.range(0) != 0;
  const bool shared = state.range(1) != 0;
  static const std::string path = [] {
    std::string p = freshPupilTable("replace.dbf");
    DBSERVER db(p, false);
    db.ORDCREATE("", "KLNAME", kKlasseKey);
    db.ORDCREATE("", "BARCODE", "BARCODE");
    return p;
  }();
  DBSERVER db(path, shared);
  db.SETORDER("KLNAME");
  const int field = db.FIELDPOS(keyField ? "ZUNAME_S" : "NOTE01");
  std::mt19937 rng(3);
  std::vector<int64_t> records(1000);
  for (int64_t& r : records) r = 1 + static_cast<int64_t>(rng() % kPupils);
  int round = 0;
  const uint64_t calls = tableSystemCalls(), locks = tableLockCalls();
  for (auto _ : state) {
    ++round;
    for (int64_t r : records) {
      db.GOTO(r);
      if (!db.RLOCK()) state.SkipWithError("lock failed");
      db.FIELDPUT(field, keyField ? (round % 2 ? "Zzz" : pupils()[static_cast<size_t>(r - 1)].zuname)
                                  : std::string(round % 2 ? "1" : "2"));
      db.UNLOCK();
    }
  }
  const auto cycles = static_cast<int64_t>(state.iterations()) * 1000;
  countCalls(state, calls, cycles);
  state.counters["locks/op"] = static_cast<double>(tableLockCalls() - locks) / static_cast<double>(cycles);
  state.SetItemsProcessed(cycles);
  state.SetLabel(std::string(shared ? "shared" : "exclusive") + (keyField ? ", key field" : ", field in no key"));
}
BENCHMARK(BM_LockReplaceUnlock)->ArgNames({"keyfield", "shared"})->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The floor of a shared lock / replace / unlock cycle of a field in no key, in the same run, on a bare
// handle of the same table: the record's lock byte taken, the record read, written back changed, its
// lock byte given back (four calls, the least any engine makes); range 0 = 1: the count read from the
// header before (five calls, the cycle before the count was known to be enough).
void BM_LockReplaceUnlockFloor(benchmark::State& state) {
  const bool countRead = state.range(0) != 0;
  const std::string path = freshPupilTable("replace_floor.dbf");
  TableFile file;
  if (!TableFile::open(path, TableFile::Mode::ReadWrite, file)) {
    state.SkipWithError("table does not open");
    return;
  }
  unsigned char head[12];
  if (!file.readExact(0, head, sizeof head)) {
    state.SkipWithError("header unreadable");
    return;
  }
  const uint64_t headerLength = head[8] | head[9] << 8, recordLength = head[10] | head[11] << 8;
  std::string image(recordLength, ' ');
  std::mt19937 rng(3);
  std::vector<uint32_t> records(1000);
  for (uint32_t& r : records) r = 1 + static_cast<uint32_t>(rng() % kPupils);
  int round = 0;
  const uint64_t calls = tableSystemCalls();
  for (auto _ : state) {
    ++round;
    for (uint32_t r : records) {
      unsigned char count[4];
      const uint64_t lockAt = 0x7FFFFFFEull - r;
      const uint64_t at = headerLength + uint64_t{r - 1} * recordLength;
      if ((countRead && !file.readExact(4, count, sizeof count)) ||
          !file.tryLock(lockAt, 1, TableFile::LockKind::Exclusive) ||
          !file.readExact(at, image.data(), image.size()))
        state.SkipWithError("cycle failed");
      image[1] = round % 2 ? '1' : '2';
      if (!file.writeAll(at, image.data(), image.size())) state.SkipWithError("write failed");
      file.unlock(lockAt, 1);
    }
  }
  const auto cycles = static_cast<int64_t>(state.iterations()) * 1000;
  countCalls(state, calls, cycles);
  state.SetItemsProcessed(cycles);
  state.SetLabel(countRead ? "floor: header, lock, read, write, unlock" : "floor: lock, read, write, unlock");
}
BENCHMARK(BM_LockReplaceUnlockFloor)->ArgName("countread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AppendThreeOrders(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  constexpr unsigned kAppends = 20000;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = benchdata::benchPath("append.dbf");
    std::filesystem::remove(benchdata::benchPath("append.cdx"));
    DBSERVER::DBCREATE(path, benchdata::pupilStruct());
    DBSERVER db(path, shared);
    db.ORDCREATE("", "KLNAME", kKlasseKey);
    db.ORDCREATE("", "BARCODE", "BARCODE");
    db.ORDCREATE("", "ID_KLASSE", "ID_KLASSE");
    state.ResumeTiming();
    for (unsigned i = 0; i < kAppends; ++i) benchdata::appendPupil(db, pupils()[i]);
    db.UNLOCK();
    state.PauseTiming();
    if (db.checkOrder("KLNAME").status().isOk() == false) state.SkipWithError("order does not agree");
    state.ResumeTiming();
  }
  state.counters["records/s"] = benchmark::Counter(kAppends, benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(mode(state.range(0)));
}
BENCHMARK(BM_AppendThreeOrders)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace mv::platform
