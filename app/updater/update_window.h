// The updater's window: a progress bar with what is being done, then the box that says how the install
// ended ("Das Update wurde installiert." or "Das Update konnte nicht installiert werden:" with the reason
// and "Die bisherigen Dateien sind unverändert."). runUpdater is main() without the application object,
// so tests run it as the program does.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/updater/installer.h"

class QLabel;
class QProgressBar;

namespace mv::updater {

class UpdateWindow : public QDialog {
 public:
  UpdateWindow();
  void show(const std::string& what, int percent);
  QProgressBar* bar() const { return bar_; }

 private:
  QLabel* label_;
  QProgressBar* bar_;
};

// The box text of a failed install.
std::string failureText(const std::string& reason);

// Parses the arguments, installs with the window shown, says the outcome and starts the program again
// after a successful install. Returns the exit code (0 installed, 1 not). shown, when given, sees the
// window once the install ended (tests take its picture).
int runUpdater(const std::vector<std::string>& arguments, Options options,
               const std::function<void(UpdateWindow&)>& shown = {});

// Tests put a recorder in place of the program's restart.
using Restart = std::function<platform::Status(const std::string& program, const std::vector<std::string>& arguments)>;
void setRestartForTesting(Restart restart);

}  // namespace mv::updater
