// BBROWSER: the grid of every list window, a view over a row source (platform/table/row_source.h): a
// table server (DBSERVER) or rows held in memory (helpers/ramdbf_rows.h). Rows are the source's records
// in the source's order and filter; the current row is the source's current record, so moving in the
// grid moves the source, a move of the source from code moves the grid, and several grids on one
// source share one current row. "Server" below means the row source.
//
// Rules it keeps:
//  - It reads only the rows it shows: a row buffer as tall as the view is filled by stepping the
//    server from the first row shown, then the server is put back on its record. Scrolling, paging,
//    the first and the last record cost about one view of reads, whatever the table's size. Painting
//    reads nothing.
//  - While it reads, the grids of the server hear nothing of the steps (one link per server holds them
//    back), and the server's notifications are suspended, so other views hear one change at most.
//  - Colours: per cell the first column condition that holds, then the first row condition, then the
//    row background list (rows in turn), then the grid's own colours. Conditions are evaluated when the
//    row is read, on the row's record.
//  - Cell edits pass the stages EDITSTAGE_OPEN (1), EDITSTAGE_STARTED (2), EDITSTAGE_TAKE (3) and
//    EDITSTAGE_WRITTEN (7) to CELLEDIT of the owner (or the first owner up the chain that takes grid
//    events); an answer of false stops the edit at 1 and 2 and keeps the editor open at 3; no answer
//    lets the edit go on. An edit that ends without a stored value reports EDITSTAGE_ABANDONED (8), so
//    a record lock taken at stage 1 can be given back.
//  - The typed text is written into the bound field after stage 3: character fields as typed (the
//    editor takes no more characters than the field holds), numbers read with the decimal comma from
//    the leading numeric part, dates in DD.MM.YYYY, logic fields by their check box. Text that is no
//    number or no date is refused with a German message and the editor stays open.
//  - Events to the owner (GridEventReceiver, or the first window up the owner chain that is one):
//    CELLCLICK and CELLDOUBLECLICK for clicks on a row; ROWSELECT each time the current row becomes
//    another record, whoever moved it (the user, a move of the grid or of the server from code, a
//    re-read after a filter or order change), but not when USE binds the grid and not while the
//    server's notifications are suspended (on resuming, one ROWSELECT when the record changed
//    meanwhile); CAPTIONCLICK for a column caption.
//  - Check boxes (VIEWLOGICAS #CHECKBOX): a click on the box of an editable logic column toggles it
//    (Space and a double click too), through the edit stages like any edit. Once the new value is in
//    the field and written to the file (COMMIT), the owner window's BUTTONCLICK runs with a
//    ControlEvent whose CONTROL() is the grid and whose NAMESYM() is the field's name (#AKTUELL), so
//    the handler reads the stored value from the server.
// The server must outlive the grid or be taken away with USE(nullptr) first; AUTOCLOSE makes the grid
// close it when the grid goes. All calls belong to the GUI thread.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/drawing.h"
#include "platform/runtime/expression.h"
#include "platform/runtime/status.h"
#include "platform/runtime/symbol.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbserver.h"

namespace mv::platform::gui {

class BBROWSER;
class SINGLELINEEDIT;

// Alignment codes of a view style.
enum GridAlignment : int { ALIGNDEFAULT = 0, ALIGNLEFT = 1, ALIGNRIGHT = 2, ALIGNCENTER = 3 };

// Edit stages reported to CELLEDIT.
enum EditStage : int {
  EDITSTAGE_OPEN = 1,       // the editor is about to open on the current cell
  EDITSTAGE_STARTED = 2,    // the editor holds the cell's present text
  EDITSTAGE_TAKE = 3,       // the user ended the edit; the typed text is about to be written
  EDITSTAGE_WRITTEN = 7,    // the value is in the field
  EDITSTAGE_ABANDONED = 8,  // the edit ended without a stored value
};

// Look of captions or cells: font, alignment, colours, cell-line style.
struct BVIEWSTYLE {
  std::optional<gui::FONT> font;
  int alignment = ALIGNDEFAULT;
  std::optional<COLOR> foreground;
  std::optional<BRUSH> background;
  int gridStyle = 0;  // cell lines; kept for the callers, every style draws thin lines
};

// One colour rule: when the condition holds on a row's record, its text colour and background apply.
class BCOLORCONDITION {
 public:
  // condition in the expression language over the fields of server ("geschlecht='w'"); a condition
  // that does not compile never holds (status() tells why).
  BCOLORCONDITION(std::string_view condition, const RowSource& server, std::optional<COLOR> foreground,
                  std::optional<BRUSH> background);
  BCOLORCONDITION(std::function<bool(const ExprRecord&)> condition, std::optional<COLOR> foreground,
                  std::optional<BRUSH> background);
  bool holds(const ExprRecord& record) const;
  const std::optional<COLOR>& foreground() const { return foreground_; }
  const std::optional<BRUSH>& background() const { return background_; }
  const Status& status() const { return status_; }

