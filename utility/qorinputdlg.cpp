#include "utility/qorinputdlg.h"

#include <utility>

namespace mv {

namespace {

bool isBlank(const QString& s) {
  for (const QChar c : s) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

QORINPUTDLG::QORINPUTDLG(platform::gui::WINDOW* owner, platform::Usual extra)
    : QORINPUTDLG_VO(owner), extra_(std::move(extra)) {
  CAPTION("Caption");
  handle("OKPB", &QORINPUTDLG::OKPB);
  handle("CANCELPB", &QORINPUTDLG::CANCELPB);
}

QString QORINPUTDLG::PROMPT() const { return PROMPTTEXT().CAPTION(); }

void QORINPUTDLG::PROMPT(const QString& prompt) { PROMPTTEXT().CAPTION(prompt); }

void QORINPUTDLG::OK(const QString& text) { oDCOKPB().CAPTION(text); }

void QORINPUTDLG::CANCEL(const QString& text) { oDCCANCELPB().CAPTION(text); }

void QORINPUTDLG::SHOW(int mode) {
  if (!isBlank(INPUT)) VALUETEXT().TEXTVALUE(INPUT);
  QORINPUTDLG_VO::SHOW(mode);
  if (RESULT() == 1) INPUT = VALUETEXT().TEXTVALUE();
}

void QORINPUTDLG::OKPB() {
  INPUT = VALUETEXT().TEXTVALUE();
  ENDDIALOG(1);
}

}  // namespace mv
