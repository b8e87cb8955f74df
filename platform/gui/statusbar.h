// STATUSBAR: the status line of an application window over QStatusBar: a message at the left and
// optional parts of fixed width at the right, each with its text. Parts are counted from 1.
#pragma once

#include <QPointer>
#include <QString>
#include <vector>

class QLabel;
class QStatusBar;

namespace mv::platform::gui {

class APPWINDOW;

class STATUSBAR {
 public:
  STATUSBAR();
  ~STATUSBAR();
  STATUSBAR(const STATUSBAR&) = delete;
  STATUSBAR& operator=(const STATUSBAR&) = delete;

  // Shows text as the message; timeoutMs > 0 clears it after that time.
  void SETMESSAGE(const QString& text, int timeoutMs = 0);
  QString MESSAGE() const;
  void CLEARMESSAGE();
  // Replaces the parts by one part per width (pixels); their texts start empty.
  void SETPARTS(const std::vector<int>& widths);
  int PARTCOUNT() const { return static_cast<int>(parts_.size()); }
  // Text of part n; false (and nothing changes) for a part that does not exist.
  bool SETTEXT(int part, const QString& text);
  QString TEXT(int part) const;

  // Puts the status bar at the bottom of window (replacing one it had).
  void attach(APPWINDOW& window);
  void SHOW();
  void HIDE();
  bool ISVISIBLE() const;
  QStatusBar* statusBar() const;

 private:
  QPointer<QStatusBar> bar_;
  std::vector<QPointer<QLabel>> parts_;
};

}  // namespace mv::platform::gui
