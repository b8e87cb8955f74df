// The class choosers and the entry-deletion dialog: their entries in cache order, the results and
// properties the callers read, and what OK refuses.
#include <QListWidget>

#include "schoolyear/class_cache.h"
#include "schoolyear/dlgkilleingaben.h"
#include "schoolyear/dlgkillnoten.h"
#include "schoolyear/dlgklasse.h"
#include "schoolyear/dlgklassenotenliste.h"
#include "school_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;

// The classes in the order HOLEKLASSEN leaves them in. GETITEM, SELECTITEM and GETKLASSENID count
// these positions from 1, while the Qt list widget counts its rows from 0. The ids expected below
// belong to them in this order: 11, 13, 12, 31.
const std::vector<std::string> kEntries = {"2b   (GS2b)", "9z   (9z)", "10x   (10x)", "5a   (R5a)"};

class ChooserTest : public SchoolYearTest {
 protected:
  // The dialogs take their entries from the class cache, so it is filled once the base fixture has
  // set up its data. The assertion is fatal: when the cache cannot be filled, the test body does
  // not run.
  void SetUp() override {
    SchoolYearTest::SetUp();
    ASSERT_TRUE(HOLEKLASSEN());
  }
  static std::vector<std::string> entries(const platform::gui::ItemList& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.ITEMCOUNT(); ++i) out.push_back(list.GETITEM(i).toStdString());
    return out;
  }
};

// KLASSE and IDKLASSE follow the current entry whatever button ended the dialog. After Abbruch
// they still hold the first class, so RESULT (1 for OK, 2 for Abbruch) is what tells a caller
// whether to use them.
TEST_F(ChooserTest, DlgKlasseGivesTheChosenEntryAndItsId) {
  struct Case {
    const char* how;
    std::function<void(DLGKLASSE&)> act;
    int result;
    std::string klasse;
    int64_t id;
  };
  const Case cases[] = {
      {"OK at once", [](DLGKLASSE& d) { d.oDCPSHOK().CLICK(); }, 1, "2b   (GS2b)", 11},
      {"double click on the third",
       [](DLGKLASSE& d) {
         // Row 2 of the widget is the third entry, "10x", with id 12. The signal is emitted by
         // hand because setting the current row does not raise a double click.
         QListWidget* list = d.LSTKLASSE().listWidget();
         list->setCurrentRow(2);
         emit list->itemDoubleClicked(list->item(2));
       },
       1, "10x   (10x)", 12},
      {"Abbruch", [](DLGKLASSE& d) { d.oDCPSHCANCEL().CLICK(); }, 2, "2b   (GS2b)", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    DLGKLASSE dlg(nullptr);
    EXPECT_EQ(entries(dlg.LSTKLASSE()), kEntries);
    EXPECT_EQ(dlg.CAPTION().toStdString(), "Klasse wählen");
    // The handler is queued before SHOW and works the dialog while it is up. SHOW comes back after
    // the handler has ended the dialog, so the results are read below it.
    boxes().dialog([&](DIALOGWINDOW& d) { c.act(static_cast<DLGKLASSE&>(d)); });
    dlg.SHOW();
    EXPECT_EQ(dlg.RESULT(), c.result);
    EXPECT_EQ(dlg.KLASSE(), c.klasse);
    EXPECT_EQ(dlg.IDKLASSE(), c.id);
  }
  // An empty class list chooses no class.
  fs::remove(data("Klassen.dbf"));
  // HOLEKLASSEN still succeeds with the table gone; the cache is then empty and the chooser
  // answers with id 0 and an empty name.
  ASSERT_TRUE(HOLEKLASSEN());
  DLGKLASSE empty(nullptr);
  EXPECT_EQ(empty.IDKLASSE(), 0);
  EXPECT_EQ(empty.KLASSE(), "");
}

TEST_F(ChooserTest, DlgKlasseNotenlisteSelectsSeveralClassesInListOrder) {
  DLGKLASSENOTENLISTE dlg(nullptr);
  EXPECT_EQ(entries(dlg.LSTKLASSE()), kEntries);
  EXPECT_EQ(dlg.SORTIERUNG(), "1");
  EXPECT_FALSE(dlg.OHNEVORSCHAU());
  // Starts at -1 so that a handler that never ran cannot be mistaken for one that saw no box.
  int boxesAtOk = -1;
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& k = static_cast<DLGKLASSENOTENLISTE&>(d);
    k.oDCPSHOK().CLICK();  // nothing selected: the box, and the dialog stays open
    boxesAtOk = static_cast<int>(boxes().shown().size());
    EXPECT_TRUE(k.isRunning());
    QListWidget* list = k.LSTKLASSE().listWidget();
    // Row 3 ("5a", id 31) is selected before row 1 ("9z", id 13), yet AKLASSEN has to give 13, 31:
    // the order is that of the list, not that of the selecting.
    list->item(3)->setSelected(true);
    list->item(1)->setSelected(true);
    // NoUpdate moves the current row without touching the selection, so both classes stay selected
    // while KLASSE and IDKLASSE follow row 1.
    list->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    k.RBD2().CLICK();
    k.CHKVORSCHAU().CLICK();
    k.oDCPSHOK().CLICK();
  });
  // Answers the message of the first OK, which comes up while the handler above is still running;
  // the reply therefore has to be queued before SHOW.
  boxes().reply(BOXREPLYOKAY);
  dlg.SHOW();
  // The dialog itself is the first entry of shown(), the message the second; hence the count of 2
  // and the index 1 below.
  EXPECT_EQ(boxesAtOk, 2);
  EXPECT_EQ(boxes().shown()[1].text.toStdString(), "Es muss mindestens eine Klasse ausgewählt werden.");
  EXPECT_EQ(boxes().shown()[1].caption.toStdString(), "Hinweis");
  EXPECT_EQ(dlg.RESULT(), 1);
  EXPECT_EQ(dlg.AKLASSEN(), (std::vector<int64_t>{13, 31}));
  EXPECT_EQ(dlg.SORTIERUNG(), "2");
  EXPECT_TRUE(dlg.OHNEVORSCHAU());
  EXPECT_EQ(dlg.KLASSE(), "9z   (9z)");
  EXPECT_EQ(dlg.IDKLASSE(), 13);
  EXPECT_EQ(dlg.GETKLASSENID(3), 12);
  // There are four entries, so position 5 lies past the end and gives 0 instead of an id.
  EXPECT_EQ(dlg.GETKLASSENID(5), 0);

  DLGKLASSENOTENLISTE cancelled(nullptr);
  boxes().dialog([](DIALOGWINDOW& d) { static_cast<DLGKLASSENOTENLISTE&>(d).oDCPSHCANCEL().CLICK(); });
  cancelled.SHOW();
  EXPECT_EQ(cancelled.RESULT(), 2);
  EXPECT_TRUE(cancelled.AKLASSEN().empty());
}

