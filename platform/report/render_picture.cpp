// Picture names: refused when they could leave the forms folder, then found without regard to case
// and checked once more after links are followed.
#include "platform/report/render_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include "platform/os/nocase.h"
#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

Status refused(const QString& formName, const QString& name, const char* why, int code) {
  return Status::error(QStringLiteral("Das Bild \"%1\" des Formulars %2 %3.").arg(name, formName, QString::fromUtf8(why)).toStdString(),
                       0, code);
}

}  // namespace

Result<QString> resolvePicture(const QString& formsFolder, const QString& name, const QString& formName) {
  const QString n = name.trimmed();
  const char* outside = "liegt außerhalb des Formularordners und wird nicht geladen";
  if (n.isEmpty()) return refused(formName, n, "hat keinen Namen", kProjectDamaged);
  if (n.startsWith(QLatin1Char('/')) || n.startsWith(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) ||
      n.contains(QChar(0))) {
    return refused(formName, n, outside, kProjectDamaged);
  }
  QStringList parts = n.split(QRegularExpression(QStringLiteral("[/\\\\]")), Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    if (part == QLatin1String("..")) return refused(formName, n, outside, kProjectDamaged);
  }
  parts.removeAll(QStringLiteral("."));
  const QString joined = QDir(formsFolder).filePath(parts.join(QLatin1Char('/')));
  const QString file = QString::fromStdString(nativePath(joined.toStdString()).string());
  const QFileInfo info(file);
  if (!info.isFile()) return refused(formName, n, "fehlt im Formularordner", kProjectMissing);
  const QString root = QFileInfo(formsFolder).canonicalFilePath();
  const QString real = info.canonicalFilePath();
  if (root.isEmpty() || !real.startsWith(root + QLatin1Char('/'))) return refused(formName, n, outside, kProjectDamaged);
  return real;
}

Result<QImage> loadPicture(const QString& file, const QString& formName) {
  const QString shown = QFileInfo(file).fileName();
  if (QFileInfo(file).size() > kMaxPictureBytes) return refused(formName, shown, "ist zu groß", kProjectDamaged);
  QImageReader reader(file);
  reader.setAutoTransform(true);
  const QSize size = reader.size();
  if (size.isValid() && (size.width() > 20000 || size.height() > 20000)) {
    return refused(formName, shown, "ist zu groß", kProjectDamaged);
  }
  QImage image = reader.read();
  if (image.isNull()) return refused(formName, shown, "kann nicht gelesen werden", kProjectDamaged);
  return image;
}

}  // namespace mv::platform::report
