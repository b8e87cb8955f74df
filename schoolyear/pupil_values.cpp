// The value lists of the pupil data (see pupil_values.h).
#include "schoolyear/pupil_values.h"

#include <QPushButton>

#include "platform/gui/controls.h"
#include "platform/runtime/strings.h"

namespace mv {

// Steps the texts behind the value buttons and translates stored numbers into texts. The stepping
// functions keep no state: the text on screen alone decides what the next press gives, and a text
// they do not know leads to a defined value instead of an error.
std::string nextReligionInstruction(std::string_view text) {
  const std::string shown = platform::ALLTRIM(text);
  const size_t n = std::size(kReligionInstruction);
  for (size_t i = 0; i < n; ++i)
    if (shown == kReligionInstruction[i]) return std::string(kReligionInstruction[(i + 1) % n]);
  return std::string(kReligionInstruction[0]);
}

std::string nextClassReligion(std::string_view text) {
  static constexpr std::string_view cycle[] = {"ev", "rk", "---"};
  // The shown text only has to be the beginning of an entry, so "-" counts as "---" and gives
  // "ev". A text longer than the entry, such as "ev" with trailing blanks, matches nothing and
  // also gives "ev".
  for (size_t i = 0; i < std::size(cycle); ++i)
    if (cycle[i].starts_with(text)) return std::string(cycle[(i + 1) % std::size(cycle)]);
  return std::string(cycle[0]);
}

std::vector<std::string> GETRELU_ART() {
  return {"---", "konfessionell-kooperativ erteilt", "1. Halbjahr: ev, 2. Halbjahr: rk",
          "1. Halbjahr: rk, 2. Halbjahr: ev"};
}

void fillReligionKinds(platform::gui::ItemList& list) {
  list.CLEAR();
  for (const std::string& kind : GETRELU_ART()) list.ADDITEM(QString::fromStdString(kind));
  list.SELECTITEM(0);
}

std::string nextLevel(std::string_view text) {
  // The emptiness test must come first, because front() on an empty view is undefined. Only the
  // first character is compared, so a stored "-" and a shown "---" step alike.
  if (text.empty() || text.front() == ' ') return "M";
  switch (text.front()) {
    case '-': return "G";
    case 'G': return "M";
    case 'M': return "---";
    default: return std::string(text);
  }
}

std::string careerText(int value) {
  switch (value) {
    case 0: return "--";
    case 1: return "HS-Abschluss in Klasse 9";
    case 3: return "HS-Abschluss in Klasse 10";
    case 4: return "RS-Abschluss in Klasse 10";
    default: return "";
  }
}

CareerStep nextCareer(int level, std::string_view shownText) {
  const std::string shown = platform::ALLTRIM(shownText);
  // Level 9 switches between 1 and 0. Any other level runs 3, 4, 0 and back to 3; "--" or an
  // unknown text there leads to 3.
  if (level == 9) {
    const bool atOne = shown == careerText(1);
    return atOne ? CareerStep{0, careerText(0)} : CareerStep{1, careerText(1)};
  }
  if (shown == careerText(3)) return {4, careerText(4)};
  if (shown == careerText(4)) return {0, careerText(0)};
  return {3, careerText(3)};
}

void releaseValueButton(platform::gui::PUSHBUTTON& button) {
  button.DISABLE();
  if (QPushButton* b = button.button()) {
    b->setDefault(false);
    b->setAutoDefault(false);
  }
  button.ENABLE();
}

}  // namespace mv
