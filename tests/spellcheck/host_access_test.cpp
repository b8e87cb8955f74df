// Host access and word scanning of the control: the selection saved and put back (rich-edit with its
// scroll position, the word-processing editor in either order, the selection lock), the marks a word
// gets or loses on each host kind, clearing, reading (NUL padding, UTF-16, an unknown number), and the
// single-word check with its sentence, comma, abbreviation, apostrophe and hyphen rules through the
// find-next loops in a string and in a host.
#include <gtest/gtest.h>

#include "spellcheck/control/host_access.h"
#include "spellcheck/control/ortholux.h"
#include "spellcheck/control/word_scan.h"
#include "spellcheck/engine/kcollection.h"
#include "tests/spellcheck/host_fixture.h"

namespace mv::spellcheck {
namespace {

const std::vector<std::string> kHostWords = {"Haus",  "Garten", "Kinder", "Schule", "gut",    "spiel",  "z.B.",
                                         "usw.",  "Ende.",  "Größe",  "fließend", "Wort", "Kindergarten",
                                         "Mann",  "arbeitet"};

struct RichEditCase : ::testing::Test {
  CheckHarness h{kHostWords};
  RecordingRichEdit edit;
  void SetUp() override {
    h.site.richEdits[41] = &edit;
    h.control.host().HostWindow = 41;
    h.control.host().HostKind = Rtf_Control;
  }
};

TEST_F(RichEditCase, SaveAndRestoreTheCaretAndTheScrollPositionOnlyWhenTheFirstLineMoved) {
  edit.text = u"Ein Haus im Garten";
  edit.sel = {7, 7};
  edit.firstLine = 2;
  edit.scroll = {0, 40};
  HostAccess& host = h.control.host();
  EXPECT_EQ(h.control.xxsavesel(false, true), 7);
  EXPECT_EQ(host.SavedSelection.SelStart, 7);
  EXPECT_EQ(host.SavedSelection.SelEnd, 7);
  EXPECT_EQ(host.SavedSelection.FirstLine, 2);
  edit.sel = {12, 18};
  edit.calls.clear();
  EXPECT_EQ(h.control.xxsavesel(true, false), 0);
  EXPECT_EQ(edit.calls, (std::vector<std::string>{"EM_EXSETSEL 7 7", "EM_GETFIRSTVISIBLELINE"}));
  // The first visible line moved: the scroll position goes back too.
  edit.firstLine = 5;
  edit.scroll = {0, 100};
  edit.calls.clear();
  h.control.xxsavesel(true, true);
  EXPECT_EQ(edit.calls,
            (std::vector<std::string>{"EM_EXSETSEL 7 7", "EM_GETFIRSTVISIBLELINE", "EM_SETSCROLLPOS 0 40"}));
  // A save without savesel answers the start and stores nothing.
  edit.sel = {3, 9};
  EXPECT_EQ(h.control.xxsavesel(false, false), 3);
  EXPECT_EQ(host.SavedSelection.SelStart, 7);
  // While the lock is set a save does nothing; a restore still restores.
  SetSelectionLock(true);
  edit.calls.clear();
  EXPECT_EQ(h.control.xxsavesel(false, true), 0);
  EXPECT_TRUE(edit.calls.empty());
  h.control.xxsavesel(true, true);
  EXPECT_EQ(edit.sel, (std::pair<int32_t, int32_t>{7, 7}));
  SetSelectionLock(false);
}

TEST_F(RichEditCase, AWordIsMarkedOrUnmarkedByMethod) {
  edit.text = u"Ein Hauss und noch mehr Text";
  struct Case {
    int32_t start;
    bool correct;
    int32_t method;
    bool skipCorrect;
    bool clearing;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {4, false, Sel_BackColor, false, false,
       {"EM_EXSETSEL 4 9", "EM_SETCHARFORMAT size=84 mask=67108864 effects=0 text=0 back=200"}},
      {4, true, Sel_BackColor, false, false,
       {"EM_EXSETSEL 3 10", "EM_SETCHARFORMAT size=84 mask=67108864 effects=67108864 text=0 back=-1"}},
      {0, true, Sel_BackColor, false, false,
       {"EM_EXSETSEL 0 6", "EM_SETCHARFORMAT size=84 mask=67108864 effects=67108864 text=0 back=-1"}},
      {4, false, sel_forecolor, false, false,
       {"EM_EXSETSEL 4 9", "EM_SETCHARFORMAT size=60 mask=1073741824 effects=0 text=200 back=0"}},
      {4, true, sel_forecolor, false, false,
       {"EM_EXSETSEL 3 10", "EM_SETCHARFORMAT size=60 mask=1073741824 effects=0 text=7 back=0"}},
      {4, false, Sel_DoubleUnderline, false, false,
       {"EM_EXSETSEL 4 9", "EM_SETCHARFORMAT size=60 mask=4 effects=4 text=0 back=0"}},
      {4, false, Sel_TwigglyUnderline, false, false,
       {"EM_EXSETSEL 4 9", "EM_SETCHARFORMAT size=60 mask=4 effects=4 text=0 back=0"}},
      {4, true, Sel_TwigglyUnderline, false, false,
       {"EM_EXSETSEL 3 10", "EM_SETCHARFORMAT size=60 mask=4 effects=0 text=0 back=0"}},
      {4, false, Sel_nothing, false, false, {"EM_EXSETSEL 4 9"}},
      {4, false, -1, false, false, {}},
      {4, true, Sel_BackColor, true, false, {}},
      {4, true, Sel_TwigglyUnderline, true, true,
       {"EM_EXSETSEL 3 10", "EM_SETCHARFORMAT size=60 mask=4 effects=0 text=0 back=0"}},
  };
  h.control.setRestoreForeColor(7);
  HostAccess& host = h.control.host();
  for (const int32_t kind : {Rtf_Control, NetRtf_Control}) {
    host.HostKind = kind;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "kind " << kind << " start " << c.start << " method " << c.method
                                        << " correct " << c.correct);
      host.SkipCorrectWords = c.skipCorrect;
      host.ClearingMarks = c.clearing;
      edit.calls.clear();
      host.MarkHostWord(c.start, 5, c.correct, c.method, 200, false);
      EXPECT_EQ(edit.calls, c.calls);
    }
  }
  // Kind 2 is only read: no mark.
  host.HostKind = Text_Box;
  edit.calls.clear();
  host.MarkHostWord(4, 5, false, Sel_BackColor, 200, false);
  host.ClearHostMarks();
  EXPECT_TRUE(edit.calls.empty());
  host.HostKind = Rtf_Control;
  host.SkipCorrectWords = false;
  host.ClearingMarks = false;
  // The offset of a checked selection moves every range.
  host.TextOffset = 10;
  edit.calls.clear();
  host.MarkHostWord(4, 5, false, Sel_nothing, 200, false);
  EXPECT_EQ(edit.calls, (std::vector<std::string>{"EM_EXSETSEL 14 19"}));
  host.TextOffset = 0;
}

