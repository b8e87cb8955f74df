// The word-processor bridge against a fake "Word.Application": the selection with its errors, one word
// processor per thread, the per-word check with its cache and its one restart, the release, and the
// look-ups behind the five Get members; and the members in local mode.
#include <gtest/gtest.h>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/wordprocessor/late_bound.h"
#include "spellcheck/wordprocessor/word_bridge.h"
#include "tests/spellcheck/control_fixture.h"
#include "tests/spellcheck/fake_word.h"

namespace mv::spellcheck {
namespace {

// These tests load the control with the word processor as its dictionary and read back what the
// fake server recorded as call strings. A load starts the thread's word processor or reuses a
// running one, and a timer finishes it later; checks and look-ups then go through that shared
// reference until a close, a local load or the control's end releases it. Since the reference
// belongs to the thread and not to a control, the fixture clears it around each test. The helper
// here turns a Variant that is no string array into one marker text, so a wrong type shows up as a
// readable mismatch.
std::vector<std::u16string> strings(const Variant& v) {
  if (v.type() != VariantType::StringArray) return {u"<not an array>"};
  return v.strings();
}

// No fake server is set up here, so creating the word processor fails.
TEST(WordProcessorAbsent, LoadFailsWith50001WithoutABoxAndTheLocalLoadWorks) {
  const fs::path dir = freshFolder("word_absent");
  writeSmallDictionary(dir / "klein.oxd", {"Haus"});
  SpellBoxScript boxes;
  ControlHarness h;
  h.control.setSite(nullptr);  // boxes reach the script
  // The error record persists between calls; clearing it proves that the values below come from
  // this load.
  ClearCurrentAutomationError();
  EXPECT_FALSE(h.control.LoadWordbook(WordWordBook));
  EXPECT_EQ(CurrentAutomationError().number, 50001);
  EXPECT_EQ(CurrentAutomationError().description, u"Kann Word Objekt nicht erstellen");
  EXPECT_EQ(CurrentAutomationError().source, u"Vidorevo");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(h.control.UsedWordbook(), 0);
  // A failed selection starts no timer, so no end of loading may be awaited for it.
  EXPECT_FALSE(h.control.timerActive());
  EXPECT_FALSE(HasWordApplication());
  // The host then loads its own dictionary.
  EXPECT_TRUE(h.loadLocal(dir, "klein.oxd"));
  // Loading ends in a later event, so the test has to wait before it asks for the dictionary.
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  EXPECT_TRUE(h.control.dictionaryLoaded());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST(WordProcessorAbsent, LocalModeMembers) {
  const fs::path dir = freshFolder("word_local_members");
  writeSmallDictionary(dir / "klein.oxd", {"Klasse", "Klassen", "Kasse"});
  ControlHarness h;
  // A marker value: the four look-ups below must leave their output argument unwritten in local
  // mode.
  Variant untouched(u"bleibt");
  EXPECT_FALSE(h.control.GetSynonyms(u"Haus", untouched));
  EXPECT_EQ(untouched, Variant(u"bleibt"));
  // These three return a Variant, which is empty in local mode, while GetSynonyms returns a plain
  // False.
  EXPECT_TRUE(h.control.GetAntonyms(u"Haus", untouched).isEmpty());
  EXPECT_TRUE(h.control.GetMeanings(u"Haus", untouched).isEmpty());
  EXPECT_TRUE(h.control.GetAnagrams(u"Haus", untouched).isEmpty());
  EXPECT_EQ(untouched, Variant(u"bleibt"));
  // Starts as a number to show that GetAlternate, unlike the others, overwrites its argument with
  // "" even when it fails.
  Variant alternate = Variant::i4(1);
  EXPECT_FALSE(h.control.GetAlternate(u"Klase", alternate));  // not loaded
  EXPECT_EQ(alternate, Variant(u""));
  ASSERT_TRUE(h.loadLocal(dir, "klein.oxd"));
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  EXPECT_TRUE(h.control.GetAlternate(u"Klase", alternate));
  EXPECT_EQ(strings(alternate), std::vector<std::u16string>{u"Klasse"});
  // The store's list "a,b" becomes the array of its two words.
  EXPECT_EQ(h.control.store()->getsugggestions(u"Klasen"), u"Klassen,Klasse");
  EXPECT_TRUE(h.control.GetAlternate(u"Klasen", alternate));
  EXPECT_EQ(strings(alternate), (std::vector<std::u16string>{u"Klassen", u"Klasse"}));
  // Without suggestions local mode gives False and a plain "", not an array; with the word
  // processor the same case gives True and an array of one empty string.
  EXPECT_FALSE(h.control.GetAlternate(u"Zzzzzzzz", alternate));
  EXPECT_EQ(alternate, Variant(u""));
}

class WordProcessor : public ::testing::Test {
 protected:
  // Drops a reference an earlier test may have left on this thread, which a load would otherwise
  // reuse instead of creating the fake.
  void SetUp() override { SetWordApplication(Variant()); }
  // A control's end releases the word processor of the thread.
  void TearDown() override { SetWordApplication(Variant()); }
  // As a member it lives from before SetUp until after TearDown, so the reference is cleared while
  // the fake still exists.
  FakeWordServer word;
  // Tests assign a new FakeWordState through this reference, which resets the contents in place
  // while the server keeps the same object.
  FakeWordState& st() { return *word.state; }
};

TEST_F(WordProcessor, SelectionStartsOneHiddenWordProcessorAndLoadsAfterTheTimer) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  // All three calls happen inside LoadWordbook, before the timer; Visible is set to False both
  // before and after the blank document is made.
  EXPECT_EQ(st().calls, (std::vector<std::string>{"Visible=False", "FileNew", "Visible=False"}));
  EXPECT_EQ(h.control.blankDocumentName(), u"Dokument1");
  EXPECT_EQ(h.control.activeKind(), 1);
  EXPECT_EQ(h.control.UsedWordbook(), 1);
  // The kind is already selected at this point, but the dictionary counts as loaded only after the
  // timer.
  EXPECT_FALSE(h.control.dictionaryLoaded());
  ASSERT_TRUE(waitFor([&] { return h.loadEnds == 1; }));
  EXPECT_TRUE(h.control.dictionaryLoaded());
  // A second control of the thread uses the running word processor: no second blank document.
  ControlHarness second;
  ASSERT_TRUE(second.control.LoadWordbook(WordWordBook));
  EXPECT_EQ(st().created, 1);
  EXPECT_EQ(second.control.blankDocumentName(), u"");
  // Still the three calls of the first control, so the second load sent nothing to the server; it
  // nevertheless has its own timer and end of loading.
  EXPECT_EQ(st().calls.size(), 3u);
  ASSERT_TRUE(waitFor([&] { return second.loadEnds == 1; }));
}

TEST_F(WordProcessor, SelectionErrorsAreRecordedWithoutABox) {
  struct Case {
    const char* name;
    // Runs on a fresh state before the control loads, to set the failure that the case needs.
    std::function<void(FakeWordState&)> arrange;
    std::u16string wordBookName;
    int32_t number;
    std::u16string description;
  };
  // A failure to set Visible is reported with the same error as a failed creation, so callers
  // cannot tell the two apart. The third case fails later, when the word processor is already
  // running.
  const std::vector<Case> cases = {
      {"creation fails", [](FakeWordState& s) { s.failCreations = 1; }, u"", 50001, u"Kann Word Objekt nicht erstellen"},
      {"Visible fails", [](FakeWordState& s) { s.failVisible = true; }, u"", 50001, u"Kann Word Objekt nicht erstellen"},
      {"no such custom dictionary", [](FakeWordState&) {}, u"FEHLT.DIC", 50003, u"Word Wörterbuch nicht vorhanden FEHLT.DIC"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Reference first, then state: each case begins without a running word processor, recorded
    // calls or failure switches from the case before.
    SetWordApplication(Variant());
    st() = FakeWordState();
    k.arrange(st());
    ControlHarness h;
    h.control.setWordBookName(k.wordBookName);
    ClearCurrentAutomationError();
    EXPECT_FALSE(h.control.LoadWordbook(WordWordBook));
    EXPECT_EQ(CurrentAutomationError().number, k.number);
    EXPECT_EQ(CurrentAutomationError().description, k.description);
    EXPECT_EQ(CurrentAutomationError().source, u"Vidorevo");
    EXPECT_EQ(h.control.UsedWordbook(), 0);
    EXPECT_FALSE(h.control.timerActive());
    EXPECT_TRUE(h.site.boxes.empty());
    if (k.number == 50003) {
      // The word processor runs on hidden until a local load quits it.
      EXPECT_TRUE(HasWordApplication());
      h.control.setWordBookName(u"x.oxd");
      h.control.setWordBookPath(u"/nirgends");
      // The result is left unchecked, since only the release matters here: choosing a local
      // dictionary quits the word processor.
      h.control.LoadWordbook(LokalWordBook);
      EXPECT_EQ(st().calls.back(), "Quit SaveChanges=False");
      EXPECT_FALSE(HasWordApplication());
    }
  }
  // A known custom dictionary is looked up and the load succeeds.
  st() = FakeWordState();
  // The last case's local load has already dropped the reference, so this control starts a word
  // processor of its own.
  ControlHarness ok;
  ok.control.setWordBookName(u"BENUTZER.DIC");
  EXPECT_TRUE(ok.control.LoadWordbook(WordWordBook));
  EXPECT_EQ(st().calls.back(), "CustomDictionaries BENUTZER.DIC");
}

TEST_F(WordProcessor, CheckSpellingIsAskedOncePerWordAndTheAnswerCached) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Haus"), WordVerdict::Confirmed);
  // A confirmed word is stored with the item "1", which answers the next check without a call.
  EXPECT_EQ(h.control.store()->Item(Variant(u"Haus")), Variant(u"1"));
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Haus"), WordVerdict::Confirmed);
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Hauss"), WordVerdict::NotConfirmed);
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Hauss"), WordVerdict::NotConfirmed);
  EXPECT_EQ(std::count(st().calls.begin(), st().calls.end(), "CheckSpelling Haus"), 1);
  // Only confirmations are cached: "Hauss" was checked twice and asked twice, "Haus" was checked
  // twice and asked once.
  EXPECT_EQ(std::count(st().calls.begin(), st().calls.end(), "CheckSpelling Hauss"), 2);
  // An ignored word is correct without a call.
  h.control.store()->Add(u"§3$", u"Sonderwort", u"");
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Sonderwort"), WordVerdict::Confirmed);
  EXPECT_EQ(std::count(st().calls.begin(), st().calls.end(), "CheckSpelling Sonderwort"), 0);
}

TEST_F(WordProcessor, AClosedWordProcessorIsStartedOnceMoreAndThenGivenUp) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  h.control.store()->Add(u"§3$", u"Ignoriert", u"");
  // The user closed the word processor: the next check starts a new one, and the old store is gone.
  st().checkFailures = 1;
  // One failure is used up by the first attempt; the restart then repeats the check, which
  // succeeds, so the caller sees only the final verdict.
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Schule"), WordVerdict::Confirmed);
  EXPECT_EQ(st().created, 2);
  EXPECT_EQ(h.control.blankDocumentName(), u"Dokument2");
  EXPECT_TRUE(h.control.store()->Item(Variant(u"Ignoriert")).isNull());
  // A word processor that keeps failing: one restart, then the word is wrong and the error recorded.
  st().checkFailures = 5;
  ClearCurrentAutomationError();
  // Five failures outlast the single retry: the first attempt fails, a third word processor is
  // created, the second attempt fails too, and the verdict is NotConfirmed instead of another
  // restart.
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Haus"), WordVerdict::NotConfirmed);
  EXPECT_EQ(st().created, 3);
  EXPECT_EQ(CurrentAutomationError().number, 462);
  // A restart that cannot start the word processor gives up at once.
  st().checkFailures = 1;
  st().failCreations = 1;
  // "Schule" was confirmed above, but the restart in between replaced the store and its cached
  // answers, so the word is asked again. That check fails, the creation fails as well, and the
  // count stays at 3.
  EXPECT_EQ(h.control.checkWithWordProcessor(u"Schule"), WordVerdict::NotConfirmed);
  EXPECT_EQ(CurrentAutomationError().number, 50001);
  EXPECT_EQ(st().created, 3);
}

TEST_F(WordProcessor, ReleaseQuitsOnlyWhenNoOtherDocumentIsOpen) {
  {
    ControlHarness h;
    ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
    // Stands for a document the user has open, which must survive the release.
    st().documents.push_back(u"Brief.docx");
    EXPECT_TRUE(h.control.CloseSpellChecker());
    // Only the control's own blank document is closed, by name and without saving; the reference
    // is dropped although the word processor runs on.
    EXPECT_EQ(st().calls.back(), "Close Dokument1 SaveChanges=False");
    EXPECT_EQ(st().documents, std::vector<std::u16string>{u"Brief.docx"});
    EXPECT_FALSE(HasWordApplication());
  }
  st() = FakeWordState();
  {
    ControlHarness h;
    ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
    EXPECT_TRUE(h.control.CloseSpellChecker());
    // The blank document was the only one open, so the whole word processor is quit.
    EXPECT_EQ(st().calls.back(), "Quit SaveChanges=False");
    EXPECT_FALSE(HasWordApplication());
    EXPECT_TRUE(h.control.store() != nullptr);  // the store stays
  }
  st() = FakeWordState();
  {
    // Termination releases too.
    auto h = std::make_unique<ControlHarness>();
    ASSERT_TRUE(h->control.LoadWordbook(WordWordBook));
    // Destroying the harness here, not at the end of the block, lets the next line see the calls
    // made by its end.
    h.reset();
    EXPECT_EQ(st().calls.back(), "Quit SaveChanges=False");
  }
}

TEST_F(WordProcessor, LookupsGiveTheArraysOfTheirSelectors) {
  st().suggestions = {u"Haus", u"Hans", u"Hase"};
  st().meanings[u"klug"] = {u"intelligent", u"schlau (Adj.)"};
  st().synonyms[u"klug"] = {u"gescheit", u"schlau", u"weise"};
  st().antonyms[u"klug"] = {u"dumm"};
  st().synonyms[u"dumm"] = {u"einfältig", u"töricht"};
  st().meanings[u"dumm"] = {u"unklug"};
  st().anagrams = {u"Regal", u"LAGER", u"Lager", u"Alger"};
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  Variant out;
  EXPECT_TRUE(h.control.GetAlternate(u"Hauss", out));
  EXPECT_EQ(strings(out), (std::vector<std::u16string>{u"Haus", u"Hans", u"Hase"}));
  EXPECT_EQ(st().calls.back(), "GetSpellingSuggestions SuggestionMode=0");
  EXPECT_TRUE(h.control.GetSynonyms(u"klug", out));
  // The array has one more element than there are synonyms: three words and a trailing empty
  // string. Suggestions and meanings come without it.
  EXPECT_EQ(strings(out), (std::vector<std::u16string>{u"gescheit", u"schlau", u"weise", u""}));
  EXPECT_EQ(h.control.GetMeanings(u"klug", out), Variant::boolean(true));
  EXPECT_EQ(strings(out), (std::vector<std::u16string>{u"intelligent", u"schlau (Adj.)"}));
  EXPECT_EQ(h.control.GetAntonyms(u"klug", out), Variant::boolean(true));
  // The antonym "dumm" is followed by its own synonyms and a trailing empty string; its meaning
  // "unklug" is not taken in.
  EXPECT_EQ(strings(out), (std::vector<std::u16string>{u"dumm", u"einfältig", u"töricht", u""}));
  EXPECT_EQ(h.control.GetAnagrams(u"  lager ", out), Variant::boolean(true));
  EXPECT_EQ(st().calls.back(), "GetSpellingSuggestions Word=lager SuggestionMode=2");
  // The word is trimmed before the call, and answers equal to it apart from case are dropped. Of
  // the four answers "LAGER" and "Lager" go, the other two move to the front, and empty strings
  // fill the array up to five.
  EXPECT_EQ(strings(out), (std::vector<std::u16string>{u"Regal", u"Alger", u"", u"", u""}));
  // Nothing known: one empty string, and still True.
  EXPECT_TRUE(h.control.GetSynonyms(u"Xylophonie", out));
  EXPECT_EQ(strings(out), std::vector<std::u16string>{u""});
  st().suggestions.clear();
  EXPECT_TRUE(h.control.GetAlternate(u"Qqq", out));
  EXPECT_EQ(strings(out), std::vector<std::u16string>{u""});
  st().anagrams = {u"Eins"};
  EXPECT_EQ(h.control.GetAnagrams(u"Nies", out), Variant::boolean(true));
  EXPECT_EQ(strings(out), std::vector<std::u16string>{u""});
  // Without a reference every look-up gives one empty string.
  SetWordApplication(Variant());
  // Still True without a word processor, so callers must look at the array and not at the result
  // alone.
  EXPECT_TRUE(h.control.GetSynonyms(u"klug", out));
  EXPECT_EQ(strings(out), std::vector<std::u16string>{u""});
}

TEST_F(WordProcessor, CanAddAsksForAnActiveCustomDictionaryWithoutAMessage) {
  ControlHarness h;
  ASSERT_TRUE(h.control.LoadWordbook(WordWordBook));
  EXPECT_TRUE(h.control.CanAddWordToUserDictionary());
  // An active dictionary with an empty path does not count as one that can take words.
  st().activePath = u"";
  EXPECT_FALSE(h.control.CanAddWordToUserDictionary());
  // With no custom dictionaries at all the answer is again a plain False, without an error box.
  st().customDictionaries.clear();
  EXPECT_FALSE(h.control.CanAddWordToUserDictionary());
  EXPECT_TRUE(h.site.boxes.empty());
}

TEST(LateBound, CallsByNameReportTheServersErrors) {
  auto* o = new FakeObject();
  o->on(u"Fails", [](uint16_t, DispParams&) -> Variant { throw AutomationError(4242, u"Word", u"kaputt"); });
  Variant object = held(o);
  try {
    CallMethod(object, u"Fails");
    // Reached only if the call did not throw, which would otherwise pass unnoticed.
    ADD_FAILURE();
  } catch (const AutomationError& e) {
    // Number and description set by the server's handler must arrive unchanged at the caller.
    EXPECT_EQ(e.number(), 4242);
    EXPECT_EQ(e.description(), u"kaputt");
  }
  for (const Variant& target : {object, Variant()}) {
    try {
      CallMethod(target, u"Unknown");
      ADD_FAILURE();
    } catch (const AutomationError& e) {
      // An object that lacks the member gives 438, an empty Variant gives 91, so a caller can tell
      // a missing member from a missing object.
      EXPECT_EQ(e.number(), target.isObject() ? 438 : 91);
    }
  }
  EXPECT_FALSE(CreateForeignObject(u"Word.Application"));  // the product registers no server
}

}  // namespace
}  // namespace mv::spellcheck
