// The wording library's tables as the verbal-text dialogs use them, and the changes of text areas.
// The tables lie in the wording folder of the school (data/school_files.h): the wordings
// "MRVTexte.dbf" (order "Rang": kind, sorter, area number, rank), the text kinds "Def_Texte.dbf" and the
// areas "Def_Bereiche.dbf". A text area is a row of the area table; its wordings are the wordings of
// its kind that carry its sorter, which is also what orders the areas of a kind in both tables.
//
// Guarantees:
//  - The tables are opened shared through their declarations, so fields are read and written through
//    the typed accessors; restrictions are C++ predicates, never expression text built from data.
//  - Every change locks what it writes first: the records of a change over several records (an area
//    row and its wordings, the rows of two areas exchanging their places) are all locked before the
//    first one is written, so a change that meets a record another workstation holds writes nothing.
//    An append holds the header lock; a new area is numbered and appended under the area table's file
//    lock, so two workstations never give out the same number.
//  - The wordings' compound index stays open and is kept current by every write; nothing is detached
//    and rebuilt on the shared table. A change over several records collects their record numbers
//    first and then writes each record once, by its number.
//  - A new area's id is the highest id of all areas + 1, its number the highest area number among the
//    kind's wordings + 1 (at most "99"), its sorter the highest sorter among the kind's areas and
//    wordings + 1 (at most "999"); so no number or sorter is given out twice, whatever moves and
//    deletions came before.
// All of it runs on the GUI thread; failures of opening go to the error handler in force, refusals
// come back as failed Status with a German message for the user.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"

namespace mv {

// The placeholder wording of a new area.
inline constexpr std::string_view kPlaceholderWording =
    "<Texte für neuen Bereich müssen noch erfasst bzw. eingelesen werden>";
// What a wording keeps of its area's name (the width of its field BEREICH).
inline constexpr int kWordingAreaWidth = 30;
inline constexpr int kMaxAreaNumber = 99;
inline constexpr int kMaxSorter = 999;
inline constexpr int kTextKindCount = 12;

// ---- opening (shared, read-write, first row; nullptr when the table did not open) ----

// The wordings in the order "Rang".
std::unique_ptr<DBMRVTEXTE_VO> openWordings();
// The areas in the order of that name ("SORTER", "Bereich_ID", "TEXTE_ID"; "" record order).
std::unique_ptr<DBDEFBEREICHE_VO> openAreas(std::string_view order);
// The text kinds in record order.
std::unique_ptr<DBDEFTEXTE_VO> openKinds();

// The rows of the table for which keep is true (an earlier filter is replaced); text is what DBFILTER()
// reports. The predicate reads the table's current row through its accessors.
template <class Table, class Keep>
void restrictTo(Table& table, Keep keep, std::string text) {
  table.SETFILTER([&table, keep](const platform::ExprRecord&) { return keep(static_cast<const Table&>(table)); },
                  std::move(text));
}

// ---- value forms ----

// "01" ... "99": two digits, a leading zero below 10.
std::string twoDigits(int n);
// "001" ... "999".
std::string threeDigits(int n);
// The number the text starts with (leading blanks skipped); 0 when it starts with none.
int leadingNumber(std::string_view text);

// ---- numbering of a new area ----

struct AreaNumbering {
  int32_t id = 0;
  std::string number;  // two digits
  std::string sorter;  // three digits
};
// The highest area id of all kinds + 1 (1 for an empty table).
int32_t nextAreaId();
// The highest area number among the wordings of the kind + 1.
int nextAreaNumber(int kind);
// The highest sorter among the areas and the wordings of the kind + 1.
int nextSorter(int kind);
// The three values for a new area of the kind; refused with a message when the kind has no area number
// (or sorter) left.
platform::Result<AreaNumbering> numberNewArea(int kind);

// ---- names ----

// Why the name cannot be an area name of the kind ("" when it can): empty, longer than the wordings
// keep (30 characters), or the name of another area of the kind (trimmed names compared; the area in
// record exceptRecno, the one being renamed, does not count).
std::string areaNameProblem(int kind, std::string_view name, int64_t exceptRecno = 0);

// ---- changes ----
// The area functions work on the area table a window shows (areas, any order and filter), leave it on
// the row they changed and report refusals with a German message.

// Appends a new area of the kind with that name to areas and its placeholder wording (rank "01", no
// grade) to the wordings, numbered as numberNewArea says; the new area row is current afterwards.
platform::Result<AreaNumbering> addArea(DBDEFBEREICHE_VO& areas, int kind, const std::string& name);
// Writes the name into the area row recno and into every wording of its kind with its sorter.
platform::Status renameArea(DBDEFBEREICHE_VO& areas, int64_t recno, const std::string& name);
// Deletes the area row recno and every wording of its kind with its sorter; the number of wordings deleted.
platform::Result<int> deleteArea(DBDEFBEREICHE_VO& areas, int64_t recno);
// The areas of rows first and second (one kind) exchange their sorters, in both rows and in every
// wording of the two areas.
platform::Status exchangeAreas(DBDEFBEREICHE_VO& areas, int64_t first, int64_t second);

// The wording side of the changes above, each over the wordings of kind with that sorter.
platform::Status appendPlaceholderWording(int kind, const std::string& number, const std::string& name,
                                          const std::string& sorter);
platform::Status renameAreaWordings(int kind, const std::string& sorter, const std::string& name);
platform::Result<int> deleteAreaWordings(int kind, const std::string& sorter);
// Every wording of the kind with sorter a gets b and every one with b gets a; each record is written once.
platform::Status exchangeWordingSorters(int kind, const std::string& a, const std::string& b);

// Locks every record of the list in table (waiting a little for each); on a record another holds, gives
// back every lock of table and answers false.
bool lockRecords(platform::DBSERVER& table, const std::vector<int64_t>& recnos);

}  // namespace mv
