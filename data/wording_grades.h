// Ranks and grades of the wordings of one text area, as the wording library window and the text-entry
// dialogs grade a range of ranks: the rank list of an area (GETABEREICH), the ranks of a range
// (NEUESARRAY) and the grade written into them (NOTENZUORDNEN).
//
// Guarantees:
//  - An area is the wordings of one kind with one area number (BEREICHNR as stored). The scans go
//    through the caller's server in its order, picking the area's wordings by a C++ condition on their
//    fields; the server's filter is left as it is, so it must let every wording of the kind through
//    (the wording pages' servers are filtered to their kind).
//  - While a scan runs the server tells its views nothing; afterwards it stands on the record it stood
//    on before and its views hear one change.
//  - Each grade is written under the lock of its record (the table layer's lock of a single write) and
//    committed at once; a record another workstation holds, or has deleted meanwhile, keeps its grade
//    and is counted in the refusal.
// All of it runs on the calling thread; nothing is shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"

namespace mv {

// Holds the server's notifications back for one walk or scan; its views hear one change when it ends.
class QuietWalk {
 public:
  explicit QuietWalk(platform::DBSERVER& server) : server_(server) { server_.SUSPENDNOTIFICATION(); }
  ~QuietWalk() { server_.RESETNOTIFICATION(); }
  QuietWalk(const QuietWalk&) = delete;
  QuietWalk& operator=(const QuietWalk&) = delete;

 private:
  platform::DBSERVER& server_;
};

// The numeric value of a rank text: leading blanks skipped, then its leading digits; 0 when it starts
// with no digit (a blank rank, "ab", "-3").
int rankValue(std::string_view rank);

// The RANG texts (as stored) of the wordings of kind and area number, in the server's order; equal
// ranks as often as they occur.
std::vector<std::string> GETABEREICH(DBMRVTEXTE_VO& server, int kind, const std::string& number);

// The ranks of the list, in their order, whose value lies between the values of from and to (both
// included); may be empty.
std::vector<std::string> NEUESARRAY(const std::vector<std::string>& ranks, const std::string& from,
                                    const std::string& to);

// Writes grade (" " or "" clears it) into NOTE of every wording of kind and area number whose rank is
// one of ranks (compared trimmed and without regard to case). Fails, with a German message naming how
// many kept their grade, when a wording could not be written.
platform::Status NOTENZUORDNEN(DBMRVTEXTE_VO& server, const std::vector<std::string>& ranks, const std::string& grade,
                               int kind, const std::string& number);

}  // namespace mv
