// PropertyPanel: the designer's property list for the selected object, or for the project itself
// when nothing is selected (page set-up, label grid, default font, layers). Each row edits one
// property path of the document (designer_document.h); its editor is named after the path, so tests
// and the window find it ("font.bold", "columns.0.body.text", "page.width").
//
// Rules it keeps:
//  - Every keystroke is checked: a valid value goes into the document at once (one undo step per
//    property while the user keeps typing); an invalid one is marked in red with the reason below the
//    list and never reaches the document, so it cannot be saved.
//  - What the caller prohibited is not offered: without page set-up the page rows are missing,
//    without layer editing the layer rows, and a locked object's rows are read-only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "platform/report/designer_document.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace mv::platform::report {

class PropertyPanel : public QWidget {
 public:
  explicit PropertyPanel(DesignDocument& document, QWidget* parent = nullptr);

  // Shows the properties of object index (-1: the project).
  void showObject(int index);
  int object() const { return index_; }
  // Table objects: the column whose cells are shown.
  void showColumn(int column);
  int column() const { return column_; }
  // After a change of the document: rows that still fit are refreshed, else rebuilt.
  void refresh();

  // The editor of a property path (QLineEdit, QCheckBox or QComboBox); null when it is not offered.
  QWidget* editor(const QString& path) const;
  // Types text into the line edit of path as a user would; false when there is no such edit.
  bool type(const QString& path, const QString& text);
  // Inputs that were refused and are still shown: path -> reason.
  const std::map<QString, QString>& invalidInputs() const { return invalid_; }
  QString message() const;

  // Asked when the user wants to choose a picture file for the selected picture.
  std::function<void()> onChoosePicture;

 private:
  struct Row {
    QString path;
    PropKind kind;
    QWidget* editor;
  };
  void rebuild();
  QString structureKey() const;
  void addRow(const QString& label, const QString& path, PropKind kind, const QStringList& choices = {}, bool fallback = false);
  void addHeading(const QString& text);
  void addButton(const QString& text, std::function<void()> action);
  void apply(const Row& row, const QString& text);
  void mark(const QString& path, const Status& s);
  void addObjectRows();
  void addProjectRows();
  void addFontRows(const QString& prefix);
  void addCellRows(const QString& prefix, const QString& title);

  DesignDocument& doc_;
  int index_ = -1;
  int column_ = 0;
  QString key_;
  QVBoxLayout* outer_ = nullptr;
  QWidget* body_ = nullptr;
  QFormLayout* form_ = nullptr;
  QLabel* message_ = nullptr;
  std::vector<Row> rows_;
  std::map<QString, QString> invalid_;
  QString applying_;  // the path being applied: its editor keeps what the user typed
  bool loading_ = false;
};

}  // namespace mv::platform::report
