// The reorganisation over a whole data set: the refusals, the pack and index rebuild of every group,
// the verbal texts, the protocol files byte for byte, tables held by another workstation or failing on
// the disk, a second run, a run after one table was written, and the start-up's maintenance step.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <regex>

#include "check_fixture.h"
#include "core/startup/conventions.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "data/user_count.h"
#include "datacheck/filecheck.h"
#include "datacheck/maintenance_commands.h"
#include "datacheck/reorganisation.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "tests/support/other_workstation.h"
#include "tests/support/registrations.h"

namespace mv::testing {
namespace {

using platform::gui::BoxIcon;

std::string readNativeFile(const std::string& path) {
  std::ifstream in(platform::nativePath(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A protocol file's bytes as the run must write them, with the date line taken from the file (after
// checking its form and that it names today).
std::string expectedProtocol(const std::string& written, const std::vector<std::pair<std::string, bool>>& tables) {
  const std::string ausgefuehrt = platform::utf8ToCp1252("Ausgeführt am: ");
  std::smatch m;
  const std::regex dateLine(ausgefuehrt + R"((\d\d\.\d\d\.\d{4})   \d\d:\d\d:\d\d\r\n)");
  if (!std::regex_search(written, m, dateLine)) return "no date line";
  EXPECT_EQ(m[1].str(), dateToText(platform::Date::today()));
  std::string out = "\r\nProtokollierung der Reorganisation\r\n\r\n" + m[0].str() + " \r\n";
  for (const auto& [name, ok] : tables) out += platform::PADR(name, 30) + (ok ? ":  OK" : ":  Nicht OK") + "\r\n";
  return out;
}

class Reorganisation : public CheckTest {
 protected:
  void TearDown() override {
    SETGLOBAL(key::FENSTEROFFEN, false);
    registrations_.clear();
    CheckTest::TearDown();
  }

  std::string root(const std::string& file) const { return dir("001") + file; }
  std::string wording(const std::string& file) const { return dir("001/Formulierungen") + file; }
  std::string forms(const std::string& file) const { return dir("001/Formulare") + file; }

  // n workstations checked in on the data folder, and one on another report period's folder, each
  // running (its live registration held).
  void registerUsers(int n) {
    std::vector<TableRecord> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back(TableRecord{{{"USER", Usual("PC" + std::to_string(i))}, {"PFAD", Usual(dir("001/MRVDaten"))},
                          {"CHECKED_IN", Usual(true)}}});
    rows.push_back(TableRecord{{{"PFAD", Usual(dir("001/2024_25-1. Halbjahr"))}, {"CHECKED_IN", Usual(true)}}});
    makeTable(root("MerovistaUser.dbf"),
              {{"USER", 'C', 100, 0}, {"CHECKED_IN", 'L', 1, 0}, {"PFAD", 'C', 500, 0}}, rows);
    registrations_ = testing::holdRegistrations(root("MerovistaUser.dbf"));
  }
  std::vector<std::unique_ptr<LiveRegistration>> registrations_;

  // The first field's value of record i of the fixture.
  static Usual valueFor(char type, int i) {
    return type == 'N' ? Usual(int64_t{i}) : Usual("R" + std::to_string(i));
  }

  // Four records, the second and the fourth marked as deleted, and an order of the school's own beside
  // the declared ones.
  static void fill(const std::string& path) {
    DBSERVER t(path, false, false);
    ASSERT_TRUE(t.USED()) << path;
    const char type = t.DBSTRUCT()[0].type;
    for (int i = 1; i <= 4; ++i) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT(1, valueFor(type, i)));
      if (i % 2 == 0) {
        ASSERT_TRUE(t.DELETE());
      }
    }
    ASSERT_TRUE(t.ORDCREATE("", "EIGENE", t.FIELDNAME(1)));
  }

  // The verbal texts of the fixture: BARCODE → INHALT, the deleted ones marked.
  static std::vector<TableRecord> verbalRows() {
    auto row = [](const char* barcode, const char* text, bool deleted) {
      return TableRecord{{{"BARCODE", Usual(barcode)}, {"INHALT", Usual(text)}}, deleted};
    };
    return {row("1", "", false),   row("2", "weg", true), row("3", "   ", false),
            row("4", " ", false),  row("5", "  Ein Text  ", false), row("6", "", true)};
  }

  // A data set as the table check run makes it, with records and own orders in every table the
  // reorganisation touches.
  void makeDataSet() {
    FILECHECK();
    for (int group = 1; group <= 3; ++group)
      for (const std::string& file : GETFILES(group))
        if (FILEBASENAME(file) != "Verbal") fill(file);
    fill(root("NKK/NKK_Faecher.dbf"));
    fill(root("NKK/NKK_Noten.dbf"));
    DBSERVER verbal(data("Verbal.dbf"), false, false);
    ASSERT_TRUE(verbal.USED());
    for (const TableRecord& r : verbalRows()) {
      ASSERT_TRUE(verbal.APPEND());
      for (const auto& [name, value] : r.values) ASSERT_TRUE(verbal.FIELDPUT(name, value));
      if (r.deleted) {
        ASSERT_TRUE(verbal.DELETE());
      }
    }
  }

  static int64_t recordsIn(const std::string& path) {
    DBSERVER t(path, true, true);
    return t.USED() ? t.RECCOUNT() : -1;
  }

  // The first field of every live record, as trimmed text.
  static std::vector<std::string> firstValues(const std::string& path) {
    std::vector<std::string> out;
    const std::string first = structOf(path).at(0).name;
    for (const Values& v : readLive(path)) {
      const Usual& value = v.at(first);
      out.push_back(value.isString() ? platform::ALLTRIM(value.asString()) : platform::NTRIM(value));
    }
    return out;
  }

  // The table holds exactly the fixture's live records, in order.
  static void expectPacked(const std::string& path) {
    SCOPED_TRACE(path);
    EXPECT_EQ(recordsIn(path), 2);
    const bool number = structOf(path).at(0).type == 'N';
    EXPECT_EQ(firstValues(path), (number ? std::vector<std::string>{"1", "3"} : std::vector<std::string>{"R1", "R3"}));
  }

  // The index file holds the declared orders only, each consistent with the table.
  void expectIndexRebuilt(const std::string& path, const char* tableClass) {
    SCOPED_TRACE(path);
    const std::string bag = platform::withExtension(platform::resolvePath(path), ".cdx");
    if (std::string(tableClass) != "DBBEURTEILUNG") expectOrdersAsDeclared(bag, Symbol(tableClass));
    EXPECT_EQ(ordersOf(bag).count("EIGENE"), 0u);
    DBSERVER t(path, true, true);
    for (const auto& [name, order] : ordersOf(bag)) EXPECT_TRUE(t.checkOrder(name).isOk()) << name;
  }

  std::vector<std::string> protocolsPresent() const {
    std::vector<std::string> out;
    for (int g = 1; g <= 3; ++g)
      if (fs::exists(platform::nativePath(protocolPath(g)))) out.push_back(protocolPath(g));
    return out;
  }
};

const std::pair<const char*, const char*> kGroupTables[] = {
    {"001/Formulare/Formulare.dbf", "DBFORMULARE"},       {"001/Formulare/Deckblaetter.dbf", "DBDECKBLAETTER"},
    {"001/Formulare/Beiblaetter.dbf", "DBBEIBLAETTER"},   {"001/MRVDaten/Schueler.dbf", "DBSCHUELER"},
    {"001/MRVDaten/Klassen.dbf", "DBKLASSEN"},            {"001/MRVDaten/Verbal.dbf", "DBGESAMTVERBAL"},
    {"001/MRVDaten/FaecherKanon.dbf", "DBFAECHERKANON"},  {"001/MRVDaten/Beurteilung.dbf", "DBBEURTEILUNG"},
    {"001/MRVDaten/Beurteilung_S.dbf", "DBBEURTEILUNG_S"},
    {"001/Formulierungen/MRVTexte.dbf", "DBMRVTEXTE"},    {"001/Formulierungen/Def_Texte.dbf", "DBDEFTEXTE"},
    {"001/Formulierungen/Def_Bereiche.dbf", "DBDEFBEREICHE"},
};

TEST_F(Reorganisation, GroupsListTheirTablesInOrder) {
  auto names = [](int group) {
    std::vector<std::string> out;
    for (const std::string& f : GETFILES(group)) out.push_back(f);
    return out;
  };
  EXPECT_EQ(names(1), (std::vector<std::string>{forms("Formulare.dbf"), forms("Deckblaetter.dbf"),
                                                forms("Beiblaetter.dbf")}));
  EXPECT_EQ(names(2), (std::vector<std::string>{data("Schueler.dbf"), data("Klassen.dbf"), data("Verbal.dbf"),
                                                data("Faecherkanon.dbf"), data("Beurteilung.dbf"),
                                                data("Beurteilung_S.dbf")}));
  EXPECT_EQ(names(3), std::vector<std::string>{wording("MRVTexte.dbf")});
  std::ofstream(wording("DEF_TEXTE.DBF")).put('x');  // found in any letter case
  EXPECT_EQ(names(3), (std::vector<std::string>{wording("MRVTexte.dbf"), wording("Def_Texte.dbf"),
                                                wording("Def_Bereiche.dbf")}));
  EXPECT_TRUE(names(0).empty());
  EXPECT_TRUE(names(4).empty());
  EXPECT_EQ(protocolPath(2), root("Protokoll_Reorganisation_2.txt"));
}

TEST_F(Reorganisation, RefusalsWriteNothing) {
  struct Case {
    int users;
    bool inputWindow;
    ReorganisationOutcome outcome;
    const char* text;
  };
  const Case cases[] = {
      {2, false, ReorganisationOutcome::OtherUsers,
       "Es sind noch andere Anwender aktiv.\r\nDatenreorganisation im Moment nicht möglich!"},
      {1, true, ReorganisationOutcome::InputWindowOpen,
       "Es ist noch ein Eingabefenster geöffnet.\r\nDatenreorganisation im Moment nicht möglich!"},
  };
  makeDataSet();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    registerUsers(c.users);
    SETGLOBAL(key::FENSTEROFFEN, c.inputWindow);
    DBSERVER own(data("Klassen.dbf"), true, false);
    const auto before = picture(base_);
    boxes().reply(platform::gui::BOXREPLYOKAY);
    EXPECT_EQ(REORGANISATION(), c.outcome);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].caption, "Hinweis");
    EXPECT_EQ(boxes().shown()[0].text.toStdString(), c.text);
    EXPECT_EQ(boxes().shown()[0].icon, BoxIcon::Stop);
    EXPECT_EQ(picture(base_), before);
    EXPECT_TRUE(own.USED()) << "the program's tables stay open";
    platform::gui::DialogBroker::instance().clearShown();
    fs::remove(platform::nativePath(root("MerovistaUser.dbf")));
  }
  // the start-up's run skips without a word while others are registered
  registerUsers(2);
  const auto before = picture(base_);
  EXPECT_FALSE(REORGANISATIONSTART());
  EXPECT_TRUE(boxes().shown().empty());
  EXPECT_EQ(picture(base_), before);
}

