// The grade index card commands and print run (see index_card_run.h).
#include "printing/runs/index_card_run.h"

#include <memory>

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

// Tells the user itself, so callers only have to stop on false.
bool projectThere() {
  if (platform::fileExists(projectPath())) return true;
  SHOWATTENTION(kMissingProject, "Hinweis");
  return false;
}

// The last grade row of the pupil in order "NKK_Noten": the first 35 character fields from the eighth
// field on (NOTE01 to NOTE35 in the stored layout) and a bad-grade flag per column, 1 for a grade with
// a numeric value other than 0 whose grade value reaches the threshold. Without rows all empty and 0.
IndexCardSample sampleOf(std::string_view barcode, const GradeValues& gradeValues, double threshold) {
  IndexCardSample sample;
  // Filled before the table is opened, so every way out returns exactly 35 grades and 35 flags.
  sample.grades.assign(kCardColumns, std::string());
  sample.badMarks.assign(kCardColumns, 0);
  auto table = openWithOrder(inIndexCardFolder(indexCardGradeTable()), "NKK_Noten", true);
  if (!table) return sample;
  std::vector<int> columns;
  // Field positions count from 1. Fields of other types are skipped, so slot j holds the j-th
  // character field from position 8 on, which need not be field 8 + j.
  for (int pos = 8; pos <= table->FCOUNT() && columns.size() < kCardColumns; ++pos) {
    if (table->FIELDGET(pos).isString()) columns.push_back(pos);
  }
  // Both sides are trimmed, because character fields are padded with blanks to their stored width.
  const std::string wanted = platform::ALLTRIM(barcode);
  // The scan does not stop at a match. Each row of the pupil overwrites the sample, so what
  // remains is the last one in the table order.
  forEachRecord(*table, [&](platform::DBSERVER& row) {
    if (platform::ALLTRIM(fieldText(row, "BARCODE")) != wanted) return true;
    for (size_t j = 0; j < kCardColumns; ++j)
      sample.grades[j] = j < columns.size() ? row.FIELDGET(columns[j]).asString() : std::string();
    // Computed from the grades just stored, so flags and grades belong to the same row.
    sample.badMarks = cardBadMarks(sample.grades, gradeValues, threshold);
    return true;
  });
  table->CLOSE();
  return sample;
}

template <class T>
std::vector<T> first35(std::vector<T> values, T fill) {
  // Cuts or pads to the card's width: 20 headings gain 15 empty ones, of 40 the last 5 are
  // dropped.
  values.resize(kCardColumns, fill);
  return values;
}

// The grade values the card's marks and averages take: those of the class's grade type above 0, else
// (a class without grade type) the table in the store.
GradeValues cardGradeValues(int64_t classId) {
  GradeValues values;
  // Entries of value 0 or less are left out. A class whose entries are all dropped counts as
  // having none and takes the stored table.
  for (const GradeValue& v : GET_ANOTENWERT(classId))
    if (v.value > 0) values.push_back(v);
  return values.empty() ? gradeValuesFromUsual(GETGLOBAL(key::ANOTENWERT)) : values;
}

// One pupil's card, prepared for the run: its working table open, its fixed declarations made.
struct PreparedCard {
  // Must stay declared before the table. Members are destroyed in reverse order, so the table is
  // closed before the folder holding its file is removed.
  IndexCardWorkFolder folder;
  std::unique_ptr<platform::DBSERVER> table;
  TableStructure structure;
  IndexCardData data;
  GradeValues values;
  std::vector<int> noteColumns;  // field positions of NOTE01..NOTE35 in the working table
};

