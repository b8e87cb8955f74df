// The full data update after a new version was installed (WINSHELL:VOLLUPDATE): the first
// administrator start after an installation copies what the installation delivered into the school's
// live folders, puts back the school's own entries from the "MRV_Bkp_" backups it left and writes the
// protocol "Protokoll_Update_9.txt" (Windows-1252, CR LF) into the school root. The installation's
// marker "MRV_6_7_8_Update.ini" in the school root ([Update] "Vorversion") starts it.
//
// Folders: the delivery folder is common application data (special folder 35) + "Halvoris/Merovista/"
// + the school number + "/", the template folder the same with "000".
//
// Rules it keeps:
//  - It runs only after the administrator's login and only while no other user is registered on the
//    data (the start-up step; otherwise "Hinweis" tells it waits for the next start and the marker
//    stays).
//  - After each of its 23 steps the marker records [Update] "Schritt" (written whole), so a run that
//    was killed, failed or stopped goes on after its last finished step at the next administrator
//    start. The marker takes its dated name "DD.MM.YYYY_HH_MM_SS_MRV_6_7_8_Update.ini" only after the
//    last step; a further start runs nothing.
//  - The version number of both gates and of the protocol's version line: the first three characters
//    of "Vorversion" without their dots, read as a whole number (7.1.4 gives 71, 10.1.0 gives 10). A
//    "Vorversion" of 10 or more (the updater writes one from version 10 on) thus reads below 71: step 10,
//    which brings back the saved wording library, is skipped, and step 21 runs.
//  - Step 21 (a "Vorversion" below 80): the clean-up of the old directory layout (CHECKTS_UPDATE1A with
//    the school root, or CHECKTS_UPDATE2A with the data root when MEROVISTASTARTDA is set) copies the
//    old layout's tables, proxy file and folders into the school's own folder where it lacks them; it
//    overwrites and removes nothing. An entry that cannot be copied gets its " NICHT kopiert" line and
//    the step ends with "Alte Verzeichnisse NICHT vollständig in Unterverzeichnis kopiert.".
//  - A copy writes a whole file or leaves its target; a copy of a file onto itself touches nothing and
//    is logged " NICHT kopiert". A live table that the copies of the subject canon, the grade index
//    card or the catalogues would overwrite without a "MRV_Bkp_" backup beside it is first kept as
//    "DD.MM.YYYY_HH_MM_SS_" + its name.
//  - Appends take every visible record of the source as it stands (equal records too), on a copy that
//    takes the table's place whole; the table is not packed, so records marked deleted in it stay.
//  - "Formulare.dbf" is held exclusively for its rebuild; held elsewhere, the run stops before it with a
//    protocol line and goes on at the next start.
//  - Every delete, rename and append is checked; a failure writes its line ("NICHT gelöscht",
//    "NICHT umbenannt", "NICHT eingelesen"). Nothing is shown on screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

inline constexpr std::string_view kFullUpdateMarker = "MRV_6_7_8_Update.ini";
inline constexpr std::string_view kFullUpdateProtocol = "Protokoll_Update_9.txt";
inline constexpr int kFullUpdateSteps = 23;
inline constexpr std::string_view kFullUpdatePostponedText =
    "Das Daten-Update wird beim nächsten Start ausgeführt, wenn keine anderen Anwender angemeldet sind.";

struct FullUpdateResult {
  enum class State {
    NotDue,   // no marker in the school root
    Done,     // every step ran and the marker has its dated name
    Stopped,  // a step could not run ("Formulare.dbf" held elsewhere, marker not renamed); goes on later
  };
  State state = State::NotDue;
  int lastStep = 0;  // the last step finished (recorded in the marker)
};

// The number the gates use: the leading digits of fullUpdateVersionText ("7.1.4" 71, "8.2" 82,
// "10.1.0" 10, " " 0).
int fullUpdateVersionNumber(std::string_view version);
// The protocol's version text: the first three characters with every "." removed ("10.1.0" "10").
std::string fullUpdateVersionText(std::string_view version);

// The clean-ups of the old directory layout (step 21): from the common folder's "Halvoris/Merovista/"
// into the school root, or from the folder above the data root into it. The protocol lines of the
// entries that could not be copied ("<from> nach <to> NICHT kopiert"); none when all arrived.
std::vector<std::string> CHECKTS_UPDATE1A(std::string_view schoolRootFolder);
std::vector<std::string> CHECKTS_UPDATE2A(std::string_view dataRootFolder);

// Runs the procedure from the step after the marker's "Schritt".
FullUpdateResult runFullUpdate();

// WINSHELL:VOLLUPDATE: runs it; returns the shell window's stand-in (nil).
platform::Usual VOLLUPDATE(WINSHELL& shell);

// The start-up step VOLLUPDATE: the procedure while no other user is registered on the data, else the
// "Hinweis" box and the marker stays.
void provideFullUpdateStep();

// Test seam: called after each step is recorded in the marker, with the step's number.
void setFullUpdateHookForTesting(std::function<void(int step)> hook);

}  // namespace mv
