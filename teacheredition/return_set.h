// Returning the entries to the school (WINSHELL:EXPORT_MEROVISTA): the edition's pupil table and text
// table go to the drive as the return set, sealed with the transfer cipher under the log-in's password
// (CWP). Target: "A:\" for drive A, else X:\XQ-Export\TessaronTransfer\. Exactly three files:
//   "Schueler_Trans.ex1"  the sealed copy of "Schueler.dbf" (stored name "SCHUELER_TRANS.DBF")
//   "Verbal_Trans.ex1"    the sealed copy of "Verbal.dbf", cleaned as below ("VERBAL_TRANS.DBF")
//   "Verbal_Trans.ex3"    the sealed copy of its memo file "Verbal.fpt" ("VERBAL_TRANS.FPT")
//
// What a run guarantees:
//  - The edition's tables are only read. The copies are made and sealed in a private staging folder
//    of the data folder (each copy compared with its table), which goes on every way out (and a
//    killed run's at the next start); no plain copy reaches the drive.
//  - Each sealed file is copied onto the drive under a temporary name, read back and compared, and
//    only then takes its name; so every name of the set holds a whole sealed file. A failure names the
//    file and its cause; a read-only or full drive is reported. The closing goes on in any case.
//  - Mode 0 (the menu) asks and lets the user choose the drive; mode 1 (the closing) takes the
//    edition's drive (edition_drive.h) and asks for one only when there is none.
//  - With community-school data (LGMS) the text choice offers the text kinds of the copy; the kinds
//    not chosen leave the copy, then the empty texts; "&Abbruch" sends every text.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/school_files.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// The three names of the set, in the order written.
inline constexpr const char* kReturnSetFiles[] = {returnPupils().sealedTable.data(), returnTexts().sealedTable.data(),
                                                  returnTexts().sealedMemo.data()};

// The target folder of a drive letter in program form.
std::string returnSetFolder(char letter);

// WINSHELL:EXPORT_MEROVISTA with mode 0 (menu) or 1 (closing).
platform::Usual EXPORT_MEROVISTA(WINSHELL& shell, int mode);
// WINSHELL:EXPORT_MEROVISTA_MENU: EXPORT_MEROVISTA with mode 0.
platform::Usual EXPORT_MEROVISTA_MENU(WINSHELL& shell);

// Deletes every record of folder + "Verbal_Trans.dbf" whose INHALT holds no plain text (RTF2STRING)
// and packs the table; KILLLEERETEXTE does so in the data folder.
platform::Status killEmptyTexts(const std::string& folder);
void KILLLEERETEXTE();
// Deletes every record of folder + "Verbal_Trans.dbf" with that ID_FACH and that ID_KLASSE (a table
// without ID_KLASSE holds none) and packs the table; KILLEXPORTTEXTE does so in the data folder.
platform::Status killExportTexts(const std::string& folder, int64_t textKind, int64_t classId);
void KILLEXPORTTEXTE(int64_t textKind, int64_t classId);

// ---- for tests ----
// Called before each sealed file goes onto the drive with its name; false fails that copy.
void setReturnSetCopyHookForTesting(std::function<bool(const std::string& name)> hook);

}  // namespace mv
