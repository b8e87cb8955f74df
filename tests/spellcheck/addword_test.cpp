// The user dictionary editor: the words of an Add text, the local mode on a ".oxu" (load, Add, Show,
// Remove, Save, Close, a save that cannot write) and the word-processor mode on the fake, with the
// buttons and the form's height after each step.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/addword.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"
#include "spellcheck/wordprocessor/word_bridge.h"
#include "tests/spellcheck/fake_word.h"
#include "tests/spellcheck/wordbook_dialog_fixture.h"

namespace mv::spellcheck {
namespace {

// Drives the user dictionary editor through its widgets and checks the list, the count label, the
// buttons and the file on disk. Command1 holds Save (1), Add (2), Remove (5) and Close (6);
// Command2(0) shows the list. The editor takes the dictionary's kind, name and folder from the
// dialog state, which is therefore set before the editor is built. Local tests work on a small
// dictionary in a fresh folder, while the word-processor tests put a fake in place of the real
// program. Words added or removed stay in memory until Save.
TEST(SplitUserWords, SeparatorsEndWords) {
  // A hyphen, an apostrophe or a bracket ends a word, but a full stop, a percent sign or a curly
  // brace stays in it: "Auto-Bahn" gives two words, "z.B." one. Runs of separators make no empty
  // words, so ",;- " gives none.
  struct Case {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"Haus, Baum;Auto-Bahn", {"Haus", "Baum", "Auto", "Bahn"}},
      {"z.B.", {"z.B."}},
      {"  Schule  ", {"Schule"}},
      {",;- ", {}},
      {"", {}},
      {"Zeile1\r\nZeile2\tZeile3", {"Zeile1", "Zeile2", "Zeile3"}},
      {"Müller's", {"Müller", "s"}},
      {"a\"b#c!d", {"a", "b", "c", "d"}},
      {"(a)*b+c", {"a", "b", "c"}},
      {"a:b<c=d>e", {"a", "b", "c", "d", "e"}},
      {"[a]\\b^c_d`e", {"a", "b", "c", "d", "e"}},
      {"50%$&./?@x", {"50%$&./?@x"}},
      {"{x}|~", {"{x}|~"}},
      {"€uro Straße", {"€uro", "Straße"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> got;
    for (const std::u16string& w : SplitUserWords(fromUtf8(c.text))) got.push_back(toUtf8(w));
    EXPECT_EQ(got, c.words);
  }
}

// An editor in local mode on klein.oxd, whose ".oxu" holds the words given.
struct LocalEditor {
  fs::path dir;
  ControlHarness h;
  // Built from the harness's control, so it is declared after the harness and destroyed before it.
  std::unique_ptr<addword> editor;
  LocalEditor(const std::string& name, const std::string& oxu) : dir(freshFolder(name)) {
    writeSmallDictionary(dir / "klein.oxd", {"Haus"});
    // An empty text writes no file at all, which is how the test of a missing user dictionary
    // starts.
    if (!oxu.empty()) writeBytes(dir / "klein.oxu", oxu);
    setDialogState(LokalWordBook, "klein.oxd", withSlash(dir), 7);
    h.control.setUILanguage(german);
    editor = std::make_unique<addword>(h.control);
  }
  addword& e() { return *editor; }
  void type(const std::string& text) { e().Text1()->setPlainText(QString::fromStdString(text)); }
  void click(int index) { e().Command1(index)->click(); }
  // The number carries a leading blank, as in " 2". An empty label is a different state from " 0":
  // it appears when no dictionary could be determined.
  std::string count() { return text(e().Label1(4)); }
  // Reads the file itself, so it shows what has been saved and not what the editor holds.
  std::string oxu() { return readBytes(dir / "klein.oxu"); }
};

TEST(AddwordLocal, LoadShowsTheWordCountCollapsed) {
  GermanTexts germanTexts;
  LocalEditor t("addword_load", "Beta\r\nAlpha\r\n");
  addword& e = t.e();
  EXPECT_EQ(e.windowTitle().toStdString(), "Benutzerwörterbuch verwalten");
  EXPECT_EQ(text(e.Label1(0)), "Wörterbuch:");
  EXPECT_EQ(text(e.Label1(3)), "klein.oxd");
  EXPECT_EQ(text(e.Label1(2)), "Wörter");
  EXPECT_EQ(t.count(), " 2");
  EXPECT_EQ(text(e.Command1(2)), "&Hinzufügen");
  EXPECT_EQ(text(e.Command1(6)), "&Schließen");
  EXPECT_EQ(text(e.Command1(5)), "&Entfernen");
  EXPECT_EQ(text(e.Command1(1)), "Speichern");
  EXPECT_EQ(e.Command2(0)->toolTip().toStdString(), "Benutzerwörterbuch anzeigen und ändern");
  // Add stays disabled as long as no text has been entered.
  EXPECT_FALSE(e.Command1(2)->isEnabled());
  // isHidden gives the button's own state; isVisible would also be false merely because the form
  // is not on screen.
  EXPECT_TRUE(e.Command1(1)->isHidden());
  EXPECT_TRUE(e.Command2(0)->isEnabled());
  EXPECT_FALSE(e.Command1(5)->isEnabled());
  EXPECT_EQ(e.height(), TwipsToPixels(kEditorCollapsedTwips));
  EXPECT_EQ(e.width(), TwipsToPixels(5685));
  // Collapsed: Remove and Save lie below the visible area.
  EXPECT_GE(e.Command1(5)->geometry().top(), e.height());
  EXPECT_GE(e.Command1(1)->geometry().top(), e.height());
  // The count is already 2 while the list is empty: in local mode the list is filled by Show.
  EXPECT_EQ(e.list1()->count(), 0);
  t.type("Haus");
  EXPECT_TRUE(saveDialogScreenshot(&e, "spellcheck_addword_collapsed"));
}

TEST(AddwordLocal, AddBeforeShowIsSavedWithTheLoadedWords) {
  LocalEditor t("addword_add", "Beta\r\nAlpha\r\n");
  t.type("Haus, Baum;Auto-Bahn z.B.");
  EXPECT_TRUE(t.e().Command1(2)->isEnabled());
  t.click(2);
  EXPECT_FALSE(t.e().Command1(2)->isEnabled());
  EXPECT_FALSE(t.e().Command1(1)->isHidden());
  // Two loaded words plus Haus, Baum, Auto, Bahn and z.B. make seven.
  EXPECT_EQ(t.count(), " 7");
  EXPECT_EQ(t.e().list1()->count(), 0);  // shown only with the list
  // The text stays in the box although Add is now disabled, so the button does not simply follow
  // whether the box is empty.
  EXPECT_EQ(t.e().Text1()->toPlainText().toStdString(), "Haus, Baum;Auto-Bahn z.B.");
  EXPECT_EQ(t.oxu(), "Beta\r\nAlpha\r\n");  // nothing written before Save
  t.click(1);
  EXPECT_TRUE(t.e().Command1(1)->isHidden());
  // Without Show the words are saved in the order they were loaded and added, so Beta stays before
  // Alpha.
  EXPECT_EQ(t.oxu(), "Beta\r\nAlpha\r\nHaus\r\nBaum\r\nAuto\r\nBahn\r\nz.B.\r\n");
}

TEST(AddwordLocal, WordsAddedAfterShowReachTheListAndAreSaved) {
  GermanTexts germanTexts;
  LocalEditor t("addword_show", "Beta\r\nAlpha\r\n");
  t.e().Command2(0)->click();
  EXPECT_TRUE(t.e().expanded());
  EXPECT_EQ(t.e().height(), TwipsToPixels(kEditorExpandedTwips));
  EXPECT_FALSE(t.e().Command2(0)->isEnabled());
  EXPECT_EQ(entries(t.e().list1()), (std::vector<std::string>{"Alpha", "Beta"}));
  t.type("zebra, Alpha");
  t.click(2);
  // Alpha is in the list already and is not added again, so two entered words raise the count from
  // 2 to 3. The list is kept sorted.
  EXPECT_EQ(entries(t.e().list1()), (std::vector<std::string>{"Alpha", "Beta", "zebra"}));
  EXPECT_EQ(t.count(), " 3");
  t.e().list1()->setCurrentRow(1);
  EXPECT_TRUE(saveDialogScreenshot(&t.e(), "spellcheck_addword_expanded"));
  t.click(1);
  // Once the list has been shown, Save writes its sorted order, and Alpha now comes before Beta in
  // the file.
  EXPECT_EQ(t.oxu(), "Alpha\r\nBeta\r\nzebra\r\n");
}

TEST(AddwordLocal, RemoveSelectsTheNextEntryOrTheNewLast) {
  LocalEditor t("addword_remove", "Anna\r\nBerta\r\nCarla\r\n");
  t.e().Command2(0)->click();
  QListWidget* list = t.e().list1();
  EXPECT_FALSE(t.e().Command1(5)->isEnabled());
  // Carla is the last entry; when it goes, the selection moves up to row 1, the new last one.
  list->setCurrentRow(2);
  EXPECT_TRUE(t.e().Command1(5)->isEnabled());
  t.click(5);
  EXPECT_EQ(entries(list), (std::vector<std::string>{"Anna", "Berta"}));
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_TRUE(t.e().Command1(5)->isEnabled());
  EXPECT_EQ(t.count(), " 2");
  EXPECT_FALSE(t.e().Command1(1)->isHidden());
  // Here an entry follows: Berta moves up into row 0 and is selected, so Remove can be clicked
  // again at once.
  list->setCurrentRow(0);
  t.click(5);
  EXPECT_EQ(entries(list), (std::vector<std::string>{"Berta"}));
  EXPECT_EQ(list->currentRow(), 0);
  t.click(5);
  EXPECT_EQ(list->count(), 0);
  // With no entry left nothing is selected, and Remove has to be disabled.
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_FALSE(t.e().Command1(5)->isEnabled());
  EXPECT_EQ(t.count(), " 0");
  // An empty list saves the collection, from which the words were removed too.
  t.click(1);
  EXPECT_EQ(t.oxu(), "");
}

TEST(AddwordLocal, SeparatorsOnlyAddNothingButOfferSave) {
  LocalEditor t("addword_separators", "Anna\r\n");
  t.type(" ,;-() ");
  t.click(2);
  EXPECT_EQ(t.count(), " 1");
  // Save is offered after the click on Add, whether or not a word came out of the text; the count
  // stays at 1.
  EXPECT_FALSE(t.e().Command1(1)->isHidden());
  EXPECT_FALSE(t.e().Command1(2)->isEnabled());
}

TEST(AddwordLocal, CloseWithoutSaveLeavesTheFile) {
  LocalEditor t("addword_close", "Anna\r\n");
  t.type("Neu");
  t.click(2);
  t.click(6);
  // Close ends the dialog as rejected, and the added word is gone with the editor.
  EXPECT_EQ(t.e().result(), QDialog::Rejected);
  EXPECT_EQ(t.oxu(), "Anna\r\n");
}

TEST(AddwordLocal, MissingUserDictionaryCountsZero) {
  LocalEditor t("addword_missing", "");
  EXPECT_EQ(t.count(), " 0");
  // There is nothing to show without a user dictionary, but words can still be added, and Save
  // then creates the file.
  EXPECT_FALSE(t.e().Command2(0)->isEnabled());
  t.type("Erstes");
  t.click(2);
  t.click(1);
  EXPECT_EQ(t.oxu(), "Erstes\r\n");
}

TEST(AddwordLocal, WithoutFolderOrNameNothingIsWrittenAndNothingShown) {
  // The first round lacks the name, the second the folder. The "x" merely says that a folder is to
  // be set; the path used is the fresh one.
  for (const auto& [name, folder] : {std::pair<std::string, std::string>{"", "x"}, {"klein.oxd", ""}}) {
    const fs::path dir = freshFolder("addword_no_name");
    ControlHarness h;
    setDialogState(LokalWordBook, name, folder.empty() ? "" : withSlash(dir), 7);
    addword e(h.control);
    // Empty instead of " 0": without a name or folder there is no dictionary whose words could be
    // counted.
    EXPECT_EQ(text(e.Label1(4)), "");
    e.Text1()->setPlainText("Wort");
    e.Command1(2)->click();
    e.Command1(1)->click();
    EXPECT_TRUE(h.site.boxes.empty());
    EXPECT_TRUE(fs::is_empty(dir));
  }
}

TEST(AddwordLocal, ASaveThatCannotWriteSaysSoAndKeepsTheFile) {
  LocalEditor t("addword_read_only", "Anna\r\n");
  // Both rights are taken away: the file's mode stops writing in place, the folder's stops a new
  // file from being created or renamed over it. The test needs an ordinary user, as root is not
  // held back by these modes.
  ASSERT_EQ(::chmod((t.dir / "klein.oxu").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(t.dir.c_str(), 0555), 0);
  t.type("Neu");
  t.click(2);
  t.click(1);
  ::chmod(t.dir.c_str(), 0755);
  // The part before the bar is the box's caption, which is empty here.
  EXPECT_EQ(t.h.site.boxes,
            std::vector<std::string>{"|Das Benutzerwörterbuch " + withSlash(t.dir) + "klein.oxu konnte nicht gespeichert werden."});
  EXPECT_EQ(t.oxu(), "Anna\r\n");
}

// Gives the fake word processor an active custom dictionary, BENUTZER.DIC, with two words in a
// fresh folder. The word application is cleared before and after each test, so none carries over
// into the next.
class AddwordWord : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWordApplication(Variant());
    dir = freshFolder("addword_word");
    st().activePath = fromUtf8(dir.string());
    writeBytes(dir / "BENUTZER.DIC", "Haus\r\nBaum\r\n");
    setDialogState(WordWordBook, "BENUTZER.DIC", "", 7);
  }
  void TearDown() override {
    CloseDlgWordApp();
    SetWordApplication(Variant());
  }
  FakeWordServer word;
  FakeWordState& st() { return *word.state; }
  fs::path dir;
};

TEST_F(AddwordWord, TheCustomDictionaryIsTheListAndAWordAddedTwiceIsWrittenTwice) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));  // the checker's own word processor
  addword e(h.control);
  // Here the list is filled and sorted as soon as the editor is built, without a click on Show.
  EXPECT_EQ(entries(e.list1()), (std::vector<std::string>{"Baum", "Haus"}));
  EXPECT_EQ(text(e.Label1(3)), "BENUTZER.DIC");
  EXPECT_EQ(text(e.Label1(4)), " 2");
  EXPECT_TRUE(e.Command2(0)->isEnabled());
  e.Text1()->setPlainText("Haus;Schule");
  e.Command1(2)->click();
  // Unlike the local list, this one keeps a repeated word: Haus appears twice, and the count goes
  // from 2 to 4.
  EXPECT_EQ(entries(e.list1()), (std::vector<std::string>{"Baum", "Haus", "Haus", "Schule"}));
  EXPECT_EQ(text(e.Label1(4)), " 4");
  e.Command2(0)->click();  // the list is already there
  EXPECT_EQ(e.list1()->count(), 4);
  e.Command1(1)->click();
  // Save writes the list's order, so Baum now precedes Haus although the file had them the other
  // way round.
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "Baum\r\nHaus\r\nHaus\r\nSchule\r\n");
  EXPECT_FALSE(fs::exists(dir / "oxdtemp.dic"));
  EXPECT_TRUE(h.site.boxes.empty());
}

