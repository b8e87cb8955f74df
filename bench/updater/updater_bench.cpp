// The install of a 100 MB program package by the updater: the set checked, unpacked into staging and
// swapped in with the journaled replacement. Each round lays out the program folder and the set anew
// outside the measured time; the set is newer than the program (an older one is refused).
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <filesystem>
#include <random>
#include <string>

#include "app/updater/installer.h"
#include "platform/zip/folder_zip.h"
#include "tests/support/temp_folder.h"
#include "tests/support/update_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace mv;

void BM_InstallPackage(benchmark::State& state) {
  const uint64_t megabytes = static_cast<uint64_t>(state.range(0));
  mv::testing::TempFolder folder;
  const fs::path base = folder.path();
  const fs::path prog = base / "prog", school = base / "common/Halvoris/Merovista/001", source = base / "quelle";
  mv::testing::UpdateKey key = mv::testing::makeUpdateKey();
  // Files of 4 MB of little-compressible bytes below "Programm/", packed once.
  std::mt19937_64 random(7);
  for (uint64_t i = 0; i < megabytes / 4; ++i) {
    std::string bytes(4u << 20, '\0');
    for (auto& c : bytes) c = static_cast<char>(random() % 64 + 32);
    mv::testing::writeFile(source / "Programm" / ("teil" + std::to_string(i) + ".bin"), bytes);
  }
  const fs::path zip = base / "paket.zip";
  if (!platform::zip::FolderZip(source.string(), zip.string(), "").ok()) {
    state.SkipWithError("Paket nicht geschrieben");
    return;
  }
  const std::string package = mv::testing::readFile(zip);
  updater::Options options;
  options.keyFolder = prog.string() + "/";
  options.commonFolder = (base / "common").string() + "/";
  options.lockFolder = base.string();
  const std::vector<std::string> list = {"--art", "programm", "--paket", (school / "Update/mrvupdate.exe").string(),
                                         "--update", (school / "Update").string() + "/", "--programm", prog.string() + "/",
                                         "--schule", school.string() + "/", "--vorversion", "9.0.003"};
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(prog);
    fs::remove_all(school);
    mv::testing::writeFile(prog / "Installation.ini", "[Installation]\r\nUpdateSchluessel=" + key.publicHex + "\r\n");
    mv::testing::writeSignedUpdate(school / "Update", key, mv::testing::versionInf("9.3.0"), {{"mrvupdate.exe", package}});
    auto parsed = updater::parseArguments(list);
    state.ResumeTiming();
    const platform::Status done = updater::installUpdate(*parsed, options);
    if (!done) {
      state.SkipWithError(done.message().c_str());
      break;  // no timing calls after an error
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (megabytes << 20)));
}
BENCHMARK(BM_InstallPackage)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
