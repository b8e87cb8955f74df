// The text areas dialog (see dlgtextbereiche.h).
#include "texts/dlgtextbereiche.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "datacheck/wording_checks.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/strings.h"
#include "texts/dlgtextbereich_edit.h"
#include "texts/text_areas.h"

namespace mv {

namespace gui = platform::gui;
using platform::Result;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

const char* const kDeleteQuestion =
    "Hierüber werden auch alle in diesem Textbereich erfassten Textvorschläge gelöscht. Bereits bei Schülern "
    "erfasste Texte bleiben erhalten.\r\n\r\nWollen Sie diesen Textbereich mit den dazugehörigen "
    "Textvorschlägen wirklich löschen?";

// A size of zero or below counts as not set and gives 10 points; a setting of 12 gives 12.
int gridFontSize() {
  const int64_t size = globalInteger(key::BROWSERSCHRIFT);
  return size > 0 ? static_cast<int>(size) : 10;
}

}  // namespace

DLGTEXTBEREICHE::DLGTEXTBEREICHE(gui::WINDOW* owner) : DLGTEXTBEREICHE_VO(owner) {
  handle("PSHNEU", &DLGTEXTBEREICHE::PSHNEU);
  handle("PSHEDIT", &DLGTEXTBEREICHE::PSHEDIT);
  handle("PSHKILL", &DLGTEXTBEREICHE::PSHKILL);
  handle("PSHHOCH", &DLGTEXTBEREICHE::PSHHOCH);
  handle("PSHRUNTER", &DLGTEXTBEREICHE::PSHRUNTER);
  handle("PSHCLOSE", &DLGTEXTBEREICHE::PSHCLOSE);
  // Entries are added in kind order, so an entry's position in the list is its kind number.
  // SELECTITEM(2), the item number read in LISTBOXSELECT and GETITEM(kind) in PSHNEU all rely on
  // this.
  for (const std::string& name : GETFORMULIERUNGEN()) CBFORMULIERUNGEN().ADDITEM(QString::fromStdString(name));
}

// Covers the dialog ending by another way than PSHCLOSE; after PSHCLOSE the table pointer is
// already null and closeTable does nothing.
DLGTEXTBEREICHE::~DLGTEXTBEREICHE() { closeTable(); }

std::vector<std::string> DLGTEXTBEREICHE::GETFORMULIERUNGEN() {
  std::vector<std::string> names;
  for (int kind = 1; kind <= kTextKindCount; ++kind) names.push_back(textKindName(kind));
  return names;
}

void DLGTEXTBEREICHE::POSTINIT() {
  DLGTEXTBEREICHE_VO::POSTINIT();
  // The result may be null. The dialog then still appears, but without a grid source, and
  // updateButtons turns off every command that needs the table.
  areas_ = openAreas("SORTER");
  gui::BBROWSER& grid = BBROWSER();
  if (areas_ && grid.USE(areas_.get(), {"BEREICH"})) {
    const int points = gridFontSize();
    gui::BDATACOLUMN* column = grid.GETOPENCOLUMN(1);
    column->CAPTION("Textbereich");
    column->EDITABLE(false);
    column->DATAVIEW().font = gui::FONT(gui::FONTSWISS, points, "Arial");
    grid.CURRENTMODE(Symbol("ROW"));
    grid.ENABLESELECTOR(true);
    grid.ENABLECOLUMNMOVE(false);
    grid.ENABLECOLUMNRESIZE(false);
    grid.EDITABLE(false);
    grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
    gui::BVIEWSTYLE caption;
    caption.font = gui::FONT(gui::FONTSWISS, points, "Arial");
    caption.font->BOLD(true);
    caption.gridStyle = 4;
    grid.CAPTIONVIEW(caption);
    grid.CAPTIONHEIGHT(30);
    grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
    grid.AUTOWIDTHCOLUMN(1);
  }
  CBFORMULIERUNGEN().SELECTITEM(2);
  // Called directly after the list entry is set, so that kind_, the table's restriction and the
  // buttons agree with the list from the start.
  selectKind(2);
}

