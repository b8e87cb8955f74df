// The table-walking report: opens its tables, then drives a list run row by row.
#include "platform/report/rpreport.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/report/report_codes.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/table/dbserver.h"

namespace mv::platform::report {

namespace {

// A memo that shows something: its plain text (rich text read as such) holds a letter or a digit.
bool showsText(const std::string& memo) {
  const QString plain = isRtfText(memo) ? QString::fromStdString(readRtf(memo).plainText("\n")) : QString::fromStdString(memo);
  return std::any_of(plain.begin(), plain.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

}  // namespace

RPREPORT::RPREPORT(gui::WINDOW* owner, const QString& reportPath, const QString& dataDirectory,
                   const std::vector<TableAlias>& tables)
    : owner_(owner), reportPath_(reportPath), dataDirectory_(dataDirectory) {
  Result<ReportProject> project = loadProject(reportPath, kProjectList);
  if (!project) {
    problem_ = QString::fromStdString(project.status().message());
    return;
  }
  rowsPerText_ = project->document.value(QStringLiteral("rows")).toString() == QLatin1String("texts");
  for (const TableAlias& t : tables) {
    QString file = t.file;
    if (!file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) && !dataDirectory.isEmpty()) {
      file = QDir(dataDirectory).filePath(file);
    }
    auto server = std::make_unique<DBSERVER>();
    const Status s = server->open(file.toStdString(), true, true);
    if (!s) {
      problem_ = QString::fromStdString(s.message());
      tables_.clear();
      return;
    }
    tables_.emplace_back(t.alias, std::move(server));
  }
  if (tables_.empty()) {
    problem_ = QStringLiteral("Der Bericht hat keine Tabelle.");
    return;
  }
  valid_ = true;
}

RPREPORT::~RPREPORT() { CLOSE(); }

bool RPREPORT::SETINDEX(const QString& indexFile, const QString& order) {
  if (!valid_) return false;
  DBSERVER& server = *tables_.front().second;
  return server.SETINDEX(indexFile.toStdString()) && server.SETORDER(order.toStdString());
}

bool RPREPORT::FILTEREXPRESSION(const QString& expression) {
  if (!valid_) return false;
  return tables_.front().second->SETFILTER(expression.toStdString()).isOk();
}

void RPREPORT::SETTEXTTITLE(const QString& field, const QString& title) { textTitles_.insert(field.toUpper(), title); }

void RPREPORT::SETVARIABLEVALUE(const QString& name, const Usual& value) {
  const Declared d = fieldValue(name, value, value.isString() ? 'C' : '?');
  variables_.define(DeclKind::Variable, d.name, d.value, d.type);
}

bool RPREPORT::PRINTPREVIEW(const QString& caption, const QString& printFile, const QString& docName,
                            const QString& message) {
  (void)printFile;  // the recorded pages are the print file
  (void)docName;
  if (!valid_) return false;
  DBSERVER& table = *tables_.front().second;
  const DbStruct fields = table.DBSTRUCT();
  std::vector<size_t> memos;  // positions of the memo fields, for a report of texts
  for (size_t i = 0; i < fields.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(fields[i].type)) == 'M') memos.push_back(i);
  // The record's fields; in a report of texts also the title and text of the memo at that position
  // (none: both empty).
  const auto declareRow = [&](std::optional<size_t> memo = std::nullopt) {
    job_.beginFields();
    for (size_t i = 0; i < fields.size(); ++i) {
      const Declared d =
          fieldValue(QString::fromStdString(fields[i].name), table.FIELDGET(static_cast<int>(i + 1)), fields[i].type,
                     fields[i].decimals);
      job_.defineField(d.name, d.value, d.type);
    }
    if (!rowsPerText_) return;
    QString title, text;
    if (memo) {
      const QString name = QString::fromStdString(fields[*memo].name);
      title = textTitles_.value(name.toUpper(), name);
      text = QString::fromStdString(table.FIELDGET(static_cast<int>(*memo + 1)).asString());
    }
    job_.defineField(QStringLiteral("Text.Fach"), title, kTypeText);
    job_.defineField(QStringLiteral("Text.Inhalt"), text, kTypeText);
  };
  // The rows of the current record: one, or in a report of texts one per memo that shows a text.
  const auto rowsOfRecord = [&] {
    std::vector<std::optional<size_t>> rows;
    if (rowsPerText_) {
      for (size_t m : memos)
        if (showsText(table.FIELDGET(static_cast<int>(m + 1)).asString())) rows.emplace_back(m);
    }
    if (rows.empty()) rows.emplace_back(std::nullopt);
    return rows;
  };
  job_.open();
  job_.beginVariables();
  for (const Declared& v : variables_.list(DeclKind::Variable)) job_.defineVariable(v.name, v.value, v.type);
  table.GOTOP();
  declareRow();
  if (job_.startPrint(kProjectList, reportPath_, kToPreview, 2, owner_, caption) != kOk) return false;
  const int64_t count = std::max<int64_t>(1, table.RECCOUNT());
  int64_t done = 0;
  int r = job_.print();
  while (r == kOk && !table.EOF()) {
    for (const std::optional<size_t>& row : rowsOfRecord()) {
      declareRow(row);
      r = job_.printRow();
      if (r == kNewPage) {
        r = job_.print();
        if (r == kOk) r = job_.printRow();
      }
      if (r != kOk) break;
    }
    if (r != kOk) break;
    table.SKIP(1);
    ++done;
    job_.setProgress(message, static_cast<int>(done * 100 / count));
  }
  if (r == kOk) {
    do {
      r = job_.finishTable();
    } while (r == kNewPage);
  }
  const int ended = job_.endPrint();
  if (r != kOk || ended != kOk) return false;
  job_.setPreviewCaption(caption);
  const int shown = job_.showPreview(reportPath_, QString(), owner_);
  job_.deletePreviewFiles(reportPath_, QString());
  return shown == kOk;
}

void RPREPORT::CLOSE() {
  for (auto& [alias, server] : tables_) server->CLOSE();
  tables_.clear();
  valid_ = false;
}

}  // namespace mv::platform::report
