// Opening a declared table: the table classes open their own file in their own folder whatever they are
// given; the declarations settle the file from the argument (default location, UNC, drive, current
// folder, folder only), bind the fields (an alias where symbol and name differ), look for their index
// files and ask for the initial order only when the rules allow it.
#include <gtest/gtest.h>

#include "core/common/utilities.h"
#include "data/file_spec.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "data_fixture.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"
#include "platform/table/failure.h"
#include "platform/table/table_settings.h"

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

using platform::DBSERVER;
using platform::Status;

// Table and index file names are matched without regard to case.
bool sameFile(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a == b;
}

// Records what the opening asks of the order calls and answers as told.
class RecordingPort : public OrderPort {
 public:
  RecordingPort() { before_ = setOrderPort(this); }
  ~RecordingPort() override { setOrderPort(before_); }
  bool setIndex(DBSERVER&, const std::string& bagPath) override {
    indexes.push_back(bagPath);
    return indexOpens;
  }
  bool setOrder(DBSERVER&, int number) override {
    orders.push_back(number);
    return true;
  }
  Status createOrder(DBSERVER& s, const std::string& bag, const IndexDecl& o) override {
    return engineOrderPort().createOrder(s, bag, o);
  }
  platform::Result<StoredOrder> orderInfo(const std::string& bag, const std::string& name) override {
    return engineOrderPort().orderInfo(bag, name);
  }
  platform::Result<std::vector<std::string>> orderNames(const std::string& bag) override {
    return engineOrderPort().orderNames(bag);
  }

  bool indexOpens = true;
  std::vector<std::string> indexes;
  std::vector<int> orders;

 private:
  OrderPort* before_;
};

class Opening : public testing::SchoolTree {
 protected:
  void make(Symbol cls, const std::string& path) {
    Status s = createDeclaredTable(*findTableClass(cls)->info, path);
    ASSERT_TRUE(s) << s.message();
  }
};

// Where each table class looks, built from the settings store.
TEST_F(Opening, TableClassesTakeTheirFolderFromTheSettingsStore) {
  // CINIPFAD and CFORMPFAD without their trailing separator show which classes pass them through CHECKPATH.
  std::string root = dir("001"), forms = dir("001/Formulare");
  SETGLOBAL(key::CINIPFAD, Usual(root.substr(0, root.size() - 1)));
  SETGLOBAL(key::CFORMPFAD, Usual(forms.substr(0, forms.size() - 1)));
  const char sep = platform::kPathSeparator;
  const std::pair<const char*, std::string> cases[] = {
      {"DBSCHUELER", dir("001/MRVDaten") + "Schueler.dbf"},
      {"DBKLASSEN", dir("001/MRVDaten") + "Klassen.dbf"},
      {"DBGESAMTVERBAL", dir("001/MRVDaten") + "Verbal.dbf"},
      {"DBBEURTEILUNG_S", dir("001/MRVDaten") + "Beurteilung_S.dbf"},
      {"DBZEITABSCHNITT", root + "Zeitabschnitt.dbf"},
      {"DBFORMULARVERSION", root + "FormularVersion.dbf"},
      {"DBNKK_NOTEN", root.substr(0, root.size() - 1) + "NKK" + sep + "NKK_Noten.dbf"},
      {"DBFORMULARE", forms + "Formulare.dbf"},
      {"DBDECKBLAETTER", forms.substr(0, forms.size() - 1) + "Deckblaetter.dbf"},
      {"DBMRVTEXTE", root + "Formulierungen" + sep + "MRVTexte.dbf"},
      {"DBDEFBEREICHE", root + "Formulierungen" + sep + "Def_Bereiche.dbf"},
      {"DBMEROVISTASCHULEN", (base_ / "").string() + "MerovistaSchulen.dbf"},
      {"DBLEHRER_MAIL", dir("001/MRVDaten") + "Lehrer_Mail.dbf"},
  };
  for (const auto& [cls, path] : cases) EXPECT_EQ(tablePathOf(*findTableClass(Symbol(cls))->info), path) << cls;
}

