// FIELDSPEC: text to value and back for the edit types C, N, D, L and M.
#include "platform/gui/fieldspec.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/gui/picture.h"
#include "platform/runtime/date.h"

namespace mv::platform::gui {

FIELDSPEC::FIELDSPEC(std::string name, char type, int length, int decimals, std::string picture)
    : name_(std::move(name)), length_(length < 0 ? 0 : length), decimals_(decimals < 0 ? 0 : decimals),
      picture_(std::move(picture)) {
  const char t = static_cast<char>(std::toupper(static_cast<unsigned char>(type)));
  type_ = (t == 'N' || t == 'D' || t == 'L' || t == 'M') ? t : 'C';
}

Usual FIELDSPEC::EMPTYVALUE() const {
  switch (type_) {
    case 'N': return decimals_ > 0 ? Usual(0.0) : Usual(0);
    case 'D': return Usual(Date());
    case 'L': return Usual(false);
    default: return Usual(std::string());
  }
}

Result<Usual> FIELDSPEC::VAL(const QString& text) const {
  const QString t = text.trimmed();
  switch (type_) {
    case 'N': {
      if (t.isEmpty()) return EMPTYVALUE();
      double v = 0;
      if (!picture_.empty()) {
        if (t.contains('*')) return Status::error("Die Zahl ist zu groß für dieses Feld.");
        v = UNFORMAT(text, QString::fromStdString(picture_), 'N').asFloat();
      } else {
        QString s = t;
        if (s.contains(',') && s.contains('.')) s.remove('.');
        s.replace(',', '.');
        bool ok = false;
        v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v)) return Status::error("Bitte geben Sie eine Zahl ein.");
      }
      const double scale = std::pow(10.0, decimals_);
      const double rounded = std::round(v * scale) / scale;
      const QString shown = TRANSFORM(Usual(rounded));
      if ((length_ > 0 && picture_.empty() && shown.size() > qsizetype(length_)) || shown.contains('*')) {
        return Status::error("Die Zahl ist zu groß für dieses Feld.");
      }
      if (decimals_ == 0) {
        if (std::fabs(rounded) > 9.0e15) return Status::error("Die Zahl ist zu groß für dieses Feld.");
        return Usual(static_cast<int64_t>(rounded));
      }
      return Usual(rounded);
    }
    case 'D': {
      QString compact = t;
      compact.remove(' ');
      if (compact.isEmpty() || compact == QStringLiteral("..")) return EMPTYVALUE();
      const Date d = dateOfText(t);
      if (d.isEmpty()) return Status::error("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
      return Usual(d);
    }
    case 'L': {
      if (t.isEmpty()) return Usual(false);
      const QChar c = t.at(0).toUpper();
      if (c == 'J' || c == 'Y' || c == 'T') return Usual(true);
      if (c == 'N' || c == 'F') return Usual(false);
      return Status::error("Bitte geben Sie J oder N ein.");
    }
    default: {
      QString s = text;
      if (type_ == 'C' && length_ > 0 && s.size() > qsizetype(length_)) {
        return Status::error("Der Text ist zu lang für dieses Feld.");
      }
      return Usual(s.toStdString());
    }
  }
}

QString FIELDSPEC::TRANSFORM(const Usual& value) const {
  if (!picture_.empty() && type_ != 'D' && !value.isNil()) return gui::TRANSFORM(value, QString::fromStdString(picture_));
  switch (type_) {
    case 'N': {
      if (!value.isNumber()) return QString();
      QString s = QString::number(value.asFloat(), 'f', decimals_);
      s.replace('.', numberSettings().decimalSeparator);
      return s;
    }
    case 'D': return value.isDate() ? dateText(value.asDate()) : QString();
    case 'L': return value.isLogic() ? (value.asLogic() ? QStringLiteral("J") : QStringLiteral("N")) : QString();
    default: return value.isString() ? QString::fromStdString(value.asString()) : QString();
  }
}

}  // namespace mv::platform::gui
