// RIGHTSLE's number entry: calculator-style typing under a numeric picture (PROCESSNUM), the
// re-formatting of a number's text (SETFIELD), paste into a number (RSLEPASTE), the locale currency
// (CURRENCYSYMBOL) and the edit's formatted string.
//
// Positions are character positions of the edit's text; the number is right-aligned in it and the
// decimal separator keeps its place, so a caret position counted from the right survives re-formatting.
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "controls/edits/rightsle.h"
#include "platform/gui/app.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Whether the integer part of a number's text is zero (blanks, separators and signs do not count).
bool integerIsZero(const QString& integer) {
  for (QChar c : integer) {
    if (c.isDigit() && c != u'0') return false;
  }
  return true;
}

QString zeros(int places) { return QString(std::max(0, places), u'0'); }

}  // namespace

// ---- RIGHTSLEFORMATTEDSTRING

RIGHTSLEFORMATTEDSTRING::RIGHTSLEFORMATTEDSTRING(RIGHTSLE& edit, const QString& picture, char type, int overwrite,
                                                 const QString& defaultTemplate, int scrollMode)
    : __FORMATTEDSTRING(edit, picture, type, overwrite, defaultTemplate, scrollMode), edit_(edit) {}

int RIGHTSLEFORMATTEDSTRING::DELETESELECTION(int first, int end) {
  const int last = first < end ? end - 1 : first;
  setDeleteRange(first, last);
  QString& text = buffer();
  const int sep = int(text.lastIndexOf(decimalSeparator()));
  if (TYPE() == 'N' && sep > first && sep < last) {
    // Both sides separately, so that the separator itself is never deleted.
    DELETESELECTION(first, sep);
    DELETESELECTION(sep + 1, last + 1);
    setDeleteRange(-1, -1);
    return 0;
  }
  bool integerPart = false;
  if (TYPE() == 'N' && sep > last) {
    integerPart = true;
    const qsizetype minus = text.indexOf(u'-');
    if (minus >= 0) text[minus] = u' ';
    for (int p = last; p >= first; --p) {
      if (ISEDITPOS(p)) DELETECHAR(last, true, 0);  // the digits left of it close up from the left
    }
  } else {
    int p = first;
    for (int n = first; n <= last && p < text.size(); ++n) {
      if (ISEDITPOS(p)) {
        DELETECHAR(p, false, 0);
      } else {
        ++p;
      }
    }
  }
  __CURPOS(integerPart || SCROLLMODE() == 2 ? PREVEDITPOS(last + 1) : first);
  UPDATEEDITOWNER();
  setDeleteRange(-1, -1);
  return 0;
}

QString RIGHTSLEFORMATTEDSTRING::EMPTYVALUE() {
  const QString picture = PICTURE();
  const qsizetype dollar = picture.lastIndexOf(u'$');
  if (dollar >= 0) {
    QString templ = picture.mid(dollar + 1);
    if (templ.startsWith(u' ')) templ.remove(0, 1);
    const QString symbol = edit_.CURRENCYSYMBOL();
    if (!symbol.isEmpty()) {
      QString rewritten;
      switch (edit_.CURRENCYPOSITION()) {
        case 1: rewritten = QStringLiteral("@R ") + templ + symbol; break;
        case 2: rewritten = QStringLiteral("@R ") + symbol + u' ' + templ; break;
        case 3: rewritten = QStringLiteral("@R ") + templ + u' ' + symbol; break;
        default: rewritten = QStringLiteral("@R ") + symbol + templ; break;
      }
      PICTURE(rewritten);
      edit_.fieldSpecPicture(rewritten);
    }
  }
  return __FORMATTEDSTRING::EMPTYVALUE();
}

// ---- RIGHTSLE

void RIGHTSLE::fieldSpecPicture(const QString& picture) {
  if (auto& spec = fieldSpecRef()) spec->PICTURE(picture.toStdString());
}

QString RIGHTSLE::CURRENCYSYMBOL() {
  const gui::UserLocale locale = gui::userLocale();
  if (!locale.currencySymbol.isEmpty()) {
    CCURRENCYSYMBOL = locale.currencySymbol;
    if (!CNONDIGITS.contains(CCURRENCYSYMBOL)) CNONDIGITS += CCURRENCYSYMBOL;
  }
  NCURRENCYPOSITION = locale.currencyPosition;
  return CCURRENCYSYMBOL;
}

