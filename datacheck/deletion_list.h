// The deletion list "ToDelete.dbf" of the data folder (one field Datei C 50: a bare file name of that
// folder, no index): every print-table builder lists the files of its table there, and the shut-down
// works the list off. Also the two tests both sides make before they touch a table file: whether a
// name belongs to one of the data folder's own tables, and whether another workstation has a table
// open.
//
// Guarantees of working the list off:
//  - only bare file names ending in .dbf, .fpt or .cdx (any case) are deleted, never one with a folder
//    part, never one of the data folder's own tables (Schueler, Klassen, ..., the list itself);
//  - the files of a table that another workstation (or another server of this process) has open are
//    left alone and stay listed for the next shut-down;
//  - the list is opened exclusively; when another workstation has it open nothing happens.
// Nothing here shows a box; failures of the table engine go to the error handler in force, except the
// quiet in-use tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// Creates an empty "ToDelete.dbf" in the data folder, replacing a file of that name. False when the
// table engine could not create it.
bool CREATE_TODELETE();

// Appends one record per file name, in the given order, creating the list first when the data folder
// has none. False when the list could not be created or written.
bool listForDeletion(const std::vector<std::string>& files);

// True when the base name (a file name without extension, any case) is that of one of the data
// folder's own tables, or of their delivered update copies ("Neu_" + name): a print table must never
// take such a name, and the shut-down never deletes such a file.
bool isDataFolderTableName(std::string_view baseName);

// True when the table file exists and cannot be opened exclusively because someone else has it open
// (another workstation, or another server of this process). Raises nothing.
bool tableInUseElsewhere(std::string_view tablePath);

// What one working-off of the list did, file names as listed (trimmed).
struct DeletionRun {
  bool listOpened = false;             // false: no list, or another has it open; nothing happened
  std::vector<std::string> removed;    // deleted
  std::vector<std::string> kept;       // left because their table is in use; still listed
  std::vector<std::string> refused;    // not a name that may be deleted; dropped from the list
};

// Works off the list of the data folder as the guarantees above say: deletes the listed files that
// exist, then leaves the list holding only the kept names.
DeletionRun workOffDeletionList();

}  // namespace mv
