// The dictionary chooser: which controls each DictionaryDialogActions shows, the list of local
// dictionaries with their display names, Load, the word processor's dictionary on the fake, the import
// of a further dictionary with its refusals, and OpenWordBookDialog, GetDictionaryList and
// GetCurrentPath through the control and through its automation object.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/ortholux_object.h"
#include "spellcheck/dialogs/change_word_book.h"
#include "spellcheck/dialogs/module1spell.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/dialogs/wordbook_dialog.h"
#include "spellcheck/wordprocessor/word_bridge.h"
#include "tests/spellcheck/automation_client.h"
#include "tests/spellcheck/fake_word.h"
#include "tests/spellcheck/wordbook_dialog_fixture.h"

namespace mv::spellcheck {
namespace {

// A folder with three dictionaries and things that are none.
fs::path dictionaryFolder(const std::string& name) {
  const fs::path dir = freshFolder(name);
  // The three file names cover both kinds of display name: meins.oxd is listed as its own name in
  // capitals, MEINS.OXD, while de_de20062.oxd and de_ch.oxd are listed under German titles.
  writeSmallDictionary(dir / "meins.oxd", {"Haus"});
  writeSmallDictionary(dir / "de_de20062.oxd", {"Haus", "Schule"});
  writeSmallDictionary(dir / "de_ch.oxd", {"Haus"});
  // The text file, the dot file and the folder made next must all stay out of the list. Several
  // tests expect exactly three entries, so another real dictionary added here would break their
  // counts.
  writeBytes(dir / "notizen.txt", "kein Wörterbuch");
  writeSmallDictionary(dir / ".versteckt.oxd", {"Haus"});
  // A folder whose name ends like a dictionary's, so a filter that looked at the ending alone
  // would list it.
  fs::create_directory(dir / "ordner.oxd");
  return dir;
}

// Selects the list entry of that text.
void selectEntry(QListWidget* list, const std::string& entry) {
  // MatchExactly also compares case, so callers must pass the entry as displayed, "MEINS.OXD" and
  // not the file name "meins.oxd".
  const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(entry), Qt::MatchExactly);
  // A failed ASSERT returns from this helper only. It keeps front() off an empty list, but the
  // calling test runs on with whatever was selected before.
  ASSERT_EQ(found.size(), 1);
  list->setCurrentItem(found.front());
}

TEST(ChangeWordBook, ControlsShownForEachActionsValue) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("chooser_actions");
  struct Case {
    int32_t actions;
    bool check, edit;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, false}, {4, false, true}, {7, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions);
    // The state has to be set before the dialog is constructed, because the dialog takes its
    // dictionary, folder and actions from it while it is being built.
    setDialogState(LokalWordBook, "meins.oxd", withSlash(dir), c.actions);
    ChangeWordBook d;
    // isHidden() is asked instead of isVisible(), because the dialog is never shown here and the
    // children of an unshown window all count as not visible.
    EXPECT_EQ(!d.Check1()->isHidden(), c.check);
    // The box starts unticked because the state names a local dictionary; with WordWordBook it
    // starts ticked, as the word processor tests below expect.
    EXPECT_FALSE(d.Check1()->isChecked());
    EXPECT_EQ(!d.Command1(3)->isHidden(), c.edit);
    EXPECT_TRUE(d.Command1(3)->isEnabled());
    EXPECT_FALSE(d.Command1(0)->isHidden());
    EXPECT_FALSE(d.Command1(1)->isHidden());
    EXPECT_FALSE(d.Command2()->isHidden());
    EXPECT_FALSE(d.List1()->isHidden());
  }
}

