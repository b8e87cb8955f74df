// "Im-/Export" of the wording library: the import of code-page-1252 text files (fixtures made with
// iconv) as a table of cases — gaps for empty and one-character lines, LF-only and lone-CR lines, a
// trailing CR LF, an empty file, a byte-order mark, a 600-character line, ranks held at 99 — with the
// question, its default No and the answers; the export read back as bytes (leading CR LF, 500-character
// lines in record order, umlauts in cp1252, overwriting, area names with path characters, a target that
// cannot be written); export then import; cancels, a missing file, user mode and an empty page.
#include <QFileDialog>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "library_fixture.h"
#include "texts/dlgtextimexport.h"
#include "wording/wording_files.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// The two adjacent literals join at compile time, so the macro has to be a string literal. The
// fixtures are read straight from the source tree.
QString fixture(const char* name) {
  return QString::fromUtf8(MEROVISTA_SOURCE_DIR "/tests/wording/fixtures/") + QString::fromUtf8(name);
}

// Binary mode keeps CR LF and the cp1252 bytes as they are on disk. A file that cannot be opened
// gives an empty string, so a comparison with expected bytes then fails.
std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A cp1252 line as the export writes it: padded to 500 characters, then CR LF.
std::string exported(const std::string& cp1252) { return cp1252 + std::string(500 - cp1252.size(), ' ') + "\r\n"; }

// The choice dialog answered with import (its preset) or export, then OK.
DialogBroker::DialogWork chooseFileWork(bool import) {
  // The flag is captured by value because the work runs later, when the dialog comes up. The cast
  // to a reference throws if another dialog appears in its place.
  return [import](DIALOGWINDOW& d) {
    auto& dlg = dynamic_cast<DLGTEXTIMEXPORT&>(d);
    if (!import) dlg.RDBEXPORT().PRESSED(true);
    dlg.PSHOK();
  };
}

// It begins with the line break and the blank line, so it can follow the count of wordings
// directly or the extra note on shortened lines or rank 99.
const char* const kQuestionEnd = "\r\n\r\nSollen diese an der aktuellen Position in den gewählten Bereich eingelesen werden?";

// The given rank is that of the current row and is not part of the result. From 97, four lines get
// 98 and 99, and the other two are held at 99. An empty rank counts as 0, and a single digit comes
// back padded: "8" leads to "09".
TEST(WordingFileParts, RanksStepPerLineAndStopAt99) {
  EXPECT_EQ(ranksAfter("05", 3), (std::vector<std::string>{"06", "07", "08"}));
  EXPECT_EQ(ranksAfter("97", 4), (std::vector<std::string>{"98", "99", "99", "99"}));
  EXPECT_EQ(ranksAfter("99", 1), (std::vector<std::string>{"99"}));
  EXPECT_EQ(ranksAfter("", 2), (std::vector<std::string>{"01", "02"}));
  EXPECT_EQ(ranksAfter("8", 2), (std::vector<std::string>{"09", "10"}));
}

// Characters are counted, not the bytes of their UTF-8 form.
TEST(WordingFileParts, OneCharacterLinesAreSkipped) {
  // "ä" takes two bytes in UTF-8, "–" and "€" three, so a test on the byte length would let them
  // through as wordings.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"", false}, {"a", false}, {"ä", false}, {"–", false}, {"€", false}, {"ab", true}, {"äö", true}, {"a–", true}};
  for (const auto& [text, counts] : cases) EXPECT_EQ(ImportLine{text}.counts(), counts) << text;
}

TEST(WordingFileParts, ExportNamesStayInsideTheFolder) {
  // In "../a/b\c" both dots and every separator turn into underscores. With the one that joins
  // kind and area, four stand before the "a". The question mark in "Wer?" leaves nothing behind,
  // while blanks, umlauts and parentheses stay. An empty area still gives a valid name.
  const std::vector<std::tuple<int, std::string, std::string>> cases = {
      {4, "Sport", "MerovistaText_AGs_Sport.txt"},
      {11, "Präsentation", "MerovistaText_Projektprüfung (HS)_Präsentation.txt"},
      {6, "../a/b\\c", "MerovistaText_GS 2 Bereich Verhalten____a_b_c.txt"},
      {2, "Wer? Wie:\t*", "MerovistaText_Verbale Beurteilung Datei 1_Wer Wie__.txt"},
      {12, "", "MerovistaText_GMS-Texte_.txt"},
  };
  for (const auto& [kind, area, name] : cases) EXPECT_EQ(wordingExportFileName(kind, area), name) << area;
}

