// The second text-entry dialog and its wording suggestions (see dlgtexteingabe2.h).
#include "texts/dlgtexteingabe2.h"

#include <QDialog>
#include <QString>

#include "controls/standard_edits.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "data/wording_grades.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/row_lines.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "data/wording_areas.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/text_areas.h"
#include "texts/verbal_font.h"
#include "data/wording_grid_look.h"

namespace mv {

namespace gui = platform::gui;
using platform::Symbol;

namespace {

constexpr const char* kForAllQuestion = "Soll der ausgewählte Text bei ALLEN Schüler der Klasse eingetragen werden?";
constexpr const char* kEditsDropped =
    "\r\n\r\nIhre Änderungen im Textfeld werden dabei nicht gespeichert.";
constexpr const char* kNoGrades = "Bei Bemerkungen bzw. AGs/EBAs sind keine Noten möglich";

// The three lists start with a blank entry, so "no level" or "no grade" can be chosen. That choice
// reads as " ", not as an empty string.
const std::vector<std::string> kLevels = {" ", "G", "M", "E", "Z"};
const std::vector<std::string> kHalfYearGrades = {" ",   "1", "1-",  "1-2", "2+", "2",   "2-", "2-3",
                                                  "3+",  "3", "3-",  "3-4", "4+", "4",   "4-", "4-5",
                                                  "5+",  "5", "5-",  "5-6", "6+", "6"};
const std::vector<std::string> kGrades = {" ", "1", "2", "3", "4", "5", "6"};

void fill(gui::COMBOBOX& list, const std::vector<std::string>& entries) {
  for (const std::string& e : entries) list.ADDITEM(QString::fromStdString(e));
}

std::string listText(const gui::COMBOBOX& list) { return list.TEXTVALUE().toStdString(); }

}  // namespace

// The order is fixed: entry n stands for TEXTE_ID n, and the code compares positions directly,
// with 1 and 4 as the kinds without grades. The static vector keeps the returned reference valid.
const std::vector<std::string>& DLGTEXTEINGABE2::GETVORSCHLAEGE() {
  static const std::vector<std::string> kinds = {
      "Bemerkungen", "Verbale Beurteilungen 1", "Verbale Beurteilungen 2", "AGs / EBAs",
      "Verhalten 1", "Verhalten 2",             "Arbeiten 1",              "Arbeiten 2",
      "Lernen 1",    "Lernen 2",                "Projektbeurteilung",      "Lernentwicklungsbericht"};
  return kinds;
}

DLGTEXTEINGABE2::DLGTEXTEINGABE2(gui::WINDOW* owner, std::string text, std::string firstName, std::string sex,
                                 std::string subject, std::string level, std::string grade, int schoolType)
    : DLGTEXTEINGABE2_VO(owner),
      text_(std::move(text)),
      firstName_(std::move(firstName)),
      sex_(std::move(sex)),
      subject_(std::move(subject)),
      level_(std::move(level)),
      grade_(std::move(grade)),
      schoolType_(schoolType) {
  handle("PSHSAVE", &DLGTEXTEINGABE2::PSHSAVE);
  handle("PSHCANCEL", &DLGTEXTEINGABE2::PSHCANCEL);
  handle("PSHALLE", &DLGTEXTEINGABE2::PSHALLE);
  handle("PSHPREVIOUS", &DLGTEXTEINGABE2::PSHPREVIOUS);
  handle("PSHNEXT", &DLGTEXTEINGABE2::PSHNEXT);
  handle("PSHNOTE", &DLGTEXTEINGABE2::PSHNOTE);
  for (const std::string& kind : GETVORSCHLAEGE()) CMBTEXTE().ADDITEM(QString::fromStdString(kind));
  CAPTION(QString::fromUtf8("Texteingabe: ") + QString::fromStdString(subject_));
  fill(CBNOTE(), kGrades);
  fill(CMBNIVEAU(), kLevels);
  // The finer steps such as "2-3" are offered only while the half-year setting is 1. The filter
  // list CBNOTE keeps whole grades in either case.
  const std::vector<std::string>& grades = globalInteger(key::NHALBJAHR) == 1 ? kHalfYearGrades : kGrades;
  for (gui::COMBOBOX* list : {&CMBNOTE(), &CMBLUSNOTE1(), &CMBLUSNOTE2()}) fill(*list, grades);
  // For this subject the level and grade passed in belong to the two LUSNOTE lists; for other
  // subjects they go to CMBNIVEAU and CMBNOTE.
  const bool behaviour = subject_ == kSocialBehaviourSubject;
  (behaviour ? CMBLUSNOTE1() : CMBNIVEAU()).TEXTVALUE(QString::fromStdString(level_));
  (behaviour ? CMBLUSNOTE2() : CMBNOTE()).TEXTVALUE(QString::fromStdString(grade_));
  CMBNOTE().TEXTVALUE(QString::fromStdString(grade_));
  if (globalLogic(key::LTESSARON))
    oDCPSHNOTE().SHOW();
  else
    oDCPSHNOTE().HIDE();
  const VerbalFont font = textEntryFont();
  MYRE().RTFVALUE(text_);
  // The font is applied after the stored rich text is loaded, so that it takes effect on that
  // text.
  MYRE().applyFont(font.face, font.points);
  // Entry 1 matches the kind that setUpGrid starts with; change both together.
  CMBTEXTE().SELECTITEM(1);
  oDCSLEZIEL().TEXTLIMIT(5);
  gui::ownLinePerRow(*this);
  gui::anchorToGrow(*this, BBROWSERTEXT());
  setUpGrid();
}

DLGTEXTEINGABE2::~DLGTEXTEINGABE2() {
  // The grid lets go of the table before the table goes.
  BBROWSERTEXT().USE(nullptr);
  wordings_.reset();
}

// Shows at most one group of lists. School type 7 with "Lern- und Sozialverhalten" gets the two
// LUSNOTE lists, school type 7 with another subject gets level and grade, and other school types
// get neither. Hiding a list does not stop NIVEAU, NOTE and the LUSNOTE methods from reading it.
void DLGTEXTEINGABE2::POSTINIT() {
  DLGTEXTEINGABE2_VO::POSTINIT();
  restoreFrameGeometry(dialog(), kTextEntryWindowKey);
  const bool community = schoolType_ == kCommunitySchool;
  const bool behaviour = subject_ == kSocialBehaviourSubject;
  const bool levelShown = community && !behaviour;
  const bool behaviourShown = community && behaviour;
  for (gui::CONTROL* c : std::initializer_list<gui::CONTROL*>{&TXTNIVEAU(), &CMBNIVEAU(), &TXTNOTE(), &CMBNOTE()})
    levelShown ? c->SHOW() : c->HIDE();
  for (gui::CONTROL* c :
       std::initializer_list<gui::CONTROL*>{&TXTLUSNOTE1(), &CMBLUSNOTE1(), &TXTLUSNOTE2(), &CMBLUSNOTE2()})
    behaviourShown ? c->SHOW() : c->HIDE();
}

std::string DLGTEXTEINGABE2::NIVEAU() const { return listText(CMBNIVEAU()); }
std::string DLGTEXTEINGABE2::NOTE() const { return listText(CMBNOTE()); }
std::string DLGTEXTEINGABE2::LUSNOTE1() const { return listText(CMBLUSNOTE1()); }
std::string DLGTEXTEINGABE2::LUSNOTE2() const { return listText(CMBLUSNOTE2()); }

void DLGTEXTEINGABE2::saveGeometry() {
  // A geometry that cannot be kept costs the user nothing but the window's place at the next start.
  (void)keepFrameGeometry(dialog(), kTextEntryWindowKey);
}

// The text is taken from the field first, because STORE receives it while the dialog is still
// open. Window geometry is kept and the dialog ended only after STORE accepted; without a STORE
// the text simply waits in NEUERTEXT for the caller.
void DLGTEXTEINGABE2::PSHSAVE() {
  text_ = MYRE().RTFVALUE();
  mode_ = 1;
  if (STORE && !STORE(TextEntryOutcome{1, 1, text_, NIVEAU(), NOTE(), LUSNOTE1(), LUSNOTE2()})) {
    // Not stored: the dialog stays as it is, the typed text still in the field.
    mode_ = 0;
    return;
  }
  saveGeometry();
  ENDDIALOG(1);
}

void DLGTEXTEINGABE2::PSHCANCEL() { ENDDIALOG(2); }

// The text comes from the current library record, not from the field, so edits in the field are
// lost; the question says so when the field was modified. STORE is not called here: the caller
// sees mode 2 and adds the wording itself.
void DLGTEXTEINGABE2::PSHALLE() {
  if (!hasWording()) return;
  std::string question = kForAllQuestion;
  if (MYRE().MODIFIED()) question += kEditsDropped;
  if (!ASKCHOICE(question, "Abfrage", 2)) return;
  mode_ = 2;
  text_ = platform::ALLTRIM(wordings_->TEXTE());
  saveGeometry();
  ENDDIALOG(1);
}

// ---- the suggestions ----

bool DLGTEXTEINGABE2::hasWording() const { return wordings_ && wordings_->USED() && !wordings_->EOF(); }

std::string DLGTEXTEINGABE2::GETBEREICH() const { return wordings_ ? currentAreaName(*wordings_) : std::string(); }

int DLGTEXTEINGABE2::chosenKind() const { return CMBTEXTE().CURRENTITEMNO(); }

void DLGTEXTEINGABE2::showArea() { oDCBEREICH().TEXTVALUE(QString::fromStdString(GETBEREICH())); }

void DLGTEXTEINGABE2::enableForAll() { hasWording() ? oDCPSHALLE().ENABLE() : oDCPSHALLE().DISABLE(); }

// The condition works on copies of kind and grade, so a later change to the members has no effect
// until this runs again. An empty grade lets every grade through; trimming lets a stored "3 "
// match "3". Kind 5 with grade 3 gives the text "Texte_ID=5.and.NOTE='3'". Callers position the
// table themselves afterwards.
void DLGTEXTEINGABE2::applyFilter() {
  if (!wordings_) return;
  const int kind = kind_;
  const std::string grade = gradeChoice_;
  restrictTo(*wordings_, [kind, grade](const DBMRVTEXTE_VO& t) {
    return t.TEXTE_ID() == kind && (grade.empty() || platform::ALLTRIM(t.NOTE()) == grade);
  }, kindFilter_ + gradeFilter_);
}

void DLGTEXTEINGABE2::setUpGrid() {
  wordings_ = openWordings();
  gui::BBROWSER& grid = BBROWSERTEXT();
  if (!wordings_) {
    // The table layer has reported why to the error handler in force.
    enableForAll();
    return;
  }
  kind_ = 1;
  kindFilter_ = "Texte_ID=1";
  gradeFilter_.clear();
  gradeChoice_.clear();
  applyFilter();
  // Restriction and position are set before the grid takes the table, so the grid starts with rows
  // of kind 1 only.
  wordings_->GOTOP();
  // Both positions are kept for rules tied to a field: the number for the area and rank columns
  // here, the grade for the colours that LISTBOXSELECT adds later.
  numberPos_ = wordings_->FIELDPOS("BEREICHNR");
  gradePos_ = wordings_->FIELDPOS("NOTE");
  grid.BACKGROUNDLIST({gui::BRUSH(HVRCOLORS().BR_NORMAL()), gui::BRUSH(gui::COLOR(gui::COLORWHITE))});
  const int64_t points = globalInteger(key::BROWSERSCHRIFT);
  grid.FONT(gui::FONT(gui::FONTANY, points > 0 ? static_cast<int>(points) : 10, QStringLiteral("Arial")), true);
  grid.ENABLESELECTOR(true);
  grid.EDITABLE(false);
  grid.USE(wordings_.get(), {"BEREICHNR", "RANG", "NOTE", "TEXTE"});
  showArea();
  // The first three columns, BEREICHNR, RANG and NOTE, stay in place while the long TEXTE column
  // scrolls.
  grid.FREEZE(3);
  setUpAreaAndRankColumns(grid, numberPos_);
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("NOTE"))) {
    c->CAPTION("Note");
    // Width 0 hides the column, since the starting kind 1 has no grades. The column still exists,
    // so LISTBOXSELECT can widen it for other kinds.
    c->WIDTH(0);
    centreCells(*c);
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("TEXTE"))) c->CAPTION("Texte");
  grid.AUTOWIDTHCOLUMN(4);
  grid.RECALCULATE();
  grid.REFRESH();
  enableForAll();
}

