// The teacher package as the program builds it, every subsystem registered: the administrator's menu
// item writes the package onto drive "E"; then the program started from E:\Tessaron under the name
// "Tessaron.EXE" runs as the teacher edition in that folder, and its log-in, tried as a new user
// would, accepts the package password and nothing else (neither the school's passwords nor the
// installation's default). The spell checker's library and dictionary travel with the package: the
// teacher edition's spell checker made over its folder on the stick corrects a teacher's text, and in
// the teacher's own "Texteingabe", switched on by the school's options, "Rechtschreibung" does.
#include <gtest/gtest.h>

#include <sodium.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"
#include "app/updater/installer.h"
#include "app/updater/update_window.h"
#include "datacheck/delivered_files.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "core/startup/startup.h"
#include "core/startup/update_install.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/teacher_package.h"
#include "core/shell/registry.h"
#include "entry/texts/dlgtexteingabe.h"
#include "entry/texts/spell_checker.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/texts/wortlux_spell_checker.h"
#include "entry/window/dtazeugnis.h"
#include "platform/os/folders.h"
#include "platform/richtext/rich_text_editor.h"
#include "teacheredition/selection_dialogs.h"
#include "exchange/transfer_cipher.h"
#include "platform/richtext/rich_text_area.h"
#include "platform/gui/testing.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/table/dbserver.h"
#include "startwindows/setup.h"
#include "tests/core/startup_fixture.h"
#include "users/backup_dialogs.h"
#include "users/dlgpasswort.h"
#include "tests/support/typing.h"
#include "tests/support/update_fixture.h"
#include "tests/support/update_package.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::gui;
using platform::gui::testing::BoxScript;

void typeKeys(SINGLELINEEDIT& edit, const std::string& text) { mv::testing::typeInto(edit, text); }

