// The designer commands on the recording job over real tables: the report-form designer's table,
// declaration, options, prohibitions, project type and path; the form look-up and its message; the
// template for a new two-up form; form names that are no bare names; the list designers' order, seam
// arguments and open table; the grade index card's pupil by value; the tables closed on every way out.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_fixture.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using platform::Usual;
using platform::gui::BOXREPLYOKAY;
using mv::testing::readFile;
using mv::testing::Row;
using mv::testing::writeFile;

// Written out as the template and compared byte for byte with the new form, so a copy can be told
// from any other content.
const char* const kTemplateBytes = "{\"format\":\"mrv-report\",\"version\":1,\"kind\":\"label\"}";

// Fixture whose three classes cover the outcomes of a form look-up: 10/1 has form 5, 10/2 has form
// 0, and 10/3 has form 7, which is not among the forms entered. The print table 10_1.dbf is built
// once with one pupil.
class Designers : public mv::testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    classTable({{101, "10/1", 10, 5}, {102, "10/2", 10, 0}, {103, "10/3", 10, 7}});
    forms({{5, "Zeugnis10.crd", "Arial", 11, 2}, {6, "Leer.crd"}});
    canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10}});
    std::optional<PrintTable> table = CREATEZEUGDBF(101);
    ASSERT_TRUE(table);
    record(table->path, erika());
    // The tests count the open tables and expect zero after a command, so the hold from the set-up
    // must end here.
    table->release();
    // Last step of the set-up, so that a test's protocol starts with its own calls.
    job().clearLog();
  }
  std::string formPath(const char* file) const { return dir("001/Formulare") + file; }
  std::string lastDesign() {
    // Searched from the back, so the newest design call since the last clearLog() is the one
    // returned.
    for (auto it = job().calls().rbegin(); it != job().calls().rend(); ++it) {
      if (it->op == "design") return it->text().toStdString();
    }
    return "<no design>";
  }
  // Gives the first argument of each prohibitAction call in call order. A call without arguments
  // would yield an empty string, since value(0) does not fail on a short list.
  std::vector<std::string> prohibitions() {
    std::vector<std::string> out;
    for (const auto& c : job().calls())
      if (c.op == "prohibitAction") out.push_back(c.args.value(0).toStdString());
    return out;
  }
  // The messages shown so far, as "caption: text".
  std::vector<std::string> messages() {
    // The boxes shown add up over a whole test, so the loops below compare counts with a size
    // taken before the command and read the message with back().
    std::vector<std::string> out;
    for (const auto& box : boxes().shown()) out.push_back((box.caption + ": " + box.text).toStdString());
    return out;
  }
};

TEST_F(Designers, TheReportFormDesignerDeclaresTheClassRecordAndOpensTheFormAsACard) {
  // The blanks around the form name are deliberate: the path expected below has none, so the
  // command must trim the name before it builds the path.
  const DesignResult r = LLDESIGNCARD(shell(), "10/1", false, 0, " Zeugnis10.crd ", false, 3);
  EXPECT_EQ(r.outcome, DesignOutcome::Designed);
  // The whole protocol is compared, so the order counts and an extra call fails as well. The
  // variables do not appear in it and are checked one by one below. Project type 3 in the design
  // call stands for a card.
  EXPECT_EQ(protocol(), (std::vector<std::string>{"beginVariables() = 0", "setOption(71, 0) = 0",
                                                  "prohibitAction(515) = 0", "prohibitAction(524) = 0",
                                                  "prohibitAction(519) = 0", "prohibitAction(726) = 0",
                                                  "prohibitAction(990) = 0",
                                                  "design(parent, Designer, 3, " + formPath("Zeugnis10.crd") + ") = 0"}));
  // The record of 10_1.dbf, and the class name as given.
  EXPECT_EQ(variable("Schuelerdaten.ZUNAME_S"), "Mustermann");
  EXPECT_EQ(variable("Schuelerdaten.Klasse"), "10/1");
  // The values were handed over as variables beforehand, so the designer needs no open table. The
  // list designers further down differ: they keep theirs open.
  EXPECT_EQ(job().openAtDesign, 0u) << "the print table is closed before the designer opens";
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  EXPECT_TRUE(boxes().shown().empty());
  // A free designer gets no prohibitions; a label flag makes a label project.
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "FreeDesigner", "1"));
  // Without this, prohibitions() would still return the five entries of the first run.
  job().clearLog();
  // "Zwei" has no extension; the label flag supplies ".lbl" and turns the project type from 3 into
  // 1.
  EXPECT_EQ(LLDESIGNCARD(shell(), "10/1", false, 0, "Zwei", true, 3).outcome, DesignOutcome::Designed);
  EXPECT_TRUE(prohibitions().empty());
  EXPECT_EQ(lastDesign(), "design(parent, Designer, 1, " + formPath("Zwei.lbl") + ") = 0");
}