void DLGTEXTBEREICHE::selectKind(int kind) {
  kind_ = kind;
  if (areas_) {
    // The condition stays in force after this method returns, so it holds its own copy of kind.
    // The text beside it, for example "Texte_ID=5", names the same restriction. GOTOP then leaves
    // the record of the kind shown before.
    restrictTo(*areas_, [kind](const DBDEFBEREICHE_VO& a) { return a.TEXTE_ID() == kind; },
               "Texte_ID=" + std::to_string(kind));
    BBROWSER().GOTOP();
  }
  updateButtons();
}

// With the restriction to one kind in force, end of file after GOTOP means that this kind has no
// area. The commands that work on an existing area test this first, since there would be no record
// to read.
bool DLGTEXTBEREICHE::hasCurrentArea() const { return areas_ && areas_->USED() && !areas_->EOF(); }

void DLGTEXTBEREICHE::updateButtons() {
  const bool any = hasCurrentArea();
  for (gui::PUSHBUTTON* b : {&oDCPSHEDIT(), &oDCPSHKILL(), &oDCPSHHOCH(), &oDCPSHRUNTER()}) {
    if (any) {
      b->ENABLE();
    } else {
      b->DISABLE();
    }
  }
  // A new area needs only the open table and no current record, so "Neu" stays available for a
  // kind that is still empty.
  if (areas_) {
    oDCPSHNEU().ENABLE();
  } else {
    oDCPSHNEU().DISABLE();
  }
}

void DLGTEXTBEREICHE::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGTEXTBEREICHE_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CBFORMULIERUNGEN()) return;
  const int n = CBFORMULIERUNGEN().CURRENTITEMNO();
  // An item number outside the kinds, such as 0 when nothing is selected, keeps the former kind.
  if (n >= 1 && n <= kTextKindCount) selectKind(n);
}

std::optional<std::string> DLGTEXTBEREICHE::askName(const char* caption, const std::string& shown,
                                                    int64_t exceptRecno) {
  const int kind = kind_;
  // The check runs while the name dialog is open, so a refused name can be corrected there.
  // exceptRecno is the record being renamed, which lets an area keep its own name; PSHNEU passes 0
  // because no record exists yet.
  DLGTEXTBEREICH_EDIT dialog(this, [kind, exceptRecno](const std::string& name) {
    return areaNameProblem(kind, name, exceptRecno);
  });
  dialog.CAPTION(QString::fromUtf8(caption));
  dialog.ANZEIGE(shown);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return std::nullopt;
  return dialog.ANZEIGE();
}

void DLGTEXTBEREICHE::PSHNEU() {
  if (!areas_) return;
  const int kind = kind_;
  // A kind without a free area number is refused before a name is typed in vain.
  if (Result<AreaNumbering> free = numberNewArea(kind); !free) {
    SHOWINFO(free.status().message(), "Info");
    return;
  }
  const std::optional<std::string> name = askName("Neuer Textbereich", "", 0);
  if (!name) return;
  // The numbering tried above only tells whether a number is free. addArea returns the numbering
  // really used and can still fail, so its result is checked separately.
  Result<AreaNumbering> added = addArea(*areas_, kind, *name);
  if (!added) {
    BBROWSER().REFRESH();
    SHOWINFO(added.status().message(), "Info");
    return;
  }
  __INFO(Usual(std::to_string(kind) + "\r\n" + added->number + "\r\n" + *name + "\r\n" + added->sorter));
  BBROWSER().GOTOP();
  updateButtons();
  SHOWINFO("Dieser Textbereich steht nun bei der Eingabe von Textvorschlägen (Menü Verwalten - "
           "Formulierungshilfen) im Karteireiter '" +
               platform::ALLTRIM(CBFORMULIERUNGEN().GETITEM(kind).toStdString()) + "' zur Verfügung.",
           "Info");
}

void DLGTEXTBEREICHE::PSHEDIT() {
  if (!hasCurrentArea()) return;
  // The record number is taken before the modal name dialog opens, so the rename goes to the area
  // whose name was shown.
  const int64_t recno = areas_->RECNO();
  const std::optional<std::string> name =
      askName("Textbereich bearbeiten", platform::RTRIM(areas_->BEREICH()), recno);
  if (!name) return;
  // The grid is redrawn whether or not the rename worked, and before the message, so the user
  // reads the message over the table's present state.
  const Status s = renameArea(*areas_, recno, *name);
  BBROWSER().REFRESH();
  if (!s) SHOWINFO(s.message(), "Info");
}

