// The calculator: the engine's sequences (operations, "Error", memory, display clean-up), the popup
// calculator opened from an edit and its result, the keyboard in its display, the inline calculator
// edit, and the runtime's number settings, which no calculator changes.
#include "controls/edits/calc_engine.h"

#include <QAction>
#include <QStringList>

#include "controls/edits/calcsle.h"
#include "controls/edits/popupcalc.h"
#include "platform/gui/testing.h"
#include "tests/controls/edits/edit_testing.h"

namespace mv::test {
namespace {

using platform::Usual;
using Script = gui::testing::BoxScript;

// Runs steps separated by blanks: digit runs and "." are buttons, "+ - * / ^ % =" operations, "Sq",
// "1/x", "+/-", "C", "CE", "MC", "M+", "M-", "Mx", "MR" the keys of those names, "k:..." typed keys.
void run(TextCalculator& calc, const QString& steps) {
  // Empty parts are skipped, so an empty script presses nothing and shows the calculator as it
  // starts.
  for (const QString& step : steps.split(u' ', Qt::SkipEmptyParts)) {
    if (step.startsWith(QStringLiteral("k:"))) {
      // Typed characters go through type(), which does its own filtering, whereas the other steps
      // call the button methods directly. A blank cannot be typed this way, as it ends the step.
      for (QChar c : step.mid(2)) calc.type(c);
    } else if (step == "Sq") {
      calc.DOOPERATION(u'S');
    } else if (step == "1/x") {
      calc.DOOPERATION(u'I');
    } else if (step == "+/-") {
      calc.BPLUSMINUS();
    } else if (step == "C") {
      calc.BCLEAR();
    } else if (step == "CE") {
      calc.BCLEARENTRY();
    } else if (step == "MC") {
      calc.BMEMCLEAR();
    } else if (step == "M+") {
      calc.BMEMPLUS();
    } else if (step == "M-") {
      calc.BMEMMINUS();
    } else if (step == "Mx") {
      calc.BMEMTIMES();
    } else if (step == "MR") {
      calc.BMEMRECALL();
    } else if (step == ".") {
      calc.BDOT();
    } else if (step[0].isDigit()) {
      // A number is pressed digit by digit: "200" is three button presses.
      for (QChar c : step) calc.digit(c);
    } else {
      // Only the first character is passed on. Named steps such as "+/-" have to be matched above,
      // or they would arrive here as a plain "+".
      calc.DOOPERATION(step[0]);
    }
  }
}

class Calculator : public EditTest {};

TEST_F(Calculator, EngineSequences) {
  const QString blanks10(10, u' ');
  // An empty memory text means that nothing is held; "3 M+ M-" returns to it because 3 - 3 is 0.
  struct Case { const char* steps; QString display; QString memory; };
  // A computed whole number ends in a point ("5."), a typed one does not ("5"), so the display
  // tells which of the two it holds. Percent after "+" refers to the first operand: 10 % of 200 is
  // 20, hence 220. The root acts on the second operand alone: 16 becomes 4, then 9 + 4 gives 13.
  // "Mx" multiplies the memory, 3 * 4 = 12, and leaves the display at 4.
  const Case cases[] = {
      {"", "0.0", ""},
      {"2 + 3 =", "5.", ""},
      {"2 + 3 = =", "7.", ""},       // "=" again applies the operator to the first operand and the value shown
      {"2 + 3 = = =", "9.", ""},
      {"2 + 3 *", "5.", ""},         // left to right: "*" completes the sum first
      {"2 + 3 * 4 =", "20.", ""},
      {"200 + 10 %", "220.", ""},
      {"50 % 200 =", "100.", ""},
      {"9 + 16 Sq", "4.", ""},
      {"9 + 16 Sq =", "13.", ""},
      {"2 ^ 10 =", "1024.", ""},
      {"2 + 3 ^", "3", ""},          // "^" does not chain
      {"4 1/x", "0.25", ""},
      {"1 / 3 =", "0.3333333333333333", ""},
      {"12 . 5 + 1 =", "13.5", ""},
      {"1 / 0 =", "Error", ""},
      {"0 1/x", "Error", ""},
      {"999999999999999 * 10 =", "Error", ""},
      {"1 / 0 = C", "0.0", ""},
      {"1 / 0 = k:c", "Error", ""},  // the key "c" does not leave the error
      {"1 / 0 = + 5", "5", ""},      // operations are ignored; a digit starts a new number
      {"5 +/-", "-5", ""},
      {"5 +/- +/-", "5", ""},
      {"7 CE", "0.0", ""},
      {"k:.", "0.", ""},
      {"k:00", "0", ""},
      {"k:1.5.", "15.", ""},         // a second point removes the first
      {"k:1,5+1=", "2.5", ""},       // the comma is a point too
      {"k:2a+3\r", "5.", ""},        // letters are dropped, Enter is "="
      {"3 M+", "3", "M=" + blanks10 + "3."},
      {"3 M+ M-", "3", ""},
      {"123456789 M+", "123456789", "M=" + QString(8, u' ') + "123456789."},
      {"3 M+ C MR", blanks10 + "3.", "M=" + blanks10 + "3."},
      {"3 M+ C 4 Mx", "4", "M=" + blanks10 + "12."},
      {"3 M+ C 2 M+ MR", blanks10 + "5.", "M=" + blanks10 + "5."},
  };
  for (const Case& c : cases) {
    // A fresh calculator for each case, so that neither memory nor an error carries over.
    TextCalculator calc;
    run(calc, QString::fromUtf8(c.steps));
    EXPECT_EQ(calc.text, c.display) << c.steps;
    EXPECT_EQ(calc.memoryText, c.memory) << c.steps;
  }
  TextCalculator pending;
  run(pending, "2 + 3");
  EXPECT_EQ(pending.saveExitText(), "5.") << "SAVE/EXIT completes the pending operation";
}

TEST_F(Calculator, OpensOnTheValue) {
  // The popup expects its start value as text: "12.50" loses the trailing zero and "7" gains a
  // point, while a real number such as 5 shows "Error".
  struct Case { Usual value; const char* display; };
  const Case cases[] = {{Usual(""), "0.0"}, {Usual("12.50"), "12.5"}, {Usual("7"), "7."}, {Usual(5), "Error"}};
  for (const Case& c : cases) {
    auto calc = gui::createWindow<POPUPCALC>(nullptr, c.value);
    EXPECT_EQ(calc->DISPLAYZ().TEXTVALUE(), c.display);
    EXPECT_EQ(calc->CAPTION(), "Calculator");
    EXPECT_EQ(calc->BACKGROUND().color(), gui::COLOR(190, 220, 190));
  }
}

void clickButton(gui::DIALOGWINDOW& dialog, const char* name) {
  // The cast gives null both for an unknown name and for a control that is no push button. The
  // ASSERT then returns from this helper only, and the calling script goes on.
  auto* button = dynamic_cast<gui::PUSHBUTTON*>(dialog.controlByName(name));
  ASSERT_NE(button, nullptr) << name;
  button->CLICK();
}

TEST_F(Calculator, PopupHandsItsResultToTheEdit) {
  // The same calculation under both separator conventions. Only the edit's text differs; the
  // numeric value is 17.5 either way.
  struct Case { QChar point; QChar thousands; const char* text; };
  const Case cases[] = {{u'.', u',', "     17.50"}, {u',', u'.', "     17,50"}};
  for (const Case& c : cases) {
    gui::NumberSettings s = gui::numberSettings();
    s.decimalSeparator = c.point;
    s.thousandsSeparator = c.thousands;
    gui::setNumberSettings(s);
    // Taken after the test's own change, so the comparison at the end shows only what the
    // calculator did.
    const gui::NumberSettings before = gui::numberSettings();
    EditDialog dlg;
    PBINLINECALCSLE& edit = dlg.RECHNER();
    // Width 10 with 2 decimals: the result is right-aligned, five blanks before "17.50". The
    // picture keeps its comma and point even when the settings swap the two.
    edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
    edit.VALUE(Usual(12.5));
    Script script;
    // The script has to be in place before the click that opens the popup.
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      EXPECT_EQ(dialog.resource().name, "_PopUpCalc");
      auto& calc = dynamic_cast<POPUPCALC&>(dialog);
      // The display uses the point in both runs, even when the edit itself shows a decimal comma.
      EXPECT_EQ(calc.DISPLAYZ().TEXTVALUE(), "12.5");
      clickButton(dialog, "BPLUS");
      clickButton(dialog, "B5");
      // The memory takes the operand just entered, 5, and not the pending sum. The addition is
      // still open and completed only by the exit button: 12.5 + 5 = 17.5.
      clickButton(dialog, "BMEMPLUS");
      EXPECT_EQ(calc.MEMTEXT().CAPTION(), "M=" + QString(10, u' ') + "5.");
      // One picture is enough; the second run would only overwrite it.
      if (c.point == u'.') screenshot(dialog.widget(), "calculator.png");
      clickButton(dialog, "SAVEEXITBUTTON");
    });
    click(edit.PB()->widget());
    pump();
    // Proves that the popup really opened. Without it, expectations inside the script could be
    // skipped unnoticed.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(edit.TEXTVALUE(), QString::fromUtf8(c.text));
    EXPECT_EQ(edit.VALUE().asFloat(), 17.5);
    EXPECT_TRUE(edit.MODIFIED());
    EXPECT_EQ(gui::numberSettings(), before) << "the calculator leaves the number settings alone";
  }
}