TEST(ChangeWordBook, TextsAndDisplayNamesSortedWithoutRegardToCase) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("chooser_names");
  // With this file the order proves something: by file name de_ch.oxd would come before
  // de_de20062.oxd, but by display name "Deutsch (Reform 2006 V2)" comes before "Deutsch
  // (Schweitz)".
  writeSmallDictionary(dir / "aaa.oxd", {"Haus"});
  setDialogState(LokalWordBook, "de_de20062.oxd", withSlash(dir), 7);
  ChangeWordBook d;
  EXPECT_EQ(d.windowTitle().toStdString(), "Wörterbuch auswählen");
  EXPECT_EQ(text(d.Label1(0)), "Wörterbücher:");
  EXPECT_EQ(text(d.Label1(1)), "Deutsch (Reform 2006 V2)");
  EXPECT_EQ(d.Check1()->text().toStdString(), "Benutze MS-Word zur Rechtschreibprüfung");
  EXPECT_EQ(text(d.Command1(0)), "&Laden");
  EXPECT_EQ(d.Command1(0)->toolTip().toStdString(), "Angewähltes Wörterbuch laden");
  EXPECT_EQ(text(d.Command1(1)), "&Schließen");
  EXPECT_EQ(text(d.Command1(3)), "&Bearbeiten");
  EXPECT_EQ(text(d.Command2()), "Hinzufügen");
  EXPECT_EQ(entries(d.List1()),
            (std::vector<std::string>{"AAA.OXD", "Deutsch (Reform 2006 V2)", "Deutsch (Schweitz)", "MEINS.OXD"}));
  // Each entry leads back to its file.
  for (int i = 0; i < d.List1()->count(); ++i) {
    // The row is no index into fileNames(), since the rows are sorted by display name. Each item
    // carries its index under UserRole, and any code that adds items has to set it.
    const int index = d.List1()->item(i)->data(Qt::UserRole).toInt();
    // The cast turns a negative index into a huge one, so this single comparison refuses both ends
    // of the range before fileNames() is indexed.
    ASSERT_LT(static_cast<size_t>(index), d.fileNames().size());
    EXPECT_EQ(DictionaryDisplayName(d.fileNames()[static_cast<size_t>(index)]), d.List1()->item(i)->text().toStdU16String());
  }
  EXPECT_TRUE(saveDialogScreenshot(&d, "spellcheck_change_word_book"));
}

TEST(ChangeWordBook, LoadTakesTheSelectionAndNothingWithoutOne) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("chooser_load");
  setDialogState(LokalWordBook, "de_de20062.oxd", withSlash(dir), 7);
  ChangeWordBook d;
  // Nothing is selected in a newly built chooser, so the load answers false and leaves the stored
  // name and the label as they were.
  EXPECT_FALSE(d.changebooks());
  EXPECT_EQ(WordbookState().DlgWordBookName, u"de_de20062.oxd");
  EXPECT_EQ(text(d.Label1(1)), "Deutsch (Reform 2006 V2)");
  selectEntry(d.List1(), "MEINS.OXD");
  d.Command1(0)->click();
  // The selected entry reads MEINS.OXD, but the state receives the file name behind it. Storing
  // the displayed text would lose the real name, most plainly for entries with a German title.
  EXPECT_EQ(WordbookState().DlgWordBookName, u"meins.oxd");
  EXPECT_EQ(WordbookState().DlgWordbook, LokalWordBook);
  EXPECT_EQ(text(d.Label1(1)), "MEINS.OXD");
  EXPECT_TRUE(d.Command1(3)->isEnabled());
}

TEST(ChangeWordBook, EmptyFolderListsNothingAndLoadKeepsTheName) {
  GermanTexts germanTexts;
  const fs::path dir = freshFolder("chooser_empty");
  setDialogState(LokalWordBook, "de_de20062.oxd", withSlash(dir), 7);
  ChangeWordBook d;
  EXPECT_EQ(d.List1()->count(), 0);
  // The label still shows the title of de_de20062.oxd although the folder holds no such file, so
  // it follows the name in the state and not the list.
  EXPECT_FALSE(d.changebooks());
  EXPECT_EQ(text(d.Label1(1)), "Deutsch (Reform 2006 V2)");
  // A folder that cannot be listed gives no list either.
  setDialogState(LokalWordBook, "x.oxd", withSlash(dir / "fehlt"), 7);
  // The folder "fehlt" was never created. The constructor has to take the failed listing as an
  // empty list and must not throw.
  ChangeWordBook missing;
  EXPECT_EQ(missing.List1()->count(), 0);
}

TEST(ChangeWordBook, WithoutWordProcessorTheCheckBoxHidesItselfAndLocalFilesAreListed) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("chooser_no_word");
  // An empty Variant stands for no application. It is set explicitly because this setting lives
  // outside the test and could still hold what another test put there.
  SetWordApplication(Variant());
  setDialogState(LokalWordBook, "meins.oxd", withSlash(dir), 7);
  ChangeWordBook d;
  ASSERT_FALSE(d.Check1()->isHidden());
  // Ticking the box makes the chooser reach for the word processor at once. When that fails, the
  // box unticks and hides itself before setChecked() returns, so the next lines need no event
  // loop.
  d.Check1()->setChecked(true);
  EXPECT_TRUE(d.Check1()->isHidden());
  EXPECT_FALSE(d.Check1()->isChecked());
  EXPECT_FALSE(d.Command2()->isHidden());
  // After the failed attempt the list holds the three local files again, and no application object
  // stays behind in the shared state.
  EXPECT_EQ(d.List1()->count(), 3);
  EXPECT_TRUE(WordbookState().DlgWordApp.isEmpty());
}

