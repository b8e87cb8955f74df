// Speed of the backup and the restore of a 200 MB data folder (a pupil table of 100 MB, a text table
// with a memo file of 100 MB, text-like content): the backup packs the folder into an AES-256 archive
// and reads it back to check it, the restore unpacks it into an empty staging folder. The wait window
// is not shown (no QApplication); the numbers are the zip component's. The journaled restore adds the
// replacement with and without its flushes to disk. The same on 200 MB of
// pupil-shaped tables (a pupil table of 100,000 pupils with names, grades and dates, a text table with
// a memo file of assessment texts): the backup as the program makes it, the zip engine at the
// levels 1, 6 and 9 with the same read-back check, 7-Zip's AES zip of the same folder at those levels,
// and the restore beside unzip and 7-Zip. MV_BENCH_BACKUP_FOLDER names another data folder (the demo's)
// measured the same way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cstdlib>
#include <random>

#include "bench/support/scratch_folder.h"
#include "core/settings/globals.h"
#include "platform/os/replacement.h"
#include "platform/runtime/date.h"
#include "platform/table/dbserver.h"
#include "platform/zip/engine.h"
#include "platform/zip/folder_zip.h"
#include "pupil_data.h"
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
// ---- pupil-shaped tables ----

uint64_t folderBytes(const fs::path& folder) {
  uint64_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) total += e.file_size();
  return total;
}

// A data folder of pupil-shaped tables, made once per run: "Schueler.dbf" with 100,000 pupils (names,
// class, sex, birth date and place, nationality, 50 grades, first names) and "Verbal.dbf" with its
// memo file "Verbal.fpt", one assessment text of about 600 characters per pupil, from a word list.
const fs::path& pupilFolder() {
  static const fs::path folder = [] {
    namespace bd = platform::benchdata;
    using platform::DBSERVER;
    using platform::Usual;
    const fs::path data = bench::scratchFolder("mvbench_pupils_") / "MRVDaten";
    fs::create_directories(data);
    const std::string pupilsPath = (data / "Schueler.dbf").string();
    DBSERVER::DBCREATE(pupilsPath, bd::pupilStruct());
    std::mt19937 rng(2026);
    static const char* places[] = {"Musterstadt", "Lindenfeld", "Bergheim", "Neustadt an der Weinstraße", "Köln"};
    static const char* nations[] = {"deutsch", "deutsch", "deutsch", "türkisch", "polnisch", "italienisch"};
    {
      DBSERVER db(pupilsPath, false);
      const int note1 = db.FIELDPOS("NOTE01");
      for (const bd::Pupil& p : bd::pupils()) {
        bd::appendPupil(db, p);
        db.FIELDPUT("GESCHLECHT", Usual(rng() % 2 ? "m" : "w"));
        db.FIELDPUT("GEB_DATUM", Usual(platform::Date::fromYmd(2010 + int(rng() % 8), 1 + int(rng() % 12), 1 + int(rng() % 28))));
        db.FIELDPUT("GEBURTSORT", Usual(places[rng() % std::size(places)]));
        db.FIELDPUT("STAATSANGE", Usual(nations[rng() % std::size(nations)]));
        for (int n = 0; n < 50; ++n) db.FIELDPUT(note1 + n, Usual(std::to_string(1 + rng() % 6)));
        db.FIELDPUT("VORNAMEN_S", Usual(p.vorname + " " + bd::pupils()[rng() % bd::kPupils].vorname));
      }
      db.COMMIT();
    }
    const std::string verbalPath = (data / "Verbal.dbf").string();
    DBSERVER::DBCREATE(verbalPath, {{"BARCODE", 'C', 8, 0}, {"ID_FACH", 'N', 8, 0}, {"INHALT", 'M', 10, 0}});
    static const char* words[] = {"arbeitet",  "sorgfältig", "und",      "zuverlässig", "im",       "Unterricht",
                                  "mit",       "beteiligt",  "sich",     "gerne",       "an",       "Gesprächen",
                                  "Aufgaben",  "erledigt",   "selbstständig", "die",    "Klasse",   "hat",
                                  "Fortschritte", "gemacht", "liest",    "flüssig",     "schreibt", "sauber"};
    {
      DBSERVER db(verbalPath, false);
      for (const bd::Pupil& p : bd::pupils()) {
        std::string text;
        while (text.size() < 600) text += std::string(words[rng() % std::size(words)]) + ' ';
        db.APPEND();
        db.FIELDPUT(1, Usual(p.barcode));
        db.FIELDPUT(2, Usual(int64_t(1 + rng() % 12)));
        db.FIELDPUT(3, Usual(text));
      }
      db.COMMIT();
    }
    return data;
  }();
  return folder;
}

// The values of range 0: the pupil tables (0), and the folder MV_BENCH_BACKUP_FOLDER names (1) where
// it is set; unset, its runs are not registered.
std::vector<int64_t> benchFolders() {
  if (std::getenv("MV_BENCH_BACKUP_FOLDER")) return {0, 1};
  return {0};
}