// Returns null when the folder, the working table or the averages cannot be made. The
// half-prepared card is then destroyed together with its folder.
std::unique_ptr<PreparedCard> prepareCard(const IndexCardPrint& card) {
  auto prepared = std::make_unique<PreparedCard>();
  const std::optional<std::string> path =
      prepared->folder.ok() ? PREPAREDBF(prepared->folder, card.trackId, card.barcode, card.newCurriculum) : std::nullopt;
  // Set before the next check, which needs these values to work out the missing averages.
  prepared->values = cardGradeValues(card.classId);
  // The averages are written into the file here, before it is opened read-only for the run.
  if (!path || !fillMissingAverages(*path, prepared->values)) return nullptr;
  prepared->table = std::make_unique<platform::DBSERVER>(*path, /*shared=*/true, /*readOnly=*/true);
  if (!prepared->table->USED()) return nullptr;
  // The order in which the run collects the rows, and so the order of the lines on the card.
  prepared->table->SETORDER("Datum");
  prepared->structure = structureOf(*prepared->table);
  for (size_t j = 1; j <= kCardColumns; ++j) {
    // The positions are looked up once and reused for each row. A field that the table lacks is
    // kept as a position that rowBadMarks reads as an empty grade, so the columns stay aligned.
    prepared->noteColumns.push_back(prepared->table->FIELDPOS("NOTE" + columnSuffix(static_cast<int>(j))));
  }
  IndexCardData& data = prepared->data;
  data.headings = first35(GETKOPF(card.trackId, card.newCurriculum), std::string());
  data.pupilName = card.nameLine;
  // Only a start value: the flags are replaced from the current row before each declaration.
  data.badMarks = std::vector<int64_t>(kCardColumns, 0);
  data.threshold = GETNOTEDEZIMAL();
  std::vector<int64_t> core;
  for (int flag : GETKERNFAECHER(card.trackId, card.newCurriculum)) core.push_back(flag);
  data.coreMarks = first35(core, int64_t(0));
  return prepared;
}

// The bad-grade flags of the working table's current row (its NOTE01..NOTE35).
std::vector<int64_t> rowBadMarks(const PreparedCard& card) {
  std::vector<std::string> grades;
  // At the end position there is no row to read, so all 35 grades are taken as empty. This is the
  // case of a pupil without rows.
  const bool onRow = !card.table->EOF();
  for (int pos : card.noteColumns)
    grades.push_back(onRow && pos > 0 ? platform::ASSTRING(card.table->FIELDGET(pos)) : std::string());
  return cardBadMarks(grades, card.values, card.data.threshold);
}

}  // namespace

PrintOutcome printIndexCard(WINSHELL& shell, const IndexCardPrint& card) {
  return printIndexCards(shell, std::vector<IndexCardPrint>{card});
}

