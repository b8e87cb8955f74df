// The grade transfer into the grade index card (see grade_transfer.h).
#include "indexcard/grade_transfer.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/lookups_periods.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

// The field positions (grade table, pupil table) that both tables have under one name and kind.
std::vector<std::pair<int, int>> sharedFields(const DBSERVER& grades, const DBSERVER& pupils) {
  std::vector<std::pair<int, int>> out;
  const platform::DbStruct to = grades.DBSTRUCT();
  const platform::DbStruct from = pupils.DBSTRUCT();
  for (size_t i = 0; i < to.size(); ++i) {
    const int source = pupils.FIELDPOS(to[i].name);
    if (source > 0 && from[static_cast<size_t>(source - 1)].type == to[i].type)
      out.emplace_back(static_cast<int>(i + 1), source);
  }
  return out;
}

// The class name and track of a class id, looked up once per class.
struct ClassFacts {
  std::string name;
  int64_t track = 0;
};

class ClassFactsCache {
 public:
  const ClassFacts& of(int64_t classId) {
    auto it = facts_.find(classId);
    if (it == facts_.end())
      it = facts_.emplace(classId, ClassFacts{GETKLASSEFROMID(classId), GETBILDUNGSGANGFROMKLASSENID(classId)}).first;
    return it->second;
  }

 private:
  std::map<int64_t, ClassFacts> facts_;
};

// The records of the grade table with that barcode (as stored) and period key, in key order.
std::vector<int64_t> recordsOfPeriod(DBNKK_NOTEN_VO& grades, bool seekable, const std::string& barcode,
                                     const std::string& periodKey) {
  std::vector<int64_t> out;
  auto matches = [&] { return platform::ALLTRIM(grades.ZEITABSCHN()) == periodKey; };
  if (seekable) {
    if (!grades.SEEK(Usual(barcode)) || !grades.FOUND()) return out;
    for (; !grades.EOF() && grades.BARCODE() == barcode; grades.SKIP())
      if (matches()) out.push_back(grades.RECNO());
  } else {
    for (grades.GOTOP(); !grades.EOF(); grades.SKIP())
      if (grades.BARCODE() == barcode && matches()) out.push_back(grades.RECNO());
  }
  return out;
}

Status failure(const DBSERVER& table, const char* what) {
  const Status& s = table.STATUS();
  return s ? Status::error(what) : s;
}

// Writes the pupil's new record: appended, the shared fields copied, the five fields of the period set,
// and the record written to the file. Returns its record number.
platform::Result<int64_t> appendRecord(DBNKK_NOTEN_VO& grades, const DBSCHUELER_VO& pupil,
                                       const std::vector<std::pair<int, int>>& fields,
                                       const GradeTransferRequest& request, const ClassFacts& facts) {
  // The file lock is held: APPEND must keep it.
  if (!grades.APPEND(/*releaseLocks=*/false)) return failure(grades, "Der neue Eintrag konnte nicht angelegt werden.");
  const int64_t recno = grades.RECNO();
  Status s;
  for (const auto& [to, from] : fields) {
    if (s) s = grades.FIELDPUT(to, pupil.FIELDGET(from));
  }
  if (s) {
    grades.ZEITABSCHN(request.periodKey);
    grades.DATUM(request.date);
    grades.JAHRESZEUG(request.yearEnd);
    grades.ID_BILD(static_cast<int32_t>(facts.track));
    grades.KLASSE(facts.name);
    // The record reaches the file now, before any older record of the pupil is marked deleted.
    if (!grades.SKIP(0)) s = failure(grades, "Der neue Eintrag konnte nicht geschrieben werden.");
  }
  if (!s) {
    if (grades.GOTO(recno)) grades.DELETE();
    return s;
  }
  return recno;
}

}  // namespace

std::optional<std::string> activePeriodKey() {
  const std::optional<ActivePeriod> period = activePeriod();
  if (!period) return std::nullopt;
  std::string key = platform::ALLTRIM(period->PFAD);
  if (key.empty()) return std::nullopt;
  return key;
}

std::string transferProgressText(int64_t i, int64_t count) {
  const int64_t percent = count > 0 ? i * 100 / count : 0;
  return "Die Noten werden in die Notenkarteikarte übertragen!   ( " + std::to_string(percent) + " % )";
}

GradeTransferOutcome transferGrades(const GradeTransferRequest& request, const GradeTransferProgress& progress) {
  GradeTransferOutcome outcome;
  auto fail = [&](Status s) {
    outcome.result = GradeTransferResult::Failed;
    outcome.status = std::move(s);
    return outcome;
  };
  auto pupils = openDeclaredWithOrder<DBSCHUELER_VO>(pupilTablePath(), pupilSortOrder(), /*readOnly=*/true);
  if (!pupils) return fail(Status::error("Die Schülerdaten konnten nicht geöffnet werden."));
  auto grades = openDeclared<DBNKK_NOTEN_VO>(inIndexCardFolder(indexCardGradeTable()));
  if (!grades) return fail(Status::error("Die Notenkarteikarte konnte nicht geöffnet werden."));
  if (!grades->FLOCK()) {
    outcome.result = GradeTransferResult::Locked;
    return outcome;
  }
  const bool seekable = grades->SETORDER("NKK_Noten");
  const std::vector<std::pair<int, int>> fields = sharedFields(*grades, *pupils);
  ClassFactsCache classes;
  const int64_t count = pupils->RECCOUNT();
  pupils->SUSPENDNOTIFICATION();
  grades->SUSPENDNOTIFICATION();
  int64_t i = 0;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP()) {
    ++i;
    if (progress) progress(i, count);
    const std::string barcode = pupils->BARCODE();
    const ClassFacts& facts = classes.of(pupils->ID_KLASSE());
    const std::vector<int64_t> earlier = recordsOfPeriod(*grades, seekable, barcode, request.periodKey);
    platform::Result<int64_t> added = appendRecord(*grades, *pupils, fields, request, facts);
    if (!added) {
      fail(added.status());
      break;
    }
    Status s;
    for (int64_t recno : earlier) {
      if (s && !(grades->GOTO(recno) && grades->DELETE())) s = failure(*grades, "Ein früherer Eintrag konnte nicht gelöscht werden.");
    }
    if (!s) {
      // Take the new record back, so the pupil keeps its earlier one (an earlier one already marked
      // deleted is recalled).
      for (int64_t recno : earlier)
        if (grades->GOTO(recno) && grades->DELETED()) grades->RECALL();
      if (grades->GOTO(*added)) grades->DELETE();
      fail(s);
      break;
    }
    ++outcome.transferred;
  }
  grades->COMMIT();
  pupils->RESETNOTIFICATION();
  grades->RESETNOTIFICATION();
  grades->UNLOCK();
  grades->CLOSE();
  pupils->CLOSE();
  return outcome;
}

}  // namespace mv
