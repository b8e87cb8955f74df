// Pictures: runtime settings, the user's locale, TRANSFORM, UNFORMAT and the edit-side engine.
#include "platform/gui/picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/runtime/strings.h"

namespace mv::platform::gui {

namespace {

// Built on first use and handed out as a mutable reference, so setNumberSettings writes straight
// into the object that the number formatting and parsing below read. A new setting therefore
// applies from the next call on.
NumberSettings& settings() {
  static NumberSettings s;
  return s;
}

// setDateFormat replaces an empty format by the default before storing it, so readers can rely on
// a non-empty text here.
QString& currentDateFormat() {
  static QString f = QStringLiteral("DD.MM.YYYY");
  return f;
}

// While a value is set, userLocale returns it and does not ask the system; nullopt brings the
// system's answer back.
std::optional<UserLocale>& localeOverride() {
  static std::optional<UserLocale> l;
  return l;
}

// False means overwrite mode, which is the state at program start. The flag is shared by the whole
// process, so pressing Insert in one edit control changes the mode for the others too.
bool& insertToggle() {
  static bool on = false;
  return on;
}

// Besides the plain blank this covers the no-break space and the narrow no-break space, which
// locales put between an amount and its currency symbol.
bool isBlankLike(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// The digit placeholders of number templates.
bool isDigitPlace(QChar c) { return c == u'9' || c == u'#' || c == u'$' || c == u'*'; }

// One part of a date format: a field (D, M or Y with its width) or a literal character.
struct DatePart {
  QChar field;  // 'D', 'M', 'Y' or 0 for a literal
  // Length of the run of equal letters, 4 for "YYYY"; it stays 0 for a literal.
  int width = 0;
  // Kept as written in the format, without the upper-casing applied to field letters.
  QChar literal;
};

// Splits a format into runs of the same field letter, in either case, and single literal
// characters. "DD.MM.YYYY" gives D2, ".", M2, ".", Y4. The functions that write dates, read them
// and build the edit template all go through this list, so they agree on the field order.
std::vector<DatePart> dateParts(const QString& format) {
  std::vector<DatePart> parts;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i].toUpper();
    if (c == u'D' || c == u'M' || c == u'Y') {
      qsizetype j = i;
      while (j < format.size() && format[j].toUpper() == c) ++j;
      parts.push_back(DatePart{c, int(j - i), QChar()});
      i = j;
    } else {
      parts.push_back(DatePart{QChar(), 0, format[i]});
      ++i;
    }
  }
  return parts;
}

// The comparison is exact: "dd.mm.yyyy" does not count as the default and takes the general path
// through dateParts.
bool isDefaultDateFormat() { return currentDateFormat() == QStringLiteral("DD.MM.YYYY"); }

// The form used when the template has no digit place. An integer value is shown without decimals;
// others get the decimals of the settings, limited to 0 to 15. With 2 decimals and a comma as
// separator, 1234.5 becomes "1234,50".
QString numberPlainText(double v, bool isInteger) {
  if (isInteger) return QString::number(static_cast<qlonglong>(v));
  const int places = std::clamp(settings().decimals, 0, 15);
  QString s = QString::fromStdString(LTRIM(STR(v, 40, places)));
  s.replace(u'.', settings().decimalSeparator);
  return s;
}

// Fills the template from right to left with the digits left of the point, then the decimals from
// left to right. With "." for thousands and "," for decimals, -1234.5 in "999,999.99" becomes "
// -1.234,50". A filled result has the template's length, which UNFORMAT uses to recognise text
// laid out this way.
QString transformNumber(double v, bool isInteger, const QString& templ) {
  bool hasPlace = false;
  for (QChar c : templ) hasPlace = hasPlace || isDigitPlace(c);
  if (!hasPlace) return numberPlainText(v, isInteger);
  const NumberSettings& ns = settings();
  const qsizetype dot = templ.lastIndexOf(u'.');  // a "." of a literal before it ("Fr.") stays a literal
  const QString intTempl = dot < 0 ? templ : templ.left(dot);
  const QString decTempl = dot < 0 ? QString() : templ.mid(dot + 1);
  int places = 0;
  for (QChar c : decTempl) places += isDigitPlace(c) ? 1 : 0;
  // STR rounds to the number of decimal places in the template; the sign is left out here and put
  // in front of the digit queue later.
  const std::string formatted = LTRIM(STR(std::fabs(v), 40, places));
  const QString overflow(templ.size(), u'*');
  // An empty result or one starting with an asterisk means that the number could not be written,
  // so the whole field is shown as asterisks.
  if (formatted.empty() || formatted.front() == '*') return overflow;
  const QString digits = QString::fromStdString(formatted);
  const qsizetype point = digits.indexOf(u'.');
  const QString intDigits = point < 0 ? digits : digits.left(point);
  const QString decDigits = point < 0 ? QString() : digits.mid(point + 1);
  // Looks at the rounded digits, not at v: -0.001 with two decimals gives "0.00", which must not
  // carry a minus.
  bool allZero = true;
  for (QChar c : digits) allZero = allZero && (c == u'0' || c == u'.');
  // The minus travels as the leftmost character of the queue and so needs a place of its own: -123
  // does not fit "999" and ends as an overflow.
  QString queue = (v < 0 && !allZero) ? QStringLiteral("-") + intDigits : intDigits;

  QString out = templ;
  for (qsizetype i = intTempl.size() - 1; i >= 0; --i) {
    const QChar t = intTempl[i];
    if (isDigitPlace(t)) {
      if (!queue.isEmpty()) {
        out[i] = queue.back();
        queue.chop(1);
      } else {
        // The digits have run out, so leading places show their fill: 12 gives "$$12" in "$$$$",
        // "**12" in "****" and "  12" in "9999".
        out[i] = t == u'$' ? u'$' : t == u'*' ? u'*' : u' ';
      }
    } else if (t == u',') {
      // A separator is written only while digits remain to its left. If just the minus is left, it
      // takes the separator's place, so that -123 in "999,999" reads "   -123" with no gap after
      // the sign.
      if (!queue.isEmpty() && queue != QStringLiteral("-")) {
        out[i] = ns.thousandsSeparator;
      } else if (queue == QStringLiteral("-")) {
        out[i] = u'-';
        queue.clear();
      } else {
        out[i] = u' ';
      }
    }
  }
  // Digits or a sign left over mean the number is wider than the template: 1234 in "999" gives
  // "***" rather than a cut and misleading number.
  if (!queue.isEmpty()) return overflow;
  if (dot >= 0) {
    out[dot] = ns.decimalSeparator;
    qsizetype k = 0;
    for (qsizetype i = 0; i < decTempl.size(); ++i) {
      const QChar t = decTempl[i];
      if (isDigitPlace(t)) {
        out[dot + 1 + i] = k < decDigits.size() ? decDigits[k] : u'0';
        ++k;
      } else if (t == u',') {
        out[dot + 1 + i] = ns.thousandsSeparator;
      }
    }
  }
  return out;
}

// Walks template and value side by side; vi is the position in the value. With @R, "1234" in
// "99-99" gives "12-34" because the literal uses up no character. Without @R, "12x34" also gives
// "12-34", as the "-" replaces the "x". A value that is too short is filled with blanks, one that
// is too long is cut.
QString transformText(const QString& value, const PictureParts& p) {
  if (p.templ.isEmpty()) return p.upper ? value.toUpper() : value;
  QString out;
  qsizetype vi = 0;
  for (QChar t : p.templ) {
    if (ISEDITTEMPLCHAR(t)) {
      QChar c = vi < value.size() ? value[vi] : QChar(u' ');
      ++vi;
      if (t == u'!' || p.upper) c = c.toUpper();
      out += c;
    } else {
      out += t;
      if (!p.insertsLiterals) ++vi;  // without @R the literal stands in place of the value's character
    }
  }
  return out;
}

}  // namespace

