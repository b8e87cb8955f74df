// The exam-results import through the program's registration: the exam program's archive on drive E
// made by our zip classes, `zip -P` and `7z` (AES-256), hostile archives made with Python's zipfile,
// the refusals before anything is copied, the school's font on the imported texts, two runs giving
// the tables of one, and runs killed at each step that the next start finishes.
#include <signal.h>

#include "core/settings/inifiles.h"
#include "core/startup/sequencer.h"
#include "exchange/exam_import.h"
#include "exchange/staged_import.h"
#include "exchange_fixture.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/codepage.h"
#include "tests/exchange/entries_kill.h"
#include "tests/support/kill_trials.h"
#include "tests/support/outside_tool.h"
#include "tests/support/zip_fixtures.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"
#include "users/zip_commands.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// Fixed in place of the clock, so names made from it can be compared: the report becomes
// "Pruefung_Einlesen_20260720_11_20_30.txt", and the dated copy of the texts carries the same
// moment as "Verbal_20_07_2026__11_20_30".
constexpr const char* kExamStamp = "20260720_11_20_30";
// Stored under ZIPPWEXPORT before each import and also given to zip and 7z on their command lines;
// both sides have to use the same word or the archives of the other programs cannot be opened.
constexpr const char* kExamPassword = "Export2026";
// Only the beginning of the closing box: the list of what was not taken over follows it, so most
// tests compare just this many characters.
constexpr const char* kExamDone = "Die Daten (Noten und Texte) wurden eingelesen.";
constexpr const char* kIncomplete = "Die Prüfungsdaten sind unvollständig.\r\nEs wurde nichts eingelesen.";
constexpr const char* kQuestionHs =
    "Über diesen Menüpunkt können Sie Zeugnisdaten des Prüfungsprogrammes HAUPTSCHULE, welche in EXAMORA-HS 8 "
    "(oder höher) erfasst wurden, einlesen, damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n"
    "2. die Noten auf der zentralen Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:"
    "\r\nBereits vorhandene Eingaben der einzulesenden Klasse in MEROVISTA werden durch die Daten aus EXAMORA-HS 8 "
    "überschrieben!\r\n\r\nWollen Sie Daten einlesen?";

// Only what differs between pupils is kept here; writeExamTables adds the first name ("Vor" and
// the barcode), 77 points and class id 900.
struct ExamPupil {
  std::string barcode, surname, note01;
};
struct ExamText {
  std::string barcode;
  int64_t subject;
  std::string text;
};

// The usual exam set: 1001 and 2001 of the school with new grades, 9001 unknown there; texts of kind 1
// for 1001, of kind 5 for 1001 and 2001 (2001 keeps its school text of kind 1).
std::vector<ExamPupil> examPupils() { return {{"1001", "Alt", "1"}, {"2001", "Weg", "4"}, {"9001", "Fremd", "3"}}; }
// The text of 9001 belongs to a pupil the school does not have; it must not arrive, and the report
// names only the pupil, with no line of its own for the text.
std::vector<ExamText> examTexts() {
  return {{"1001", 1, "{\\rtf1 Pruefung 1001}"}, {"1001", 5, "{\\rtf1 Fach 1001}"}, {"2001", 5, "{\\rtf1 Fach 2001}"},
          {"9001", 5, "{\\rtf1 Fach 9001}"}};
}

