// The selection dialogs (see selection_dialogs.h).
#include "teacheredition/selection_dialogs.h"

#include <QAbstractItemView>
#include <QListWidget>

#include "core/common/utilities.h"

namespace mv {

namespace gui = platform::gui;

// Lets the user copy items from a stock list into a choice list and returns the choice as strings.
// Double clicks and the take-over button both lead to ADDITEM, which refuses duplicates. Adding,
// removing and clearing then pass through choiceChanged, which refreshes count_ and the buttons
// that depend on it. PSHOK sizes its result from count_, so code that alters the choice list has
// to call choiceChanged afterwards. PSHOK and PSHCANCEL set ended_ before ENDDIALOG, and
// QUERYCLOSE relies on that.
template <class Base>
SelectionDialog<Base>::SelectionDialog(gui::WINDOW* owner, bool sorted) : Base(owner), sorted_(sorted) {
  this->handle("PSHAUSWAHL", &SelectionDialog::PSHAUSWAHL);
  this->handle("PSHLEEREN", &SelectionDialog::PSHLEEREN);
  this->handle("PSHOK", &SelectionDialog::PSHOK);
  this->handle("PSHCANCEL", &SelectionDialog::PSHCANCEL);
  this->oDCPSHOK().DISABLE();
  this->oDCPSHLEEREN().DISABLE();
  this->oDCPSHAUSWAHL().DISABLE();
  QListWidget* stock = this->LSTVORRAT().listWidget();
  QListWidget* choice = this->LSTAUSWAHL().listWidget();
  stock->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The lists report double clicks (LISTBOXCLICK) and, for the stock, every change of its selection,
  // Shift and Ctrl included (LISTBOXSELECT); a single click takes nothing over.
  for (const auto& entry : {std::pair{stock, static_cast<gui::CONTROL*>(&this->LSTVORRAT())},
                            std::pair{choice, static_cast<gui::CONTROL*>(&this->LSTAUSWAHL())}}) {
    // Plain copies: a structured binding cannot be captured by the lambda below under C++20's clang.
    QListWidget* const list = entry.first;
    gui::CONTROL* const control = entry.second;
    // Null receiver and slot remove every connection made to the signal so far, so a handler for
    // either signal has to be connected after this point.
    QObject::disconnect(list, &QListWidget::itemClicked, nullptr, nullptr);
    QObject::disconnect(list, &QListWidget::currentRowChanged, nullptr, nullptr);
    // The list is also the context object, so the connection and its captured pointers end with
    // the list.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, control](QListWidgetItem*) {
      gui::ControlEvent event{control, {}};
      LISTBOXCLICK(event);
    });
  }
  QObject::connect(stock, &QListWidget::itemSelectionChanged, stock, [this] {
    gui::ControlEvent event{&this->LSTVORRAT(), {}};
    LISTBOXSELECT(event);
  });
}

// Positions count from 1, and 0 appends. A sorted list gets the text before its first greater
// item: "B" into "A", "B", "C" gives 3, behind its equal. QString compares by character code, so
// "Z" comes before "a". The result is right only while the list is already in this order.
template <class Base>
int SelectionDialog<Base>::insertPosition(gui::LISTBOX& list, const QString& text) const {
  if (!sorted_) return 0;  // at the end
  const int n = list.ITEMCOUNT();
  for (int i = 1; i <= n; ++i)
    if (text < list.GETITEM(i)) return i;
  return 0;
}

template <class Base>
void SelectionDialog<Base>::VORRAT(const platform::Usual& stock) {
  std::vector<std::string> items;
  if (stock.isArray()) {
    // An element that is not a string becomes an empty item, so the list keeps one row per array
    // element.
    for (const platform::Usual& v : *stock.asArray()) items.push_back(v.isString() ? v.asString() : std::string());
  } else if (stock.isString()) {
    items = STRING2ARRAY(stock.asString(), ',');
    if (items.empty()) items.push_back("");  // "" is one empty piece
  } else {
    // Leaves before CLEAR, so the current stock stays in place.
    return;
  }
  gui::LISTBOX& list = this->LSTVORRAT();
  list.CLEAR();
  for (const std::string& item : items) {
    const QString text = QString::fromStdString(item);
    list.ADDITEM(text, insertPosition(list, text));
  }
}

template <class Base>
void SelectionDialog<Base>::search(const QString& text) {
  gui::LISTBOX& list = this->LSTAUSWAHL();
  const int n = list.ITEMCOUNT();
  for (int i = 1; i <= n; ++i)
    if (list.GETITEM(i).startsWith(text, Qt::CaseSensitive)) {
      list.SELECTITEM(i);
      return;
    }
  list.SELECTITEM(0);
  if (QListWidget* w = list.listWidget()) w->setCurrentRow(-1);
}

