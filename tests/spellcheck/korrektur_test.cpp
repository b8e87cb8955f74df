// The correction dialog "Rechtschreibung": its buttons by the host's flags, texts and place; document
// runs over the text area with scripted clicks (leave, replace with a longer word or with blanks,
// replace everywhere, a double click, Enter, close), the end and next-word events, no dialog when
// nothing is wrong; one-word runs; the ignore list with its reset; adding a word to the user
// dictionary; and a screenshot of the dialog on a wrong word.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "spellcheck/dialogs/korrektur.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/engine/kcollection.h"
#include "spellcheck/engine/metaphone.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

// The dictionary the harness loads. The wrong words in the tests lie close to these, and the
// expected suggestion lists depend on this content: "Gartn" gives "Garten" and "Gärten", "Hauss"
// gives just "Haus". Another similar word added here could change those lists.
const std::vector<std::string> kKorrekturWords = {"Haus", "Garten", "Kinder", "Schule", "gut",     "Wort", "Mann",
                                         "Hausen", "Gärten", "Wörter", "und",   "die",   "spielen", "im"};

using Events = std::vector<std::vector<std::string>>;

std::string text(const QString& s) { return s.toStdString(); }
// Keeps the row order, because the tests compare the order of the suggestions as well as their
// texts.
std::vector<std::string> entries(QListWidget* list) {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i) out.push_back(text(list->item(i)->text()));
  return out;
}

// A dialog run over a text area whose host answers ChangeWord by replacing its selection.
struct DialogRun : ::testing::Test {
  CheckHarness h{kKorrekturWords, "korrektur_dictionary"};
  platform::RichTextArea area;
  SpellBoxScript script;
  std::vector<std::string> changes;
  // Switched off for one-word runs: there the area's selection has nothing to do with the word, so
  // an insert would overwrite unrelated text.
  bool replaceInHost = true;
  // DialogState() and the UI language outlive a single test, so both are set afresh here. The
  // action flags 37 are 32 + 4 + 1; flag 16 is not among them, so a double click in the list does
  // not move on to the next word.
  void SetUp() override {
    DialogState() = KorrekturState{};
    SetCurrentUILanguage(1);
    h.control.setUILanguage(1);
    h.control.setSelectionMethod(Sel_TwigglyUnderline);
    h.control.setSelectionColor(200);
    h.control.setCorrectionDialogActions(37);
    // The run has selected the wrong word in the area when this event arrives, so inserting at the
    // selection swaps the word. The text is recorded first, whether or not the area is changed.
    h.handler = [this](int32_t id, DispParams& args) {
      if (id != kEventChangeWord) return;
      changes.push_back(toUtf8(args[0].get().toText()));
      if (replaceInHost) area.insertPlainText(toUtf8(args[0].get().toText()));
    };
  }
  // The call returns after the dialog is closed, so a test has to hand its clicks to script.work
  // before it calls this.
  bool run(int start = 0) {
    Variant pos = Variant::i4(start);
    return h.control.SpellCheckWithDialog(area.hostHandle(), pos, TX_Textcontroll);
  }
  std::string plain() const { return area.plainText(); }
};

