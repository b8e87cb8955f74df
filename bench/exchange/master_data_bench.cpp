// Speed of the master-data import of a school of 1,000 pupils in 40 classes, synchronised (type 2)
// with a school that already holds those pupils with grades: the direct import (the administration
// program's tables staged from its folder) and the import from an export folder (the archive unpacked
// into the import folder, then staged). Each iteration runs the whole staged merge up to the swap.
// The boxes of the commands are not part of it; the progress boxes are shown on the offscreen platform.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "bench/support/scratch_folder.h"
#include "bench/support/headless_app.h"
#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "datacheck/filecheck.h"
#include "datacheck/structure_check.h"
#include "exchange/master_data_merge.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "users/moving.h"
#include "users/zip_commands.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::DBSERVER;
using platform::Usual;

// Measures the same merge over two ways of delivery. One School, built on first use and shared by
// both benchmarks, lays out the folders, writes the delivery twice and packs one copy into an
// archive. Before each pass resetSchool puts the school's tables back to their starting state
// outside the timing. runMerge then unpacks the archive if the source asks for it, stages the
// delivery and merges it. Class ids and barcodes are computed by the same formulas in the school
// and in the delivery, and must stay in step.
constexpr int kPupils = 1000;
constexpr int kClasses = 40;

// Creates the table, appends the rows one by one and lets fill write into the record just
// appended; fill gets the row number counted from 0. The index is built once at the end over all
// rows. A tag needs a key with it; without a tag no index is made.
void makeTable(const std::string& path, const platform::DbStruct& fields, int rows,
               const std::function<void(DBSERVER&, int)>& fill, const char* tag = nullptr, const char* key = nullptr) {
  DBSERVER::DBCREATE(path, fields);
  DBSERVER t(path, false);
  for (int i = 0; i < rows; ++i) {
    t.APPEND();
    fill(t, i);
  }
  // Cuts the four characters of the extension, so "Lehrer.dbf" gets "Lehrer.cdx" beside it. The
  // path must therefore end in a dot and three letters.
  if (tag) t.ORDCREATE(path.substr(0, path.size() - 4) + ".cdx", tag, key);
  t.CLOSE();
}

class School {
 public:
  School() {
    bench::headlessApp("bench_exchange");
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
    root_ = (::mv::bench::scratchFolder("mvbench_exchange_") / "001").string() + "/";
    // Clears what an interrupted run may have left, as the destructor did not run then.
    fs::remove_all(root_);
    for (const char* f : {"MRVDaten", "Formulare", "Formulierungen", "NKK", "Import", "Velmarkiste/Daten", "Export"})
      fs::create_directories(root_ + f);
    // The path globals end in a slash because file names are appended to them directly. They are
    // set before FILECHECK and the zip command run.
    SETGLOBAL(key::CINIPFAD, root_);
    SETGLOBAL(key::CDATPFAD, root_ + "MRVDaten/");
    SETGLOBAL(key::CFORMPFAD, root_ + "Formulare/");
    SETGLOBAL(key::ZIPPWEXPORT, std::string("Bench26"));
    FILECHECK();
    writeDelivery(root_ + "Velmarkiste/Daten/", "BESTAND.dbf");
    writeDelivery(root_ + "Export/", "XQTRANS.dbf");
    fs::remove(root_ + "Export/XQTRANS.fpt");
    // The archive lies in the root, outside the Export folder it is packed from, and is made once
    // for all passes.
    ZIPPENEXPORT(nullptr, root_ + "Export/", root_ + "XQExport_Merovista.zip", "", "");
  }
  ~School() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // The school's own classes and pupils with grades, as before each import.
  void resetSchool() {
    const std::string data = root_ + "MRVDaten/";
    // Table and index go together, so no index entry of the last merge outlives its table. DBCHECK
    // then has to provide the empty tables that are opened below.
    for (const char* f : {"Schueler.dbf", "Schueler.cdx", "Klassen.dbf", "Klassen.cdx"}) fs::remove(data + f);
    DBCHECK(data + "Schueler.dbf", platform::Symbol("DBSCHUELER"));
    DBCHECK(data + "Klassen.dbf", platform::Symbol("DBKLASSEN"));
    {
      DBKLASSEN_VO k(Usual(data + "Klassen.dbf"));
      for (int c = 0; c < kClasses; ++c) {
        k.APPEND();
        k.ID_KLASSE(1000 + c);
        // Eight classes to a year: c = 0 gives 5a, c = 17 gives 7b (17 / 8 = 2, 17 % 8 = 1) and c
        // = 39 gives 9h.
        k.KLASSE(std::to_string(5 + c / 8) + static_cast<char>('a' + c % 8));
      }
      k.CLOSE();
    }
    DBSCHUELER_VO s(Usual(data + "Schueler.dbf"));
    for (int i = 0; i < kPupils; ++i) {
      s.APPEND();
      // The delivery carries the same barcodes 100000 to 100999, but surnames beginning with "Neu"
      // instead of "Name", so a pupil is the same in both and the name differs.
      s.BARCODE(std::to_string(100000 + i));
      // Spreads the pupils evenly, 25 to a class: pupil 45 goes to class 1005, as in the delivery.
      s.ID_KLASSE(1000 + i % kClasses);
      s.ZUNAME_S("Name" + std::to_string(i));
      s.FIELDPUT("NOTE01", Usual("2"));
      s.ID_FORM(7);
    }
    s.CLOSE();
    forgetSavedTablesForTesting();
  }
  // Ends in a slash; runMerge builds its paths by appending to it.
  std::string root_;