class TeacherPackageStart : public mv::testing::StartupTest {
 protected:
  void SetUp() override {
    mv::testing::StartupTest::SetUp();
    ASSERT_TRUE(writeDemoInstallationSettings(prog_));
    registerSubsystems();
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    stick_ = folder_.path() / "Stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    // The program folder's edition folder, as the build lays it out beside the program.
    for (const char* f : {"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt", "VERBAL.RPT",
                          "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT",
                          "VERBAL_GY.RPT", "BitteLesen.txt"}) {
      fs::create_directories(fs::path(prog_) / "Tessaron");
      std::ofstream(fs::path(prog_) / "Tessaron" / f) << f;
    }
  }
  void TearDown() override {
    setTransferCostForTesting(std::nullopt);
    forgetTransferKeys();
    platform::setDriveRoot('E', {});
    platform::setMountTableForTesting("");
    platform::DBSERVER::closeAll();
    mv::testing::StartupTest::TearDown();
  }
  std::function<platform::Status()> furnish() const override { return furnishDemoSchool; }
  std::function<platform::Status(const std::string&)> furnishTemplate() const override {
    return [](const std::string& templ) { return layDeliveredFiles(MEROVISTA_SOURCE_DIR "/forms/delivered", templ); };
  }
  // The package built by the administrator through the menu item, in a program run of its own. With
  // wordProcessing the administrator first ticks "Lehrkräfte dürfen Schriftgröße und Schriftart selbst
  // wählen" in "Programmeinstellungen" and saves: the school's [Setup] "Editor" that the package carries.
  void buildPackage(bool wordProcessing = false) {
    bool built = false;
    StepRegistry::instance().provide("EXEC", [&built, wordProcessing](StepContext& c) {
      if (!c.shell || built) return StepOutcome::Continue;
      built = true;
      if (wordProcessing) {
        EXPECT_TRUE(c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("SETUP"))));
      }
      EXPECT_TRUE(c.shell->menu().choose(c.shell->menu().idOf(platform::Symbol("TESSARONKOMPLETT1"))));
      return StepOutcome::Continue;
    });
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      typeKeys(dynamic_cast<DLGPASSWORT&>(d).SLEPASSWORT(), "admin");
      dynamic_cast<DLGPASSWORT&>(d).oDCPSHOK().CLICK();
    });
    if (wordProcessing) {
      script.dialog([](DIALOGWINDOW& d) {
        auto& options = dynamic_cast<SETUP&>(d);
        EXPECT_EQ(options.CHKEDITOR().checkBox()->text().toStdString(),
                  "Lehrkräfte dürfen Schriftgröße und Schriftart selbst wählen");
        EXPECT_FALSE(options.CHKEDITOR().CHECKED()) << "off in a new school";
        options.CHKEDITOR().checkBox()->click();
        options.oDCPSHOK().CLICK();
      });
    }
    script
        .reply(BOXREPLYYES)
        .dialog([](DIALOGWINDOW& d) {
          auto& pw = dynamic_cast<DLGPWEINGABE&>(d);
          typeKeys(pw.SLEPWNEU(), "Herbst26");
          typeKeys(pw.SLEPWNEU2(), "Herbst26");
          pw.oDCPSHOK().CLICK();
        })
        .dialog([](DIALOGWINDOW& d) {
          // The stick is preselected, never "C:\\" (the root of the file system), and the box says
          // what the drive is for.
          auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
          EXPECT_EQ(chooser.LSTDRIVES().CURRENTITEM().toStdString(), "E:\\");
          EXPECT_EQ(chooser.LSTDRIVES().FINDITEM("C:\\"), 0);
          EXPECT_EQ(chooser.TXTZWECK().CAPTION().toStdString(),
                    "Laufwerk für Tessaron mit den Daten (USB-Stick der Lehrkraft)");
          chooser.oDCPSHOK().CLICK();
        })
        .reply(BOXREPLYOKAY);
    EXPECT_EQ(start("merovista", {"/Admin"}), 0);
    ASSERT_TRUE(built);
    ASSERT_EQ(script.shown().size(), wordProcessing ? 6u : 5u);
    EXPECT_EQ(script.shown().back().text.toStdString().rfind("Im Verzeichnis E:\\Tessaron befindet sich nun das", 0), 0u);
    StepRegistry::instance().provide("EXEC", [](StepContext&) { return StepOutcome::Continue; });
    AXITGLOBAL();
  }

  // The spell checker's library and dictionary as the build lays them beside the program, in the
  // program folder the package copies from; answers the build's folder.
  fs::path putSpellCheckerBesideTheProgram() {
    const fs::path built = fs::path(MEROVISTA_BINARY_DIR) / "app";
    for (const char* f : {kWortluxLibraryFile, "de_de20062.oxd"}) {
      EXPECT_TRUE(fs::exists(built / f)) << f << " is built beside the program";
      fs::copy_file(built / f, fs::path(prog_) / f, fs::copy_options::overwrite_existing);
    }
    return built;
  }

  fs::path stick_;
};

TEST_F(TeacherPackageStart, TheEditionOnTheStickAcceptsOnlyThePackagePassword) {
  buildPackage();
  ASSERT_TRUE(fs::exists(stick_ / "Tessaron" / "Tessaron.EXE"));
  ASSERT_TRUE(fs::exists(stick_ / "XQ-Export" / "Tessaron" / "Schueler.ex1"));
  const std::string folder = (stick_ / "Tessaron").string();

  // The edition's steps after the log-in are not what this test looks at: the shell step notes which
  // edition runs in which folder and ends the run there.
  struct Seen {
    bool reached = false;
    bool tessaron = false;
    std::string program;
    std::string cwp;
  };
  Seen seen;
  StepRegistry::instance().provide("WINSHELL", [&seen](StepContext&) {
    seen.reached = true;
    seen.tessaron = globalLogic(key::LTESSARON);
    seen.program = globalString(key::CPRGPFAD);
    seen.cwp = globalString(key::CWP);
    return StepOutcome::End;
  });

  struct Case {
    std::vector<const char*> tries;  // typed in turn into the log-in
    bool accepted;
    int boxes;  // a box for each refused try, and the closing box of a failed log-in
  };
  const Case cases[] = {
      {{"admin", "lehrer", "Herbst25"}, false, 4},  // the school's passwords and a near miss
      {{"herbst26", "Herbst26"}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tries.front());
    seen = Seen{};
    BoxScript script;
    script.dialog([&c](DIALOGWINDOW& d) {
      auto& login = dynamic_cast<DLGPASSWORT&>(d);
      for (const char* entry : c.tries) {
        login.SLEPASSWORT().lineEdit()->clear();
        typeKeys(login.SLEPASSWORT(), entry);
        login.oDCPSHOK().CLICK();
      }
    });
    for (int i = 0; i < c.boxes; ++i) script.reply(BOXREPLYOKAY);
    startIn(folder, "Tessaron.EXE", {});
    EXPECT_EQ(seen.reached, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(seen.tessaron) << "started under the edition's name";
      EXPECT_EQ(fs::path(seen.program).lexically_normal(), (fs::path(folder) / "").lexically_normal());
      EXPECT_EQ(seen.cwp, "Herbst26  ");
    }
    platform::DBSERVER::closeAll();
    AXITGLOBAL();
  }
}

