// The behaviour of the password-change dialogs of both editions (DLGPWNEU of the school, DLGPWNEU_TSR
// of the teacher edition), over the generated base of each: the current password first; only once it
// is recognised do the two entries of the new password open. RESULT 1 "&OK", 2 "&Abbruch"; the dialog
// has no close box and ends only through its buttons. The base must have the edits SLEPWALT, SLEPWNEU,
// SLEPWNEU2, the texts TXT2 and TXT3 and the buttons PSHOK, PSHCANCEL, PSHHELP.
//
// How the entries are checked:
//  - The current password is checked by the check the creator gives when its field is left, never
//    while it is typed, so the dialog tells nothing about the stored password's length. A wrong
//    entry: "Falsches Passwort!", the field is emptied and takes the focus again. Once recognised it
//    is not asked again; typing into the first new entry locks the current one.
//  - "&OK" is enabled exactly while both new entries are identical and the first holds at least four
//    characters after leading and trailing blanks are removed (an emptied entry greys it again). The
//    fields take at most ten.
//  - The labels of the new entries read "Neues Passwort?" and "2. Eingabe" from the start (their
//    fields stay greyed until the current password is recognised), and once it is recognised the
//    focus goes into the first new entry, so Tab from the current password passes no field.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>

#include "core/messages/messages.h"
#include "platform/gui/app.h"
#include "platform/gui/help_display.h"
#include "platform/runtime/strings.h"

namespace mv {

template <class Base>
class PasswordChangeDialog : public Base {
 public:
  // Answers whether the entry is the current password.
  using CurrentCheck = std::function<bool(const std::string& entry)>;

  // helpFile: the HTML help opened at the topic "Passwort".
  PasswordChangeDialog(platform::gui::WINDOW* owner, const std::string& helpFile, CurrentCheck check)
      : Base(owner), currentCheck_(std::move(check)), help_(helpFile) {
    this->handle("PSHOK", &PasswordChangeDialog::PSHOK);
    this->handle("PSHCANCEL", &PasswordChangeDialog::PSHCANCEL);
    this->handle("PSHHELP", &PasswordChangeDialog::PSHHELP);
    help_.ENABLEHTMLHELP(true);
    if (QDialog* d = this->dialog()) d->setWindowFlag(Qt::WindowCloseButtonHint, false);
    for (platform::gui::SINGLELINEEDIT* e : {&this->SLEPWALT(), &this->SLEPWNEU(), &this->SLEPWNEU2()}) e->TEXTLIMIT(10);
    this->oDCPSHOK().DISABLE();
    this->SLEPWNEU().DISABLE();
    this->SLEPWNEU2().DISABLE();
    this->TXT2().CAPTION(QString::fromUtf8(kNewLabel));
    this->TXT3().CAPTION(QString::fromUtf8(kSecondLabel));
    this->SLEPWALT().SETFOCUS();
  }
  // Replaces the check of the current password (an empty check is ignored).
  void setCurrentCheck(CurrentCheck check) {
    if (check) currentCheck_ = std::move(check);
  }

  // The first entry of the new password, as typed.
  std::string PASSWORT() const { return text(this->SLEPWNEU()); }
  // True once the current password has been recognised.
  bool recognised() const { return recognised_; }

  void EDITCHANGE(platform::gui::ControlEvent& event) override {
    Base::EDITCHANGE(event);
    if (event.CONTROL() == &this->SLEPWNEU()) {
      this->SLEPWALT().DISABLE();
      evaluateOk();
    } else if (event.CONTROL() == &this->SLEPWNEU2()) {
      evaluateOk();
    }
  }
  void EDITFOCUSCHANGE(platform::gui::FocusChangeEvent& event) override {
    Base::EDITFOCUSCHANGE(event);
    if (event.GOTFOCUS) return;
    if (event.control == &this->SLEPWALT()) {
      checkCurrent();
    } else if (event.control == &this->SLEPWNEU()) {
      evaluateOk();
    }
  }
  bool QUERYCLOSE() override { return false; }
  void PSHOK() {
    if (!this->oDCPSHOK().ISENABLED()) return;  // Enter on a greyed "&OK"
    this->ENDDIALOG(1);
  }
  void PSHCANCEL() { this->ENDDIALOG(2); }
  void PSHHELP() {
    const platform::Status shown = help_.SHOW("Passwort");
    if (!shown) SHOWINFO(shown.message(), "Hinweis");
  }

 private:
  static std::string text(const platform::gui::SINGLELINEEDIT& edit) { return edit.TEXTVALUE().toStdString(); }

  void checkCurrent() {
    if (recognised_) return;
    const std::string entry = text(this->SLEPWALT());
    if (platform::ALLTRIM(entry).empty()) return;  // nothing typed yet: the field was only passed
    if (currentCheck_ && currentCheck_(entry)) {
      recognised_ = true;
      this->SLEPWNEU().ENABLE();
      this->SLEPWNEU2().ENABLE();
      // The field was left while the new entry was still greyed, so Tab went past it: the focus
      // goes there once the field is left.
      platform::gui::APP::postAfter([this] { this->SLEPWNEU().SETFOCUS(); }, this);
      return;
    }
    // The field is emptied before the box takes the focus, so leaving it for the box checks nothing.
    this->SLEPWALT().TEXTVALUE(QString());
    SHOWINFO("Falsches Passwort!", "Hinweis");
    this->SLEPWALT().SETFOCUS();
  }
  void evaluateOk() {
    const std::string first = text(this->SLEPWNEU());
    const bool valid = recognised_ && first == text(this->SLEPWNEU2()) && platform::LEN(platform::ALLTRIM(first)) > 3;
    if (!valid) {
      this->oDCPSHOK().DISABLE();
      return;
    }
    this->oDCPSHOK().ENABLE();
  }

  static constexpr const char* kNewLabel = "Neues Passwort?";
  static constexpr const char* kSecondLabel = "2. Eingabe";

  bool recognised_ = false;
  CurrentCheck currentCheck_;
  platform::gui::HELPDISPLAY help_;
};

}  // namespace mv
