// The check methods of the control: the events each raises (two per word, none for a split compound,
// one extra after the find-next searches), the counts and results, the three passes of the last-input
// check, the checks that are not ready, a host that fails part-way (redrawing on again, the error
// report), clearing word by word, the word at a position, and the members through the automation object
// with their by-reference positions.
#include <gtest/gtest.h>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/ortholux_object.h"
#include "spellcheck/engine/kcollection.h"
#include "tests/spellcheck/automation_client.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

// The dictionary of these tests. Words missing from it count as wrong, so Gartn, Wortt and Hauss
// must never be added, or the expected marks and counts fall apart.
const std::vector<std::string> kCheckWords = {"Haus", "Garten", "Kinder", "Schule", "gut", "Wort", "Mann", "Ende."};

using Events = std::vector<std::vector<std::string>>;
using Words = std::vector<std::string>;

// A control with the small dictionary and a real text area, which the control reaches only through
// its numeric handle.
struct AreaCheck : ::testing::Test {
  CheckHarness h{kCheckWords};
  platform::RichTextArea area;
  int32_t handle() const { return area.hostHandle(); }
  // The tests read the marks from Layer::Wavy, so the control has to mark with the wavy underline.
  void SetUp() override { h.control.setSelectionMethod(Sel_TwigglyUnderline); }
};

TEST_F(AreaCheck, TheDocumentCheckReportsEveryWordTwiceAndMarksTheWrongOnes) {
  area.loadRtf("Haus Gartn Kinder-Gartn Schule");
  // The caret is set away from both ends, so the check further down can tell that the walk put it
  // back.
  area.setSelection(3, 3);
  // The error record is shared and could still hold another test's error; only after clearing does
  // a number of 0 say anything about this check.
  ClearCurrentAutomationError();
  EXPECT_FALSE(h.control.SpellCheckDocument(handle(), TX_Textcontroll));
  // -1 is True and 0 is False. Kinder-Gartn raises no event as a whole, its halves do: five words
  // at two events each make ten, and the closing event counts 5 words, 2 of them wrong.
  EXPECT_EQ(h.checkedWords(), (Words{"Haus=-1", "Haus=-1", "Gartn=0", "Gartn=0", "Kinder=-1", "Kinder=-1", "Gartn=0",
                                     "Gartn=0", "Schule=-1", "Schule=-1"}));
  EXPECT_EQ(h.of(kEventDocumentSpellChecked), (Events{{"5", "2"}}));
  // Ranges run from the first character to the one after the last: Gartn covers 5 to 10, and the
  // second half of the compound starts at 18, behind the hyphen at 17.
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{5, 10}, {18, 23}}));
  EXPECT_EQ(area.selection(), (std::pair<int, int>{3, 3}));
  EXPECT_EQ(CurrentAutomationError().number, 0);
  // A clean text answers True; a second run first takes the old marks off.
  area.loadRtf("Haus Garten");
  h.events.clear();
  EXPECT_TRUE(h.control.SpellCheckDocument(handle(), TX_Textcontroll));
  EXPECT_EQ(h.of(kEventDocumentSpellChecked), (Events{{"2", "0"}}));
  // An empty text.
  area.loadRtf("");
  h.events.clear();
  // With no words there is nothing wrong, so the answer is True, and the closing event still
  // comes, with two zeros.
  EXPECT_TRUE(h.control.SpellCheckDocument(handle(), TX_Textcontroll));
  EXPECT_EQ(h.of(kEventDocumentSpellChecked), (Events{{"0", "0"}}));
}

