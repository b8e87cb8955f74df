// The teacher edition's table check and reorganisation: the eight tables created where missing, a
// text table of the package's VERBAL2 layout brought to the declared one, the four tables packed and
// reindexed with blank texts made one blank (as python3-dbfread reads them), a table another program
// holds named and left whole, and both through the menu items.
#include <filesystem>
#include <string>

#include "datacheck/structure_check.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "teacher_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

class TeacherTables : public TeacherTest {
 protected:
  // What python3-dbfread reads from a table: "name type length;..." then each record's values by
  // "|", deleted records not shown.
  std::string dbfread(const std::string& table) {
    // The script and its output lie in the test's own folder, so runs don't meet. Values are
    // printed with repr, which keeps an empty text '', a single blank ' ' and a blank number None
    // apart; the expectations below depend on that difference.
    const std::string script = folder_.withSep() + "lies.py";
    writeFile(script,
              "import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding='cp1252')\n"
              "print(';'.join('%s %s %d' % (f.name, f.type, f.length) for f in t.fields))\n"
              "for r in t: print('|'.join(repr(v) for v in r.values()))\n");
    const std::string out = folder_.withSep() + "aus.txt";
    // A failed run is reported here, but the function still returns what the output file holds, so
    // the caller's comparison will usually fail as well.
    EXPECT_EQ(std::system((systemPython() + " " + script + " " + table + " > " + out).c_str()), 0);
    return readFile(out);
  }
  static bool dbfreadPresent() { return commandSucceeds(systemPython() + " -c 'import dbfread'"); }
  WINSHELL shell_{ShellMode::Teacher};
};

TEST_F(TeacherTables, TheCheckCreatesEveryMissingTable) {
  for (const std::string& t : teacherCheckedTables()) {
    fs::remove(t);
    // Cutting four characters takes off ".dbf", so "Noten.dbf" leads to "Noten.cdx" and
    // "Noten.fpt". Removing a file that doesn't exist is no error, so tables without a memo file
    // need no special case.
    fs::remove(t.substr(0, t.size() - 4) + ".cdx");
    fs::remove(t.substr(0, t.size() - 4) + ".fpt");
  }
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(shell_.dispatch("FILECHECK_TSR"), DispatchResult::Command);  // menu item 17920
  // The menu's check ends with a word on screen.
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Die Datenbanken wurden überprüft."));
  EXPECT_EQ(script.shown()[0].caption, "Info");
  const std::vector<std::string> expected = {data_ + "Schueler.dbf",     data_ + "FaecherKanon.dbf", data_ + "Klassen.dbf",
                                             data_ + "Noten.dbf",        data_ + "NotenWorte.dbf",   data_ + "Verbal.dbf",
                                             root_ + "ZeitAbschnitt.dbf", root_ + "Formulierungen/MRVTexte.dbf"};
  // The list is compared with names written out here because the loop above took its tables from
  // the same function. A table missing from that function would otherwise go unnoticed.
  EXPECT_EQ(teacherCheckedTables(), expected);
  for (const std::string& t : expected) EXPECT_TRUE(platform::fileExists(t)) << t;
  EXPECT_TRUE(GETGLOBAL(key::FIXEDFILES).isArray());
}