void DLGTEXTEINGABE2::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGTEXTEINGABE2_VO::LISTBOXSELECT(event);
  if (!wordings_) return;
  gui::BBROWSER& grid = BBROWSERTEXT();
  if (event.CONTROL() == &CMBTEXTE()) {
    const int n = chosenKind();
    if (n < 1 || n > kTextKindCount) return;
    // The grid is hidden while rows, column width and colours change, and shown again once all of
    // them fit the new kind.
    grid.HIDE();
    kind_ = n;
    kindFilter_ = "Texte_ID=" + std::to_string(n);
    // Only the kind part has changed; a grade chosen in CBNOTE stays in force.
    applyFilter();
    wordings_->GOTOP();
    if (gui::BDATACOLUMN* note = grid.GETOPENCOLUMN(Symbol("NOTE"))) {
      // Kinds 1 and 4 have no grades, so NOTE gets width 0; kind 2, for example, gets 50.
      const bool graded = n != 1 && n != 4;
      note->WIDTH(graded ? 50 : 0);
      if (graded && !gradeRules_) {
        // Once made, the grade colours stay on both columns for the dialog's life.
        gradeRules_ = true;
        addGradeRules(*note, gradePos_);
        if (gui::BDATACOLUMN* texts = grid.GETOPENCOLUMN(Symbol("TEXTE"))) addGradeRules(*texts, gradePos_);
      }
    }
    grid.RECALCULATE();
    grid.REFRESH();
    grid.SHOW();
    showArea();
    enableForAll();
  } else if (event.CONTROL() == &CBNOTE()) {
    const int chosen = CBNOTE().CURRENTITEMNO();
    const std::string grade = CBNOTE().CURRENTITEM().toStdString();
    // Entry 1 is the blank one and a lower number means no selection; both remove the grade
    // filter. Entry 4 is "3" and gives ".and.NOTE='3'", to be joined to the kind part.
    if (chosen <= 1) {
      gradeChoice_.clear();
      gradeFilter_.clear();
    } else {
      gradeChoice_ = grade;
      gradeFilter_ = ".and.NOTE='" + grade + "'";
    }
    applyFilter();
    wordings_->GOTOP();
    grid.REFRESH();
    showArea();
    enableForAll();
  }
}

