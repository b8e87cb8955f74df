// DTAFORMULIERUNG: the wording library window "Formulierungs-Hilfen". Twelve tab pages, page n
// showing the wordings of text kind n (wording_page.h), each over a table server of its own on
// "MRVTexte.dbf" of the wording folder (shared, order "Rang", filtered to the kind), with the area
// shading of the area numbers and, on the graded pages, the grade colours. Exactly the selected tab is
// highlighted. "&Hilfe", "&Drucken" and "&Schließen" are always shown, the maintenance buttons in
// administrator mode only; the commands behind them return at once outside it.
//
// Guarantees:
//  - Construction opens the twelve tables before anything is shown; when one does not open (a missing
//    "MRVTexte.dbf" or "MRVTexte.cdx") the window is not ready, FORMULIERUNGSFENSTER is never set and
//    the failure has gone to the error handler in force.
//  - FORMULIERUNGSFENSTER is true from POSTINIT until the window ends, whichever way it ends:
//    "&Schließen", a close by the window manager (taken as "&Schließen": the geometry is saved and,
//    outside administrator mode, the start window follows) or the window's destruction. A window
//    clears only the flag it set itself.
//  - Edit, delete, rank moves, grading and copying do nothing on a page without a wording and return
//    at once outside administrator mode; every write locks its record for the write, every append the
//    table's header (wording_page.h, data/wording_grades.h).
//  - A move deletes only the wordings whose copy was written; what failed is said.
// All calls belong to the GUI thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/help_display.h"
#include "platform/gui/tab_extras.h"
#include "platform/runtime/status.h"
#include "wording/dtaformulierung_vo.h"
#include "wording/wording_page.h"

namespace mv {

inline constexpr int kWordingPageCount = 12;
// The window key of the saved geometry.
inline constexpr std::string_view kWordingWindowKey = "FormulierungFenster";
inline constexpr std::string_view kWordingHelpTopic = "Formulierungshilfen";

// The tab captions of pages 1 to 12.
const char* wordingTabCaption(int page);

class DTAFORMULIERUNG : public DTAFORMULIERUNG_VO, public platform::gui::TabChangeListener {
 public:
  explicit DTAFORMULIERUNG(platform::gui::WINDOW* owner);
  ~DTAFORMULIERUNG() override;

  // False when a table did not open; the window is then not to be shown.
  bool isReady() const { return ready_; }
  const platform::Status& status() const { return status_; }

  // Minimum size, saved geometry, FORMULIERUNGSFENSTER, the buttons of the mode.
  void POSTINIT() override;
  // Shows the maintenance buttons in administrator mode and hides them otherwise.
  DTAFORMULIERUNG& BUTTONS();

  // Page n (1 to 12), null for any other number.
  WordingPage* page(int n) const;
  // The page of the selected tab (tab index + 1), null when no tab is selected.
  WordingPage* currentPage() const;

  // ---- tab highlight ----
  // Before the selected tab changes: the tab being left loses its highlight; the change goes ahead.
  void TABSELECTIONCHANGING();
  bool TABQUERYCHANGE(platform::gui::TABCONTROL& tabs, platform::Symbol from, platform::Symbol to) override;
  // After a tab was selected: it is highlighted (and no other).
  void TABSELECT(platform::gui::ControlEvent& event) override;

  // ---- buttons ----
  void PSHHILFE();
  void PSHCLOSE();
  void PSHEDIT();
  void PSHKILL();
  // "&Einfügen": DLGEDIT captioned "Text einfügen"; a text that is not empty after trimming becomes a
  // new wording in the current wording's area, ranked one after it (held at "99"); nothing is
  // renumbered. Returns at once outside administrator mode and on a page without a wording.
  void PSHINSERT();
  void PSHHOCH();
  void PSHRUNTER();
  // Moves the current wording of the selected page one rank up (true) or down (false): up does
  // nothing below rank 2 (a blank rank or one without digits counts as 0), down stops at 99. Only
  // that wording's rank changes; it stays current and keeps its record number.
  void VERSCHIEBEN(bool up);