TEST_F(Reorganisation, RunPacksEveryTableRebuildsEveryIndexAndWritesTheProtocols) {
  makeDataSet();
  ASSERT_TRUE(fs::remove(platform::nativePath(platform::resolvePath(forms("Beiblaetter.cdx")))));  // no index
  registerUsers(1);  // this workstation alone
  DBSERVER own(data("Schueler.dbf"), true, false);
  ASSERT_TRUE(own.USED());
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  EXPECT_TRUE(boxes().shown().empty());
  EXPECT_FALSE(own.USED()) << "the program's own tables are closed first";
  for (const auto& [file, cls] : kGroupTables) {
    const std::string path = dir("") + file;
    if (std::string(cls) != "DBGESAMTVERBAL") expectPacked(path);
    expectIndexRebuilt(path, cls);
  }
  // the grade-index-card tables get their indexes anew but keep their deleted records
  for (const char* nkk : {"NKK/NKK_Faecher.dbf", "NKK/NKK_Noten.dbf"}) {
    EXPECT_EQ(recordsIn(root(nkk)), 4);
    expectIndexRebuilt(root(nkk), std::string(nkk).find("Faecher") != std::string::npos ? "DBNKK_FAECHER" : "DBNKK_NOTEN");
  }
  std::vector<std::string> texts;
  for (const Values& v : readLive(data("Verbal.dbf"))) texts.push_back(v.at("INHALT").asString());
  EXPECT_EQ(texts, (std::vector<std::string>{" ", " ", " ", "  Ein Text  "}));

  const std::vector<std::vector<std::pair<std::string, bool>>> expected{
      {{"Formulare", true}, {"Deckblaetter", true}, {"Beiblaetter", true}},
      {{"Schueler", true}, {"Klassen", true}, {"Verbal", true}, {"Faecherkanon", true}, {"Beurteilung", true},
       {"Beurteilung_S", true}},
      {{"MRVTexte", true}, {"Def_Texte", true}, {"Def_Bereiche", true}},
  };
  for (int g = 1; g <= 3; ++g) {
    const std::string written = readNativeFile(protocolPath(g));
    EXPECT_EQ(written, expectedProtocol(written, expected[g - 1])) << g;
  }
}

