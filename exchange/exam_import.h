// The exam-results import: the exam program Examora leaves one archive per school type on a drive
// ("<Laufwerk>:\XQ-Export\Examora_HS\XQExport_Pruef_HS.zip", "_WRS", "_RS"); the administrator menu's
// "Importieren" items "Examora-HS-Daten", "Examora-WRS-Daten", "Examora-RS-Daten" take the exam pupils'
// grades and texts into "Schueler.dbf" and "Verbal.dbf" of the active report period.
//
// The work is the staged import of the return sets (staged_import.h), with its own scope:
//  - the archive is copied into "Import\" of the school root, where it stays, and unpacked by
//    UNZIPPENEXPORT into a fresh staging folder of the data folder; the zip component refuses names
//    leaving the folder, links and bombs. Only the type's two tables with their memo and index are
//    taken; any other entry refuses the archive; a failed unpack or a missing table stops with
//    "Die Prüfungsdaten sind unvollständig." before anything is written, so tables an earlier run left
//    are never read;
//  - the staged texts get the school's font (DLGTEXTFORMAT:HEIMLICH on the staging folder), the
//    tables are checked whole, then written in place under record locks with the journal: a pupil
//    found by BARCODE takes the exam table's fields by name, a text (BARCODE, ID_FACH) is rewritten or
//    appended; nothing is deleted and no table is packed, so colleagues go on working;
//  - an exam pupil unknown at school is not appended, and a school text of a kind the exam set lacks
//    stays; both are named in the closing box and in "Pruefung_Einlesen_<TIMESTAMP>.txt" of the
//    school root. After the import the unpacked tables are copied into "Import\" beside the archive.
// All calls belong to the GUI thread.
#pragma once

#include <string>

#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

// The values of one exam type (1 Hauptschule, 2 Werkrealschule, 3 Realschule).
struct ExamType {
  const char* school;   // "HAUPTSCHULE" in the question
  const char* program;  // "EXAMORA-HS 8"
  const char* archive;  // "XQExport_Pruef_HS.zip"
  const char* folder;   // "XQ-Export\Examora_HS\" below the drive's root
  const char* pupils;   // "SCHUELER_PR_HS.DBF" in the archive
  const char* texts;    // "Verbal_PR_HS.DBF" in the archive
};
// nullptr for a type other than 1 to 3.
const ExamType* examType(int type);
// The explanation question of the type.
std::string examQuestion(const ExamType& type);

// WINSHELL:IMPORT_EXAMORA (type 1, 2 or 3) and the three menu commands; each returns NIL.
platform::Usual IMPORT_EXAMORA(WINSHELL& shell, int type);
platform::Usual IMPORT_EXAMORA_HS(WINSHELL& shell);
platform::Usual IMPORT_EXAMORA_WRS(WINSHELL& shell);
platform::Usual IMPORT_EXAMORA_RS(WINSHELL& shell);

}  // namespace mv
