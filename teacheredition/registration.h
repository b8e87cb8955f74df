// The shell commands, window classes and start-up steps of the teacher edition.
// Class package and return set: IMPORT_MEROVISTA (menu item 17890, and the first start without pupils
// with the argument true), EXPORT_MEROVISTA (mode from the argument), EXPORT_MEROVISTA_MENU (menu item
// 17892), the helpers GETKLASSEN1, GETIDFROMKLASSEN, CREATE_VERBAL2, KILLLEERETEXTE and
// KILLEXPORTTEXTE, and the shut-down step EXPORT_MEROVISTA (mode 1) of the closing.
// Run and upkeep: the menu "Weiteres" items REORGANISATION_TSR, FILECHECK_TSR, BACKUP_TSR, RESTORE_TSR
// and BACKUPDATUM_TSR (with the work commands BACKUP_ZIP_TSR, RESTORE_ZIP_TSR, BACKUPDATUM_ZIP_TSR,
// which take the drive letter), REORGANISATIONSTART_TSR, ANMELDUNG_TSR, ABMELDUNG_TSR,
// CHECKNEUSTART_TSR, CHECKINFO and USBHINWEIS; the window classes DLGINFO and DLGTAG_TSR; the steps
// ANMELDUNG_TSR, FILECHECK_TSR, REORGANISATIONSTART_TSR, FILECHECK_TSR_2, NEUSTART_TSR, CHECKINFO,
// ABMELDUNG_TSR and USBHINWEIS; and the key source of the data at rest (at_rest_key.h).
// Menu: FAQ, RESTOREORIGINALFENSTER_TSR (menu_commands.h), NEUPASSWORT_TSR (dlgpwneu_tsr.h),
// REPORTDRUCKEN (the text kind as the argument) and the eleven DRUCK_* items (wording_print.h), the
// window class SETUP_TSR ("Programm-Einstellungen", setup_tsr.h); the log-in's source of the package
// password (program_password.h).
#pragma once

namespace mv {

// Registers them; the program's entry calls it once at start-up.
void registerTeacherEditionCommands();

}  // namespace mv