void DLGTEXTBEREICHE::PSHKILL() {
  if (!hasCurrentArea()) return;
  if (!ASKCHOICE(kDeleteQuestion, "Bitte unbedingt beachten", 2)) return;
  // The deleted record may have been the kind's last area. The grid therefore goes to the top and
  // the buttons are set anew before any message, on failure as well as on success.
  const Result<int> deleted = deleteArea(*areas_, areas_->RECNO());
  BBROWSER().GOTOP();
  updateButtons();
  if (!deleted) {
    SHOWINFO(deleted.status().message(), "Info");
    return;
  }
  const int n = *deleted;
  SHOWINFO("Es wurden " + (n == 1 ? std::string("1 Textvorschlag") : std::to_string(n) + " Textvorschäge") +
               " gelöscht!",
           "Info");
}

void DLGTEXTBEREICHE::PSHHOCH() { move(-1); }
void DLGTEXTBEREICHE::PSHRUNTER() { move(1); }

// Finds the neighbour by stepping through the restricted table, so areas of other kinds are passed
// over. With areas A, B, C and B current, step -1 finds A and step 1 finds C; from C, step 1 ends
// at end of file and nothing is exchanged.
void DLGTEXTBEREICHE::move(int step) {
  if (!hasCurrentArea()) return;
  const int64_t recno = areas_->RECNO();
  // The neighbour in the kind's order; none before the first area and after the last.
  areas_->SUSPENDNOTIFICATION();
  areas_->SKIP(step);
  const bool none = areas_->EOF() || areas_->BOF() || areas_->RECNO() == recno;
  const int64_t neighbour = areas_->RECNO();
  // The cursor is back on the starting record before notification resumes, so the grid does not
  // follow the search for the neighbour.
  areas_->GOTO(recno);
  areas_->RESETNOTIFICATION();
  if (none) return;
  const Status s = exchangeAreas(*areas_, recno, neighbour);
  // The selection stays with the moved record, so pressing the same button again moves the same
  // area one place further.
  BBROWSER().GOTO(recno);
  BBROWSER().REFRESH();
  if (!s) SHOWINFO(s.message(), "Info");
}

void DLGTEXTBEREICHE::PSHCLOSE() {
  closeTable();
  ENDDIALOG(0);
}

// The grid must let go of the table before it is closed and destroyed, or it would hold a pointer
// to a table that is gone. The null test makes a second call harmless, as when the destructor runs
// after PSHCLOSE.
void DLGTEXTBEREICHE::closeTable() {
  if (!areas_) return;
  BBROWSER().USE(nullptr);
  areas_->CLOSE();
  areas_.reset();
}

// This and the static methods below only pass their arguments on. They use neither the grid nor
// kind_, so they can be called without an open dialog.
int32_t DLGTEXTBEREICHE::NEUEBEREICH_ID() { return nextAreaId(); }
std::string DLGTEXTBEREICHE::NEUEBEREICHNR(int kind) { return twoDigits(nextAreaNumber(kind)); }
Status DLGTEXTBEREICHE::BEREICHEINTRAGEN(int kind, const std::string& number, const std::string& name,
                                         const std::string& sorter) {
  return appendPlaceholderWording(kind, number, name, sorter);
}
Status DLGTEXTBEREICHE::BEREICHAKTUALISIEREN(int kind, const std::string& sorter, const std::string& name) {
  return renameAreaWordings(kind, sorter, name);
}
Result<int> DLGTEXTBEREICHE::TEXTELOESCHEN(int kind, const std::string& sorter) {
  return deleteAreaWordings(kind, sorter);
}
Status DLGTEXTBEREICHE::BEREICHREIHENFOLGE(int kind, const std::string& first, const std::string& second) {
  return exchangeWordingSorters(kind, first, second);
}

}  // namespace mv
