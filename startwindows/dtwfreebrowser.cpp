// The free table browser (see dtwfreebrowser.h).
#include "startwindows/dtwfreebrowser.h"

#include <QBoxLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/drawing.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

// The box layout below root that holds the widget directly; null when none does.
QBoxLayout* rowOf(QLayout* root, QWidget* widget) {
  // Items that hold a widget or a spacer have no layout, so the recursion passes null here and
  // ends.
  if (!root) return nullptr;
  // indexOf finds direct members only, which is what removeWidget and insertWidget need later. A
  // layout of another kind fails the cast, but its children are still searched.
  if (auto* box = qobject_cast<QBoxLayout*>(root); box && box->indexOf(widget) >= 0) return box;
  for (int i = 0; i < root->count(); ++i)
    if (QBoxLayout* found = rowOf(root->itemAt(i)->layout(), widget)) return found;
  return nullptr;
}

}  // namespace

FreeBrowserStyle maintenanceFreeBrowserStyle() {
  FreeBrowserStyle s;
  s.help = false;
  s.keepGeometry = false;
  s.bandedRows = true;
  s.typingEdits = true;
  s.busyText = "Der Datensatz %1 wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\nBitte versuchen Sie es später noch einmal.";
  s.busyCaption = "Freier Zugriff";
  s.busyWarning = true;
  return s;
}

gui::COLOR freeBrowserRowColour() { return gui::COLOR(197, 240, 255); }

DTWFREEBROWSER::DTWFREEBROWSER(gui::WINDOW* owner, FreeBrowserStyle style)
    : DTWFREEBROWSER_VO(owner), style_(std::move(style)) {
  handle("PSHCLOSE", &DTWFREEBROWSER::PSHCLOSE);
  handle("PSHHILFE", &DTWFREEBROWSER::PSHHILFE);
  int points = static_cast<int>(globalInteger(key::BROWSERSCHRIFT));
  // An unset or negative size option falls back to 10 points.
  if (points <= 0) points = 10;
  help_ = gui::HELPDISPLAY(globalString(key::CPRGPFAD) + "Merovista.chm");
  help_.ENABLEHTMLHELP(true);
  gui::BBROWSER& grid = BROWSER();
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.AUTOCLOSE(false);  // the window's shared server closes when its last holder goes
  grid.ENABLESELECTOR(true);
  grid.CURRENTMODE(Symbol("CELL"));
  grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
  if (style_.typingEdits) {
    grid.AUTOEDIT(Symbol("EXCEL"));
    grid.EDITABLE(true);
  }
  if (style_.bandedRows) grid.BACKGROUNDLIST({gui::BRUSH(freeBrowserRowColour()), gui::BRUSH(gui::COLOR(7))});
  if (!style_.help) oDCPSHHILFE().HIDE();
  grid.REDRAW();
  gui::anchorToGrow(*this, grid);
  // "&Hilfe" to the left end of the button row, "&Schließen" at the right.
  if (QWidget* surface = this->surface(); surface && oDCPSHHILFE().widget()) {
    // When no box layout holds the button, it stays where the form put it.
    if (QBoxLayout* row = rowOf(surface->layout(), oDCPSHHILFE().widget())) {
      // Taken out first, so that the row does not list the button twice; removeWidget leaves the
      // widget itself alive.
      row->removeWidget(oDCPSHHILFE().widget());
      row->insertWidget(0, oDCPSHHILFE().widget());
    }
  }
}

// The order matters: the open editor is abandoned while the grid still has its table, then the
// record lock goes, and last the grid is unbound. The grid was bound with a bare pointer, so it
// must let go before the member server_ is destroyed after this body.
DTWFREEBROWSER::~DTWFREEBROWSER() {
  if (BROWSER().EDITCONTROL()) BROWSER().EDITABANDON();
  lock_.release();
  BROWSER().USE(nullptr);
}