bool DLGTEXTEINGABE2::CELLCLICK(gui::CellEvent&) {
  showArea();
  return true;
}

// Rebuilds the whole field: its content is reduced to plain text, the adapted wording is added and
// the result is written back. wordingToInsert is also told whether the field was empty.
bool DLGTEXTEINGABE2::CELLDOUBLECLICK(gui::CellEvent&) {
  showArea();
  if (!hasWording()) return true;
  const VerbalFont font = textEntryFont();
  const std::string before = platform::RTF2STRING(MYRE().RTFVALUE());
  const bool empty = platform::ALLTRIM(before).empty();
  const std::string wording = wordingToInsert(wordings_->TEXTE(), firstName_, sex_, empty);
  // A wording never sticks to the last word of a text written by hand.
  const bool needsBlank = !empty && before.back() != ' ' && before.back() != '\n';
  MYRE().TEXTVALUE(QString::fromStdString(before + (needsBlank ? " " : "") + wording));
  // Writing plain text replaces the former formatting, so the font has to be applied again.
  MYRE().applyFont(font.face, font.points);
  // Set explicitly because PSHALLE uses this flag to warn that the field's changes will be
  // dropped.
  MYRE().MODIFIED(true);
  MYRE().caretToEnd();
  oDCSLEZIEL().SETFOCUS();
  return true;
}

