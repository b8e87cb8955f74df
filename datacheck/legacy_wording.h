// The older per-area wording tables: one table per text kind, kept by data of earlier versions in the
// wording folder. Their declarations are generated from data/decl/; here they get their table classes
// and the list the wording conversion walks (text kind, file, class), in the conversion's order.
//
// Invariants: nothing creates or writes these tables; the conversion reads them and renames them once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/tables.h"

namespace mv {

using DBBEMERKUNG = TableClass<DBBEMERKUNG_VO>;
using DBVERBAL1 = TableClass<DBVERBAL1_VO>;
using DBVERBAL2 = TableClass<DBVERBAL2_VO>;
using DBAGS = TableClass<DBAGS_VO>;
using DBVERH1 = TableClass<DBVERH1_VO>;
using DBVERH2 = TableClass<DBVERH2_VO>;
using DBARBEIT1 = TableClass<DBARBEIT1_VO>;
using DBARBEIT2 = TableClass<DBARBEIT2_VO>;
using DBLERNEN1 = TableClass<DBLERNEN1_VO>;
using DBLERNEN2 = TableClass<DBLERNEN2_VO>;
using DBPROJEKT = TableClass<DBPROJEKT_VO>;

struct LegacyWordingTable {
  int kind;                       // TEXTE_ID of its wordings in the wording table
  std::string file;               // file name in the wording folder (matched without regard to case)
  const DeclarationInfo* info;    // its declaration
};

// The eleven tables, kinds 1 to 11 in order.
const std::vector<LegacyWordingTable>& legacyWordingTables();

// The pieces of a per-area TEXTE value: area number (characters 1-2), rank (4-5) and the wording from
// character 7 to the end; short values give short or empty pieces.
struct LegacyWording {
  std::string areaNumber;
  std::string rank;
  std::string text;
  friend bool operator==(const LegacyWording&, const LegacyWording&) = default;
};
LegacyWording splitLegacyWording(std::string_view texte);

}  // namespace mv