// A teacher-edition update on a stick made by the package: the package carries the program's updater
// and, in the stick's "Installation.ini", the update key and server (and none of the installation's
// secrets). A signed set in the edition's update folder is announced at the edition's start, the
// stick's updater is started with it, installs it, and starts the edition again through the stick's
// start file; that start finds nothing more to install and reaches the log-in.
TEST_F(TeacherPackageStart, AnUpdateOfTheEditionOnTheStickInstallsAndTheEditionStartsAgain) {
  const mv::testing::UpdateKey key = mv::testing::makeUpdateKey();
  const std::string installation = prog_ + "/Installation.ini";
  ASSERT_TRUE(iniWriteString(installation, "Installation", "UpdateSchluessel", key.publicHex));
  ASSERT_TRUE(iniWriteString(installation, "Installation", "UpdateServer", "https://updates.schule.example"));
  std::ofstream(fs::path(prog_) / "merovista-update") << "das Update-Programm";
  std::ofstream(fs::path(prog_) / "Tessaron" / "Tessaron.sh") << "#!/bin/sh\nexec ./Tessaron.EXE \"$@\"\n";
  buildPackage();
  const fs::path edition = stick_ / "Tessaron";
  EXPECT_EQ(mv::testing::readFile(edition / "merovista-update"), "das Update-Programm");
  const std::string stickIni = mv::testing::readFile(edition / "Installation.ini");
  EXPECT_EQ(stickIni, "[Installation]\r\nUpdateSchluessel=" + key.publicHex +
                          "\r\nUpdateServer=https://updates.schule.example\r\n");

  // A set of the teacher edition, downloaded into the edition's update folder.
  const fs::path update = edition / "MRVDATEN" / "Update";
  mv::testing::writeSignedUpdate(
      update, key, mv::testing::versionInf("9.2.007"),
      {{"tsrupdate.exe", mv::testing::pythonZip(folder_.path(), {{"Programm/Tessaron-Version.txt", "Version 9.2.007\r\n"}})}});
  std::vector<std::pair<std::string, std::vector<std::string>>> updaterStarts, restarts;
  setUpdaterStarterForTesting([&](const std::string& program, const std::vector<std::string>& arguments) {
    updaterStarts.push_back({program, arguments});
    return platform::Status::ok();
  });
  updater::setRestartForTesting([&](const std::string& program, const std::vector<std::string>& arguments) {
    restarts.push_back({program, arguments});
    return platform::Status::ok();
  });
  const std::string folder = edition.string();
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    startIn(folder, "Tessaron.EXE", {});
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Hinweis zur Programmversion");
    EXPECT_EQ(script.shown()[0].text, "Installierte Version: 9.2.006\r\nGefundene Version: 9.2.007\r\n\r\nDas Programm "
                                      "wird jetzt beendet und das Update automatisch gestartet.");
  }
  AXITGLOBAL();
  ASSERT_EQ(updaterStarts.size(), 1u);
  EXPECT_EQ(fs::path(updaterStarts[0].first), edition / "merovista-update");

  // merovista-update as its main() runs it from the stick's program folder.
  updater::Options options;
  options.keyFolder = (edition / "").string();
  options.lockFolder = folder_.withSep();
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(updater::runUpdater(updaterStarts[0].second, options), 0);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Das Update wurde installiert.");
  }
  EXPECT_EQ(mv::testing::readFile(edition / "Tessaron-Version.txt"), "Version 9.2.007\r\n");
  EXPECT_FALSE(fs::exists(update / "tsrupdate.exe"));
  ASSERT_EQ(restarts.size(), 1u);
  EXPECT_EQ(fs::path(restarts[0].first), edition / "Tessaron.sh");
  EXPECT_TRUE(restarts[0].second.empty());

  // The edition started again: no update waits, the log-in comes.
  bool reached = false;
  StepRegistry::instance().provide("WINSHELL", [&reached](StepContext&) {
    reached = true;
    return StepOutcome::End;
  });
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      typeKeys(dynamic_cast<DLGPASSWORT&>(d).SLEPASSWORT(), "Herbst26");
      dynamic_cast<DLGPASSWORT&>(d).oDCPSHOK().CLICK();
    });
    startIn(folder, "Tessaron.EXE", restarts[0].second);
    for (const ShownRecord& r : script.shown()) EXPECT_NE(r.kind, ShownKind::MessageBox) << r.text.toStdString();
  }
  EXPECT_TRUE(reached);
  EXPECT_EQ(updaterStarts.size(), 1u);
  setUpdaterStarterForTesting({});
  updater::setRestartForTesting({});
}

