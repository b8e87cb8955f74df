// The shell commands and steps of the teacher edition's class package and return set:
// IMPORT_MEROVISTA (menu item 17890, and the first start without pupils with the argument true),
// EXPORT_MEROVISTA (mode from the argument), EXPORT_MEROVISTA_MENU (menu item 17892), the helpers
// GETKLASSEN1, GETIDFROMKLASSEN, CREATE_VERBAL2, KILLLEERETEXTE and KILLEXPORTTEXTE, and the
// shut-down step EXPORT_MEROVISTA (mode 1) of the teacher edition's closing.
#pragma once

namespace mv {

// Registers them with the command registry and the step registry; the program's entry calls it once.
void registerTeacherEditionCommands();

}  // namespace mv
