// Speed of the transfer-file cipher at its real cost (Argon2id MODERATE): one key derivation, and
// sealing and opening a 50 MB table with the key of the run already derived (throughput, with the
// flush of each target to the disk).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings/globals.h"
#include "exchange/transfer_cipher.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr size_t kSize = 50u << 20;
constexpr const char* kPassword = "Klasse#7b";

struct Folder {
  Folder() {
    path = fs::temp_directory_path() / ("mv_bench_transfer_" + std::to_string(::getpid()));
    fs::create_directories(path);
    SETGLOBAL(key::CDATPFAD, (path / "").string());
    std::string bytes(kSize, ' ');
    for (size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i % 97 == 0 ? 'a' + i % 26 : ' ');
    std::ofstream(path / "Verbal.fpt", std::ios::binary) << bytes;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

Folder& folder() {
  static Folder f;
  return f;
}

void BM_KeyDerivationModerate(benchmark::State& state) {
  folder();
  std::ofstream(folder().path / "Klein.dbf") << "x";
  for (auto _ : state) {
    forgetTransferKeys();
    if (!ZUMACH_EXPORT("Klein.dbf", 1, ".DBF", kPassword)) state.SkipWithError("seal");
  }
}

void BM_Seal50MB(benchmark::State& state) {
  folder();
  forgetTransferKeys();
  if (!ZUMACH_EXPORT("Verbal.fpt", 1, ".FPT", kPassword)) state.SkipWithError("seal");  // derives the key
  for (auto _ : state)
    if (!ZUMACH_EXPORT("Verbal.fpt", 1, ".FPT", kPassword)) state.SkipWithError("seal");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Open50MB(benchmark::State& state) {
  folder();
  forgetTransferKeys();
  if (!ZUMACH_EXPORT("Verbal.fpt", 1, ".FPT", kPassword)) state.SkipWithError("seal");
  for (auto _ : state)
    if (!ZUMACH_EXPORT("Verbal.ex3", 2, ".EX3", kPassword)) state.SkipWithError("open");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// Sealing and opening the 50 MB table in a new run: the derivation included.
void BM_SealAndOpen50MBWithDerivation(benchmark::State& state) {
  folder();
  for (auto _ : state) {
    forgetTransferKeys();
    if (!ZUMACH_EXPORT("Verbal.fpt", 1, ".FPT", kPassword)) state.SkipWithError("seal");
    forgetTransferKeys();
    if (!ZUMACH_EXPORT("Verbal.ex3", 2, ".EX3", kPassword)) state.SkipWithError("open");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 2 * kSize));
}

BENCHMARK(BM_KeyDerivationModerate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Seal50MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open50MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SealAndOpen50MBWithDerivation)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
