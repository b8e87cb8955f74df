// Pictures of report projects (the school's crest, a logo): names resolved only inside the forms
// folder, read with a size limit.
//
// Rules it keeps:
//  - Forms arrive from outside (the forms update), so a picture name is outside input: an absolute
//    name, a drive, a UNC path, a ".." step, or a name that leads out of the forms folder through a
//    link is refused (kProjectDamaged), never opened.
//  - The name is found without regard to case, with "\" and "/" both as separators.
//  - A missing picture is kProjectMissing; a file over kMaxPictureBytes or one that is no readable
//    image is kProjectDamaged. Every message names the form and the picture.
#pragma once

#include <QImage>
#include <QString>

#include "platform/runtime/status.h"

namespace mv::platform::report {

inline constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;

// The file of picture name inside formsFolder; a failed Result as above. formName is for messages.
Result<QString> resolvePicture(const QString& formsFolder, const QString& name, const QString& formName);

// Reads a resolved picture file.
Result<QImage> loadPicture(const QString& file, const QString& formName);

}  // namespace mv::platform::report
