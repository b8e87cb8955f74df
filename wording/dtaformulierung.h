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
//  - Edit and delete do nothing on a page without a wording; every write locks its record for the
//    write (wording_page.h).
// All calls belong to the GUI thread.
#pragma once

#include <array>
#include <memory>
#include <string>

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
  void PSHHOCH();
  void PSHRUNTER();
  // Moves the current wording of the selected page one rank up (true) or down (false): up does
  // nothing below rank 2, down stops at 99. Only that wording's rank changes.
  void VERSCHIEBEN(bool up);

  // Every way the window ends passes here: saves the geometry, clears the flag, and outside
  // administrator mode has the shell show the start window once this event is over.
  bool QUERYCLOSE() override;

  const platform::gui::HELPDISPLAY& helpDisplay() const { return help_; }

 private:
  void setUpPage(int n);
  void report(const platform::Status& status);
  void notBuilt();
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
