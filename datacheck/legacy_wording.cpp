// The table list of the older per-area wording tables and the split of their coded TEXTE.
#include "datacheck/legacy_wording.h"

#include "platform/runtime/strings.h"

namespace mv {

const std::vector<LegacyWordingTable>& legacyWordingTables() {
  static const std::vector<LegacyWordingTable> all{
      {1, "Hinweise.dbf", &DBBEMERKUNG_VO::declaration()}, {2, "Verbal1.dbf", &DBVERBAL1_VO::declaration()},
      {3, "Verbal2.dbf", &DBVERBAL2_VO::declaration()},    {4, "AGs.dbf", &DBAGS_VO::declaration()},
      {5, "Verh1.dbf", &DBVERH1_VO::declaration()},        {6, "Verh2.dbf", &DBVERH2_VO::declaration()},
      {7, "Arbeit1.dbf", &DBARBEIT1_VO::declaration()},    {8, "Arbeit2.dbf", &DBARBEIT2_VO::declaration()},
      {9, "Lernen1.dbf", &DBLERNEN1_VO::declaration()},    {10, "Lernen2.dbf", &DBLERNEN2_VO::declaration()},
      {11, "Proj_Verbal.dbf", &DBPROJEKT_VO::declaration()},
  };
  return all;
}

LegacyWording splitLegacyWording(std::string_view texte) {
  return {platform::SUBSTR(texte, 1, 2), platform::SUBSTR(texte, 4, 2), platform::SUBSTR(texte, 7)};
}

}  // namespace mv
