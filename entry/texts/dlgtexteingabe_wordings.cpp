// The wording suggestions of the text-entry dialog: the text kinds, the grade filter, the grid over
// "MRVTexte.dbf" of the wording folder, the area steps, the jump by sentence number, the grade
// assignment and the insertion of a wording (see dlgtexteingabe.h).
#include <QString>

#include "controls/standard_edits.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "data/textparse.h"
#include "data/wording_areas.h"
#include "data/wording_grades.h"
#include "data/wording_grid_look.h"
#include "entry/texts/dlgtexteingabe.h"
#include "core/shell/winshell.h"
#include "entry/window/dtazeugnis.h"
#include "platform/richtext/rich_text_editor.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::RichTextEditor;
using platform::Symbol;

namespace {

// Decoded to a QString first, so that a leading "ä" is judged as a letter and not by its first
// UTF-8 byte. Empty text, digits and blanks give false.
bool beginsInLowerCase(const std::string& text) {
  const QString t = QString::fromStdString(text);
  return !t.isEmpty() && t[0].isLower();
}

bool blankPlainText(const std::string& text) { return text.find_first_not_of(" \r\n") == std::string::npos; }

}  // namespace

// A wording that begins in lower case lacks its subject, and one is put in front. If TEXTPARSE
// leaves "arbeitet gut." unchanged, sex "w" gives "Sie arbeitet gut. ", while an empty editor
// gives the first name instead of "Sie". With a sex other than "w" or "m" and text already there,
// the wording stays without a subject.
std::string wordingToInsert(std::string_view wording, std::string_view vorname, std::string_view geschlecht,
                            bool emptyText) {
  std::string w = ALLTRIM(wording);
  if (!w.empty() && w[0] == '\n') w.erase(0, 1);
  const std::string sex = ALLTRIM(geschlecht);
  // The blank at the end keeps the next inserted wording from running into this one.
  w = TEXTPARSE(w, sex) + " ";
  if (!beginsInLowerCase(w)) return w;
  if (emptyText) return ALLTRIM(vorname) + " " + w;
  if (sex == "w") return "Sie " + w;
  if (sex == "m") return "Er " + w;
  return w;
}

// When the table cannot be opened wordings_ stays null, and the handlers that use the table check
// for that. The filter is set before the grid is bound, and the columns are styled after USE,
// which creates them.
void DLGTEXTEINGABE::openSuggestions() {
  for (std::string_view kind : kTextKinds) CMBTEXTE().ADDITEM(QString::fromUtf8(kind.data(), static_cast<int>(kind.size())));
  CMBTEXTE().SELECTITEM(1);
  // Five characters are just enough for the longest form, "NN-RR".
  SLEZIEL().TEXTLIMIT(5);
  wordings_ = openDeclaredWithOrder<DBMRVTEXTE_VO>(wordingTablePath(), "Rang");
  if (!wordings_) return;  // no wording library here: the dialog works without suggestions
  textFilter_ = "Texte_ID=1";
  gradeFilter_.clear();
  applyFilter();
  const int numberPos = wordings_->FIELDPOS("BEREICHNR");
  const int gradePos = wordings_->FIELDPOS("NOTE");
  gui::BBROWSER& grid = BBROWSERTEXT();
  grid.BACKGROUNDLIST({gui::BRUSH(HVRCOLORS().BR_NORMAL()), gui::BRUSH(gui::COLOR(gui::COLORWHITE))});
  // A missing or non-positive size setting falls back to 10 points.
  const int64_t points = globalInteger(key::BROWSERSCHRIFT);
  grid.FONT(gui::FONT(gui::FONTANY, points > 0 ? static_cast<int>(points) : 10, QStringLiteral("Arial")), true);
  grid.EDITABLE(false);
  grid.USE(wordings_.get(), {"BEREICHNR", "RANG", "NOTE", "TEXTE"});
  showArea();
  setUpAreaAndRankColumns(grid, numberPos);
  // The grade colours are on "Note" and "Texte" while a graded kind is chosen.
  const auto graded = [this] { return graded_; };
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("NOTE"))) {
    c->CAPTION("Note");
    // Kind 1 is chosen at the start and has no grades, so the column begins with no width;
    // LISTBOXSELECT widens it for graded kinds.
    c->WIDTH(0);
    centreCells(*c);
    // graded is handed over as a function reading graded_, not as a fixed value, so the same rules
    // serve when the kind changes.
    addGradeRules(*c, gradePos, graded);
  }
  if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol("TEXTE"))) {
    c->CAPTION("Texte");
    addGradeRules(*c, gradePos, graded);
  }
  // Column 4 is TEXTE, by its place in the USE list; a change to that list must be followed here.
  grid.AUTOWIDTHCOLUMN(4);
  grid.RECALCULATE();
  grid.REFRESH();
}

