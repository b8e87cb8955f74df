// The school list and the schools dialog of xqadmin: the list made and completed at the start, a new
// school from the template (whole or not at all), the title, deleting and the path information, hostile
// list values, a list another program holds, and the start of a checked update.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/bbrowser.h"
#include "tests/support/outside_tool.h"
#include "tools/admin/admin_password.h"
#include "xqadmin_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using platform::Usual;

// Each test queues its dialogs and answers in a BoxScript, runs the tool once or more from log-in
// to end, and then compares the boxes shown, the stored list and the folders on disk.
class XqadminSchools : public XqadminTest {
 protected:
  void SetUp() override {
    XqadminTest::SetUp();
    // The record has to exist before the start, as run() logs in with this same word.
    makeRecord("geheim");
  }
  // Starts, logs in and works the schools dialog; answers queues the answers of the boxes and dialogs
  // the work brings up, in their order.
  int run(BoxScript& script, std::function<void(xqadmin::DLGSCHULEN&)> work, const std::function<void(BoxScript&)>& answers = {}) {
    // The queue is filled completely before start(), which returns when the tool has ended. The
    // log-in stands first, then the schools dialog, and the answers follow because their boxes
    // come up during the dialog's work.
    script.dialog(logIn("geheim")).dialog(schools(std::move(work)));
    // Calling an empty std::function would throw, so tests without boxes leave the argument out.
    if (answers) answers(script);
    return start();
  }
  // What dbfread reads of the list: its fields, then per record VERZ, PFAD and the deleted flag.
  std::string dbfread() {
    // A separate library reads the file, so the field layout and the deletion marks are checked
    // independently of the table code that wrote them. Live records are printed first and deleted
    // ones after them, wherever they stand in the file.
    const std::string script = base_ + "lies.py";
    writeFile(script,
              "import dbfread,sys\n"
              "t=dbfread.DBF(sys.argv[1], load=True)\n"
              "print(';'.join('%s %s %d' % (f.name, f.type, f.length) for f in t.fields))\n"
              "for r in t.records: print(r['VERZ'], r['PFAD'])\n"
              "for r in t.deleted: print('gelöscht', r['VERZ'])\n");
    return commandOutput(systemPython() + " " + script + " " + root_ + "MerovistaSchulen.dbf");
  }
};

TEST_F(XqadminSchools, TheListIsMadeWithTheFirstSchoolAndTheFoldersUpTo020) {
  // 021 lies just past the limit and must stay out of the list. The gaps at 003 and 004 must not
  // end the search, or 005 would be missing.
  for (const char* n : {"002", "005", "021"}) fs::create_directories(root_ + n);
  BoxScript script;
  // The dialog gets no work, so the entries checked below come from the start itself.
  EXPECT_EQ(run(script, {}), 0);
  EXPECT_TRUE(boxes(script).empty());
  EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{
                        {"001", root_ + "001/"}, {"002", root_ + "002/"}, {"005", root_ + "005/"}}));
  // Stands after the list check, which needs no Python and has therefore already run.
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  EXPECT_EQ(dbfread(), "VERZ C 3;SCHULE C 50;PFAD C 100\n001 " + root_ + "001/\n002 " + root_ + "002/\n005 " + root_ +
                           "005/\n");
  // The list is kept without an index file beside it.
  EXPECT_FALSE(fs::exists(root_ + "MerovistaSchulen.cdx"));
}

TEST_F(XqadminSchools, AnEmptyListReceivesTheFirstSchoolAndAFullOneIsKept) {
  // The filled list shows that 001 is appended behind the existing 003, which keeps its path
  // outside the root. The entries stand in record order, not sorted by number.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty);
    if (empty)
      makeList({});
    else
      makeList({{"003", "Realschule", "/anderswo/003/"}});
    BoxScript script;
    EXPECT_EQ(run(script, {}), 0);
    if (empty)
      EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{{"001", root_ + "001/"}}));
    else
      EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{{"003", "/anderswo/003/"}, {"001", root_ + "001/"}}));
    // Both passes run in one process, so the globals of the first are released before the second
    // start.
    AXITGLOBAL();
  }
}

