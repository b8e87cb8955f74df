// The users windows (see users_window.h).
#include "users/users_window.h"

#include <QDialog>

#include "core/common/web_page.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/common/utilities.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "platform/gui/bbrowser.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;
using platform::Usual;

namespace {

const char* const kBenutzer = "Benutzer";

// The name is appended directly, so dataFolder() has to end in a separator.
std::string userIni() { return dataFolder() + std::string(kMerovistaUserIni); }

// Both paths go through comparableFolder first, so differences in spelling that it evens out don't
// hide a user.
bool belongsHere(std::string_view pfad) { return comparableFolder(pfad) == comparableFolder(dataFolder()); }

// The user table of folder opened shared for writing; null when missing or not openable.
std::unique_ptr<DBMEROVISTAUSER_VO> openUsers(const std::string& folder, bool readOnly) {
  const std::string path = folder + std::string(userTable());
  if (!platform::fileExists(std::string_view(path))) return nullptr;
  auto t = std::make_unique<DBMEROVISTAUSER_VO>(Usual(path), Usual(true), Usual(readOnly));
  // A missing table and one that doesn't open both come back as null, so callers need a single
  // test.
  if (!t->USED()) return nullptr;
  return t;
}

}  // namespace

// ---- Info Benutzer ----

BENUTZERZAHL::BENUTZERZAHL(gui::WINDOW* owner) : BENUTZERZAHL_VO(owner) {
  handle("PSHCLOSE", &BENUTZERZAHL::PSHCLOSE);
  if (QDialog* d = dialog()) d->setSizeGripEnabled(true);
  std::string lines;
  int64_t loggedIn = 0;
  if (auto users = openUsers(schoolRoot(), true)) {
    // Walks by record number without a filter, so deleted records and those of other data folders
    // are skipped by hand. The list is a snapshot taken while the window is built.
    for (int64_t r = 1; r <= users->LASTREC(); ++r) {
      users->GOTO(r);
      if (users->EOF() || users->DELETED() || !belongsHere(users->PFAD())) continue;
      const std::string user = platform::TRIM(users->USER());
      if (users->CHECKED_IN()) {
        lines += "Angemeldet:\t" + user + "\r\n";
        ++loggedIn;
      } else {
        lines += "Nicht angemeldet:\t" + user + "\r\n";
      }
    }
  }
  MLBENUTZER().TEXTVALUE(QString::fromStdString(lines));
  MLBENUTZER().READONLY(true);
  oDCPSHCLOSE().SETFOCUS();
  // UserZahl is informative only; the live registrations decide who is at work.
  (void)iniWriteInt(userIni(), kBenutzer, "UserZahl", loggedIn);
}

void BENUTZERZAHL::PSHCLOSE() { ENDDIALOG(1); }

// ---- the users window ----

BENUTZERINFO::BENUTZERINFO(gui::WINDOW* owner)
    : BENUTZERINFO_VO(owner), help_(programFolder() + "merovista.chm") {
  handle("PSHABMELDEN", &BENUTZERINFO::PSHABMELDEN);
  handle("PSHANMELDEN", &BENUTZERINFO::PSHANMELDEN);
  handle("PSHKILL", &BENUTZERINFO::PSHKILL);
  handle("PSHEXPLORER", &BENUTZERINFO::PSHEXPLORER);
  handle("PSHHELP", &BENUTZERINFO::PSHHELP);
  handle("PSHCLOSE", &BENUTZERINFO::PSHCLOSE);
  help_.ENABLEHTMLHELP(true);
  const std::string zugang = platform::ALLTRIM(iniString(userIni(), kBenutzer, "Zugang"));
  // Any other or missing value leaves both buttons unpressed, and PSHCLOSE then writes no "Zugang"
  // at all.
  RBD1().PRESSED(zugang == "Ja");
  RBD2().PRESSED(zugang == "Nein");
  TXTPFAD().CAPTION(QString::fromStdString(dataFolder()));
}

BENUTZERINFO::~BENUTZERINFO() {
  // The grid works on a plain pointer to the table, so it has to let go before the table is
  // destroyed.
  BBROWSER1().USE(nullptr);
  users_.reset();
}