// Gives each test a fake word processor. The application setting and the dialogs' own instance are
// shared state that outlives a test, so both are put back around every one.
class ChangeWordBookWord : public ::testing::Test {
 protected:
  void SetUp() override { SetWordApplication(Variant()); }
  // GoogleTest runs TearDown before it destroys the fixture's members, so the dialogs' instance is
  // closed while the fake still exists to receive the call.
  void TearDown() override {
    CloseDlgWordApp();
    SetWordApplication(Variant());
  }
  FakeWordServer word;
  // The fake's record: how many instances were created, the calls they received in order, and the
  // dictionary name it reports.
  FakeWordState& st() { return *word.state; }
};

TEST_F(ChangeWordBookWord, TheWordProcessorsDictionaryIsTheOnlyEntry) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("chooser_word");
  setDialogState(WordWordBook, "BENUTZER.DIC", withSlash(dir), 7);
  ChangeWordBook d;
  EXPECT_TRUE(d.Check1()->isChecked());
  EXPECT_FALSE(d.Check1()->isHidden());
  // The Add button belongs to the local list: it goes when the word processor's dictionary is
  // shown and comes back when the box is unticked further down.
  EXPECT_TRUE(d.Command2()->isHidden());
  EXPECT_EQ(entries(d.List1()), std::vector<std::string>{"BENUTZER.DIC"});
  EXPECT_EQ(text(d.Label1(1)), "BENUTZER.DIC");
  EXPECT_FALSE(d.Command1(3)->isEnabled());  // the checker itself has no word processor
  // Building the chooser starts one instance, and the single call recorded on it keeps its window
  // from showing.
  EXPECT_EQ(st().created, 1);
  EXPECT_EQ(st().calls, std::vector<std::string>{"Visible=False"});
  // The test has selected nothing, yet the load answers true: for the word processor's dictionary
  // no selection is needed, unlike for the local list.
  EXPECT_TRUE(d.changebooks());
  EXPECT_EQ(WordbookState().DlgWordbook, WordWordBook);
  EXPECT_EQ(WordbookState().DlgWordBookName, u"BENUTZER.DIC");
  // Back to the local files: the list changes, the state waits for Load.
  d.Check1()->setChecked(false);
  EXPECT_EQ(d.List1()->count(), 3);
  EXPECT_FALSE(d.Command2()->isHidden());
  EXPECT_EQ(WordbookState().DlgWordbook, WordWordBook);
  d.Command1(1)->click();  // Close quits the dialogs' word processor
  EXPECT_EQ(st().calls.back(), "Quit SaveChanges=False");
  EXPECT_TRUE(WordbookState().DlgWordApp.isEmpty());
}

TEST_F(ChangeWordBookWord, ANamelessDictionaryIsListedAsWordDictionaryAndStoredEmpty) {
  // The name has to be emptied before the chooser is built, because the chooser asks for it while
  // filling its list.
  st().activeName = u"";
  setDialogState(WordWordBook, "", "", 2);
  ChangeWordBook d;
  EXPECT_EQ(entries(d.List1()), std::vector<std::string>{"Word dictionary"});
  EXPECT_EQ(text(d.Label1(1)), "Word dictionary");
  EXPECT_TRUE(d.Command1(3)->isHidden());  // no bit 4
  EXPECT_TRUE(d.changebooks());
  // "Word dictionary" is only a text for display. Load stores the empty name, and the label, which
  // follows the stored name, changes from "Word dictionary" to nothing.
  EXPECT_EQ(WordbookState().DlgWordBookName, u"");
  EXPECT_EQ(text(d.Label1(1)), "");
}

TEST_F(ChangeWordBookWord, EditIsEnabledWhenTheCheckersWordProcessorHasACustomDictionary) {
  ControlHarness h;
  // Edit depends on the control's own word processor and not on the one the dialogs start. Without
  // this load the button stays disabled, as the first test of this fixture shows.
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));  // the checker's own word processor
  setDialogState(WordWordBook, "BENUTZER.DIC", "", 4);
  ChangeWordBook d;
  EXPECT_TRUE(d.Check1()->isHidden());  // no bit 2
  EXPECT_FALSE(d.Command1(3)->isHidden());
  EXPECT_TRUE(d.Command1(3)->isEnabled());
  EXPECT_EQ(st().created, 2);  // the checker's and the dialogs' own
}

