// The table check run over the fixed table list.
#include "datacheck/filecheck.h"

#include "core/messages/dlganzeige.h"
#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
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

std::string folderOf(F folder) {
  const std::string data = globalString(key::CDATPFAD);
  switch (folder) {
    case F::Data: return data;
    case F::Root: return globalString(key::CINIPFAD);
    case F::Wording: return GETROOT(data) + "Formulierungen" + platform::kPathSeparator;
    case F::Forms: return globalString(key::CFORMPFAD);
    case F::SchoolList: return GETROOT(globalString(key::CINIPFAD));
  }
  return data;
}

// Packs the report-period table; it needs the table exclusively and is skipped while others hold it.
void packPeriods() {
  DBSERVER periods(globalString(key::CINIPFAD) + "ZeitAbschnitt.dbf", false, false);
  if (!periods.USED()) return;
  periods.PACK();
  periods.CLOSE();
}

// Builds the subject canon's index file anew with its declared orders (see check::rebuildIndex).
void rebuildCanonIndex() {
  check::rebuildIndex(globalString(key::CDATPFAD) + "FAECHERKANON", DBFAECHERKANON_VO::declaration().indexList());
}

}  // namespace

const std::vector<CheckedTable>& checkedTables() {
  static const std::vector<CheckedTable> tables{
      {F::Data, "Schueler.dbf", Symbol("DBSCHUELER")},
      {F::Data, "FaecherKanon.dbf", Symbol("DBFAECHERKANON")},
      {F::Data, "Klassen.dbf", Symbol("DBKLASSEN")},
      {F::Data, "Noten.dbf", Symbol("DBNOTEN")},
      {F::Data, "NotenWorte.dbf", Symbol("DBNOTENWORTE")},
      {F::Data, "Verbal.dbf", Symbol("DBGESAMTVERBAL")},
      {F::Data, "Beurteilung.dbf", Symbol("DBBEURTEILUNG")},
      {F::Data, "Beurteilung_S.dbf", Symbol("DBBEURTEILUNG_S")},
      {F::Data, "Lehrer_Mail.dbf", Symbol("DBLEHRER_MAIL")},
      {F::Root, "ZeitAbschnitt.dbf", Symbol("DBZEITABSCHNITT")},
      {F::Root, std::string("NKK") + platform::kPathSeparator + "NKK_Schueler.dbf", Symbol("DBNKK_SCHUELER")},
      {F::Root, std::string("NKK") + platform::kPathSeparator + "NKK_Faecher.dbf", Symbol("DBNKK_FAECHER")},
      {F::Root, std::string("NKK") + platform::kPathSeparator + "NKK_Noten.dbf", Symbol("DBNKK_NOTEN")},
      {F::Root, "FormularVersion.dbf", Symbol("DBFORMULARVERSION")},
      {F::Wording, "MRVTexte.dbf", Symbol("DBMRVTEXTE")},
      {F::Forms, "Formulare.dbf", Symbol("DBFORMULARE")},
      {F::Forms, "Deckblaetter.dbf", Symbol("DBDECKBLAETTER")},
      {F::Forms, "Beiblaetter.dbf", Symbol("DBBEIBLAETTER")},
      {F::Forms, "Def_Texte.dbf", Symbol("DBDEFTEXTE")},
      {F::Forms, "Def_Bereiche.dbf", Symbol("DBDEFBEREICHE")},
      {F::SchoolList, "MerovistaSchulen.dbf", Symbol("DBMEROVISTASCHULEN")},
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
  check::WaitCursor cursor;
  tellCheckWindow(wait, text);
  const std::vector<CheckedTable>& tables = checkedTables();
  for (size_t i = 0; i + 1 < tables.size(); ++i) DBCHECK(checkedPath(tables[i]), tables[i].tableClass);
  packPeriods();
  rebuildCanonIndex();
  DBCHECK(checkedPath(tables.back()), tables.back().tableClass);
  wait.ENDDIALOG();
}

}  // namespace mv