// Puts an exam program's export on a folder mapped as drive E beside the school of ExchangeTest. A
// test packs an archive, scripts the boxes with startScript, starts the import with run and then
// reads the live tables back. startScript is public because the kill worker below calls it without
// a fixture object.
class ExamImport : public ExchangeTest {
 public:
  // The question answered Yes, the drive chosen ("" cancels the chooser), later boxes answered OK.
  static void startScript(BoxScript& script, const char* drive = "E:\\") {
    script.reply(gui::BOXREPLYYES);
    // The lambda keeps the pointer and not a copy of the text, and it runs only when the chooser
    // opens during dispatch; drive has to be valid until then, which holds for the literals passed
    // here.
    script.dialog([drive](gui::DIALOGWINDOW& d) {
      auto* chooser = dynamic_cast<DLGKOPIERZIEL*>(&d);
      ASSERT_NE(chooser, nullptr);
      if (!*drive) {
        chooser->oDCPSHCANCEL().CLICK();
        return;
      }
      // Position 0 counts as not found, so a drive that was not mapped fails here and is not
      // selected by accident.
      const int e = chooser->LSTDRIVES().FINDITEM(drive);
      ASSERT_GT(e, 0);
      chooser->LSTDRIVES().SELECTITEM(e);
      chooser->oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY);
  }

 protected:
  // The base SetUp comes first: it makes folder_, the data folder and the live tables that
  // everything below builds on. The password, the stamp, the drive roots and the mount table are
  // settings of the whole process, which is why TearDown has to take them back.
  void SetUp() override {
    ExchangeTest::SetUp();
    registerUsersCommands();
    SETGLOBAL(key::ZIPPWEXPORT, std::string(kExamPassword));
    setStagedImportStampForTesting(kExamStamp);
    stick_ = folder_.path() / "stick";
    source_ = stick_ / "XQ-Export" / "Examora_HS";
    fs::create_directories(source_);
    tables_ = folder_.withSep() + "pruefung/";
    fs::create_directories(tables_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    // No font size stored: the exam texts get "Trebuchet MS" 10 whatever face is named.
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Schrift", "Arial"));
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Schriftgroesse", "0"));
    // The canon gives the subject ids their names: id 1 is the "Verbale Beurteilung" that the
    // report prints for the text of 2001 that was not transferred.
    writeCanon({{1, "Verbale Beurteilung"}, {5, "Prüfung"}});
  }
  // Undoes the process-wide settings while the folder they point into still exists, then lets the
  // base class clean up. Drive A is reset here too, although only the refusal test maps it, so
  // that an early return from that test leaves nothing behind.
  void TearDown() override {
    setStagedImportHookForTesting({});
    setStagedImportStampForTesting("");
    platform::setDriveRoot('E', {});
    platform::setDriveRoot('A', {});
    platform::setMountTableForTesting("");
    ExchangeTest::TearDown();
  }

  fs::path archive() const { return source_ / "XQExport_Pruef_HS.zip"; }
  std::string imports() const { return folder_.withSep() + "Import/"; }

  // The exam program's tables in tables_: the pupils in the school's layout (some fields of it and
  // one of its own), the texts in that of "Verbal.dbf" with a memo, each with an index.
  void writeExamTables(const std::vector<ExamPupil>& pupils, const std::vector<ExamText>& texts, bool classIds = true) {
    // Everything lying in tables_ goes into the archive, so files of an earlier call in the same
    // test are removed first.
    for (const auto& e : fs::directory_iterator(tables_)) fs::remove(e.path());
    platform::DbStruct live, pupilFields, textFields;
    {
      DBSERVER s(data("Schueler.dbf"), true, true);
      // The layouts are read from the school's own tables and not written out here, so the exam
      // tables follow when a field of the school changes its width or type.
      live = s.DBSTRUCT();
      DBSERVER v(data("Verbal.dbf"), true, true);
      textFields = v.DBSTRUCT();
    }
    // The outer loop runs over the live fields, so the chosen ones keep the school's order and
    // definition. NOTE02 is left out on purpose: a test checks that a field the exam table lacks
    // keeps its value.
    for (const auto& f : live)
      for (const char* name : {"BARCODE", "ID_KLASSE", "ZUNAME_S", "VORNAME_S", "NOTE01"})
        if (platform::UPPER(f.name) == name && (classIds || std::string(name) != "ID_KLASSE")) pupilFields.push_back(f);
    pupilFields.push_back({"PR_PUNKTE", 'N', 3, 0, ""});
    std::vector<std::map<std::string, Usual>> rows;
    for (const ExamPupil& p : pupils) {
      rows.push_back({{"BARCODE", Usual(p.barcode)}, {"ZUNAME_S", Usual(p.surname)},
                      {"VORNAME_S", Usual("Vor" + p.barcode)}, {"NOTE01", Usual(p.note01)},
                      {"PR_PUNKTE", Usual(int64_t{77})}});
      // No class of the school has the id 900 (they are 100 and 200), so a 900 in the live table
      // afterwards can only have come from the exam table.
      if (classIds) rows.back()["ID_KLASSE"] = Usual(int64_t{900});
    }
    makeTable(tables_ + "SCHUELER_PR_HS.DBF", pupilFields, rows, {{"BARCODE", "BARCODE"}});
    rows.clear();
    for (const ExamText& t : texts)
      rows.push_back({{"BARCODE", Usual(t.barcode)}, {"ID_FACH", Usual(t.subject)}, {"INHALT", Usual(t.text)}});
    // makeTable names the index by cutting four characters and adding ".cdx", so this gives
    // "Verbal_PR_HS.cdx"; the memo field INHALT brings the ".fpt" file. wholeSet relies on these
    // names.
    makeTable(tables_ + "Verbal_PR_HS.DBF", textFields, rows, {{"BARCODE", "BARCODE"}});
  }
  // The archive on the drive, packed by our zip classes with the export password.
  void deliver(const std::vector<ExamPupil>& pupils = examPupils(), const std::vector<ExamText>& texts = examTexts()) {
    writeExamTables(pupils, texts);
    // The delivery starts without an archive, so no entry of an earlier one can be left in it.
    fs::remove(archive());
    ASSERT_TRUE(ZIPPENEXPORT(nullptr, tables_, archive().string(), "", ""));
  }

  // Runs a menu command through the registration; the boxes after the question.
  std::vector<std::string> run(BoxScript& script, const char* command = "IMPORT_EXAMORA_HS",
                               const char* question = kQuestionHs) {
    WINSHELL shell(ShellMode::Admin);
    EXPECT_EQ(shell.dispatch(command), DispatchResult::Command);
    // texts keeps message boxes only, so the drive chooser does not appear in the list: a run that
    // goes through gives the question and the closing box.
    std::vector<std::string> shown = texts(script);
    EXPECT_FALSE(shown.empty());
    // EXPECT_FALSE does not leave the function, and shown[0] and erase below need at least one
    // element.
    if (shown.empty()) return shown;
    EXPECT_EQ(shown[0], question);
    shown.erase(shown.begin());
    return shown;
  }

  // Pupil barcode -> NOTE01; "barcode/subject" -> plain text of the live texts.
  std::map<std::string, std::string> grades() {
    std::map<std::string, std::string> out;
    // rows leaves empty fields out of its maps, so a pupil without a grade has no NOTE01 key and
    // is given as "". BARCODE is read with at and has to be filled in every live record.
    for (const Row& r : rows(data("Schueler.dbf"))) out[r.at("BARCODE")] = r.count("NOTE01") ? r.at("NOTE01") : "";
    return out;
  }
  // Two live records with the same barcode and subject would fall together into one entry, the
  // later one winning; this map shows which texts there are, not that each exists once.
  std::map<std::string, std::string> plainTexts() {
    std::map<std::string, std::string> out;
    DBSERVER v(data("Verbal.dbf"), true, true);
    for (v.GOTOP(); !v.EOF(); v.SKIP())
      if (!v.DELETED())
        out[platform::ALLTRIM(v.FIELDGET("BARCODE").asString()) + "/" + std::to_string(v.FIELDGET("ID_FACH").asInteger())] =
            platform::ALLTRIM(platform::RTF2STRING(v.FIELDGET("INHALT").asString()));
    return out;
  }
  // Gives the stored RTF of the first live match unchanged, so fonts and untouched texts can be
  // checked to the character; "" when there is no such text.
  std::string rtfOf(const std::string& barcode, int64_t subject) {
    DBSERVER v(data("Verbal.dbf"), true, true);
    for (v.GOTOP(); !v.EOF(); v.SKIP())
      if (!v.DELETED() && platform::ALLTRIM(v.FIELDGET("BARCODE").asString()) == barcode &&
          v.FIELDGET("ID_FACH").asInteger() == subject)
        return v.FIELDGET("INHALT").asString();
    return std::string();
  }
  // Names in the data folder that no table of the school has (staging folders, work files).
  std::vector<std::string> strangers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(data_)) {
      const std::string name = e.path().filename().string();
      // rfind with position 0 tests the beginning of the name only, while "_TRANS" counts anywhere
      // and in any case, as the name is upper-cased first.
      if (name.rfind(".mv", 0) == 0 || platform::UPPER(name).find("_TRANS") != std::string::npos) out.push_back(name);
    }
    return out;
  }

