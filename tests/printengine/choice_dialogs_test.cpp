// The choice dialogs on screen (headless): each button's result, the close box and Escape, the form
// choice's list from the catalogue with its empty items and equal descriptions. Each dialog leaves a
// screenshot in testwork/artefacts.
#include <gtest/gtest.h>

#include <QListWidget>

#include "engine_fixture.h"
#include "printengine/choice_dialogs.h"
#include "tests/core/shell_fixture.h"

namespace mv {
namespace {

using platform::Usual;
using platform::gui::DIALOGWINDOW;

// A test builds a dialog, and run() shows it, lets the given work click in it and hands back its
// result. Tests of the form choice call catalogue() first, so that the descriptions can be looked
// up.
class ChoiceDialogs : public mv::testing::EngineTest {
 protected:
  // Shows the dialog modal; work runs on it while it is shown.
  template <typename Dialog>
  int run(Dialog& dialog, std::function<void(Dialog&)> work) {
    // The handler must be in place before SHOW(), which returns only when the dialog has closed. A
    // failed ASSERT_NE leaves just this lambda, so work is skipped for a dialog of another type.
    boxes().dialog([work](DIALOGWINDOW& d) {
      auto* own = dynamic_cast<Dialog*>(&d);
      ASSERT_NE(own, nullptr);
      work(*own);
    });
    dialog.SHOW();
    return dialog.RESULT();
  }
  // Builds an array of two-element arrays, id then file name, in the order given. The form choice
  // lists its entries in that same order.
  static Usual pairs(std::initializer_list<std::pair<int64_t, const char*>> list) {
    Usual out = Usual::makeArray();
    for (const auto& [id, file] : list) out.asArray()->push_back(Usual::makeArray({Usual(id), Usual(file)}));
    return out;
  }
  // Forms 5 and 6 have the same description once the blanks around the first are trimmed, which
  // gives the list two equal entries.
  void catalogue() {
    declared("DBFORMULARE", formsTablePath(),
             {{{"ID_FORM", Usual(int64_t(5))}, {"DATEINAME", Usual("HJ.crd")}, {"BESCHREIB", Usual("  Halbjahr  ")}},
              {{"ID_FORM", Usual(int64_t(6))}, {"DATEINAME", Usual("HJ2.crd")}, {"BESCHREIB", Usual("Halbjahr")}},
              {{"ID_FORM", Usual(int64_t(7))}, {"DATEINAME", Usual("JZ.crd")}, {"BESCHREIB", Usual("Jahreszeugnis")}}});
  }
};

TEST_F(ChoiceDialogs, ThePrintChoiceAnswersOneTwoAndZeroAlsoForTheCloseBox) {
  // std::function lets lambdas of different types share one table. The first entry also checks the
  // captions and takes the screenshot, which must happen before its click ends the dialog.
  const std::vector<std::pair<std::function<void(DLGZEUGDRUCKWAHL&)>, int>> cases = {
      {[](DLGZEUGDRUCKWAHL& d) {
         EXPECT_EQ(d.CAPTION(), QStringLiteral("Bitte wählen"));
         EXPECT_EQ(d.oDCPSHSCHUELER().CAPTION(), QStringLiteral("Zeugnis für aktuellen Schüler drucken"));
         EXPECT_EQ(d.oDCPSHKLASSE().CAPTION(), QStringLiteral("Zeugnis für aktuelle Klasse drucken"));
         EXPECT_EQ(d.oDCPSHCANCEL().CAPTION(), QStringLiteral("Abbrechen"));
         EXPECT_TRUE(mv::testing::saveScreenshot(d.dialog(), "printengine_bitte_waehlen"));
         d.oDCPSHSCHUELER().CLICK();
       },
       1},
      {[](DLGZEUGDRUCKWAHL& d) { d.oDCPSHKLASSE().CLICK(); }, 2},
      {[](DLGZEUGDRUCKWAHL& d) { d.oDCPSHCANCEL().CLICK(); }, 0},
      {[](DLGZEUGDRUCKWAHL& d) { d.onReject(); }, 0},
  };
  for (const auto& [work, expected] : cases) {
    // A new dialog for each case, so no result is carried over from the one before.
    DLGZEUGDRUCKWAHL dialog(&shell());
    EXPECT_EQ(run<DLGZEUGDRUCKWAHL>(dialog, work), expected);
  }
}

TEST_F(ChoiceDialogs, TheFormChoiceListsTheDescriptionsInPairOrderAndAnswersOkWithThePosition) {
  catalogue();
  // The ids run 7, 99, 5, 6 while the table holds 5, 6, 7, so a list in table order would fail. Id
  // 99 has no row and shows as an empty item instead of being dropped, which keeps list positions
  // in step with the pairs.
  const Usual forms = pairs({{7, "JZ.crd"}, {99, "Fehlt.crd"}, {5, "HJ.crd"}, {6, "HJ2.crd"}});
  // Compared again at the end, because all the dialogs here receive the same array and must not
  // add to it or shorten it.
  const size_t before = forms.asArray()->size();
  DLGMULTIFORMULAR first(&shell(), forms);
  // Called directly before the dialog is shown; the count of 4 checked below would reveal entries
  // added a second time.
  EXPECT_EQ(first.FILLFORMULARE(), (std::vector<std::string>{"Jahreszeugnis", "", "Halbjahr", "Halbjahr"}));
  // The dialog type is spelled out because it cannot be deduced from a lambda passed as a
  // std::function.
  EXPECT_EQ(run<DLGMULTIFORMULAR>(first,
                                  [](DLGMULTIFORMULAR& d) {
                                    EXPECT_EQ(d.CAPTION(), QStringLiteral("Formularwahl"));
                                    EXPECT_EQ(d.LBFORMULARE().listWidget()->count(), 4);
                                    // Qt counts items from 0, so item(1) is the second entry, the
                                    // empty one for id 99. AUSWAHL() counts from 1, and the first
                                    // entry is already chosen when the dialog opens.
                                    EXPECT_EQ(d.LBFORMULARE().listWidget()->item(1)->text(), QString());
                                    EXPECT_EQ(d.AUSWAHL(), 1);
                                    EXPECT_TRUE(mv::testing::saveScreenshot(d.dialog(), "printengine_formularwahl"));
                                    d.oDCPSHOK().CLICK();
                                  }),
            1);
  // The choice must still be readable after the dialog has closed, since a caller asks for it only
  // then.
  EXPECT_EQ(first.AUSWAHL(), 1);

  // The empty item and the second of two equal descriptions can be chosen by their positions.
  for (int position : {2, 4}) {
    DLGMULTIFORMULAR dialog(&shell(), forms);
    EXPECT_EQ(run<DLGMULTIFORMULAR>(dialog,
                                    [position](DLGMULTIFORMULAR& d) {
                                      // Positions 3 and 4 both read Halbjahr, so the text alone
                                      // could not tell form 5 from form 6.
                                      d.LBFORMULARE().SELECTITEM(position);
                                      d.oDCPSHOK().CLICK();
                                    }),
              1);
    EXPECT_EQ(dialog.AUSWAHL(), position);
  }
  EXPECT_EQ(forms.asArray()->size(), before);
  // Looking up the descriptions must leave no table open.
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

// Cancelling answers 2 here, not 0 as in the print choice, so a caller must compare with 1 and not
// merely test for nonzero.
TEST_F(ChoiceDialogs, TheFormChoiceAnswersTwoForAbbruchTheCloseBoxAndEscape) {
  catalogue();
  const Usual forms = pairs({{5, "HJ.crd"}, {7, "JZ.crd"}});
  for (auto work : std::vector<std::function<void(DLGMULTIFORMULAR&)>>{
           [](DLGMULTIFORMULAR& d) { d.oDCPSHCANCEL().CLICK(); }, [](DLGMULTIFORMULAR& d) { d.onReject(); }}) {
    DLGMULTIFORMULAR dialog(&shell(), forms);
    EXPECT_EQ(run<DLGMULTIFORMULAR>(dialog, work), 2);
  }
}

TEST_F(ChoiceDialogs, ThePrintChooserAnswersTwoOrThreeAndTheCloseBoxNeither) {
  // The two buttons answer 2 and 3, and 1 is not among the expected results. Only onReject() gives
  // 0, which lets a caller tell closing from either choice.
  const std::vector<std::pair<std::function<void(DLGAUSDRUCK&)>, int>> cases = {
      {[](DLGAUSDRUCK& d) {
         EXPECT_EQ(d.CAPTION(), QStringLiteral("Ausdruck festlegen"));
         EXPECT_EQ(d.oDCPSHVERBAL().CAPTION(), QStringLiteral("Allgemeine Beurteilung drucken"));
         EXPECT_EQ(d.oDCPSHGSB().CAPTION(), QStringLiteral("Texte Grundschulbericht drucken"));
         EXPECT_TRUE(mv::testing::saveScreenshot(d.dialog(), "printengine_ausdruck_festlegen"));
         d.oDCPSHVERBAL().CLICK();
       },
       2},
      {[](DLGAUSDRUCK& d) { d.oDCPSHGSB().CLICK(); }, 3},
      {[](DLGAUSDRUCK& d) { d.onReject(); }, 0},
  };
  for (const auto& [work, expected] : cases) {
    DLGAUSDRUCK dialog(&shell());
    EXPECT_EQ(run<DLGAUSDRUCK>(dialog, work), expected);
  }
}

}  // namespace
}  // namespace mv
