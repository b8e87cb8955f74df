// The desktop launcher: hands a file to the desktop, either shown selected in a new window of the
// file manager or opened with the system's default action for its kind (an installer package, a PDF
// file). It starts other programs and does not wait for them: their results are not examined.
//
// The desktop is reached through its freedesktop.org programs, found on PATH and started with an
// argument list (never through a shell):
//  - show selected: the file manager's D-Bus call org.freedesktop.FileManager1.ShowItems with the
//    file's "file://" address ("dbus-send"); when no file manager answers it, the file's folder is
//    opened with "xdg-open" instead. The call runs beside the program, so a slow file manager keeps no
//    window waiting.
//  - open: "xdg-open" with the file; watched, its exit within kOpenerFailureWindow with an error
//    counts as "no program for this kind of file" (no PDF viewer, say).
//  - open an address: "xdg-open" with a web address ("https://host/path"), shown by the default browser;
//    watched, its exit within kOpenerFailureWindow with an error counts as "no browser".
// Tests put a fake launcher in place of the desktop one (setLauncher).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

// How long after its start a failing "xdg-open" still counts as not having opened the page; later it
// ran a browser, which has ended.
inline constexpr int kOpenerFailureWindowSeconds = 20;

class Launcher {
 public:
  virtual ~Launcher() = default;
  // file: program-form path (found without regard to case). A failure only says that the hand-over
  // could not be started; what the file manager or the opened program does is not known.
  virtual Status showSelected(std::string_view file) = 0;
  virtual Status openWithDefault(std::string_view file) = 0;
  // address: a web address, handed over as one argument. The desktop's way unless a launcher has its
  // own.
  virtual Status openAddress(std::string_view address);
  // The same, and failedLater is called (on the thread that sees it) when the desktop's opener ends
  // with a failure soon after its start, as "xdg-open" does where no browser is set up. A launcher of
  // its own (a test's) opens through openAddress and never calls it.
  virtual Status openAddressWatched(std::string_view address, std::function<void()> failedLater);
  // openWithDefault, and failedLater called in the same way when the opener soon ends with a failure,
  // as "xdg-open" does where no program for the file's kind is set up.
  virtual Status openWithDefaultWatched(std::string_view file, std::function<void()> failedLater);
};

// The launcher in force: the desktop's, or the one a test set.
Launcher& launcher();
// Puts a launcher in place (it must outlive its use); nullptr goes back to the desktop's.
void setLauncher(Launcher* replacement);

// The "file://" address of a native absolute path (escapeUriPath), so that no character of a name
// means anything to the receiver (dbus-send splits its arrays at commas, for one).
std::string fileUri(std::string_view nativePath);

// The full path of a program found in the folders of PATH, "" when it is not there.
std::string findOnPath(std::string_view program);

// The desktop's launcher, with the steps of showSelected also available in one waiting call for
// whoever must know when they are over (the tests of the launcher itself).
class DesktopLauncher : public Launcher {
 public:
  Status showSelected(std::string_view file) override;
  Status openWithDefault(std::string_view file) override;
  Status openAddressWatched(std::string_view address, std::function<void()> failedLater) override;
  Status openWithDefaultWatched(std::string_view file, std::function<void()> failedLater) override;
  // The ShowItems call and, when it fails, the folder opened; returns when both are over.
  static Status showSelectedAndWait(const std::string& nativeFile);
};

}  // namespace mv::platform
