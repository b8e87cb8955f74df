// The subject canon window (see dlgfaecher.h).
#include "schoolyear/dlgfaecher.h"

#include <algorithm>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/lookup_tables.h"
#include "data/lookups_canon.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/class_grid.h"
#include "schoolyear/dlgaddfach.h"
#include "schoolyear/free_list.h"
#include "schoolyear/subject_canon.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Status;
using platform::Symbol;
using platform::Usual;

namespace {

// Runs the subject canon window on one open table server, canon_, that the grid displays and the
// buttons change. Choosing a class leads through ZEIGEKLASSE to FILTERN, which narrows the server
// to a track and level and collects the short names in inUse_; the add and edit dialogs receive
// that list. Because the grid follows the server's cursor, methods that walk or reposition the
// table suspend its notifications and put the cursor back before resetting them. PSHCLOSE stores
// an open cell edit, closes the server and then packs the table.
constexpr std::string_view kNoClasses =
    "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.";
// The question on closing comes only above this number: 25 selected grade subjects pass, 26 ask.
constexpr int kMostGrades = 25;
constexpr int kLandscapeColumns = 13;

// Short names are compared in this form, so " Ma" and "MA" count as the same name. Whatever is put
// into or looked up in inUse_ must go through it.
std::string shortNameKey(const std::string& shortName) { return platform::UPPER(ALLTRIM(shortName)); }

struct Column {
  const char* field;
  const char* caption;
  int width;  // 0: the grid's
  bool editable;
  bool centred;
};
// The open columns after FACH_NR, NOTE_NR and NOTCOUNTED are taken out of view (the conditions still
// read NOTCOUNTED).
constexpr Column kColumns[] = {{"AUSWAHL", "Ausgewählt", 80, true, true},     {"STUFE", "Stufe", 60, false, true},
                               {"KURZ", "Fach-Kürzel", 80, false, true},       {"GEWICHTUNG", "Gewichtung", 84, true, true},
                               {"BEZEICH", "Fach-Bezeichnung", 0, false, false}, {"KERNFACH", "Kernfach", 0, true, false}};
// Counted from 1 among the columns left in view: AUSWAHL 1, STUFE 2, KURZ 3, GEWICHTUNG 4, BEZEICH
// 5. It must change when the columns before BEZEICH do.
constexpr int kNameColumn = 5;

// Copies the values out of the current record, so they outlast a later change, deletion or cursor
// move.
NkkSubject nkkSubjectOf(const DBFAECHERKANON_VO& c) {
  return {c.ID_BILD(), c.ID_FACH(), c.KURZ(), c.BEZEICH(), c.FACH_NR(), c.STUFE(), c.ID_PROFIL(), c.KERNFACH()};
}

}  // namespace

DLGFAECHER::DLGFAECHER(gui::WINDOW* owner) : DLGFAECHER_VO(owner), halfYear_(globalInteger(key::NHALBJAHR)) {
  handle("PSHADD", &DLGFAECHER::PSHADD);
  handle("PSHEDIT", &DLGFAECHER::PSHEDIT);
  handle("PSHKILL", &DLGFAECHER::PSHKILL);
  handle("PSHHOCH", &DLGFAECHER::PSHHOCH);
  handle("PSHRUNTER", &DLGFAECHER::PSHRUNTER);
  handle("PSHDRUCKEN", &DLGFAECHER::PSHDRUCKEN);
  handle("PSHCLOSE", &DLGFAECHER::PSHCLOSE);
  fillClassList(CMBKLASSE());
}

DLGFAECHER::~DLGFAECHER() { closeCanon(); }

// The grid lets go of the server before it is closed and destroyed, so it never holds a dangling
// pointer. A second call does no harm: PSHCLOSE calls it and the destructor calls it again.
void DLGFAECHER::closeCanon() {
  FAECHERBROWSER().USE(nullptr);
  if (canon_) canon_->CLOSE();
  canon_.reset();
}

