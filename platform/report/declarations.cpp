// Declarations: two ordered sets of names with case-folded look-up, and the readable text of a value.
#include "platform/report/declarations.h"

#include <algorithm>
#include <cctype>

#include "platform/report/report_codes.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/usual.h"

namespace mv::platform::report {

namespace {
// The key for look-up: " Name " and "NAME" fold to the same one. define and both find methods must
// use the same folding, or entries would not be found again.
QString fold(const QString& name) { return name.trimmed().toCaseFolded(); }
}  // namespace

// Empties one set and leaves the other alone. The index holds positions in items, so the two are
// cleared together.
void Declarations::begin(DeclKind kind) {
  Set& s = set(kind);
  s.items.clear();
  s.index.clear();
}

bool Declarations::define(DeclKind kind, const QString& name, const QString& value, uint32_t type) {
  const QString key = fold(name);
  if (key.isEmpty()) return false;
  Set& s = set(kind);
  auto it = s.index.constFind(key);
  if (it != s.index.constEnd()) {
    // A repeated name overwrites value and type but keeps its place in the order and the spelling
    // of its first definition.
    Declared& d = s.items[it.value()];
    d.value = value;
    d.type = type;
    return true;
  }
  // The size before the push is the position the new entry will get, so the insertion into the
  // index has to come first.
  s.index.insert(key, s.items.size());
  s.items.push_back(Declared{name.trimmed(), value, type});
  return true;
}

const Declared* Declarations::find(DeclKind kind, const QString& name) const {
  const Set& s = set(kind);
  auto it = s.index.constFind(fold(name));
  // The pointer leads into the set's own items and must not be kept beyond a later begin for that
  // kind.
  return it == s.index.constEnd() ? nullptr : &s.items[it.value()];
}

const Declared* Declarations::findFieldOrVariable(const QString& name) const {
  const QString key = fold(name);  // folded once for both sets
  // The order decides: a field hides a variable of the same name.
  for (const Set* s : {&fields_, &variables_}) {
    auto it = s->index.constFind(key);
    if (it != s->index.constEnd()) return &s->items[it.value()];
  }
  return nullptr;
}

Date dateFromDayNumber(const QString& dayNumber) {
  bool ok = false;
  const qlonglong n = dayNumber.trimmed().toLongLong(&ok);
  // Text that is no whole number, such as "" or "12.5", and numbers below 1 give the empty date.
  if (!ok || n <= 0) return Date();
  // reportDayNumber is linear in the Julian day: find its offset once.
  static const int64_t offset = [] {
    // One reference date is enough: if it has Julian day J and report number R, the offset is J -
    // R, and adding it to R leads back to J. Any other day differs by the same amount on both
    // scales.
    const Date ref = Date::fromYmd(1998, 12, 11);
    return ref.julian() - reportDayNumber(ref);
  }();
  return Date::fromJulian(n + offset);
}

QString displayText(const Declared& entry) {
  switch (entry.type) {
    case kTypeNumber:
      return entry.value.trimmed();
    case kTypeDate: {
      const Date d = dateFromDayNumber(entry.value);
      return d.isEmpty() ? QString() : QString::fromStdString(DTOC(d));
    }
    case kTypeLogic: {
      const QString v = entry.value.trimmed().toUpper();
      if (v == QLatin1String("TRUE")) return QStringLiteral("Ja");
      if (v == QLatin1String("FALSE")) return QStringLiteral("Nein");
      // A logic value other than TRUE or FALSE is shown unchanged, not read as "Nein".
      return entry.value;
    }
    default:
      break;
  }
  const std::string bytes = entry.value.toStdString();
  // Text is examined for RTF even when its declared type does not say so, so the markup does not
  // appear in the display.
  if (entry.type == kTypeRtf || isRtfText(bytes)) return QString::fromStdString(RTF2STRING(bytes));
  return entry.value;
}

Declared fieldValue(const QString& name, const Usual& value, char typeLetter, int decimals) {
  Declared d{name, QString(), kTypeText};
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(typeLetter)));
  // A type letter outside these five is replaced by one derived from the value itself, with text
  // as the fallback.
  if (kind != 'N' && kind != 'D' && kind != 'L' && kind != 'C' && kind != 'M') {
    kind = value.isNumber() ? 'N' : value.isDate() ? 'D' : value.isLogic() ? 'L' : 'C';
  }
  // A nil value returns as empty text whatever the type letter says; the type is not set to
  // number, date or logic.
  if (value.isNil()) return d;
  switch (kind) {
    case 'N':
      d.type = kTypeNumber;
      // A fixed number of places, at most 15: 2.5 with two decimals gives "2.50". Negative
      // decimals mean that no number of places is given, and NTRIM forms the text.
      d.value = decimals >= 0 ? QString::number(value.asFloat(), 'f', std::min(decimals, 15))
                              : QString::fromStdString(NTRIM(value));
      break;
    case 'D':
      d.type = kTypeDate;
      // An empty date keeps the date type with an empty value, which dateFromDayNumber turns back
      // into an empty date.
      if (!value.asDate().isEmpty()) d.value = QString::number(reportDayNumber(value.asDate()));
      break;
    case 'L':
      d.type = kTypeLogic;
      // These are the words that displayText compares with, so the two places must change
      // together.
      d.value = value.asLogic() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      break;
    case 'M':
      // Memo text keeps its trailing blanks, unlike the character fields below, where blanks at
      // the end are cut and leading ones stay.
      d.value = QString::fromStdString(value.asString());
      break;
    default: {
      QString text = QString::fromStdString(value.asString());
      qsizetype end = text.size();
      while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
      d.value = text.left(end);
      break;
    }
  }
  return d;
}

}  // namespace mv::platform::report
