// The statement edit dialog (see dlgeditbeurteilung.h).
#include "assessment/dlgeditbeurteilung.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"

namespace mv {

// Edits one catalogue entry held by the caller. Opening copies the four strings from the caller's
// array into the edits, "OK" only checks the two numbers, and ERGEBNIS copies the edits back. The
// array is held by reference, so nothing in it changes until ERGEBNIS is called; a caller that
// skips the call after a cancel keeps its old values.
DLGEDITBEURTEILUNG::DLGEDITBEURTEILUNG(platform::gui::WINDOW* owner, AssessmentPairs rubrics, AssessmentPairs statements,
                                       AssessmentEntry& result)
    : DLGEDITBEURTEILUNG_VO(owner), rubrics_(std::move(rubrics)), statements_(std::move(statements)), result_(result) {
  handle("PSHOK", &DLGEDITBEURTEILUNG::PSHOK);
  handle("PSHCANCEL", &DLGEDITBEURTEILUNG::PSHCANCEL);
  for (SLESTANDARD* number : {&SLERUBRIKNR(), &SLERANG()}) {
    number->TEXTLIMIT(2);
    number->PICTURE(QStringLiteral("99"));
    // The standard edit does not run its picture on typed keys; the validator keeps to the two digits.
    if (QLineEdit* line = number->lineEdit())
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), line));
  }
}

void DLGEDITBEURTEILUNG::POSTINIT() {
  DLGEDITBEURTEILUNG_VO::POSTINIT();
  SLERUBRIKNR().TEXTVALUE(QString::fromStdString(result_[0]));
  SLERUBRIK().TEXTVALUE(QString::fromStdString(result_[1]));
  SLERANG().TEXTVALUE(QString::fromStdString(result_[2]));
  SLEAUSSAGE().TEXTVALUE(QString::fromStdString(result_[3]));
}

void DLGEDITBEURTEILUNG::PSHOK() {
  // The trimmed lengths are added: with at most two typed digits per edit, the sum reaches 4 only
  // when both are full. "01" and "7" give 3 and are refused.
  const size_t digits = platform::LEN(platform::ALLTRIM(SLERUBRIKNR().TEXTVALUE().toStdString())) +
                        platform::LEN(platform::ALLTRIM(SLERANG().TEXTVALUE().toStdString()));
  if (digits < 4) {
    SHOWINFO("Bitte die Rubrik-Nummer bzw. den Rang jeweils 2-stellig eingeben.", "Info");
    return;
  }
  ENDDIALOG(1);
}

void DLGEDITBEURTEILUNG::PSHCANCEL() { ENDDIALOG(2); }

// Reads the edits at the time of the call and repeats no check from PSHOK.
AssessmentEntry& DLGEDITBEURTEILUNG::ERGEBNIS() {
  result_[0] = SLERUBRIKNR().TEXTVALUE().toStdString();
  result_[1] = SLERUBRIK().TEXTVALUE().toStdString();
  result_[2] = SLERANG().TEXTVALUE().toStdString();
  result_[3] = SLEAUSSAGE().TEXTVALUE().toStdString();
  return result_;
}

}  // namespace mv