// range 0: the folder (0 the pupil tables, 1 the folder MV_BENCH_BACKUP_FOLDER names).
const fs::path* chosenFolder(benchmark::State& state) {
  if (state.range(0) == 0) return &pupilFolder();
  static const fs::path other = std::getenv("MV_BENCH_BACKUP_FOLDER") ? fs::path(std::getenv("MV_BENCH_BACKUP_FOLDER")) : fs::path();
  if (other.empty() || !fs::is_directory(other)) {
    state.SkipWithError("MV_BENCH_BACKUP_FOLDER names no folder");
    return nullptr;
  }
  return &other;
}

fs::path benchArchive(const char* name) {
  return bench::scratchFolder("mvbench_archives_") / name;
}

void labelFolder(benchmark::State& state, const fs::path& folder, const fs::path& archive) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * folderBytes(folder)));
  state.counters["Ordner_MB"] = static_cast<double>(folderBytes(folder)) / kMegabyte;
  std::error_code ec;
  state.counters["Archiv_MB"] = static_cast<double>(fs::file_size(archive, ec)) / kMegabyte;
}

// The backup as the program makes it (its level): packed with AES-256 and read back.
void BM_BackupTables(benchmark::State& state) {
  const fs::path* folder = chosenFolder(state);
  if (!folder) return;
  SETGLOBAL(key::ZIPPW, std::string("Bench26"));
  const fs::path archive = benchArchive("sicherung.zip");
  for (auto _ : state) {
    if (!ZIPPEN(nullptr, folder->string(), archive.string(), "", "") || !testBackupArchive(archive.string())) {
      state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
      break;
    }
  }
  labelFolder(state, *folder, archive);
}
BENCHMARK(BM_BackupTables)
    ->ArgName("folder")
    ->ArgsProduct({benchFolders()})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The zip engine at a level (range 1), with the password and the read-back check of the backup.
void BM_BackupAtLevel(benchmark::State& state) {
  const fs::path* folder = chosenFolder(state);
  if (!folder) return;
  const fs::path archive = benchArchive("stufe.zip");
  for (auto _ : state) {
    fs::remove(archive);
    platform::zip::ZipParams params;
    params.archiveName = archive.string();
    params.rootDir = folder->string();
    params.fileNames = {"*"};
    params.recurse = true;
    params.system = true;
    params.level = static_cast<int32_t>(state.range(1));
    params.password = "Bench26";
    params.encrypt = true;
    if (platform::zip::engine().zipExec(params).outcome != platform::zip::Outcome::Done ||
        !platform::zip::FolderTest(archive.string(), "Bench26").ok()) {
      state.SkipWithError("Packen oder Prüfen fehlgeschlagen");
      break;
    }
  }
  labelFolder(state, *folder, archive);
}
BENCHMARK(BM_BackupAtLevel)
    ->ArgNames({"folder", "level"})
    ->ArgsProduct({benchFolders(), {1, 6, 9}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// 7-Zip's AES-256 zip of the same folder at a level (range 1): the outside program to match.
void BM_SevenZipAes(benchmark::State& state) {
  const fs::path* folder = chosenFolder(state);
  if (!folder) return;
  const fs::path archive = benchArchive("siebenzip.zip");
  for (auto _ : state) {
    fs::remove(archive);
    if (run("cd '" + folder->string() + "' && 7z a -tzip -mem=AES256 -pBench26 -mx=" + std::to_string(state.range(1)) +
            " '" + archive.string() + "' .") != 0) {
      state.SkipWithError("7z fehlt oder scheiterte");
      break;
    }
  }
  labelFolder(state, *folder, archive);
}
BENCHMARK(BM_SevenZipAes)
    ->ArgNames({"folder", "level"})
    ->ArgsProduct({benchFolders(), {1, 6, 9}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The restore's unpacking of the program's backup (range 1: 0 the program, 1 7-Zip extracting the same
// AES archive, 2 unzip extracting the same folder packed without password at the program's level).
void BM_RestoreTables(benchmark::State& state) {
  const fs::path* folder = chosenFolder(state);
  if (!folder) return;
  SETGLOBAL(key::ZIPPW, std::string("Bench26"));
  const int how = static_cast<int>(state.range(1));
  const fs::path archive = benchArchive(how == 2 ? "offen.zip" : "sicherung.zip");
  const fs::path target = benchArchive("ziel");
  const std::string saved = globalString(key::ZIPPW);
  if (how == 2) SETGLOBAL(key::ZIPPW, std::string());
  const bool packed = ZIPPEN(nullptr, folder->string(), archive.string(), "", "").isOk();
  SETGLOBAL(key::ZIPPW, saved);
  if (!packed) {
    state.SkipWithError("Die Sicherung ist fehlgeschlagen.");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(target);
    fs::create_directories(target);
    state.ResumeTiming();
    const bool ok = how == 0   ? UNZIPPEN(nullptr, archive.string(), target.string(), "", "").isOk()
                    : how == 1 ? run("7z x -y -pBench26 -o'" + target.string() + "' '" + archive.string() + "'") == 0
                               : run("unzip -o -q '" + archive.string() + "' -d '" + target.string() + "'") == 0;
    if (!ok) {
      state.SkipWithError("Entpacken fehlgeschlagen");
      break;
    }
  }
  state.SetLabel(how == 0 ? "Merovista" : how == 1 ? "7z x" : "unzip (ohne Passwort)");
  labelFolder(state, *folder, archive);
}
BENCHMARK(BM_RestoreTables)
    ->ArgNames({"folder", "tool"})
    ->ArgsProduct({benchFolders(), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace mv