  // ---- grades (wording_edits.cpp) ----
  // Grades a range of ranks of the current wording's area on the selected page (DLGNOTEZUORDNEN,
  // then GETABEREICH / NEUESARRAY / NOTENZUORDNEN of data/wording_grades.h); pages 1 and 4 carry no
  // grades and say so. The page's server keeps its record and filter.
  void PSHNOTE();

  // ---- print (wording_print.cpp) ----
  // "&Drucken", in every mode: the shell's "LLPRINTLIST_VERBAL" with the filter "Texte_ID=" + tab,
  // "MRVTexte.lst", "", "VERBAL", the internal values ("GETLLARRAY", element 1 the tab's print title),
  // false and true (preview); the wait cursor is on for the length of it.
  void PSHDRUCKEN();

  // ---- text files (wording_files.cpp) ----
  // "Im-/Export": DLGTEXTIMEXPORT, then the import of a text file into the current wording's area
  // after its rank, or the export of that area into "MerovistaText_<kind>_<area>.txt" of a chosen
  // folder (wording_files.h). Returns at once outside administrator mode and on a page without a
  // wording. Imported wordings are held at rank 99; cut lines and held ranks are said in the question.
  void PSHIMEXPORT();

  // ---- copy and move (wording_edits.cpp) ----
  // Asks the target (DLGKOPIETEXT) and the question, then COPYMOVE; the window takes no input from
  // the start to the end of the command, whichever way it ends.
  void PSHKOPIE();
  // what: 1 the current wording of the selected page, 2 all wordings of its area; how: 1 copy, 2 move;
  // into the kind (page) with the area's name, number and sorter. Each copy is appended at rank "99"
  // without a grade. A move first locks its sources (a source another workstation holds stops it
  // with a message and nothing written), and deletes only the sources whose copy was written. A kind
  // without a page, or a target without area number or sorter, is refused with a message.
  void COPYMOVE(int what, int how, int kind, const std::string& area, const std::string& number,
                const std::string& sorter);
  // The selected page's current wording: its text (trimmed), record number and key.
  std::string GETTEXT() const;
  int64_t GETRECNO() const;
  WordingKey GETARRAY() const;
  // The wordings of kind with the area number (as stored), in the order "Rang": their texts as stored
  // and their record numbers; areaWordings gives both from one reading, so the n-th text belongs to
  // the n-th record number whatever other workstations do meanwhile.
  struct AreaWording {
    int64_t recno = 0;
    std::string text;
  };
  static std::vector<AreaWording> areaWordings(int kind, const std::string& number);
  static std::vector<std::string> GETALLTEXTE(int kind, const std::string& number);
  static std::vector<int64_t> GETALLRECNOS(int kind, const std::string& number);
  // The table server of page 1 to 12; null for any other number.
  DBMRVTEXTE_VO* GETSERVER(int page) const;

  // Every way the window ends passes here: saves the geometry, clears the flag, and outside
  // administrator mode has the shell show the start window once this event is over.
  bool QUERYCLOSE() override;

  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }

 private:
  void setUpPage(int n);
  void report(const platform::Status& status);
  void importText(WordingPage& page);
  void exportText(WordingPage& page);
  QWidget* frame() const;

  std::array<std::unique_ptr<platform::gui::WINDOW>, kWordingPageCount> windows_;
  std::array<WordingPage*, kWordingPageCount> pages_{};
  std::unique_ptr<platform::gui::TabExtras> tabExtras_;
  platform::gui::HELPDISPLAY help_;
  platform::Status status_;
  bool ready_ = false;
  bool flagged_ = false;  // this window set FORMULIERUNGSFENSTER and has not cleared it yet
  bool closed_ = false;
};

}  // namespace mv