 private:
  std::function<bool(const ExprRecord&)> condition_;
  std::optional<COLOR> foreground_;
  std::optional<BRUSH> background_;
  Status status_;
};

// A column bound to a field of the server by name (closed until opened on the grid).
class BDATACOLUMN {
 public:
  explicit BDATACOLUMN(std::string_view field);
  virtual ~BDATACOLUMN() = default;

  Symbol FIELDSYM() const { return field_; }
  const QString& CAPTION() const { return caption_; }
  void CAPTION(const QString& caption) { caption_ = caption; }
  // Width in pixels; 0 hides the column (it stays open).
  int WIDTH() const { return width_; }
  void WIDTH(int pixels) { width_ = pixels < 0 ? 0 : pixels; }
  bool EDITABLE() const { return editable_; }
  void EDITABLE(bool on) { editable_ = on; }
  BVIEWSTYLE& DATAVIEW() { return dataView_; }
  const BVIEWSTYLE& DATAVIEW() const { return dataView_; }
  BVIEWSTYLE& CAPTIONVIEW() { return captionView_; }
  const BVIEWSTYLE& CAPTIONVIEW() const { return captionView_; }
  // Colour rules of this column, tested in the order added.
  void ADDCOLORCONDITION(BCOLORCONDITION condition) { conditions_.push_back(std::move(condition)); }
  const std::vector<BCOLORCONDITION>& COLORCONDITION() const { return conditions_; }

  // The value of the column on the server's current record.
  virtual Usual value(const RowSource& server) const;
  // Computed columns take no edits.
  virtual bool computed() const { return false; }

 private:
  Symbol field_;
  QString caption_;
  int width_ = 80;
  bool editable_ = true;
  BVIEWSTYLE dataView_;
  BVIEWSTYLE captionView_;
  std::vector<BCOLORCONDITION> conditions_;
};

// A column showing a value computed from the row's record.
class BVIRTUALFIELDCOLUMN : public BDATACOLUMN {
 public:
  BVIRTUALFIELDCOLUMN(std::string_view name, std::function<Usual(const ExprRecord&)> compute);
  Usual value(const RowSource& server) const override;
  bool computed() const override { return true; }

 private:
  std::function<Usual(const ExprRecord&)> compute_;
};

struct CellEditEvent {
  int EDITMODE = 0;                       // EditStage
  gui::SINGLELINEEDIT* EDITCONTROL = nullptr;  // the editor; TEXTVALUE is its present text
  BBROWSER* CONTROL = nullptr;
  int column = 0;                         // open column position of the cell
};

struct CellEvent {
  BBROWSER* CONTROL = nullptr;
  int column = 0;       // open column position, 0 for the row selector
  int64_t recno = 0;    // record of the row
};

// Optional interface of the owner window (or a window further up its owner chain) for grid events.
class GridEventReceiver {
 public:
  virtual ~GridEventReceiver() = default;
  // Answers a stage: true goes on, false refuses, nothing leaves the default (go on).
  virtual std::optional<bool> CELLEDIT(CellEditEvent& event) { (void)event; return std::nullopt; }
  // True when handled; a handled double click opens no editor.
  virtual bool CELLCLICK(CellEvent& event) { (void)event; return false; }
  virtual bool CELLDOUBLECLICK(CellEvent& event) { (void)event; return false; }
  // A click on a column caption (for example to choose the server's order).
  virtual void CAPTIONCLICK(CellEvent& event) { (void)event; }
  // The current row is another record now (see the file comment); recno is that record.
  virtual void ROWSELECT(CellEvent& event) { (void)event; }
};

class BBROWSER : public CONTROL {
 public:
  BBROWSER(WINDOW& owner, const ControlResource& resource);
  ~BBROWSER() override;
  // The factory for resources (class=BBROWSER).
  static std::unique_ptr<CONTROL> create(WINDOW& owner, const ControlResource& resource);

  // ---- binding ----
  // Shows server (a table server or any other row source) with one open column per listed field in
  // that order (every field when the list is empty); columns for the other fields exist closed.
  // Replacing a server lets go of the old one (and closes it with AUTOCLOSE). nullptr unbinds. False
  // for a server that is not open.
  bool USE(RowSource* server, const std::vector<std::string>& fields = {});
  // The table server shown; null when none is bound or the rows come from another source.
  DBSERVER* SERVER() const { return dynamic_cast<DBSERVER*>(server_); }
  // The row source shown, whatever its kind; null when none is bound.
  RowSource* SOURCE() const { return server_; }
  void AUTOCLOSE(bool on) { autoClose_ = on; }

