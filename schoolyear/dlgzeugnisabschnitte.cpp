// The report periods window: the list, creation, editing and deletion (see dlgzeugnisabschnitte.h;
// the activation is in period_activation.cpp).
#include "schoolyear/dlgzeugnisabschnitte.h"

#include <QDialog>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "core/shell/winshell.h"
#include "data/lookups_canon.h"
#include "data/school_files.h"
#include "platform/gui/bbrowser.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "schoolyear/dlgeditzeugabschnitt.h"
#include "schoolyear/dlgneuzeit.h"
#include "schoolyear/report_periods.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

// PSHOK saves under this key and POSTINIT restores from it, so both must use the same one; a
// changed key no longer finds the places stored so far.
constexpr std::string_view kWindowKey = "ZeugnisAbschnitteFenster";

int gridFontSize() {
  // A setting of zero or below falls back to 10 points; 12 stays 12.
  const int64_t size = globalInteger(key::BROWSERSCHRIFT);
  return size > 0 ? static_cast<int>(size) : 10;
}

struct Column {
  const char* field;
  const char* caption;
  int width;
};
// The order here is the order on the screen. POSTINIT hands the fields to the grid in this order
// and then matches captions and widths by position, so a new column needs only a new row.
constexpr Column kColumns[] = {{"AKTIV", "Aktiv", 80},          {"SCHULJAHR", "Schuljahr", 120},
                               {"ABSCHNITT", "Zeugnis-Abschnitt", 120}, {"NOTENTYP", "Notentyp", 120},
                               {"Z_DATUM", "Zeugnis-Datum", 120}, {"DATUM", "erstellt am", 120}};

// Turns the table's form of a school year into the one for the settings file: "2023_24" with
// trailing blanks becomes "2023/24".
std::string schoolYearShown(std::string_view schoolYear) {
  std::string text = platform::RTRIM(schoolYear);
  for (char& c : text)
    if (c == '_') c = '/';
  return text;
}

}  // namespace

DLGZEUGNISABSCHNITTE::DLGZEUGNISABSCHNITTE(gui::WINDOW* owner) : DLGZEUGNISABSCHNITTE_VO(owner) {
  handle("PSHOK", &DLGZEUGNISABSCHNITTE::PSHOK);
  handle("PSHNEU", &DLGZEUGNISABSCHNITTE::PSHNEU);
  handle("PSHEDIT", &DLGZEUGNISABSCHNITTE::PSHEDIT);
  handle("PSHKILL", &DLGZEUGNISABSCHNITTE::PSHKILL);
  handle("PSHAKTIV", &DLGZEUGNISABSCHNITTE::PSHAKTIV);
}

// The close box does not pass through PSHOK, so the table is released here at the latest; after
// PSHOK the second closeTable finds null and does nothing.
DLGZEUGNISABSCHNITTE::~DLGZEUGNISABSCHNITTE() { closeTable(); }

// An owner that is not the shell itself leads to the current shell instead, so callers need not
// care who opened the window.
WINSHELL* DLGZEUGNISABSCHNITTE::shell() const {
  if (auto* owner = dynamic_cast<WINSHELL*>(OWNER())) return owner;
  return currentShell();
}

