// The sheet print choice DLGDRUCKDECKBLATT and the commands DECKBLATTDRUCK and BEIBLATTDRUCK: the texts
// and lists of each kind, "Drucken" only with a class and a sheet, the [TEMP] keys, the results, and
// what the commands hand to the print.
#include <gtest/gtest.h>

#include "forms/dlgdruckdeckblatt.h"
#include "sheets_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;

class SheetPrintChoice : public SheetsTest {
 protected:
  // Runs the kind's print command from the administrator's menu; work runs inside the print choice.
  // Afterwards the administrator's window stays: no start window follows.
  void runCommand(const std::function<void(DLGDRUCKDECKBLATT&)>& work) {
    WINSHELL shell(ShellMode::Admin);
    boxes().dialog([&](DIALOGWINDOW& d) {
      auto& dlg = dynamic_cast<DLGDRUCKDECKBLATT&>(d);
      work(dlg);
      if (dlg.ISVISIBLE() && !dlg.RESULT()) dlg.PSHCANCEL();
    });
    shell.dispatch(kind().kind == SheetKind::Cover ? "DECKBLATTDRUCK" : "BEIBLATTDRUCK");
  }
  bool cover() const { return kind().kind == SheetKind::Cover; }
};

TEST_P(SheetPrintChoice, ListsTheKindsSheetsAndEnablesDruckenOnlyWithAClassAndASheet) {
  WINSHELL shell(ShellMode::Admin);
  DLGDRUCKDECKBLATT d(&shell, cover() ? 1 : 2);
  EXPECT_EQ(d.CAPTION(), cover() ? "Deckblatt drucken" : "Beiblatt drucken");
  EXPECT_EQ(d.TXTBLATT().CAPTION(), cover() ? "Deckblatt:" : "Beiblatt:");
  EXPECT_EQ(d.TXTVORLAGE3().CAPTION(), "Klasse:");
  // Delivered and own sheets together, in record order; the deleted one is left out.
  ASSERT_EQ(d.CMBDECKBLATT().ITEMCOUNT(), 3);
  EXPECT_EQ(d.CMBDECKBLATT().GETITEM(1).trimmed(), "Eigenes Blatt");
  EXPECT_EQ(d.CMBDECKBLATT().GETITEM(2).trimmed(), "Geliefertes Blatt");
  EXPECT_EQ(d.CMBDECKBLATT().GETITEM(3).trimmed(), "Zwei auf A4");
  EXPECT_EQ(d.CMBKLASSE().ITEMCOUNT(), 7);
  EXPECT_FALSE(d.oDCPSHPRINT().ISENABLED());
  if (cover()) screenshot(d, "deckblatt_drucken.png");

  choose(d.CMBDECKBLATT(), 2);
  EXPECT_FALSE(d.oDCPSHPRINT().ISENABLED()) << "a sheet alone";
  choose(d.CMBKLASSE(), 1);
  EXPECT_TRUE(d.oDCPSHPRINT().ISENABLED());
  EXPECT_EQ(d.KLASSENID(), 11);
  EXPECT_EQ(d.KLASSE(), std::string("5a") + std::string(12, ' '));
  EXPECT_EQ(d.FORMULAR(), "System.crd" + std::string(40, ' '));  // as stored
  choose(d.CMBDECKBLATT(), 3);
  EXPECT_EQ(platform::ALLTRIM(d.FORMULAR()), "Zwei.LBL");
  choose(d.CMBKLASSE(), 4);
  EXPECT_EQ(d.KLASSENID(), 15);
  EXPECT_EQ(platform::ALLTRIM(d.KLASSE()), "10/r");
}

// Any kind other than 1 is the supplement sheets.
TEST(SheetKinds, OneIsTheCoverSheetsAndEveryOtherNumberTheSupplementSheets) {
  EXPECT_EQ(sheetKindOf(1), SheetKind::Cover);
  for (int64_t other : {0, 2, 3, -1}) EXPECT_EQ(sheetKindOf(other), SheetKind::Supplement) << other;
}

TEST_P(SheetPrintChoice, DruckenWritesTheSheetsPrintValuesAndHandsThemToThePrint) {
  struct Case {
    int sheet;
    const char* fontName;
    const char* fontSize;
    const char* ausdruck;
    const char* print;
  };
  const Case cases[] = {
      {2, "Arial", "10.5", "2", "System.crd Arial 10.5 2"},
      {1, "Trebuchet MS", "9", "0", "Eigen.crd Trebuchet MS 9 0"},  // empty font fields
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.print);
    calls.clear();
    runCommand([&](DLGDRUCKDECKBLATT& d) {
      choose(d.CMBKLASSE(), 4);  // 10/r, id 15
      choose(d.CMBDECKBLATT(), c.sheet);
      d.oDCPSHPRINT().CLICK();
      EXPECT_EQ(d.RESULT(), 1);
    });
    EXPECT_EQ(iniString(ini(), "TEMP", "Fontname"), c.fontName);
    EXPECT_EQ(iniString(ini(), "TEMP", "Fontsize"), c.fontSize);
    EXPECT_EQ(iniString(ini(), "TEMP", "Ausdruck"), c.ausdruck);
    EXPECT_EQ(calls, (std::vector<std::string>{std::string("print sheet ") + (cover() ? "1" : "2") + " 15 10/r " + c.print}));
  }
}

TEST_P(SheetPrintChoice, CancelWritesNothingAndAClassWithIdZeroIsRefused) {
  runCommand([&](DLGDRUCKDECKBLATT& d) {
    choose(d.CMBKLASSE(), 1);
    choose(d.CMBDECKBLATT(), 2);
    d.PSHCANCEL();
    EXPECT_EQ(d.RESULT(), 2);
  });
  EXPECT_EQ(iniString(ini(), "TEMP", "Fontname"), "");
  EXPECT_TRUE(calls.empty());

  // A class of id 0 in the class list.
  writeDeclared("DBKLASSEN", data("Klassen.dbf"),
                {{{{"ID_KLASSE", Usual(int64_t{0})}, {"KLASSE", Usual("0x")}, {"ART", Usual("2")},
                   {"STUFE", Usual(int64_t{5})}, {"ID_BILD", Usual(int64_t{592})}}}});
  ASSERT_TRUE(HOLEKLASSEN());
  WINSHELL shell(ShellMode::Admin);
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGDRUCKDECKBLATT&>(d);
    choose(dlg.CMBKLASSE(), 1);
    choose(dlg.CMBDECKBLATT(), 1);
    dlg.PSHPRINT();
    boxes().reply(BOXREPLYOKAY);  // the refusal; no start window follows in the administrator's menu
  });
  shell.dispatch(cover() ? "DECKBLATTDRUCK" : "BEIBLATTDRUCK");
  const auto& shown = boxes().shown();
  ASSERT_GE(shown.size(), 1u);
  bool refused = false;
  for (const auto& box : shown)
    refused |= box.text == QString::fromUtf8("Die gewählte Klasse hat die ID Null. Das darf nicht sein.") &&
               box.caption == "Bitte beachten";
  EXPECT_TRUE(refused);
  EXPECT_TRUE(calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SheetPrintChoice, ::testing::ValuesIn(kSheetKinds), sheetKindName);

}  // namespace
}  // namespace mv::testing