TEST_F(Calculator, LeavingThePopupKeepsTheEdit) {
  using Leave = std::function<void(gui::DIALOGWINDOW&)>;
  // Three ways out without handing over a result: the quit button, Escape in the display and
  // closing the window.
  const Leave leaves[] = {
      [](gui::DIALOGWINDOW& dialog) { clickButton(dialog, "QUITBUTTON"); },
      [](gui::DIALOGWINDOW& dialog) {
        key(dynamic_cast<POPUPCALC&>(dialog).DISPLAYZ().lineEdit(), Qt::Key_Escape);
      },
      [](gui::DIALOGWINDOW& dialog) { dialog.CLOSE(); },
  };
  for (const Leave& leave : leaves) {
    EditDialog dlg;
    PBINLINECALCSLE& edit = dlg.RECHNER();
    edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
    edit.VALUE(Usual(12.5));
    Script script;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      // Changes the display before leaving, so a result handed over by mistake would show as
      // something other than 12.50.
      clickButton(dialog, "B9");
      leave(dialog);
    });
    edit.SHOWCALC();
    EXPECT_EQ(edit.TEXTVALUE(), "     12.50");
  }
}

TEST_F(Calculator, KeyboardInTheDisplay) {
  auto calc = gui::createWindow<POPUPCALC>(nullptr, Usual(""));
  QLineEdit* display = calc->DISPLAYZ().lineEdit();
  // Puts the cursor behind the text already shown, where a user would go on typing.
  display->setCursorPosition(int(display->text().size()));
  // The x is dropped, "+" keeps 2 as the first operand, and 3 starts a new number; Enter then
  // gives 2 + 3 = 5.
  typeKeys(display, "2x+3");
  EXPECT_EQ(calc->DISPLAYZ().TEXTVALUE(), "3") << "operators run, letters are dropped";
  key(display, Qt::Key_Return);
  EXPECT_EQ(calc->DISPLAYZ().TEXTVALUE(), "5.");
  // Enter only calculates; it leaves no result for the edit to pick up.
  EXPECT_TRUE(calc->resultText().isEmpty());
}