TEST_F(XqadminSchools, AnlegenMakesTheNextSchoolFromTheTemplateTitleDeleteAndPathWork) {
  // Together with 001 these folders take the numbers up to 003, which makes 004 the next one.
  for (const char* n : {"002", "003"}) fs::create_directories(root_ + n);
  BoxScript script;
  // Two answers each for the new school and the title, and one each for path and delete, make the
  // six boxes counted below. The order has to match the clicks in the work.
  const auto answers = [](BoxScript& s) {
    s.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // new school
    s.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // title
    s.reply(gui::BOXREPLYOKAY);                          // path info
    s.reply(gui::BOXREPLYYES);                           // delete
  };
  EXPECT_EQ(run(script, [&](xqadmin::DLGSCHULEN& dlg) {
              // A failed ASSERT leaves only this lambda; the checks after run() are still carried
              // out.
              ASSERT_NE(dlg.list(), nullptr);
              EXPECT_EQ(dlg.CAPTION(), "Merovista 9: Schulen verwalten");
              gui::BBROWSER& grid = dlg.SCHULBROWSER();
              EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), "Schul-Verzeichnis");
              EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Schulname");
              EXPECT_FALSE(grid.GETOPENCOLUMN(1)->EDITABLE());
              EXPECT_TRUE(grid.GETOPENCOLUMN(2)->EDITABLE());
              dlg.oDCPSHNEU().CLICK();
              // The new record is the current one after the creation, so the title and path
              // buttons below act on 004 without any move in the list.
              EXPECT_EQ(platform::ALLTRIM(dlg.list()->FIELDGET("VERZ").asString()), "004");
              // The blanks around the name show that it is trimmed on its way into the settings
              // and into the path information.
              ASSERT_TRUE(dlg.list()->FIELDPUT("SCHULE", Usual(std::string("  Grundschule Nord  "))));
              ASSERT_TRUE(dlg.list()->COMMIT());
              dlg.oDCPSHTITEL().CLICK();
              dlg.oDCPSHPFAD().CLICK();
              saveScreenshot(dlg.widget(), "xqadmin_dlgschulen");
              // Moves from 004 to the first record, 001, which is the one to be deleted.
              dlg.list()->GOTOP();
              dlg.oDCPSHKILL().CLICK();
            }, answers),
            0);
  const auto shown = boxes(script);
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "Abfrage: Hiermit kann das Verzeichnis 004 für eine neue\r\nSchule angelegt werden.\r\n\r\nSoll das Verzeichnis 004 angelegt werden?");
  EXPECT_EQ(shown[1], "Info: Schule 004 wurde angelegt!\r\nDen Schulnamen können Sie direkt in der Tabelle eintragen.");
  EXPECT_EQ(shown[3], "Info: Eintrag erfolgte.");
  EXPECT_EQ(shown[4], "Information: Die Schule Grundschule Nord (004) liegt im Verzeichnis\r\n" + root_ + "004/");
  EXPECT_EQ(readFile(root_ + "004/MRVDaten/Vorlage.txt"), "Vorlage");
  EXPECT_EQ(readFile(root_ + "004/Formulare/Zeugnis.lst"), "Formular");
  EXPECT_EQ(readFile(root_ + "004/Update/liesmich.txt"), "Update");
  // The template's settings are copied with the school, so the data folder has to be rewritten to
  // 004. The template's own entry stays as it was, which the check of 000 below confirms.
  EXPECT_EQ(iniString(root_ + "004/Merovista.INI", "Setup", "Datenverzeichnis"), root_ + "004/MRVDaten/");
  EXPECT_EQ(iniString(root_ + "004/Merovista.INI", "Setup", "Zusatztitel"), "Grundschule Nord");
  EXPECT_EQ(iniString(root_ + "000/Merovista.INI", "Setup", "Datenverzeichnis"), "C:\\Vorlage\\MRVDaten\\");
  // rfind with position 0 looks at the start of the name only: no entry beginning with ".mv" may
  // remain in the root.
  for (const auto& e : fs::directory_iterator(root_)) EXPECT_NE(e.path().filename().string().rfind(".mv", 0), 0u) << e.path();
  // "001" was deleted: marked, its folder kept, gone from the file at the next opening.
  EXPECT_TRUE(fs::exists(root_ + "001"));
  if (commandSucceeds(systemPython() + " -c 'import dbfread'")) {
    EXPECT_EQ(dbfread(), "VERZ C 3;SCHULE C 50;PFAD C 100\n002 " + root_ + "002/\n003 " + root_ + "003/\n004 " + root_ +
                             "004/\ngelöscht 001\n");
  } else {
    MV_REQUIRE_TOOL(false, "python3-dbfread");
  }
  AXITGLOBAL();
  // The next start packs the list; the folder 001 is still there, so the start lists it again.
  BoxScript again;
  EXPECT_EQ(run(again, {}), 0);
  // 001 now stands last instead of first, because its old record is gone and the new one is
  // appended behind the others.
  EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{
                        {"002", root_ + "002/"}, {"003", root_ + "003/"}, {"004", root_ + "004/"}, {"001", root_ + "001/"}}));
}

