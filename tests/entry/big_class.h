// A large pupil table for the tests and benchmarks that count what the entry window reads: "total"
// pupils in classes of "classSize" pupils each (class ids 1, 2, ...), the surnames varying, the sexes
// alternating, with the orders "Bestand1" and "Bestand2" of the pupil table's declaration. The records
// are written as whole images straight into the table file and the orders built once afterwards, so
// a table of 100,000 pupils is made in a moment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "data/order_port.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbf_file.h"
#include "platform/table/dbserver.h"

namespace mv::testing {

// Writes the table at path (replacing one there); false when a step failed.
inline bool writeBigPupilTable(const std::string& path, int64_t total, int64_t classSize) {
  using platform::Usual;
  if (!createDeclaredTable(DBSCHUELER_VO::declaration(), path)) return false;
  std::filesystem::path index(path);
  index.replace_extension(".cdx");
  std::filesystem::remove(index);
  {
    platform::DBSERVER t(path, false);
    if (!t.USED() || !t.APPEND()) return false;
    t.FIELDPUT("ZUNAME_S", Usual(std::string("Muster")));
    t.FIELDPUT("VORNAME_S", Usual(std::string("Kim")));
    if (!t.COMMIT()) return false;
    platform::DbfFile* file = t.dbfFile();
    // Offsets of the fields written per pupil in the record image.
    const platform::DbfLayout& layout = file->layout();
    auto at = [&](const char* name) { return static_cast<int>(layout.field(layout.fieldPos(name)).offset); };
    const int barcode = at("BARCODE"), klasse = at("ID_KLASSE"), zuname = at("ZUNAME_S"), sex = at("GESCHLECHT");
    std::vector<char> image(layout.recordLength());
    if (!file->readRecord(1, image.data())) return false;
    auto put = [&image](int from, const std::string& text) { std::copy(text.begin(), text.end(), image.begin() + from); };
    for (int64_t n = 1; n <= total; ++n) {
      put(barcode, platform::STRZERO(Usual(n), 7));
      put(klasse, platform::STR(Usual((n - 1) / classSize + 1), 8, 0));
      put(zuname, platform::PADR("Name" + platform::STRZERO(Usual((n * 7919) % 100003), 6), 50));
      put(sex, n % 2 ? "m" : "w");
      uint32_t recno = 0;
      if (n == 1) {
        if (!file->writeRecord(1, image.data())) return false;
      } else if (!file->appendRecord(image.data(), &recno)) {
        return false;
      }
    }
  }
  platform::DBSERVER t(path, false);
  if (!t.USED()) return false;
  return t.ORDCREATE("", "BESTAND1", "str(ID_Klasse,8,0)+geschlecht+zuname_s+vorname_s") &&
         t.ORDCREATE("", "BESTAND2", "str(ID_Klasse,8,0)+zuname_s+vorname_s") && t.CLOSE();
}

}  // namespace mv::testing