TEST_F(AddwordWord, ANamelessDictionaryLeavesTheListEmpty) {
  st().activeName = u"";
  ControlHarness h;
  addword e(h.control);
  EXPECT_EQ(e.list1()->count(), 0);
  // No count is shown, as in local mode without a name.
  EXPECT_EQ(text(e.Label1(4)), "");
  EXPECT_FALSE(e.Command2(0)->isEnabled());
}

TEST_F(AddwordWord, SaveWithoutTheCheckersCustomDictionaryShowsWhyAndWritesNothing) {
  ControlHarness h;  // the checker has no word processor
  h.control.setUILanguage(german);
  addword e(h.control);
  e.Text1()->setPlainText("Neu");
  e.Command1(2)->click();
  // Adding works without the checker's word processor; it is Save that needs it. LoadWordbook,
  // which the other tests call first, is left out here on purpose.
  e.Command1(1)->click();
  ASSERT_EQ(h.site.boxes.size(), 1u);
  EXPECT_EQ(h.site.boxes[0], toUtf8(GetLanguageText(104) + u"|" + GetLanguageText(103)));
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "Haus\r\nBaum\r\n");
}

TEST_F(AddwordWord, AFailedSaveSaysSoAndKeepsTheFile) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  addword e(h.control);
  e.Text1()->setPlainText("Neu");
  e.Command1(2)->click();
  // Armed after Add, so that the save made by the next click is the one that fails.
  FailNextCustomDictionarySaveForTesting();
  e.Command1(1)->click();
  EXPECT_EQ(h.site.boxes, std::vector<std::string>{"|Das Benutzerwörterbuch " + withSlash(dir) +
                                                   "BENUTZER.DIC konnte nicht gespeichert werden."});
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "Haus\r\nBaum\r\n");
}

}  // namespace
}  // namespace mv::spellcheck
