// Look-ups of the class table, the class cache, the school tracks and the form catalogue.
#include "data/lookups_classes.h"

#include <algorithm>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/messages/messages.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"
#include "data/tables.h"

namespace mv {

using platform::Symbol;

using platform::ALLTRIM;
using platform::Date;
using platform::Usual;

// ---- class cache ----

std::shared_ptr<INDEXEDRAMDBF> emptyClassCache() {
  auto cache = std::make_shared<INDEXEDRAMDBF>();
  cache->CREATE(std::vector<RamFieldDef>{{Symbol("ID_KLASSE"), RAMFLOAT, 0, true},
                                         {Symbol("KLASSE"), RAMSTRING, 14, true},
                                         {Symbol("ES_KLASSE"), RAMSTRING, 14, true},
                                         {Symbol("FOLGEKL"), RAMSTRING, 14, false}});
  return cache;
}

std::shared_ptr<INDEXEDRAMDBF> buildClassCache() {
  auto cache = emptyClassCache();
  const std::string path = classTablePath();
  if (!platform::fileExists(path)) return cache;
  auto table = openDeclaredWithOrder<DBKLASSEN_VO>(path, "Art_Stufe", true);
  if (!table) return nullptr;
  const DBKLASSEN_VO& t = *table;
  forEachRecord(*table, [&](platform::DBSERVER&) {
    cache->APPEND();
    cache->FIELDPUT(1, Usual(static_cast<double>(t.ID_KLASSE())));
    cache->FIELDPUT(2, Usual(t.KLASSE()));
    cache->FIELDPUT(3, Usual(t.ES_KLASSE()));
    cache->FIELDPUT(4, Usual(t.FOLGEKL()));
    return true;
  });
  return cache;
}

void storeClassCache(std::shared_ptr<INDEXEDRAMDBF> cache) {
  SETGLOBAL(key::GLKLASSENDBF, Usual(platform::ObjectRef(std::make_shared<ClassCacheValue>(std::move(cache)))));
}

std::shared_ptr<INDEXEDRAMDBF> classCache() {
  Usual value = GETGLOBAL(key::GLKLASSENDBF);
  if (!value.isObject()) return nullptr;
  auto holder = std::dynamic_pointer_cast<ClassCacheValue>(value.asObject());
  return holder ? holder->table() : nullptr;
}

std::vector<std::string> GETKLASSEN() {
  std::vector<std::string> items;
  auto cache = classCache();
  if (!cache) return items;
  for (uint32_t n = 1; n <= cache->RECCOUNT(); ++n) {
    cache->GOTO(n);
    items.push_back(ALLTRIM(cache->FIELDGET(2).asString()) + "   (" + ALLTRIM(cache->FIELDGET(3).asString()) + ")");
  }
  return items;
}

// ---- one class ----

std::string GETKLASSEFROMID(int64_t classId) {
  auto c = scanClasses([&](const ClassRecord& r) { return r.ID_KLASSE == classId; });
  return c ? c->KLASSE : std::string();
}

std::string GETSCHULART(int64_t classId) {
  auto c = seekClass(classId);
  return c ? c->ART : std::string();
}

int64_t GETSTUFE(int64_t classId) {
  auto c = seekClass(classId);
  return c ? c->STUFE : 0;
}

int64_t GETBILDUNGSGANGFROMKLASSENID(int64_t classId) {
  auto c = seekClass(classId);
  return c ? c->ID_BILD : 0;
}

int64_t HOLEFORMULAR_ID(int64_t classId) {
  auto c = seekClass(classId);
  return c ? c->ID_FORM : 0;
}

Date GETZEUGNISDATUMFROMID(int64_t classId) {
  auto c = seekClass(classId);
  return c ? c->Z_DATUM : Date();
}

std::string GETKLASSENLEHRER(std::string_view className) {
  const std::string wanted = ALLTRIM(className);
  auto c = scanClasses([&](const ClassRecord& r) { return ALLTRIM(r.KLASSE) == wanted; });
  return c ? c->KUERZEL1 : std::string();
}

namespace {
bool communitySchoolLevel(int64_t classId, const std::function<bool(int64_t)>& levelMatches) {
  auto c = seekClass(classId);
  return c && c->ART == "7" && levelMatches(c->STUFE);
}
}  // namespace

bool ISTGMSSONDERFALL(int64_t classId) {
  return communitySchoolLevel(classId, [](int64_t level) { return level == 9; });
}

bool ISTGMSSONDERFALL_10(int64_t classId) {
  return communitySchoolLevel(classId, [](int64_t level) { return level == 10; });
}

bool ISTGMSSONDERFALLNOTEN(int64_t classId) {
  if (iniInt(editionIniFile(), "Setup", "LEB_Plus_Noten") != 1) return false;
  return communitySchoolLevel(classId, [](int64_t level) { return level >= 5 && level != 10; });
}

// ---- classes of external candidates ----

int64_t externalClassId(std::string_view kind) {
  if (kind == "HS") return 9999998;
  if (kind == "RS") return 9999999;
  if (kind == "WRS") return 9999997;
  return 0;
}

bool CHECKSCHULFREMDE(std::string_view kind) {
  const int64_t id = externalClassId(kind);
  if (id == 0) return false;
  if (!scanClasses([&](const ClassRecord& r) { return r.ID_KLASSE == id; })) return true;
  SHOWATTENTION("Es ist bereits eine Klasse für Schulfremde (" + std::string(kind) + ") vorhanden.\r\n" +
                    "Eine zweite solche Klasse kann nicht angelegt werden!",
                "Info");
  return false;
}

// ---- class lists ----

namespace {
std::vector<std::string>& existList() {
  static std::vector<std::string> list;
  return list;
}
}  // namespace

const std::vector<std::string>& GETEXISTKLASSEN() {
  auto& list = existList();
  list.clear();
  if (auto table = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "STUFE", true)) {
    forEachRecord(*table, [&](platform::DBSERVER&) {
      std::string name = table->KLASSE();
      if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(std::move(name));
      return true;
    });
  }
  return list;
}

