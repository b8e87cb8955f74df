// Filling the report-card print table: pupils of the class and the pupil condition, grade words of the
// class's grade type (conduct in type "V" with whole grades), level letters, the first verbal text per
// subject as stored rich text with its companions, placeholders, all first names, report dates, the
// section [LEB], the wait window, and the fill by class name with its refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "print_fixture.h"

namespace mv::testing {

using platform::Usual;

namespace {

namespace fs = std::filesystem;
using testing::PrintTest;
using testing::readFile;
using testing::writeFile;
using testing::Row;
using testing::ymd;
using namespace platform::gui;

// Serves both as the stored INHALT and as the expected cell, so the fill must hand the rich text
// through unchanged, with the escape \'e4 for "ä" still undecoded.
const char* const kSportText = "{\\rtf1\\ansi\\ansicpg1252 L\\'e4uft gern und schnell.\\par}";

// Builds a pupil row from the five base fields and appends the extra ones. Nothing checks for a
// repeated field, so more should not name one of the base fields again.
Row pupil(const char* barcode, int64_t klasse, const char* surname, const char* first, const char* sex,
          std::vector<std::pair<std::string, Usual>> more = {}) {
  Row row = {{"BARCODE", Usual(barcode)}, {"ID_KLASSE", Usual(klasse)}, {"ZUNAME_S", Usual(surname)},
             {"VORNAME_S", Usual(first)}, {"GESCHLECHT", Usual(sex)}};
  row.insert(row.end(), more.begin(), more.end());
  return row;
}

// One verbal text record. The subject id ties it to the canon, nr goes into FACH_NR, and note and
// level are the values the companion columns may take over.
Row text(const char* barcode, int64_t subject, int64_t nr, const char* rtf, const char* note, const char* level) {
  return {{"BARCODE", Usual(barcode)}, {"ID_FACH", Usual(subject)}, {"FACH_NR", Usual(nr)},
          {"INHALT", Usual(rtf)},      {"NOTE", Usual(note)},      {"NIVEAU", Usual(level)}};
}

class PrintFillTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // Three level-7 classes of track 590 that differ in grade type: 71 keeps the default "Ganze
    // Noten", the other two drive the grade type test.
    classes({{71, "7/1"}, {72, "7/2", 7, 590, "3", "Infonoten"}, {73, "7/3", 7, 590, "3", "Kurse"}});
    // NOTE_NR plus 2 gives the pupil's grade field: D with 1 reads NOTE03 and M with 2 reads
    // NOTE04, because NOTE01 and NOTE02 hold conduct and participation.
    canon({{11, "D", "N", "Deutsch", 1}, {12, "M", "N", "Mathematik", 2}, {13, "Sp", "V", "Sport", 3},
           {14, "Reli", "V", "Religion", 4}});
    // The grades cover the ways a level can be stored: "G3" and "M3" carry a letter, " 3" has a
    // blank instead, "g1" is lower case, and Ben has no NOTE04 at all. Forms 3 and 4 separate the
    // pupils for the condition tests.
    pupils({pupil("0000001", 71, "Berger", "Anna", "w",
                  {{"VORNAMEN_S", Usual("Anna Maria")}, {"NOTE01", Usual("2")}, {"NOTE02", Usual("1")},
                   {"NOTE03", Usual("G3")}, {"NOTE04", Usual(" 3")}, {"ID_FORM", Usual(int64_t{3})},
                   {"SCHNITT", Usual(2.35)}, {"LOB", Usual(true)}, {"PROFIL", Usual("Technik")},
                   {"SPRACHE1", Usual("Englisch")}}),
            pupil("0000002", 71, "Adler", "Ben", "m",
                  {{"NOTE01", Usual("1")}, {"NOTE02", Usual("2")}, {"NOTE03", Usual("M3")}, {"ID_FORM", Usual(int64_t{3})},
                   {"Z_DATUM", Usual(ymd(2024, 2, 1))}}),
            pupil("0000003", 71, "Cordes", "Cem", "m", {{"ID_FORM", Usual(int64_t{4})}, {"NOTE03", Usual("1")}}),
            pupil("0000009", 72, "Dorn", "Dana", "w", {{"NOTE01", Usual("2")}, {"NOTE03", Usual("g1")}}),
            pupil("0000010", 73, "Eck", "Emil", "m", {{"NOTE01", Usual("2")}, {"NOTE03", Usual("G1")}})});
    // Anna has two texts for subject 13, so the first must win over "Zweiter Text". Ben's text for
    // 13 holds control words but no visible characters, and his second record has subject 0, which
    // no canon row carries.
    texts({text("0000001", 13, 1, kSportText, "2", "G"), text("0000001", 13, 2, "{\\rtf1 Zweiter Text\\par}", "4", "M"),
           text("0000001", 14, 3, "{\\rtf1 Reli-Text\\par}", "1", "M"),
           text("0000002", 13, 1, "{\\rtf1\\ansi \\par\\par}", "3", "M"), text("0000002", 0, 2, "{\\rtf1 ohne Fach}", "", "")});
    // The active period and the class rows carry the same report date, 24.07.2024; a pupil's own
    // Z_DATUM, as Ben has, must take precedence over it.
    activePeriod();
    setting("Schulname_Zeile1", "Grundschule");
    setting("Schulname_Zeile2", "am Park");
    setting("Schulleiter", "Frau Rektorin");
    setting("Schuljahr", "2023/24");
  }
  // The slash of class name 7/1 becomes an underscore in the file name.
  std::string table() { return data("7_1.dbf"); }
};

