// The shared set-up of the class grids (see class_grid.h).
#include "schoolyear/class_grid.h"

#include <QBoxLayout>
#include <QDialog>
#include <QWidget>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;
using platform::Symbol;

// Binds the class table to a dialog's grid, writes single values through it and keeps window
// geometry. A ClassGrid runs from open through writeCurrent and commitEdit to close, which the
// destructor also calls. It owns the server but only borrows the grid, so the grid has to be alive
// when close runs. The window helpers at the end work without a ClassGrid. The font size read here
// serves cells and captions; a stored value of 0 or less counts as not set and gives 10.
int gridFontSize() {
  const int64_t size = globalInteger(key::BROWSERSCHRIFT);
  return size > 0 ? static_cast<int>(size) : 10;
}

ClassGrid::~ClassGrid() { close(); }

bool ClassGrid::open(gui::BBROWSER& grid, const std::vector<ClassGridColumn>& columns, const ClassGridLook& look) {
  // Makes a second open possible: the former grid is unbound and the former server closed before
  // new ones take their place.
  close();
  grid_ = &grid;
  classes_ = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "Art_Stufe");
  std::vector<std::string> fields;
  for (const ClassGridColumn& c : columns) fields.push_back(c.field);
  if (!classes_ || !grid.USE(classes_.get(), fields)) {
    // Only the server is dropped here. The grid pointer stays set, so a later close still unbinds
    // the grid.
    classes_.reset();
    return false;
  }
  const int points = gridFontSize();
  const gui::FONT cellFont(gui::FONTSWISS, points, "Arial");
  gui::BVIEWSTYLE caption;
  caption.font = cellFont;
  caption.font->BOLD(look.boldCaptions);
  caption.gridStyle = 4;
  for (size_t i = 0; i < columns.size(); ++i) {
    // The grid counts its open columns from 1, the vector from 0: columns[0] is set up on column
    // 1.
    gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(static_cast<int>(i) + 1);
    if (!column) continue;
    column->CAPTION(columns[i].caption);
    column->EDITABLE(columns[i].editable);
    if (columns[i].width > 0) column->WIDTH(columns[i].width);
    column->DATAVIEW().font = cellFont;
    column->CAPTIONVIEW() = caption;
  }
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.ENABLECOLUMNRESIZE(look.resizableColumns);
  grid.EDITABLE(look.editable);
  grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
  grid.CAPTIONVIEW(caption);
  grid.CAPTIONHEIGHT(30);
  grid.FONT(cellFont);
  if (look.autoWidthColumn > 0) grid.AUTOWIDTHCOLUMN(look.autoWidthColumn);
  grid.GOTOP();
  return true;
}

bool ClassGrid::hasCurrentClass() const { return classes_ && classes_->USED() && !classes_->EOF(); }

// The callback only sets fields; the commit follows here, so its failure is reported in one place.
// A false result means either that no class was current or that the commit was refused, and only
// the latter shows a box.
bool ClassGrid::writeCurrent(const std::function<void(DBKLASSEN_VO&)>& write) {
  if (!hasCurrentClass()) return false;
  write(*classes_);
  const Status s = classes_->COMMIT();
  if (!s) {
    // The engine has dropped the refused change; the row shows the record as it is.
    if (grid_) grid_->REFRESH();
    SHOWATTENTION(s.message(), "Hinweis");
    return false;
  }
  return true;
}

bool ClassGrid::commitEdit() { return !grid_ || commitGridEdit(*grid_); }

bool commitGridEdit(gui::BBROWSER& grid) {
  if (!grid.EDITCONTROL()) return true;
  // A refused text returns before the commit, and the editor stays open with it.
  if (!grid.EDITCLOSE()) return false;
  if (grid.SERVER()) grid.SERVER()->COMMIT();
  return true;
}

// The grid lets go of the server while it still exists; the other way round it would point to a
// destroyed object. Both pointers are null afterwards, which makes a repeated call harmless.
void ClassGrid::close() {
  if (grid_) grid_->USE(nullptr);
  grid_ = nullptr;
  if (classes_) classes_->CLOSE();
  classes_.reset();
}

void restoreWindowGeometry(gui::WINDOW& window, std::string_view key) {
  const gui::Point origin = window.ORIGIN();
  const gui::Dimension size = window.SIZE();
  const FensterGeometrie now{origin.x, origin.y, size.width, size.height};
  const FensterGeometrie kept = RESTOREFENSTER(key, now);
  // The present geometry was passed as the fallback, so an equal result means there is nothing to
  // change and the window is not touched.
  if (kept == now) return;
  window.SIZE(gui::Dimension{kept.width, kept.height});
  window.ORIGIN(gui::Point{kept.x, kept.y});
}

void saveWindowGeometry(const gui::WINDOW& window, std::string_view key) {
  const gui::Point origin = window.ORIGIN();
  const gui::Dimension size = window.SIZE();
  SAVEFENSTER(key, FensterGeometrie{origin.x, origin.y, size.width, size.height});
}

void keepOpeningSize(gui::DIALOGWINDOW& dialog) {
  QWidget* widget = dialog.widget();
  if (!widget) return;
  // The resource's rows come first in the surface's layout, the stretch below them second: the rows
  // get the height instead.
  if (auto* rows = qobject_cast<QBoxLayout*>(dialog.surface()->layout()); rows && rows->count() >= 2) {
    rows->setStretch(0, 1);
    rows->setStretch(1, 0);
  }
  // The size the rows ask for (adjustSize would cap it at a part of the screen).
  widget->resize(widget->sizeHint().expandedTo(widget->minimumSizeHint()));
  // Read after the resize, so the minimum is the size just given and not the one before it.
  widget->setMinimumSize(widget->size());
}

}  // namespace mv
