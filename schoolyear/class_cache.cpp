// The class cache and the form version (see class_cache.h).
#include "schoolyear/class_cache.h"

#include <memory>

#include "core/settings/globals.h"
#include "core/common/utilities.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/step_tables.h"
#include "platform/gui/controls.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;

namespace {

// Keeps the class list and the installed form version in the settings store and answers questions
// about both. HOLEKLASSEN replaces the cache; fillClassList shows its entries and
// classIdAtPosition turns a position back into an id. A list therefore has to be filled again
// after the cache is replaced, or its positions may point to other classes.
constexpr const char* kFirstVersion = "3.0.001";

}  // namespace

bool HOLEKLASSEN() {
  auto cache = buildClassCache();
  if (cache) {
    storeClassCache(std::move(cache));
    return true;
  }
  if (!classCache()) storeClassCache(emptyClassCache());
  return false;
}

std::string GETFORMULARVERSION() {
  const std::string root = schoolRoot();
  // One spelling for creating and opening; an existing file is found whatever its letter case.
  const std::string path = fileIn(root, formVersionTable());
  if (!existsIn(root, formVersionTable()) &&
      !DBSERVER::DBCREATE(path, {{"FVERSION", 'C', 10, 0, ""}}, "DBFCDX"))
    return std::string();
  auto opened = openDeclared<DBFORMULARVERSION_VO>(path);
  if (!opened) return std::string();
  DBFORMULARVERSION_VO& table = *opened;
  // The count is asked once without the lock, to spare it in the usual case, and again under it,
  // because another workstation may have added the record in between. The append keeps the file
  // lock, so the record is not left blank for a second writer to find.
  if (table.RECCOUNT() == 0 && table.FLOCK() && table.RECCOUNT() == 0 && table.APPEND(/*releaseLocks=*/false)) {
    table.FVERSION(kFirstVersion);
    table.COMMIT();
  }
  table.GOTOP();
  const std::string version = table.EOF() ? std::string() : table.FVERSION();
  table.CLOSE();
  // Also reached when the table is still empty, for example because the file lock was not granted;
  // the key is then set to "".
  SETGLOBAL(key::CFORMULARVERSION, Usual(version));
  return version;
}

platform::Status formsVersionReadable() {
  const std::string root = schoolRoot();
  if (!existsIn(root, formVersionTable())) return platform::Status::ok();
  DBSERVER table(fileIn(root, formVersionTable()), /*shared=*/true, /*readOnly=*/true);
  std::string cause;
  // Each test relies on the one before: the field is looked up only in an open table and read only
  // when it exists. A table without records passes, since there is no value that could be
  // unreadable.
  if (!table.USED()) {
    cause = table.STATUS().message();
  } else if (table.FIELDPOS("FVERSION") == 0) {
    cause = "Die Tabelle hat kein Feld FVERSION.";
  } else if (table.RECCOUNT() > 0 && (!table.GOTOP() || table.EOF() || !table.FIELDGET("FVERSION").isString())) {
    cause = table.STATUS().message();
  } else {
    return platform::Status::ok();
  }
  return platform::Status::error(std::string(kFormsVersionUnreadableText) + (cause.empty() ? "" : "\r\n" + cause));
}

bool firstClassIsCommunitySchool() {
  const std::string file = classTablePath();
  if (!platform::fileExists(file)) return false;
  auto classes = openDeclared<DBKLASSEN_VO>(file, /*readOnly=*/true);
  return classes && !classes->EOF() && classes->ID_BILD() == 9291;
}

int64_t classIdAtPosition(int n) {
  // The test for n below 1 is needed beside the upper bound, as 0 would pass the comparison with
  // RECCOUNT. With 12 classes, 1 to 12 are looked up and 13 gives 0.
  auto cache = classCache();
  if (!cache || n < 1 || static_cast<uint32_t>(n) > cache->RECCOUNT() || !cache->GOTO(static_cast<uint32_t>(n)))
    return 0;
  // The id is read by position, so the cache has to keep it as its first field.
  return static_cast<int64_t>(cache->FIELDGET(1).asFloat());
}

void fillClassList(platform::gui::ItemList& list) {
  list.CLEAR();
  for (const std::string& entry : GETKLASSEN()) list.ADDITEM(QString::fromStdString(entry));
}

}  // namespace mv
