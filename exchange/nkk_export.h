// The grade-index-card export: the administrator menu's item 4613 "Für VELMARKISTE exportieren"
// (popup "Bearbeiten" > "Notenkarteikarte") hands the grade index cards of the school to the
// administration program Velmarkiste on a drive, in "<Laufwerk>:\XQ-Export\NKK2XQ\", plain, as that
// program reads them: "NKK_Noten.DBF", "NKK_Noten.CDX", "NKK_Faecher.dbf", "NKK_Faecher.cdx" of the
// index-card folder "NKK\" and "NKK_Klassen.dbf", "NKK_Klassen.cdx", copies of the active period's
// class table that the command puts there first.
//
// Guarantees:
//  - The class copies are written through a temporary file, compared and renamed (platform::copyFileChecked),
//    under the file lock of "Klassen.dbf"; a failed copy stops the export with its message, so an older
//    class copy is never handed on as current.
//  - The index-card tables are copied to the drive (DISKUSB:SPEICHERNNKK) while their file locks are
//    held, so no workstation writes one mid-copy; a table another workstation holds stops the export
//    before anything is copied.
//  - The closing box tells whether every file arrived (MYERFOLG).
// All calls belong to the GUI thread.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// The six files, in the order they are copied.
const std::vector<std::string>& indexCardExportFiles();

// WINSHELL:NKK_EXPORT; returns NIL.
platform::Usual NKK_EXPORT(WINSHELL& shell);

}  // namespace mv
