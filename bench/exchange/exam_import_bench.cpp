// Speed of the exam-results import past its questions: 120 exam pupils with 10 texts each, packed by
// our zip classes with the export password, unpacked into the staging folder, the texts given the
// school's font, the tables adopted and checked, then grades and texts written in place into a school
// that holds the same pupils and texts (every record locked first, the safety copies, the journal).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/exchange/bench_tables.h"
#include "bench/support/bench_school.h"
#include "bench/support/declared_table.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "exchange/exam_import.h"
#include "exchange/staged_import.h"
#include "platform/os/replacement.h"
#include "platform/table/dbserver.h"
#include "texts/verbal_font.h"
#include "users/moving.h"
#include "users/zip_commands.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::Usual;

constexpr int kPupils = 120;
constexpr int kTexts = 10;

// Pupils and texts into the tables: the school's words or the exam program's, in Arial 12.
void fillTables(const std::string& pupils, const std::string& texts, const std::string& word) {
  bench::fillPupilsAndTexts(pupils, texts, {kPupils, kTexts, false}, word, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ",
                            "\\par}");
}

class School {
 public:
  School() {
    root_ = bench::layOutExchangeSchool("pruefung", "10a");
    data_ = root_ + "MRVDaten/";
    fillTables(data_ + "Schueler.dbf", data_ + "Verbal.dbf", "Schule");
    // The exam program's tables in the school's layouts, packed as the exam program delivers them.
    const std::string made = root_ + "Examora/";
    fs::create_directories(made);
    platform::DbStruct pupils, texts;
    {
      platform::DBSERVER s(data_ + "Schueler.dbf", true, true);
      pupils = s.DBSTRUCT();
      platform::DBSERVER v(data_ + "Verbal.dbf", true, true);
      texts = v.DBSTRUCT();
    }
    platform::DBSERVER::DBCREATE(made + "SCHUELER_PR_HS.DBF", pupils);
    platform::DBSERVER::DBCREATE(made + "Verbal_PR_HS.DBF", texts);
    fillTables(made + "SCHUELER_PR_HS.DBF", made + "Verbal_PR_HS.DBF", "Prüfung");
    SETGLOBAL(key::ZIPPWEXPORT, std::string("Export2026"));
    archive_ = root_ + "XQExport_Pruef_HS.zip";
    if (!ZIPPENEXPORT(nullptr, made, archive_, "", "").isOk()) archive_.clear();
  }
  ~School() {
    platform::DBSERVER::closeAll();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& data() const { return data_; }
  const std::string& archive() const { return archive_; }

 private:
  std::string root_, data_, archive_;
};

void BM_ExamImport120PupilsWith10Texts(benchmark::State& state) {
  School school;
  if (school.archive().empty()) return state.SkipWithError("the archive could not be made");
  platform::setReplacementFlushing(true);
  const ExamType& type = *examType(1);
  for (auto _ : state) {
    state.PauseTiming();
    forgetSavedTablesForTesting();
    setStagedImportStampForTesting("20260720_10_15_" + std::to_string(10 + state.iterations()));
    state.ResumeTiming();
    std::unique_ptr<StagedImport> set = StagedImport::create(school.data());
    const std::string unpacked = set->folder() + "Archiv/";
    fs::create_directories(unpacked);
    if (!UNZIPPENEXPORT(nullptr, school.archive(), unpacked, "", "").isOk()) return state.SkipWithError("no unpack");
    if (!rewriteTextsInFont(unpacked + type.texts, examTextFont()).opened) return state.SkipWithError("no font");
    if (!set->adopt(unpacked + type.pupils, unpacked + type.texts, unpacked + "Verbal_PR_HS.fpt").isOk() ||
        !set->check(false).isOk())
      return state.SkipWithError("the exam set did not pass its checks");
    WriteScope scope;
    scope.allClasses = scope.anyClass = scope.grades = scope.texts = true;
    scope.otherKinds = WriteScope::OtherKinds::Name;
    scope.what = "der Prüfungsdaten aus EXAMORA-HS 8";
    scope.reportPrefix = "Pruefung_Einlesen_";
    scope.keepSet = false;
    const ClassImportOutcome done = set->write(scope);
    if (!done.status.isOk() || done.written != kPupils * (kTexts + 1)) state.SkipWithError("not every record was written");
  }
  state.SetItemsProcessed(state.iterations() * kPupils * (kTexts + 1));
  setStagedImportStampForTesting("");
}
BENCHMARK(BM_ExamImport120PupilsWith10Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
