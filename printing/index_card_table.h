// The working table of a grade index card print (PREPAREDBF): the rows of one pupil and track of the
// grade table "NKK\NKK_Noten.dbf" of the school root, with each subject's grade moved to the card's
// column of its position (GETKOPF2: position p shows the subject stored in NOTE<s>).
//  - Each working row is built from the original row at once: every source column that is not its
//    own position is emptied and every position p takes the original NOTE<s>, so no grade lands in
//    another subject's column whatever the order of the moves.
//  - The rows are chosen by value (the barcode as stored, the track as a number), never by a filter
//    text.
//  - The table lies in a private folder of its own (IndexCardWorkFolder: mode 0700, a unique name in
//    the system's temporary folder), which is deleted with everything in it when the folder object
//    goes, on every way out, so two runs at once never share a file and nothing stays behind.
// The working table "NKK_Noten_X.dbf" has the grade table's fields and the order "Datum"
// (dtos(DATUM)+BARCODE) in "NKK_Noten_X.cdx". All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/lookups_grades.h"

namespace mv {

class IndexCardWorkFolder {
 public:
  IndexCardWorkFolder();  // creates the folder; ok() false when it could not be made
  ~IndexCardWorkFolder();
  IndexCardWorkFolder(const IndexCardWorkFolder&) = delete;
  IndexCardWorkFolder& operator=(const IndexCardWorkFolder&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }  // ends with the separator

 private:
  std::string path_;
};

// Builds the working table in folder; its full path, or nothing when the grade table did not open or
// the table could not be made.
std::optional<std::string> PREPAREDBF(const IndexCardWorkFolder& folder, int64_t trackId, std::string_view barcode,
                                      bool newCurriculum);

// The bad-grade flag of each grade: 1 when its text reads as a number other than 0 and its grade value
// (GETNOTENWERT over values) reaches the threshold, else 0.
std::vector<int64_t> cardBadMarks(const std::vector<std::string>& grades, const GradeValues& values, double threshold);

// The average a card row shows when the transfer brought none (SCHNITT 0, as the pupil table keeps no
// average of its own): the mean of the values of the subject grades NOTE03 to NOTE50 that count (their
// text reads as a number other than 0, decimal comma, and the value table holds them), cut to two
// decimals (KORREKT2); nothing when no grade counts. Written into SCHNITT of each such row of the
// working table at path (the grade table itself is never changed); false when it did not open.
std::optional<double> cardRowAverage(const std::vector<std::string>& subjectGrades, const GradeValues& values);
bool fillMissingAverages(const std::string& path, const GradeValues& values);

}  // namespace mv
