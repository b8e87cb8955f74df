// The grade words dialog (see dlgnotenworte.h).
#include "schoolyear/dlgnotenworte.h"

#include <QRegularExpression>
#include <QTimer>

#include "core/messages/messages.h"
#include "schoolyear/class_grid.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

// Edits the printed words and values of the grades, one grade type at a time, directly in the
// table behind the grid. POSTINIT opens the table and binds the grid to it; BUTTONCLICK then
// switches the type by changing the table's filter. CELLEDIT checks a typed value before it is
// taken. Changing the type, OK and closing first go through commitEdit, and a pending edit that
// cannot be stored stops them.
constexpr std::string_view kWindowKey = "NotenworteFenster";

struct GradeType {
  const char* button;
  const char* filter;
};
// The first entry has to belong to the button the constructor presses, because POSTINIT sets the
// filter of kTypes[0] without looking at the buttons.
constexpr GradeType kTypes[] = {{"RBDINFO", "Notentyp='I'"},
                                {"RBDNOTEN", "Notentyp='G'"},
                                {"RBDVERHMITARBEIT", "Notentyp='V'"},
                                {"RBDPUNKTE", "Notentyp='P'"}};

}  // namespace

bool isGradeValueText(const QString& text) {
  // One digit, then optionally a point or comma with up to two digits: "2,25" and "3." pass, "12"
  // and "1.234" do not. The whole group is optional, so an empty cell passes too.
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d([.,]\\d{0,2})?)?\\s*$"));
  return form.match(text).hasMatch();
}

DLGNOTENWORTE::DLGNOTENWORTE(gui::WINDOW* owner) : DLGNOTENWORTE_VO(owner) {
  handle("PSHEDIT", &DLGNOTENWORTE::PSHEDIT);
  handle("PSHOK", &DLGNOTENWORTE::PSHOK);
  RBDINFO().PRESSED(true);
}

DLGNOTENWORTE::~DLGNOTENWORTE() {
  // The grid is taken off the table before the table is destroyed, so it never refers to a deleted
  // server.
  BNOTENWORTE().USE(nullptr);
  words_.reset();
}

void DLGNOTENWORTE::POSTINIT() {
  DLGNOTENWORTE_VO::POSTINIT();
  keepOpeningSize(*this);
  const int points = gridFontSize();
  words_ = std::make_unique<DBNOTENWORTE>();
  // If the table did not open, the grid stays empty and only the geometry is restored.
  if (words_->USED()) {
    words_->SETFILTER(kTypes[0].filter);
    words_->GOTOP();
    gui::BBROWSER& grid = BNOTENWORTE();
    grid.EDITABLE(true);
    grid.AUTOEDIT(Symbol("EXCEL"));
    if (grid.USE(words_.get(), {"NOTE", "NOTENWORT", "NOTENWERT"})) {
      grid.AUTOWIDTHCOLUMN(3);
      grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
      const gui::FONT font(gui::FONTSWISS, points, "Arial");
      grid.FONT(font);
      struct Column {
        const char* field;
        const char* caption;
        int width;
        bool editable;
      };
      for (const Column& c : {Column{"NOTE", "Eingabe", 80, false}, Column{"NOTENWORT", "Notenwort beim Druck", 0, true},
                              Column{"NOTENWERT", "Notenwert", 80, true}}) {
        gui::BDATACOLUMN* column = grid.GETCOLUMN(Symbol(c.field));
        column->CAPTION(QString::fromUtf8(c.caption));
        column->EDITABLE(c.editable);
        column->DATAVIEW().alignment = gui::ALIGNCENTER;
        column->DATAVIEW().font = font;
        // A width of 0 in the list means that no width is set, as for NOTENWORT.
        if (c.width > 0) column->WIDTH(c.width);
      }
      grid.REFRESH();
      COLUMNWIDTHAUTO(Symbol("NOTENWERT"));
      // The grid has its final width only once the dialog is on the screen: fitted again then.
      QTimer::singleShot(0, context(), [this] { COLUMNWIDTHAUTO(Symbol("NOTENWERT")); });
    }
  }
  restoreWindowGeometry(*this, kWindowKey);
}

void DLGNOTENWORTE::BUTTONCLICK(gui::ControlEvent& event) {
  DLGNOTENWORTE_VO::BUTTONCLICK(event);
  // words_ is null until POSTINIT has run, and a click before that has no table to filter.
  if (!words_ || !words_->USED() || !event.CONTROL()) return;
  for (const GradeType& t : kTypes) {
    if (event.CONTROL()->NAMESYM() != Symbol(t.button)) continue;
    // The edit is stored while its row still passes the old filter; if that fails, the old filter
    // stays.
    if (!commitEdit()) return;
    words_->SETFILTER(t.filter);
    BNOTENWORTE().GOTOP();
    return;
  }
}

std::optional<bool> DLGNOTENWORTE::CELLEDIT(gui::CellEditEvent& event) {
  // Only the stage that takes the typed text is checked; an empty optional expresses no decision,
  // while false below refuses the text.
  if (event.EDITMODE != gui::EDITSTAGE_TAKE || !event.EDITCONTROL) return std::nullopt;
  const gui::BDATACOLUMN* column = BNOTENWORTE().GETOPENCOLUMN(event.column);
  // The other columns take free text, so the number form applies to NOTENWERT alone.
  if (!column || column->FIELDSYM() != Symbol("NOTENWERT")) return std::nullopt;
  if (isGradeValueText(event.EDITCONTROL->TEXTVALUE())) return std::nullopt;
  SHOWATTENTION("Der Notenwert wird in der Form 9.99 eingegeben:\r\neine Ziffer vor und höchstens zwei nach dem Komma.",
                "Hinweis");
  return false;
}

bool DLGNOTENWORTE::commitEdit() { return commitGridEdit(BNOTENWORTE()); }

// The base class is asked only after the edit is stored.
bool DLGNOTENWORTE::QUERYCLOSE() { return commitEdit() && DLGNOTENWORTE_VO::QUERYCLOSE(); }

void DLGNOTENWORTE::PSHEDIT() {
  SHOWINFO("Das Notenwort beim Druck und den Notenwert können\r\ndirekt in die Tabelle eingegeben werden.", "Info");
}

void DLGNOTENWORTE::PSHOK() {
  if (!commitEdit()) return;
  saveWindowGeometry(*this, kWindowKey);
  // The order matters: the commit above needs the open table, and the grid lets go of it before it
  // is closed.
  BNOTENWORTE().USE(nullptr);
  if (words_) words_->CLOSE();
  ENDDIALOG(1);
}

}  // namespace mv