void DLGZEUGNISABSCHNITTE::POSTINIT() {
  DLGZEUGNISABSCHNITTE_VO::POSTINIT();
  const int points = gridFontSize();
  if (QDialog* d = dialog()) {
    d->adjustSize();
    // The minimum is taken from the laid-out size, before the saved geometry is restored below;
    // otherwise a window once saved large could not be made smaller again.
    d->setMinimumSize(d->size());
  }
  const std::string path = periodSchoolRoot() + std::string(periodTable());
  // The table check of the start-up creates the table; without it the window only lists nothing.
  if (platform::fileExists(std::string_view(path)))
    periods_ = std::make_unique<DBZEITABSCHNITT_VO>(Usual(path), Usual(true), Usual(false));
  // A missing file, a table that did not open and an order that could not be set all end in a null
  // periods_, which the other methods test for.
  if (!periods_ || !periods_->USED() || !periods_->SETORDER("Z_DATUM")) {
    periods_.reset();
  } else {
    periods_->GOTOP();
  }
  gui::BBROWSER& grid = BZEUGNISABSCHNITTE();
  std::vector<std::string> fields;
  for (const Column& c : kColumns) fields.push_back(c.field);
  if (periods_ && grid.USE(periods_.get(), fields)) {
    // Open columns count from 1 and the array from 0: column 1 takes kColumns[0], "Aktiv".
    for (int i = 1; i <= grid.OPENCOLUMNCOUNT(); ++i) {
      gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(i);
      column->CAPTION(QString::fromUtf8(kColumns[i - 1].caption));
      column->WIDTH(kColumns[i - 1].width);
      column->EDITABLE(false);
      column->DATAVIEW().font = gui::FONT(gui::FONTSWISS, points, "Arial");
    }
    grid.ENABLESELECTOR(true);
    grid.ENABLECOLUMNMOVE(false);
    grid.ENABLECOLUMNRESIZE(false);
    grid.EDITABLE(false);
    grid.CURRENTMODE(Symbol("ROW"));
    grid.VIEWLOGICAS(Symbol("CHECKBOX"));
    grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
    gui::BVIEWSTYLE caption;
    caption.font = gui::FONT(gui::FONTSWISS, points, "Arial");
    caption.font->BOLD(true);
    caption.gridStyle = 4;
    grid.CAPTIONVIEW(caption);
    grid.CAPTIONHEIGHT(30);
    grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
    grid.AUTOWIDTHCOLUMN(grid.OPENCOLUMNCOUNT());
  }
  const gui::Point origin = ORIGIN();
  const gui::Dimension size = SIZE();
  const FensterGeometrie g = RESTOREFENSTER(kWindowKey, {origin.x, origin.y, size.width, size.height});
  ORIGIN({g.x, g.y});
  SIZE({g.width, g.height});
  updateButtons();
}

// An empty table stands at its end, so it counts as having no current period.
bool DLGZEUGNISABSCHNITTE::hasCurrentPeriod() const { return periods_ && periods_->USED() && !periods_->EOF(); }

// Editing, deleting and activating need a record, a new period only the open table. On an empty
// list "Neu" therefore stays enabled. Call this after each change that can empty or fill the list.
void DLGZEUGNISABSCHNITTE::updateButtons() {
  const bool any = hasCurrentPeriod();
  for (gui::PUSHBUTTON* b : {&oDCPSHEDIT(), &oDCPSHKILL(), &oDCPSHAKTIV()}) {
    if (any) {
      b->ENABLE();
    } else {
      b->DISABLE();
    }
  }
  if (periods_) {
    oDCPSHNEU().ENABLE();
  } else {
    oDCPSHNEU().DISABLE();
  }
}

void DLGZEUGNISABSCHNITTE::closeTable() {
  if (!periods_) return;
  // The grid works on the table through a plain pointer, so it lets go before the table is closed
  // and freed.
  BZEUGNISABSCHNITTE().USE(nullptr);
  periods_->CLOSE();
  periods_.reset();
}

// The activation calls this too, so that the old window ends midway through its steps. Whatever it
// still needs from the record must be copied beforehand, because the table is gone afterwards.
void DLGZEUGNISABSCHNITTE::PSHOK() {
  closeTable();
  const gui::Point origin = ORIGIN();
  const gui::Dimension size = SIZE();
  // A place that cannot be saved only opens the window at its former place next time.
  (void)SAVEFENSTER(kWindowKey, {origin.x, origin.y, size.width, size.height});
  ENDDIALOG(1);
}

void DLGZEUGNISABSCHNITTE::PSHKILL() {
  if (!hasCurrentPeriod()) return;
  DBZEITABSCHNITT_VO& t = *periods_;
  if (t.AKTIV()) {
    SHOWATTENTION("Ein aktiver Zeugnisabschnitt kann NICHT gelöscht werden!", "Info");
    return;
  }
  const std::string question = "Den Zeugnisabschnitt " + platform::ALLTRIM(t.SCHULJAHR()) + "  " +
                               platform::ALLTRIM(t.ABSCHNITT()) + " tatsächlich löschen?";
  if (!ASKCHOICE(question, "Abfrage", 2)) return;
  Status s = t.DELETE();
  // The first error is kept: a failed DELETE skips the COMMIT, and its message is shown once the
  // list and the buttons are up to date.
  if (s) s = t.COMMIT();
  BZEUGNISABSCHNITTE().REFRESH();
  // Leaves the deleted record, so updateButtons judges the one the list stands on now.
  BZEUGNISABSCHNITTE().GOTOP();
  updateButtons();
  if (!s) SHOWATTENTION("Der Zeugnisabschnitt kann nicht gelöscht werden:\r\n" + s.message(), "Hinweis");
}