TEST_F(XqadminSchools, AGapInTheNumbersIsFilledAndTheTemplateMustExist) {
  // 001 and 003 are taken, so the lowest free number, 002, is offered and not 004.
  fs::create_directories(root_ + "003");
  for (bool withTemplate : {true, false}) {
    SCOPED_TRACE(withTemplate);
    // The pass without the template comes second, since the folder is not put back afterwards.
    if (!withTemplate) fs::remove_all(root_ + "000");
    BoxScript script;
    // With the template the tool asks and gets "Nein"; without it there is only a notice to
    // confirm. Neither way may create the folder 002.
    EXPECT_EQ(run(script, [](xqadmin::DLGSCHULEN& dlg) { dlg.oDCPSHNEU().CLICK(); },
                  [withTemplate](BoxScript& s) { s.reply(withTemplate ? gui::BOXREPLYNO : gui::BOXREPLYOKAY); }),
              0);
    EXPECT_EQ(boxes(script), std::vector<std::string>{
                                 withTemplate ? "Abfrage: Hiermit kann das Verzeichnis 002 für eine neue\r\nSchule angelegt "
                                                "werden.\r\n\r\nSoll das Verzeichnis 002 angelegt werden?"
                                              : "INFO: Das Quellverzeichnis 000 ist nicht vorhanden!\r\nAnlegen einer neuen Schule nicht möglich!"});
    EXPECT_FALSE(fs::exists(root_ + "002"));
    AXITGLOBAL();
  }
}

TEST_F(XqadminSchools, AnlegenFailedAtAFileLeavesNoSchoolAndNoRecord) {
  for (const char* n : {"002", "003"}) fs::create_directories(root_ + n);
  // The hook answers false for one file, given relative to the copied tree, which makes the copy
  // fail at that file.
  platform::setTreeCopyHookForTesting([](const std::string& relative) { return relative != "Formulare/Zeugnis.lst"; });
  BoxScript script;
  EXPECT_EQ(run(script, [](xqadmin::DLGSCHULEN& dlg) { dlg.oDCPSHNEU().CLICK(); },
                [](BoxScript& s) { s.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY); }),
            0);
  const auto shown = boxes(script);
  ASSERT_EQ(shown.size(), 2u);
  // Only the start is compared, as the cause follows in the same box. The next check wants the
  // text to be longer than this first line, so the cause cannot be empty.
  EXPECT_EQ(shown[1].rfind("INFO: Die Schule 004 konnte nicht angelegt werden.\r\n", 0), 0u) << shown[1];
  EXPECT_GT(shown[1].size(), std::string("INFO: Die Schule 004 konnte nicht angelegt werden.\r\n").size()) << "the cause";
  EXPECT_FALSE(fs::exists(root_ + "004"));
  for (const auto& e : fs::directory_iterator(root_)) EXPECT_NE(e.path().filename().string().rfind(".mv", 0), 0u) << e.path();
  // The list ends at 003: a school's folder and its record come into being together or not at all.
  EXPECT_EQ(list(), (std::vector<std::pair<std::string, std::string>>{
                        {"001", root_ + "001/"}, {"002", root_ + "002/"}, {"003", root_ + "003/"}}));
}

