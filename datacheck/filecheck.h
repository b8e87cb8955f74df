// The table check run FILECHECK: the structure check over every table of the current data set, one
// after the other in a fixed order, then the pack of the report-period table and the rebuild of the
// subject canon's index, then the school list. It creates every missing table of a new or restored data
// set, upgrades every table whose declaration changed and rebuilds every missing or outdated index.
//
// Invariants:
//  - FIXEDFILES holds, after a run, exactly the upper-case base names of the tables whose fields the
//    run found different, in the order of the table list.
//  - The subject canon's orders are made as declared (its order "DUMMY" unique), so the next run finds
//    them as declared and does not rebuild them again.
//  - Index files that other workstations hold open are not deleted under them.
//  - A table none of whose files anybody wrote since the run last found it sound (check_stamps.h) is
//    passed over after a look at its files' sizes and times and its header; so are the pack and the
//    canon's rebuild when their table is unchanged since they last ran through.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/symbol.h"

namespace mv {

namespace platform::gui {
class WINDOW;
}

// One table of the run: the folder its path starts from, the file name passed, the class.
struct CheckedTable {
  enum class Folder { Data, Root, Wording, Forms, SchoolList };
  Folder folder;
  std::string file;
  platform::Symbol tableClass;
};

// The tables in the order the run checks them; the last one (the school list) comes after the pack and
// the canon rebuild.
const std::vector<CheckedTable>& checkedTables();

// The path the run passes for a table, from the folders in the settings store now.
std::string checkedPath(const CheckedTable& table);

// Runs the whole check: a new empty list under FIXEDFILES; the wait window "Datenbanken prüfen" with
// "Die Datenbanken werden überprüft!" (owned by owner, may be null) and the wait cursor while it works;
// DBCHECK for each table but the last; the report-period table packed (when it can be had exclusively);
// the subject canon's index rebuilt with its declared orders (into the existing file, without deleting
// it, while other workstations hold the canon; with whileHeld false not at all then, as the
// reorganisation wants it, which changes no table another program has open); DBCHECK for the school
// list. Failures of the single steps go to the error handler in force and the run goes on.
void FILECHECK(platform::gui::WINDOW* owner = nullptr, bool whileHeld = true);

// What the menu command "Datenbanken überprüfen" says when the check is done (caption "Info"); the
// check run itself, as the other commands run it, says nothing.
inline constexpr const char* kCheckedText = "Die Datenbanken wurden überprüft.";

// Test seam: called with the path passed for each table the run checks in full. Returns the hook before.
using FullCheckHook = std::function<void(const std::string& path)>;
FullCheckHook setFullCheckHook(FullCheckHook hook);

}  // namespace mv
