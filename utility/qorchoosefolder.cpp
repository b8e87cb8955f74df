// QORCHOOSEFOLDER on the DialogBroker's folder dialog (see qorchoosefolder.h).
#include "utility/qorchoosefolder.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/gui/dialog_broker.h"
#include "platform/gui/window.h"
#include "platform/os/drives.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"
#include "utility/qorfiledialogs.h"

namespace mv {

QORCHOOSEFOLDER::QORCHOOSEFOLDER(platform::gui::WINDOW* owner, int32_t startFolder)
    : STARTFOLDER(startFolder), owner_(owner ? owner->widget() : QApplication::activeWindow()) {}

bool QORCHOOSEFOLDER::setBit(uint16_t bit, bool on) {
  BIFLAGS = on ? (BIFLAGS | bit) : (BIFLAGS & ~bit);
  return on;
}

bool QORCHOOSEFOLDER::WANTFOLDERS(bool on) {
  STARTFOLDER = 0;
  return setBit(kFileSystemFolders, on);
}

bool QORCHOOSEFOLDER::WANTCOMPUTERS(bool on) {
  STARTFOLDER = 0;
  return setBit(kComputers, on);
}

bool QORCHOOSEFOLDER::WANTPRINTERS(bool on) {
  STARTFOLDER = on ? platform::kCsidlPrinters : 0;
  return setBit(kPrinters, on);
}

QORCHOOSEFOLDER& QORCHOOSEFOLDER::SHOW() {
  BROWSE();
  return *this;
}

void QORCHOOSEFOLDER::BROWSE() {
  const std::string root = platform::specialFolder(STARTFOLDER);
  if (root.empty() || (BIFLAGS & (kComputers | kPrinters))) return;
  const QString caption = CAPTION.empty() ? QStringLiteral("Ordner suchen") : QString::fromStdString(CAPTION);
  const QString help = QString::fromStdString(HELP);
  const std::optional<QString> chosen = platform::gui::DialogBroker::instance().chooseFolder(
      owner_, caption, QString::fromStdString(root), [help](QFileDialog& d) {
        if (!help.isEmpty()) addDialogTopLine(d, help);
      });
  if (!chosen) return;
  path_ = chosen->toStdString();
  folder_ = displayName(path_);
}

std::string QORCHOOSEFOLDER::displayName(const std::filesystem::path& folder) {
  const std::filesystem::path clean = folder.lexically_normal();
  std::filesystem::path trimmed = clean;
  if (trimmed.has_filename() == false && trimmed != trimmed.root_path()) trimmed = trimmed.parent_path();
  if (const std::optional<char> letter = platform::driveLetterOf(trimmed)) {
    std::string label;
    for (const platform::DriveInfo& d : platform::listDrives()) {
      if (d.letter == *letter) label = d.label;
    }
    return (label.empty() ? std::string("Lokaler Datenträger") : label) + " (" + std::string(1, *letter) + ":)";
  }
  return trimmed.filename().string();
}

}  // namespace mv