TEST_F(XqadminSchools, HostileListValuesWriteNothingOutsideTheirSchoolAndAddNoKey) {
  fs::create_directories(base_ + "x");
  makeList({{"../x", "Fremd", root_ + "../x/"}, {"001", "Nord\r\n[Setup]\r\nDatenverzeichnis=/tmp/", root_ + "001/"}});
  // Kept for the comparison at the end, which shows that the accepted title really changed the
  // file.
  const std::string before = readFile(root_ + "001/MEROVISTA.INI");
  BoxScript script;
  const auto answers = [](BoxScript& s) {
    s.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // title of "../x": refused
    s.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);  // title of 001
    s.reply(gui::BOXREPLYOKAY);                          // update of "../x": refused before anything
  };
  // The title button asks first and refuses after "Ja", while the update refuses without asking.
  // Two boxes for the first title, two for the second and one for the update make five.
  EXPECT_EQ(run(script, [](xqadmin::DLGSCHULEN& dlg) {
              dlg.list()->GOTOP();
              dlg.oDCPSHTITEL().CLICK();
              dlg.list()->SKIP(1);
              dlg.oDCPSHTITEL().CLICK();
              dlg.list()->GOTOP();
              dlg.oDCPSHWARTUNG().CLICK();
            }, answers),
            0);
  const auto shown = boxes(script);
  ASSERT_EQ(shown.size(), 5u);
  // VERZ holds three characters: "../x" is stored as "../".
  EXPECT_EQ(shown[1], "Hinweis: Der Eintrag \"../\" ist keine dreistellige Schulnummer.\r\nVorgang wird abgebrochen.");
  EXPECT_EQ(shown[3], "Info: Eintrag erfolgte.");
  EXPECT_EQ(shown[4], "Hinweis: Der Eintrag \"../\" ist keine dreistellige Schulnummer.\r\nVorgang wird abgebrochen.");
  // The folder made beforehand has to be as empty as it was.
  EXPECT_TRUE(fs::is_empty(base_ + "x"));
  EXPECT_FALSE(fs::exists(base_ + "Merovista.INI"));
  // Line breaks and square brackets are taken out of the title, so the three lines of the name
  // become one value. The equals sign stays, as it is now part of that value.
  EXPECT_EQ(iniString(root_ + "001/MEROVISTA.INI", "Setup", "Zusatztitel"), "NordSetupDatenverzeichnis=/tmp/");
  // The data folder is still the school's own; the "/tmp/" in the name did not become a setting.
  EXPECT_EQ(iniString(root_ + "001/MEROVISTA.INI", "Setup", "Datenverzeichnis"), root_ + "001/MRVDaten/");
  const std::string after = readFile(root_ + "001/MEROVISTA.INI");
  // A single "[" means that no second section was written.
  EXPECT_EQ(std::count(after.begin(), after.end(), '['), 1) << after;
  EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 3) << "[Setup], Datenverzeichnis and Zusatztitel: " << after;
  EXPECT_NE(before, after);
}