TEST(NotReady, ChecksBeforeTheDictionaryHasLoadedDoNothingButAnswer) {
  HostSite site;
  // Built by hand without the harness, because here no dictionary may be loaded.
  Ortholux control;
  control.setSite(&site);
  control.InitProperties();
  std::vector<RecordedEvent> events;
  control.setEventSink([&](int32_t id, DispParams& args) {
    RecordedEvent e{id, {}};
    // The arguments are turned into text while the event is running, so the record does not depend
    // on them afterwards.
    for (DispArg& a : args) e.args.push_back(argText(a.get()));
    events.push_back(e);
  });
  platform::RichTextArea area;
  area.loadRtf("Hauss");
  ClearCurrentAutomationError();
  EXPECT_FALSE(control.SpellCheckDocument(area.hostHandle(), TX_Textcontroll));
  EXPECT_FALSE(control.SpellCheckSelText(area.hostHandle(), TX_Textcontroll));
  EXPECT_FALSE(control.SpellCheckLastInput(area.hostHandle(), TX_Textcontroll));
  Variant start = Variant::i4(3), end = Variant::i4(9);
  // The position went in as an I4 of 3 and comes back as an I2 of 0, so a caller must not rely on
  // keeping its type.
  EXPECT_FALSE(control.SpellCheckWords(area.hostHandle(), start, TX_Textcontroll));
  EXPECT_EQ(start.type(), VariantType::I2);
  EXPECT_EQ(start.toInt32(), 0);
  start = Variant::i4(0);
  // The string check reports not ready through a start of -1 and leaves the end at 9.
  EXPECT_FALSE(control.SpellCheckString(u"Hauss", start, end));
  EXPECT_EQ(start.toInt32(), -1);
  EXPECT_EQ(end.toInt32(), 9);
  // Only the three checks with a closing event raise one, with zero counts; the two find-next
  // searches stay silent.
  EXPECT_EQ(events, (std::vector<RecordedEvent>{{kEventDocumentSpellChecked, {"0", "0"}},
                                                {kEventSelectedTextSpellChecked, {"0", "0"}},
                                                {kEventTextSpellChecked, {"0", "0"}}}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  EXPECT_EQ(CurrentAutomationError().number, 0);
  control.setSite(nullptr);
}

TEST_F(AreaCheck, TheSelectionCheckWorksOnTheSelectedTextAtItsOffset) {
  area.loadRtf("Hauss Garten Wortt Mann");
  area.setSelection(6, 18);
  // The selection from 6 to 18 is "Garten Wortt". Wortt starts at 7 within it, and adding the
  // offset 6 gives the mark at 13.
  EXPECT_FALSE(h.control.SpellCheckSelText(handle(), TX_Textcontroll));
  EXPECT_EQ(h.checkedWords(), (Words{"Garten=-1", "Garten=-1", "Wortt=0", "Wortt=0"}));
  EXPECT_EQ(h.of(kEventSelectedTextSpellChecked), (Events{{"2", "1"}}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{13, 18}}));
  EXPECT_EQ(area.selection(), (std::pair<int, int>{6, 18}));
  // The offset must be back at 0, or later checks would place their marks too far to the right.
  EXPECT_EQ(h.control.host().TextOffset, 0);
  // Nothing selected: nothing checked, True.
  area.setSelection(2, 2);
  h.events.clear();
  EXPECT_TRUE(h.control.SpellCheckSelText(handle(), TX_Textcontroll));
  EXPECT_EQ(h.of(kEventSelectedTextSpellChecked), (Events{{"0", "0"}}));
}

TEST_F(AreaCheck, TheLastInputIsCheckedInThreePassesAndReportedOnce) {
  area.loadRtf("Haus Gartn");
  area.setSelection(10, 10);
  // The caret stands at 10, right behind Gartn.
  EXPECT_FALSE(h.control.SpellCheckLastInput(handle(), TX_Textcontroll));
  // Pass 0 at the caret, pass 1 at the word before, pass 2 after the word.
  EXPECT_EQ(h.checkedWords(), (Words{"Gartn=0", "Gartn=0", "Haus=-1", "Haus=-1", "Gartn=0", "Gartn=0"}));
  // Three passes raised six word events, but the closing event counts one word and one error. The
  // remembered word is likewise Gartn and not Haus, which the middle pass visited.
  EXPECT_EQ(h.of(kEventTextSpellChecked), (Events{{"1", "1"}}));
  EXPECT_EQ(h.control.SpellCheckLastInput_GetWord(), u"Gartn");
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{5, 10}}));
  EXPECT_EQ(area.selection(), (std::pair<int, int>{10, 10}));
  EXPECT_FALSE(SelectionLock());
  // Without the grammar rules one pass; a correct word answers True.
  h.control.setCheckGrammar(false);
  area.loadRtf("Haus Garten");
  area.setSelection(11, 11);
  h.events.clear();
  EXPECT_TRUE(h.control.SpellCheckLastInput(handle(), TX_Textcontroll));
  EXPECT_EQ(h.checkedWords(), (Words{"Garten=-1", "Garten=-1"}));
  EXPECT_EQ(h.control.SpellCheckLastInput_GetWord(), u"Garten");
}