void DLGFAECHER::POSTINIT() {
  DLGFAECHER_VO::POSTINIT();
  keepOpeningSize(*this);
  canon_ = std::make_unique<DBFAECHERKANON_VO>(Usual(canonTablePath()), Usual(true), Usual(false));
  // Without the table or its order canon_ becomes null, which the other methods test; the window
  // still opens and shows the first class's track name.
  if (!canon_->USED() || !canon_->SETORDER("Fach_Nr")) {
    canon_.reset();
  } else {
    canon_->GOTOP();
    setUpGrid();
  }
  ZEIGEERSTEKLASSE();
}

void DLGFAECHER::setUpGrid() {
  gui::BBROWSER& grid = FAECHERBROWSER();
  if (!grid.USE(canon_.get(), {"FACH_NR", "NOTE_NR", "AUSWAHL", "STUFE", "KURZ", "GEWICHTUNG", "BEZEICH", "KERNFACH",
                               "NOTCOUNTED"}))
    return;
  grid.CURRENTMODE(Symbol("CELL"));
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.ENABLECOLUMNRESIZE(false);
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.AUTOEDIT(Symbol("EXCEL"));
  grid.EDITABLE(true);
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION("NotCounted=.T.", *canon_, std::nullopt, gui::BRUSH(gui::COLOR(211, 211, 211))));
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION("Auswahl=.T.", *canon_, std::nullopt, gui::BRUSH(gui::COLOR(152, 251, 152))));
  grid.ALPHABLENDRATIO(0);
  const int points = gridFontSize();
  const gui::FONT cellFont(gui::FONTSWISS, points, "Arial");
  gui::BVIEWSTYLE caption;
  caption.font = cellFont;
  caption.font->BOLD(true);
  caption.gridStyle = 4;
  grid.CAPTIONVIEW(caption);
  grid.CAPTIONHEIGHT(30);
  grid.FONT(cellFont);
  // These two leave the view before AUTOWIDTHCOLUMN is given kNameColumn, which counts without
  // them.
  for (const char* hidden : {"FACH_NR", "NOTE_NR"}) grid.REMOVECOLUMN(grid.GETCOLUMN(Symbol(hidden)));
  for (const Column& c : kColumns) {
    gui::BDATACOLUMN* column = grid.GETCOLUMN(Symbol(c.field));
    column->CAPTION(QString::fromUtf8(c.caption));
    if (c.width > 0) column->WIDTH(c.width);
    column->EDITABLE(c.editable);
    column->DATAVIEW().font = cellFont;
    if (c.centred) column->DATAVIEW().alignment = gui::ALIGNCENTER;
  }
  grid.REMOVECOLUMN(grid.GETCOLUMN(Symbol("NOTCOUNTED")));
  grid.AUTOWIDTHCOLUMN(kNameColumn);
  grid.RECALCULATE();
}

// False for a server that did not open and for an empty view; callers test it before they read or
// write a field of the current record.
bool DLGFAECHER::hasCurrentSubject() const { return canon_ && canon_->USED() && !canon_->EOF(); }

void DLGFAECHER::ZEIGEERSTEKLASSE() {
  auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "Art_Stufe", true);
  if (!classes || classes->EOF()) {
    SHOWINFO(kNoClasses, "Info");
    return;
  }
  // Track, level and name are taken from the class record before classes.reset() releases the
  // table.
  const int64_t track = classes->ID_BILD(), level = classes->STUFE();
  TXTBILDUNGSGANG().CAPTION(QString::fromStdString(ALLTRIM(classes->BILDGANG())));
  classes.reset();
  CMBKLASSE().SELECTITEM(1);
  // Remembering entry 1 lets LISTBOXSELECT ignore a renewed choice of the class already shown.
  chosenEntry_ = 1;
  FILTERN(track, level);
}

bool DLGFAECHER::ZEIGEKLASSE(int64_t classId) {
  auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "ID_Klasse", true);
  if (!classes || classes->EOF()) {
    SHOWINFO(kNoClasses, "Info");
    return false;
  }
  // The id 0 is refused without a search. Every false return happens before FILTERN, so the view,
  // track_ and level_ stay as they were.
  if (classId == 0 || !classes->SEEK(Usual(classId)) || !classes->FOUND()) return false;
  const int64_t track = classes->ID_BILD(), level = classes->STUFE();
  const std::string trackName = ALLTRIM(classes->BILDGANG());
  classes.reset();
  FILTERN(track, level);
  TXTBILDUNGSGANG().CAPTION(QString::fromStdString(trackName));
  return true;
}