// ---- runtime settings

const NumberSettings& numberSettings() { return settings(); }
void setNumberSettings(const NumberSettings& s) { settings() = s; }

const QString& dateFormat() { return currentDateFormat(); }
// An empty format restores the default, so currentDateFormat never holds an empty text.
void setDateFormat(const QString& format) {
  currentDateFormat() = format.isEmpty() ? QStringLiteral("DD.MM.YYYY") : format;
}

// The default format is left to DTOC; other formats are written field by field.
QString dateText(Date date) {
  if (isDefaultDateFormat()) return QString::fromStdString(DTOC(date));
  QString out;
  for (const DatePart& part : dateParts(currentDateFormat())) {
    if (part.field.isNull()) {
      out += part.literal;
      continue;
    }
    // An empty date keeps its literals and shows blanks for the fields, so "YYYY-MM-DD" gives "
    // -  -  ".
    if (date.isEmpty()) {
      out += QString(part.width, u' ');
      continue;
    }
    const int n = part.field == u'D' ? date.day() : part.field == u'M' ? date.month() : date.year();
    // Day and month take two digits even when the format has a single letter, and a year takes two
    // or four. 5 March 2024 in "D.M.YY" is "05.03.24".
    const int width = part.field == u'Y' ? (part.width <= 2 ? 2 : 4) : 2;
    const int shown = part.field == u'Y' && width == 2 ? n % 100 : n;
    out += QStringLiteral("%1").arg(shown, width, 10, QChar(u'0'));
  }
  return out;
}

