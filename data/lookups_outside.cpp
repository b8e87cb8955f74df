// Look-ups in the value lists, addresses and definitions that other programs fill.
#include "data/lookups_outside.h"

#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "data/lookup_tables.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

// The path with its extension replaced by ".cdx".
std::string indexPathOf(const std::string& tablePath) {
  return tablePath.substr(0, tablePath.size() - 4) + ".cdx";
}

// field of the record with key id in order of the table at path; "" when the table, its index, the
// order or the key is missing.
std::string seekField(const std::string& path, std::string_view order, int64_t id, std::string_view field) {
  if (!platform::fileExists(path) || !platform::fileExists(indexPathOf(path))) return {};
  auto table = openWithOrder(path, order, true);
  if (!table || !table->SEEK(Usual(id)) || !table->FOUND()) return {};
  return fieldText(*table, field);
}

}  // namespace

std::string WERTELISTEDIREKT(int64_t key, int64_t mode) {
  auto table = openIfExists(inDataFolder(statisticsValueListTable()), true);
  if (!table) {
    SHOWINFO("Es sind keine Wertelisten vorhanden!", "Info");
    return {};
  }
  if (!table->GOTOP() || table->EOF()) {
    SHOWINFO("Wertelisten sind leer!\r\nBitte lesen Sie zuerst das Statistik-Standardpaket ein.", "Info");
    return {};
  }
  std::string answer = mode == 1 ? "-" : "--";
  forEachRecord(*table, [&](DBSERVER& t) {
    if (fieldInt(t, "LISTE_ID") != key) return true;
    answer = ALLTRIM(fieldText(t, mode == 1 ? "SCHLUESSEL" : "KURZ_BEZ"));
    return false;
  });
  return answer;
}

std::string GETMAILADRESSE(int64_t addressId) {
  return seekField(inDataFolder(addressTable()), "Adresse_ID", addressId, "EMAIL");
}

std::string GETRELUNTER(int64_t listId, std::string_view folder) {
  return seekField(joinPath(adminSystemFolderBeside(folder), statisticsValueListTable()), "Liste_ID",
                   listId, "KUERZEL");
}

std::string GMS_DEFINITION(int64_t definitionId) {
  return seekField(inSchoolRoot(communitySchoolTable()), "ID", definitionId, "TEXT");
}

}  // namespace mv
