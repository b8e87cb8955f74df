// The structure check on one table: creation of a missing table, the comparison of fields and orders,
// the index rebuild, the progress windows, tables held by another workstation and a missing memo file.
#include <QGuiApplication>

#include "check_fixture.h"
#include "helpers/progreswin.h"
#include "platform/table/failure.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// AEQUAL compares arrays element by element and goes into nested ones. Strings match without
// regard to case, umlauts included, but a trailing blank counts. Numbers match by value, so 10
// equals 10.0, while the number 1 and the string "1" stay different. Two values that are no arrays
// are unequal even when both are 1.
TEST(ArrayEquality, FollowsTheComparisonRules) {
  auto A = [](std::initializer_list<Usual> items) { return Usual::makeArray(items); };
  struct Case {
    const char* what;
    Usual a, b;
    bool equal;
  };
  const Case cases[] = {
      {"letters differing in case", A({Usual(1), Usual("a")}), A({Usual(1), Usual("A")}), true},
      {"a trailing blank", A({Usual(1), Usual("a")}), A({Usual(1), Usual("a ")}), false},
      {"number and digit", A({Usual(1)}), A({Usual("1")}), false},
      {"integer and float of one value", A({Usual(10)}), A({Usual(10.0)}), true},
      {"numbers differing by one", A({Usual(10)}), A({Usual(11)}), false},
      {"nested of equal content", A({A({Usual("x"), Usual(2)})}), A({A({Usual("X"), Usual(2)})}), true},
      {"nested and number", A({A({Usual(1)})}), A({Usual(1)}), false},
      {"number and nested", A({Usual(1)}), A({A({Usual(1)})}), false},
      {"different length", A({Usual(1)}), A({Usual(1), Usual(1)}), false},
      {"both empty", A({}), A({}), true},
      {"no array", Usual(1), Usual(1), false},
      {"logic values", A({Usual(true)}), A({Usual(false)}), false},
      {"Umlaut in either case", A({Usual("ä")}), A({Usual("Ä")}), true},
  };
  // EXPECT lets the loop go on after a failed row, so the row's text is added to say which one it
  // was.
  for (const Case& c : cases) EXPECT_EQ(AEQUAL(c.a, c.b), c.equal) << c.what;
}