  fs::path stick_, source_;
  std::string tables_;
};

// The pupils come before the texts. The second line arises because 2001 has a school text of kind
// 1 while the exam set brings only kind 5 for that pupil.
const std::string kNamed =
    "\r\n\r\nNicht übernommen wurden:\r\n"
    "Schüler Fremd, Vor9001 (Barcode 9001): an der Schule unbekannt\r\n"
    "Text Verbale Beurteilung von Weg, Vor2001 (Barcode 2001): nicht übertragen, der Text der Schule bleibt\r\n";

TEST_F(ExamImport, ThePupilsFoundTakeTheirGradesAndTextsInTheSchoolsFontAndTheRestIsNamed) {
  deliver();
  BoxScript script;
  startScript(script);
  const std::vector<std::string> shown = run(script);
  const std::string report = folder_.withSep() + "Pruefung_Einlesen_" + kExamStamp + ".txt";
  // One box holds the success message, the list and the path of the report; comparing the whole
  // vector also proves that no further box came.
  EXPECT_EQ(shown, (std::vector<std::string>{std::string(kExamDone) + kNamed + "\r\nDie Liste steht in " + report + "."}));
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "4"}}))
      << "9001 is not appended; 1002, not in the exam set, keeps its grade";
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"1001", "1002", "2001"}))
      << "written in place: nothing deleted, nothing appended";
  // writeSchool fills NOTE02 with the barcode from its fourth character on: "1001" gives "1",
  // "1002" gives "2" and "2001" gives "1".
  EXPECT_EQ(column(data("Schueler.dbf"), "NOTE02"), (std::vector<std::string>{"1", "2", "1"}))
      << "a field the exam table lacks keeps the school's value";
  EXPECT_EQ(column(data("Schueler.dbf"), "ID_KLASSE"), (std::vector<std::string>{"900", "100", "900"}))
      << "the exam table's fields by name";
  // All three outcomes are here: 1001/1 is replaced, 1001/5 and 2001/5 are added, 1002/1 and
  // 2001/1 stay as the school wrote them.
  EXPECT_EQ(plainTexts(), (std::map<std::string, std::string>{{"1001/1", "Pruefung 1001"},
                                                              {"1001/5", "Fach 1001"},
                                                              {"1002/1", "Text 1002"},
                                                              {"2001/1", "Text 2001"},
                                                              {"2001/5", "Fach 2001"}}));
  for (const auto& [barcode, subject] : std::vector<std::pair<std::string, int64_t>>{{"1001", 1}, {"1001", 5}, {"2001", 5}}) {
    const platform::RtfDocument doc = platform::readRtf(rtfOf(barcode, subject));
    ASSERT_FALSE(doc.paragraphs.empty()) << barcode;
    for (const platform::Paragraph& p : doc.paragraphs)
      for (const platform::Run& r : p.runs) {
        EXPECT_EQ(r.format.font, "Trebuchet MS") << barcode << "/" << subject << " " << r.text;
        // RTF counts font sizes in half points, so 20 is the size 10.
        EXPECT_EQ(r.format.halfPoints, 20) << barcode << "/" << subject << " " << r.text;
      }
  }
  EXPECT_EQ(rtfOf("1002", 1), "{\\rtf1 Text 1002}") << "a text of a pupil outside the exam set is not touched";
  // The report is stored in code page 1252 and is converted before the comparison with these UTF-8
  // literals. Its heading reads "Nicht übernommen:", without the "wurden" of the box.
  EXPECT_EQ(platform::cp1252ToUtf8(readFile(report)),
            std::string("Einlesen der Prüfungsdaten aus EXAMORA-HS 8 (") + kExamStamp + ")\r\n\r\nNicht übernommen:\r\n"
            "Schüler Fremd, Vor9001 (Barcode 9001): an der Schule unbekannt\r\n"
            "Text Verbale Beurteilung von Weg, Vor2001 (Barcode 2001): nicht übertragen, der Text der Schule bleibt\r\n");
  // The archive and the unpacked tables stay in the import folder; safety copies were made first.
  EXPECT_EQ(readFile(imports() + "XQExport_Pruef_HS.zip"), readFile(archive()));
  for (const char* f : {"SCHUELER_PR_HS.DBF", "SCHUELER_PR_HS.cdx", "Verbal_PR_HS.DBF", "Verbal_PR_HS.fpt"})
    EXPECT_TRUE(fs::exists(platform::resolveNoCase(platform::nativePath(imports() + f)))) << f;
  EXPECT_TRUE(platform::fileExists(data("Schueler_alt.dbf")));
  EXPECT_TRUE(platform::fileExists(data(std::string("Verbal_20_07_2026__11_20_30.dbf"))));
  EXPECT_EQ(strangers(), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(archive())) << "the drive is only read";
}

