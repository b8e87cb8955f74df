// What the kill trials of the staged imports share (the teacher entries, the exam import): the
// import's own steps as kill points of the worker, its recovery as the next start makes it (the
// replacements, then the journaled write finished), the tables compared by their records, and the
// checks after the next start.
#pragma once

#include "data/school_files.h"
#include "exchange/staged_import.h"
#include "exchange_fixture.h"
#include "tests/support/kill_trials.h"
#include "tests/support/outside_tool.h"
#include "tests/support/start_step.h"
#include "tests/support/table_orders.h"

namespace mv::testing {

// The import's steps ("Bereitgestellt", "Journal", "Satz n", "Ende") and its temporary files written
// whole as kill points of the worker.
inline void killAtImportSteps() {
  setStagedImportHookForTesting([](std::string_view step, int n) { killWorkerStep("Einlesen:" + std::string(step), n); });
  killAtTemporaries();
}

// The folders the start's recovery looks at in a school copy: the data folder, the root, "Import".
inline std::vector<std::string> importRecoveryFolders(const fs::path& dir) {
  return {(dir / "MRVDaten").string(), dir.string(), (dir / "Import").string()};
}

// The recovery of a start, killed in the trials: the replacements, then the imports a kill interrupted
// (arguments: importRecoveryFolders of the school copy).
inline const RegisterKillOperation kImportRecovery("einlesen_abschliessen", [](const std::vector<std::string>& a) {
  useSchoolCopy(a.at(1), true);
  killAtImportSteps();
  killWorkerReady();
  platform::recoverReplacements(std::vector<fs::path>(a.begin(), a.end()));
  finishTessaronImports(dataFolder());
  return 0;
});

// The next start of a school copy: its recovery step, then the step that finishes a killed import.
inline void nextImportStart(const fs::path& dir) {
  useSchoolCopy(dir, true);
  runStartupStep(Sequence::Merovista, "WIEDERHERSTELLEN");
  runStartupStep(Sequence::Merovista, step::TESSARONEINLESEN.text);
  platform::DBSERVER::closeAll();
}

// The pupil and text tables of a data folder through dbfread: every live record's fields, deleted
// ones left out.
inline std::string entryTablesDump(const fs::path& data) {
  std::string out;
  for (const char* t : {"Schueler.dbf", "Verbal.dbf"})
    out += commandOutput(systemPython() + " -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1], encoding='cp1252'); "
                         "[print(sorted((k, str(v)) for k, v in r.items())) for r in t]\" '" + (data / t).string() + "'");
  return out;
}

// The state of a school copy after an import: the records of the tables, the report in the school
// root (reportPrefix…) and the sealed files kept in the data folder.
inline TreeState importState(const fs::path& dir, const std::string& reportPrefix) {
  TreeState out = treeState(dir, [reportPrefix](const std::string& r) {
    return !r.starts_with(reportPrefix) && !r.starts_with("MRVDaten/Tessaron_Rueckgabe_");
  });
  out["Schueler.dbf, Verbal.dbf"] = entryTablesDump(dir / "MRVDaten");
  return out;
}

// After the next start: the dated copy of the texts whole or absent, the orders of both tables
// sound, no staging folder of the import left. "" or what is wrong.
inline std::string importChecks(const fs::path& dir, const fs::path& school, const std::string& datedTexts) {
  std::string wrong = textsSafetyCopy(dir / "MRVDaten", school / "MRVDaten", datedTexts, false);
  wrong += ordersReachEveryRecord(dir / "MRVDaten" / "Schueler.dbf") + ordersReachEveryRecord(dir / "MRVDaten" / "Verbal.dbf");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "MRVDaten", ec))
    if (e.path().filename().string().starts_with(kTessaronStagingPrefix)) wrong += " " + e.path().filename().string();
  return wrong;
}

}  // namespace mv::testing
