// The structure check: brings one table file in line with its table declaration. DBCHECK opens the
// table through its table class, compares the file's fields with FIELDDESC and the orders of its
// compound index with INDEXLIST, and then creates a missing table with all its orders, upgrades a table
// whose fields differ by copying it field by field into a table of the declared structure, or rebuilds
// an index file whose orders differ.
//
// Invariants:
//  - The upgrade never loses data. The new table is built and checked beside the old one under a
//    working name ("~<table>_neu.dbf" in the table's folder) while the old table is held exclusively;
//    only then do the files take the live names, memo file first, table file last, each by one atomic
//    rename. The new memo file starts as a copy of the old one, so the old table file reads correctly
//    with it too: at every moment the live name holds the complete old table or the complete new one.
//  - A table that another workstation holds is not upgraded and its index is not rebuilt: both need the
//    table exclusively, and the check asks for that before it moves or deletes anything.
//  - A table file that exists is never replaced by an empty one; only a missing table is created.
//  - A table that matches its declaration costs one shared opening and writes nothing.
// Everything runs on the GUI thread; the check talks to the user only through the boxes named below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/declaration.h"
#include "platform/runtime/status.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/dbserver.h"

namespace mv {

class CALLPROGRESWIN;
namespace platform::gui {
class DIALOGWINDOW;
}

// What one DBCHECK did. Callers may ignore it; nothing in it was shown to the user unless said.
struct CheckReport {
  bool created = false;      // the table was missing and was made with all its orders
  bool upgraded = false;     // the fields differed and the table now has the declared ones
  bool reindexed = false;    // the orders differed and the index file was rebuilt
  bool inUse = false;        // another workstation held the table: left as it was, nothing shown
  bool memoMissing = false;  // the memo file is missing (warned about once)
  bool failed = false;       // the check could not finish (the table is as it was or as reported)
  std::string file;          // the table file the check opened ("" when none opened)
  // The check found the table as declared: nothing failed, nobody else held it, its memo file is there.
  bool sound() const { return !failed && !inUse && !memoMissing && !file.empty(); }
};

// Checks the table of class tableClass (DBSCHUELER, ... or DBLEHRER_MAIL) against its declaration, as
// the top of this file says. path names the table; its base name in upper case is appended to the list
// under FIXEDFILES in the settings store when the fields differ (a list is started when none is kept).
// The table classes open their own file whatever path says; DBLEHRER_MAIL opens path. progress: a
// window to report on (nullptr: the check shows its own for large tables: more than 1000 records for
// an index rebuild, more than 100 for an upgrade's copy). An empty path or an unknown class does
// nothing. Failures end the check: a missing file is created; a table in use is skipped without a box;
// a missing memo file is warned about ("Eine FPT-Datei fehlt!...") and handed to the error handler in
// force before the check, which may ask for one more try; a failed upgrade shows an information box
// titled "Datenbankstruktur ändern" and leaves the old table in place.
CheckReport DBCHECK(std::string_view path, platform::Symbol tableClass, CALLPROGRESWIN* progress = nullptr);

// The declared structure: per FIELDDESC row {field name, type, length, decimals, field name as alias}.
platform::DbStruct FIELDDESC2STRUCT(const FieldDesc& desc);
// A structure as an array of five-element arrays, the form AEQUAL compares.
platform::Usual structArray(const platform::DbStruct& rows);

// True when a and b are arrays of the same length whose elements are equal position by position: nested
// arrays by this rule, other values when of the same kind and equal exactly (strings with their length
// and trailing blanks), strings also when equal after upper-casing both. False when either is no array.
bool AEQUAL(const platform::Usual& a, const platform::Usual& b);

// The file name of path without folder and extension: the text after the last "\", "/" or ":", cut
// before its last "."; no trimming, no change of case ("C:\Daten\Schueler.dbf" → "Schueler",
// "Liste.alt.dbf" → "Liste.alt", "C:\Daten\" → "").
std::string FILEBASENAME(std::string_view path);

// Upgrades the open table server to the declared structure (see the top of this file), closing server
// first. progress as for DBCHECK. Returns true when the table now has the declared fields and its
// orders; false after an information box titled "Datenbankstruktur ändern", with the old table intact
// under its name.
bool CHANGEDBSTRUCTURE(DeclaredTable& server, const platform::DbStruct& declared, CALLPROGRESWIN* progress);

// Appends a copy of every record of source that is not marked as deleted to target, in natural order:
// the fields of source that target has under exactly the same name with the same type letter, each
// fitted to the target field as the table engine fits a written value; other target fields stay blank,
// memo texts are carried. Attached views are not notified per record. progress (may be null) shows the
// share of source records done. Returns the number of records appended.
platform::Result<uint32_t> COPYDB(platform::DBSERVER& source, platform::DBSERVER& target,
                                  CALLPROGRESWIN* progress);

// Creates every order of every row of the index list, in list order, in the compound index file that
// carries the base name of server's table (in its folder), each under its FOR condition and direction,
// unique where duplicates are not allowed; an order of the same name there is replaced. progress (may
// be null) shows the share of orders × records done. Returns false at the first order that cannot be
// made (the ones before stay). An empty list creates nothing and returns true.
bool CREATEINDEX(platform::DBSERVER& server, const IndexList& indexes, CALLPROGRESWIN* progress);
// The same with the server's own declared index list.
bool CREATEINDEX(DeclaredTable& server, CALLPROGRESWIN* progress);

// The evaluation step of CREATEINDEX, every 100 records: counts up and sets the percentage of progress
// to count × 100 / total (when progress is given). Always true, so the order build goes on.
bool PROGRESS(CALLPROGRESWIN* progress, uint32_t total);

// Creates an empty table of the declared structure at file, with its memo file when a field is M.
// Refuses (false) when a table file of that name exists already, so existing data is never replaced.
bool CREATEDB(const DeclarationInfo& info, std::string_view file);

// ---- seams for tests ----

// The steps of an upgrade, in the order they run.
enum class UpgradeStep {
  OpenOld,       // the old table opened exclusively
  CreateNew,     // the new table made under its working name
  CopyMemoFile,  // the old memo file copied to the new one
  CopyRecords,   // asked after the first record is copied
  Verify,        // the copy compared with the old table
  BuildIndex,    // the declared orders built on the new table
  Sync,          // the new files flushed to the disk
  ReplaceMemo,   // the new memo file renamed to the live name
  DeleteIndex,   // the old index file deleted
  ReplaceTable,  // the new table file renamed to the live name
  ReplaceIndex,  // the new index file renamed to the live name
  Cleanup,       // working files removed
};
// Asked before each step; false makes the step fail as a failing disk would. The hook may end the
// process to stand for a crash. Returns the hook installed before; an empty one asks nothing.
using UpgradeStepHook = std::function<bool(UpgradeStep step)>;
UpgradeStepHook setUpgradeStepHook(UpgradeStepHook hook);

// Told of every progress or wait window the check shows, once its caption and text are set.
using CheckWindowHook = std::function<void(platform::gui::DIALOGWINDOW& window, const std::string& text)>;
CheckWindowHook setCheckWindowHook(CheckWindowHook hook);
// Calls the installed window hook, if any (for the table check run's wait window).
void tellCheckWindow(platform::gui::DIALOGWINDOW& window, const std::string& text);

}  // namespace mv
