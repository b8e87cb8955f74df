// QORINPUTDLG: a small modal dialog that asks for one line of text. The caller sets the caption, the
// PROMPT and the default answer in INPUT, calls SHOW and reads INPUT when RESULT() is 1. A blank INPUT
// (empty or only spaces, tabs, CR and LF) does not pre-fill the edit field. "Ok" ends the dialog with 1
// and sets INPUT to the edit text (also when that is empty); "Cancel" ends it with 2, closing it
// otherwise with 0; both leave INPUT as it was. Like every modal dialog it passes the dialog broker.
#pragma once

#include <QString>

#include "platform/runtime/usual.h"
#include "utility/qorinputdlg_vo.h"

namespace mv {

class QORINPUTDLG : public QORINPUTDLG_VO {
 public:
  // extra: the value the window hooks PREINIT and POSTINIT may read (EXTRA()).
  explicit QORINPUTDLG(platform::gui::WINDOW* owner, platform::Usual extra = {});

  QString INPUT;

  QString PROMPT() const;
  void PROMPT(const QString& prompt);
  // Texts of the two buttons.
  void OK(const QString& text);
  void CANCEL(const QString& text);
  const platform::Usual& EXTRA() const { return extra_; }

  void SHOW(int mode = platform::gui::SHOWNORMAL) override;

  void OKPB();
  void CANCELPB() { ENDDIALOG(2); }

 private:
  platform::Usual extra_;
};

}  // namespace mv