class TextFiles : public LibraryTest {
 protected:
  // The export folder lies below the test's own folder, so a name that climbed out with "../"
  // would land where a test can look for it.
  void SetUp() override {
    LibraryTest::SetUp();
    exportDir_ = folder_.path() / "Export";
    std::filesystem::create_directories(exportDir_);
  }
  std::filesystem::path exportDir_;
};

// The cases run on one library without a reset, so the records of earlier imports stay and the
// table grows from case to case.
TEST_F(TextFiles, ImportAddsEveryLongerLineAfterTheCurrentRank) {
  struct Case {
    const char* file;
    int64_t row;           // record number of the current row (0: the extra one of rank 97)
    const char* question;  // without the closing sentence
    std::vector<std::pair<std::string, std::string>> added;  // text, rank
  };
  // 250 times "Üb" is 500 characters but 750 bytes in UTF-8, so the case shows that the cut at 500
  // counts characters.
  const std::string longText = [] {
    std::string s;
    for (int i = 0; i < 250; ++i) s += "Üb";
    return s;
  }();
  // Row 5 has rank 05. A skipped line still uses up its rank: in a_gap_b.txt the gap takes 07 and
  // "Bernd" gets 08. CR LF alone parts lines, so a lone LF or CR stays inside the text. The
  // byte-order mark is read as three cp1252 characters. In past_99.txt, counting from 97,
  // "Zweiter" reaches 99 by itself and the two after it are held there, hence "2 davon".
  const std::vector<Case> cases = {
      {"a_gap_b.txt", 5, "Es wurden 2 Sätze im ausgewählten Text gefunden.", {{"Anna übt", "06"}, {"Bernd", "08"}}},
      {"lf_only.txt", 5, "Es wurden 1 Sätze im ausgewählten Text gefunden.", {{"Eins\nZwei\nDrei", "06"}}},
      {"lone_cr.txt", 5, "Es wurden 2 Sätze im ausgewählten Text gefunden.", {{"Vor\rNach", "06"}, {"Ende", "07"}}},
      {"trailing_crlf.txt", 5, "Es wurden 2 Sätze im ausgewählten Text gefunden.",
       {{"Erste Zeile", "06"}, {"Zweite Zeile", "07"}}},
      {"one_char.txt", 5, "Es wurden 1 Sätze im ausgewählten Text gefunden.", {{"Lang genug", "07"}}},
      {"one_char_umlaut.txt", 5, "Es wurden 1 Sätze im ausgewählten Text gefunden.", {{"Gut gemacht", "08"}}},
      {"empty.txt", 5, "Es wurden 0 Sätze im ausgewählten Text gefunden.", {}},
      {"bom.txt", 5, "Es wurden 1 Sätze im ausgewählten Text gefunden.", {{"ï»¿Mit Marke", "06"}}},
      {"long_line.txt", 5,
       "Es wurden 1 Sätze im ausgewählten Text gefunden.\r\n1 davon ist länger als 500 Zeichen und wird gekürzt.",
       {{longText, "06"}}},
      {"past_99.txt", 0,
       "Es wurden 4 Sätze im ausgewählten Text gefunden.\r\n2 davon erhalten den Rang 99, den höchsten möglichen.",
       {{"Erster", "98"}, {"Zweiter", "99"}, {"Dritter", "99"}, {"Vierter", "99"}}},
  };
  const int64_t high = addWordings({{2, "03", "97", "003", " Lernen", "C97"}})[0];
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Read before the import, so it already holds what the earlier cases added, and the comparison
    // below also shows that no older record changed.
    std::vector<Wording> expected = wordings();
    at(*w, 2, c.row ? rec(static_cast<int>(c.row)) : high);
    BoxScript script;
    // The answers are used in the order the boxes appear: the choice, the open dialog, the
    // question.
    script.dialog(chooseFileWork(true)).files({fixture(c.file)}).reply(BOXREPLYYES);
    w->PSHIMEXPORT();
    ASSERT_EQ(script.shown().size(), 3u);  // no message after the import
    EXPECT_EQ(script.shown()[0].dialogName, "DLGTEXTIMEXPORT_VO");
    EXPECT_EQ(script.shown()[1].kind, ShownKind::OpenFile);
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Einzulesender Text wählen"));
    const ShownRecord& q = script.shown()[2];
    EXPECT_EQ(q.text, QString::fromUtf8(c.question) + QString::fromUtf8(kQuestionEnd));
    // The caption shows the area trimmed and in capitals.
    EXPECT_EQ(q.caption, QStringLiteral("Bereich LERNEN"));
    EXPECT_EQ(q.buttons, (std::vector<int>{BOXREPLYYES, BOXREPLYNO}));
    // With No as the default, a hasty Enter imports nothing.
    EXPECT_EQ(q.defaultButton, BOXREPLYNO);
    // New records are appended in the order of the lines. Area number and sort key come from the
    // current row. The area name is stored trimmed, though the row of rank 97 has it with a
    // leading blank, and the grade stays empty.
    for (const auto& [text, rank] : c.added) expected.push_back({2, "03", rank, "003", "Lernen", text, ""});
    EXPECT_EQ(wordings(), expected);
  }
}

