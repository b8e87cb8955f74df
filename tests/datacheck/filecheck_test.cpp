// The table check run over a whole data set: a new data set, a second run, the list of upgraded tables,
// the pack of the report periods, the subject canon's orders and where each table is examined; a run
// that passes over the tables nobody wrote since the last run and still finds every fault.
#include <QGuiApplication>

#include "check_fixture.h"
#include "platform/runtime/strings.h"
#include "datacheck/filecheck.h"
#include "core/messages/dlganzeige.h"
#include "platform/table/failure.h"
#include "datacheck/check_stamps.h"

#include <algorithm>
#include <chrono>
#include <functional>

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
    p->erase("001/Tabellenpruefung.dat");  // the stamps of the tables found sound, taken again once trusted
  }
  EXPECT_EQ(differing(after, before), std::vector<std::string>{});
  // the canon's orders are as declared after the run, so a check finds nothing to do
  const CheckReport r = DBCHECK(data("FaecherKanon.dbf"), Symbol("DBFAECHERKANON"));
  EXPECT_FALSE(r.reindexed || r.upgraded);
  EXPECT_TRUE(fixedFiles().empty());
}

// A data set the check has settled: checked in full, then once more with three verbal texts written,
// then run again. Records the tables each later run checks in full (below the test folder).
class SettledDataSet : public CheckTest {
 protected:
  void settle() {
    FILECHECK();
    {
      DBSERVER v(data("Verbal.dbf"), false, false);
      ASSERT_TRUE(v.USED());
      for (const char* barcode : {"A1", "A2", "A3"}) {
        ASSERT_TRUE(v.APPEND());
        ASSERT_TRUE(v.FIELDPUT("BARCODE", Usual(barcode)));
        ASSERT_TRUE(v.FIELDPUT("NOTE", Usual("1")));
        ASSERT_TRUE(v.FIELDPUT("INHALT", Usual(std::string("Text zu ") + barcode)));
      }
      ASSERT_TRUE(v.CLOSE());
    }
    FILECHECK();
    FILECHECK();
    setFullCheckHook([this](const std::string& path) { checked_.push_back(fs::relative(path, base_).string()); });
  }
  void TearDown() override {
    setFullCheckHook({});
    setStampClockOffset(std::chrono::nanoseconds{0});
    CheckTest::TearDown();
  }
  // The tables the next run checks in full.
  std::vector<std::string> fullChecksOfARun() {
    checked_.clear();
    FILECHECK();
    return checked_;
  }

 public:
  // what the table of changes below uses
  using CheckTest::data;
  using CheckTest::expectOrdersAsDeclared;
  using CheckTest::fixedFiles;
  using CheckTest::structOf;
  // Puts a file's time back after a change.
  static void keepTime(const std::string& file, const std::function<void()>& change) {
    const auto time = fs::last_write_time(file);
    change();
    fs::last_write_time(file, time);
  }
  static void patch(const std::string& file, std::streamoff at, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 protected:
  std::vector<std::string> checked_;
};

using UnchangedTables = SettledDataSet;

// Stamps taken right after the writes (the files' bytes decide) and, once they are taken again long
// after them, their times and sizes: a run over tables nobody wrote since checks none in full and
// writes no file, not even the pack of the periods, the canon's index or the stamps.
TEST_F(UnchangedTables, AreCheckedByTheirHeaderOnlyAndNothingIsWritten) {
  setStampClockOffset(-std::chrono::hours(1));
  settle();
  const auto settled = picture(base_);
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  EXPECT_EQ(differing(picture(base_), settled), std::vector<std::string>{});

  setStampClockOffset(std::chrono::hours(1));
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});  // the stamps are taken again, now trusted
  EXPECT_EQ(differing(picture(base_), settled), std::vector<std::string>{"001/Tabellenpruefung.dat"});
  const auto trusted = picture(base_);
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  EXPECT_EQ(differing(picture(base_), trusted), std::vector<std::string>{});
  EXPECT_TRUE(fixedFiles().empty());
}

// One change since the last run, as a writer, another program, a damaged disk or a user with a file
// manager leaves it, and what the full check then finds.
struct Change {
  const char* name;
  const char* table;  // the path passed for the table, below the test folder
  bool justWritten;   // made right after the last writes (else long after)
  std::function<void(SettledDataSet&)> make;
  std::function<void(SettledDataSet&)> found;  // what the full check repaired or told
};