TEST_F(ExamImport, AnExamTableWithoutClassIdsKeepsTheSchoolsClasses) {
  // deliver always writes the class ids, so this test builds the tables and packs the archive
  // itself.
  writeExamTables(examPupils(), examTexts(), false);
  fs::remove(archive());
  ASSERT_TRUE(ZIPPENEXPORT(nullptr, tables_, archive().string(), "", ""));
  BoxScript script;
  startScript(script);
  ASSERT_EQ(run(script).size(), 1u);
  EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "4"}}));
  // With class ids in the exam table 1001 and 2001 would both show 900 here; without the field the
  // grades arrive and the classes 100 and 200 stay.
  EXPECT_EQ(column(data("Schueler.dbf"), "ID_KLASSE"), (std::vector<std::string>{"100", "100", "200"}));
}

TEST_F(ExamImport, TwoRunsGiveTheTablesOfOne) {
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  deliver();
  std::vector<std::string> dumps;
  // The second run starts from the tables the first one left, with the same archive still on the
  // drive; a text added twice would make the two dumps differ.
  for (int i = 0; i < 2; ++i) {
    BoxScript script;
    startScript(script);
    ASSERT_EQ(run(script).size(), 1u);
    dumps.push_back(entryTablesDump(data_));
  }
  EXPECT_EQ(dumps[0], dumps[1]);
  // Two empty dumps would be equal as well; finding an imported text shows that the tables were
  // really read.
  EXPECT_NE(dumps[0].find("Fach 2001"), std::string::npos);
}