TEST_F(XqadminSchools, AListAnotherProgramHoldsIsToldAndItsButtonsAreDisabled) {
  makeList({{"001", "", root_ + "001/"}});
  // This handle lives until the end of the test, so the list stays locked during the whole run of
  // the tool.
  platform::DBSERVER other(root_ + "MerovistaSchulen.dbf", false);  // another program's exclusive use
  // Without this the list might not be held at all, and the checks below would say nothing.
  ASSERT_TRUE(other.USED());
  BoxScript script;
  // The box comes as the dialog opens, before its work.
  script.dialog(logIn("geheim")).reply(gui::BOXREPLYOKAY);
  // run() cannot be used here: it queues the schools dialog before the answers, but this box comes
  // between the log-in and the dialog's work.
  script.dialog(schools([](xqadmin::DLGSCHULEN& dlg) {
    EXPECT_EQ(dlg.list(), nullptr);
    // The casts give the pointers one common type, which the braced list needs. These six buttons
    // work on the list or its current entry.
    for (gui::CONTROL* b : {static_cast<gui::CONTROL*>(&dlg.oDCPSHNEU()), static_cast<gui::CONTROL*>(&dlg.oDCPSHTITEL()),
                            static_cast<gui::CONTROL*>(&dlg.oDCPSHKILL()), static_cast<gui::CONTROL*>(&dlg.oDCPSHPFAD()),
                            static_cast<gui::CONTROL*>(&dlg.oDCPSHWARTUNG()), static_cast<gui::CONTROL*>(&dlg.oDCPSHFORMULAR())})
      EXPECT_FALSE(b->ISENABLED());
    // Closing and the password button do not depend on the list and stay usable.
    EXPECT_TRUE(dlg.oDCPSHOK().ISENABLED());
    EXPECT_TRUE(dlg.oDCPSHPW().ISENABLED());
  }));
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(boxes(script), std::vector<std::string>{"Hinweis: Die Schulliste wird von einem anderen Programm benutzt."});
  EXPECT_FALSE(fs::exists(root_ + "VOERROR.LOG")) << "a sharing failure is quiet";
}

// An entry without a name shows the name its school's settings carry ("Zusatztitel", else the first
// school-name line); a name in the list is kept.
TEST_F(XqadminSchools, AnEntryWithoutANameTakesItsSchoolsName) {
  // Writes one key into the settings 001 already has, whereas the files of 002 and 003 are written
  // whole.
  ASSERT_TRUE(iniWriteString(root_ + "001/MEROVISTA.INI", "Setup", "Zusatztitel", "Demoschule"));
  writeFile(root_ + "002/Merovista.INI", "[Setup]\r\nSchulname_Zeile1=Grundschule am Bach\r\n");
  writeFile(root_ + "003/Merovista.INI", "[Setup]\r\nZusatztitel=Neuer Titel\r\n");
  // One entry per case: 001 takes "Zusatztitel", 002 falls back to the first name line, 003 keeps
  // its own name although its settings hold another, and 004 has nothing to take and stays empty.
  makeList({{"001", "", ""}, {"002", "", ""}, {"003", "Eigener Name", ""}, {"004", "", ""}});
  BoxScript script;
  std::vector<std::string> shown;
  EXPECT_EQ(run(script,
                [&](xqadmin::DLGSCHULEN& dlg) {
                  // Rows count from 0 but columns from 1, so column 2 is the school name.
                  for (int row = 0; row < 4; ++row) shown.push_back(dlg.SCHULBROWSER().cellText(row, 2).trimmed().toStdString());
                  // The path information uses the name taken from the settings as well, so the box
                  // speaks of "Demoschule".
                  dlg.oDCPSHPFAD().CLICK();
                },
                [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); }),
            0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Demoschule", "Grundschule am Bach", "Eigener Name", ""}));
  EXPECT_EQ(boxes(script),
            std::vector<std::string>{
                "Information: Der Pfad der Schule Demoschule (001) ist nicht eingetragen und deshalb unbekannt."});
}

