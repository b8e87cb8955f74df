// The text areas dialog "Textbereiche verwalten" over real tables: opening through the shell command,
// the kind list, a new area with its numbers, placeholder and boxes, renaming, deleting with the
// count of wordings, moving up and down; refused names and cancelled dialogs change nothing.
#include <gtest/gtest.h>


#include "core/shell/winshell.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"
#include "texts/dlgtextbereich_edit.h"
#include "texts/dlgtextbereiche.h"
#include "texts/text_areas.h"
#include "wording_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

class TextAreasDialog : public WordingTest {
 protected:
  std::unique_ptr<DLGTEXTBEREICHE> open() { return createWindow<DLGTEXTBEREICHE>(nullptr); }
  // The records of the area table in the grid's order (sorter order, the kind's rows only).
  static std::vector<int64_t> listed(DLGTEXTBEREICHE& dlg) {
    std::vector<int64_t> out;
    DBDEFBEREICHE_VO& t = *dlg.areaTable();
    const int64_t keep = t.RECNO();
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.RECNO());
    t.GOTO(keep);
    return out;
  }
  // The name dialog answers with name and "Speichern".
  static DialogBroker::DialogWork saveName(std::string name, std::string caption, std::string shown) {
    return [name, caption, shown](DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGTEXTBEREICH_EDIT&>(d);
      EXPECT_EQ(d.CAPTION().toStdString(), caption);
      EXPECT_EQ(dialog.ANZEIGE(), shown);
      dialog.ANZEIGE(name);
      dialog.oDCPSHSAVE().CLICK();
    };
  }
};

const char* const kPlaceholder = "<Texte für neuen Bereich müssen noch erfasst bzw. eingelesen werden>";

TEST_F(TextAreasDialog, OpensOnVerbal1AndFollowsTheKindList) {
  const std::vector<int64_t> rows = addAreas({{1, 2, "Schreiben", "002"},
                                              {2, 11, "Präsentation", "001"},
                                              {3, 2, "Lesen", "001"},
                                              {4, 2, "Rechnen", "003"},
                                              {5, 11, "Dokumentation", "002"}});
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTBEREICHE&>(d);
    EXPECT_EQ(d.CAPTION(), "Textbereiche verwalten");
    const char* names[] = {"Bemerkungen", "Verbal 1",    "Verbal 2",   "AGs / EBAs", "Verhalten 1",
                           "Verhalten 2", "Arbeiten 1",  "Arbeiten 2", "Lernen 1",   "Lernen 2",
                           "Projektbeurteilung", "Lernentwicklungsbericht"};
    ASSERT_EQ(dlg.CBFORMULIERUNGEN().ITEMCOUNT(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dlg.CBFORMULIERUNGEN().GETITEM(i + 1), names[i]);
    EXPECT_EQ(dlg.CBFORMULIERUNGEN().CURRENTITEMNO(), 2);
    EXPECT_EQ(dlg.kind(), 2);
    EXPECT_EQ(dlg.areaTable()->DBFILTER(), "Texte_ID=2");
    BBROWSER& grid = dlg.BBROWSER();
    EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{rows[2], rows[0], rows[3]}));
    EXPECT_EQ(grid.cellText(0, 1).trimmed(), "Lesen");
    EXPECT_EQ(grid.cellText(2, 1).trimmed(), "Rechnen");
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Textbereich");
    EXPECT_FALSE(grid.EDITABLE());
    EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
    EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), grid.DATAAREAWIDTH());
    EXPECT_EQ(dlg.oDCPSHKILL().TOOLTIPTEXT(), "Ausgewählten Textbereich löschen");
    screenshot(d, "textbereiche_verwalten.png");

    choose(dlg.CBFORMULIERUNGEN(), 11);
    EXPECT_EQ(dlg.kind(), 11);
    EXPECT_EQ(dlg.areaTable()->DBFILTER(), "Texte_ID=11");
    EXPECT_EQ(grid.shownRecords(), (std::vector<int64_t>{rows[1], rows[4]}));
    EXPECT_EQ(dlg.areaTable()->RECNO(), rows[1]);

    choose(dlg.CBFORMULIERUNGEN(), 4);  // a kind without areas: nothing to edit, delete or move
    EXPECT_TRUE(grid.shownRecords().empty());
    EXPECT_FALSE(dlg.oDCPSHEDIT().ISENABLED());
    EXPECT_FALSE(dlg.oDCPSHKILL().ISENABLED());
    EXPECT_FALSE(dlg.oDCPSHHOCH().ISENABLED());
    EXPECT_FALSE(dlg.oDCPSHRUNTER().ISENABLED());
    EXPECT_TRUE(dlg.oDCPSHNEU().ISENABLED());
    dlg.PSHKILL();  // asks nothing
    dlg.PSHEDIT();
    dlg.oDCPSHCLOSE().CLICK();
    EXPECT_EQ(dlg.areaTable(), nullptr);
  });
  EXPECT_EQ(shell.dispatch("TEXTBEREICHE"), DispatchResult::Command);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].kind, ShownKind::Dialog);
}

