// Backup sets on a drive (see backup_sets.h).
#include "users/backup_sets.h"

#include <fstream>

#include "core/common/utilities.h"
#include "data/lookups_periods.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "users/user_log.h"

namespace mv {

using platform::kPathSeparator;

namespace {

std::function<BackupMoment()>& clock() {
  // Empty unless a clock has been set; backupNow then reads the real time.
  static std::function<BackupMoment()> c;
  return c;
}

}  // namespace

// Tags run from Monday, weekdayName counts from Sunday: tag 1 becomes 2, tag 6 becomes 7, and tag
// 7 wraps round to 1. Other tags give an empty name.
std::string backupWeekdayName(int tag) { return tag >= 1 && tag <= 7 ? weekdayName(tag % 7 + 1) : ""; }

int weekdayOf(platform::Date date) {
  const int dow = date.dayOfWeek();  // 1 Sunday ... 7 Saturday
  // The reverse shift: 2 (Monday) becomes 1, 1 (Sunday) becomes 7. A date without a weekday stays
  // 0.
  return dow == 0 ? 0 : (dow == 1 ? 7 : dow - 1);
}

std::string backupSetFolder(std::string_view driveRoot, std::string_view periodFolder, int tag) {
  std::string folder = platform::withTrailingSeparator(driveRoot) + std::string(kBackupRootFolder) + kPathSeparator +
                       std::string(kBackupProgramFolder) + kPathSeparator;
  // Without a period this level is left out, so no doubled separator arises.
  if (!periodFolder.empty()) folder += std::string(periodFolder) + kPathSeparator;
  // Expects a tag from 1 to 7, since the name would otherwise be a bare ".MRV". The result ends
  // with a separator.
  return folder + backupWeekdayName(tag) + ".MRV" + kPathSeparator;
}

std::string backupPeriodFolder() { return platform::ALLTRIM(GETZEITABSCHNITTPFAD()); }

BackupInfo readBackupInfo(std::string_view setFolder) {
  BackupInfo info;
  std::ifstream in(platform::nativePath(platform::withTrailingSeparator(setFolder) + std::string(kBackupInfoFile)),
                   std::ios::binary);
  if (!in) return info;
  info.found = true;
  char head[20] = {};
  in.read(head, sizeof head);
  // A short file sets the stream's fail state, so the number of bytes read decides, not the
  // stream.
  const std::string text(head, static_cast<size_t>(in.gcount()));
  // Positions 0 to 9 hold the date and 10 to 17 the time, as BACKUP_ZIP writes them without
  // separators. A shorter file counts as found, but its date and time stay empty.
  if (text.size() >= 18) {
    info.date = text.substr(0, 10);
    info.time = text.substr(10, 8);
  }
  return info;
}

BackupMoment backupNow() {
  if (clock()) return clock()();
  return {platform::Date::today(), timeOfDay()};
}

// Passing an empty function brings back the real time.
void setBackupClockForTesting(std::function<BackupMoment()> c) { clock() = std::move(c); }

void showStop(std::string_view caption, std::string_view text) {
  namespace gui = platform::gui;
  gui::DialogBroker::instance().messageBox(nullptr, QString::fromUtf8(caption.data(), int(caption.size())),
                                           QString::fromUtf8(text.data(), int(text.size())),
                                           gui::BUTTONOKAY + gui::BOXICONHAND);
}

}  // namespace mv
