// The start-up pictures (see bitmaps.h).
#include "startwindows/bitmaps.h"

#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Turns a picture name in any letter case into a Qt resource path and loads the pixmap from it.
// The table below is the one list of accepted names. A name outside it travels on as an empty path
// and ends as a null pixmap.
constexpr std::string_view kPictures[] = {"SPLASH_BMP", "SPLASH_BMP2", "MRV", "MRV_Zugang_OK", "MRV_Zugang_Gesperrt"};

// The name as the resources spell it, "" for none of the five.
std::string_view resourceName(std::string_view name) {
  const std::string wanted = platform::UPPER(name);
  // Gives back the table's spelling and not the caller's, because Qt resource paths are
  // case-sensitive: "mrv" yields "MRV" and so ":/startwindows/MRV.bmp".
  for (std::string_view picture : kPictures)
    if (platform::UPPER(picture) == wanted) return picture;
  return {};
}

}  // namespace

QString startPictureFile(std::string_view name) {
  const std::string_view found = resourceName(name);
  if (found.empty()) return QString();
  return QStringLiteral(":/startwindows/") + QString::fromUtf8(found.data(), int(found.size())) +
         QStringLiteral(".bmp");
}

QPixmap startPicture(std::string_view name) {
  const QString file = startPictureFile(name);
  return file.isEmpty() ? QPixmap() : QPixmap(file, "BMP");
}

ResourceBitmap::ResourceBitmap(std::string_view resourceName) : name_(resourceName), pixmap_(startPicture(resourceName)) {}

}  // namespace mv