TEST_F(TextFiles, NoCancelAndFailuresWriteNothing) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  at(*w, 2, rec(5));
  // Compared once at the end, so a write by any of the steps below would show.
  const std::vector<Wording> before = wordings();
  {
    BoxScript script;
    // The second reply closes the message that follows a No.
    script.dialog(chooseFileWork(true)).files({fixture("a_gap_b.txt")}).reply(BOXREPLYNO).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
    ASSERT_EQ(script.shown().size(), 4u);
    EXPECT_EQ(script.shown()[3].text, QStringLiteral("Es wurden keine Sätze eingelesen"));
    EXPECT_EQ(script.shown()[3].caption, QStringLiteral("Info"));
  }
  {
    BoxScript script;
    script.dialog(chooseFileWork(true)).files({QString::fromStdString((folder_.path() / "fehlt.txt").string())}).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
    // The third box is the failure message in place of the question, so the import stops before
    // asking.
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text, QStringLiteral("Größe der Datei konnte nicht festgestellt werden."));
    EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Abbruch"));
  }
  {
    // A folder in place of the file: it opens but cannot be read.
    BoxScript script;
    script.dialog(chooseFileWork(true)).files({QString::fromStdString(exportDir_.string())}).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Abbruch"));
  }
  for (bool import : {true, false}) {
    // Cancel in the open or the folder dialog, and in the choice: no message.
    BoxScript script;
    // The cancel meets the second box, which is the open dialog for an import and the folder
    // dialog for an export.
    script.dialog(chooseFileWork(import)).cancel();
    w->PSHIMEXPORT();
    EXPECT_EQ(script.shown().size(), 2u);
  }
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGTEXTIMEXPORT&>(d).PSHCANCEL(); });
    w->PSHIMEXPORT();
    EXPECT_EQ(script.shown().size(), 1u);
  }
  {
    // A page without wordings, and user mode: nothing is asked at all.
    BoxScript script;
    selectTab(*w, 5);
    w->PSHIMEXPORT();
    selectTab(*w, 2);
    // The method is called directly, without its button, so the refusal in user mode has to come
    // from the method itself. The setting is global and is put back before the check.
    SETGLOBAL(key::ADMIN, false);
    w->PSHIMEXPORT();
    SETGLOBAL(key::ADMIN, true);
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_EQ(wordings(), before);
  EXPECT_TRUE(std::filesystem::is_empty(exportDir_));
}

