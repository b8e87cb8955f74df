// Project files: resolution on disk, the signature and version check, page and label set-up.
#include "platform/report/project_file.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include "platform/os/nocase.h"
#include "platform/report/report_codes.h"

namespace mv::platform::report {

namespace {

constexpr double kMinPageMm = 20, kMaxPageMm = 2000;

Status damaged(const QString& path, const char* why) {
  return Status::error(QStringLiteral("Die Projektdatei %1 hat das falsche Format oder ist defekt (%2).")
                           .arg(path, QString::fromUtf8(why))
                           .toStdString(),
                       0, kProjectDamaged);
}

bool readNumber(const QJsonObject& o, const char* key, double min, double max, double& out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isDouble()) return false;
  const double d = v.toDouble();
  if (!(d >= min && d <= max)) return false;
  out = d;
  return true;
}

}  // namespace

QString projectExtension(int type) {
  switch (type) {
    case kProjectLabel: return QStringLiteral(".lbl");
    case kProjectList: return QStringLiteral(".lst");
    case kProjectCard: return QStringLiteral(".crd");
    default: return QString();
  }
}

QString projectKindName(int type) {
  switch (type) {
    case kProjectLabel: return QStringLiteral("label");
    case kProjectList: return QStringLiteral("list");
    case kProjectCard: return QStringLiteral("card");
    default: return QString();
  }
}

QString resolveProjectPath(const QString& path, int type) {
  QString p = path.trimmed();
  if (p.isEmpty()) return p;
  const QString name = p.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
  if (!name.isEmpty() && !name.contains(QLatin1Char('.'))) p += projectExtension(type);
  return QString::fromStdString(nativePath(p.toStdString()).string());
}

Result<ReportProject> loadProject(const QString& path, int type) {
  const QString kind = projectKindName(type);
  if (kind.isEmpty()) return damaged(path, "unbekannte Projektart");
  const QString file = resolveProjectPath(path, type);
  const QFileInfo info(file);
  if (file.isEmpty() || !info.isFile()) {
    return Status::error(QStringLiteral("Die Projektdatei %1 ist nicht vorhanden.").arg(path).toStdString(), 0,
                         kProjectMissing);
  }
  if (info.size() > kMaxProjectBytes) return damaged(path, "zu groß");
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return damaged(path, "nicht lesbar");
  const QByteArray bytes = f.read(kMaxProjectBytes + 1);
  Result<ReportProject> p = parseProject(bytes, type, path);
  if (p) p->path = file;
  return p;
}

Result<ReportProject> parseProject(const QByteArray& bytes, int type, const QString& path) {
  const QString kind = projectKindName(type);
  if (kind.isEmpty()) return damaged(path, "unbekannte Projektart");
  if (bytes.size() > kMaxProjectBytes) return damaged(path, "zu groß");
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return damaged(path, "kein Projekt");
  const QJsonObject o = doc.object();
  if (o.value(QLatin1String("format")).toString() != QLatin1String("mrv-report")) return damaged(path, "fremdes Format");
  const QJsonValue version = o.value(QLatin1String("version"));
  if (!version.isDouble() || version.toInt() < 1 || version.toInt() > ReportProject::kVersion) {
    return damaged(path, "unbekannte Version");
  }
  if (o.value(QLatin1String("kind")).toString() != kind) return damaged(path, "andere Projektart");

  ReportProject p;
  p.type = type;
  p.path = path;
  p.document = o;
  if (type == kProjectLabel) {  // labels default to A4 landscape, two cells side by side
    p.page.widthMm = 297;
    p.page.heightMm = 210;
    p.page.marginLeftMm = p.page.marginRightMm = 10;
    p.page.marginTopMm = p.page.marginBottomMm = 10;
  }
  const QJsonObject page = o.value(QLatin1String("page")).toObject();
  PageSetup& s = p.page;
  if (!readNumber(page, "width", kMinPageMm, kMaxPageMm, s.widthMm) ||
      !readNumber(page, "height", kMinPageMm, kMaxPageMm, s.heightMm)) {
    return damaged(path, "Seitengröße");
  }
  const QJsonValue margins = page.value(QLatin1String("margins"));
  if (!margins.isUndefined()) {
    const QJsonArray m = margins.toArray();
    if (m.size() != 4) return damaged(path, "Ränder");
    double* out[4] = {&s.marginLeftMm, &s.marginTopMm, &s.marginRightMm, &s.marginBottomMm};
    for (int i = 0; i < 4; ++i) {
      if (!m[i].isDouble() || m[i].toDouble() < 0) return damaged(path, "Ränder");
      *out[i] = m[i].toDouble();
    }
  }
  if (s.marginLeftMm + s.marginRightMm > s.widthMm - 10 || s.marginTopMm + s.marginBottomMm > s.heightMm - 10) {
    return damaged(path, "Ränder");
  }
  if (type == kProjectLabel) {
    const QJsonObject label = o.value(QLatin1String("label")).toObject();
    double columns = p.label.columns, rows = p.label.rows;
    if (!readNumber(label, "columns", 1, 20, columns) || !readNumber(label, "rows", 1, 40, rows) ||
        !readNumber(label, "gap", 0, 100, p.label.gapMm)) {
      return damaged(path, "Etikettenraster");
    }
    p.label.columns = static_cast<int>(columns);
    p.label.rows = static_cast<int>(rows);
  }
  return p;
}

Status saveProject(const QString& path, const ReportProject& project) {
  QJsonObject o = project.document;
  o.insert(QStringLiteral("format"), QStringLiteral("mrv-report"));
  o.insert(QStringLiteral("version"), ReportProject::kVersion);
  o.insert(QStringLiteral("kind"), projectKindName(project.type));
  const PageSetup& s = project.page;
  QJsonObject page;
  page.insert(QStringLiteral("width"), s.widthMm);
  page.insert(QStringLiteral("height"), s.heightMm);
  page.insert(QStringLiteral("margins"), QJsonArray{s.marginLeftMm, s.marginTopMm, s.marginRightMm, s.marginBottomMm});
  o.insert(QStringLiteral("page"), page);
  if (project.type == kProjectLabel) {
    QJsonObject label;
    label.insert(QStringLiteral("columns"), project.label.columns);
    label.insert(QStringLiteral("rows"), project.label.rows);
    label.insert(QStringLiteral("gap"), project.label.gapMm);
    o.insert(QStringLiteral("label"), label);
  }
  QSaveFile f(QString::fromStdString(nativePath(path.toStdString()).string()));
  if (!f.open(QIODevice::WriteOnly)) {
    return Status::error(QStringLiteral("Die Projektdatei %1 kann nicht geschrieben werden.").arg(path).toStdString(),
                         0, kExportError);
  }
  f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
  if (!f.commit()) {
    return Status::error(QStringLiteral("Die Projektdatei %1 kann nicht geschrieben werden.").arg(path).toStdString(),
                         0, kExportError);
  }
  return Status::ok();
}

}  // namespace mv::platform::report