// Buttons 0 and 1 stay visible even with flags 0. The add button, number 4, also depends on the
// word processor: without one, flags 37 show it; with one, 37 hide it and 63 show it, and it is
// then enabled according to wordProcessorCanAdd().
TEST(KorrekturForm, ButtonsFollowTheFlagsAndTheTextsAreGerman) {
  struct Case {
    int32_t flags;
    int32_t wordProcessor;
    bool canAdd;
    std::vector<bool> visible;  // buttons 0-5
    bool addEnabled;
  };
  const std::vector<Case> cases = {
      {37, 0, false, {true, true, true, false, true, true}, true},
      {37, 1, true, {true, true, true, false, false, true}, true},
      {63, 1, false, {true, true, true, true, true, true}, false},
      {63, 1, true, {true, true, true, true, true, true}, true},
      {0, 0, false, {true, true, false, false, false, false}, true},
  };
  // Stands in for the real control so that the form can be loaded alone. It counts the requests
  // for suggestions and answers them with an empty Variant; the other answers are fixed, apart
  // from canAdd.
  struct Control final : KorrekturControl {
    bool canAdd = false;
    int lists = 0;
    Variant getotherwords() override {
      ++lists;
      return Variant();
    }
    bool SpellCheckDialogselnext() override { return false; }
    bool AddWordToWordbook(std::u16string&) override { return false; }
    bool AddWordToWordbookx(std::u16string&) override { return false; }
    bool IgnoreWordx(const std::u16string&) override { return true; }
    void dialogClosed(int32_t, int32_t) override {}
    bool wordProcessorCanAdd() override { return canAdd; }
  };
  SetCurrentUILanguage(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " word processor " << c.wordProcessor);
    DialogState() = KorrekturState{};
    DialogState().DialogFlags = c.flags;
    DialogState().DialogUsesWordProcessor = c.wordProcessor;
    // The word has to be in the shared state and the control has to be set before load(), because
    // load() copies the word into the text field and asks the control for the suggestions.
    DialogState().DialogWord = u"Hauss";
    Control control;
    control.canAdd = c.canAdd;
    Korrektur form;
    form.ControlRef(&control);
    form.load();
    // The form is not shown here, and Qt reports isVisible() as false for children of an unshown
    // window. isHidden() still tells which buttons were hidden explicitly.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(!form.Command15(i)->isHidden(), c.visible[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(form.Command15(4)->isEnabled(), c.addEnabled);
    // Button 5 starts disabled even where it is visible; at this point the text has not been
    // edited.
    EXPECT_FALSE(form.Command15(5)->isEnabled());
    EXPECT_EQ(control.lists, 1);
    EXPECT_EQ(text(form.Text1()->text()), "Hauss");
    // Filling the field during load() must not count as an edit, as button 2 takes the selected
    // suggestion while the text is unedited and the typed text afterwards.
    EXPECT_FALSE(form.TextEdited());
    EXPECT_TRUE(DialogState().DialogOpen);
    EXPECT_TRUE(form.Timer1()->isActive());
    EXPECT_EQ(form.Timer1()->interval(), 500);
  }
  // This form gets no ControlRef, so the part below also shows that load() works without a
  // control.
  DialogState() = KorrekturState{};
  Korrektur form;
  form.load();
  EXPECT_EQ(text(form.windowTitle()), "Rechtschreibung");
  const std::vector<std::string> captions = {"&Ignorieren", "&Schließen", "&Ersetzen", "&Alle Ignorieren", "&Hinzufügen",
                                             "Alle Er&setzen"};
  const std::vector<std::string> tips = {"Nächstes fehlerhaftes Wort wird gesucht", "Rechtschreibprüfung wird beendet",
                                         "Aktuelles Wort wird ersetzt", "Wort ignorieren", "Wort zur Wortliste hinzufügen",
                                         "Aktuelles Wort wird immer ersetzt ohne weitere Meldung"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(text(form.Command15(i)->text()), captions[static_cast<size_t>(i)]);
    EXPECT_EQ(text(form.Command15(i)->toolTip()), tips[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(text(form.Text1()->toolTip()), "fehlerhaftes Wort");
  EXPECT_EQ(text(form.List1()->toolTip()), "Wortauswahl");
  EXPECT_EQ(form.size(), QSize(278, 178));
  // In pixels: the button ends at 152 + 21 = 173 and the list at 40 + 134 = 174, both inside the
  // height of 178; the list's right edge is 128 + 145 = 273 of 278.
  EXPECT_EQ(form.Command15(1)->geometry(), QRect(8, 152, 113, 21));
  EXPECT_EQ(form.List1()->geometry(), QRect(128, 40, 145, 134));
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
  // Clears the shared state, so that the next test does not start with this form's open dialog and
  // word.
  DialogState() = KorrekturState{};
}

// "Hauss" covers 0 to 5 and "Gartn" 10 to 15, ends excluded. At each stop just the current word is
// marked and selected. The caret starts at 2, inside the first wrong word, and has to be there
// again after the run although the run moved the selection.
TEST_F(DialogRun, LeavingTwoWrongWordsEndsTheRunWithTheMarksGoneAndTheCaretBack) {
  area.loadRtf("Hauss und Gartn");
  area.setSelection(2, 2);
  std::vector<std::string> seen;
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    seen.push_back(text(form.Text1()->text()));
    EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{0, 5}}));
    EXPECT_EQ(area.selection(), (std::pair<int, int>{0, 5}));
    form.click(0);
    seen.push_back(text(form.Text1()->text()));
    EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{10, 15}}));
    // Moving on to the second word raises one next-word event; the end event has to wait until no
    // wrong word is left.
    EXPECT_EQ(h.of(kEventSpellchecknextselectedword).size(), 1u);
    EXPECT_TRUE(h.of(kEventSpellcheckwithdialogend).empty());
    form.click(0);
    EXPECT_FALSE(DialogState().DialogOpen);
  });
  // The answer is false even though the run went through the whole text.
  EXPECT_FALSE(run());
  EXPECT_EQ(seen, (std::vector<std::string>{"Hauss", "Gartn"}));
  EXPECT_EQ(h.of(kEventSpellchecknextselectedword), (Events{{"3", "2"}}));
  EXPECT_EQ(h.of(kEventSpellcheckwithdialogend), (Events{{"3", "2"}}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  EXPECT_EQ(area.selection(), (std::pair<int, int>{2, 2}));
  EXPECT_EQ(DialogState().DialogResult, 100);
  // The run holds this lock while it moves the selection itself; it has to be released at the end,
  // or later changes of the selection would still be treated as locked.
  EXPECT_FALSE(SelectionLock());
  EXPECT_EQ(script.unexpected, 0);
}

TEST_F(DialogRun, ReplacingMovesTheNextSearchByTheTrimmedLength) {
  struct Case {
    const char* typed;
    const char* reported;
    int32_t posAfter;  // the next search starts here
    const char* after;
  };
  const std::vector<Case> cases = {
      {"Gärten", "Gärten", 6, "Gärten Wortt Mann"},           // 5 letters by 6
      {"Gartenmann", "Gartenmann", 10, "Gartenmann Wortt Mann"},  // 5 by 10
      {"  Gärten  ", "Gärten", 6, "Gärten Wortt Mann"},       // the blanks do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    area.loadRtf("Gartn Wortt Mann");
    changes.clear();
    h.events.clear();
    std::vector<int32_t> positions;
    script.work([&](QDialog& d) {
      auto& form = static_cast<Korrektur&>(d);
      // DialogPos is the end of the current wrong word, here the 5 letters of "Gartn".
      EXPECT_EQ(DialogState().DialogPos, 5);
      form.Text1()->setText(QString::fromUtf8(c.typed));
      // setText() counts as an edit too, so scripted typing takes the same way as a user's typing.
      EXPECT_TRUE(form.TextEdited());
      form.click(2);
      positions.push_back(DialogState().DialogPos);
      EXPECT_EQ(text(form.Text1()->text()), "Wortt");
      form.click(1);
    });
    run();
    EXPECT_EQ(changes, (std::vector<std::string>{c.reported}));
    ASSERT_EQ(positions.size(), 1u);
    // After the replacement the next wrong word was found from posAfter: its end.
    EXPECT_EQ(positions[0], c.posAfter + 6);
    EXPECT_EQ(plain(), c.after);
    // Closing with button 1 ends the run as well and raises the end event exactly once.
    EXPECT_EQ(h.of(kEventSpellcheckwithdialogend).size(), 1u);
  }
}

// The second "Gartn" is replaced on the way from "Wortt" to "Manm". It raises ChangeWord like the
// first one but no next-word event, hence two changes and two next-word events for three stops.
TEST_F(DialogRun, ReplacingEverywhereReplacesTheLaterOccurrenceWithoutStopping) {
  area.loadRtf("Gartn und Wortt und Gartn und Manm");
  std::vector<std::string> stops;
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    stops.push_back(text(form.Text1()->text()));
    form.Text1()->setText("Garten");
    form.click(5);
    stops.push_back(text(form.Text1()->text()));
    form.click(0);
    stops.push_back(text(form.Text1()->text()));
    form.click(0);
  });
  run();
  EXPECT_EQ(stops, (std::vector<std::string>{"Gartn", "Wortt", "Manm"}));
  EXPECT_EQ(changes, (std::vector<std::string>{"Garten", "Garten"}));
  EXPECT_EQ(plain(), "Garten und Wortt und Garten und Manm");
  EXPECT_EQ(h.of(kEventSpellchecknextselectedword).size(), 2u);
}

