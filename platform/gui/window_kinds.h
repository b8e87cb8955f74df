// The window kinds: the application windows (shell and tool main windows) over QMainWindow, the data
// window with its form surface, and the dialog window built from a dialog resource, modal or modeless.
// A modal dialog's SHOW returns when the dialog has closed; RESULT then holds what ENDDIALOG gave
// (0 when the dialog was closed or cancelled without a value). Every modal SHOW passes DialogBroker.
#pragma once

#include <QString>

#include "platform/gui/resource.h"
#include "platform/gui/window.h"

class QDialog;
class QMainWindow;
class QMdiArea;

namespace mv::platform::gui {

class PUSHBUTTON;

// Main window with a central area; menus, toolbar and status bar attach here.
class APPWINDOW : public WINDOW {
 public:
  explicit APPWINDOW(WINDOW* owner = nullptr);
  QMainWindow* mainWindow() const;
  // The central widget (a plain surface unless a subclass sets another).
  QWidget* centralArea() const;
};

class TOPAPPWINDOW : public APPWINDOW {
 public:
  explicit TOPAPPWINDOW(WINDOW* owner = nullptr) : APPWINDOW(owner) {}
};

// The shell: a main window whose central area holds the data windows it owns as sub-windows.
class SHELLWINDOW : public APPWINDOW {
 public:
  explicit SHELLWINDOW(WINDOW* owner = nullptr);
  QMdiArea* mdiArea() const;
};

class STANDARDSHELLWINDOW : public SHELLWINDOW {
 public:
  explicit STANDARDSHELLWINDOW(WINDOW* owner = nullptr) : SHELLWINDOW(owner) {}
};

// A window with a form surface for its controls; owned by a shell it lives inside the shell's area, in
// a sub-window that the window owns (closing the window hides the sub-window; it goes with the window).
// A frame that its first showing leaves at (0,0) opens centred on what it opens over (the shell's area,
// the owner's window, else the screen); dialogs the same.
class DATAWINDOW : public WINDOW {
 public:
  explicit DATAWINDOW(WINDOW* owner = nullptr);
  // With a resource, the form surface carries the resource's controls.
  DATAWINDOW(WINDOW* owner, const DialogResource& resource);
  void SHOW(int mode = SHOWNORMAL) override;
  const DialogResource* resource() const { return resource_; }
  // false: a fixed border without maximise box; true: a sizing border with maximise box. The frame
  // keeps its place, size and stacking order (setNonResize).
  void SETNONRESIZE(bool resizable = false);

 private:
  const DialogResource* resource_ = nullptr;
  bool placed_ = false;
};

// The border of a window's frame (a top-level window or a sub-window): resizable false fixes its size
// at the present one and removes the maximise box, true gives a sizing border and the maximise box. A
// visible frame is refreshed in place (position, size and stacking order unchanged); a second call with
// the same value changes nothing.
void setNonResize(QWidget* frame, bool resizable);

class DIALOGWINDOW : public WINDOW {
 public:
  // The resource must outlive the dialog (generated resources are static).
  DIALOGWINDOW(WINDOW* owner, const DialogResource& resource, bool modal = true);
  ~DIALOGWINDOW() override;

  // Modal: runs PREINIT/POSTINIT when not yet done, passes DialogBroker and returns after the dialog
  // closed. A running modal dialog may HIDE itself (a step's window takes the screen) and SHOW itself
  // again before control returns to its loop: it goes on running. Modeless: shows the dialog and
  // returns at once.
  void SHOW(int mode = SHOWNORMAL) override;
  bool ISMODAL() const { return modal_; }
  // Whether a modal SHOW is running now.
  bool isRunning() const { return running_; }
  int RESULT() const { return result_; }
  // Ends the dialog with a result: a modal SHOW returns, a modeless dialog hides.
  void ENDDIALOG(int result = 0);
  // Asks the dialog to close: QUERYCLOSE decides; closing gives RESULT 0.
  void CLOSE() override;
  const DialogResource& resource() const { return resource_; }
  QDialog* dialog() const;
  // The push button the resource makes the default (BS_DEFPUSHBUTTON); null when there is none.
  PUSHBUTTON* DEFAULTBUTTON() const;
  // Enter typed in an edit that leaves Enter to its dialog: clicks the default button when it is
  // enabled and shown and the resource does not make Enter move the focus. False when nothing was
  // clicked (the edit then moves the focus on).
  bool pressDefaultButton();

  // For DialogBroker: the dialog's own modal loop.
  int execModal();
  // Escape and the close box: the button with IDCANCEL when there is an enabled one, else CLOSE.
  void onReject();

 protected:
  bool closesByReject() const override { return true; }

 private:
  void placeFirstShowing();

  const DialogResource& resource_;
  bool modal_;
  bool shown_ = false;
  bool running_ = false;
  int result_ = 0;
};

}  // namespace mv::platform::gui