// Every file below folder, relative, with "/" (the tree a run leaves).
std::set<std::string> treeOf(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(e.path(), folder).generic_string());
  return names;
}

// The teacher's first day: the package built by the administrator's command onto a fresh drive folder,
// the edition started from it as "Tessaron.sh" starts it (its own folder, its own "Tessaron.ini"), the
// package password typed. No error box and no error log before the question whether to read classes
// in; No, and closing the program, writes no return set and tells no error.
TEST_F(TeacherPackageStart, TheFirstStartOnAFreshPackageAsksStraightAwayAndClosingWritesNothingBack) {
  buildPackage();
  const std::string folder = (stick_ / "Tessaron").string();
  ASSERT_FALSE(fs::exists(stick_ / "Tessaron" / "MRVDaten")) << "a fresh package has no data folder";
  ASSERT_TRUE(fs::exists(stick_ / "Tessaron" / "Tessaron.ini"));
  const std::set<std::string> exportBefore = treeOf(stick_ / "XQ-Export");

  bool closed = false;
  StepRegistry::instance().provide("EXEC", [&closed](StepContext& c) {
    if (c.shell) closed = c.shell->QUERYCLOSE_TSR();
    return StepOutcome::Continue;
  });
  std::vector<ShownRecord> boxes;
  {
    BoxScript script;
    script
        .dialog([](DIALOGWINDOW& d) {
          typeKeys(dynamic_cast<DLGPASSWORT&>(d).SLEPASSWORT(), "Herbst26");
          dynamic_cast<DLGPASSWORT&>(d).oDCPSHOK().CLICK();
        })
        .reply(BOXREPLYNO)                               // no classes now
        .dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(2); })  // "Infos zu Tessaron": Nein
        .reply(BOXREPLYYES)                              // "Programm wirklich beenden?"
        .reply(BOXREPLYNO)                               // no backup
        .reply(BOXREPLYOKAY);                            // the hint to detach the stick
    startIn(folder, "Tessaron.EXE", {});
    for (const ShownRecord& r : script.shown())
      if (r.kind == ShownKind::MessageBox) boxes.push_back(r);
  }
  EXPECT_TRUE(closed);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0].text.toStdString(),
            "Tessaron hat festgestellt, dass noch keine Schülerdaten vorhanden sind. Sie können nun Daten, welche von "
            "VELMARKISTE auf einen USB-Stick o.ä. gespeichert wurden, einlesen.\r\n\r\nWollen Sie Daten einlesen?")
      << "the question is the first box: no error box before it";
  EXPECT_EQ(boxes[0].caption.toStdString(), "Abfrage");
  EXPECT_EQ(boxes[1].text.toStdString(), "Programm wirklich beenden?");
  EXPECT_EQ(boxes[2].text.toStdString(), "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!");
  EXPECT_EQ(boxes[3].caption.toStdString(), "Bitte beachten!");
  {  // The question as the program shows it.
    QMessageBox box(QMessageBox::Question, boxes[0].caption, boxes[0].text, QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.show();
    EXPECT_TRUE(mv::testing::saveScreenshot(&box, "teacher_first_start_question"));
  }

  // The table check made the data folder and its tables; nothing was logged as an error.
  const fs::path data = platform::resolveNoCase(stick_ / "Tessaron" / "MRVDATEN");
  ASSERT_TRUE(fs::is_directory(data));
  for (const char* table : {"Klassen.dbf", "Noten.dbf", "FaecherKanon.dbf", "NotenWorte.dbf"})
    EXPECT_TRUE(fs::exists(platform::resolveNoCase(data / table))) << table;
  // The pupils lie enciphered after the log-off.
  EXPECT_TRUE(fs::exists(platform::resolveNoCase(data / "Schueler.dbf")) ||
              fs::exists(platform::resolveNoCase(data / "Schueler.XQA")));
  for (const std::string& f : treeOf(folder_.path()))
    EXPECT_EQ(f.find("VOERROR.LOG"), std::string::npos) << f;
  // No return set, no left-over of one.
  EXPECT_EQ(treeOf(stick_ / "XQ-Export"), exportBefore);
  for (const std::string& f : treeOf(stick_ / "Tessaron"))
    EXPECT_EQ(f.find("_Trans"), std::string::npos) << f;
  StepRegistry::instance().provide("EXEC", [](StepContext&) { return StepOutcome::Continue; });
}

