// Unpacking archives from outside through the zip component: 10,000 small files in 100 folders (the
// work grows with the entries and their depth, not with their square), 20,000 empty entries, and a
// path 2,000 folders deep (refused by the limit of the depth), beside the file system's floors for the
// 20,000 files (created and stamped in place, and the same renamed from a staging folder). The
// archives are written once per run with libzip in the temporary folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/zip/folder_zip.h"

namespace {

namespace fs = std::filesystem;

// The program names the system's time zone at its start (app/merovista/main.cpp), so that opening an
// archive does not read the zone file again for every entry; the benchmark starts the same way.
const bool zoneSettled = [] {
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
  return true;
}();

// Never destroyed, so that the clean-up at the program's end (below) can still use it.
const fs::path& base() {
  static const fs::path* path = new fs::path(fs::temp_directory_path() / ("mv_unzip_bench_" + std::to_string(::getpid())));
  return *path;
}

// An archive of count stored entries named by name(i) with content(i).
template <typename Name>
fs::path archiveOf(const std::string& file, int count, Name name, const std::string& content) {
  const fs::path archive = base() / file;
  if (fs::exists(archive)) return archive;
  fs::create_directories(base());
  int error = 0;
  zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!za) std::abort();
  for (int i = 0; i < count; ++i) {
    zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
    const zip_int64_t index = zip_file_add(za, name(i).c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) std::abort();
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(za) != 0) std::abort();
  return archive;
}

void unpack(benchmark::State& state, const fs::path& archive, mv::platform::zip::Outcome expected, uint32_t files) {
  const fs::path target = base() / "Ziel";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    const mv::platform::zip::FolderResult r = mv::platform::zip::FolderUnZip(archive.string(), target.string(), "", false);
    if (r.outcome != expected || (r.ok() && r.count != files)) std::abort();
  }
  state.counters["entries"] = files;
}

// 10,000 files of 100 bytes, 100 in each of 100 folders.
void BM_Unpack10000FilesIn100Folders(benchmark::State& state) {
  const std::string content(100, 'x');
  const fs::path archive = archiveOf(
      "viele.zip", 10000, [](int i) { return "Klasse" + std::to_string(i % 100) + "/Schueler" + std::to_string(i) + ".dbf"; },
      content);
  unpack(state, archive, mv::platform::zip::Outcome::Done, 10000);
}
BENCHMARK(BM_Unpack10000FilesIn100Folders)->Unit(benchmark::kMillisecond)->Iterations(3);

// 20,000 empty files in one folder.
void BM_Unpack20000EmptyEntries(benchmark::State& state) {
  const fs::path archive = archiveOf("leer.zip", 20000, [](int i) { return "f" + std::to_string(i); }, "");
  unpack(state, archive, mv::platform::zip::Outcome::Done, 20000);
}
BENCHMARK(BM_Unpack20000EmptyEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

// The file system's floor for the same 20,000 files: what an unpack cannot do without. renamed: as
// through a staging folder (create, stamp, close, then rename into place); else in place in an empty
// target (create, stamp, close). No archive is read and nothing is checked.
void floor20000Files(benchmark::State& state, bool renamed) {
  const fs::path target = base() / "Boden";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target / "staging");
    state.ResumeTiming();
    for (int i = 0; i < 20000; ++i) {
      std::string name = "f";
      name += std::to_string(i);
      const std::string place = (target / name).string();
      const std::string staged = renamed ? (target / "staging" / std::to_string(i)).string() : place;
      const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0) std::abort();
      struct timespec times[2] = {{1797553196, 0}, {1797553196, 0}};
      ::futimens(fd, times);
      ::close(fd);
      if (renamed && ::rename(staged.c_str(), place.c_str()) != 0) std::abort();
    }
  }
  state.counters["entries"] = 20000;
}

void BM_Floor20000FilesCreatedAndRenamed(benchmark::State& state) { floor20000Files(state, true); }
BENCHMARK(BM_Floor20000FilesCreatedAndRenamed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Floor20000FilesCreatedInPlace(benchmark::State& state) { floor20000Files(state, false); }
BENCHMARK(BM_Floor20000FilesCreatedInPlace)->Unit(benchmark::kMillisecond)->Iterations(3);

// One file 2,000 folders deep (the limit is 64 folders).
void BM_UnpackPath2000FoldersDeep(benchmark::State& state) {
  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += "a/";
  const fs::path archive = archiveOf("tief.zip", 1, [&](int) { return deep + "x"; }, "x");
  unpack(state, archive, mv::platform::zip::Outcome::Limit, 1);
}
BENCHMARK(BM_UnpackPath2000FoldersDeep)->Unit(benchmark::kMillisecond)->Iterations(3);

// Removes the data when the program ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(base(), ec);
  }
} cleanup;

}  // namespace
