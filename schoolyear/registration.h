// The shell commands and window classes of the school-year setup: the class cache and form version
// (HOLEKLASSEN, GETFORMULARVERSION), the deletions of classes and entries with their dialogs
// (KILLKLASSE, KILLEINGABEN, KILLEINGABE, KILLVERBAL, KILLALL), and the class choosers.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerSchoolYearCommands();

}  // namespace mv