void DLGFAECHER::FILTERN(int64_t track, int64_t level) {
  // Stored even without a canon server, so track() and level() still tell the chosen class.
  track_ = track;
  level_ = level;
  if (!canon_) return;
  // Numbers only, so nothing typed reaches the expression.
  canon_->SETFILTER("ID_Bild=" + platform::NTRIM(Usual(track)) + ".and. Stufe=" + platform::NTRIM(Usual(level)));
  FAECHERBROWSER().GOTOP();
  FAECHERBROWSER().REFRESH();
  // This only appends to inUse_; a caller that changes to another class empties the list first, as
  // LISTBOXSELECT does.
  addShortNamesOfView();
}

// Leaves the cursor on the first record of the view, not where it was, so a caller that needs the
// old position must remember it beforehand.
void DLGFAECHER::addShortNamesOfView() {
  if (!canon_) return;
  canon_->SUSPENDNOTIFICATION();
  forEachRecord(*canon_, [&](platform::DBSERVER&) {
    inUse_.push_back(shortNameKey(canon_->KURZ()));
    return true;
  });
  canon_->GOTOP();
  canon_->RESETNOTIFICATION();
}

Status DLGFAECHER::VERBAL_ORDER(int64_t idA, int64_t positionA, int64_t idB, int64_t positionB) {
  // The mv:: prefix is needed: without it the name would find this member itself and the call
  // would never end.
  return mv::VERBAL_ORDER(idA, positionA, idB, positionB);
}

void DLGFAECHER::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGFAECHER_VO::LISTBOXSELECT(event);
  if (event.CONTROL() != &CMBKLASSE()) return;
  const int entry = CMBKLASSE().CURRENTITEMNO();
  if (entry == chosenEntry_) return;
  chosenEntry_ = entry;
  // Emptied before ZEIGEKLASSE, because FILTERN adds the new view's names to whatever the list
  // still holds.
  inUse_.clear();
  // A class that is not found leaves the view; its short names stay the ones in use.
  if (!ZEIGEKLASSE(classIdAtPosition(entry))) addShortNamesOfView();
}

void DLGFAECHER::BUTTONCLICK(gui::ControlEvent& event) {
  DLGFAECHER_VO::BUTTONCLICK(event);
  if (event.CONTROL() == &CHKREIHENFOLGE()) {
    if (CHKREIHENFOLGE().CHECKED()) {
      oDCPSHHOCH().ENABLE();
      oDCPSHRUNTER().ENABLE();
      SHOWINFO("Sie können nun über die Schaltflächen 'Hoch' bzw. 'Runter' ein ausgewähltes Fach in der Reihenfolge "
               "nach oben oder unten verschieben. Diese Reihenfolge wird bei der Noteneingabe und auf den "
               "Notenlisten verwendet.\r\n\r\nIn TESSARON wird auch die hier festgelegte Reihenfolge benutzt.");
    } else {
      oDCPSHHOCH().DISABLE();
      oDCPSHRUNTER().DISABLE();
    }
    return;
  }
  // Only a tick in the AUSWAHL column goes further; a click event from another control or column
  // ends here.
  if (event.CONTROL() != &FAECHERBROWSER() || event.NAMESYM() != Symbol("AUSWAHL") || !hasCurrentSubject()) return;
  gui::BBROWSER& grid = FAECHERBROWSER();
  grid.RECALCULATE();
  grid.REFRESH();
  grid.REDRAW();
  canon_->GOTO(canon_->RECNO());
  // With a half-year other than 1 or 2 there is no field to copy the tick into, so nothing is
  // written or committed here.
  if (halfYear_ != 1 && halfYear_ != 2) return;
  const bool selected = canon_->AUSWAHL();
  halfYear_ == 1 ? canon_->AUSWAHL1(selected) : canon_->AUSWAHL2(selected);
  const Status s = canon_->COMMIT();
  if (!s) SHOWATTENTION(s.message(), "Hinweis");
}

