// DesignDocument: the project the designer edits, without any window. It holds the document of the
// project file (project_file.h) as JSON and changes it in steps that can be undone: placing, moving,
// resizing, locking and deleting objects, setting a property, page set-up and label grid, layers,
// table columns and cell formats. It renders the project over the declared sample record with the
// report engine's own renderer and saves it with the engine's own writer.
//
// Rules it keeps:
//  - The document is always one the project reader accepts. Every change is tried on a copy first:
//    the copy is read by the project reader (project_model.h), the new value's expressions and
//    templates are checked against the declared names, and a picture name against the forms-folder
//    rule of the renderer (render_picture.h). A change that fails is refused with the reason and
//    leaves the document as it was, so an invalid expression can never reach the file.
//  - Restricted mode: an action the caller prohibited (DesignAction) is refused with a message, so
//    the window does not offer it and nothing can do it behind the window's back. Locked objects
//    ("locked": true) cannot be moved, resized, changed or deleted; in restricted mode
//    (kActionLockedObjects) their lock cannot be taken off either.
//  - Properties are addressed by paths of member names and list positions, "rect.2", "font.bold",
//    "columns.1.body.formats.0.when"; the project's own members are addressed with object -1 ("page.width",
//    "layers.0.when").
//  - Saving writes through saveProject and reads the file back with the project reader before it
//    calls the document saved.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <functional>
#include <vector>

#include "platform/report/declarations.h"
#include "platform/report/page_recording.h"
#include "platform/report/project_file.h"
#include "platform/runtime/status.h"

namespace mv::platform::report {

// The designer actions a caller can prohibit (the numbers the print engine layer passes).
enum DesignAction : int {
  kActionPageSetup = 515,      // page size, margins, label grid
  kActionDeleteObjects = 519,  // deleting objects
  kActionSaveAs = 524,         // saving under another name
  kActionLayers = 726,         // adding, removing and changing layers
  kActionLockedObjects = 990,  // taking the lock off locked objects
};

// How the text typed into a property is read.
enum class PropKind {
  Number,       // a number (decimal point or comma); empty removes the member
  Text,         // a plain text; empty removes the member
  Template,     // a text with {{expressions}}
  Value,        // a constant text, or "=expression"; empty removes the member
  ValueNumber,  // a constant number, or "=expression"
  ValueFlag,    // "ja"/"nein", or "=expression"
  Color,        // a colour name or #rrggbb; empty removes the member
  Condition,    // an expression ("=" in front optional); empty removes the member
  Flag,         // "ja"/"nein" (true/false)
  Choice,       // one of the texts the property allows
};

// The object kinds of the project format, by their names in the file.
const QStringList& designObjectTypes();
// The German name of an object kind ("Text", "Formatierter Text", "Bild" ...).
QString designTypeTitle(const QString& type);

class DesignDocument {
 public:
  DesignDocument(int projectType, const Declarations* declarations, std::vector<int> prohibitions);
  DesignDocument(const DesignDocument&) = delete;
  DesignDocument& operator=(const DesignDocument&) = delete;

  // Opens the project at path; a file that does not exist gives a new project of the type at that
  // path. A file that is not a readable project of this type is refused (kProjectDamaged) and the
  // document stays empty.
  Status open(const QString& path);

  int type() const { return type_; }
  const QString& path() const { return path_; }
  bool isNew() const { return isNew_; }
  const QJsonObject& document() const { return doc_; }
  const Declarations* declarations() const { return declarations_; }
  // The folder of the project file: pictures are taken from there only.
  QString formsFolder() const;
  // True when the document differs from the file (or a new one has content).
  bool modified() const;

  // Restricted mode.
  bool allowed(int action) const;
  bool restricted() const { return !prohibitions_.empty(); }

  // ---- objects (index into "objects")
  int objectCount() const;
  QJsonObject object(int index) const;
  QString objectType(int index) const;
  // The box of an object in mm; for lines the box spanned by its two points.
  QRectF objectRect(int index) const;
  bool locked(int index) const;
  // Places an object of a kind (designObjectTypes) at rect with the kind's defaults; text objects
  // take text as their template. Answers the new object's index.
  Result<int> placeObject(const QString& type, const QRectF& rect, const QString& text = QString());
  Status moveObject(int index, QPointF deltaMm);
  // New size; a line's end point moves so that the line spans the size.
  Status resizeObject(int index, QSizeF sizeMm);
  Status deleteObject(int index);
  Status setLocked(int index, bool on);
  // Moves an object one place towards the front (drawn later) or the back.
  Status reorder(int index, bool toFront);

  // ---- properties
  // The member at path of object index (-1: the project), undefined when it is not set.
  QJsonValue value(int index, const QString& path) const;
  // The member as the property editor shows it.
  QString valueText(int index, const QString& path, PropKind kind) const;
  // Reads input as kind and sets it; refused (document unchanged) with the reason when invalid.
  Status setValue(int index, const QString& path, const QString& input, PropKind kind);
  // Only checks what setValue would do.
  Status checkValue(int index, const QString& path, const QString& input, PropKind kind) const;

  // ---- page set-up and label grid (kActionPageSetup)
  PageSetup page() const;
  LabelGrid labelGrid() const;
  Status setPage(const PageSetup& page);
  Status setLabelGrid(const LabelGrid& grid);

  // ---- layers (kActionLayers)
  QStringList layerNames() const;
  Status addLayer(const QString& name, const QString& when);
  Status removeLayer(int layer);

  // ---- table columns and cell formats
  int columnCount(int index) const;
  Status addColumn(int index, double widthMm);
  Status removeColumn(int index, int column);
  int formatCount(int index, int column, const QString& part) const;
  Status addFormat(int index, int column, const QString& part, const QString& when);
  Status removeFormat(int index, int column, const QString& part, int format);

  // ---- pictures
  // Takes a picture file for a picture object: a file inside the forms folder is named by its place
  // there; one from elsewhere is copied into the forms folder first (never over another file).
  Status takePicture(int index, const QString& file);

  // ---- undo
  QUndoStack& undoStack() { return undo_; }
  // Called after every change of the document (also by undo and redo).
  void onChanged(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

  // ---- output
  // Renders the project over the declared sample record into recording (card: every page of the
  // record; label: the first cell; list: page, one row, the footer). kOk, or the renderer's code with
  // why set. A project without objects renders an empty page.
  int render(PageRecording& recording, QString* why) const;
  // Writes the project to its path (saveAs: to another path, which then becomes its path).
  Status save();
  Status saveAs(const QString& path);

 private:
  friend class DocumentStep;
  Status refuse(const QString& why) const;
  Status mayEdit(int index) const;
  Status mayEditPath(int index, const QString& path) const;
  Status check(const QJsonObject& candidate) const;
  // Tries candidate and, when it is sound, makes it the document as one undo step named text.
  Status commit(const QJsonObject& candidate, const QString& text, int mergeId = -1, const QString& mergeKey = QString());
  void replace(const QJsonObject& doc);
  QJsonObject withValue(int index, const QString& path, const QJsonValue& value, bool remove) const;
  Result<QJsonValue> parseInput(const QString& input, PropKind kind) const;
  // The document with the value set, when every check passes.
  Result<QJsonObject> candidateFor(int index, const QString& path, const QString& input, PropKind kind) const;
  Status checkNames(const QString& input, PropKind kind) const;

  int type_;
  const Declarations* declarations_;
  std::vector<int> prohibitions_;
  QString path_;
  bool isNew_ = true;
  QJsonObject doc_;
  QUndoStack undo_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace mv::platform::report
