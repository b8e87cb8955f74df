// The look of a grid of wordings (see wording_grid_look.h).
#include "data/wording_grid_look.h"

#include <string>

#include "controls/display_settings.h"
#include "core/settings/globals.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

// The text of a character field of the row's record, without its trailing blanks.
std::string fieldText(const platform::ExprRecord& record, int pos) {
  const platform::Usual v = record.fieldGet(pos);
  // Leading blanks stay, so " 3" does not equal grade "3"; a value that is no string gives "",
  // which matches no grade and counts as area number 0.
  return v.isString() ? platform::RTRIM(v.asString()) : std::string();
}

}  // namespace

// The grade is not checked: it must be 1 to 6, as grade - 1 indexes both tables, whose entries
// belong together by position.
gui::BRUSH gradeBrush(int grade) {
  static const Symbol keys[] = {key::NOTENFARBE1, key::NOTENFARBE2, key::NOTENFARBE3,
                                key::NOTENFARBE4, key::NOTENFARBE5, key::NOTENFARBE6};
  static const gui::COLOR fallback[] = {gui::COLOR(0, 255, 0),   gui::COLOR(102, 255, 0), gui::COLOR(204, 255, 0),
                                        gui::COLOR(255, 204, 0), gui::COLOR(255, 102, 0), gui::COLOR(255, 0, 0)};
  const platform::Usual stored = GETGLOBAL(keys[grade - 1]);
  // A stored value of another type is passed over like a missing one, and the fallback colour of
  // the grade is used.
  if (stored.isObject())
    if (auto brush = std::dynamic_pointer_cast<BrushValue>(stored.asObject())) return brush->brush();
  return gui::BRUSH(fallback[grade - 1]);
}

void addAreaRules(gui::BDATACOLUMN& column, int numberPos) {
  auto odd = [numberPos](const platform::ExprRecord& r) {
    // "07" gives remainder 1 and is odd, "12" gives 0 and is even. The test is != 0 because a
    // negative odd number leaves -1.
    return platform::VAL(fieldText(r, numberPos)).asInteger() % 2 != 0;
  };
  // A middle blue: black numbers on it read as well as on the yellow (on the dark standard blue they
  // could hardly be read).
  const gui::COLOR areaBlue(102, 153, 255);
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION(odd, gui::COLOR(gui::COLORBLACK), gui::BRUSH(areaBlue)));
  // Being the negation of the first rule, this one takes exactly the rows the first leaves, so
  // each row gets one of the two colours.
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([odd](const platform::ExprRecord& r) { return !odd(r); },
                                                gui::COLOR(gui::COLORBLACK), gui::BRUSH(gui::COLOR(gui::COLORYELLOW))));
}

// The brushes are read from the settings here, once, when the rules are added; active is asked
// again at each test of a row, so a change of kind needs no new rules.
void addGradeRules(gui::BDATACOLUMN& column, int gradePos, std::function<bool()> active) {
  for (int grade = 1; grade <= 6; ++grade) {
    const std::string wanted = std::to_string(grade);
    column.ADDCOLORCONDITION(gui::BCOLORCONDITION(
        [gradePos, wanted, active](const platform::ExprRecord& r) {
          // An empty active means the rule holds at all times. Grades compare as text: "3 "
          // matches "3", while "3-" or a blank grade matches none of the six rules.
          return (!active || active()) && fieldText(r, gradePos) == wanted;
        },
        gui::COLOR(gui::COLORBLACK), gradeBrush(grade)));
  }
}

void centreCells(gui::BDATACOLUMN& column) { column.DATAVIEW().alignment = gui::ALIGNCENTER; }

// numberPos is the field position of BEREICHNR in the row's record, not the column's place in the
// grid. A column the grid does not have open is skipped.
void setUpAreaAndRankColumns(gui::BBROWSER& grid, int numberPos) {
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("BEREICHNR"))) {
    c->CAPTION("Bereich-Nr.");
    c->WIDTH(70);
    centreCells(*c);
    addAreaRules(*c, numberPos);
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("RANG"))) {
    c->CAPTION("Rang");
    c->WIDTH(50);
    centreCells(*c);
  }
}

}  // namespace mv
