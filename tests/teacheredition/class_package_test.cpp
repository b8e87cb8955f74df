// Reading a class package and returning the entries, through the real registration: the school builds
// its package with the administrator menu's item onto drive "E" (a mapped folder); the teacher edition
// (a folder of its own with its data folder) reads it with the log-in's password, keeps one of three
// classes, and sends the return set to E. The tables through python3-dbfread; every refusal and
// injected fault leaves the teacher's folder byte for byte and no staging folder.
#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "core/startup/startup.h"
#include "core/startup/sequencer.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/teacher_package.h"
#include "exchange/transfer_cipher.h"
#include "helpers/media/removable_media.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "teacheredition/class_package.h"
#include "teacheredition/edition_drive.h"
#include "teacheredition/registration.h"
#include "teacheredition/return_set.h"
#include "teacheredition/selection_dialogs.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/support/typing.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

constexpr const char* kPassword = "Kl4sse 5a";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
void writeFile(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}
bool anyStaging(const fs::path& folder) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename().string().rfind(".mvstage-", 0) == 0 || e.path().filename().string().rfind(".mvjournal-", 0) == 0)
      return true;
  return false;
}

class TeacherEditionPackage : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    conventions_ = applyRuntimeConventions();
    registerUsersCommands();
    registerTeacherEditionCommands();
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    stick_ = folder_.path() / "Stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    setPackageTimestampForTesting([] { return std::string("20260112_14_05_09"); });
    setPackageFreeSpaceForTesting([](std::string_view) { return uint64_t{4} << 30; });
    forgetPackageDrive();
    layOutSchool();
    buildPackage();
    useTeacherEdition();
  }
  void TearDown() override {
    setPackageStepHookForTesting({});
    setReturnSetCopyHookForTesting({});
    platform::setReplacementHookForTesting({});
    setFreeSpaceQueryForTesting({});
    setPackageTimestampForTesting({});
    setPackageFreeSpaceForTesting({});
    setTransferCostForTesting(std::nullopt);
    forgetTransferKeys();
    forgetPackageDrive();
    platform::setDriveRoot('E', {});
    platform::setDriveRoot('F', {});
    platform::setMountTableForTesting("");
    conventions_.reset();
    ExchangeTest::TearDown();
  }

  // The school: the fixture's classes 5a and 6b and a third class 7c with one pupil; every text
  // with a subject number and a two-letter level.
  void layOutSchool() {
    for (const char* f : {"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt", "VERBAL.RPT",
                          "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT", "VERBAL_GY.RPT",
                          "BitteLesen.txt"})
      writeFile(folder_.path() / "Tessaron" / f, std::string("Inhalt von ") + f);
    for (const char* f : {"WappenCL3.jpg", "Notenliste.lst", "Zertifikat_ProjektArbeit_BP2016.crd"})
      writeFile(folder_.path() / "Formulare" / f, std::string("Formular ") + f);
    writeFile(folder_.path() / "Report" / "MRVTexte.lst", "Liste der Formulierungen");
    if (!platform::fileExists(root("Formularversion.dbf"))) writeFile(folder_.path() / "Formularversion.dbf", "Version");
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "1"));
    {
      DBFORMULARE_VO forms(Usual(folder_.withSep() + "Formulare/Formulare.dbf"));
      ASSERT_TRUE(forms.USED());
      for (const auto& [id, file] : std::vector<std::pair<int, std::string>>{
               {41, "Zeugnis_5.crd"}, {42, "Zeugnis_6.crd"}, {43, "Zeugnis_7.crd"}}) {
        ASSERT_TRUE(forms.APPEND());
        forms.ID_FORM(Usual(int64_t{id}));
        forms.DATEINAME(Usual(file));
        writeFile(folder_.path() / "Formulare" / file, "Formular " + file);
      }
      forms.CLOSE();
    }
    for (const char* f : {"MRVTexte.dbf", "MRVTexte.cdx"}) writeFile(folder_.path() / "Formulierungen" / f, f);
    if (!platform::fileExists(root("Zeitabschnitt.cdx"))) writeFile(folder_.path() / "Zeitabschnitt.cdx", "Index");
    {
      DBKLASSEN_VO k(Usual(data("Klassen.dbf")));
      ASSERT_TRUE(k.APPEND());
      k.ID_KLASSE(300);
      k.KLASSE("7c");
      k.ART("2");
      for (k.GOTOP(); !k.EOF(); k.SKIP(1)) k.ES_KLASSE("Kl. " + platform::ALLTRIM(k.KLASSE()));
      k.CLOSE();
    }
    {
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      ASSERT_TRUE(s.APPEND());
      s.BARCODE("3001");
      s.ID_KLASSE(300);
      s.ZUNAME_S("Sieben");
      s.ID_FORM(43);
      s.CLOSE();
    }
    DBGESAMTVERBAL_VO v(Usual(data("Verbal.dbf")));
    ASSERT_TRUE(v.APPEND());
    v.BARCODE("3001");
    v.ID_FACH(1);
    v.INHALT("{\\rtf1 Text 3001}");
    ASSERT_TRUE(v.APPEND());
    v.BARCODE("1001");
    v.ID_FACH(2);
    v.INHALT("{\\rtf1 }");
    int n = 0;
    for (v.GOTOP(); !v.EOF(); v.SKIP(1)) {
      ASSERT_TRUE(v.FIELDPUT("FACH_NR", Usual(int64_t{10 + n++})));
      ASSERT_TRUE(v.FIELDPUT("NIVEAU", Usual("E2")));
    }
    v.CLOSE();
    platform::DBSERVER::closeAll();
  }
  // The package through the administrator menu's item onto E; its data set kept for the cases.
  void buildPackage() {
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.reply(gui::BOXREPLYYES)
        .dialog([](gui::DIALOGWINDOW& d) {
          auto& dialog = dynamic_cast<DLGPWEINGABE&>(d);
          typeInto(dialog.SLEPWNEU(), kPassword);
          typeInto(dialog.SLEPWNEU2(), kPassword);
          dialog.oDCPSHOK().CLICK();
        })
        .dialog(drive("E:\\"))
        .reply(gui::BOXREPLYOKAY);
    ASSERT_TRUE(shell.menu().choose(shell.menu().idOf(platform::Symbol("TESSARONKOMPLETT1"))));
    ASSERT_TRUE(fs::exists(stick_ / "XQ-Export" / "Tessaron" / "Schueler.ex1")) << ::testing::PrintToString(texts(script));
    platform::DBSERVER::closeAll();
    kept_ = folder_.path() / "Paket";
    fs::copy(stick_ / "XQ-Export" / "Tessaron", kept_, fs::copy_options::recursive);
  }
  void restorePackage() {
    fs::remove_all(stick_ / "XQ-Export" / "Tessaron");
    fs::copy(kept_, stick_ / "XQ-Export" / "Tessaron", fs::copy_options::recursive);
  }
  // The teacher edition's folder "Lehrer" with its data folder, settings file and earlier tables.
  void useTeacherEdition() {
    teacher_ = folder_.path() / "Lehrer";
    fs::create_directories(teacher_ / "MRVDATEN");
    const std::string base = (teacher_ / "").string();
    SETGLOBAL(key::CINIPFAD, base);
    SETGLOBAL(key::CPRGPFAD, base);
    SETGLOBAL(key::ADMIN, false);
    setDataFolder(base + "MRVDATEN/");
    data_ = base + "MRVDATEN/";
    SETGLOBAL(key::CWP, Usual(platform::PADR(kPassword, 10)));
    SETGLOBAL(key::LGMS, false);
    writeFile(teacher_ / "Tessaron.ini", "[Setup]\r\nSicherung=1\r\nSortierung=2\r\nZeitabschnitt=alt\r\n");
    writeFile(teacher_ / "MRVDATEN" / "Schueler.dbf", "frühere Schüler");
    writeFile(teacher_ / "MRVDATEN" / "Eigenes.txt", "bleibt");
    HOLEKLASSEN();
  }
  static gui::DialogBroker::DialogWork drive(const char* root) {
    return [root](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      const int item = chooser.LSTDRIVES().FINDITEM(root);
      ASSERT_GT(item, 0) << root;
      chooser.LSTDRIVES().SELECTITEM(item);
      chooser.oDCPSHOK().CLICK();
    };
  }
  // The class choice taking the entries given, then Ok (or Abbruch without entries).
  static gui::DialogBroker::DialogWork classes(std::vector<std::string> entries) {
    return [entries](gui::DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGSELEKTION&>(d);
      EXPECT_EQ(choice.CAPTION(), QString::fromUtf8("Bitte die Klasse(n) auswählen"));
      for (const std::string& e : entries) {
        const int row = choice.LSTVORRAT().FINDITEM(QString::fromStdString(e)) - 1;
        ASSERT_GE(row, 0) << e;
        choice.LSTVORRAT().listWidget()->setCurrentRow(row);
        emit choice.LSTVORRAT().listWidget()->itemDoubleClicked(choice.LSTVORRAT().listWidget()->item(row));
      }
      if (entries.empty())
        choice.oDCPSHCANCEL().CLICK();
      else
        choice.oDCPSHOK().CLICK();
    };
  }
  // IMPORT_MEROVISTA from the menu: Yes, drive E, then as the script goes on.
  std::vector<std::string> readPackage(const std::function<void(BoxScript&)>& more) {
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(drive("E:\\"));
    more(script);
    shell.dispatch("IMPORT_MEROVISTA");
    platform::DBSERVER::closeAll();
    return texts(script);
  }
  std::vector<std::string> readOneClass() {
    return readPackage([](BoxScript& s) {
      s.dialog(classes({"6b   (Kl. 6b)"})).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    });
  }
  // The tables of a folder through dbfread: each record's fields as "NAME=value" joined by ";".
  static std::string dbfread(const std::string& table, const std::string& fields) {
    const std::string script = "import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding='cp1252',char_decode_errors='strict')\n"
                               "print(','.join(t.field_names))\n"
                               "for r in t:\n  print(';'.join(f+'='+str(r[f]).strip() for f in sys.argv[2].split(',')))\n";
    writeFile("dbfread_script.py", script);
    return commandOutput(systemPython() + " dbfread_script.py '" + table + "' '" + fields + "'");
  }

  std::unique_ptr<platform::ScopedErrorHandler> conventions_;
  fs::path stick_, kept_, teacher_;
};