TEST_F(AreaCheck, FindNextAndStringChecksRaiseOneExtraEvent) {
  area.loadRtf("Haus Garten Wortt Mann");
  // The position goes in and out: 0 starts at the beginning, and 17, the end of Wortt, is where
  // the next call goes on.
  Variant pos = Variant::i4(0);
  EXPECT_TRUE(h.control.SpellCheckWords(handle(), pos, TX_Textcontroll));
  EXPECT_EQ(pos.toInt32(), 17);
  EXPECT_EQ(h.checkedWords(), (Words{"Haus=-1", "Garten=-1", "Wortt=0", "Wortt=0"}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{12, 17}}));
  h.events.clear();
  // The answer is True here as well, though no wrong word is left. The position tells the two
  // apart: the end of the wrong word, or 0 when the search found none.
  EXPECT_TRUE(h.control.SpellCheckWords(handle(), pos, TX_Textcontroll));
  EXPECT_EQ(pos.toInt32(), 0);
  EXPECT_EQ(h.checkedWords(), (Words{"Mann=-1", "Mann=-1"}));
  // A text without any word: the extra event carries the empty word and False.
  area.loadRtf("12 34");
  h.events.clear();
  EXPECT_TRUE(h.control.SpellCheckWords(handle(), pos, TX_Textcontroll));
  EXPECT_EQ(h.checkedWords(), (Words{"=0"}));

  Variant s = Variant::i4(0), e = Variant::i4(0);
  h.events.clear();
  // An end of 0 stops the string check at once: the answer is False, the start becomes -1 and no
  // event is raised.
  EXPECT_FALSE(h.control.SpellCheckString(u"Haus Garten Wortt", s, e));
  EXPECT_EQ(s.toInt32(), -1);
  EXPECT_TRUE(h.checkedWords().empty());
  s = Variant::i4(0);
  e = Variant::i4(1);
  // The end only has to differ from 0 and does not limit the search: with 1 going in, Wortt is
  // still found at 12 to 17.
  EXPECT_TRUE(h.control.SpellCheckString(u"Haus Garten Wortt Mann", s, e));
  EXPECT_EQ(s.toInt32(), 12);
  EXPECT_EQ(e.toInt32(), 17);
  EXPECT_EQ(h.checkedWords(), (Words{"Haus=-1", "Garten=-1", "Wortt=0", "Wortt=0"}));
  s = Variant::i4(17);
  e = Variant::i4(30);
  // Behind 17 only Mann is left, so the start becomes -1 while the end keeps its 30, although the
  // text has just 22 characters.
  EXPECT_TRUE(h.control.SpellCheckString(u"Haus Garten Wortt Mann", s, e));
  EXPECT_EQ(s.toInt32(), -1);
  EXPECT_EQ(e.toInt32(), 30);
  // A position that is no number fails before anything happens.
  s = Variant(u"vorne");
  h.events.clear();
  EXPECT_THROW(h.control.SpellCheckString(u"Hauss", s, e), AutomationError);
  EXPECT_THROW(h.control.SpellCheckWords(handle(), s, TX_Textcontroll), AutomationError);
  EXPECT_TRUE(h.events.empty());
}

TEST_F(AreaCheck, ClearingWordByWordReportsEveryWordCorrectAndAnswersFalse) {
  area.loadRtf("Hauss Gartn");
  h.control.SpellCheckDocument(handle(), TX_Textcontroll);
  ASSERT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{0, 5}, {6, 11}}));
  h.events.clear();
  // False is the normal answer here and no sign of failure. Wrong words are reported as -1 too,
  // and no closing event follows.
  EXPECT_FALSE(h.control.ClearAllSelectionsEx(handle(), TX_Textcontroll));
  EXPECT_EQ(h.checkedWords(), (Words{"Hauss=-1", "Hauss=-1", "Gartn=-1", "Gartn=-1"}));
  EXPECT_TRUE(h.of(kEventDocumentSpellChecked).empty());
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  // The flag belongs to the host state, which outlasts the call, so it has to be down before the
  // next check.
  EXPECT_FALSE(h.control.host().ClearingMarks);
}

