// The word store's files: the converter's ".oxd" bytes and boxes, the two loading phases, the user
// dictionary read and written back, the base names, and hostile or oversized files, each with its
// message and result and the old file left whole.
#include "spellcheck/engine/kcollection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "platform/os/files.h"
#include "tests/spellcheck/spell_fixture.h"

namespace mv::spellcheck {
namespace {

// The closing LF matters: the converter puts "###" straight after the affix text, so here the
// marker starts a line of its own.
const std::string kAff = "SET ISO8859-1\nSFX E Y 1\nSFX E 0 e .\n";

// Runs one loading phase.
bool readPhase(kCollection& store, const fs::path& file, bool filling) {
  // The phase is a switch outside the store, so it is set before the call and put back to reading
  // afterwards; a test that left it on filling would change what the next ReadFromFile does.
  SetWordBookFillPhase(filling);
  // The filling phase gets an empty path because it enters the lines that the reading phase left
  // pending in the store; the file argument counts only when reading.
  const bool ok = store.ReadFromFile(filling ? std::u16string() : storePath(file));
  SetWordBookFillPhase(false);
  return ok;
}

// Gives the result of the reading phase alone. The filling phase runs even after a failed read,
// and its own result is dropped, so a test that needs it calls readPhase itself.
bool load(kCollection& store, const fs::path& file) {
  const bool read = readPhase(store, file, false);
  readPhase(store, file, true);
  return read;
}

// Looks up by key, since the Variant holds text; a numeric Variant would ask for a position. An
// absent key becomes "<Null>", which keeps it apart from a stored item, even an empty one.
std::string itemOf(kCollection& store, const char* key) {
  const Variant v = store.Item(Variant(fromUtf8(key)));
  return v.isNull() ? "<Null>" : toUtf8(v.text());
}

// The bytes of a literal that may hold NUL bytes (without its final NUL).
template <size_t N>
std::string bytesOf(const char (&text)[N]) {
  // The length is passed because building from the pointer alone would stop at the first NUL
  // inside: "1\nHu\0nd\tX\n" would end after "Hu".
  return std::string(text, N - 1);
}

// A file of the given size whose bytes are all zero, made without writing them.
void sparseFile(const fs::path& file, uint64_t size) {
  // truncate works only on a file that exists, so an empty one is made first and then stretched.
  writeBytes(file, "");
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with a file of
  // the wrong size but is still marked as failed.
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
}

// ---- the converter -------------------------------------------------------------------------------------

struct ConvertCase {
  const char* name;
  std::string dic;    // UTF-8, stored as code page 1252
  // The number is the count of LFs in the list, not of words: "2\nHund/E\nKatze\n" has three and
  // gives 3, without the last LF it gives 2, and "0" gives 0. An empty list gives -1. A number
  // that is not negative has a blank in the place of the sign, hence the two spaces.
  std::string box;    // the "Grund-Wörter" text
  // Without the CR LF that the converter adds at the end of the file; the comparison appends it.
  std::string words;  // the expected word part, UTF-8
};

TEST(KCollectionConverterTest, WordLinesGetTheirPhoneticKey) {
  const std::string longWord(40000, 'a');
  const std::vector<ConvertCase> cases = {
      {"worked example", "2\nHund/E\nKatze\n", "Grund-Wörter  3", "2\nHund/E/HNT\nKatze//KTS\n"},
      {"CR LF lines (line 0 keeps its CR)", "2\r\nHund/E\r\nKatze\r\n", "Grund-Wörter  3",
       "2\r\nHund/E/HNT\nKatze//KTS\n"},
      {"last line without LF stays as it is", "2\nHund/E\nKatze", "Grund-Wörter  2", "2\nHund/E/HNT\nKatze"},
      {"two slashes pass unchanged", "1\nHaus/AB/X\n", "Grund-Wörter  2", "1\nHaus/AB/X\n"},
      {"umlauts", "1\nBär\n", "Grund-Wörter  2", "1\nBär//PR\n"},
      {"control characters leave the word", bytesOf("1\nHu\0nd\tX\n"), "Grund-Wörter  2",
       "1\nHundX//HNTKS\n"},
      {"a word too long for a key is left out", "2\n" + longWord + "\nHund\n", "Grund-Wörter  3", "2\nHund//HNT\n"},
      {"one line only", "0", "Grund-Wörter  0", "0"},
      {"empty list", "", "Grund-Wörter -1", ""},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshFolder("convert");
    writeBytes(dir / "de_xx.dic", cp1252(c.dic));
    writeBytes(dir / "de_xx.aff", kAff);
    MessageCatcher boxes;
    kCollection store;
    EXPECT_TRUE(store.CreateDictionaryWithSuggestions(storePath(dir / "de_xx.dic")));
    // Comparing the whole vector also proves that a successful run shows no second box.
    EXPECT_EQ(boxes.texts, std::vector<std::string>{c.box});
    EXPECT_EQ(boxes.titles, std::vector<std::string>{""});
    // The whole file is compared as bytes: affix text unchanged, "###", the word part in code page
    // 1252, then CR LF. When the file is loaded, that CR turns up as a word line of its own.
    EXPECT_EQ(readBytes(dir / "de_xx.oxd"), kAff + "###" + cp1252(c.words) + "\r\n");
    EXPECT_EQ(store.Count(), 0) << "the store itself is not touched";
  }
}

struct ConvertFailure {
  const char* name;
  std::string dicName;             // "" : no ".dic"
  std::string dic;
  // An empty string would write an empty affix file, so a missing one needs a marker of its own.
  std::string aff;                 // "<none>": no ".aff"
  std::vector<std::string> texts;  // "$DIR" stands for the folder
  // Runs parallel to texts, one title for each box, in the order shown.
  std::vector<std::string> titles;
};

// The order of the boxes shows the order of the work: the word list is read first and its count
// shown, and only then do the affix file, the base name and the word lines fail. That is why just
// the case without a word list has a single box. Lines in messages count from 1 and include the
// count line: in "3\nHund\n\nKatze\n" the empty line is number 3.
TEST(KCollectionConverterTest, FailuresShowTheirBoxAndWriteNothing) {
  const std::vector<ConvertFailure> cases = {
      {"no affix file", "de_xx.dic", "1\nHund\n", "<none>",
       {"Grund-Wörter  2", "Das System kann die angegebene Datei nicht finden.\n$DIR/de_xx.aff"},
       {"", "Kein Affix File xxx.aff"}},
      {"affix file holding ###", "de_xx.dic", "1\nHund\n", "SET x\nTRY ###\n",
       {"Grund-Wörter  2", "Die Affixdatei $DIR/de_xx.aff enthält \"###\"."}, {"", ""}},
      {"an empty word line", "de_xx.dic", "3\nHund\n\nKatze\n", kAff,
       {"Grund-Wörter  4", "Die Wortliste $DIR/de_xx.dic enthält in Zeile 3 eine leere Zeile."}, {"", ""}},
      {"no word list", "", "", kAff,
       {"Das System kann die angegebene Datei nicht finden.\n$DIR/de_xx.dic"}, {""}},
      {"a file name without a full stop", "wortliste", "1\nHund\n", kAff,
       {"Grund-Wörter  2", "Der Dateiname $DIR/wortliste hat keinen Punkt: es lässt sich kein Wörterbuchname bilden."},
       {"", ""}},
  };
  for (const ConvertFailure& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshFolder("convert_fail");
    // With no list to write, the path still needs a name, so that the converter looks for a file
    // that is not there.
    const std::string name = c.dicName.empty() ? "de_xx.dic" : c.dicName;
    if (!c.dicName.empty()) writeBytes(dir / name, cp1252(c.dic));
    if (c.aff != "<none>") writeBytes(dir / "de_xx.aff", c.aff);
    MessageCatcher boxes;
    kCollection store;
    EXPECT_FALSE(store.CreateDictionaryWithSuggestions(storePath(dir / name)));
    std::vector<std::string> expected;
    for (std::string t : c.texts) {
      // Searches again from the start after each replacement, so a text may name the folder more
      // than once; 4 is the length of "$DIR". The loop ends because the folder's path does not
      // hold the mark itself.
      for (size_t at; (at = t.find("$DIR")) != std::string::npos;) t.replace(at, 4, dir.string());
      expected.push_back(t);
    }
    EXPECT_EQ(boxes.texts, expected);
    EXPECT_EQ(boxes.titles, c.titles);
    EXPECT_FALSE(fs::exists(dir / "de_xx.oxd"));
    // The case without a full stop would betray itself under this name, not under de_xx.oxd.
    EXPECT_FALSE(fs::exists(dir / "wortliste.oxd"));
  }
}

TEST(KCollectionConverterTest, OversizedInputsAreRefused) {
  const fs::path dir = freshFolder("convert_big");
  // 65 MiB, that is 68,157,440 bytes, which is over the size the converter accepts.
  const uint64_t big = uint64_t{65} << 20;
  {
    sparseFile(dir / "gross.dic", big);
    writeBytes(dir / "gross.aff", kAff);
    MessageCatcher boxes;
    kCollection store;
    // The size is refused before the lines are counted, so no "Grund-Wörter" box comes first.
    EXPECT_FALSE(store.CreateDictionaryWithSuggestions(storePath(dir / "gross.dic")));
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Die Datei " + (dir / "gross.dic").string() + " ist zu groß für ein Wörterbuch."});
  }
  {
    writeBytes(dir / "affix.dic", "1\nHund\n");
    sparseFile(dir / "affix.aff", big);
    MessageCatcher boxes;
    kCollection store;
    EXPECT_FALSE(store.CreateDictionaryWithSuggestions(storePath(dir / "affix.dic")));
    // ASSERT rather than EXPECT, because the next lines index the second box. The first is the
    // count of the small word list, which was read without trouble.
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], "Die Datei " + (dir / "affix.aff").string() + " ist zu groß für ein Wörterbuch.");
    // An affix file that is too big gets the same title as a missing one; only the text tells them
    // apart.
    EXPECT_EQ(boxes.titles[1], "Kein Affix File xxx.aff");
  }
  EXPECT_FALSE(fs::exists(dir / "gross.oxd"));
  EXPECT_FALSE(fs::exists(dir / "affix.oxd"));
}