TEST_F(Reorganisation, SecondRunChangesNoDataAndWritesTheSameLines) {
  makeDataSet();
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  auto tables = [&] {
    auto p = picture(base_);
    std::erase_if(p, [](const auto& e) {
      const std::string ext = platform::LOWER(fs::path(e.first).extension().string());
      return ext != ".dbf" && ext != ".fpt";
    });
    return p;
  };
  auto lines = [&] {
    std::vector<std::string> out;
    for (int g = 1; g <= 3; ++g) {
      std::string text = readNativeFile(protocolPath(g));
      out.push_back(std::regex_replace(text, std::regex(R"(\d\d\.\d\d\.\d{4}   \d\d:\d\d:\d\d)"), "-"));
    }
    return out;
  };
  const auto tablesBefore = tables();
  const auto linesBefore = lines();
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  EXPECT_EQ(tables(), tablesBefore);
  EXPECT_EQ(lines(), linesBefore);
}

TEST_F(Reorganisation, ALaterRunWorksOnlyOnTheTablesWrittenSince) {
  makeDataSet();
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  // every file but the protocols and the check's own record of the tables
  auto files = [&] {
    auto p = picture(base_);
    std::erase_if(p, [](const auto& e) {
      return e.first.find("Protokoll_Reorganisation_") != std::string::npos || e.first == "001/Tabellenpruefung.dat";
    });
    return p;
  };
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  const auto settled = files();
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  EXPECT_EQ(files(), settled) << "nobody wrote a table: no pack, no index, no text written";

  // A class is deleted, a verbal text emptied and an own order added to the subjects of the grade
  // cards: the next run packs the class table, fills the text and rebuilds that index, and nothing else.
  {
    DBSERVER k(data("Klassen.dbf"), false, false);
    ASSERT_TRUE(k.GOTOP());
    ASSERT_TRUE(k.DELETE());
    DBSERVER v(data("Verbal.dbf"), false, false);
    ASSERT_TRUE(v.GOTOP());
    ASSERT_TRUE(v.FIELDPUT("INHALT", Usual("")));
    DBSERVER f(root("NKK/NKK_Faecher.dbf"), false, false);
    ASSERT_TRUE(f.ORDCREATE("", "EIGENE", f.FIELDNAME(1)));
  }
  const auto written = files();
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  const bool number = structOf(data("Klassen.dbf")).at(0).type == 'N';
  EXPECT_EQ(firstValues(data("Klassen.dbf")), (std::vector<std::string>{number ? "3" : "R3"}));
  EXPECT_EQ(recordsIn(data("Klassen.dbf")), 1);
  expectIndexRebuilt(data("Klassen.dbf"), "DBKLASSEN");
  expectIndexRebuilt(root("NKK/NKK_Faecher.dbf"), "DBNKK_FAECHER");
  EXPECT_EQ(readLive(data("Verbal.dbf")).at(0).at("INHALT").asString(), " ");
  // the files of those three tables may change; no other file does
  auto after = files();
  auto before = written;
  for (auto* p : {&after, &before})
    std::erase_if(*p, [](const auto& e) {
      for (const char* table : {"001/MRVDaten/Klassen.", "001/MRVDaten/Verbal.", "001/NKK/NKK_Faecher."})
        if (e.first.starts_with(table)) return true;
      return false;
    });
  EXPECT_EQ(after, before);
  EXPECT_EQ(written.size() - after.size(), 7u);  // the three tables, their indexes and the memo file
}