TEST_F(AreaCheck, TheWordAtAPositionIsAnsweredWhenWrongAndStaysSelected) {
  area.loadRtf("Haus Gartn Schule");
  std::vector<std::string> menu;
  h.control.setPopupMenuSeam({[&](const std::u16string& w) { menu.push_back("show " + toUtf8(w)); },
                              [&] { menu.push_back("hide"); }});
  // Position 7 lies inside Gartn, which covers 5 to 10. Inside a correct word, as at 2 in Haus,
  // the answer is empty.
  EXPECT_EQ(h.control.WordAtPosition(7, handle(), TX_Textcontroll, false), u"Gartn");
  EXPECT_EQ(area.selection(), (std::pair<int, int>{5, 10}));
  EXPECT_EQ(h.control.WordAtPosition(2, handle(), TX_Textcontroll, false), u"");
  EXPECT_EQ(h.control.WordAtPosition(0, handle(), TX_Textcontroll, false), u"");
  // With the last argument true the answer is empty even for a wrong word; the word goes to the
  // menu and is read from PopupWord().
  EXPECT_EQ(h.control.WordAtPosition(8, handle(), TX_Textcontroll, true), u"");
  EXPECT_EQ(h.control.PopupWord(), u"Gartn");
  EXPECT_EQ(menu, (std::vector<std::string>{"hide", "show Gartn"}));
}

// Replaces the text area by a recording edit control, registered at the site under handle 7, that
// can be made to fail after a set number of calls.
struct FailingHost : ::testing::Test {
  CheckHarness h{kCheckWords};
  RecordingRichEdit edit;
  void SetUp() override {
    h.site.richEdits[7] = &edit;
    edit.text = u"Haus Gartn Schule Wortt";
  }
};

TEST_F(FailingHost, ADocumentWalkThatFailsAfterItsFirstWordLeavesRedrawingOnAndReports) {
  // The calls before the words: redraw off, the save (3), select all, get, text, select all, format.
  edit.failAfter = 12;
  ClearCurrentAutomationError();
  EXPECT_FALSE(h.control.SpellCheckDocument(7, Rtf_Control));
  // Redrawing must come back on even after a failure, and as the very last call, or the host's
  // window would stay frozen.
  EXPECT_TRUE(edit.redrawOn);
  EXPECT_EQ(edit.calls.back(), "WM_SETREDRAW 1");
  EXPECT_EQ(CurrentAutomationError().number, 50100);
  EXPECT_EQ(CurrentAutomationError().description, u"Fehler beim testen");
  EXPECT_EQ(CurrentAutomationError().source, u"SpellCheckDocument");
  // A failed walk still raises its closing event, exactly once.
  EXPECT_EQ(h.of(kEventDocumentSpellChecked).size(), 1u);
}

