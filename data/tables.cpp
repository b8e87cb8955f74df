// The registry of the table classes, keyed by class symbol.
#include "data/tables.h"

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

template <class Server, class Decl>
TableClassEntry entry() {
  return TableClassEntry{
      Decl::declaration().tableClass, &Decl::declaration(),
      [](const Usual& file, const Usual& shared, const Usual& readOnly) -> std::unique_ptr<DeclaredTable> {
        return std::make_unique<Server>(file, shared, readOnly);
      }};
}

}  // namespace

const std::vector<TableClassEntry>& tableClasses() {
  static const std::vector<TableClassEntry> all{
      entry<DBSCHUELER, DBSCHUELER_VO>(),
      entry<DBFAECHERKANON, DBFAECHERKANON_VO>(),
      entry<DBKLASSEN, DBKLASSEN_VO>(),
      entry<DBNOTEN, DBNOTEN_VO>(),
      entry<DBNOTENWORTE, DBNOTENWORTE_VO>(),
      entry<DBGESAMTVERBAL, DBGESAMTVERBAL_VO>(),
      entry<DBBEURTEILUNG, DBBEURTEILUNG_VO>(),
      entry<DBBEURTEILUNG_S, DBBEURTEILUNG_S_VO>(),
      entry<DBLEHRER_MAIL, DBLEHRER_MAIL>(),
      entry<DBZEITABSCHNITT, DBZEITABSCHNITT_VO>(),
      entry<DBNKK_SCHUELER, DBNKK_SCHUELER_VO>(),
      entry<DBNKK_FAECHER, DBNKK_FAECHER_VO>(),
      entry<DBNKK_NOTEN, DBNKK_NOTEN_VO>(),
      entry<DBFORMULARVERSION, DBFORMULARVERSION_VO>(),
      entry<DBMRVTEXTE, DBMRVTEXTE_VO>(),
      entry<DBFORMULARE, DBFORMULARE_VO>(),
      entry<DBDECKBLAETTER, DBDECKBLAETTER_VO>(),
      entry<DBBEIBLAETTER, DBBEIBLAETTER_VO>(),
      entry<DBDEFTEXTE, DBDEFTEXTE_VO>(),
      entry<DBDEFBEREICHE, DBDEFBEREICHE_VO>(),
      entry<DBMEROVISTASCHULEN, DBMEROVISTASCHULEN_VO>(),
      entry<DBFAECHER, DBFAECHER_VO>(),
  };
  return all;
}

const TableClassEntry* findTableClass(Symbol symbol) {
  for (const TableClassEntry& e : tableClasses())
    if (e.symbol == symbol) return &e;
  return nullptr;
}

std::unique_ptr<DeclaredTable> createTable(Symbol symbol, const Usual& file, const Usual& shared,
                                           const Usual& readOnly) {
  const TableClassEntry* e = findTableClass(symbol);
  return e ? e->create(file, shared, readOnly) : nullptr;
}

}  // namespace mv