TEST_F(Reorganisation, TablesThatCannotBeHadExclusivelyAreReportedAndLeftWhole) {
  makeDataSet();
  fs::remove(platform::nativePath(forms("Deckblaetter.dbf")));  // missing
  const std::string held = data("Klassen.dbf");
  const std::string heldIndex = platform::withExtension(platform::resolvePath(held), ".cdx");
  const std::string indexBytes = readNativeFile(heldIndex);
  OtherWorkstation other(held);
  ASSERT_TRUE(other.opened());
  const std::string problem = "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n";
  boxes().reply(platform::gui::BOXREPLYOKAY).reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  ASSERT_EQ(boxes().shown().size(), 2u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(), problem + forms("Deckblaetter.dbf"));
  EXPECT_EQ(boxes().shown()[1].text.toStdString(), problem + held);
  EXPECT_EQ(boxes().shown()[1].caption, "Information");
  EXPECT_EQ(boxes().shown()[1].icon, BoxIcon::Information);
  // the held table keeps its records and its index, byte for byte
  EXPECT_EQ(recordsIn(held), 4);
  EXPECT_TRUE(readNativeFile(heldIndex) == indexBytes) << "the index file was changed under the other workstation";
  expectPacked(data("Schueler.dbf"));
  const std::string one = readNativeFile(protocolPath(1));
  EXPECT_EQ(one, expectedProtocol(one, {{"Formulare", true}, {"Deckblaetter", false}, {"Beiblaetter", true}}));
  const std::string two = readNativeFile(protocolPath(2));
  EXPECT_EQ(two, expectedProtocol(two, {{"Schueler", true}, {"Klassen", false}, {"Verbal", true},
                                        {"Faecherkanon", true}, {"Beurteilung", true}, {"Beurteilung_S", true}}));
  EXPECT_TRUE(platform::fileExists(forms("Deckblaetter.dbf"))) << "the table check run makes it anew";
}

