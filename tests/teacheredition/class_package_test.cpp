// Reading a class package and returning the entries, through the real registration: the school builds
// its package with the administrator menu's item onto drive "E" (a mapped folder); the teacher edition
// (a folder of its own with its data folder) reads it with the log-in's password, keeps one of three
// classes, and sends the return set to E. The tables through python3-dbfread; every refusal and
// injected fault leaves the teacher's folder byte for byte and no staging folder.
#include <QApplication>
#include <QEvent>
#include <functional>

#include "tests/teacheredition/package_fixture.h"

namespace mv::testing {
namespace {

TEST_F(TeacherEditionPackage, OneOfThreeClassesIsReadWithItsPupilsAndTexts) {
  // The staged tables lie in a staging folder of the school root, beside the data folder.
  std::set<std::string> stagedBeside;
  setPackageStepHookForTesting([&](const std::string& step) {
    if (step == "Tauschen")
      for (const std::string& n : names(teacher_))
        if (n.rfind(".mvstage-", 0) == 0) stagedBeside.insert(n);
    return true;
  });
  const std::vector<std::string> shown = readOneClass();
  setPackageStepHookForTesting({});
  EXPECT_EQ(stagedBeside.size(), 1u);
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
    EXPECT_EQ(fileBytes(e.path()), fileBytes(stick_ / "XQ-Export" / "Tessaron" / e.path().filename())) << e.path();
}

TEST_F(TeacherEditionPackage, AClassWhoseNameHoldsAParenthesisIsKeptByItsId) {
  {
    platform::DBSERVER k((stick_ / "XQ-Export" / "Tessaron" / "KLASSEN.DBF").string(), false);
    ASSERT_TRUE(k.USED());
    for (k.GOTOP(); !k.EOF(); k.SKIP(1))
      if (k.FIELDGET("ID_KLASSE").asInteger() == 300) {
        ASSERT_TRUE(k.FIELDPUT("KLASSE", Usual("7 (c)")));
      }
    k.CLOSE();
  }
  const std::vector<std::string> shown = readPackage([](BoxScript& s) {
    s.dialog(classes({"7 (c)   (Kl. 7c)"})).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  });
  ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(column(data("Klassen.dbf"), "ID_KLASSE"), (std::vector<std::string>{"300"}));
  EXPECT_EQ(column(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"3001"}));
  EXPECT_EQ(column(data("Verbal.dbf"), "ID_KLASSE"), (std::vector<std::string>{"300"}));
}

TEST_F(TeacherEditionPackage, NothingLandsInTheProgramFolderOrTheCheckout) {
  // The program folder apart from the school root, as when the data folder is set elsewhere.
  const fs::path program = folder_.path() / "Programm";
  putFile(program / "Tessaron.EXE", "Programm");
  SETGLOBAL(key::CPRGPFAD, (program / "").string());
  const auto checkout = [] { return commandOutput("git -C '" MEROVISTA_SOURCE_DIR "' status --porcelain --untracked-files=all"); };
  const std::string checkoutBefore = checkout();
  const auto programBefore = tree(program);
  const auto cwd = fs::current_path();
  ASSERT_EQ(readOneClass().size(), 3u);
  WINSHELL shell(ShellMode::Teacher);
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
  EXPECT_EQ(names(stick_ / "XQ-Export" / "TessaronTransfer").size(), 3u);
  EXPECT_EQ(tree(program), programBefore);
  EXPECT_EQ(checkout(), checkoutBefore);
  EXPECT_EQ(fs::current_path(), cwd) << "the current directory stays";
}

// Puts a Schueler.ex1 of another package into the package folder: the same pupils under the same
// password, sealed as a package of its own.
void foreignPupils(const fs::path& pkg) {
  const fs::path other = pkg.parent_path() / "Anderes";
  fs::create_directories(other);
  fs::copy_file(pkg / "Schueler.ex1", other / "Schueler.ex1", fs::copy_options::overwrite_existing);
  const std::string folder = other.string() + "/";
  ASSERT_TRUE(ZUMACH_BACKUP_TSR("Schueler.ex1", 2, ".EX1", kPassword, folder));
  beginTransferSet();
  ASSERT_TRUE(ZUMACH_BACKUP_TSR("SCHUELER.DBF", 1, ".DBF", kPassword, folder));
  // The sealing replaces the target under the spelling it already has there.
  fs::copy_file(platform::resolveNoCase(other / "SCHUELER.EX1"), pkg / "Schueler.ex1", fs::copy_options::overwrite_existing);
  fs::remove_all(other);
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
    std::string bytes = fileBytes(p);
    bytes[static_cast<size_t>(at < 0 ? static_cast<long>(bytes.size()) + at : at)] ^= 0x20;
    putFile(p, bytes);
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
      {"a Schueler.ex1 of another package under the same password", [&] { foreignPupils(pkg); },
       [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Die Dateien auf dem Laufwerk gehören nicht zu einem Paket. Es wurde nichts geändert."}},
      {"no package on the drive", [&] { fs::remove_all(pkg); }, [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Auf dem angegebenen Laufwerk sind keine Daten aus MEROVISTA zu finden!"}},
      {"Abbruch in the class choice", [] {}, [](BoxScript& s) { s.dialog(classes({})); }, {}},
      {"No to the last question", [] {}, [](BoxScript& s) { s.dialog(classes({"5a   (Kl. 5a)", "7c   (Kl. 7c)"})).reply(gui::BOXREPLYNO); },
       {"Sie haben die Klassen \r\n\r\n5a   (Kl. 5a), \r\n7c   (Kl. 7c)\r\n\r\nzum Einlesen ausgewählt.\r\n\r\nWollen Sie diese Klasse(n) nun in Tessaron einlesen?"}},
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

// A package whose pupils lie plain, beside the sealed texts or with everything plain, is no package the
// school writes: it is refused before anything is copied, and the teacher's folder stays as it was.
TEST_F(TeacherEditionPackage, APackageWithAPlainPupilsTableIsRefused) {
  const fs::path pkg = stick_ / "XQ-Export" / "Tessaron";
  const std::string folder = pkg.string() + "/";
  // The sealed files of a stem opened in the package folder with the package's password, the sealed
  // ones removed: the same data lying plain.
  const auto openPlain = [&](const std::string& stem) {
    std::vector<fs::path> sealed;
    for (const auto& e : fs::directory_iterator(pkg)) {
      const std::string ext = platform::UPPER(e.path().extension().string());
      if (platform::UPPER(e.path().stem().string()) == stem && (ext == ".EX1" || ext == ".EX2" || ext == ".EX3"))
        sealed.push_back(e.path());
    }
    ASSERT_FALSE(sealed.empty()) << stem;
    for (const fs::path& f : sealed) {
      const platform::Status opened = ZUMACH_BACKUP_TSR(f.filename().string(), 2, platform::UPPER(f.extension().string()),
                                                        kPassword, folder);
      ASSERT_TRUE(opened) << opened.message();
      fs::remove(f);
    }
  };
  for (const bool everythingPlain : {false, true}) {
    SCOPED_TRACE(everythingPlain ? "everything plain" : "plain pupils beside sealed texts");
    restorePackage();
    const auto before = tree(teacher_);
    openPlain("SCHUELER");
    if (everythingPlain) openPlain("VERBAL");
    ASSERT_TRUE(fs::exists(platform::resolveNoCase(pkg / "Schueler.dbf")));
    const std::vector<std::string> shown = readPackage([](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); });
    ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[1],
              "Die Klassendaten konnten nicht eingelesen werden:\r\nDie Schülerdaten auf dem Laufwerk sind nicht "
              "verschlüsselt. Das Paket ist beschädigt oder stammt nicht aus MEROVISTA.\r\n\r\nEs wurde nichts geändert.");
    EXPECT_EQ(tree(teacher_), before);
    EXPECT_FALSE(anyStaging(teacher_));
    EXPECT_EQ(editionDrive(), std::nullopt);
  }
  // The package as the school wrote it reads as before.
  restorePackage();
  const std::vector<std::string> read = readOneClass();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.back(), "Die Klasse(n) \r\n\r\n6b   (Kl. 6b)\r\n\r\nwurde(n) eingelesen!");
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

// Calls hidden when a window of that title is hidden (closed).
class HideWatch : public QObject {
 public:
  HideWatch(QString title, std::function<void()> hidden) : title_(std::move(title)), hidden_(std::move(hidden)) {
    qApp->installEventFilter(this);
  }
  ~HideWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Hide)
      if (auto* w = qobject_cast<QWidget*>(object); w && w->isWindow() && w->windowTitle() == title_) hidden_();
    return false;
  }

 private:
  QString title_;
  std::function<void()> hidden_;
};

TEST_F(TeacherEditionPackage, TheClosingSendsExactlyThreeSealedFilesToThePackageDrive) {
  readOneClass();
  const auto before = tree(teacher_);
  {
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    // How many boxes had been shown when the wait window closed.
    int waitClosedAfterBoxes = -1;
    HideWatch watch("Bitte warten...", [&] { waitClosedAfterBoxes = int(script.shown().size()); });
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
    // The wait window was closed before the closing box came.
    EXPECT_EQ(waitClosedAfterBoxes, 0) << "boxes shown before the wait window closed";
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
    EXPECT_EQ(fileBytes(platform::resolveNoCase(work / (fs::path(sealed).stem().string() + (ext == ".EX3" ? ".FPT" : ".DBF")))),
              fileBytes(data_ + live))
        << sealed;
    EXPECT_FALSE(ZUMACH_BACKUP_TSR(sealed, 2, ext, "anderes", work.string() + "/")) << sealed;
  }
  // The data folder as before; no plain copy anywhere. The pupil's surname as a plain table holds it,
  // padded in its field of 50: the three letters alone turn up in ciphertext by chance (one run in a
  // few hundred, each set sealed with a salt of its own).
  EXPECT_EQ(tree(teacher_), before);
  EXPECT_FALSE(anyStaging(teacher_));
  const std::string plainSurname = "Weg" + std::string(47, ' ');
  ASSERT_NE(fileBytes(data_ + "Schueler.dbf").find(plainSurname), std::string::npos);
  for (const auto& e : fs::recursive_directory_iterator(stick_))
    if (e.is_regular_file()) {
      EXPECT_EQ(fileBytes(e.path()).find(plainSurname), std::string::npos) << e.path();
    }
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

TEST_F(TeacherEditionPackage, CommunitySchoolDataSendTheChosenTextKindsWithoutEmptyTexts) {
  ASSERT_EQ(readPackage([](BoxScript& s) {
              s.dialog(classes({"5a   (Kl. 5a)"})).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
            }).size(),
            3u);
  {
    DBFAECHERKANON_VO canon(Usual(data("Faecherkanon.dbf")));
    ASSERT_TRUE(canon.USED());
    for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{{1, "Deutsch"}, {2, "Mathematik"}}) {
      ASSERT_TRUE(canon.APPEND());
      ASSERT_TRUE(canon.FIELDPUT("ID_FACH", Usual(int64_t{id})));
      ASSERT_TRUE(canon.FIELDPUT("BEZEICH", Usual(name)));
    }
    canon.CLOSE();
  }
  SETGLOBAL(key::LGMS, true);
  struct Case {
    const char* what;
    std::vector<std::string> take;  // empty: Abbruch
    std::vector<std::string> barcodes;
  };
  const Case cases[] = {
      {"Deutsch only", {"  - Deutsch"}, {"1001", "1002"}},
      {"both kinds: the empty text stays home", {"  - Deutsch", "  - Mathematik"}, {"1001", "1002"}},
      {"Mathematik only, whose one text is empty", {"  - Mathematik"}, {}},
      {"Abbruch sends every text", {}, {"1001", "1002", "1001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.dialog([&c](gui::DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGSELEKTION2&>(d);
      EXPECT_EQ(choice.CAPTION(), QString::fromUtf8("Text(e) für Export auswählen"));
      // The kinds as GETFACH names them (the canon's BEZEICH with its blanks), in the order of their ids.
      ASSERT_EQ(choice.LSTVORRAT().ITEMCOUNT(), 2);
      EXPECT_EQ(choice.LSTVORRAT().GETITEM(1).trimmed(), QString::fromUtf8("- Deutsch"));
      EXPECT_EQ(choice.LSTVORRAT().GETITEM(2).trimmed(), QString::fromUtf8("- Mathematik"));
      for (const std::string& t : c.take)
        for (int i = 1; i <= 2; ++i)
          if (choice.LSTVORRAT().GETITEM(i).trimmed() == QString::fromStdString(t).trimmed()) {
            QListWidget* w = choice.LSTVORRAT().listWidget();
            w->setCurrentRow(i - 1);
            emit w->itemDoubleClicked(w->item(i - 1));
          }
      if (c.take.empty())
        choice.oDCPSHCANCEL().CLICK();
      else
        choice.oDCPSHOK().CLICK();
    });
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
    const fs::path work = folder_.path() / "Geoeffnet";
    fs::remove_all(work);
    fs::create_directories(work);
    for (const char* f : {"Verbal_Trans.ex1", "Verbal_Trans.ex3"})
      fs::copy_file(stick_ / "XQ-Export" / "TessaronTransfer" / f, work / f);
    ASSERT_TRUE(ZUMACH_BACKUP_TSR("Verbal_Trans.ex1", 2, ".EX1", kPassword, work.string() + "/"));
    ASSERT_TRUE(ZUMACH_BACKUP_TSR("Verbal_Trans.ex3", 2, ".EX3", kPassword, work.string() + "/"));
    EXPECT_EQ(column(platform::resolveNoCase(work / "Verbal_Trans.DBF").string(), "BARCODE"), c.barcodes);
    platform::DBSERVER::closeAll();
  }
  SETGLOBAL(key::LGMS, false);
}

TEST_F(TeacherEditionPackage, TheStartUpsQuestionOffersYes) {
  struct Case {
    Usual argument;
    const char* begins;
    int defaultButton;
  };
  const Case cases[] = {{Usual(true), "Tessaron hat festgestellt, dass noch keine Schülerdaten vorhanden sind.", gui::BOXREPLYYES},
                        {Usual(false), "Über diesen Menüpunkt können Sie Klassen zur Eingabe", gui::BOXREPLYNO},
                        {Usual(), "Über diesen Menüpunkt können Sie Klassen zur Eingabe", gui::BOXREPLYNO}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.begins);
    const auto before = tree(teacher_);
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYNO);
    shell.dispatch("IMPORT_MEROVISTA", c.argument);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Abfrage");
    EXPECT_EQ(script.shown()[0].text.toStdString().rfind(c.begins, 0), 0u) << script.shown()[0].text.toStdString();
    EXPECT_EQ(script.shown()[0].defaultButton, c.defaultButton);
    EXPECT_EQ(tree(teacher_), before);
  }
}

