// Shared ground of the school-data look-ups: plain shared servers, field reads, class records.
#include "data/lookup_tables.h"

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DBSERVER;

using platform::Date;
using platform::RTRIM;
using platform::Usual;

std::unique_ptr<DBSERVER> openShared(std::string_view path, bool readOnly) {
  auto table = std::make_unique<DBSERVER>(path, true, readOnly);
  if (!table->USED()) return nullptr;
  return table;
}

std::unique_ptr<DBSERVER> openIfExists(std::string_view path, bool readOnly) {
  if (!platform::fileExists(path)) return nullptr;
  return openShared(path, readOnly);
}

int64_t recordCount(std::string_view path) {
  if (!platform::fileExists(path)) return 0;
  DBSERVER table(path, /*shared=*/true, /*readOnly=*/true);
  return table.USED() ? table.RECCOUNT() : 0;
}

std::unique_ptr<DBSERVER> openWithOrder(std::string_view path, std::string_view order, bool readOnly) {
  auto table = openShared(path, readOnly);
  if (!table || !table->SETORDER(order)) return nullptr;
  table->GOTOP();
  return table;
}

namespace {
Usual fieldValue(const DBSERVER& table, std::string_view field) {
  if (table.EOF()) return {};
  int pos = table.FIELDPOS(field);
  return pos > 0 ? table.FIELDGET(pos) : Usual();
}
}  // namespace

std::string fieldText(const DBSERVER& table, std::string_view field) { return fieldValue(table, field).asString(); }
int64_t fieldInt(const DBSERVER& table, std::string_view field) { return fieldValue(table, field).asInteger(); }
double fieldFloat(const DBSERVER& table, std::string_view field) { return fieldValue(table, field).asFloat(); }
Date fieldDate(const DBSERVER& table, std::string_view field) { return fieldValue(table, field).asDate(); }
bool fieldLogic(const DBSERVER& table, std::string_view field) { return fieldValue(table, field).asLogic(); }

bool forEachRecord(DBSERVER& table, const std::function<bool(DBSERVER&)>& visit) {
  for (bool more = table.GOTOP(); more && !table.EOF(); more = table.SKIP(1))
    if (!visit(table)) return false;
  return true;
}

namespace {
ClassRecord readClass(const DBKLASSEN_VO& t) {
  ClassRecord c;
  c.recno = t.RECNO();
  c.ID_KLASSE = t.ID_KLASSE();
  c.KLASSE = t.KLASSE();
  c.ES_KLASSE = t.ES_KLASSE();
  c.ART = RTRIM(t.ART());
  c.STUFE = t.STUFE();
  c.ID_BILD = t.ID_BILD();
  c.ID_FORM = t.ID_FORM();
  c.Z_DATUM = t.Z_DATUM();
  c.KUERZEL1 = t.KUERZEL1();
  c.NOTENTYP = t.NOTENTYP();
  return c;
}
}  // namespace

std::optional<ClassRecord> seekClass(int64_t classId) {
  auto table = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "ID_Klasse", true);
  if (!table || !table->SEEK(Usual(classId)) || !table->FOUND()) return std::nullopt;
  return readClass(*table);
}

std::optional<ClassRecord> scanClasses(const std::function<bool(const ClassRecord&)>& match) {
  auto table = openDeclared<DBKLASSEN_VO>(classTablePath(), true);
  if (!table) return std::nullopt;
  std::optional<ClassRecord> found;
  forEachRecord(*table, [&](DBSERVER&) {
    ClassRecord c = readClass(*table);
    if (!match(c)) return true;
    found = std::move(c);
    return false;
  });
  return found;
}

}  // namespace mv
