// Ranks and grades of one text area (see wording_grades.h).
#include "data/wording_grades.h"

#include "core/common/utilities.h"

namespace mv {

using platform::Status;

namespace {

// Visits the wordings of kind and area number in the server's order without its views following, and
// puts the server back on its record afterwards (at the end when it stood there).
template <class Visit>
void scanArea(DBMRVTEXTE_VO& t, int kind, const std::string& number, Visit visit) {
  if (!t.USED()) return;
  const bool atEnd = t.EOF();
  const int64_t back = t.RECNO();
  QuietWalk quiet(t);
  for (t.GOTOP(); !t.EOF(); t.SKIP())
    if (t.TEXTE_ID() == kind && t.BEREICHNR() == number) visit(t);
  // Record 0 is the end, whatever was appended meanwhile.
  t.GOTO(atEnd ? 0 : back);
}

}  // namespace

int rankValue(std::string_view rank) {
  size_t i = 0;
  while (i < rank.size() && rank[i] == ' ') ++i;
  int value = 0;
  for (; i < rank.size() && rank[i] >= '0' && rank[i] <= '9' && value < 100000; ++i) value = value * 10 + (rank[i] - '0');
  return value;
}

std::vector<std::string> GETABEREICH(DBMRVTEXTE_VO& server, int kind, const std::string& number) {
  std::vector<std::string> ranks;
  scanArea(server, kind, number, [&ranks](DBMRVTEXTE_VO& t) { ranks.push_back(t.RANG()); });
  return ranks;
}

std::vector<std::string> NEUESARRAY(const std::vector<std::string>& ranks, const std::string& from,
                                    const std::string& to) {
  const int low = rankValue(from);
  const int high = rankValue(to);
  std::vector<std::string> kept;
  for (const std::string& rank : ranks) {
    const int value = rankValue(rank);
    if (value >= low && value <= high) kept.push_back(rank);
  }
  return kept;
}

Status NOTENZUORDNEN(DBMRVTEXTE_VO& server, const std::vector<std::string>& ranks, const std::string& grade, int kind,
                     const std::string& number) {
  int refused = 0;
  scanArea(server, kind, number, [&](DBMRVTEXTE_VO& t) {
    if (!MYASCAN(ranks, t.RANG())) return;
    // A write that cannot have the record's lock is dropped by the table layer.
    t.NOTE(grade);
    if (!t.COMMIT()) ++refused;
  });
  if (refused == 0) return Status::ok();
  if (refused == 1)
    return Status::error("Bei 1 Textvorschlag konnte die Note nicht eingetragen werden, weil er gerade an einem "
                         "anderen Arbeitsplatz bearbeitet wird.");
  return Status::error("Bei " + std::to_string(refused) +
                       " Textvorschlägen konnte die Note nicht eingetragen werden, weil sie gerade an einem anderen "
                       "Arbeitsplatz bearbeitet werden.");
}

}  // namespace mv