bool DLGFAECHER::CELLDOUBLECLICK(gui::CellEvent& event) {
  (void)event;
  if (FAECHERBROWSER().CURRENTCOLUMN() == 2 && hasCurrentSubject()) FAECHERBROWSER().GOTO(canon_->RECNO());
  return true;
}

void DLGFAECHER::PSHADD() {
  if (!canon_) return;
  // Asked before the dialog opens, so that nobody fills it in for nothing. The NoGradeColumn
  // outcome below repeats the message, since appendSubject can still find no number after the
  // dialog.
  if (freeGradeNumber(canon_->fullPath(), track_, level_) == 0) {
    SHOWATTENTION("Alle 48 Notenspalten dieses Bildungsgangs und dieser Stufe sind vergeben.\r\n"
                  "Es kann kein weiteres Fach hinzugefügt werden.",
                  "Hinweis");
    return;
  }
  // The new subject takes over the profile of the subject the cursor stands on, or 0 in an empty
  // view.
  const int64_t profile = hasCurrentSubject() ? canon_->ID_PROFIL() : 0;
  DLGADDFACH dialog(this, inUse_);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  const NewSubject subject{track_,          level_,           profile, dialog.FACH(), dialog.KUERZEL(), dialog.TYP(),
                           dialog.GEWICHTUNG(), dialog.KERNFACH(), dialog.NOTERELEVANT()};
  // The view's filter is lifted so that appendSubject works on the unfiltered table, then restored
  // before the cursor is placed. Notifications stay suspended over all of it, so the grid does not
  // follow the steps between.
  const std::string filter = canon_->DBFILTER();
  canon_->SUSPENDNOTIFICATION();
  canon_->CLEARFILTER();
  const AddedSubject added = appendSubject(*canon_, subject);
  if (!filter.empty()) canon_->SETFILTER(filter);
  if (added.outcome == AddedSubject::Outcome::Added) {
    canon_->GOTO(added.recno);
  } else {
    canon_->GOTOP();
  }
  canon_->RESETNOTIFICATION();
  FAECHERBROWSER().REFRESH();
  switch (added.outcome) {
    case AddedSubject::Outcome::NoGradeColumn:
      SHOWATTENTION("Alle 48 Notenspalten dieses Bildungsgangs und dieser Stufe sind vergeben.\r\n"
                    "Es kann kein weiteres Fach hinzugefügt werden.",
                    "Hinweis");
      return;
    case AddedSubject::Outcome::Failed:
      SHOWATTENTION("Das Fach konnte nicht hinzugefügt werden:\r\n" + added.message, "Hinweis");
      return;
    case AddedSubject::Outcome::Added:
      break;
  }
  // Reached only after a successful append; the other outcomes return above, leaving the
  // index-card subjects and inUse_ untouched.
  REFRESHNKK_FAECHER({track_, added.id, subject.shortName, subject.name, added.position, level_, profile, subject.core},
                     "add");
  inUse_.push_back(shortNameKey(subject.shortName));
  SHOWINFO("Dieser neu hinzugefügte Eintrag im Fächerkanon erscheint nicht automatisch auf dem Zeugnisformular.",
           "Bitte beachten");
}