  // ---- columns; open positions count from 1 ----
  // The column of a field or computed name, open or closed; null when there is none.
  BDATACOLUMN* GETCOLUMN(Symbol name) const;
  BDATACOLUMN* GETOPENCOLUMN(int position) const;
  BDATACOLUMN* GETOPENCOLUMN(Symbol name) const;
  int OPENCOLUMNCOUNT() const { return static_cast<int>(open_.size()); }
  std::vector<BDATACOLUMN*> COLUMNOPENLIST() const { return open_; }
  // Takes over a new (closed) column; returns it. A second column of the same name is refused (null).
  BDATACOLUMN* ADDCOLUMN(std::unique_ptr<BDATACOLUMN> column);
  // Opens a column at a position (0 or past the end: behind the open ones); false when it is not this
  // grid's column or already open.
  bool OPENCOLUMN(BDATACOLUMN* column, int position = 0);
  // Closes a column; it stays in the grid and its field can still be read by conditions.
  bool REMOVECOLUMN(BDATACOLUMN* column);
  // Opens several columns behind the open ones in that order, laying the grid out and reading its rows
  // once for all of them. False, and none of them opened, when one is not this grid's column, is open
  // already or is listed twice.
  bool OPENCOLUMNS(const std::vector<BDATACOLUMN*>& columns);
  int CURRENTCOLUMN() const { return currentColumn_; }
  void CURRENTCOLUMN(int position);
  // The first, next, previous or last editable open column from position (#FIRST, #NEXT, #PREVIOUS,
  // #LAST); 0 when there is none.
  int GETNEWEDITABLECOLUMN(int from, Symbol direction) const;
  // Columns 1..n stay in place when the grid scrolls sideways.
  int FREEZE() const { return freeze_; }
  void FREEZE(int columns);
  // The open column at that position (0: none) takes the width that the other open columns leave in
  // the data area, each time the grid is laid out (RECALCULATE, a resize).
  void AUTOWIDTHCOLUMN(int position);
  int AUTOWIDTHCOLUMN() const { return autoWidthColumn_; }
  // Fits the open column of a field once, as every list window does: its width becomes the data
  // area's width less the other open columns' widths less 1, at least 10; then the grid is laid out
  // again. False, and nothing changes or repaints, when the field has no open column.
  bool COLUMNWIDTHAUTO(Symbol field);

  // ---- settings ----
  // #ROW: a row cursor; #CELL: a cell cursor.
  void CURRENTMODE(Symbol mode);
  // The number the list windows pass: kCurrentModeRow (49) is the row cursor, any other number the
  // cell cursor.
  static constexpr int kCurrentModeRow = 49;
  void CURRENTMODE(int mode);
  Symbol CURRENTMODE() const { return currentMode_; }
  void ENABLESELECTOR(bool on);
  bool ENABLESELECTOR() const { return selector_; }
  void ENABLECOLUMNMOVE(bool on) { columnMove_ = on; }
  void ENABLECOLUMNRESIZE(bool on) { columnResize_ = on; }
  void EDITABLE(bool on) { editable_ = on; }
  bool EDITABLE() const { return editable_; }
  // #EXCEL: typing starts the edit, and after a stored value the cursor goes one row down;
  // #PERMANENT: after a stored value the editor opens on the next editable cell of the row;
  // the null symbol: edits start with Enter, F2 or a double click only.
  void AUTOEDIT(Symbol mode) { autoEdit_ = mode; }
  Symbol AUTOEDIT() const { return autoEdit_; }
  // #CHECKBOX: logic fields show as check boxes that toggle when edited.
  void VIEWLOGICAS(Symbol mode);
  // The caption row's height; 0 (the default) fits it to the captions: one text row, or as many as
  // the open columns' captions take when they wrap in their widths.
  void CAPTIONHEIGHT(int pixels);
  int CAPTIONHEIGHT() const;
  void CAPTIONVIEW(const BVIEWSTYLE& style);
  // Row backgrounds used in turn.
  void BACKGROUNDLIST(std::vector<BRUSH> brushes);
  // Row colour rules, tested in the order added after the column rules.
  void ADDCOLORCONDITION(BCOLORCONDITION condition);
  // Alpha blending and themes are not drawn; the values are kept for the callers.
  void ALPHABLENDRATIO(int ratio) { alphaBlend_ = ratio; }

  // ---- actions ----
  // Re-reads the rows shown and their colours.
  void REFRESH();
  // Repaints from the rows read (no reading).
  void REDRAW();
  // Applies column changes (widths, open columns) and repaints.
  void RECALCULATE();
  // Width of the data area in pixels (without row selector and scroll bar).
  int DATAAREAWIDTH() const;
  // Moves the server and with it every grid on it.
  bool GOTOP();
  bool GOBOTTOM();
  bool GOTO(int64_t recno);
  bool SKIP(int64_t rows);

