// The sheet catalogues (see sheet_catalogue.h).
#include "forms/sheet_catalogue.h"

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "forms/form_catalogue.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::Usual;

namespace {

// Reads and appends the rows of the two sheet catalogues and keeps the texts that differ between
// them. The kind selects a SheetTexts, its table name gives the path, and openSheets opens that
// path for the reads and for the append. sheetRowOf copies the current record into a SheetRow, so
// a result stays usable after the server is gone. The lookups by id all go through findSheet,
// which opens the table anew on each call.
const SheetTexts kCover{
    coverSheetTable(),
    "Zeugnis-Deckblätter",
    "Verfügbare Zeugnis-Deckblätter",
    "Sie können nur eigen erstellte Deckblätter löschen!",
    "Deckblatt hinzufügen",
    "DIN A4: Zwei Deckblätter auf einem Blatt",
    "Deckblatt bearbeiten",
    "Wie soll das Deckblatt bearbeitet werden?",
    "mit einem vorhandenen Deckblatt als Vorlage erstellen",
    "ein vorhandenes Deckblatt direkt bearbeiten",
    "Deckblatt:",
    "Es können nur selbst erstellte Deckblätter DIREKT bearbeitet werden.\r\n"
    "Verwenden Sie bitte die Option 2, mit einem vorhanden Deckblatt als Vorlage zu beginnen.",
    "Deckblatt drucken",
    "Deckblattkatalog",
};
// The texts are matched to the members of SheetTexts by position alone: a new member needs its
// text at the same place in both kinds, or the later texts shift. The two literals without a comma
// between them are one entry.
const SheetTexts kSupplement{
    supplementSheetTable(),
    "Zeugnis-Beiblätter",
    "Verfügbare Zeugnis-Beiblätter",
    "Sie können nur eigen erstellte Beiblätter löschen!",
    "Beiblatt hinzufügen",
    "DIN A4: Zwei Beiblätter auf einem Blatt",
    "Beiblatt bearbeiten",
    "Wie soll das Beiblatt bearbeitet werden?",
    "mit einem vorhandenen Beiblatt als Vorlage erstellen",
    "ein vorhandenes Beiblatt direkt bearbeiten",
    "Beiblatt:",
    "Es können nur selbst erstellte Beiblätter DIREKT bearbeitet werden.\r\n"
    "Verwenden Sie bitte die Option 2, mit einem vorhanden Beiblatt als Vorlage zu beginnen.",
    "Beiblatt drucken",
    "Beiblattkatalog",
};

}  // namespace

SheetKind sheetKindOf(int64_t kind) { return kind == 1 ? SheetKind::Cover : SheetKind::Supplement; }

const SheetTexts& sheetTexts(SheetKind kind) { return kind == SheetKind::Cover ? kCover : kSupplement; }

std::string sheetTablePath(SheetKind kind) { return inFormsFolder(sheetTexts(kind).table); }

std::unique_ptr<platform::DBSERVER> openSheets(SheetKind kind, bool ordered, bool readOnly) {
  // SEEK needs an active order, so findSheet asks for "FORM"; readSheets and appendSheet do
  // without it.
  return ordered ? openWithOrder(sheetTablePath(kind), "FORM", readOnly) : openShared(sheetTablePath(kind), readOnly);
}

SheetRow sheetRowOf(const platform::DBSERVER& sheets) {
  SheetRow row;
  // At EOF, as in an empty table, the defaults stay: id 0, system false, empty texts.
  if (sheets.EOF()) return row;
  row.id = fieldInt(sheets, "ID_FORM");
  row.description = fieldText(sheets, "BESCHREIB");
  row.file = fieldText(sheets, "DATEINAME");
  row.system = fieldLogic(sheets, "SYSTEM");
  row.fontName = fieldText(sheets, "FONTNAME");
  row.fontSize = fieldFloat(sheets, "FONTSIZE");
  row.ausdruck = fieldInt(sheets, "AUSDRUCK");
  return row;
}

std::vector<SheetRow> readSheets(SheetKind kind) {
  std::vector<SheetRow> rows;
  // A table that does not open gives an empty list, the same as a table without rows.
  if (auto sheets = openSheets(kind, /*ordered=*/false, /*readOnly=*/true)) {
    // Order 0 means record order, whatever index the table has.
    sheets->SETORDER(0);
    forEachRecord(*sheets, [&](platform::DBSERVER& t) {
      rows.push_back(sheetRowOf(t));
      return true;
    });
  }
  return rows;
}

FormPrintValues sheetPrintValues(const SheetRow& row) {
  FormPrintValues v;
  v.found = true;
  v.file = platform::ALLTRIM(row.file);
  if (const std::string font = platform::ALLTRIM(row.fontName); !font.empty()) v.fontName = font;
  // A blank font name or a size of 0 counts as not set and leaves the default of FormPrintValues,
  // which is what a row from appendSheet gets.
  if (row.fontSize != 0) v.fontSize = row.fontSize;
  v.ausdruck = row.ausdruck;
  return v;
}

std::optional<SheetRow> findSheet(SheetKind kind, int64_t id) {
  auto sheets = openSheets(kind, /*ordered=*/true, /*readOnly=*/true);
  // Nothing is returned both when the table did not open and when no row has the id. The order
  // allows equal ids; the first match is then taken.
  if (!sheets || !sheets->SEEK(Usual(id)) || !sheets->FOUND() || sheets->EOF()) return std::nullopt;
  return sheetRowOf(*sheets);
}

std::string sheetDescription(SheetKind kind, int64_t id) {
  const std::optional<SheetRow> row = findSheet(kind, id);
  return row ? platform::ALLTRIM(row->description) : std::string();
}

bool sheetProtected(SheetKind kind, int64_t id) {
  // Asked first, because any value but 0 lifts the protection from every row and makes the lookup
  // needless.
  if (iniInt(schoolIniFile(), "Setup", "FreeDesigner", 0) != 0) return false;
  const std::optional<SheetRow> row = findSheet(kind, id);
  // A table that did not open also gives false, so false does not prove that the row exists.
  return row && row->system;
}

platform::Result<int64_t> appendSheet(SheetKind kind, const std::string& description, const std::string& file) {
  auto sheets = openSheets(kind, /*ordered=*/false);
  if (!sheets)
    return platform::Status::error("Der " + std::string(sheetTexts(kind).catalogueName) + " " +
                                   std::string(sheetTexts(kind).table) + " kann nicht geöffnet werden.");
  // Only the two texts are filled in. SYSTEM is not written, so the row counts as an own one and
  // may be deleted and edited directly.
  platform::Result<int64_t> id = appendWithNewId(*sheets, sheetTexts(kind).catalogueName, [&](platform::DBSERVER& t) {
    t.FIELDPUT("BESCHREIB", Usual(description));
    t.FIELDPUT("DATEINAME", Usual(file));
  });
  sheets->CLOSE();
  return id;
}

std::string sheetFileName(const std::string& baseName, bool twoUp) {
  // The ending is the only place where the two-up choice is stored: " Blatt1 " with twoUp becomes
  // "Blatt1.lbl", and isTwoUpFile reads it back.
  return platform::ALLTRIM(baseName) + (twoUp ? ".lbl" : ".crd");
}

bool isTwoUpFile(std::string_view file) {
  const std::string f = platform::UPPER(platform::ALLTRIM(file));
  // The length test must come first, since size() - 4 would wrap round for a shorter name.
  // "Blatt1.lbl " becomes "BLATT1.LBL", whose last four characters match.
  return f.size() >= 4 && f.substr(f.size() - 4) == ".LBL";
}

}  // namespace mv
