// The grade index card commands and print run (see index_card_run.h).
#include "printing/runs/index_card_run.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "indexcard/registration.h"
#include "data/lookups_canon.h"
#include "data/lookups_curriculum.h"
#include "data/lookups_grades.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/designer_commands.h"
#include "printengine/list_declarations.h"
#include "printing/index_card_table.h"
#include "schoolyear/dlgklassenotenliste.h"

namespace mv {

using platform::Usual;

namespace {

constexpr const char* kMissingProject = "Die Ausgabedatei für die Notenkarteikarte fehlt.\r\nAusdruck nicht möglich!";
constexpr size_t kCardColumns = 35;

std::string projectPath() { return inFormsFolder("NKK.lst"); }

bool projectThere() {
  if (platform::fileExists(projectPath())) return true;
  SHOWATTENTION(kMissingProject, "Hinweis");
  return false;
}

// The last grade row of the pupil in order "NKK_Noten": the first 35 character fields from the eighth
// field on (NOTE01 to NOTE35 in the stored layout) and a bad-grade flag per column, 1 for a grade with
// a numeric value other than 0 whose grade value reaches the threshold. Without rows all empty and 0.
IndexCardSample sampleOf(std::string_view barcode, const Usual& gradeValues, double threshold) {
  IndexCardSample sample;
  sample.grades.assign(kCardColumns, std::string());
  sample.badMarks.assign(kCardColumns, 0);
  auto table = openWithOrder(inIndexCardFolder(indexCardGradeTable()), "NKK_Noten", true);
  if (!table) return sample;
  std::vector<int> columns;
  for (int pos = 8; pos <= table->FCOUNT() && columns.size() < kCardColumns; ++pos) {
    if (table->FIELDGET(pos).isString()) columns.push_back(pos);
  }
  const std::string wanted = platform::ALLTRIM(barcode);
  forEachRecord(*table, [&](platform::DBSERVER& row) {
    if (platform::ALLTRIM(fieldText(row, "BARCODE")) != wanted) return true;
    for (size_t j = 0; j < kCardColumns; ++j) {
      const std::string grade = j < columns.size() ? row.FIELDGET(columns[j]).asString() : std::string();
      sample.grades[j] = grade;
      const bool numeric = platform::VAL(grade).asFloat() != 0;
      sample.badMarks[j] = numeric && GETNOTENWERT(grade, gradeValues) >= threshold ? 1 : 0;
    }
    return true;
  });
  table->CLOSE();
  return sample;
}

template <class T>
std::vector<T> first35(std::vector<T> values, T fill) {
  values.resize(kCardColumns, fill);
  return values;
}

}  // namespace

PrintOutcome printIndexCard(WINSHELL& shell, const IndexCardPrint& card) {
  if (!projectThere()) return PrintOutcome::notRun(platform::report::kBadCall);
  platform::report::ReportJob* job = jobOrNotice(shell);
  if (!job) return PrintOutcome::notRun(platform::report::kBadCall);
  IndexCardWorkFolder folder;
  const std::optional<std::string> path =
      folder.ok() ? PREPAREDBF(folder, card.trackId, card.barcode, card.newCurriculum) : std::nullopt;
  if (!path) {
    SHOWATTENTION("Die Notenkarteikarte konnte nicht vorbereitet werden: die Notentabelle der Notenkarteikarte "
                  "oder der temporäre Ordner ist nicht zugänglich.",
                  "Hinweis");
    return PrintOutcome::notRun(platform::report::kBadCall);
  }
  PrintOutcome outcome;
  {
    platform::DBSERVER table(*path, /*shared=*/true, /*readOnly=*/true);
    if (!table.USED()) return PrintOutcome::notRun(platform::report::kBadCall);
    table.SETORDER("Datum");
    const TableStructure structure = structureOf(table);
    IndexCardData data;
    std::vector<std::string> headings = GETKOPF(card.trackId, card.newCurriculum);
    data.headings = first35(headings, std::string());
    data.pupilName = card.nameLine;
    data.badMarks = std::vector<int64_t>(kCardColumns, 0);
    data.threshold = GETNOTEDEZIMAL();
    std::vector<int64_t> core;
    for (int flag : GETKERNFAECHER(card.trackId, card.newCurriculum)) core.push_back(flag);
    data.coreMarks = first35(core, int64_t(0));
    PrintRun run;
    run.projectType = platform::report::kProjectList;
    run.project = QString::fromStdString(projectPath());
    run.destination = card.preview ? platform::report::kToPreview : platform::report::kToPrinter;
    run.title = card.preview ? QStringLiteral("Vorschau") : QStringLiteral("Ausdruck erfolgt...");
    run.progressText = QStringLiteral("Printing");
    outcome = runListPrint(*job, run, tableRecords(table, [&](platform::report::ReportJob& j) {
                             LLDEFINEDATA_NKK(j, true, structure, table, "", data);
                           }));
    table.CLOSE();
  }
  tellRunFailure(outcome, card.nameLine, "Notenkarteikarte");
  return outcome;
}

void NOTENKKSTART(WINSHELL& shell) {
  SHOWINFO("Damit die Noten in der folgenden Notenkarteikarte angezeigt werden können, MUSS der Merovista-Admin "
           "diese in die Notenkarteikarte übertragen. Dies sollte sinnvollerweise erst geschehen, wenn ALLE "
           "Zeugnis-Eingaben erfolgt sind. ",
           "Bitte beachten");
  int mode = 1;
  if (iniInt(schoolIniFile(), "Setup", "AllowDesigner", 0) == 1)
    mode = ASKCHOICE("Notenkarteikarte drucken?\r\nNein -> Designer", "Abfrage", 1) ? 1 : 2;
  NOTENKK(shell, mode);
}

void NOTENKK(WINSHELL& shell, int mode) {
  if (mode == 1) {
    NOTENKARTEIKARTE(shell);
    return;
  }
  designIndexCard(shell);
}

std::optional<DesignResult> designIndexCard(WINSHELL& shell) {
  if (!projectThere()) return std::nullopt;
  const Usual gradeValues = GETGLOBAL(key::ANOTENWERT);
  const double threshold = GETNOTEDEZIMAL();
  int64_t classId = 0;
  {
    DLGKLASSENOTENLISTE chooser(&shell);
    chooser.SHOW();
    // Only OK chooses; Abbruch, the close box and Escape end the command.
    if (chooser.RESULT() != 1) return std::nullopt;
    classId = chooser.IDKLASSE();
  }
  const FirstPupil pupil = GETFIRSTONE(classId);
  const std::optional<ClassRecord> klasse = seekClass(classId);
  if (!klasse) {
    SHOWATTENTION("Klasseninfo nicht vorhanden!", "Abbruch");
    return std::nullopt;
  }
  const bool newCurriculum = ISTNEUERBILDUNGSPLAN(classId);
  const IndexCardSample sample = sampleOf(pupil.barcode, gradeValues, threshold);
  IndexCardData data;
  data.headings = GETKOPF(klasse->ID_BILD, newCurriculum);
  Usual grades = Usual::makeArray();
  for (const std::string& g : sample.grades) grades.arrayAppend(Usual(g));
  data.notRead = grades;
  data.pupilName = pupil.text;
  data.badMarks = sample.badMarks;
  data.threshold = threshold;
  for (int flag : GETKERNFAECHER(klasse->ID_BILD, newCurriculum)) data.coreMarks.push_back(flag);
  return LLDESIGNNKK(shell, platform::ALLTRIM(klasse->KLASSE), data, pupil.barcode);
}

void registerIndexCardPrintCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("NOTENKKSTART", [](WINSHELL& shell, const Usual&) {
    NOTENKKSTART(shell);
    return Usual();
  });
  r.registerCommand("NOTENKK", [](WINSHELL& shell, const Usual& mode) {
    NOTENKK(shell, mode.isNumber() ? static_cast<int>(mode.asInteger()) : 1);
    return Usual();
  });
  setIndexCardPrinter([](const IndexCardPrint& card) {
    if (WINSHELL* shell = currentShell()) printIndexCard(*shell, card);
  });
}

}  // namespace mv
