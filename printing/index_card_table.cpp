// The working table of a grade index card print (see index_card_table.h).
#include "printing/index_card_table.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/startup/conventions.h"
#include "data/lookups_canon.h"
#include "data/lookups_grades.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;

namespace {

// Two digits with a leading zero: 3 gives "NOTE03". The callers pass 1 to 50, so the six
// characters and the end mark fit into the buffer.
std::string gradeColumn(int64_t n) {
  char name[8];
  std::snprintf(name, sizeof name, "NOTE%02d", static_cast<int>(n));
  return name;
}

}  // namespace

// mkdtemp writes the unique name over the six X in pattern itself. When it fails, path_ stays
// empty, which is what ok() reads.
IndexCardWorkFolder::IndexCardWorkFolder() {
  std::string pattern = (std::filesystem::path(QDir::tempPath().toStdString()) / "merovista-nkk-XXXXXX").string();
  if (::mkdtemp(pattern.data())) path_ = pattern + "/";  // mkdtemp makes it 0700
}

IndexCardWorkFolder::~IndexCardWorkFolder() {
  if (path_.empty()) return;
  // The error_code form reports a failure here instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::optional<std::string> PREPAREDBF(const IndexCardWorkFolder& folder, int64_t trackId, std::string_view barcode,
                                      bool newCurriculum) {
  if (!folder.ok()) return std::nullopt;
  DBSERVER grades(inIndexCardFolder(indexCardGradeTable()), /*shared=*/true, /*readOnly=*/true);
  if (!grades.USED()) return std::nullopt;
  const std::string path = folder.path() + "NKK_Noten_X.dbf";
  const platform::DbStruct fields = grades.DBSTRUCT();
  if (!DBSERVER::DBCREATE(path, fields)) return std::nullopt;
  // Opened exclusively, as nobody else needs the table before it is complete.
  DBSERVER work(path, /*shared=*/false);
  if (!work.USED() || !work.ORDCREATE("", "Datum", "dtos(DATUM)+BARCODE")) return std::nullopt;

  // The moves of the card: {position, stored column} where they differ, from NOTE03 on.
  std::vector<std::pair<int64_t, int64_t>> moves;
  const std::vector<KopfColumn> columns = GETKOPF2(trackId, newCurriculum);
  // Index 2 is position 3, so the first two columns are not moved. If columns[2].column is 7, the
  // pair {3, 7} is stored. Positions and stored columns outside 1 to 50 have no grade field and
  // are left out.
  for (size_t i = 2; i < columns.size(); ++i) {
    const auto position = static_cast<int64_t>(i + 1);
    if (columns[i].column != position && columns[i].column >= 1 && columns[i].column <= 50 && position <= 50)
      moves.emplace_back(position, columns[i].column);
  }
  for (grades.GOTOP(); !grades.EOF(); grades.SKIP(1)) {
    // An exact comparison, trailing blanks included: "0000001 " and "0000001" are different
    // barcodes here.
    if (platform::ASSTRING(grades.FIELDGET("BARCODE")) != barcode) continue;
    if (grades.FIELDGET("ID_BILD").asInteger() != trackId) continue;
    if (!work.APPEND()) return std::nullopt;
    // The whole row is copied first, then the sources are emptied, then the targets are filled
    // from grades, not from work. With the moves {3, 5} and {4, 3}, NOTE05 and NOTE03 are emptied,
    // NOTE03 gets the old NOTE05 and NOTE04 the old NOTE03, which work no longer holds.
    for (const platform::FieldStruct& f : fields) work.FIELDPUT(f.name, grades.FIELDGET(f.name));
    for (const auto& [position, stored] : moves) work.FIELDPUT(gradeColumn(stored), Usual(""));
    for (const auto& [position, stored] : moves) work.FIELDPUT(gradeColumn(position), grades.FIELDGET(gradeColumn(stored)));
  }
  work.COMMIT();
  // Closed before the path is returned, because fillMissingAverages opens the same file
  // exclusively.
  work.CLOSE();
  return path;
}

// The result has one flag per grade in the same order, so both lists can be read by the same
// index.
std::vector<int64_t> cardBadMarks(const std::vector<std::string>& grades, const GradeValues& values, double threshold) {
  std::vector<int64_t> marks;
  marks.reserve(grades.size());
  for (const std::string& grade : grades) {
    const bool numeric = platform::VAL(grade).asFloat() != 0;
    marks.push_back(numeric && GETNOTENWERT(grade, values) >= threshold ? 1 : 0);
  }
  return marks;
}

// Grades that do not count lower neither the sum nor the divisor. With the values 2, 3 and 3 and
// one blank grade the mean is 8 / 3, cut to 2.66.
std::optional<double> cardRowAverage(const std::vector<std::string>& subjectGrades, const GradeValues& values) {
  double sum = 0;
  int counted = 0;
  for (const std::string& text : subjectGrades) {
    const std::string grade = platform::ALLTRIM(text);
    if (textToNumber(grade) == 0) continue;
    const double value = GETNOTENWERT(grade, values);
    if (value <= 0) continue;  // a grade the value table does not hold
    sum += value;
    ++counted;
  }
  if (counted == 0) return std::nullopt;
  return KORREKT2(sum / counted);
}

bool fillMissingAverages(const std::string& path, const GradeValues& values) {
  DBSERVER work(path, /*shared=*/false);
  if (!work.USED()) return false;
  const int first = work.FIELDPOS("NOTE03");
  platform::Status s = platform::Status::ok();
  // The loop stops at the first failed write, and the commit is then skipped. Without a field
  // NOTE03 it does not run at all.
  for (work.GOTOP(); s && first > 0 && !work.EOF(); work.SKIP(1)) {
    if (work.FIELDGET("SCHNITT").asFloat() != 0) continue;
    std::vector<std::string> grades;
    // Reads by position and so relies on the grade fields standing side by side: first is NOTE03
    // and first + 47 is NOTE50. Rows that already have an average were skipped above.
    for (int pos = first; pos <= work.FCOUNT() && pos < first + 48; ++pos) grades.push_back(platform::ASSTRING(work.FIELDGET(pos)));
    if (const std::optional<double> average = cardRowAverage(grades, values)) s = work.FIELDPUT("SCHNITT", Usual(*average));
  }
  if (s) s = work.COMMIT();
  work.CLOSE();
  return s.isOk();
}

}  // namespace mv