TEST(ColourTranslation, RgbStaysSystemColoursMapOthersFail) {
  EXPECT_EQ(TranslateColor(200), 200);
  EXPECT_EQ(TranslateColor(0x00FFFFFF), 0x00FFFFFF);
  EXPECT_EQ(TranslateColor(static_cast<int32_t>(0x80000005u)), 0xFFFFFF);  // window background
  EXPECT_EQ(TranslateColor(static_cast<int32_t>(0x80000008u)), 0x000000);  // window text
  EXPECT_EQ(TranslateColor(static_cast<int32_t>(0x8000001Fu)), -1);
  EXPECT_EQ(TranslateColor(static_cast<int32_t>(0x01000000u)), -1);
}

TEST_F(RichEditCase, ClearingAKindTwoHostOnlySwitchesRedrawingAndAKindOneHostLosesItsMarks) {
  edit.text = u"Haus";
  EXPECT_TRUE(h.control.ClearAllSelectionsxb(41, Text_Box));
  EXPECT_EQ(edit.calls, (std::vector<std::string>{"WM_SETREDRAW 0", "WM_SETREDRAW 1"}));
  edit.calls.clear();
  edit.sel = {2, 3};
  h.control.setSelectionMethod(Sel_TwigglyUnderline);
  EXPECT_TRUE(h.control.ClearAllSelections(41, Rtf_Control));
  EXPECT_EQ(edit.calls, (std::vector<std::string>{"WM_SETREDRAW 0", "EM_EXGETSEL", "EM_GETSCROLLPOS",
                                                  "EM_GETFIRSTVISIBLELINE", "EM_EXSETSEL 0 -1",
                                                  "EM_SETCHARFORMAT size=60 mask=4 effects=0 text=0 back=0",
                                                  "EM_EXSETSEL 2 3", "EM_GETFIRSTVISIBLELINE", "WM_SETREDRAW 1"}));
  // A host that fails part-way: redrawing is on again and the answer is False.
  edit.calls.clear();
  edit.failAfter = 3;
  EXPECT_FALSE(h.control.ClearAllSelections(41, NetRtf_Control));
  EXPECT_EQ(edit.calls.back(), "WM_SETREDRAW 1");
  EXPECT_TRUE(edit.redrawOn);
}

