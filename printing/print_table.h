// Building the report-card print table of a class (layout in print_layout.h): the empty table
// <base>.dbf with its memo file and the orders "Bestand1" (geschlecht+zuname_s+vorname_s) and
// "Bestand2" (zuname_s+vorname_s) in <base>.cdx, in the data folder, where base is the trimmed class
// name after REPLACESLASH ("7/1" → 7_1). Beside the table the build
//  - writes the print parameters into [TEMP] of the edition's settings file (Klassenlehrer,
//    Klassenstufe, BildungsgangID, Zentriert, Wappen, in this order) and hands them back in memory;
//    the print run of this build reads the ones in memory;
//  - sets GLPOSITION (one true per grade position: 2 + G), GLMEMOTEXT ({ID_FACH, memo field} per
//    verbal subject) and GLAFAECHER (the graded subjects' names) in the settings store;
//  - lists <base>.dbf, <base>.cdx, <base>.fpt in the deletion list (deletion_list.h).
//
// The table is held for the run: the build keeps it open (shared) in the PrintTable it returns until
// that is released or destroyed. Servers of this process still open it by name (the fill, the print
// run); another workstation that wants to build or delete it finds it in use and refuses or skips.
// A new build of the same table in this process releases an earlier hold first.
//
// A build is refused, before anything is written or deleted, when the class table is empty, the class
// id is not in it, the class has no name, the base name is that of one of the data folder's own tables
// or an existing table of that name is no print table (it does not begin with Barcode C 8, Zuname_s
// C 50, Vorname_s C 100), or the table is in use elsewhere. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/print_layout.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

// The print parameters of a class.
struct PrintParameters {
  std::string Klassenlehrer;   // KUERZEL1, trimmed
  int64_t Klassenstufe = 0;    // STUFE
  int64_t BildungsgangID = 0;  // ID_BILD
  bool Zentriert = false;      // ZENTRIERT
  bool Wappen = false;         // WAPPEN
  friend bool operator==(const PrintParameters&, const PrintParameters&) = default;
};

// The hold of a built table: an open server of it. Releasing closes it.
class PrintTableHold {
 public:
  explicit PrintTableHold(std::unique_ptr<platform::DBSERVER> server);
  ~PrintTableHold();
  PrintTableHold(const PrintTableHold&) = delete;
  PrintTableHold& operator=(const PrintTableHold&) = delete;
  bool held() const;
  void release();

 private:
  std::unique_ptr<platform::DBSERVER> server_;
};

// A built print table, as the fill and the print run take it.
struct PrintTable {
  int64_t classId = 0;
  std::string className;  // KLASSE, trimmed
  std::string baseName;   // REPLACESLASH(className)
  std::string path;       // data folder + baseName + ".dbf"
  PrintLayout layout;
  PrintParameters parameters;
  std::shared_ptr<PrintTableHold> hold;  // held until released or the last copy is gone

  bool held() const { return hold && hold->held(); }
  // Ends the hold (the run is over); the table stays until the shut-down deletes it.
  void release() {
    if (hold) hold->release();
  }
};

enum class BuildResult {
  Built,
  NoClasses,     // "Klassen.dbf" holds no class
  UnknownClass,  // no class has that id
  NoName,        // the class's name is empty
  ReservedName,  // the base name is that of a table of the data folder that is no print table
  InUse,         // another workstation has the table open
  Failed,        // the table engine failed (its failure went to the error handler)
};

struct BuildOutcome {
  BuildResult result = BuildResult::Failed;
  std::optional<PrintTable> table;  // with Built
  std::string message;              // the German text for the user, "" with Built and Failed
  std::string caption;              // its caption
};

// Builds the empty print table of the class as the file comment says, showing nothing.
BuildOutcome buildPrintTable(int64_t classId, PrintTableKind kind);

// The builders of the print commands: buildPrintTable, then the outcome's message in a box ("Info"
// for an empty class table or an unknown class, "Hinweis" for the refusals). Nothing when refused:
// the caller stops there.
std::optional<PrintTable> CREATEZEUGDBF(int64_t classId);
std::optional<PrintTable> CREATEZEUGDBF_GMS(int64_t classId);

// The base name of a class's print table: the trimmed class name after REPLACESLASH.
std::string printTableBaseName(std::string_view className);
// Why a print table of this base name may not be made or written in the data folder: a German text,
// or "" when it may. Tested by the builder and by a fill that opens the table by name.
std::string refusedBaseName(std::string_view className, std::string_view baseName);

// The base name of the sample tables of the designers and previews; no class prints under it.
inline constexpr std::string_view kSampleTableBase = "Temp";

// Ends this process's hold of the print table at path (data folder + base + ".dbf"), if it has one.
void releaseOwnPrintTableHold(const std::string& path);
// Deletes <base>.dbf, .fpt and .cdx of the data folder, creates the table from fields with the orders
// "Bestand1" and "Bestand2" and keeps it open as this process's hold; nothing when the engine failed.
std::shared_ptr<PrintTableHold> createHeldPrintTable(const std::string& baseName, const platform::DbStruct& fields);
// Sets GLPOSITION, GLMEMOTEXT and GLAFAECHER of the settings store for the layout's subjects.
void storePrintLayoutKeys(const PrintLayout& layout);

// Writes the notes of a build or fill to the program's log, one line each ("Drucktabelle: ...").
void logPrintTableNotes(const std::vector<std::string>& notes);

// The subjects of the canon for a track and level in the canon's order of that name ("Fach_Nr", or
// "Stufe": subject type, then subject number).
std::vector<PrintCanonSubject> readClassCanon(int64_t track, int64_t level, std::string_view order = "FACH_NR");

// ---- pieces of every print-table build (the report card's and the grade list's) ----

// Reads the class and makes the checks above, before anything is written: with Built the outcome's
// table holds the class id, name, base name, path and parameters (no layout, no hold), and an earlier
// hold of this process on that table has ended. Shows nothing.
BuildOutcome preparePrintTableBuild(int64_t classId);
// Deletes <base>.dbf, <base>.fpt and <base>.cdx of the data folder, each where it exists.
void removePrintTableFiles(std::string_view baseName);
// Keeps server (open on the created table) as the table's hold.
void holdPrintTable(PrintTable& table, std::unique_ptr<platform::DBSERVER> server);
// Shows the message of a refused build: "Info" boxes as information, the others as warnings.
void tellBuildRefusal(const BuildOutcome& outcome);

}  // namespace mv
