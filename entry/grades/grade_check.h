// The check of a typed grade against the grades the class's grade type allows (CHECKEINGABE of the
// entry window, which holds the class's grade words and type):
//  - no grade words for the type: every text passes; an empty text always passes (clears the grade);
//  - a leading "G" or "M" (either case) is dropped for the check only; the rest must equal one grade
//    word exactly (same letters, same case, same length);
//  - in a class of whole grades (type beginning with "G") the columns 3 and 4 (conduct and cooperation,
//    counted over the open columns with the two name columns as 1 and 2) take instead any text whose
//    leading number, read with the decimal comma, lies from 1 to 4 ("4-", "3+", "1,5").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

bool gradeInputAllowed(std::string_view value, int column, const std::vector<std::string>& gradeWords,
                       std::string_view gradeType);

}  // namespace mv
