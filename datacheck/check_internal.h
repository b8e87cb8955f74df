// Pieces the structure check's files share: the test seams and the progress window that the check
// shows for large tables. Not for use outside datacheck/.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "datacheck/structure_check.h"
#include "helpers/progreswin.h"

namespace mv {

// True unless the installed upgrade hook makes this step fail.
bool stepAllowed(UpgradeStep step);

// The progress window of one piece of work: the caller's window when one is given, else one of the
// check's own (caption "Datenbank überprüfen") when the work is large, else none. The message is set and
// pending window events run so the window paints; the check's own window ends with this object.
class ProgressScope {
 public:
  ProgressScope(CALLPROGRESWIN* given, bool large, const std::string& message);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  // The window to report to, nullptr for none.
  CALLPROGRESWIN* window() const { return window_; }

 private:
  std::unique_ptr<CALLPROGRESWIN> own_;
  CALLPROGRESWIN* window_ = nullptr;
};

// The path with its extension replaced by ext (".fpt", ".cdx"), written in upper case when the table's
// own extension is, as the table engine names a table's memo file.
std::string companionPath(const std::string& tablePath, const std::string& ext);
// The existing file of companionPath in any letter case, or companionPath itself when there is none.
std::string existingCompanion(const std::string& tablePath, const std::string& ext);

// Closes every index file open on table (held exclusively) and deletes the table's compound index file;
// a missing file is no failure.
bool deleteOwnIndex(platform::DBSERVER& table);

// Builds the compound index of the table at path anew with the orders of indexes. With the table
// exclusively the index file is deleted first, so no other order survives; while another workstation
// holds the table the orders are replaced in the existing file as it stands (the file is never deleted
// under another workstation), or, with whileHeld false, nothing is written at all. Opening failures go
// to the error handler in force.
enum class IndexBuild {
  Failed,          // the table did not open, or an order could not be made
  Held,            // whileHeld false and the table held elsewhere: nothing written
  OrdersReplaced,  // the declared orders are in the file; orders of others may remain beside them
  Anew,            // the file holds exactly the declared orders
};
IndexBuild rebuildIndex(const std::string& tablePath, const IndexList& indexes, bool whileHeld = true);

// The wait cursor for the lifetime of the object, the arrow again afterwards on every way out.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The working name of a table: "~<base>_" + tag + ".dbf" in the table's folder ("neu" for an upgrade).
std::string workingTable(const std::string& tablePath, std::string_view tag = "neu");
// Removes the working files (table, memo, index) an upgrade of the table left behind, in any letter
// case. The caller holds the table exclusively, so no upgrade of another workstation is running.
void removeWorkingFiles(const std::string& tablePath);

}  // namespace mv