void BENUTZERINFO::POSTINIT() {
  BENUTZERINFO_VO::POSTINIT();
  TXTANZAHL().CAPTION(QString::number(GETBENUTZERZAHL()));
  // Opened for writing, since the buttons change records, but shared, so that other workstations
  // can still log in.
  users_ = openUsers(CHECKPATH(GETROOT(dataFolder())), false);
  // Without a table the window still opens, with an empty list; the button handlers test users_
  // for this reason.
  if (!users_) return;
  // Fields are read by position, counted from 1: USER, CHECKED_IN, PFAD. A change in their order
  // would break this filter and the state column below.
  users_->SETFILTER([](const platform::ExprRecord& r) { return belongsHere(r.fieldGet(3).asString()); },
                    "upper(alltrim(PFAD)) == CDATPFAD");
  // Moves to the first record that passes the filter; the position from before may be one that is
  // now hidden.
  users_->GOTOP();
  gui::BBROWSER& grid = BBROWSER1();
  if (!grid.USE(users_.get(), {"USER", "CHECKED_IN"})) return;
  grid.GETOPENCOLUMN(1)->CAPTION(QString::fromUtf8("Benutzer-Name"));
  grid.GETOPENCOLUMN(2)->CAPTION(QString::fromUtf8("Angemeldet"));
  // A registration whose program is not running any more: marked, so the administrator sees which
  // one may be signed off.
  auto state = std::make_unique<gui::BVIRTUALFIELDCOLUMN>("ZUSTAND", [](const platform::ExprRecord& r) {
    // Someone signed off gets an empty state. Someone signed on is "aktiv" only while a live
    // registration exists for that name and folder, otherwise "veraltet".
    if (!r.fieldGet(2).asLogic()) return Usual(std::string());
    return Usual(std::string(registrationLive(r.fieldGet(1).asString(), r.fieldGet(3).asString()) ? "aktiv" : "veraltet"));
  });
  state->CAPTION(QString::fromUtf8("Zustand"));
  state->WIDTH(70);
  grid.OPENCOLUMN(grid.ADDCOLUMN(std::move(state)));
  // Runs after the state column has been added, so that it is covered too.
  for (int i = 1; i <= grid.OPENCOLUMNCOUNT(); ++i) grid.GETOPENCOLUMN(i)->EDITABLE(false);
  grid.GETOPENCOLUMN(2)->WIDTH(80);
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  gui::BVIEWSTYLE caption;
  caption.font = gui::FONT(gui::FONTSWISS, 8, "Arial");
  caption.font->BOLD(true);
  caption.gridStyle = 4;
  grid.CAPTIONVIEW(caption);
  grid.CAPTIONHEIGHT(20);
  grid.ENABLECOLUMNMOVE(false);
  grid.EDITABLE(false);
  grid.CURRENTMODE(gui::BBROWSER::kCurrentModeRow);
  // The name takes the width the others leave, each time the grid is laid out.
  grid.AUTOWIDTHCOLUMN(1);
  grid.REFRESH();
}

void BENUTZERINFO::COLUMNWIDTHAUTO(Symbol field) { BBROWSER1().COLUMNWIDTHAUTO(field); }

// UserZahl is informative only (see BENUTZERZAHL); a failed write changes no decision.
void BENUTZERINFO::INIEINTRAG(int64_t count) { (void)iniWriteInt(userIni(), kBenutzer, "UserZahl", count); }

void BENUTZERINFO::recount() {
  // Run after each change to a record, so that the caption and UserZahl follow the table. PSHCLOSE
  // later reads the number back from the caption.
  const int64_t count = GETBENUTZERZAHL();
  TXTANZAHL().CAPTION(QString::number(count));
  INIEINTRAG(count);
}

bool BENUTZERINFO::refusedWhileLive(const char* action) {
  // Works on the current record, so callers first check that there is one. The action text opens
  // the second sentence of the box, as in "Das Abmelden ist erst möglich".
  const std::string user = platform::TRIM(users_->USER());
  if (!registrationLive(user, users_->PFAD())) return false;
  SHOWINFO("Der Benutzer " + user + " arbeitet gerade mit Merovista in diesem Datenverzeichnis.\r\n" + action +
               " ist erst möglich, wenn er das Programm beendet hat.",
           "Info");
  return true;
}