bool DTWFREEBROWSER::USE(std::shared_ptr<platform::DBSERVER> server, const std::vector<std::string>& fields) {
  // A lock still held belongs to a record of the previous table, so it goes before the grid
  // changes tables.
  lock_.release();
  const bool bound = BROWSER().USE(server.get(), fields);
  // The former server is let go only here, after the grid has been given the new one. When binding
  // fails the window keeps no server and server() returns null.
  server_ = bound ? std::move(server) : nullptr;
  if (bound && style_.typingEdits) {
    // Done per binding, because the columns belong to the table just bound; the constructor could
    // only set the grid as a whole.
    for (gui::BDATACOLUMN* c : BROWSER().COLUMNOPENLIST()) c->EDITABLE(true);
    BROWSER().GOTOP();
  }
  return bound;
}

void DTWFREEBROWSER::POSTINIT() {
  DTWFREEBROWSER_VO::POSTINIT();
  if (!style_.keepGeometry) return;
  if (QWidget* f = gui::windowFrame(*this)) {
    const FensterGeometrie current{f->x(), f->y(), f->width(), f->height()};
    const FensterGeometrie kept = RESTOREFENSTER(kFreeBrowserWindowKey, current);
    if (kept != current) f->setGeometry(kept.x, kept.y, kept.width, kept.height);
  }
}

void DTWFREEBROWSER::PSHCLOSE() {
  // The frame is looked up only for a style that keeps its geometry; with a null frame the window
  // just closes.
  if (QWidget* f = style_.keepGeometry ? gui::windowFrame(*this) : nullptr)
    SAVEFENSTER(kFreeBrowserWindowKey, FensterGeometrie{f->x(), f->y(), f->width(), f->height()});
  CLOSE();
}

void DTWFREEBROWSER::PSHHILFE() {
  const platform::Status shown = help_.SHOW(kFreeBrowserHelpTopic);
  if (!shown) SHOWATTENTION(shown.message(), "Hinweis");
}

// Ties the record lock to the life of a cell editor. Opening takes the lock and answers true, or
// says who is blocked and answers false; writing commits and releases; abandoning releases. An
// empty result gives no answer of its own, as for other stages or a grid without a server.
std::optional<bool> DTWFREEBROWSER::CELLEDIT(gui::CellEditEvent& event) {
  platform::DBSERVER* server = BROWSER().SERVER();
  if (!server) return std::nullopt;
  switch (event.EDITMODE) {
    case gui::EDITSTAGE_OPEN:
      if (lock_.take(*server)) return true;
      {
        std::string text = style_.busyText;
        // Only the first "%1" is replaced: for record 12 the maintenance text begins "Der
        // Datensatz 12 wird". The default text has no mark and is shown unchanged.
        if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, std::to_string(server->RECNO()));
        if (style_.busyWarning)
          SHOWATTENTION(text, style_.busyCaption);
        else
          SHOWINFO(text, style_.busyCaption);
      }
      return false;
    case gui::EDITSTAGE_WRITTEN: {
      // Commit before release: were the lock dropped first, another workstation could take the
      // record before this change is in the file. The lock goes even when the commit fails.
      const platform::Status committed = server->COMMIT();
      lock_.release();
      if (!committed) SHOWATTENTION("Die Änderung konnte nicht gespeichert werden.\r\n" + committed.message(), "Hinweis");
      BROWSER().REFRESH();
      return true;
    }
    case gui::EDITSTAGE_ABANDONED: lock_.release(); return std::nullopt;
    default: return std::nullopt;
  }
}

std::unique_ptr<DTWFREEBROWSER> createFreeBrowser(gui::WINDOW* owner) {
  // The check sits in the factory, so the registered window class refuses too, whoever asks for
  // it; callers must expect null. The window made here has the default style.
  if (!globalLogic(key::ADMIN)) {
    SHOWATTENTION(kFreeBrowserAdminOnlyText, "Freier Zugriff");
    return nullptr;
  }
  return std::make_unique<DTWFREEBROWSER>(owner);
}

}  // namespace mv