TEST_F(DialogRun, SuggestionsFillTheListAndAChosenOneReplaces) {
  area.loadRtf("Hauss Wortt Gartn");
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    EXPECT_EQ(entries(form.List1()), (std::vector<std::string>{"Haus"}));
    EXPECT_TRUE(form.List1()->isEnabled());
    EXPECT_EQ(form.List1()->currentRow(), 0);
    // Without flag 16 a double click replaces and stays on the word.
    form.listDoubleClick(0);
    EXPECT_EQ(changes, (std::vector<std::string>{"Haus"}));
    EXPECT_EQ(text(form.Text1()->text()), "Haus");
    EXPECT_TRUE(DialogState().DialogOpen);
    // The word is already replaced, so leaving it here just moves on. It raises no further
    // ChangeWord, as the three entries checked after the run show.
    form.click(0);
    EXPECT_EQ(text(form.Text1()->text()), "Wortt");
    EXPECT_EQ(entries(form.List1()), (std::vector<std::string>{"Wort"}));
    // The selected suggestion replaces on button 2 while the text is not edited.
    form.click(2);
    EXPECT_EQ(text(form.Text1()->text()), "Gartn");
    EXPECT_EQ(entries(form.List1()), (std::vector<std::string>{"Garten", "Gärten"}));
    // Choosing another row does not count as editing the text, so button 2 takes "Gärten" from the
    // list. This is the last wrong word, and the replacement therefore also ends the run.
    form.List1()->setCurrentRow(1);
    form.click(2);
  });
  run();
  EXPECT_EQ(changes, (std::vector<std::string>{"Haus", "Wort", "Gärten"}));
  EXPECT_EQ(plain(), "Haus Wort Gärten");
}