class ChangedTable : public SettledDataSet, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangedTable, IsCheckedInFullAndItsFaultFound) {
  const Change& c = GetParam();
  // right after the writes: "now" lies before the files' times, so the stamps hold the files' digests
  setStampClockOffset(c.justWritten ? -std::chrono::hours(1) : std::chrono::hours(1));
  settle();
  c.make(*this);
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{c.table});
  if (c.found) c.found(*this);
  // checked sound now: passed over by the next run
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
}

const Change kChanges[] = {
    {"HeaderFieldNameSizeAndTimeKept", "001/MRVDaten/NotenWorte.dbf", false,
     [](SettledDataSet& t) { t.keepTime(t.data("NotenWorte.dbf"), [&] { t.patch(t.data("NotenWorte.dbf"), 32, "X"); }); },
     [](SettledDataSet& t) {
       EXPECT_EQ(t.fixedFiles(), std::vector<std::string>{"NOTENWORTE"});
       EXPECT_EQ(t.structOf(t.data("NotenWorte.dbf")).at(0).name, "NR") << "upgraded back";
     }},
    {"TableOneByteLongerTimeKept", "001/MRVDaten/Noten.dbf", false,
     [](SettledDataSet& t) {
       t.keepTime(t.data("Noten.dbf"), [&] { std::ofstream(t.data("Noten.dbf"), std::ios::binary | std::ios::app).put('\x1A'); });
     },
     nullptr},
    {"TableTimeOnly", "001/MRVDaten/Noten.dbf", false,
     [](SettledDataSet& t) {
       fs::last_write_time(t.data("Noten.dbf"), fs::last_write_time(t.data("Noten.dbf")) + std::chrono::seconds(3));
     },
     nullptr},
    {"RecordInTheMiddle", "001/MRVDaten/Verbal.dbf", false,
     [](SettledDataSet& t) {
       DBSERVER v(t.data("Verbal.dbf"), false, false);
       ASSERT_TRUE(v.GOTO(2));
       ASSERT_TRUE(v.FIELDPUT("NOTE", Usual("2")));
     },
     nullptr},
    {"RecordInTheMiddleRightAfterTheWritesTimeKept", "001/MRVDaten/Verbal.dbf", true,
     [](SettledDataSet& t) {
       t.keepTime(t.data("Verbal.dbf"), [&] {
         DBSERVER v(t.data("Verbal.dbf"), false, false);
         ASSERT_TRUE(v.GOTO(2));
         ASSERT_TRUE(v.FIELDPUT("NOTE", Usual("2")));
       });
     },
     nullptr},
    {"IndexRemoved", "001/MRVDaten/Klassen.dbf", false, [](SettledDataSet& t) { ASSERT_TRUE(fs::remove(t.data("Klassen.cdx"))); },
     [](SettledDataSet& t) { t.expectOrdersAsDeclared(t.data("Klassen.cdx"), Symbol("DBKLASSEN")); }},
    {"IndexGivenAnOrder", "001/MRVDaten/Klassen.dbf", false,
     [](SettledDataSet& t) {
       DBSERVER k(t.data("Klassen.dbf"), false, false);
       ASSERT_TRUE(k.ORDCREATE(t.data("Klassen.cdx"), "EIGENE", k.FIELDNAME(1), false));
     },
     nullptr},
    {"IndexByteRightAfterTheWritesTimeKept", "001/MRVDaten/Klassen.dbf", true,
     [](SettledDataSet& t) { t.keepTime(t.data("Klassen.cdx"), [&] { t.patch(t.data("Klassen.cdx"), 0, "\x7F\x7F\x7F\x7F"); }); },
     [](SettledDataSet& t) { t.expectOrdersAsDeclared(t.data("Klassen.cdx"), Symbol("DBKLASSEN")); }},
    {"MemoTextWritten", "001/MRVDaten/Verbal.dbf", false,
     [](SettledDataSet& t) {
       DBSERVER v(t.data("Verbal.dbf"), false, false);
       ASSERT_TRUE(v.GOTO(2));
       ASSERT_TRUE(v.FIELDPUT("INHALT", Usual("Ein neuer Text")));
     },
     nullptr},
    {"MemoTimeOnly", "001/MRVDaten/Verbal.dbf", false,
     [](SettledDataSet& t) {
       fs::last_write_time(t.data("Verbal.fpt"), fs::last_write_time(t.data("Verbal.fpt")) - std::chrono::seconds(3));
     },
     nullptr},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedTable, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

// A missing memo file is told once per run, and the table is not taken for sound until the file is back
// and a full check found it so.
TEST_F(SettledDataSet, AMissingMemoFileIsToldAtEveryRunUntilItIsBack) {
  settle();
  fs::rename(data("Verbal.fpt"), data("Verbal.fpt.weg"));
  int handed = 0;
  platform::ScopedErrorHandler handler([&](const platform::Failure& f) {
    handed += f.subCode == platform::kSubMemoMissing;
    return platform::FailureAnswer::Fail;
  });
  for (int run = 1; run <= 2; ++run) {
    boxes().reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{"001/MRVDaten/Verbal.dbf"}) << run;
    EXPECT_EQ(handed, run);
    ASSERT_EQ(boxes().shown().size(), static_cast<size_t>(run));
    EXPECT_EQ(boxes().shown().back().text, "Eine FPT-Datei fehlt!\r\nProgrammabbruch unvermeidbar!");
  }
  fs::rename(data("Verbal.fpt.weg"), data("Verbal.fpt"));
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{"001/MRVDaten/Verbal.dbf"});
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  EXPECT_EQ(handed, 2);
  EXPECT_EQ(readLive(data("Verbal.dbf")).size(), 3u);
}

