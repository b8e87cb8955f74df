// Pictures: TRANSFORM and UNFORMAT under both separator settings, the date format and its guard, the
// user locale override, and typing into an edit with a picture (the formatted string).
#include "platform/gui/picture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/gui/controls.h"
#include "platform/gui/window_kinds.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;
using mv::platform::Date;
using mv::platform::Usual;

// Decimal point "." and thousands ",", as the numbers below are written; restored afterwards.
class Pictures : public ::testing::Test {
 protected:
  // Starts from the current settings and changes just the two separators, leaving any other
  // setting as it was.
  void SetUp() override {
    NumberSettings s = numberSettings();
    s.decimalSeparator = u'.';
    s.thousandsSeparator = u',';
    setNumberSettings(s);
  }
  // Being a member, it is constructed before SetUp runs and destroyed after the test body, so it
  // also covers separators that a test changes itself.
  NumberSettingsGuard guard_;
};

// Numbers are set right-aligned into the width of the picture, and one that does not fit becomes
// asterisks over the whole width: 1234567 needs seven places where 999,999.99 has six before the
// point. For "99-99" without @R, the text 1234 loses its 3 to the hyphen, the 4 moves into the
// place after it, and the last place stays blank.
TEST_F(Pictures, TransformNumbersAndTexts) {
  struct Case { Usual value; const char* picture; const char* text; };
  const Case cases[] = {
      {Usual(0), "999,999.99", "      0.00"},
      {Usual(512.2), "999,999.99", "    512.20"},
      {Usual(5912), "999,999.99", "  5,912.00"},
      {Usual(-3.0), "999,999.99", "     -3.00"},
      {Usual(-234.0), "9,999", " -234"},  // the sign takes the separator's place
      {Usual(-1234.0), "9,999", "*****"},  // and needs one of its own
      {Usual(0.005), "99.99", " 0.01"},
      {Usual(1234567.0), "999,999.99", "**********"},
      {Usual(1230), "@R 99:99", "12:30"},
      {Usual(930), "99:99", " 9:30"},
      {Usual(42), "$$$99", "$$$42"},
      {Usual(7), "", "7"},
      {Usual("abc"), "@!", "ABC"},
      {Usual("1234"), "@R 99-99", "12-34"},
      {Usual("1234"), "99-99", "12-4 "},  // without @R the literal stands in place of a character
      {Usual("abc"), "!XX", "Abc"},
      {Usual(true), "Y", "Y"},
      {Usual(false), "L", "F"},
      {Usual(Date::fromYmd(2024, 12, 24)), "@D", "24.12.2024"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TRANSFORM(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text)) << c.picture;
  }
}

TEST_F(Pictures, TransformFollowsTheRuntimeSeparators) {
  NumberSettings german = numberSettings();
  german.decimalSeparator = u',';
  german.thousandsSeparator = u'.';
  setNumberSettings(german);
  EXPECT_EQ(TRANSFORM(Usual(1234.5), "999,999.99"), "  1.234,50");
  EXPECT_EQ(UNFORMAT("  1.234,50", "999,999.99", 'N').asFloat(), 1234.5);
  EXPECT_EQ(VALNUMBER("12,5"), 12.5);
}

// Literals are skipped by their place in the picture, so 12:30 reads as 1230. An empty text gives
// zero, as a float if the picture has decimals and as an integer if not. A day that does not
// exist, such as 31 February, gives the empty date.
TEST_F(Pictures, UnformatReadsTheTemplatePlaces) {
  struct Case { const char* text; const char* picture; char type; Usual want; };
  const Case cases[] = {
      {"  5,912.00", "999,999.99", 'N', Usual(5912.0)},
      {"     -3.50", "999,999.99", 'N', Usual(-3.5)},
      {"", "999,999.99", 'N', Usual(0.0)},
      {"", "999", 'N', Usual(0)},
      {"   42", "99999", 'n', Usual(42)},
      {"12.50 €", "@R 99.99 €", 'N', Usual(12.5)},
      {"12:30", "@R 99:99", 'N', Usual(1230)},
      {"12-34", "@R 99-99", 'C', Usual("1234")},
      {"24.12.2024", "@D", 'D', Usual(Date::fromYmd(2024, 12, 24))},
      {"31.02.2024", "@D", 'D', Usual(Date())},
      {" j", "L", 'L', Usual(true)},
  };
  for (const Case& c : cases) {
    const Usual got = UNFORMAT(QString::fromUtf8(c.text), QString::fromUtf8(c.picture), c.type);
    EXPECT_TRUE(exactEquals(got, c.want)) << c.text << " / " << c.picture << " gave " << VALTYPE(got);
  }
}

