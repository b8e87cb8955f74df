// Recovery of interrupted replacements in the installation's folders (see file_recovery.h).
#include "core/startup/file_recovery.h"

#include <filesystem>

#include "core/common/utilities.h"
#include "core/errors/errorlog.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/startup/update_install.h"
#include "platform/os/nocase.h"

namespace mv {

namespace fs = std::filesystem;
using platform::RecoveredItem;

namespace {

// Each folder brings its own line break and indent in front, so callers append the result straight
// after a heading; an item without folders gives "".
std::string folderList(const RecoveredItem& item) {
  std::string text;
  for (const fs::path& f : item.folders) text += "\r\n   " + f.string();
  return text;
}

// The updater's note goes once its install is settled: no journal is left in the school root (one in
// use by a running updater is left there until it is done).
void clearFinishedUpdateNote() {
  const std::string root = globalString(key::CINIPFAD);
  if (root.empty()) return;
  const fs::path school = platform::nativePath(root);
  const fs::path note = platform::resolveNoCase(school / std::string(kUpdateRunningNote));
  std::error_code ec;
  // symlink_status does not follow links, so a link under the note's name is left alone; a missing
  // note ends here too.
  if (!fs::is_regular_file(fs::symlink_status(note, ec))) return;
  // One journal entry in the school root is enough to keep the note. When the listing fails, the
  // loop ends early with ec set, and the check below then keeps the note, since a journal may not
  // have been seen.
  for (fs::directory_iterator it(school, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(platform::kJournalPrefix)) return;
  if (!ec) fs::remove(note, ec);
}

}  // namespace

// The order is data folder, school root, its parent, program folder, "Import". Folders are neither
// checked for existence nor freed of duplicates: where the school root is the program folder, it
// appears twice. The tests for an empty root matter because "Import" would otherwise be listed as
// a relative path.
std::vector<std::string> installationFoldersToRecover() {
  std::vector<std::string> out;
  const std::string root = globalString(key::CINIPFAD);
  // The school root's "Import" folder too: the imports copy into it.
  for (const std::string& f : {globalString(key::CDATPFAD), root, root.empty() ? std::string() : GETROOT(root),
                               globalString(key::CPRGPFAD), root.empty() ? std::string() : CHECKPATH(root) + "Import"})
    if (!f.empty()) out.push_back(f);
  return out;
}

platform::Status noteReplacementPlace(const std::string& folder) {
  std::string noteFolder = globalString(key::CPRGPFAD);
  // The school root's parent stands in only when no program folder is set; with neither, the
  // caller gets an error and nothing is noted.
  if (noteFolder.empty() && !globalString(key::CINIPFAD).empty()) noteFolder = GETROOT(globalString(key::CINIPFAD));
  if (noteFolder.empty()) return platform::Status::error("Es ist kein Programmordner eingestellt.");
  return platform::notePlace(platform::nativePath(noteFolder), platform::nativePath(folder));
}

// Items are grouped by outcome, so two undone replacements share one heading with their folders
// listed below it. Removed staging folders match none of the three kinds, which is how the text
// can stay empty although items were found.
std::string recoveryBoxText(const std::vector<RecoveredItem>& items) {
  std::string undone, finished, failed;
  for (const RecoveredItem& i : items) {
    if (i.kind == RecoveredItem::Kind::Undone) undone += folderList(i);
    if (i.kind == RecoveredItem::Kind::Finished) finished += folderList(i);
    // Failures show their message instead of the folders; the messages of the other kinds reach
    // only the log.
    if (i.kind == RecoveredItem::Kind::Failed) failed += "\r\n   " + i.message;
  }
  std::string text;
  if (!undone.empty())
    text += "Ein Ersetzen von Dateien wurde unterbrochen und ist rückgängig gemacht worden.\r\nDen vorigen Stand haben wieder:" +
            undone + "\r\n";
  if (!finished.empty())
    text += "Ein unterbrochenes Ersetzen von Dateien ist abgeschlossen worden.\r\nDen neuen Stand haben:" + finished + "\r\n";
  if (!failed.empty())
    text += "Ein unterbrochenes Ersetzen von Dateien konnte nicht wiederhergestellt werden:" + failed +
            "\r\nBitte wenden Sie sich an Ihren Administrator.\r\n";
  return text;
}

// Keeps the items in the order they were recovered and names each one's path. The heading is
// written even for an empty list, so the caller checks for that first.
std::string recoveryLogText(const std::vector<RecoveredItem>& items) {
  std::string text = "Wiederherstellung nach einem unterbrochenen Ersetzen von Dateien:";
  for (const RecoveredItem& i : items) {
    switch (i.kind) {
      case RecoveredItem::Kind::Undone: text += "\r\nRückgängig gemacht: " + i.path.string() + folderList(i); break;
      case RecoveredItem::Kind::Finished: text += "\r\nAbgeschlossen: " + i.path.string() + folderList(i); break;
      case RecoveredItem::Kind::StagingRemoved: text += "\r\nZwischenablage entfernt: " + i.path.string(); break;
      case RecoveredItem::Kind::Failed: text += "\r\nNicht wiederhergestellt: " + i.path.string(); break;
    }
    // Why it failed, or the clean-up left for the next start.
    if (!i.message.empty()) text += "\r\n   " + i.message;
  }
  return text;
}

std::vector<RecoveredItem> RECOVERREPLACEMENTS(const std::vector<std::string>& extra) {
  std::vector<fs::path> folders;
  for (const std::string& f : installationFoldersToRecover()) folders.push_back(platform::nativePath(f));
  for (const std::string& f : extra)
    if (!f.empty()) folders.push_back(platform::nativePath(f));
  std::vector<RecoveredItem> items = platform::recoverReplacements(folders);
  // Has to follow the recovery, because a journal still lying in the school root keeps the note.
  // It stands before the return for an empty result so that a leftover note also goes when there
  // was nothing to recover.
  clearFinishedUpdateNote();
  if (items.empty()) return items;
  // The entry is written before the box is shown; if the log cannot be opened, the box still
  // appears.
  if (auto log = OPENERRORLOG()) WRITEERRORLOG(*log, "\r\n" + recoveryLogText(items) + "\r\n");
  const std::string box = recoveryBoxText(items);
  if (!box.empty()) SHOWATTENTION(box, "Wiederherstellung");
  return items;
}

}  // namespace mv
