// Speed of reading a teacher's return set in: a class of 1,000 pupils with 20 texts each (20,000
// texts) staged and checked, then its grades and its texts written in place into a school that holds
// the same pupils and texts, every record locked first. The set lies plain in the staging folder (the
// cipher's cost is measured on its own in transfer_cipher_bench).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/exchange/bench_tables.h"
#include "bench/support/declared_table.h"
#include "bench/support/bench_school.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "exchange/staged_import.h"
#include "platform/os/replacement.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "users/moving.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::Usual;

constexpr int kPupils = 1000;
constexpr int kTexts = 20;

class School {
 public:
  School() {
    root_ = bench::layOutExchangeSchool("tessaron", "5a");
    data_ = root_ + "MRVDaten/";
    fill(data_ + "Schueler.dbf", data_ + "Verbal.dbf", "Schule", false);
  }
  ~School() {
    platform::DBSERVER::closeAll();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& data() const { return data_; }

  // Pupils and texts of class 100 into the tables (the transfer's with the class id in the texts).
  static void fill(const std::string& pupils, const std::string& texts, const std::string& word, bool transfer) {
    bench::fillPupilsAndTexts(pupils, texts, {kPupils, kTexts, transfer}, word);
  }

 private:
  std::string root_, data_;
};

// The return set made plain in a staging folder, in the school's layouts.
std::unique_ptr<StagedImport> stagedSet(const School& school) {
  auto set = StagedImport::create(school.data());
  platform::DbStruct pupils, texts;
  {
    platform::DBSERVER s(school.data() + "Schueler.dbf", true, true);
    pupils = s.DBSTRUCT();
    platform::DBSERVER v(school.data() + "Verbal.dbf", true, true);
    texts = v.DBSTRUCT();
  }
  texts.push_back({"ID_KLASSE", 'N', 8, 0, ""});
  platform::DBSERVER::DBCREATE(set->folder() + std::string(kTransferPupils), pupils);
  platform::DBSERVER::DBCREATE(set->folder() + std::string(kTransferTexts), texts);
  School::fill(set->folder() + std::string(kTransferPupils), set->folder() + std::string(kTransferTexts), "Tessaron", true);
  return set;
}

void BM_TeacherEntries1000PupilsWith20Texts(benchmark::State& state) {
  School school;
  platform::setReplacementFlushing(true);
  for (auto _ : state) {
    state.PauseTiming();
    forgetSavedTablesForTesting();
    setStagedImportStampForTesting("20260720_10_15_" + std::to_string(10 + state.iterations()));
    std::unique_ptr<StagedImport> set = stagedSet(school);
    state.ResumeTiming();
    if (!set->check().isOk()) state.SkipWithError("the set did not pass its checks");
    const ClassImportOutcome grades = set->write(TeacherEntryKind::Grades, 100);
    const ClassImportOutcome texts = set->write(TeacherEntryKind::Texts, 100);
    if (!grades.status.isOk() || !texts.status.isOk() || grades.written != kPupils || texts.written != kPupils * kTexts)
      state.SkipWithError("not every record was written");
  }
  state.SetItemsProcessed(state.iterations() * kPupils * (kTexts + 1));
  setStagedImportStampForTesting("");
}
BENCHMARK(BM_TeacherEntries1000PupilsWith20Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace mv
