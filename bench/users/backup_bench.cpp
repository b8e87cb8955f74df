// Speed of the backup and the restore of a 200 MB data folder (a pupil table of 100 MB, a text table
// with a memo file of 100 MB, text-like content): the backup packs the folder into an AES-256 archive
// and reads it back to check it, the restore unpacks it into an empty staging folder. The wait window
// is not shown (no QApplication); the numbers are the zip component's. The journaled restore adds the
// replacement with and without its flushes to disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/globals.h"
#include "platform/os/replacement.h"
#include "users/zip_commands.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMegabyte = 1024 * 1024;

// Text-like bytes: words of letters and blanks from a fixed generator, so the archive is about as
// compressible as a school's tables are.
void writeText(const fs::path& file, uint64_t bytes) {
  std::ofstream out(file, std::ios::binary);
  std::string block(64 * 1024, ' ');
  uint32_t state = 20260305;
  for (uint64_t done = 0; done < bytes; done += block.size()) {
    for (char& c : block) {
      state = state * 1103515245u + 12345u;
      const uint32_t r = (state >> 16) % 32;
      c = r < 26 ? static_cast<char>('a' + r) : ' ';
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

class School {
 public:
  School() {
    root_ = fs::temp_directory_path() / ("mvbench_backup_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(data());
    writeText(data() / "Schueler.dbf", 100 * kMegabyte);
    writeText(data() / "Verbal.dbf", kMegabyte / 4);
    writeText(data() / "Verbal.fpt", 100 * kMegabyte);
    SETGLOBAL(key::ZIPPW, std::string("Bench26"));
  }
  ~School() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path data() const { return root_ / "MRVDaten"; }
  fs::path archive() const { return root_ / "Merovista_Komplett.zip"; }
  fs::path staging() const { return root_ / "neu"; }
  uint64_t bytes() const {
    uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(data())) total += e.file_size();
    return total;
  }

 private:
  fs::path root_;
};

void BM_Backup200MB(benchmark::State& state) {
  School school;
  for (auto _ : state) {
    if (!ZIPPEN(nullptr, school.data().string(), school.archive().string(), "", "") ||
        !testBackupArchive(school.archive().string())) {
      state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * school.bytes()));
  state.counters["Archiv_MB"] = static_cast<double>(fs::file_size(school.archive())) / kMegabyte;
}
BENCHMARK(BM_Backup200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Restore200MB(benchmark::State& state) {
  School school;
  if (!ZIPPEN(nullptr, school.data().string(), school.archive().string(), "", "")) {
    state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(school.staging());
    fs::create_directories(school.staging());
    state.ResumeTiming();
    if (!UNZIPPEN(nullptr, school.archive().string(), school.staging().string(), "", "")) {
      state.SkipWithError("Das Einlesen ist fehlgeschlagen.");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * school.bytes()));
}
BENCHMARK(BM_Restore200MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole restore of the data folder as the command makes it: unpacked into a staging folder inside
// the data folder, then put in place by the journaled replacement, with the flushes to disk (argument
// 1) and without them (0). "Ersetzen_ms" is the replacement's share (flushing the staged files
// included).
void BM_RestoreJournaled200MB(benchmark::State& state) {
  School school;
  if (!ZIPPEN(nullptr, school.data().string(), school.archive().string(), "", "")) {
    state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
    return;
  }
  platform::setReplacementFlushing(state.range(0) == 1);
  double replacing = 0;
  for (auto _ : state) {
    auto staging = platform::StagingFolder::create(school.data());
    if (staging) fs::create_directories(staging->path() / "neu");
    if (!staging || !UNZIPPEN(nullptr, school.archive().string(), (staging->path() / "neu").string(), "", "")) {
      state.SkipWithError("Das Einlesen ist fehlgeschlagen.");
      break;
    }
    const auto started = std::chrono::steady_clock::now();
    platform::Replacement replacement(school.data().parent_path());
    replacement.addStaging(*staging);
    replacement.replaceEntries(staging->path() / "neu", school.data(), staging->path() / "alt", true);
    if (!replacement.carryOut()) {
      state.SkipWithError("Das Ersetzen ist fehlgeschlagen.");
      break;
    }
    replacing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  }
  platform::setReplacementFlushing(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * school.bytes()));
  state.counters["Ersetzen_ms"] = replacing / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_RestoreJournaled200MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace mv
