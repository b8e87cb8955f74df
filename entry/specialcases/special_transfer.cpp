// The transfer of decimal grades into a grade column (see special_transfer.h).
#include "entry/specialcases/special_transfer.h"

#include <cmath>
#include <memory>

#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

const TransferTarget kTransferLtop{
    "PROJEKTDEZ", "GLTOP",
    "Eintragung beendet. Sie finden die Noten nun im Karteireiter NOTEN, und zwar in der Spalte LTOP (=Leistung im "
    "themenorientierten Projekt).",
    "Das Fach LTOP muss im Fächerkanon ausgewählt sein, so dass es in der Tabelle für die Noteneingabe erscheint. "
    "Ansonsten ist eine Notenübertragung nicht möglich!",
    "LTOP"};
const TransferTarget kTransferGdg{
    "SCHNITT_HS", "GGDG",
    "Eintragung beendet. Sie finden die Noten nun im Karteireiter NOTEN, und zwar in der Spalte GDG (=Durchschnitt der "
    "Gesamtleistung).",
    "Das Fach GDG muss im Fächerkanon ausgewählt sein, so dass es in der Tabelle für die Noteneingabe erscheint. "
    "Ansonsten ist eine Notenübertragung nicht möglich!",
    "GDG"};
const TransferTarget kTransferLpraes{
    "PRAESDEZ", "GLPRAES",
    "Eintragung beendet. Sie finden die Noten nun im Karteireiter NOTEN, und zwar in der Spalte LPRAES (=Leistung in "
    "der Präsentationsprüfung).",
    "Das Fach LPRAES muss im Fächerkanon ausgewählt sein, so dass es in der Tabelle für die Noteneingabe erscheint. "
    "Ansonsten ist eine Notenübertragung nicht möglich!",
    "LPRAES"};

std::optional<std::string> wholeGradeOf(double decimal) {
  if (decimal < 0) return std::nullopt;
  if (decimal == 0) return std::string();
  // The field holds one decimal place: round on tenths so 2.45 stored as 2.4999… still reads 2,5.
  const double tenths = std::round(decimal * 10.0);
  // Adding 0.5 and flooring rounds halves upward: 2.4 gives 24 tenths, then 2.9, then "2"; 2.5
  // gives 25 tenths, then 3.0, then "3". Because tenths are rounded first, a value of 3.46 becomes
  // 35 tenths and ends as "4".
  return std::to_string(static_cast<int64_t>(std::floor(tenths / 10.0 + 0.5)));
}

namespace {

// One write decided in the first pass. The name is taken along while the cursor stands on the
// pupil, so a pupil that cannot be locked later can be named without another read.
struct Planned {
  int64_t recno;
  std::string grade;
  std::string name;
};

std::string nameOf(const platform::DBSERVER& t) {
  return platform::RTRIM(t.FIELDGET("ZUNAME_S").asString()) + ", " + platform::RTRIM(t.FIELDGET("VORNAME_S").asString());
}

}  // namespace

// Works in two passes over one view: the first only reads and collects the plan, the second writes
// it. The question can therefore state the full number of affected grades before the first record
// is touched.
TransferOutcome transferWholeGrades(const ClassCondition& condition, std::string_view sourceField,
                                    std::string_view gradeField, const std::function<bool(int)>& confirm) {
  TransferOutcome outcome;
  std::unique_ptr<PupilView> pupils = PupilView::open(condition, pupilSortOrder());
  if (!pupils) {
    // Without a view there is no pupil to name, so the table's name goes into failed; the caller
    // then does not take the empty result for a success.
    outcome.failed.push_back(std::string(pupilTable()));
    return outcome;
  }
  // What each pupil gets, and how many grades already there it would change.
  std::vector<Planned> plan;
  int changes = 0;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP(1)) {
    const std::optional<std::string> grade = wholeGradeOf(pupils->FIELDGET(sourceField).asFloat());
    // Skipped pupils do not enter the plan, so they count neither as changes nor as written.
    if (!grade) continue;
    const std::string present = platform::ALLTRIM(pupils->FIELDGET(gradeField).asString());
    // Counts only grades that would be lost: "3" against a new "2" or a new "" counts, while an
    // empty field or an equal "2" does not. Equal grades still enter the plan and are written
    // again.
    if (!present.empty() && present != *grade) ++changes;
    plan.push_back({pupils->RECNO(), *grade, nameOf(*pupils)});
  }
  // An empty confirm function means the transfer goes ahead without asking.
  if (changes > 0 && confirm && !confirm(changes)) {
    outcome.declined = true;
    pupils->CLOSE();
    return outcome;
  }
  for (const Planned& p : plan) {
    // Goes by record number rather than by skipping, so the second pass does not depend on where
    // the first left the cursor.
    pupils->GOTO(p.recno);
    if (!pupils->RLOCK(p.recno)) {
      outcome.failed.push_back(p.name);
      continue;
    }
    // COMMIT runs only after a successful FIELDPUT, and the lock is given back before the result
    // is judged, so a failed write leaves no record locked.
    const bool stored = pupils->FIELDPUT(gradeField, Usual(p.grade)) && pupils->COMMIT();
    pupils->UNLOCK(p.recno);
    if (stored) ++outcome.written;
    else outcome.failed.push_back(p.name);
  }
  pupils->CLOSE();
  return outcome;
}

std::string overwriteQuestion(int n, std::string_view subject) {
  const std::string which = n == 1 ? " ist bei 1 Schüler bereits eine Note eingetragen, die dabei geändert oder gelöscht wird."
                                   : " sind bei " + std::to_string(n) +
                                         " Schülern bereits Noten eingetragen, die dabei geändert oder gelöscht werden.";
  return "In der Spalte " + std::string(subject) + which + "\r\nSollen die Noten trotzdem übertragen werden?";
}

std::string transferMessage(const TransferTarget& target, const TransferOutcome& outcome) {
  std::string text(target.doneText);
  if (outcome.failed.empty()) return text;
  text += "\r\n\r\nBei " + std::to_string(outcome.failed.size()) +
          (outcome.failed.size() == 1 ? " Schüler" : " Schülern") +
          " konnte die Note nicht eingetragen werden (Datensatz im Moment in Bearbeitung):";
  for (const std::string& name : outcome.failed) text += "\r\n" + name;
  return text;
}

}  // namespace mv
