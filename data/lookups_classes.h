// Look-ups of the class table "Klassen.dbf" of the data folder, of the class cache kept under
// GLKLASSENDBF, of the school tracks and of the form catalogue's tracks and levels.
//
// Every look-up opens its table as a plain shared server and closes it before it returns; a class id
// that matches no class gives the look-up's empty value ("", 0, the empty date, false). Look-ups of one
// class by id seek in order "ID_Klasse" (so of two records with one id the order's one is found);
// look-ups by name and GETKLASSEFROMID walk the table in record order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helpers/indexedramdbf.h"
#include "platform/runtime/date.h"
#include "platform/runtime/usual.h"

namespace mv {

// ---- class cache ----

// The value the settings store keeps under GLKLASSENDBF: the in-memory class list.
class ClassCacheValue : public platform::UsualObject {
 public:
  explicit ClassCacheValue(std::shared_ptr<INDEXEDRAMDBF> table) : table_(std::move(table)) {}
  std::string_view className() const override { return "INDEXEDRAMDBF"; }
  const std::shared_ptr<INDEXEDRAMDBF>& table() const { return table_; }

 private:
  std::shared_ptr<INDEXEDRAMDBF> table_;
};

// Builds a class cache from "Klassen.dbf" of the data folder: columns ID_KLASSE (float, indexed),
// KLASSE, ES_KLASSE (string 14, indexed), FOLGEKL (string 14), one record per visible class in order
// "Art_Stufe". An empty cache when the data folder holds no class table (nothing is raised then);
// nullptr when the table exists but it or its order does not open (the failure went to the error
// handler), so that a caller can keep the cache it has instead of emptying every class list.
std::shared_ptr<INDEXEDRAMDBF> buildClassCache();
// A class cache with the four columns and no record.
std::shared_ptr<INDEXEDRAMDBF> emptyClassCache();
// Stores cache under GLKLASSENDBF, replacing the one before.
void storeClassCache(std::shared_ptr<INDEXEDRAMDBF> cache);
// The cache under GLKLASSENDBF; nullptr when the key holds none.
std::shared_ptr<INDEXEDRAMDBF> classCache();

// One display text per cache record in record order: trimmed KLASSE + "   (" + trimmed ES_KLASSE +
// ")". Entry n belongs to cache record n. Empty when the key holds no cache. Opens no table.
std::vector<std::string> GETKLASSEN();

// ---- one class ----

// KLASSE (with its trailing blanks) of the first record in record order with that id; "" when none.
std::string GETKLASSEFROMID(int64_t classId);
// ART as stored ("7", "h" ...), "" for an unknown id.
std::string GETSCHULART(int64_t classId);
// STUFE, 0 for an unknown id.
int64_t GETSTUFE(int64_t classId);
// ID_BILD, 0 for an unknown id.
int64_t GETBILDUNGSGANGFROMKLASSENID(int64_t classId);
// ID_FORM, 0 for an unknown id.
int64_t HOLEFORMULAR_ID(int64_t classId);
// Z_DATUM, the empty date for an unknown id.
platform::Date GETZEUGNISDATUMFROMID(int64_t classId);
// KUERZEL1 of the first record in record order whose trimmed KLASSE equals the trimmed name; "".
std::string GETKLASSENLEHRER(std::string_view className);
// Community-school class of level 9 (ART "7", STUFE 9); false for an unknown id.
bool ISTGMSSONDERFALL(int64_t classId);
// Community-school class of level 10 (ART "7", STUFE 10); false for an unknown id.
bool ISTGMSSONDERFALL_10(int64_t classId);
// True when [Setup] "LEB_Plus_Noten" of the edition's settings file ("Merovista.ini", the teacher
// edition's "Tessaron.ini") is 1 and the class has ART "7" and a STUFE of 5 or more other than 10.
bool ISTGMSSONDERFALLNOTEN(int64_t classId);

// ---- classes of external candidates ----

// The fixed class id of an external-candidate kind: "HS" 9999998, "RS" 9999999, "WRS" 9999997; 0 for
// any other text.
int64_t externalClassId(std::string_view kind);
// True when "Klassen.dbf" holds no class of the kind's fixed id. Otherwise shows a warning (caption
// "Info") that such a class exists and a second cannot be made, and returns false. An unknown kind
// returns false without a box: no class can be made for it.
bool CHECKSCHULFREMDE(std::string_view kind);

// ---- class lists ----

// Refills the module's list of the distinct class names of "Klassen.dbf" in order "STUFE" and returns
// it (names with their blanks; a name met again later is not repeated).
const std::vector<std::string>& GETEXISTKLASSEN();
// The list GETEXISTKLASSEN filled last.
const std::vector<std::string>& existKlassen();

// ---- tracks ----

struct Bildungsgang {
  int64_t id;
  std::string name;
  std::string schoolType;  // "0" .. "7"
  friend bool operator==(const Bildungsgang&, const Bildungsgang&) = default;
};
// The twelve school tracks in their fixed order (their list positions are stored in settings files).
// A new list on every call.
std::vector<Bildungsgang> GETBILDUNGSGAENGE();
// The track id of row n (1-based) of GETBILDUNGSGAENGE; 0 when n is out of range.
int64_t GETBILDUNGSGANGID(int64_t n);

// ---- form catalogue ("Formulare.dbf" of the forms folder, record order) ----

// ID_BILD of the first form with that ID_FORM; 0 when none.
int64_t GETBGANGFROMFORMID(int64_t formId);
// BIS (upper level) of the first form with that ID_FORM; 0 when none.
int64_t GETSTUFEFROMFORMID(int64_t formId);

}  // namespace mv