// "Worte" is not in the dictionary, yet the run does not stop at it again: the search goes on
// behind the replacement. Enter thus acts like button 2 with an edited text.
TEST_F(DialogRun, FlagSixteenGoesOnAfterADoubleClickAndEnterReplacesTheText) {
  h.control.setCorrectionDialogActions(37 | 16);
  area.loadRtf("Hauss Wortt Qxyz");
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    form.listDoubleClick(0);
    EXPECT_EQ(text(form.Text1()->text()), "Wortt");
    form.Text1()->setText("Worte");
    form.textEnter();
    EXPECT_EQ(text(form.Text1()->text()), "Qxyz");
    EXPECT_EQ(entries(form.List1()), (std::vector<std::string>{"Keine Vorschläge"}));
    // The notice stands in the list as an ordinary row; disabling the list keeps a user from
    // choosing it as a replacement.
    EXPECT_FALSE(form.List1()->isEnabled());
    form.click(1);
  });
  run();
  EXPECT_EQ(changes, (std::vector<std::string>{"Haus", "Worte"}));
  EXPECT_EQ(plain(), "Haus Worte Qxyz");
}

// A ready control that finds nothing ends silently, unlike a control without a dictionary, which
// raises the end event at once. The caret and the lock have to be as before the call.
TEST_F(DialogRun, NoWrongWordShowsNoDialogAndRaisesNoEndEvent) {
  area.loadRtf("Haus und Garten");
  area.setSelection(4, 4);
  EXPECT_FALSE(run());
  EXPECT_TRUE(script.dialogWork.empty());
  EXPECT_EQ(script.unexpected, 0);
  EXPECT_TRUE(h.of(kEventSpellcheckwithdialogend).empty());
  EXPECT_EQ(area.selection(), (std::pair<int, int>{4, 4}));
  EXPECT_FALSE(SelectionLock());
}