TEST_F(RichEditCase, ReadingTakesTheSelectedTextAsUtf16) {
  edit.text = u"Größe Ωmega fließend";
  HostAccess& host = h.control.host();
  EXPECT_EQ(host.ReadHostText(false), u"Größe Ωmega fließend");
  EXPECT_EQ(edit.only("EM_EXSETSEL"), (std::vector<std::string>{"EM_EXSETSEL 0 -1"}));
  edit.sel = {6, 11};
  EXPECT_EQ(host.ReadHostText(true), u"Ωmega");
  // Kind 2, and any other kind, is read the same way.
  for (const int32_t kind : {int32_t{Text_Box}, int32_t{7}}) {
    host.HostKind = kind;
    EXPECT_EQ(host.ReadHostText(false), u"Größe Ωmega fließend");
  }
  host.HostKind = Rtf_Control;
  edit.text.clear();
  edit.sel = {0, 0};
  EXPECT_EQ(host.ReadHostText(false), u"");
}

TEST(TextAreaHost, TheSelectionIsSavedInOrderAndTheTextReadWithItsPadding) {
  CheckHarness h{kHostWords};
  platform::RichTextArea area;
  area.loadRtf("Größe Ω Haus");
  HostAccess& host = h.control.host();
  host.HostWindow = area.hostHandle();
  host.HostKind = TX_Textcontroll;
  area.setSelection(12, 5);
  EXPECT_EQ(h.control.xxsavesel(false, true), 5);
  EXPECT_EQ(host.SavedSelection.SelStart, 5);
  EXPECT_EQ(host.SavedSelection.SelEnd, 12);
  area.setSelection(0, 0);
  h.control.xxsavesel(true, true);
  EXPECT_EQ(area.selection(), (std::pair<int, int>{5, 12}));
  // One position per character, '?' where code page 1252 has none, two NULs at the end.
  EXPECT_EQ(host.ReadHostText(false), std::u16string(u"Größe ? Haus\0\0", 14));
  area.setSelection(8, 12);
  EXPECT_EQ(host.ReadHostText(true), u"Haus");
  // A number that resolves to nothing reads as an empty text and is never called.
  host.HostWindow = 999999;
  EXPECT_EQ(host.ReadHostText(false), u"");
  EXPECT_EQ(h.control.xxsavesel(false, true), 0);
  EXPECT_TRUE(h.control.ClearAllSelectionsxb(999999, TX_Textcontroll));
}