TEST_F(XqadminSchools, PathInfoWithoutAPathAndTheFormsUpdateQuestion) {
  // Neither name nor path is set. The two boxes word the missing name differently: "(noch kein
  // Schulname eingetragen)" in the path information and "(ohne Eintrag)" in the update question.
  makeList({{"001", "", ""}});
  BoxScript script;
  EXPECT_EQ(run(script,
                [](xqadmin::DLGSCHULEN& dlg) {
                  dlg.oDCPSHPFAD().CLICK();
                  // "Ja" to the question leads to a further dialog, which the queued cancel ends.
                  // No third box follows.
                  dlg.oDCPSHFORMULAR().CLICK();
                },
                [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYYES).cancel(); }),
            0);
  EXPECT_EQ(boxes(script),
            (std::vector<std::string>{
                "Information: Der Pfad der Schule (noch kein Schulname eingetragen) (001) ist nicht eingetragen und deshalb unbekannt.",
                "Formulare-Update: Hierüber können die Formulare für die ausgewählte Schule upgedatet werden.\r\n\r\nVoraussetzung:\r\n"
                "Während des Updatens darf kein Anwender im Programm angemeldet sein!\r\n\r\nWollen Sie ein Formular-Update für die "
                "Schule (ohne Eintrag) (001) durchführen?"}));
}

// The update of school 002: its folder is the "Update" folder of the root its settings file names.
class XqadminUpdate : public XqadminSchools {
 protected:
  void SetUp() override {
    XqadminSchools::SetUp();
    // Deliberately not below root_ + "002/": the settings written next name the data folder
    // "schule2/MRVDaten/", whose parent holds the "Update" folder.
    updates_ = base_ + "schule2/Update/";
    writeFile(root_ + "002/MEROVISTA.INI", "[Setup]\r\nDatenverzeichnis=" + base_ + "schule2/MRVDaten/\r\n");
    writeSignedUpdate(updates_, key_, versionInf("9.3.0"), {{"mrvupdate.exe", "PK-Paket"}});
    // Set after the set is written, since the file has to exist; it gives the owner the right to
    // run the package.
    fs::permissions(updates_ + "mrvupdate.exe", fs::perms::owner_all);
    // Takes the place of the real start. The package comes first in started_ and its arguments
    // follow in one flat list; the ok status lets the tool go on as after a successful start.
    xqadmin::setUpdaterStart([this](const std::string& package, const std::vector<std::string>& arguments) {
      started_.push_back(package);
      for (const std::string& a : arguments) started_.push_back(a);
      return platform::Status::ok();
    });
  }
  // "Wartungs-Update" for 002 with file chosen (empty: the dialog is cancelled).
  std::vector<std::string> update(const std::string& file, int* code = nullptr) {
    // A test may call update() several times, so each call begins with an empty record.
    started_.clear();
    BoxScript script;
    const auto answers = [&](BoxScript& s) {
      s.reply(gui::BOXREPLYYES);
      s.fileDialog([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), "XQUpdate-Datei laden");
        // canonical() resolves links and drops the trailing separator, so both sides have the same
        // form. It throws if the folder does not exist.
        EXPECT_EQ(fs::path(d.directory().absolutePath().toStdString()), fs::canonical(updates_));
        gui::testing::chooseFile(d, QString::fromStdString(file));
        // QFileDialog keeps accept() protected, so it is called through the base class.
        static_cast<QDialog&>(d).accept();
      });
      // A refusal brings one more box to confirm, while a started update brings none. The extra
      // answer is queued for another file than the set's package, or when the test has announced a
      // refusal with signedOk_.
      if (file != updates_ + "mrvupdate.exe" || !signedOk_) s.reply(gui::BOXREPLYOKAY);
    };
    const int c = run(script, [](xqadmin::DLGSCHULEN& dlg) {
      dlg.list()->GOTOP();
      // The start lists 001 and 002, so one step from the top reaches 002.
      dlg.list()->SKIP(1);
      dlg.oDCPSHWARTUNG().CLICK();
    }, answers);
    if (code) *code = c;
    AXITGLOBAL();
    // Callers that expect a refusal look at the last box, because the question comes before it.
    return boxes(script);
  }
  std::string updates_;
  std::vector<std::string> started_;
  // Tells update() which answers to queue; it has no influence on what the tool itself decides.
  bool signedOk_ = true;
};

