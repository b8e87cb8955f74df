// The dialog texts: lookup by item and UI language, the fallbacks, texts kept verbatim, the language
// kept per thread, and the UTF-16 byte encoders.
#include "spellcheck/dialogs/language.h"

#include <gtest/gtest.h>

#include <thread>

#include "spellcheck/engine/text.h"

namespace mv::spellcheck {
namespace {

// Sets the thread's language back to English when a test ends, also after a failed ASSERT that
// leaves the test early. Without it the next test on this thread would start in the language set
// last.
struct LanguageGuard {
  ~LanguageGuard() { SetCurrentUILanguage(english); }
};

// Passes the language explicitly, so these lookups do not depend on the language set for the
// thread.
std::string languageText(int32_t item, int32_t language) { return toUtf8(GetLanguageText(item, language)); }

// For item 170 German and Italian have captions of their own, while languages 2, 3 and 5 give the
// English one. This concerns single items: the same languages have their own texts elsewhere, such
// as item 183 in Spanish.
TEST(LanguageTest, CorrectionCaptionInEveryLanguage) {
  LanguageGuard guard;
  const struct {
    int32_t language;
    const char* caption;
  } cases[] = {{1, "Rechtschreibung"}, {0, "Check Spelling"}, {2, "Check Spelling"},
               {3, "Check Spelling"},  {5, "Check Spelling"}, {4, "Correzione ortografica"}};
  for (const auto& c : cases) {
    SetCurrentUILanguage(c.language);
    EXPECT_EQ(toUtf8(GetLanguageText(170)), c.caption) << c.language;
  }
}

// The setter does not clamp or reject a number outside 0 to 5; it is the lookup that answers with
// an empty text. This check comes before the one for the item, so even the undefined item 115
// gives an empty text here and not its "missed" text.
TEST(LanguageTest, UnknownLanguageGivesEmptyTexts) {
  LanguageGuard guard;
  for (int32_t language : {6, -1, 100}) {
    SetCurrentUILanguage(language);
    EXPECT_EQ(CurrentUILanguage(), language) << "stored as it is";
    for (int32_t item : LanguageTextItems()) EXPECT_EQ(GetLanguageText(item), u"") << language << " " << item;
    EXPECT_EQ(GetLanguageText(115), u"") << language;
  }
}

// The number is written with a place for the sign: a blank for zero and positive numbers, a minus
// otherwise. So 115 gives " 115missed" and -7 gives "-7missed".
TEST(LanguageTest, UndefinedItemsGiveTheirNumberAndMissed) {
  for (int32_t language = 0; language <= 5; ++language) {
    EXPECT_EQ(languageText(115, language), " 115missed");
    EXPECT_EQ(languageText(100, language), " 100missed");
    EXPECT_EQ(languageText(275, language), " 275missed");
    EXPECT_EQ(languageText(0, language), " 0missed");
    EXPECT_EQ(languageText(-7, language), "-7missed");
  }
}

// The list is ascending and has gaps, for example at 108 and 115. Adding or removing an item means
// changing it here too, and a new item needs a text that is not empty in each of the languages 0
// to 5.
TEST(LanguageTest, TheItemNumbersAreTheTableOfTexts) {
  const std::vector<int32_t> want = {
      101, 102, 103, 104, 105, 106, 107, 109, 112, 113, 114, 120, 121, 122, 123, 124, 125, 126, 127,
      128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 140, 141, 142, 143, 144, 145, 146, 147, 148,
      149, 153, 154, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185,
      186, 187, 188, 189, 190, 191, 192, 193, 194, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
      210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 270, 271, 272, 273, 274};
  EXPECT_EQ(LanguageTextItems(), want);
  EXPECT_EQ(LanguageTextName(102), "TxtMenuAdd");
  EXPECT_EQ(LanguageTextName(109), "TxtNoSuggestions");
  EXPECT_EQ(LanguageTextName(149), "TxtDict_DE_DE20062");
  // An undefined item has an empty name, unlike its text, which carries the number.
  EXPECT_EQ(LanguageTextName(115), "");
  for (int32_t item : want) {
    for (int32_t language = 0; language <= 5; ++language) {
      EXPECT_FALSE(GetLanguageText(item, language).empty()) << item << " in " << language;
    }
  }
}

// Unusual spellings, blanks at the end and the quotation mark closing the German text 103 belong
// to the expected values. Tidying them in the table or here alone breaks the comparison, as it is
// made character by character.
TEST(LanguageTest, TextsAreKeptVerbatim) {
  const struct {
    int32_t item;
    int32_t language;
    const char* text;
  } cases[] = {
      {103, 1,
       "Es existiert kein Benutzerwörterbuch in MS-Word, Sie können erst Wörter hinzufügen, wenn ein "
       "Wörterbuch mit MS-Word angelegt wurde. \""},
      {103, 0, "No Word user dictionary exists. You can not use this function before you have created one."},
      {141, 1, "Deutsch (Schweitz)"},
      {218, 1, "Afrikanisch(Süd Afrika)"},
      {148, 5, "Deuts (Hervorming 2006)"},
      {179, 0, "the selected word will be change"},
      {182, 0, "allways change this word without furhter messages"},
      {153, 0, "„Please type in the name for the new dictionary"},
      {112, 0, "No dictionary path was selected "},
      {183, 0, "select a word "},
      {183, 2, "Selección de palabra "},
      {104, 5, "Spellingscontrolle "},
      {206, 2, "Epañol (Galicia)"},
      {103, 4,
       "No esiste nessun dizionario dell´utente in programma Word. Non è possible utilizare questa funzione "
       "senza aver creato un dizionario."},
      {107, 3, "n’a pas pu être trouvé. La vérification de l’orthographe n’est pas possible. "},
      {272, 0, "can’t create word object"},
      {272, 1, "Kann Word Objekt nicht erstellen"},
      {213, 5, "koerdiesch (Turkije)"},
      {170, 1, "Rechtschreibung"},
      {171, 1, "&Ignorieren"},
      {172, 1, "&Schließen"},
      {173, 1, "&Ersetzen"},
      {174, 1, "&Alle Ignorieren"},
      {175, 1, "&Hinzufügen"},
      {176, 1, "Alle Er&setzen"},
      {173, 0, "C&hange"},
      {109, 1, "Keine Vorschläge"},
      {109, 0, "No suggestions"},
      {101, 1, "Alle Ignorieren"},
      {102, 1, "Hinzufügen"},
      {105, 1, "Das Wörterbuch "},
      {106, 1, "wurde im Pfad "},
      {107, 1, "nicht gefunden. Es ist keine Rechtschreibprüfung möglich."},
      {273, 1, "MS-Word Wörterbuch nicht vorhanden"},
      {135, 1, "Neues Wörterbuch anlegen"},
      {113, 1, "Fehler"},
      {113, 5, "Fout"},
  };
  for (const auto& c : cases) EXPECT_EQ(languageText(c.item, c.language), c.text) << c.item << " in " << c.language;
}

// The members english and german hold the expected names, while the same words without "c." in the
// loop are the language constants. Leaving out the prefix would change the meaning.
TEST(LanguageTest, DictionaryNamesOfTheNorthernLanguages) {
  const struct {
    int32_t item;
    const char* english;
    const char* german;
  } cases[] = {{200, "Norwegian (Nynorsk)", "Norwegisch (Nynorsk)"},
               {201, "Norwegian (Bokmal)", "Norwegisch (Bokmal)"},
               {202, "Danish (Denmark)", "Dänisch"},
               {149, "German (up from 2006 V2)", "Deutsch (Reform 2006 V2)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(languageText(c.item, english), c.english);
    EXPECT_EQ(languageText(c.item, german), c.german);
  }
}

// These texts are pieces of a longer message, in German "Das Wörterbuch " and "wurde im Pfad ".
// Without the blank at the end, the text that follows would run into the last word.
TEST(LanguageTest, MessagePartsEndInABlankInEveryLanguage) {
  for (int32_t language = 0; language <= 5; ++language) {
    for (int32_t item : {105, 106}) {
      const std::u16string t = GetLanguageText(item, language);
      // Has to stop this test when the text is empty, because back() on an empty string is
      // undefined.
      ASSERT_FALSE(t.empty());
      EXPECT_EQ(t.back(), u' ') << item << " in " << language;
    }
  }
}

TEST(LanguageTest, ButtonCaptionsKeepAnAccessLetterInEveryLanguage) {
  // In Qt button captions the letter after "&" becomes the Alt shortcut. A translation without it
  // would leave that button without a keyboard shortcut, so each language is checked.
  for (int32_t item : {129, 130, 131, 132, 171, 172, 173, 174, 175, 176, 189, 191, 192, 193, 194}) {
    for (int32_t language = 0; language <= 5; ++language) {
      EXPECT_NE(GetLanguageText(item, language).find(u'&'), std::u16string::npos) << item << " in " << language;
    }
  }
}

// The order matters: German is set here first, then the new thread reads its own value before it
// changes it. Reading English there shows that the setting is not inherited, and reading German
// here afterwards shows that Italian did not leak back.
TEST(LanguageTest, TheLanguageBelongsToItsThread) {
  LanguageGuard guard;
  SetCurrentUILanguage(german);
  int32_t there = -1;
  std::u16string captionThere;
  std::thread([&] {
    there = CurrentUILanguage();
    captionThere = GetLanguageText(170);
    SetCurrentUILanguage(italian);
  }).join();
  EXPECT_EQ(there, english) << "a new thread starts in English";
  EXPECT_EQ(captionThere, u"Check Spelling");
  EXPECT_EQ(CurrentUILanguage(), german) << "the other thread's change stays there";
  EXPECT_EQ(GetLanguageText(170), u"Rechtschreibung");
}

// Each UTF-16 unit becomes two bytes: "ß" is 00DF, so DF 00 in little endian and 00 DF in big
// endian. No byte order mark is put in front, and the empty text gives no bytes.
TEST(LanguageTest, Utf16ByteEncoders) {
  const std::u16string word = u"Straße\r\n";
  EXPECT_EQ(ToUtf16LeBytes(word), (std::vector<uint8_t>{0x53, 0x00, 0x74, 0x00, 0x72, 0x00, 0x61, 0x00, 0xDF,
                                                        0x00, 0x65, 0x00, 0x0D, 0x00, 0x0A, 0x00}));
  EXPECT_EQ(ToUtf16BeBytes(word), (std::vector<uint8_t>{0x00, 0x53, 0x00, 0x74, 0x00, 0x72, 0x00, 0x61, 0x00,
                                                        0xDF, 0x00, 0x65, 0x00, 0x0D, 0x00, 0x0A}));
  // "€" is 20AC and becomes AC 20. The surrogate without its partner is written out like another
  // unit, neither replaced nor dropped.
  EXPECT_EQ(ToUtf16LeBytes(u"€\xD83D"), (std::vector<uint8_t>{0xAC, 0x20, 0x3D, 0xD8})) << "lone surrogate kept";
  EXPECT_EQ(ToUtf16BeBytes(u""), std::vector<uint8_t>{});
}

}  // namespace
}  // namespace mv::spellcheck
