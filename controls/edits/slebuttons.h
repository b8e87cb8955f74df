// Bitmap buttons and the button embedded at the right end of a RIGHTSLE.
//  - WMBITMAPBUTTON paints one of two faces, "up" and "down"; as a latching two-state button the first
//    click presses it for good and the next one releases it. Faces are not stretched.
//  - WMNEWBITMAPBUTTON shows a picture instead of a caption: a bitmap of the program's (by name, the
//    "RSLE_" pictures among them, without regard to case), a ".bmp" file, or an icon.
//  - WMBITMAPFROMDISK is a bitmap read from a file (null when it cannot be read).
//  - SLEBUTTON (on WMNEWBITMAPBUTTON) and SLEBUTTONOLD (on WMBITMAPBUTTON) tell their edit of a click
//    instead of their owner window: a mouse-down and a mouse-up on the button set the edit's
//    LSENDFROMBUTTON and post NMESSAGE (the double-click, 515) to the edit. A disabled button does
//    nothing; a release without a press on the button is no click.
// The pictures "RSLE_CALUP", "RSLE_CALCUP", "RSLE_FOLDUP", "RSLE_MAGNIFUP" and their "DN" partners are
// drawn by the program (registerEditBitmaps).
#pragma once

#include <QPixmap>
#include <QString>
#include <memory>

#include "platform/gui/controls.h"

class QLineEdit;
class QObject;

namespace mv {

class RIGHTSLE;

// Registers the eight "RSLE_" pictures in the window library's image store (once).
void registerEditBitmaps();

class WMBITMAPFROMDISK {
 public:
  explicit WMBITMAPFROMDISK(const QString& fileName);
  const QPixmap& HANDLE() const { return pixmap_; }
  bool isNull() const { return pixmap_.isNull(); }

 private:
  QPixmap pixmap_;
};

class WMBITMAPBUTTON : public platform::gui::PUSHBUTTON {
 public:
  WMBITMAPBUTTON(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  ~WMBITMAPBUTTON() override;
  bool LDOWN = false;
  QPixmap HBITMAPUP;
  QPixmap HBITMAPDOWN;
  bool LTWOSTATE = false;
  bool LINSTATE = false;
  // Paints the face of the state (a missing face paints nothing).
  virtual void EXPOSE(QPainter& painter);
  // Drops both faces.
  void DESTROY();

 private:
  void pressed(bool down);
  std::unique_ptr<QObject> painter_;
};

class WMNEWBITMAPBUTTON : public platform::gui::PUSHBUTTON {
 public:
  WMNEWBITMAPBUTTON(platform::gui::WINDOW& owner, const platform::gui::ControlResource& resource);
  // Whether ASSIGNBITMAP takes a name as a picture of the program (true) or a file name (false).
  void USERESOURCE(bool on) { LUSERESOURCE = on; }
  // A picture by name (see USERESOURCE; a file gets ".bmp" appended) or as it is; the caption goes.
  // Returns the picture, null for an empty name.
  QPixmap ASSIGNBITMAP(const QString& name);
  QPixmap ASSIGNBITMAP(const QPixmap& picture);
  // An icon of the program by name; one that cannot be found leaves the button as it was.
  QPixmap ASSIGNICON(const QString& name);
  const QPixmap& IMAGE() const { return image_; }

 protected:
  bool LUSERESOURCE = false;

 private:
  QPixmap image_;
};

// The embedded button of an edit: made with the edit's owner, id -1 and the edit.
class SLEBUTTON : public WMNEWBITMAPBUTTON {
 public:
  SLEBUTTON(platform::gui::WINDOW& owner, RIGHTSLE& edit);
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  unsigned NMESSAGE = 515;

 protected:
  RIGHTSLE& OEDIT;
  bool LPRESSED = false;
};

class SLEBUTTONOLD : public WMBITMAPBUTTON {
 public:
  SLEBUTTONOLD(platform::gui::WINDOW& owner, RIGHTSLE& edit);
  bool DISPATCH(platform::gui::DispatchEvent& event) override;
  unsigned NMESSAGE = 515;

 protected:
  RIGHTSLE& OEDIT;
  bool LPRESSED = false;
};

// The resource entry of a button made from code (id -1, a push button).
platform::gui::ControlResource editButtonResource();

}  // namespace mv
