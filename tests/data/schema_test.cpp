// The declared schema of every table: files made from a declaration read back, with our table engine,
// with an outside reader (dbfread) and from the compound index file, exactly as declared; field specs
// follow the caption and help-context rules with their listed exceptions.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "data/order_port.h"
#include "data/tables.h"
#include "data_fixture.h"
#include "data/file_spec.h"
#include "tests/support/outside_tool.h"

namespace mv {

using platform::Symbol;
using platform::Usual;

namespace {

using platform::DBSERVER;
using platform::Status;

// Fixture for the table tests. SchoolTree supplies the folder tree and file(). Tests call make()
// to build a fresh table from its declaration, then read the files on disk, so the declaration is
// compared with what was written and not with itself.
class Schema : public testing::SchoolTree {
 protected:
  // Creates the table of entry e in the folder "elsewhere" and returns its path.
  std::string make(const TableClassEntry& e) {
    // The created file keeps the declared table's base name. The tests below derive the index
    // file's path from the same name, so both must keep using FileSpec in the same way.
    std::string name = FileSpec::of(e.info->tableFile).name + ".dbf";
    std::string path = file("elsewhere/" + name);
    Status s = createDeclaredTable(*e.info, path);
    // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns a string. After a failure the path is still returned, and the caller
    // goes on with it.
    EXPECT_TRUE(s) << e.symbol.name() << ": " << s.message();
    return path;
  }
};

// Field and order counts and record lengths, as the tables' descriptions give them.
struct Shape {
  const char* cls;
  size_t fields;
  // Rows of the index list, one per declared index file. The next member counts the orders of all
  // rows together: DBBEURTEILUNG has 2 rows and 2 orders, DBSCHUELER has 1 row and 5 orders.
  size_t indexRows;
  size_t orders;
  // Counts the deletion flag byte that precedes the fields of a dBASE record, so 21 for DBNOTEN
  // means 20 bytes of fields.
  int recordLength;  // 0: not checked
};
// One row per registered table class, with no class twice. A new table class needs a row here, or
// the size comparison in the first test fails.
const Shape kShapes[] = {
    {"DBSCHUELER", 85, 1, 5, 0},        {"DBKLASSEN", 42, 1, 4, 0},       {"DBFAECHERKANON", 17, 1, 6, 0},
    {"DBZEITABSCHNITT", 8, 1, 2, 0},    {"DBFORMULARE", 14, 1, 5, 0},     {"DBNOTEN", 3, 1, 1, 21},
    {"DBNOTENWORTE", 8, 1, 1, 0},       {"DBGESAMTVERBAL", 6, 1, 1, 0},   {"DBFAECHER", 7, 1, 2, 0},
    {"DBMRVTEXTE", 7, 1, 1, 541},       {"DBDEFTEXTE", 2, 1, 1, 59},      {"DBDEFBEREICHE", 4, 1, 3, 70},
    {"DBFORMULARVERSION", 1, 0, 0, 11}, {"DBDECKBLAETTER", 8, 1, 1, 0},   {"DBBEIBLAETTER", 8, 1, 1, 0},
    {"DBBEURTEILUNG", 9, 2, 2, 0},      {"DBBEURTEILUNG_S", 10, 1, 1, 0}, {"DBNKK_SCHUELER", 6, 1, 1, 268},
    {"DBNKK_FAECHER", 11, 1, 5, 96},    {"DBNKK_NOTEN", 58, 1, 2, 445},   {"DBMEROVISTASCHULEN", 3, 1, 1, 154},
    {"DBLEHRER_MAIL", 12, 1, 1, 241},
};

TEST_F(Schema, EveryTableClassIsRegisteredWithItsShape) {
  // Equal sizes, together with a successful lookup of each distinct name below, show that the
  // registry holds exactly these classes. The lookups alone would not notice an additional class.
  EXPECT_EQ(tableClasses().size(), std::size(kShapes));
  for (const Shape& shape : kShapes) {
    const TableClassEntry* e = findTableClass(Symbol(shape.cls));
    // A missing class ends the whole test here, because the next lines dereference the entry.
    ASSERT_NE(e, nullptr) << shape.cls;
    EXPECT_EQ(e->info->fieldDesc().size(), shape.fields) << shape.cls;
    IndexList list = e->info->indexList();
    EXPECT_EQ(list.size(), shape.indexRows) << shape.cls;
    EXPECT_EQ(flattenIndexList(list).size(), shape.orders) << shape.cls;
  }
  // An unknown name must give a null pointer from both the lookup and the factory, not a failure
  // of another kind. Callers can therefore test the result.
  EXPECT_EQ(findTableClass(Symbol("DBUNBEKANNT")), nullptr);
  EXPECT_EQ(createTable(Symbol("DBUNBEKANNT")), nullptr);
}

// Round trip through the project's own engine: each table is created, opened again, and its
// structure compared by position. The same fields in another order would fail.
TEST_F(Schema, CreatedTableHasTheDeclaredFieldsInOrder) {
  for (const TableClassEntry& e : tableClasses()) {
    std::string path = make(e);
    DBSERVER server(path, true, true);
    ASSERT_TRUE(server.USED()) << path;
    platform::DbStruct want = declaredStruct(e.info->fieldDesc());
    platform::DbStruct got = server.DBSTRUCT();
    // Must stop the test on a mismatch, since the loop indexes both lists up to the declared size.
    ASSERT_EQ(got.size(), want.size()) << e.symbol.name();
    for (size_t i = 0; i < want.size(); ++i) {
      // Names are compared as symbols and not as raw text, while type, length and decimals have to
      // match exactly.
      EXPECT_EQ(Symbol(got[i].name), Symbol(want[i].name)) << e.symbol.name() << " field " << i + 1;
      EXPECT_EQ(got[i].type, want[i].type) << want[i].name;
      EXPECT_EQ(got[i].length, want[i].length) << want[i].name;
      EXPECT_EQ(got[i].decimals, want[i].decimals) << want[i].name;
    }
  }
}

// The outside reader, the Debian package python3-dbfread.
std::string python() {
  // The Debian package installs its module for the system interpreter. Another python3 found
  // earlier on the search path might not see it, so the fixed path is preferred and the plain name
  // is only the fallback.
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}
// Tries the import itself, which needs both a working interpreter and the module.
bool haveDbfread() { return mv::testing::commandSucceeds(python() + " -c 'import dbfread'"); }
// Returns what the command writes to standard output. If the pipe cannot be opened the result is
// empty, which then fails the comparison with the expected text, so no separate error path is
// needed.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Checks the files with a reader that shares no code with the table engine. An error made in the
// same way when writing and reading would pass the previous test but show up here.
TEST_F(Schema, OutsideReaderSeesTheDeclaredFields) {
  MV_REQUIRE_TOOL(haveDbfread(), "python3-dbfread");
  const std::string script = std::string(MEROVISTA_SOURCE_DIR) + "/tests/data/dbf_fields.py";
  std::map<std::string, int> lengths;
  for (const Shape& s : kShapes) lengths[s.cls] = s.recordLength;
  for (const TableClassEntry& e : tableClasses()) {
    std::string path = make(e);
    // The expected text has to equal the script's output character for character, including blanks
    // and line ends: a list of name, type, length and decimals per field, then the record length
    // on its own line. A logical field X would appear as ["X", "L", 1, 0].
    std::string want = "[";
    // Starts at 1 for the deletion flag byte, which belongs to the record but to no field.
    int recordLength = 1;
    for (const platform::FieldStruct& f : declaredStruct(e.info->fieldDesc())) {
      std::string upper = Symbol(f.name).name();
      // Before the first field the text is just the opening bracket, of size 1, so the separator
      // is written from the second field on.
      if (want.size() > 1) want += ", ";
      want += "[\"" + upper + "\", \"" + f.type + "\", " + std::to_string(f.length) + ", " +
              std::to_string(f.decimals) + "]";
      recordLength += f.length;
    }
    want += "]\n" + std::to_string(recordLength) + "\n";
    EXPECT_EQ(run(python() + " " + script + " '" + path + "'"), want) << e.symbol.name();
    // The comparison above takes its lengths from the declaration, so a wrongly declared length
    // that was also written to the file would pass it. The fixed figures in kShapes catch that
    // case.
    if (lengths[e.symbol.name()] != 0) {
      EXPECT_EQ(recordLength, lengths[e.symbol.name()]) << e.symbol.name();
    }
  }
}

// Reads each order back from the index file and compares its name, key, condition and flags with
// the declaration, after working out which of the declared orders survive in the file.
TEST_F(Schema, EveryOrderReadsBackFromTheIndexFileAsDeclared) {
  for (const TableClassEntry& e : tableClasses()) {
    std::string path = make(e);
    // The orders are looked for in one file named after the table, whatever file names the
    // declaration gives. DBBEURTEILUNG names both BEURTEIL and beurteilung.cdx, yet its orders are
    // read from the single file beside its table.
    std::string bag = file("elsewhere/" + FileSpec::of(path).name + ".cdx");
    std::vector<IndexDecl> orders = flattenIndexList(e.info->indexList());
    // A table without orders, such as DBFORMULARVERSION, must not leave an index file behind.
    if (orders.empty()) {
      EXPECT_FALSE(std::filesystem::exists(bag)) << e.symbol.name();
      continue;
    }
    // A later order of the same stored name replaces an earlier one in the one index file.
    std::map<std::string, IndexDecl> last;
    for (const IndexDecl& o : orders) last[storedOrderName(o.tag)] = o;
    auto names = orderPort().orderNames(bag);
    ASSERT_TRUE(names) << e.symbol.name() << ": " << names.status().message();
    // Compared with the surviving names, not with the declared count. DBBEURTEILUNG declares
    // RUBRIK twice, first on R_ID and then on R_ID+RANG, so two declarations leave one stored
    // order, the one on R_ID+RANG.
    EXPECT_EQ(names->size(), last.size()) << e.symbol.name();
    for (const auto& [stored, o] : last) {
      // Asks with the declared name, which may be longer than the stored one. The lookup has to
      // find NKK_SCHUELER although the file lists it as NKK_SCHUEL, and the name it reports is the
      // stored form.
      auto info = orderPort().orderInfo(bag, o.tag);
      ASSERT_TRUE(info) << e.symbol.name() << " " << o.tag << ": " << info.status().message();
      EXPECT_EQ(info->name, stored);
      EXPECT_EQ(info->key, o.key) << o.tag;
      EXPECT_EQ(info->forCond, o.forCond) << o.tag;
      EXPECT_EQ(info->unique, o.unique) << o.tag;
      EXPECT_EQ(info->descending, o.descending) << o.tag;
    }
  }
}

// Orders whose texts carry the details that code elsewhere relies on: blanks, case, quotes, FOR,
// unique and descending flags, and the key lengths the tables' descriptions state.
struct OrderCase {
  const char* cls;
  // The index file name exactly as the declaration writes it, with its case and with or without an
  // extension. It is compared as text and is not the path that gets opened.
  const char* bag;
  const char* name;
  const char* key;
  const char* forCond;
  bool unique;
  bool descending;
  // Length of the evaluated key, not of its expression text.
  int keyLength;  // 0: not checked
};
// The texts are compared verbatim, so blanks and case must not be tidied. The lengths follow from
// the expressions: KLASSENAME has 8 characters from Str plus 150 for the two names, 158 in all,
// and KLASSE_SEX adds one for GESCHLECHT, 159. SORT_ORDER adds numbers without str, so its key is
// a single 8-byte number, whereas STUFE joins strings to 13 characters.
const OrderCase kOrders[] = {
    {"DBSCHUELER", "SCHUELER", "KLASSENAME", "Str( ID_KLASSE  ,8 , 0 ) + ZUNAME_S + VORNAME_S", "", false, false, 158},
    {"DBSCHUELER", "SCHUELER", "KLASSE_SEX", "Str( Id_Klasse ,8 , 0 ) +GESCHLECHT + ZUNAME_S + VORNAME_S", "", false,
     false, 159},
    {"DBSCHUELER", "SCHUELER", "BESTAND1", "str(ID_Klasse,8,0)+geschlecht+zuname_s+vorname_s", "", false, false, 159},
    {"DBSCHUELER", "SCHUELER", "BARCODE", "BARCODE", "", false, false, 8},
    {"DBKLASSEN", "Klassen.cdx", "ID_Klasse", "ID_KLASSE", "", true, false, 8},
    {"DBKLASSEN", "Klassen.cdx", "Art_Stufe", "art+str(stufe,2,0)+Klasse", "", false, false, 17},
    {"DBFAECHERKANON", "FaecherKanon.cdx", "STUFE", "str(ID_BILD,8,0) + TYP+str(STUFE,2,0)+str(FACH_NR,2,0)", "",
     false, false, 13},
    {"DBFAECHERKANON", "FaecherKanon.cdx", "SORT_ORDER", "ID_BILD + ID_PROFIL + STUFE+ FACH_NR", "", false, false, 8},
    {"DBFAECHERKANON", "FaecherKanon.cdx", "DUMMY", "Upper(KURZ)", "", true, false, 10},
    {"DBZEITABSCHNITT", "Zeitabschnitt.cdx", "Z_DATUM", "dtos(Z_DATUM)", "", false, true, 8},
    {"DBFORMULARE", "FORMULARE.CDX", "SCHULART_J", "Schulart+\"J\"", "J_ZEUGNIS=.T.", false, false, 2},
    {"DBFORMULARE", "FORMULARE.CDX", "SCHULART_H", "schulart+\"H\"", "J_ZEUGNIS=.F.", false, false, 2},
    {"DBNOTEN", "NOTEN", "BARCODE_FA", "BARCODE + Str( ID_FACH , 8 , 0 )", "", false, false, 15},
    {"DBNOTENWORTE", "notenworte.cdx", "NOTE", "NOTENTYP + str(nr,2,0)", "", false, false, 3},
    {"DBGESAMTVERBAL", "verbal.cdx", "BARCODE", "BARCODE+str(Fach_Nr,8,0)", "", false, false, 16},
    {"DBFAECHER", "FAECHER", "KLASSEFACH", "Str( ID_KLASSE , 8 , 0 )  + Str( FACH_NR  , 3 , 0 )", "", false, false, 11},
    {"DBMRVTEXTE", "MRVTexte.CDX", "RANG", "str(Texte_ID,2,0)+SORTER+BEREICHNR+RANG", "", false, false, 9},
    {"DBDEFBEREICHE", "Def_Bereiche.cdx", "SORTER", "SORTER+str(BEREICH_ID,3,0) + str(TEXTE_ID,3,0)", "", false,
     false, 9},
    {"DBBEURTEILUNG", "BEURTEIL", "RUBRIK", "R_ID", "", false, false, 0},
    {"DBBEURTEILUNG", "beurteilung.cdx", "RUBRIK", "R_ID+RANG", "", false, false, 4},
    {"DBBEURTEILUNG_S", "BEURTEIL", "RANG", "R_ID + RANG", "", false, false, 4},
    {"DBNKK_SCHUELER", "NKK_SCHUELER.CDX", "NKK_SCHUELER", "BARCODE", "", false, false, 8},
    {"DBNKK_FAECHER", "NKK_FAECHER.CDX", "NKK_FAECHER", "ID_BILD + ID_PROFIL + STUFE+ FACH_NR", "", false, false, 8},
    {"DBNKK_FAECHER", "NKK_FAECHER.CDX", "DUMMY", "Upper(KURZ)", "", true, false, 10},
    {"DBNKK_NOTEN", "NKK_NOTEN.CDX", "DATUM", "dtos(DATUM)+BARCODE", "", false, false, 16},
    {"DBMEROVISTASCHULEN", "MEROVISTASCHULEN.CDX", "VERZ", "VERZ", "", false, false, 3},
    {"DBLEHRER_MAIL", "LEHRER_MAIL.CDX", "LEHRER", "ZUNAME + VORNAME", "", false, false, 60},
    {"DBDECKBLAETTER", "DECKBLAETTER.CDX", "FORM", "ID_FORM", "", false, false, 8},
    {"DBBEIBLAETTER", "Beiblaetter.CDX", "FORM", "ID_FORM", "", false, false, 8},
};

TEST_F(Schema, NotableOrdersAreDeclaredVerbatimAndBuildTheirKeys) {
  // Index file path per table class, so that a class with several cases, such as DBSCHUELER, has
  // its table created once.
  std::map<std::string, std::string> bags;
  for (const OrderCase& c : kOrders) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.name + " in " + c.bag);
    const TableClassEntry* e = findTableClass(Symbol(c.cls));
    ASSERT_NE(e, nullptr);
    IndexDecl want{c.bag, c.name, c.key, c.forCond, c.unique, c.descending};
    std::vector<IndexDecl> orders = flattenIndexList(e->info->indexList());
    // Searches for the whole declaration, file name and flags included. An order of the right name
    // with one blank more in its key does not count as found.
    EXPECT_NE(std::find(orders.begin(), orders.end(), want), orders.end());
    // The first RUBRIK order of DBBEURTEILUNG has length 0 because the later one of that name
    // replaces it in the file. Asking for its length would return that of R_ID+RANG.
    if (c.keyLength == 0) continue;
    if (!bags.count(c.cls)) {
      std::string path = make(*e);
      bags[c.cls] = file("elsewhere/" + FileSpec::of(path).name + ".cdx");
    }
    auto info = orderPort().orderInfo(bags[c.cls], c.name);
    ASSERT_TRUE(info) << info.status().message();
    EXPECT_EQ(info->keyLength, c.keyLength);
  }
}