TEST(TextAreaHost, MarksFollowTheMethodAndCorrectWordsAreOnlySelected) {
  CheckHarness h{kHostWords};
  platform::RichTextArea area;
  area.loadRtf("Ein Hauss und mehr");
  HostAccess& host = h.control.host();
  host.HostWindow = area.hostHandle();
  host.HostKind = TX_Textcontroll;
  host.MarkHostWord(4, 5, false, Sel_TwigglyUnderline, 200, false);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{4, 9}}));
  EXPECT_EQ(area.selection(), (std::pair<int, int>{4, 9}));
  // Correct and unmarkCorrect False: only the widened range is selected.
  host.MarkHostWord(4, 5, true, Sel_TwigglyUnderline, 200, false);
  EXPECT_EQ(area.selection(), (std::pair<int, int>{3, 10}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{4, 9}}));
  host.MarkHostWord(4, 5, true, Sel_TwigglyUnderline, 200, true);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  // Every method on its own layer; clearing takes off the current method's mark only.
  host.MarkHostWord(0, 3, false, Sel_DoubleUnderline, 200, false);
  host.MarkHostWord(4, 5, false, sel_forecolor, 200, false);
  host.MarkHostWord(10, 3, false, Sel_BackColor, 200, false);
  host.MarkHostWord(14, 4, false, Sel_nothing, 200, false);
  EXPECT_EQ(area.markedRanges(Layer::Double), (Ranges{{0, 3}}));
  EXPECT_EQ(area.markedRanges(Layer::TextColor), (Ranges{{4, 9}}));
  EXPECT_EQ(area.markedRanges(Layer::BackColor), (Ranges{{10, 13}}));
  h.control.setSelectionMethod(sel_forecolor);
  host.ClearHostMarks();
  EXPECT_EQ(area.markedRanges(Layer::TextColor), (Ranges{}));
  EXPECT_EQ(area.markedRanges(Layer::Double), (Ranges{{0, 3}}));
  h.control.setSelectionMethod(Sel_BackColor);
  EXPECT_TRUE(h.control.ClearAllSelectionsxb(area.hostHandle(), TX_Textcontroll));
  EXPECT_EQ(area.markedRanges(Layer::BackColor), (Ranges{}));
  h.control.setSelectionMethod(Sel_DoubleUnderline);
  host.ClearHostMarks();
  EXPECT_EQ(area.markedRanges(Layer::Double), (Ranges{}));
}

// The first wrong word of a string, and the words the check reported on the way.
struct StringCase {
  const char* text;
  bool grammar;
  int32_t start;  // -1: none
  int32_t end;
  std::vector<std::string> reported;
};

TEST(WordCheck, TheFirstWrongWordOfAString) {
  const std::vector<StringCase> cases = {
      {"", true, -1, 0, {}},
      {"Haus Garten", true, -1, 0, {"Haus=-1", "Garten=-1"}},
      // A lower-case word after a full stop is wrong without a look-up; without the rules it is found.
      {"Haus. gut", true, 6, 9, {"Haus=-1", "gut=0"}},
      {"Haus. gut", false, -1, 0, {"Haus=-1", "gut=-1"}},
      {"gut Haus", true, 0, 3, {"gut=0"}},
      // A capitalised word mid-sentence is found through its lower-case form, after a comma it is not.
      {"Haus Spiel", true, -1, 0, {"Haus=-1", "Spiel=-1"}},
      {"Haus, Spiel", true, 6, 11, {"Haus=-1", "Spiel=0"}},
      {"Haus, Spiel", false, -1, 0, {"Haus=-1", "Spiel=-1"}},
      // One letter is always correct; apostrophes and hyphens at the ends are dropped.
      {"Haus x Garten", true, -1, 0, {"Haus=-1", "x=-1", "Garten=-1"}},
      {"Haus 'Garten' Schule", true, -1, 0, {"Haus=-1", "Garten=-1", "Schule=-1"}},
      {"Haus 'Gartn", true, 5, 11, {"Haus=-1", "Gartn=0"}},
      // A word stored with its dot is found with the dot appended.
      {"Haus Ende. Garten", true, -1, 0, {"Haus=-1", "Ende.=-1", "Garten=-1"}},
      // Abbreviations do not end a sentence; an ellipsis does not either.
      {"Haus z.B. gut", true, -1, 0, {"Haus=-1", "z.B.=-1", "gut=-1"}},
      {"Haus usw. gut", true, -1, 0, {"Haus=-1", "usw.=-1", "gut=-1"}},
      {"Haus... gut", true, -1, 0, {"Haus=-1", "gut=-1"}},
      // A compound whose joined form is stored is one word; otherwise its parts are checked one by one.
      {"Kinder-garten", true, -1, 0, {"Kindergarten=-1"}},
      {"Kinder-Garten Haus", true, -1, 0, {"Kinder=-1", "Garten=-1", "Haus=-1"}},
      {"Kinder-Gartn", true, 7, 12, {"Kinder=-1", "Gartn=0"}},
      // Digits and the slash separate words; umlauts and ß are letters.
      {"Haus/Garten 12 Größe fließend", true, -1, 0, {"Haus=-1", "Garten=-1", "Größe=-1", "fließend=-1"}},
      {"Haus Grösse", true, 5, 11, {"Haus=-1", "Grösse=0"}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.text);
    CheckHarness h{kHostWords};
    h.control.setCheckGrammar(c.grammar);
    int32_t start = 0, end = 0, result = 99;
    std::u16string word;
    EXPECT_TRUE(h.control.scan().FindNextWrongInString(fromUtf8(c.text), start, end, Sel_nothing, 100, word, result));
    EXPECT_EQ(start, c.start);
    if (c.start >= 0) {
      EXPECT_EQ(end, c.end);
    }
    EXPECT_EQ(h.checkedWords(), c.reported);
  }
}

