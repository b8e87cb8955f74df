// The word-processing text-entry dialog (see dlgtexteingabe.h).
#include "entry/texts/dlgtexteingabe.h"

#include <QBoxLayout>
#include <QDialog>
#include <algorithm>
#include <array>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "data/all_declarations.h"
#include "entry/texts/spell_checker.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/row_lines.h"
#include "platform/richtext/rich_text_editor.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::RichTextEditor;

namespace {

constexpr std::string_view kLearningAndSocial = "Lern- und Sozialverhalten";
constexpr std::array<std::string_view, 5> kLevels = {" ", "G", "M", "E", "Z"};
constexpr std::array<std::string_view, 22> kHalfYearOneGrades = {
    " ", "1", "1-", "1-2", "2+", "2", "2-", "2-3", "3+", "3", "3-", "3-4", "4+", "4", "4-", "4-5", "5+", "5", "5-", "5-6", "6+", "6"};
// The blank must stay the first entry: in CBNOTE, LISTBOXSELECT takes position 1 as "no grade
// filter".
constexpr std::array<std::string_view, 7> kGrades = {" ", "1", "2", "3", "4", "5", "6"};

// substr cuts at the end of a text shorter than start, so such a text compares unequal instead of
// failing.
bool beginsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

template <std::size_t N>
void fill(gui::COMBOBOX& box, const std::array<std::string_view, N>& entries) {
  for (std::string_view e : entries) box.ADDITEM(QString::fromUtf8(e.data(), static_cast<int>(e.size())));
}

// Half-year 1 offers intermediate steps such as "2-3"; every other value of the setting offers
// whole grades only.
void fillGrades(gui::COMBOBOX& box) {
  if (globalInteger(key::NHALBJAHR) == 1) {
    fill(box, kHalfYearOneGrades);
  } else {
    fill(box, kGrades);
  }
}

// Text with nothing but blanks and line breaks.
bool blankText(const std::string& text) {
  // all_of is true for an empty range, so an empty string counts as blank; a tab does not.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

// The search goes on behind each hit in the source text, so inserted text is not searched again
// within one call. from must not be empty: an empty one would match without moving at forward.
std::string replaceAll(const std::string& text, const std::string& from, const std::string& to) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
    out.append(text, at, hit - at);
    out += to;
  }
  out.append(text, at, std::string::npos);
  return out;
}

// The horizontal line of the dialog's rows that holds the widget.
QBoxLayout* lineOf(QWidget* widget) {
  // Expects the surface's layout to hold the rows as its first item, with one box layout per row.
  // Any other nesting, or a widget in none of the rows, gives nullptr, and arrangeRows then leaves
  // the editor's line alone.
  QWidget* surface = widget->parentWidget();
  auto* outer = surface ? qobject_cast<QBoxLayout*>(surface->layout()) : nullptr;
  auto* rows = outer && outer->count() > 0 ? outer->itemAt(0)->layout() : nullptr;
  if (!rows) return nullptr;
  for (int i = 0; i < rows->count(); ++i)
    if (auto* line = qobject_cast<QBoxLayout*>(rows->itemAt(i)->layout()); line && line->indexOf(widget) >= 0) return line;
  return nullptr;
}

}  // namespace

std::string shortenTrailingParagraphs(std::string rtf) {
  // Later passes take up what an earlier one left: of twelve "\par" before " }", k = 11 replaces
  // the last eleven by two, which leaves three, and k = 3 turns these into two. Runs of one or two
  // stay as they are.
  for (int k = 11; k >= 3; --k) {
    std::string run;
    for (int i = 0; i < k; ++i) run += "\\par";
    rtf = replaceAll(rtf, run + " }", "\\par\\par }");
  }
  return rtf;
}