TEST_F(TextAreasDialog, OutsideAdministratorModeTheCommandDoesNothing) {
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  BoxScript script;  // any box or dialog fails the test
  EXPECT_EQ(shell.dispatch("TEXTBEREICHE"), DispatchResult::Command);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(TextAreasDialog, NewAreaIsNumberedAndGetsOnePlaceholderWording) {
  std::vector<Area> rows;
  std::vector<Wording> words;
  for (int i = 1; i <= 8; ++i) {
    rows.push_back({i, 2, "Bereich " + std::to_string(i), threeDigits(i)});
    words.push_back({2, twoDigits(i), "01", threeDigits(i), "Bereich " + std::to_string(i)});
  }
  rows.push_back({20, 3, "Anderswo", "001"});
  addAreas(rows);
  addWordings(words);
  auto dlg = open();
  BoxScript script;
  script.dialog(saveName("Sport", "Neuer Textbereich", "")).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  dlg->PSHNEU();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[0].dialogName, "dlgTextBereich_Edit_vo");
  EXPECT_EQ(script.shown()[1].caption, "");
  EXPECT_EQ(script.shown()[1].text, "2\r\n09\r\nSport\r\n009");
  EXPECT_EQ(script.shown()[2].caption, "Info");
  EXPECT_EQ(script.shown()[2].text,
            "Dieser Textbereich steht nun bei der Eingabe von Textvorschlägen (Menü Verwalten - Formulierungshilfen) "
            "im Karteireiter 'Verbal 1' zur Verfügung.");
  EXPECT_EQ(areas().size(), 10u);
  EXPECT_EQ(areas().back(), (Area{21, 2, "Sport", "009"}));
  EXPECT_EQ(wordings().size(), 9u);
  EXPECT_EQ(wordings().back(), (Wording{2, "09", "01", "009", "Sport", kPlaceholder, ""}));
  EXPECT_EQ(listed(*dlg).size(), 9u);
  EXPECT_EQ(dlg->areaTable()->RECNO(), 1) << "the grid goes to its first row";
  EXPECT_TRUE(dlg->areaTable()->LOCKLIST().empty());
  EXPECT_FALSE(dlg->areaTable()->fileLocked());

  // A kind without wordings starts at 01 and 001.
  choose(dlg->CBFORMULIERUNGEN(), 12);
  script.dialog(saveName("Projekt", "Neuer Textbereich", "")).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  dlg->PSHNEU();
  EXPECT_EQ(script.shown().back().text.toStdString(),
            "Dieser Textbereich steht nun bei der Eingabe von Textvorschlägen (Menü Verwalten - Formulierungshilfen) "
            "im Karteireiter 'Lernentwicklungsbericht' zur Verfügung.");
  EXPECT_EQ(areas().back(), (Area{22, 12, "Projekt", "001"}));
  EXPECT_EQ(wordings().back(), (Wording{12, "01", "01", "001", "Projekt", kPlaceholder, ""}));
}

TEST_F(TextAreasDialog, RefusedOrCancelledNamesAddNothing) {
  addAreas({{1, 2, "Lesen", "001"}});
  addWordings({{2, "01", "01", "001", "Lesen"}});
  auto dlg = open();
  const auto before = std::make_pair(wordings(), areas());
  BoxScript script;
  // Refusals keep the name dialog open; then it is cancelled, closed through its frame, or saved.
  script.dialog([](DIALOGWINDOW& d) {
    auto& name = dynamic_cast<DLGTEXTBEREICH_EDIT&>(d);
    for (const std::string& bad : {std::string(), std::string("  "), std::string(31, 'x'), std::string("Lesen ")}) {
      name.ANZEIGE(bad);
      name.oDCPSHSAVE().CLICK();
      EXPECT_TRUE(name.isRunning()) << bad;
    }
    name.oDCPSHCANCEL().CLICK();
  });
  for (int i = 0; i < 4; ++i) script.reply(BOXREPLYOKAY);
  dlg->PSHNEU();
  ASSERT_EQ(script.shown().size(), 5u);
  const char* problems[] = {"Bitte geben Sie eine Bezeichnung für den Textbereich ein.",
                            "Bitte geben Sie eine Bezeichnung für den Textbereich ein.",
                            "Die Bezeichnung eines Textbereichs darf höchstens 30 Zeichen lang sein.",
                            "In diesem Text gibt es schon einen Textbereich \"Lesen\"."};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(script.shown()[1 + i].text, problems[i]);
    EXPECT_EQ(script.shown()[1 + i].caption, "Info");
  }
  script.dialog([](DIALOGWINDOW& d) { d.CLOSE(); });
  dlg->PSHNEU();
  EXPECT_EQ(std::make_pair(wordings(), areas()), before);
}

