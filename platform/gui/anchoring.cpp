// Resize anchoring (see anchoring.h). The resource layout is a column: the grid of the control rows,
// a stretch, the bottom button row.
#include "platform/gui/anchoring.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMdiSubWindow>
#include <QWidget>

#include "platform/gui/control.h"
#include "platform/gui/window.h"

namespace mv::platform::gui {

void anchorToGrow(WINDOW& window, CONTROL& control) {
  QWidget* w = control.widget();
  auto* column = window.surface() ? qobject_cast<QBoxLayout*>(window.surface()->layout()) : nullptr;
  if (!w || !column || column->count() < 2) return;
  auto* rows = qobject_cast<QGridLayout*>(column->itemAt(0)->layout());
  if (!rows) return;
  // The rows get the growth, not the space below them.
  column->setStretch(0, 1);
  column->setStretch(1, 0);
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  const int index = rows->indexOf(w);
  if (index < 0) return;
  int row = 0, col = 0, rowSpan = 0, columnSpan = 0;
  rows->getItemPosition(index, &row, &col, &rowSpan, &columnSpan);
  rows->setRowStretch(row, 1);
}

}  // namespace mv::platform::gui

namespace mv::platform::gui {

QWidget* windowFrame(const WINDOW& window) { return window.frameWidget(); }

QWidget* fixFrameAtSmallest(WINDOW& window) {
  QWidget* f = windowFrame(window);
  if (!f) return nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(f)) {
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    sub->show();
  }
  f->adjustSize();
  f->setMinimumSize(f->size());
  return f;
}

}  // namespace mv::platform::gui
