// The page "Noten" of the entry window (see tabcontrol1_page1.h).
#include "entry/grades/tabcontrol1_page1.h"

#include <QLineEdit>

#include "core/messages/messages.h"
#include "data/lookups_grades.h"
#include "entry/window/dtazeugnis.h"
#include "helpers/window_bases.h"
#include "platform/gui/anchoring.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

const Symbol kExcel("EXCEL");
const Symbol kPermanent("PERMANENT");

// The field the open column at position is bound to; nullptr for a computed column or none.
const platform::FieldStruct* boundField(const gui::BBROWSER& grid, const platform::DbStruct& structure, int position) {
  const gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(position);
  if (!column || column->computed()) return nullptr;
  // Names are compared in upper case, so the spelling of the column's symbol need not match the
  // table's. The result points into structure, so the caller has to keep that object alive for as
  // long as it uses the field.
  for (const platform::FieldStruct& f : structure)
    if (platform::UPPER(f.name) == platform::UPPER(std::string(column->FIELDSYM().name()))) return &f;
  return nullptr;
}

}  // namespace

TABCONTROL1_PAGE1::TABCONTROL1_PAGE1(gui::WINDOW* owner) : TABCONTROL1_PAGE1_VO(owner) {
  handle("PSHEINGABE", &TABCONTROL1_PAGE1::PSHEINGABE);
  platform::gui::anchorToGrow(*this, NOTENBROWSER());
  WINDOWS_XP_LOOK(static_cast<gui::WINDOW&>(*this), true);
  WINDOWS_XP_LOOK(RBDFACH(), true);
  WINDOWS_XP_LOOK(RBDSCHUELER(), true);
  WINDOWS_XP_LOOK(CHKWARNUNG(), true);
  // Entry order starts as "nach Fach", so MYRBGEINGABE answers "1" until the other button is
  // chosen.
  RBGEINGABE().VALUE(Usual("RBDFACH"));
  CHKWARNUNG().CHECKED(false);
}

// The lock holds a plain pointer to its server, and giving it back calls that server. The server
// object must therefore still exist when a page with a held lock is destroyed.
TABCONTROL1_PAGE1::~TABCONTROL1_PAGE1() { releaseLock(); }

// nullptr when the owner is not a DTAZEUGNIS. switchOff and switchOn dereference the result
// untested, so they may only be called after a check, as PSHEINGABE and switchEntryOff do.
DTAZEUGNIS* TABCONTROL1_PAGE1::window() const { return dynamic_cast<DTAZEUGNIS*>(OWNER()); }

void TABCONTROL1_PAGE1::USE(platform::DBSERVER* pupils) {
  // An edit on the view shown ends without storing; the lock goes with it.
  if (BROWSER().EDITCONTROL()) BROWSER().EDITABANDON();
  // The lock remembers its own server, so this reaches the old view whatever the grid is bound to
  // next.
  releaseLock();
  NOTENBROWSER().USE(pupils, {"ZUNAME_S", "VORNAME_S"});
}

void TABCONTROL1_PAGE1::SETFILTER(int64_t classId) {
  if (DTAZEUGNIS* w = window()) w->NOTENBROWSERANLEGEN(classId);
}

std::string TABCONTROL1_PAGE1::MYRBGEINGABE() const { return RBDSCHUELER().PRESSED() ? "2" : "1"; }

// Touches only the controls and the grid. The window's LNOTENEINGABE flag, the button caption and
// the lock are left to switchOff.
void TABCONTROL1_PAGE1::EINGABEMODUS() {
  RBGEINGABE().VALUE(Usual("RBDFACH"));
  RBGEINGABE().DISABLE();
  RBDFACH().DISABLE();
  RBDSCHUELER().DISABLE();
  NOTENBROWSER().EDITABLE(false);
}

void TABCONTROL1_PAGE1::PSHEINGABE() {
  DTAZEUGNIS* w = window();
  if (!w) return;
  if (!ISNOTENTYP(w->KLASSENID())) {
    SHOWATTENTION(kNoGradeTypeText, "Hinweis");
    return;
  }
  platform::DBSERVER* server = BROWSER().SERVER();
  const int64_t recno = server ? server->RECNO() : 0;
  // The window keeps the on/off state; the page has no copy, so both switches must set it there.
  if (w->LNOTENEINGABE()) {
    switchOff();
  } else {
    switchOn();
  }
  // The same pupil stays current (the editor, when one opened, stands on it already).
  if (server && recno > 0 && server->RECNO() != recno) server->GOTO(recno);
}

void TABCONTROL1_PAGE1::switchEntryOff() {
  if (DTAZEUGNIS* w = window(); w && w->LNOTENEINGABE()) switchOff();
}

void TABCONTROL1_PAGE1::switchOff() {
  DTAZEUGNIS& w = *window();
  gui::BBROWSER& grid = BROWSER();
  if (grid.EDITCONTROL()) grid.EDITABANDON();
  releaseLock();
  oDCPSHEINGABE().CAPTION(QStringLiteral("Eingabe einschalten"));
  grid.EDITABLE(false);
  // Matches the "nach Fach" that EINGABEMODUS selects next, so grid mode and radio buttons agree
  // when entry is switched on again.
  grid.AUTOEDIT(kExcel);
  EINGABEMODUS();
  w.LNOTENEINGABE(false);
  w.SWITCHKLASSENWAHL(true);
}

