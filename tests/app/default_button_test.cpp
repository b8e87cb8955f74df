// Enter in the first edit of every dialog whose resource names a default button presses that button
// (the login's "Ok" among them), whatever class the edit is of; the program options keep the convention
// of their resource that Enter moves on to the next control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "assessment/dlgsprachniveau.h"
#include "forms/dlgaddformular.h"
#include "forms/sheet_windows.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/gui/testing.h"
#include "schoolyear/dlgaddfach.h"
#include "startwindows/dlgschulname.h"
#include "startwindows/setup.h"
#include "tests/app/window_walk_fixture.h"
#include "texts/dlgtextbereich_edit.h"
#include "users/dlgpasswort.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

using DefaultButtons = mv::testing::WindowWalk;

// One row of the test table. The dialogs are built later through make, because the table is filled
// before the program starts and each dialog needs the running shell as its owner.
struct Case {
  const char* name;
  std::function<std::unique_ptr<DIALOGWINDOW>(WINSHELL& shell)> make;
  // An empty string means that no name is given; the test then takes the first enabled single-line
  // edit among the dialog's controls.
  const char* edit;           // the first edit of the resource
  const char* defaultButton;  // the resource's default button
  bool pressed;               // what Enter does: the default button, or on to the next control
};

// Each dialog is built afresh, shown, and sent one Enter by a scripted answer. The outcome is read
// from two values that must agree: the count of button presses and the dialog's result, 7 when the
// button was pressed and 0 when the script had to close the dialog itself.
TEST_F(DefaultButtons, EnterInTheFirstEditPressesTheDefaultButton) {
  const Case cases[] = {
      {"Anmeldung",
       [](WINSHELL& s) {
         auto d = std::make_unique<DLGPASSWORT>(&s);
         d->BENUTZER("Lehrkraft");
         d->SLEPASSWORT().lineEdit()->insert("x");
         return d;
       },
       "SLEPASSWORT", "PSHOK", true},
      {"Programm-Einstellungen", [](WINSHELL& s) { return std::make_unique<SETUP>(&s); }, "SLEFONTBROWSER", "PSHOK",
       false},
      {"Angaben für Zeugnisdruck", [](WINSHELL& s) { return std::make_unique<DLGSCHULNAME>(&s); }, "", "PSHOK", true},
      {"Sprachniveaus", [](WINSHELL& s) { return std::make_unique<DLGSPRACHNIVEAU>(&s); }, "", "PSHOK", true},
      {"Textbereich", [](WINSHELL& s) { return std::make_unique<DLGTEXTBEREICH_EDIT>(&s); }, "SLETEXTBEREICH",
       "PSHSAVE", true},
      {"Fach hinzufügen", [](WINSHELL& s) { return std::make_unique<DLGADDFACH>(&s, std::vector<std::string>{}); },
       "SLEFACH", "PSHOK", true},
      {"Deckblatt", [](WINSHELL& s) { return std::make_unique<DLGADDDECKBLATT>(&s); }, "SLEBESCHREIB", "PSHOK", true},
      {"Beiblatt", [](WINSHELL& s) { return std::make_unique<DLGADDBEIBLATT>(&s); }, "SLEBESCHREIB", "PSHOK", true},
      {"Zeugnisformular", [](WINSHELL& s) { return std::make_unique<DLGADDFORMULAR>(&s); }, "SLEBESCHREIB", "PSHOK",
       true},
  };
  BoxScript script;
  script.dialog(logIn("admin"));
  walk();
  inExec([&](WINSHELL& shell) {
    for (const Case& k : cases) {
      std::unique_ptr<DIALOGWINDOW> dialog = k.make(shell);
      // A failed assertion here leaves the whole lambda, so the remaining cases are not run.
      ASSERT_NE(dialog->DEFAULTBUTTON(), nullptr) << k.name;
      EXPECT_EQ(dialog->DEFAULTBUTTON()->NAMESYM(), platform::Symbol(k.defaultButton)) << k.name;
      int presses = 0;
      bool movedOn = false;
      // Queued before SHOW, which runs it while the dialog is open. It captures locals of this
      // loop pass by reference, so it must have run before the pass ends.
      script.dialog([&](DIALOGWINDOW& d) {
        // Registers a counting handler under the default button's name, so the press is recorded
        // and the dialog ends with 7, a result the script's own closing never gives.
        d.registerHandler(k.defaultButton, [&presses, &d] {
          ++presses;
          d.ENDDIALOG(7);
        });
        CONTROL* edit = *k.edit ? d.controlByName(k.edit) : nullptr;
        if (!edit) {
          for (CONTROL* ctl : d.controls()) {
            if (ctl->kind() == ControlKind::SingleLineEdit && ctl->ISENABLED()) {
              edit = ctl;
              break;
            }
          }
        }
        ASSERT_NE(edit, nullptr) << k.name;
        // Several cases share PSHOK, so the case's index in the table keeps the file names apart:
        // the second row gives "default_button_PSHOK_1".
        EXPECT_TRUE(mv::testing::saveScreenshot(d.dialog(), std::string("default_button_") + k.defaultButton + "_" +
                                                               std::to_string(&k - cases)));
        auto* single = dynamic_cast<SINGLELINEEDIT*>(edit);
        // The key has to go to the inner QLineEdit where there is one, since that is the widget
        // that holds the focus; otherwise the control's own widget takes it.
        QWidget* field = single && single->lineEdit() ? single->lineEdit() : edit->widget();
        field->setFocus();
        APP::pumpPendingEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        APP::pumpPendingEvents();
        // Still visible means Enter did not end the dialog. Focus is compared before closing, and
        // ENDDIALOG(0) lets SHOW return, so a missing press fails the expectations below instead
        // of leaving the dialog open.
        if (d.dialog() && d.dialog()->isVisible()) {
          movedOn = d.dialog()->focusWidget() != field;
          d.ENDDIALOG(0);
        }
      });
      dialog->SHOW();
      EXPECT_EQ(presses, k.pressed ? 1 : 0) << k.name;
      EXPECT_EQ(dialog->RESULT(), k.pressed ? 7 : 0) << k.name;
      if (!k.pressed) {
        EXPECT_TRUE(movedOn) << k.name << ": Enter moves on to the next control";
      }
    }
  });
  // The body given to inExec runs during this call, so the script and the cases have to be set up
  // before it.
  EXPECT_EQ(start("merovista", {"/Admin"}), 0);
  // Without this check the test could pass with no case run at all.
  EXPECT_TRUE(ran_);
}

}  // namespace
}  // namespace mv::testing
