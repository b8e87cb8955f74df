// Rows of a resource layout as lines of their own (see row_lines.h). The resource layout is a column:
// the grid of the control rows, a stretch, the bottom button row.
#include "platform/gui/row_lines.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>
#include <vector>

#include "platform/gui/window.h"

namespace mv::platform::gui {

void ownLinePerRow(WINDOW& window) {
  auto* outer = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  auto* rows = outer && outer->count() > 0 ? qobject_cast<QGridLayout*>(outer->itemAt(0)->layout()) : nullptr;
  if (!rows) return;
  const int columns = rows->columnCount();
  for (int r = 0; r < rows->rowCount(); ++r) {
    std::vector<QWidget*> cells;
    for (int c = 0; c < columns; ++c) {
      QLayoutItem* item = rows->itemAtPosition(r, c);
      QWidget* w = item ? item->widget() : nullptr;
      if (w && (cells.empty() || cells.back() != w)) cells.push_back(w);
    }
    if (cells.size() < 2) continue;
    auto* line = new QHBoxLayout();
    for (QWidget* w : cells) {
      rows->removeWidget(w);
      line->addWidget(w);
    }
    line->addStretch(1);
    rows->addLayout(line, r, 0, 1, columns);
  }
  for (int c = 0; c < columns; ++c) rows->setColumnStretch(c, 0);
}

}  // namespace mv::platform::gui
