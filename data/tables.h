// The table classes DB<X>: each opens its table's own file in the folder that the settings store names
// for it (TableFolder in data/declaration.h, the file from the declaration), shared unless the runtime's
// exclusive setting is on, read-write, with automatic locking off (CONCURRENCYCONTROL 0). They ignore
// every argument a caller passes, so the structure check, which hands them a path and flags, always
// examines the table's own file. The registry creates a table class from its class symbol.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/all_declarations.h"
#include "data/declaration.h"

namespace mv {

// A table class over its declaration VO. Construction opens the table; INIT opens it again (closing a
// table open before); both ignore their arguments.
template <class VO>
class TableClass final : public VO {
 public:
  explicit TableClass(const platform::Usual& = {}, const platform::Usual& = {}, const platform::Usual& = {}, const platform::Usual& = {})
      : VO(DeferOpen{}) {
    this->openOwnFile();
  }
  platform::Status INIT(const platform::Usual& = {}, const platform::Usual& = {}, const platform::Usual& = {}, const platform::Usual& = {}) override {
    return this->openOwnFile();
  }
};

using DBSCHUELER = TableClass<DBSCHUELER_VO>;
using DBFAECHERKANON = TableClass<DBFAECHERKANON_VO>;
using DBKLASSEN = TableClass<DBKLASSEN_VO>;
using DBNOTEN = TableClass<DBNOTEN_VO>;
using DBNOTENWORTE = TableClass<DBNOTENWORTE_VO>;
using DBGESAMTVERBAL = TableClass<DBGESAMTVERBAL_VO>;
using DBBEURTEILUNG = TableClass<DBBEURTEILUNG_VO>;
using DBBEURTEILUNG_S = TableClass<DBBEURTEILUNG_S_VO>;
using DBZEITABSCHNITT = TableClass<DBZEITABSCHNITT_VO>;
using DBNKK_SCHUELER = TableClass<DBNKK_SCHUELER_VO>;
using DBNKK_FAECHER = TableClass<DBNKK_FAECHER_VO>;
using DBNKK_NOTEN = TableClass<DBNKK_NOTEN_VO>;
using DBFORMULARVERSION = TableClass<DBFORMULARVERSION_VO>;
using DBMRVTEXTE = TableClass<DBMRVTEXTE_VO>;
using DBFORMULARE = TableClass<DBFORMULARE_VO>;
using DBDECKBLAETTER = TableClass<DBDECKBLAETTER_VO>;
using DBBEIBLAETTER = TableClass<DBBEIBLAETTER_VO>;
using DBDEFTEXTE = TableClass<DBDEFTEXTE_VO>;
using DBDEFBEREICHE = TableClass<DBDEFBEREICHE_VO>;
using DBMEROVISTASCHULEN = TableClass<DBMEROVISTASCHULEN_VO>;
using DBFAECHER = TableClass<DBFAECHER_VO>;
// "Status.dbf" of the data folder: declared and openable, but not in the registry below, since no
// command creates, checks or reads it (the structure check leaves it alone).
using DBSTATUS = TableClass<DBSTATUS_VO>;
// "Lehrer_Mail.dbf" has no table class: DBLEHRER_MAIL is its declaration and opens the file it is given.

// One entry of the registry: a class symbol and how to make a server of it.
struct TableClassEntry {
  platform::Symbol symbol;  // DBSCHUELER, or DBLEHRER_MAIL for the declaration without table class
  const DeclarationInfo* info;
  // Creates the server and runs its INIT with the arguments (which table classes ignore).
  std::unique_ptr<DeclaredTable> (*create)(const platform::Usual& file, const platform::Usual& shared, const platform::Usual& readOnly);
};

// Every table class (and DBLEHRER_MAIL) in the order of the table check run, then DBFAECHER.
const std::vector<TableClassEntry>& tableClasses();
// The entry of that symbol, nullptr for an unknown one.
const TableClassEntry* findTableClass(platform::Symbol symbol);
// Creates a server of the class named by symbol and opens it as that class opens; nullptr when no class
// has that symbol.
std::unique_ptr<DeclaredTable> createTable(platform::Symbol symbol, const platform::Usual& file = {}, const platform::Usual& shared = {},
                                           const platform::Usual& readOnly = {});

}  // namespace mv
