// The two selection dialogs worked inside their real modal loops as a user works them: typing into
// the search field, double clicks and selections on the lists, the buttons, the close box and Escape.
// One table of cases covers the stock (string, array, other values), taking over once only, the
// buttons' states, the result and AUSWAHL, the sorted and unsorted lists and the search; both
// dialogs' resources and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/testing.h"
#include "teacheredition/selection_dialogs.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/typing.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::Usual;

// What a user does in a dialog, in order; the dialog of a case is worked by these steps.
struct Act {
  enum Kind { Type, DoubleStock, DoubleChoice, Select, Take, Empty, Ok, Cancel, CloseBox, Escape } kind;
  std::string text;          // Type: the text typed; DoubleStock/DoubleChoice: the item
  // The braces fill the members in order, so a Select has to pass an empty text before its rows,
  // as in {A::Select, "", {1}}. The steps from Take on carry neither a text nor rows.
  std::vector<int> rows{};   // Select: the stock rows selected (0-based), replacing the selection
};

// LISTBOX counts its items from 1, so the loop runs from 1 up to and including ITEMCOUNT. The
// vector keeps the list's order, which lets one comparison check content and sorting together.
std::vector<std::string> items(gui::LISTBOX& list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.ITEMCOUNT(); ++i) out.push_back(list.GETITEM(i).toStdString());
  return out;
}

// FINDITEM gives a position counted from 1 and the Qt widget wants a row counted from 0, hence the
// minus one. A text that isn't found must end as a negative row and fail the assertion; that ends
// only this helper, and the caller goes on with its next step.
void doubleClick(gui::LISTBOX& list, const std::string& text) {
  QListWidget* w = list.listWidget();
  const int row = list.FINDITEM(QString::fromStdString(text)) - 1;
  ASSERT_GE(row, 0) << text;
  // Making the row current also selects it, as a real click would. That is why the cases expect
  // the take-over button enabled after a double click on the stock.
  w->setCurrentRow(row);
  // Emitting the signal directly runs the dialog's handler at once, without mouse events or a
  // click position to work out. The handler may remove the item, so nothing here touches it
  // afterwards.
  emit w->itemDoubleClicked(w->item(row));
}

// The state after the steps.
struct State {
  std::vector<std::string> stock, choice;
  bool ok = false, empty = false, take = false;
  int current = -1;  // the choice's current row, -1 none
  // RESULT is 1 after "Ok" and 2 after "Abbruch", the close box or Escape.
  int result = -1;   // -1: still running
  std::vector<std::string> auswahl;
  uint16_t count = 0;
};

// Runs one case in either dialog class; a template fits because both offer the same accessors. The
// steps and the reading of lists and buttons happen inside the modal loop, while RESULT and
// AUSWAHL are read once SHOW has returned.
template <class Dialog>
State work(const Usual& stock, const std::vector<Act>& acts) {
  State s;
  BoxScript script;
  Dialog* seen = nullptr;
  // The script must be set before SHOW, which doesn't return until the dialog ends. The lambda
  // holds references to s and acts, and both outlive the loop because SHOW returns within this
  // function.
  script.dialog([&](gui::DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<Dialog&>(d);
    seen = &dlg;
    for (const Act& a : acts) {
      switch (a.kind) {
        case Act::Type: typeInto(dlg.SLEAUSWAHL(), a.text); break;
        case Act::DoubleStock: doubleClick(dlg.LSTVORRAT(), a.text); break;
        case Act::DoubleChoice: doubleClick(dlg.LSTAUSWAHL(), a.text); break;
        case Act::Select: {
          QListWidget* w = dlg.LSTVORRAT().listWidget();
          // Clearing first makes each Select state the whole selection: {0} followed by {0, 2}
          // leaves rows 0 and 2, and an empty list of rows leaves nothing selected.
          w->clearSelection();
          for (int r : a.rows) w->item(r)->setSelected(true);
          break;
        }
        case Act::Take: dlg.oDCPSHAUSWAHL().CLICK(); break;
        case Act::Empty: dlg.oDCPSHLEEREN().CLICK(); break;
        // A click on a greyed button has to do nothing. The case with the empty array relies on
        // this: its "Ok" leaves the dialog running, and the "Abbruch" click after the steps then
        // gives 2.
        case Act::Ok: dlg.oDCPSHOK().CLICK(); break;
        case Act::Cancel: dlg.oDCPSHCANCEL().CLICK(); break;
        case Act::CloseBox: dlg.dialog()->close(); break;
        // sendEvent delivers the key before it returns, so the dialog has already dealt with
        // Escape when the state is read below.
        case Act::Escape: {
          QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QApplication::sendEvent(dlg.dialog(), &esc);
          break;
        }
      }
    }
    // The state is read after the last step even if that step ended the dialog. This works because
    // the dialog object belongs to work() and lives on until the function returns.
    s.stock = items(dlg.LSTVORRAT());
    s.choice = items(dlg.LSTAUSWAHL());
    s.ok = dlg.oDCPSHOK().ISENABLED();
    s.empty = dlg.oDCPSHLEEREN().ISENABLED();
    s.take = dlg.oDCPSHAUSWAHL().ISENABLED();
    s.current = dlg.LSTAUSWAHL().listWidget()->currentRow();
    s.count = dlg.chosenCount();
    // Without this click SHOW would never return for a case whose steps don't end the dialog. Such
    // cases therefore expect result 2 and an empty AUSWAHL, although their choice list may hold
    // items.
    if (dlg.isRunning()) dlg.oDCPSHCANCEL().CLICK();  // a case that leaves it open ends it here
  });
  Dialog dlg(nullptr);
  // The stock is handed over before SHOW, so the first step already finds the list filled.
  dlg.VORRAT(stock);
  dlg.SHOW();
  s.result = dlg.RESULT();
  s.auswahl = dlg.AUSWAHL();
  (void)seen;
  return s;
}