void DLGTEXTEINGABE::applyFilter() {
  // The kind is a number and the grade comes from the fixed list of CBNOTE: nothing typed reaches it.
  wordings_->SETFILTER(textFilter_ + gradeFilter_);
  // A new filter alone does not move the record pointer, which may stand on a row now hidden;
  // GOTOP brings it to the first row let through, or to EOF when there is none.
  wordings_->GOTOP();
}

bool DLGTEXTEINGABE::hasWording() const { return wordings_ && wordings_->USED() && !wordings_->EOF(); }

std::string DLGTEXTEINGABE::GETBEREICH() const { return wordings_ ? currentAreaName(*wordings_) : std::string(); }

void DLGTEXTEINGABE::showArea() { BEREICH().TEXTVALUE(QString::fromStdString(GETBEREICH())); }

int DLGTEXTEINGABE::chosenKind() const { return CMBTEXTE().CURRENTITEMNO(); }

int DLGTEXTEINGABE::STELLE() const { return editor().SelStart(); }

void DLGTEXTEINGABE::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGTEXTEINGABE_VO::LISTBOXSELECT(event);
  if (!wordings_) return;
  gui::BBROWSER& grid = BBROWSERTEXT();
  if (event.CONTROL() == &CMBTEXTE()) {
    const int n = chosenKind();
    // Leaves before the grid is hidden, so an invalid position cannot leave it invisible.
    if (n < 1 || n > static_cast<int>(std::size(kTextKinds))) return;
    grid.HIDE();
    textFilter_ = "Texte_ID=" + std::to_string(n);
    applyFilter();
    // Must be set before the refresh below, because the colour rules ask for it.
    graded_ = n != 1 && n != 4;
    if (gui::BDATACOLUMN* note = grid.GETOPENCOLUMN(Symbol("NOTE"))) note->WIDTH(graded_ ? 50 : 0);
    grid.RECALCULATE();
    grid.REFRESH();
    grid.SHOW();
    showArea();
  } else if (event.CONTROL() == &CBNOTE()) {
    const std::string grade = ALLTRIM(CBNOTE().CURRENTITEM().toStdString());
    // Entry "2" gives ".and.NOTE='2'", which applyFilter appends to a kind such as "Texte_ID=5".
    // The first, blank entry empties the part and shows all grades again.
    gradeFilter_ = CBNOTE().CURRENTITEMNO() <= 1 || grade.empty() ? std::string() : ".and.NOTE='" + grade + "'";
    applyFilter();
    grid.REFRESH();
    showArea();
  }
}

bool DLGTEXTEINGABE::CELLDOUBLECLICK(gui::CellEvent& event) {
  if (event.CONTROL != &BBROWSERTEXT()) return false;
  insertSelectedWording();
  return true;
}

bool DLGTEXTEINGABE::CELLCLICK(gui::CellEvent& event) {
  if (event.CONTROL != &BBROWSERTEXT()) return false;
  showArea();
  return true;
}

void DLGTEXTEINGABE::ROWSELECT(gui::CellEvent& event) {
  if (event.CONTROL == &BBROWSERTEXT()) showArea();
}

void DLGTEXTEINGABE::PSHPREVIOUS() {
  if (!wordings_) return;
  stepToArea(*wordings_, -1);
  dropDefaultStyle(oDCPSHPREVIOUS());
  showArea();
}

void DLGTEXTEINGABE::PSHNEXT() {
  if (!wordings_) return;
  stepToArea(*wordings_, 1);
  dropDefaultStyle(oDCPSHNEXT());
  showArea();
}

