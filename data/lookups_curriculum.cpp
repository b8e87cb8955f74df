// The new-curriculum rule (see lookups_curriculum.h).
#include "data/lookups_curriculum.h"

#include <optional>

#include "data/lookup_tables.h"
#include "data/lookups_periods.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// The tracks of the primary school and of the community school's primary stage.
constexpr int64_t kPrimaryTracks[] = {590, 9290};

}  // namespace

bool newCurriculumApplies(platform::Date reportDate, int64_t level, bool primary) {
  if (reportDate.isEmpty()) return false;
  const int schoolYear = reportDate.month() >= 8 ? reportDate.year() : reportDate.year() - 1;
  if (schoolYear < kNewCurriculumFirstYear) return false;
  const int64_t highestLevel = (primary ? 2 : 6) + (schoolYear - kNewCurriculumFirstYear);
  return level <= highestLevel;
}

bool ISTNEUERBILDUNGSPLAN(int64_t classId) {
  const std::optional<ClassRecord> cls = seekClass(classId);
  if (!cls) return false;
  bool primary = platform::ALLTRIM(cls->ART) == "1";
  for (int64_t track : kPrimaryTracks) primary = primary || cls->ID_BILD == track;
  platform::Date date = cls->Z_DATUM;
  if (date.isEmpty()) {
    if (const std::optional<ActivePeriod> period = activePeriod()) date = period->Z_DATUM;
  }
  return newCurriculumApplies(date, cls->STUFE, primary);
}

}  // namespace mv