// Builds the array form of a stock. array({}) is an array without elements and gives an empty
// list, unlike Usual(""), which gives a list with one empty item.
Usual array(const std::vector<std::string>& texts) {
  Usual a = Usual::makeArray();
  for (const auto& t : texts) a.asArray()->push_back(Usual(t));
  return a;
}

struct Case {
  const char* what;
  bool second;  // DLGSELEKTION2
  Usual stock;
  std::vector<Act> acts;
  // From here on the members are expectations. stockAfter equals the stock as first listed even
  // after items were taken, because taking over copies an item and leaves the stock as it is.
  std::vector<std::string> stockAfter, choice;
  bool ok, empty, take;
  int current;
  int result;
  std::vector<std::string> auswahl;
};

TEST(SelectionDialogs, WorkAsTheUserWorksThem) {
  using A = Act;
  const std::vector<std::string> abc = {"a", "b", "c"};
  // Each row ends with ok, empty, take, current, result and auswahl. Traced for the take-over
  // button used twice: row 1 is "b", the first Take puts it in the choice and greys the button,
  // the second Select enables it again, and the second Take finds "b" already there. The choice
  // stays {"b"}, take is false, and "Ok" gives 1 with {"b"}.
  const Case cases[] = {
      // 1. The stock.
      {"a string is split at commas and trimmed", false, Usual("a , b,c"), {}, abc, {}, false, false, false, -1, 2, {}},
      {"an empty string is one empty item", false, Usual(""), {}, {""}, {}, false, false, false, -1, 2, {}},
      {"an array replaces the list, sorted in the first dialog", false, array({"7b", "5a", "6c"}), {}, {"5a", "6c", "7b"}, {}, false, false, false, -1, 2, {}},
      {"the second dialog keeps the caller's order", true, array({"7b", "5a", "6c"}), {}, {"7b", "5a", "6c"}, {}, false, false, false, -1, 2, {}},
      {"another value leaves the stock unchanged", false, Usual(int64_t{5}), {}, {}, {}, false, false, false, -1, 2, {}},
      {"an empty array: Ok stays greyed, a click on it does nothing", false, array({}), {{A::Ok}}, {}, {}, false, false, false, -1, 2, {}},
      // 2. Taking over once, the buttons, the result.
      {"the same item twice by double click is taken once", false, array(abc), {{A::DoubleStock, "b"}, {A::DoubleStock, "b"}},
       abc, {"b"}, true, true, true, -1, 2, {}},
      {"twice by the take-over button too", false, array(abc), {{A::Select, "", {1}}, {A::Take}, {A::Select, "", {1}}, {A::Take}, {A::Ok}},
       abc, {"b"}, true, true, false, -1, 1, {"b"}},
      {"three taken, one removed by double click: Ok gives the other two", false, array(abc),
       {{A::DoubleStock, "c"}, {A::DoubleStock, "a"}, {A::DoubleStock, "b"}, {A::DoubleChoice, "b"}, {A::Ok}},
       abc, {"a", "c"}, true, true, true, 1, 1, {"a", "c"}},
      {"removing the last item greys Ok and Leeren", false, array(abc), {{A::DoubleStock, "a"}, {A::DoubleChoice, "a"}},
       abc, {}, false, false, true, -1, 2, {}},
      {"Leeren empties the choice", false, array(abc), {{A::DoubleStock, "a"}, {A::DoubleStock, "c"}, {A::Empty}},
       abc, {}, false, false, true, -1, 2, {}},
      {"Abbruch gives 2 and no choice", false, array(abc), {{A::DoubleStock, "a"}, {A::Cancel}}, abc, {"a"}, true, true, true, -1, 2, {}},
      {"the close box gives 2", false, array(abc), {{A::DoubleStock, "a"}, {A::CloseBox}}, abc, {"a"}, true, true, true, -1, 2, {}},
      {"Escape gives 2", true, array(abc), {{A::DoubleStock, "a"}, {A::Escape}}, abc, {"a"}, true, true, true, -1, 2, {}},
      // 3. The order of the result.
      {"the first dialog's result is sorted", false, array({"Zug", "Adler", "Mond"}),
       {{A::DoubleStock, "Zug"}, {A::DoubleStock, "Mond"}, {A::DoubleStock, "Adler"}, {A::Ok}},
       {"Adler", "Mond", "Zug"}, {"Adler", "Mond", "Zug"}, true, true, true, -1, 1, {"Adler", "Mond", "Zug"}},
      {"the second dialog's result keeps the order of taking over", true, array({"Zug", "Adler", "Mond"}),
       {{A::DoubleStock, "Zug"}, {A::DoubleStock, "Mond"}, {A::DoubleStock, "Adler"}, {A::Ok}},
       {"Zug", "Adler", "Mond"}, {"Zug", "Mond", "Adler"}, true, true, true, -1, 1, {"Zug", "Mond", "Adler"}},
      {"letter case counts when taking over", false, array({"5a", "5A"}), {{A::DoubleStock, "5a"}, {A::DoubleStock, "5A"}, {A::Ok}},
       {"5A", "5a"}, {"5A", "5a"}, true, true, true, -1, 1, {"5A", "5a"}},
      // 4. The search looks at the choice only.
      {"the first choice item that begins with the text becomes current", false, array({"5a", "5b", "6a"}),
       {{A::DoubleStock, "6a"}, {A::DoubleStock, "5b"}, {A::DoubleStock, "5a"}, {A::Type, "5"}},
       {"5a", "5b", "6a"}, {"5a", "5b", "6a"}, true, true, true, 0, 2, {}},
      {"a text no choice item begins with leaves none current", false, array({"5a", "6a"}),
       {{A::DoubleStock, "5a"}, {A::Type, "6"}}, {"5a", "6a"}, {"5a"}, true, true, true, -1, 2, {}},
      {"the search respects letter case", false, array({"Mond"}), {{A::DoubleStock, "Mond"}, {A::Type, "m"}},
       {"Mond"}, {"Mond"}, true, true, true, -1, 2, {}},
      {"with an empty choice the search does nothing", false, array({"5a"}), {{A::Type, "5"}}, {"5a"}, {}, false, false, false, -1, 2, {}},
      // 5. The take-over button follows the stock's selection.
      {"one stock item selected enables it", false, array(abc), {{A::Select, "", {0}}}, abc, {}, false, false, true, -1, 2, {}},
      {"two selected keep it enabled", false, array(abc), {{A::Select, "", {0}}, {A::Select, "", {0, 2}}}, abc, {}, false, false, true, -1, 2, {}},
      {"none selected disables it", false, array(abc), {{A::Select, "", {0}}, {A::Select, "", {}}}, abc, {}, false, false, false, -1, 2, {}},
      {"after a press it is greyed, the selection cleared, all selected taken", false, array(abc),
       {{A::Select, "", {0}}, {A::Select, "", {0, 2}}, {A::Take}}, abc, {"a", "c"}, true, true, false, -1, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag picks the class at run time, but the template needs it at compile time, so both
    // versions are named here.
    const State s = c.second ? work<DLGSELEKTION2>(c.stock, c.acts) : work<DLGSELEKTION>(c.stock, c.acts);
    EXPECT_EQ(s.stock, c.stockAfter);
    EXPECT_EQ(s.choice, c.choice);
    // chosenCount must agree with the list on screen, also after items were removed or the choice
    // was emptied.
    EXPECT_EQ(s.count, c.choice.size());
    EXPECT_EQ(s.ok, c.ok);
    EXPECT_EQ(s.empty, c.empty);
    EXPECT_EQ(s.take, c.take);
    // The current row is compared only where the expected choice has items or a row is named; with
    // an empty choice there is no item it could point to. After "b" is removed from a, b, c the
    // expected row is 1, which is now "c".
    if (c.current >= 0 || !c.choice.empty()) {
      EXPECT_EQ(s.current, c.current);
    }
    EXPECT_EQ(s.result, c.result);
    // AUSWAHL is filled only by "Ok": a case with result 2 expects it empty, even where the choice
    // still showed items.
    EXPECT_EQ(s.auswahl, c.auswahl);
  }
}

TEST(SelectionDialogs, ResourcesDifferAsTheyShould) {
  DLGSELEKTION first(nullptr);
  DLGSELEKTION2 second(nullptr);
  EXPECT_EQ(first.CAPTION(), QString::fromUtf8("Auswahl-Fenster"));
  EXPECT_EQ(second.CAPTION(), QString::fromUtf8("Auswahl-Fenster"));
  EXPECT_EQ(first.resource().width, 257);
  EXPECT_EQ(first.resource().height, 145);
  EXPECT_EQ(second.resource().width, 477);
  EXPECT_EQ(second.resource().height, 131);
  EXPECT_EQ(first.DEFAULTBUTTON(), nullptr);
  // The null check comes first so that a missing default button is reported as such and not as a
  // wrong pointer.
  ASSERT_NE(second.DEFAULTBUTTON(), nullptr);
  EXPECT_EQ(second.DEFAULTBUTTON(), &second.oDCPSHOK());
  EXPECT_EQ(first.oDCPSHOK().widget()->toolTip(), QString::fromUtf8("Auswahl bestätigen"));
  EXPECT_EQ(first.oDCPSHCANCEL().widget()->toolTip(), QString::fromUtf8("Auswahl abbrechen"));
  EXPECT_EQ(second.oDCPSHOK().widget()->toolTip(), QString::fromUtf8("Vorgang mit Auswahl fortsetzen"));
  EXPECT_EQ(second.oDCPSHCANCEL().widget()->toolTip(), QString::fromUtf8("Vorgang abbrechen"));
  for (gui::WINDOW* w : {static_cast<gui::WINDOW*>(&first), static_cast<gui::WINDOW*>(&second)}) (void)w;
  EXPECT_EQ(first.oDCPSHLEEREN().widget()->toolTip(), QString::fromUtf8("Auswahl leeren / rückgängig machen"));
  EXPECT_EQ(first.oDCPSHAUSWAHL().widget()->toolTip(), QString::fromUtf8("Aktuelle Auswahl übernehmen"));
  EXPECT_EQ(first.oDCPSHAUSWAHL().widget()->property("text").toString(), QString::fromUtf8("<< Aus&wahl"));
  // Extended selection lets several stock rows be taken with one press, which the cases selecting
  // rows 0 and 2 depend on. The choice allows one row, the one the search makes current.
  EXPECT_EQ(first.LSTVORRAT().listWidget()->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(first.LSTAUSWAHL().listWidget()->selectionMode(), QAbstractItemView::SingleSelection);
  // The second dialog shows both its lists in one font family, and that family differs from the
  // one in the first dialog's stock list.
  EXPECT_EQ(second.LSTVORRAT().listWidget()->font().family(), second.LSTAUSWAHL().listWidget()->font().family());
  EXPECT_NE(second.LSTVORRAT().listWidget()->font().family(), first.LSTVORRAT().listWidget()->font().family());
  EXPECT_EQ(second.LSTVORRAT().listWidget()->font().pointSize(), 8);
  EXPECT_STREQ(DLGSELEKTION::kHelpTopic, "Klassenauswahl");
}

TEST(SelectionDialogs, Screenshots) {
  for (bool secondDialog : {false, true}) {
    BoxScript script;
    script.dialog([secondDialog](gui::DIALOGWINDOW& d) {
      // A generic lambda, because the accessors are reached through the concrete dialog type that
      // the casts below supply.
      auto grab = [&](auto& dlg) {
        // GETITEM counts from 1, so this takes over the second item and the picture shows a choice
        // that isn't empty. Row 0 is then added to the selection, which also leaves the take-over
        // button enabled.
        doubleClick(dlg.LSTVORRAT(), dlg.LSTVORRAT().GETITEM(2).toStdString());
        dlg.LSTVORRAT().listWidget()->item(0)->setSelected(true);
        EXPECT_TRUE(saveScreenshot(dlg.widget(), secondDialog ? "teacheredition_dlgselektion2" : "teacheredition_dlgselektion"));
        // Ends the modal loop; without it SHOW below would not return.
        dlg.oDCPSHCANCEL().CLICK();
      };
      if (secondDialog)
        grab(dynamic_cast<DLGSELEKTION2&>(d));
      else
        grab(dynamic_cast<DLGSELEKTION&>(d));
    });
    if (secondDialog) {
      DLGSELEKTION2 dlg(nullptr);
      dlg.VORRAT(array({"  - Deutsch", "  - Mathematik", "  - Sachunterricht"}));
      // Replaces the resource's own caption "Auswahl-Fenster", as a caller does for its purpose.
      dlg.CAPTION(QString::fromUtf8("Text(e) für Export auswählen"));
      dlg.SHOW();
    } else {
      DLGSELEKTION dlg(nullptr);
      dlg.VORRAT(array({"5a   (Klasse 5a)", "6b   (Klasse 6b)", "7c   (Klasse 7c)"}));
      dlg.CAPTION(QString::fromUtf8("Bitte die Klasse(n) auswählen"));
      dlg.SHOW();
    }
  }
}

}  // namespace
}  // namespace mv::testing