// This cut is what can make two declared names collide: NKK_SCHUELER loses its last two characters
// and ends up equal to NKK_Schuel. The index file test above relies on the same function to
// predict which orders remain.
TEST(OrderNames, AreCutToTenCharactersAndUpperCased) {
  EXPECT_EQ(storedOrderName("NKK_SCHUELER"), "NKK_SCHUEL");
  EXPECT_EQ(storedOrderName("NKK_Schuel"), "NKK_SCHUEL");
  EXPECT_EQ(storedOrderName("Bestand1"), "BESTAND1");
  EXPECT_EQ(storedOrderName(""), "");
}

// ---- field specs ----

struct SpecCase {
  const char* cls;
  const char* symbol;
  const char* specClass;
  // Name held by the spec's label, which can differ from the field's symbol: ID_FACH of
  // DBGESAMTVERBAL is labelled FACH_ID, and EMAIL of DBLEHRER_MAIL is labelled MAIL.
  const char* labelName;
  // Normally the caption rule applied to the label name, so FACH_ID gives "Fach Id". Departures in
  // the table are "Paralell", "Typ" for NOTENTYP in DBNOTENWORTE, and "Version" for FVERSION.
  const char* caption;
  // Compared with its case. It cannot be derived from the class name: NOTe39 and GMS_Elt_N have
  // irregular case, DBGESAMTVERBAL uses two prefixes, and TEXTE_ID lacks the "_vo_" that its spec
  // class has.
  const char* help;
  const char* picture;
};
// Mixes regular fields with the exceptions to the rules. Odd spellings here are expected values,
// and correcting one makes the test fail.
const SpecCase kSpecs[] = {
    {"DBSCHUELER", "BARCODE", "DBSCHUELER_VO_BARCODE", "BARCODE", "Barcode", "dbSchueler_vo_BARCODE", ""},
    {"DBSCHUELER", "ZUNAME_S", "DBSCHUELER_VO_ZUNAME_S", "ZUNAME_S", "Zuname S", "dbSchueler_vo_ZUNAME_S", ""},
    {"DBSCHUELER", "NOTE01", "DBSCHUELER_VO_NOTE01", "NOTE01", "Note01", "dbSchueler_vo_NOTE01", ""},
    {"DBSCHUELER", "NOTE39", "DBSCHUELER_VO_NOTE39", "NOTE39", "Note39", "dbSchueler_vo_NOTe39", ""},
    {"DBSCHUELER", "NOTE49", "DBSCHUELER_VO_NOTE49", "NOTE49", "Note49", "dbSchueler_vo_NOTe49", ""},
    {"DBSCHUELER", "NOTE50", "DBSCHUELER_VO_NOTE50", "NOTE50", "Note50", "dbSchueler_vo_NOTE50", ""},
    {"DBSCHUELER", "GMS_ELT_N", "DBSCHUELER_VO_GMS_ELT_N", "GMS_ELT_N", "Gms Elt N", "dbSchueler_vo_GMS_Elt_N", ""},
    {"DBKLASSEN", "PARALLEL", "DBKLASSEN_VO_PARALLEL", "PARALLEL", "Paralell", "dbKlassen_vo_PARALLEL", ""},
    {"DBKLASSEN", "NOTENTYP", "DBKLASSEN_VO_NOTENTYP", "NOTENTYP", "Notentyp", "dbKlassen_vo_NOTENTYP", ""},
    {"DBFAECHERKANON", "NOTE_NR", "DBFAECHERKANON_VO_NOTE_NR", "NOTE_NR", "Note Nr", "dbFaecherKanon_vo_NOTE_NR", ""},
    {"DBZEITABSCHNITT", "Z_DATUM", "DBZEITABSCHNITT_VO_Z_DATUM", "Z_DATUM", "Z Datum", "dbZeitAbschnitt_vo_Z_DATUM",
     ""},
    {"DBFORMULARE", "ID_FORM", "DBFORMULARE_VO_ID_FORM", "ID_FORM", "Id Form", "dbFormulare_vo_ID_FORM", ""},
    {"DBNOTENWORTE", "NOTENTYP", "DBNOTENWORTE_VO_TYP", "NOTENTYP", "Typ", "dbNotenWorte_vo_TYP", ""},
    {"DBNOTENWORTE", "NOTENWERT", "DBNOTENWORTE_VO_NOTENWERT", "NOTENWERT", "Notenwert", "dbNotenWorte_vo_NOTENWERT",
     "9.99"},
    {"DBNOTEN", "ID_FACH", "DBNOTEN_VO_ID_FACH", "ID_FACH", "Id Fach", "dbNoten_vo_ID_FACH", ""},
    {"DBGESAMTVERBAL", "BARCODE", "DBVERBAL_VO_BARCODE", "BARCODE", "Barcode", "dbVerbal_vo_BARCODE", ""},
    {"DBGESAMTVERBAL", "ID_FACH", "DBVERBAL_VO_ID_FACH", "FACH_ID", "Fach Id", "dbVerbal_vo_ID_FACH", ""},
    {"DBGESAMTVERBAL", "INHALT", "DBVERBAL_VO_INHALT", "INHALT", "Inhalt", "dbVerbal_vo_INHALT", ""},
    {"DBGESAMTVERBAL", "FACH_NR", "DBGESAMTVERBAL_VO_FACH_NR", "FACH_NR", "Fach Nr", "dbGesamtVerbal_vo_FACH_NR", ""},
    {"DBFAECHER", "ID_KLASSE", "DBFAECHER_VO_ID_KLASSE", "ID_KLASSE", "Id Klasse", "dbFaecher_vo_ID_KLASSE", ""},
    {"DBMRVTEXTE", "TEXTE_ID", "DBMRVTEXTE_VO_TEXTE_ID", "TEXTE_ID", "Texte Id", "dbMRVTexte_TEXTE_ID", ""},
    {"DBMRVTEXTE", "BEREICHNR", "DBMRVTEXTE_BEREICHNR", "BEREICHNR", "Bereichnr", "dbMRVTexte_BEREICHNR", ""},
    {"DBMRVTEXTE", "TEXTE", "DBMRVTEXTE_TEXTE", "TEXTE", "Texte", "dbMRVTexte_TEXTE", ""},
    {"DBDEFTEXTE", "BEZ", "DBDEFTEXTE_VO_BEZ", "BEZ", "Bez", "dbDefTexte_vo_BEZ", ""},
    {"DBDEFBEREICHE", "BEREICH_ID", "DBDEFBEREICHE_VO_BEREICH_ID", "BEREICH_ID", "Bereich Id",
     "dbDefBereiche_vo_BEREICH_ID", ""},
    {"DBFORMULARVERSION", "FVERSION", "DBFORMULARVERSION_VERSION", "FVERSION", "Version", "dbFormularVersion_Version",
     ""},
    {"DBDECKBLAETTER", "ID_FORM", "DBDECKBLAETTER_VO_ID_FORM", "ID_FORM", "Id Form", "dbDeckBlaetter_vo_ID_FORM", ""},
    {"DBBEIBLAETTER", "GRUPPE", "DBBEIBLAETTER_VO_GRUPPE", "GRUPPE", "Gruppe", "dbBeiblaetter_vo_GRUPPE", ""},
    {"DBBEURTEILUNG", "BGANG_ID", "DBBEURTEILUNG_VO_BGANG_ID", "BGANG_ID", "Bgang Id", "dbBeurteilung_vo_BGANG_ID", ""},
    {"DBBEURTEILUNG", "RTEXT", "DBBEURTEILUNG_VO_RTEXT", "RTEXT", "Rtext", "dbBeurteilung_vo_RTEXT", ""},
    {"DBBEURTEILUNG_S", "KLASSE", "DBBEURTEILUNG_S_VO_KLASSE", "KLASSE", "Klasse", "dbBeurteilung_S_vo_KLASSE", ""},
    {"DBNKK_SCHUELER", "GEB_DATUM", "DBNKK_SCHUELER_VO_GEB_DATUM", "GEB_DATUM", "Geb Datum",
     "dbNKK_Schueler_vo_GEB_DATUM", ""},
    {"DBNKK_NOTEN", "NOTE01", "DBNKK_NOTEN_VO_NOTE01", "NOTE01", "Note01", "dbNKK_Noten_vo_NOTE01", ""},
    {"DBNKK_NOTEN", "JAHRESZEUG", "DBNKK_NOTEN_VO_JAHRESZEUG", "JAHRESZEUG", "Jahreszeug", "dbNKK_Noten_vo_JAHRESZEUG",
     ""},
    {"DBNKK_FAECHER", "NOTE_NR", "DBNKK_FAECHER_VO_NOTE_NR", "NOTE_NR", "Note Nr", "dbNKK_Faecher_vo_NOTE_NR", ""},
    {"DBMEROVISTASCHULEN", "VERZ", "DBMEROVISTASCHULEN_VO_VERZ", "VERZ", "Verz", "dbMerovistaSchulen_vo_VERZ", ""},
    {"DBLEHRER_MAIL", "LEHRER_ID", "LEHRER_MAIL_LEHRER_ID", "LEHRER_ID", "Lehrer Id", "LEHRER_MAIL_LEHRER_ID", ""},
    {"DBLEHRER_MAIL", "KLASSE2", "LEHRER_MAIL_KLASSE2", "KLASSE2", "Klasse2", "LEHRER_MAIL_KLASSE2", ""},
    {"DBLEHRER_MAIL", "EMAIL", "LEHRER_MAIL_MAIL", "MAIL", "Mail", "LEHRER_MAIL_MAIL", ""},
    {"DBLEHRER_MAIL", "AUSWAHL", "DBLEHRER_MAIL_AUSWAHL", "AUSWAHL", "Auswahl", "dbLehrer_Mail_AUSWAHL", ""},
};

