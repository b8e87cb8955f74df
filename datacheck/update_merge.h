// The merge of delivered update tables ("Neu_" + live file name) into their live catalogue tables: the
// delivered records of the live table are replaced by those of the update table, the school's own
// records and settings stay, and the update table is then given a dated name so it is merged once.
//
// Invariants:
//  - A merge works on a copy of the live table while holding the live table exclusively and swaps the
//    copy in only when every step succeeded; otherwise the live table stays as it was and the update
//    table keeps its name, to be merged at the next start.
//  - The update table is renamed only after its merge succeeded. A merge repeated after a failed rename
//    removes the delivered records again before appending, so nothing is duplicated or lost; the cover
//    and supplement sheets and the index-card subjects instead delete an update table they could not
//    rename, so they are merged once.
#pragma once

#include <ctime>
#include <string>

namespace mv {

namespace platform::gui {
class WINDOW;
}

// What one merge run did.
struct MergeOutcome {
  bool canon = false;        // the subject canon was merged
  bool forms = false;        // the form catalogue was merged
  bool sheets = false;       // cover, supplement sheets or index-card subjects were merged
  bool wordings = false;     // the wording library was merged
  bool correction = false;   // the canon correction table was applied
};

// The dated name of a merged file: "DD.MM.YYYY_HH_MM_SS_" + its file name, from the run's start.
std::string datedName(const std::string& fileName, const std::string& runStamp);
// The stamp of now, and of a given moment: "DD.MM.YYYY_HH_MM_SS" in local time.
std::string runStampNow();
std::string runStampAt(std::time_t t);

// True when "Formulare.dbf" of the forms folder has fewer than the fourteen fields of the form catalogue;
// false when it has them all or cannot be opened.
bool CHECKNEUESFELD();
// Creates the work table "FORMULARE_X.dbf" in the forms folder with the fourteen fields of the form
// catalogue, replacing a table of that name. False when it could not be created.
bool CREATE_FORMULARE_X();
// Rebuilds a form catalogue with fewer fields through the work table, keeping its records; the
// catalogue is held exclusively meanwhile and replaced in whole. False (catalogue unchanged) on failure.
bool widenFormCatalogue();

// The whole merge run: the table check run, then canon, correction, forms (widened first when
// CHECKNEUESFELD), cover sheets, supplement sheets, index-card subjects ("NKK" of the school root),
// wording library ("Formulierungen" of the school root, only while it holds no text of kind 12); then
// the final information box (caption "Wichtige Info") when the canon or the forms were updated.
// runTableCheck false skips the table check run at the start (tests).
MergeOutcome CHECK_NEUDBFS(platform::gui::WINDOW* owner = nullptr, bool runTableCheck = true);

}  // namespace mv