TEST_F(TeacherEditionPackage, OneOfThreeClassesIsReadWithItsPupilsAndTexts) {
  const std::vector<std::string> shown = readOneClass();
  ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0].rfind("Über diesen Menüpunkt können Sie Klassen zur Eingabe\r\n", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1], "Sie haben die Klasse \r\n\r\n6b   (Kl. 6b)\r\n\r\nzum Einlesen ausgewählt.\r\n\r\nWollen Sie diese Klasse(n) nun in Tessaron einlesen?");
  EXPECT_EQ(shown[2], "Die Klasse(n) \r\n\r\n6b   (Kl. 6b)\r\n\r\nwurde(n) eingelesen!");

  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  EXPECT_EQ(dbfread(data("Klassen.dbf"), "ID_KLASSE,KLASSE").substr(dbfread(data("Klassen.dbf"), "ID_KLASSE,KLASSE").find('\n') + 1),
            "ID_KLASSE=200;KLASSE=6b\n");
  const std::string pupils = dbfread(data("Schueler.dbf"), "BARCODE,ID_KLASSE,ZUNAME_S");
  EXPECT_EQ(pupils.substr(pupils.find('\n') + 1), "BARCODE=2001;ID_KLASSE=200;ZUNAME_S=Weg\n");
  const char* textFields = "BARCODE,ID_FACH,INHALT,FACH_NR,NIVEAU,ID_KLASSE";
  const std::string expectedTexts =
      "BARCODE,ID_FACH,INHALT,FACH_NR,NIVEAU,NOTE,ID_KLASSE\n"
      "BARCODE=2001;ID_FACH=1;INHALT={\\rtf1 Text 2001};FACH_NR=12;NIVEAU=E2;ID_KLASSE=200\n";
  EXPECT_EQ(dbfread(data("Verbal.dbf"), textFields), expectedTexts);
  EXPECT_EQ(dbfread(data("Verbal_Original.dbf"), textFields), expectedTexts);
  // The data folder: the package's tables, the kept copy, the teacher's own file; no package file.
  EXPECT_EQ(names(teacher_ / "MRVDATEN"),
            (std::set<std::string>{"Eigenes.txt", "Faecherkanon.cdx", "Faecherkanon.dbf", "Klassen.cdx", "Klassen.dbf",
                                   "Notenworte.cdx", "Notenworte.dbf", "Schueler.cdx", "Schueler.dbf", "Verbal.cdx",
                                   "Verbal.dbf", "Verbal.fpt", "Verbal_Original.cdx", "Verbal_Original.dbf",
                                   "Verbal_Original.fpt"}));
  // The school root: the period table, [Setup] "Zeitabschnitt" the active period, the teacher's
  // settings kept.
  EXPECT_TRUE(fs::exists(teacher_ / "Zeitabschnitt.dbf"));
  EXPECT_TRUE(fs::exists(teacher_ / "Zeitabschnitt.cdx"));
  const std::string ini = (teacher_ / "Tessaron.ini").string();
  EXPECT_EQ(iniString(ini, "Setup", "Zeitabschnitt"), "MRVDaten");
  EXPECT_EQ(iniString(ini, "Setup", "Sicherung"), "1");
  EXPECT_EQ(iniString(ini, "Setup", "Sortierung"), "2");
  EXPECT_EQ(iniString(ini, "Setup", "Passwort"), "");
  EXPECT_FALSE(anyStaging(teacher_));
  // The class cache holds the chosen class; the edition drive is E.
  EXPECT_EQ(GETKLASSEN1(), (std::vector<std::string>{"6b   (Kl. 6b)"}));
  EXPECT_EQ(editionDrive(), std::optional<char>('E'));
  EXPECT_EQ(GETIDFROMKLASSEN(" 6B ", "kl. 6b"), 200);
  EXPECT_EQ(GETIDFROMKLASSEN("5a", "Kl. 5a"), 0);
  // The package on the stick is only read.
  for (const auto& e : fs::directory_iterator(kept_))
    EXPECT_EQ(readFile(e.path()), readFile(stick_ / "XQ-Export" / "Tessaron" / e.path().filename())) << e.path();
}

