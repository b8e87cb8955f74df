// ProjectRenderer: prints the objects of a project (project_model.h) into the page recording, in the
// callers' protocols of cards, labels and lists.
//
//  - Card: each record begins on a page of its own. The objects of every layer whose condition holds
//    are drawn; Page() counts the pages of the record. A rich-text object with overflow "continue" that
//    does not fit answers kNewPage; the next printRecord begins a page and goes on with the text in the
//    object's box, so the record's second page carries the rest (and the objects of its layers).
//  - Label: each record fills the next cell of the grid (across the rows, or down the columns); object
//    positions count from the cell's top-left corner; a new sheet begins before the first cell. Page()
//    is the sheet. Never answers kNewPage; text that does not fit its cell is cut.
//  - List: printPage begins a page with the page objects and the table's header (on every page when
//    the table repeats it, else on the first); printRow lays one body row, with banding and per-cell
//    conditional formats, or answers kNewPage without printing when it does not fit the table's box
//    (a row taller than an empty box is printed cut rather than refused for ever); finishTable lays
//    the footer row or answers kNewPage, and the next call begins a page for it. Page() counts the
//    pages of the run.
//  - begin() reads the objects and checks every name against the first record: a project that is not
//    ours or damaged is kProjectDamaged, one without objects kNoObjects, a name that is not declared
//    kProjectMismatch. Any failure during the run (a division by zero, a picture outside the forms
//    folder) ends the call with its code; error() then says what and where, naming the form.
//  - A project document without "objects" prints the plain list of declared values (PlainRenderer).
#pragma once

#include <QHash>
#include <QImage>
#include <map>
#include <memory>
#include <optional>

#include "platform/report/project_model.h"
#include "platform/report/render_text.h"
#include "platform/report/run_renderer.h"

namespace mv::platform::report {

class ProjectRenderer : public RunRenderer {
 public:
  ProjectRenderer();
  ~ProjectRenderer() override;

  int begin(const ReportProject& project, const Declarations& data, PageRecording& recording) override;
  int printRecord(const Declarations& data) override;
  void nextRecord() override;
  int printPage(const Declarations& data) override;
  int printRow(const Declarations& data) override;
  int finishTable(const Declarations& data) override;
  // Why the last failing call failed (German, naming the form); "" after success.
  QString error() const override { return plain_ ? plain_->error() : error_; }

 private:
  struct Origin {
    double x = 0, y = 0;
  };
  struct Cell {
    QString text;
    TextStyle style;
    QColor fill;
    std::vector<LaidLine> lines;
  };
  int fail(const Status& s);
  int failAt(const ProjectObject& o, const Status& s);
  void newPage();
  // Draws the page objects that are due on the current page; rich text keeps its place per record.
  int drawObjects(const Declarations& data, Origin origin, bool continuation);
  Result<bool> due(const ProjectObject& o);
  int drawObject(const ProjectObject& o, size_t index, Origin origin);
  int drawText(const ProjectObject& o, Origin origin);
  int drawRich(const ProjectObject& o, size_t index, Origin origin, bool continuation);
  int drawPicture(const ProjectObject& o, Origin origin);
  int drawTableOnce(const ProjectObject& o, Origin origin);
  Result<TextStyle> style(const std::vector<const FontSpec*>& fonts, const std::optional<Prop>* align);
  Result<std::vector<Cell>> row(const ProjectObject& table, int part, int bandIndex);
  double rowHeight(const ProjectObject& table, const std::vector<Cell>& cells) const;
  void layRow(const ProjectObject& table, const std::vector<Cell>& cells, double x, double y, double height);
  int listHeader();

  ReportProject project_;
  std::optional<ProjectModel> model_;
  std::unique_ptr<PlainRenderer> plain_;  // for projects without objects
  PageRecording* recording_ = nullptr;
  DeclarationScope scope_;
  QString error_;
  int page_ = 0;        // pages of the run
  int recordPage_ = 0;  // card: pages of the record
  bool continuing_ = false;
  std::map<size_t, std::unique_ptr<RichTextFlow>> flows_;  // card: rich text of the record by object
  QHash<QString, QImage> pictures_;                        // resolved file -> image
  QHash<QString, QString> pictureFiles_;                   // name as evaluated -> resolved file
  QHash<QString, QString> faces_;                          // face as named -> installed face
  int cell_ = 0;                                           // label: next cell
  // list
  const ProjectObject* table_ = nullptr;
  double y_ = 0;
  int rows_ = 0;
  int rowsOnPage_ = 0;
  bool footerNeedsPage_ = false;
};

}  // namespace mv::platform::report