TEST(KCollectionConverterTest, AFailedWriteLeavesTheOldDictionaryWhole) {
  const fs::path dir = freshFolder("convert_write");
  writeBytes(dir / "de_xx.dic", "1\nHund\n");
  writeBytes(dir / "de_xx.aff", kAff);
  writeBytes(dir / "de_xx.oxd", "alt");
  MessageCatcher boxes;
  kCollection store;
  // Armed after the three files are set up, so that the fault meets the converter's write and not
  // the preparation.
  platform::failNextWritesForTesting(ENOSPC);
  EXPECT_FALSE(store.CreateDictionaryWithSuggestions(storePath(dir / "de_xx.dic")));
  // Disarmed before anything else is written; a fault left armed would reach into later tests.
  platform::failNextWritesForTesting(0, 0);
  EXPECT_EQ(readBytes(dir / "de_xx.oxd"), "alt");
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.\n" + (dir / "de_xx.oxd").string());
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  // The three are the word list, the affix file and the old dictionary; a fourth would be a
  // leftover of the broken write.
  EXPECT_EQ(files, 3u) << "no temporary file left";
}

// ---- loading -------------------------------------------------------------------------------------------

// The worked example's dictionary file, as the converter makes it.
const std::string kWorkedOxd = kAff + "###2\nHund/E/HNT\nKatze//KTS\n\r\n";

