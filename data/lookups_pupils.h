// Look-ups of the pupil table "Schueler.dbf" of the data folder: the next barcode, the taking of a new
// barcode under the table's header lock, a pupil by class and name, the first pupil of a class, the
// classes that have pupils; and the first-names step of the print tables.
//
// Barcodes are seven digits, zero-padded. The highest barcode is the highest numeric value over every
// visible pupil (a barcode that is no number counts 0), so an odd barcode such as "A000001" can never
// make the next one start again at "0000001".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/table/dbserver.h"

namespace mv {

// The warning of the commands that need pupils when the pupil table holds none.
inline constexpr std::string_view kNoPupilsText =
    "Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst die Schülerdaten aus VELMARKISTE ein.";

// The highest barcode value plus 1, zero-padded to 7 characters; "0000001" for a table without
// visible pupils (or one that does not open). Reserves nothing: a caller that creates a pupil takes
// the barcode with appendPupilWithNewBarcode.
std::string GETNEXTBARCODE();

// Appends a record to the open pupil table and writes into its BARCODE the next barcode, which is
// found and written while the table's header lock is held, so two workstations creating pupils at the
// same time never get the same barcode. The new record stays current and locked (shared tables) for
// the caller to fill and commit. On failure (lock not had within some seconds, write refused) no new
// record stays behind and the Status says why.
platform::Result<std::string> appendPupilWithNewBarcode(platform::DBSERVER& pupils);

// The record number (whole, not cut to 16 bits) of the first pupil in record order with ID_KLASSE
// equal to classId and trimmed ZUNAME_S and VORNAME_S equal to the trimmed names (letter case counts);
// 0 when there is none.
int64_t ISDA(int64_t classId, std::string_view surname, std::string_view firstName);

// The pupil sort order of the school: [Setup] "Sortierung" of the edition's settings file as written,
// "1" when the key is missing. "1" lists a class's girls and boys apart (order "Bestand1": sex, surname,
// first name), any other value by name (order "Bestand2").
std::string GETSORTIERUNG();
// The order of the pupil table that GETSORTIERUNG asks for: "Bestand1" or "Bestand2".
std::string pupilSortOrder();

struct FirstPupil {
  std::string text;     // "Surname, First name (DD.MM.YYYY)"
  std::string barcode;  // as stored
  friend bool operator==(const FirstPupil&, const FirstPupil&) = default;
};
// The first pupil of the class in the configured sort order ([Setup] "Sortierung" of the edition's
// settings file: 1 girls and boys apart, order "Bestand1"; else by name, order "Bestand2"). Both
// members empty for a class without pupils.
FirstPupil GETFIRSTONE(int64_t classId);

// The distinct ID_KLASSE values of all pupils in order "KlasseName"; empty for an empty table.
std::vector<int64_t> GETEXISTKLASSEN2_ID();

// When [Setup] "AlleVornamen" of the edition's settings file is 1: copies Vornamen_S into Vorname_s of
// every record of the open print table where Vornamen_S is not empty, and tells in one box (caption
// "Info") how many records had no entry there. Leaves the table at its first record.
void SETZEALLEVORNAMEN(platform::DBSERVER& printTable);

}  // namespace mv