TEST_F(TeacherTables, AVerbal2TableTakesTheDeclaredLayout) {
  MV_REQUIRE_TOOL(dbfreadPresent(), "python3-dbfread");
  // The memo and index files go with the table, so that the new one doesn't meet companions
  // belonging to the old layout.
  fs::remove(data_ + "Verbal.dbf");
  fs::remove(data_ + "Verbal.fpt");
  fs::remove(data_ + "Verbal.cdx");
  // This layout has ID_KLASSE where the declared one has FACH_NR, and NIVEAU is 1 wide instead of
  // 3.
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(data_ + "Verbal.dbf", {{"BARCODE", 'C', 8, 0, ""}, {"ID_FACH", 'N', 8, 0, ""},
                                                                  {"INHALT", 'M', 10, 0, ""}, {"ID_KLASSE", 'N', 8, 0, ""},
                                                                  {"NIVEAU", 'C', 1, 0, ""}, {"NOTE", 'C', 3, 0, ""}}));
  {
    platform::DBSERVER t(data_ + "Verbal.dbf", false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("BARCODE", platform::Usual(std::string("00001001"))));
    ASSERT_TRUE(t.FIELDPUT("INHALT", platform::Usual(std::string("Ein Text"))));
    // The 7 shows what happens to a column the declared layout lacks: it must not turn up in
    // FACH_NR, which reads None afterwards.
    ASSERT_TRUE(t.FIELDPUT("ID_KLASSE", platform::Usual(int64_t(7))));
    t.CLOSE();
  }
  {
    BoxScript script;
    // Called directly and not through the menu event, so no reply is queued for a closing box.
    FILECHECK_TSR(&shell_);
  }
  EXPECT_EQ(dbfread(data_ + "Verbal.dbf"),
            "BARCODE C 8;ID_FACH N 8;INHALT M 10;FACH_NR N 8;NIVEAU C 3;NOTE C 3\n"
            "'00001001'|0|'Ein Text'|None|''|''\n");
}

TEST_F(TeacherTables, TheReorganisationPacksReindexesAndFillsBlankTexts) {
  MV_REQUIRE_TOOL(dbfreadPresent(), "python3-dbfread");
  {
    platform::DBSERVER texts(data_ + "Verbal.dbf", false);
    ASSERT_TRUE(texts.GOTO(1));
    // DELETE only marks the record. The reorganisation has to drop it from the file, so the
    // listing below starts at 00001002.
    ASSERT_TRUE(texts.DELETE());
    texts.CLOSE();
  }
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_EQ(shell_.dispatch("REORGANISATION_TSR"), DispatchResult::Command);  // menu item 17919
  // The menu's reorganisation ends with a word on screen.
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Die Daten wurden reorganisiert."));
  EXPECT_EQ(script.shown()[0].caption, "Info");
  const std::string pupils = dbfread(data_ + "Schueler.dbf");
  EXPECT_EQ(pupils.find("Brandt"), std::string::npos) << "the deleted pupil is gone from the file";
  EXPECT_NE(pupils.find("'Quast'"), std::string::npos);
  EXPECT_NE(pupils.find("'Yilmaz'"), std::string::npos);
  // The texts read ' ' and not '', which shows that the blank memos were filled with one blank.
  EXPECT_EQ(dbfread(data_ + "Verbal.dbf"),
            "BARCODE C 8;ID_FACH N 8;INHALT M 10;FACH_NR N 8;NIVEAU C 3;NOTE C 3\n"
            "'00001002'|3|' '|None|''|''\n"
            "'00001003'|3|' '|None|''|''\n");
  platform::DBSERVER pupilsTable(data_ + "Schueler.dbf", true, true);
  // RECCOUNT also counts records that are only marked as deleted, while dbfread leaves those out.
  // The 2 here is therefore what proves the packing.
  EXPECT_EQ(pupilsTable.RECCOUNT(), 2u);
  EXPECT_TRUE(pupilsTable.ORDCOUNT() > 0) << "the orders are there again";
}

TEST_F(TeacherTables, ATableHeldElsewhereIsNamedAndLeftWhole) {
  const std::string before = readFile(data_ + "Klassen.dbf");
  OtherWorkstation held(data_ + "Klassen.dbf");
  // Without the foreign hold the reorganisation would meet no obstacle and the test would prove
  // nothing.
  ASSERT_TRUE(held.opened());
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  EXPECT_FALSE(REORGANISATION_TSR(&shell_));
  ASSERT_EQ(script.shown().size(), 1u);
  // A single box naming a single file also shows that no other table failed.
  EXPECT_EQ(script.shown()[0].text.toStdString(),
            "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n" + data_ + "Klassen.dbf");
  // The comparison covers every byte of the table, so even a rewrite with the same records but a
  // changed header would be noticed.
  EXPECT_EQ(readFile(data_ + "Klassen.dbf"), before);
  platform::DBSERVER pupils(data_ + "Schueler.dbf", true, true);
  EXPECT_EQ(pupils.RECCOUNT(), 2u) << "the others were packed";
}

}  // namespace
}  // namespace mv::testing
