// The custom dictionary files: reading the four kinds with their language line, writing them back byte
// for byte through "oxdtemp.dic", the appends in both modes with the size limit, and hostile files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "spellcheck/control/ortholux.h"
#include "spellcheck/dialogs/language.h"
#include "spellcheck/dialogs/spell_boxes.h"
#include "spellcheck/wordprocessor/custom_dictionary.h"
#include "spellcheck/wordprocessor/word_bridge.h"
#include "tests/spellcheck/control_fixture.h"
#include "tests/spellcheck/fake_word.h"

namespace mv::spellcheck {
namespace {

// Spells ASCII text as UTF-16 by putting a zero byte after each character; it does not hold for
// characters above 127, which would need a real conversion.
std::string le(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}
std::string be(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}

// Keeps the order of the list, so the comparisons below test the sorting as well as the words.
std::vector<std::string> listed(const WordList& l) {
  std::vector<std::string> out;
  for (const auto& w : l.items()) out.push_back(toUtf8(w));
  return out;
}

TEST(CustomDictionaryFiles, TheFourKindsReadAndWriteBackInListOrder) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string mark;
    std::string written;  // what a save writes: sorted words, each line with CR LF
  };
  const std::string lid = "#LID 1031";
  // In the first case the empty line and the line of blanks are dropped, and the first #LID line
  // becomes the language line. The second one, "#LID 2057", is an ordinary word and sorts ahead of
  // the letters. A CR alone also ends a line, so "b\ra\r\nc" gives three words. The bytes 81, 8D
  // and 9D have no character in code page 1252 and must still come back unchanged.
  const std::vector<Case> cases = {
      {"no mark", lid + "\r\nzebra\r\n\r\n  \r\nApfel\r\nmaus\r\n#LID 2057\r\n", "",
       lid + "\r\n#LID 2057\r\nApfel\r\nmaus\r\nzebra\r\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + lid + "\r\nzebra\r\nApfel\r\n", "\xEF\xBB\xBF",
       "\xEF\xBB\xBF" + lid + "\r\nApfel\r\nzebra\r\n"},
      {"UTF-16 little-endian", std::string("\xFF\xFE", 2) + le(lid + "\r\nzebra\r\nApfel\r\n"), std::string("\xFF\xFE", 2),
       std::string("\xFF\xFE", 2) + le(lid + "\r\nApfel\r\nzebra\r\n")},
      {"UTF-16 big-endian", std::string("\xFE\xFF", 2) + be(lid + "\r\nzebra\r\nApfel\r\n"), std::string("\xFE\xFF", 2),
       std::string("\xFE\xFF", 2) + be(lid + "\r\nApfel\r\nzebra\r\n")},
      {"no language line, CR alone, last line without end", "b\ra\r\nc", "", "a\r\nb\r\nc\r\n"},
      {"8-bit bytes kept", "Gr\xF6\xDF" "e\r\n\x81\x8D\x9D\r\n", "", "Gr\xF6\xDF" "e\r\n\x81\x8D\x9D\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const fs::path dir = freshFolder("custom_kinds");
    writeBytes(dir / "BENUTZER.DIC", k.bytes);
    CustomDictionaryState state;
    WordList list;
    loadwordwordbook(storePath(dir / "BENUTZER.DIC"), state, list);
    EXPECT_EQ(state.CustomDictionaryMark, k.mark);
    // The bytes are checked before anything is saved, so a wrong order or encoding can be told
    // from a failure in writing the file.
    EXPECT_EQ(CustomDictionaryBytes(state, list), k.written);
    ASSERT_TRUE(savewordwordbook(storePath(dir / "BENUTZER.DIC"), storePath(dir / "oxdtemp.dic"), state, list));
    EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), k.written);
    // The temporary file must be gone after a successful save, not only after a failed one.
    EXPECT_FALSE(fs::exists(dir / "oxdtemp.dic"));
  }
}

