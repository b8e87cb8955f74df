// The report-kind choice of a community-school class (see dlggmszeugnis.h).
#include "entry/window/dlggmszeugnis.h"

#include "platform/runtime/usual.h"

namespace mv {

DLGGMSZEUGNIS::DLGGMSZEUGNIS(platform::gui::WINDOW* owner) : DLGGMSZEUGNIS_VO(owner) {
  handle("PSHOK", &DLGGMSZEUGNIS::PSHOK);
  // The group takes the name of the option to press, so a user who only presses "OK" gives WAHL 1.
  RADIOBUTTONGROUP1().VALUE(platform::Usual("RBLEB"));
}

void DLGGMSZEUGNIS::TEXT1(const QString& caption) { RBLEB().CAPTION(caption); }
void DLGGMSZEUGNIS::TEXT2(const QString& caption) { RBNOTEN().CAPTION(caption); }

int DLGGMSZEUGNIS::WAHL() const {
  int answer = 0;
  if (RBLEB().PRESSED()) answer = 1;
  // Tested second, so 2 would win if both were pressed; 0 remains when neither is.
  if (RBNOTEN().PRESSED()) answer = 2;
  return answer;
}

void DLGGMSZEUGNIS::PSHOK() { ENDDIALOG(1); }

}  // namespace mv