// A window with a calculator edit of a kind.
template <class E>
class CalcDialog : public gui::DIALOGWINDOW {
 public:
  // Shows the window and handles pending events at once, so that a test receives an edit ready for
  // input.
  CalcDialog() : DIALOGWINDOW(nullptr, resource(), false) {
    SHOW();
    pump();
  }
  static const gui::DialogResource& resource() {
    // Built once for each kind of edit, because a static in a template belongs to its
    // instantiation. It outlives every dialog that refers to it.
    static const gui::DialogResource d = [] {
      gui::DialogResource r;
      r.name = "dlgCalc";
      // Number 10 must match the one edit() asks for. The second control gives the focus somewhere
      // to go when Enter leaves the first.
      r.controls = {entryOf<E>(10, "RECHNER"), entryOf<E>(11, "WEITER")};
      return r;
    }();
    return d;
  }
  E& edit() { return *controlAs<E>(10); }
};

TEST_F(Calculator, InlineCalculatorSequences) {
  // The value is not compared for the text "Error", which stands for no number.
  struct Case { const char* keys; bool selectAll; const char* text; double value; };
  const Case cases[] = {
      {"+5=", false, "     17.00", 17},
      {"+5\r", false, "     17.00", 17},  // the first Enter completes the operation
      {"*2=", false, "     24.00", 24},
      {"c", false, "      0.00", 0},
      {"q", false, "     12.00", 12},     // letters do nothing
      {"3", false, "    123.00", 123},    // right after creation a digit extends the value
      {"3", true, "      3.00", 3},       // with everything selected it replaces it
      {"/0=", false, "Error", 0},
      {"/0=5", false, "      5.00", 5},   // the next character leaves the error
      {"+5=+1=", false, "     18.00", 18},
  };
  for (const Case& c : cases) {
    CalcDialog<INLINECALCSLE> dlg;
    INLINECALCSLE& edit = dlg.edit();
    edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
    edit.VALUE(Usual(12));
    // The text is "     12.00": five blanks, then 12 at positions 5 and 6. Position 7 lies just
    // before the point, so a typed 3 gives 123.00. The pair 0 and -1 selects everything, so the 3
    // replaces it.
    edit.SELECTION(c.selectAll ? gui::Selection{0, -1} : gui::Selection{7, 7});
    for (QChar k : QString::fromUtf8(c.keys)) {
      if (k == u'\r') {
        key(edit.lineEdit(), Qt::Key_Return);
      } else {
        typeKeys(edit.lineEdit(), QString(k));
      }
      // Each key is fully handled before the next one, as with real typing.
      pump();
    }
    EXPECT_EQ(edit.TEXTVALUE(), QString::fromUtf8(c.text)) << c.keys;
    if (QString::fromUtf8(c.text) != "Error") {
      EXPECT_EQ(edit.VALUE().asFloat(), c.value) << c.keys;
    }
  }
}