TEST(CustomDictionaryFiles, LanguageLineAndListAsTheEditorSeesThem) {
  const fs::path dir = freshFolder("custom_lid");
  writeBytes(dir / "a.dic", "Wort eins\r\nxx#LID 1031 \r\n #LID zwei\r\n   \r\n");
  CustomDictionaryState state;
  WordList list;
  list.AddItem(u"schon da");
  loadwordwordbook(storePath(dir / "a.dic"), state, list);  // the list is not cleared
  EXPECT_EQ(state.CustomDictionaryLidLine, u"xx#LID 1031 ");
  // The order ignores case: "schon da" comes before "Wort eins", although a capital W has the
  // smaller code.
  EXPECT_EQ(listed(list), (std::vector<std::string>{" #LID zwei", "schon da", "Wort eins"}));
  // A missing file leaves the list and gives an empty state, without a message.
  SpellBoxScript boxes;
  // The mark is set by hand so that a load which merely left the state alone would be noticed; a
  // missing file has to reset it.
  state.CustomDictionaryMark = "x";
  loadwordwordbook(storePath(dir / "fehlt.dic"), state, list);
  EXPECT_EQ(state, CustomDictionaryState{});
  EXPECT_EQ(list.ListCount(), 3u);
  EXPECT_TRUE(boxes.shown.empty());
  // A save without a load writes 8-bit text without mark and language line.
  WordList words;
  words.AddItem(u"Bär");
  // The braces pass an empty state, which stands for a control that has never loaded a custom
  // dictionary.
  ASSERT_TRUE(savewordwordbook(storePath(dir / "neu.dic"), storePath(dir / "oxdtemp.dic"), {}, words));
  EXPECT_EQ(readBytes(dir / "neu.dic"), "B\xE4r\r\n");
}

