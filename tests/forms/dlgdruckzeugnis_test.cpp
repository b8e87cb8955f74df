// The report-card print choice "Zeugnisdruck" through the shell command ZEUGNISDRUCKSTART: entries of
// the class cache, a class with and without a form, the three kinds with the five items, Abbrechen and
// the close box; only "Drucken" reaches the print.
#include <gtest/gtest.h>

#include <QComboBox>

#include "forms/dlgdruckzeugnis.h"
#include "forms_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

// Drives the report-card print choice from the shell command to the recorded print call. SetUp
// gives two classes a form, run opens the dialog and passes it to a test's lambda, and choose
// picks a class as a user would. The lookups and prints that the dialog triggers land as text in
// the calls list, which the tests compare after run returns. That list outlives a run, so a test
// with several runs clears it before each one.
class PrintChoice : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    // 5a (cache record 1) and 10/r have forms; the others none.
    for (auto [recno, form] : {std::pair{2, 101}, std::pair{1, 102}}) {
      platform::DBSERVER t(data("Klassen.dbf"), true);
      // Table records are not list positions: record 2 is 5a, first in the list, and record 1 is
      // 10/r, fourth in the list.
      t.GOTO(recno);
      t.FIELDPUT("ID_FORM", Usual(int64_t{form}));
    }
  }
  static void choose(DLGDRUCKZEUGNIS& d, int position) {
    d.CMBKLASSE().comboBox()->setCurrentIndex(position - 1);
    // Qt emits activated only for user actions, so setCurrentIndex alone would not trigger it.
    // Positions count from 1 and Qt indexes from 0: position 4 becomes index 3.
    emit d.CMBKLASSE().comboBox()->activated(position - 1);
  }
  // Runs the command; work runs inside the dialog.
  void run(const std::function<void(DLGDRUCKZEUGNIS&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    // The handler must be registered before the dispatch, which opens the dialog and runs it.
    boxes().dialog([&](DIALOGWINDOW& dialog) {
      auto& d = dynamic_cast<DLGDRUCKZEUGNIS&>(dialog);
      work(d);
      // Drucken leaves RESULT 1 and Abbrechen 2; with neither, the dialog is closed here as by its
      // close box.
      if (d.ISVISIBLE() && !d.RESULT()) d.CLOSE();
    });
    shell.dispatch("ZEUGNISDRUCKSTART");
  }
};

TEST_F(PrintChoice, OpensWithoutClassAndGivesTheChosenClassWithItsForm) {
  run([&](DLGDRUCKZEUGNIS& d) {
    EXPECT_EQ(d.CAPTION(), "Zeugnisdruck");
    ASSERT_EQ(d.CMBKLASSE().ITEMCOUNT(), 7);
    EXPECT_EQ(d.CMBKLASSE().GETITEM(1), "5a   (5a)");
    EXPECT_EQ(d.CMBKLASSE().GETITEM(4), "10/r   (10/r)");
    EXPECT_EQ(d.CMBKLASSE().CURRENTITEMNO(), 0);
    EXPECT_TRUE(d.RBD1().PRESSED());
    EXPECT_FALSE(d.oDCPSHPRINT().ISENABLED());
    for (CHECKBOX* box : {&d.CHK1(), &d.CHK2(), &d.CHK3(), &d.CHK4(), &d.CHK5()}) EXPECT_FALSE(box->ISENABLED());
    screenshot(d, "zeugnisdruck.png");

    // A class without a form: the message, no selection, "Drucken" off; the results hold that class.
    choose(d, 4);
    EXPECT_TRUE(d.oDCPSHPRINT().ISENABLED());
    EXPECT_EQ(d.FORMULAR(), "B.crd");
    // The reply is queued first because the message box appears inside choose.
    boxes().reply(BOXREPLYOKAY);
    choose(d, 2);
    EXPECT_EQ(boxes().shown().back().text,
              QString::fromUtf8("Der ausgewählten Klasse ist noch kein Zeugnisformular zugeordnet.\r\n"
                                "Siehe Menü Daten - Einrichten - Zeugnisformular"));
    EXPECT_EQ(boxes().shown().back().caption, "Info");
    EXPECT_EQ(d.CMBKLASSE().CURRENTITEMNO(), 0);
    EXPECT_FALSE(d.oDCPSHPRINT().ISENABLED());
    EXPECT_EQ(d.KLASSE(), "5b            ");
    EXPECT_EQ(d.KLASSENID(), 12);
    EXPECT_EQ(d.FORMULAR(), "");

    choose(d, 1);
    EXPECT_EQ(d.KLASSE(), "5a            ");
    EXPECT_EQ(d.KLASSENID(), 11);
    d.oDCPSHPRINT().CLICK();
  });
  // 5b adds no formOf entry, as it has no form. Kind 1 prints no item flags, hence the blank at
  // the end.
  EXPECT_EQ(calls, (std::vector<std::string>{"formOf 102", "formOf 101", "print 1 [5a            ] 11 A.crd "}));
}

