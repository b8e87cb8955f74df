// WINDOW: the base of every window kind (shell, data window, dialog). A WINDOW owns its controls and
// its Qt widget; Qt parent-child links only place widgets, the C++ objects decide lifetimes. Events of
// the window's surface and of its controls pass one bridge: first the window's DISPATCH, then the
// control's DISPATCH, then the event methods (KEYDOWN, BUTTONCLICK ...), then the widget itself; any
// DISPATCH answering true ends the road there.
// A push button's click runs the window's handler registered under the button's name ("PSHOK") when
// there is one, BUTTONCLICK otherwise; the same registry answers command names (menus, start window).
// A window must not be destroyed inside one of its own event methods: post the destruction with
// APP::postAfter. All calls belong to the GUI thread.
// Lifetime: the WINDOW object is the one owner of its widget tree, the frame that carries it included
// (a data window's sub-window inside the shell). Qt never deletes that tree on a close: closing hides
// the frame with the window, and the tree goes when the WINDOW object goes. When Qt deletes the tree
// first all the same (its parent went), the object stays usable: every Qt object it holds is guarded.
#pragma once

#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/drawing.h"
#include "platform/gui/events.h"
#include "platform/gui/resource.h"
#include "platform/runtime/symbol.h"

class QWidget;
class QTimer;
class QObject;

namespace mv::platform::gui {

class CONTROL;
class EventBridge;

// SHOW modes.
enum ShowMode : int { SHOWNORMAL = 0, SHOWZOOMED = 1, SHOWICONIZED = 2, SHOWDEFAULT = 3, SHOWNOACTIVATE = 4 };

// What a control tells its owner; see WINDOW::notify.
enum class Notification { Click, EditChange, ListSelect, ListClick, Spin, TabSelect };

class WINDOW {
 public:
  virtual ~WINDOW();
  WINDOW(const WINDOW&) = delete;
  WINDOW& operator=(const WINDOW&) = delete;

  // The owner given at creation; null for a top-level window without owner.
  WINDOW* OWNER() const { return owner_; }
  // The Qt widget; null once Qt has destroyed it (for example with its parent).
  QWidget* widget() const { return widget_; }
  // The outermost widget that carries the window: the sub-window that holds it inside the shell's
  // area, else its own widget; null once Qt has destroyed it. Size, place, showing, hiding and closing
  // act on the frame, so no empty frame stays behind.
  QWidget* frameWidget() const { return frame_ ? frame_.data() : widget_.data(); }

  QString CAPTION() const;
  void CAPTION(const QString& caption);
  // Position relative to the owner's widget (top-level: the screen) and outer size, in pixels.
  Point ORIGIN() const;
  void ORIGIN(Point origin);
  Dimension SIZE() const;
  void SIZE(Dimension size);
  // Shows the window in a ShowMode. Runs PREINIT and POSTINIT first when they have not run yet.
  virtual void SHOW(int mode = SHOWNORMAL);
  void HIDE();
  bool ISVISIBLE() const;
  void ENABLE();
  void DISABLE();
  void SETFOCUS();
  // Background of the window's surface; the clear brush restores the standard background.
  void BACKGROUND(const BRUSH& brush);
  const BRUSH& BACKGROUND() const { return background_; }
  // Asks the window to close, as when the user closes it: QUERYCLOSE decides. A window that closes
  // is hidden with its frame.
  virtual void CLOSE();
  // Whether the window was closed (a close that QUERYCLOSE allowed, a modeless dialog's ENDDIALOG)
  // and not shown again since. A window hidden for a while (HIDE) is not closed.
  bool ISCLOSED() const { return closed_; }
  // Runs once each time the window closes (after QUERYCLOSE allowed it, before the frame is hidden):
  // the place where its keeper lets it go. The window must not be destroyed inside the call; defer it.
  void whenClosed(std::function<void()> hook) { closedHook_ = std::move(hook); }

  // Controls in creation order; looked up by id or by name (without regard to case).
  const std::vector<CONTROL*>& controls() const { return controlOrder_; }
  CONTROL* controlById(int id) const;
  CONTROL* controlByName(std::string_view name) const;
  template <class T>
  T* controlAs(int id) const { return dynamic_cast<T*>(controlById(id)); }
  // Takes over a control made for this window (its widget a child of surface()); returns it.
  CONTROL& addControl(std::unique_ptr<CONTROL> control);
  // The widget the controls sit on.
  QWidget* surface() const { return surface_ ? surface_.data() : widget_.data(); }

