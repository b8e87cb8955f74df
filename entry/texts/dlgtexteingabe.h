// DLGTEXTEINGABE: the modal dialog "Texteingabe" with the word-processing editor (button bar, ruler and
// text area), in which one pupil's text of one subject is written. It ends with "Speichern" (MODUS 1,
// NEUERTEXT the editor's RTF; with a store in the arguments only once that has stored the text, else
// it stays open as it is), "Text für alle" (MODUS 2, NEUERTEXT the selected wording, after a Yes)
// or "Abbrechen" (result 2). Its size and position are kept under "TextEingabeFenster" by the two
// storing buttons; it can be enlarged but never made smaller than designed.
//
// An empty text (no plain text but blanks and line breaks) opens as the empty new text in the font of
// [Setup] "Schrift"/"Schriftgroesse". The spell checker is made through spellCheckerFactory(): with
// none, or no dictionary loaded, a box says so before the dialog shows and "Rechtschreibung" is off.
// All calls belong to the GUI thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entry/texts/dlgtexteingabe_vo.h"
#include "entry/texts/text_entry.h"

namespace mv {

class SpellChecker;
class DBMRVTEXTE_VO;

// The text kinds of the suggestions, in the order of CMBTEXTE: the position is TEXTE_ID.
inline constexpr std::string_view kTextKinds[] = {
    "Bemerkungen", "Verbale Beurteilungen 1", "Verbale Beurteilungen 2", "AGs / EBAs", "Verhalten 1", "Verhalten 2",
    "Arbeiten 1",  "Arbeiten 2",              "Lernen 1",                "Lernen 2",   "Projektbeurteilung",
    "Lernentwicklungsbericht"};

inline constexpr std::string_view kNoGradesForKind = "Bei Bemerkungen bzw. AGs/EBAs sind keine Noten möglich";
inline constexpr std::string_view kNoWordbookText = "Es konnte kein Wörterbuch geladen werden.\r\nRechtschreibprüfung nicht möglich!";
inline constexpr std::string_view kTextForAllQuestion =
    "Soll der ausgewählte Text bei ALLEN Schüler der Klasse eingetragen werden?";

// The "Speichern" shortening of empty paragraphs at the end: for k = 11 down to 3, every k times
// "\par" followed by " }" becomes "\par\par }", each pass scanning once from the left.
std::string shortenTrailingParagraphs(std::string rtf);

class DLGTEXTEINGABE : public DLGTEXTEINGABE_VO, public platform::gui::GridEventReceiver {
 public:
  DLGTEXTEINGABE(platform::gui::WINDOW* owner, const TextEntryArguments& arguments);
  ~DLGTEXTEINGABE() override;

  void PSHSAVE();
  void PSHALLE();
  void PSHCANCEL();
  // The spell check of the shown text (see spell_checker.h); "Überprüfung beendet." at the end.
  void PSHSPELL();
  // The checker's ChangeWord: TEXTCHANGE with the word.
  void OLECONTROL4CHANGEWORD(const std::string& newWord);
  // The selection replaced by the trimmed word, which is selected again when there was a selection.
  void TEXTCHANGE(const std::string& word);

  const std::string& NEUERTEXT() const { return neuerText_; }
  int MODUS() const { return modus_; }
  std::string NOTE() const;
  std::string NIVEAU() const;
  std::string LUSNOTE1() const;
  std::string LUSNOTE2() const;
  // The text kind or the grade filter chosen: the suggestions of that kind (and grade). A grade filter
  // stays in force across kinds; the column "Note" shows (50 pixels, grade colours on "Note" and
  // "Texte") for every kind but 1 and 4.
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  // A double click on a suggestion inserts it at the caret; the caret ends after it.
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;
  bool CELLCLICK(platform::gui::CellEvent& event) override;
  void ROWSELECT(platform::gui::CellEvent& event) override;
  // "<" / ">": to the last wording of the previous area / the first of the next (data/wording_areas.h).
  void PSHPREVIOUS();
  void PSHNEXT();
  // The sentence-number field SLEZIEL: "NN" jumps to area NN, "NN-RR" to its rank RR.
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  // "Noten zuordnen" (teacher-input edition): the text page's wording hint, then a grade for a range of
  // ranks of the current wording's area, through textEntryDialogs().DLGNOTEZUORDNEN.
  void PSHNOTE();
  // BEREICH of the current wording, trimmed; "" when the grid shows none.
  std::string GETBEREICH() const;
  // The text area's caret.
  int STELLE() const;
  // The filter parts: "Texte_ID=<kind>" and "" or ".and.NOTE='<grade>'".
  const std::string& CTEXTEFILTER() const { return textFilter_; }
  const std::string& CNOTENFILTER() const { return gradeFilter_; }
  DBMRVTEXTE_VO* wordings() const { return wordings_.get(); }
  // The wording of the current suggestion into the text (what a double click does).
  void insertSelectedWording();
  // What the caller reads once the dialog has closed.
  TextEntryAnswer answer() const;

  // ---- for the suggestions and the tests ----
  platform::RichTextEditor& editor() const;
  // The wording of the suggestion grid's current row; "" when none.
  std::string selectedWording() const;
  bool spellCheckAvailable() const { return checker_ != nullptr; }

 private:
  void arrangeRows();
  void showGradeFields();
  void loadWordbook();
  void restoreGeometry();
  void keepGeometry();
  void openSuggestions();
  void applyFilter();
  void showArea();
  int chosenKind() const;
  bool hasWording() const;
  // Runs work with the table let through for the whole kind (no grade filter), then puts the full
  // filter and the current wording back; the grid hears one change.
  template <class Work>
  auto acrossGrades(Work work);

  TextEntryArguments args_;
  std::string neuerText_;
  int modus_ = 0;
  std::unique_ptr<SpellChecker> checker_;
  std::unique_ptr<DBMRVTEXTE_VO> wordings_;
  std::string textFilter_ = "Texte_ID=1";
  std::string gradeFilter_;
  bool graded_ = false;
};

}  // namespace mv