// The reading phase parses the affix text and only stores the word lines; the filling phase turns
// them into entries. Of "2\nHund/E/HNT\nKatze//KTS\n\r\n" the count line and the empty rest after
// the last LF are not pending, which leaves three lines. The lone CR is used up in filling but
// makes no entry, so the store ends with two words.
TEST(KCollectionLoadTest, TwoPhasesEnterTheWordLines) {
  const fs::path dir = freshFolder("load");
  writeBytes(dir / "de_xx.oxd", kWorkedOxd);
  MessageCatcher boxes;
  kCollection store;
  // -1 means that nothing has been read yet, while 0 means that all lines read have been entered.
  EXPECT_EQ(store.PendingWordLineCount(), -1);
  EXPECT_TRUE(readPhase(store, dir / "de_xx.oxd", false));
  EXPECT_EQ(store.Count(), 0) << "the reading phase enters no dictionary word";
  EXPECT_EQ(store.PendingWordLineCount(), 3) << "Hund, Katze and the lone CR";
  ASSERT_EQ(store.affixTable().groups().size(), 1u);
  EXPECT_TRUE(readPhase(store, {}, true));
  EXPECT_EQ(store.PendingWordLineCount(), 0);
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(itemOf(store, "Hund"), "E");
  // A word without flags is stored with the item "#", so a stored word can be told from a missing
  // one.
  EXPECT_EQ(itemOf(store, "Katze"), "#");
  EXPECT_EQ(itemOf(store, "Maus"), "<Null>");
  EXPECT_EQ(itemOf(store, "hund"), "<Null>") << "keys compare exactly";
  EXPECT_EQ(toUtf8(store.Itemkey(Variant::i4(1)).text()), "Katze") << "positions count from 0";
  // Colnewb is the second index, from the phonetic key to the word.
  EXPECT_EQ(toUtf8(store.Colnewb->mItem(Variant(u"KTS")).text()), "Katze");
  EXPECT_TRUE(boxes.texts.empty());
}