TEST_F(Calculator, SecondEnterIsTheEditsOwn) {
  CalcDialog<INLINECALCSLE> dlg;
  INLINECALCSLE& edit = dlg.edit();
  edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
  edit.VALUE(Usual(12));
  edit.SELECTION({7, 7});
  typeKeys(edit.lineEdit(), "+5");
  // Both calls return 1, so enterCompleted is what tells them apart: set when Enter finished a
  // calculation, cleared when it was the edit's ordinary Enter.
  EXPECT_EQ(edit.PROCESSENTER(), 1);
  EXPECT_TRUE(edit.enterCompleted);
  EXPECT_EQ(edit.TEXTVALUE(), "     17.00");
  EXPECT_EQ(edit.PROCESSENTER(), 1) << "the base's Enter: the focus moves on";
  EXPECT_FALSE(edit.enterCompleted);
  EXPECT_EQ(edit.TEXTVALUE(), "     17.00");
}

TEST_F(Calculator, CalculatorEditsOpenThePopupOnlyOnNumbers) {
  CalcDialog<CALCSLE> dlg;
  CALCSLE& edit = dlg.edit();
  edit.FIELDSPEC(gui::FIELDSPEC("NAME", 'C', 10));
  // The script counts the dialogs over the whole test, so the expected numbers run on: 0, 1, 2 and
  // again 2.
  Script script;
  doubleClick(edit.lineEdit());
  pump();
  EXPECT_TRUE(script.shown().empty()) << "a character field: a plain edit";
  edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', 10, 2, "999,999.99"));
  // Each scripted dialog answers one popup and must be queued before the action that opens it.
  script.dialog([](gui::DIALOGWINDOW& dialog) { clickButton(dialog, "QUITBUTTON"); });
  doubleClick(edit.lineEdit());
  pump();
  EXPECT_EQ(script.shown().size(), 1u) << "a double-click opens the calculator";
  gui::MENU* menu = edit.CONTEXTMENU();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->action(IDM_CALCULATOR), nullptr);
  EXPECT_EQ(menu->action(IDM_CALCULATOR)->text(), "&Calculator");
  script.dialog([](gui::DIALOGWINDOW& dialog) { clickButton(dialog, "QUITBUTTON"); });
  menu->action(IDM_CALCULATOR)->trigger();
  EXPECT_EQ(script.shown().size(), 2u) << "so does the menu's \"&Calculator\"";
  // No dialog is queued for this double-click, and the count has to stay at 2.
  edit.READONLY(true);
  doubleClick(edit.lineEdit());
  pump();
  EXPECT_EQ(script.shown().size(), 2u) << "read-only: no calculator";
}

}  // namespace
}  // namespace mv::test