TEST(CustomDictionaryFiles, HostileBytesAreTaken) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;  // UTF-8
  };
  // Strings with zero bytes are given a length, since a plain literal would end at the first zero.
  // Of the odd UTF-16 file the single last byte is dropped. D800 and DC00 without a partner are
  // each listed as U+FFFD. Two bytes of the three-byte UTF-8 mark are no mark, so they are read as
  // the 8-bit characters "ï»".
  const std::vector<Case> cases = {
      {"odd UTF-16 length", std::string("\xFF\xFE", 2) + le("ab") + "c", {"ab"}},
      {"lone surrogates", std::string("\xFF\xFE", 2) + std::string("\x00\xD8\r\0\x00\xDC", 6), {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
      {"a mark alone", std::string("\xFE\xFF", 2), {}},
      {"a mark cut short", std::string("\xEF\xBB", 2), {"\xC3\xAF\xC2\xBB"}},
      {"NUL bytes", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {"one long line", std::string(300000, 'x'), {std::string(300000, 'x')}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const fs::path dir = freshFolder("custom_hostile");
    writeBytes(dir / "h.dic", k.bytes);
    CustomDictionaryState state;
    WordList list;
    loadwordwordbook(storePath(dir / "h.dic"), state, list);
    EXPECT_EQ(listed(list), k.words);
    // Written and read again, the same words come back.
    ASSERT_TRUE(savewordwordbook(storePath(dir / "h.dic"), storePath(dir / "oxdtemp.dic"), state, list));
    // A new state and a new list are needed here, as a load adds to the list it is given and the
    // old words would hide a loss.
    CustomDictionaryState again;
    WordList reread;
    loadwordwordbook(storePath(dir / "h.dic"), again, reread);
    EXPECT_EQ(reread.items(), list.items());
    EXPECT_EQ(again.CustomDictionaryLidLine, state.CustomDictionaryLidLine);
  }
}

TEST(CustomDictionaryFiles, WordsThatLookLikeAMarkReadBackAsWords) {
  const fs::path dir = freshFolder("custom_marklike");
  // Line 2 of a file without mark starts with the bytes of a UTF-16 mark; sorted first it would
  // begin the saved file.
  writeBytes(dir / "m.dic", "zebra\r\n\xFF\xFEwort\r\n");
  CustomDictionaryState state;
  WordList list;
  loadwordwordbook(storePath(dir / "m.dic"), state, list);
  ASSERT_TRUE(savewordwordbook(storePath(dir / "m.dic"), storePath(dir / "oxdtemp.dic"), state, list));
  // In sorted order the word beginning with FF FE comes before "zebra". The save puts "zebra"
  // first instead, because a file that began with FF FE would be read as UTF-16 the next time.
  EXPECT_EQ(readBytes(dir / "m.dic"), "zebra\r\n\xFF\xFEwort\r\n");
  writeBytes(dir / "m.dic", "\xEF\xBB\xBF\xFF\xFE#LID 1\r\nb\r\n");  // the language line too
  // The list still holds the two words of the first load; "b" is added to them.
  loadwordwordbook(storePath(dir / "m.dic"), state, list);
  // Without its mark the file would now begin with the language line, and thus with FF FE.
  state.CustomDictionaryMark.clear();
  ASSERT_TRUE(savewordwordbook(storePath(dir / "m.dic"), storePath(dir / "oxdtemp.dic"), state, list));
  // The language line has to stay in front, so another word cannot be moved ahead of it. The save
  // puts the UTF-8 mark there instead; the text behind it remains 8-bit, and the next load finds
  // the same language line.
  EXPECT_EQ(readBytes(dir / "m.dic").substr(0, 5), "\xEF\xBB\xBF\xFF\xFE");
  CustomDictionaryState again;
  WordList reread;
  loadwordwordbook(storePath(dir / "m.dic"), again, reread);
  EXPECT_EQ(again.CustomDictionaryLidLine, state.CustomDictionaryLidLine);
  EXPECT_EQ(reread.items(), list.items());
}

TEST(CustomDictionaryFiles, AFileOver16MiBFailsLikeAnUnreadableOne) {
  const fs::path dir = freshFolder("custom_big");
  // One byte more than 16 * 1,048,576 = 16,777,216. A file of exactly that size, written further
  // down, is still read.
  writeBytes(dir / "big.dic", std::string((16u << 20) + 1, 'a'));
  CustomDictionaryState state;
  WordList list;
  loadwordwordbook(storePath(dir / "big.dic"), state, list);
  EXPECT_EQ(list.ListCount(), 0u);
  writeBytes(dir / "big.dic", std::string(16u << 20, 'a'));
  loadwordwordbook(storePath(dir / "big.dic"), state, list);
  // The file has no line end, so its whole content is one single word.
  EXPECT_EQ(list.ListCount(), 1u);
}

TEST(CustomDictionaryFiles, AFailedSaveLeavesTheOldFileWhole) {
  const fs::path dir = freshFolder("custom_save_fail");
  writeBytes(dir / "BENUTZER.DIC", "alt\r\n");
  // The leftover has content of its own, which must neither reach the saved file nor stop the
  // save.
  writeBytes(dir / "oxdtemp.dic", "Rest eines früheren Laufs");
  WordList list;
  list.AddItem(u"neu");
  // Makes only the next save fail; the one after the link has been set up runs normally again.
  FailNextCustomDictionarySaveForTesting();
  EXPECT_FALSE(savewordwordbook(storePath(dir / "BENUTZER.DIC"), storePath(dir / "oxdtemp.dic"), {}, list));
  // The old file must not be touched until the new content is complete, otherwise a failed save
  // would cost the user the words.
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "alt\r\n");
  EXPECT_FALSE(fs::exists(dir / "oxdtemp.dic"));
  // A temporary file left over is replaced; a link there is removed, not followed.
  writeBytes(dir / "ziel.txt", "unberührt");
  fs::create_symlink(dir / "ziel.txt", dir / "oxdtemp.dic");
  EXPECT_TRUE(savewordwordbook(storePath(dir / "BENUTZER.DIC"), storePath(dir / "oxdtemp.dic"), {}, list));
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "neu\r\n");
  // Writing through the link would have replaced this text with the word list.
  EXPECT_EQ(readBytes(dir / "ziel.txt"), "unberührt");
  // A folder that cannot take the temporary file: False, the old file stays.
  EXPECT_FALSE(savewordwordbook(storePath(dir / "BENUTZER.DIC"), storePath(dir / "fehlt" / "oxdtemp.dic"), {}, WordList()));
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), "neu\r\n");
}

