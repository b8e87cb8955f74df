// The table check run over a whole data set: a new data set, a second run, the list of upgraded tables,
// the pack of the report periods, the subject canon's orders and where each table is examined.
#include <QGuiApplication>

#include "check_fixture.h"
#include "platform/runtime/strings.h"
#include "datacheck/filecheck.h"
#include "core/messages/dlganzeige.h"

namespace mv::testing {
namespace {

using FileCheck = CheckTest;

// Where the run examines each table: the file its class opens.
std::string examined(const CheckedTable& t) {
  const TableClassEntry* e = findTableClass(t.tableClass);
  return e->info->hasTableClass ? tablePathOf(*e->info) : checkedPath(t);
}

// The run's table list as it must be, in the run's order: the folder the path passed starts from
// (below the test's installation root), the file name passed, the table class, and the file examined
// (the one the class opens).
struct ListedTable {
  const char* folder;
  const char* file;
  const char* tableClass;
  const char* examined;
};
constexpr ListedTable kTableList[] = {
    {"001/MRVDaten", "Schueler.dbf", "DBSCHUELER", "001/MRVDaten/Schueler.dbf"},
    {"001/MRVDaten", "FaecherKanon.dbf", "DBFAECHERKANON", "001/MRVDaten/FaecherKanon.dbf"},
    {"001/MRVDaten", "Klassen.dbf", "DBKLASSEN", "001/MRVDaten/Klassen.dbf"},
    {"001/MRVDaten", "Noten.dbf", "DBNOTEN", "001/MRVDaten/Noten.dbf"},
    {"001/MRVDaten", "NotenWorte.dbf", "DBNOTENWORTE", "001/MRVDaten/NotenWorte.dbf"},
    {"001/MRVDaten", "Verbal.dbf", "DBGESAMTVERBAL", "001/MRVDaten/Verbal.dbf"},
    {"001/MRVDaten", "Beurteilung.dbf", "DBBEURTEILUNG", "001/MRVDaten/Beurteilung.dbf"},
    {"001/MRVDaten", "Beurteilung_S.dbf", "DBBEURTEILUNG_S", "001/MRVDaten/Beurteilung_S.dbf"},
    {"001/MRVDaten", "Lehrer_Mail.dbf", "DBLEHRER_MAIL", "001/MRVDaten/Lehrer_Mail.dbf"},
    {"001", "ZeitAbschnitt.dbf", "DBZEITABSCHNITT", "001/Zeitabschnitt.dbf"},
    {"001", "NKK/NKK_Schueler.dbf", "DBNKK_SCHUELER", "001/NKK/NKK_Schueler.dbf"},
    {"001", "NKK/NKK_Faecher.dbf", "DBNKK_FAECHER", "001/NKK/NKK_Faecher.dbf"},
    {"001", "NKK/NKK_Noten.dbf", "DBNKK_NOTEN", "001/NKK/NKK_Noten.dbf"},
    {"001", "FormularVersion.dbf", "DBFORMULARVERSION", "001/FormularVersion.dbf"},
    {"001/Formulierungen", "MRVTexte.dbf", "DBMRVTEXTE", "001/Formulierungen/MRVTexte.dbf"},
    {"001/Formulare", "Formulare.dbf", "DBFORMULARE", "001/Formulare/Formulare.dbf"},
    {"001/Formulare", "Deckblaetter.dbf", "DBDECKBLAETTER", "001/Formulare/Deckblaetter.dbf"},
    {"001/Formulare", "Beiblaetter.dbf", "DBBEIBLAETTER", "001/Formulare/Beiblaetter.dbf"},
    {"001/Formulare", "Def_Texte.dbf", "DBDEFTEXTE", "001/Formulierungen/Def_Texte.dbf"},
    {"001/Formulare", "Def_Bereiche.dbf", "DBDEFBEREICHE", "001/Formulierungen/Def_Bereiche.dbf"},
    {"", "MerovistaSchulen.dbf", "DBMEROVISTASCHULEN", "MerovistaSchulen.dbf"},
};

TEST_F(FileCheck, TableListIsTheRunsOrder) {
  const auto& tables = checkedTables();
  ASSERT_EQ(tables.size(), std::size(kTableList));
  for (size_t i = 0; i < tables.size(); ++i) {
    const ListedTable& want = kTableList[i];
    SCOPED_TRACE(std::to_string(i + 1) + " " + want.file);
    EXPECT_EQ(tables[i].tableClass, Symbol(want.tableClass));
    EXPECT_EQ(checkedPath(tables[i]), dir(want.folder) + want.file);
    EXPECT_EQ(examined(tables[i]), (base_ / want.examined).string());
  }
  EXPECT_EQ(checkedPath(tables.back()), base_.string() + "/" + "MerovistaSchulen.dbf");
  for (size_t i = 0; i < tables.size(); ++i)
    EXPECT_EQ(tables[i].tableClass, tableClasses()[i].symbol) << i;  // the registry keeps the same order
}

TEST_F(FileCheck, NewDataSetGetsEveryTableWithAllItsOrders) {
  std::vector<std::pair<std::string, std::string>> windows;
  setCheckWindowHook([&](platform::gui::DIALOGWINDOW& w, const std::string& text) {
    windows.emplace_back(w.CAPTION().toStdString(), text);
    auto* wait = dynamic_cast<DLGANZEIGE*>(&w);
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->ISVISIBLE());
    EXPECT_EQ(wait->text().toStdString(), text);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr) << "wait cursor";
  });
  SETGLOBAL(key::FIXEDFILES, Usual::makeArray({Usual("ALT")}));
  FILECHECK();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].first, "Datenbanken prüfen");
  EXPECT_EQ(windows[0].second, "Die Datenbanken werden überprüft!");
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(GETGLOBAL(key::FIXEDFILES).isArray());
  EXPECT_TRUE(fixedFiles().empty());
  for (const CheckedTable& t : checkedTables()) {
    const std::string file = examined(t);
    SCOPED_TRACE(file);
    ASSERT_TRUE(platform::exactFileExists(file));
    EXPECT_TRUE(readLive(file).empty());
    EXPECT_TRUE(AEQUAL(structArray(structOf(file)),
                       structArray(FIELDDESC2STRUCT(findTableClass(t.tableClass)->info->fieldDesc()))));
    if (!flattenIndexList(findTableClass(t.tableClass)->info->indexList()).empty() &&
        t.tableClass != Symbol("DBBEURTEILUNG"))
      expectOrdersAsDeclared(platform::withExtension(platform::resolvePath(file), ".cdx"), t.tableClass);
  }
  EXPECT_FALSE(platform::exactFileExists(dir("001/Formulare") + "Def_Texte.dbf"));
  const auto canon = ordersOf(data("FaecherKanon.cdx"));
  ASSERT_EQ(canon.size(), 6u);
  EXPECT_TRUE(canon.at("DUMMY").unique);
  EXPECT_EQ(canon.at("SORT_ORDER").key, "ID_BILD + ID_PROFIL + STUFE+ FACH_NR");
  EXPECT_FALSE(platform::exactFileExists(dir("001") + "FormularVersion.cdx"));
}

