// ReportProject: what a run needs to know of a project file before anything is printed: its type,
// the page and, for labels, the grid of cells. Project files are UTF-8 JSON objects that carry the
// signature "format": "mrv-report" and a "version"; the objects a project draws are read by the
// renderer, not here.
//
// Rules it keeps:
//  - A project is found without regard to case; a name without extension takes the extension of its
//    type (".lbl" label, ".lst" list, ".crd" card).
//  - Outside bytes are not trusted: a file larger than kMaxProjectBytes, one that is not JSON, lacks the
//    signature, has a later version or a kind other than the type asked for is refused as damaged
//    (kProjectDamaged); a missing file is kProjectMissing. Page and cell sizes out of range are refused
//    the same way, so a damaged project can never make pages of no size.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QSizeF>
#include <QString>

#include "platform/runtime/status.h"

namespace mv::platform::report {

struct PageSetup {
  double widthMm = 210;   // A4 portrait; width and height are the sheet as printed
  double heightMm = 297;
  double marginLeftMm = 20, marginTopMm = 15, marginRightMm = 20, marginBottomMm = 15;
};

struct LabelGrid {
  int columns = 2;  // the two-reports-on-a-sheet layout
  int rows = 1;
  double gapMm = 10;  // between neighbouring cells
};

struct ReportProject {
  static constexpr int kVersion = 1;
  int type = 3;          // ProjectType
  QString path;          // the file as found on disk
  PageSetup page;
  LabelGrid label;
  QJsonObject document;  // the whole object, for the renderer
};

inline constexpr qint64 kMaxProjectBytes = 16 * 1024 * 1024;

// ".lbl", ".lst" or ".crd"; "" for another type.
QString projectExtension(int type);
// "label", "list", "card"; "" for another type.
QString projectKindName(int type);

// The path of a project on disk: found without regard to case, with the type's extension added when
// the name has none. Does not check that the file exists.
QString resolveProjectPath(const QString& path, int type);

// Reads a project of the given type. The failed Status's subCode() is the engine's result code
// (kProjectMissing or kProjectDamaged) and its message says why in German.
Result<ReportProject> loadProject(const QString& path, int type);

// Reads a project of the given type from the bytes of its file; path is kept as the project's path
// and named in messages. Failures as loadProject's (kProjectDamaged).
Result<ReportProject> parseProject(const QByteArray& bytes, int type, const QString& path);

// Writes a project with its signature, version, kind, page and label grid, plus the further members
// of project.document (objects and the like). An existing file is replaced.
Status saveProject(const QString& path, const ReportProject& project);

}  // namespace mv::platform::report
