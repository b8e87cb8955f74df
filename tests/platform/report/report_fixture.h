// Helpers of the report engine tests: a fresh folder per test, project files, reading PDFs back with
// poppler, and the callers' run protocols (card, label, list) written once and driven against the
// recording job and the real one alike.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/report/declarations.h"
#include "platform/report/project_file.h"
#include "tests/support/temp_folder.h"
#include "platform/report/report_job.h"

namespace mv::platform::report::testing {

namespace fs = std::filesystem;

// The folder of the report tests' fixture files (projects, pictures).
inline const QString kFixtures = QStringLiteral(MEROVISTA_SOURCE_DIR "/tests/platform/report/fixtures");

// The shared per-test folder, with its paths as the engine takes them.
class TempFolder : public mv::testing::TempFolder {
 public:
  QString file(const char* name) const { return QString::fromStdString((path() / name).string()); }
  QString dir() const { return QString::fromStdString(path().string()); }
};

// Writes a project of a type (with optional label grid) and answers its path.
QString writeProject(const TempFolder& folder, const char* name, int type, int columns = 2, int rows = 1);
void writeFile(const QString& path, const std::string& bytes);

// What a shell command writes to its standard output ("" when it cannot run).
std::string commandOutput(const std::string& command);

// pdftotext -layout of a PDF ("" when it cannot be read); pdfinfo's page count (-1 when unknown).
std::string pdfText(const QString& pdf);
int pdfPages(const QString& pdf);

// One record's declarations.
using Record = std::vector<Declared>;
Record textRecord(const std::vector<std::pair<QString, QString>>& pairs);
// A pupil of the sample report card: the school lines, year, font, report date and teacher, the
// pupil's names and class "4a", then the pairs given (grades, texts ...) as texts, and the crest flag,
// font size, alignment and the birth date 7.3.2015.
Record cardRecord(const QString& vorname, const QString& zuname, int wappen,
                  const std::vector<std::pair<QString, QString>>& more);

struct RunOutcome {
  int start = 0;      // the start's result
  int last = 0;       // the last result of the loop
  int printed = 0;    // records or rows sent
  bool previewShown = false;
};

// The card protocol of the report-card print: declare the first record, start, then per record the two
// per-record calls, declare, print while kNewPage; cancel ends the loop; end; preview and delete when
// the last result is 0.
RunOutcome runCard(ReportJob& job, const QString& project, int destination, const QString& folder,
                   const std::vector<Record>& records);
// The label protocol: two records per step, each print filling the next cell.
RunOutcome runLabel(ReportJob& job, const QString& project, int destination, const QString& folder,
                    const std::vector<Record>& records);
// The list protocol of the list prints: option 20, list fields, start, page, rows (after kNewPage the
// page and the row again), finish while kNewPage, end, preview and delete.
RunOutcome runList(ReportJob& job, const QString& project, int destination, const QString& folder,
                   const Record& head, const std::vector<Record>& rows);

}  // namespace mv::platform::report::testing