TEST_F(TextFiles, ExportWritesTheAreaInRecordOrderAsStored) {
  // The first new wording has rank 02 but the highest record number of its area, so its place at
  // the end of the file tells record order from rank order. "B9" belongs to another area and must
  // not appear.
  addWordings({{2, "03", "02", "003", " Lernen", "Übung größer"}, {2, "02", "09", "002", "Sozialverhalten", "B9"}});
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  const std::string folder = exportDir_.string() + "/";
  const std::filesystem::path file = exportDir_ / "MerovistaText_Verbale Beurteilung Datei 1_Lernen.txt";
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // the export runs. An export that appended would leave it in front.
  std::ofstream(file, std::ios::binary) << "alter Inhalt, der ersetzt wird";
  // The current row is "C1", yet the file starts with "C5" of record 5: the whole area is written,
  // not just the part from the current row on.
  at(*w, 2, rec(6));
  BoxScript script;
  script.dialog(chooseFileWork(false)).files({QString::fromStdString(exportDir_.string())}).reply(BOXREPLYOKAY);
  w->PSHIMEXPORT();
  ASSERT_EQ(script.shown().size(), 3u);
  EXPECT_EQ(script.shown()[1].kind, ShownKind::Folder);
  EXPECT_EQ(script.shown()[2].text.toStdString(),
            "Der Text MerovistaText_Verbale Beurteilung Datei 1_Lernen.txt wurde hier abgespeichert: " + folder);
  EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Info"));
  // The leading blanks of "C5" are kept. The literals are split after \xDC and \xDF because the
  // "b" and "e" that follow are hex digits and would be read as part of the escape. The padding
  // helper needs at most 500 bytes, as its subtraction is unsigned.
  EXPECT_EQ(bytesOf(file), "\r\n" + exported("  C5 mit  Abstand") + exported("C1") + exported("C12") +
                               exported("\xDC" "bung gr\xF6\xDF" "er"));
}

TEST_F(TextFiles, ExportNamesWithPathCharactersAndUnwritableTargets) {
  const int64_t odd = addWordings({{6, "02", "01", "002", "../x/y\\z", "Weg"}})[0];
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  {
    at(*w, 6, odd);
    BoxScript script;
    script.dialog(chooseFileWork(false)).files({QString::fromStdString(exportDir_.string())}).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
    EXPECT_EQ(bytesOf(exportDir_ / "MerovistaText_GS 2 Bereich Verhalten____x_y_z.txt"), "\r\n" + exported("Weg"));
    // "../x" taken as a path from the export folder would have ended up here.
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "x"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(exportDir_), {}), 1);
  }
  {
    // Tab 4, area "AGs": the name is taken by a folder, so the file cannot be written.
    std::filesystem::create_directories(exportDir_ / "MerovistaText_AGs_AGs.txt");
    at(*w, 4, rec(10));
    BoxScript script;
    script.dialog(chooseFileWork(false)).files({QString::fromStdString(exportDir_.string())}).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
    ASSERT_EQ(script.shown().size(), 3u);
    // A folder of the same name makes the opening fail whatever rights the user running the test
    // has.
    EXPECT_EQ(script.shown()[2].text.toStdString(),
              "Der Text MerovistaText_AGs_AGs.txt konnte hier nicht abgespeichert werden: " + exportDir_.string() + "/");
    EXPECT_EQ(script.shown()[2].caption, QStringLiteral("Abbruch"));
  }
}

TEST_F(TextFiles, AnExportImportedAgainFollowsAfterAGap) {
  DTAFORMULIERUNG* w = open();
  ASSERT_NE(w, nullptr);
  at(*w, 2, rec(5));
  {
    BoxScript script;
    script.dialog(chooseFileWork(false)).files({QString::fromStdString(exportDir_.string())}).reply(BOXREPLYOKAY);
    w->PSHIMEXPORT();
  }
  std::vector<Wording> expected = wordings();
  // Back on the row of rank 05, from which the import counts its ranks.
  at(*w, 2, rec(5));
  BoxScript script;
  script.dialog(chooseFileWork(true))
      .files({QString::fromStdString((exportDir_ / "MerovistaText_Verbale Beurteilung Datei 1_Lernen.txt").string())})
      .reply(BOXREPLYYES);
  w->PSHIMEXPORT();
  ASSERT_EQ(script.shown().size(), 3u);
  // The padded lines are exactly 500 characters long, not longer, so the question has no note on
  // shortening.
  EXPECT_EQ(script.shown()[2].text,
            QStringLiteral("Es wurden 3 Sätze im ausgewählten Text gefunden.") + QString::fromUtf8(kQuestionEnd));
  // The CR LF at the head of the file reads as an empty first line. It takes rank 06 without
  // counting as a wording, so the three texts start at 07. The import drops the padding and the
  // leading blanks of "C5" but keeps the double blank inside.
  for (const auto& [text, rank] : std::vector<std::pair<std::string, std::string>>{
           {"C5 mit  Abstand", "07"}, {"C1", "08"}, {"C12", "09"}})
    expected.push_back({2, "03", rank, "003", "Lernen", text, ""});
  EXPECT_EQ(wordings(), expected);
}

}  // namespace
}  // namespace mv::testing