TEST_F(ExamImport, ArchivesOfOtherZipProgramsAreRead) {
  MV_REQUIRE_TOOL(haveZip(), "zip");
  MV_REQUIRE_TOOL(have7z(), "p7zip-full");
  // Packing from inside the folder gives entry names without a path, since a table in a folder is
  // refused. The star stays outside the quotes so that the shell expands it.
  const std::string cd = "cd " + shellQuote(tables_) + " && ";
  const struct {
    const char* what;
    std::string command;
  } makers[] = {
      {"zip -P", cd + "zip -q -P " + kExamPassword + " " + shellQuote(archive().string()) + " *"},
      {"7z AES-256", cd + "7z a -bd -tzip -mem=AES256 -p" + kExamPassword + " " + shellQuote(archive().string()) + " *"},
  };
  for (const auto& m : makers) {
    SCOPED_TRACE(m.what);
    // The run of the previous maker has already changed the school; without the reset the second
    // archive would pass on the results of the first.
    resetSchool();
    writeExamTables(examPupils(), examTexts());
    // Both zip and "7z a" add to an archive that exists, so the old one has to go first.
    fs::remove(archive());
    ASSERT_TRUE(commandSucceeds(m.command + " >/dev/null"));
    BoxScript script;
    startScript(script);
    const std::vector<std::string> shown = run(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, std::string(kExamDone).size()), kExamDone);
    EXPECT_EQ(grades(), (std::map<std::string, std::string>{{"1001", "1"}, {"1002", "2"}, {"2001", "4"}}));
    EXPECT_EQ(plainTexts().at("2001/5"), "Fach 2001");
  }
}