// No dictionary is loaded here. A host waiting for the end of the run still gets the end event,
// and the one-word call answers with an empty Variant, both without a dialog.
TEST(DialogNotReady, WithoutADictionaryTheRunEndsAtOnce) {
  HostSite site;
  Ortholux control;
  control.setSite(&site);
  std::vector<int32_t> ids;
  control.setEventSink([&](int32_t id, DispParams&) { ids.push_back(id); });
  SpellBoxScript script;
  Variant pos = Variant::i4(0);
  EXPECT_FALSE(control.SpellCheckWithDialog(1, pos, TX_Textcontroll));
  EXPECT_EQ(ids, (std::vector<int32_t>{kEventSpellcheckwithdialogend}));
  EXPECT_TRUE(control.OpenSpellCheckDialog(Variant(u"Hauss")).isEmpty());
  EXPECT_EQ(script.unexpected, 0);
  control.setSite(nullptr);
}

// A one-word run reports replacements by ChangeWord alone and leaves the area's selection and text
// as they are. Its answer is empty after button 1 and filled after the other buttons.
TEST_F(DialogRun, OneWordAnswersTrueAfterAnActionAndTouchesNoHost) {
  struct Case {
    int button;
    bool answer;
    std::vector<std::string> changes;
  };
  const std::vector<Case> cases = {
      {0, true, {}}, {1, false, {}}, {2, true, {"Häuser"}}, {5, true, {"Häuser"}}, {3, true, {}},
  };
  area.loadRtf("Haus Garten");
  area.setSelection(1, 3);
  replaceInHost = false;  // no selection was made for the word
  // The cases share one harness, so what one stores is still there for the next. Button 3 runs
  // last, and its entry is looked up after the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    changes.clear();
    script.work([&](QDialog& d) {
      auto& form = static_cast<Korrektur&>(d);
      EXPECT_EQ(text(form.Text1()->text()), "Hauss");
      form.Text1()->setText("Häuser");
      form.click(c.button);
    });
    const Variant r = h.control.OpenSpellCheckDialog(Variant(u"Hauss"));
    EXPECT_EQ(r.isEmpty(), !c.answer);
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(area.selection(), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(plain(), "Haus Garten");
  }
  // Button 3 ignores the text typed into the field, "Häuser", and not the word the run was started
  // with.
  EXPECT_EQ(h.control.store()->Item(Variant(u"Häuser")).toText(), kIgnoredWordItem);
}

TEST_F(DialogRun, TheDialogReopensWhereItWasLeft) {
  area.loadRtf("Hauss");
  script.work([&](QDialog& d) {
    d.move(60, 45);
    static_cast<Korrektur&>(d).click(1);
  });
  run();
  EXPECT_TRUE(DialogState().DialogPlaced);
  // The place is kept in units of 15 to the pixel: 60 * 15 = 900 and 45 * 15 = 675. The second run
  // divides them back to the same point. Closing left the text unchanged, so the same word opens
  // the dialog again.
  EXPECT_EQ(DialogState().DialogLeft, 900);
  EXPECT_EQ(DialogState().DialogTop, 675);
  script.work([&](QDialog& d) {
    EXPECT_EQ(d.pos(), QPoint(60, 45));
    static_cast<Korrektur&>(d).click(1);
  });
  run();
}

