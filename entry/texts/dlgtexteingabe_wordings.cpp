// The wording suggestions of the text-entry dialog: the text kinds, the grade filter, the grid over
// "MRVTexte.dbf" of the wording folder and the insertion of a wording (see dlgtexteingabe.h).
#include <QString>

#include "core/settings/globals.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "data/textparse.h"
#include "entry/texts/dlgtexteingabe.h"
#include "platform/richtext/rich_text_editor.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::RichTextEditor;

namespace {

bool beginsInLowerCase(const std::string& text) {
  const QString t = QString::fromStdString(text);
  return !t.isEmpty() && t[0].isLower();
}

bool blankPlainText(const std::string& text) { return text.find_first_not_of(" \r\n") == std::string::npos; }

}  // namespace

std::string wordingToInsert(std::string_view wording, std::string_view vorname, std::string_view geschlecht,
                            bool emptyText) {
  std::string w = ALLTRIM(wording);
  if (!w.empty() && w[0] == '\n') w.erase(0, 1);
  const std::string sex = ALLTRIM(geschlecht);
  w = TEXTPARSE(w, sex) + " ";
  if (!beginsInLowerCase(w)) return w;
  if (emptyText) return ALLTRIM(vorname) + " " + w;
  if (sex == "w") return "Sie " + w;
  if (sex == "m") return "Er " + w;
  return w;
}

void DLGTEXTEINGABE::openSuggestions() {
  for (std::string_view kind : kTextKinds) CMBTEXTE().ADDITEM(QString::fromUtf8(kind.data(), static_cast<int>(kind.size())));
  CMBTEXTE().SELECTITEM(1);
  wordings_ = openDeclaredWithOrder<DBMRVTEXTE_VO>(wordingTablePath(), "Rang");
  if (!wordings_) return;  // no wording library here: the dialog works without suggestions
  gui::BBROWSER& grid = BBROWSERTEXT();
  grid.USE(wordings_.get(), {"BEREICHNR", "RANG", "NOTE", "TEXTE"});
  const int64_t points = globalInteger(key::BROWSERSCHRIFT);
  grid.FONT(gui::FONT(gui::FONTANY, points > 0 ? static_cast<int>(points) : 10, QStringLiteral("Arial")), true);
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"Bereich-Nr.", 70}, {"Rang", 50}, {"Note", 50}, {"Texte", 0}};
  for (int i = 0; i < 4; ++i) {
    if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(i + 1)) {
      c->CAPTION(QString::fromUtf8(columns[i].caption));
      if (columns[i].width > 0) c->WIDTH(columns[i].width);
    }
  }
  grid.AUTOWIDTHCOLUMN(4);
  applyFilter();
}

void DLGTEXTEINGABE::applyFilter() {
  if (!wordings_) return;
  const int kind = CMBTEXTE().CURRENTITEMNO() > 0 ? CMBTEXTE().CURRENTITEMNO() : 1;
  const std::string grade = ALLTRIM(CBNOTE().CURRENTITEM().toStdString());
  // The grade comes from the fixed list of CBNOTE, the kind is a number: nothing typed reaches it.
  std::string filter = "Texte_ID=" + std::to_string(kind);
  if (!grade.empty()) filter += ".and.NOTE='" + grade + "'";
  wordings_->SETFILTER(filter);
  wordings_->GOTOP();
  BBROWSERTEXT().REFRESH();
  BEREICH().TEXTVALUE(wordings_->EOF() ? QString() : QString::fromStdString(ALLTRIM(wordings_->BEREICH())));
}

void DLGTEXTEINGABE::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGTEXTEINGABE_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBTEXTE() || event.CONTROL() == &CBNOTE()) applyFilter();
}

bool DLGTEXTEINGABE::CELLDOUBLECLICK(gui::CellEvent& event) {
  if (event.CONTROL != &BBROWSERTEXT()) return false;
  insertSelectedWording();
  return true;
}

void DLGTEXTEINGABE::ROWSELECT(gui::CellEvent& event) {
  if (event.CONTROL != &BBROWSERTEXT() || !wordings_ || wordings_->EOF()) return;
  BEREICH().TEXTVALUE(QString::fromStdString(ALLTRIM(wordings_->BEREICH())));
}

std::string DLGTEXTEINGABE::selectedWording() const {
  if (!wordings_ || wordings_->EOF()) return {};
  return wordings_->TEXTE();
}

void DLGTEXTEINGABE::insertSelectedWording() {
  const std::string wording = selectedWording();
  if (ALLTRIM(wording).empty()) return;
  RichTextEditor& e = editor();
  const bool empty = blankPlainText(platform::RTF2STRING(e.SaveToMemory(RichTextEditor::kRtf)));
  const int caret = e.SelStart();
  const std::string w = wordingToInsert(wording, args_.vorname, args_.geschlecht, empty);
  e.LoadFromMemory(w, RichTextEditor::kPlainText, true);
  e.textArea()->setFocus();
  e.SelStart(caret + static_cast<int>(QString::fromStdString(w).size()));
  if (QWidget* target = SLEZIEL().widget()) target->setFocus();
}

}  // namespace mv
