// The report dates per class (see dlgzeugdatum.h).
#include "schoolyear/dlgzeugdatum.h"

#include <QTimer>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "schoolyear/class_writes.h"

namespace mv {

using platform::Symbol;

DLGZEUGDATUM::DLGZEUGDATUM(platform::gui::WINDOW* owner) : DLGZEUGDATUM_VO(owner) {
  handle("PSHCLOSE", &DLGZEUGDATUM::PSHCLOSE);
}

void DLGZEUGDATUM::POSTINIT() {
  DLGZEUGDATUM_VO::POSTINIT();
  keepOpeningSize(*this);
  platform::gui::BBROWSER& grid = BBROWSER1();
  // When the grid cannot be opened, the setup ends here: no edit mode is set and no width fit is
  // queued.
  if (!grid_.open(grid, {{"KLASSE", "Klasse", false, 120}, {"Z_DATUM", "Zeugnisdatum", true, 150}},
                  {.boldCaptions = false, .editable = true}))
    return;
  grid.CURRENTMODE(Symbol("CELL"));
  grid.AUTOEDIT(Symbol("EXCEL"));
  // Columns count from 1 in the order given to open, so 2 is Z_DATUM and typing lands in the date
  // at once.
  grid.CURRENTCOLUMN(2);
  grid.REFRESH();
  COLUMNWIDTHAUTO(Symbol("Z_DATUM"));
  // The grid has its final width only once the window is on the screen: fitted again then.
  QTimer::singleShot(0, context(), [this] { COLUMNWIDTHAUTO(Symbol("Z_DATUM")); });
}

// The base class is asked only once the pending edit is stored; a refused edit keeps the window
// open.
bool DLGZEUGDATUM::QUERYCLOSE() { return grid_.commitEdit() && DLGZEUGDATUM_VO::QUERYCLOSE(); }

void DLGZEUGDATUM::PSHCLOSE() {
  if (!grid_.commitEdit()) return;
  grid_.close();
  // The window ends before the question, so asking and copying run without it; DATUMEINTRAGEN is
  // static and uses none of its state.
  ENDDIALOG(1);
  if (ASKCHOICE("Soll das Zeugnis-Datum der Klassen bei den Schülern\r\neingetragen werden?", "Abfrage", 2))
    DATUMEINTRAGEN();
}

void DLGZEUGDATUM::DATUMEINTRAGEN() {
  DLGANZEIGE wait;
  wait.CAPTION("Zeugnisdatum");
  wait.SHOW();
  wait.ANZEIGE("Das Zeugnisdatum wird bei den Schülern eingetragen!");
  SANDUHR(0);
  const platform::Result<ClassWriteCount> done = copyClassDatesIntoPupils();
  // The wait window goes before the result is looked at, so it is gone for a failure, for locked
  // pupils and for success alike.
  wait.ENDDIALOG();
  SANDUHR(1);
  if (!done) {
    SHOWATTENTION(done.status().message(), "Hinweis");
  } else if (done->locked > 0) {
    SHOWATTENTION(lockedPupilsText(*done), "Hinweis");
  } else {
    SHOWINFO("Das Zeugnisdatum der Klassen wurde bei den zugehörigen Schülern eingetragen.", "Info");
  }
}

}  // namespace mv