TEST_F(Opening, TableClassIgnoresItsArgumentsAndOpensItsOwnFile) {
  make(Symbol("DBKLASSEN"), file("001/MRVDaten/Klassen.dbf"));
  make(Symbol("DBKLASSEN"), file("elsewhere/Klassen.dbf"));
  auto server = createTable(Symbol("DBKLASSEN"), Usual(file("elsewhere/Klassen.dbf")), Usual(false), Usual(true));
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->USED()) << server->STATUS().message();
  EXPECT_TRUE(sameFile(server->fullPath(), file("001/MRVDaten/Klassen.dbf")));
  EXPECT_TRUE(server->isShared());
  EXPECT_FALSE(server->isReadOnly());
  EXPECT_EQ(server->CONCURRENCYCONTROL(), 0);
  EXPECT_EQ(server->CDBFPATH, dir("001/MRVDaten"));
  EXPECT_EQ(server->CNAME, "Klassen.dbf");
  EXPECT_EQ(server->NORDER, 3);
  EXPECT_EQ(server->label(), (HYPERLABEL{Symbol("DBKLASSEN_VO"), "dbKlassen_vo", "", "dbKlassen_vo"}));
  // INIT again with arguments: still the own file.
  EXPECT_TRUE(server->INIT(Usual(file("elsewhere/Klassen.dbf")), Usual(false)));
  EXPECT_TRUE(sameFile(server->fullPath(), file("001/MRVDaten/Klassen.dbf")));
  EXPECT_TRUE(server->isShared());
}

TEST_F(Opening, TheInitialOrderIsAskedForOnlyWhenTheIndexFileOpened) {
  RecordingPort port;
  make(Symbol("DBKLASSEN"), file("001/MRVDaten/Klassen.dbf"));
  DBKLASSEN klassen;
  ASSERT_TRUE(klassen.USED());
  ASSERT_EQ(port.indexes.size(), 1u);
  EXPECT_TRUE(sameFile(port.indexes[0], file("001/MRVDaten/Klassen.cdx")));
  EXPECT_EQ(port.orders, std::vector<int>{3});
  EXPECT_TRUE(klassen.openReport().orderSelected);

  // An index file that fails to open clears the flag: no order is asked for.
  port.indexes.clear();
  port.orders.clear();
  port.indexOpens = false;
  klassen.INIT();
  EXPECT_EQ(port.indexes.size(), 1u);
  EXPECT_TRUE(port.orders.empty());
  EXPECT_FALSE(klassen.openReport().indexFlag);

  // A missing index file is skipped without a message; a new server is away from its default location
  // (CDBFPATH starts empty), so no order is asked for.
  port.indexOpens = true;
  port.indexes.clear();
  std::filesystem::remove(file("001/MRVDaten/Klassen.cdx"));
  DBKLASSEN fresh;
  EXPECT_TRUE(fresh.USED());
  EXPECT_TRUE(port.indexes.empty());
  EXPECT_TRUE(port.orders.empty());
  EXPECT_FALSE(fresh.openReport().atDefaultLocation);
}

TEST_F(Opening, AtTheDefaultLocationAMissingIndexStillSelectsTheOrder) {
  RecordingPort port;
  make(Symbol("DBSCHUELER"), file("elsewhere/Schueler.dbf"));
  std::filesystem::remove(file("elsewhere/Schueler.cdx"));
  DBSCHUELER_VO decl(Usual(file("elsewhere/Schueler.dbf")));
  ASSERT_TRUE(decl.USED());
  EXPECT_FALSE(decl.openReport().atDefaultLocation);
  EXPECT_TRUE(port.orders.empty());
  // The same file again: CDBFPATH + CNAME equals it, so the table is at its default location.
  EXPECT_TRUE(decl.INIT(Usual(decl.CDBFPATH + decl.CNAME)));
  EXPECT_TRUE(decl.openReport().atDefaultLocation);
  EXPECT_EQ(port.orders, std::vector<int>{1});
}