TEST_F(PrintFillTest, PupilsOfOneFormGetGradeWordsLevelsTextsAndPlaceholders) {
  // With this setting VORNAME_S is filled from VORNAMEN_S. Ben has no entry there, so he keeps
  // "Ben" and is the one pupil counted in the box; Cem lacks one too but fails the form condition.
  setting("AlleVornamen", "1");
  std::optional<PrintTable> built = CREATEZEUGDBF(71);
  ASSERT_TRUE(built);
  boxes().reply(BOXREPLYOKAY);  // one pupil without all first names
  // Must be armed before the fill: the zero timer fires when the fill lets messages run, which is
  // the moment the window and the wait cursor are visible.
  auto seen = watchWaitWindow();
  FillOutcome outcome = FILLZEUGNISDBF(*built, pupilsOfForm(3));
  EXPECT_TRUE(outcome.filled);
  EXPECT_EQ(outcome.pupils, 2);
  EXPECT_EQ(seen->caption, "Noten");
  EXPECT_EQ(seen->text, "Die Datei wird zum Drucken aufbereitet!");
  EXPECT_TRUE(seen->cursor);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].caption, "Info");
  EXPECT_TRUE(boxes().shown()[0].text.contains(QString::fromUtf8("Bei einem Schüler existiert im Feld für alle Vornamen kein Eintrag.")));

  // Order "Klasse_Sex": Adler (m) before Berger (w); Cordes carries another form.
  EXPECT_EQ(texts(table(), "BARCODE"), (std::vector<std::string>{"0000002", "0000001"}));
  EXPECT_EQ(texts(table(), "VORNAME_S"), (std::vector<std::string>{"Ben", "Anna Maria"}));
  EXPECT_EQ(texts(table(), "VERHALTEN"), (std::vector<std::string>{"vorbildlich", "lobenswert"}));
  EXPECT_EQ(texts(table(), "MITARBEIT"), (std::vector<std::string>{"lobenswert", "vorbildlich"}));
  EXPECT_EQ(texts(table(), "D"), (std::vector<std::string>{"befriedigend", "befriedigend"}));
  EXPECT_EQ(texts(table(), "D_NIVEAU"), (std::vector<std::string>{"M", "G"}));
  // A missing grade prints as "---", yet the level falls back to M, just as it does for Anna's "
  // 3", which has no letter.
  EXPECT_EQ(texts(table(), "M"), (std::vector<std::string>{"---", "befriedigend"}));
  EXPECT_EQ(texts(table(), "M_NIVEAU"), (std::vector<std::string>{"M", "M"}));
  // A text without visible characters counts as no text and gives the placeholder "-----", while
  // its grade 3 and level M still reach the companion columns below.
  EXPECT_EQ(texts(table(), "SP"), (std::vector<std::string>{"-----", kSportText}));
  EXPECT_EQ(texts(table(), "SP_NOTE"), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(texts(table(), "SP_NIVEAU"), (std::vector<std::string>{"M", "G"}));
  EXPECT_EQ(texts(table(), "RELI"), (std::vector<std::string>{"-----", "{\\rtf1 Reli-Text\\par}"}));
  // Both companions are expected empty although Anna's record holds grade 1 and level M. The
  // second name is RELI_NIVEAU cut to the ten characters a dBASE field name may have.
  EXPECT_EQ(texts(table(), "RELI_NOTE"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(texts(table(), "RELI_NIVEA"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(texts(table(), "Z_DATUM"), (std::vector<std::string>{"01.02.2024", "24.07.2024"}));
  EXPECT_EQ(texts(table(), "SCHNITT"), (std::vector<std::string>{"0.00", "2.35"}));
  EXPECT_EQ(texts(table(), "LOB"), (std::vector<std::string>{".F.", ".T."}));
  EXPECT_EQ(texts(table(), "PROFIL"), (std::vector<std::string>{"", "Technik"}));
  EXPECT_EQ(texts(table(), "SPRACHE1"), (std::vector<std::string>{"", "Englisch"}));
  EXPECT_EQ(texts(table(), "NOTE"), (std::vector<std::string>{"", ""}));

  // The section must match in content and order. Schulzeile_3 is written with an empty value
  // because that line was never set, and the teacher's name arrives trimmed from "  Lämpel ".
  EXPECT_EQ(section(data("GMS.ini"), "LEB"),
            (std::vector<std::string>{"Schulzeile_1=Grundschule", "Schulzeile_2=am Park", "Schulzeile_3=",
                                      "Schulleiter=Frau Rektorin", "Schuljahr=2023/24",
                                      "Abschnitt=2023/24 2. Halbjahr", "Zeugnisdatum=24.07.2024", "Klasse=7/1",
                                      "Klassenlehrer=Lämpel", "Datenpfad=" + dir("001/MRVDaten")}));
}

TEST_F(PrintFillTest, OutsideReaderSeesTheRecords) {
  MV_REQUIRE_TOOL(mv::testing::haveDbfread(), "python3-dbfread");
  std::optional<PrintTable> built = CREATEZEUGDBF(71);
  ASSERT_TRUE(built);
  FILLZEUGNISDBF(*built, pupilsOfForm(3));
  // The reader is a separate process, so the hold on the table is given up before it opens the
  // file.
  built->release();
  std::string dump = mv::testing::dbfDump(table());
  // The first line of the dump lists the fields; the comparison starts with the records after it.
  const size_t lineEnd = dump.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  // Each backslash of the rich text is escaped once for JSON and again for C++, hence four here.
  // AlleVornamen is not set in this test, so the third value stays "Anna" and "Anna Maria" appears
  // only in the last column.
  EXPECT_EQ(dump.substr(lineEnd + 1),
            "[\"0000002\", \"Adler\", \"Ben\", \"m\", null, \"\", \"\", \"0.0\", false, false, false, \"vorbildlich\", "
            "\"lobenswert\", \"befriedigend\", \"---\", \"M\", \"M\", \"-----\", \"3\", \"M\", \"-----\", \"\", \"\", \"\", "
            "\"\", \"\", \"\", false, \"\", \"0.0\", \"0.0\", \"0\", false, \"0.0\", \"\", \"\", \"\", \"\", \"\", \"\", "
            "\"0\", \"2024-02-01\", \"\"]\n"
            "[\"0000001\", \"Berger\", \"Anna\", \"w\", null, \"\", \"\", \"2.35\", true, false, false, \"lobenswert\", "
            "\"vorbildlich\", \"befriedigend\", \"befriedigend\", \"G\", \"M\", \"{\\\\rtf1\\\\ansi\\\\ansicpg1252 L\\\\'e4uft gern und schnell.\\\\par}\", \"2\", "
            "\"G\", \"{\\\\rtf1 Reli-Text\\\\par}\", \"\", \"\", \"Englisch\", \"\", \"\", \"\", false, \"\", \"0.0\", "
            "\"0.0\", \"0\", false, \"0.0\", \"\", \"\", \"\", \"\", \"\", \"Technik\", \"0\", \"2024-07-24\", "
            "\"Anna Maria\"]\n");
}

TEST_F(PrintFillTest, ConductWordsFollowTheGradeTypeOfTheClass) {
  struct Case { int64_t id; const char* name; const char* verhalten; const char* d; const char* level; };
  // Both pupils have NOTE01 "2" and no NOTE02, so participation is "---" in either class. Dana's
  // "g1" shows that the level letter is read without regard to case and printed as G.
  const Case cases[] = {
      {72, "7_2", "zwei (I)", "eins (I)", "G"},  // information grades: conduct in the class's own type
      {73, "7_3", "---", "---", "G"},            // no known grade type: no word, level letters as usual
  };
  for (const Case& c : cases) {
    std::optional<PrintTable> built = CREATEZEUGDBF(c.id);
    ASSERT_TRUE(built) << c.name;
    FILLZEUGNISDBF(*built);
    const std::string path = data(std::string(c.name) + ".dbf");
    EXPECT_EQ(texts(path, "VERHALTEN"), std::vector<std::string>{c.verhalten}) << c.name;
    EXPECT_EQ(texts(path, "MITARBEIT"), std::vector<std::string>{"---"}) << c.name;
    EXPECT_EQ(texts(path, "D"), std::vector<std::string>{c.d}) << c.name;
    EXPECT_EQ(texts(path, "D_NIVEAU"), std::vector<std::string>{c.level}) << c.name;
  }
}

// Ku stands second in the canon but has NOTE_NR 5, so its grade comes from NOTE07 (5 + 2). Going
// by canon position would give it the 3 of NOTE04 instead.
TEST_F(PrintFillTest, ASubjectOfAnotherTypeKeepsItsOwnGrade) {
  // The builder gives every TYP but "V" a grade column; each column takes its own subject's grade.
  canon({{11, "D", "N", "Deutsch", 1}, {15, "Ku", "X", "Kunst", 5}, {12, "M", "N", "Mathematik", 2},
         {16, "Inf", "N", "Informatik", 49}});
  pupils({pupil("0000001", 71, "Berger", "Anna", "w",
                {{"NOTE03", Usual("1")}, {"NOTE07", Usual("2")}, {"NOTE04", Usual("3")}, {"NOTE50", Usual("1")}})});
  std::optional<PrintTable> built = CREATEZEUGDBF(71);
  ASSERT_TRUE(built);
  FILLZEUGNISDBF(*built);
  EXPECT_EQ(texts(table(), "D"), std::vector<std::string>{"sehr gut"});
  EXPECT_EQ(texts(table(), "KU"), std::vector<std::string>{"gut"});
  EXPECT_EQ(texts(table(), "M"), std::vector<std::string>{"befriedigend"});
  // NOTE_NR 49 would lead to NOTE51, so the 1 in the neighbouring NOTE50 must not show up. The
  // cell and its level stay empty instead of taking "---" and M.
  EXPECT_EQ(texts(table(), "INF"), std::vector<std::string>{""});
  EXPECT_EQ(texts(table(), "INF_NIVEAU"), std::vector<std::string>{""});
}

TEST_F(PrintFillTest, FillingByClassNameMatchesTheBuildAndASecondFillAppendsAgain) {
  // The returned table is a temporary, so its hold ends with this statement and the fill below
  // finds the file by class name.
  ASSERT_TRUE(CREATEZEUGDBF(71));
  FillOutcome first = FILLZEUGNISDBF("7/1", 71);
  EXPECT_TRUE(first.filled);
  EXPECT_EQ(first.pupils, 3);
  // A fill appends and does not clear the table first: after the three pupils of the first run,
  // Cordes, the only one with form 4, stands there again as fourth record.
  EXPECT_EQ(FILLZEUGNISDBF("7/1", 71, pupilsOfForm(4)).pupils, 1);
  EXPECT_EQ(texts(table(), "BARCODE"), (std::vector<std::string>{"0000002", "0000003", "0000001", "0000003"}));
  EXPECT_EQ(texts(table(), "SP"), (std::vector<std::string>{"-----", "-----", kSportText, "-----"}));
}

// The name "Schueler" would lead to the pupil table itself. The refusal has to come before
// anything is written, so the table keeps its bytes, one note is returned and GMS.ini is not even
// created.
TEST_F(PrintFillTest, FillingByNameNeverWritesIntoATableOfTheDataFolder) {
  const std::string before = readFile(schueler());
  FillOutcome refused = FILLZEUGNISDBF("Schueler", 71);
  EXPECT_FALSE(refused.filled);
  ASSERT_EQ(refused.notes.size(), 1u);
  EXPECT_EQ(readFile(schueler()), before);
  EXPECT_FALSE(fs::exists(data("GMS.ini")));
}

}  // namespace
}  // namespace mv::testing
