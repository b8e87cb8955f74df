// ReportDesigner: the report engine's designer, a modal window over one project. On the left the
// declared variables and list fields, grouped by their prefix ("Schuelerdaten", "Noten" ...) with their
// sample values; in the middle the page with the project rendered over that sample record; on the
// right the properties of the selected object or of the project. A tool bar places objects of every
// kind, deletes, locks, orders, undoes and zooms; the buttons below preview, save, save under another
// name and close.
//
// runDesigner is what the printing job opens for design() (engine_job.h): it asks for a file name
// when the caller gave none (or only a folder), opens the project there or starts a new one of the
// type, and shows the designer modally through the DialogBroker, so a test works it with
// BoxScript::dialog. It answers kOk when the designer was shown and closed, kCancelled when the user
// gave no file name, and the project reader's code (kProjectDamaged ...) after telling the user why a
// file cannot be opened.
//
// Restricted mode: the prohibitions of the request (DesignAction) take the actions off the window
// (no page rows, no layer rows, no delete, no "Speichern unter", no unlocking), and the document
// refuses them as well.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QString>
#include <memory>
#include <vector>

#include "platform/gui/window_kinds.h"
#include "platform/report/designer_canvas.h"
#include "platform/report/designer_document.h"
#include "platform/report/designer_panel.h"
#include "platform/report/engine_job.h"

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace mv::platform::report {

class ReportDesigner : public gui::DIALOGWINDOW {
 public:
  ReportDesigner(gui::WINDOW* owner, const QString& title, int projectType, const Declarations* declarations,
                 std::vector<int> prohibitions);
  ~ReportDesigner() override;

  // Opens the project (see DesignDocument::open); the window shows it.
  Status OPEN(const QString& path);

  DesignDocument& document() { return doc_; }
  DesignCanvas& canvas() { return *canvas_; }
  PropertyPanel& panel() { return *panel_; }
  QTreeWidget& dataTree() { return *tree_; }

  // Selects object index (-1: the project) on the page and in the property list.
  void select(int index);
  // Places a text object that prints the declared name (rich text for rich-text values), below the
  // objects placed before; the same as a double click on the name in the list.
  Result<int> placeDeclared(const QString& name);
  // Whether the window offers a tool-bar action or button, by its name ("Löschen", "PSHSAVEAS" ...).
  bool offers(const QString& action) const;
  // Runs a tool-bar action by its name; false when it is not offered.
  bool trigger(const QString& action);

  // Saves; a refused save is told in a box. Inputs still marked invalid are named in a box and are not
  // part of what is saved.
  bool save();
  // Asks for a file name, then saves there (not offered in restricted mode).
  bool saveAs();
  void PSHSAVE() { save(); }
  void PSHSAVEAS() { saveAs(); }
  // The whole sample run in the preview window.
  void PSHPREVIEW();
  // Closes; with changes it asks whether to save them first.
  void PSHCLOSE();

  // The last rendering over the sample record and its result (kOk, or the renderer's code and why).
  const PageRecording& sample() const { return sample_; }
  int sampleCode() const { return sampleCode_; }
  const QString& sampleError() const { return sampleError_; }
  // The status line under the page.
  QString statusText() const;

 private:
  void buildWindow();
  void buildTree();
  void changed();
  void renderSample();
  void updateActions();
  void updateCaption();
  void choosePicture();
  void deleteSelected();
  void toggleLock();
  void tell(const Status& s, const QString& caption = QStringLiteral("Designer"));

  QString title_;
  DesignDocument doc_;
  // Parts of the dialog's widget tree, which Qt may delete first: guarded.
  QPointer<DesignCanvas> canvas_;
  QPointer<PropertyPanel> panel_;
  QPointer<QTreeWidget> tree_;
  QPointer<QToolBar> tools_;
  QPointer<QLabel> status_;
  PageRecording sample_;
  int sampleCode_ = 0;
  QString sampleError_;
};

// Opens the designer for a request of the printing job (see above).
int runDesigner(const DesignRequest& request);

}  // namespace mv::platform::report