void DLGFAECHER::PSHEDIT() {
  if (!hasCurrentSubject()) return;
  DBFAECHERKANON_VO& c = *canon_;
  // Taken before the fields are overwritten: the old short name is needed further down to find
  // this subject's entry in inUse_.
  const NkkSubject kept = nkkSubjectOf(c);
  DLGEDITFACH dialog(this, inUse_, c.KILL());
  dialog.KUERZEL(c.KURZ());
  dialog.TYP(c.TYP());
  dialog.FACH(c.BEZEICH());
  dialog.GEWICHTUNG(c.GEWICHTUNG());
  dialog.KERNFACH(c.KERNFACH());
  dialog.NOTERELEVANT(c.NOTCOUNTED());
  dialog.SHOW();
  if (dialog.RESULT() != 1) return;
  c.BEZEICH(dialog.FACH());
  c.KURZ(dialog.KUERZEL());
  c.TYP(dialog.TYP());
  c.GEWICHTUNG(static_cast<int32_t>(dialog.GEWICHTUNG()));
  c.KERNFACH(dialog.KERNFACH());
  c.NOTCOUNTED(dialog.NOTERELEVANT());
  const Status s = c.COMMIT();
  FAECHERBROWSER().REFRESH();
  // On a failed commit the index-card subjects and inUse_ keep the old values.
  if (!s) {
    SHOWATTENTION(s.message(), "Hinweis");
    return;
  }
  // The old name and short name stay in this value and the new ones travel as separate arguments;
  // only the core-subject flag is already the new one.
  NkkSubject changed = kept;
  changed.kernfach = dialog.KERNFACH();
  REFRESHNKK_FAECHER_EDIT(changed, dialog.FACH(), dialog.KUERZEL());
  // Removes a single entry, not all equal ones: if two subjects of the view share "MA" and one is
  // renamed, the other's "MA" stays in use.
  const auto own = std::find(inUse_.begin(), inUse_.end(), shortNameKey(kept.kurz));
  if (own != inUse_.end()) inUse_.erase(own);
  inUse_.push_back(shortNameKey(dialog.KUERZEL()));
}

void DLGFAECHER::PSHKILL() {
  if (!hasCurrentSubject()) return;
  DBFAECHERKANON_VO& c = *canon_;
  // KILL marks the subjects that may be deleted; the others are refused before the question is
  // asked.
  if (!c.KILL()) {
    SHOWINFO("Es können nur selbst hinzugefügte Fächer gelöscht werden!", "Info");
    return;
  }
  if (!ASKCHOICE("Tatsächlich löschen?", "Abfrage", 2)) return;
  // Copied before DELETE, since REFRESHNKK_FAECHER needs the subject's values after the record is
  // gone.
  const NkkSubject subject = nkkSubjectOf(c);
  Status s = c.DELETE();
  if (s) s = c.COMMIT();
  if (!s) {
    FAECHERBROWSER().REFRESH();
    SHOWATTENTION(s.message(), "Hinweis");
    return;
  }
  REFRESHNKK_FAECHER(subject, "kill");
  // The deleted record is hidden; the cursor goes to the subject after it (the last one at the end).
  c.SUSPENDNOTIFICATION();
  c.SKIP(1);
  // The record number is kept because addShortNamesOfView moves the cursor to the top; 0 stands
  // for no following subject.
  const int64_t next = c.EOF() ? 0 : c.RECNO();
  inUse_.clear();
  addShortNamesOfView();
  // Suspensions and resets must balance: addShortNamesOfView has a pair of its own, and the two
  // calls made here are matched by the two resets at the end.
  c.SUSPENDNOTIFICATION();
  if (next != 0) {
    c.GOTO(next);
  } else {
    c.GOBOTTOM();
  }
  c.RESETNOTIFICATION();
  c.RESETNOTIFICATION();
  FAECHERBROWSER().REFRESH();
}

void DLGFAECHER::PSHHOCH() { move(-1); }
void DLGFAECHER::PSHRUNTER() { move(1); }