// Sets up the Word mode: a fake Word whose active custom dictionary folder is the test folder, and
// a control that has loaded the dictionary of kind WordWordBook.
class CustomDictionaryAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Word application is shared by the whole process. It is emptied before and after each
    // test so that none works with the one of another.
    SetWordApplication(Variant());
    dir = freshFolder("custom_append");
    word.state->activePath = fromUtf8(dir.string());
    ASSERT_TRUE(control.control.LoadWordbook(WordWordBook));
    control.control.setSite(nullptr);
  }
  void TearDown() override { SetWordApplication(Variant()); }
  FakeWordServer word;
  ControlHarness control;
  fs::path dir;
  SpellBoxScript boxes;
};

TEST_F(CustomDictionaryAppend, SizeLimitAndTheFilesOwnOrder) {
  struct Case {
    const char* name;
    std::string before;
    bool grows;
    std::string appended;
  };
  // The size before the append decides: 60.5 KB are 60.5 * 1024 = 61,952 bytes and are still
  // accepted, one byte more is not. The accepted file then grows by the 9 bytes of the word and
  // its line end to 61,961. The word is written in the encoding the mark announces, except that a
  // file with the UTF-8 mark gets 8-bit text.
  const std::vector<Case> cases = {
      {"61,952 bytes take a word", std::string(61952, 'a'), true, "Zeugnis\r\n"},
      {"61,953 bytes do not", std::string(61953, 'a'), false, ""},
      {"61,439 bytes (60 KB less half) take it", std::string(61439, 'a'), true, "Zeugnis\r\n"},
      {"UTF-16 little-endian", std::string("\xFF\xFE", 2) + le("a\r\n"), true, le("Zeugnis\r\n")},
      {"UTF-16 big-endian", std::string("\xFE\xFF", 2) + be("a\r\n"), true, be("Zeugnis\r\n")},
      {"UTF-8 mark: 8-bit", "\xEF\xBB\xBF" "a\r\n", true, "Zeugnis\r\n"},
      {"no line end at the end", "a", true, "Zeugnis\r\n"},
      {"empty file", "", true, "Zeugnis\r\n"},
  };
  SetCurrentUILanguage(german);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    writeBytes(dir / "BENUTZER.DIC", k.before);
    // The recorded messages are cleared for each case, since the check for one box would otherwise
    // count those of earlier cases.
    boxes.shown.clear();
    // The answer is True even if the file is too large and nothing is written; only the message
    // tells the user, so a caller cannot conclude from True that the word was stored.
    EXPECT_TRUE(AppendToUserWordList(true, storePath(dir / "BENUTZER.DIC"), u"Zeugnis"));
    EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), k.before + k.appended);
    if (k.grows) {
      EXPECT_TRUE(boxes.shown.empty());
    } else {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_EQ(toUtf8(boxes.shown[0].text), "MS-Word Wörterbuch nicht vorhanden\rNeues Wörterbuch anlegen");
      EXPECT_EQ(toUtf8(boxes.shown[0].title), "Fehler");
    }
  }
  SetCurrentUILanguage(english);
}

