// RPREPORT: a report that walks a table itself, for the ".RPT" reports: it opens the report file and
// its tables (each under an alias), takes an index and order and report variables, and prints every
// record of the first table as a row of a list run on the report engine, into the preview. Rows carry
// the table's fields under their bare names; the variables head every page.
//
// A report whose file says "rows": "texts" lists texts instead: each record gives one row per memo
// field whose plain text holds a letter or a digit, in field order, with "Text.Fach" (the title given
// for the field by SETTEXTTITLE, else the field's name) and "Text.Inhalt" (the memo as stored; a report
// shows rich text as its plain text) beside the record's fields; a record without such a text gives
// one row with both empty, so every record is listed.
//
// Rules it keeps:
//  - ISVALID is false when the report file is missing or not a list project of our format, or when a
//    table cannot be opened; PRINTPREVIEW then shows nothing.
//  - Tables are opened shared and read only, and closed by CLOSE (and when the object goes).
//  - Table files without a folder are taken from the data directory.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/engine_job.h"
#include "platform/runtime/usual.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv::platform::report {

// The printer of a report: the system's default printer when asked for.
class RPPRINTERDEVICE {
 public:
  void SETPRINTERTODEFAULT() { toDefault_ = true; }
  bool isDefault() const { return toDefault_; }

 private:
  bool toDefault_ = false;
};

class RPREPORT {
 public:
  struct TableAlias {
    QString alias;
    QString file;
  };

  RPREPORT(gui::WINDOW* owner, const QString& reportPath, const QString& dataDirectory,
           const std::vector<TableAlias>& tables);
  ~RPREPORT();
  RPREPORT(const RPREPORT&) = delete;
  RPREPORT& operator=(const RPREPORT&) = delete;

  bool ISVALID() const { return valid_; }
  // Why the report is not valid (German), "" when it is.
  const QString& problem() const { return problem_; }
  // Opens the index file on the first table and selects the order; false when either fails.
  bool SETINDEX(const QString& indexFile, const QString& order);
  // Hides the records of the first table for which the expression is not true ("recno()>1" leaves out
  // the first record); false when it does not compile (no filter is set then).
  bool FILTEREXPRESSION(const QString& expression);
  // Sets or replaces a report variable.
  void SETVARIABLEVALUE(const QString& name, const Usual& value);
  // The title a memo field's rows show under "Text.Fach" in a report of texts (field name in any case).
  void SETTEXTTITLE(const QString& field, const QString& title);
  // The report's file asks for one row per text.
  bool rowsPerText() const { return rowsPerText_; }
  RPPRINTERDEVICE& PRINTERDEVICE() { return printer_; }
  // Prints every record of the first table into the preview and shows it with caption; docName names
  // print jobs, message is the progress box's text. False when the report is not valid, the run failed
  // or was cancelled.
  bool PRINTPREVIEW(const QString& caption, const QString& printFile, const QString& docName, const QString& message);
  // Closes the tables; the report is not valid afterwards.
  void CLOSE();

  // The engine job the report prints on (its printer set-up and its last recording).
  ReportEngineJob& job() { return job_; }

 private:
  gui::WINDOW* owner_;
  QString reportPath_;
  QString dataDirectory_;
  std::vector<std::pair<QString, std::unique_ptr<DBSERVER>>> tables_;
  Declarations variables_;
  RPPRINTERDEVICE printer_;
  ReportEngineJob job_;
  QHash<QString, QString> textTitles_;  // upper-cased field name -> title
  bool rowsPerText_ = false;
  bool valid_ = false;
  QString problem_;
};

}  // namespace mv::platform::report