// The first entry of a key stays, so the order of loading decides: Hund from the user file takes
// position 0 and the later "Hund/E" changes nothing. The count is 3 for Hund, Bär and Katze. The
// user file is found through the base name it shares with the dictionary.
TEST(KCollectionLoadTest, UserWordsComeFirstAndKeepNoFlags) {
  const fs::path dir = freshFolder("load_user");
  writeBytes(dir / "de_xx.oxd", kWorkedOxd);
  writeBytes(dir / "de_xx.oxu", cp1252("Hund\r\nBär\r\n"));
  kCollection store;
  EXPECT_TRUE(load(store, dir / "de_xx.oxd"));
  EXPECT_EQ(store.Count(), 3);
  EXPECT_EQ(itemOf(store, "Hund"), "#") << "the user word stays, without the dictionary's flags";
  EXPECT_EQ(toUtf8(store.Item(Variant::i4(0)).text()), "#");
  EXPECT_EQ(toUtf8(store.Itemkey(Variant::i4(0)).text()), "Hund");
  EXPECT_EQ(toUtf8(store.Colnewb->mItem(Variant(u"PR")).text()), "Bär") << "a user word gets its phonetic key";
}

TEST(KCollectionLoadTest, OnlyInCompoundWordsStayOut) {
  const fs::path dir = freshFolder("load_compound");
  writeBytes(dir / "de_xx.oxd", "#\nONLYINCOMPOUND o\n###2\nHaus/o/HS\nHund/E/HNT\nFisch/Eo/FX\n\r\n");
  kCollection store;
  EXPECT_TRUE(load(store, dir / "de_xx.oxd"));
  EXPECT_EQ(toUtf8(store.OnlyInCompoundFlags()), "o");
  EXPECT_EQ(itemOf(store, "Haus"), "<Null>");
  EXPECT_EQ(itemOf(store, "Fisch"), "<Null>");
  EXPECT_EQ(itemOf(store, "Hund"), "E");
}

TEST(KCollectionLoadTest, FillingYieldsAfterEvery10001Lines) {
  const fs::path dir = freshFolder("load_yield");
  std::string oxd = "#\n###25000\n";
  // Each word differs, so the store's count equals the number of lines entered and can serve as a
  // progress mark.
  for (int i = 0; i < 25000; ++i) oxd += "w" + std::to_string(i) + "//W\n";
  writeBytes(dir / "de_xx.oxd", oxd + "\r\n");
  kCollection store;
  std::vector<int32_t> countsAtYield;
  // The callback holds references to locals of this test, so the former seam has to be back in
  // place before they go out of scope.
  const YieldSeam previous = SetYieldSeam([&] { countsAtYield.push_back(store.Count()); });
  EXPECT_TRUE(load(store, dir / "de_xx.oxd"));
  SetYieldSeam(previous);
  // With the closing CR there are 25001 lines: the yields come after 10001 and 20002, and a third
  // would need 30003.
  EXPECT_EQ(countsAtYield, (std::vector<int32_t>{10001, 20002})) << "the store is seen partly filled";
  EXPECT_EQ(store.Count(), 25000);
}