// The import: the open-file dialog's settings, and each answer with what it leaves in the folder.
TEST(ChangeWordBookImport, CopiesOnlyAReadableDictionaryOfANewName) {
  GermanTexts germanTexts;
  ConnectEngineSeams();  // the reader's messages reach the boxes, as in a control
  const fs::path source = freshFolder("import_source");
  writeSmallDictionary(source / "neu.oxd", {"Haus", "Schule"});
  // This file has a name the target folder already holds but a different word in it, so an
  // overwrite would show in the byte comparison at the end of each case.
  writeSmallDictionary(source / "meins.oxd", {"Baum"});
  // One file has the right ending but no separator, the other proper content but the wrong ending,
  // so the two refusals, by content and by name, are tested apart.
  writeBytes(source / "kaputt.oxd", "kein Trenner\r\n");
  writeSmallDictionary(source / "falsch.txt", {"Haus"});
  fs::create_directory(source / "ordner.oxd");
  // The expected bytes come from a separate folder filled by the same helper, so they hold for the
  // target folder that is made anew for every case.
  const std::string meinsBefore = readBytes(dictionaryFolder("import_probe") / "meins.oxd");
  // A target that is not empty names a subfolder that does not exist. The boxes list of such a row
  // stays empty, because its message contains a path that is known only inside the loop.
  struct Case {
    std::string chosen;
    std::string target;  // "" the dictionary folder
    std::vector<std::string> boxes;
    bool copied;
  } cases[] = {
      {"neu.oxd", "", {}, true},
      {"meins.oxd", "", {"Die Datei meins.oxd gibt es im Wörterbuchordner schon."}, false},
      {"kaputt.oxd", "", {"Die Datei " + (source / "kaputt.oxd").string() + " enthält kein \"###\" und ist daher kein Wörterbuch."}, false},
      {"falsch.txt", "", {"Die Datei falsch.txt ist keine Wörterbuchdatei (*.oxd)."}, false},
      {"ordner.oxd", "", {}, false},  // the file dialog opens a folder instead of choosing it
      {"neu.oxd", "fehlt", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen + " " + c.target);
    // The folder must be new for each case: the first one copies neu.oxd into it, and the later
    // ones expect that file to be absent.
    const fs::path dir = dictionaryFolder("import_target");
    const fs::path folder = c.target.empty() ? dir : dir / c.target;
    setDialogState(LokalWordBook, "meins.oxd", withSlash(folder), 7);
    ChangeWordBook d;
    SpellBoxScript script;
    std::string title, start, filter;
    // The step has to be queued before the click below, because the click opens a modal dialog and
    // does not return until that dialog is closed.
    script.work([&](QDialog& dialog) {
      // A cast to a reference throws if the dialog is of another class, so a wrong dialog cannot
      // pass as the file picker.
      auto& picker = dynamic_cast<QFileDialog&>(dialog);
      title = picker.windowTitle().toStdString();
      start = picker.directory().absolutePath().toStdString();
      filter = picker.nameFilters().join("|").toStdString();
      picker.selectFile(QString::fromStdString((source / c.chosen).string()));
      // QFileDialog makes accept() protected while QDialog has it public, hence the cast; the call
      // is virtual and still lands in the file dialog's version.
      static_cast<QDialog&>(picker).accept();  // the file dialog's own accept, as its Open button
    });
    // One answer is queued for each box expected. The row with the missing folder lists no box but
    // raises one, hence the fixed 1.
    for (size_t i = 0; i < (c.target.empty() ? c.boxes.size() : 1); ++i) script.answer();
    d.Command2()->click();
    EXPECT_EQ(script.unexpected, 0);
    EXPECT_EQ(title, "Select File");
    EXPECT_EQ(start, QDir::homePath().toStdString());
    EXPECT_EQ(filter, "Dictionaries (*.oxd)");
    std::vector<std::string> shown;
    for (const ShownBox& b : script.shown) shown.push_back(toUtf8(b.text));
    if (c.target == "fehlt") {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0], "Die Datei neu.oxd konnte nicht in den Wörterbuchordner " + withSlash(folder) +
                              " kopiert werden.\nDas System kann die angegebene Datei nicht finden.");
    } else {
      EXPECT_EQ(shown, c.boxes);
    }
    // This looks in dir and not in folder, so for the missing subfolder it also shows that the
    // file did not land one level higher.
    EXPECT_EQ(fs::exists(dir / "neu.oxd"), c.copied);
    if (c.copied) {
      EXPECT_EQ(readBytes(dir / "neu.oxd"), readBytes(source / "neu.oxd"));
      // The open chooser refreshes its own list after the import, and NEU.OXD takes its sorted
      // place behind MEINS.OXD.
      EXPECT_EQ(entries(d.List1()), (std::vector<std::string>{"Deutsch (Reform 2006 V2)", "Deutsch (Schweitz)",
                                                              "MEINS.OXD", "NEU.OXD"}));
    }
    EXPECT_EQ(readBytes(dir / "meins.oxd"), meinsBefore);
    // No work file is left behind.
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().rfind(".oxdimport", 0), 0u) << e.path();
  }
}

