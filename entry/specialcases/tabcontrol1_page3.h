// TABCONTROL1_PAGE3: the page "Sonderfälle" of the entry window, an inner tab control with six pages,
// each a grid over the class's pupil view (the grade grid's server, so one current pupil in all seven
// grids) with the surname, the first name and one special field of the pupil table:
//   TABSONDER_PAGE1 "Bestes Fach aus MSG"         BESTE_MSG  set with the buttons, no typing
//   TABSONDER_PAGE2 "Projektnote (Dez.)"          PROJEKTDEZ decimal grade, transfer to the LTOP column
//   TABSONDER_PAGE3 "Abschluss-Prüfung: ..."      SCHNITT_HS decimal grade, transfer to the GDG column
//   TABSONDER_PAGE4 "Schulfremden-Prüfung"        SF_PAR16   check box
//   TABSONDER_PAGE5 "Präsentationsnote (Dez.)"    PRAESDEZ   decimal grade, transfer to the LPRAES column
//   TABSONDER_PAGE6 "GMS: Gesprächs-Datum/-Daten" GMS_DATEN  free text of 50 characters
//
// Rules it keeps:
//  - Every SETSERVER rebuilds all six grids from the start (binding, look, columns, widths), whichever
//    inner page is shown; the inner page last chosen stays chosen.
//  - A decimal grade edit holds the pupil's record lock from the editor's opening through the grid's
//    write and the commit (entry/grades/record_edit_lock.h), and gives it back on every road that
//    stores nothing; a pupil another workstation holds gets no editor.
//  - Typed decimal grades: 0 (also empty or no number) or 1 to 6 with the decimal comma; anything else
//    sounds the error tone and keeps the editor open.
//  - The transfer into the grade column works on the pupils the grade grid shows (special_transfer.h).
// All calls belong to the GUI thread.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "entry/grades/record_edit_lock.h"
#include "entry/specialcases/special_transfer.h"
#include "entry/specialcases/tabcontrol1_page3_vo.h"
#include "entry/specialcases/tabsonder_page1_vo.h"
#include "entry/specialcases/tabsonder_page2_vo.h"
#include "entry/specialcases/tabsonder_page3_vo.h"
#include "entry/specialcases/tabsonder_page4_vo.h"
#include "entry/specialcases/tabsonder_page5_vo.h"
#include "entry/specialcases/tabsonder_page6_vo.h"
#include "platform/table/dbserver.h"

namespace mv {

class DTAZEUGNIS;

// What one inner page shows in its special column.
struct SpecialColumn {
  std::string_view field;    // the pupil table's field
  std::string_view caption;  // the column's caption
  bool typing;               // pages 2 to 6: the special column takes typing, the name columns never
  bool centred;              // pages 2 to 5
  bool checkBox;             // page 4: logic values as check boxes
  bool alternating;          // pages 1 and 6: light blue and white rows where no colour condition holds
};

// A typed decimal grade is allowed: its number (read with the decimal comma, no number reads as 0) is
// 0 or from 1 to 6. number receives what was read.
bool decimalGradeAllowed(std::string_view typed, double* number = nullptr);

// Binds grid to the view with the names and the special column and gives it the pages' look;
// nullptr unbinds. The special column then takes the grid's remaining width (COLUMNWIDTHAUTO).
void buildSpecialGrid(platform::gui::BBROWSER& grid, platform::DBSERVER* view, const SpecialColumn& column);

// The cell edit of a decimal grade column (pages 2, 3 and 5): the stages with the record lock.
class DecimalGradeEdit {
 public:
  std::optional<bool> stage(platform::gui::CellEditEvent& event);
  // Ends an open edit without storing and gives the lock back.
  void stop(platform::gui::BBROWSER& grid);
  int64_t lockedRecord() const { return lock_.record(); }

 private:
  RecordEditLock lock_;
};

class TABSONDER_PAGE1 : public TABSONDER_PAGE1_VO {
 public:
  explicit TABSONDER_PAGE1(platform::gui::WINDOW* owner);
  platform::gui::BBROWSER& BROWSER() const { return BBESTEMSG(); }
  void POSTINIT_X(platform::DBSERVER* view);
  void COLUMNWIDTHAUTO(platform::Symbol field) { BROWSER().COLUMNWIDTHAUTO(field); }
  // The best subject of the current pupil, then one pupil on (no current pupil: nothing).
  void PSHMUSIK() { setBest("Musik"); }
  void PSHSPORT() { setBest("Sport"); }
  void PSHBK() { setBest("Bildende Kunst"); }
  void PSHKILL() { setBest(""); }