void TABCONTROL1_PAGE1::switchOn() {
  DTAZEUGNIS& w = *window();
  gui::BBROWSER& grid = BROWSER();
  oDCPSHEINGABE().CAPTION(QStringLiteral("Eingabe ausschalten"));
  RBGEINGABE().ENABLE();
  RBDFACH().ENABLE();
  RBDSCHUELER().ENABLE();
  grid.EDITABLE(true);
  w.LNOTENEINGABE(true);
  // Positions 1 and 2 are where USE opens ZUNAME_S and VORNAME_S. They are closed to editing
  // before the search for the first editable column below.
  for (int position : {1, 2})
    if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(position)) c->EDITABLE(false);
  // Without an editable column no editor opens, but entry still counts as on and the class choice
  // is still switched off.
  const int first = grid.GETNEWEDITABLECOLUMN(grid.CURRENTCOLUMN(), Symbol("FIRST"));
  if (first > 0) {
    grid.CURRENTCOLUMN(first);
    grid.EDIT();
  }
  w.SWITCHKLASSENWAHL(false);
}

void TABCONTROL1_PAGE1::BUTTONCLICK(gui::ControlEvent& event) {
  TABCONTROL1_PAGE1_VO::BUTTONCLICK(event);
  gui::BBROWSER& grid = BROWSER();
  if (event.CONTROL() == &RBDSCHUELER()) {
    grid.AUTOEDIT(kPermanent);
    grid.EDIT();
  } else if (event.CONTROL() == &RBDFACH()) {
    grid.AUTOEDIT(kExcel);
    grid.EDIT();
  }
}

std::optional<bool> TABCONTROL1_PAGE1::CELLEDIT(gui::CellEditEvent& event) {
  DTAZEUGNIS* w = window();
  gui::BBROWSER& grid = BROWSER();
  platform::DBSERVER* server = grid.SERVER();
  if (!w || !server) return std::nullopt;
  switch (event.EDITMODE) {
    case gui::EDITSTAGE_OPEN:
      if (takeLock(*server)) return true;
      SHOWINFO(kPupilBusyText, "Info");
      return false;

    case gui::EDITSTAGE_STARTED: {
      if (!event.EDITCONTROL) return std::nullopt;
      // What the file holds now (the lock has re-read the record), not what the grid read earlier.
      if (const gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(event.column); column && !column->computed()) {
        // Trailing padding of the stored text is dropped for the editor: a stored "2  " appears as
        // "2". A value that is not a string leaves the editor's text alone.
        const Usual stored = column->value(*server);
        if (stored.isString()) event.EDITCONTROL->TEXTVALUE(QString::fromStdString(platform::RTRIM(stored.asString())));
      }
      // The field's width is checked at stage 3, so a longer text is refused there rather than cut here.
      if (QLineEdit* line = event.EDITCONTROL->lineEdit()) line->setMaxLength(32767);
      const std::string present = event.EDITCONTROL->TEXTVALUE().toStdString();
      // No question is asked for a blank cell or with the warning unticked.
      if (!CHKWARNUNG().CHECKED() || platform::ALLTRIM(present).empty()) return std::nullopt;
      if (ASKCHOICE(kOverwriteQuestion, "Abfrage", 2)) return true;
      releaseLock();
      server->SKIP(1);
      if (server->EOF()) server->SKIP(-1);  // on the last pupil the cursor stays
      return false;
    }

    case gui::EDITSTAGE_TAKE: {
      if (!event.EDITCONTROL) return false;
      const QString typed = event.EDITCONTROL->TEXTVALUE();
      const platform::DbStruct structure = server->DBSTRUCT();
      const platform::FieldStruct* field = boundField(grid, structure, event.column);
      QString kept = typed;
      while (kept.endsWith(QLatin1Char(' '))) kept.chop(1);
      // Only trailing blanks are forgiven. With a field length of 2, "2- " counts as 2 and fits,
      // while " 2-" counts as 3 and is refused. Computed columns and fields not of type 'C' skip
      // this width test. CHECKEINGABE runs only when the width fits, on a trimmed upper-case copy.
      const bool fits = !field || field->type != 'C' || kept.size() <= field->length;
      if (!fits || !w->CHECKEINGABE(platform::UPPER(platform::ALLTRIM(typed.toStdString())), event.column)) {
        ERRORBEEP();
        return false;
      }
      return true;
    }

    case gui::EDITSTAGE_WRITTEN: {
      // The status is kept so that the lock can go before a failure is shown; otherwise the record
      // would stay locked while the box waits for the user.
      const platform::Status committed = server->COMMIT();
      releaseLock();
      if (!committed) SHOWATTENTION("Die Note konnte nicht gespeichert werden.\r\n" + committed.message(), "Hinweis");
      grid.REFRESH();
      return true;
    }

    // Releasing is harmless when an earlier step has already given the lock back.
    case gui::EDITSTAGE_ABANDONED: releaseLock(); return std::nullopt;

    default: return std::nullopt;
  }
}

}  // namespace mv