void DLGTEXTEINGABE2::PSHPREVIOUS() {
  if (!wordings_) return;
  stepToArea(*wordings_, -1);
  dropDefaultStyle(oDCPSHPREVIOUS());
  showArea();
}

void DLGTEXTEINGABE2::PSHNEXT() {
  if (!wordings_) return;
  stepToArea(*wordings_, 1);
  dropDefaultStyle(oDCPSHNEXT());
  showArea();
}

// Called on each change in the jump field, so incomplete input is normal and is ignored as kind
// None. An area number alone already moves the table but leaves the focus, so the rank can still
// be typed; area and rank together move the focus to the grid.
void DLGTEXTEINGABE2::EDITCHANGE(gui::ControlEvent& event) {
  DLGTEXTEINGABE2_VO::EDITCHANGE(event);
  if (event.CONTROL() != &oDCSLEZIEL() || !wordings_) return;
  const JumpRequest request = readJumpField(oDCSLEZIEL());
  if (request.kind == JumpRequest::Kind::None) return;
  jumpToWording(*wordings_, request.number, request.kind == JumpRequest::Kind::AreaAndRank ? &request.rank : nullptr);
  showArea();
  if (request.kind == JumpRequest::Kind::AreaAndRank) BBROWSERTEXT().SETFOCUS();
}

