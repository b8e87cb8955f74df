// The class's view of the pupil table: the pupils of one class, in the school's pupil order, as the
// grade grid, the special-case grids and the text page of the entry window share them. For a
// community-school class it may show one group of the class only (by the pupil's GMS_ELT_N).
//
// Rules it keeps:
//  - Which pupils it shows is a typed condition (class id and group), never an expression text made of
//    data: no value can change what the view selects.
//  - It reads only the class's records: the order "Bestand1" or "Bestand2" (both begin with the class
//    id as str(ID_Klasse,8,0)) is scoped to the class's key prefix, so navigation never steps over the
//    pupils of other classes; the condition is then checked on the class's records alone.
//  - The view is the pupil table "Schueler.dbf" of the data folder, opened shared; closing the view
//    closes the table. Records marked deleted stay hidden (the runtime's setting).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/all_declarations.h"

namespace mv {

// The pupils of a community-school class that a report kind takes.
enum class CommunityGroup {
  All,          // every pupil of the class
  NotCode1,     // GMS_ELT_N other than 1 (learning-development report of level 9)
  Code1,        // GMS_ELT_N = 1 (report with whole grades of level 9)
  NotCode3Or4,  // GMS_ELT_N neither 3 nor 4 (half-year information of level 10)
  Code3Or4,     // GMS_ELT_N 3 or 4 (half-year report of level 10)
};

struct ClassCondition {
  int64_t classId = 0;
  CommunityGroup group = CommunityGroup::All;

  bool holds(int64_t pupilClassId, int64_t communityCode) const;
  // What DBFILTER reports: "ID_Klasse=12", with the group as " .and. GMS_Elt_N<>1" and the like.
  std::string text() const;
};

class PupilView : public DBSCHUELER_VO {
 public:
  // Opens the pupil table of the data folder shared in order ("Bestand1" or "Bestand2"), scoped to the
  // class and restricted to the condition, at its first pupil. nullptr when the table or the order
  // does not open (the table engine has reported why).
  static std::unique_ptr<PupilView> open(const ClassCondition& condition, std::string_view order);

  const ClassCondition& condition() const { return condition_; }
  // Records the view has looked at since it opened (each record checked against the condition once
  // per visit): what a walk or a grid over the view cost in reads.
  int64_t recordsLookedAt() const { return *looked_; }

 private:
  explicit PupilView(const std::string& path);

  ClassCondition condition_;
  std::shared_ptr<int64_t> looked_ = std::make_shared<int64_t>(0);
};

}  // namespace mv
