// The grade-list commands and their print run (see grade_list_runs.h).
#include "printing/runs/grade_list_runs.h"

#include <QString>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookups_grades.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/report/report_codes.h"
#include "platform/table/dbserver.h"
#include "printengine/list_declarations.h"
#include "printing/grade_list_table.h"
#include "printing/print_forms.h"
#include "printing/print_messages.h"
#include "printing/runs/report_card_command.h"
#include "printing/runs/report_card_runs.h"
#include "schoolyear/dlgklassenotenliste.h"

namespace mv {

namespace report = platform::report;
using platform::Usual;
using report::ReportJob;

namespace {

// The view need not end in a null byte, so its length is passed on explicitly.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The subject columns beyond which a list line has no slot: 14 head fields + 25 columns.
constexpr int kMostFields = 14 + static_cast<int>(kGradeListSlots);

// What every command asks first: the list project and the shell's job. False after the message.
bool listCanRun(WINSHELL& shell) {
  // Found without regard to case (the string_view overload).
  if (!platform::fileExists(std::string_view(inFormsFolder(gradeListProject())))) {
    SHOWATTENTION(kGradeListMissingText, "Hinweis");
    return false;
  }
  // Asked here, before a dialog opens or a table is built, so that a missing job ends the command
  // early.
  return jobOrNotice(shell) != nullptr;
}

// One class: value table, build, fill, average pass, then the run (mode 1) or the designer (mode 2).
// False when the command ends here (the messages have been shown).
bool listClass(WINSHELL& shell, int64_t classId, int mode, const std::string& order, bool withoutPreview,
               double threshold) {
  // Looked up per class, because one command can list classes with different grade values; the
  // average pass below takes them.
  const GradeValues values = gradeListValues(classId);
  GradeListBuild build = buildGradeList(classId, gradeListKindOf(classId));
  if (!build.built) {
    // An empty class table gives two messages, the builder's own and then the missing class info.
    // An unknown class gives only the second, and every other refusal only the builder's.
    const BuildResult why = build.outcome.result;
    if (why == BuildResult::NoClasses) tellBuildRefusal(build.outcome);
    if (why == BuildResult::NoClasses || why == BuildResult::UnknownClass) {
      SHOWATTENTION(kClassInfoMissingText, "Abbruch");
    } else {
      tellBuildRefusal(build.outcome);
    }
    // False also ends the loop in NOTENLISTEN, so the classes chosen after this one are not
    // listed.
    return false;
  }
  // A reference into the build result: build has to stay in scope until the table is released
  // below.
  GradeListTable& list = *build.built;
  // The build has already taken hold of the table, so a failed fill must release it before
  // leaving.
  const FillOutcome filled = FILLZEUGNISDBF_LISTE(list);
  if (!filled.filled) {
    list.table.release();
    return false;
  }
  // Must follow the fill, since it works on the stored grades through the table's path. It returns
  // the slots (headings, grades, weights, marks, cores) that both the print run and the designer
  // start from. Its notes go to the log and not to the user.
  const AveragePass pass = averagePass(list.table.path, list.plan, values, threshold, GETNOTENTYP(classId) == "P");
  for (const std::string& note : pass.notes) logPrintNote(note);
  const std::string& className = list.table.className;
  // The outcome of the print is not passed on: a failed or cancelled run still returns true, so
  // the next chosen class follows. A mode other than 1 or 2 builds and fills the table but puts
  // nothing out.
  if (mode == 1) {
    NOTENLISTEDRUCK(shell, className, gradeListProject(), pass.gradeSlots, order, threshold, withoutPreview);
  } else if (mode == 2) {
    LLDESIGNLIST(shell, className, gradeListData(pass.gradeSlots, order, threshold));
  }
  // Released only now, because the print run and the designer above work on this class's table.
  list.table.release();
  return true;
}

}  // namespace

// Copies the slots, so the result stays valid when the slots go away. The order choice is handed
// on as it was given, "1" or "2", and not as the name of a table order.
GradeListData gradeListData(const GradeListSlots& gradeSlots, std::string_view order, double threshold) {
  GradeListData d;
  d.headings = gradeSlots.names;
  d.grades = gradeSlots.grades;
  d.weights = gradeSlots.weights;
  d.sortDescription = std::string(order);
  d.badMarks = gradeSlots.marks;
  d.threshold = threshold;
  d.coreMarks = gradeSlots.cores;
  return d;
}

// Project, job and table are obtained in this order, and each failure returns before the run
// starts. From gradeSlots only the names, weights and cores are used; grades and poor marks are
// worked out anew for each line.
PrintOutcome NOTENLISTEDRUCK(WINSHELL& shell, std::string_view className, std::string_view projectFile,
                             const GradeListSlots& gradeSlots, std::string_view order, double threshold,
                             bool withoutPreview) {
  const std::optional<QString> project = formProject(projectFile, report::kProjectList);
  if (!project) return PrintOutcome::notRun(report::kProjectMissing);
  ReportJob* job = jobOrNotice(shell);
  if (!job) return PrintOutcome::notRun(report::kBadCall);
  std::unique_ptr<platform::DBSERVER> table = openPrintTable(className);
  if (!table) return PrintOutcome::notRun(report::kBadCall);
  // Any choice other than "1" sorts by average, so an unexpected value does not fail here.
  table->SETORDER(order == "1" ? printTableOrder() : std::string("Schnitt"));
  // Only a warning, the run goes on. With 25 slots the limit is 14 + 25 = 39: a table of 39 fields
  // passes silently, one of 40 warns.
  if (table->FCOUNT() > kMostFields) SHOWATTENTION(kTooManyGradesText, "Bitte beachten!");

  // Headings, weights and cores as handed over; the field's name for a slot without heading.
  std::vector<SlotColumn> columns = slotColumns(table->DBSTRUCT(), nullptr);
  // Slot k belongs to column k. The handed lists may be shorter than the columns: with 12 columns
  // and 10 weights, the last two columns get weight 0, and likewise no core flag and their field
  // name as heading.
  for (size_t k = 0; k < columns.size(); ++k) {
    if (k < gradeSlots.names.size() && !gradeSlots.names[k].empty()) columns[k].heading = gradeSlots.names[k];
    columns[k].weight = k < gradeSlots.weights.size() ? gradeSlots.weights[k] : 0;
    columns[k].core = k < gradeSlots.cores.size() && gradeSlots.cores[k] != 0;
  }
  const GradeValues values = gradeValuesFromUsual(GETGLOBAL(key::ANOTENWERT));
  const TableStructure structure = structureOf(*table);
  const std::string name(className);
  platform::DBSERVER& t = *table;
  // Reads whatever row the table stands on, so the table has to be positioned before each call. It
  // captures locals by reference and is therefore usable only until this function returns; the run
  // below ends before that.
  auto declare = [&](ReportJob& j) {
    const GradeListSlots line = lineSlots(t, columns, values, threshold);
    LLDEFINEDATA_LISTE(j, true, structure, t, name, gradeListData(line, order, threshold));
  };

  PrintRun run;
  run.projectType = report::kProjectList;
  run.project = *project;
  run.destination = withoutPreview ? report::kToPrinter : report::kToPreview;
  run.workingFolder = q(schoolRoot());
  run.progressText = QStringLiteral("Printing");
  RunRecords records = tableRecords(t, declare);
  // A class without pupils prints the page head and the list end: its names are declared at the end
  // position, where every field is empty.
  records.declareNone = [&](ReportJob& j) {
    // On an empty table GOTOP leaves the position at the end, which gives the empty fields wanted
    // here.
    t.GOTOP();
    declare(j);
  };
  const PrintOutcome outcome = runListPrint(*job, run, records);
  tellRunFailure(outcome, className, projectFile);
  return outcome;
}

void NOTENLISTESTART(WINSHELL& shell) {
  int mode = 1;
  // The default 0 means that a school without the setting prints straight away and never sees the
  // designer question.
  if (iniInt(schoolIniFile(), "Setup", "AllowDesigner", 0) == 1)
    mode = ASKCHOICE("Liste drucken?\r\nNein -> Designer", "Abfrage", 1) ? 1 : 2;
  NOTENLISTEN(shell, mode);
  // Reached after a cancelled chooser or a refusal too, since NOTENLISTEN simply returns in those
  // cases.
  showStartWindow(shell);
}

void NOTENLISTEN(WINSHELL& shell, int mode) {
  if (!listCanRun(shell)) return;
  // Read once, so all classes of one command are marked against the same threshold.
  const double threshold = GETNOTEDEZIMAL();
  DLGKLASSENOTENLISTE chooser(&shell);
  chooser.SHOW();
  // Only OK chooses; Abbruch, the close box and Escape end the command.
  if (chooser.RESULT() != 1) return;
  const std::string order = chooser.SORTIERUNG();
  const bool withoutPreview = chooser.OHNEVORSCHAU();
  for (int64_t classId : chooser.AKLASSEN()) {
    // The first class that cannot be listed stops the command; lists already printed stay printed.
    if (!listClass(shell, classId, mode, order, withoutPreview, threshold)) return;
  }
}

void NOTENLISTEDIREKT(WINSHELL& shell, int64_t classId) {
  if (!listCanRun(shell)) return;
  const double threshold = GETNOTEDEZIMAL();
  const bool byAverage =
      ASKCHOICE("Soll die Notenliste sortiert nach dem Durchschnitt ausgegeben werden?", "Abfrage", 2);
  // The result can be dropped, as there is no further class to stop for and the messages have been
  // shown.
  listClass(shell, classId, 1, byAverage ? "2" : "1", false, threshold);
}

void registerGradeListCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("NOTENLISTESTART", [](WINSHELL& shell, const Usual&) {
    NOTENLISTESTART(shell);
    return Usual();
  });
  r.registerCommand("NOTENLISTEN", [](WINSHELL& shell, const Usual& argument) {
    // A missing or non-numeric argument means printing.
    NOTENLISTEN(shell, argument.isNumber() ? static_cast<int>(argument.asInteger()) : 1);
    return Usual();
  });
  r.registerCommand("NOTENLISTEDIREKT", [](WINSHELL& shell, const Usual& argument) {
    // Without a numeric class id nothing happens: there is no class to fall back on.
    if (argument.isNumber()) NOTENLISTEDIREKT(shell, argument.asInteger());
    return Usual();
  });
}

}  // namespace mv
