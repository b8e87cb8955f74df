// Helpers of the report engine tests.
#include "report_fixture.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>

#include "platform/runtime/date.h"
#include "tests/support/outside_tool.h"

namespace mv::platform::report::testing {

std::string commandOutput(const std::string& command) { return mv::testing::commandOutput(command); }

namespace {

void declare(ReportJob& job, DeclKind kind, const Record& record) {
  for (const Declared& d : record) {
    if (kind == DeclKind::Variable) job.defineVariable(d.name, d.value, d.type);
    else job.defineField(d.name, d.value, d.type);
  }
}

// Ends the run; shows and deletes the preview when the last result is 0.
void finish(ReportJob& job, const QString& project, RunOutcome& out) {
  job.endPrint(0);
  if (out.last == kOk) {
    out.previewShown = job.showPreview(project, QString(), nullptr) == kOk;
    job.deletePreviewFiles(project, QString());
  }
}
}  // namespace

void writeFile(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

QString writeProject(const TempFolder& folder, const char* name, int type, int columns, int rows) {
  ReportProject p;
  p.type = type;
  if (type == kProjectLabel) {
    p.page.widthMm = 297;
    p.page.heightMm = 210;
    p.label.columns = columns;
    p.label.rows = rows;
  }
  const QString path = folder.file(name);
  EXPECT_TRUE(saveProject(path, p).isOk());
  return path;
}

std::string pdfText(const QString& pdf) {
  return commandOutput("pdftotext -layout '" + pdf.toStdString() + "' - 2>/dev/null");
}

int pdfPages(const QString& pdf) { return mv::testing::pdfPageCount(pdf.toStdString()); }

Record textRecord(const std::vector<std::pair<QString, QString>>& pairs) {
  Record r;
  for (const auto& [name, value] : pairs) r.push_back(Declared{name, value, kTypeText});
  return r;
}

Record cardRecord(const QString& vorname, const QString& zuname, int wappen,
                  const std::vector<std::pair<QString, QString>>& more) {
  Record r = textRecord({
      {"Sonstiges.Schulname_Zeile1", "Grundschule am Lindenplatz"},
      {"Sonstiges.Schulname_Zeile2", "Staatliche Grundschule"},
      {"Sonstiges.Schuljahr", "2025/26"},
      {"Sonstiges.Fontname", "Arial"},
      {"Sonstiges.Zeugnisdatum", "Lindenfeld, 30.01.2026"},
      {"Sonstiges.Klassenlehrer", "Frau Lämpel"},
      {"Schuelerdaten.Vorname_s", vorname},
      {"Schuelerdaten.Zuname_s", zuname},
      {"Schuelerdaten.Klasse", "4a"},
  });
  for (const Declared& d : textRecord(more)) r.push_back(d);
  r.push_back(Declared{"Sonstiges.Wappen", QString::number(wappen), kTypeNumber});
  r.push_back(Declared{"Sonstiges.Fontsize", "10", kTypeNumber});
  r.push_back(Declared{"Sonstiges.Ausrichtung", "1", kTypeNumber});
  r.push_back(Declared{"Schuelerdaten.Geb_Datum", QString::number(reportDayNumber(Date::fromYmd(2015, 3, 7))), kTypeDate});
  return r;
}

// Card and label runs: new variables, the working folder, the first record, the start.
RunOutcome startRecords(ReportJob& job, int type, const QString& project, int destination, const QString& folder,
                        const Record& first) {
  RunOutcome out;
  job.beginVariables();
  job.setPrintDirectory(folder);
  declare(job, DeclKind::Variable, first);
  out.start = job.startPrint(type, project, destination, 2, nullptr, QStringLiteral("Vorschau"));
  return out;
}

RunOutcome runCard(ReportJob& job, const QString& project, int destination, const QString& folder,
                   const std::vector<Record>& records) {
  RunOutcome out = startRecords(job, kProjectCard, project, destination, folder, records.empty() ? Record() : records[0]);
  if (out.start != kOk) return out;
  for (const Record& record : records) {
    job.beginRecord();
    job.resetRecord();
    declare(job, DeclKind::Variable, record);
    out.last = job.print();
    while (out.last == kNewPage) out.last = job.print();
    if (out.last != kOk) break;
    ++out.printed;
    job.setProgress(QStringLiteral("Ausgabe erfolgt"), out.printed * 100 / static_cast<int>(records.size()));
  }
  finish(job, project, out);
  return out;
}

RunOutcome runLabel(ReportJob& job, const QString& project, int destination, const QString& folder,
                    const std::vector<Record>& records) {
  const Record empty;
  const auto at = [&](size_t i) -> const Record& { return i < records.size() ? records[i] : empty; };
  RunOutcome out = startRecords(job, kProjectLabel, project, destination, folder, at(0));
  if (out.start != kOk) return out;
  size_t next = 0;
  while (next < records.size() && out.last == kOk) {
    job.beginRecord();
    job.resetRecord();
    declare(job, DeclKind::Variable, at(next));
    for (int twice = 0; twice < 2; ++twice) {
      out.last = job.print();
      ++next;
      job.beginVariables();  // the record after the last one has empty values
      declare(job, DeclKind::Variable, at(next));
      ++out.printed;
    }
    if (out.last == kCancelled) break;
    job.setProgress(QStringLiteral("Ausgabe erfolgt"), out.printed * 100 / static_cast<int>(records.size()));
  }
  finish(job, project, out);
  return out;
}

RunOutcome runList(ReportJob& job, const QString& project, int destination, const QString& folder,
                   const Record& head, const std::vector<Record>& rows) {
  RunOutcome out;
  job.setOption(20, 1);
  job.beginVariables();
  declare(job, DeclKind::Variable, head);
  job.beginFields();
  job.setPrintDirectory(folder);
  if (!rows.empty()) declare(job, DeclKind::Field, rows.front());
  out.start = job.startPrint(kProjectList, project, destination, 2, nullptr, QStringLiteral("Vorschau"));
  if (out.start != kOk) return out;
  out.last = job.print();
  for (size_t i = 0; i < rows.size() && out.last == kOk; ++i) {
    declare(job, DeclKind::Field, rows[i]);
    out.last = job.printRow();
    if (out.last == kCancelled) break;
    while (out.last == kNewPage) {
      out.last = job.print();
      if (out.last == kOk) out.last = job.printRow();
    }
    if (out.last != kOk) break;
    ++out.printed;
    job.setProgress(QStringLiteral("Printing"), static_cast<int>((i + 1) * 100 / rows.size()));
  }
  if (out.last == kOk) {
    do {
      out.last = job.finishTable();
    } while (out.last == kNewPage);
  }
  finish(job, project, out);
  return out;
}

}  // namespace mv::platform::report::testing
