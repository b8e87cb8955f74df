// RunRenderer: lays out what a run prints into the page recording. The job drives it in the callers'
// protocols; the renderer only decides where things go and when a page is full. Its calls should not
// throw; the job turns any exception that escapes them into kOutOfMemory or kGeneralFault.
//
// PlainRenderer prints projects that carry no objects (render.h prints those that do): the declared
// names and their readable values (displayText) as a plain list in Arial 10.
//  - Card: each record begins on a new page with one line "Name: value" per variable (long values
//    wrap). A record longer than a page answers kNewPage; the next call continues on a new page.
//  - Label: each record fills the next cell of the project's grid (clipped to the cell); a new sheet
//    begins before the first cell. Never answers kNewPage.
//  - List: printPage begins a page with the variables as its head; printRow adds one row of all list
//    fields ("Name: value; Name: value", wrapped) or answers kNewPage, without printing, when the row
//    does not fit; a row taller than an empty page is printed cut off rather than refused for ever.
//    finishTable prints the closing line with the row count, or answers kNewPage when it does not fit
//    (the next call begins a new page for it).
//  - Every page carries "Seite n" at its foot.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/report/declarations.h"
#include "platform/report/page_recording.h"
#include "platform/report/project_file.h"

namespace mv::platform::report {

class RunRenderer {
 public:
  virtual ~RunRenderer() = default;
  // Before the first call of a run, with the first record declared; recording stays valid until the
  // run ends. Answers kOk, or the code that refuses the start (kProjectMismatch for a name the project
  // uses but nobody declared, kNoObjects, kProjectDamaged).
  virtual int begin(const ReportProject& project, const Declarations& data, PageRecording& recording) = 0;
  // Why the last call that answered an error failed (German, naming the form), "" when it has nothing
  // to add to the code.
  virtual QString error() const { return QString(); }
  // Card and label: prints the current record. kOk or kNewPage.
  virtual int printRecord(const Declarations& data) = 0;
  // The next printRecord begins a record of its own (drops a continuation).
  virtual void nextRecord() = 0;
  // List: begins a page with its head.
  virtual int printPage(const Declarations& data) = 0;
  virtual int printRow(const Declarations& data) = 0;
  virtual int finishTable(const Declarations& data) = 0;
};

class PlainRenderer : public RunRenderer {
 public:
  int begin(const ReportProject& project, const Declarations& data, PageRecording& recording) override;
  int printRecord(const Declarations& data) override;
  void nextRecord() override { pending_.clear(); }
  int printPage(const Declarations& data) override;
  int printRow(const Declarations& data) override;
  int finishTable(const Declarations& data) override;

  // Lines of width mm in the list font: text split at line ends and wrapped at blanks (a word wider
  // than the line is cut).
  static QStringList wrap(const QString& text, double widthMm);

 private:
  void newPage();
  double lineMm() const { return lineMm_; }
  double bottom() const;
  void putLine(double xMm, double widthMm, const QString& text, bool bold = false);
  QStringList variableLines(const Declarations& data, double widthMm) const;
  void printLabelCell(const Declarations& data);

  ReportProject project_;
  PageRecording* recording_ = nullptr;
  double lineMm_ = 4.5;
  double y_ = 0;
  int pageNumber_ = 0;
  QStringList pending_;  // card: the lines of the record still to print
  int cell_ = 0;         // label: the next cell
  int rows_ = 0;         // list: rows printed
  int rowsOnPage_ = 0;
  bool footerNeedsPage_ = false;
};

}  // namespace mv::platform::report