// Collects the runs of digits and assigns them to the fields in the order of the format. What
// separates them does not matter, but something must, since an unbroken run counts as one number.
// Surplus numbers are ignored.
Date dateOfText(const QString& text) {
  if (isDefaultDateFormat()) return CTOD(text.toStdString());
  std::vector<int> numbers;
  std::vector<int> widths;
  for (qsizetype i = 0; i < text.size();) {
    if (!text[i].isDigit()) {
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < text.size() && text[j].isDigit()) ++j;
    numbers.push_back(text.mid(i, j - i).toInt());
    widths.push_back(int(j - i));
    i = j;
  }
  int day = 0, month = 0, year = 0;
  size_t k = 0;
  for (const DatePart& part : dateParts(currentDateFormat())) {
    if (part.field.isNull()) continue;
    // Fewer numbers than fields, as in a half typed date, give an empty date.
    if (k >= numbers.size()) return Date();
    const int n = numbers[k];
    if (part.field == u'D') day = n;
    if (part.field == u'M') month = n;
    // The typed width decides, not the value: up to two digits are placed in a century, 29 as 2029
    // and 30 as 1930, while "0029" stays the year 29.
    if (part.field == u'Y') year = widths[k] <= 2 ? (n < 30 ? 2000 + n : 1900 + n) : n;
    ++k;
  }
  return Date::fromYmd(year, month, day);
}

// ---- locale

UserLocale userLocale() {
  if (localeOverride()) return *localeOverride();
  const QLocale system = QLocale::system();
  UserLocale l;
  l.currencySymbol = system.currencySymbol(QLocale::CurrencySymbol);
  // The position of the symbol is read off a formatted sample amount. Codes: 0 in front, 1 behind,
  // 2 in front with a blank, 3 behind with a blank. "$1.00" gives 0 and "1,00 €" gives 3. If the
  // symbol is not found, the default of UserLocale stays.
  const QString sample = system.toCurrencyString(1.0);
  const qsizetype at = l.currencySymbol.isEmpty() ? -1 : sample.indexOf(l.currencySymbol);
  if (at == 0) {
    const qsizetype next = l.currencySymbol.size();
    l.currencyPosition = next < sample.size() && isBlankLike(sample[next]) ? 2 : 0;
  } else if (at > 0) {
    l.currencyPosition = isBlankLike(sample[at - 1]) ? 3 : 1;
  }
  // The result runs from 0 for Monday to 6 for Sunday, unlike weekdayName, where 1 is Sunday.
  l.firstDayOfWeek = static_cast<int>(system.firstDayOfWeek()) - 1;  // Qt counts Monday as 1
  return l;
}

