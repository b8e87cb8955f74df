// What the two assessment data windows do with their frame inside the shell: no close box (they close
// through "Schließen" only), the opening size as the smallest size, the geometry kept under a window
// key, the grid taking the room the window gains, and the grid's look (captions 30 pixels high in bold
// Arial of the grid font size, cells in Arial of that size, rows of an odd rubric number light blue).
// All calls belong to the GUI thread.
#pragma once

#include <functional>
#include <string_view>

#include "platform/gui/bbrowser.h"
#include "platform/gui/window.h"

class QWidget;

namespace mv {

// The frame that carries the window's size and position: its sub-window in the shell, else itself.
QWidget* frameOf(const platform::gui::WINDOW& window);

// The first showing: takes away the close box, makes the present size the smallest and restores the
// geometry kept under key.
void placeFrame(platform::gui::WINDOW& window, std::string_view key);

// Keeps the frame's geometry under key.
void keepFrame(const platform::gui::WINDOW& window, std::string_view key);

// The grid takes the height and width the window gains; the rows below it keep their height.
void growGrid(platform::gui::WINDOW& window, platform::gui::BBROWSER& grid);

// Caption and cell fonts of the assessment grids.
void applyAssessmentLook(platform::gui::BBROWSER& grid);

// The rubric-number shading: rows whose rubric number (read by rubricNumberField) is odd get the
// background red 158, green 211, blue 253.
void shadeOddRubrics(platform::gui::BBROWSER& grid, std::string_view rubricNumberField);

}  // namespace mv