QString RIGHTSLE::SETFIELD(const QString& text, int sign) {
  const bool timeLike = text.contains(u':');
  QString digits;
  for (QChar c : text) {
    if (timeLike ? c != u':' : !CNONDIGITS.contains(c)) digits += c;
  }
  const double value = gui::VALNUMBER(digits) * (timeLike ? 1 : sign);
  const QString shown = FIELDSPEC() ? FIELDSPEC()->TRANSFORM(platform::Usual(value))
                                    : gui::TRANSFORM(platform::Usual(value), PICTURE());
  if (LMINUSPENDING && !timeLike && value != 0) LMINUSPENDING = false;
  return shown;
}

bool RIGHTSLE::RSLEPASTE() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  const QString text = clipboard->text();
  if (text.isEmpty()) return false;
  // At most LENGTH digits, with the signs and points among them; the rest could never be typed in.
  const int limit = std::max(1, LENGTH());
  const QChar dec = gui::numberSettings().decimalSeparator;
  QString keep;
  int digits = 0;
  for (QChar c : text) {
    if (CNONDIGITS.contains(c)) continue;
    if (c.isDigit()) {
      if (digits == limit) break;
      ++digits;
      keep += c;
    } else if (c == u'-' || c == u'+' || c == u'.' || c == u',' || c == dec) {
      if (keep.size() >= 2 * limit + 2) break;
      keep += c;
    }
  }
  // After the current event, as the user would have typed them.
  QMetaObject::invokeMethod(
      life_.get(),
      [this, keep] {
        for (QChar c : keep) PROCESSNUM(EditMessage{WM_CHAR, c.unicode(), {}});
      },
      Qt::QueuedConnection);
  return true;
}