TEST(KCollectionLoadTest, AReadingPhaseDuringTheYieldKeepsItsLines) {
  const fs::path dir = freshFolder("load_reentry");
  std::string first = "#\n###x\n";
  for (int i = 0; i < 10005; ++i) first += "w" + std::to_string(i) + "//W\n";
  writeBytes(dir / "first.oxd", first + "\r\n");
  writeBytes(dir / "second.oxd", kWorkedOxd);
  kCollection store;
  bool reentered = false;
  const YieldSeam previous = SetYieldSeam([&] {
    // Reads the second dictionary once only, even if a later filling yields again.
    if (reentered) return;
    reentered = true;
    // The callback runs while the phase is filling. Without this switch ReadFromFile would fill
    // again instead of reading the file.
    SetWordBookFillPhase(false);
    store.ReadFromFile(storePath(dir / "second.oxd"));
    // Gives the interrupted filling the phase it had before the yield.
    SetWordBookFillPhase(true);
  });
  EXPECT_TRUE(load(store, dir / "first.oxd"));
  SetYieldSeam(previous);
  EXPECT_TRUE(reentered);
  EXPECT_EQ(store.PendingWordLineCount(), 3) << "the second dictionary's lines wait for their own filling phase";
  EXPECT_TRUE(readPhase(store, {}, true));
  EXPECT_EQ(itemOf(store, "Hund"), "E");
}

struct LoadCase {
  const char* name;
  std::string file;           // "" : no file
  std::string bytes;
  // The result of the reading phase only.
  bool result;
  std::vector<std::string> texts;  // "$FILE" stands for the path
  int32_t count;              // words after the filling phase
};