TEST_F(FileCheck, SecondRunWritesOnlyThePackAndTheCanonIndex) {
  FILECHECK();
  auto before = picture(base_);
  FILECHECK();
  auto after = picture(base_);
  for (auto* p : {&before, &after}) {
    p->erase("001/Zeitabschnitt.dbf");
    p->erase("001/Zeitabschnitt.cdx");
    p->erase("001/MRVDaten/FaecherKanon.cdx");
  }
  EXPECT_EQ(after, before);
  // the canon's orders are as declared after the run, so a check finds nothing to do
  const CheckReport r = DBCHECK(data("FaecherKanon.dbf"), Symbol("DBFAECHERKANON"));
  EXPECT_FALSE(r.reindexed || r.upgraded);
  EXPECT_TRUE(fixedFiles().empty());
}

TEST_F(FileCheck, FixedFilesListExactlyTheUpgradedTablesInListOrder) {
  // a class table without its last field and a canon with a narrower short name; the pupil table fits
  DbStruct klassen = FIELDDESC2STRUCT(findTableClass(Symbol("DBKLASSEN"))->info->fieldDesc());
  klassen.pop_back();
  makeTable(data("Klassen.dbf"), klassen, {Row{{{"KLASSE", Usual("5a")}, {"ID_KLASSE", Usual(1)}}}});
  DbStruct canon = FIELDDESC2STRUCT(findTableClass(Symbol("DBFAECHERKANON"))->info->fieldDesc());
  canon[3].length = 8;  // KURZ
  makeTable(data("FaecherKanon.dbf"), canon, {Row{{{"KURZ", Usual("D")}, {"ID_FACH", Usual(3)}}}});
  makeTable(data("Schueler.dbf"), FIELDDESC2STRUCT(findTableClass(Symbol("DBSCHUELER"))->info->fieldDesc()), {});
  FILECHECK();
  EXPECT_EQ(fixedFiles(), (std::vector<std::string>{"FAECHERKANON", "KLASSEN"}));
  EXPECT_EQ(readLive(data("Klassen.dbf")).at(0).at("KLASSE").asString(), platform::PADR("5a", 14));
  EXPECT_EQ(readLive(data("FaecherKanon.dbf")).at(0).at("KURZ").asString(), platform::PADR("D", 10));
  FILECHECK();
  EXPECT_TRUE(fixedFiles().empty());
}