void setUserLocaleForTesting(std::optional<UserLocale> locale) { localeOverride() = std::move(locale); }

// Months count from 1; a number outside 1 to 12 gives an empty text.
QString monthName(int month) {
  static const char* const names[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

// Weekdays count from 1 for Sunday to 7 for Saturday; other numbers give an empty text.
QString weekdayName(int weekday) {
  static const char* const names[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Samstag"};
  return weekday >= 1 && weekday <= 7 ? QString::fromUtf8(names[weekday - 1]) : QString();
}

// ---- pictures

bool ISEDITTEMPLCHAR(QChar c) { return QStringLiteral("ANX9!YL#").contains(c); }

// The function part runs from "@" to the first blank, and the rest is the template: "@R 99-99"
// gives the functions "R" and the template "99-99". Without a blank, as in "@!", the template is
// empty; without "@" the whole picture is the template. Function letters work in either case.
PictureParts splitPicture(const QString& picture) {
  PictureParts p;
  QString rest = picture;
  if (rest.startsWith(u'@')) {
    const qsizetype blank = rest.indexOf(u' ');
    p.functions = (blank < 0 ? rest.mid(1) : rest.mid(1, blank - 1)).toUpper();
    rest = blank < 0 ? QString() : rest.mid(blank + 1);
    p.insertsLiterals = p.functions.contains(u'R');
    p.upper = p.functions.contains(u'!');
    p.date = p.functions.contains(u'D') || p.functions.contains(u'E');
  }
  p.templ = rest;
  return p;
}

// Turns the date format into an edit template of "9" places and literals, "99.99.9999" for the
// default. The field widths match those dateText writes for a date that is not empty, so formatted
// text and template line up.
QString dateTemplate() {
  QString t;
  for (const DatePart& part : dateParts(currentDateFormat())) {
    t += part.field.isNull() ? QString(part.literal) : QString(part.field == u'Y' && part.width > 2 ? 4 : 2, u'9');
  }
  return t;
}

// The type of the value selects the formatting, not the picture. Dates follow the current date
// format whatever the picture says, logic values look only for a "Y" in the template, and types
// without a case give an empty text.
QString TRANSFORM(const Usual& value, const QString& picture) {
  PictureParts p = splitPicture(picture);
  switch (value.type()) {
    case UsualType::Integer:
    case UsualType::Float: return transformNumber(value.asFloat(), value.isInteger(), p.templ);
    case UsualType::Date: return dateText(value.asDate());
    case UsualType::Logic: {
      const bool yes = value.asLogic();
      if (p.templ.contains(u'Y')) return yes ? QStringLiteral("Y") : QStringLiteral("N");
      return yes ? QStringLiteral("T") : QStringLiteral("F");
    }
    case UsualType::String: return transformText(QString::fromStdString(value.asString()), p);
    default: return QString();
  }
}

// Reads a number from the start of the text and stops at the first character that does not fit, so
// "12,5 kg" gives 12.5 when the separator is a comma. The decimal separator, "." and otherPoint
// are all taken as the point, but just once. Without digits the result is 0.
double VALNUMBER(const QString& text, QChar otherPoint) {
  const QChar point = settings().decimalSeparator;
  qsizetype i = 0;
  while (i < text.size() && isBlankLike(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  QString digits;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isDigit()) {
      digits += c;
    } else if (!seenPoint && (c == point || c == u'.' || (!otherPoint.isNull() && c == otherPoint))) {
      seenPoint = true;
      digits += u'.';
    } else {
      break;
    }
  }
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (!ok) return 0.0;
  return negative ? -v : v;
}

Usual UNFORMAT(const QString& text, const QString& picture, char type) {
  const PictureParts p = splitPicture(picture);
  switch (std::toupper(static_cast<unsigned char>(type))) {
    case 'N': {
      const QChar point = settings().decimalSeparator;
      // Text laid out by the template: its point is the template's last "."; other literals are skipped.
      const bool laidOut = !p.templ.isEmpty() && text.size() == p.templ.size();
      // For laid out text the position of the point comes from the template, so a "." used for
      // thousands is not mistaken for it.
      const qsizetype pointAt = laidOut ? p.templ.lastIndexOf(u'.') : -1;
      QString intDigits, decDigits;
      bool inDecimals = false, negative = false;
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Characters standing over a literal of the template are skipped, so a digit inside a
        // literal does not become part of the number.
        if (laidOut && i != pointAt && !isDigitPlace(p.templ[i]) && p.templ[i] != u',' && c != u'-') continue;
        if (laidOut && i == pointAt) {
          inDecimals = true;
          continue;
        }
        if (c.isDigit()) {
          (inDecimals ? decDigits : intDigits) += c;
        } else if (c == point && !inDecimals) {
          inDecimals = true;
        } else if (c == u'-') {
          negative = true;
        }
      }
      // A point in the text or in the template makes the result a float; otherwise it is an
      // integer. "12" read with "999.99" therefore returns the float 12.0.
      const bool hasDecimals = inDecimals || p.templ.contains(u'.');
      if (!hasDecimals) {
        const qlonglong n = intDigits.isEmpty() ? 0 : intDigits.toLongLong();
        return Usual(static_cast<int64_t>(negative ? -n : n));
      }
      // The added zeros keep the text a valid number when either side of the point is empty: no
      // digits at all give "0.0".
      const double v = (QStringLiteral("0") + intDigits + u'.' + decDigits + u'0').toDouble();
      return Usual(negative ? -v : v);
    }
    case 'D': return Usual(dateOfText(text));
    // The first character that is not blank decides. T, Y and J mean true; anything else,
    // including empty text, means false.
    case 'L': {
      const QString t = text.trimmed().toUpper();
      return Usual(!t.isEmpty() && (t[0] == u'T' || t[0] == u'Y' || t[0] == u'J'));
    }
    // Undoes what transformText does under @R: "12-34" with "@R 99-99" returns "1234". Without @R
    // the literals belong to the value and stay. Characters beyond the end of the template are
    // kept.
    default: {
      if (!p.insertsLiterals || p.templ.isEmpty()) return Usual(text.toStdString());
      QString out;
      for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= p.templ.size() || ISEDITTEMPLCHAR(p.templ[i])) out += text[i];
      }
      return Usual(out.toStdString());
    }
  }
}

