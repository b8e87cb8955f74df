// Number entry of the right-aligned edit: typing sequences, selections, signs, refusals, paste (also of
// a 1 MB clipboard), cut, double-click replacement and the locale's currency in "$" pictures.
#include <QClipboard>
#include <QGuiApplication>

#include "controls/edits/rightsle.h"
#include "tests/controls/edits/edit_testing.h"

namespace mv::test {
namespace {

using platform::Usual;

// A number edit that counts its refusals instead of beeping.
class CountingEdit : public RIGHTSLE {
 public:
  using RIGHTSLE::RIGHTSLE;
  bool INVALIDACTION() override {
    ++beeps;
    return true;
  }
  bool replaceAll() const { return LREPLACEALL; }
  int beeps = 0;
};

const gui::DialogResource& numberResource() {
  static const gui::DialogResource d = [] {
    gui::DialogResource r;
    r.name = "dlgNumber";
    r.controls.push_back(entryOf<CountingEdit>(10, "BETRAG"));
    return r;
  }();
  return d;
}

// Six integer places with grouping and two decimals, holding 0.00.
struct NumberDialog {
  gui::DIALOGWINDOW dlg{nullptr, numberResource(), false};
  CountingEdit& edit = *dlg.controlAs<CountingEdit>(10);
  explicit NumberDialog(const char* picture = "999,999.99", int length = 10) {
    dlg.SHOW();
    edit.FIELDSPEC(gui::FIELDSPEC("BETRAG", 'N', length, 2, picture));
    edit.VALUE(Usual(0.0));
    edit.SELECTION({0, 0});  // where the focus puts the caret in an empty number
  }
  QLineEdit* line() const { return edit.lineEdit(); }
};

class NumericEntry : public EditTest {};

TEST_F(NumericEntry, TypingSequences) {
  struct Case {
    double start;
    int from, to;  // selection before the keys; to -1: to the end
    const char* keys;
    const char* text;
    int caret;  // -1: not checked
    int beeps;
  };
  const Case cases[] = {
      {0, 0, 0, "5", "      5.00", 7, 0},
      {0, 0, 0, "512", "    512.00", 7, 0},
      {0, 0, 0, "512.2", "    512.20", 9, 0},
      {0, 0, 0, "1234567", "123,456.00", 7, 1},  // the seventh digit does not fit
      {0, 0, -1, "\x7f", "      0.00", 7, 0},     // everything selected: Delete gives 0.00
      {0, 0, -1, "-3", "     -3.00", 7, 0},       // the minus waits for the next digit
      {0, 0, -1, "-", "      0.00", 7, 0},
      {5912, 4, 4, "\b", "    912.00", 4, 0},     // after the separator: it goes with the digit before
      {512.2, 8, 8, "\b", "    512.00", 7, 0},    // right after the point: the decimals become zeros
      {512.2, 5, 9, "\x7f", "      5.00", 7, 0},  // across the point: both parts go, the point stays
      {512.2, 9, 9, "\b", "    512.00", 8, 0},
      {512.25, 8, 8, "\x7f", "    512.50", 8, 0},
      {512, 4, 4, "\x7f", "     12.00", 5, 0},
      {512, 4, 6, "9", "     92.00", 6, 0},      // a selection in the integer part is replaced
      {999999, 7, 7, "1", "999,999.00", -1, 1},  // the number fills the length: refused
      {512, 7, 7, "-", "   -512.00", 7, 0},
      {-512, 7, 7, "+", "    512.00", 7, 0},
      {0, 0, 0, "a#x ", "      0.00", -1, 0},    // letters and other characters are ignored
      {12, 7, 7, ".5", "     12.50", 9, 0},
      {12, 7, 7, ",5", "     12.50", 9, 0},      // the comma serves as the point too
  };
  for (const Case& c : cases) {
    NumberDialog d;
    d.edit.VALUE(Usual(c.start));
    d.edit.SELECTION({c.from, c.to});
    typeKeys(d.line(), QString::fromUtf8(c.keys));
    const std::string what = std::to_string(c.start) + " [" + std::to_string(c.from) + "," + std::to_string(c.to) +
                             "] keys " + c.keys;
    EXPECT_EQ(d.edit.TEXTVALUE(), QString::fromUtf8(c.text)) << what;
    if (c.caret >= 0) {
      EXPECT_EQ(d.edit.SELECTION(), (gui::Selection{c.caret, c.caret})) << what;
    }
    EXPECT_EQ(d.edit.beeps, c.beeps) << what;
  }
}

TEST_F(NumericEntry, ValueFollowsTheText) {
  NumberDialog d;
  typeKeys(d.line(), "1234.5");
  EXPECT_EQ(d.edit.TEXTVALUE(), "  1,234.50");
  EXPECT_EQ(d.edit.VALUE().asFloat(), 1234.5);
  EXPECT_TRUE(d.edit.MODIFIED());
  EXPECT_TRUE(d.edit.VALUECHANGED());
}

TEST_F(NumericEntry, NavigationKeysCollapseASelection) {
  NumberDialog d;
  d.edit.VALUE(Usual(512.0));
  d.edit.SELECTION({4, 6});
  typeKeys(d.line(), "<", true);
  EXPECT_EQ(d.edit.SELECTION(), (gui::Selection{4, 4})) << "Left ends at the selection's left end";
  d.edit.SELECTION({4, 6});
  typeKeys(d.line(), ">", true);
  EXPECT_EQ(d.edit.SELECTION(), (gui::Selection{6, 6}));
  EXPECT_EQ(d.edit.TEXTVALUE(), "    512.00") << "navigation removes nothing";
}

TEST_F(NumericEntry, DoubleClickSelectsAllAndTheNextDigitReplaces) {
  NumberDialog d;
  d.edit.VALUE(Usual(512.25));
  doubleClick(d.line());
  EXPECT_TRUE(d.edit.replaceAll());
  EXPECT_EQ(d.edit.SELECTION(), (gui::Selection{0, 10}));
  typeKeys(d.line(), "7");
  EXPECT_EQ(d.edit.TEXTVALUE(), "      7.00");
  EXPECT_FALSE(d.edit.replaceAll());
}

TEST_F(NumericEntry, PasteTypesOnlyTheDigitsOneByOne) {
  struct Case { const char* clipboard; const char* text; int beeps; };
  const Case cases[] = {
      {"1,234.5", "  1,234.50", 0},     // the thousands "," dropped, "." moves into the decimals
      {"Summe: 42 EUR", "     42.00", 0},   // letters and blanks dropped
      {"", "      0.00", 0},            // nothing on the clipboard: nothing changes
  };
  for (const Case& c : cases) {
    NumberDialog d;
    d.edit.SELECTION({7, 7});
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    key(d.line(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    pump();
    EXPECT_EQ(d.edit.TEXTVALUE(), QString::fromUtf8(c.text)) << c.clipboard;
    EXPECT_EQ(d.edit.beeps, c.beeps) << c.clipboard;
  }
  NumberDialog d;
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(d.edit.RSLEPASTE());
}

TEST_F(NumericEntry, AMegabyteClipboardTakesAtMostLengthDigits) {
  NumberDialog d;
  d.edit.SELECTION({7, 7});
  QGuiApplication::clipboard()->setText(QString(1 << 20, u'1'));
  key(d.line(), Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
  EXPECT_EQ(d.edit.TEXTVALUE(), "      0.00") << "the digits arrive after the current event";
  pump();
  EXPECT_EQ(d.edit.TEXTVALUE(), "111,111.00");
  // Ten digits typed (LENGTH): six fit, four are refused; not a million refusals.
  EXPECT_EQ(d.edit.beeps, 4);
}

TEST_F(NumericEntry, CutKeepsTheNumberRightAligned) {
  NumberDialog d;
  d.edit.VALUE(Usual(512.0));
  d.edit.SELECTION({4, 6});
  key(d.line(), Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "51");
  EXPECT_EQ(d.edit.TEXTVALUE(), "      2.00");
  d.edit.SELECTION({6, 9});
  key(d.line(), Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
  EXPECT_EQ(d.edit.TEXTVALUE(), "      0.00") << "across the point: the point stays";
  EXPECT_TRUE(d.edit.TEXTVALUE().contains(u'.'));
}

TEST_F(NumericEntry, DollarPictureShowsTheLocalesCurrency) {
  struct Case { gui::UserLocale locale; const char* picture; const char* text; };
  const Case cases[] = {
      {{QStringLiteral("€"), 3, 0}, "@R 999,999.99 €", "     12.50 €"},
      {{QStringLiteral("€"), 1, 0}, "@R 999,999.99€", "     12.50€"},
      {{QStringLiteral("£"), 0, 0}, "@R £999,999.99", "£     12.50"},
      {{QStringLiteral("Fr."), 2, 0}, "@R Fr. 999,999.99", "Fr.      12.50"},
      {{QString(), 0, 0}, "$ 999,999.99", "$      12.50"},  // no symbol known: the picture keeps its own
  };
  for (const Case& c : cases) {
    gui::setUserLocaleForTesting(c.locale);
    NumberDialog d("$ 999,999.99", 14);
    d.edit.VALUE(Usual(12.5));
    EXPECT_EQ(d.edit.PICTURE(), QString::fromUtf8(c.picture));
    EXPECT_EQ(d.edit.TEXTVALUE(), QString::fromUtf8(c.text));
    EXPECT_EQ(d.edit.CURRENCYPOSITION(), c.locale.currencyPosition);
  }
  gui::setUserLocaleForTesting(gui::UserLocale{QStringLiteral("€"), 3, 0});
  NumberDialog d("$ 999,999.99", 14);
  d.edit.VALUE(Usual(12.5));
  d.edit.SELECTION({7, 7});
  typeKeys(d.line(), "3");
  EXPECT_EQ(d.edit.TEXTVALUE(), "    123.50 €") << "the symbol is no digit and stays in place";
  EXPECT_EQ(d.edit.VALUE().asFloat(), 123.5);
}

TEST_F(NumericEntry, TimePicturesTakeDigits) {
  NumberDialog d("@R 99:99", 5);
  d.edit.FIELDSPEC(gui::FIELDSPEC("ZEIT", 'C', 5, 0, "@R 99:99"));
  d.edit.TEXTVALUE(" 9:30");
  d.edit.SELECTION({5, 5});
  typeKeys(d.line(), "\b");
  EXPECT_EQ(d.edit.TEXTVALUE(), "  :93");
  EXPECT_EQ(d.edit.SETFIELD(QStringLiteral("12:30"), -1), "12:30") << "no sign for times";
}

}  // namespace
}  // namespace mv::test
