// The two sheet catalogues of the forms folder, "Deckblaetter.dbf" (cover sheets) and "Beiblaetter.dbf"
// (supplement sheets): the texts each kind's windows show, and the reads and writes of their rows,
// asking and telling nothing. The windows open the tables by file name as plain shared servers (the
// declarations DBDECKBLAETTER_VO and DBBEIBLAETTER_VO are the structure check's schema); the order
// "FORM" is by ID_FORM and allows equal numbers.
//
// Rules kept here, the same as for the report form catalogue (form_catalogue.h):
//  - a new row's id is drawn under the catalogue's file lock, the highest id of every record plus one,
//    deleted records included, so two workstations never draw one id and an id is never reused;
//  - a project file name is a bare name inside the forms folder, found there without regard to case.
// All calls belong to the GUI thread (or one thread of a test worker).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/form_services.h"
#include "platform/runtime/status.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

// The kind of a print-choice argument: 1 the cover sheets, any other number the supplement sheets.
SheetKind sheetKindOf(int64_t kind);

// What differs between the two kinds' windows.
struct SheetTexts {
  std::string_view table;           // "Deckblaetter.dbf"
  std::string_view catalogueWindow; // "Zeugnis-Deckblätter"
  std::string_view column;          // "Verfügbare Zeugnis-Deckblätter"
  std::string_view deliveredDelete; // "Sie können nur eigen erstellte Deckblätter löschen!"
  std::string_view addCaption;      // "Deckblatt hinzufügen"
  std::string_view twoUp;           // "DIN A4: Zwei Deckblätter auf einem Blatt"
  std::string_view editCaption;     // "Deckblatt bearbeiten"
  std::string_view how;             // "Wie soll das Deckblatt bearbeitet werden?"
  std::string_view fromTemplate;    // "mit einem vorhandenen Deckblatt als Vorlage erstellen"
  std::string_view direct;          // "ein vorhandenes Deckblatt direkt bearbeiten"
  std::string_view label;           // "Deckblatt:"
  std::string_view directRefused;   // "Es können nur selbst erstellte Deckblätter DIREKT bearbeitet werden. ..."
  std::string_view printCaption;    // "Deckblatt drucken"
  std::string_view catalogueName;   // "Deckblattkatalog", in messages
};
const SheetTexts& sheetTexts(SheetKind kind);

// The catalogue of the kind in the forms folder.
std::string sheetTablePath(SheetKind kind);
// The catalogue opened shared (read-only when asked), in order "FORM" when ordered, at its first row;
// nullptr when it did not open (the table engine has reported it).
std::unique_ptr<platform::DBSERVER> openSheets(SheetKind kind, bool ordered, bool readOnly = false);

// One catalogue row as stored (texts with their trailing blanks).
struct SheetRow {
  int64_t id = 0;
  std::string description;
  std::string file;
  bool system = false;
  std::string fontName;
  double fontSize = 0;
  int64_t ausdruck = 0;
};
// The current row of an open catalogue (the empty row at EOF).
SheetRow sheetRowOf(const platform::DBSERVER& sheets);
// Every row that is not deleted, in record order.
std::vector<SheetRow> readSheets(SheetKind kind);
// The print values of a row: the trimmed file, the font name trimmed ("Trebuchet MS" when blank), the
// size (9 when 0) and the print value unchanged.
FormPrintValues sheetPrintValues(const SheetRow& row);

// The row of that id (order "FORM"), nothing when there is none.
std::optional<SheetRow> findSheet(SheetKind kind, int64_t id);
// GETFORMBESCHREIB: the trimmed description of the row of that id, "" when there is none.
std::string sheetDescription(SheetKind kind, int64_t id);
// GETFORMSTATUS: true when the row may not be edited directly: [Setup] "FreeDesigner" of the school's
// settings file is 0 (or missing) and the row is a delivered one. False for an own row, for an id no
// row carries and whenever "FreeDesigner" is not 0.
bool sheetProtected(SheetKind kind, int64_t id);

// Appends an own row (SYSTEM false, font fields empty) with a new id (rules above); returns the id.
platform::Result<int64_t> appendSheet(SheetKind kind, const std::string& description, const std::string& file);

// The stored file name of a row for the record dialog's result: the base name, trimmed, with ".lbl"
// for a two-up sheet and ".crd" otherwise.
std::string sheetFileName(const std::string& baseName, bool twoUp);
// True when a stored file name names a two-up project: it ends in ".lbl" in any case.
bool isTwoUpFile(std::string_view file);

}  // namespace mv