// Prepares all cards first, then flattens their rows into one list that a single run prints.
// Tables and working folders have to live until the run is over, which is why they are held in one
// vector for the whole function.
PrintOutcome printIndexCards(WINSHELL& shell, const std::vector<IndexCardPrint>& cards) {
  // The first card is used below for the destination, the empty case and the failure message, so
  // there must be one.
  if (cards.empty()) return PrintOutcome::notRun(platform::report::kBadCall);
  if (!projectThere()) return PrintOutcome::notRun(platform::report::kBadCall);
  platform::report::ReportJob* job = jobOrNotice(shell);
  if (!job) return PrintOutcome::notRun(platform::report::kBadCall);
  std::vector<std::unique_ptr<PreparedCard>> prepared;
  for (const IndexCardPrint& card : cards) {
    prepared.push_back(prepareCard(card));
    // One card that cannot be prepared stops the whole print before any page is made. The cards
    // prepared so far are released with the vector.
    if (!prepared.back()) {
      SHOWATTENTION("Die Notenkarteikarte konnte nicht vorbereitet werden: die Notentabelle der Notenkarteikarte "
                    "oder der temporäre Ordner ist nicht zugänglich.",
                    "Hinweis");
      return PrintOutcome::notRun(platform::report::kBadCall);
    }
  }
  // The rows of all cards in print order: {card, record number}; a card without rows has one row on
  // its end position, so it still prints its empty card with the pupil's name.
  std::vector<std::pair<size_t, int64_t>> rows;
  // With two pupils, the first with three rows and the second with none, this gives three entries
  // for card 0 and the entry {1, 0}: four lines, the last opening a new page.
  for (size_t c = 0; c < prepared.size(); ++c) {
    platform::DBSERVER& t = *prepared[c]->table;
    const size_t before = rows.size();
    for (t.GOTOP(); !t.EOF(); t.SKIP(1)) rows.emplace_back(c, t.RECNO());
    // Record numbers start at 1, so 0 can stand for the end position. A single card without rows
    // gets no entry; the run then has a count of 0 and takes declareNone.
    if (rows.size() == before && prepared.size() > 1) rows.emplace_back(c, 0);
  }
  auto declareCard = [&](platform::report::ReportJob& j, PreparedCard& card) {
    // Has to come after the table is positioned, since the flags are read from its current row.
    card.data.badMarks = rowBadMarks(card);
    LLDEFINEDATA_NKK(j, true, card.structure, *card.table, "", card.data);
  };
  RunRecords records;
  records.count = static_cast<int64_t>(rows.size());
  // Positions the table anew for each index, so a line may be declared again without depending on
  // the call before it.
  records.declare = [&](platform::report::ReportJob& j, int64_t i) {
    const auto& [c, recno] = rows[static_cast<size_t>(i)];
    PreparedCard& card = *prepared[c];
    if (recno > 0) {
      card.table->GOTO(recno);
    } else {
      // Moves past the last record to the end position, where the card is declared with empty
      // fields but with the pupil's name.
      card.table->GOBOTTOM();
      card.table->SKIP(1);
    }
    declareCard(j, card);
  };
  records.declareNone = [&](platform::report::ReportJob& j) {
    // The first card is the only one here: with several cards each has at least one entry, so the
    // list cannot be empty.
    PreparedCard& card = *prepared.front();
    card.table->GOTOP();
    declareCard(j, card);
  };
  // Looks at the entry before, so it may be asked only from index 1 on.
  records.opensPage = [&](int64_t i) { return rows[static_cast<size_t>(i)].first != rows[static_cast<size_t>(i - 1)].first; };
  // The first card decides for the whole run, as all cards share one preview or one print job.
  const bool preview = cards.front().preview;
  PrintRun run;
  run.projectType = platform::report::kProjectList;
  run.project = QString::fromStdString(projectPath());
  run.destination = preview ? platform::report::kToPreview : platform::report::kToPrinter;
  run.title = preview ? QStringLiteral("Vorschau") : QStringLiteral("Ausdruck erfolgt...");
  run.progressText = QStringLiteral("Printing");
  const PrintOutcome outcome = runListPrint(*job, run, records);
  // The tables are closed explicitly once the run has ended; the working folders go with the cards
  // when the function returns.
  for (auto& card : prepared) card->table->CLOSE();
  tellRunFailure(outcome, cards.front().nameLine, "Notenkarteikarte");
  return outcome;
}

void NOTENKKSTART(WINSHELL& shell) {
  // Shown at each start, before it is decided whether to print or to design.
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
    // Nothing is printed at this point. The window opens, and a print from it comes back through
    // the printer set in registerIndexCardPrintCommands.
    NOTENKARTEIKARTE(shell);
    return;
  }
  designIndexCard(shell);
}

// Leaves early with nothing on a missing project, a cancelled chooser or an unknown class.
// Otherwise it joins the class's headings and core flags with the grades of one sample pupil and
// hands them to the designer.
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
    // Takes the chooser's current class and not its list of chosen ones, since the designer works
    // on one class. The chooser goes out of scope here, before the designer opens.
    classId = chooser.IDKLASSE();
  }
  const FirstPupil pupil = GETFIRSTONE(classId);
  const std::optional<ClassRecord> klasse = seekClass(classId);
  if (!klasse) {
    SHOWATTENTION("Klasseninfo nicht vorhanden!", "Abbruch");
    return std::nullopt;
  }
  const bool newCurriculum = ISTNEUERBILDUNGSPLAN(classId);
  const IndexCardSample sample = sampleOf(pupil.barcode, gradeValuesFromUsual(gradeValues), threshold);
  IndexCardData data;
  data.headings = GETKOPF(klasse->ID_BILD, newCurriculum);
  // The declaration data takes the sample grades as a runtime array, so the strings are wrapped
  // one by one.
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
    // Without a numeric argument the window opens, as with mode 1.
    NOTENKK(shell, mode.isNumber() ? static_cast<int>(mode.asInteger()) : 1);
    return Usual();
  });
  // The printer is called without a shell, so the current one is looked up at the time of the
  // call; when there is none, nothing is printed. The outcome can be dropped, because
  // printIndexCards tells failures itself.
  setIndexCardPrinter([](const std::vector<IndexCardPrint>& cards) {
    if (WINSHELL* shell = currentShell()) printIndexCards(*shell, cards);
  });
}

}  // namespace mv