template <class Base>
void SelectionDialog<Base>::EDITCHANGE(gui::ControlEvent& event) {
  Base::EDITCHANGE(event);
  if (event.CONTROL() == &this->SLEAUSWAHL()) search(this->SLEAUSWAHL().TEXTVALUE());
}

template <class Base>
void SelectionDialog<Base>::choiceChanged() {
  count_ = static_cast<uint16_t>(this->LSTAUSWAHL().ITEMCOUNT());
  if (count_ > 0) {
    this->oDCPSHOK().ENABLE();
    this->oDCPSHLEEREN().ENABLE();
  } else {
    this->oDCPSHOK().DISABLE();
    this->oDCPSHLEEREN().DISABLE();
  }
}

template <class Base>
void SelectionDialog<Base>::ADDITEM(const QString& text) {
  gui::LISTBOX& list = this->LSTAUSWAHL();
  if (list.FINDITEM(text) != 0) return;  // exact comparison: letter case counts
  list.ADDITEM(text, insertPosition(list, text));
  choiceChanged();
}

template <class Base>
void SelectionDialog<Base>::LISTBOXCLICK(gui::ControlEvent& event) {
  if (event.CONTROL() == &this->LSTVORRAT()) {
    if (QListWidget* w = this->LSTVORRAT().listWidget(); w && w->currentItem()) ADDITEM(w->currentItem()->text());
  } else if (event.CONTROL() == &this->LSTAUSWAHL()) {
    gui::LISTBOX& list = this->LSTAUSWAHL();
    if (QListWidget* w = list.listWidget(); w && w->currentRow() >= 0) {
      // LISTBOX counts items from 1 and QListWidget rows from 0, so row 2 is item 3.
      list.DELETEITEM(w->currentRow() + 1);
      choiceChanged();
    }
  }
}

template <class Base>
void SelectionDialog<Base>::LISTBOXSELECT(gui::ControlEvent& event) {
  if (event.CONTROL() != &this->LSTVORRAT()) return;
  const QListWidget* w = this->LSTVORRAT().listWidget();
  const qsizetype selected = w ? w->selectedItems().size() : 0;
  if (selected == 0) this->oDCPSHAUSWAHL().DISABLE();
  if (selected == 1) this->oDCPSHAUSWAHL().ENABLE();
}

template <class Base>
void SelectionDialog<Base>::PSHAUSWAHL() {
  QListWidget* w = this->LSTVORRAT().listWidget();
  if (!w) return;
  std::vector<QString> chosen;
  // Collects the texts in row order, not in the order of clicking, so an unsorted choice receives
  // them as the stock lists them.
  for (int row = 0; row < w->count(); ++row)
    if (w->item(row)->isSelected()) chosen.push_back(w->item(row)->text());
  for (const QString& text : chosen) ADDITEM(text);
  w->clearSelection();
  this->oDCPSHAUSWAHL().DISABLE();
}

template <class Base>
void SelectionDialog<Base>::PSHLEEREN() {
  this->LSTAUSWAHL().CLEAR();
  choiceChanged();
}

template <class Base>
void SelectionDialog<Base>::PSHOK() {
  if (!this->oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "&Ok"
  result_.assign(count_, std::string());
  for (int i = 1; i <= static_cast<int>(count_); ++i) result_[static_cast<size_t>(i - 1)] = this->LSTAUSWAHL().GETITEM(i).toStdString();
  ended_ = true;
  this->ENDDIALOG(1);
}

template <class Base>
void SelectionDialog<Base>::PSHCANCEL() {
  ended_ = true;
  // Empties the result so that AUSWAHL returns nothing after a cancel.
  result_.clear();
  this->ENDDIALOG(2);
}

// ended_ keeps a close request that arrives after PSHOK from running PSHCANCEL, which would clear
// the result and call ENDDIALOG(2). The answer is false either way, because ending the dialog is
// left to ENDDIALOG.
template <class Base>
bool SelectionDialog<Base>::QUERYCLOSE() {
  if (!ended_) PSHCANCEL();
  return false;
}

// The member definitions are in this source file and the header declares both instantiations
// extern, so a further base needs its line in both places.
template class SelectionDialog<DLGSELEKTION_VO>;
template class SelectionDialog<DLGSELEKTION2_VO>;

}  // namespace mv