// A false result does not mean that nothing was kept: with a rule before its header the reading
// phase reports the fault, yet the word line is still pending and Hund is entered afterwards. The
// opposite also occurs: a file name without a full stop reads as true and yields no words.
TEST(KCollectionLoadTest, OddAndHostileDictionaryFiles) {
  // The hostile files are the dictionary reader's fuzz seeds.
  auto seed = [](const char* name) {
    // The seeds come from the source tree, so the tests need it at run time; changing a seed there
    // can change the counts expected here.
    return readBytes(fs::path(MEROVISTA_SOURCE_DIR) / "spellcheck/fuzz/corpus/dictionary_reader" / name);
  };
  const std::string noHashes = "Die Datei $FILE enthält kein \"###\" und ist daher kein Wörterbuch.";
  const std::vector<LoadCase> cases = {
      {"no ###", "de_xx.oxd", seed("no_hashes.oxd"), false, {noHashes}, 0},
      {"cut inside the affix text", "de_xx.oxd", seed("truncated_affix.oxd"), false, {noHashes}, 0},
      {"cut inside the word lines", "de_xx.oxd", seed("truncated_words.oxd"), true, {}, 1},
      {"UTF-16", "de_xx.oxd", seed("utf16.oxd"), false, {noHashes}, 0},
      {"binary", "de_xx.oxd", seed("binary.oxd"), false, {noHashes}, 0},
      {"NUL bytes and a line without fields", "de_xx.oxd", seed("nul_bytes.oxd"), true, {}, 1},
      {"affix text holding ###", "de_xx.oxd", seed("hashes_in_affix.oxd"), true, {}, 0},
      {"a rule before its header", "de_xx.oxd", "#\nSFX E 0 e .\n###1\nHund//HNT\n\r\n", false,
       {"Die Affixregeln der Datei $FILE sind fehlerhaft: eine Regel steht vor ihrer Kopfzeile."}, 1},
      {"missing file", "", "", false, {"Das System kann die angegebene Datei nicht finden.\n$FILE"}, 0},
      {"no full stop in the file name", "woerterbuch", kWorkedOxd, true, {}, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshFolder("load_odd");
    const fs::path file = dir / (c.file.empty() ? "fehlt.oxd" : c.file);
    if (!c.file.empty()) writeBytes(file, c.bytes);
    MessageCatcher boxes;
    kCollection store;
    EXPECT_EQ(readPhase(store, file, false), c.result);
    std::vector<std::string> expected;
    for (std::string t : c.texts) {
      // One replacement is enough, since each message names the file once; 5 is the length of
      // "$FILE".
      if (const size_t at = t.find("$FILE"); at != std::string::npos) t.replace(at, 5, file.string());
      expected.push_back(t);
    }
    // Compared before the filling phase, which can show a box of its own when there are no lines
    // to enter.
    EXPECT_EQ(boxes.texts, expected);
    readPhase(store, {}, true);
    EXPECT_EQ(store.Count(), c.count);
  }
}

TEST(KCollectionLoadTest, OversizedFilesAreRefused) {
  const fs::path dir = freshFolder("load_big");
  sparseFile(dir / "gross.oxd", uint64_t{65} << 20);
  writeBytes(dir / "klein.oxd", kWorkedOxd);
  sparseFile(dir / "klein.oxu", uint64_t{65} << 20);
  {
    MessageCatcher boxes;
    kCollection store;
    EXPECT_FALSE(readPhase(store, dir / "gross.oxd", false));
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Die Datei " + (dir / "gross.oxd").string() + " ist zu groß für ein Wörterbuch."});
  }
  {
    MessageCatcher boxes;
    kCollection store;
    // The box about the user file is shown all the same, and both dictionary words are entered.
    EXPECT_TRUE(load(store, dir / "klein.oxd")) << "an unreadable user dictionary is no failure of the load";
    EXPECT_EQ(boxes.texts,
              std::vector<std::string>{"Die Datei " + (dir / "klein.oxu").string() + " ist zu groß für ein Wörterbuch."});
    EXPECT_EQ(store.Count(), 2);
  }
  {
    MessageCatcher boxes;
    kCollection store;
    // The path names the dictionary, but the file read is the ".oxu" beside it. Called directly,
    // the same refusal is a failure.
    EXPECT_FALSE(store.ReadUserDicFromFile(storePath(dir / "klein.oxd")));
    EXPECT_EQ(boxes.texts.size(), 1u);
  }
}

TEST(KCollectionLoadTest, FillingWithoutAReadingPhase) {
  MessageCatcher boxes;
  kCollection store;
  // Filling with nothing read shows a message but still returns true.
  EXPECT_TRUE(readPhase(store, {}, true));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Es wurde kein Wörterbuch gelesen: es gibt keine Wortzeilen einzutragen."});
  EXPECT_EQ(store.Count(), 0);
}

TEST(KCollectionLoadTest, ANewReadingPhaseDropsEveryWord) {
  const fs::path dir = freshFolder("load_again");
  writeBytes(dir / "de_xx.oxd", kWorkedOxd);
  kCollection store;
  store.setUppercaseI(true);
  // An ignored word lives only in the store and in no file, so nothing can bring it back once the
  // reading phase has cleared the entries.
  store.Add(kIgnoredWordItem, u"Ignoriert", u"");
  EXPECT_TRUE(load(store, dir / "de_xx.oxd"));
  EXPECT_EQ(itemOf(store, "Ignoriert"), "<Null>");
  EXPECT_TRUE(store.UppercaseI()) << "the switch keeps its value";
}

// ---- base names ----------------------------------------------------------------------------------------

TEST(KCollectionBaseNameTest, CutAtTheFileNamesFirstFullStop) {
  // Only the part after the last slash is searched, so full stops in folders such as "Daten.alt"
  // or ".local" do not cut. The first full stop counts, not the last: "de.de.oxd" gives "de". With
  // none there is no base name at all, which is nullopt and not an empty text.
  const std::vector<std::pair<std::u16string, std::optional<std::u16string>>> cases = {
      {u"/a/b/de_de.oxd", u"/a/b/de_de"},
      {u"/a/Daten.alt/de_de20062.oxd", u"/a/Daten.alt/de_de20062"},
      {u"/home/u/.local/share/merovista/de_de.oxd", u"/home/u/.local/share/merovista/de_de"},
      {u"de.de.oxd", u"de"},
      {u"/a.b/ohne", std::nullopt},
      {u"ohne", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& [path, base] : cases) EXPECT_EQ(DictionaryBaseName(path), base) << toUtf8(path);
}

TEST(KCollectionBaseNameTest, TheUserDictionaryLiesBesideTheDictionary) {
  const fs::path dir = freshFolder("base");
  fs::create_directories(dir / "Daten.alt");
  writeBytes(dir / "Daten.alt/de_xx.oxd", kWorkedOxd);
  writeBytes(dir / "Daten.alt/de_xx.oxu", "Nutzerwort\r\n");
  // A decoy: cutting at the full stop of the folder "Daten.alt" would lead to this file instead of
  // the one beside the dictionary.
  writeBytes(dir / "Daten.oxu", "Falsch\r\n");
  kCollection store;
  EXPECT_TRUE(load(store, dir / "Daten.alt/de_xx.oxd"));
  EXPECT_EQ(itemOf(store, "Nutzerwort"), "#");
  EXPECT_EQ(itemOf(store, "Falsch"), "<Null>");
}

// ---- the user dictionary -------------------------------------------------------------------------------

TEST(KCollectionUserDictionaryTest, ReadAndWrittenBackByteForByte) {
  const fs::path dir = freshFolder("user");
  // Lines end at a CR, with or without an LF after it. That gives five: "eins", an empty one,
  // "zwei", "drei\nvier" and "Äußerung", the last without any line end.
  writeBytes(dir / "de_xx.oxu", cp1252("eins\r\n\r\nzwei\rdrei\nvier\r\nÄußerung"));
  kCollection store;
  EXPECT_TRUE(store.ReadUserDicFromFile(storePath(dir / "de_xx.oxd")));
  EXPECT_EQ(store.Count(), 5);
  EXPECT_EQ(itemOf(store, "drei\nvier"), "drei\nvier") << "a lone LF stays in the line";
  EXPECT_EQ(itemOf(store, ""), "#") << "an empty line is an empty key";
  EXPECT_EQ(itemOf(store, "Äußerung"), "Äußerung");
  // The extension does not matter: the path is cut to its base name and ".oxu" is added.
  EXPECT_TRUE(store.WriteToFile(storePath(dir / "de_xx.irgendwas")));
  // The writer puts out the items, not the keys. A user word has itself as its item, so it returns
  // unchanged, while the empty line returns as its item "#". Each line gets CR LF, including the
  // one that had a lone CR and the last one.
  EXPECT_EQ(readBytes(dir / "de_xx.oxu"), cp1252("eins\r\n#\r\nzwei\r\ndrei\nvier\r\nÄußerung\r\n"));
}

TEST(KCollectionUserDictionaryTest, IgnoredWordsAreNotWritten) {
  const fs::path dir = freshFolder("user_ignored");
  kCollection store;
  EXPECT_TRUE(store.Add(kIgnoredWordItem, u"Wort", u""));
  EXPECT_TRUE(store.WriteToFile(storePath(dir / "de_xx.oxd")));
  // The file is written although no word qualifies: it is empty, not absent.
  EXPECT_EQ(readBytes(dir / "de_xx.oxu"), "");
  EXPECT_TRUE(store.Add(u"", u"Neu", u""));
  EXPECT_TRUE(store.WriteToFile(storePath(dir / "de_xx.oxd")));
  EXPECT_EQ(readBytes(dir / "de_xx.oxu"), "#\r\n");
}

TEST(KCollectionUserDictionaryTest, PathsAndFilesThatCannotServe) {
  const fs::path dir = freshFolder("user_fail");
  writeBytes(dir / "ohne", "x\r\n");
  MessageCatcher boxes;
  kCollection store;
  store.Add(u"a", u"a", u"");
  EXPECT_FALSE(store.ReadUserDicFromFile(storePath(dir / "ohne")));
  EXPECT_EQ(store.Count(), 1) << "nothing cleared without a base name";
  EXPECT_FALSE(store.WriteToFile(storePath(dir / "ohne")));
  // This path has a base name, so the store is cleared before the file is looked for; the word
  // added above is gone although the read fails.
  EXPECT_FALSE(store.ReadUserDicFromFile(storePath(dir / "fehlt.oxd")));
  EXPECT_EQ(store.Count(), 0);
  EXPECT_TRUE(boxes.texts.empty()) << "a missing user dictionary shows nothing";
}

TEST(KCollectionUserDictionaryTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path dir = freshFolder("user_write");
  writeBytes(dir / "de_xx.oxu", "alt\r\n");
  kCollection store;
  // The word is given as item and as key, as reading a user file does, because the item is what
  // would be written.
  store.Add(u"neu", u"neu", u"");
  platform::failNextWritesForTesting(ENOSPC);
  EXPECT_FALSE(store.WriteToFile(storePath(dir / "de_xx.oxd")));
  platform::failNextWritesForTesting(0, 0);
  EXPECT_EQ(readBytes(dir / "de_xx.oxu"), "alt\r\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  // The one file is the old user dictionary.
  EXPECT_EQ(files, 1u) << "no temporary file left";
}

// ---- store operations ----------------------------------------------------------------------------------

TEST(KCollectionStoreTest, PositionsCountFromZeroAndTheFirstKeyStays) {
  kCollection store;
  EXPECT_TRUE(store.Add(u"E", u"Hund", u"HNT"));
  EXPECT_TRUE(store.Add(u"", u"Katze", u"KTS"));
  EXPECT_TRUE(store.Add(u"X", u"Hund", u"HNT")) << "a repeated key changes nothing and is no fault";
  EXPECT_EQ(store.Count(), 2);
  EXPECT_EQ(itemOf(store, "Hund"), "E");
  EXPECT_EQ(toUtf8(store.Item(Variant::i4(0)).text()), "E");
  // A two-byte integer is taken as a position just like a four-byte one.
  EXPECT_EQ(toUtf8(store.Itemkey(Variant::i2(1)).text()), "Katze");
  // A position past the end gives Null and no fault; valid ones here are 0 and 1.
  EXPECT_TRUE(store.Item(Variant::i4(2)).isNull());
  EXPECT_TRUE(store.Item(Variant::null()).isNull());
  // Removing by position takes the key with it. The next removal goes by text, so it does not
  // depend on how the positions moved.
  store.Remove(Variant::i4(0));
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(itemOf(store, "Hund"), "<Null>");
  store.Remove(Variant(u"Katze"));
  EXPECT_EQ(store.Count(), 0);
  // Removing an unknown key, or clearing an empty store, does nothing and must not fault.
  store.Remove(Variant(u"Maus"));
  store.RemoveAll();
  EXPECT_EQ(store.Count(), 0);
}

}  // namespace
}  // namespace mv::spellcheck

namespace mv::spellcheck {
namespace {

// Lines of millions of separators: read without a fault, each giving the result of its format.
TEST(KCollectionHostileTest, LongLinesOfSeparators) {
  const fs::path dir = freshFolder("hostile_long");
  // 1,048,576 characters, long enough to expose a split that recurses for each separator or takes
  // quadratic time.
  const std::string blanks(1u << 20, ' ');
  const std::string slashes(1u << 20, '/');
  writeBytes(dir / "lang.oxd", "#\nSFX A Y 1" + blanks + "\n###1\nHund//HNT\n" + slashes + "\n\r\n");
  writeBytes(dir / "lang.oxu", std::string(1u << 20, '\r'));
  // Lives across both blocks, so the final comparison also proves that the load showed no box.
  MessageCatcher boxes;
  {
    kCollection store;
    EXPECT_TRUE(load(store, dir / "lang.oxd"));
    EXPECT_EQ(store.Count(), 2) << "the user dictionary's empty lines are one empty key, Hund, and the line of "
                                   "slashes has an empty word that is already there";
    // The user file holds no Hund, so the "#" comes from the empty flags field of "Hund//HNT".
    EXPECT_EQ(itemOf(store, "Hund"), "#");
  }
  writeBytes(dir / "lang.dic", "2\n" + slashes + "\nHund\n");
  writeBytes(dir / "lang.aff", "#\n");
  {
    kCollection store;
    EXPECT_TRUE(store.CreateDictionaryWithSuggestions(storePath(dir / "lang.dic")));
    // The line of slashes has at least two, so it passes unchanged; only Hund gets a key.
    EXPECT_EQ(readBytes(dir / "lang.oxd"), "#\n###2\n" + slashes + "\nHund//HNT\n\r\n");
  }
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Grund-Wörter  3"});
}

}  // namespace
}  // namespace mv::spellcheck
