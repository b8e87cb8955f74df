// The promotion check of the report-card entry window: its button "Versetzung ?" runs PSHVERSETZUNG,
// which asks the scope (DLGCHECKPRUEF), builds the class's work tables (promotion_tables.h) and runs
// VERSETZUNG: the rule set of the class's school type and level (promotion_rules.h) for every pupil of
// the check table, each pupil not promoted appended with the reason text, and at the end the list
// window DLGVERSETZUNG or the message that everybody is promoted.
//
// Where it differs from taking everything as it comes:
//  - the run holds its class's tables (PromotionLock) from building them until the list window is
//    closed; another run of the class meanwhile is told they are busy and builds nothing;
//  - a class missing from the class list (the cache) gets a message instead of a silent stop, and so
//    does a class table without any class (the builder's message), after which nothing further is built;
//  - the entry window's menu is disabled while the check runs and enabled again on every way out.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "assessment/promotion_tables.h"

namespace mv {

class DTAZEUGNIS;

// School-type codes of ART read as a number.
inline constexpr int kSchoolPrimary = 1;
inline constexpr int kSchoolWerkreal = 2;
inline constexpr int kSchoolReal = 3;
inline constexpr int kSchoolSpecial = 4;
inline constexpr int kSchoolGymnasium = 5;
inline constexpr int kSchoolCommunity = 7;

// The caption of the list window of a school-type code (1 to 5); "" for any other.
std::string_view promotionCaption(int schoolType);
// The reason text of a rule's code for a school-type code (1 to 5); "" when the table has none.
std::string_view promotionReason(int schoolType, int code);

// The tables of a check, built under the class's hold; the hold ends with the object.
struct PreparedCheck {
  PromotionLock lock;
  int columns = 0;  // grade columns, conduct and cooperation included
  int level = 0;    // the class's level
};
// Takes the hold of the class's work tables, then builds and fills them for the filter's pupils.
// Nothing when another run holds them (after the message that they are busy) or when the class table
// holds no class (after the builder's message).
std::optional<PreparedCheck> preparePromotionCheck(int64_t classId, const std::string& className,
                                                   const PupilFilter& filter);

// The button "Versetzung ?" of the entry window.
void PSHVERSETZUNG(DTAZEUGNIS& window);
// The class-wide run over the class name's check table with columns grade columns (conduct and
// cooperation included) at the class's level.
void VERSETZUNG(DTAZEUGNIS& window, int schoolType, const std::string& className, int columns, int level);

// Puts PSHVERSETZUNG into the entry window's seam of its button.
void providePromotionCheck();

}  // namespace mv
