// The merge of delivered master data (pupils, classes, teachers, addresses of the family's school
// administration) into the data folder of the active report period, shared by the direct import
// (EINLESENDIREKT) and the import from an export folder (EINLESENDISK). This module asks and tells
// nothing; the commands show its outcomes.
//
// Guarantees:
//  - The delivery is staged whole first: the expected files (and nothing else) are copied into a fresh
//    staging folder inside the data folder, and checked there: the main file must be present by name
//    and every delivered table must open with the fields the import reads.
//  - All or nothing: the new "Schueler.dbf", "Klassen.dbf", "Lehrer_Mail.dbf" (and for a rebuild of the
//    direct import "Verbal.dbf") are built in the staging folder, which stands in for the data folder
//    while they are built, and take the place of the live tables only at the very end. The live
//    tables are held exclusively for that swap, so a table another program has open refuses it.
//    A failure anywhere, a table-engine failure included, leaves the live tables as they were.
//  - Pupils who stay keep their grades and form id (types 1 and 2: RESTORENOTEN over the staged
//    copy). A rebuild of the direct import first keeps a dated copy of "Verbal.dbf" with memo and index
//    ("Verbal_DD_MM_YYYY__hh_mm_ss.*") in the data folder.
//  - Delivered pupils without BARCODE are left out and named; a BARCODE delivered twice refuses the
//    import, each one named. Delivered values are compared in code, never put into filter text.
//  - The new tables, the delivered copies and the dated copy of "Verbal.dbf" take their places in one
//    journaled replacement (platform/os/replacement.h, journal in the data folder): a kill leaves the
//    data folder's tables as they were or all new; the next start or the next import finishes or undoes
//    it. The safety copies of SAVENOTEN and SAVEKLASSEN are replacements of their own, made before.
//  - The source folder is only read. The staging folder goes on every way out; a run never removes
//    what it does not know (the recovery removes staging folders left without a journal).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/replacement.h"
#include "platform/runtime/status.h"

namespace mv {

// Where the delivery comes from: the administration program's data folder ("BESTAND.dbf") or its
// export archive ("XQTRANS.dbf").
enum class MasterDataSource { Administration, ExportFolder };

// The counted file list, in its order (eight names), and the main file.
const std::vector<std::string>& countedFiles(MasterDataSource source);
std::string_view mainFile(MasterDataSource source);

inline constexpr int kMainFileMissing = 1;

// One import run: the fresh staging folder inside the data folder, removed when the run goes. The
// commands run the recovery (RECOVERREPLACEMENTS) before they make one.
class MasterDataRun {
 public:
  explicit MasterDataRun(MasterDataSource source);
  ~MasterDataRun();
  MasterDataRun(const MasterDataRun&) = delete;
  MasterDataRun& operator=(const MasterDataRun&) = delete;

  // False when the staging folder could not be made (nothing else then works).
  bool ready() const { return !staging_.empty(); }
  platform::StagingFolder& staging() { return *folder_; }
  MasterDataSource source() const { return source_; }
  const std::string& stagingFolder() const { return staging_; }
  const std::string& deliveryFolder() const { return delivery_; }

  // Copies each file of the counted list that exists in folder into the delivery folder (for the
  // administration program also "Bestand.fpt" and "Lehrer.fpt" when present, uncounted) and returns
  // the number copied; missing(name) is called for each counted file that is not there (name in upper
  // case). Nothing is written outside the staging folder.
  int stageFrom(const std::string& folder, const std::function<void(const std::string& name)>& missing);
  // Whether the counted file of that name arrived.
  bool delivered(std::string_view name) const;
  int count() const { return count_; }

  // The delivered tables checked: the main file present (else a failure with subCode
  // kMainFileMissing), each delivered table readable with the fields the import reads. A failure's
  // message is the German text for the user.
  platform::Status checkDelivery() const;

 private:
  MasterDataSource source_;
  std::unique_ptr<platform::StagingFolder> folder_;
  std::string staging_, delivery_;
  std::vector<std::string> arrived_;
  int count_ = 0;
};

// What the merge is asked to do.
struct MergeRequest {
  uint32_t importType = 0;   // 0 rebuild, 1 add, 2 synchronise (DLGIMPORTTYPE)
  std::string reportDate;    // [Setup] "Zeugnisdatum", "DD.MM.YYYY" or ""
  std::string sourceFolder;  // the administration program's data folder (value lists), with separator
};

struct MergeOutcome {
  bool done = false;                  // the live tables are the new ones
  std::string message;                // why not (German), when not done
  std::vector<std::string> leftOut;   // delivered pupils without BARCODE ("Name, Vorname (Klasse)")
};

// Builds the new tables from the staged delivery and swaps them in (see the file comment). Runs
// SAVENOTEN in the data folder first; the class table's safety copy (SAVEKLASSEN) is the caller's.
MergeOutcome mergeMasterData(MasterDataRun& run, const MergeRequest& request);

// The work-table commands, each on the data folder in force (CDATPFAD); while the merge runs that is
// the staging folder. Each returns the first failure.
// CREATE_BESTANDX: the empty work table "BestandX.dbf" with its orders BESTAND1, BESTAND2, BARCODE.
platform::Status CREATE_BESTANDX();
// KILL: deletes from the work table every pupil whose BARCODE is already in "Schueler.dbf".
platform::Status KILL();
// CREATEKLASSENEU: the delivered class table becomes "Klassen_Import.dbf", the previous one
// ("Klassen_alt.dbf") comes back, and the delivered classes whose ID_KLASSE it lacks are appended.
platform::Status CREATEKLASSENEU();
// NACHTRAGENRU: an empty RELUNTER of the delivered "Bestand.dbf" in dataFolder is filled from the
// administration program's value list beside sourceFolder ("ETH" becomes "---").
platform::Status NACHTRAGENRU(std::string_view dataFolder, std::string_view sourceFolder);

// Test seam: called with the name of each step of the merge before it runs and with the staging
// folder; false fails that step (as a failure of the table engine would). An empty function removes it.
// Steps: "Vorbereitung", "Religion", "Arbeitstabelle", "Aufbereitung", "Barcodes", "Schueler",
// "Struktur", "Klassen", "Klassenlehrer", "Noten", "Lehrer_Mail", "Notenart", "Verbal", "Tausch",
// and "Tausch:<file>" as each table file is prepared for the replacement (the moves themselves answer
// to the replacement's hook, setReplacementHookForTesting).
using MergeStepHook = std::function<bool(const std::string& step, const std::string& staging)>;
void setMergeStepHookForTesting(MergeStepHook hook);

}  // namespace mv