TEST(ChangeWordBookImport, CancelCopiesNothing) {
  const fs::path dir = dictionaryFolder("import_cancel");
  setDialogState(LokalWordBook, "meins.oxd", withSlash(dir), 7);
  ChangeWordBook d;
  SpellBoxScript script;
  script.work([](QDialog& dialog) { dialog.reject(); });
  d.Command2()->click();
  EXPECT_TRUE(script.shown.empty());
  EXPECT_EQ(d.List1()->count(), 3);
}

// OpenWordBookDialog: the chooser, then on Edit the editor, then the reload with the choice.
TEST(OpenWordBookDialog, LoadsTheChoiceAndReloadsTheOldDictionaryWhenClosedWithoutLoad) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("open_dialog");
  ControlHarness h;
  h.control.setUILanguage(german);
  ASSERT_TRUE(h.loadLocal(dir, "de_de20062.oxd"));
  // loadEnds counts on through the whole test: 1 for this first load, 2 for the reload after
  // closing, 3 for the newly chosen dictionary. Each wait keeps one load from running into the
  // next step.
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  SpellBoxScript script;
  // Closed without Load: the dictionary in use is loaded again.
  script.work([](QDialog& d) { static_cast<ChangeWordBook&>(d).Command1(1)->click(); });
  EXPECT_TRUE(OpenWordBookDialog(h.control).isEmpty());
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 2; }));
  EXPECT_EQ(h.control.resolvedName(), u"de_de20062.oxd");
  // Load of another dictionary, then Close.
  script.work([](QDialog& d) {
    auto& chooser = static_cast<ChangeWordBook&>(d);
    selectEntry(chooser.List1(), "MEINS.OXD");
    chooser.Command1(0)->click();
    // A new dialog's result is already Rejected, so this would fail if Load accepted the chooser.
    EXPECT_TRUE(chooser.result() == QDialog::Rejected);  // still open
    chooser.Command1(1)->click();
  });
  OpenWordBookDialog(h.control);
  // The new name can be read as soon as the call returns; dictionaryLoaded() is asked only after
  // the third load has ended.
  EXPECT_EQ(h.control.WordBookName(), u"meins.oxd");
  EXPECT_EQ(h.control.WordBookPath(), fromUtf8(dir.string()));  // kept
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 3; }));
  EXPECT_EQ(h.control.resolvedName(), u"meins.oxd");
  EXPECT_TRUE(h.control.dictionaryLoaded());
  EXPECT_EQ(script.unexpected, 0);
  EXPECT_TRUE(h.site.boxes.empty());
}

TEST(OpenWordBookDialog, EditOpensTheEditorOnTheChosenDictionary) {
  GermanTexts germanTexts;
  const fs::path dir = dictionaryFolder("open_edit");
  writeBytes(dir / "meins.oxu", "Apfel\r\n");
  ControlHarness h;
  h.control.setUILanguage(german);
  // Path and name are only set here and nothing is loaded, so the one load expected at the end is
  // the one that follows the editor.
  h.control.setWordBookPath(fromUtf8(dir.string()));
  h.control.setWordBookName(u"de_de20062.oxd");
  SpellBoxScript script;
  script.work([](QDialog& d) {
    auto& chooser = static_cast<ChangeWordBook&>(d);
    selectEntry(chooser.List1(), "MEINS.OXD");
    chooser.Command1(0)->click();
    chooser.Command1(3)->click();  // Edit closes the chooser
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
  });
  std::string editorName, editorCount;
  script.work([&](QDialog& d) {
    // The editor is reached through object names alone, so renaming its controls breaks this step.
    // Its texts are copied out because they are compared after the dialog has closed.
    EXPECT_EQ(d.objectName().toStdString(), "addword");
    editorName = d.findChild<QLabel*>("Label1(3)")->text().toStdString();
    editorCount = d.findChild<QLabel*>("Label1(4)")->text().toStdString();
    d.findChild<QPushButton*>("Command1(6)")->click();
  });
  OpenWordBookDialog(h.control);
  EXPECT_EQ(script.unexpected, 0);
  EXPECT_EQ(editorName, "meins.oxd");
  // The single line of meins.oxu gives a count of one; the leading space is part of the displayed
  // text.
  EXPECT_EQ(editorCount, " 1");
  // The flag lives in the shared dialog state, which outlasts the dialog, so it has to be down
  // again after the call.
  EXPECT_FALSE(WordbookState().DlgEditRequested);
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  EXPECT_EQ(h.control.resolvedName(), u"meins.oxd");
  // The user word of the ".oxu" is loaded with the dictionary.
  EXPECT_EQ(h.control.store()->Item(Variant(u"Apfel")), Variant(u"#"));
}