TEST_F(TextAreasDialog, NoNewAreaPastNumber99) {
  addAreas({{1, 2, "Lesen", "001"}});
  addWordings({{2, "99", "01", "001", "Lesen"}});
  auto dlg = open();
  BoxScript script;
  script.reply(BOXREPLYOKAY);  // no name is asked
  dlg->PSHNEU();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Info");
  EXPECT_EQ(script.shown()[0].text,
            "In diesem Text können keine weiteren Textbereiche angelegt werden: die höchste Bereichsnummer 99 ist "
            "bereits vergeben.");
  EXPECT_EQ(areas().size(), 1u);
}

TEST_F(TextAreasDialog, RenameWritesTheAreaAndTheWordingsWithItsSorter) {
  const std::vector<int64_t> rows =
      addAreas({{1, 2, "Lesen", "001"}, {2, 2, "Schreiben", "002"}, {3, 3, "Lesen", "001"}});
  addWordings({{2, "01", "01", "001", "Lesen", "a"},
               {2, "02", "01", "002", "Schreiben", "b"},
               {3, "01", "01", "001", "Lesen", "c"},
               {2, "01", "02", "001", "Lesen", "d"}});
  auto dlg = open();
  ASSERT_EQ(dlg->areaTable()->RECNO(), rows[0]);
  BoxScript script;
  const std::string name = "Lesen und Rechtschreibung 1234";  // 30 characters: the most a wording keeps
  script.dialog([&](DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGTEXTBEREICH_EDIT&>(d);
    EXPECT_EQ(d.CAPTION(), "Textbereich bearbeiten");
    EXPECT_EQ(dialog.ANZEIGE(), "Lesen");
    dialog.ANZEIGE(name + "xxxxxxxxxx");  // 40 characters
    dialog.oDCPSHSAVE().CLICK();
    dialog.ANZEIGE("Schreiben");
    dialog.oDCPSHSAVE().CLICK();
    dialog.ANZEIGE(name);
    dialog.oDCPSHSAVE().CLICK();
  });
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  dlg->PSHEDIT();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].text, "Die Bezeichnung eines Textbereichs darf höchstens 30 Zeichen lang sein.");
  EXPECT_EQ(script.shown()[2].text, "In diesem Text gibt es schon einen Textbereich \"Schreiben\".");
  EXPECT_EQ(areas(), (std::vector<Area>{{1, 2, name, "001"}, {2, 2, "Schreiben", "002"}, {3, 3, "Lesen", "001"}}));
  EXPECT_EQ(wordings(), (std::vector<Wording>{{2, "01", "01", "001", name, "a"},
                                              {2, "02", "01", "002", "Schreiben", "b"},
                                              {3, "01", "01", "001", "Lesen", "c"},
                                              {2, "01", "02", "001", name, "d"}}));
  EXPECT_EQ(dlg->areaTable()->RECNO(), rows[0]);

  // The own name again is taken; cancelling changes nothing.
  script.dialog(saveName(name, "Textbereich bearbeiten", name));
  dlg->PSHEDIT();
  const auto before = std::make_pair(wordings(), areas());
  script.dialog([](DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGTEXTBEREICH_EDIT&>(d);
    dialog.ANZEIGE("Anders");
    dialog.oDCPSHCANCEL().CLICK();
  });
  dlg->PSHEDIT();
  EXPECT_EQ(std::make_pair(wordings(), areas()), before);
}