TEST(FieldSpecs, FollowTheCaptionAndHelpRulesAndTheirExceptions) {
  for (const SpecCase& c : kSpecs) {
    SCOPED_TRACE(std::string(c.cls) + " " + c.symbol);
    const TableClassEntry* e = findTableClass(Symbol(c.cls));
    ASSERT_NE(e, nullptr);
    // Kept in a local variable so that begin, end and the found row all belong to the same list
    // and stay valid for the checks below.
    FieldDesc desc = e->info->fieldDesc();
    auto row = std::find_if(desc.begin(), desc.end(), [&](const FieldDescRow& r) { return r.symbol.name() == c.symbol; });
    ASSERT_NE(row, desc.end());
    EXPECT_EQ(row->spec->className(), c.specClass);
    EXPECT_EQ(row->spec->label().name, Symbol(c.labelName));
    EXPECT_EQ(row->spec->label().caption, c.caption);
    EXPECT_EQ(row->spec->label().helpContext, c.help);
    EXPECT_EQ(row->spec->label().description, "");
    EXPECT_EQ(row->spec->PICTURE(), c.picture);
  }
}

// Covers the fields of all registered tables, where the previous test takes samples. The single
// picture counted here must be the "9.99" of NOTENWERT, which that test confirms.
TEST(FieldSpecs, OnlyTheGradeValueHasAPictureAndOnlyTwoFieldsAnotherName) {
  int pictures = 0;
  std::set<std::string> renamed;
  for (const TableClassEntry& e : tableClasses())
    for (const FieldDescRow& r : e.info->fieldDesc()) {
      if (!r.spec->PICTURE().empty()) ++pictures;
      EXPECT_TRUE(r.spec->label().description.empty()) << r.spec->className();
      // Compares the row's field name with its symbol, not the label name with it. FACH_ID and
      // MAIL are therefore not collected, and DBDEFTEXTE.BEZ is the one entry expected.
      if (Symbol(r.fieldName) != r.symbol) renamed.insert(e.symbol.name() + "." + r.symbol.name());
    }
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(renamed, (std::set<std::string>{"DBDEFTEXTE.BEZ"}));
}

