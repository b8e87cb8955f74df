// The look of a grid of wordings, shared by the pages of the wording library window and the
// suggestions of both text-entry dialogs: the area number in black on a middle blue (odd) or yellow
// (even; empty or not a number counts as 0), and on graded kinds a wording with grade 1 to 6 on that grade's brush
// (NOTENFARBE1 ... NOTENFARBE6 of the settings store, the start-up's colours when it holds none). The
// rules are C++ conditions on the row's record, by field position.
#pragma once

#include <functional>

#include "platform/gui/bbrowser.h"

namespace mv {

// The brush of a grade 1 to 6.
platform::gui::BRUSH gradeBrush(int grade);
// The two area rules (odd, even) on the column, black text.
void addAreaRules(platform::gui::BDATACOLUMN& column, int numberPos);
// The six grade rules on the column, black text; with active given, they colour only while it answers
// true (a grid whose kind changes between graded and ungraded ones).
void addGradeRules(platform::gui::BDATACOLUMN& column, int gradePos, std::function<bool()> active = {});
void centreCells(platform::gui::BDATACOLUMN& column);
// "Bereich-Nr." (70 pixels, centred, the area rules) and "Rang" (50, centred).
void setUpAreaAndRankColumns(platform::gui::BBROWSER& grid, int numberPos);

}  // namespace mv