// neuerText_ starts as the given text, so answer() carries that text until PSHSAVE or PSHALLE sets
// another. The grade and level boxes are filled before their values are set, and the suggestions
// are opened last.
DLGTEXTEINGABE::DLGTEXTEINGABE(gui::WINDOW* owner, const TextEntryArguments& arguments)
    : DLGTEXTEINGABE_VO(owner), args_(arguments), neuerText_(arguments.text) {
  handle("PSHSAVE", &DLGTEXTEINGABE::PSHSAVE);
  handle("PSHALLE", &DLGTEXTEINGABE::PSHALLE);
  handle("PSHCANCEL", &DLGTEXTEINGABE::PSHCANCEL);
  handle("PSHSPELL", &DLGTEXTEINGABE::PSHSPELL);
  handle("PSHPREVIOUS", &DLGTEXTEINGABE::PSHPREVIOUS);
  handle("PSHNEXT", &DLGTEXTEINGABE::PSHNEXT);
  handle("PSHNOTE", &DLGTEXTEINGABE::PSHNOTE);
  arrangeRows();
  showGradeFields();
  fill(CBNOTE(), kGrades);
  CAPTION(QString::fromStdString("Texteingabe: " + args_.fach));
  restoreGeometry();

  fill(CMBNIVEAU(), kLevels);
  fillGrades(CMBNOTE());
  fillGrades(CMBLUSNOTE1());
  fillGrades(CMBLUSNOTE2());
  // For this subject the two stored values belong in the behaviour boxes, niveau in the first and
  // note in the second; for other subjects they go to the level and grade boxes.
  const bool lus = ALLTRIM(args_.fach) == kLearningAndSocial;
  (lus ? CMBLUSNOTE1() : CMBNIVEAU()).TEXTVALUE(QString::fromStdString(args_.niveau));
  (lus ? CMBLUSNOTE2() : CMBNOTE()).TEXTVALUE(QString::fromStdString(args_.note));

  if (globalLogic(key::LTESSARON)) {
    oDCPSHNOTE().SHOW();
  } else {
    oDCPSHNOTE().HIDE();
  }
  loadWordbook();

  const TextFont font = newTextFont();
  // Judged on the plain text, because the RTF of a text without a word still holds control words
  // and would not look blank.
  const bool empty = blankText(platform::RTF2STRING(args_.text));
  editor().LoadFromMemory(empty ? platform::newTextRtf(font.name, font.points, "") : args_.text, RichTextEditor::kRtf);
  editor().textArea()->setFocus();
  openSuggestions();
}

DLGTEXTEINGABE::~DLGTEXTEINGABE() {
  // The grid comes from the base class and outlives wordings_, which is destroyed right after this
  // body; it must let go of the table first.
  if (BBROWSERTEXT().SOURCE()) BBROWSERTEXT().USE(nullptr);
}

void DLGTEXTEINGABE::arrangeRows() {
  // The rows keep their own widths; the editor takes the width its line leaves beside the button
  // column, and the suggestion grid every growth of the dialog.
  gui::ownLinePerRow(*this);
  QWidget* area = OLECONTROL1().widget();
  if (auto* line = area && area->parentWidget() ? lineOf(area) : nullptr) {
    line->setStretch(line->count() - 1, 0);
    line->setStretchFactor(area, 1);
    line->setAlignment(GROUPBOX1().widget(), Qt::AlignTop);
  }
  // "<" and ">" keep their designed width.
  for (gui::CONTROL* step : {static_cast<gui::CONTROL*>(&oDCPSHPREVIOUS()), static_cast<gui::CONTROL*>(&oDCPSHNEXT())})
    if (QWidget* w = step->widget()) w->setMaximumWidth(w->minimumWidth());
  gui::anchorToGrow(*this, BBROWSERTEXT());
  // Never smaller than its rows need: no control is drawn over another.
  if (QWidget* s = surface(); s && s->layout()) s->setMinimumSize(s->minimumSize().expandedTo(s->layout()->minimumSize()));
}

RichTextEditor& DLGTEXTEINGABE::editor() const { return *OLECONTROL1().editor(); }

// With schulArt 7 a subject beginning with the learning-and-social name shows the behaviour
// fields, any other subject the ordinary ones. With every other schulArt both groups are hidden.
void DLGTEXTEINGABE::showGradeFields() {
  gui::CONTROL* ordinary[] = {&FTNIVEAU(), &CMBNIVEAU(), &FTNOTE(), &CMBNOTE()};
  gui::CONTROL* behaviour[] = {&FTLUSNOTE1(), &CMBLUSNOTE1(), &FTLUSNOTE2(), &CMBLUSNOTE2()};
  const bool community = args_.schulArt == 7;
  const bool lus = community && beginsWith(args_.fach, kLearningAndSocial);
  for (gui::CONTROL* c : ordinary) community && !lus ? c->SHOW() : c->HIDE();
  for (gui::CONTROL* c : behaviour) lus ? c->SHOW() : c->HIDE();
}

// Tries Word's dictionary first and the program's own second. checker_ stays set only when one of
// them was loaded; PSHSPELL and spellCheckAvailable() rely on that, so a checker without a
// dictionary is dropped again.
void DLGTEXTEINGABE::loadWordbook() {
  if (const SpellCheckerFactory& make = spellCheckerFactory()) checker_ = make(kSpellCheckerProgId);
  bool loaded = false;
  if (checker_ && checker_->LoadWordbook(kWordbookOfWord)) {
    TXTWBUCH().CAPTION(QStringLiteral("Word-Wörterbuch"));
    loaded = true;
  } else if (checker_) {
    checker_->WordBookPath("");
    checker_->WordBookName(std::string(kOwnWordbookFile));
    if (checker_->LoadWordbook(kWordbookOwn)) {
      TXTWBUCH().CAPTION(QStringLiteral("Eigenes Wörterbuch"));
      loaded = true;
    }
  }
  if (loaded) {
    // The callback holds a bare this; checker_ is owned by the dialog, so the two must stay
    // together.
    checker_->onChangeWord([this](const std::string& word) { OLECONTROL4CHANGEWORD(word); });
    return;
  }
  checker_.reset();
  TXTWBUCH().CAPTION(QStringLiteral("---"));
  oDCPSHSPELL().DISABLE();
  SHOWATTENTION(kNoWordbookText, "Info");
}