TEST_F(CustomDictionaryAppend, FailuresShowTheSystemsTextAndTheFile) {
  boxes.answer();
  EXPECT_FALSE(AppendToUserWordList(true, storePath(dir / "fehlt.dic"), u"Wort"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(toUtf8(boxes.shown[0].text), "Das System kann die angegebene Datei nicht finden.\n" + (dir / "fehlt.dic").string());
  // Never through a link.
  writeBytes(dir / "ziel.dic", "a\r\n");
  fs::create_symlink(dir / "ziel.dic", dir / "link.dic");
  EXPECT_FALSE(AppendToUserWordList(true, storePath(dir / "link.dic"), u"Wort"));
  // The link is refused as a whole: the answer is False and the file it points to keeps its bytes.
  EXPECT_EQ(readBytes(dir / "ziel.dic"), "a\r\n");
  // Without custom dictionaries nothing is written and the answer is True.
  word.state->customDictionaries.clear();
  // The two failures above have left their messages, which must go before silence can be checked.
  boxes.shown.clear();
  // The same missing file gave False at the start of this test. Now the list of custom
  // dictionaries is empty, so the file is not tried at all.
  EXPECT_TRUE(AppendToUserWordList(true, storePath(dir / "fehlt.dic"), u"Wort"));
  EXPECT_TRUE(boxes.shown.empty());
}

// The parameter decides only whether the user is told: without an active folder the answer is
// False either way, and True as argument adds the message.
TEST_F(CustomDictionaryAppend, TheActiveCustomDictionaryCheck) {
  SetCurrentUILanguage(english);
  EXPECT_TRUE(HasActiveCustomDictionary(true));
  word.state->activePath = u"";
  EXPECT_FALSE(HasActiveCustomDictionary(false));
  // This has to come before the call with True, which records a box of its own.
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(HasActiveCustomDictionary(true));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(toUtf8(boxes.shown[0].text),
            "No Word user dictionary exists. You can not use this function before you have created one.");
  EXPECT_EQ(toUtf8(boxes.shown[0].title), "Spell Check");
}

TEST(CustomDictionaryLocal, AppendsToTheUserWordListOfTheDictionary) {
  SpellBoxScript boxes;
  const fs::path dir = freshFolder("custom_local") / "Daten.alt";
  fs::create_directories(dir);
  // The list is cut at the first full stop of the file name, not of a folder.
  EXPECT_TRUE(AppendToUserWordList(false, storePath(dir / "de_de20062.oxd"), u"Zeugnisnote"));
  EXPECT_TRUE(AppendToUserWordList(false, storePath(dir / "de_de20062.oxd"), u"Bär"));
  // The first append creates the list file beside the dictionary with the ending "oxu". Words are
  // added at the end in the order they come, not sorted, and "ä" is stored as the single byte E4.
  EXPECT_EQ(readBytes(dir / "de_de20062.oxu"), "Zeugnisnote\r\nB\xE4r\r\n");
  // No full stop in the file name: nothing written, True.
  EXPECT_TRUE(AppendToUserWordList(false, storePath(dir / "ohnepunkt"), u"x"));
  EXPECT_FALSE(fs::exists(dir / "ohnepunkt.oxu"));
  // A link in place of the list is not followed.
  writeBytes(dir / "ziel.txt", "");
  fs::create_symlink(dir / "ziel.txt", dir / "verlinkt.oxu");
  EXPECT_FALSE(AppendToUserWordList(false, storePath(dir / "verlinkt.oxd"), u"x"));
  EXPECT_EQ(readBytes(dir / "ziel.txt"), "");
  // One box in all: the appends before the link, including the one without a full stop, showed
  // nothing.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(toUtf8(boxes.shown[0].text), "Zugriff verweigert\n" + (dir / "verlinkt.oxu").string());
  EXPECT_TRUE(boxes.shown.size() == 1u);
}

// The control itself keeps the mark and the language line, so its save takes only the two paths.
TEST(CustomDictionaryControl, MembersKeepTheStateBetweenLoadAndSave) {
  const fs::path dir = freshFolder("custom_members");
  writeBytes(dir / "BENUTZER.DIC", std::string("\xFF\xFE", 2) + le("#LID 1031\r\nb\r\na\r\n"));
  Ortholux control;
  control.loadwordwordbook(storePath(dir / "BENUTZER.DIC"));
  EXPECT_EQ(control.list1().ListCount(), 2u);
  control.list1().AddItem(u"c");
  EXPECT_TRUE(control.savewordwordbook(storePath(dir / "BENUTZER.DIC"), storePath(dir / "oxdtemp.dic")));
  // The added word is written in UTF-16 behind the language line. Had the control lost its state
  // after the load, the file would be 8-bit text without mark and "#LID 1031".
  EXPECT_EQ(readBytes(dir / "BENUTZER.DIC"), std::string("\xFF\xFE", 2) + le("#LID 1031\r\na\r\nb\r\nc\r\n"));
}

}  // namespace
}  // namespace mv::spellcheck