bool ISOVERWRITEMODEENABLED() { return !insertToggle(); }
void toggleInsertMode() { insertToggle() = !insertToggle(); }
void setInsertModeForTesting(bool insert) { insertToggle() = insert; }

// ---- __FORMATTEDSTRING

__FORMATTEDSTRING::__FORMATTEDSTRING(SINGLELINEEDIT& owner, const QString& picture, char type, int overwrite,
                                     const QString& defaultTemplate, int scrollMode)
    : owner_(owner), picture_(picture), defaultTemplate_(defaultTemplate),
      type_(static_cast<char>(std::toupper(static_cast<unsigned char>(type)))), overwrite_(overwrite),
      scrollMode_(scrollMode), decimal_(settings().decimalSeparator), thousands_(settings().thousandsSeparator) {
  rebuild();
}

// The picture's own template comes first, then the date template, then the default template. The
// date format is read at this moment, so a later setDateFormat has no effect on template_ until
// this runs again.
void __FORMATTEDSTRING::rebuild() {
  parts_ = splitPicture(picture_);
  template_ = parts_.templ;
  if (template_.isEmpty() && (parts_.date || type_ == 'D')) template_ = dateTemplate();
  if (template_.isEmpty()) template_ = defaultTemplate_;
}

void __FORMATTEDSTRING::PICTURE(const QString& picture) {
  picture_ = picture;
  rebuild();
}

// The type takes part in choosing the template, so it must be rebuilt: switching to 'D' without a
// picture template brings in the date template.
void __FORMATTEDSTRING::TYPE(char type) {
  type_ = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  rebuild();
}

// "$" and "*" can be edited in numeric fields only; for other types they are literals.
bool __FORMATTEDSTRING::isPlaceholder(QChar c) const {
  return ISEDITTEMPLCHAR(c) || (type_ == 'N' && (c == u'$' || c == u'*'));
}