TEST_F(Pictures, DateFormatChangesAndComesBack) {
  const Date d = Date::fromYmd(2024, 2, 29);
  EXPECT_EQ(dateText(d), "29.02.2024");
  {
    // The inner block ends the guard's life before the last three checks, which expect the former
    // format back.
    DateFormatGuard guard;
    setDateFormat("YYYY-MM-DD");
    EXPECT_EQ(dateText(d), "2024-02-29");
    EXPECT_EQ(dateOfText("2024-02-29"), d);
    EXPECT_EQ(dateTemplate(), "9999-99-99");
    // 2023 is no leap year. The text is rejected with an empty date rather than carried over to 1
    // March.
    EXPECT_TRUE(dateOfText("2023-02-29").isEmpty());
    setDateFormat("MM/DD/YY");
    EXPECT_EQ(dateText(d), "02/29/24");
    // An empty date keeps the separators and leaves blanks for the digits, so its width equals
    // that of a filled one.
    EXPECT_EQ(dateText(Date()), "  /  /  ");
  }
  EXPECT_EQ(dateFormat(), "DD.MM.YYYY");
  EXPECT_EQ(dateTemplate(), "99.99.9999");
  EXPECT_EQ(dateText(Date()), "  .  .    ");
}

TEST_F(Pictures, UserLocaleCanBeSetForTests) {
  const UserLocale euro{QStringLiteral("€"), 3, 0};
  setUserLocaleForTesting(euro);
  EXPECT_EQ(userLocale(), euro);
  // Dropping the override brings back the locale of the machine running the test, so only the
  // ranges of its values can be checked.
  setUserLocaleForTesting(std::nullopt);
  const UserLocale system = userLocale();
  EXPECT_GE(system.firstDayOfWeek, 0);
  EXPECT_LE(system.firstDayOfWeek, 6);
  EXPECT_GE(system.currencyPosition, 0);
  EXPECT_LE(system.currencyPosition, 3);
  // Months count from 1, and a number beyond 12 gives an empty name. In the weekday names Monday
  // is 2.
  EXPECT_EQ(monthName(3), QString::fromUtf8("März"));
  EXPECT_EQ(weekdayName(2), "Montag");
  EXPECT_EQ(monthName(13), "");
}

// ---- typing into an edit with a picture

const DialogResource& editResource() {
  // Built on the first call and kept for the rest of the run. The id 10 is the one the tests use
  // to fetch the edit.
  static const DialogResource d = [] {
    DialogResource r;
    r.name = "dlgPicture";
    ControlResource e;
    e.id = 10;
    e.kind = ControlKind::SingleLineEdit;
    e.name = "SLEFELD";
    r.controls.push_back(e);
    return r;
  }();
  return d;
}

// Sends key presses straight to the widget. sendEvent returns after the widget has handled the
// event, so the text can be checked at once.
void type(QWidget* w, const QString& keys) {
  for (QChar c : keys) {
    // Qt's codes for Latin letters are those of the capitals, so a typed "a" needs the key code of
    // "A" while its text stays lower case.
    int qtKey = c.toUpper().unicode();
    QString text(c);
    if (c == u'\b') {
      qtKey = Qt::Key_Backspace;
    } else if (c == u'\x7f') {
      qtKey = Qt::Key_Delete;
      text.clear();
    }
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
  }
}

