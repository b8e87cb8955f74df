// The two selection dialogs of the teacher edition: the stock ("Vorrat", right) holds everything that
// can be chosen, the choice ("Auswahl", left) what the user takes over; "&Ok" hands the choice back.
// DLGSELEKTION serves the class choice of reading a class package, DLGSELEKTION2 the text choice of
// returning the entries. Both work the same way and differ only in what their resources say (size,
// list font, tooltips, default button) and in list order: DLGSELEKTION keeps both lists sorted (so
// its result comes sorted), DLGSELEKTION2 keeps the caller's order in the stock and the order of
// taking over in the choice. DLGSELEKTION names the help topic "Klassenauswahl".
//
// Rules both keep:
//  - The user's actions never change the stock; taking an item over copies it into the choice.
//  - "&Ok" and "&Leeren" are enabled exactly while the choice holds an item, so "&Ok" never returns
//    an empty array; "<< Aus&wahl" is disabled with no stock item selected, enabled with one, and
//    keeps its state with two or more.
//  - Text comparisons (the duplicate test of taking over, the search) respect letter case.
//  - RESULT is 1 after "&Ok" and 2 after "&Abbruch", the close box or Escape; AUSWAHL is empty
//    unless the dialog ended with "&Ok".
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/usual.h"
#include "teacheredition/dlgselektion2_vo.h"
#include "teacheredition/dlgselektion_vo.h"

namespace mv {

// The operations of both dialogs over their generated base (DLGSELEKTION_VO or DLGSELEKTION2_VO).
template <class Base>
class SelectionDialog : public Base {
 public:
  // INIT: builds the controls and disables "&Ok", "&Leeren" and "<< Aus&wahl". sorted: both lists
  // keep their items in alphabetical order.
  SelectionDialog(platform::gui::WINDOW* owner, bool sorted);

  // The stock: an array of strings replaces the stock list's items with its elements, a string is
  // split at commas into pieces trimmed of blanks (STRING2ARRAY); any other value is ignored.
  void VORRAT(const platform::Usual& stock);
  // After "&Ok": the texts of the choice list from top to bottom; otherwise empty.
  const std::vector<std::string>& AUSWAHL() const { return result_; }
  // The number of items in the choice list.
  uint16_t chosenCount() const { return count_; }

  // Search: the first choice item that begins with the search field's text becomes the current,
  // selected item; none begins so: no current item.
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  // Takes one text over unless the choice holds it already.
  void ADDITEM(const QString& text);
  // A double click: on the stock takes the current stock item over, on the choice removes its item.
  // (A single click changes nothing; the lists report double clicks only.)
  void LISTBOXCLICK(platform::gui::ControlEvent& event) override;
  // The selection of a list changed: on the stock "<< Aus&wahl" follows it (see above); on the
  // choice nothing happens.
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void PSHAUSWAHL();
  void PSHLEEREN();
  void PSHOK();
  void PSHCANCEL();

 protected:
  // The close box and Escape end the dialog as "&Abbruch" does.
  bool QUERYCLOSE() override;

 private:
  void search(const QString& text);
  void choiceChanged();
  int insertPosition(platform::gui::LISTBOX& list, const QString& text) const;

  bool sorted_;
  bool ended_ = false;
  uint16_t count_ = 0;
  std::vector<std::string> result_;
};

class DLGSELEKTION : public SelectionDialog<DLGSELEKTION_VO> {
 public:
  explicit DLGSELEKTION(platform::gui::WINDOW* owner) : SelectionDialog(owner, true) {}
  // The help topic of the window.
  static constexpr const char* kHelpTopic = "Klassenauswahl";
};

class DLGSELEKTION2 : public SelectionDialog<DLGSELEKTION2_VO> {
 public:
  explicit DLGSELEKTION2(platform::gui::WINDOW* owner) : SelectionDialog(owner, false) {}
};

extern template class SelectionDialog<DLGSELEKTION_VO>;
extern template class SelectionDialog<DLGSELEKTION2_VO>;

}  // namespace mv