// structArray turns each structure into an array of field rows, which lets AEQUAL's own rules
// decide. Name and type are strings and match in either case; length and decimals are numbers and
// must agree. Rows are compared by position, so swapping KLASSE and STUFE makes a difference
// although both fields are there.
TEST(ArrayEquality, StructuresCompareNamesAndTypesWithoutCaseAndTheFieldOrderCounts) {
  const DbStruct declared{{"KLASSE", 'C', 14, 0, "KLASSE"}, {"STUFE", 'N', 2, 0, "STUFE"}};
  struct Case {
    const char* what;
    DbStruct other;
    bool equal;
  };
  const Case cases[] = {
      {"same", declared, true},
      {"name in lower case", {{"klasse", 'C', 14, 0, "klasse"}, {"STUFE", 'N', 2, 0, "STUFE"}}, true},
      {"type in lower case", {{"KLASSE", 'c', 14, 0, "KLASSE"}, {"STUFE", 'n', 2, 0, "STUFE"}}, true},
      {"length one more", {{"KLASSE", 'C', 15, 0, "KLASSE"}, {"STUFE", 'N', 2, 0, "STUFE"}}, false},
      {"decimals one more", {{"KLASSE", 'C', 14, 0, "KLASSE"}, {"STUFE", 'N', 2, 1, "STUFE"}}, false},
      {"other order", {{"STUFE", 'N', 2, 0, "STUFE"}, {"KLASSE", 'C', 14, 0, "KLASSE"}}, false},
      {"a field less", {{"KLASSE", 'C', 14, 0, "KLASSE"}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(AEQUAL(structArray(declared), structArray(c.other)), c.equal) << c.what;
}

// Folder and drive are cut at a backslash, a slash or a bare colon, so "C:Klassen.dbf" gives
// "Klassen". Of several extensions just the last goes: "Liste.alt.dbf" keeps "Liste.alt". A
// leading blank belongs to the name, and a path ending in a separator gives an empty string.
TEST(FileBaseName, CutsFolderAndLastExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Daten\\Schueler.dbf", "Schueler"}, {"NKK\\NKK_Noten.dbf", "NKK_Noten"}, {"C:Klassen.dbf", "Klassen"},
      {"Liste.alt.dbf", "Liste.alt"},          {"C:\\Daten\\Verbal", "Verbal"},   {"C:\\Daten\\", ""},
      {"/srv/001/MRVDaten/Noten.DBF", "Noten"}, {" Klassen.dbf", " Klassen"},     {"", ""},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(FILEBASENAME(path), base) << path;
}

TEST(DeclaredStructure, IsTheFieldListWithTheNameAsAlias) {
  const DbStruct s = FIELDDESC2STRUCT(findTableClass(Symbol("DBDEFTEXTE"))->info->fieldDesc());
  // ASSERT rather than EXPECT, because s[1] is read next and must exist.
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].name, "TEXT");  // declared with another symbol (BEZ): the file's name counts
  EXPECT_EQ(s[1].alias, "TEXT");
  EXPECT_EQ(s[1].type, 'C');
  EXPECT_EQ(s[1].length, 50);
  const DbStruct k = FIELDDESC2STRUCT(findTableClass(kKlassen)->info->fieldDesc());
  // The count together with the first and last name catches a field dropped, added or moved at
  // either end of the long declaration.
  EXPECT_EQ(k.size(), 42u);
  EXPECT_EQ(k.front().name, "KLASSE");
  EXPECT_EQ(k.back().name, "Z_DATUM");
}

using StructureCheck = CheckTest;

TEST_F(StructureCheck, EmptyPathOrUnknownClassDoNothing) {
  const auto before = picture(base_);
  EXPECT_FALSE(DBCHECK("", kKlassen).created);
  EXPECT_FALSE(DBCHECK(data("Klassen.dbf"), Symbol("DBGIBTESNICHT")).created);
  EXPECT_EQ(picture(base_), before);
  // Nil and not just an empty list: the check gives up before it starts the list of fixed files.
  EXPECT_TRUE(GETGLOBAL(key::FIXEDFILES).isNil());
}

// A table made from nothing reports created alone; building its orders does not count as a
// reindex, nor is it entered among the fixed files. The second check compares the declaration with
// what the first one wrote. If the two were stored or read in different forms, the table would be
// altered again at every check.
TEST_F(StructureCheck, MissingTableIsCreatedWithAllOrdersAndASecondCheckWritesNothing) {
  const CheckReport made = DBCHECK(data("Klassen.dbf"), kKlassen);
  EXPECT_TRUE(made.created);
  EXPECT_FALSE(made.upgraded || made.reindexed || made.failed);
  EXPECT_TRUE(AEQUAL(structArray(structOf(data("Klassen.dbf"))),
                     structArray(FIELDDESC2STRUCT(findTableClass(kKlassen)->info->fieldDesc()))));
  EXPECT_TRUE(readLive(data("Klassen.dbf")).empty());
  expectOrdersAsDeclared(data("Klassen.cdx"), kKlassen);
  EXPECT_TRUE(fixedFiles().empty());

  const auto before = picture(base_);
  const CheckReport again = DBCHECK(data("Klassen.dbf"), kKlassen);
  EXPECT_FALSE(again.created || again.upgraded || again.reindexed || again.failed || again.inUse);
  EXPECT_EQ(picture(base_), before);
  EXPECT_TRUE(fixedFiles().empty());
}

TEST_F(StructureCheck, EveryTableClassIsCreatedAsDeclaredAndThenLeftAlone) {
  for (const TableClassEntry& e : tableClasses()) {
    // A class without a table class of its own has no path to ask for, so it gets a fixed one.
    // That suits a single such entry: a second would find the table already there and not report
    // it as created.
    const std::string path = e.info->hasTableClass ? tablePathOf(*e.info) : data("Lehrer_Mail.dbf");
    EXPECT_TRUE(DBCHECK(path, e.symbol).created) << e.symbol.name();
    const CheckReport again = DBCHECK(path, e.symbol);
    EXPECT_FALSE(again.created || again.upgraded || again.reindexed || again.failed) << e.symbol.name();
  }
}

// The declaration holds one order name twice, but the index file can keep just one of them, here
// RUBRIK with R_ID+RANG. The comparison has to use that same one; measured against the other, the
// index would look different each time and be rebuilt without end.
TEST_F(StructureCheck, TheOrderDeclaredTwiceIsComparedWithTheOneTheBuildKeeps) {
  DBCHECK(data("Beurteilung.dbf"), Symbol("DBBEURTEILUNG"));
  const auto stored = ordersOf(data("Beurteilung.cdx"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.at("RUBRIK").key, "R_ID+RANG");
  const auto before = picture(base_);
  EXPECT_FALSE(DBCHECK(data("Beurteilung.dbf"), Symbol("DBBEURTEILUNG")).reindexed);
  EXPECT_EQ(picture(base_), before);
}

// An index of the class table as another version left it: every declared order, one of them changed
// as the case says, and perhaps an order of its own.
struct OrderCase {
  const char* what;
  const char* order;   // the declared order to change ("" none)
  const char* key;     // its key instead of the declared one (nullptr: as declared)
  int flip;            // 1 unique flipped, 2 descending flipped, 3 left out, 4 a FOR condition
  bool extra;          // an undeclared order besides
  // The expected outcome. It stays false for a mere extra order, since undeclared orders are no
  // reason to rebuild.
  bool rebuilt;
};

// CheckTest already brings the test base class, so just the parameter interface is mixed in;
// TestWithParam would add a second base.
class OrderComparison : public CheckTest, public ::testing::WithParamInterface<OrderCase> {};

// The table is made by the check itself, filled, and its index thrown away and rebuilt by hand
// with the one deviation of the case. DBCHECK then has to tell from the index alone whether to
// rebuild.
TEST_P(OrderComparison, RebuildsExactlyWhenADeclaredOrderDiffers) {
  const OrderCase& c = GetParam();
  const std::string table = data("Klassen.dbf");
  ASSERT_TRUE(DBCHECK(table, kKlassen).created);
  {
    DBSERVER t(table, false, false);
    // KLASSE runs from K5 down to K1 against the record order, and STUFE gets 1, 2, 0, 1, 2.
    // Sorted orders therefore differ from the record sequence, and STUFE has duplicates as well as
    // one zero.
    for (int i = 1; i <= 5; ++i) {
      ASSERT_TRUE(t.APPEND());
      t.FIELDPUT("KLASSE", Usual("K" + std::to_string(6 - i)));
      t.FIELDPUT("ID_KLASSE", Usual(i));
      t.FIELDPUT("STUFE", Usual(i % 3));
    }
    // Closed before the index file is deleted, so that no open table still holds it.
    t.CLOSE();
  }
  ASSERT_TRUE(DBSERVER::deleteIndexFile(data("Klassen.cdx")));
  {
    DBSERVER t(table, false, false);
    const IndexList declared = findTableClass(kKlassen)->info->indexList();
    for (const OrderDeclRow& o : declared.front().orders) {
      // The names are compared with case, so a case must spell the order as declared ("Stufe", not
      // "STUFE"); otherwise nothing would be changed. The empty name matches no order.
      const bool changed = o.name == std::string(c.order);
      if (changed && c.flip == 3) continue;
      // A new condition for each order, so that a flip or FOR expression meant for one does not
      // carry over to the next.
      platform::OrderCondition cond;
      // The != between two logic values works as an exclusive or: the declared direction is kept
      // unless this is the order to flip. For an ascending order under flip 2 it is false != true,
      // which gives descending.
      cond.descending = !o.ascending != (changed && c.flip == 2);
      // Leaves out record 3, whose STUFE is 0, so this order holds four keys. The count of 5
      // expected further down shows that the rebuild dropped the condition.
      if (changed && c.flip == 4) cond.forExpr = "STUFE>0";
      t.ORDCONDSET(cond);
      // The same exclusive or: an order that allows duplicates becomes unique under flip 1, and a
      // unique one stops being so.
      const bool unique = !o.duplicatesAllowed != (changed && c.flip == 1);
      ASSERT_TRUE(t.ORDCREATE(data("Klassen.cdx"), o.name, changed && c.key ? c.key : o.key, unique)) << o.name;
    }
    if (c.extra) {
      ASSERT_TRUE(t.ORDCREATE(data("Klassen.cdx"), "EIGENE", "ZIMMER", false));
    }
    t.CLOSE();
  }
  // Taken after the index was built by hand, so that it shows what DBCHECK alone changes.
  const auto before = picture(base_);
  const CheckReport r = DBCHECK(table, kKlassen);
  EXPECT_EQ(r.reindexed, c.rebuilt);
  EXPECT_FALSE(r.upgraded || r.failed);
  if (c.rebuilt) {
    expectOrdersAsDeclared(data("Klassen.cdx"), kKlassen);  // an order of its own is gone with the old file
    DBSERVER t(table, true, true);
    for (const char* name : {"ID_KLASSE", "KLASSE", "STUFE", "ART_STUFE"}) {
      auto check = t.checkOrder(name);
      EXPECT_TRUE(check) << name << ": " << check.status().message();
      // EXPECT does not stop the test, so the result is read only if the order could be checked.
      if (check) {
        EXPECT_EQ(check->keys, 5u) << name;
      }
    }
  } else {
    EXPECT_EQ(picture(base_), before);
    // Without a rebuild the foreign order must survive, as the index file was left as it was.
    EXPECT_EQ(ordersOf(data("Klassen.cdx")).count("EIGENE"), c.extra ? 1u : 0u);
  }
}

// Upper case in a key is no difference, but a single blank more is. The case with a missing order
// also adds a foreign one, so the number of orders stays as declared and merely counting them
// would not notice.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderComparison,
    ::testing::Values(OrderCase{"as declared", "", nullptr, 0, false, false},
                      OrderCase{"key in other case", "Stufe", "STR(STUFE,2,0)+KLASSE", 0, false, false},
                      OrderCase{"an order of its own", "", nullptr, 0, true, false},
                      OrderCase{"key with a blank more", "Stufe", "str(stufe,2,0) +Klasse", 0, false, true},
                      OrderCase{"an order missing", "Art_Stufe", nullptr, 3, true, true},
                      OrderCase{"unique flipped on", "Klasse", nullptr, 1, false, true},
                      OrderCase{"unique flipped off", "ID_Klasse", nullptr, 1, false, true},
                      OrderCase{"descending", "Stufe", nullptr, 2, false, true},
                      OrderCase{"a FOR condition", "Klasse", nullptr, 4, false, true}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
      // Test names may hold letters, digits and underscores, so "key in other case" becomes
      // "key_in_other_case". Two cases must not end up with the same name.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(StructureCheck, MissingOrDamagedIndexFileIsRebuilt) {
  for (const char* damage : {"missing", "damaged", "empty"}) {
    SCOPED_TRACE(damage);
    // Creates the table in the first round; in the later rounds it finds the table and the index
    // the round before has repaired.
    DBCHECK(data("Noten.dbf"), kNoten);
    const std::string bag = data("Noten.cdx");
    if (std::string(damage) == "missing") {
      fs::remove(bag);
    } else {
      // Opening with trunc already empties the file, which is all the "empty" case needs. The
      // stream closes at the end of this block, so the bytes are on disk before DBCHECK reads
      // them.
      std::ofstream out(bag, std::ios::binary | std::ios::trunc);
      if (std::string(damage) == "damaged") out << std::string(1500, '\x7f');
    }
    EXPECT_TRUE(DBCHECK(data("Noten.dbf"), kNoten).reindexed);
    expectOrdersAsDeclared(bag, kNoten);
  }
}

TEST_F(StructureCheck, IndexFileOfAnotherSpellingIsFoundAndReplacedByOne) {
  DBCHECK(data("Noten.dbf"), kNoten);
  fs::rename(data("Noten.cdx"), data("NOTEN.CDX"));
  {
    DBSERVER t(data("Noten.dbf"), false, false);
    // Puts a declared order under another key so that a rebuild is due. An undeclared order would
    // not do, as it is left alone.
    t.ORDCREATE(data("NOTEN.CDX"), "BARCODE_FA", "BARCODE", false);
  }
  EXPECT_TRUE(DBCHECK(data("Noten.dbf"), kNoten).reindexed);
  int spellings = 0;
  // Folding makes both spellings equal. If the rebuild wrote Noten.cdx and left NOTEN.CDX beside
  // it, a file system that tells case apart would count two.
  for (const auto& e : fs::directory_iterator(dir("001/MRVDaten")))
    if (platform::foldName(e.path().filename().string()) == "NOTEN.CDX") ++spellings;
  EXPECT_EQ(spellings, 1);
  expectOrdersAsDeclared(data("Noten.cdx"), kNoten);
}

// An index rebuild shows its window from 1001 records on, a structure upgrade from 101 on; each
// limit is tested on both sides.
TEST_F(StructureCheck, ProgressWindowsAppearOnlyAboveTheirThresholds) {
  struct Case {
    const char* what;
    int records;
    bool upgrade;  // else an index rebuild
    bool window;
  };
  const Case cases[] = {{"rebuild of 1000", 1000, false, false},
                        {"rebuild of 1001", 1001, false, true},
                        {"upgrade of 100", 100, true, false},
                        {"upgrade of 101", 101, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(data("Noten.dbf"));
    fs::remove(data("Noten.cdx"));
    // the old grade table: a barcode one shorter when an upgrade is wanted
    std::vector<TableRecord> rows;
    for (int i = 0; i < c.records; ++i) rows.push_back({{{"BARCODE", Usual(std::to_string(i))}, {"ID_FACH", Usual(i)}}});
    // No index is made here. With BARCODE at the declared length of 7 the structure fits and the
    // missing index leads to a rebuild; with 6 the structure differs and leads to an upgrade.
    makeTable(data("Noten.dbf"), {{"BARCODE", 'C', c.upgrade ? 6 : 7, 0}, {"ID_FACH", 'N', 8, 0}, {"NOTE", 'C', 5, 0}},
              rows);
    std::vector<std::pair<std::string, std::string>> seen;
    // The hook is the way to see the window, which is gone once DBCHECK returns. The ASSERT inside
    // leaves just the hook, not the test.
    setCheckWindowHook([&](platform::gui::DIALOGWINDOW& w, const std::string& text) {
      seen.emplace_back(w.CAPTION().toStdString(), text);
      auto* progress = dynamic_cast<CALLPROGRESWIN*>(&w);
      ASSERT_NE(progress, nullptr);
      EXPECT_EQ(progress->THEFIXEDTEXT1().CAPTION().toStdString(), text);
    });
    const CheckReport r = DBCHECK(data("Noten.dbf"), kNoten);
    EXPECT_EQ(r.upgraded, c.upgrade);
    EXPECT_TRUE(r.upgraded || r.reindexed);
    if (!c.window) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "Datenbank überprüfen");
    // The upgrade names the table by its bare name in capitals, the rebuild by its full resolved
    // path.
    const std::string expected = c.upgrade ? "Datenbankstruktur ändern für NOTEN."
                                           : "Neuer Index anlegen für " + platform::resolvePath(data("Noten.dbf")) + ".";
    EXPECT_EQ(seen[0].second, expected);
    EXPECT_EQ(readLive(data("Noten.dbf")).size(), static_cast<size_t>(c.records));
  }
}

// Five records are far below the limit for a window of the check's own, yet a window handed in is
// still told the text and moved to 100. The caller's window must be the very one the hook sees,
// and it is told once.
TEST_F(StructureCheck, AWindowHandedInIsUsedAndNoneIsMade) {
  std::vector<TableRecord> rows(5, TableRecord{{{"BARCODE", Usual("1")}}});
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 6, 0}, {"ID_FACH", 'N', 8, 0}, {"NOTE", 'C', 5, 0}}, rows);
  CALLPROGRESWIN mine;
  mine.CAPTION(QStringLiteral("Meins"));
  int told = 0;
  setCheckWindowHook([&](platform::gui::DIALOGWINDOW& w, const std::string&) {
    EXPECT_EQ(&w, &mine);
    ++told;
  });
  EXPECT_TRUE(DBCHECK(data("Noten.dbf"), kNoten, &mine).upgraded);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(mine.THEFIXEDTEXT1().CAPTION(), "Datenbankstruktur ändern für NOTEN.");
  EXPECT_EQ(mine.PROGRESSBAR1().POSITION(), 100);
}

