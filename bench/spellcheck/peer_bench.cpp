// The German dictionary "de_de20062.oxd" beside hunspell with Debian's hunspell-de-de on the same
// machine: the load (reading and filling phase, without the control's 100 ms timer) against
// Hunspell_create, with the heap each keeps (counter "MB"); a suggestion search for a pasted token of
// 100,000 characters (with the heap it takes at its peak); the typo table's meant words among the first
// five suggestions of each ("first five") and first ("first"); and the false alarms of each on the committed report-card
// text (ours by the control's string check, hunspell's by "hunspell -d de_DE -l").
//
// An older dictionary for the before/after figures: MV_BENCH_OXD=<path of an .oxd> loads that one.
// libhunspell is opened at run time (the runtime package has no header), so the benchmark builds
// without it and reports an error when it is missing.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <malloc.h>

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/spellcheck/bench_application.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/text.h"
#include "tests/spellcheck/german_typos.h"

namespace mv::spellcheck {
namespace {

std::u16string dictionaryPath() {
  const char* other = std::getenv("MV_BENCH_OXD");
  return fromUtf8(other && *other ? other : MEROVISTA_BINARY_DIR "/app/de_de20062.oxd");
}

// The heap in use, small blocks and the large ones malloc maps on their own.
double heapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

std::unique_ptr<kCollection> loadStore() {
  auto store = std::make_unique<kCollection>();
  SetWordBookFillPhase(false);
  const bool ok = store->ReadFromFile(dictionaryPath());
  SetWordBookFillPhase(true);
  store->ReadFromFile(u"");
  SetWordBookFillPhase(false);
  return ok ? std::move(store) : nullptr;
}

// libhunspell's C interface, opened at run time.
struct Hunspell {
  using Create = void* (*)(const char*, const char*);
  using Destroy = void (*)(void*);
  using Spell = int (*)(void*, const char*);
  using Suggest = int (*)(void*, char***, const char*);
  using FreeList = void (*)(void*, char***, int);
  void* lib = nullptr;
  Create create = nullptr;
  Destroy destroy = nullptr;
  Spell spell = nullptr;
  Suggest suggest = nullptr;
  FreeList freeList = nullptr;
  Hunspell() {
    lib = dlopen("libhunspell-1.7.so.0", RTLD_NOW);
    if (!lib) return;
    create = reinterpret_cast<Create>(dlsym(lib, "Hunspell_create"));
    destroy = reinterpret_cast<Destroy>(dlsym(lib, "Hunspell_destroy"));
    spell = reinterpret_cast<Spell>(dlsym(lib, "Hunspell_spell"));
    suggest = reinterpret_cast<Suggest>(dlsym(lib, "Hunspell_suggest"));
    freeList = reinterpret_cast<FreeList>(dlsym(lib, "Hunspell_free_list"));
  }
  bool ok() const { return create && destroy && spell && suggest && freeList; }
};

const Hunspell& hunspell() {
  static const Hunspell h;
  return h;
}

constexpr const char* kHunspellAff = "/usr/share/hunspell/de_DE.aff";
constexpr const char* kHunspellDic = "/usr/share/hunspell/de_DE.dic";

void BM_WortluxLoad(benchmark::State& state) {
  double mb = 0;
  for (auto _ : state) {
    const double before = heapMb();
    auto store = loadStore();
    if (!store) {
      state.SkipWithError("the dictionary is not built");
      return;
    }
    mb = heapMb() - before;
    state.counters["words"] = store->Count();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["MB"] = mb;
}
BENCHMARK(BM_WortluxLoad)->Unit(benchmark::kMillisecond);

void BM_HunspellLoad(benchmark::State& state) {
  const Hunspell& h = hunspell();
  if (!h.ok()) {
    state.SkipWithError("libhunspell-1.7.so.0 is missing (scripts/setup.sh installs hunspell)");
    return;
  }
  double mb = 0;
  for (auto _ : state) {
    const double before = heapMb();
    void* handle = h.create(kHunspellAff, kHunspellDic);
    mb = heapMb() - before;
    state.PauseTiming();
    h.destroy(handle);
    state.ResumeTiming();
  }
  state.counters["MB"] = mb;
}
BENCHMARK(BM_HunspellLoad)->Unit(benchmark::kMillisecond);

kCollection& loaded() {
  static const std::unique_ptr<kCollection> store = loadStore();
  return *store;
}

void BM_SuggestionsForALongToken(benchmark::State& state) {
  kCollection& store = loaded();
  std::u16string token = u"Aufmersamkeit";
  while (token.size() < 100000) token += u"keit";
  double peak = 0;
  for (auto _ : state) {
    const double before = heapMb();
    const std::u16string result = store.getsugggestions(token);
    peak = std::max(peak, heapMb() - before);
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["chars"] = static_cast<double>(token.size());
  state.counters["MB"] = peak;
}
BENCHMARK(BM_SuggestionsForALongToken)->Unit(benchmark::kMillisecond);

bool isFirst(const std::vector<std::string>& list, const char* meant) { return !list.empty() && list[0] == meant; }

bool amongFirstFive(const std::vector<std::string>& list, const char* meant) {
  const auto end = list.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(5, list.size()));
  return std::find(list.begin(), end, meant) != end;
}

std::vector<std::string> splitAtComma(const std::string& joined) {
  std::vector<std::string> out;
  std::stringstream s(joined);
  for (std::string part; std::getline(s, part, ',');) out.push_back(part);
  return out;
}

void BM_TypoTableWortlux(benchmark::State& state) {
  kCollection& store = loaded();
  int hits = 0;
  int first = 0;
  for (auto _ : state) {
    hits = first = 0;
    for (const GermanTypo& t : germanTypos()) {
      const std::vector<std::string> list = splitAtComma(toUtf8(store.getsugggestions(fromUtf8(t.typed))));
      hits += amongFirstFive(list, t.meant);
      first += isFirst(list, t.meant);
    }
  }
  state.counters["first five"] = hits;
  state.counters["first"] = first;
  state.counters["typos"] = static_cast<double>(germanTypos().size());
}
BENCHMARK(BM_TypoTableWortlux)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TypoTableHunspell(benchmark::State& state) {
  const Hunspell& h = hunspell();
  if (!h.ok()) {
    state.SkipWithError("libhunspell-1.7.so.0 is missing");
    return;
  }
  void* handle = h.create(kHunspellAff, kHunspellDic);
  int hits = 0;
  int first = 0;
  for (auto _ : state) {
    hits = first = 0;
    for (const GermanTypo& t : germanTypos()) {
      char** list = nullptr;
      const int n = h.suggest(handle, &list, t.typed);
      std::vector<std::string> words(list, list + n);
      h.freeList(handle, &list, n);
      hits += amongFirstFive(words, t.meant);
      first += isFirst(words, t.meant);
    }
  }
  h.destroy(handle);
  state.counters["first five"] = hits;
  state.counters["first"] = first;
  state.counters["typos"] = static_cast<double>(germanTypos().size());
}
BENCHMARK(BM_TypoTableHunspell)->Unit(benchmark::kMillisecond)->Iterations(1);

const char* const kReportText = MEROVISTA_SOURCE_DIR "/tests/spellcheck/data/zeugnistext.txt";

struct BenchSite final : IControlSite {
  bool ambientUserMode() override { return true; }
  void onPropertyChanged(int32_t) override {}
  platform::HostText* findHostText(int32_t) override { return nullptr; }
  bool showMessage(const std::u16string&, const std::u16string&) override { return true; }
};

void BM_ReportTextWortlux(benchmark::State& state) {
  application();
  BenchSite site;
  Ortholux control;
  control.setSite(&site);
  control.InitProperties();
  const std::u16string path = dictionaryPath();
  const size_t slash = path.rfind(u'/');
  control.setWordBookPath(path.substr(0, slash));
  control.setWordBookName(path.substr(slash + 1));
  control.LoadWordbook(LokalWordBook);
  while (!control.dictionaryLoaded()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  std::ifstream in(kReportText);
  std::stringstream s;
  s << in.rdbuf();
  const std::u16string text = fromUtf8(s.str());
  int wrong = 0;
  for (auto _ : state) {
    wrong = 0;
    Variant start = Variant::i4(0);
    for (;;) {
      Variant end = Variant::i4(static_cast<int32_t>(text.size()));
      if (!control.SpellCheckString(text, start, end) || start.toInt32() < 0) break;
      ++wrong;
      start = end;
    }
  }
  control.setSite(nullptr);
  state.counters["false alarms"] = wrong;
}
BENCHMARK(BM_ReportTextWortlux)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReportTextHunspell(benchmark::State& state) {
  int wrong = -1;
  for (auto _ : state) {
    const std::string command = std::string("hunspell -d de_DE -l < ") + kReportText;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) break;
    wrong = 0;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) ++wrong;
    if (pclose(pipe) != 0) wrong = -1;
  }
  if (wrong < 0) state.SkipWithError("hunspell -d de_DE failed (scripts/setup.sh installs hunspell-de-de)");
  state.counters["false alarms"] = wrong;
}
BENCHMARK(BM_ReportTextHunspell)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mv::spellcheck