// The stamps file is the one shared file every workstation of the data folder writes: one that is
// damaged, of another program version or written in between by another workstation costs full checks
// and nothing else; and a workstation keeps the stamps the other one wrote.
TEST_F(SettledDataSet, AStampsFileDamagedOrWrittenElsewhereOnlyCostsFullChecks) {
  settle();
  const std::string stamps = dir("001") + "Tabellenpruefung.dat";
  ASSERT_TRUE(fs::exists(stamps));
  const auto read = [&] {
    std::ifstream in(stamps, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  std::string text = read();
  const auto write = [&](const std::string& t) {
    std::ofstream(stamps, std::ios::binary | std::ios::trunc) << t;
  };
  const size_t firstLine = text.find('\n') + 1;
  // another program version: everything in full, once
  write("Tabellenpruefung 0.0.000\n" + text.substr(firstLine));
  EXPECT_EQ(fullChecksOfARun().size(), checkedTables().size());
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  // every line cut short: in full, and nothing of the cut lines trusted
  text = read();
  std::string cut = text.substr(0, firstLine);
  for (size_t at = firstLine; at < text.size();) {
    const size_t end = text.find('\n', at);
    cut += text.substr(at, (end - at) / 2) + '\n';
    at = end + 1;
  }
  write(cut);
  EXPECT_EQ(fullChecksOfARun().size(), checkedTables().size());
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  // another workstation wrote the file meanwhile with only its own stamp of the class table: this one
  // reads it afresh, checks the rest in full and keeps the other's stamp when it writes its own
  text = read();
  std::string other = text.substr(0, firstLine);
  for (size_t at = firstLine; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at + 1);
    if (line.find("Klassen.dbf\t") != std::string::npos) other += line;
    at = end + 1;
  }
  write(other);
  const auto checked = fullChecksOfARun();
  EXPECT_EQ(checked.size(), checkedTables().size() - 1);
  EXPECT_EQ(std::count(checked.begin(), checked.end(), "001/MRVDaten/Klassen.dbf"), 0);
  EXPECT_EQ(fullChecksOfARun(), std::vector<std::string>{});
  // no working file of the writes is left beside it
  std::vector<std::string> beside;
  for (const auto& e : fs::directory_iterator(dir("001")))
    if (e.path().filename().string().starts_with("Tabellenpruefung")) beside.push_back(e.path().filename().string());
  EXPECT_EQ(beside, std::vector<std::string>{"Tabellenpruefung.dat"});
}

TEST_F(FileCheck, FixedFilesListExactlyTheUpgradedTablesInListOrder) {
  // a class table without its last field and a canon with a narrower short name; the pupil table fits
  DbStruct klassen = FIELDDESC2STRUCT(findTableClass(Symbol("DBKLASSEN"))->info->fieldDesc());
  klassen.pop_back();
  makeTable(data("Klassen.dbf"), klassen, {TableRecord{{{"KLASSE", Usual("5a")}, {"ID_KLASSE", Usual(1)}}}});
  DbStruct canon = FIELDDESC2STRUCT(findTableClass(Symbol("DBFAECHERKANON"))->info->fieldDesc());
  canon[3].length = 8;  // KURZ
  makeTable(data("FaecherKanon.dbf"), canon, {TableRecord{{{"KURZ", Usual("D")}, {"ID_FACH", Usual(3)}}}});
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
