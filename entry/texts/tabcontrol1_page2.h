// TABCONTROL1_PAGE2: the page "Texte" of the entry window. It shows the verbal texts of the window's
// current pupil, one inner tab (a DYNTABWIN) per verbal subject of the class, the stored grade and level
// of the shown text, the check box "Gespräch erwünscht" and the buttons "Text löschen", "Alle versetzt",
// "Texte drucken" and "Text bearbeiten". It reads the subject canon and "Verbal.dbf" per operation and
// writes the pupil's GESPRAECH through the window's pupil view.
//
// Rules it keeps:
//  - The subject of the selected tab is AIDFACH of the window at the tab's position; a text is the
//    pupil's record of exactly that barcode and subject (entry/texts/verbal_records.h).
//  - GESPRAECH is written only when the check box itself is clicked, and committed at once; a write
//    another workstation blocks is said and the box shows the stored state again.
//  - "Text löschen" deletes under the text's record lock: a text held elsewhere is said and stays, in
//    the table and on the page.
//  - "Text bearbeiten" runs editVerbalText (entry/texts/text_entry.h) unless a test sets its seam.
//  - The buttons whose work later parts build ("Alle versetzt", "Texte drucken") and the wording
//    hint's viewer go through textPageServices(); an empty button seam shows the notice of a function
//    not built, an empty viewer seam opens the window class "DLGHINWEIS" through the shell.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "entry/texts/dyntabwin.h"
#include "entry/texts/tabcontrol1_page2_vo.h"

namespace mv {

class DTAZEUGNIS;
class TABCONTROL1_PAGE2;

struct TextPageServices {
  std::function<void(TABCONTROL1_PAGE2&)> PSHEINGABE;   // "Text bearbeiten" in place of editVerbalText
  std::function<void(TABCONTROL1_PAGE2&)> PSHVERSETZT;  // "Alle versetzt"
  std::function<void(TABCONTROL1_PAGE2&)> PSHPRINT;     // "Texte drucken"
  // DLGHINWEIS: shows the file modally over owner and returns when it has closed.
  std::function<void(platform::gui::WINDOW& owner, const std::string& file)> showHint;
};
TextPageServices& textPageServices();

// The texts of the page's boxes.
inline constexpr std::string_view kDeleteTextQuestion = "Den angezeigten Text tatsächlich löschen?";
inline constexpr std::string_view kProjectTopicHint =
    "Das Thema der Projektarbeit darf nur 2-zeilig und ohne Leerzeile(n) zu Beginn erfasst werden. Ansonsten "
    "kann die Ausgabe im Zeungisformular nicht korrekt erfolgen.";
inline constexpr std::string_view kTextBusyText =
    "Der Text wird gerade an einem anderen Arbeitsplatz bearbeitet und wurde nicht gelöscht.";
// The wording hint: its file in the school root, and where the date it was last shown is kept.
inline constexpr std::string_view kHintFile = "Hinweis_Formulierungen.rtf";
inline constexpr std::string_view kHintSection = "HinweisFormulierung";

class TABCONTROL1_PAGE2 : public TABCONTROL1_PAGE2_VO {
 public:
  explicit TABCONTROL1_PAGE2(platform::gui::WINDOW* owner);
  ~TABCONTROL1_PAGE2() override;

  // The current pupil's surname and first name; the talk check box, shown for a grade type beginning
  // with "I" (without surrounding blanks), set from the pupil's GESPRAECH.
  void SCHUELERNAMEN(std::string_view gradeType);
  // One tab per verbal subject (TYP "V", AUSWAHL set) of the class in the order "Fach_Nr", captioned
  // with the trimmed BEZEICH, under "TabText_Page" + running number; "ETHIK" (exactly, any case) gets
  // no tab but takes a number. Writes AIDFACH of the window; selects the tab of number 2, then of 1.
  void TABSFESTLEGEN();
  // The layout of a community-school class of level 9 (GMSZEUGNISKLASSE9 of the window).
  void TABSFESTLEGENGMS();
  // The current pupil's text of the selected tab into its page, with grade and level.
  void PUTVERBAL();
  // A change of the inner tab (the event of TABCONTROLTEXTE).
  void TABSELECT(platform::gui::ControlEvent& event) override;
  void PSHKILLTEXT();
  // The talk check box's click writes GESPRAECH; other button events change nothing here.
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  // The wording hint, due when [HinweisFormulierung] "Datum" of the edition's settings file is missing,
  // no valid date, or more than 14 days back: shown, then today's date written.
  void CHECKFORMULIERUNGEN();
  void PSHEINGABE();
  void PSHVERSETZT();
  void PSHPRINT();

  // ---- for the buttons' work and the tests ----
  // The class's school type as of the last loaded text (0 before the first load).
  unsigned SCHULART() const { return schulArt_; }
  DTAZEUGNIS* window() const;
  // 1-based position of the selected tab, 0 when there is none.
  int selectedPosition() const;
  // The subject of the selected tab, 0 when none.
  int64_t selectedSubject() const;
  // The selected tab's caption; "" when none.
  std::string selectedCaption() const;
  // The page of the selected tab; null when none.
  DYNTABWIN* selectedTextPage() const;
  // The current pupil's barcode as stored; "" without a pupil.
  std::string currentBarcode() const;
  std::vector<std::string> tabCaptions() const;
  std::vector<std::string> tabSymbols() const;

 private:
  void removeTabs();
  void addTab(int runningNumber, const std::string& caption);
  void finishLayout(std::vector<int64_t> subjects);
  void showLabels(const std::string& note, const std::string& niveau);
  void runButton(const std::function<void(TABCONTROL1_PAGE2&)>& seam);

  std::vector<std::unique_ptr<DYNTABWIN>> pages_;
  unsigned schulArt_ = 0;
};

}  // namespace mv
