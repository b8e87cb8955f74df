// The recovery of replacements that a kill or a power cut interrupted (platform/os/replacement.h),
// for the folders of the running installation: the data folder, the school root, the installation
// root around it and the program folder. It runs as a start-up step of both editions before any
// table is opened, and at the start of every command that replaces files (with that command's own
// target folders added). What it did goes to the error log; a box tells which folders were put
// back, finished or could not be recovered (caption "Wiederherstellung").
#pragma once

#include <string>
#include <vector>

#include "platform/os/replacement.h"

namespace mv {

// The folders of the running installation from the path keys (CDATPFAD, CINIPFAD, its parent,
// CPRGPFAD and CINIPFAD's "Import"), in program form; those not set are left out. The recovery
// there also removes temporary files of ours that a killed write left (platform/os/files.h).
std::vector<std::string> installationFoldersToRecover();

// Recovers in the installation's folders and in extra (program form); writes the log entry and shows
// the box when anything was found. Returns what was done.
std::vector<platform::RecoveredItem> RECOVERREPLACEMENTS(const std::vector<std::string>& extra = {});

// The box text for what the recovery did; "" when there is nothing to tell (nothing found, or only
// staging folders without journal removed, which go to the log alone).
std::string recoveryBoxText(const std::vector<platform::RecoveredItem>& items);
// Notes folder (a place outside the installation's folders, where a command stages a copy) in the
// program folder's places note, so that the next start recovers there too. Call it after the
// recovery of that folder and before the staging folder is made there; without a program folder the
// installation root takes the note.
platform::Status noteReplacementPlace(const std::string& folder);

// The log text: one row per item.
std::string recoveryLogText(const std::vector<platform::RecoveredItem>& items);

}  // namespace mv
