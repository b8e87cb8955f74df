// The reorganisation: compacts the shared tables of one school. For three fixed groups of tables
// (forms catalogues, the data folder's main tables, the wording library) it packs each table, removing
// the records marked as deleted, drops its index file and writes one protocol file per group; then it
// rebuilds the index files of the two grade-index-card tables, fills empty verbal texts with a blank
// and ends with the table check run (FILECHECK), which rebuilds every missing index from the
// declarations.
//
// Invariants:
//  - Nothing runs while another workstation is registered on the data folder, nor while an input window
//    of this program is open (its tables would be closed under it): the run refuses and writes nothing.
//  - A table is packed only while this workstation holds it exclusively, and its index file is deleted
//    only then; a table that another workstation holds open keeps its table and index files untouched
//    and is protocolled ":  Nicht OK".
//  - A pack writes the kept records to a new file beside the table and puts it in place in one rename;
//    the memo file is not rewritten. A failure at any point leaves the old table whole under its name.
// Everything runs on the GUI thread.
#pragma once

#include <string>
#include <vector>

namespace mv {

namespace platform::gui {
class WINDOW;
}

// The table files of group 1 (the forms folder's "Formulare.dbf", "Deckblaetter.dbf",
// "Beiblaetter.dbf"), group 2 (the data folder's "Schueler.dbf", "Klassen.dbf", "Verbal.dbf",
// "Faecherkanon.dbf", "Beurteilung.dbf", "Beurteilung_S.dbf": the assessment ticks, whose saves leave
// deleted records behind when another workstation kept their pack from running) or group 3 (the wording folder's "MRVTexte.dbf", followed by
// "Def_Texte.dbf" and "Def_Bereiche.dbf" when "Def_Texte.dbf" exists there now) as full paths, in the
// order they are reorganised. The folders are read from the settings store at each call. Any other
// group number gives an empty list.
std::vector<std::string> GETFILES(int group);

// The protocol file of a group: "Protokoll_Reorganisation_<group>.txt" in the school root.
std::string protocolPath(int group);

// How a reorganisation ended.
enum class ReorganisationOutcome {
  Done,             // every step ran (single tables may be protocolled "Nicht OK")
  OtherUsers,       // refused: more than one workstation is registered on the data folder
  InputWindowOpen,  // refused: an input window of this program is open
};

// Runs the whole reorganisation. Refusals show a box with the stop icon captioned "Hinweis" ("Es sind
// noch andere Anwender aktiv.\r\nDatenreorganisation im Moment nicht möglich!" for other users, "Es ist
// noch ein Eingabefenster geöffnet.\r\nDatenreorganisation im Moment nicht möglich!" for an open input
// window) and change nothing. Otherwise: every table of this program is closed; for each group in turn the group's
// protocol file is written anew (code page 1252, CR LF) with one line per table, the base name padded to
// 30 characters followed by ":  OK" or ":  Nicht OK"; a table that cannot be opened exclusively or not
// packed is reported with "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n"
// and its path. Then, under the progress box "Datenreorganisation" (owned by owner, may be null), the
// grade-index-card indexes are rebuilt and every verbal text that is empty or only blanks becomes " ";
// last FILECHECK runs. There is no closing message.
ReorganisationOutcome REORGANISATION(platform::gui::WINDOW* owner = nullptr);
// What the menu command "Daten reorganisieren" says when it is done (caption "Info").
inline constexpr const char* kReorganisedText = "Die Daten wurden reorganisiert.";

// The start-up's reorganisation: nothing at all (no box) while more than one workstation is registered
// on the data folder, otherwise REORGANISATION. True when the reorganisation ran.
bool REORGANISATIONSTART(platform::gui::WINDOW* owner = nullptr);

// The start-up's maintenance step: REORGANISATIONSTART while fewer than two workstations are registered
// on the data folder, otherwise FILECHECK when the data folder holds no "Schueler.dbf", otherwise
// nothing.
void startupMaintenance(platform::gui::WINDOW* owner = nullptr);

}  // namespace mv