// Swaps the current subject with the one before it (-1) or after it (1) in the order of the view,
// then returns the cursor to the moved subject.
void DLGFAECHER::move(int direction) {
  if (!hasCurrentSubject()) return;
  DBFAECHERKANON_VO& c = *canon_;
  c.SUSPENDNOTIFICATION();
  const int64_t recA = c.RECNO(), idA = c.ID_FACH(), positionA = c.FACH_NR();
  const std::string kindA = ALLTRIM(c.TYP());
  c.SKIP(direction);
  // At either end of the view there is no neighbour. Stepping back from the first record sets BOF
  // while the cursor stays on a record, so EOF alone would not notice it; the record number is
  // compared as well, so a subject is never swapped with itself.
  const bool neighbour = !c.EOF() && !(direction < 0 && c.BOF()) && c.RECNO() != recA;
  const int64_t recB = neighbour ? c.RECNO() : 0, idB = neighbour ? c.ID_FACH() : 0;
  const int64_t positionB = neighbour ? c.FACH_NR() : 0;
  const std::string kindB = neighbour ? ALLTRIM(c.TYP()) : std::string();
  const Status s = neighbour ? swapPositions(c, recA, recB) : Status();
  // Both cursor moves happen before any message, so the moved subject stays current even when the
  // swap failed or there was no neighbour.
  c.GOTO(recA);
  c.RESETNOTIFICATION();
  FAECHERBROWSER().GOTO(recA);
  FAECHERBROWSER().REFRESH();
  if (!neighbour) return;
  if (!s) {
    SHOWATTENTION(s.message(), "Hinweis");
    return;
  }
  // The texts of a text subject carry its position; both subjects' texts follow the swap.
  if (kindA == "V" || kindB == "V") {
    // The positions are passed crosswise, because positionA and positionB were read before the
    // swap: a subject at 5 moving up past one at 4 gives 4 to the first and 5 to the second.
    const Status moved = VERBAL_ORDER(idA, positionB, idB, positionA);
    if (!moved) SHOWATTENTION(moved.message(), "Hinweis");
  }
}

void DLGFAECHER::PSHDRUCKEN() {
  if (!canon_) return;
  gui::BBROWSER& grid = FAECHERBROWSER();
  // The report is handed the window's own server, so the record number is kept here and restored
  // afterwards, with the grid's notifications suspended meanwhile.
  const int64_t recno = canon_->RECNO();
  FreeListRequest request;
  request.owner = this;
  request.preview = true;
  request.server = canon_.get();
  // The columns come from the grid's open list, so the printout has the captions, order and widths
  // of the view.
  for (gui::BDATACOLUMN* column : grid.COLUMNOPENLIST())
    request.columns.push_back({column->CAPTION(), column->FIELDSYM().name(), column->WIDTH()});
  request.title = "Fächerkanon Klasse " + ALLTRIM(CMBKLASSE().CURRENTITEM().toStdString());
  request.landscape = grid.OPENCOLUMNCOUNT() >= kLandscapeColumns;
  canon_->SUSPENDNOTIFICATION();
  RPTFREIELISTEN(request);
  canon_->GOTO(recno);
  canon_->RESETNOTIFICATION();
  grid.REFRESH();
}

bool DLGFAECHER::commitEdit() { return commitGridEdit(FAECHERBROWSER()); }

void DLGFAECHER::PSHCLOSE() {
  // ended_ keeps a second call, for instance through QUERYCLOSE, from closing and packing again. A
  // refused cell edit keeps the window open.
  if (ended_ || !commitEdit()) return;
  if (canon_) {
    int grades = 0;
    const int64_t recno = canon_->RECNO();
    canon_->SUSPENDNOTIFICATION();
    forEachRecord(*canon_, [&](platform::DBSERVER&) {
      // Counts only the records the filter lets through, that is, the selected subjects of type
      // "N" of the track and level shown, not those of the whole canon.
      if (ALLTRIM(canon_->TYP()) == "N" && canon_->AUSWAHL()) ++grades;
      return true;
    });
    canon_->GOTO(recno);
    canon_->RESETNOTIFICATION();
    // Answering no leaves the window open with the cursor back on its record, since the server is
    // closed only below.
    if (grades > kMostGrades &&
        !ASKCHOICE("Sind Sie sicher, dass dieser Fächerkanon mehr als 25 Noten enthalten soll?", "Abfrage", 2))
      return;
  }
  // The window's own server must be closed first, or the table would still be in use when
  // packCanonIfFree tries to pack it.
  closeCanon();
  packCanonIfFree();
  ended_ = true;
  ENDDIALOG(1);
}

bool DLGFAECHER::QUERYCLOSE() {
  // The close box ends the window as "Schließen" does.
  PSHCLOSE();
  // The close request itself is refused: PSHCLOSE has either ended the dialog already or kept it
  // open because of a refused edit or a no to the question.
  return false;
}

}  // namespace mv