// The spell checker travels: the library and the dictionary beside the program go beside
// "Tessaron.EXE" on the stick, where the teacher edition's factory (over its own folder, as the school
// edition's is over its) makes the checker; in the teacher's word-processing text "Rechtschreibung"
// marks "Aufmersamkeit" and offers "Aufmerksamkeit" first.
TEST_F(TeacherPackageStart, TheSpellCheckerTravelsToTheStickAndCorrectsTheTeachersText) {
  const fs::path built = putSpellCheckerBesideTheProgram();
  buildPackage();
  const fs::path edition = stick_ / "Tessaron";
  for (const char* f : {kWortluxLibraryFile, "de_de20062.oxd"}) {
    ASSERT_TRUE(fs::is_regular_file(edition / f)) << f;
    EXPECT_EQ(fs::file_size(edition / f), fs::file_size(built / f)) << f;
  }
  std::unique_ptr<SpellChecker> checker = wortluxSpellCheckerFactory(edition)(kSpellCheckerProgId);
  ASSERT_NE(checker, nullptr);
  checker->WordBookPath("");
  checker->WordBookName(std::string(kOwnWordbookFile));
  ASSERT_TRUE(checker->LoadWordbook(kWordbookOwn));
  checker->UILanguage(kSpellUiGerman);
  checker->SelectionColor(kSpellMarkColour);
  checker->SelectionMethod(kSpellMarkWavyUnderline);
  checker->CorrectionDialogActions(kSpellCorrectionActions);

  platform::RichTextArea area;
  area.resize(520, 160);
  area.show();
  area.insertPlainText("Sie folgt dem Unterricht mit großer Aufmersamkeit.");
  EXPECT_FALSE(checker->SpellCheckDocument(area.hostHandle(), kSpellHostKind));
  EXPECT_EQ(area.markedRanges(platform::RichTextArea::MarkLayer::Wavy), (std::vector<std::pair<int, int>>{{36, 49}}));
  checker->onChangeWord([&area](const std::string& word) { area.insertPlainText(word); });
  // The correction dialog: its first suggestion is taken, after a picture of it over the text.
  std::vector<std::string> firstSuggestions;
  QTimer driver;
  driver.setInterval(50);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    for (QWidget* form : QApplication::topLevelWidgets()) {
      if (form->objectName() != "Korrektur" || !form->isVisible()) continue;
      auto* list = form->findChild<QListWidget*>("List1");
      auto* replace = form->findChild<QPushButton*>("Command15(2)");
      if (!list || !replace || list->count() == 0) return;
      firstSuggestions.push_back(list->item(0)->text().toStdString());
      QPixmap picture(std::max(area.width(), form->width()), area.height() + form->height());
      picture.fill(Qt::white);
      QPainter painter(&picture);
      painter.drawPixmap(0, 0, area.grab());
      painter.drawPixmap(0, area.height(), form->grab());
      painter.end();
      const fs::path folder = fs::path(MEROVISTA_BINARY_DIR) / "testwork" / "artefacts";
      fs::create_directories(folder);
      EXPECT_TRUE(picture.save(QString::fromStdString((folder / "tessaron_rechtschreibung.png").string())));
      list->setCurrentRow(0);
      replace->click();
      driver.stop();
      return;
    }
  });
  driver.start();
  BoxScript script;
  checker->SpellCheckWithDialog(area.hostHandle(), 0, kSpellHostKind);
  driver.stop();
  EXPECT_EQ(firstSuggestions, std::vector<std::string>{"Aufmerksamkeit"});
  EXPECT_EQ(area.plainText(), "Sie folgt dem Unterricht mit großer Aufmerksamkeit.");
}

