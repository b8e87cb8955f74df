// Frames and grid look of the assessment windows (see window_frame.h).
#include "assessment/window_frame.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>
#include <string>

#include "core/shell/fenster.h"
#include "platform/gui/anchoring.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_grid.h"

namespace mv {

namespace gui = platform::gui;

// Keeps position, layout and colours alike for the assessment windows. Placing and keeping go
// through the same frame and need the same key, or the kept geometry is not found again. The grid
// helpers work on the layout and the data source the window already has, so they return without
// effect when either is not there.
QWidget* frameOf(const gui::WINDOW& window) { return gui::windowFrame(window); }

void placeFrame(gui::WINDOW& window, std::string_view key) {
  QWidget* f = frameOf(window);
  removeCloseBox(f);
  restoreFrameGeometry(f, key);
}

void keepFrame(const gui::WINDOW& window, std::string_view key) {
  // A geometry that cannot be kept costs the user nothing but the window's place at the next start.
  (void)keepFrameGeometry(frameOf(window), key);
}

void growGrid(gui::WINDOW& window, gui::BBROWSER& grid) {
  QWidget* w = grid.widget();
  auto* outer = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  // Item 0 of the outer box must hold the grid's rows and item 1 what stands below them; with
  // fewer than two items nothing is changed.
  if (!w || !outer || outer->count() < 2) return;
  outer->setStretch(0, 1);
  outer->setStretch(1, 0);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* rows = qobject_cast<QGridLayout*>(outer->itemAt(0)->layout());
  if (!rows) return;
  const int index = rows->indexOf(w);
  if (index < 0) return;
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  rows->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  // Stretching the outer box alone enlarges only the area around the grid; its own row must take
  // the height too.
  rows->setRowStretch(row, 1);
}

void applyAssessmentLook(gui::BBROWSER& grid) {
  const gui::FONT cells(gui::FONTSWISS, gridFontSize(), "Arial");
  gui::BVIEWSTYLE caption;
  caption.font = cells;
  caption.font->BOLD(true);
  caption.gridStyle = 4;
  for (gui::BDATACOLUMN* column : grid.COLUMNOPENLIST()) {
    column->DATAVIEW().font = cells;
    column->CAPTIONVIEW().font = caption.font;
  }
  grid.CAPTIONVIEW(caption);
  grid.CAPTIONHEIGHT(30);
  grid.FONT(cells);
}

void shadeOddRubrics(gui::BBROWSER& grid, std::string_view rubricNumberField) {
  platform::RowSource* source = grid.SOURCE();
  if (!source) return;
  const int pos = source->FIELDPOS(rubricNumberField);
  auto odd = [pos](const platform::ExprRecord& record) {
    const platform::Usual v = record.fieldGet(pos);
    // A rubric number "03" gives 3 % 2 = 1 and is shaded, "04" gives 0 and is not; a value that is
    // no string stays unshaded.
    return v.isString() && platform::VAL(v.asString()).asInteger() % 2 != 0;
  };
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION(odd, std::nullopt, gui::BRUSH(gui::COLOR(158, 211, 253))));
}

}  // namespace mv
