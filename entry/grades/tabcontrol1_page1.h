// TABCONTROL1_PAGE1: the page "Noten" of the entry window: the grade grid NOTENBROWSER of the class
// shown, the switch for grade entry PSHEINGABE, the entry order RBGEINGABE ("nach Fach": down a
// subject's column; "nach Schüler": along a pupil's row) and the warning before a grade is overwritten
// CHKWARNUNG. The window builds the grid (DTAZEUGNIS::NOTENBROWSERANLEGEN); the page binds the class's
// pupil view to it and runs every cell edit while entry is on.
//
// One cell edit, as the grid reports its stages:
//  1 the pupil's record is locked; a pupil another workstation holds gives "Datensatz im Moment in
//    Bearbeitung!" and no editor;
//  2 the editor shows what the file holds now; with the warning ticked, a cell with a grade asks
//    "Soll die vorhandene Note überschrieben werden?", and "Nein" moves one pupil down;
//  3 the typed text is checked (DTAZEUGNIS::CHECKEINGABE, and it must fit the grade field: a longer text
//    is refused, never cut); a refused text sounds the error tone and keeps the editor open;
//  7 the grid has written the text as typed: the pupil table is committed, then the lock is given back.
// The lock is held from stage 1 through the write and the commit, so no other workstation can write the
// pupil in between, and it is given back on every road that stores nothing: the overwrite declined, the
// editor abandoned (stage 8), entry switched off, the grid bound to another view, the window closed.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "entry/grades/record_edit_lock.h"
#include "entry/grades/tabcontrol1_page1_vo.h"
#include "platform/table/dbserver.h"

namespace mv {

class DTAZEUGNIS;

// The texts of the page's boxes.
inline constexpr std::string_view kPupilBusyText = "Datensatz im Moment in Bearbeitung!";
inline constexpr std::string_view kOverwriteQuestion = "Soll die vorhandene Note überschrieben werden?";
inline constexpr std::string_view kNoGradeTypeText =
    "Bei dieser Klasse wurde der Notentyp noch nicht eingegeben.\r\nBitte unter DATEN - EINRICHTEN - NOTENART "
    "zuerst nachtragen!";

class TABCONTROL1_PAGE1 : public TABCONTROL1_PAGE1_VO, public platform::gui::GridEventReceiver {
 public:
  explicit TABCONTROL1_PAGE1(platform::gui::WINDOW* owner);
  ~TABCONTROL1_PAGE1() override;

  // The grid (also under its resource name NOTENBROWSER).
  platform::gui::BBROWSER& BROWSER() const { return NOTENBROWSER(); }
  // Binds the pupil view to the grid with only the name columns ZUNAME_S and VORNAME_S open; the grid
  // lets go of the view it showed before (an edit on it ends without storing). nullptr unbinds.
  void USE(platform::DBSERVER* pupils);
  // Rebuilds the grid for the class (through the owning entry window).
  void SETFILTER(int64_t classId);
  // Grade entry in its switched-off state: "nach Fach" chosen and greyed, the grid takes no edits.
  void EINGABEMODUS();
  // Switches grade entry on or off (refused, with the "Hinweis" box, while the class has no grade type).
  void PSHEINGABE();
  // The entry order's radio buttons while entry is on.
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  // The stages of a cell edit (see above).
  std::optional<bool> CELLEDIT(platform::gui::CellEditEvent& event) override;

  // Switches grade entry off when it is on (an open edit ends without storing); nothing else otherwise.
  void switchEntryOff();
  // The entry order: "1" ("nach Fach") or "2" ("nach Schüler").
  std::string MYRBGEINGABE() const;
  // The record whose lock the running edit holds; 0 when the page holds none.
  int64_t lockedRecord() const { return lock_.record(); }

 private:
  DTAZEUGNIS* window() const;
  void switchOff();
  void switchOn();
  bool takeLock(platform::DBSERVER& server) { return lock_.take(server); }
  void releaseLock() { lock_.release(); }

  RecordEditLock lock_;
};

}  // namespace mv