void BENUTZERINFO::setCheckedIn(bool on) {
  // Remembered so that the unlock below names the same record that was locked.
  const int64_t recno = users_->RECNO();
  // A single try, without waiting: the user is at the window and can press the button again.
  if (!users_->RLOCK(recno)) {
    SHOWINFO("Der Eintrag ist an einem anderen Arbeitsplatz gesperrt. Bitte später noch einmal versuchen.", "Info");
    return;
  }
  users_->CHECKED_IN(on);
  const platform::Status s = users_->COMMIT();
  // Given back after a failed commit too, and before the box, so that no other workstation waits
  // until the user has answered it.
  users_->UNLOCK(recno);
  if (!s) SHOWATTENTION("Der Eintrag konnte nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
  BBROWSER1().REFRESH();
  recount();
}

void BENUTZERINFO::PSHABMELDEN() {
  if (!users_ || users_->EOF()) return;
  // Signing off a running program would make the table contradict its live registration.
  if (refusedWhileLive("Das Abmelden")) return;
  setCheckedIn(false);
}

void BENUTZERINFO::PSHANMELDEN() {
  if (!users_ || users_->EOF()) return;
  // No live check is needed here. Only the flag changes, so without a running program the row
  // shows "veraltet", and the next log-in on this folder signs it off again.
  setCheckedIn(true);
}

void BENUTZERINFO::PSHKILL() {
  if (!users_ || users_->EOF()) return;
  if (users_->CHECKED_IN()) {
    SHOWINFO("Ein angemeldeter Benutzer kann nicht gelöscht werden!", "Info");
    return;
  }
  // The flag alone is not enough: a record can be signed off in the table while its program still
  // holds the live registration.
  if (refusedWhileLive("Das Löschen")) return;
  const int64_t recno = users_->RECNO();
  if (!users_->RLOCK(recno)) {
    SHOWINFO("Der Eintrag ist an einem anderen Arbeitsplatz gesperrt. Bitte später noch einmal versuchen.", "Info");
    return;
  }
  platform::Status s = users_->DELETE();
  if (s) s = users_->COMMIT();
  if (!s) (void)users_->RECALL();  // the list shows what is stored
  users_->UNLOCK(recno);
  if (!s) SHOWATTENTION("Der Benutzer konnte nicht gelöscht werden.\r\n" + s.message(), "Hinweis");
  // Skipping by zero makes the table check its position again, so the deleted record is left. If
  // that ends behind the last record, the list goes back to its top; with no record left, EOF
  // stays set and the buttons do nothing.
  users_->SKIP(0);
  if (users_->EOF()) users_->GOTOP();
  BBROWSER1().REFRESH();
  recount();
}

void BENUTZERINFO::PSHEXPLORER() {
  openDocument(dataFolder(), "Hinweis");
}

void BENUTZERINFO::PSHHELP() {
  const platform::Status shown = help_.SHOW("XQ-User-Benutzerinfo");
  if (!shown) SHOWINFO(shown.message(), "Hinweis");
}

void BENUTZERINFO::PSHCLOSE() {
  INIEINTRAG(platform::VAL(TXTANZAHL().CAPTION().toStdString()).asInteger());
  // Starts out as success, so with neither button pressed nothing is written and the closing
  // message still appears.
  platform::Status s;
  if (RBD1().PRESSED()) s = iniWriteString(userIni(), kBenutzer, "Zugang", "Ja");
  if (RBD2().PRESSED()) s = iniWriteString(userIni(), kBenutzer, "Zugang", "Nein");
  if (!s) {
    SHOWATTENTION("Der Datenzugang konnte nicht gespeichert werden.\r\n" + s.message(), "Hinweis");
  } else {
    SHOWINFO("Eventuelle Änderungen wurden gespeichert!", "Hinweis");
  }
  // The window closes even when saving failed; the user has been told by then.
  ENDDIALOG(1);
}

void BENUTZER(WINSHELL& shell) {
  // The constructor already fills the list, so SHOW only displays it.
  BENUTZERZAHL window(&shell);
  window.CAPTION(QString::fromStdString(platform::ALLTRIM(globalString(key::CUSERNAME))));
  window.SHOW();
}

void XQUSERINFO(WINSHELL& shell) {
  // The window lives until this function returns; its destructor then detaches the grid and closes
  // the table.
  BENUTZERINFO window(&shell);
  window.CAPTION(QString::fromUtf8("Merovista"));
  window.SHOW();
}

}  // namespace mv
