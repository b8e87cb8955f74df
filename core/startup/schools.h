// A new school of an installation: its folder tree copied from the template school "000" beside it,
// its data folder written into its settings file, and its entry in the school list
// "MerovistaSchulen.dbf" of the installation root (the parent of CINIPFAD).
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// The school list of the installation root given (kSchoolListFileName in it).
std::string schoolListPath(std::string_view installationRoot);

// Creates school `number` (exactly three digits) when its folder does not exist yet: the folder and its
// "Update" folder, copies of "MRVDaten", "Formulare", "Report", "Formulierungen" and "NKK" of "000",
// [Setup] "Datenverzeichnis" = new root + "MRVDaten" in its "Merovista.INI", and a school-list entry with
// VERZ = number and PFAD = the new school root (an entry of that number already listed is used again,
// so a school has one entry). An existing folder: nothing is done. Any other number is
// refused (it becomes a folder name). The tree is put together in a staging folder of the installation
// root and moves into its place whole through the journaled replacement (platform/os/replacement.h);
// the list entry is written after the move, so the list never names a school that is not there. A
// kill leaves no half school (the next start makes it again) or a school without its entry (the next
// start lists it, listSchoolIfMissing). A failed step is returned and leaves no folder of the school.
platform::Status SCHULEANLEGEN(std::string_view number);

// The school-list entry of an existing school `number` when the list has none (a kill between a new
// school's move and its entry): VERZ = number, PFAD = its root. Nothing is done without the school
// folder or the list, or when the entry is there.
platform::Status listSchoolIfMissing(std::string_view number);

}  // namespace mv
