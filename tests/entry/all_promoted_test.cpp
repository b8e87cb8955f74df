// "Alle versetzt" over every stored kind of text: the old text stays whole and "Versetzt" becomes its
// last paragraph once per press; new texts in the font of [Setup] "Font"/"FontSize"; the question; a
// text held elsewhere is named; the pupil shown before is shown again.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <map>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "entry/printing/all_promoted.h"
#include "grade_entry_fixture.h"
#include "platform/richtext/rtf_text.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Presses "Alle versetzt" in the entry window and compares the stored texts of subject 3, the
// boxes shown and the page on screen. The set-up gives the pupils texts of different shapes, so
// that one press covers them all. Stored texts are read from the table itself, raw where the
// formatting counts and as plain text where only the paragraphs do. The answers to the boxes are
// queued before the click, because the click runs the whole action including its questions.
class AllPromotedTest : public GradeEntryTest {
 protected:
  void SetUp() override {
    GradeEntryTest::SetUp();
    addSubjects(10, 7, {{"BEM", 0, 3, "V", true, "Bemerkungen"}});  // subject id 3
    addPupil(1, "Dorn", "Uwe");
    addPupil(1, "Ernst", "Ina", "w");
    addPupil(1, "Fink", "Tom");
    // Every kind of stored text: none (Adler), empty, one blank, the rich-text control's ending,
    // a bare "\par}" ending and plain text.
    addText("0000002", 3, "");
    addText("0000003", 3, " ");
    addText("0000004", 3, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Alter Satz.\\par\r\n}\r\n");
    // Has neither a font table nor a line break after the closing brace, so the end of the text
    // cannot be found by assuming the longer ending of the pupil before.
    addText("0000005", 3, "{\\rtf1\\ansi Satz.\\par}");
    // Not rich text at all. It has to be turned into paragraphs without losing its words.
    addText("0000006", 3, "Alter Text");
  }
  // The stored text of the subject per barcode (trimmed).
  std::map<std::string, std::string> stored() {
    std::map<std::string, std::string> out;
    DBGESAMTVERBAL_VO t(Usual(data_ + "Verbal.dbf"), Usual(true), Usual(true));
    // Walks the whole table and keeps the texts of subject 3. A second record for the same pupil
    // would replace the first in the map.
    for (t.GOTOP(); !t.EOF(); t.SKIP())
      if (t.FIELDGET("ID_FACH").asInteger() == 3)
        out[platform::RTRIM(t.FIELDGET("BARCODE").asString())] = t.FIELDGET("INHALT").asString();
    return out;
  }
  std::map<std::string, std::string> plain() {
    std::map<std::string, std::string> out;
    // Drops fonts and control words and turns paragraphs into line breaks, so that texts built
    // differently can be compared by their words.
    for (const auto& [barcode, text] : stored()) out[barcode] = platform::RTF2STRING(text);
    return out;
  }
  // Switches the window to its second tab first, so that the text page is the one shown when the
  // button is pressed.
  TABCONTROL1_PAGE2& showTexts(DTAZEUGNIS& w) {
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
  static std::string shownText(TABCONTROL1_PAGE2& page) {
    DYNTABWIN* p = page.selectedTextPage();
    // Without a selected page a marker comes back instead of an empty string, so a missing page
    // cannot pass for an empty text.
    return p ? p->RICHTEXTFELD().TEXTVALUE().toStdString() : std::string("<no page>");
  }
  // Presses "Alle versetzt" with the question answered; the boxes shown.
  std::vector<ShownRecord> press(TABCONTROL1_PAGE2& page, int answer, int moreBoxes = 0) {
    BoxScript script;
    script.reply(answer);
    // The boxes after the question each have just an OK answer. The number must be given in
    // advance, as with the one box that names the pupils left out.
    for (int i = 0; i < moreBoxes; ++i) script.reply(BOXREPLYOKAY);
    page.oDCPSHVERSETZT().CLICK();
    return script.shown();
  }
};

// Rich text states sizes in half points, so \fs22 is the 11 points set in the test below.
const char* const kArialSkeleton =
    "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\\viewkind4\\uc1\\pard\\fs22"
    "Versetzt\\par}";

TEST_F(AllPromotedTest, EveryKindOfTextKeepsItsTextAndEndsWithVersetztOncePerPress) {
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Font", "Arial"));
  ASSERT_TRUE(iniWriteInt(schoolIniFile(), "Setup", "FontSize", 11));
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  TABCONTROL1_PAGE2& page = showTexts(*w);
  ASSERT_EQ(page.selectedCaption(), "Bemerkungen");
  const std::vector<ShownRecord> shown = press(page, BOXREPLYYES);
  // Only the question appears. A second box would mean that some pupil's text could not be
  // written.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text.toStdString(), "Soll bei allen Schülern der Klasse \r\n'Versetzt' eingetragen werden?");
  EXPECT_EQ(shown[0].caption.toStdString(), "Abfrage");
  EXPECT_EQ(shown[0].defaultButton, BOXREPLYYES);

  const std::map<std::string, std::string> once = stored();
  EXPECT_EQ(once.at("0000001"), kArialSkeleton);  // appended: the pupil had no text
  EXPECT_EQ(once.at("0000002"), kArialSkeleton);
  EXPECT_EQ(once.at("0000003"), kArialSkeleton);
  // rfind with position 0 tests for a prefix: the old text must stand unchanged up to its last
  // paragraph mark, with its own font table. Only what follows it may differ.
  EXPECT_EQ(once.at("0000004").rfind("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Alter Satz.\\par", 0), 0u);
  EXPECT_EQ(plain(), (std::map<std::string, std::string>{{"0000001", "Versetzt"},
                                                         {"0000002", "Versetzt"},
                                                         {"0000003", "Versetzt"},
                                                         {"0000004", "Alter Satz.\r\nVersetzt"},
                                                         {"0000005", "Satz.\r\nVersetzt"},
                                                         {"0000006", "Alter Text\r\nVersetzt"}}));

  // The second press does not look for an earlier "Versetzt" but adds one more paragraph. 0000004
  // goes from two paragraphs to three, and 0000001, which now has a text, from one to two.
  press(page, BOXREPLYYES);
  EXPECT_EQ(plain(), (std::map<std::string, std::string>{{"0000001", "Versetzt\r\nVersetzt"},
                                                         {"0000002", "Versetzt\r\nVersetzt"},
                                                         {"0000003", "Versetzt\r\nVersetzt"},
                                                         {"0000004", "Alter Satz.\r\nVersetzt\r\nVersetzt"},
                                                         {"0000005", "Satz.\r\nVersetzt\r\nVersetzt"},
                                                         {"0000006", "Alter Text\r\nVersetzt\r\nVersetzt"}}));
}

TEST_F(AllPromotedTest, WithoutFontTheNewTextIsTrebuchetMsNineAndNoWritesNothing) {
  ASSERT_TRUE(iniWriteInt(schoolIniFile(), "Setup", "FontSize", 14));  // without "Font" it does not count
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  TABCONTROL1_PAGE2& page = showTexts(*w);
  const auto before = stored();
  press(page, BOXREPLYNO);
  // After "No" not even an empty record may appear for Adler, so the whole map is compared.
  EXPECT_EQ(stored(), before);
  press(page, BOXREPLYYES);
  // \fs18 is 9 points. The stored FontSize of 14 would have given \fs28.
  EXPECT_EQ(stored().at("0000001"),
            "{\\rtf1\\ansicpg1\\deff0\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Trebuchet MS;}}\\viewkind4\\uc1\\pard"
            "\\fs18Versetzt\\par}");
}

TEST_F(AllPromotedTest, APupilWhoseTextIsHeldElsewhereIsNamedAndThePupilShownStays) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  TABCONTROL1_PAGE2& page = showTexts(*w);
  // Moves away from the first pupil, so that a window left at the top after the run would be
  // noticed.
  w->SKIPNEXT();
  w->SKIPNEXT();
  const int64_t startRecno = w->SCHUELERSERVER()->RECNO();
  const std::string startName = platform::RTRIM(w->SCHUELERSERVER()->FIELDGET("ZUNAME_S").asString());
  const std::string startShown = shownText(page);
  DBGESAMTVERBAL_VO other(Usual(data_ + "Verbal.dbf"), Usual(true), Usual(false));
  int64_t ernst = 0;
  // Looks up the record number by barcode, because a lock is taken on a record number and the
  // records need not lie in pupil order.
  for (other.GOTOP(); !other.EOF(); other.SKIP())
    if (platform::RTRIM(other.FIELDGET("BARCODE").asString()) == "0000005") ernst = other.RECNO();
  // Holds only Ernst's text through a second handle. The other pupils' records stay free, so the
  // run has to skip one pupil and carry on.
  ASSERT_TRUE(other.RLOCK(ernst));
  const std::vector<ShownRecord> shown = press(page, BOXREPLYYES, 1);
  other.UNLOCK();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text.toStdString(),
            "Bei diesen Schülern konnte 'Versetzt' nicht eingetragen werden (Text im Moment in Bearbeitung):\r\nErnst, Ina");
  const auto texts = plain();
  EXPECT_EQ(texts.at("0000005"), "Satz.");
  // Fink comes after the locked pupil in the list and still gets the paragraph, so one lock must
  // not end the run.
  EXPECT_EQ(texts.at("0000006"), "Alter Text\r\nVersetzt");
  // The run goes through the whole class, so the window has to be brought back to the record it
  // stood on. Record number and surname are both compared.
  EXPECT_EQ(w->SCHUELERSERVER()->RECNO(), startRecno);
  EXPECT_EQ(platform::RTRIM(w->SCHUELERSERVER()->FIELDGET("ZUNAME_S").asString()), startName);
  EXPECT_NE(shownText(page), startShown);  // the page shows that pupil's extended text
  EXPECT_NE(shownText(page).find("Versetzt"), std::string::npos);
}

}  // namespace
}  // namespace mv::testing