// The correction dialog of the spell checker's library, worked as the teacher works it once it is open
// (it is the library's own form, so the event loop's timer finds it). For the first word it asks about
// it notes the suggestions, the text area's marks and selection under it, leaves pictures of the text
// entry with the mark and of the dialog, and takes the first suggestion with "&Ersetzen"; a further
// word is noted and the dialog closed, so the test never waits for a person.
struct FirstSuggestionTaker {
  using Ranges = std::vector<std::pair<int, int>>;
  platform::RichTextArea* area = nullptr;
  QWidget* textEntry = nullptr;
  std::vector<std::string> asked;
  std::vector<std::string> suggestions;
  Ranges wavy, otherMarks;
  std::pair<int, int> selection{-1, -1};
  int waited = 0;
  QTimer timer;
  FirstSuggestionTaker() {
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [this] { work(); });
  }
  void work() {
    for (QWidget* form : QApplication::topLevelWidgets()) {
      if (form->objectName() != "Korrektur" || !form->isVisible()) continue;
      auto* word = form->findChild<QLineEdit*>("Text1");
      auto* list = form->findChild<QListWidget*>("List1");
      auto* replace = form->findChild<QPushButton*>("Command15(2)");
      auto* close = form->findChild<QPushButton*>("Command15(1)");
      if (!word || !list || !replace || !close) return;
      if (list->count() == 0 && ++waited < 1200) return;  // the suggestions may still be coming (a minute)
      asked.push_back(word->text().toStdString());
      if (asked.size() > 1 || list->count() == 0) {
        close->click();
        timer.stop();
        return;
      }
      for (int i = 0; i < list->count(); ++i) suggestions.push_back(list->item(i)->text().toStdString());
      if (area) {
        using Layer = platform::RichTextArea::MarkLayer;
        wavy = area->markedRanges(Layer::Wavy);
        for (Layer other : {Layer::Double, Layer::TextColor, Layer::BackColor})
          for (const auto& r : area->markedRanges(other)) otherMarks.push_back(r);
        selection = {area->textCursor().selectionStart(), area->textCursor().selectionEnd()};
      }
      EXPECT_TRUE(mv::testing::saveScreenshot(textEntry, "tessaron_texteingabe_rechtschreibung"));
      EXPECT_TRUE(mv::testing::saveScreenshot(form, "tessaron_korrektur"));
      list->setCurrentRow(0);
      replace->click();
      return;
    }
  }
};