TEST_F(ExamImport, TheThreeTypesTheirQuestionsAndFoldersThroughTheMenuCommands) {
  const struct {
    const char* command;
    int type;
    const char* school;
    const char* program;
    const char* folder;
    const char* archive;
  } cases[] = {
      {"IMPORT_EXAMORA_HS", 1, "HAUPTSCHULE", "EXAMORA-HS 8", "Examora_HS", "XQExport_Pruef_HS.zip"},
      {"IMPORT_EXAMORA_WRS", 2, "WERKREALSCHULE", "EXAMORA-WRS 8", "Examora_WRS", "XQExport_Pruef_WRS.zip"},
      {"IMPORT_EXAMORA_RS", 3, "REALSCHULE", "EXAMORA-RS 8", "Examora_RS", "XQExport_Pruef_RS.zip"},
  };
  // No archive lies on the drive yet, as deliver is called only after this loop; each type
  // therefore ends with the same "nothing found" box, after a question with its own school and
  // program name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const ExamType* t = examType(c.type);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->archive, c.archive);
    const std::string question =
        std::string("Über diesen Menüpunkt können Sie Zeugnisdaten des Prüfungsprogrammes ") + c.school +
        ", welche in " + c.program + " (oder höher) erfasst wurden, einlesen, damit...\r\n\r\n1. der Zeugnisdruck in "
        "MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen Notenkarteikarte in MEROVISTA eingetragen werden "
        "können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene Eingaben der einzulesenden Klasse in MEROVISTA werden "
        "durch die Daten aus " + c.program + " überschrieben!\r\n\r\nWollen Sie Daten einlesen?";
    // The type's archive is looked for in its own folder: another type's archive is not found.
    fs::create_directories(stick_ / "XQ-Export" / c.folder);
    BoxScript script;
    startScript(script);
    EXPECT_EQ(run(script, c.command, question.c_str()),
              std::vector<std::string>{"Es wurden keine einzulesenden Daten gefunden."});
    EXPECT_EQ(script.shown().back().caption, QStringLiteral("Info"));
  }
  EXPECT_EQ(examType(0), nullptr);
  EXPECT_EQ(examType(4), nullptr);
  // IMPORT_EXAMORA with its type through the registration.
  deliver();
  BoxScript script;
  startScript(script);
  // run passes no argument to the command, so this dispatch is done by hand. The question is not
  // taken off the list here, hence two texts and the result at index 1.
  WINSHELL shell(ShellMode::Admin);
  EXPECT_EQ(shell.dispatch("IMPORT_EXAMORA", Usual(int64_t{1})), DispatchResult::Command);
  ASSERT_EQ(texts(script).size(), 2u);
  EXPECT_EQ(texts(script)[1].substr(0, std::string(kExamDone).size()), kExamDone);
}

