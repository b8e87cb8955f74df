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
//  - The two version gates read major × 10 + minor of the dotted "Vorversion" (10.1.0 gives 101); the
//    protocol's version line shows the first three characters without their dots.
//  - A copy writes a whole file or leaves its target; a copy of a file onto itself touches nothing and
//    is logged " NICHT kopiert". A live table that the copies of the subject canon, the grade index
//    card or the catalogues would overwrite without a "MRV_Bkp_" backup beside it is first kept as
//    "DD.MM.YYYY_HH_MM_SS_" + its name.
//  - Appends are made on a copy that takes the table's place whole; a record equal in every field to
//    one already in the table is not appended again, so a step repeated after a kill adds nothing.
//  - "Formulare.dbf" is held exclusively for its rebuild; held elsewhere, the run stops before it with a
//    protocol line and goes on at the next start.
//  - Every delete, rename and append is checked; a failure writes its line ("NICHT gelöscht",
//    "NICHT umbenannt", "NICHT eingelesen"). Nothing is shown on screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// The number the gates use: major × 10 + minor of a dotted version ("7.1.4" 71, "10.1.0" 101); a
// missing or non-numeric part counts 0.
int fullUpdateVersionNumber(std::string_view version);
// The protocol's version text: the first three characters with every "." removed ("10.1.0" "10").
std::string fullUpdateVersionText(std::string_view version);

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
