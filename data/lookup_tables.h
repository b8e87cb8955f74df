// Shared ground of the school-data look-ups (their folders and files are those of data/school_files.h):
// how a look-up opens a table (by path, as a plain shared server that closes when it goes out of
// scope), typed reads of a field by name, and the class record that most class look-ups seek by its id.
//
// Invariants:
//  - A look-up never leaves a table open: every server made here closes in its destructor.
//  - A table that is missing or does not open gives an empty answer; the table engine has already
//    handed its failure to the error handler in force. Tables whose absence is normal (the report
//    periods, the outside value lists) are tested for first, so their absence raises nothing.
//  - Records marked deleted are hidden by the table server (the runtime setting start-up switches on).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/nocase.h"
#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbserver.h"

namespace mv {

// Opens the table at path as a plain server: shared, read-write unless readOnly. nullptr when it did
// not open (the failure went to the error handler). The table's own compound index opens with it.
std::unique_ptr<platform::DBSERVER> openShared(std::string_view path, bool readOnly = false);
// The same, but a missing file gives nullptr without raising anything.
std::unique_ptr<platform::DBSERVER> openIfExists(std::string_view path, bool readOnly = false);
// The number of records of the table at path (deleted ones included, as RECCOUNT counts them); 0 when
// the file is missing or does not open, since a missing table holds no records either.
int64_t recordCount(std::string_view path);
// openShared followed by selecting order (by name, any case); nullptr when either failed.
std::unique_ptr<platform::DBSERVER> openWithOrder(std::string_view path, std::string_view order, bool readOnly = false);

// The table at path opened as its declaration VO (DBSCHUELER_VO ...), so that its fields are read and
// written through their typed accessors: shared, read-write unless readOnly, the declared index files
// beside it open, in natural order at the first record; nullptr when it did not open (the failure went
// to the error handler). The missing-file variant raises nothing for a file that is not there.
template <class VO>
std::unique_ptr<VO> openDeclared(std::string_view path, bool readOnly = false) {
  auto table = std::make_unique<VO>(platform::Usual(std::string(path)), platform::Usual(true), platform::Usual(readOnly));
  if (!table->USED()) return nullptr;
  table->SETORDER(0);
  table->GOTOP();
  return table;
}
template <class VO>
std::unique_ptr<VO> openDeclaredIfExists(std::string_view path, bool readOnly = false) {
  return platform::fileExists(path) ? openDeclared<VO>(path, readOnly) : nullptr;
}
// openDeclared followed by selecting order (by name, any case); nullptr when either failed.
template <class VO>
std::unique_ptr<VO> openDeclaredWithOrder(std::string_view path, std::string_view order, bool readOnly = false) {
  auto table = openDeclared<VO>(path, readOnly);
  if (!table || !table->SETORDER(order)) return nullptr;
  table->GOTOP();
  return table;
}

// Field reads by name on the current record: the value of the field's kind, or the empty value of the
// requested kind when the field holds another kind (or the server is at EOF).
std::string fieldText(const platform::DBSERVER& table, std::string_view field);  // C fields with their blanks
int64_t fieldInt(const platform::DBSERVER& table, std::string_view field);       // N fields, a float truncated
double fieldFloat(const platform::DBSERVER& table, std::string_view field);
platform::Date fieldDate(const platform::DBSERVER& table, std::string_view field);
bool fieldLogic(const platform::DBSERVER& table, std::string_view field);

// Walks the visible records of an open table from the first in the current order and calls visit
// for each; visit returns false to stop. Returns false when visit stopped the walk.
bool forEachRecord(platform::DBSERVER& table, const std::function<bool(platform::DBSERVER&)>& visit);

// The fields of a class record that the look-ups read.
struct ClassRecord {
  int64_t recno = 0;
  int64_t ID_KLASSE = 0;
  std::string KLASSE;     // with its trailing blanks
  std::string ES_KLASSE;  // with its trailing blanks
  std::string ART;        // one character as stored ("" when blank)
  int64_t STUFE = 0;
  int64_t ID_BILD = 0;
  int64_t ID_FORM = 0;
  platform::Date Z_DATUM;
  std::string KUERZEL1;
  std::string NOTENTYP;   // with its trailing blanks
};

// The class with that id, sought in order "ID_Klasse" (one of several records of one id); nullopt for
// an unknown id or when the table or its order does not open.
std::optional<ClassRecord> seekClass(int64_t classId);
// The first class, in record order, for which match is true; nullopt when none is.
std::optional<ClassRecord> scanClasses(const std::function<bool(const ClassRecord&)>& match);

}  // namespace mv
