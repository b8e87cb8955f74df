// The shell commands and window classes of the data exchange: the master-data imports EINLESENDIREKT
// and EINLESENDISK (master_data_import.h), reached from the user menu's "Stammdaten" and the
// first-run checklist; GETFAECHER (transfer_texts.h); the grade import EINLESEN_XQNV (grade_import.h),
// reached from the teacher edition's menu; the reading of teacher entries IMPORT_TESSARONNOTEN,
// IMPORT_TESSARONTEXTE (administrator menu items 4645, 4646) and the teacher's import choice
// EINLESENSTART (start window code 6), with the start-up step TESSARONEINLESEN that finishes an
// interrupted one (teacher_entries.h); the earlier commands IMPORT_TESSARONTEXTE_MRV_7,
// IMPORT_TESSARONNOTEN_XQ7, IMPORT_TESSARON_XQ7, IMPORT_TESSARONGMSTEXTE, IMPORT_TESSARON by event
// name only (earlier_imports.h); the exam import IMPORT_EXAMORA_HS, _WRS, _RS (administrator menu
// items 4641 to 4643) and IMPORT_EXAMORA (exam_import.h); the index-card export NKK_EXPORT (item
// 4613, nkk_export.h); the dialogs DLGSHOWMISSFZ, DLGKLASSEIMPORT,
// DLGTRANSFERPASSWORT, DLGEINLESENSTART (owned by the shell) and DLGPWEINGABE (without owner).
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerExchangeCommands();

}  // namespace mv