TEST_F(ChooserTest, DlgKillNotenEnablesOkWithAKindAndAsksForAClass) {
  DLGKILLNOTEN dlg(nullptr);
  EXPECT_EQ(dlg.CAPTION().toStdString(), "Eingaben löschen");
  EXPECT_EQ(entries(dlg.CMBKLASSE()), kEntries);
  EXPECT_EQ(dlg.KLASSE(), "") << "no class chosen at the start";
  EXPECT_EQ(dlg.IDKLASSE(), 0);
  EXPECT_FALSE(dlg.oDCPSHOK().ISENABLED());
  // The controls are worked before the dialog is shown. Each box is clicked twice, so all are
  // clear again when the dialog runs below.
  dlg.CHKTEXTE().CLICK();
  EXPECT_TRUE(dlg.oDCPSHOK().ISENABLED());
  dlg.CHKTEXTE().CLICK();
  EXPECT_FALSE(dlg.oDCPSHOK().ISENABLED());
  dlg.CHKALLE().CLICK();
  EXPECT_FALSE(dlg.CMBKLASSE().ISENABLED()) << "every class: the combo is off";
  dlg.CHKALLE().CLICK();
  EXPECT_TRUE(dlg.CMBKLASSE().ISENABLED());

  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& k = static_cast<DLGKILLNOTEN&>(d);
    k.CHKNOTEN().CLICK();
    k.CHKTEXTE().CLICK();
    k.oDCPSHOK().CLICK();  // no class: asked for one, the dialog stays open
    EXPECT_TRUE(k.isRunning());
    // Position 2 is "9z" with id 13. With a class chosen, the second OK goes through.
    k.CMBKLASSE().SELECTITEM(2);
    k.oDCPSHOK().CLICK();
  });
  boxes().reply(BOXREPLYOKAY);
  dlg.SHOW();
  EXPECT_EQ(boxes().shown()[1].text.toStdString(),
            "Bitte wählen Sie eine Klasse aus\r\noder kreuzen Sie \"in ALLEN Klassen\" an.");
  EXPECT_EQ(dlg.RESULT(), 1);
  EXPECT_TRUE(dlg.NOTEN());
  EXPECT_TRUE(dlg.TEXTE());
  EXPECT_FALSE(dlg.ALLEKLASSEN());
  EXPECT_EQ(dlg.KLASSE(), "9z   (9z)");
  EXPECT_EQ(dlg.IDKLASSE(), 13);

  DLGKILLNOTEN all(nullptr);
  // With CHKALLE ticked no class is needed. No reply is queued, as OK ends the dialog without a
  // message.
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& k = static_cast<DLGKILLNOTEN&>(d);
    k.CHKNOTEN().CLICK();
    k.CHKALLE().CLICK();
    k.oDCPSHOK().CLICK();
  });
  all.SHOW();
  EXPECT_EQ(all.RESULT(), 1);
  EXPECT_TRUE(all.ALLEKLASSEN());

  DLGKILLNOTEN cancelled(nullptr);
  boxes().dialog([](DIALOGWINDOW& d) { static_cast<DLGKILLNOTEN&>(d).oDCPSHCANCEL().CLICK(); });
  cancelled.SHOW();
  EXPECT_EQ(cancelled.RESULT(), 2);
}

TEST_F(ChooserTest, DlgKillEingabenOnlyListsTheClasses) {
  WINSHELL shell(ShellMode::Admin);
  // The window is created by its class name through the shell, and the cast proves that the name
  // leads to the right dialog. dlg only points to what window holds, and as it is never shown no
  // handler is queued.
  auto window = shell.createWindowClass(Symbol("DLGKILLEINGABEN"));
  auto* dlg = dynamic_cast<DLGKILLEINGABEN*>(window.get());
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(entries(dlg->CMBKLASSE()), kEntries);
  EXPECT_EQ(dlg->oDCPSHCLOSE().CAPTION().toStdString(), "Schließen");
}

}  // namespace
}  // namespace mv::testing
