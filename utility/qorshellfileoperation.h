// QORSHELLFILEOPERATION: copies, moves, deletes or renames a list of files and folders with the shell's
// rules (platform/os/shell_files.h): wildcards in the last part of a name, folders with their trees,
// missing target folders made. Set FILES, FOLDER (the target of a copy or move, the new name of a
// rename) and the options, then call COPY, MOVE, DELETE or RENAME; SUCCESS and ABORTED tell the outcome.
//
// The shell's questions go through the DialogBroker unless NOCONFIRMATION answers them with yes:
// replacing an existing file (No skips it and marks the operation as partly aborted), deleting ("No"
// deletes nothing, ABORTED true, SUCCESS false), and, unless NOCONFIRMMKDIR, making a missing target
// folder. A failure shows the shell's error box unless SILENT or NOCONFIRMATION, and gives SUCCESS false.
// ALLOWUNDO makes a deletion move the items into the desktop's trash (platform/os/trash.h). RENAME takes
// one source; a new name without a folder stays in the source's folder. There is no progress display
// (the operations run at once), so SILENT, SIMPLEPROGRESS and CAPTION only affect the boxes. The
// source list has no length limit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/runtime/xbase_names.h"

namespace mv {

namespace platform::gui {
class WINDOW;
}

class QORSHELLFILEOPERATION {
 public:
  // The shell's function codes and option bits.
  enum Operation : uint16_t { kMove = 1, kCopy = 2, kDelete = 3, kRename = 4 };
  static constexpr uint16_t kSilent = 0x0004;
  static constexpr uint16_t kRenameOnCollision = 0x0008;
  static constexpr uint16_t kNoConfirmation = 0x0010;
  static constexpr uint16_t kAllowUndo = 0x0040;
  static constexpr uint16_t kFilesOnly = 0x0080;
  static constexpr uint16_t kSimpleProgress = 0x0100;
  static constexpr uint16_t kNoConfirmMkdir = 0x0200;

  // Without an owner, the active window owns the boxes.
  explicit QORSHELLFILEOPERATION(platform::gui::WINDOW* owner = nullptr);

  std::vector<std::string> FILES;  // program-form names
  std::string FOLDER;
  std::string CAPTION;

  bool SILENT() const { return flags_ & kSilent; }
  bool SILENT(bool on) { return setFlag(kSilent, on); }
  bool RENAMEONCOLLISION() const { return flags_ & kRenameOnCollision; }
  bool RENAMEONCOLLISION(bool on) { return setFlag(kRenameOnCollision, on); }
  bool NOCONFIRMATION() const { return flags_ & kNoConfirmation; }
  bool NOCONFIRMATION(bool on) { return setFlag(kNoConfirmation, on); }
  bool ALLOWUNDO() const { return flags_ & kAllowUndo; }
  bool ALLOWUNDO(bool on) { return setFlag(kAllowUndo, on); }
  bool FILESONLY() const { return flags_ & kFilesOnly; }
  bool FILESONLY(bool on) { return setFlag(kFilesOnly, on); }
  bool SIMPLEPROGRESS() const { return flags_ & kSimpleProgress; }
  bool SIMPLEPROGRESS(bool on) { return setFlag(kSimpleProgress, on); }
  bool NOCONFIRMMKDIR() const { return flags_ & kNoConfirmMkdir; }
  bool NOCONFIRMMKDIR(bool on) { return setFlag(kNoConfirmMkdir, on); }
  uint16_t FLAGS() const { return flags_; }
  uint16_t OPERATION() const { return operation_; }

  QORSHELLFILEOPERATION& COPY() { return run(kCopy); }
  QORSHELLFILEOPERATION& MOVE() { return run(kMove); }
  QORSHELLFILEOPERATION& DELETE() { return run(kDelete); }
  QORSHELLFILEOPERATION& RENAME() { return run(kRename); }
  // Runs the operation set last with the current settings.
  void EXECUTE();

  bool SUCCESS() const { return success_; }
  bool ABORTED() const { return aborted_; }
  // The sources as the shell takes them: each name and a zero byte, and one more zero byte at the end.
  std::string SOURCELIST() const;

 private:
  QORSHELLFILEOPERATION& run(Operation operation);
  bool setFlag(uint16_t bit, bool on);
  bool confirm(const QString& caption, const QString& text);
  void showError(const std::string& message);
  QPointer<QWidget> owner_;
  uint16_t operation_ = kCopy;
  uint16_t flags_ = 0;
  bool aborted_ = false;
  bool success_ = false;
};

}  // namespace mv