TEST_F(Opening, IndexNamesWithoutExtensionFindTheCompoundIndex) {
  RecordingPort port;
  const std::pair<const char*, const char*> cases[] = {
      {"DBSCHUELER", "Schueler"}, {"DBNOTEN", "Noten"}, {"DBFAECHER", "Faecher"}, {"DBBEURTEILUNG", "Beurteilung"}};
  for (auto [cls, base] : cases) {
    port.indexes.clear();
    make(Symbol(cls), file(std::string("001/MRVDaten/") + base + ".dbf"));
    auto server = createTable(Symbol(cls));
    ASSERT_TRUE(server->USED()) << cls;
    ASSERT_EQ(port.indexes.size(), 1u) << cls;
    EXPECT_TRUE(sameFile(port.indexes[0], file(std::string("001/MRVDaten/") + base + ".cdx"))) << cls;
  }
  // "BEURTEIL" names no file: the ticks table opens without an index.
  port.indexes.clear();
  make(Symbol("DBBEURTEILUNG_S"), file("001/MRVDaten/Beurteilung_S.dbf"));
  DBBEURTEILUNG_S ticks;
  EXPECT_TRUE(ticks.USED());
  EXPECT_TRUE(port.indexes.empty());
}

TEST_F(Opening, TheFileArgumentSettlesFolderAndName) {
  struct Case {
    std::string arg;
    std::string path;  // CDBFPATH afterwards
    std::string name;  // CNAME afterwards
  };
  const std::string cwd = std::string(1, platform::kPathSeparator) + currentDirectory();
  const Case cases[] = {
      {"\\\\server\\share\\daten\\Klassen.dbf", "\\\\server\\share\\daten\\", "Klassen.dbf"},
      {"X:\\schule\\daten\\KLASSEN.DBF", "X:\\schule\\daten\\", "KLASSEN.DBF"},
      {"Andere.dbf", currentDrive() + cwd, "Andere.dbf"},
      {dir("elsewhere"), dir("elsewhere"), "Klassen.dbf"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> attempted;
    platform::ScopedErrorHandler handler([&](const platform::Failure& f) {
      attempted.push_back(f.file);
      return platform::FailureAnswer::Fail;
    });
    DBKLASSEN_VO decl(Usual(c.arg));
    EXPECT_EQ(decl.CDBFPATH, c.path) << c.arg;
    EXPECT_EQ(decl.CNAME, c.name) << c.arg;
    EXPECT_FALSE(decl.USED()) << c.arg;  // none of these files exists
    EXPECT_EQ(attempted.size(), 1u) << c.arg;
    EXPECT_FALSE(decl.openReport().atDefaultLocation);
  }
}

TEST_F(Opening, AFolderOnlyArgumentOpensTheDefaultFileThere) {
  make(Symbol("DBKLASSEN"), file("elsewhere/Klassen.dbf"));
  DBKLASSEN_VO decl(Usual(dir("elsewhere")));
  ASSERT_TRUE(decl.USED()) << decl.STATUS().message();
  EXPECT_TRUE(sameFile(decl.fullPath(), file("elsewhere/Klassen.dbf")));
}

TEST_F(Opening, ModesFollowTheArgumentsOrTheRuntimeDefault) {
  make(Symbol("DBKLASSEN"), file("elsewhere/Klassen.dbf"));
  DBKLASSEN_VO exclusive(Usual(file("elsewhere/Klassen.dbf")), Usual(false), Usual(true), Usual("DBFNTX"));
  ASSERT_TRUE(exclusive.USED());
  EXPECT_FALSE(exclusive.isShared());
  EXPECT_TRUE(exclusive.isReadOnly());
  EXPECT_EQ(exclusive.XDRIVER.asString(), "DBFNTX");
  EXPECT_FALSE(exclusive.LSHAREDMODE.asLogic());
  exclusive.CLOSE();

  platform::setExclusiveDefault(true);
  DBKLASSEN_VO byDefault(Usual(file("elsewhere/Klassen.dbf")));
  platform::setExclusiveDefault(false);
  ASSERT_TRUE(byDefault.USED());
  EXPECT_FALSE(byDefault.isShared());
  EXPECT_EQ(byDefault.XDRIVER.asString(), "DBFCDX");
  // A shared mode once settled stays for later openings without a shared argument.
  byDefault.CLOSE();
  byDefault.INIT(Usual(file("elsewhere/Klassen.dbf")));
  EXPECT_FALSE(byDefault.isShared());
}

TEST_F(Opening, AFailedOpenBindsNothingAndKeepsTheServer) {
  RecordingPort port;
  int raised = 0;
  platform::ScopedErrorHandler handler([&](const platform::Failure&) {
    ++raised;
    return platform::FailureAnswer::Fail;
  });
  DBSCHUELER pupils;  // no Schueler.dbf in the data folder
  EXPECT_FALSE(pupils.USED());
  EXPECT_FALSE(pupils.STATUS());
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(port.indexes.empty());
  EXPECT_TRUE(port.orders.empty());
  EXPECT_EQ(pupils.boundPos(1), 0);
  EXPECT_EQ(pupils.ZUNAME_S(), "");
  EXPECT_EQ(pupils.ZUNAME_S("Müller"), "");  // nothing is written
  EXPECT_EQ(pupils.label().caption, "dbSchueler_vo");
}

TEST_F(Opening, AFieldWhoseSymbolDiffersIsReachedUnderBothNames) {
  make(Symbol("DBDEFTEXTE"), file("001/Formulierungen/Def_Texte.dbf"));
  DBDEFTEXTE kinds;
  ASSERT_TRUE(kinds.USED()) << kinds.STATUS().message();
  ASSERT_TRUE(kinds.APPEND());
  EXPECT_EQ(kinds.BEZ("Bemerkungen"), std::string("Bemerkungen").append(39, ' '));
  EXPECT_EQ(kinds.FIELDGET("TEXT").asString(), kinds.FIELDGET("BEZ").asString());
  EXPECT_TRUE(kinds.FIELDPUT("BEZ", Usual("Verbal 1")));
  EXPECT_EQ(kinds.FIELDGET("TEXT").asString().substr(0, 8), "Verbal 1");
  EXPECT_EQ(kinds.FIELDPOS("BEZ"), kinds.FIELDPOS("TEXT"));
  // The file keeps its field name; the structure reports it, not the alias.
  EXPECT_EQ(kinds.DBSTRUCT()[1].name, "TEXT");
  // A field whose name differs from its symbol only in case needs no alias.
  make(Symbol("DBFORMULARVERSION"), file("001/FormularVersion.dbf"));
  DBFORMULARVERSION version;
  ASSERT_TRUE(version.USED());
  EXPECT_EQ(version.label(), (HYPERLABEL{Symbol("DBFORMULARVERSION"), "dbFormularVersion", "", "dbFormularVersion"}));
  ASSERT_TRUE(version.APPEND());
  EXPECT_EQ(version.FVERSION("3.0.001"), "3.0.001   ");
}

// A declaration with an index folder of its own: used only at the default location.
const DeclarationInfo& folderedInfo();
class FolderedDecl : public DeclaredTable {
 public:
  FolderedDecl() : DeclaredTable(folderedInfo()) {}
  FieldDesc FIELDDESC() const override { return DBNOTEN_VO::fieldDesc(); }
  IndexList INDEXLIST() const override { return {{"Noten.cdx", indexFolder, DBNOTEN_VO::indexList()[0].orders}}; }
  std::string indexFolder;
};
const DeclarationInfo& folderedInfo() {
  static DeclarationInfo info = DBNOTEN_VO::declaration();
  return info;
}

TEST_F(Opening, TheDeclaredIndexFolderCountsOnlyAtTheDefaultLocation) {
  RecordingPort port;
  make(Symbol("DBNOTEN"), file("elsewhere/Noten.dbf"));
  make(Symbol("DBNOTEN"), file("001/Noten.dbf"));  // its Noten.cdx serves as the foreign index folder's file
  FolderedDecl decl;
  decl.indexFolder = dir("001");
  decl.INIT(Usual(file("elsewhere/Noten.dbf")));
  ASSERT_EQ(port.indexes.size(), 1u);
  EXPECT_TRUE(sameFile(port.indexes[0], file("elsewhere/Noten.cdx")));
  port.indexes.clear();
  decl.INIT(Usual(decl.CDBFPATH + decl.CNAME));
  ASSERT_EQ(port.indexes.size(), 1u);
  EXPECT_TRUE(sameFile(port.indexes[0], file("001/Noten.cdx")));
}

// With the engine's orders: the controlling order after opening through the table class.
TEST_F(Opening, TableClassesOpenWithTheirInitialOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"DBKLASSEN", "STUFE"},       {"DBSCHUELER", "KLASSENAME"}, {"DBZEITABSCHNITT", "ABSCHNITT"},
      {"DBFORMULARE", "FORM"},      {"DBNOTEN", "BARCODE_FA"},    {"DBBEURTEILUNG", "RUBRIK"},
      {"DBBEURTEILUNG_S", ""},      {"DBFORMULARVERSION", ""},    {"DBNKK_SCHUELER", "NKK_SCHUEL"},
      {"DBDEFTEXTE", "TEXTE_ID"},   {"DBMRVTEXTE", "RANG"},       {"DBDECKBLAETTER", "FORM"},
  };
  for (auto [cls, order] : cases) {
    const TableClassEntry* e = findTableClass(Symbol(cls));
    ASSERT_TRUE(createDeclaredTable(*e->info, tablePathOf(*e->info))) << cls;
    auto server = createTable(Symbol(cls));
    ASSERT_TRUE(server->USED()) << cls;
    EXPECT_TRUE(sameFile(server->ORDNAME(), order)) << cls << ": " << server->ORDNAME();
  }
}