// The whole road of a teacher's text: the administrator switches the word-processing text entry on in
// the school's options and builds the package with the program's spell checker beside it; the
// teacher starts the edition from the stick as "Tessaron.sh" does, reads class 3a in, and in the entry
// window that the first start opens, "Text bearbeiten" opens "Texteingabe" for the first pupil. The
// teacher types over the text, presses "Rechtschreibung": exactly "Aufmersamkeit" is marked, and the
// correction dialog offers "Aufmerksamkeit" first, which replaces it. The library and the dictionary are
// the stick's: beside the test program there are none and none is registered.
TEST_F(TeacherPackageStart, TheTeachersTextEntryOnTheStickMarksTheWrongWordAndOffersTheMeantOneFirst) {
  putSpellCheckerBesideTheProgram();
  buildPackage(true);
  const fs::path edition = stick_ / "Tessaron";
  EXPECT_EQ(iniString((edition / "Tessaron.ini").string(), "Setup", "Editor"), "1");
  for (const char* f : {kWortluxLibraryFile, "de_de20062.oxd"}) {
    ASSERT_TRUE(fs::is_regular_file(edition / f)) << f;
    EXPECT_FALSE(fs::exists(platform::executablePath().parent_path() / f)) << f << " must come from the stick";
  }

  DTAZEUGNIS* entry = nullptr;
  CommandRegistry::instance().registerWindowClass("DTAZEUGNIS", [&entry](WINSHELL& owner, const platform::Usual&) {
    auto w = std::make_unique<DTAZEUGNIS>(&owner);
    entry = w.get();
    return w;
  });
  const std::string typed = "Sie folgt dem Unterricht mit großer Aufmersamkeit.";
  struct Seen {
    bool opened = false;
    std::string caption, wordbook, before, after;
    bool spellOn = false;
  };
  Seen seen;
  FirstSuggestionTaker taker;
  BoxScript script;
  StepRegistry::instance().provide("EXEC", [&](StepContext& c) {
    if (!c.shell || !entry || seen.opened) return StepOutcome::Continue;
    seen.opened = true;
    entry->TABCONTROL1().tabWidget()->setCurrentIndex(1);
    script.dialog([&](DIALOGWINDOW& d) {
      auto& text = dynamic_cast<DLGTEXTEINGABE&>(d);
      seen.caption = text.CAPTION().toStdString();
      seen.wordbook = text.TXTWBUCH().CAPTION().toStdString();
      seen.spellOn = text.oDCPSHSPELL().ISENABLED();
      platform::RichTextArea* area = text.editor().textArea();
      taker.area = area;
      taker.textEntry = text.dialog();
      taker.timer.start();
      area->selectAll();  // the teacher writes the text anew
      mv::testing::typeInto(area, typed);
      seen.before = text.editor().SaveToMemory(platform::RichTextEditor::kPlainText);
      script.reply(BOXREPLYOKAY);  // "Überprüfung beendet."
      text.oDCPSHSPELL().CLICK();
      seen.after = text.editor().SaveToMemory(platform::RichTextEditor::kPlainText);
      text.oDCPSHSAVE().CLICK();
    });
    entry->page2().oDCPSHEINGABE().CLICK();
    return StepOutcome::Continue;
  });
  script
      .dialog([](DIALOGWINDOW& d) {
        typeKeys(dynamic_cast<DLGPASSWORT&>(d).SLEPASSWORT(), "Herbst26");
        dynamic_cast<DLGPASSWORT&>(d).oDCPSHOK().CLICK();
      })
      .reply(BOXREPLYYES)  // read classes in now
      .dialog([](DIALOGWINDOW& d) {
        auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
        EXPECT_EQ(chooser.LSTDRIVES().CURRENTITEM().toStdString(), "E:\\");
        chooser.oDCPSHOK().CLICK();
      })
      .dialog([](DIALOGWINDOW& d) {
        auto& choice = dynamic_cast<DLGSELEKTION&>(d);
        const int row = choice.LSTVORRAT().FINDITEM(QStringLiteral("3a   (3a)")) - 1;
        ASSERT_GE(row, 0);
        choice.LSTVORRAT().listWidget()->setCurrentRow(row);
        emit choice.LSTVORRAT().listWidget()->itemDoubleClicked(choice.LSTVORRAT().listWidget()->item(row));
        choice.oDCPSHOK().CLICK();
      })
      .reply(BOXREPLYYES)                               // read 3a in
      .reply(BOXREPLYOKAY)                              // "wurde(n) eingelesen!"
      .reply(BOXREPLYOKAY)                              // "Sie können nun mit der Noteneingabe beginnen."
      .dialog([](DIALOGWINDOW& d) { d.ENDDIALOG(2); });  // "Infos zu Tessaron": Nein
  startIn(edition.string(), "Tessaron.EXE", {});
  StepRegistry::instance().provide("EXEC", [](StepContext&) { return StepOutcome::Continue; });
  CommandRegistry::instance().registerWindowClass("DTAZEUGNIS", [](WINSHELL& owner, const platform::Usual&) {
    return std::make_unique<DTAZEUGNIS>(&owner);
  });
  std::vector<std::string> shown;
  for (const ShownRecord& r : script.shown())
    shown.push_back(r.kind == ShownKind::MessageBox ? r.text.left(20).toStdString() : r.dialogName);
  EXPECT_EQ(shown, (std::vector<std::string>{"DLGPASSWORT", "Tessaron hat festges", "DLGKOPIERZIEL_VO", "dlgSelektion_vo",
                                             "Sie haben die Klasse", "Die Klasse(n) \r\n\r\n3a", "Sie können nun mit d",
                                             "DLGINFO_VO", "DLGTEXTEINGABE_VO", "Überprüfung beendet."}))
      << "no box that the dictionary could not be loaded";

  ASSERT_TRUE(seen.opened) << "the first start opens the entry window";
  EXPECT_EQ(seen.caption.rfind("Texteingabe: ", 0), 0u) << seen.caption;
  EXPECT_EQ(seen.wordbook, "Eigenes Wörterbuch");
  EXPECT_TRUE(seen.spellOn);
  EXPECT_EQ(seen.before, typed);
  EXPECT_EQ(taker.asked, std::vector<std::string>{"Aufmersamkeit"});
  ASSERT_FALSE(taker.suggestions.empty());
  EXPECT_EQ(taker.suggestions.front(), "Aufmerksamkeit");
  // Under the open correction dialog the word is marked (and selected), and nothing else is.
  EXPECT_EQ(taker.wavy, (std::vector<std::pair<int, int>>{{36, 49}}));
  EXPECT_TRUE(taker.otherMarks.empty());
  EXPECT_EQ(taker.selection, (std::pair<int, int>{36, 49}));
  EXPECT_EQ(seen.after, "Sie folgt dem Unterricht mit großer Aufmerksamkeit.");
  // The library at work is the one the package put on the stick.
  std::ifstream maps("/proc/self/maps");
  const std::string mapped(std::istreambuf_iterator<char>(maps), {});
  EXPECT_NE(mapped.find((edition / kWortluxLibraryFile).string()), std::string::npos);
}

