// The grade import from the grade programs: EINLESEN_XQNV takes subject grades that the family's
// grade-management program ("XQNV") or the grade-book product Tavimor ("XQNV_Free") left on a
// removable drive, lists the grade sets of the delivery and opens the grade-import dialog
// (DLGNOTENIMPORT), which writes one set at a time into a class's grade column. Reached from the
// teacher edition's menu ("Fachnoten aus Notenverwaltung") and from the teacher's import choice.
//
// Delivery places on the chosen drive d:
//   d:\XQ-Export\XQNV-Noten\ZEUG_EXP.EX1  the grade work table sealed with the transfer-file container
//                                         (transfer_cipher.h) under [Installation] "Notenexportpasswort"
//   d:\XQNV_Free_Export.zip               the grade-book export, unpacked with ZIPPWEXPORT; its data file
//                                         "XQNV_Free_Export.rsd" is turned into the work table by the
//                                         importer "Merovista_SQL_Import.exe" of the program folder
//   d:\ZEUG_EXP.DBF                       a delivery older than version 4.5: recognised, never read
//
// Guarantees:
//  - Every run works in a private staging folder ".mvstage-XXXXXX" of the data folder, locked while
//    the run lives: the copied delivery, the unpacked archive, "ZEUG_EXP.DBF" and
//    "XQNV_Free_Export.rsd" lie there and nowhere else, and the dialog reads the work table there.
//    The folder goes on every way out; one that a killed run left (its lock free) is removed by the
//    recovery of the next start and of the next run, while a run of another workstation keeps its
//    own. (Earlier versions' ".mvnoten-XXXXXX" folders go at the next run too.)
//  - Of the archive only "XQNV_Free_Export.rsd" is taken; an archive with unsafe names, links or too
//    much data is refused whole by the zip component (platform/zip) and nothing of it is used.
//  - The work table is checked against its layout (names, types, widths) before its grade sets are
//    listed; the sealed delivery is opened only with the installation's grade-export password, and a
//    wrong password or a changed byte is refused before any table is made.
//  - The importer is started by its full path with the work folder as its one argument (no shell),
//    waited for within [Installation] "Notenimportsekunden" (600 when not set) with a cancel button,
//    and its exit code is checked.
//  - Nothing in the pupil table changes in the command; only the dialog writes.
// All calls belong to the GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/replacement.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbf_layout.h"

namespace mv {

class WINSHELL;

// ---- names of the delivery ----
inline constexpr std::string_view kGradeExportFolder = "XQ-Export\\XQNV-Noten\\";
inline constexpr std::string_view kGradeExportFile = "ZEUG_EXP.EX1";
inline constexpr std::string_view kGradeBookArchive = "XQNV_Free_Export.zip";
inline constexpr std::string_view kGradeBookData = "XQNV_Free_Export.rsd";
inline constexpr std::string_view kOldGradeTable = "ZEUG_EXP.DBF";
inline constexpr std::string_view kGradeWorkTable = "ZEUG_EXP.DBF";
inline constexpr std::string_view kGradeImporter = "Merovista_SQL_Import.exe";
// The prefix of the work folders of earlier versions in the data folder.
inline constexpr std::string_view kGradeWorkPrefix = ".mvnoten-";
// The importer's time limit when the installation sets none.
inline constexpr int kGradeImporterDefaultSeconds = 600;

// The fields of the grade work table, in their order: KLASSE C14, ZUNAME_S C20, VORNAME_S C20, FACH
// C25, SCHNITT N3.1, INFO C3, ZEUGNIS N1, ZEITPUNKT C11, BARCODE C7, LUDAX_ID C7.
const platform::DbStruct& gradeWorkTableFields();

// The private work folder of one run (see the file comment). Not copyable.
class GradeWorkFolder {
 public:
  // A fresh folder in dataFolder (with its separator); nullptr when it cannot be made.
  static std::unique_ptr<GradeWorkFolder> create(const std::string& dataFolder);
  ~GradeWorkFolder();
  GradeWorkFolder(const GradeWorkFolder&) = delete;
  GradeWorkFolder& operator=(const GradeWorkFolder&) = delete;

  // The folder with one closing separator.
  const std::string& folder() const { return folder_; }

 private:
  GradeWorkFolder() = default;
  std::unique_ptr<platform::StagingFolder> staging_;
  std::string folder_;
};

// Removes the work folders of earlier versions in dataFolder whose run is over (no run holds their
// lock).
void removeLeftOverGradeWorkFolders(const std::string& dataFolder);

// Test seam: called in the dialog after each pupil's grade is written ("Note", the count so far).
void setGradeImportHookForTesting(std::function<void(std::string_view step, int n)> hook);
void gradeImportStep(std::string_view step, int n);

// The grade line of a set: KLASSE padded to 14, two blanks, FACH padded to 25, two blanks, ZEITPUNKT
// padded to 11: 54 characters (longer values are cut to their field widths).
std::string gradeLine(std::string_view klasse, std::string_view fach, std::string_view zeitpunkt);
// A grade line cut at its columns, each part with its blanks: class 1-14, subject 17-41, kind 44-54.
struct GradeLineParts {
  std::string klasse, fach, zeitpunkt;
};
GradeLineParts cutGradeLine(std::string_view line);

// HOLE_ZEUGEXP: copies cFolder + "ZEUG_EXP.EX1" (found without regard to case) into workFolder and
// opens it there under password into "ZEUG_EXP.DBF" of workFolder. The failure's message is the
// German text for the user (a wrong password: "Die Datei ZEUG_EXP.EX1 kann mit diesem Passwort nicht
// gelesen werden oder ist beschädigt.").
platform::Status HOLE_ZEUGEXP(const std::string& cFolder, const std::string& workFolder, std::string_view password);

// NOTEN_TO_IMPORT: the distinct grade lines of cFolder + "ZEUG_EXP.DBF" in the order of their first
// appearance. An empty table shows the information that the export pool is still empty ("Info") and
// gives no lines; so does a table that does not open.
std::vector<std::string> NOTEN_TO_IMPORT(const std::string& cFolder);

// CREATE_ZEUG_EXP: deletes "ZEUG_EXP.DBF" and "ZEUG_EXP.cdx" of folder and creates "Zeug_Exp.dbf"
// there, empty, with the work table's fields.
platform::Status CREATE_ZEUG_EXP(const std::string& folder);

// CHECKVERSIONXQNV: false when the table has a field KLASSE whose width is not 14, else true (also
// when it has no such field or does not open).
bool CHECKVERSIONXQNV(const std::string& cFile);

// The work table of folder checked against its layout: every field of gradeWorkTableFields by name,
// with its type and width. The failure's message is the German text for the user.
platform::Status checkGradeWorkTable(const std::string& folder);

// EINLESEN_XQNV: the command; returns the shell window.
platform::Usual EINLESEN_XQNV(WINSHELL& shell);

}  // namespace mv
