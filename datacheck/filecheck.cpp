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
#include "datacheck/structure_check.h"
#include "platform/table/dbserver.h"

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
void packPeriods() {
  DBSERVER periods(inSchoolRoot(periodTableChecked()), false, false);
  if (!periods.USED()) return;
  periods.PACK();
  periods.CLOSE();
}

// Builds the subject canon's index file anew with its declared orders (see rebuildIndex).
void rebuildCanonIndex() {
  rebuildIndex(inDataFolder(canonIndexBase()), DBFAECHERKANON_VO::declaration().indexList());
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

void FILECHECK(platform::gui::WINDOW* owner) {
  SETGLOBAL(key::FIXEDFILES, Usual::makeArray());
  DLGANZEIGE wait(owner);
  wait.CAPTION(QStringLiteral("Datenbanken prüfen"));
  wait.SHOW();
  const std::string text = "Die Datenbanken werden überprüft!";
  wait.ANZEIGE(text);
  WaitCursor cursor;
  tellCheckWindow(wait, text);
  const std::vector<CheckedTable>& tables = checkedTables();
  for (size_t i = 0; i + 1 < tables.size(); ++i) DBCHECK(checkedPath(tables[i]), tables[i].tableClass);
  packPeriods();
  rebuildCanonIndex();
  DBCHECK(checkedPath(tables.back()), tables.back().tableClass);
  wait.ENDDIALOG();
}

}  // namespace mv
