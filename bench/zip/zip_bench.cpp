// Zipping and extracting a school's data folder: 2,000 files of 100 KB (200 MB) in ten subfolders,
// text and numbers as the tables and reports hold them, through the archive object and its engine
// (deflate level 9, the default, and level 6 for comparison with other zip programs' default). The
// folder is made once per run in the temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/support/scratch_folder.h"
#include "utility/zip/qorzipfile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 200;
constexpr size_t kFileSize = 100 * 1024;

// The path is fixed on the first call and shared by both benchmarks, which is how the extraction
// finds an archive that the zipping left behind.
const fs::path& base() {
  static const fs::path path = ::mv::bench::scratchFolder("mv_zip_bench_");
  return path;
}

// Words, names and grades in records of fixed width, as a pupil table holds them.
std::string schoolData(std::mt19937& random) {
  static const char* words[] = {"Müller",  "Schmidt", "Klasse", "Deutsch", "Mathematik", "Sachunterricht", "gut",
                                "befriedigend", "sehr", "Zeugnis", "Halbjahr", "Schüler", "Lehrerin", "Förderung"};
  std::string out;
  out.reserve(kFileSize);
  while (out.size() < kFileSize) {
    std::string record = std::to_string(random() % 100000);
    for (int i = 0; i < 6; ++i) record += std::string(" ") + words[random() % std::size(words)];
    record += ' ';
    record += std::to_string(1 + random() % 6);
    record += ',';
    record += std::to_string(random() % 10);
    // Pads a short record with blanks or cuts a long one to 96 bytes; with the line end each takes
    // 98.
    record.resize(96, ' ');
    out += record + "\r\n";
  }
  // The loop stops after 1,045 records, or 102,410 bytes, so the last 10 bytes are cut to give
  // exactly 102,400.
  out.resize(kFileSize);
  return out;
}

// The first call writes all the files and later calls only return the path.
const fs::path& sourceFolder() {
  static const fs::path folder = [] {
    const fs::path root = base() / "MRVDaten";
    // The fixed seed yields the same sequence in every run, so archive sizes and times stay
    // comparable.
    std::mt19937 random(2024);
    for (int f = 0; f < kFolders; ++f) {
      const fs::path sub = root / ("Klasse" + std::to_string(f + 1));
      fs::create_directories(sub);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        std::ofstream(sub / ("Schueler" + std::to_string(i) + ".dbf"), std::ios::binary) << schoolData(random);
      }
    }
    return root;
  }();
  return folder;
}

class Owner : public mv::QORZIPOWNER {};

// Packs the whole source folder into one archive at the given level. Options, root and file
// pattern have to be set before ADD, which does the work.
void zipFolder(const fs::path& archive, int level = 9) {
  Owner owner;
  mv::QORZIPFILE zip("", &owner);
  zip.UNATTENDED(true);
  zip.COMPRESSIONLEVEL(mv::platform::Usual(level));
  zip.ROOTDIR(sourceFolder().string());
  zip.FILENAME(archive.string());
  zip.ADDOPTIONS.DIRNAMES(true);
  zip.ADDOPTIONS.RECURSEDIRS(true);
  (void)zip.FILESARG().ADD(mv::platform::Usual("*.*"));
  zip.ADD();
  // A pass that handled any number other than 2,000 files ends the program, so no speed is
  // reported for partial work.
  if (zip.FILESOPERATED() != kFolders * kFilesPerFolder) std::abort();
}

void BM_ZipSchoolFolder(benchmark::State& state) {
  // Creates the source files before the loop; otherwise the first timed pass would include writing
  // them.
  sourceFolder();
  const fs::path archive = base() / "Merovista_Komplett.zip";
  for (auto _ : state) {
    // Every pass starts without an archive, so ADD builds a new one instead of meeting the
    // previous result.
    fs::remove(archive);
    zipFolder(archive, static_cast<int>(state.range(0)));
  }
  // Counts uncompressed input, 204,800,000 bytes per pass, so the rates of both levels can be
  // compared directly.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFolders * kFilesPerFolder * kFileSize));
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive)) / 1e6;
}
BENCHMARK(BM_ZipSchoolFolder)->Arg(9)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExtractSchoolFolder(benchmark::State& state) {
  const fs::path archive = base() / "Merovista_Komplett.zip";
  // Zips only if no archive exists, outside the timed loop. After a full run of the benchmark
  // above, the archive found here is its last one, made at level 6; otherwise this call makes one
  // at level 9.
  if (!fs::exists(archive)) zipFolder(archive);
  const fs::path target = base() / "Ziel";
  for (auto _ : state) {
    // Emptying the target is not timed, and each pass extracts into an empty folder.
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    Owner owner;
    mv::QORZIPFILE zip(archive.string(), &owner);
    zip.UNATTENDED(true);
    zip.EXTRACTDIR(target.string());
    zip.EXTRACTOPTIONS.DIRNAMES(true);
    (void)zip.FILESARG().ADD(mv::platform::Usual("*"));
    zip.EXTRACT();
    if (zip.FILESOPERATED() != kFolders * kFilesPerFolder) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFolders * kFilesPerFolder * kFileSize));
}
BENCHMARK(BM_ExtractSchoolFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