TEST(WordbookMembers, ListAndPathThroughTheAutomationObject) {
  const fs::path dir = dictionaryFolder("members_list");
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_TRUE(control);
  // The odd spelling is deliberate: dispatch names are looked up without regard to case.
  EXPECT_EQ(control.idOf(u"opENWORDBOOKdialog"), 0x60030024);
  EXPECT_EQ(control.idOf(u"GetDictionaryList"), 0x6003007b);
  EXPECT_EQ(control.idOf(u"GetCurrentPath"), 0x6003007c);
  // Before any load: the library's folder (here the test program's).
  const std::string programFolder = std::string(MEROVISTA_BINARY_DIR) + "/tests/spellcheck/";
  EXPECT_EQ(control.call(0x6003007c, {}), Variant(fromUtf8(programFolder)));
  // After a load from the folder: that folder, and its three dictionaries in the order it lists them.
  {
    SpellBoxScript boxes;
    control.put(0x68030008, Variant(fromUtf8(dir.string())));  // WordBookPath
    control.put(0x68030009, Variant(u"meins.oxd"));            // WordBookName
    EXPECT_EQ(control.call(0x6003001a, {Variant::i4(0)}), Variant::boolean(true));
  }
  // The path was put without a trailing slash and comes back with one.
  EXPECT_EQ(control.call(0x6003007c, {}), Variant(fromUtf8(withSlash(dir))));
  const Variant list = control.call(0x6003007b, {});
  ASSERT_TRUE(list.isText());
  std::vector<std::u16string> names;
  size_t from = 0;
  // Splits at the commas. In "de_ch.oxd,meins.oxd" the comma is at 9, so the first name is
  // substr(0, 9) and from becomes 10; the rest has no comma behind it and is added after the loop.
  for (size_t comma; (comma = list.text().find(u',', from)) != std::u16string::npos; from = comma + 1)
    names.push_back(list.text().substr(from, comma - from));
  names.push_back(list.text().substr(from));
  // A directory listing has no guaranteed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"de_ch.oxd", u"de_de20062.oxd", u"meins.oxd"}));
  EXPECT_EQ(GetDictionaryList(*OrtholuxOf(control.get())), list.text());
  // A folder without dictionaries gives an empty list.
  control.put(0x68030008, Variant(fromUtf8(freshFolder("members_empty").string())));
  {
    SpellBoxScript boxes;
    control.call(0x6003001a, {Variant::i4(0)});
  }
  EXPECT_EQ(control.call(0x6003007b, {}), Variant(u""));
}

TEST(WordbookMembers, OpenWordBookDialogByDispatchReturnsEmpty) {
  const fs::path dir = dictionaryFolder("members_open");
  ClientObject control(CreateByClassFactory(&GetClassObject, kClsidOrtholux));
  ASSERT_TRUE(control);
  control.put(0x68030008, Variant(fromUtf8(dir.string())));
  control.put(0x68030009, Variant(u"meins.oxd"));
  SpellBoxScript script;
  script.work([](QDialog& d) { d.reject(); });
  const Variant r = control.call(0x60030024, {});
  EXPECT_EQ(control.lastHr, kOk);
  EXPECT_TRUE(r.isEmpty());
  EXPECT_EQ(script.unexpected, 0);
  // Nothing before this point loaded a dictionary, so the resolved name shows that the dialog call
  // itself started the load, even though the chooser was only dismissed.
  EXPECT_EQ(OrtholuxOf(control.get())->resolvedName(), u"meins.oxd");
}

}  // namespace
}  // namespace mv::spellcheck
