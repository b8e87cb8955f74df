// The control's load of the German dictionary "de_de20062.oxd" beside the program, as the text-entry
// dialog runs it: from LoadWordbook (reading phase, then the 100 ms timer) to WordBookLoadEnd after the
// filling phase, with the event loop running.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench/spellcheck/bench_application.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

void BM_LoadWordbookToWordBookLoadEnd(benchmark::State& state) {
  application();
  Ortholux control;
  control.InitProperties();
  int ends = 0;
  control.setEventSink([&](int32_t dispid, DispParams&) {
    if (dispid == kEventWordBookLoadEnd) ++ends;
  });
  control.setWordBookPath(fromUtf8(MEROVISTA_BINARY_DIR "/app"));
  control.setWordBookName(u"de_de20062.oxd");
  for (auto _ : state) {
    const int before = ends;
    if (!control.LoadWordbook(LokalWordBook)) {
      state.SkipWithError("LoadWordbook answered False");
      return;
    }
    while (ends == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  state.counters["words"] = control.store()->Count();
}
BENCHMARK(BM_LoadWordbookToWordBookLoadEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv::spellcheck