TEST_F(Designers, TheFormLookUpTakesTheClassesFormOrSaysThereIsNone) {
  struct Case {
    const char* what;
    bool lookUp;
    int64_t classId;
    const char* form;
    const char* designed;  // "" when no designer opens
    const char* fontname;
  };
  // Class 101 leads to form 5 and its font. Classes 102 (form 0), 103 (form 7, not entered) and
  // 999 (no such class) each end in the message. The last two rows skip the look-up, so the
  // default font is declared; with class 102 a look-up would have found no form, which proves that
  // the passed name wins.
  const Case cases[] = {
      {"the class's form and font", true, 101, "", "Zeugnis10.crd", "Arial"},
      {"a class without form", true, 102, "", "", ""},
      {"a form the catalogue lacks", true, 103, "", "", ""},
      {"an unknown class", true, 999, "", "", ""},
      {"class id 0: no look-up", true, 0, "Eigen.crd", "Eigen.crd", "Trebuchet MS"},
      {"a given form is used as passed", true, 102, "Anders.crd", "Anders.crd", "Trebuchet MS"},
  };
  for (const Case& c : cases) {
    job().clearLog();
    job().beginVariables();
    const size_t before = boxes().shown().size();
    // A reply is queued just for the cases that expect a message; one left over would be there for
    // a later box.
    if (!*c.designed) boxes().reply(BOXREPLYOKAY);
    const DesignResult r = LLDESIGNCARD(shell(), "10/1", c.lookUp, c.classId, c.form, false, 2);
    EXPECT_EQ(platform::DBSERVER::openCount(), 0u) << c.what;
    if (*c.designed) {
      EXPECT_EQ(r.outcome, DesignOutcome::Designed) << c.what;
      EXPECT_EQ(lastDesign(), "design(parent, Designer, 3, " + formPath(c.designed) + ") = 0") << c.what;
      EXPECT_EQ(variable("Sonstiges.Fontname"), c.fontname) << c.what;
      EXPECT_EQ(boxes().shown().size(), before) << c.what;
    } else {
      EXPECT_EQ(r.outcome, DesignOutcome::NoForm) << c.what;
      EXPECT_EQ(lastDesign(), "<no design>") << c.what;
      // Must hold before back() is read: it makes sure that the last message belongs to this case.
      ASSERT_EQ(boxes().shown().size(), before + 1) << c.what;
      EXPECT_EQ(messages().back(),
                "Info: Bei der gewählten Klasse ist kein Zeugnisformular hinterlegt.\r\nOrdnen Sie der Klasse zuerst "
                "ein Formular zu.\r\nMenü Daten - Einrichten - Zeugnisformular")
          << c.what;
      EXPECT_EQ(variable("Schuelerdaten.Klasse"), "<none>") << c.what << ": nothing declared";
    }
  }
}