TEST_F(FailingHost, EveryCheckThatFailsWritesItsReport) {
  // The source reported is not always the member called: SpellCheckLastInput reports
  // SpellCheckText, SpellCheckWords reports SpellCheckWord, and ClearAllSelectionsEx reports
  // SpellCheckDocument.
  struct Case {
    const char* member;
    std::function<bool(Ortholux&)> run;
    int32_t number;
    const char* description;
    const char* source;
  };
  const std::vector<Case> cases = {
      {"SpellCheckLastInput", [](Ortholux& c) { return c.SpellCheckLastInput(7, Rtf_Control); }, 50100,
       "Fehler beim testen", "SpellCheckText"},
      {"SpellCheckSelText", [](Ortholux& c) { return c.SpellCheckSelText(7, Rtf_Control); }, 50110,
       "Fehler beim testen", "SpellCheckSelText"},
      {"SpellCheckWords",
       [](Ortholux& c) {
         Variant p = Variant::i4(0);
         return c.SpellCheckWords(7, p, Rtf_Control);
       },
       50100, "Fehler beim testen", "SpellCheckWord"},
      {"ClearAllSelectionsEx", [](Ortholux& c) { return c.ClearAllSelectionsEx(7, Rtf_Control); }, 50100,
       "Fehler beim Bereinigen", "SpellCheckDocument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    edit.calls.clear();
    // Log, limit, selection and error record are set anew for each case, since all cases share one
    // edit control.
    edit.failAfter = 2;
    // The selection check needs selected text, because with nothing selected it has nothing to
    // check and answers True.
    edit.sel = {0, 20};
    ClearCurrentAutomationError();
    // A failed walk is never a success, whatever it counted.
    EXPECT_FALSE(c.run(h.control));
    EXPECT_TRUE(edit.redrawOn);
    EXPECT_EQ(CurrentAutomationError().number, c.number);
    EXPECT_EQ(toUtf8(CurrentAutomationError().description), c.description);
    EXPECT_EQ(toUtf8(CurrentAutomationError().source), c.source);
  }
  // The lock is shared state outside the fixture, so it is put down here for the tests that
  // follow.
  SetSelectionLock(false);
}

TEST(CheckMembers, ByDispatchIdentifierWithTheirPositionsByReference) {
  IDispatch* raw = CreateByClassFactory(GetClassObject, kClsidOrtholux);
  ASSERT_NE(raw, nullptr);
  ClientObject object(raw);
  // The C++ control behind the interface is used for the setup, while the checks themselves go
  // through dispatch.
  Ortholux* control = OrtholuxOf(raw);
  HostSite site;
  control->setSite(&site);
  const fs::path dir = freshFolder("check_members");
  writeSmallDictionary(dir / "klein.oxd", kCheckWords);
  control->setWordBookPath(fromUtf8(dir.string()));
  control->setWordBookName(u"klein.oxd");
  control->LoadWordbook(LokalWordBook);
  // The load ends some time after the call returns, and checks made earlier would only give the
  // not-ready answers.
  ASSERT_TRUE(waitFor([&] { return control->dictionaryLoaded(); }));
  platform::RichTextArea area;
  area.loadRtf("Haus Wortt");

  Variant start = Variant::i4(0), end = Variant::i4(5);
  Variant text(u"Haus Gartn");
  // Every argument goes by reference, so the positions can be written back. The end goes in as 5,
  // because 0 would stop the check at once; Gartn then comes back as 5 to 10.
  DispParams p{DispArg::byRef(text), DispArg::byRef(start), DispArg::byRef(end)};
  Variant r;
  ASSERT_EQ(raw->Invoke(object.idOf(u"SpellCheckString"), kDispatchMethod, p, &r, nullptr), kOk);
  EXPECT_TRUE(r.toDouble() != 0);
  EXPECT_EQ(start.toInt32(), 5);
  EXPECT_EQ(end.toInt32(), 10);

  Variant window = Variant::i4(area.hostHandle()), kind = Variant::i4(TX_Textcontroll), pos = Variant::i4(0);
  DispParams w{DispArg::byRef(window), DispArg::byRef(pos), DispArg::byRef(kind)};
  ASSERT_EQ(raw->Invoke(0x60030010, kDispatchMethod, w, &r, nullptr), kOk);
  // 10 is the end of Wortt in "Haus Wortt", so the position also reaches the caller through
  // dispatch.
  EXPECT_EQ(pos.toInt32(), 10);
  struct Call {
    const char16_t* name;
    int32_t id;
    bool result;
  };
  // With the caret at 10 nothing is selected, so SpellCheckSelText answers True; the document and
  // last-input checks answer False because of Wortt, and ClearAllSelectionsEx does so by its own
  // rule.
  for (const Call& c : {Call{u"SpellCheckDocument", 0x6003000f, false}, Call{u"SpellCheckSelText", 0x6003000e, true},
                        Call{u"SpellCheckLastInput", 0x6003000d, false}, Call{u"ClearAllSelectionsEx", 0x60030042, false},
                        Call{u"ClearAllSelections", 0x60030019, true}, Call{u"ClearAllSelectionsxb", 0x6003006e, true}}) {
    SCOPED_TRACE(toUtf8(c.name));
    EXPECT_EQ(object.idOf(c.name), c.id);
    // The caret is set before each call, because the last-input check works at the caret and has
    // to find Wortt there.
    area.setSelection(10, 10);
    const Variant answer = object.call(c.id, {Variant::i4(area.hostHandle()), Variant::i4(TX_Textcontroll)});
    EXPECT_EQ(object.lastHr, kOk);
    EXPECT_EQ(answer.toDouble() != 0, c.result);
  }
  EXPECT_EQ(object.call(0x60030045, {}).toText(), u"Wortt");
  EXPECT_EQ(object.call(object.idOf(u"xxsavesel"), {Variant::boolean(false), Variant::boolean(true)}).toInt32(), 10);
  // A position that is no number: type mismatch.
  object.call(0x60030012, {Variant(u"Haus"), Variant(u"x"), Variant::i4(3)});
  // The same mistake throws an AutomationError in a direct call; through dispatch it arrives as
  // kException with error number 13.
  EXPECT_EQ(object.lastHr, kException);
  EXPECT_EQ(object.lastError.number, 13);
  // The site was declared after the object and is destroyed before it, so it is detached first to
  // keep the control from holding a pointer to a dead site.
  control->setSite(nullptr);
}

}  // namespace
}  // namespace mv::spellcheck
