// QORCHOOSEFOLDER: the folder picker. Create it with the owner window and a start folder (a special-folder
// number, platform/os/folders.h), set the options, SHOW it, then read FOLDER (empty: cancelled) and PATH.
//
// The dialog opens at the folder of STARTFOLDER (0, which WANTFOLDERS sets, is the root of the shell's
// namespace: the home folder here) and offers file-system folders only. FOLDER is the display name of
// the chosen folder (its name; for the folder of a drive letter the drive's label and letter, as
// "Lokaler Datenträger (C:)"), PATH its full path. A start folder without a folder (4, the printers),
// and browsing for computers or printers, which have no folders here, show no dialog and leave the
// results as they were. A cancelled SHOW leaves them as they were too, so only a fresh object tells a
// cancel by an empty FOLDER. The dialog is Qt's own through the DialogBroker; HELP is a line above the
// tree, CAPTION the title ("Ordner suchen" when empty).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <QPointer>
#include <QWidget>

namespace mv {

namespace platform::gui {
class WINDOW;
}

class QORCHOOSEFOLDER {
 public:
  static constexpr uint16_t kFileSystemFolders = 0x0001;
  static constexpr uint16_t kStatusText = 0x0004;
  static constexpr uint16_t kComputers = 0x1000;
  static constexpr uint16_t kPrinters = 0x2000;

  // Without an owner, the active window owns the dialog.
  explicit QORCHOOSEFOLDER(platform::gui::WINDOW* owner = nullptr, int32_t startFolder = 0);

  uint16_t BIFLAGS = 0;
  int32_t STARTFOLDER = 0;
  bool SHOWSTATUS = false;
  std::string CAPTION;
  std::string HELP;

  // Each sets or clears its bit; WANTFOLDERS and WANTCOMPUTERS set STARTFOLDER to 0, WANTPRINTERS to 4
  // when on and 0 when off. They give the bit's new state.
  bool WANTFOLDERS() const { return BIFLAGS & kFileSystemFolders; }
  bool WANTFOLDERS(bool on);
  bool WANTCOMPUTERS() const { return BIFLAGS & kComputers; }
  bool WANTCOMPUTERS(bool on);
  bool WANTPRINTERS() const { return BIFLAGS & kPrinters; }
  bool WANTPRINTERS(bool on);

  QORCHOOSEFOLDER& SHOW();
  void BROWSE();

  const std::string& FOLDER() const { return folder_; }
  const std::string& PATH() const { return path_; }

  // The display name of a folder (rules above).
  static std::string displayName(const std::filesystem::path& folder);

 private:
  bool setBit(uint16_t bit, bool on);
  QPointer<QWidget> owner_;
  std::string folder_;
  std::string path_;
};

}  // namespace mv