TEST_F(StructureCheck, CreateIndexWithoutDeclaredOrdersTouchesNoFile) {
  DBCHECK(dir("001") + "FormularVersion.dbf", Symbol("DBFORMULARVERSION"));
  EXPECT_FALSE(fs::exists(dir("001") + "FormularVersion.cdx"));
  DBSERVER plain(dir("001") + "FormularVersion.dbf", false, false);
  const auto before = picture(base_);
  EXPECT_TRUE(CREATEINDEX(plain, IndexList{}, nullptr));
  // A row that names an index file but holds no orders counts as nothing to do: success, and no
  // X.cdx appears.
  EXPECT_TRUE(CREATEINDEX(plain, IndexList{IndexListRow{"X.cdx", "", {}}}, nullptr));
  EXPECT_EQ(picture(base_), before);
}

TEST_F(StructureCheck, CreateTableNeverReplacesAnExistingOne) {
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 7, 0}}, {TableRecord{{{"BARCODE", Usual("1234567")}}}});
  // The name differs from the existing file in case alone, so the test for an existing table has
  // to ignore case even where the file system does not.
  EXPECT_FALSE(CREATEDB(*findTableClass(kNoten)->info, data("NOTEN.DBF")));
  EXPECT_EQ(readLive(data("Noten.dbf")).size(), 1u);
  // The same class under a free name works, so the refusal above came from the existing file.
  EXPECT_TRUE(CREATEDB(*findTableClass(kNoten)->info, data("Neu.dbf")));
}

