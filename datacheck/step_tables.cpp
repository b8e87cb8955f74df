// Folders, table opening and safe record and file changes of the start-up data steps.
#include "datacheck/step_tables.h"

#include <filesystem>
#include <system_error>

#include "core/settings/globals.h"
#include "core/common/utilities.h"
#include "datacheck/check_internal.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;
using platform::kPathSeparator;

namespace fs = std::filesystem;

// Finds and opens tables, rewrites single records under a lock, and replaces whole files or tables
// by way of a copy. Table lookup goes through fileIn, which settles the spelling on disk before
// anything is opened. The longest path is replaceTable: the caller's callbacks make and fill a
// work table, its indexes are rebuilt, and swapIn renames the work files to the live names.
// Failures come back as null, false or an empty path, and scoped handlers answer Fail around much
// of the table work.
std::string findTable(const std::string& given) {
  size_t cut = given.find_last_of(kPathSeparator);
  std::string folder = cut == std::string::npos ? std::string() : given.substr(0, cut + 1);
  std::string path = fileIn(folder, cut == std::string::npos ? given : given.substr(cut + 1));
  return platform::fileExists(path) ? path : std::string();
}

std::unique_ptr<DBSERVER> openTable(const std::string& given, bool exclusive) {
  const std::string path = findTable(given);
  if (path.empty()) return nullptr;
  // Declared before the table, so a table that fails to open is also destroyed while this handler
  // is in force. Once the function returns, failures on the opened table reach the caller's
  // handler.
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  auto table = std::make_unique<DBSERVER>();
  if (!table->open(path, !exclusive, false)) return nullptr;
  table->SETORDER(0);
  table->GOTOP();
  return table;
}

bool rewriteRecord(DBSERVER& table, const std::function<bool(DBSERVER&)>& still,
                   const std::function<void(DBSERVER&)>& change) {
  if (!table.isShared()) {
    // True also means that no write was needed; a caller cannot tell this from a record that was
    // written.
    if (!still(table)) return true;
    change(table);
    return static_cast<bool>(table.COMMIT());
  }
  // Kept so that the unlock names the record that was locked, wherever the callbacks leave the
  // table.
  int64_t recno = table.RECNO();
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  if (!table.RLOCK(recno)) return false;
  bool ok = true;
  if (still(table)) {
    change(table);
    // Written before the unlock, so that the next workstation to get the lock finds the finished
    // record.
    ok = static_cast<bool>(table.COMMIT());
  }
  table.UNLOCK(recno);
  return ok;
}

bool lockFile(DBSERVER& table) {
  if (!table.isShared()) return true;
  platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
  return table.FLOCK();
}

Usual emptyLike(const Usual& value) {
  if (value.isNumber()) return Usual(int64_t{0});
  if (value.isLogic()) return Usual(false);
  return Usual(std::string());
}

// Only the value is trimmed, not the text. "  Note 1" begins with "Note", but "No" does not,
// because the comparison then has just two characters to set against four. An empty text matches
// every value.
bool trimmedBeginsWith(const Usual& value, std::string_view text) {
  return platform::ALLTRIM(value.asString()).compare(0, text.size(), text) == 0;
}

// Walks the table in its current order and leaves it at the end, so a caller that needs its
// position must save it first.
int64_t liveCount(DBSERVER& table) {
  int64_t n = 0;
  for (table.GOTOP(); !table.EOF(); table.SKIP())
    if (!table.DELETED()) ++n;
  return n;
}

bool renameFile(const std::string& from, const std::string& to) {
  fs::path src = platform::resolveNoCase(platform::nativePath(from));
  fs::path dst = platform::nativePath(to);
  std::error_code ec;
  // The target is tested beforehand because a rename may replace an existing file without an
  // error.
  if (!fs::is_regular_file(src, ec) || platform::fileExists(to)) return false;
  fs::rename(src, dst, ec);
  return !ec;
}

bool removeFile(const std::string& path) {
  if (!platform::fileExists(path)) return true;
  std::error_code ec;
  fs::remove(platform::resolveNoCase(platform::nativePath(path)), ec);
  // The answer comes from looking again, not from the error code, so a file that vanished by other
  // means counts as removed.
  return !platform::fileExists(path);
}

bool replaceByCopy(const std::string& source, const std::string& target) {
  fs::path src = platform::resolveNoCase(platform::nativePath(source));
  // An existing target keeps its spelling on disk; otherwise the rename could leave a second file
  // that differs only in case.
  fs::path dst = platform::fileExists(target) ? platform::resolveNoCase(platform::nativePath(target))
                                              : platform::nativePath(target);
  // Lies in the target's folder so that the rename stays within one file system: "a.dbf" is first
  // written as "a.dbf.copy~".
  fs::path tmp = dst;
  tmp += ".copy~";
  std::error_code ec;
  fs::copy_file(src, tmp, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, dst, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(tmp, ignore);
    return false;
  }
  return true;
}

