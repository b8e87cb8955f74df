// The upgrade of a table whose fields differ from its declaration, and the field-by-field copy it uses.
//
// Order of the steps, and what the live name holds after each (T = the table's files, N = the new ones
// under the working name "~<base>_neu"):
//   open T exclusively ........................ old table (nobody else can open it from now on)
//   create N.dbf, N.fpt as a copy of T.fpt .... old table
//   copy, compare, build N.cdx, flush ......... old table
//   rename N.fpt over T.fpt ................... old table: its memo blocks are all in the copy
//   delete T.cdx .............................. old table without index (a check rebuilds it)
//   rename N.dbf over T.dbf ................... new table without index
//   rename N.cdx to T.cdx ..................... new table
// A failure before the table file is renamed removes N and leaves the old table; a crash leaves N
// behind, which the next upgrade removes before it starts. On Linux the new table stays open
// exclusively across the renames, so no other workstation opens it before its index is in place;
// Windows cannot rename open files, so there both tables are closed first.
#include <filesystem>
#include <system_error>

#include "core/messages/messages.h"
#include "datacheck/check_internal.h"
#include "datacheck/structure_check.h"
#include "platform/gui/boxes.h"
#include "platform/runtime/strings.h"
#include "platform/table/file_io.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mv {

using platform::DbStruct;
using platform::DBSERVER;
using platform::Result;
using platform::Status;
using platform::Usual;
namespace fs = std::filesystem;

namespace {

const QString kUpgradeTitle = QStringLiteral("Datenbankstruktur ändern");

void upgradeBox(const std::string& text) {
  platform::gui::INFOBOX(nullptr, kUpgradeTitle, QString::fromStdString(text)).SHOW();
}

bool hasMemo(const DbStruct& rows) {
  for (const auto& r : rows)
    if (r.type == 'M') return true;
  return false;
}

bool renameFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

void removeIfThere(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Makes the renames in folder durable before the old files' data is given up.
void syncFolder(const std::string& folder) {
#ifndef _WIN32
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#else
  (void)folder;
#endif
}

// Pairs of field positions (source, target) that COPYDB carries: same name exactly, same type letter.
std::vector<std::pair<int, int>> carriedFields(const DBSERVER& source, const DBSERVER& target) {
  const DbStruct from = source.DBSTRUCT();
  const DbStruct to = target.DBSTRUCT();
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < from.size(); ++i)
    for (size_t j = 0; j < to.size(); ++j)
      if (from[i].name == to[j].name && from[i].type == to[j].type)
        out.emplace_back(static_cast<int>(i + 1), static_cast<int>(j + 1));
  return out;
}

// Compares the copy with the old table: the same number of live records, and every carried field whose
// type, length and decimals stayed the same (memo texts included) holds the same value.
Status verifyCopy(DBSERVER& source, DBSERVER& target, uint32_t copied) {
  const DbStruct from = source.DBSTRUCT();
  const DbStruct to = target.DBSTRUCT();
  std::vector<std::pair<int, int>> same;
  for (const auto& [s, t] : carriedFields(source, target)) {
    const auto& a = from[static_cast<size_t>(s - 1)];
    const auto& b = to[static_cast<size_t>(t - 1)];
    if (a.length == b.length && a.decimals == b.decimals) same.emplace_back(s, t);
  }
  if (static_cast<uint32_t>(target.RECCOUNT()) != copied)
    return Status::error("Die neue Tabelle hat nicht alle Datensätze.");
  source.GOTOP();
  target.GOTO(1);
  uint32_t seen = 0;
  for (; !source.EOF(); source.SKIP()) {
    if (source.DELETED()) continue;
    if (target.EOF()) return Status::error("Die neue Tabelle hat nicht alle Datensätze.");
    for (const auto& [s, t] : same)
      if (!exactEquals(source.FIELDGET(s), target.FIELDGET(t)))
        return Status::error("Der Wert von " + from[static_cast<size_t>(s - 1)].name + " in Datensatz " +
                             std::to_string(source.RECNO()) + " ist in der neuen Tabelle nicht gleich.");
    ++seen;
    target.GOTO(target.RECNO() + 1);
  }
  if (seen != copied) return Status::error("Die neue Tabelle hat nicht alle Datensätze.");
  return Status::ok();
}

// One upgrade, from the old table's full path to the declared structure.
class Upgrade {
 public:
  Upgrade(std::string full, DbStruct declared, IndexList indexes, std::string driver)
      : full_(std::move(full)), declared_(std::move(declared)), indexes_(std::move(indexes)), driver_(std::move(driver)) {
    folder_ = fs::path(full_).parent_path().string();
    newTable_ = workingTable(full_);
    newMemo_ = platform::withExtension(newTable_, ".fpt");
    newIndex_ = platform::withExtension(newTable_, ".cdx");
    liveMemo_ = existingCompanion(full_, ".fpt");
    liveIndex_ = existingCompanion(full_, ".cdx");
  }

  bool run(CALLPROGRESWIN* progress) {
    if (!stepAllowed(UpgradeStep::OpenOld) || !old_.open(full_, false, true)) {
      upgradeBox("Umbenennen der Datei " + full_ + " nicht möglich!" + "\r\n" +
                 "Die Datei wird wahrscheinlich anderweitig gerade benutzt.");
      return false;
    }
    removeWorkingFiles(full_);
    if (!stepAllowed(UpgradeStep::CreateNew) || !DBSERVER::DBCREATE(newTable_, declared_, driver_)) {
      upgradeBox("Datei konnte nicht angelegt werden: \r\n" + newTable_);
      return giveUp(Status::ok());
    }
    Status s = build(progress);
    if (!s) return giveUp(s);
    return swap();
  }