  // Opens the editor on the current cell (stages 1 and 2); false when no edit started.
  bool EDIT();
  // Ends the edit as Enter does (stage 3, write, stage 7); false when the value was not stored.
  bool EDITCLOSE();
  // Ends the edit without storing (stage 8).
  void EDITABANDON();
  // The editor while an edit runs, else null.
  gui::SINGLELINEEDIT* EDITCONTROL() const { return editing_ ? editor_.get() : nullptr; }

  // ---- what the view shows (for the program and the tests) ----
  int visibleRowCount() const;                  // rows the view has room for
  std::vector<int64_t> shownRecords() const;    // record numbers of the rows read, top to bottom
  int currentRow() const { return currentIndex_; }  // 0-based row of the server's record, -1 off view
  QString cellText(int row, int column) const;  // row 0-based as shown, column an open position
  bool cellChecked(int row, int column) const;  // check box state of a logic cell
  QColor cellForeground(int row, int column) const;
  QColor cellBackground(int row, int column) const;
  // Records the grid has positioned the server on to read rows, since USE.
  int64_t rowsRead() const { return rowsRead_; }
  // Scrolls the view by rows without moving the server (as the scroll bar does).
  void scrollView(int rows);

  // ---- what the user does (the view calls these; tests may too) ----
  void clickCell(int row, int column, bool doubleClick = false);
  void clickCaption(int column);
  // A key on the grid: navigation, Enter/F2 to edit, a character to start an #EXCEL edit.
  void pressKey(int virtualKey, const Modifiers& modifiers = Modifiers(), const QString& text = QString());

  // For the server link.
  void serverNotified(mv::platform::Notification what);

 private:
  struct Cell {
    QString text;
    bool checked = false;
    bool isLogic = false;
    QColor fore;
    QColor back;
  };
  struct Row {
    int64_t recno = 0;
    std::vector<Cell> cells;
  };
  class Link;
  class View;
  friend class View;
  friend std::vector<QString> clippedGridCaptions(const QWidget* root);

  void bindColumns(const std::vector<std::string>& fields);
  void fill(int offset);
  void fillFromTop(int64_t topRecno, int delta);
  void readRows();
  int prependRows();
  void restorePosition(int64_t recno, bool atEnd);
  void showRows();
  Row readRow();
  Cell readCell(const BDATACOLUMN& column);
  QColor backgroundOf(int row, int column) const;
  void follow();
  void updateScrollBars();
  void releaseServer();
  const DbStruct::value_type* fieldOf(const BDATACOLUMN& column) const;
  GridEventReceiver* receiver() const;
  std::optional<bool> askStage(int stage);
  bool stageAllowed(int stage);
  Result<Usual> valueOfText(const BDATACOLUMN& column, const QString& text) const;
  void closeEditor();
  void moveAfterStore();
  bool isCheckColumn(const BDATACOLUMN& column) const;
  void countRead() { ++rowsRead_; }
  // ROWSELECT when the current row's record is another than the one last announced.
  void announceRow();
  // The owner's BUTTONCLICK for the check box of column, its value written.
  void announceCheck(const BDATACOLUMN& column);

  View* view_ = nullptr;  // owned by its widget tree (the control's widget)
  RowSource* server_ = nullptr;
  std::shared_ptr<Link> link_;
  bool autoClose_ = false;
  DbStruct structure_;
  std::vector<std::unique_ptr<BDATACOLUMN>> columns_;
  std::vector<BDATACOLUMN*> open_;
  std::vector<BCOLORCONDITION> rowConditions_;
  std::vector<BRUSH> backgrounds_;
  std::vector<Row> rows_;
  int64_t topPosition_ = 0;  // estimated position of the first row shown in the table (0-based)
  int currentIndex_ = -1;
  int currentColumn_ = 1;
  int freeze_ = 0;
  int autoWidthColumn_ = 0;
  Symbol currentMode_;
  Symbol autoEdit_;
  bool checkBoxes_ = false;
  bool selector_ = false;
  bool columnMove_ = false;
  bool columnResize_ = true;
  bool editable_ = true;
  int alphaBlend_ = 0;
  int64_t rowsRead_ = 0;
  std::unique_ptr<gui::SINGLELINEEDIT> editor_;
  bool editing_ = false;
  bool inStage_ = false;
  int64_t announcedRecno_ = 0;  // the record of the last ROWSELECT (or of USE), 0 for none
  bool binding_ = false;        // USE is filling the grid: no ROWSELECT
};

// The captions of the grids shown below root (their open columns) that the caption row cannot show
// whole in the column's width, for the checks of the windows' captions.
std::vector<QString> clippedGridCaptions(const QWidget* root);

}  // namespace mv::platform::gui
