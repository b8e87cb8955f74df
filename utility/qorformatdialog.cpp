#include "utility/qorformatdialog.h"

#include <QApplication>
#include <QWidget>
#include <utility>

#include "platform/gui/window.h"
#include "platform/os/drives.h"
#include "platform/runtime/strings.h"
#include "utility/path_helpers.h"

namespace mv {

namespace {

FormatDriveDialog& formatDialog() {
  static FormatDriveDialog dialog;
  return dialog;
}

}  // namespace

FormatDriveDialog setFormatDriveDialogForTesting(FormatDriveDialog dialog) {
  return std::exchange(formatDialog(), std::move(dialog));
}

QORFORMATDIALOG::QORFORMATDIALOG(platform::gui::WINDOW* owner, const platform::Usual& drive) {
  owner_ = owner != nullptr ? owner->widget() : QApplication::activeWindow();
  if (drive.isString()) DRIVE = drive.asString();
}

bool QORFORMATDIALOG::SHOW() {
  const platform::Usual drives = GETDRIVELIST(false);
  const std::string letter = platform::UPPER(platform::LEFT(DRIVE, 1));
  if (platform::EMPTY(platform::Usual(letter))) return false;
  bool found = false;
  for (size_t i = 1; i <= drives.arrayLength() && !found; ++i) {
    const platform::Usual entry = drives.arrayGet(i);
    const int64_t type = entry.arrayGet(2).asInteger();
    found = platform::UPPER(platform::LEFT(entry.arrayGet(1).asString(), 1)) == letter &&
            (type == static_cast<int>(platform::DriveType::Removable) ||
             type == static_cast<int>(platform::DriveType::Fixed));
  }
  if (!found) return false;
  const int options = QUICKFORMAT ? 0 : SYSTEM ? 2 : 1;
  const int driveNumber = letter[0] - 'A';
  lastReturnCode_ = formatDialog() ? formatDialog()(owner_, driveNumber, 0, options) : kFormatNotPossible;
  return SUCCESS();
}

bool QORFORMATDIALOG::SUCCESS() const {
  if (lastReturnCode_ == kFormatError || lastReturnCode_ == kFormatCancelled || lastReturnCode_ == kFormatNotPossible) {
    return false;
  }
  return (static_cast<uint32_t>(lastReturnCode_) >> 16) == 0;
}

}  // namespace mv