// Each underscore becomes one blank, and each word gets a capital first letter with the rest in
// lower case. KL_LEH_ID gives "Kl Leh Id", digits stay as they are, two underscores give two
// blanks, and an empty name stays empty.
TEST(FieldSpecs, CaptionRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"ZUNAME_S", "Zuname S"}, {"ID_FORM", "Id Form"},       {"NOTE01", "Note01"}, {"KL_LEH_ID", "Kl Leh Id"},
      {"gms_elt_n", "Gms Elt N"}, {"F_KANON", "F Kanon"},     {"", ""},             {"A__B", "A  B"},
  };
  for (auto [name, caption] : cases) EXPECT_EQ(captionOf(name), caption) << name;
}

TEST(FieldDesc, EveryReadBuildsNewSpecsOfEqualContent) {
  DBKLASSEN_VO decl;  // not opened (no such file here): FIELDDESC needs no table
  FieldDesc a = decl.FIELDDESC();
  FieldDesc b = decl.FIELDDESC();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Different objects with equal content: two reads must not share a spec, so the pointers have
    // to differ while the values they point to compare equal.
    EXPECT_NE(a[i].spec.get(), b[i].spec.get());
    EXPECT_EQ(*a[i].spec, *b[i].spec);
    EXPECT_EQ(a[i].symbol, b[i].symbol);
    EXPECT_EQ(a[i].fieldName, b[i].fieldName);
  }
  EXPECT_EQ(decl.INDEXLIST(), decl.INDEXLIST());
}

