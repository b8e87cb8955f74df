// The fixed value lists behind the "..." buttons and lists of the pupil master data and of the
// class-wide entry of languages and religion: the religion instruction, its four kinds, the level at
// the Realschule and the feedback on the school-career decision of the community school.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv::platform::gui {
class ItemList;
class PUSHBUTTON;
}  // namespace mv::platform::gui

namespace mv {

// The religion-instruction list of the pupil dialog, in the order its button steps through it.
inline constexpr std::string_view kReligionInstruction[] = {"ev", "rk", "ale", "isl", "syr", "jüd", "ak", "---"};
// The entry after text in that list (compared without the blanks around it); "ev" after "---" and
// after a text that is not in the list.
std::string nextReligionInstruction(std::string_view text);
// The cycle of the class-wide entry, "ev", "rk", "---": the value after the first one that begins with
// text (so "rk" after an empty text).
std::string nextClassReligion(std::string_view text);

// The four kinds of religion instruction (GETRELU_ART); position n stands for the stored kind n - 1.
std::vector<std::string> GETRELU_ART();
// Fills a list with them, replacing what it held, and selects none.
void fillReligionKinds(platform::gui::ItemList& list);

// The next level at the Realschule after the shown text: empty or blank "M", "-" "G", "G" "M", "M"
// "---"; any other text stays as it is.
std::string nextLevel(std::string_view text);

// The texts of the career feedback values 0 "--", 1, 3 and 4; "" for another value.
std::string careerText(int value);
struct CareerStep {
  int value;
  std::string text;
};
// One press of the career button at a community-school level of 9 or 10, decided on the shown text.
CareerStep nextCareer(int level, std::string_view shownText);

// After a "..." button's work: the button is disabled, loses the default-button look and is enabled
// again, so that Enter does not press it once more.
void releaseValueButton(platform::gui::PUSHBUTTON& button);

}  // namespace mv