 private:
  // Fills the new table and its index beside the old one and flushes them.
  Status build(CALLPROGRESWIN* progress) {
    const Status diskFailure = Status::error("Ein Schreibfehler ist aufgetreten.");
    if (hasMemo(declared_) && hasMemo(old_.DBSTRUCT()) && platform::exactFileExists(liveMemo_)) {
      std::error_code ec;
      if (!stepAllowed(UpgradeStep::CopyMemoFile) ||
          !fs::copy_file(liveMemo_, newMemo_, fs::copy_options::overwrite_existing, ec))
        return diskFailure;
    }
    if (!new_.open(newTable_, false, false)) return new_.STATUS();
    old_.SETORDER(0);
    new_.SETORDER(0);
    uint32_t copied = 0;
    {
      ProgressScope window(progress, old_.RECCOUNT() > 100,
                                  "Datenbankstruktur ändern für " + platform::UPPER(FILEBASENAME(full_)) + ".");
      Result<uint32_t> c = COPYDB(old_, new_, window.window());
      if (!c) return c.status();
      copied = *c;
      if (!stepAllowed(UpgradeStep::Verify)) return diskFailure;
      Status v = verifyCopy(old_, new_, copied);
      if (!v) return v;
      if (!stepAllowed(UpgradeStep::BuildIndex) || !CREATEINDEX(new_, indexes_, window.window()))
        return diskFailure;
    }
    if (!stepAllowed(UpgradeStep::Sync)) return diskFailure;
    Status committed = new_.COMMIT();
    if (!committed) return committed;
    new_.SETORDER(0);
    return Status::ok();
  }

  // Gives the new files the live names (see the top of this file).
  bool swap() {
#ifdef _WIN32
    new_.CLOSE();
    old_.CLOSE();
#endif
    const bool newMemo = platform::exactFileExists(newMemo_);
    const std::string memoTarget = platform::exactFileExists(liveMemo_) ? liveMemo_ : companionPath(full_, ".fpt");
    if (newMemo && (!stepAllowed(UpgradeStep::ReplaceMemo) || !renameFile(newMemo_, memoTarget)))
      return giveUp(Status::error("Die Memodatei " + memoTarget + " kann nicht ersetzt werden."));
    if (!stepAllowed(UpgradeStep::DeleteIndex) ||
        (platform::exactFileExists(liveIndex_) && !platform::removeFile(liveIndex_)))
      return giveUp(Status::error("Die Indexdatei " + liveIndex_ + " kann nicht gelöscht werden."));
    if (!stepAllowed(UpgradeStep::ReplaceTable) || !renameFile(newTable_, full_))
      return giveUp(Status::error("Die Datei " + full_ + " kann nicht ersetzt werden."));
    // From here the new table is the live one; a missing index is rebuilt by the order comparison.
    if (platform::exactFileExists(newIndex_) &&
        (!stepAllowed(UpgradeStep::ReplaceIndex) ||
         !renameFile(newIndex_, companionPath(full_, ".cdx"))))
      removeIfThere(newIndex_);
    syncFolder(folder_);
    new_.CLOSE();
    old_.CLOSE();
    if (stepAllowed(UpgradeStep::Cleanup) && !newMemo && !hasMemo(declared_) && platform::exactFileExists(liveMemo_))
      removeIfThere(liveMemo_);
    return true;
  }

  // Ends a failed upgrade: the working files go, the old table stays as it is.
  bool giveUp(const Status& why) {
    new_.CLOSE();
    old_.CLOSE();
    removeWorkingFiles(full_);
    if (!why)
      upgradeBox("Die Tabelle " + full_ + " konnte nicht umgestellt werden und bleibt unverändert." + "\r\n" +
                 why.message());
    return false;
  }

  std::string full_;
  DbStruct declared_;
  IndexList indexes_;
  std::string driver_;
  std::string folder_, newTable_, newMemo_, newIndex_, liveMemo_, liveIndex_;
  DBSERVER old_;
  DBSERVER new_;
};

}  // namespace

bool CHANGEDBSTRUCTURE(DeclaredTable& server, const DbStruct& declared, CALLPROGRESWIN* progress) {
  std::string full = server.fullPath();
  std::string driver = server.XDRIVER.isString() ? server.XDRIVER.asString() : server.info().driver;
  IndexList indexes = server.INDEXLIST();
  server.CLOSE();
  return Upgrade(std::move(full), declared, std::move(indexes), std::move(driver)).run(progress);
}

Result<uint32_t> COPYDB(DBSERVER& source, DBSERVER& target, CALLPROGRESWIN* progress) {
  const std::vector<std::pair<int, int>> fields = carriedFields(source, target);
  source.SUSPENDNOTIFICATION();
  target.SUSPENDNOTIFICATION();
  const int64_t total = source.RECCOUNT();
  uint32_t counter = 0;
  uint32_t copied = 0;
  Status failure;
  for (bool moved = source.GOTOP(); !source.EOF(); moved = source.SKIP()) {
    if (!moved) {
      failure = source.STATUS();
      break;
    }
    ++counter;
    if (!source.DELETED()) {
      failure = target.APPEND();
      for (size_t i = 0; failure && i < fields.size(); ++i) failure = target.FIELDPUT(fields[i].second, source.FIELDGET(fields[i].first));
      if (!failure) break;
      ++copied;
      if (copied == 1 && !stepAllowed(UpgradeStep::CopyRecords)) {
        failure = Status::error("Ein Schreibfehler ist aufgetreten.");
        break;
      }
    }
    if (progress) progress->PERCENT(Usual(static_cast<double>(counter) * 100.0 / static_cast<double>(total)));
  }
  if (failure) failure = target.COMMIT();
  source.RESETNOTIFICATION();
  target.RESETNOTIFICATION();
  if (!failure) return failure;
  return copied;
}

}  // namespace mv