TEST_F(ExamImport, RefusalsBeforeTheCopyChangeNothing) {
  deliver();
  const fs::path diskette = folder_.path() / "diskette";
  fs::create_directories(diskette / "XQ-Export" / "Examora_HS");
  // Drive A holds a complete archive, so the refusal in that case comes from the drive itself and
  // not from a missing file.
  fs::copy_file(archive(), diskette / "XQ-Export" / "Examora_HS" / "XQExport_Pruef_HS.zip");
  platform::setDriveRoot('A', diskette);
  const auto tables = liveTables();
  const struct {
    const char* what;
    bool yes;
    const char* drive;
    bool archiveThere;
    std::vector<std::string> boxes;
    const char* caption;
  } cases[] = {
      {"No to the question", false, "", true, {}, ""},
      {"no drive chosen (the chooser's own box)", true, "", true, {"Vorgang durch Anwender abgebrochen."}, "Info"},
      {"drive A, the archive there", true, "A:\\", true, {"Lesen von Diskette nicht möglich!"}, "Info"},
      {"no archive", true, "E:\\", false, {"Es wurden keine einzulesenden Daten gefunden."}, "Info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The archive is not made again afterwards, so the case without one has to stay last in the
    // table.
    if (!c.archiveThere) fs::remove(archive());
    BoxScript script;
    if (c.yes) {
      startScript(script, c.drive);
    } else {
      script.reply(gui::BOXREPLYNO);
    }
    EXPECT_EQ(run(script), c.boxes);
    // After No there is only the question, which run has taken off, so there is no later box whose
    // caption could be checked.
    if (!c.boxes.empty()) {
      EXPECT_EQ(script.shown().back().caption, QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(liveTables(), tables);
    EXPECT_FALSE(fs::exists(imports() + "XQExport_Pruef_HS.zip"));
    EXPECT_EQ(strangers(), std::vector<std::string>{});
  }
}

// ---- hostile archives ----

class HostileExamArchives : public ExamImport {
 protected:
  // An archive on drive E made with Python's zipfile; entries: name, kind ("copy" of a file, "file"
  // with a text, "link" to a target, "zeros" of that many megabytes), text.
  void archiveOf(const std::vector<std::tuple<std::string, std::string, std::string>>& entries) {
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, kind, text] : entries) {
      if (kind == "copy") {
        script += "z.write(" + py(text) + ", " + py(name) + ")\n";
        continue;
      }
      script += "i = zipfile.ZipInfo(" + py(name) + ")\ni.compress_type = zipfile.ZIP_DEFLATED\n";
      // System 3 marks the entry as made on Unix, where the upper 16 bits of the attributes are
      // the file mode; 0120777 is a symbolic link, and the entry's content is its target.
      if (kind == "link") script += "i.create_system = 3\ni.external_attr = 0o120777 << 16\n";
      // For "zeros" the text is a number of megabytes: "60" gives 62,914,560 zero bytes, which
      // deflate shrinks far beyond the 200-fold limit named in the refusal.
      script += kind == "zeros" ? "z.writestr(i, bytes(" + text + " * 1024 * 1024))\n" : "z.writestr(i, " + py(text) + ")\n";
    }
    script += "z.close()\n";
    const std::string file = folder_.withSep() + "mach_zip.py";
    writeFile(file, script);
    fs::remove(archive());
    ASSERT_TRUE(commandSucceeds(systemPython() + " '" + file + "' '" + archive().string() + "'"));
  }
  // Makes a Python string literal: a quote or backslash gets a backslash before it, so it's
  // becomes 'it\'s'. Line breaks are not escaped, so names and texts must not contain any.
  static std::string py(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out + "'";
  }
  // The entries of a whole exam set, from tables_.
  std::vector<std::tuple<std::string, std::string, std::string>> wholeSet(const std::vector<std::string>& without = {}) {
    std::vector<std::tuple<std::string, std::string, std::string>> out;
    for (const char* f : {"SCHUELER_PR_HS.DBF", "SCHUELER_PR_HS.cdx", "Verbal_PR_HS.DBF", "Verbal_PR_HS.fpt", "Verbal_PR_HS.cdx"})
      if (std::find(without.begin(), without.end(), f) == without.end())
        out.emplace_back(f, "copy", platform::resolveNoCase(platform::nativePath(tables_ + f)).string());
    return out;
  }
};

TEST_F(HostileExamArchives, AreRefusedWithTheMessageAndTheTablesStayByteForByte) {
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import zipfile'"), "python3");
  writeExamTables(examPupils(), examTexts());
  auto with = [&](std::vector<std::tuple<std::string, std::string, std::string>> extra,
                  const std::vector<std::string>& without = {}) {
    auto all = wholeSet(without);
    // The extra entries come after the genuine ones. For the bomb the real "Verbal_PR_HS.cdx" is
    // left out, so the name occurs once and the refusal is about its size.
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  const struct {
    const char* what;
    std::vector<std::tuple<std::string, std::string, std::string>> entries;
    std::string words;  // part of the refusal
    bool olderTables = false;  // a complete earlier set left in "Import\"
  } cases[] = {
      {"a name leaving the folder", with({{"../x", "file", "x"}}), "../x"},
      {"a link", with({{"link", "link", "/etc/passwd"}}), "Verknüpfung"},
      {"an extra Schueler.dbf", with({{"Schueler.dbf", "file", "fremd"}}),
       "Das Archiv XQExport_Pruef_HS.zip enthält die Datei Schueler.dbf, die nicht zu den Prüfungsdaten gehört."
       "\r\nEs wurde nichts eingelesen."},
      {"a bomb", with({{"Verbal_PR_HS.cdx", "zeros", "60"}}, {"Verbal_PR_HS.cdx"}), "200-fachen"},
      {"the text table missing", wholeSet({"Verbal_PR_HS.DBF"}), kIncomplete},
      {"the memo missing, an older set in Import", wholeSet({"Verbal_PR_HS.fpt"}), kIncomplete, true},
      {"a table in a folder", with({{"neu/SCHUELER_PR_HS.DBF", "file", "x"}}), "die nicht zu den Prüfungsdaten gehört"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetSchool();
    // Import is emptied for each case, so a complete set can lie there only where the case asks
    // for it.
    fs::remove_all(imports());
    if (c.olderTables) {
      fs::create_directories(imports());
      // The older set has the memo file that the new archive lacks; the import must still answer
      // "incomplete" and not fill the gap from files left by an earlier run.
      for (const auto& e : fs::directory_iterator(tables_)) fs::copy_file(e.path(), imports() + e.path().filename().string());
    }
    archiveOf(c.entries);
    const auto tables = liveTables();
    BoxScript script;
    startScript(script);
    const std::vector<std::string> shown = run(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(c.words), std::string::npos) << shown[0];
    // A file that does not belong to the set has a message of its own with a different ending, and
    // where the words are kIncomplete itself the search above has already found it; only the
    // remaining cases are checked for the ending.
    if (c.words != kIncomplete && c.words.find("die nicht zu den Prüfungsdaten gehört") == std::string::npos) {
      // The zip component's reason, then the message.
      EXPECT_EQ(shown[0].substr(shown[0].size() - std::string(kIncomplete).size()), kIncomplete);
    }
    EXPECT_EQ(liveTables(), tables) << "Schueler.dbf and Verbal.dbf/.fpt/.cdx byte for byte";
    EXPECT_EQ(strangers(), std::vector<std::string>{});
    // "../x" would land in the school folder if unpacked from "Import/", and in the data folder if
    // unpacked from a staging folder there, so both places are checked.
    EXPECT_FALSE(fs::exists(folder_.path() / "x"));
    EXPECT_FALSE(fs::exists(data_ + "x"));
  }
}

// ---- killed runs ----

// The worker: the school copy in a[0]; the archive lies on a[0]/stick, mapped to drive E. It runs the
// menu command as the user would; the import's steps are kill points.
const RegisterKillOperation kKilledExam("pruefung_einlesen", [](const std::vector<std::string>& a) {
  // This has to come before registerUsersCommands, because useSchoolCopy clears the command
  // registry and puts back only the core and exchange commands.
  useSchoolCopy(a[0], true);
  registerUsersCommands();
  SETGLOBAL(key::ZIPPWEXPORT, std::string(kExamPassword));
  setStagedImportStampForTesting(kExamStamp);
  platform::setDriveRoot('E', fs::path(a[0]) / "stick");
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  killAtImportSteps();
  killWorkerReady();
  BoxScript script;
  ExamImport::startScript(script);
  WINSHELL shell(ShellMode::Admin);
  shell.dispatch("IMPORT_EXAMORA_HS");
  const std::vector<std::string> shown = texts(script);
  // Exit code 0 needs exactly the question and a closing box that begins with the success message;
  // any other course of an unkilled run ends with 5.
  return shown.size() == 2 && shown[1].rfind(kExamDone, 0) == 0 ? 0 : 5;
});

// In the CTest group "exchange_kill" (a worker program per trial): every step of the import and of
// its two safety copies, the recovery killed twice at each of its steps, 40 random kills; after the
// next start the tables hold their records as before or as an uninterrupted run left them, the dated
// copy of the texts is whole or absent, the orders are sound and nothing of ours is left.
class KilledExamImport : public ExamImport {
 protected:
  void TearDown() override {
    // Points the path globals, the data folder and the AppData folder at the fixture's own school
    // again before the base class cleans up; the registry is cleared by this, so the users'
    // commands are registered anew.
    useSchoolCopy(folder_.path(), true);
    registerUsersCommands();
    ExamImport::TearDown();
  }
};

TEST_F(KilledExamImport, TheTablesAreAsBeforeOrAsAfterAndNothingIsLeft) {
  MV_KILL_TRIALS_ONLY();
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  // The archive lies in "stick" below the school folder, so every copy made for a trial carries
  // its own, where the worker maps drive E.
  deliver();
  KillScenario s;
  s.operation = "pruefung_einlesen";
  s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
  // Each trial gets a fresh copy of the school. copySchool leaves out "versuche", the folder the
  // trials run in, which would otherwise be copied into itself.
  s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
  s.start = nextImportStart;
  s.state = [](const fs::path& dir) { return importState(dir, "Pruefung_Einlesen_"); };
  s.check = [this](const fs::path& dir) { return importChecks(dir, folder_.path(), "Verbal_20_07_2026__11_20_30"); };
  s.recoveryFolders = importRecoveryFolders;
  s.recoveryOperation = "einlesen_abschliessen";
  s.recoveryAfterKinds = {"Einlesen:Journal", "Einlesen:Satz"};
  runKillTrials(s, folder_.path() / "versuche");
}

}  // namespace
}  // namespace mv::testing
