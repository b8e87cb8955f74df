// The start-up pictures of the program's own resources (Qt resources under ":/startwindows/", drawn
// by the build from startwindows/artwork) and the bitmap classes that load them by name:
//   "SPLASH_BMP"  (440 x 100, 24 bits)  the school program's splash screen
//   "SPLASH_BMP2" (440 x 100, 24 bits)  the teacher-input edition's splash screen
//   "MRV"         (440 x 100, 24 bits)  the about box's banner (BMPMRV)
//   "MRV_Zugang_OK", "MRV_Zugang_Gesperrt" (48 x 48, 32 bits with alpha): the access state of the
//                 program options dialog (BMPMRV_ZUGANG_OK, BMPMRV_ZUGANG_GESPERRT)
// Dialog resources name the pictures of their bitmap controls; the dialogs put them in when they are
// made (the window library's image store cannot hold them before the application exists).
#pragma once

#include <QPixmap>
#include <QString>
#include <string>
#include <string_view>

namespace mv {

// The resource file of a picture name (":/startwindows/MRV.bmp"); the name as above, any letter case.
QString startPictureFile(std::string_view name);
// The picture of that name; a null pixmap for a name that is none of the five.
QPixmap startPicture(std::string_view name);

// A picture of the program's resources, loaded by name when the object is made.
class ResourceBitmap {
 public:
  explicit ResourceBitmap(std::string_view resourceName);
  const std::string& NAME() const { return name_; }
  const QPixmap& pixmap() const { return pixmap_; }
  bool isNull() const { return pixmap_.isNull(); }

 private:
  std::string name_;
  QPixmap pixmap_;
};

class BMPMRV : public ResourceBitmap {
 public:
  BMPMRV() : ResourceBitmap("MRV") {}
};
class BMPMRV_ZUGANG_OK : public ResourceBitmap {
 public:
  BMPMRV_ZUGANG_OK() : ResourceBitmap("MRV_Zugang_OK") {}
};
class BMPMRV_ZUGANG_GESPERRT : public ResourceBitmap {
 public:
  BMPMRV_ZUGANG_GESPERRT() : ResourceBitmap("MRV_Zugang_Gesperrt") {}
};

}  // namespace mv