// The arguments mix two places: school and forms folder lie under root_ + "002/", while update and
// data folder come from the root that the settings name, base_ + "schule2/". The previous version
// passed on is the installed 9.2.006.
TEST_F(XqadminUpdate, ASignedSetStartsTheUpdaterWithItsArgumentListAndTheToolEnds) {
  fs::create_directories(root_ + "002");
  // Starts at a value other than 0, so the check below proves that the code was really handed
  // back.
  int code = -1;
  const auto shown = update(updates_ + "mrvupdate.exe", &code);
  EXPECT_EQ(code, 0);
  // Just the question: after a successful start the tool ends without another box.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Wartungsupdate: Hierüber kann die ausgewählte Schule upgedatet werden.\r\n\r\nVoraussetzung:\r\nWährend des "
                      "Updatens darf kein Anwender im Programm angemeldet sein!\r\n\r\nWollen Sie ein Update für die Schule "
                      "(ohne Eintrag) (002) durchführen?");
  // The updater's one argument list, as the program's start gives it too.
  EXPECT_EQ(started_, (std::vector<std::string>{updates_ + "mrvupdate.exe", "--art", "programm", "--paket",
                                                updates_ + "mrvupdate.exe", "--update", updates_, "--programm", prog_,
                                                "--schule", root_ + "002/", "--daten", base_ + "schule2/MRVDaten/",
                                                "--formulare", root_ + "002/Formulare/", "--vorversion", "9.2.006",
                                                "--schulnummer", "002"}));
}

TEST_F(XqadminUpdate, UnsignedAlteredOrOutsideSetsStartNothing) {
  fs::create_directories(root_ + "002");
  // Set before the first call, so that the refusal of the regular package is also confirmed.
  signedOk_ = false;
  const std::string refused = "Wartungsupdate: Das gewählte Update ist nicht geprüft und wird nicht gestartet.";
  // Outside the school's update folder, though signed in its own.
  writeSignedUpdate(base_ + "fremd/", key_, versionInf("9.3.0"), {{"mrvupdate.exe", "PK-Paket"}});
  EXPECT_EQ(update(base_ + "fremd/mrvupdate.exe").back(), refused);
  // A file the set does not list.
  writeFile(updates_ + "anderes.exe", "x");
  // The set itself is still intact here; the file is refused because its list does not name it.
  EXPECT_EQ(update(updates_ + "anderes.exe").back(), refused);
  // Altered after signing.
  writeFile(updates_ + "mrvupdate.exe", "PK-Paket!");
  EXPECT_EQ(update(updates_ + "mrvupdate.exe").back(), refused);
  // Unsigned.
  writeFile(updates_ + "mrvupdate.exe", "PK-Paket");
  // The original content was put back just before, so the missing signature is the sole reason for
  // this refusal.
  fs::remove(updates_ + "Update.sha256.sig");
  EXPECT_EQ(update(updates_ + "mrvupdate.exe").back(), refused);
  EXPECT_TRUE(started_.empty());
}

// Only forward: a genuine set that is not newer than the program's own version (9.2.006) starts nothing
// and says why, as the updater and the start gate would.
TEST_F(XqadminUpdate, ASetThatIsNotNewerStartsNothing) {
  fs::create_directories(root_ + "002");
  signedOk_ = false;
  // One older version and the installed version itself: an equal number is refused too, so 9.2.006
  // marks the boundary.
  for (const char* version : {"8.0.000", "9.2.006"}) {
    // The set is signed anew for each version, so its signature and content are right and the
    // version alone decides.
    writeSignedUpdate(updates_, key_, versionInf(version), {{"mrvupdate.exe", "PK-Paket"}});
    EXPECT_EQ(update(updates_ + "mrvupdate.exe").back(),
              std::string("Wartungsupdate: Das Update (Version ") + version +
                  ") ist nicht neuer als die installierte Version 9.2.006 und wird nicht übernommen.");
    // Checked in each pass, because update() clears the record when it begins.
    EXPECT_TRUE(started_.empty()) << version;
  }
}

}  // namespace
}  // namespace mv::testing