TEST_F(TeacherEditionPackage, TheMenuItemAsksAndOnCDriveTheClosingAsksForADrive) {
  readOneClass();
  forgetPackageDrive();  // as in a later run of the edition
  // Mode 0: the question with "Nein" as default; No sends nothing.
  WINSHELL shell(ShellMode::Teacher);
  {
    BoxScript script;
    script.reply(gui::BOXREPLYNO);
    shell.dispatch("EXPORT_MEROVISTA_MENU");
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Abfrage");
    EXPECT_EQ(script.shown()[0].defaultButton, gui::BOXREPLYNO);
  }
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Export" / "TessaronTransfer"));
  // Yes and drive E: the set on E.
  {
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("EXPORT_MEROVISTA_MENU");
    EXPECT_EQ(texts(script).back().rfind("Der Export für MEROVISTA wurde angelegt.", 0), 0u);
  }
  EXPECT_EQ(names(stick_ / "XQ-Export" / "TessaronTransfer").size(), 3u);
  fs::remove_all(stick_ / "XQ-Export" / "TessaronTransfer");
  // Without a package drive and with the program folder on C ("/"), the closing asks for the drive;
  // cancelled (the chooser says so), nothing is written.
  EXPECT_EQ(editionDrive(), std::nullopt);
  {
    BoxScript script;
    script.dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGKOPIERZIEL&>(d).PSHCANCEL(); }).reply(gui::BOXREPLYOKAY);
    shell.dispatch("EXPORT_MEROVISTA", Usual(int64_t{1}));
    EXPECT_EQ(texts(script), std::vector<std::string>{"Vorgang durch Anwender abgebrochen."});
  }
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Export" / "TessaronTransfer"));
  // A program folder on drive E makes E the edition drive.
  SETGLOBAL(key::CPRGPFAD, (stick_ / "Tessaron" / "").string());
  EXPECT_EQ(editionDrive(), std::optional<char>('E'));
}

}  // namespace
}  // namespace mv::testing
