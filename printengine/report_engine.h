// The shell's report-engine job and the call protocols every print and design runs on it.
//
// One job per shell window (HJOB): the start-up step "HJOB" makes and opens it, the shut-down step
// "HJOB_SCHLIESSEN" closes it. A job that does not open is written to the error log once, at start-up;
// the program goes on, and every print or design command that then asks for the job (jobOrNotice)
// says in a box that printing is not possible, instead of calling a job that is not there.
//
// The protocols keep the engine's call order in one place:
//   design: begin the declarations with their option (forms and sheets: variables, option 71 := 0;
//           lists: option 20 := 1, list fields), declare the record, set the prohibitions, open the
//           designer, which returns when the user closes it;
//   card:   begin variables, working folder, declare the first record, start; per record the two
//           per-record calls, declare, print while a new page begins;
//   list:   option 20 := 1, begin list fields, working folder, declare the first record, start, print
//           the page; per record declare and print a row, after a full page the page and the row
//           again (a record that opens a part of its own prints a new page first); finish the table
//           while it asks for another page.
// Both runs set the progress after every record. A cancel (-99 from any call) or an error ends the run
// at once; the print is ended in every case, so the job is free for the next run; the preview is
// shown, and its files deleted, only after a run into the preview that ended without a fault.
// All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/report_job.h"
#include "platform/runtime/usual.h"

namespace mv::platform::gui {
class WINDOW;
}
namespace mv::platform {
class DBSERVER;
}

namespace mv {

class WINSHELL;

// What HJOB holds: the shell's job.
class ShellReportJob : public platform::UsualObject {
 public:
  explicit ShellReportJob(std::unique_ptr<platform::report::ReportJob> job) : job_(std::move(job)) {}
  std::string_view className() const override { return "REPORTJOB"; }
  platform::report::ReportJob& job() const { return *job_; }

 private:
  std::unique_ptr<platform::report::ReportJob> job_;
};

// Makes the job the start-up opens; the default makes the printing job (ReportEngineJob). Returns the
// factory in force before.
using ReportJobFactory = std::function<std::unique_ptr<platform::report::ReportJob>()>;
ReportJobFactory setReportJobFactory(ReportJobFactory factory);

// Start-up step "HJOB": makes and opens the shell's job and keeps it in HJOB. When it does not open,
// HJOB stays empty and the failure is written to the error log; false then.
bool openShellJob(WINSHELL& shell);
// Shut-down step "HJOB_SCHLIESSEN": closes the job and empties HJOB.
void closeShellJob(WINSHELL& shell);
// The shell's open job; null when there is none.
platform::report::ReportJob* shellJob(WINSHELL& shell);
// The shell's open job, or null after telling the user that printing is not possible (kNoJobText).
platform::report::ReportJob* jobOrNotice(WINSHELL& shell);

inline constexpr std::string_view kNoJobText =
    "Die Druckkomponente konnte beim Programmstart nicht geöffnet werden.\r\n"
    "Drucken, Vorschau und das Bearbeiten von Formularen sind deshalb nicht möglich.\r\n"
    "Bitte starten Sie das Programm neu.";
inline constexpr std::string_view kNoJobCaption = "Hinweis";

// The designer's prohibitions for report forms and sheets: 515, 524, 519, 726 and 990 in this order
// when [Setup] "FreeDesigner" of the school's "Merovista.ini" is 0 or missing, none otherwise.
std::vector<int> formDesignerProhibitions();

// ---- design ----

enum class DesignData {
  Variables,   // report forms and sheets: begin variables, option 71 := 0
  ListFields,  // lists: option 20 := 1, begin list fields
};

struct DesignRun {
  DesignData data = DesignData::Variables;
  // Declares the record on the job; false when it refused (the designer does not open then).
  std::function<bool(platform::report::ReportJob& job)> declare;
  std::vector<int> prohibitions;
  platform::gui::WINDOW* parent = nullptr;
  QString title = QStringLiteral("Designer");
  int projectType = platform::report::kProjectCard;
  QString project;  // the project file; "" lets the designer ask for one
};

// Runs the design protocol. The designer's answer, or kBadCall when the declaration refused.
int runDesign(platform::report::ReportJob& job, const DesignRun& run);

// ---- print runs ----

// The records of a run: how many there are (for the progress) and how to declare record i (from 0,
// in print order) on the job. The caller positions its table inside declare.
struct RunRecords {
  int64_t count = 0;
  std::function<void(platform::report::ReportJob& job, int64_t index)> declare;
  // Without records: declares the names before the start, so a list prints its head (may be empty).
  std::function<void(platform::report::ReportJob& job)> declareNone;
  // Lists: whether record i (> 0) begins a part of its own on a new page, whose head shows that
  // record's values (the cards of several pupils in one print). Empty: pages break only when full.
  std::function<bool(int64_t index)> opensPage;
};

// The records of a run over the rows a table shows from its first (its current order and filter), at
// most limit of them (-1: all): record i puts the table on its row and calls declare. There are never
// more records than rows: a two-up sheet whose last pupil fills its first half gets no print call for
// the second, which the engine leaves empty (a blank label would print the whole form without data).
// atLeastOne gives a table without rows one record, on its end position, whose fields are empty (a
// preview shows the form without data). The table must outlive the run.
RunRecords tableRecords(platform::DBSERVER& table, std::function<void(platform::report::ReportJob& job)> declare,
                        int64_t limit = -1, bool atLeastOne = false);

struct PrintRun {
  int projectType = platform::report::kProjectCard;
  QString project;  // the project file
  int destination = platform::report::kToPreview;
  platform::gui::WINDOW* parent = nullptr;
  QString title = QStringLiteral("Vorschau");  // of the progress box
  QString workingFolder;                        // the print's working folder ("" leaves it)
  QString progressText = QStringLiteral("Ausgabe erfolgt");
};

struct PrintOutcome {
  int code = platform::report::kOk;  // kOk, kCancelled or the engine's error code
  bool started = false;              // false: the start failed (code says why)
  bool previewShown = false;
  int64_t printed = 0;               // records handed to the engine

  // The outcome of a run that was not started (the job, the table or the form was not there).
  static PrintOutcome notRun(int code) {
    PrintOutcome o;
    o.code = code;
    return o;
  }
};

// Entry i (from 0) of a shell command's array argument; nil when there is none.
const platform::Usual& argumentAt(const platform::Usual& argument, size_t i);

// The card (and label) protocol.
PrintOutcome runCardPrint(platform::report::ReportJob& job, const PrintRun& run, const RunRecords& records);
// The list protocol.
PrintOutcome runListPrint(platform::report::ReportJob& job, const PrintRun& run, const RunRecords& records);

// Tells the user what went wrong in a run (LLFEHLERMELDUNG with the class name and the form's
// description): every code but 0 and the cancel (-99) that the run came to, a failed start included.
// True when a message was shown.
bool tellRunFailure(const PrintOutcome& outcome, std::string_view className, std::string_view description);

// Writes a note of the print layer to the program's error log (and the debug output).
void logPrintNote(std::string_view text);

}  // namespace mv