// The edition folder the build lays out beside the program, from which the package copies.
TEST(TeacherEditionFolder, TheBuildLaysOutTheTwelveEditionFilesAndTheStartScript) {
  const fs::path folder = fs::path(MEROVISTA_BINARY_DIR) / "app" / "Tessaron";
  const fs::path program = fs::path(MEROVISTA_BINARY_DIR) / "app" / "merovista";
  if (!fs::exists(program)) GTEST_SKIP() << "the program is not built in this tree";
  for (const char* f : {"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt", "VERBAL.RPT",
                        "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT", "VERBAL_GY.RPT",
                        "BitteLesen.txt", "Tessaron.sh"})
    EXPECT_TRUE(fs::is_regular_file(folder / f)) << f;
  EXPECT_EQ(fs::file_size(folder / "Tessaron.EXE"), fs::file_size(program)) << "the program under the edition's name";
  EXPECT_NE(fs::status(folder / "Tessaron.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_NE(read(folder / "Tessaron.sh").find("exec ./Tessaron.EXE"), std::string::npos);
  EXPECT_EQ(read(folder / "GSB.RPT"), read(fs::path(MEROVISTA_SOURCE_DIR) / "forms/delivered/Report/GSB.RPT"));
  // "BitteLesen.txt" is the program's change list, which the edition's "Programmänderungen" shows; how
  // to start the edition on Linux is in its help and manual.
  EXPECT_EQ(read(folder / "BitteLesen.txt"), read(fs::path(MEROVISTA_SOURCE_DIR) / "app/help/BitteLesen.txt"));
  const std::string help = read(folder / "Tessaron.chm");
  EXPECT_NE(help.find("sudo apt-get install libqt6widgets6 libqt6printsupport6 libzip4 libsodium23 libcurl4"),
            std::string::npos);
  EXPECT_NE(help.find("sh /media/&lt;Benutzer&gt;/&lt;Stick&gt;/Tessaron/Tessaron.sh"), std::string::npos);
  // The version file names the program's version, in UTF-8 with CR LF.
  EXPECT_EQ(read(folder / "Tessaron-Version.txt"), "TESSARON 9 - Lehrkräfte-Ausgabe von MEROVISTA\r\nVersion 9.2.006\r\n");
}

}  // namespace
}  // namespace mv::testing