// The folder must be empty or end with a separator, as the name is appended directly.
std::string fileIn(const std::string& folder, std::string_view name) {
  // The folder is scanned here: the name's case may differ from the file's on disk.
  std::error_code ec;
  fs::path dir = platform::nativePath(folder);
  // A folder that cannot be read ends the scan without an exception and leads to the plain folder
  // + name. An error on a single entry does not end it, since increment sets ec anew.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && platform::sameFileName(it->path().filename().string(), name))
      return folder + it->path().filename().string();
  return folder + std::string(name);
}

bool existsIn(const std::string& folder, std::string_view name) {
  std::error_code ec;
  return fs::is_regular_file(platform::nativePath(fileIn(folder, name)), ec);
}

// Writes straight into the target and takes both names as spelled; the copy helpers below use it
// to fill work files.
bool copyFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  return fs::copy_file(platform::nativePath(from), platform::nativePath(to), fs::copy_options::overwrite_existing, ec);
}

namespace {

bool moveOver(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(platform::nativePath(from), platform::nativePath(to), ec);
  return !ec;
}

// Gives the work files the live names, in the order that leaves a whole table at each step: memo (the
// work memo holds every block of the old one), old index removed, table, index. A table left without
// index gets it back from the table check run. False when the table itself could not be replaced.
bool swapIn(const std::string& livePath, const WorkFiles& work) {
  // Without a work memo the live one stays as it is. A failure here comes before the live index
  // and table are touched.
  if (platform::fileExists(work.memo) && !moveOver(work.memo, existingCompanion(livePath, ".fpt")))
    return false;
  // The old index describes the old records, so it must be gone before the new table takes the
  // live name.
  if (!removeFile(existingCompanion(livePath, ".cdx"))) return false;
  if (!moveOver(work.table, livePath)) return false;
  // The result is not passed on, because the table itself is already replaced by now.
  if (platform::fileExists(work.index)) moveOver(work.index, companionPath(livePath, ".cdx"));
  return true;
}

}  // namespace

WorkFiles WorkFiles::of(const std::string& table) {
  return {table, companionPath(table, ".fpt"), companionPath(table, ".cdx")};
}

WorkFiles WorkFiles::beside(const std::string& livePath, const std::string& tag) {
  return of(workingTable(livePath, tag));
}

void WorkFiles::remove() const {
  for (const std::string* f : {&table, &memo, &index}) removeFile(*f);
}

// A live table without an index counts as success, and no work index is made.
bool copyIndex(const std::string& livePath, const WorkFiles& work) {
  const std::string index = existingCompanion(livePath, ".cdx");
  return !platform::fileExists(index) || copyFile(index, work.index);
}

bool copyWithCompanions(const std::string& livePath, const WorkFiles& work) {
  if (!copyFile(livePath, work.table) || !copyIndex(livePath, work)) return false;
  const std::string memo = existingCompanion(livePath, ".fpt");
  return !platform::fileExists(memo) || copyFile(memo, work.memo);
}

bool replaceTable(DBSERVER& held, const WorkFiles& work, const std::function<bool()>& prepare,
                  const std::function<bool(DBSERVER&)>& fill) {
  // Read while the table is open, as on Windows it is closed before the swap needs the path.
  const std::string livePath = held.fullPath();
  // Clears what an interrupted run may have left, so that prepare() starts without old work files.
  work.remove();
  // Declared out here so that the work table can outlive the block that fills it and stay open
  // during the swap.
  DBSERVER fresh;
  bool ok = prepare();
  if (ok) {
    platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
    ok = static_cast<bool>(fresh.open(work.table, false, false));
    if (ok) {
      fresh.SETORDER(0);
      fresh.GOTOP();
      // The first false ends the chain: when fill() refuses, nothing is reindexed or committed,
      // and swapIn is skipped below. Reindexing comes after fill() so that the orders match the
      // final records.
      ok = fill(fresh) && fresh.REINDEX() && static_cast<bool>(fresh.COMMIT());
    }
  }
#ifdef _WIN32
  // Windows renames no open file.
  fresh.CLOSE();
  held.CLOSE();
#endif
  ok = ok && swapIn(livePath, work);
  fresh.CLOSE();
  // The live table is closed on failure too, so the caller must open it again before using it
  // further.
  held.CLOSE();
  work.remove();
  return ok;
}

}  // namespace mv
