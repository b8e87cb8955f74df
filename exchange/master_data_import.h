// The two master-data imports of a new school year, from the family's school-administration program:
//  - EINLESENDIREKT ("Daten" > "Einlesen" > "Stammdaten" > "von VELMARKISTE direkt", and the checklist's
//    "VELMARKISTE direkt"): the tables of the administration program's data folder, found through
//    "VELMARK.INI" (HOLEXQDATENPFAD) or picked by the user;
//  - EINLESENDISK ("von Diskette/USB-Stick...", and the checklist's import button): the export archive
//    "XQExport_Merovista.zip" on a chosen drive ("A:\" or "<drive>:\XQ-Export\Merovista\"), unpacked
//    into the import folder "Import" of the school root.
// Both refuse while another workstation is registered on the data folder, before anything is touched;
// both ask for the import type (DLGIMPORTTYPE) and end in the staged merge of master_data_merge.h, so
// any failure leaves the live tables as they were. While the merge runs the shell's menu is greyed
// (the direct import also hides the toolbar and shows the wait window "Bitte warten..."); all of it,
// and the cursor, come back on every way out. The import folder is emptied at the start and the end of
// each export-folder run; the administration program's folder is only read.
#pragma once

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

platform::Usual EINLESENDIREKT(WINSHELL& shell);
platform::Usual EINLESENDISK(WINSHELL& shell);

}  // namespace mv