// Another workstation holds the table: exclusively, or shared while the check needs it exclusively.
TEST_F(StructureCheck, TableHeldExclusivelyElsewhereIsSkippedWithoutABox) {
  // BARCODE is one shorter than declared, so an upgrade would be due if the table could be opened.
  // As it cannot, the difference is not seen and nothing is entered among the fixed files.
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 6, 0}}, {TableRecord{{{"BARCODE", Usual("123456")}}}});
  DBSERVER other(data("Noten.dbf"), false, false);
  ASSERT_TRUE(other.USED());
  const auto before = picture(base_);
  const CheckReport r = DBCHECK(data("Noten.dbf"), kNoten);
  EXPECT_TRUE(r.inUse);
  EXPECT_FALSE(r.upgraded || r.created || r.failed);
  EXPECT_TRUE(fixedFiles().empty());
  EXPECT_EQ(picture(base_), before);
  EXPECT_TRUE(boxes().shown().empty());
}

// The changed order makes a rebuild due, but that needs the table exclusively and the other side
// has it open shared. The check reports it in use and leaves the old index; once the other side
// closes, the next check does the rebuild.
TEST_F(StructureCheck, IndexOfATableOpenElsewhereIsNotDeletedUnderIt) {
  DBCHECK(data("Noten.dbf"), kNoten);
  {
    DBSERVER t(data("Noten.dbf"), false, false);
    t.ORDCREATE(data("Noten.cdx"), "BARCODE_FA", "BARCODE", false);
  }
  DBSERVER other(data("Noten.dbf"), true, false);
  const auto before = picture(base_);
  const CheckReport r = DBCHECK(data("Noten.dbf"), kNoten);
  EXPECT_TRUE(r.inUse);
  EXPECT_FALSE(r.reindexed);
  EXPECT_EQ(picture(base_), before);
  other.CLOSE();
  EXPECT_TRUE(DBCHECK(data("Noten.dbf"), kNoten).reindexed);
}

