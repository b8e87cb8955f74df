// Area steps and the jump field (see wording_areas.h).
#include "data/wording_areas.h"

#include <QString>

#include "data/wording_grades.h"
#include "platform/gui/resource.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;

// At the end of the table the name is "", the same as for a wording with a blank BEREICH, so
// stepToArea takes the two for one area.
std::string currentAreaName(const DBMRVTEXTE_VO& t) {
  return t.USED() && !t.EOF() ? platform::ALLTRIM(t.BEREICH()) : std::string();
}

void stepToArea(DBMRVTEXTE_VO& t, int direction) {
  if (!t.USED()) return;
  QuietWalk quiet(t);
  const std::string start = currentAreaName(t);
  int64_t target = t.RECNO();
  while (currentAreaName(t) == start) {
    t.SKIP(direction);
    target = t.RECNO();
    // SKIP(-1) on the first wording stays there, so without the BOF test the name would not change
    // and the loop would not end; going forward, the EOF test keeps the walk from stopping on the
    // empty end position.
    if (direction > 0 ? t.EOF() : t.BOF()) {
      t.GOTOP();
      target = t.RECNO();
      break;
    }
  }
  t.GOTO(target);
}

bool jumpToWording(DBMRVTEXTE_VO& t, const std::string& number, const std::string* rank) {
  if (!t.USED()) return false;
  QuietWalk quiet(t);
  const int64_t back = t.RECNO();
  for (t.GOTOP(); !t.EOF(); t.SKIP()) {
    // Both fields are compared as stored, so "5" does not find "05"; without a rank the first
    // wording of the area in the server's order is taken.
    if (t.BEREICHNR() == number && (!rank || t.RANG() == *rank)) {
      t.GOTO(t.RECNO());
      return true;
    }
  }
  t.GOTO(back);
  return false;
}

JumpRequest readJumpField(gui::SINGLELINEEDIT& jump) {
  const std::string entry = platform::ALLTRIM(jump.TEXTVALUE().toStdString());
  const size_t length = platform::LEN(entry);
  const std::string second = length >= 2 ? platform::SUBSTR(entry, 2, 1) : std::string();
  JumpRequest request;
  if (length == 2 && second != "-") {
    // Setting the text is a change of its own: that event searches the area before this one goes on.
    jump.typedText(QString::fromStdString(entry + "-"), 3);
  } else if (length == 2) {
    jump.typedText(QString::fromStdString(platform::LEFT(entry, 1)), 1);
  } else if (length == 3) {
    request = {JumpRequest::Kind::Area, platform::LEFT(entry, 2), {}};
  } else if (length == 5) {
    // From "05-12" LEFT takes "05" and SUBSTR, which counts from 1, takes "12".
    request = {JumpRequest::Kind::AreaAndRank, platform::LEFT(entry, 2), platform::SUBSTR(entry, 4, 2)};
  }
  return request;
}

// The button ends up enabled even when it was disabled before the call.
void dropDefaultStyle(gui::PUSHBUTTON& button) {
  button.DISABLE();
  button.REMOVESTYLE(gui::BS_DEFPUSHBUTTON);
  button.ENABLE();
}

}  // namespace mv