// Two workstations under one user name count as one user, so the second one's start runs the
// reorganisation while the first has a class open (its pupils, classes, texts and canon) and the grade
// index card (its subjects). No file of a table the other program holds changes, whatever the count
// says: the pack, the index rebuilds, the memo pass and the closing table check each need the table
// exclusively.
TEST_F(Reorganisation, TheStartUpRunBesideARunningWorkstationChangesNoTableItHoldsOpen) {
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
  registerMaintenanceCommands();
  makeDataSet();
  registerUsers(1);  // both workstations log on as "PC0": one record, one user
  ASSERT_EQ(GETUSERANZAHL(), 1);
  const std::vector<std::string> held = {data("Schueler.dbf"), data("Klassen.dbf"), data("Verbal.dbf"),
                                         data("FaecherKanon.dbf"), root("NKK/NKK_Faecher.dbf")};
  std::vector<std::unique_ptr<OtherWorkstation>> others;
  std::map<std::string, std::string> bytes;
  for (const std::string& table : held) {
    for (const char* ext : {".dbf", ".cdx", ".fpt"}) {
      const std::string file = platform::resolvePath(platform::withExtension(table, ext));
      if (fs::exists(platform::nativePath(file))) bytes[file] = readNativeFile(file);
    }
    others.push_back(std::make_unique<OtherWorkstation>(table));
    ASSERT_TRUE(others.back()->opened()) << table;
  }
  ASSERT_GE(bytes.size(), 11u) << "five tables, five indexes, the texts' memo";
  const std::string problem = "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n";
  for (int i = 0; i < 4; ++i) boxes().reply(platform::gui::BOXREPLYOKAY);
  const StepFunction* step = StepRegistry::instance().provided("STARTWARTUNG");
  ASSERT_NE(step, nullptr);
  StepContext context;
  EXPECT_EQ((*step)(context), StepOutcome::Continue);

  std::vector<std::string> told;
  for (const auto& b : boxes().shown()) told.push_back(b.text.toStdString());
  EXPECT_EQ(told, (std::vector<std::string>{problem + data("Schueler.dbf"), problem + data("Klassen.dbf"),
                                            problem + data("Verbal.dbf"), problem + data("Faecherkanon.dbf")}));
  for (const auto& [file, before] : bytes) EXPECT_TRUE(readNativeFile(file) == before) << file << " changed";
  // the tables nobody else holds are reorganised
  expectPacked(forms("Formulare.dbf"));
  expectPacked(data("Beurteilung.dbf"));
  expectIndexRebuilt(root("NKK/NKK_Noten.dbf"), "DBNKK_NOTEN");
  const std::string two = readNativeFile(protocolPath(2));
  EXPECT_EQ(two, expectedProtocol(two, {{"Schueler", false}, {"Klassen", false}, {"Verbal", false},
                                        {"Faecherkanon", false}, {"Beurteilung", true}, {"Beurteilung_S", true}}));

  // Once the other program has closed its tables, the next start reorganises them.
  others.clear();
  platform::gui::DialogBroker::instance().clearShown();
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  EXPECT_TRUE(boxes().shown().empty());
  expectPacked(data("Klassen.dbf"));
  std::vector<std::string> texts;
  for (const Values& v : readLive(data("Verbal.dbf"))) texts.push_back(v.at("INHALT").asString());
  EXPECT_EQ(texts, (std::vector<std::string>{" ", " ", " ", "  Ein Text  "}));
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
}