TEST_F(FileCheck, DeletedReportPeriodsAreGoneAfterARun) {
  FILECHECK();
  {
    DBSERVER t(dir("001") + "Zeitabschnitt.dbf", false, false);
    for (const char* period : {"2023/24", "2024/25", "2025/26"}) {
      t.APPEND();
      t.FIELDPUT("ABSCHNITT", Usual(period));
    }
    t.GOTO(2);
    t.DELETE();
  }
  FILECHECK();
  DBSERVER t(dir("001") + "Zeitabschnitt.dbf", true, true);
  EXPECT_EQ(t.RECCOUNT(), 2);
  t.GOTO(2);
  EXPECT_EQ(t.FIELDGET("ABSCHNITT").asString().substr(0, 7), "2025/26");
}

TEST_F(FileCheck, CanonHeldElsewhereGetsItsOrdersReplacedInTheExistingFile) {
  FILECHECK();
  {
    DBSERVER t(data("FaecherKanon.dbf"), false, false);
    t.ORDCREATE(data("FaecherKanon.cdx"), "EIGENE", "BEZEICH", false);
  }
  DBSERVER other(data("FaecherKanon.dbf"), true, false);
  ASSERT_TRUE(other.USED());
  FILECHECK();
  const auto canon = ordersOf(data("FaecherKanon.cdx"));
  EXPECT_EQ(canon.size(), 7u);  // not deleted under the other workstation: its own order stays
  EXPECT_TRUE(canon.at("DUMMY").unique);
  other.CLOSE();
  FILECHECK();
  EXPECT_EQ(ordersOf(data("FaecherKanon.cdx")).size(), 6u);
}

TEST_F(FileCheck, ReportPeriodsHeldElsewhereAreNotPackedAndTheRunGoesOn) {
  FILECHECK();
  {
    DBSERVER t(dir("001") + "Zeitabschnitt.dbf", false, false);
    t.APPEND();
    t.DELETE();
  }
  fs::remove(base_ / "MerovistaSchulen.dbf");
  DBSERVER other(dir("001") + "Zeitabschnitt.dbf", true, false);
  FILECHECK();
  EXPECT_EQ(other.RECCOUNT(), 1);
  EXPECT_TRUE(fs::exists(base_ / "MerovistaSchulen.dbf"));
  EXPECT_TRUE(boxes().shown().empty());
}

}  // namespace
}  // namespace mv::testing
