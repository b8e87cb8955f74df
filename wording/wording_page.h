// The pages of the wording library window: page n (TABTEXT_PAGE1 ... TABTEXT_PAGE12) shows the
// wordings of text kind n in a grid over a table server of its own on "MRVTexte.dbf", filtered to the
// kind and in the order "Rang" (kind, area sorter, area number, rank). The grid's current row is the
// current wording; every answer and every write of a page is about it.
//
// Pages 1 ("Bemerkungen") and 4 ("AGs / EBAs") are the grid alone. The other ten carry the area bar:
// the area display BEREICH, "voriger Bereich" (PSHPREVIOUS), "nächster Bereich" (PSHNEXT) and the
// jump field SLEZIEL, which takes an area number ("03", completed to "03-") or an area and a rank
// ("03-12"; the third character is not compared).
//
// Guarantees:
//  - Walks (area steps, jump searches, the neighbour of a deletion) run with the server's
//    notifications suspended and end on their target, so the grid moves once, to the target only.
//  - Every write locks its record for the length of that write (another workstation holding it is
//    waited for a little, then the write is refused with a message and nothing is written), commits
//    it at once and redraws the grid; the last writer wins. A wording another workstation has
//    deleted in the meantime is not written.
//  - Edit, delete and rank writes do nothing on a page without a current wording.
//  - Record numbers are 64 bits wide throughout.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"
#include "platform/runtime/status.h"

namespace mv {

// A wording another workstation holds is not written, nor one it has deleted meanwhile.
inline constexpr std::string_view kWordingBusy =
    "Der Textvorschlag wird gerade an einem anderen Arbeitsplatz bearbeitet. Bitte versuchen Sie es gleich noch "
    "einmal.";
inline constexpr std::string_view kWordingGone =
    "Der Textvorschlag wurde inzwischen an einem anderen Arbeitsplatz gelöscht.";

// The five values that describe one wording, in this order: kind (TEXTE_ID), area number (BEREICHNR
// as stored), rank (RANG as stored), area name (BEREICH without blanks at both ends) and area sorter
// (SORTER as stored).
struct WordingKey {
  int kind = 0;
  std::string number;
  std::string rank;
  std::string area;
  std::string sorter;
  friend bool operator==(const WordingKey&, const WordingKey&) = default;
};

// The fields a page shows: BEREICHNR, RANG, TEXTE on the pages without grades (kinds 1 and 4), with
// NOTE before TEXTE on the others.
std::vector<std::string> wordingPageFields(int kind);
// Kinds 1 and 4 carry no grades and no areas.
constexpr bool kindHasAreas(int kind) { return kind != 1 && kind != 4; }

// The control takes the growth of its window in width and height; the rest of the layout keeps its
// size (the grid of a page, the tab control of the window).
void growWithWindow(platform::gui::WINDOW& window, platform::gui::CONTROL& control);

// The behaviour of every page; each page window (wording/tabtext_pages.h) is one of these.
class WordingPage : public platform::gui::GridEventReceiver {
 public:
  // window: the page window, whose resource holds the grid and, for kinds with areas, the area bar.
  WordingPage(platform::gui::WINDOW& window, int kind);
  ~WordingPage() override;
  WordingPage(const WordingPage&) = delete;
  WordingPage& operator=(const WordingPage&) = delete;

  int kind() const { return kind_; }
  bool hasAreas() const { return kindHasAreas(kind_); }
  platform::gui::WINDOW& window() const { return window_; }

  // ---- binding ----
  // Hands the server and the field list to the grid (the page keeps the server; the grid closes it
  // when it goes) and gives the grid the font "Arial" at BROWSERSCHRIFT points, read now.
  void USE(std::unique_ptr<DBMRVTEXTE_VO> server, const std::vector<std::string>& fields);
  platform::gui::BBROWSER& BROWSER() const { return *grid_; }
  // The grid's server; null before USE.
  DBMRVTEXTE_VO* SERVER() const { return server_.get(); }
  // Whether the server stands on a wording (not at the end).
  bool hasWording() const;

