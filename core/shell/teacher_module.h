// The administrator's teacher module: its menu item "Lehrkräfte-Modul" (the command
// ZEIGESTARTFENSTERADMIN) opens the start window "Lehrkräftemodul : Startfenster", and the
// administrator works in the module until that window is left (Escape or "Lehrkräfte-Modul
// schließen"). WINSHELL::ZEIGESTARTFENSTERADMIN, which a window or print run calls when it is done,
// brings that start window back only while the administrator is in the module: a window opened from
// the administrator's own menu returns to the administrator's window.
#pragma once

namespace mv {

class WINSHELL;

// The menu item: into the teacher module, its start window shown.
void enterTeacherModule(WINSHELL& shell);
// True while the administrator works in the teacher module.
bool inTeacherModule();

}  // namespace mv
