// Rows of a resource layout that do not share column widths: each row of several controls of a
// window's resource layout becomes a line of its own, so that a wide control in one row (an editor, a
// list of kinds) does not widen or narrow the cells of the rows below and cut their labels short.
#pragma once

namespace mv::platform::gui {

class WINDOW;

// Every row of two or more controls of the window's control grid becomes a horizontal line spanning
// the grid, its controls in their order at their wanted widths, the room left over at the right end.
// Rows of one control and the bottom button row stay as they are. Nothing happens for a window
// whose surface has no resource layout.
void ownLinePerRow(WINDOW& window);

}  // namespace mv::platform::gui
