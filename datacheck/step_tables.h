// Helpers of the start-up data steps (their folders and files are those of data/school_files.h): opening a table by path without
// letting a failure stop the step, rewriting one record of a shared table under its own lock, and file
// moves that either complete or leave the old file in place.
//
// Invariants:
//  - A record of a shared table is written only while this workstation holds its lock, and the
//    condition that called for the write is tested again on the record as read under that lock; a
//    record another workstation holds is left as it is, so the step finds it again at the next start.
//  - A table that cannot be opened is reported as a null server; the steps then leave their data alone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/usual.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"

namespace mv {

// The path of that table as found on disk regardless of the case of its file name; "" when there is none.
std::string findTable(const std::string& path);

// Opens path shared (exclusive when exclusive is true) in natural order; null when it cannot be opened.
// The failure is not shown: a step that finds its table missing or held elsewhere leaves it alone.
std::unique_ptr<platform::DBSERVER> openTable(const std::string& path, bool exclusive = false);

// The same as the table's declaration VO (DBSCHUELER_VO ...), so that its fields are read and written
// through their typed accessors; the declared index files found beside it are opened and kept up to
// date, the records are walked in natural order.
template <class VO>
std::unique_ptr<VO> openDeclaredTable(const std::string& path, bool exclusive = false) {
  const std::string found = findTable(path);
  if (found.empty()) return nullptr;
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  auto table = std::make_unique<VO>(platform::Usual(found), platform::Usual(!exclusive), platform::Usual(false));
  if (!table->USED()) return nullptr;
  table->SETORDER(0);
  table->GOTOP();
  return table;
}

// Rewrites the current record: on a shared table it takes the record's lock (which reads the record
// anew), asks still(), and when that is true runs change() and writes the record; the lock is given
// back. On an exclusive table change() runs at once when still() holds. False when the lock could not be
// had or the write failed.
bool rewriteRecord(platform::DBSERVER& table, const std::function<bool(platform::DBSERVER&)>& still,
                   const std::function<void(platform::DBSERVER&)>& change);

// Takes the file lock of a shared table without letting a failure reach the user (an exclusive table
// needs none); false when another workstation holds a lock on it.
bool lockFile(platform::DBSERVER& table);

// The empty value of a field value's kind (0 for numbers, false for logic, "" otherwise).
platform::Usual emptyLike(const platform::Usual& value);

// True when the trimmed field value begins with the text (the runtime's default string equality).
bool trimmedBeginsWith(const platform::Usual& value, std::string_view text);

// The number of records that are not marked as deleted.
int64_t liveCount(platform::DBSERVER& table);

// Renames a file; false (and nothing changed) when the source is missing or the target name is taken.
bool renameFile(const std::string& from, const std::string& to);
// Deletes a file when it exists; true when it is gone afterwards.
bool removeFile(const std::string& path);
// Copies source over target through a temporary file beside the target, so that target is either the
// old file or a whole copy. False when nothing was copied.
bool replaceByCopy(const std::string& source, const std::string& target);
// The path of a file of that name in folder, as found on disk regardless of case, else folder + name.
std::string fileIn(const std::string& folder, std::string_view name);
// True when a file of that name (any case) exists in folder.
bool existsIn(const std::string& folder, std::string_view name);
// Copies a file, replacing the target; false when nothing was copied.
bool copyFile(const std::string& from, const std::string& to);

// The files of a work table: the table with its memo and index beside it.
struct WorkFiles {
  static WorkFiles of(const std::string& table);
  // The work copy of a live table: "~<base>_" + tag + ".dbf" in the live table's folder.
  static WorkFiles beside(const std::string& livePath, const std::string& tag);
  // Removes whatever of the three files exists.
  void remove() const;
  std::string table, memo, index;
};
// Copies the live table with its memo and index (where it has them) to the work files.
bool copyWithCompanions(const std::string& livePath, const WorkFiles& work);
// Copies the live table's index, when it has one, to the work table's index name.
bool copyIndex(const std::string& livePath, const WorkFiles& work);

// Replaces a table as a whole. held is the live table, opened exclusively by the caller and closed
// here. prepare() makes the work table (a copy of the live one, or a new table); fill() works on it,
// opened exclusively; then every index of the work table is rebuilt and the work files take the live
// names. The live table is either as it was or the whole new one: a failure anywhere leaves it
// untouched and removes the work files. Elsewhere than on Windows the new table stays open exclusively
// across the renames, so no other workstation opens the live name before the whole table is in place.
bool replaceTable(platform::DBSERVER& held, const WorkFiles& work, const std::function<bool()>& prepare,
                  const std::function<bool(platform::DBSERVER&)>& fill);

}  // namespace mv
