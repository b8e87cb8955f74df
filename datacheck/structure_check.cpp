// DBCHECK and the pieces it compares and builds with: the declared structure, array equality, the
// order comparison, the index rebuild and the creation of a missing table. The upgrade itself is in
// upgrade.cpp.
//
// A check runs passes under its own error handler, which answers every failure quietly and keeps it,
// so that no error dialog appears in the middle of a pass. A pass ends at the first failure; the
// failure is then classified after the check's handler is gone, so that what it hands on reaches the
// handler in force before the check (normally MYDEFERROR).
#include "datacheck/structure_check.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "datacheck/check_internal.h"
#include "platform/gui/app.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "platform/table/file_io.h"

namespace mv {

using platform::DbStruct;
using platform::DBSERVER;
using platform::Failure;
using platform::FailureAnswer;
using platform::Result;
using platform::Status;
using platform::Usual;

namespace {

UpgradeStepHook& stepHook() {
  static UpgradeStepHook hook;
  return hook;
}

CheckWindowHook& windowHook() {
  static CheckWindowHook hook;
  return hook;
}

// The counter of the order build's evaluation steps; CREATEINDEX sets it to 0, PROGRESS counts it up.
uint32_t progressCounter = 0;

// A protected section of a pass: while it lives, MYERRORHANDLER is the handler in force. It answers
// every failure with "fail" (no dialog, no retry inside the table engine) and keeps the last one.
class ProtectedSection {
 public:
  ProtectedSection() : handler_([this](const Failure& f) { return MYERRORHANDLER(f); }) {}
  void forget() { last_.reset(); }
  // The failure of a step that just failed: the one raised, else one made from its Status.
  Failure failureOf(const Status& status, const std::string& file) const {
    if (last_) return *last_;
    Failure f;
    f.osCode = status.osCode();
    f.subCode = status.subCode();
    f.file = file;
    f.operation = "OPEN";
    f.description = status.message();
    return f;
  }