  // Registers the handler of a name (button names, command names); a later registration replaces it.
  void registerHandler(std::string_view name, std::function<void()> handler);
  template <class W>
  void handle(std::string_view name, void (W::*method)()) {
    W* self = static_cast<W*>(this);
    registerHandler(name, [self, method] { (self->*method)(); });
  }
  bool hasHandler(Symbol name) const { return handlers_.count(name) != 0; }
  // Runs the handler of the name; false when none is registered.
  bool runHandler(Symbol name);

  // Calls TIMER every intervalMs milliseconds (once when oneTime); 0 or less stops the timer.
  void REGISTERTIMER(int intervalMs, bool oneTime = false);

  // A QObject that lives exactly as long as this WINDOW object: the context for connections and
  // posted work that must not outlive the window.
  QObject* context() const;

  // Runs PREINIT then POSTINIT, once in the window's life. createWindow() calls it after construction.
  void runInitHooks();

  // Delivers a control's notification: Click runs the named handler or BUTTONCLICK; the others run
  // EDITCHANGE, LISTBOXSELECT, LISTBOXCLICK, VERTICALSPIN, TABSELECT. For control classes.
  void notify(Notification what, CONTROL& control);

  // Event methods; the defaults do nothing (QUERYCLOSE allows closing, DISPATCH consumes nothing).
  virtual bool DISPATCH(DispatchEvent& event);
  virtual void BUTTONCLICK(ControlEvent& event);
  virtual void EDITCHANGE(ControlEvent& event);
  virtual void EDITFOCUSCHANGE(FocusChangeEvent& event);
  virtual void LISTBOXSELECT(ControlEvent& event);
  virtual void LISTBOXCLICK(ControlEvent& event);
  virtual void VERTICALSPIN(ControlEvent& event);
  virtual void TABSELECT(ControlEvent& event);
  virtual void KEYDOWN(KeyEvent& event);
  virtual void KEYUP(KeyEvent& event);
  virtual void MOUSEBUTTONDOWN(MouseEvent& event);
  virtual void MOUSEBUTTONUP(MouseEvent& event);
  virtual void MOUSEBUTTONDOUBLECLICK(MouseEvent& event);
  virtual void MOUSEMOVE(MouseEvent& event);
  virtual void MOUSEDRAG(MouseEvent& event);
  virtual void RESIZE(ResizeEvent& event);
  virtual bool QUERYCLOSE();
  virtual void TIMER();
  virtual void PREINIT();
  virtual void POSTINIT();

 protected:
  explicit WINDOW(WINDOW* owner);
  // Hands the window its widget (and the surface for controls, when that is an inner widget).
  void attachWidget(QWidget* widget, QWidget* surface = nullptr);
  // Puts the widget into a frame made for it (a sub-window); the frame goes with the window.
  void attachFrame(QWidget* frame);
  // Records a close (ISCLOSED) and runs the close hook.
  void markClosed();
  // Builds the controls of a resource on surface() and lays them out; caption and background too.
  void buildFromResource(const DialogResource& resource);
  // Called for a close request of the window's widget; answers whether Qt may close it.
  virtual bool allowClose() { return QUERYCLOSE(); }
  // True for windows whose close requests take a road of their own (dialogs: Escape and reject).
  virtual bool closesByReject() const { return false; }

 private:
  friend class CONTROL;
  friend class EventBridge;
  void watch(QObject* object, CONTROL* control);
  void unwatch(CONTROL* control);
  void widgetHidden();

  WINDOW* owner_;
  QPointer<QWidget> widget_;
  QPointer<QWidget> surface_;
  QPointer<QWidget> frame_;
  std::unique_ptr<EventBridge> bridge_;
  std::vector<std::unique_ptr<CONTROL>> ownedControls_;
  std::vector<CONTROL*> controlOrder_;
  std::unordered_map<Symbol, std::function<void()>> handlers_;
  std::unique_ptr<QTimer> timer_;
  BRUSH background_;
  std::function<void()> closedHook_;
  bool initDone_ = false;
  bool closed_ = false;
};

// Creates a window and runs its PREINIT and POSTINIT hooks, which a constructor cannot dispatch.
template <class W, class... Args>
std::unique_ptr<W> createWindow(Args&&... args) {
  auto window = std::make_unique<W>(std::forward<Args>(args)...);
  window->runInitHooks();
  return window;
}

}  // namespace mv::platform::gui