// The caret jumps over literals: eight digits typed into an empty date end at position 10, behind
// two points that were never typed. Two backspaces from there blank the last two places and leave
// the caret at 8, with the width unchanged. In the picture LY, the j becomes T while the n becomes
// N.
TEST_F(Pictures, TypingKeepsTheTextToTheTemplate) {
  struct Case { const char* picture; char type; int overwrite; const char* start; int caret; const char* keys; const char* text; int caretAfter; };
  const Case cases[] = {
      {"@D", 'D', 0, "", 0, "24122024", "24.12.2024", 10},
      {"@D", 'D', 0, "24.12.2024", 10, "\b\b", "24.12.20  ", 8},
      {"@D", 'D', 0, "24.12.2024", 0, "x", "24.12.2024", 0},         // no letters in a date: a beep
      {"@R 99-99", 'C', 0, "", 0, "1234", "12-34", 5},
      {"@R 99-99", 'C', 0, "12-34", 0, "\x7f", "23-4 ", 0},          // the rest closes up across the literal
      {"@!", 'C', 0, "", 0, "ab", "AB", 2},
      {"XXXX", 'C', 0, "abc ", 1, "Z", "aZbc", 2},                   // insert shifts right
      {"XXXX", 'C', 1, "abcd", 1, "Z", "aZcd", 2},                   // overwrite replaces
      {"AAA", 'C', 0, "", 0, "a1b", "ab ", 2},                        // the digit is refused
      {"LY", 'C', 0, "", 0, "jn", "TN", 2},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so no text, caret or modified mark carries over.
    DIALOGWINDOW dlg(nullptr, editResource(), false);
    auto& edit = *dlg.controlAs<SINGLELINEEDIT>(10);
    edit.OVERWRITE(c.overwrite);
    edit.FIELDSPEC(FIELDSPEC("F", c.type, 0, 0));
    edit.PICTURE(QString::fromUtf8(c.picture));
    ASSERT_NE(edit.formattedString(), nullptr);
    edit.TEXTVALUE(QString::fromUtf8(c.start));
    // Start and end are equal, which sets a bare caret without selecting anything. It comes after
    // the text is set, since its position refers to that text.
    edit.SELECTION({c.caret, c.caret});
    type(edit.lineEdit(), QString::fromUtf8(c.keys));
    EXPECT_EQ(edit.TEXTVALUE(), QString::fromUtf8(c.text)) << c.picture << " keys " << c.keys;
    EXPECT_EQ(edit.SELECTION().START, c.caretAfter) << c.picture << " keys " << c.keys;
    // Checked only where the keys changed the text; the refused letter in the date case is left
    // out.
    if (QString::fromUtf8(c.text) != QString::fromUtf8(c.start)) {
      EXPECT_TRUE(edit.MODIFIED());
    }
  }
}

TEST_F(Pictures, InsertKeyTogglesOverwriting) {
  // The insert toggle lives outside the edit and outlasts it, so it is put into a known state here
  // and again at the end.
  setInsertModeForTesting(false);
  DIALOGWINDOW dlg(nullptr, editResource(), false);
  auto& edit = *dlg.controlAs<SINGLELINEEDIT>(10);
  // With 2 the edit follows the Insert key's toggle, while the 0 and 1 in the typing test fix
  // inserting or overwriting.
  edit.OVERWRITE(2);
  edit.PICTURE("XXXX");
  edit.TEXTVALUE("abcd");
  edit.SELECTION({0, 0});
  type(edit.lineEdit(), "Z");
  EXPECT_EQ(edit.TEXTVALUE(), "Zbcd") << "the toggle is off: overwriting";
  QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
  QApplication::sendEvent(edit.lineEdit(), &insert);
  EXPECT_FALSE(ISOVERWRITEMODEENABLED());
  // The caret stands at 1 after the Z, so Y pushes b and c to the right and the d falls out of the
  // four places.
  type(edit.lineEdit(), "Y");
  EXPECT_EQ(edit.TEXTVALUE(), "ZYbc") << "after Insert: inserting";
  setInsertModeForTesting(false);
}

TEST_F(Pictures, PasteAndCutKeepToTheTemplate) {
  DIALOGWINDOW dlg(nullptr, editResource(), false);
  auto& edit = *dlg.controlAs<SINGLELINEEDIT>(10);
  edit.PICTURE("@R 99-99");
  edit.TEXTVALUE("");
  edit.SELECTION({0, 0});
  QGuiApplication::clipboard()->setText("12ab34567");
  edit.PASTE();
  EXPECT_EQ(edit.TEXTVALUE(), "12-34") << "letters refused, at most the template's places";
  // The selection covers the first two digits. After the cut the remaining 34 moves to the front
  // across the hyphen, which keeps its place.
  edit.SELECTION({0, 2});
  edit.CUT();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
  EXPECT_EQ(edit.TEXTVALUE(), "34-  ");
  // An empty picture removes the formatted string, so the edit is back to plain text.
  edit.PICTURE("");
  EXPECT_EQ(edit.formattedString(), nullptr);
}

TEST_F(Pictures, FieldSpecShowsAndReadsThroughItsPicture) {
  const FIELDSPEC spec("BETRAG", 'N', 10, 2, "999,999.99");
  EXPECT_EQ(spec.TRANSFORM(Usual(5912.5)), "  5,912.50");
  const auto v = spec.VAL("  5,912.50");
  ASSERT_TRUE(v.isOk());
  EXPECT_EQ(v.value().asFloat(), 5912.5);
  // Asterisks stand for a number that did not fit, so reading them back must fail instead of
  // giving zero.
  EXPECT_FALSE(spec.VAL("**********").isOk());
}

}  // namespace
}  // namespace mv::test