 private:
  FailureAnswer MYERRORHANDLER(const Failure& failure) {
    last_ = failure;
    return FailureAnswer::Fail;
  }
  std::optional<Failure> last_;
  platform::ScopedErrorHandler handler_;
};

// The orders the index file must hold: every declared order of every row, an order declared again
// under the same stored name replacing the earlier one, since the later one is what the build leaves
// in the file.
std::vector<IndexDecl> effectiveOrders(const IndexList& list) {
  std::vector<IndexDecl> out;
  for (IndexDecl& o : flattenIndexList(list)) {
    auto same = std::find_if(out.begin(), out.end(),
                             [&](const IndexDecl& d) { return storedOrderName(d.tag) == storedOrderName(o.tag); });
    if (same != out.end())
      *same = std::move(o);
    else
      out.push_back(std::move(o));
  }
  return out;
}

// True when a declared order is missing from the open table or differs from its declaration in its
// flags, or in its key or FOR text compared in upper case with blanks counting, or is built in another
// order of keys than the table layer uses now (another collation).
bool ordersDiffer(DeclaredTable& server) {
  for (const IndexDecl& d : effectiveOrders(server.INDEXLIST())) {
    Result<platform::OrderInfo> info = server.ORDINFO(storedOrderName(d.tag));
    if (!info || info->needsRebuild()) return true;
    if (info->unique != d.unique || info->descending != d.descending) return true;
    if (platform::UPPER(info->keyExpr) != platform::UPPER(d.key)) return true;
    if (platform::UPPER(info->forExpr) != platform::UPPER(d.forCond)) return true;
  }
  return false;
}

enum class Rebuild { Done, InUse, Failed };

// Rebuilds the table's compound index from the declaration. The table is taken exclusively first, so
// an index that other workstations use is never deleted under them.
Rebuild rebuildIndex(DeclaredTable& server, CALLPROGRESWIN* progress) {
  const std::string full = server.fullPath();
  const IndexList indexes = server.INDEXLIST();
  server.CLOSE();
  DBSERVER table(full, false, false);
  if (!table.USED())
    return table.STATUS().osCode() == platform::kOsSharingViolation ? Rebuild::InUse : Rebuild::Failed;
  removeWorkingFiles(full);
  if (!deleteOwnIndex(table)) return Rebuild::Failed;
  ProgressScope window(progress, table.RECCOUNT() > 1000, "Neuer Index anlegen für " + full + ".");
  const bool made = CREATEINDEX(table, indexes, window.window());
  return table.CLOSE().isOk() && made ? Rebuild::Done : Rebuild::Failed;
}

// Appends the upper-case base name of path to the list kept under FIXEDFILES, starting one if needed.
void recordFixedFile(std::string_view path) {
  Usual list = GETGLOBAL(key::FIXEDFILES);
  if (!list.isArray()) {
    list = Usual::makeArray();
    SETGLOBAL(key::FIXEDFILES, list);
  }
  list.arrayAppend(Usual(platform::UPPER(platform::ALLTRIM(FILEBASENAME(path)))));
}

// Builds every declared order of a table just created, on the table opened exclusively.
bool indexNewTable(const DeclarationInfo& info, const std::string& file) {
  DBSERVER table(file, false, false);
  if (!table.USED()) return false;
  const bool made = CREATEINDEX(table, info.indexList(), nullptr);
  return table.CLOSE().isOk() && made;
}

}  // namespace


bool stepAllowed(UpgradeStep step) { return !stepHook() || stepHook()(step); }

ProgressScope::ProgressScope(CALLPROGRESWIN* given, bool large, const std::string& message) {
  window_ = given;
  if (!window_ && large) {
    own_ = std::make_unique<CALLPROGRESWIN>();
    own_->CAPTION(QStringLiteral("Datenbank überprüfen"));
    own_->SHOW();
    window_ = own_.get();
  }
  if (!window_) return;
  window_->MESSAGE(Usual(message));
  platform::gui::APP::pumpPendingEvents();
  tellCheckWindow(*window_, message);
}

ProgressScope::~ProgressScope() {
  if (own_) own_->ENDDIALOG();
}

std::string companionPath(const std::string& tablePath, const std::string& ext) {
  const std::string own = platform::fileExtension(tablePath);
  const bool upper = !own.empty() && platform::UPPER(own) == own && platform::LOWER(own) != own;
  return platform::withExtension(tablePath, upper ? platform::UPPER(ext) : ext);
}

std::string existingCompanion(const std::string& tablePath, const std::string& ext) {
  return platform::resolvePath(companionPath(tablePath, ext));
}

bool deleteOwnIndex(DBSERVER& table) {
  table.ORDLISTCLEAR();
  if (table.orders())
    for (const std::string& bag : table.orders()->bagPaths()) table.ORDBAGCLEAR(bag);
  return DBSERVER::deleteIndexFile(existingCompanion(table.fullPath(), ".cdx"));
}

IndexBuild rebuildIndex(const std::string& tablePath, const IndexList& indexes, bool whileHeld) {
  DBSERVER table(tablePath, false, false);
  bool anew = false;
  if (table.USED()) {
    anew = deleteOwnIndex(table);
  } else {
    if (!whileHeld) return table.STATUS().osCode() == platform::kOsSharingViolation ? IndexBuild::Held : IndexBuild::Failed;
    table.open(tablePath, true, false);
    if (!table.USED()) return IndexBuild::Failed;
  }
  const bool made = CREATEINDEX(table, indexes, nullptr);
  if (!table.CLOSE().isOk() || !made) return IndexBuild::Failed;
  return anew ? IndexBuild::Anew : IndexBuild::OrdersReplaced;
}

WaitCursor::WaitCursor() { SANDUHR(0); }
WaitCursor::~WaitCursor() { SANDUHR(1); }

std::string workingTable(const std::string& tablePath, std::string_view tag) {
  std::string name(1, '~');
  name.append(platform::fileBaseName(tablePath)).append("_").append(tag).append(".dbf");
  return (std::filesystem::path(tablePath).parent_path() / name).string();
}

void removeWorkingFiles(const std::string& tablePath) {
  const std::string table = workingTable(tablePath);
  for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
    const std::string file = platform::resolvePath(platform::withExtension(table, ext));
    if (platform::exactFileExists(file)) platform::removeFile(file);
  }
}


UpgradeStepHook setUpgradeStepHook(UpgradeStepHook hook) {
  std::swap(stepHook(), hook);
  return hook;
}

CheckWindowHook setCheckWindowHook(CheckWindowHook hook) {
  std::swap(windowHook(), hook);
  return hook;
}

void tellCheckWindow(platform::gui::DIALOGWINDOW& window, const std::string& text) {
  if (windowHook()) windowHook()(window, text);
}

DbStruct FIELDDESC2STRUCT(const FieldDesc& desc) {
  DbStruct out;
  for (const FieldDescRow& row : desc)
    out.push_back(platform::FieldStruct{row.fieldName, row.spec->type(), row.spec->length(), row.spec->decimals(),
                                        row.fieldName});
  return out;
}

Usual structArray(const DbStruct& rows) {
  Usual out = Usual::makeArray();
  for (const platform::FieldStruct& r : rows)
    out.arrayAppend(Usual::makeArray({Usual(r.name), Usual(std::string(1, r.type)), Usual(r.length),
                                      Usual(r.decimals), Usual(r.alias)}));
  return out;
}

bool AEQUAL(const Usual& a, const Usual& b) {
  if (!a.isArray() || !b.isArray() || a.arrayLength() != b.arrayLength()) return false;
  for (size_t i = 1; i <= a.arrayLength(); ++i) {
    const Usual x = a.arrayGet(i);
    const Usual y = b.arrayGet(i);
    if (x.isArray()) {
      if (!AEQUAL(x, y)) return false;
      continue;
    }
    if (y.isArray() || platform::VALTYPE(x) != platform::VALTYPE(y)) return false;
    if (x.isString()) {
      if (x.asString() != y.asString() && platform::UPPER(x.asString()) != platform::UPPER(y.asString()))
        return false;
    } else if (x.isNumber()) {
      if (x.asFloat() != y.asFloat()) return false;
    } else if (!exactEquals(x, y)) {
      return false;
    }
  }
  return true;
}