TEST_F(Designers, WINSHELLGetFormularAnswersTheClassesFormFile) {
  EXPECT_EQ(GETFORMULAR(shell(), 101), "Zeugnis10.crd");
  // The look-up hands back the file name as its result and leaves font, size and print kind in the
  // TEMP section, where the next three checks read them.
  EXPECT_EQ(section(dir("001") + "Merovista.ini", "TEMP").size(), 8u);  // the builder's five and these three
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Fontname"), "Arial");
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Fontsize"), "11");
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Ausdruck"), "2");
  EXPECT_EQ(GETFORMULAR(shell(), 102), "");
  EXPECT_EQ(GETFORMULAR(shell(), 999), "");
  EXPECT_EQ(GETFORMULAR(shell(), 103), "");
  // The look-ups without a form have replaced Arial, 11 and 2 by the defaults, so the font of
  // class 101 does not carry over to a class that has no form.
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Fontname"), "Trebuchet MS");
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Fontsize"), "9");
  EXPECT_EQ(iniString(schoolIniFile(), "TEMP", "Ausdruck"), "0");
  // A form with neither font nor size prints in the defaults.
  EXPECT_EQ(formEntry(6), (FormEntry{true, "Leer.crd", "Trebuchet MS", 9, 0}));
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(Designers, ANewTwoUpFormStartsFromTheTemplateWhichNeverReplacesAFile) {
  struct Case {
    const char* what;
    const char* templateName;  // "" for none
    int editKind;
    const char* existing;      // bytes of a file already there under the new name, or nullptr
    const char* message;       // "" for none
    bool copied;
  };
  // A copy needs a new form (edit kind 1), a template and a free name. The designer opens in all
  // five cases, so a missing template or a taken name costs a message but does not stop the
  // command. The upper-case row matters on file systems that distinguish letter case.
  const Case cases[] = {
      {"template present", "Vorlage_fuer_2_Spalten.lbl", 1, nullptr, "", true},
      {"template in other letter case", "VORLAGE_FUER_2_SPALTEN.LBL", 1, nullptr, "", true},
      {"template missing", "", 1, nullptr, "Bitte beachten: Die Vorlagendatei für 2 Zeugnisse auf einer Seite fehlt!",
       false},
      {"an existing form is edited", "Vorlage_fuer_2_Spalten.lbl", 2, nullptr, "", false},
      {"the new name is taken", "Vorlage_fuer_2_Spalten.lbl", 1, "eigenes Formular", "Bitte beachten: Die Datei ",
       false},
  };
  for (const Case& c : cases) {
    // Each case starts from a clean folder. Otherwise the Neu.lbl copied in the first case would
    // count as a taken name in the second. Removing a file that does not exist is no error.
    for (const char* f : {"Vorlage_fuer_2_Spalten.lbl", "VORLAGE_FUER_2_SPALTEN.LBL", "Neu.lbl"}) fs::remove(formPath(f));
    if (*c.templateName) writeFile(formPath(c.templateName), kTemplateBytes);
    if (c.existing) writeFile(formPath("Neu.lbl"), c.existing);
    job().clearLog();
    const size_t before = boxes().shown().size();
    if (*c.message) boxes().reply(BOXREPLYOKAY);
    const DesignResult r = LLDESIGNCARD(shell(), "10/1", false, 0, "Neu", true, c.editKind);
    EXPECT_EQ(r.outcome, DesignOutcome::Designed) << c.what;
    EXPECT_EQ(lastDesign(), "design(parent, Designer, 1, " + formPath("Neu.lbl") + ") = 0") << c.what;
    if (*c.message) {
      ASSERT_EQ(boxes().shown().size(), before + 1) << c.what;
      // rfind with position 0 is a test for a prefix. The text for a taken name is listed just up
      // to "Die Datei ", so the rest of that message is not compared.
      EXPECT_EQ(messages().back().rfind(c.message, 0), 0u) << c.what << ": " << messages().back();
    } else {
      EXPECT_EQ(boxes().shown().size(), before) << c.what;
    }
    if (c.copied) {
      EXPECT_EQ(readFile(formPath("Neu.lbl")), kTemplateBytes) << c.what;
    } else if (c.existing) {
      EXPECT_EQ(readFile(formPath("Neu.lbl")), c.existing) << c.what;
    } else {
      // The command itself creates no empty form; it passes the path of a file that does not exist
      // yet to the designer.
      EXPECT_FALSE(fs::exists(formPath("Neu.lbl"))) << c.what;
    }
  }
}

TEST_F(Designers, AFormFileMustBeABareNameInTheFormsFolder) {
  // Covers an empty and a blank name, a parent folder, a subfolder with either slash, a drive
  // prefix, an extension without a stem, and two dots inside a name that has no separator.
  const char* const names[] = {"", "   ", "../Zeugnis10.crd", "Unter/Zeugnis10.crd", "Unter\\Zeugnis10.crd",
                               "C:Zeugnis10.crd", ".crd", "Zeug..nis.crd"};
  for (const char* name : names) {
    job().clearLog();
    boxes().reply(BOXREPLYOKAY);
    EXPECT_EQ(LLDESIGNCARD(shell(), "10/1", false, 0, name, true, 1).outcome, DesignOutcome::BadName) << name;
    EXPECT_TRUE(job().calls().empty()) << name << ": nothing reaches the job";
    // Two texts are possible. "" and "   " are empty after trimming and get "Es ist kein
    // Formular"; the other six get "Der Formularname".
    EXPECT_EQ(messages().back().rfind(*platform::ALLTRIM(name).c_str() ? "Hinweis: Der Formularname" : "Hinweis: Es ist kein Formular", 0), 0u)
        << messages().back();
  }
  // The shell's "new report" passes the table name alone: refused the same way.
  boxes().reply(BOXREPLYOKAY);
  // The form name is left to its default here, which must be refused like an empty one.
  EXPECT_EQ(LLDESIGNCARD(shell(), "10/1", false).outcome, DesignOutcome::BadName);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  // Compares the stem in upper case, so the catalogue's own files pass in any spelling while a
  // form made by one of the refused names would show up.
  for (const auto& entry : fs::directory_iterator(dir("001/Formulare")))
    EXPECT_EQ(platform::UPPER(entry.path().stem().string()), "FORMULARE") << entry.path() << ": nothing made";
  // Trims the name and appends the extension of the project type.
  EXPECT_EQ(bareFormFile(" Zeugnis ", platform::report::kProjectCard), "Zeugnis.crd");
  // An extension already given is kept, letter case included, even though the card type is asked
  // for.
  EXPECT_EQ(bareFormFile("Zeugnis.LBL", platform::report::kProjectCard), "Zeugnis.LBL");
}

TEST_F(Designers, ATableThatIsNoPrintTableIsRefusedAndClosed) {
  // One field is far below the 20 that a print table must have at least, so the table opens but
  // fails the check of its structure.
  plain(data("Kurz.dbf"), {{"NAME", 'C', 10, 0, ""}}, {{{"NAME", Usual("x")}}});
  boxes().reply(BOXREPLYOKAY);
  EXPECT_EQ(LLDESIGNCARD(shell(), "Kurz", false, 0, "Zeugnis10.crd").outcome, DesignOutcome::Refused);
  EXPECT_EQ(lastDesign(), "<no design>");
  EXPECT_EQ(messages().back().rfind("Hinweis: Die Drucktabelle Kurz.dbf hat nicht den Aufbau", 0), 0u);
  // The message names just the table; the exact reason with the field counts goes to the error
  // log.
  EXPECT_NE(errorLog().find("zu wenige Felder (1 statt mindestens 20)"), std::string::npos);
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(Designers, TheGradeListDesignerTakesTheSortOrderAndKeepsTheTableOpenWhileItDesigns) {
  // Two pupils: Bestand1 (sex, name) puts Zabel (m) first, Bestand2 (name) Adler.
  std::optional<PrintTable> table = CREATEZEUGDBF(101);
  ASSERT_TRUE(table);
  record(table->path, {{"BARCODE", Usual("1")}, {"ZUNAME_S", Usual("Adler")}, {"GESCHLECHT", Usual("w")}});
  record(table->path, {{"BARCODE", Usual("2")}, {"ZUNAME_S", Usual("Zabel")}, {"GESCHLECHT", Usual("m")}});
  table->release();
  // The values are copied out as strings because the table is closed again by the time the command
  // returns.
  struct Seen {
    bool listFields = false;
    std::string className, first, heading;
  } seen;
  DesignDeclarations d;
  // Stands in for the real declaration and records what the command passes in. The row is read
  // without moving the table, so it shows which sort order and position the command has set. The
  // check for 37 fields is returned as the declaration's result.
  d.list = [&](platform::report::ReportJob& j, bool listFields, const TableStructure& s, const platform::DBSERVER& t,
               std::string_view className, const GradeListData& data) {
    seen = {listFields, std::string(className), platform::ALLTRIM(t.FIELDGET(2).asString()), data.headings.at(0)};
    j.defineField("ZUNAME_S", QString::fromStdString(seen.first), platform::report::kTypeText);
    return s.size() == 37;
  };
  setDesignDeclarations(d);
  GradeListData data;
  data.headings = {"Deutsch", "Mathematik"};
  // An empty setting must act like "1": "m" sorts before "w", so Zabel comes first. With "2" the
  // name alone decides and Adler leads.
  for (auto [setting, first] : std::vector<std::pair<const char*, const char*>>{{"", "Zabel"}, {"1", "Zabel"}, {"2", "Adler"}}) {
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Sortierung", setting));
    job().clearLog();
    EXPECT_EQ(LLDESIGNLIST(shell(), "10/1", data).outcome, DesignOutcome::Designed) << setting;
    EXPECT_EQ(seen.first, first) << setting;
    EXPECT_TRUE(seen.listFields);
    EXPECT_EQ(seen.className, "10/1");
    EXPECT_EQ(seen.heading, "Deutsch");
    // The defineField call made by the declaration above is not part of this protocol; it lists
    // the option, the start of the fields and the designer. Project type 2 is a list.
    EXPECT_EQ(protocol(), (std::vector<std::string>{"setOption(20, 1) = 0", "beginFields() = 0",
                                                    "design(null, Designer, 2, ) = 0"}))
        << "no prohibitions, no parent, no project: the designer asks";
    EXPECT_EQ(job().openAtDesign, 1u) << "the table stays open while the designer runs";
    EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
  }
}

TEST_F(Designers, TheIndexCardDesignerSeesOnlyThePupilsRowsByValue) {
  // The barcodes 1234 and 12 are there to catch a comparison by prefix, in either direction, with
  // 123. The two rows that match are not neighbours, so the selection must also skip a row between
  // them.
  declared("DBNKK_NOTEN", inIndexCardFolder(indexCardGradeTable()),
           {{{"BARCODE", Usual("1234")}, {"NOTE01", Usual("1")}},
            {{"BARCODE", Usual("123")}, {"NOTE01", Usual("2")}},
            {{"BARCODE", Usual("12")}, {"NOTE01", Usual("3")}},
            {{"BARCODE", Usual("123")}, {"NOTE01", Usual("4")}}});
  std::vector<std::string> rows;
  std::string pupil;
  DesignDeclarations d;
  d.indexCard = [&](platform::report::ReportJob&, bool listFields, const TableStructure&, const platform::DBSERVER& t,
                    std::string_view, const IndexCardData& data) {
    // The declaration receives a const table, but moving through the rows needs a non-const one.
    auto& table = const_cast<platform::DBSERVER&>(t);
    // The lambda runs once for each command. Without clearing, the second run would still hold "2"
    // and "4" and the check for no rows would fail.
    rows.clear();
    // GOTOP's result covers a selection without rows, and EOF ends the walk after the last one.
    for (bool more = table.GOTOP(); more && !table.EOF(); more = table.SKIP(1))
      rows.push_back(platform::ALLTRIM(table.FIELDGET("NOTE01").asString()));
    // The walk ends behind the last row, so the table is put back on its first row before the
    // designer gets it.
    table.GOTOP();
    pupil = data.pupilName;
    return listFields;
  };
  setDesignDeclarations(d);
  IndexCardData card;
  card.pupilName = "Erika Mustermann";
  EXPECT_EQ(LLDESIGNNKK(shell(), "10/1", card, "123").outcome, DesignOutcome::Designed);
  EXPECT_EQ(rows, (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(pupil, "Erika Mustermann");
  EXPECT_EQ(lastDesign(), "design(null, Designer, 2, " + formPath("NKK.lst") + ") = 0");
  EXPECT_TRUE(prohibitions().empty());
  // A quote in the barcode is a value like any other; a pupil without rows still gets the designer.
  EXPECT_EQ(LLDESIGNNKK(shell(), "10/1", card, "1' .or. '1'='1").outcome, DesignOutcome::Designed);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(Designers, TheAssessmentSheetDesignerReadsBeurtPrintInItsOrder) {
  // Record order and index order differ on purpose: 0002 is stored first, but the key R_ID+RANG
  // sorts "000102" before "000201".
  plain(data("Beurt_Print.dbf"), {{"BARCODE", 'C', 8, 0, ""}, {"R_ID", 'C', 4, 0, ""}, {"RANG", 'C', 2, 0, ""}},
        {{{"R_ID", Usual("0002")}, {"RANG", Usual("01")}}, {{"R_ID", Usual("0001")}, {"RANG", Usual("02")}}}, "Print",
        "R_ID+RANG");
  std::string first;
  DesignDeclarations d;
  d.assessment = [&](platform::report::ReportJob&, bool listFields, const platform::DBSERVER& t) {
    // Read without moving first, so "0001" shows that the command selected the order and went to
    // its top.
    first = t.FIELDGET("R_ID").asString();
    return listFields;
  };
  setDesignDeclarations(d);
  EXPECT_EQ(LLDESIGNBEURTEILUNG(shell()).outcome, DesignOutcome::Designed);
  EXPECT_EQ(first, "0001");
  EXPECT_EQ(protocol(), (std::vector<std::string>{"setOption(20, 1) = 0", "beginFields() = 0",
                                                  "design(null, Designer, 2, ) = 0"}));
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

TEST_F(Designers, TheSheetDesignerDeclaresTheSampleTableAsVariables) {
  // One field is enough here, while the report-form designer refuses such a table: the minimum
  // number of fields does not apply to the sheet designer.
  plain(data("Temp.dbf"), {{"BARCODE", 'C', 8, 0, ""}}, {{{"BARCODE", Usual("x")}}});
  std::string tableName;
  DesignDeclarations d;
  d.sheet = [&](platform::report::ReportJob&, bool listFields, const TableStructure&, const platform::DBSERVER&,
                std::string_view name, const ReportParameters&) {
    tableName = std::string(name);
    // Reports success just when variables are asked for, so a call that wanted list fields would
    // not give the expected outcome.
    return !listFields;
  };
  setDesignDeclarations(d);
  EXPECT_EQ(LLDESIGNBEIBLATT(shell(), "Temp", false, 0, "Beiblatt.crd", false).outcome, DesignOutcome::Designed);
  EXPECT_EQ(tableName, "Temp");
  EXPECT_EQ(protocol(), (std::vector<std::string>{"beginVariables() = 0", "setOption(71, 0) = 0",
                                                  "prohibitAction(515) = 0", "prohibitAction(524) = 0",
                                                  "prohibitAction(519) = 0", "prohibitAction(726) = 0",
                                                  "prohibitAction(990) = 0",
                                                  "design(parent, Designer, 3, " + formPath("Beiblatt.crd") + ") = 0"}));
  // As with the report form, the table is closed before the designer opens.
  EXPECT_EQ(job().openAtDesign, 0u);
}

TEST_F(Designers, ADesignerWhoseDeclarationIsNotBuiltYetShowsTheNotice) {
  // An empty set takes away all declarations, so each of the four commands must stop at the
  // notice.
  setDesignDeclarations({});
  // One reply for each command below.
  for (int i = 0; i < 4; ++i) boxes().reply(BOXREPLYOKAY);
  // This test creates no Temp.dbf, and the result is still NotBuilt: the missing declaration is
  // noticed before the table matters.
  EXPECT_EQ(LLDESIGNBEIBLATT(shell(), "Temp", false, 0, "Beiblatt.crd").outcome, DesignOutcome::NotBuilt);
  EXPECT_EQ(LLDESIGNLIST(shell(), "10/1", {}).outcome, DesignOutcome::NotBuilt);
  EXPECT_EQ(LLDESIGNNKK(shell(), "10/1", {}, "123").outcome, DesignOutcome::NotBuilt);
  EXPECT_EQ(LLDESIGNBEURTEILUNG(shell()).outcome, DesignOutcome::NotBuilt);
  for (const std::string& m : messages()) EXPECT_EQ(m, "Hinweis: " + std::string(kNotBuiltText));
  EXPECT_TRUE(job().calls().empty());
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

}  // namespace
}  // namespace mv