TEST_F(Reorganisation, APackThatCannotWriteItsNewFileLeavesTheTableWhole) {
  makeDataSet();
  const std::string table = forms("Beiblaetter.dbf");
  // a failing disk's stand-in: a folder where the pack's new file is to go
  fs::create_directories(platform::nativePath(table + ".pack~") / "x");
  const auto before = firstValues(table);
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(),
            "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n" + table);
  EXPECT_EQ(recordsIn(table), 4);
  EXPECT_EQ(firstValues(table), before);
  const std::string one = readNativeFile(protocolPath(1));
  EXPECT_EQ(one, expectedProtocol(one, {{"Formulare", true}, {"Deckblaetter", true}, {"Beiblaetter", false}}));
}

TEST_F(Reorganisation, StartUpStepChoosesByTheNumberOfUsers) {
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
  registerMaintenanceCommands();
  for (const char* name : {"REORGANISATION", "REORGANISATIONSTART", "FILECHECK"})
    EXPECT_NE(CommandRegistry::instance().command(Symbol(name)), nullptr) << name;
  const StepFunction* step = StepRegistry::instance().provided("STARTWARTUNG");
  ASSERT_NE(step, nullptr);
  StepContext context;

  // fewer than two users: the reorganisation
  makeDataSet();
  EXPECT_EQ((*step)(context), StepOutcome::Continue);
  EXPECT_EQ(protocolsPresent().size(), 3u);
  EXPECT_EQ(recordsIn(data("Schueler.dbf")), 2);
  for (int g = 1; g <= 3; ++g) fs::remove(platform::nativePath(protocolPath(g)));

  // two users and a pupil table: nothing
  registerUsers(2);
  const auto before = picture(base_);
  (*step)(context);
  EXPECT_EQ(picture(base_), before);

  // two users and no pupil table: the table check run makes it
  fs::remove(platform::nativePath(data("Schueler.dbf")));
  (*step)(context);
  EXPECT_TRUE(platform::fileExists(data("Schueler.dbf")));
  EXPECT_TRUE(protocolsPresent().empty());
  EXPECT_TRUE(boxes().shown().empty());
  CommandRegistry::instance().clear();
  StepRegistry::instance().clear();
}

// The menu's "Daten reorganisieren" and "Datenbanken überprüfen" end with a word on screen (the
// start-up's stays silent above).
TEST_F(Reorganisation, TheMenuCommandsSayWhenTheyAreDone) {
  CommandRegistry::instance().clear();
  registerMaintenanceCommands();
  makeDataSet();
  WINSHELL shell(ShellMode::Admin);
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(shell.dispatch("REORGANISATION"), DispatchResult::Command);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text, QString::fromUtf8("Die Daten wurden reorganisiert."));
  EXPECT_EQ(boxes().shown()[0].caption, "Info");
  EXPECT_EQ(protocolsPresent().size(), 3u);

  fs::remove(platform::nativePath(data("Lehrer_Mail.dbf")));
  platform::gui::DialogBroker::instance().clearShown();
  boxes().reply(platform::gui::BOXREPLYOKAY);
  EXPECT_EQ(shell.dispatch("FILECHECK"), DispatchResult::Command);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text, QString::fromUtf8("Die Datenbanken wurden überprüft."));
  EXPECT_EQ(boxes().shown()[0].caption, "Info");
  EXPECT_TRUE(platform::fileExists(data("Lehrer_Mail.dbf"))) << "the check ran before it said so";
  CommandRegistry::instance().clear();
}

}  // namespace
}  // namespace mv::testing