TEST_F(StructureCheck, UpgradeOfATableOpenElsewhereSaysSoAndKeepsTheOldTable) {
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 6, 0}}, {TableRecord{{{"BARCODE", Usual("123456")}}}});
  // Open shared, so the check can still read the structure and find the difference; it fails
  // later, when the old file has to be renamed. That is why this ends as failed with a box, unlike
  // a table held exclusively.
  DBSERVER other(data("Noten.dbf"), true, false);
  const auto before = picture(base_);
  // The answer is laid ready beforehand, because the box comes up and is answered inside DBCHECK.
  boxes().reply(BOXREPLYOKAY);
  const CheckReport r = DBCHECK(data("Noten.dbf"), kNoten);
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(r.upgraded);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Datenbankstruktur ändern");
  EXPECT_EQ(boxes().shown()[0].text.toStdString(),
            "Umbenennen der Datei " + platform::resolvePath(data("Noten.dbf")) +
                " nicht möglich!\r\nDie Datei wird wahrscheinlich anderweitig gerade benutzt.");
  EXPECT_EQ(fixedFiles(), std::vector<std::string>{"NOTEN"});  // found different, whatever came of it
  EXPECT_EQ(picture(base_), before);
}

// The memo file of the verbal texts is missing: one warning, one report to the handler in force, and
// one more try only when that handler asks for it.
TEST_F(StructureCheck, MissingMemoFileIsReportedOnceAndNeverReplacedByAnEmptyTable) {
  struct Case {
    const char* what;
    platform::FailureAnswer answer;
    bool restore;  // the memo file is back when the handler answers
    bool fine;
  };
  const Case cases[] = {{"given up", platform::FailureAnswer::Fail, false, false},
                        {"retried in vain", platform::FailureAnswer::Retry, false, false},
                        {"retried after the file came back", platform::FailureAnswer::Retry, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round needs an empty folder, since the check must create the table anew.
    fs::remove_all(dir("001/MRVDaten"));
    fs::create_directories(dir("001/MRVDaten"));
    ASSERT_TRUE(DBCHECK(data("Verbal.dbf"), kVerbal).created);
    {
      DBSERVER t(data("Verbal.dbf"), false, false);
      t.APPEND();
      t.FIELDPUT("BARCODE", Usual("0000001"));
      t.FIELDPUT("INHALT", Usual("{\\rtf1 Text}"));
    }
    // Moved aside rather than deleted, so that the text can be read again at the end.
    fs::rename(data("Verbal.fpt"), data("Verbal.fpt.weg"));
    int handed = 0;
    platform::ScopedErrorHandler handler([&](const platform::Failure& f) {
      ++handed;
      EXPECT_EQ(f.subCode, platform::kSubMemoMissing);
      // The file is back before the answer is returned, so the retry that follows finds it.
      if (c.restore) fs::rename(data("Verbal.fpt.weg"), data("Verbal.fpt"));
      return c.answer;
    });
    boxes().reply(BOXREPLYOKAY);
    const CheckReport r = DBCHECK(data("Verbal.dbf"), kVerbal);
    EXPECT_TRUE(r.memoMissing);
    EXPECT_FALSE(r.created);
    // Stays at one even for the retry in vain: the second failure is not handed over again.
    EXPECT_EQ(handed, 1);
    ASSERT_EQ(boxes().shown().size(), 1u);
    EXPECT_EQ(boxes().shown()[0].caption, "Ernster Fehler!");
    EXPECT_EQ(boxes().shown()[0].text, "Eine FPT-Datei fehlt!\r\nProgrammabbruch unvermeidbar!");
    EXPECT_EQ(boxes().shown()[0].icon, platform::gui::BoxIcon::Exclamation);
    // Releases whatever tables are still open before the memo file is put back and the table is
    // read afresh.
    DBSERVER::closeAll();
    if (!c.restore) fs::rename(data("Verbal.fpt.weg"), data("Verbal.fpt"));
    const auto texts = readLive(data("Verbal.dbf"));
    // The record and its text are still there; a table made anew in place of the unreadable one
    // would be empty.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].at("INHALT").asString(), "{\\rtf1 Text}");
    // The shown boxes are kept from round to round, and each round expects exactly one.
    platform::gui::DialogBroker::instance().clearShown();
  }
}

// With the folder gone the table file cannot be made. The failure reaches the handler once, and
// its answer Fail ends the check as failed, with nothing reported as created.
TEST_F(StructureCheck, TableThatCannotBeCreatedGoesToTheHandlerInForce) {
  fs::remove_all(dir("001/NKK"));
  std::vector<platform::Failure> handed;
  platform::ScopedErrorHandler handler([&](const platform::Failure& f) {
    handed.push_back(f);
    return platform::FailureAnswer::Fail;
  });
  const CheckReport r = DBCHECK(dir("001") + "NKK/NKK_Noten.dbf", Symbol("DBNKK_NOTEN"));
  EXPECT_TRUE(r.failed);
  EXPECT_FALSE(r.created);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].osCode, platform::kOsFileNotFound);
  EXPECT_EQ(handed[0].operation, "OPEN");
}

// The list is still nil when the first difference is found, so the check has to start it before
// adding NOTEN. A table without records is upgraded and listed like any other.
TEST_F(StructureCheck, ChecksAListOfFixedFilesEvenWhenNoneWasStarted) {
  makeTable(data("Noten.dbf"), {{"BARCODE", 'C', 6, 0}}, {});
  EXPECT_TRUE(GETGLOBAL(key::FIXEDFILES).isNil());
  EXPECT_TRUE(DBCHECK(data("Noten.dbf"), kNoten).upgraded);
  EXPECT_EQ(fixedFiles(), std::vector<std::string>{"NOTEN"});
}

}  // namespace
}  // namespace mv::testing