void RIGHTSLE::PROCESSNUM(const EditMessage& m) {
  const QChar dec = gui::numberSettings().decimalSeparator;
  const QChar thou = gui::numberSettings().thousandsSeparator;
  const bool isKey = m.message == WM_KEYDOWN;
  const bool isChar = m.message == WM_CHAR;
  const int key = isKey ? m.wParam : 0;
  const QChar ch = isChar ? m.character() : QChar();
  const bool navigation = isKey && (key == gui::VK_END || key == gui::VK_HOME || key == gui::VK_LEFT ||
                                    key == gui::VK_RIGHT || key == gui::VK_RETURN || key == gui::VK_TAB);
  const bool backOrDelete = isKey && (key == gui::VK_BACK || key == gui::VK_DELETE);
  // Only digits, separators and signs are ever written.
  if (isChar && !(ch.isDigit() || ch == u'.' || ch == u',' || ch == u'-' || ch == u'+')) return;

  const QString picture = PICTURE();
  QString text = TEXTVALUE();
  if (text.trimmed().isEmpty()) text = SETFIELD(QStringLiteral("0"), 1);  // an edit that never showed its number
  int places = FIELDSPEC() ? FIELDSPEC()->DECIMALS() : (picture.contains(u'.') ? int(picture.size() - picture.lastIndexOf(u'.') - 1) : 0);
  int length = LENGTH();
  const gui::Selection sel = SELECTION();
  int start = std::clamp(std::min(sel.START, sel.FINISH < 0 ? int(text.size()) : sel.FINISH), 0, int(text.size()));
  int finish = std::clamp(std::max(sel.START, sel.FINISH < 0 ? int(text.size()) : sel.FINISH), 0, int(text.size()));
  const bool wasZero = integerIsZero(text);
  int pos = start;
  bool inDecimals = false;
  bool done = false;

  // 1. The whole-text replacement holds only while everything is selected.
  if (LREPLACEALL && !(start == 0 && finish == text.size())) LREPLACEALL = false;
  // 2. Decimal side.
  if (places > 0) {
    if (picture.contains(u'.') || picture.isEmpty()) {
      const int sep = int(text.lastIndexOf(dec));
      inDecimals = !(sep >= 0 && sep >= start);
      if (sep >= 0 && start == sep && finish > sep + 1) {
        inDecimals = true;
        start = sep + 1;
      }
    } else {
      places = 0;
    }
  }
  // 3. Overwrite: the character right of the caret is replaced.
  if (gui::ISOVERWRITEMODEENABLED() && (OVERWRITE() == 1 || OVERWRITE() == 2) && start == finish && !navigation &&
      !backOrDelete && start < text.size()) {
    finish = start + 1;
    if (finish < text.size() && text[finish] == thou) ++finish;
  }
  // 4. A selection.
  if (start != finish && !LREPLACEALL) {
    if (start == 0 && finish == text.size()) {
      LREPLACEALL = true;
      inDecimals = false;
    } else if (!navigation) {
      const int sep = int(text.lastIndexOf(dec));
      if (sep >= 0 && finish > sep) {
        // Integer and decimal digits go, the separator stays; the decimals are refilled with zeros.
        const QString integer = text.left(sep);
        const QString decimals = text.mid(sep + 1);
        const QString keptInteger = integer.left(std::min(start, sep)) + integer.mid(std::min(finish, sep));
        const int from = std::max(start, sep + 1) - (sep + 1), to = finish - (sep + 1);
        const QString keptDecimals = (decimals.left(from) + decimals.mid(to) + zeros(places)).left(places);
        text = SETFIELD(keptInteger + dec + keptDecimals, 1);
        const int newSep = int(text.lastIndexOf(dec));
        if (inDecimals) {
          pos = start + (isChar ? 1 : 0);
        } else {
          start = finish = pos = newSep < 0 ? int(text.size()) : newSep;
        }
      } else {
        text = text.left(start) + text.mid(finish);
        pos = finish;
      }
      if (backOrDelete || isChar) done = true;
    }
  }
  // 5. The currency symbol stands for one blank while the number is worked on.
  if (!CCURRENCYSYMBOL.isEmpty() && text.contains(CCURRENCYSYMBOL)) {
    text.replace(CCURRENCYSYMBOL, QStringLiteral(" "));
    if (!LCURRENCYINLENGTH) --length;
  }
  // 6. Navigation with a selection: the platform moves the caret to the selection's end.
  if (navigation && (LREPLACEALL || sel.START != sel.FINISH)) {
    LREPLACEALL = false;
    if (key == gui::VK_LEFT) SELECTION(start != finish ? gui::Selection{start + 1, start + 1} : gui::Selection{start, start});
    if (key == gui::VK_RIGHT)
      SELECTION(start != finish ? gui::Selection{finish - 1, finish - 1} : gui::Selection{finish, finish});
    return;
  }
  // 7. Integer and decimal part.
  int sep = int(text.lastIndexOf(dec));
  QString integer, decimals;
  if (places > 0) {
    if (sep < 0) {
      integer = QStringLiteral("0");
      decimals = zeros(places);
    } else {
      integer = text.left(sep);
      decimals = text.mid(sep + 1);
    }
  } else {
    integer = text;
  }
  const int decIndex = std::clamp(start - (sep + 1), 0, places);
  auto joined = [&](const QString& i, const QString& d) { return places > 0 ? i + dec + d : i; };
  const char type = pictureType();

  if (LREPLACEALL) {
    // 8. The whole number is replaced.
    bool replaced = true;
    if (isChar && (ch == u'.' || ch == u',')) {
      if (inDecimals) {
        replaced = false;
      } else {
        inDecimals = true;
        integer = QStringLiteral("0");
        decimals = zeros(places);
        ++pos;
      }
    } else if (isChar && ch == u'-') {
      LMINUSPENDING = true;
      integer = QStringLiteral("0");
      decimals = zeros(places);
    } else {
      integer = isChar ? QString(ch) : QString();
      decimals = zeros(places);
    }
    if (!replaced) {
      VALUECHANGED(true);
      return;
    }
    text = SETFIELD(joined(integer, decimals), 1);
    LREPLACEALL = false;
    sep = int(text.lastIndexOf(dec));
    pos = places == 0 || sep < 0 ? int(text.size()) : inDecimals ? sep + 1 : sep;
  } else if (backOrDelete && !done) {
    // 9. Backspace and Delete. In the integer part the characters right of the caret keep their
    // distance from the right end.
    int fromRight = -1;
    if (inDecimals) {
      if (key == gui::VK_BACK && decIndex == 0) {
        decimals = zeros(places);
        pos = sep;
        inDecimals = false;
      } else if (key == gui::VK_BACK) {
        decimals.remove(decIndex - 1, 1);
        --pos;
      } else if (decIndex < decimals.size()) {
        decimals.remove(decIndex, 1);
      }
      decimals = (decimals + zeros(places)).left(places);
    } else if (key == gui::VK_BACK) {
      if (start > 0 && start <= integer.size()) {
        const int n = start >= 2 && integer[start - 1] == thou ? 2 : 1;
        fromRight = int(joined(integer, decimals.left(places)).size()) - start;
        integer.remove(start - n, n);
      }
    } else if (start < integer.size()) {
      fromRight = int(joined(integer, decimals.left(places)).size()) - start - 1;
      integer.remove(start, 1);
    }
    if (type == 'N') {
      text = SETFIELD(joined(integer, decimals.left(places)), 1);
      if (fromRight >= 0) pos = int(text.size()) - fromRight;
      QString number = text.trimmed();
      if (number.startsWith(u'$')) number.remove(0, 1);
      if (gui::VALNUMBER(number) == 0) {
        sep = int(text.lastIndexOf(dec));
        pos = places > 0 && sep >= 0 ? sep : int(text.size());
      }
    } else {
      text = SETFIELD(integer, 1);
      if (fromRight >= 0) pos = int(text.size()) - fromRight;
    }
  } else if (isKey && key == gui::VK_END) {
    // 10. End goes to the decimals.
    if (places > 0) inDecimals = true;
  } else if (isChar) {
    // 11. A typed character.
    if (ch == u'-' && !text.contains(u'-')) {
      if (integerIsZero(integer)) {
        LMINUSPENDING = true;
      } else if ((integer.trimmed() + (places > 0 ? dec + decimals : QString())).size() < length) {
        text = SETFIELD(joined(integer, decimals), -1);
      } else {
        INVALIDACTION();
      }
    } else if (ch == u'+' && text.contains(u'-')) {
      text = SETFIELD(joined(integer, decimals), -1);
    } else if (ch == u'.' || ch == u',') {
      if (!inDecimals && places > 0) {
        inDecimals = true;
        pos = sep + 1;
      }
    } else if (ch.isDigit()) {
      const int sign = LMINUSPENDING ? -1 : 1;
      if (inDecimals) {
        decimals.insert(decIndex, ch);
        decimals = decimals.left(places);
        text = SETFIELD(joined(integer, decimals), sign);
        if (!done) ++pos;
      } else {
        int at = std::min(start, int(integer.size()));
        if (at == 0 || integer[at - 1] == u' ') {
          while (at < integer.size() && integer[at] == u' ') ++at;  // into the number, past its blanks
        }
        const QString numberText = integer.trimmed() + (places > 0 ? dec + decimals : QString());
        const bool zero = integerIsZero(integer);
        const bool fits = type == 'C' && places == 0 ? text.size() < length : numberText.size() < length;
        if (!(fits || zero)) {
          INVALIDACTION();
          return;
        }
        const int fromRight = int(joined(integer, decimals).size()) - at;
        const bool replace = zero && (wasZero || (sep >= 0 && finish >= sep));
        if (replace) {
          integer = QString(ch);
        } else {
          integer.insert(at, ch);
        }
        text = SETFIELD(joined(integer, decimals), sign);
        pos = replace ? 32767 : int(text.size()) - fromRight;
      }
    }
  }
  // 12. Outside the decimals the caret stays left of the separator.
  if (!inDecimals && places > 0 && !done) {
    const int s = int(text.lastIndexOf(dec));
    if (s >= 0) pos = std::min(pos, s);
  }
  // 13. A number the picture cannot show is refused.
  if (text.contains(u'*')) {
    INVALIDACTION();
    return;
  }
  text = SETFIELD(text, 1);
  pos = std::clamp(pos, 0, int(text.size()));
  writeText(text, pos);
  SELECTION({pos, pos});
}

}  // namespace mv