TEST(WordCheck, AHandlerThatAcceptsAWordMakesItCorrectButTheCheckStillAnswersWrong) {
  CheckHarness h{kHostWords};
  h.handler = [](int32_t id, DispParams& args) {
    if (id == kEventSpellCheckWord && args[0].get().toText() == u"Gartn") *args[1].ref = Variant::boolean(true);
  };
  platform::RichTextArea area;
  area.loadRtf("Haus Gartn Wortt");
  h.control.setSelectionMethod(Sel_TwigglyUnderline);
  WordScan& scan = h.control.scan();
  scan.LastWrongWord = u"vorher";
  h.control.host().HostWindow = area.hostHandle();
  h.control.host().HostKind = TX_Textcontroll;
  const std::u16string text = h.control.host().ReadHostText(false);
  std::u16string word;
  EXPECT_EQ(scan.CheckWordAt(text, 5, 5, area.hostHandle(), 200, Sel_TwigglyUnderline, false, word), 0);
  EXPECT_EQ(word, u"Gartn");
  EXPECT_EQ(scan.LastWrongWord, u"vorher");
  EXPECT_EQ(scan.CheckedWords, 1);
  EXPECT_EQ(scan.IncorrectSpells, 0);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  EXPECT_EQ(scan.CheckWordAt(text, 11, 5, area.hostHandle(), 200, Sel_TwigglyUnderline, false, word), 0);
  EXPECT_EQ(scan.LastWrongWord, u"Wortt");
  EXPECT_EQ(scan.IncorrectSpells, 1);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{11, 16}}));
}

TEST(WordCheck, ClearingMarksMakesEveryWordCorrect) {
  CheckHarness h{kHostWords};
  h.control.host().ClearingMarks = true;
  int32_t start = 0, end = 0, result = 0;
  std::u16string word;
  EXPECT_TRUE(h.control.scan().FindNextWrongInString(u"Hauss gut. klein", start, end, Sel_nothing, 100, word, result));
  EXPECT_EQ(start, -1);
  EXPECT_EQ(h.checkedWords(), (std::vector<std::string>{"Hauss=-1", "gut=-1", "klein=-1"}));
}

TEST(WordCheck, TheScannersFindTheWordAroundAPosition) {
  CheckHarness h{kHostWords};
  WordScan& scan = h.control.scan();
  const std::u16string text = u"Das Haus. Ein z.B. Wort";
  // From inside a word back to its start; from a separator forward to the next word first.
  EXPECT_EQ(scan.FindWordStart(text, 6), 4);
  EXPECT_EQ(scan.PrevWordStart, 0);
  EXPECT_EQ(scan.FindWordStart(text, 4), 4);
  EXPECT_EQ(scan.FindWordStart(text, 12), 10);
  EXPECT_TRUE(SentenceStart());
  EXPECT_EQ(scan.PrevWordStart, 5);  // 1-based
  EXPECT_EQ(scan.FindWordEnd(text, 5), 8);
  EXPECT_TRUE(scan.FollowedByDot);
  EXPECT_EQ(scan.NextScanPos, 11);  // past the dots and the separator after them
  // The abbreviation with inner dots ends at its last dot.
  EXPECT_EQ(scan.FindWordEnd(text, 15), 18);
  EXPECT_EQ(scan.SkipToNextWord(text, 8), 10);
  EXPECT_TRUE(SentenceStart());
  EXPECT_EQ(scan.SkipToNextWord(text, 23), 23);
  SetSentenceStart(false);
}