bool __FORMATTEDSTRING::ISEDITPOS(int pos) const {
  return pos >= 0 && pos < template_.size() && isPlaceholder(template_[pos]);
}

// Returns the template's length when no edit position follows, so callers must compare before
// using the result as an index. In "99.99.9999" the position after 1 is 3.
int __FORMATTEDSTRING::NEXTEDITPOS(int pos) const {
  for (int p = std::max(pos + 1, 0); p < template_.size(); ++p) {
    if (ISEDITPOS(p)) return p;
  }
  return int(template_.size());
}

// Returns 0 when the template has no edit position, so the result is not proof that 0 can be
// edited.
int __FORMATTEDSTRING::FIRSTEDITPOS() const {
  for (int p = 0; p < template_.size(); ++p) {
    if (ISEDITPOS(p)) return p;
  }
  return 0;
}

// Falls back to the first edit position when none lies before pos, so the result can be at or
// after pos.
int __FORMATTEDSTRING::PREVEDITPOS(int pos) const {
  for (int p = std::min(pos, int(template_.size())) - 1; p >= 0; --p) {
    if (ISEDITPOS(p)) return p;
  }
  return FIRSTEDITPOS();
}

QString __FORMATTEDSTRING::ASSTRING() const { return owner_.TEXTVALUE(); }

// Takes text and caret afresh from the owner. The editing methods work on buffer_ and caret_
// alone, so this has to run before them or they would edit outdated text. With a template, the
// buffer is padded or cut to its length, so that one index is valid in both.
void __FORMATTEDSTRING::load() {
  buffer_ = owner_.TEXTVALUE();
  if (!template_.isEmpty()) {
    if (buffer_.isEmpty()) {
      buffer_ = EMPTYVALUE();
    } else if (buffer_.size() < template_.size()) {
      buffer_ += QString(template_.size() - buffer_.size(), u' ');
    } else if (buffer_.size() > template_.size()) {
      buffer_.truncate(template_.size());
    }
  }
  caret_ = std::clamp(owner_.SELECTION().START, 0, int(buffer_.size()));
}

// Dates and logic values always overwrite, because inserting would push characters into other
// fields. Otherwise 1 means always, 2 follows the Insert key and other values mean insert.
bool __FORMATTEDSTRING::overwriting() const {
  if (type_ == 'D' || type_ == 'L') return true;
  if (overwrite_ == 1) return true;
  if (overwrite_ == 2) return ISOVERWRITEMODEENABLED();
  return false;
}

// Checks a character against its template place and stores it, perhaps changed, in buffer_. On
// false the buffer is untouched. The owner sees nothing until UPDATEEDITOWNER runs.
bool __FORMATTEDSTRING::PUTCHAR(int pos, QChar c) {
  if (!ISEDITPOS(pos) || pos >= buffer_.size()) return false;
  const QChar t = template_[pos];
  QChar out = c;
  bool ok = false;
  // A date place takes digits and blanks whatever its template character is; blanks let a date be
  // partly empty.
  if (type_ == 'D') {
    ok = c.isDigit() || c == u' ';
  } else {
    switch (t.unicode()) {
      case u'9': ok = c.isDigit() || (type_ == 'N' && (c == u'-' || c == u'+')); break;
      case u'#': ok = c.isDigit() || c == u' ' || c == u'-' || c == u'+'; break;
      case u'$':
      case u'*': ok = c.isDigit(); break;
      case u'A': ok = c.isLetter(); break;
      case u'N': ok = c.isLetterOrNumber(); break;
      case u'X': ok = c.isPrint(); break;
      case u'!': ok = c.isPrint(); out = c.toUpper(); break;
      case u'Y': {
        const QChar u = c.toUpper();
        ok = u == u'Y' || u == u'J' || u == u'N';
        out = u == u'N' ? u'N' : u'Y';
        break;
      }
      // Several letters are accepted but two are stored: T, Y and J become "T", F and N become
      // "F".
      case u'L': {
        const QChar u = c.toUpper();
        ok = u == u'T' || u == u'F' || u == u'Y' || u == u'J' || u == u'N';
        out = (u == u'F' || u == u'N') ? u'F' : u'T';
        break;
      }
      default: break;
    }
  }
  if (!ok) return false;
  if (parts_.upper) out = out.toUpper();
  buffer_[pos] = out;
  return true;
}

