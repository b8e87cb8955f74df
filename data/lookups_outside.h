// Look-ups in tables that other programs fill: the statistics value list "XQ_Werteliste.dbf" of the
// data folder, the addresses "Adressen.dbf" of the data folder, the administration program's value
// list "XQSystem\XQ_Werteliste.dbf" beside the data folder, and the community-school definitions
// "Def_GMS.dbf" of the school root. These files may be missing; a missing file (or index file) gives
// the empty answer without any failure being raised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

// The statistics value list entry of id key: mode 1 its trimmed SCHLUESSEL ("-" when the key is not
// there), any other mode its trimmed KURZ_BEZ ("--"). The entry is the first record whose LISTE_ID
// equals key. A missing file shows "Es sind keine Wertelisten vorhanden!", an empty table "Wertelisten
// sind leer!" with a request to read in the statistics standard package (caption "Info" both), and
// gives "".
std::string WERTELISTEDIREKT(int64_t key, int64_t mode);
// EMAIL of the address with that id (order "Adresse_ID" of "Adressen.cdx"), as stored; "" when the id,
// the table or its index is missing.
std::string GETMAILADRESSE(int64_t addressId);
// KUERZEL of the value list entry with that id in GETROOT(folder) + "XQSystem\XQ_Werteliste.dbf"
// (order "Liste_ID"), as stored; "" when missing. folder ends in a separator.
std::string GETRELUNTER(int64_t listId, std::string_view folder);
// TEXT of the definition with that id in "Def_GMS.dbf" of the school root (order "ID"), as stored;
// "" when missing.
std::string GMS_DEFINITION(int64_t definitionId);

}  // namespace mv