// A number with its full stop before a small letter is an ordinal: the scanners looking back from the
// word and walking on to it both leave no sentence start; before a capital, or after a word, they do.
TEST(WordCheck, AnOrdinalBeforeASmallLetterEndsNoSentence) {
  struct Case {
    const char* text;
    int32_t wordStart;  // 0-based start of the word after the full stop
    bool sentenceStart;
  };
  const std::vector<Case> cases = {
      {"am 12. und 13. Mai", 7, false},
      {"am 12. Mai", 7, true},
      {"Im 1. und", 6, false},
      {"Es ist gut. und", 12, true},
  };
  CheckHarness h{kHostWords};
  WordScan& scan = h.control.scan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::u16string text = fromUtf8(c.text);
    scan.CurrentWord.clear();
    EXPECT_EQ(scan.FindWordStart(text, c.wordStart + 2), c.wordStart);
    EXPECT_EQ(SentenceStart(), c.sentenceStart);
    EXPECT_EQ(scan.SkipToNextWord(text, c.wordStart - 2), c.wordStart);  // from the full stop on
    EXPECT_EQ(SentenceStart(), c.sentenceStart);
  }
  SetSentenceStart(false);
}

TEST(WordCheck, TheHostLoopMarksTheFirstWrongWordAndReachesTheEnd) {
  CheckHarness h{kHostWords};
  platform::RichTextArea area;
  area.loadRtf("Haus Gartn Schule Wortt");
  h.control.setSelectionMethod(Sel_TwigglyUnderline);
  WordScan& scan = h.control.scan();
  int32_t pos = 0, result = 9;
  std::u16string word;
  ASSERT_TRUE(scan.FindNextWrongInHost(area.hostHandle(), pos, 200, Sel_TwigglyUnderline, TX_Textcontroll, word, result));
  EXPECT_EQ(pos, 10);
  EXPECT_EQ(word, u"Gartn");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(area.selection(), (std::pair<int, int>{5, 10}));
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{5, 10}}));
  ASSERT_TRUE(scan.FindNextWrongInHost(area.hostHandle(), pos, 200, Sel_TwigglyUnderline, TX_Textcontroll, word, result));
  EXPECT_EQ(pos, 23);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{{18, 23}}));
  ASSERT_TRUE(scan.FindNextWrongInHost(area.hostHandle(), pos, 200, Sel_TwigglyUnderline, TX_Textcontroll, word, result));
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(area.markedRanges(Layer::Wavy), (Ranges{}));
  // A text without errors: True and position 0.
  area.loadRtf("Haus Garten");
  ASSERT_TRUE(scan.FindNextWrongInHost(area.hostHandle(), pos, 200, Sel_TwigglyUnderline, TX_Textcontroll, word, result));
  EXPECT_EQ(pos, 0);
}

TEST_F(RichEditCase, AHostThatFailsPartWayEndsTheLoopWithRedrawingOn) {
  edit.text = u"Haus Garten Gartn";
  int32_t pos = 0, result = 0;
  std::u16string word;
  edit.failAfter = 6;
  EXPECT_FALSE(h.control.scan().FindNextWrongInHost(41, pos, 200, Sel_BackColor, Rtf_Control, word, result));
  EXPECT_EQ(edit.calls.front(), "WM_SETREDRAW 0");
  EXPECT_EQ(edit.calls.back(), "WM_SETREDRAW 1");
  EXPECT_TRUE(edit.redrawOn);
}

}  // namespace
}  // namespace mv::spellcheck
