// APP: the application object and its message loop. There is one per process; it makes the
// QApplication when none exists yet (tests make their own) and never owns one it did not make.
// Long work on the GUI thread keeps windows alive with pumpPendingEvents; work posted with postAfter
// runs after the current message, and is dropped when its context window is gone by then.
#pragma once

#include <functional>
#include <memory>

class QApplication;

namespace mv::platform::gui {

class WINDOW;

// Qt's own texts in German: loads Qt's German translations ("qt_de" from Qt's translation folder, the
// Debian package qt6-translations-l10n) into the running application, so standard buttons, file
// dialogs and context menus read German, and makes German (Germany) the default locale of widgets.
// Needs a QApplication; safe to call more than once. False when the translations are not installed
// (Qt's English texts stay). APP calls it; test programs that make their own QApplication call it too.
bool useGermanQtTexts();

class APP {
 public:
  // Makes (or adopts) the QApplication and switches Qt's texts to German. argc/argv must outlive the APP.
  APP(int& argc, char** argv);
  ~APP();
  APP(const APP&) = delete;
  APP& operator=(const APP&) = delete;

  // Runs the message loop until QUIT or the last window closes; returns the exit code.
  int EXEC();
  void QUIT(int code = 0);

  // Handles the pending window messages and returns ("let pending window messages run").
  static void pumpPendingEvents();
  // Runs work after the current message. With a context window, the work is dropped when the window
  // has been destroyed (or its widget deleted) before it runs.
  static void postAfter(std::function<void()> work, WINDOW* context = nullptr);
  static void BEEP();
  // Wait cursor on (true) or off; calls nest, the cursor returns when every "on" is matched.
  static void waitCursor(bool on);

 private:
  std::unique_ptr<QApplication> owned_;
};

}  // namespace mv::platform::gui