// Reacts to every change of the field, so an unfinished entry may already jump. The focus moves to
// the grid only once a rank was given; after an area number alone it stays, so that "-RR" can
// still be typed.
void DLGTEXTEINGABE::EDITCHANGE(gui::ControlEvent& event) {
  DLGTEXTEINGABE_VO::EDITCHANGE(event);
  if (event.CONTROL() != &SLEZIEL() || !wordings_) return;
  const JumpRequest request = readJumpField(SLEZIEL());
  if (request.kind == JumpRequest::Kind::None) return;
  const bool withRank = request.kind == JumpRequest::Kind::AreaAndRank;
  jumpToWording(*wordings_, request.number, withRank ? &request.rank : nullptr);
  showArea();
  if (withRank) BBROWSERTEXT().SETFOCUS();
}

template <class Work>
auto DLGTEXTEINGABE::acrossGrades(Work work) {
  // Needs an open table. The record number is noted before the filter changes, since the filter
  // and work may both move the pointer. work must return a value, which is held while the filter
  // is put back.
  DBMRVTEXTE_VO& t = *wordings_;
  if (gradeFilter_.empty()) return work(t);
  const int64_t recno = t.RECNO();
  {
    QuietWalk quiet(t);
    t.SETFILTER(textFilter_);
    t.GOTO(recno);
  }
  auto result = work(t);
  {
    QuietWalk quiet(t);
    t.SETFILTER(textFilter_ + gradeFilter_);
    t.GOTO(recno);
  }
  return result;
}

// The kind is checked before the table, so the hint about kinds without grades also appears when
// no wordings are open.
void DLGTEXTEINGABE::PSHNOTE() {
  if (args_.checkWordingHint) args_.checkWordingHint();
  const int kind = chosenKind();
  if (kind == 1 || kind == 4) {
    SHOWINFO(kNoGradesForKind, "Info");
    return;
  }
  if (!hasWording()) return;
  const auto& chooseRange = textEntryDialogs().DLGNOTEZUORDNEN;
  if (!chooseRange) {
    showEntryNotBuilt(currentShell());
    return;
  }
  // Number, area and kind are copied before the table is walked and the range dialog runs; the
  // later write therefore still means the area that was current at the click.
  const std::string number = wordings_->BEREICHNR();
  const std::string area = ALLTRIM(wordings_->BEREICH());
  const int n = wordings_->TEXTE_ID();
  // Read without the grade filter, so the range offered covers the area's ranks the grid is hiding
  // at the moment.
  const std::vector<std::string> ranks = acrossGrades([&](DBMRVTEXTE_VO& t) { return GETABEREICH(t, n, number); });
  const GradeRangeChoice range = chooseRange(*this, area, ranks);
  if (range.result != 1) return;
  const std::vector<std::string> chosen = NEUESARRAY(ranks, range.rang1, range.rang2);
  const platform::Status written =
      acrossGrades([&](DBMRVTEXTE_VO& t) { return NOTENZUORDNEN(t, chosen, range.note, n, number); });
  // Refreshed before the result is looked at, so that the grid is up to date even when the
  // assignment reports an error.
  BBROWSERTEXT().REFRESH();
  if (!written) SHOWATTENTION(written.message(), "Info");
}

std::string DLGTEXTEINGABE::selectedWording() const {
  if (!wordings_ || wordings_->EOF()) return {};
  return wordings_->TEXTE();
}

void DLGTEXTEINGABE::insertSelectedWording() {
  const std::string wording = selectedWording();
  if (ALLTRIM(wording).empty()) return;
  RichTextEditor& e = editor();
  // Asks the editor's present content, not the text the dialog was opened with, because the user
  // may have typed or deleted since.
  const bool empty = blankPlainText(platform::RTF2STRING(e.SaveToMemory(RichTextEditor::kRtf)));
  // Read before the insertion, which can move the caret; the new position is counted from here.
  const int caret = e.SelStart();
  const std::string w = wordingToInsert(wording, args_.vorname, args_.geschlecht, empty);
  e.LoadFromMemory(w, RichTextEditor::kPlainText, true);
  e.textArea()->setFocus();
  // Counted in QString characters, not bytes: from caret 20, "Sie arbeitet gut. " with its 18
  // characters leads to 38.
  e.SelStart(caret + static_cast<int>(QString::fromStdString(w).size()));
  // The focus ends in the sentence-number field, ready for the next number.
  if (QWidget* target = SLEZIEL().widget()) target->setFocus();
}

}  // namespace mv