TEST_F(TextAreasDialog, DeleteAsksAndCountsTheAreasWordings) {
  const char* question =
      "Hierüber werden auch alle in diesem Textbereich erfassten Textvorschläge gelöscht. Bereits bei Schülern "
      "erfasste Texte bleiben erhalten.\r\n\r\nWollen Sie diesen Textbereich mit den dazugehörigen Textvorschlägen "
      "wirklich löschen?";
  const struct {
    int wordings;
    const char* report;
  } cases[] = {{3, "Es wurden 3 Textvorschäge gelöscht!"},
               {1, "Es wurden 1 Textvorschlag gelöscht!"},
               {0, "Es wurden 0 Textvorschäge gelöscht!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    platform::DBSERVER::closeAll();
    for (const char* cls : {"DBMRVTEXTE", "DBDEFBEREICHE"})
      ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol(cls))->info,
                                      tablePathOf(*findTableClass(platform::Symbol(cls))->info)));
    // Two areas of one kind share the name (as older data may): only the wordings of the area's own
    // sorter go.
    addAreas({{1, 2, "Lesen", "001"}, {2, 2, "Lesen", "002"}, {3, 5, "Lesen", "001"}});
    std::vector<Wording> kept = {{2, "02", "01", "002", "Lesen", "bleibt"}, {5, "01", "01", "001", "Lesen", "auch"}};
    std::vector<Wording> all = kept;
    for (int i = 1; i <= c.wordings; ++i) all.push_back({2, "01", twoDigits(i), "001", "Lesen", "weg"});
    addWordings(all);
    auto dlg = open();
    BoxScript script;
    script.reply(BOXREPLYNO);
    dlg->PSHKILL();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Bitte unbedingt beachten");
    EXPECT_EQ(script.shown()[0].text, question);
    EXPECT_EQ(script.shown()[0].defaultButton, BOXREPLYNO);
    EXPECT_EQ(areas().size(), 3u);
    EXPECT_EQ(wordings().size(), all.size());

    script.reply(BOXREPLYYES).reply(BOXREPLYOKAY);
    dlg->PSHKILL();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].caption, "Info");
    EXPECT_EQ(script.shown()[2].text, c.report);
    EXPECT_EQ(areas(), (std::vector<Area>{{2, 2, "Lesen", "002"}, {3, 5, "Lesen", "001"}}));
    EXPECT_EQ(wordings(), kept);
    EXPECT_EQ(listed(*dlg), (std::vector<int64_t>{2}));
  }
}

TEST_F(TextAreasDialog, MovingExchangesTheSortersInBothTables) {
  const std::vector<int64_t> rows = addAreas(
      {{1, 2, "Lesen", "001"}, {2, 2, "Schreiben", "002"}, {3, 2, "Rechnen", "003"}, {4, 3, "Lesen", "001"}});
  const std::vector<int64_t> w = addWordings({{2, "01", "01", "001", "Lesen", "l1"},
                                              {2, "02", "01", "002", "Schreiben", "s1"},
                                              {3, "01", "01", "001", "Lesen", "andere"},
                                              {2, "01", "02", "001", "Lesen", "l2"},
                                              {2, "03", "01", "003", "Rechnen", "r1"},
                                              {2, "02", "02", "002", "Schreiben", "s2"}});
  auto dlg = open();
  BoxScript script;  // moving shows no box
  // "Hoch" on the first area and "Runter" on the last change nothing.
  const auto before = std::make_pair(wordings(), areas());
  dlg->PSHHOCH();
  dlg->BBROWSER().GOTO(rows[2]);
  dlg->PSHRUNTER();
  EXPECT_EQ(std::make_pair(wordings(), areas()), before);
  EXPECT_EQ(rankOrder(), (std::vector<int64_t>{w[0], w[3], w[1], w[5], w[4], w[2]}));

  // "Hoch" on the second area: it is first and still the current row.
  dlg->BBROWSER().GOTO(rows[1]);
  dlg->PSHHOCH();
  EXPECT_EQ(areas(), (std::vector<Area>{{1, 2, "Lesen", "002"}, {2, 2, "Schreiben", "001"},
                                        {3, 2, "Rechnen", "003"}, {4, 3, "Lesen", "001"}}));
  EXPECT_EQ(wordings(), (std::vector<Wording>{{2, "01", "01", "002", "Lesen", "l1"},
                                              {2, "02", "01", "001", "Schreiben", "s1"},
                                              {3, "01", "01", "001", "Lesen", "andere"},
                                              {2, "01", "02", "002", "Lesen", "l2"},
                                              {2, "03", "01", "003", "Rechnen", "r1"},
                                              {2, "02", "02", "001", "Schreiben", "s2"}}));
  EXPECT_EQ(dlg->areaTable()->RECNO(), rows[1]);
  EXPECT_EQ(listed(*dlg), (std::vector<int64_t>{rows[1], rows[0], rows[2]}));
  // The index followed every write: the wording grids show the new order at once.
  EXPECT_EQ(rankOrder(), (std::vector<int64_t>{w[1], w[5], w[0], w[3], w[4], w[2]}));

  // "Runter" on the last but one area, then on the same area at the bottom.
  dlg->BBROWSER().GOTO(rows[0]);
  dlg->PSHRUNTER();
  dlg->PSHRUNTER();
  EXPECT_EQ(listed(*dlg), (std::vector<int64_t>{rows[1], rows[2], rows[0]}));
  EXPECT_EQ(dlg->areaTable()->RECNO(), rows[0]);
  EXPECT_EQ(rankOrder(), (std::vector<int64_t>{w[1], w[5], w[4], w[0], w[3], w[2]}));
  EXPECT_TRUE(dlg->areaTable()->LOCKLIST().empty());
  EXPECT_TRUE(script.shown().empty());
}

}  // namespace
}  // namespace mv::testing