 private:
  void setBest(std::string_view subject);
};

// The three pages with a decimal grade and its transfer share this form.
template <class VO>
class DecimalGradePage : public VO, public platform::gui::GridEventReceiver {
 public:
  using GridOf = platform::gui::BBROWSER& (VO::*)() const;
  DecimalGradePage(platform::gui::WINDOW* owner, GridOf grid, const SpecialColumn& column, const TransferTarget& target);
  ~DecimalGradePage() override { edit_.stop(BROWSER()); }
  platform::gui::BBROWSER& BROWSER() const { return (this->*grid_)(); }
  void POSTINIT_X(platform::DBSERVER* view);
  void COLUMNWIDTHAUTO(platform::Symbol field) { BROWSER().COLUMNWIDTHAUTO(field); }
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override { return edit_.stage(event); }
  // "Als Ganze Note übertragen".
  void PSHTRANSFER();
  int64_t lockedRecord() const { return edit_.lockedRecord(); }

 private:
  DTAZEUGNIS* window() const;
  GridOf grid_;
  const SpecialColumn& column_;
  const TransferTarget& target_;
  DecimalGradeEdit edit_;
};

class TABSONDER_PAGE2 : public DecimalGradePage<TABSONDER_PAGE2_VO> {
 public:
  explicit TABSONDER_PAGE2(platform::gui::WINDOW* owner);
};

class TABSONDER_PAGE3 : public DecimalGradePage<TABSONDER_PAGE3_VO> {
 public:
  explicit TABSONDER_PAGE3(platform::gui::WINDOW* owner);
};

class TABSONDER_PAGE4 : public TABSONDER_PAGE4_VO {
 public:
  explicit TABSONDER_PAGE4(platform::gui::WINDOW* owner);
  platform::gui::BBROWSER& BROWSER() const { return BHS_SCHNITT(); }
  void POSTINIT_X(platform::DBSERVER* view);
  void COLUMNWIDTHAUTO(platform::Symbol field) { BROWSER().COLUMNWIDTHAUTO(field); }
};

class TABSONDER_PAGE5 : public DecimalGradePage<TABSONDER_PAGE5_VO> {
 public:
  explicit TABSONDER_PAGE5(platform::gui::WINDOW* owner);
};

class TABSONDER_PAGE6 : public TABSONDER_PAGE6_VO {
 public:
  explicit TABSONDER_PAGE6(platform::gui::WINDOW* owner);
  platform::gui::BBROWSER& BROWSER() const { return BGMS_GESPR(); }
  void POSTINIT_X(platform::DBSERVER* view);
  void COLUMNWIDTHAUTO(platform::Symbol field) { BROWSER().COLUMNWIDTHAUTO(field); }
};

class TABCONTROL1_PAGE3 : public TABCONTROL1_PAGE3_VO, public platform::gui::GridEventReceiver {
 public:
  explicit TABCONTROL1_PAGE3(platform::gui::WINDOW* owner);
  ~TABCONTROL1_PAGE3() override;

  // Rebuilds the six grids on the view (nullptr unbinds them, as the window's closing does).
  void SETSERVER(platform::DBSERVER* view);
  platform::DBSERVER* MYSERVER() const { return server_; }
  // Edits of the pages without a handler of their own (4 and 6): every stage goes on; the written
  // value is committed at once.
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

  TABSONDER_PAGE1& page1() const { return *page1_; }
  TABSONDER_PAGE2& page2() const { return *page2_; }
  TABSONDER_PAGE3& page3() const { return *page3_; }
  TABSONDER_PAGE4& page4() const { return *page4_; }
  TABSONDER_PAGE5& page5() const { return *page5_; }
  TABSONDER_PAGE6& page6() const { return *page6_; }
  // The six grids in page order.
  platform::gui::BBROWSER& grid(int page) const;

 private:
  std::unique_ptr<TABSONDER_PAGE1> page1_;
  std::unique_ptr<TABSONDER_PAGE2> page2_;
  std::unique_ptr<TABSONDER_PAGE3> page3_;
  std::unique_ptr<TABSONDER_PAGE4> page4_;
  std::unique_ptr<TABSONDER_PAGE5> page5_;
  std::unique_ptr<TABSONDER_PAGE6> page6_;
  // A grid built while its inner page was hidden had no data area to measure: the first showing of
  // that page after the build gives its special column the rest of the width, once.
  void widenShownPage();

  platform::DBSERVER* server_ = nullptr;
  bool pendingWidth_[6] = {};
};

}  // namespace mv