TEST_F(Opening, ClassesOpenInLevelOrderAndAMissingIndexLeavesNaturalOrder) {
  make(Symbol("DBKLASSEN"), file("001/MRVDaten/Klassen.dbf"));
  {
    DBKLASSEN klassen;
    const std::pair<int, const char*> rows[] = {{10, "10a"}, {9, "9b"}, {9, "9a"}, {5, "5a"}};
    for (auto [stufe, name] : rows) {
      ASSERT_TRUE(klassen.APPEND());
      klassen.STUFE(stufe);
      klassen.KLASSE(name);
    }
    ASSERT_TRUE(klassen.COMMIT());
  }
  DBKLASSEN klassen;
  ASSERT_TRUE(sameFile(klassen.ORDNAME(), "Stufe"));
  std::vector<std::string> seen;
  for (klassen.GOTOP(); !klassen.EOF(); klassen.SKIP()) seen.push_back(platform::RTRIM(klassen.KLASSE()));
  EXPECT_EQ(seen, (std::vector<std::string>{"5a", "9a", "9b", "10a"}));
  klassen.CLOSE();
  std::filesystem::remove(file("001/MRVDaten/Klassen.cdx"));
  DBKLASSEN without;
  ASSERT_TRUE(without.USED());
  EXPECT_EQ(without.ORDNAME(), "");
  EXPECT_EQ(platform::RTRIM(without.KLASSE()), "10a");  // first record in record order
}

}  // namespace
}  // namespace mv
