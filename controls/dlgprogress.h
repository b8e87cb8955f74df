// DLGPROGRESS: the progress box of long work on the GUI thread (reorganisation, restore, imports,
// appends). It shows a caption, an animation, a line of text, a percent figure and a bar, and a
// cancel button. Each update call first lets the pending window events run, so the box paints and
// the user's cancel (the button or Escape) arrives, and then answers whether the work may go on.
//
// Invariants:
//  - While the box is shown it is application-modal: the other windows of the program take no input,
//    so no second command can start on the tables the work is changing; only the box's own cancel
//    button and Escape are live.
//  - The box never closes itself: a cancel only makes the update calls answer false (for good); the
//    caller ends its work and calls ENDDIALOG.
//  - The percent is n * 100 / COUNT cut to a whole number and at most 100; with COUNT 0 it is 0 for
//    n = 0 and 100 otherwise. Text and figure change only when the percent changes.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "controls/dlgprogress_vo.h"

namespace mv {

class DLGPROGRESS : public DLGPROGRESS_VO {
 public:
  // A hidden, modeless box; owner may be null.
  explicit DLGPROGRESS(platform::gui::WINDOW* owner);
  ~DLGPROGRESS() override;

  // The total that corresponds to 100 percent.
  uint32_t COUNT() const { return count_; }
  void COUNT(uint32_t count) { count_ = count; }
  // Whether the update calls write the percent figure (true at creation).
  bool PERCENT() const { return showPercent_; }
  void PERCENT(bool on) { showPercent_ = on; }
  // False disables the cancel button for good (true does not enable it again). Escape still cancels.
  void CANCEL(bool allowed);
  bool CANCELLED() const { return cancelled_; }
  int LASTPERCENT() const { return lastPercent_; }

  // Lets pending events run, moves the bar to the percent of n and, when the percent changed, writes
  // text (when given) and the figure. True while the user has not cancelled.
  bool UPDATE(uint64_t n);
  bool UPDATE(uint64_t n, const QString& text);
  bool UPDATEBAR(uint64_t n) { return UPDATE(n); }
  // Lets pending events run and writes the text line; bar and figure stay.
  bool UPDATETEXT(const QString& text);

  // The cancel button's click.
  void PSHCANCEL() { cancelled_ = true; }
  // Closes the box with the result 99; a second call does nothing.
  void ENDDIALOG();
  // Whether the animation runs (from creation until ENDDIALOG).
  bool isAnimating() const;

 protected:
  // Escape and any close request: a cancel, never a close.
  bool QUERYCLOSE() override;

 private:
  int percentOf(uint64_t n) const;
  bool update(uint64_t n, const QString* text);

  uint32_t count_ = 0;
  int lastPercent_ = 0;
  bool cancelled_ = false;
  bool showPercent_ = true;
  bool cancelAllowed_ = true;
  QPointer<QWidget> animation_;  // owned by the dialog's widget tree
};

}  // namespace mv
