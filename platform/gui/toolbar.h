// TOOLBAR: a row of image buttons over QToolBar, each bound to a menu command id. A click sends the
// same MenuCommandEvent as the menu item of that id (its hyperlabel from the linked MENU), along
// dispatchMenuCommand to the window the toolbar is attached to, so a button and its menu item can
// never do different things. A button may also carry an event name of its own (toolbars without
// menu). Images come from an IMAGELIST (the toolbar's bitmap strip), numbered from 1. Buttons are
// addressed by their menu command id; a disabled button sends nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "platform/gui/drawing.h"
#include "platform/gui/image_list.h"
#include "platform/runtime/symbol.h"

class QAction;
class QToolBar;

namespace mv::platform::gui {

class APPWINDOW;
class MENU;
class WINDOW;

class TOOLBAR {
 public:
  TOOLBAR();
  ~TOOLBAR();
  TOOLBAR(const TOOLBAR&) = delete;
  TOOLBAR& operator=(const TOOLBAR&) = delete;

  // Appends a button showing image imageNo that sends the command of menu item id, with a tooltip.
  // event: the event name when the linked menu has no item id (or there is no menu). False when id
  // is not positive or already has a button.
  bool APPENDITEM(int imageNo, int id, const QString& tipText = QString(), Symbol event = Symbol());
  // A gap between groups of buttons.
  void APPENDSEPARATOR();
  // Buttons and gaps in order: command ids, 0 for a gap.
  std::vector<int> BUTTONS() const;
  // The image number of the button of id; 0 when there is no such button.
  int imageOf(int id) const;

  // The bitmap strip of the buttons (cut into square images), or a ready list.
  void BITMAP(const QImage& strip);
  void IMAGELIST(std::shared_ptr<const gui::IMAGELIST> images);
  const std::shared_ptr<const gui::IMAGELIST>& IMAGELIST() const { return images_; }
  void BUTTONSIZE(Dimension size);
  Dimension BUTTONSIZE() const { return buttonSize_; }
  // Flat buttons (no frame until the mouse is over them); on by default.
  void FLAT(bool on);
  // Images only (true, the default) or images with the tip text beside them.
  void IMAGESONLY(bool on);

  // The menu whose items the buttons stand for; not owned, must outlive the toolbar or be unset.
  void MENU(gui::MENU* menu) { menu_ = menu; }
  gui::MENU* MENU() const { return menu_; }

  // Pressed state (a button that stays down) and enabled state; false for an unknown id.
  bool CLICKITEM(int id, bool pressed = true);
  bool UNCLICKITEM(int id) { return CLICKITEM(id, false); }
  bool ISCLICKED(int id) const;
  bool ENABLEITEM(int id, bool on = true);
  bool DISABLEITEM(int id) { return ENABLEITEM(id, false); }
  bool ISENABLED(int id) const;
  QString TIPTEXT(int id) const;

  // Puts the toolbar on window's top edge; commands go to window.
  void attach(APPWINDOW& window);
  // Puts the toolbar at the top of a window that is no application window (below its menu bar, when
  // it has one); commands go to window. The window's surface must have its layout.
  void attachInside(WINDOW& window);
  // Sets the window that commands go to without placing the toolbar.
  void setOwner(WINDOW* owner);
  void SHOW();
  void HIDE();
  bool ISVISIBLE() const;
  QToolBar* toolBar() const;

  // Clicks the button as the user would: nothing for a disabled or unknown id; true when the command
  // was handled.
  bool click(int id);

 private:
  struct Button {
    QAction* action = nullptr;
    int image = 0;
    Symbol event;
  };
  void applyImage(Button& button);

  QPointer<QToolBar> bar_;
  std::map<int, Button> buttons_;
  std::shared_ptr<const gui::IMAGELIST> images_;
  Dimension buttonSize_{16, 16};
  gui::MENU* menu_ = nullptr;
  WINDOW* owner_ = nullptr;
  QPointer<QObject> ownerGuard_;
};

}  // namespace mv::platform::gui