TEST_F(TeacherEditionPackage, RefusalsAndFaultsLeaveTheTeachersFolderAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::function<void(BoxScript&)> script;
    std::vector<std::string> messages;  // after the question
  };
  const fs::path pkg = stick_ / "XQ-Export" / "Tessaron";
  const auto flip = [](const fs::path& p, long at) {
    std::string bytes = readFile(p);
    bytes[static_cast<size_t>(at < 0 ? static_cast<long>(bytes.size()) + at : at)] ^= 0x20;
    writeFile(p, bytes);
  };
  const std::string nothing = "\r\n\r\nEs wurde nichts geändert.";
  const Case cases[] = {
      {"Notenworte.cdx missing", [&] { fs::remove(pkg / "Notenworte.cdx"); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY); },
       {"Datei NOTENWORTE.CDX fehlt!", "Es konnten nicht alle Dateien übernommen werden.\r\nÜbernahme muss abgebrochen werden!"}},
      {"a wrong password", [] { SETGLOBAL(key::CWP, Usual(std::string("Falsch    "))); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Die Klassendaten konnten nicht eingelesen werden:\r\nDie Datei Verbal.ex1 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt." + nothing}},
      {"a flipped byte in Schueler.ex1", [&] { flip(pkg / "Schueler.ex1", -40); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Die Klassendaten konnten nicht eingelesen werden:\r\nDie Datei Schueler.ex1 kann mit diesem Passwort nicht gelesen werden oder ist beschädigt." + nothing}},
      {"a broken table header", [&] { flip(pkg / "KLASSEN.DBF", 8); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Die Klassendaten konnten nicht eingelesen werden:\r\nDie Datei KLASSEN.DBF lässt sich nicht lesen"}},
      {"no package on the drive", [&] { fs::remove_all(pkg); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Auf dem angegebenen Laufwerk sind keine Daten aus MEROVISTA zu finden!"}},
      {"Abbruch in the class choice", [] {}, [](BoxScript& s) { s.dialog(classes({})); }, {}},
      {"No to the last question", [] {}, [](BoxScript& s) { s.dialog(classes({"5a   (Kl. 5a)", "7c   (Kl. 7c)"})).reply(gui::BOXREPLYNO); },
       {"Sie haben die Klassen \r\n\r\n5a   (Kl. 5a),\r\n7c   (Kl. 7c)\r\n\r\nzum Einlesen ausgewählt.\r\n\r\nWollen Sie diese Klasse(n) nun in Tessaron einlesen?"}},
      {"a write failing after the check", [] { setPackageStepHookForTesting([](const std::string& s) { return s != "Geprueft"; }); },
       [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); }, {"Die Klassendaten konnten nicht eingelesen werden:\r\nDie Prüfung der Daten wurde abgebrochen." + nothing}},
      {"a failure after the clean-up", [] { setPackageStepHookForTesting([](const std::string& s) { return s != "Bereinigt"; }); },
       [](BoxScript& s) { s.dialog(classes({"6b   (Kl. 6b)"})).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY); },
       {"Sie haben die Klasse \r\n\r\n6b   (Kl. 6b)\r\n\r\nzum Einlesen ausgewählt.\r\n\r\nWollen Sie diese Klasse(n) nun in Tessaron einlesen?",
        "Die Klassendaten konnten nicht eingelesen werden:\r\nDas Bereinigen der Daten wurde abgebrochen." + nothing}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restorePackage();
    SETGLOBAL(key::CWP, Usual(platform::PADR(kPassword, 10)));
    setPackageStepHookForTesting({});
    const auto before = tree(teacher_);
    c.prepare();
    const std::vector<std::string> shown = readPackage(c.script);
    setPackageStepHookForTesting({});
    ASSERT_GE(shown.size(), 1u);
    const std::vector<std::string> after(shown.begin() + 1, shown.end());
    // Each message as written; the last one may go on with the table engine's cause.
    ASSERT_EQ(after.size(), c.messages.size()) << ::testing::PrintToString(after);
    for (size_t i = 0; i < after.size(); ++i)
      if (i + 1 < after.size() || c.messages[i].find("nichts geändert") != std::string::npos)
        EXPECT_EQ(after[i], c.messages[i]);
      else
        EXPECT_EQ(after[i].rfind(c.messages[i], 0), 0u) << after[i];
    EXPECT_EQ(tree(teacher_), before);
    EXPECT_FALSE(anyStaging(teacher_));
    EXPECT_FALSE(anyStaging(folder_.path()));
    EXPECT_EQ(editionDrive(), std::nullopt);
  }
}

TEST_F(TeacherEditionPackage, AFailingMoveOfTheSwapPutsEverythingBack) {
  int moves = 0;
  for (int move = 1; move <= 40; ++move) {
    SCOPED_TRACE(move);
    restorePackage();
    const auto before = tree(teacher_);
    bool failed = false;
    platform::setReplacementHookForTesting([&](std::string_view step, int n) {
      if (step == "Zug" && n == move) failed = true;
      return !(step == "Zug" && n == move);
    });
    const std::vector<std::string> shown = readOneClass();
    platform::setReplacementHookForTesting({});
    if (!failed) break;  // past the last move: the read went through
    moves = move;
    EXPECT_EQ(shown.back().rfind("Die Klassendaten konnten nicht eingelesen werden:", 0), 0u) << shown.back();
    EXPECT_EQ(tree(teacher_), before);
    EXPECT_FALSE(anyStaging(teacher_));
  }
  // Fifteen files of the data folder and three of the school root, each moved aside and in.
  EXPECT_GE(moves, 18);
}

// ---- returning the entries ----

TEST_F(TeacherEditionPackage, TheClosingSendsExactlyThreeSealedFilesToThePackageDrive) {
  readOneClass();
  const auto before = tree(teacher_);
  {
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    StepContext context;
    context.shell = &shell;
    context.argument = Usual(int64_t{1});
    const StepFunction* closing = StepRegistry::instance().provided("EXPORT_MEROVISTA");
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ((*closing)(context), StepOutcome::Continue);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Export für MEROVISTA");
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Der Export für MEROVISTA wurde angelegt.\r\nSpeicherort: E:\\XQ-Export\\\r\nEs ist KEIN Fehler beim Speichern aufgetreten !");
  }
  const fs::path target = stick_ / "XQ-Export" / "TessaronTransfer";
  EXPECT_EQ(names(target), (std::set<std::string>{"Schueler_Trans.ex1", "Verbal_Trans.ex1", "Verbal_Trans.ex3"}));
  const fs::path work = folder_.path() / "Geoeffnet";
  fs::create_directories(work);
  const std::pair<const char*, const char*> pieces[] = {{"Schueler_Trans.ex1", "Schueler.dbf"}, {"Verbal_Trans.ex1", "Verbal.dbf"},
                                                        {"Verbal_Trans.ex3", "Verbal.fpt"}};
  for (const auto& [sealed, live] : pieces) {
    fs::copy_file(target / sealed, work / sealed, fs::copy_options::overwrite_existing);
    const std::string ext = std::string(".") + platform::UPPER(fs::path(sealed).extension().string().substr(1));
    ASSERT_TRUE(ZUMACH_BACKUP_TSR(sealed, 2, ext, kPassword, work.string() + "/")) << sealed;
    EXPECT_EQ(readFile(platform::resolveNoCase(work / (fs::path(sealed).stem().string() + (ext == ".EX3" ? ".FPT" : ".DBF")))),
              readFile(data_ + live))
        << sealed;
    EXPECT_FALSE(ZUMACH_BACKUP_TSR(sealed, 2, ext, "anderes", work.string() + "/")) << sealed;
  }
  // The data folder as before; no plain copy anywhere.
  EXPECT_EQ(tree(teacher_), before);
  EXPECT_FALSE(anyStaging(teacher_));
  for (const auto& e : fs::recursive_directory_iterator(stick_))
    if (e.is_regular_file()) EXPECT_EQ(readFile(e.path()).find("Weg"), std::string::npos) << e.path();
}

TEST_F(TeacherEditionPackage, TheReturnSetReportsAReadOnlyOrFullDriveAndACopyFailure) {
  readOneClass();
  const auto before = tree(teacher_);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string caption, text;
  };
  const Case cases[] = {
      {"a read-only drive", [] { platform::setDriveRoot('E', "/proc"); }, "Wichtiger Hinweis",
       "Speichermedium E ist schreibgeschützt!\r\nSpeichern nicht möglich!"},
      {"a full drive", [] { setFreeSpaceQueryForTesting([](std::string_view) { return uint64_t{10}; }); }, "Hinweis",
       "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !\r\n\r\nAuf dem Speichermedium E ist nicht genügend Platz für den Export."},
      {"the second file refused", [] { setReturnSetCopyHookForTesting([](const std::string& n) { return n != "Verbal_Trans.ex1"; }); },
       "Hinweis", "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !\r\n\r\nVerbal_Trans.ex1: Der Datenträger hat das Schreiben abgelehnt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(stick_ / "XQ-Export" / "TessaronTransfer");
    c.prepare();
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), c.caption);
    EXPECT_EQ(script.shown()[0].text.toStdString(), c.text);
    platform::setDriveRoot('E', stick_);
    setFreeSpaceQueryForTesting({});
    setReturnSetCopyHookForTesting({});
    EXPECT_EQ(tree(teacher_), before);
    EXPECT_FALSE(anyStaging(teacher_));
    for (const std::string& n : names(stick_ / "XQ-Export" / "TessaronTransfer"))
      EXPECT_TRUE(n == "Schueler_Trans.ex1") << n;  // only whole files that went before the refusal
  }
}

TEST_F(TeacherEditionPackage, TheMenuItemAsksAndOnCDriveTheClosingAsksForADrive) {
  // Mode 0: the question with "Nein" as default; No sends nothing.
  WINSHELL shell(ShellMode::Teacher);
  {
    BoxScript script;
    script.reply(gui::BOXREPLYNO);
    shell.dispatch("EXPORT_MEROVISTA_MENU");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Abfrage");
  }
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Export" / "TessaronTransfer"));
  // Without a package drive and with the program folder on C, the closing asks for the drive.
  EXPECT_EQ(editionDrive(), std::nullopt);
}

}  // namespace
}  // namespace mv::testing