void DLGZEUGNISABSCHNITTE::PSHNEU() {
  if (!periods_) return;
  DLGNEUZEIT dialog(this);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const DLGNEUZEIT::Result& r = dialog.ERGEBNIS();
  const NewPeriodInput input{r.schoolYear, r.halfYear, platform::CTOD(r.reportDate), r.gradeType};
  const CreationOutcome made = createPeriod(*periods_, input, this);
  BZEUGNISABSCHNITTE().REFRESH();
  updateButtons();
  // Each refusal tells its reason and returns; only Created goes on to select the new record and
  // report on the folder.
  switch (made.kind) {
    case CreationOutcome::Duplicate:
      SHOWATTENTION("Dieser Zeugnisabschnitt ist bereits angelegt!", "Info");
      return;
    case CreationOutcome::FolderTaken:
      SHOWATTENTION(made.message, "Info");
      return;
    case CreationOutcome::Failed:
      SHOWATTENTION(made.message, "Hinweis");
      return;
    case CreationOutcome::Created:
      break;
  }
  BZEUGNISABSCHNITTE().GOTO(periods_->RECNO());
  if (made.earlier == CreationOutcome::EarlierSetAside)
    SHOWINFO("Der Ordner " + made.folder + " eines gelöschten Zeugnisabschnitts enthielt noch Daten.\r\n"
             "Er bleibt unter dem Namen " + made.asideFolder + " erhalten.",
             "Info");
  if (made.earlier == CreationOutcome::EarlierReplaced)
    SHOWINFO("Der Ordner " + made.folder + " eines gelöschten Zeugnisabschnitts enthielt keine Schüler-, Klassen-, "
             "Text- oder Beurteilungsdaten.\r\nEr wird für den neuen Zeugnisabschnitt neu angelegt.",
             "Info");
  SHOWINFO("Das Verzeichnis " + made.folder + " wurde angelegt und\r\nnotwendige Dateien kopiert.\r\n\r\n"
           "Das Verzeichnis muss nur noch aktiviert werden!\r\n"
           "Danach können die Schülerdaten aus VELMARKISTE eingelesen werden.",
           "Info");
}

void DLGZEUGNISABSCHNITTE::PSHEDIT() {
  if (!hasCurrentPeriod()) return;
  DBZEITABSCHNITT_VO& t = *periods_;
  // The dialog works on this same table, so the record number is kept and the record sought again
  // before anything is written.
  const int64_t recno = t.RECNO();
  DLGEDITZEUGABSCHNITT dialog(this, t);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const std::string gradeType = editGradeType(dialog.NOTENTYP());
  const int halfYear = dialog.HALBJAHR();
  const platform::Date date = dialog.reportDate();
  const std::string schoolYear = dialog.SCHULJAHR();
  t.GOTO(recno);
  Status s = Status::ok();
  // An empty grade type leaves the stored one as it is. From here on each write runs only if the
  // one before succeeded, and COMMIT only after all of them.
  if (!gradeType.empty()) s = t.FIELDPUT("NOTENTYP", Usual(gradeType));
  if (s) s = t.FIELDPUT("SCHULJAHR", Usual(schoolYear));
  if (s) s = t.FIELDPUT("Z_DATUM", Usual(date));
  if (s) s = t.FIELDPUT("F_KANON", Usual(int64_t{halfYear}));
  if (s) s = t.COMMIT();
  BZEUGNISABSCHNITTE().REFRESH();
  if (!s) {
    SHOWATTENTION("Der Zeugnisabschnitt kann nicht geändert werden:\r\n" + s.message(), "Hinweis");
    return;
  }
  // For an inactive period the change ends in the table; settings and canon follow the active one
  // only.
  if (!t.AKTIV()) return;
  // The active period's date and school year are the school's; its half-year is the program's.
  const std::string ini = periodSchoolRoot() + std::string(kMerovistaIni);
  s = iniWriteString(ini, "Setup", "Zeugnisdatum", platform::DTOC(date));
  if (s) s = iniWriteString(ini, "Setup", "Schuljahr", schoolYearShown(schoolYear));
  if (!s) SHOWATTENTION("Die Einstellungsdatei " + ini + " kann nicht geschrieben werden:\r\n" + s.message(), "Hinweis");
  // Runs even when the settings file could not be written, so the running program still follows
  // the half-year now in the table.
  SETFAECHERKANON(halfYear);
  SETGLOBAL(key::NHALBJAHR, Usual(int64_t{halfYear}));
}

// The qualifier picks the free function of the same name; without it the method would call itself
// endlessly.
void DLGZEUGNISABSCHNITTE::SETFAECHERKANON(int64_t halfYear) { mv::SETFAECHERKANON(halfYear); }


}  // namespace mv