  // ---- the current wording ----
  // Shows the current wording's BEREICH as stored in the area display (pages with areas only).
  void ZEIGBEREICH();
  std::string GETTEXT() const;     // TEXTE without blanks at both ends; "" on an empty page
  std::string GETBEREICH() const;  // BEREICH without blanks at both ends
  WordingKey GETARRAY() const;     // a new key of the current wording
  int64_t GETRECNO() const;        // its record number
  // A click or a double click in a cell shows the area of the row (pages with areas); nothing else.
  bool CELLCLICK(platform::gui::CellEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;

  // ---- writes ----
  // Deletes the current wording; the previous one becomes current, or the next one when it was the
  // first of the page. Pages with areas then show the new current area.
  platform::Status KILLTEXT();
  // Writes text into TEXTE of the current wording and, except on page 1, area into BEREICH.
  platform::Status WRITETEXT(const std::string& text, const std::string& area);
  // Appends a wording with the key's values and the text (no grade); it becomes current.
  platform::Status WRITENEUTEXT(const std::string& text, const WordingKey& key);
  // Writes the key's rank into RANG of the current wording, which stays current.
  platform::Status WRITENEURANG(const WordingKey& key);

  // ---- area bar (pages with areas) ----
  // To the first wording of the next area (after the last area: the first wording of the page).
  void PSHNEXT();
  // To the last wording of the preceding area (from the first area: the first wording of the page).
  void PSHPREVIOUS();
  // A change of the jump field: completes "NN" to "NN-" (which searches area NN), takes "N-" back to
  // "N", searches area NN for three characters and area NN with rank RR for five.
  void jumpFieldChanged();
  platform::gui::SINGLELINEEDIT* areaDisplay() const { return area_; }
  platform::gui::SINGLELINEEDIT* jumpField() const { return jump_; }

 protected:
  // Lets go of the server (the grid closes it first); the page windows call it before their controls go.
  void releaseTable();

 private:
  void stepArea(int direction, platform::gui::PUSHBUTTON* pressed);
  void search(const std::string& number, const std::string* rank);
  // Runs change on the current wording under its record lock and commits it.
  template <class Change>
  platform::Status writeCurrent(Change change);

  platform::gui::WINDOW& window_;
  int kind_;
  platform::gui::BBROWSER* grid_ = nullptr;
  platform::gui::SINGLELINEEDIT* area_ = nullptr;
  platform::gui::SINGLELINEEDIT* jump_ = nullptr;
  platform::gui::PUSHBUTTON* next_ = nullptr;
  platform::gui::PUSHBUTTON* previous_ = nullptr;
  std::unique_ptr<DBMRVTEXTE_VO> server_;
};

// The text of an edit ("" without one), and value put into it as its text (given back).
std::string editText(const platform::gui::SINGLELINEEDIT* edit);
std::string putEditText(platform::gui::SINGLELINEEDIT* edit, const std::string& value);

// The page window of one kind over its generated layout VO: the layout's controls with the page's
// behaviour. The button events reach PSHNEXT and PSHPREVIOUS, the edit changes jumpFieldChanged.
template <class VO, int Kind>
class TabTextPage : public VO, public WordingPage {
 public:
  explicit TabTextPage(platform::gui::WINDOW* owner) : VO(owner), WordingPage(static_cast<VO&>(*this), Kind) {}
  ~TabTextPage() override { releaseTable(); }

  void EDITCHANGE(platform::gui::ControlEvent& event) override {
    VO::EDITCHANGE(event);
    if (jumpField() && event.CONTROL() == jumpField()) jumpFieldChanged();
  }

  // The texts of the jump field and of the area display on pages 2, 3 and 5 to 11 (page 12 names them
  // SLEZIEL and BEREICH); a value written is put into the edit, which raises no change event.
  std::string MYSLEZIEL() const requires(kindHasAreas(Kind) && Kind != 12) { return editText(jumpField()); }
  std::string MYSLEZIEL(const std::string& value) requires(kindHasAreas(Kind) && Kind != 12) {
    return putEditText(jumpField(), value);
  }
  std::string MYBEREICH() const requires(kindHasAreas(Kind) && Kind != 12) { return editText(areaDisplay()); }
  std::string MYBEREICH(const std::string& value) requires(kindHasAreas(Kind) && Kind != 12) {
    return putEditText(areaDisplay(), value);
  }
};

// Page 12 is of the same family; its accessors of the two edits bear the edits' names (the edits
// themselves are oDCSLEZIEL() and oDCBEREICH()).
template <class VO>
class TabTextPageTwelve final : public TabTextPage<VO, 12> {
 public:
  using TabTextPage<VO, 12>::TabTextPage;
  std::string SLEZIEL() const { return editText(this->jumpField()); }
  std::string SLEZIEL(const std::string& value) { return putEditText(this->jumpField(), value); }
  std::string BEREICH() const { return editText(this->areaDisplay()); }
  std::string BEREICH(const std::string& value) { return putEditText(this->areaDisplay(), value); }
};

}  // namespace mv
