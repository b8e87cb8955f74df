// ClassGrid: what the class grids of the setup dialogs share (grade type, tracks, teachers, report
// dates). It opens "Klassen.dbf" of the data folder shared as the grid's own server in order
// "Art_Stufe" at the first class, binds the grid with the given columns and gives it the one look of
// these windows: record selector, columns that cannot be moved, rows light blue (197, 240, 255) and
// white in turn, captions 30 pixels high in Arial of the grid font size (BROWSERSCHRIFT), cells in
// Arial of that size. A value written through the server is committed at once; a write that meets a
// record another workstation holds is refused with the table engine's message and changes nothing.
// Beside it the window helpers of these dialogs: the geometry kept under a window key, the opening size
// as minimum size and the grid taking the height the window gains. All calls belong to the GUI thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/window_kinds.h"

namespace mv {

struct ClassGridColumn {
  std::string field;   // KLASSE, NOTENTYP ...
  QString caption;
  bool editable = false;
  int width = 0;       // pixels; 0 keeps the grid's default
};

struct ClassGridLook {
  bool boldCaptions = true;
  bool resizableColumns = false;
  bool editable = false;    // the grid as a whole; each column then by its own flag
  int autoWidthColumn = 0;  // open position that takes the width the others leave (0: none)
};

class ClassGrid {
 public:
  ClassGrid() = default;
  ~ClassGrid();
  ClassGrid(const ClassGrid&) = delete;
  ClassGrid& operator=(const ClassGrid&) = delete;

  // Opens the class table and sets the grid up; false when the table did not open (the grid stays
  // empty and every write refuses).
  bool open(platform::gui::BBROWSER& grid, const std::vector<ClassGridColumn>& columns, const ClassGridLook& look);
  // The grid's server; null before open, after close and when the table did not open.
  DBKLASSEN_VO* classes() const { return classes_.get(); }
  // True when the grid stands on a class (an empty table has none).
  bool hasCurrentClass() const;
  // Runs write on the current class and commits it; nothing without a current class. A refused write
  // shows its reason ("Hinweis") and leaves the record as it was. True when the value is stored.
  bool writeCurrent(const std::function<void(DBKLASSEN_VO&)>& write);
  // Ends a cell edit still open by storing it, as leaving the cell does; false when the typed text
  // could not be stored (the grid has said why and keeps the editor open).
  bool commitEdit();
  // Unbinds the grid and closes the server (a pending record write reaches the file first).
  void close();

 private:
  platform::gui::BBROWSER* grid_ = nullptr;
  std::unique_ptr<DBKLASSEN_VO> classes_;
};

// Ends a cell edit still open on grid by storing it, as leaving the cell does, and commits the grid's
// server; false when the typed text could not be stored (the grid has said why and keeps the editor
// open). True at once when no edit is open.
bool commitGridEdit(platform::gui::BBROWSER& grid);

// The grid font size of the settings store (BROWSERSCHRIFT), 10 when none is set.
int gridFontSize();

// The window helpers.
// Gives the window the geometry kept under the key (RESTOREFENSTER); nothing changes unless the
// school keeps window geometry.
void restoreWindowGeometry(platform::gui::WINDOW& window, std::string_view key);
// Keeps the window's size and position under the key (SAVEFENSTER).
void saveWindowGeometry(const platform::gui::WINDOW& window, std::string_view key);
// The dialog's present size becomes its minimum size, and the controls of the resource's rows (the
// grid) take the height the dialog gains when it is made taller.
void keepOpeningSize(platform::gui::DIALOGWINDOW& dialog);

}  // namespace mv
