// The assessment sheet's print table (see assessment_sheet.h).
#include "printing/assessment_sheet.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/messages/messages.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/deletion_list.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

// Built on the first call and shared by reference afterwards. R_ID and Rang are two characters
// each, which gives the order R_ID+RANG a four-character key.
const platform::DbStruct& sheetFields() {
  static const platform::DbStruct fields = {
      {"Barcode", 'C', 8, 0}, {"Zuname_s", 'C', 50, 0}, {"Vorname_s", 'C', 100, 0}, {"Klasse", 'C', 28, 0},
      {"R_ID", 'C', 2, 0},    {"Rubrik", 'C', 50, 0},   {"Rang", 'C', 2, 0},        {"RText", 'C', 150, 0},
      {"Check1", 'L', 1, 0},  {"Check2", 'L', 1, 0},    {"Check3", 'L', 1, 0},      {"Check4", 'L', 1, 0}};
  return fields;
}

std::string text(const DBSERVER& t, const char* field) { return platform::ASSTRING(t.FIELDGET(field)); }

// The track of the pupil's class: Schueler.ID_KLASSE → Klassen.ID_BILD; 0 when unknown.
int64_t trackOfPupil(const std::string& barcode) {
  // The barcode must come in trimmed, since only the table's field is trimmed here. The inner
  // block closes the pupil table before the class table is opened.
  int64_t classId = 0;
  bool found = false;
  {
    DBSCHUELER pupils;
    if (!pupils.USED()) return 0;
    for (pupils.GOTOP(); !pupils.EOF() && !found; pupils.SKIP(1)) {
      if (ALLTRIM(pupils.FIELDGET("BARCODE").asString()) != barcode) continue;
      classId = pupils.FIELDGET("ID_KLASSE").asInteger();
      found = true;
    }
  }
  if (!found) return 0;
  DBKLASSEN classes;
  if (!classes.USED()) return 0;
  for (classes.GOTOP(); !classes.EOF(); classes.SKIP(1))
    if (classes.FIELDGET("ID_KLASSE").asInteger() == classId) return classes.FIELDGET("ID_BILD").asInteger();
  return 0;
}

}  // namespace

std::shared_ptr<PrintTableHold> CREATEDBF_BEURTEILUNG() {
  const std::string path = inDataFolder(assessmentPrintTable());
  // Has to come before the in-use test and the deletes: a hold kept from an earlier run would
  // still have this table open.
  releaseOwnPrintTableHold(path);
  if (tableInUseElsewhere(path)) {
    SHOWATTENTION("Die Drucktabelle des Beurteilungsbogens wird gerade an einem anderen Arbeitsplatz benutzt.\r\n"
                  "Bitte versuchen Sie es später noch einmal.",
                  "Hinweis");
    return nullptr;
  }
  for (const char* file : {"Beurt_Print.dbf", "Beurt_Print.cdx"}) {
    // With an error code, remove reports a failure here instead of throwing. The code is not read;
    // whether the run can go on is decided by DBCREATE.
    std::error_code ec;
    if (platform::fileExists(inDataFolder(file))) std::filesystem::remove(platform::nativePath(inDataFolder(file)), ec);
  }
  if (!DBSERVER::DBCREATE(path, sheetFields())) return nullptr;
  // Opened shared because FILLDBF_BEURTEILUNG opens the same table a second time while the hold
  // still has it open.
  auto server = std::make_unique<DBSERVER>(path, /*shared=*/true);
  if (!server->USED() || !server->ORDCREATE("", "Print", "R_ID+RANG")) return nullptr;
  auto hold = std::make_shared<PrintTableHold>(std::move(server));
  listForDeletion({"Beurt_Print.dbf", "Beurt_Print.cdx"});
  return hold;
}

// Works in two passes: the first copies the pupil's ticked rows, the second walks the whole print
// table and looks up the texts of each row. It needs the table CREATEDBF_BEURTEILUNG made and
// returns 0 when that does not open.
int FILLDBF_BEURTEILUNG(std::string_view barcodeIn) {
  const std::string barcode = ALLTRIM(barcodeIn);
  DBSERVER sheet(inDataFolder(assessmentPrintTable()), true);
  if (!sheet.USED()) return 0;
  int appended = 0;
  {
    DBSERVER ticks(inDataFolder(assessmentSheetTable()), true, true);
    if (ticks.USED()) {
      for (ticks.GOTOP(); !ticks.EOF(); ticks.SKIP(1)) {
        if (ALLTRIM(text(ticks, "BARCODE")) != barcode) continue;
        // A failed append ends the copying, but the rows already appended still get their texts
        // and are counted in the result.
        if (!sheet.APPEND()) break;
        for (const char* f : {"BARCODE", "ZUNAME_S", "VORNAME_S", "KLASSE", "R_ID", "RANG"})
          sheet.FIELDPUT(f, Usual(ALLTRIM(text(ticks, f))));
        for (const char* f : {"CHECK1", "CHECK2", "CHECK3", "CHECK4"}) sheet.FIELDPUT(f, ticks.FIELDGET(f));
        ++appended;
      }
    }
  }
  const int64_t track = trackOfPupil(barcode);
  DBSERVER statements(inDataFolder(assessmentTable()), true, true);
  if (statements.USED()) {
    for (sheet.GOTOP(); !sheet.EOF(); sheet.SKIP(1)) {
      const std::string rid = ALLTRIM(text(sheet, "R_ID"));
      const std::string rank = ALLTRIM(text(sheet, "RANG"));
      // Both hold record numbers. If records 4, 9 and 12 match R_ID and RANG with tracks 1, 2 and
      // 2, a pupil of track 2 gets 9 and the search ends there; a pupil of track 3 gets 4, the
      // first match.
      std::optional<int64_t> first, ofTrack;
      for (statements.GOTOP(); !statements.EOF() && !ofTrack; statements.SKIP(1)) {
        if (ALLTRIM(text(statements, "R_ID")) != rid || ALLTRIM(text(statements, "RANG")) != rank) continue;
        if (!first) first = statements.RECNO();
        if (statements.FIELDGET("BGANG_ID").asInteger() == track) ofTrack = statements.RECNO();
      }
      const std::optional<int64_t> chosen = ofTrack ? ofTrack : first;
      if (!chosen) continue;
      // The search has moved past the chosen record, by one step after a track match or to the end
      // otherwise, so it must be positioned again before its texts are read.
      statements.GOTO(*chosen);
      sheet.FIELDPUT("RUBRIK", Usual(ALLTRIM(text(statements, "RUBRIK"))));
      sheet.FIELDPUT("RTEXT", Usual(ALLTRIM(text(statements, "RTEXT"))));
    }
  }
  sheet.COMMIT();
  return appended;
}

}  // namespace mv
