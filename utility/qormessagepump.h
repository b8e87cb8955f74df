// QORMESSAGEPUMP makes an existing window modal: DOMODAL disables the program's other top-level
// windows and runs a nested event loop of its own until STOPMODAL, the end of the program's loop
// (APP::QUIT), or the window's end (destroyed, or closed and hidden) ends it. The loop ends right after
// the event during which STOPMODAL was called, without waiting for another one. Afterwards exactly
// the windows the pump disabled are enabled again (those that still exist), so a window that was
// disabled before stays disabled, and focus and activation go back to ACTIVEWINDOW.
//
// While the loop runs, FILTERMESSAGE sees every event of the program first and swallows what it
// answers true for. The default lets through everything that is not user input (painting, timers and
// Qt's own work), all input for the pump's window and, unless children are blocked, for the widgets
// inside it (its child widgets and the popups they open); mouse clicks, keys, wheel turns and close
// requests of the user for any other window are dropped.
//
// The windows the pump's window lies in (its owners) are not disabled, since disabling a window
// disables what lies inside it; they are guarded by the filter alone.
//
// QORHOOKWND is a plain record of a window-procedure hook: the window, its former window procedure, the
// object and the method that handle its messages, and whether the former procedure runs first. The
// record's fields _OBJECT and _METHOD are OBJECT_ and METHOD_ here (a name of an underscore and a
// capital is reserved in C++, and Qt takes METHOD for a macro).
#pragma once

#include <QCursor>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"

class QEvent;
class QEventLoop;
class QObject;

namespace mv::platform::gui {
class WINDOW;
}

namespace mv {

using WindowList = std::vector<QPointer<QWidget>>;

// Sets the arrow cursor over all windows of the program (an override cursor, undone by
// QApplication::restoreOverrideCursor) and answers the override cursor in force before, if any.
std::optional<QCursor> QORCURSORARROW();
// Every top-level window of the program, visible or not.
WindowList QORENUMTHREADWINDOWS();
// Disables each window of the list that still exists, is visible and enabled and is not in exceptions;
// answers those it disabled, in list order.
WindowList QORDISABLEWINDOWS(const WindowList& windows, const WindowList& exceptions = {});
// Enables each window of the list that still exists and is not in exceptions.
void QORENABLEWINDOWS(const WindowList& windows, const WindowList& exceptions = {});

class QORMESSAGEPUMP {
 public:
  // The window made modal: a widget (its window is taken) or the widget of a window object.
  explicit QORMESSAGEPUMP(QWidget* window, bool childrenBlocked = false);
  explicit QORMESSAGEPUMP(platform::gui::WINDOW& window, bool childrenBlocked = false);
  virtual ~QORMESSAGEPUMP();
  QORMESSAGEPUMP(const QORMESSAGEPUMP&) = delete;
  QORMESSAGEPUMP& operator=(const QORMESSAGEPUMP&) = delete;

  // Runs the modal loop (PREMODAL, the loop, POSTMODAL); returns when it has ended. A pump whose loop
  // already runs does nothing.
  void DOMODAL();
  // Ends the loop after the current event.
  void STOPMODAL();
  // Set-up: releases the mouse and closes open popups, sets the arrow cursor, keeps ACTIVEWINDOW (the
  // active window when it was not set before), disables the other windows and shows the pump's window
  // when it is hidden.
  virtual void PREMODAL();
  // Clean-up: restores the cursor, enables the windows the pump disabled, gives focus and activation to
  // ACTIVEWINDOW, and forgets cursor, ACTIVEWINDOW and the disabled list.
  virtual void POSTMODAL();
  // True swallows the event (see the top of this file).
  virtual bool FILTERMESSAGE(QObject* receiver, QEvent* event);

  QWidget* window() const { return window_; }
  bool childrenBlocked() const { return childrenBlocked_; }
  const WindowList& disabledWindows() const { return disabled_; }
  bool isRunning() const { return loop_ != nullptr; }

  bool STOP = false;
  QPointer<QWidget> ACTIVEWINDOW;

 private:
  class Filter;
  bool insidePumpWindow(const QWidget* widget) const;

  QPointer<QWidget> window_;
  bool childrenBlocked_;
  bool cursorSet_ = false;
  WindowList disabled_;
  QEventLoop* loop_ = nullptr;
};

struct QORHOOKWND {
  QORHOOKWND() = default;
  QORHOOKWND(QWidget* handle, void* winProc, platform::ObjectRef object, platform::Symbol method, bool defaultFirst)
      : HANDLE(handle), WINPROC(winProc), OBJECT_(std::move(object)), METHOD_(method), DEFAULTFIRST(defaultFirst) {}

  QWidget* HANDLE = nullptr;
  void* WINPROC = nullptr;
  platform::ObjectRef OBJECT_;
  platform::Symbol METHOD_;
  bool DEFAULTFIRST = false;
};

}  // namespace mv
