// The earlier commands that read the teacher edition's return set at the school. No menu item, button
// or other code sends them; the shell runs one by its event name. Each is the staged import of the
// live commands (staged_import.h, teacher_entries.h: the copy into a private folder, the password, the
// checks, the in-place write under record locks with its journal) with its own question and scope:
//  - IMPORT_TESSARONTEXTE_MRV_7: the texts of the whole transfer at once; the class named is that of
//    the first transferred pupil.
//  - IMPORT_TESSARONNOTEN_XQ7: the grades of every transferred pupil, each found by BARCODE, so no
//    pupil is doubled.
//  - IMPORT_TESSARON_XQ7: the texts, then the pupils, of the whole transfer in one run.
//  - IMPORT_TESSARONGMSTEXTE: the texts of the whole transfer; of every pupil of the first class at
//    school, the texts of kinds the transfer lacks are removed after the dated copy, each named.
//  - IMPORT_TESSARON with NOTEN_PLUS_TEXTE_EINLESEN: the live start (kind "NT"), class choice and
//    loop; each pass writes the chosen class's texts, then its pupils, in one journaled run.
// The deciphered tables never reach the data folder: they live in the staging folder, which goes at
// the end of every run. All calls belong to the GUI thread.
#pragma once

#include <cstdint>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;
class StagedImport;

platform::Usual IMPORT_TESSARONTEXTE_MRV_7(WINSHELL& shell);
platform::Usual IMPORT_TESSARONNOTEN_XQ7(WINSHELL& shell);
platform::Usual IMPORT_TESSARON_XQ7(WINSHELL& shell);
platform::Usual IMPORT_TESSARONGMSTEXTE(WINSHELL& shell);
platform::Usual IMPORT_TESSARON(WINSHELL& shell);
// WINSHELL:NOTEN_PLUS_TEXTE_EINLESEN: the question for the class, its texts and grades, the closing box.
void NOTEN_PLUS_TEXTE_EINLESEN(WINSHELL& shell, StagedImport& set, int64_t classId);

}  // namespace mv