void __FORMATTEDSTRING::DELETECHAR(int pos, bool shift, int /*mode*/) {
  if (!ISEDITPOS(pos) || pos >= buffer_.size()) return;
  // These types are only blanked in place; closing the gap would move digits of the month into the
  // day.
  if (type_ == 'D' || type_ == 'L') {
    buffer_[pos] = u' ';
    return;
  }
  // Collects the edit positions from pos to the end, or to the start when shift is set, so the
  // characters move across literals without disturbing them. With "99-99", deleting position 1 of
  // "12-34" gives "13-4 "; with shift, deleting position 3 gives " 1-24". The list is never empty,
  // since pos itself was checked above.
  std::vector<int> places;
  if (!shift) {
    for (int p = pos; p < buffer_.size(); ++p)
      if (ISEDITPOS(p)) places.push_back(p);
  } else {
    for (int p = pos; p >= 0; --p)
      if (ISEDITPOS(p)) places.push_back(p);
  }
  for (size_t k = 0; k + 1 < places.size(); ++k) buffer_[places[k]] = buffer_[places[k + 1]];
  buffer_[places.back()] = u' ';
}

// Works on the loaded buffer, so load must have run. end is exclusive; when it is not beyond
// first, the range is the single position first.
int __FORMATTEDSTRING::DELETESELECTION(int first, int end) {
  const int last = first < end ? end - 1 : first;
  setDeleteRange(first, last);
  int p = first;
  for (int n = first; n <= last && p < buffer_.size(); ++n) {
    if (ISEDITPOS(p)) {
      DELETECHAR(p, false, 0);
    } else {
      ++p;
    }
  }
  caret_ = first;
  UPDATEEDITOWNER();
  // Withdrawn only after the owner has been updated, so the range is still set while typedText
  // runs.
  setDeleteRange(-1, -1);
  return 0;
}

// Blanks at the edit positions and literals in between. In numeric templates "." and "," stand for
// the separators and are replaced, so an empty field looks like a filled one.
QString __FORMATTEDSTRING::EMPTYVALUE() {
  QString out;
  for (QChar t : template_) {
    if (isPlaceholder(t)) {
      out += u' ';
    } else if (type_ == 'N' && t == u'.') {
      out += decimal_;
    } else if (type_ == 'N' && t == u',') {
      out += thousands_;
    } else {
      out += t;
    }
  }
  return out;
}

void __FORMATTEDSTRING::CUT() {
  const Selection s = owner_.SELECTION();
  const int len = int(owner_.TEXTVALUE().size());
  const int start = std::clamp(s.START, 0, len);
  // A negative FINISH stands for the end of the text.
  const int finish = std::clamp(s.FINISH < 0 ? len : s.FINISH, 0, len);
  if (finish <= start) return;
  if (QClipboard* clip = QGuiApplication::clipboard()) clip->setText(owner_.TEXTVALUE().mid(start, finish - start));
  load();
  DELETESELECTION(start, finish);
}

void __FORMATTEDSTRING::pasteText(const QString& text) {
  load();
  if (template_.isEmpty()) return;
  int pos = caret_;
  for (QChar c : text) {
    // Moves from a literal to the next edit position, so pasted text need not contain the
    // literals.
    const int p = ISEDITPOS(pos) ? pos : NEXTEDITPOS(pos);
    if (p >= template_.size()) break;
    // A character that does not fit is dropped and the position stays. Pasting "12.03.2024" into a
    // date field thus loses its points and still fills day, month and year.
    if (PUTCHAR(p, c)) pos = NEXTEDITPOS(p);
  }
  caret_ = pos;
  UPDATEEDITOWNER();
}

