// The start-up data corrections: small repairs that bring the tables of the current report period in
// line with rules that older data, master-data imports and delivered subject canons do not keep by
// themselves. Each opens its tables by file name, walks them, writes what it repairs and closes them;
// none keeps state, so each can run at every start.
//
// Invariants:
//  - Shared tables are written record by record under the record's lock, the condition tested again
//    on the record as read under the lock; a record held by another workstation stays as it is and is
//    repaired at a later run. A table that cannot be opened (or not exclusively, where the step needs
//    that) is left untouched.
//  - Each correction changes nothing on a second run over the data it left (CHECKKLASSEN counts the
//    classes without track again).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/dbserver.h"

namespace mv {

namespace platform::gui {
class WINDOW;
}

// The saved settings of one subject of the canon, in the order the merge keeps them.
struct SubjectRow {
  int64_t idFach = 0;
  bool auswahl = false;
  bool auswahlX = false;
  bool auswahl1 = false;
  bool auswahl2 = false;
  int64_t gewichtung = 0;
  std::string bezeich;
  std::string typ;
  bool kernfach = false;
  bool notCounted = false;
  friend bool operator==(const SubjectRow&, const SubjectRow&) = default;
};

// The subject row of the current record of a canon (or correction) table.
SubjectRow readSubjectRow(const platform::DBSERVER& table);

// "Schueler.dbf": a RELUNTER that, trimmed, begins with "eth" becomes "---".
void CLEANRELUNTER();
// Pupils of classes of tracks 592 and 9268: each pair NOTE16→NOTE32, NOTE17→NOTE33, NOTE18→NOTE34
// whose target is empty and whose source is not moves into the target, the source emptied.
void CHECKWRS();
// An empty "NotenWorte.dbf" (deleted records do not count) and its "NotenWorte.cdx" are replaced by the
// copies in the data root's "MRVDaten" folder (a missing table is fetched too). The table is only
// replaced when it can be had exclusively and a copy exists in another folder; table and index are then
// replaced together while held.
void CHECKNOTENWORTE();
// "Faecherkanon.dbf" opened exclusively: NOTE_NR 0 becomes FACH_NR. Nothing when it cannot be had
// exclusively.
void UPDATEFAECHERKANON();
// Classes whose ID_BILD is no track id of GETBILDUNGSGAENGE get ID_BILD 0 and an empty BILDGANG; when
// there are any, their number is shown (caption "Info"). Returns that number.
int64_t CHECKKLASSEN();
// Every class's NOTENTYP becomes the NOTENTYP of the first active report period of the data root's
// "Zeitabschnitt.dbf" ("" when none is active).
void NOTENART_EINTRAG();
// "Faecherkanon.dbf": for each of AUSWAHLX, AUSWAHL1 and AUSWAHL2 that no subject has set, every
// subject gets its AUSWAHL in that field. Works under the table's file lock; nothing while another
// workstation holds it.
void CHECK_FAECHERKANON();
// Every pupil of "Schueler.dbf" gets the ID_FORM of its class in "Klassen.dbf" (classes read in the
// order "ID_Klasse"; of two classes with one number the later in that order counts). Pupils of no
// known class stay as they are.
void CHECK_ZEUGNISEINTRAGSCHUELER();
// Writes the saved settings back onto the records of the open canon with the same ID_FACH (a later row
// of the same id wins); keepSelection true leaves AUSWAHLX, AUSWAHL1, AUSWAHL2 and NOTCOUNTED alone.
// Shows the wait window "Update: Fächerkanon" while it works. The server stays open. False when a
// record could not be written (on a shared server: one another workstation holds).
bool RESTOREFAECHERKANON(platform::DBSERVER& canon, const std::vector<SubjectRow>& rows, bool keepSelection,
                         platform::gui::WINDOW* owner = nullptr);
// Applies "Korrektur_Faecherkanon.dbf" of the period data folder to the canon (opened exclusively).
// True when the correction table was applied (or there is none); false when the canon or the
// correction table could not be opened, so that the correction stays for the next start.
bool KORREKTURFAECHERKANON(platform::gui::WINDOW* owner = nullptr);

}  // namespace mv
