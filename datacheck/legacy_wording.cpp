// The table list of the older per-area wording tables and the split of their coded TEXTE.
#include "datacheck/legacy_wording.h"

#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

const std::vector<LegacyWordingTable>& legacyWordingTables() {
  static const std::vector<LegacyWordingTable> all{
      {1, std::string(legacyNotesTable()), &DBBEMERKUNG_VO::declaration()},
      {2, std::string(legacyVerbal1Table()), &DBVERBAL1_VO::declaration()},
      {3, std::string(legacyVerbal2Table()), &DBVERBAL2_VO::declaration()},
      {4, std::string(legacyGroupsTable()), &DBAGS_VO::declaration()},
      {5, std::string(legacyConduct1Table()), &DBVERH1_VO::declaration()},
      {6, std::string(legacyConduct2Table()), &DBVERH2_VO::declaration()},
      {7, std::string(legacyWork1Table()), &DBARBEIT1_VO::declaration()},
      {8, std::string(legacyWork2Table()), &DBARBEIT2_VO::declaration()},
      {9, std::string(legacyLearning1Table()), &DBLERNEN1_VO::declaration()},
      {10, std::string(legacyLearning2Table()), &DBLERNEN2_VO::declaration()},
      {11, std::string(legacyProjectTable()), &DBPROJEKT_VO::declaration()},
  };
  return all;
}

LegacyWording splitLegacyWording(std::string_view texte) {
  return {platform::SUBSTR(texte, 1, 2), platform::SUBSTR(texte, 4, 2), platform::SUBSTR(texte, 7)};
}

}  // namespace mv