std::string FILEBASENAME(std::string_view path) {
  const size_t cut = path.find_last_of("\\/:");
  std::string_view rest = cut == std::string_view::npos ? path : path.substr(cut + 1);
  const size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) rest = rest.substr(0, dot);
  return std::string(rest);
}

bool PROGRESS(CALLPROGRESWIN* progress, uint32_t total) {
  if (progress) {
    ++progressCounter;
    progress->PERCENT(Usual(static_cast<double>(progressCounter) * 100.0 / std::max<uint32_t>(total, 1)));
  }
  return true;
}

bool CREATEINDEX(DBSERVER& server, const IndexList& indexes, CALLPROGRESWIN* progress) {
  progressCounter = 0;
  if (!server.USED()) return indexes.empty() || std::all_of(indexes.begin(), indexes.end(),
                                                            [](const IndexListRow& r) { return r.orders.empty(); });
  const uint64_t records = static_cast<uint64_t>(server.RECCOUNT());
  const std::string bag = companionPath(server.fullPath(), ".cdx");
  for (const IndexListRow& row : indexes) {
    const auto total = static_cast<uint32_t>(row.orders.size() * records / 100);
    for (const OrderDeclRow& order : row.orders) {
      platform::OrderCondition condition;
      condition.forExpr = order.forCondition;
      condition.eval = [progress, total] { return PROGRESS(progress, total); };
      condition.every = 100;
      condition.descending = !order.ascending;
      server.ORDCONDSET(std::move(condition));
      if (!server.ORDCREATE(bag, storedOrderName(order.name), order.key, !order.duplicatesAllowed)) return false;
    }
  }
  return true;
}

bool CREATEINDEX(DeclaredTable& server, CALLPROGRESWIN* progress) {
  return CREATEINDEX(server, server.INDEXLIST(), progress);
}

bool CREATEDB(const DeclarationInfo& info, std::string_view file) {
  const std::string path = platform::resolvePath(file);
  if (platform::exactFileExists(path)) return false;
  return DBSERVER::DBCREATE(path, FIELDDESC2STRUCT(info.fieldDesc()), info.driver).isOk();
}

CheckReport DBCHECK(std::string_view path, platform::Symbol tableClass, CALLPROGRESWIN* progress) {
  CheckReport report;
  const TableClassEntry* entry = findTableClass(tableClass);
  if (path.empty() || !entry) return report;
  const Usual file{std::string(path)};
  bool memoReported = false;
  bool loop = true;
  // A normal check makes one pass, a created table a second; a memo file put back on request a third.
  for (int pass = 0; loop && pass < 4; ++pass) {
    std::optional<Failure> failure;
    {
      ProtectedSection section;
      std::unique_ptr<DeclaredTable> server = entry->create(file, Usual(true), Usual(false));
      if (!server->USED()) {
        failure = section.failureOf(server->STATUS(), tablePathOf(*entry->info));
      } else {
        report.file = server->fullPath();
        const DbStruct declared = FIELDDESC2STRUCT(server->FIELDDESC());
        if (!AEQUAL(structArray(declared), structArray(server->DBSTRUCT()))) {
          recordFixedFile(path);
          if (!CHANGEDBSTRUCTURE(*server, declared, progress)) {
            report.failed = true;
            return report;
          }
          report.upgraded = true;
          section.forget();
          server = entry->create(file, Usual(false), Usual(false));
          if (!server->USED()) failure = section.failureOf(server->STATUS(), tablePathOf(*entry->info));
        }
        if (!failure) {
          if (ordersDiffer(*server)) {
            switch (rebuildIndex(*server, progress)) {
              case Rebuild::Done: report.reindexed = true; break;
              case Rebuild::InUse: report.inUse = true; break;  // the next check tries again
              case Rebuild::Failed: report.failed = true; break;
            }
          }
          loop = false;
        }
      }
    }
    if (!failure) break;
    // Recovery: the check's handler is gone, so what is handed on reaches the handler before it.
    if (failure->subCode == platform::kSubMemoMissing) {
      report.memoMissing = true;
      loop = false;
      if (!memoReported) {
        memoReported = true;
        SHOWATTENTION("Eine FPT-Datei fehlt!\r\nProgrammabbruch unvermeidbar!", "Ernster Fehler!");
        loop = platform::raiseFailure(*failure) == FailureAnswer::Retry;
      }
    } else if (failure->osCode == platform::kOsFileNotFound && !report.created) {
      bool indexed = false;
      {
        ProtectedSection quiet;
        report.created = CREATEDB(*entry->info, failure->file);
        indexed = report.created && indexNewTable(*entry->info, failure->file);
      }
      loop = indexed;
      report.failed = !indexed;
      if (!report.created) platform::raiseFailure(*failure);
    } else if (failure->osCode == platform::kOsSharingViolation) {
      report.inUse = true;
      loop = false;
    } else {
      report.failed = true;
      loop = false;
    }
  }
  return report;
}

}  // namespace mv