 private:
  // Writes the four linked tables of a delivery; only the name of the pupil file differs between
  // the two folders. The ids form a chain from pupil to class, teacher and address: class 1003
  // names teacher 4, whose address is 503.
  static void writeDelivery(const std::string& folder, const std::string& pupilFile) {
    makeTable(folder + pupilFile,
              {{"BARCODE", 'C', 8, 0, ""}, {"KLASSE", 'C', 14, 0, ""}, {"ZUNAME_S", 'C', 40, 0, ""},
               {"VORNAME_S", 'C', 40, 0, ""}, {"Sex", 'N', 1, 0, ""}, {"ID_KLASSE", 'N', 16, 0, ""},
               {"RELUNTER", 'C', 8, 0, ""}, {"DATEI", 'C', 1, 0, ""}, {"STRASSE", 'C', 40, 0, ""}},
              kPupils,
              [](DBSERVER& t, int i) {
                t.FIELDPUT("BARCODE", Usual(std::to_string(100000 + i)));
                t.FIELDPUT("ID_KLASSE", Usual(int64_t{1000 + i % kClasses}));
                t.FIELDPUT("ZUNAME_S", Usual("Neu" + std::to_string(i)));
                t.FIELDPUT("VORNAME_S", Usual(std::string("Vorname")));
                t.FIELDPUT("Sex", Usual(int64_t{i % 2}));
                t.FIELDPUT("RELUNTER", Usual(std::string("ev")));
                t.FIELDPUT("DATEI", Usual(std::string("2")));
              },
              "BARCODE", "BARCODE");
    makeTable(folder + "Klassen.dbf",
              {{"ID_KLASSE", 'N', 16, 0, ""}, {"KLASSE", 'C', 14, 0, ""}, {"ART", 'C', 1, 0, ""},
               {"LEHRER1_ID", 'N', 16, 0, ""}},
              kClasses,
              [](DBSERVER& t, int c) {
                t.FIELDPUT("ID_KLASSE", Usual(int64_t{1000 + c}));
                t.FIELDPUT("KLASSE", Usual(std::to_string(5 + c / 8) + static_cast<char>('a' + c % 8)));
                t.FIELDPUT("ART", Usual(std::string("2")));
                // Must match LEHRER_ID of the teacher table below, which also counts from 1.
                t.FIELDPUT("LEHRER1_ID", Usual(int64_t{1 + c}));
              },
              "ID_KLASSE", "ID_KLASSE");
    makeTable(folder + "Lehrer.dbf",
              {{"LEHRER_ID", 'N', 16, 0, ""}, {"VORNAME", 'C', 30, 0, ""}, {"ZUNAME", 'C', 30, 0, ""},
               {"ADRESSE_ID", 'N', 16, 0, ""}},
              kClasses,
              [](DBSERVER& t, int c) {
                t.FIELDPUT("LEHRER_ID", Usual(int64_t{1 + c}));
                t.FIELDPUT("VORNAME", Usual(std::string("Lehrkraft")));
                t.FIELDPUT("ZUNAME", Usual("Nummer" + std::to_string(c)));
                t.FIELDPUT("ADRESSE_ID", Usual(int64_t{500 + c}));
              },
              "LEHRER_ID", "LEHRER_ID");
    makeTable(folder + "Adressen.dbf", {{"ADRESSE_ID", 'N', 16, 0, ""}, {"EMAIL", 'C', 100, 0, ""}}, kClasses,
              [](DBSERVER& t, int c) {
                t.FIELDPUT("ADRESSE_ID", Usual(int64_t{500 + c}));
                t.FIELDPUT("EMAIL", Usual("lehrkraft" + std::to_string(c) + "@schule.de"));
              },
              "Adresse_ID", "ADRESSE_ID");
  }
};

// The static is built on the first call, inside the first benchmark that runs, and destroyed at
// exit. Both benchmarks therefore work on the same folders, one after the other.
School& school() {
  static School s;
  return s;
}

// Shared body of both benchmarks; source decides whether unpacking belongs to the measured time.
void runMerge(benchmark::State& state, MasterDataSource source) {
  School& s = school();
  MergeRequest request;
  request.importType = 2;
  request.reportDate = "20.07.2026";
  request.sourceFolder = s.root_ + "Velmarkiste/Daten/";
  for (auto _ : state) {
    state.PauseTiming();
    // The merge of the pass before has changed the school, so without this reset later passes
    // would measure a different import.
    s.resetSchool();
    state.ResumeTiming();
    std::string from = request.sourceFolder;
    // The import folder is emptied and filled anew in each pass, and this counts as part of the
    // import. The direct way reads the administration folder as it stands.
    if (source == MasterDataSource::ExportFolder) {
      from = s.root_ + "Import/";
      KILLIMPORTDATEIEN();
      if (!UNZIPPENEXPORT(nullptr, s.root_ + "XQExport_Merovista.zip", from, "", "")) state.SkipWithError("unzip");
    }
    MasterDataRun run(source);
    if (run.stageFrom(from, {}) != 8) state.SkipWithError("delivery");
    const MergeOutcome outcome = mergeMasterData(run, request);
    // A merge that was not carried out would look very fast, so its message is reported as an
    // error instead of a time.
    if (!outcome.done) state.SkipWithError(outcome.message.c_str());
  }
  state.counters["pupils"] = kPupils;
}

void BM_EinlesenDirekt1000(benchmark::State& state) { runMerge(state, MasterDataSource::Administration); }
void BM_EinlesenDisk1000(benchmark::State& state) { runMerge(state, MasterDataSource::ExportFolder); }

// The fixed count keeps the library from repeating the pass until its time suffices; each repeat
// would also cost an untimed reset.
BENCHMARK(BM_EinlesenDirekt1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EinlesenDisk1000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