// Needs an open table, so callers test wordings_ first. With no grade chosen the filter already
// covers the whole kind and work runs directly. The return type is deduced, so this definition
// must stand above its uses, and work must return a value.
template <class Work>
auto DLGTEXTEINGABE2::acrossGrades(Work work) {
  DBMRVTEXTE_VO& t = *wordings_;
  if (gradeChoice_.empty()) return work(t);
  const int64_t recno = t.RECNO();
  const std::string grade = gradeChoice_;
  {
    QuietWalk quiet(t);
    // Only the grade used by the condition is cleared. gradeFilter_ keeps its text, so nothing has
    // to be rebuilt when the grade is put back.
    gradeChoice_.clear();
    applyFilter();
    // Changing the restriction may leave the table elsewhere, so the record is chosen again before
    // work runs, and once more after the filter returns.
    t.GOTO(recno);
  }
  auto result = work(t);
  {
    QuietWalk quiet(t);
    gradeChoice_ = grade;
    applyFilter();
    t.GOTO(recno);
  }
  return result;
}

std::vector<std::string> DLGTEXTEINGABE2::GETABEREICH(int kind, const std::string& number) {
  if (!wordings_) return {};
  // The mv:: prefix is needed because the member of the same name hides the free function.
  return acrossGrades([&](DBMRVTEXTE_VO& t) { return mv::GETABEREICH(t, kind, number); });
}

void DLGTEXTEINGABE2::PSHNOTE() {
  if (CHECKFORMULIERUNGEN) CHECKFORMULIERUNGEN();
  const int chosen = chosenKind();
  if (chosen == 1 || chosen == 4) {
    SHOWINFO(kNoGrades, "Info");
    return;
  }
  if (!wordings_) return;
  const bool any = hasWording();
  // Number, area, kind and ranks are read before the range dialog opens, so the later write uses
  // the area the user was shown. Without a current wording the rank list is empty, and that dialog
  // cannot end with 1 because both ranks must be chosen.
  const std::string number = any ? wordings_->BEREICHNR() : std::string();
  const std::string area = any ? platform::ALLTRIM(wordings_->BEREICH()) : std::string();
  const int kind = any ? wordings_->TEXTE_ID() : chosen;
  const std::vector<std::string> ranks = any ? GETABEREICH(kind, number) : std::vector<std::string>{};
  DLGNOTEZUORDNEN range(this, area, ranks);
  range.SHOW();
  if (range.RESULT() != 1) return;
  const std::vector<std::string> kept = NEUESARRAY(ranks, range.RANG1(), range.RANG2());
  const std::string grade = range.NOTE();
  // The ranks were gathered over all grades, so the write must see all grades too. With the filter
  // on "3", a wording in the range graded "2" would be hidden, and one just changed from "3" to
  // "4" would drop out of the filter during the work.
  const platform::Status written =
      acrossGrades([&](DBMRVTEXTE_VO& t) { return NOTENZUORDNEN(t, kept, grade, kind, number); });
  BBROWSERTEXT().REFRESH();
  if (!written) SHOWATTENTION(written.message(), "Info");
}

// Both callbacks are set before SHOW because they are used while the modal dialog runs. The values
// are read after it ends but before the dialog object is destroyed. They are filled in for every
// result, so the caller must look at result before using them.
TextEntryOutcome runTextEntry2(gui::WINDOW* owner, const TextEntryRequest& request) {
  DLGTEXTEINGABE2 dialog(owner, request.text, request.firstName, request.sex, request.subject, request.level,
                         request.grade, request.schoolType);
  dialog.CHECKFORMULIERUNGEN = request.checkWordingHint;
  dialog.STORE = request.store;
  dialog.SHOW();
  TextEntryOutcome out;
  out.result = dialog.RESULT();
  out.mode = dialog.MODUS();
  out.text = dialog.NEUERTEXT();
  out.level = dialog.NIVEAU();
  out.grade = dialog.NOTE();
  out.lusGrade1 = dialog.LUSNOTE1();
  out.lusGrade2 = dialog.LUSNOTE2();
  return out;
}

}  // namespace mv