TEST(FieldInfo, GivesSymbolCaptionEmptyDescriptionAndHelp) {
  // Array elements count from 1: symbol, caption, description, help context. An ASSERT that fails
  // in here leaves just this lambda, so the remaining check calls still run.
  auto check = [](const Usual& info, const char* symbol, const char* caption, const char* help) {
    ASSERT_EQ(info.arrayLength(), 4u);
    EXPECT_EQ(info.arrayGet(1).asSymbol(), Symbol(symbol));
    EXPECT_EQ(info.arrayGet(2).asString(), caption);
    EXPECT_EQ(info.arrayGet(3).asString(), "");
    EXPECT_EQ(info.arrayGet(4).asString(), help);
  };
  check(DBSCHUELER_VO().GETFIELDINFOBARCODE(), "BARCODE", "Barcode", "dbSchueler_vo_BARCODE");
  check(DBSCHUELER_VO().GETFIELDINFONOTE49(), "NOTE49", "Note49", "dbSchueler_vo_NOTe49");
  check(DBKLASSEN_VO().GETFIELDINFONOTENTYP(), "NOTENTYP", "Notentyp", "dbKlassen_vo_NOTENTYP");
  // The first element is the field's own symbol, ID_FACH, while the caption comes from the label
  // name FACH_ID. The help prefix belongs to the single spec too: NOTE of the same table, checked
  // next, has dbGesamtVerbal instead of dbVerbal.
  check(DBGESAMTVERBAL_VO().GETFIELDINFOID_FACH(), "ID_FACH", "Fach Id", "dbVerbal_vo_ID_FACH");
  check(DBGESAMTVERBAL_VO().GETFIELDINFONOTE(), "NOTE", "Note", "dbGesamtVerbal_vo_NOTE");
  check(DBZEITABSCHNITT_VO().GETFIELDINFOF_KANON(), "F_KANON", "F Kanon", "dbZeitAbschnitt_vo_F_KANON");
  check(DBFAECHERKANON_VO().GETFIELDINFOID_FACH(), "ID_FACH", "Id Fach", "dbFaecherKanon_vo_ID_FACH");
  check(DBFORMULARVERSION_VO().GETFIELDINFOFVERSION(), "FVERSION", "Version", "dbFormularVersion_Version");
  check(DBNKK_NOTEN_VO().GETFIELDINFONOTE01(), "NOTE01", "Note01", "dbNKK_Noten_vo_NOTE01");
}

}  // namespace
}  // namespace mv
