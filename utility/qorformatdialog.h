// QORFORMATDIALOG: formats a removable or fixed drive through the system's format dialog and reports
// the outcome. This program offers no formatting on Linux, and there is no such system dialog: SHOW
// checks the drive as the dialog would be opened for it and then answers "cannot format" (-3,
// LASTRETURNCODE) without showing anything, so SUCCESS is false. A blank DRIVE, and a letter that is no
// removable or fixed drive (CD-ROM, network, RAM disk, a letter without a drive), give false without
// that step and leave LASTRETURNCODE as it was.
//
// Return codes as the system dialog gives them: -1 error, -2 cancelled, -3 the drive cannot be
// formatted; SUCCESS is true for any other code whose upper 16 bits are 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/usual.h"

class QWidget;

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

inline constexpr int32_t kFormatError = -1;
inline constexpr int32_t kFormatCancelled = -2;
inline constexpr int32_t kFormatNotPossible = -3;

// The system's format dialog: owner, drive number (0 for A:), format identifier, options (0 quick,
// 1 full, 2 system files only); answers the return code. Here it answers kFormatNotPossible unless a
// test puts another in its place (answers the former one; an empty function restores the default).
using FormatDriveDialog = std::function<int32_t(QWidget* owner, int drive, int formatId, int options)>;
FormatDriveDialog setFormatDriveDialogForTesting(FormatDriveDialog dialog);

class QORFORMATDIALOG {
 public:
  // Without an owner the active window is the owner; drive: a text is taken, anything else gives "A".
  explicit QORFORMATDIALOG(platform::gui::WINDOW* owner = nullptr, const platform::Usual& drive = {});

  // Only the first character counts; any case.
  std::string DRIVE = "A";
  bool QUICKFORMAT = false;
  bool SYSTEM = false;

  bool SHOW();
  int32_t LASTRETURNCODE() const { return lastReturnCode_; }
  bool SUCCESS() const;
  QWidget* owner() const { return owner_; }

 private:
  QWidget* owner_ = nullptr;
  int32_t lastReturnCode_ = 0;
};

}  // namespace mv
