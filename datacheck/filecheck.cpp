// The table check run over the fixed table list.
#include "datacheck/filecheck.h"

#include "core/messages/dlganzeige.h"
#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "core/startup/directories.h"
#include "data/school_files.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "datacheck/check_internal.h"
#include "datacheck/check_stamps.h"
#include "datacheck/structure_check.h"
#include "platform/table/dbserver.h"
#include "platform/table/file_io.h"

namespace mv {

using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

namespace {

using F = CheckedTable::Folder;

// A table of the grade index card folder, named from the school root.
std::string inIndexCards(std::string_view table) {
  return std::string(kIndexCardFolderName) + platform::kPathSeparator + std::string(table);
}

std::string folderOf(F folder) {
  switch (folder) {
    case F::Data: return dataFolder();
    case F::Root: return schoolRoot();
    case F::Wording: return wordingFolder();
    case F::Forms: return formsFolder();
    case F::SchoolList: return installationRoot();
  }
  return dataFolder();
}

// Packs the report-period table; it needs the table exclusively and is skipped while others hold it.
// False when it did not run.
bool packPeriods() {
  DBSERVER periods(inSchoolRoot(periodTableChecked()), false, false);
  if (!periods.USED()) return false;
  const bool packed = periods.PACK().isOk();
  return periods.CLOSE().isOk() && packed;
}

// Builds the subject canon's index file anew with its declared orders (see rebuildIndex). True only
// when the file holds exactly those orders: with the canon held elsewhere the orders of others stay, and
// the next run builds it again.
bool rebuildCanonIndex(bool whileHeld) {
  return rebuildIndex(inDataFolder(canonIndexBase()), DBFAECHERKANON_VO::declaration().indexList(), whileHeld) ==
         IndexBuild::Anew;
}

FullCheckHook& fullCheckHook() {
  static FullCheckHook hook;
  return hook;
}

// The file the check of a table opens: the class's own table where it names one, else the path passed,
// in the letter case it has on the disk.
std::string examinedFile(const CheckedTable& table, const std::string& path) {
  const TableClassEntry* entry = findTableClass(table.tableClass);
  return platform::resolvePath(entry && entry->info->hasTableClass ? tablePathOf(*entry->info) : path);
}

// The check of one table: by its header alone when none of its files changed since the check last
// found it sound, else DBCHECK, remembered when it found the table sound and nobody wrote the table
// while it ran (a write of another workstation then is checked at the next run). A table the check
// created, upgraded or reindexed is checked once more, so that it is remembered as the check left it.
void checkTable(const CheckedTable& table, const std::string& path, bool unchanged) {
  if (unchanged) return;
  if (fullCheckHook()) fullCheckHook()(path);
  std::string before = tableState(examinedFile(table, path));
  CheckReport report = DBCHECK(path, table.tableClass);
  if (report.sound() && (report.created || report.upgraded || report.reindexed)) {
    before = tableState(report.file);
    report = DBCHECK(path, table.tableClass);
  }
  if (report.sound() && !report.created && !report.upgraded && !report.reindexed && !before.empty() &&
      tableState(report.file) == before) {
    rememberStamp(StampKind::Check, path, report.file, declarationKey(table.tableClass));
  } else {
    forgetStamp(StampKind::Check, path);
  }
}

// The same for a table the run changes after its check: done again and remembered again only when it
// changed since it was last remembered (or was not remembered), forgotten when the work did not run
// through.
void afterCheck(const std::string& path, bool unchanged, const std::function<bool()>& work) {
  if (unchanged) return;
  if (work()) {
    rememberAgain(StampKind::Check, path);
  } else {
    forgetStamp(StampKind::Check, path);
  }
}

}  // namespace

const std::vector<CheckedTable>& checkedTables() {
  static const std::vector<CheckedTable> tables{
      {F::Data, std::string(pupilTable()), Symbol("DBSCHUELER")},
      {F::Data, std::string(canonTable()), Symbol("DBFAECHERKANON")},
      {F::Data, std::string(classTable()), Symbol("DBKLASSEN")},
      {F::Data, std::string(gradeTable()), Symbol("DBNOTEN")},
      {F::Data, std::string(gradeWordsTable()), Symbol("DBNOTENWORTE")},
      {F::Data, std::string(verbalTable()), Symbol("DBGESAMTVERBAL")},
      {F::Data, std::string(assessmentTable()), Symbol("DBBEURTEILUNG")},
      {F::Data, std::string(assessmentSheetTable()), Symbol("DBBEURTEILUNG_S")},
      {F::Data, std::string(teacherMailTable()), Symbol("DBLEHRER_MAIL")},
      {F::Root, std::string(periodTableChecked()), Symbol("DBZEITABSCHNITT")},
      {F::Root, inIndexCards(indexCardPupilTable()), Symbol("DBNKK_SCHUELER")},
      {F::Root, inIndexCards(indexCardSubjectTable()), Symbol("DBNKK_FAECHER")},
      {F::Root, inIndexCards(indexCardGradeTable()), Symbol("DBNKK_NOTEN")},
      {F::Root, std::string(formVersionTable()), Symbol("DBFORMULARVERSION")},
      {F::Wording, std::string(wordingTable()), Symbol("DBMRVTEXTE")},
      {F::Forms, std::string(formsTable()), Symbol("DBFORMULARE")},
      {F::Forms, std::string(coverSheetTable()), Symbol("DBDECKBLAETTER")},
      {F::Forms, std::string(supplementSheetTable()), Symbol("DBBEIBLAETTER")},
      {F::Forms, std::string(textKindTable()), Symbol("DBDEFTEXTE")},
      {F::Forms, std::string(textAreaTable()), Symbol("DBDEFBEREICHE")},
      {F::SchoolList, std::string(kSchoolListFileName), Symbol("DBMEROVISTASCHULEN")},
  };
  return tables;
}

std::string checkedPath(const CheckedTable& table) { return folderOf(table.folder) + table.file; }

void FILECHECK(platform::gui::WINDOW* owner, bool whileHeld) {
  SETGLOBAL(key::FIXEDFILES, Usual::makeArray());
  DLGANZEIGE wait(owner);
  wait.CAPTION(QStringLiteral("Datenbanken prüfen"));
  wait.SHOW();
  const std::string text = "Die Datenbanken werden überprüft!";
  wait.ANZEIGE(text);
  WaitCursor cursor;
  tellCheckWindow(wait, text);
  const std::vector<CheckedTable>& tables = checkedTables();
  StampsWriting writing;
  // Which tables nobody wrote since the check last found them sound, seen before anything is done.
  std::vector<std::string> paths;
  std::vector<char> unchanged;
  for (const CheckedTable& t : tables) {
    paths.push_back(checkedPath(t));
    unchanged.push_back(unchangedSince(StampKind::Check, paths.back(), declarationKey(t.tableClass)));
  }
  const auto at = [&](std::string_view tableClass) {
    for (size_t i = 0; i < tables.size(); ++i)
      if (tables[i].tableClass == Symbol(tableClass)) return i;
    return tables.size();
  };
  for (size_t i = 0; i + 1 < tables.size(); ++i) checkTable(tables[i], paths[i], unchanged[i]);
  const size_t periods = at("DBZEITABSCHNITT"), canon = at("DBFAECHERKANON");
  afterCheck(paths.at(periods), unchanged.at(periods), &packPeriods);
  afterCheck(paths.at(canon), unchanged.at(canon), [whileHeld] { return rebuildCanonIndex(whileHeld); });
  checkTable(tables.back(), paths.back(), unchanged.back());
  wait.ENDDIALOG();
}

FullCheckHook setFullCheckHook(FullCheckHook hook) {
  std::swap(fullCheckHook(), hook);
  return hook;
}

}  // namespace mv