void DLGTEXTEINGABE::restoreGeometry() { restoreFrameGeometry(dialog(), kTextEntryWindowKey); }

void DLGTEXTEINGABE::keepGeometry() {
  // A geometry that cannot be kept costs the user nothing but the window's place at the next start.
  (void)keepFrameGeometry(dialog(), kTextEntryWindowKey);
}

std::string DLGTEXTEINGABE::NOTE() const { return CMBNOTE().TEXTVALUE().toStdString(); }
std::string DLGTEXTEINGABE::NIVEAU() const { return CMBNIVEAU().TEXTVALUE().toStdString(); }
std::string DLGTEXTEINGABE::LUSNOTE1() const { return CMBLUSNOTE1().TEXTVALUE().toStdString(); }
std::string DLGTEXTEINGABE::LUSNOTE2() const { return CMBLUSNOTE2().TEXTVALUE().toStdString(); }

// All four grade values are returned, whichever fields are visible; the caller has to pick the
// pair that fits the subject.
TextEntryAnswer DLGTEXTEINGABE::answer() const {
  return {RESULT(), modus_, neuerText_, NOTE(), NIVEAU(), LUSNOTE1(), LUSNOTE2(), true};
}

void DLGTEXTEINGABE::PSHSAVE() {
  modus_ = 1;
  neuerText_ = shortenTrailingParagraphs(editor().SaveToMemory(RichTextEditor::kRtf, false));
  // The answer is put together by hand with result 1, since ENDDIALOG(1) runs only after the store
  // has agreed. Without a store the dialog simply closes and the caller reads answer().
  if (args_.store && !args_.store(TextEntryAnswer{1, 1, neuerText_, NOTE(), NIVEAU(), LUSNOTE1(), LUSNOTE2(), true})) {
    // Not stored: the dialog stays as it is, the text typed still in the editor.
    modus_ = 0;
    return;
  }
  keepGeometry();
  ENDDIALOG(1);
}

// Here neuerText_ becomes the trimmed wording as the table holds it, not RTF and without the first
// name or pronoun that wordingToInsert may add. args_.store is not called; MODUS 2 tells the
// caller which form it gets.
void DLGTEXTEINGABE::PSHALLE() {
  if (!ASKCHOICE(kTextForAllQuestion, "Abfrage", 2)) return;
  const std::string wording = ALLTRIM(selectedWording());
  if (wording.empty()) {
    SHOWATTENTION("Es ist kein Textvorschlag ausgewählt.", "Info");
    return;
  }
  modus_ = 2;
  neuerText_ = wording;
  keepGeometry();
  ENDDIALOG(1);
}

// Language, colour and marking style are set before the check they apply to, and old marks are
// cleared before new ones are made. Corrected words come back through the handler set in
// loadWordbook and reach the text by TEXTCHANGE.
void DLGTEXTEINGABE::PSHSPELL() {
  if (!checker_) return;
  const int32_t host = editor().hostHandle();
  checker_->UILanguage(kSpellUiGerman);
  checker_->SelectionColor(kSpellMarkColour);
  checker_->ClearAllSelections(host, kSpellHostKind);
  checker_->SelectionMethod(kSpellMarkWavyUnderline);
  checker_->SpellCheckDocument(host, kSpellHostKind);
  checker_->CorrectionDialogActions(kSpellCorrectionActions);
  checker_->SpellCheckWithDialog(host, 0, kSpellHostKind);
  SHOWINFO(kSpellCheckDone, "Info");
}

void DLGTEXTEINGABE::OLECONTROL4CHANGEWORD(const std::string& newWord) { TEXTCHANGE(newWord); }

void DLGTEXTEINGABE::TEXTCHANGE(const std::string& word) {
  RichTextEditor& e = editor();
  const QString trimmed = QString::fromStdString(ALLTRIM(word));
  // Selection and start are read before SelText, which changes both.
  const bool selected = e.SelLength() > 0;
  const int start = e.SelStart();
  e.SelText(trimmed);
  if (!selected) return;
  e.SelStart(start);
  // The length is taken from the QString, not from the UTF-8 bytes: " für " put over a selection
  // at 10 selects 3 characters from 10, although the word has 4 bytes.
  e.SelLength(static_cast<int>(trimmed.size()));
}

// Nothing is stored and the window's geometry is not kept; result 2 and MODUS 0 mark the answer as
// one to ignore.
void DLGTEXTEINGABE::PSHCANCEL() {
  modus_ = 0;
  ENDDIALOG(2);
}

}  // namespace mv