TEST_F(PrintChoice, TheKindsAndTheirItems) {
  struct Case {
    const char* what;
    std::function<void(DLGDRUCKZEUGNIS&)> act;
    const char* printed;
  };
  const Case cases[] = {
      {"kind 2, two items", [](DLGDRUCKZEUGNIS& d) {
         d.RBD2().CLICK();
         for (CHECKBOX* box : {&d.CHK1(), &d.CHK2(), &d.CHK3(), &d.CHK4(), &d.CHK5()}) EXPECT_TRUE(box->ISENABLED());
         // Ticks on items 2 and 5 give FTFFT, one letter per box in order.
         d.CHK2().CLICK();
         d.CHK5().CLICK();
       }, "print 2 [5a            ] 11 A.crd FTFFT"},
      {"kind 2, none", [](DLGDRUCKZEUGNIS& d) { d.RBD2().CLICK(); }, "print 2 [5a            ] 11 A.crd FFFFF"},
      {"ticks, then blank", [](DLGDRUCKZEUGNIS& d) {
         d.RBD2().CLICK();
         d.CHK1().CLICK();
         d.RBD3().CLICK();
         EXPECT_FALSE(d.CHK1().ISENABLED());
         // Kind 3 disables the boxes but keeps their ticks, yet the print gets FFFFF.
         EXPECT_TRUE(d.CHK1().CHECKED());
       }, "print 3 [5a            ] 11 A.crd FFFFF"},
      {"ticks, then complete", [](DLGDRUCKZEUGNIS& d) {
         d.RBD2().CLICK();
         d.CHK3().CLICK();
         d.RBD1().CLICK();
       }, "print 1 [5a            ] 11 A.crd "},
  };
  for (const Case& c : cases) {
    calls.clear();
    run([&](DLGDRUCKZEUGNIS& d) {
      choose(d, 1);
      c.act(d);
      d.oDCPSHPRINT().CLICK();
      EXPECT_EQ(d.RESULT(), 1);
    });
    // Stops the test before back() is called on an empty vector, which is undefined.
    ASSERT_FALSE(calls.empty()) << c.what;
    EXPECT_EQ(calls.back(), c.printed) << c.what;
  }
}

TEST_F(PrintChoice, CancelAndTheCloseBoxPrintNothing) {
  for (bool cancel : {true, false}) {
    calls.clear();
    run([&](DLGDRUCKZEUGNIS& d) {
      choose(d, 1);
      if (cancel) {
        d.oDCPSHCANCEL().CLICK();
        EXPECT_EQ(d.RESULT(), 2);
      }
    });
    // Choosing 5a still looks up its form, so exactly this one entry proves that no print
    // followed.
    EXPECT_EQ(calls, (std::vector<std::string>{"formOf 101"})) << cancel;
  }
  // No classes: nothing to choose, "Drucken" stays off.
  writeDeclared("DBKLASSEN", data("Klassen.dbf"), {});
  run([&](DLGDRUCKZEUGNIS& d) {
    EXPECT_EQ(d.CMBKLASSE().ITEMCOUNT(), 0);
    EXPECT_FALSE(d.oDCPSHPRINT().ISENABLED());
  });
}

}  // namespace
}  // namespace mv::testing