// Ignoring overwrites the store's entry for a word, and the reset has to tell two kinds apart:
// "Haus" from the dictionary gets its entry back, while "Hauss", known just through the ignore
// list, disappears from the store.
TEST(IgnoreList, IgnoringTwiceListsOnceAndTheResetPutsTheDictionaryWordBack) {
  CheckHarness h{kKorrekturWords, "ignore_dictionary"};
  kCollection& store = *h.control.store();
  EXPECT_TRUE(h.control.IgnoreWordx(u"Haus"));
  EXPECT_EQ(store.Item(Variant(u"Haus")).toText(), kIgnoredWordItem);
  EXPECT_TRUE(h.control.IgnoreWordx(u"Haus"));
  EXPECT_FALSE(h.control.IgnoreWord(u"HAUS"));
  EXPECT_TRUE(h.control.IgnoreWordx(u"Hauss"));
  // Two entries, "Haus" and "Hauss": neither the repeated call nor the spelling "HAUS" added a
  // third.
  EXPECT_EQ(h.control.IgnoreList().Count(), 2);
  // An ignored word is not added again.
  std::u16string word = u"Hauss";
  h.control.AddWordToWordbookx(word);
  EXPECT_EQ(store.Item(Variant(u"Hauss")).toText(), kIgnoredWordItem);
  // The reset answers false although it empties the list, so the answer says nothing about
  // success.
  EXPECT_FALSE(h.control.IgnoreWordList_Reset());
  EXPECT_EQ(h.control.IgnoreList().Count(), 0);
  EXPECT_TRUE(store.Item(Variant(u"Hauss")).isNull());
  // The dictionary's word is found again, with its phonetic key for the suggestions.
  EXPECT_EQ(store.Item(Variant(u"Haus")).toText(), u"#");
  EXPECT_EQ(store.getsugggestions(u"Hauss"), u"Haus");
  int32_t s = 0, e = 0, r = 0;
  std::u16string w;
  h.control.scan().FindNextWrongInString(u"Haus", s, e, Sel_nothing, 100, w, r);
  // A start of -1 means that no wrong word was found.
  EXPECT_EQ(s, -1);
}

// The word is passed by reference and comes back trimmed, and the trimmed form is what reaches the
// file and the store. The answer is false although the word was added.
TEST(AddingWords, AWordIsTrimmedAndWrittenBesideTheDictionaryAndStored) {
  CheckHarness h{kKorrekturWords, "add_dictionary"};
  const fs::path oxu = processFolder() / "add_dictionary" / "klein.oxu";
  std::u16string word = u"  Zeugnisheft ";
  EXPECT_FALSE(h.control.AddWordToWordbook(word));
  EXPECT_EQ(word, u"Zeugnisheft");
  EXPECT_EQ(readBytes(oxu), "Zeugnisheft\r\n");
  EXPECT_EQ(h.control.store()->Item(Variant(u"Zeugnisheft")).toText(), u"#");
  // A suggestion for a misspelling shows that the new word was stored with its phonetic key, not
  // just as a known word.
  EXPECT_EQ(toUtf8(h.control.store()->getsugggestions(u"Zeugnishefft")), "Zeugnisheft");
  // A known word is not written again; outside a run it never raises ChangeWord.
  std::u16string again = u"Zeugnisheft";
  h.control.AddWordToWordbook(again);
  EXPECT_EQ(readBytes(oxu), "Zeugnisheft\r\n");
  EXPECT_TRUE(h.of(kEventChangeWord).empty());
}

// Where the screenshots of the tests go.
fs::path artefacts() {
  const fs::path dir = fs::path(MEROVISTA_BINARY_DIR) / "testwork" / "artefacts";
  // Does nothing when the folder is already there, so the function can be called repeatedly.
  fs::create_directories(dir);
  return dir;
}

// Of the words in this sentence just "Kinderr" is wrong, so the dialog stops there. The image is
// taken while the dialog is open, and button 1 then closes it so that run() can return.
TEST_F(DialogRun, ScreenshotOnAWrongWordWithSuggestions) {
  area.loadRtf("Die Kinderr spielen im Garten.");
  script.work([&](QDialog& d) {
    auto& form = static_cast<Korrektur&>(d);
    form.show();
    EXPECT_EQ(entries(form.List1()), (std::vector<std::string>{"Kinder"}));
    const QImage image = form.grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString((artefacts() / "spellcheck_korrektur.png").string())));
    form.click(1);
  });
  run();
  EXPECT_TRUE(fs::exists(artefacts() / "spellcheck_korrektur.png"));
}

}  // namespace
}  // namespace mv::spellcheck