const std::vector<std::string>& existKlassen() { return existList(); }

// ---- tracks ----

std::vector<Bildungsgang> GETBILDUNGSGAENGE() {
  return {{590, "Grundschule", "1"},
          {592, "Hauptschule", "2"},
          {594, "Realschule", "3"},
          {41, "Förderschule", "4"},
          {597, "Gymnasium, 8-jährig", "5"},
          {596, "Gymnasium, 9-jährig", "5"},
          {36810, "Schulfremde (RS)", "0"},
          {36820, "Schulfremde (HS)", "0"},
          {36830, "Schulfremde (WRS)", "0"},
          {9268, "Werkrealschule", "2"},
          {9290, "Gemeinschaftsschule Primarstufe", "7"},
          {9291, "Gemeinschaftsschule Sekundarstufe", "7"}};
}

int64_t GETBILDUNGSGANGID(int64_t n) {
  const auto tracks = GETBILDUNGSGAENGE();
  if (n < 1 || n > static_cast<int64_t>(tracks.size())) return 0;
  return tracks[static_cast<size_t>(n - 1)].id;
}

// ---- form catalogue ----

namespace {
// A numeric field of the first form of that id in record order; 0 when there is none.
int64_t formField(int64_t formId, Usual (DBFORMULARE_VO::*field)() const) {
  auto table = openDeclared<DBFORMULARE_VO>(formsTablePath(), true);
  if (!table) return 0;
  int64_t value = 0;
  forEachRecord(*table, [&](platform::DBSERVER&) {
    if (table->ID_FORM().asInteger() != formId) return true;
    value = ((*table).*field)().asInteger();
    return false;
  });
  return value;
}
}  // namespace

int64_t GETBGANGFROMFORMID(int64_t formId) { return formField(formId, &DBFORMULARE_VO::ID_BILD); }
int64_t GETSTUFEFROMFORMID(int64_t formId) { return formField(formId, &DBFORMULARE_VO::BIS); }

}  // namespace mv
