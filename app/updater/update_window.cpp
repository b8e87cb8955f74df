// The updater's window (see update_window.h).
#include "app/updater/update_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/messages/messages.h"
#include "platform/os/process.h"

namespace mv::updater {

namespace {

constexpr const char* kCaption = "Merovista-Update";

// An empty std::function until setRestartForTesting fills it; runUpdater tests it for emptiness to
// choose between this callback and a real process start.
Restart& restart() {
  static Restart r;
  return r;
}

}  // namespace

UpdateWindow::UpdateWindow() {
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel(QString::fromUtf8("Das Update wird vorbereitet …"), this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  setMinimumWidth(420);
}

// Hides QDialog::show. The install runs inside runUpdater with no event loop turning, so without
// processEvents the new text and bar value would not be painted until it ended.
void UpdateWindow::show(const std::string& what, int percent) {
  label_->setText(QString::fromStdString(what));
  bar_->setValue(percent);
  QApplication::processEvents();
}

std::string failureText(const std::string& reason) {
  return std::string(kFailedText) + "\r\n" + reason + "\r\n" + std::string(kUnchangedText);
}

int runUpdater(const std::vector<std::string>& arguments, Options options,
               const std::function<void(UpdateWindow&)>& shown) {
  UpdateWindow window;
  // Qualified because the two-argument show of UpdateWindow hides the inherited one.
  window.QDialog::show();
  auto parsed = parseArguments(arguments);
  // A parse failure becomes the outcome, so bad arguments and a failed install share one message
  // box and exit code 1.
  platform::Status outcome = parsed ? platform::Status::ok() : parsed.status();
  if (parsed) {
    // The caller's callback is copied before options.progress is overwritten; the wrapper updates
    // the window first, then passes the same values on.
    auto previous = options.progress;
    options.progress = [&window, previous](const std::string& what, int percent) {
      window.show(what, percent);
      if (previous) previous(what, percent);
    };
    outcome = installUpdate(*parsed, options);
  }
  if (shown) shown(window);
  if (!outcome) {
    SHOWATTENTION(failureText(outcome.message()), kCaption);
    return 1;
  }
  SHOWINFO(std::string(kInstalledText), kCaption);
  // Dereferencing parsed is sound here: the outcome can only be good when parsing succeeded.
  const std::string program = restartProgram(*parsed);
  const std::vector<std::string> again = restartArguments(*parsed);
  if (restart()) {
    restart()(program, again);
  } else {
    // A start file is run by the shell: a stick's file system may carry no execute permission.
    std::vector<std::string> arguments = again;
    std::string run = program;
    // The script moves to the front of the list: "/p/Tessaron.sh" with "/S:12" becomes "/bin/sh"
    // with "/p/Tessaron.sh", "/S:12".
    if (program.ends_with(".sh")) {
      arguments.insert(arguments.begin(), program);
      run = "/bin/sh";
    }
    auto started = platform::startProcess(run, arguments);
    if (!started) SHOWATTENTION("Das Programm konnte nicht wieder gestartet werden:\r\n" + started.status().message(), kCaption);
  }
  // A failed restart is only reported; the code stays 0 because the install itself succeeded.
  return 0;
}

void setRestartForTesting(Restart r) { restart() = std::move(r); }

}  // namespace mv::updater