// The only step here that sends buffer_ and caret_ back to the control; edits made without it stay
// invisible.
void __FORMATTEDSTRING::UPDATEEDITOWNER() { owner_.typedText(buffer_, caret_); }

// True means the key is used up, even when it changed nothing; false leaves it to the caller.
// Changes to templated text follow one pattern: load, edit the buffer, UPDATEEDITOWNER.
bool __FORMATTEDSTRING::processKey(const KeyEvent& key) {
  if (owner_.READONLY()) return false;
  if (key.KEYCODE == VK_INSERT && !key.CTRL() && !key.ALT() && !key.SHIFT()) {
    toggleInsertMode();
    return true;
  }
  if (key.ALT()) return false;
  // Cut and paste are handled here so that they respect the template; other Ctrl keys are passed
  // on.
  if (key.CTRL()) {
    if (key.KEYCODE == 'X') {
      CUT();
      return true;
    }
    if (key.KEYCODE == 'V') {
      if (QClipboard* clip = QGuiApplication::clipboard()) pasteText(clip->text());
      return true;
    }
    return false;
  }
  const Selection sel = owner_.SELECTION();
  const bool selected = sel.START != sel.FINISH;
  if (key.KEYCODE == VK_BACK || key.KEYCODE == VK_DELETE) {
    if (template_.isEmpty()) return false;
    load();
    if (selected) {
      DELETESELECTION(std::min(sel.START, sel.FINISH), std::max(sel.START, sel.FINISH));
      return true;
    }
    int p = -1;
    if (key.KEYCODE == VK_BACK) {
      // Searched by hand because PREVEDITPOS answers with the first edit position when nothing
      // lies before the caret, which would delete a character behind it.
      for (int q = caret_ - 1; q >= 0; --q) {
        if (ISEDITPOS(q)) {
          p = q;
          break;
        }
      }
      if (p < 0) return true;
      caret_ = p;
    } else {
      // On a literal, Delete acts on the next edit position.
      p = ISEDITPOS(caret_) ? caret_ : NEXTEDITPOS(caret_);
      if (p >= buffer_.size()) return true;
    }
    DELETECHAR(p, false, 0);
    UPDATEEDITOWNER();
    return true;
  }
  if (key.text.isEmpty() || !key.text[0].isPrint()) return false;
  const QChar c = key.text[0];
  // Without a template only the "!" function needs help: the character is inserted in upper case
  // by the line edit itself. Otherwise the key is passed on.
  if (template_.isEmpty()) {
    if (!parts_.upper) return false;
    if (QLineEdit* e = owner_.lineEdit()) e->insert(QString(c).toUpper());
    return true;
  }
  if (selected) {
    load();
    DELETESELECTION(std::min(sel.START, sel.FINISH), std::max(sel.START, sel.FINISH));
  }
  // Deleting the selection has changed the owner's text, so buffer and caret are read again before
  // the character goes in.
  load();
  const int p = ISEDITPOS(caret_) ? caret_ : NEXTEDITPOS(caret_);
  if (p >= buffer_.size()) {
    APP::BEEP();
    return true;
  }
  // Room is made before PUTCHAR checks the character, so a refused one needs the old buffer back.
  const QString saved = buffer_;
  if (!overwriting()) {
    std::vector<int> places;
    for (int q = p; q < buffer_.size(); ++q)
      if (ISEDITPOS(q)) places.push_back(q);
    // Shifts from the end so that no character is overwritten before it has moved; the last one
    // drops out. With "99-99", typing 9 at position 1 of "12-3 " gives "19-23". The list holds at
    // least p, so size() - 1 cannot wrap around.
    for (size_t k = places.size() - 1; k > 0; --k) buffer_[places[k]] = buffer_[places[k - 1]];
  }
  if (!PUTCHAR(p, c)) {
    buffer_ = saved;
    APP::BEEP();
    return true;
  }
  // The caret skips literals: after the second digit of "99.99.9999" it stands at position 3.
  caret_ = NEXTEDITPOS(p);
  UPDATEEDITOWNER();
  return true;
}

}  // namespace mv::platform::gui
