// Speed of the teacher package for a school of 1,000 pupils in 40 classes, each pupil with two texts:
// the whole command from the menu item onto drive "E" mapped to a folder of the temporary folder, with
// the boxes and dialogs answered through the dialog broker. The pupils and texts are sealed at the
// real cost (Argon2id MODERATE), read back from the drive and opened; the data set takes its place in
// the journaled replacement with its flushes.
#include <benchmark/benchmark.h>

#include "bench/support/package_school.h"

namespace mv {
namespace {

using bench::School;
namespace gui = platform::gui;

void BM_TeacherPackage1000Pupils(benchmark::State& state) {
  static School school("bench_exchange", "mvbench_package_", 2, 400);
  WINSHELL shell(ShellMode::Admin);
  for (auto _ : state) {
    School::queueAnswers();
    shell.dispatch("TESSARONKOMPLETT1");
    if (!school.packaged() || gui::DialogBroker::instance().pendingAnswers() != 0) {
      state.SkipWithError("the package was not written");
      break;
    }
  }
}
BENCHMARK(BM_TeacherPackage1000Pupils)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace mv
